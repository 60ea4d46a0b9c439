// The natives of the mission's state, called as a script calls them on a world: the script
// globals, the difficulty, the freeze and the forced victory check, random numbers and bitwise
// operations.
#include <climits>
#include <set>

#include "tests/orrinvale/script/NativesFixture.h"
#include "zozorev/core/KXRandom.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// Calls the mission-state natives by name and compares their answers with the engine, the profile
// and the random generator behind them. Arguments and results travel as 32-bit words, so Bits
// wraps negative values going in and casts bring them back. The natives work on the state of the
// test's world, and the random tests also on the generator's seed, so they seed it again before
// comparing draws. Reports() is read after a group of calls to show which of them complained.
TEST_F(NativesTest, GlobalsGrowOnlyThroughInitGlobal) {
    EXPECT_EQ(Native("InitGlobal", {10, 7}), 0u);
    ASSERT_EQ(Engine().marrayScriptGlobals.GetSize(), 26);
    // Setting id 10 made 26 entries, ids 0 to 25, and the ones not named hold 0.
    for (int32_t id = 0; id < 26; ++id) EXPECT_EQ(Engine().marrayScriptGlobals[id], id == 10 ? 7 : 0) << id;
    EXPECT_EQ(Native("GetGlobal", {10}), 7u);
    EXPECT_EQ(Native("SetGlobal", {3, Bits(-9)}), 0u);
    EXPECT_EQ(Native("GetGlobal", {3}), Bits(-9));
    EXPECT_TRUE(Reports().empty());

    // Outside the table: reported; reading answers -1, writing changes nothing.
    EXPECT_EQ(Native("GetGlobal", {26}), Bits(-1));
    EXPECT_EQ(Native("GetGlobal", {Bits(-1)}), Bits(-1));
    EXPECT_EQ(Native("SetGlobal", {26, 1}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>(3, "Script Error: Non-valid ID for script global"));
    EXPECT_EQ(Engine().marrayScriptGlobals.GetSize(), 26);
    // The engine refuses an id beyond 65535.
    Native("InitGlobal", {70000, 1});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script global 70000 is outside the table's range"});
    EXPECT_EQ(Engine().marrayScriptGlobals.GetSize(), 26);
}

TEST_F(NativesTest, FreezeDifficultyAndVictoryCheckReachTheWorld) {
    // Any value but 0 freezes, as 2 does here.
    EXPECT_EQ(Native("FreezeAll", {2}), 0u);
    EXPECT_TRUE(Engine().mbFrozenByScript);
    EXPECT_TRUE(Engine().IsFrozen());
    Native("FreezeAll", {0});
    EXPECT_FALSE(Engine().mbFrozenByScript);
    EXPECT_EQ(Native("ForceCheckVictory"), 0u);
    EXPECT_TRUE(Engine().mbForceVictoryCheck);
    for (uint16_t difficulty : {0, 1, 2}) {
        // The native reads the profile at the call, so a change shows at once.
        mProfile.muwDifficulty = difficulty;
        EXPECT_EQ(Native("GetDifficultyLevel"), difficulty);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(NativesTest, RandDrawsBelowTheMagnitudeNeverNegative) {
    KXRandom::Seed(77);
    std::set<uint32_t> seen;
    for (int i = 0; i < 500; ++i) {
        // The sign is dropped: 10 and -10 both draw from 0 to 9.
        for (int32_t n : {10, -10}) {
            const int32_t value = static_cast<int32_t>(Native("Rand", {Bits(n)}));
            ASSERT_GE(value, 0);
            ASSERT_LE(value, 9);
            seen.insert(static_cast<uint32_t>(value));
        }
    }
    // A thousand draws must hit all ten values, so both ends of the range are reachable.
    EXPECT_EQ(seen.size(), 10u);
    // The draws are the generator's: seeded alike, alike.
    KXRandom::Seed(5);
    const uint32_t first = Native("Rand", {1000});
    KXRandom::Seed(5);
    EXPECT_EQ(Native("Rand", {1000}), first);
    KXRandom::Seed(5);
    // One native call uses one draw and takes its remainder by the argument.
    EXPECT_EQ(static_cast<int32_t>(first), KXRandom::Draw() % 1000);
    // Zero would be a division by zero as a remainder, so it has its own answer.
    EXPECT_EQ(Native("Rand", {0}), 0u);
    EXPECT_EQ(Native("Rand", {1}), 0u);
    // The magnitude of INT_MIN does not fit in an int32_t, so plain negation would overflow. The
    // test asks only that the answer is not negative.
    EXPECT_GE(static_cast<int32_t>(Native("Rand", {Bits(INT_MIN)})), 0);
}

TEST_F(NativesTest, BitwiseOperations) {
    struct Case {
        const char* native;
        uint32_t first, second, result;
    };
    // The operations work on all 32 bits: the cases with the top bit set would fail if a result
    // were cut or clamped on its way back.
    for (const Case& c :
         {Case{"BitwiseAnd", 0xF0F0, 0x0FF0, 0x00F0}, Case{"BitwiseOr", 0xF0F0, 0x0FF0, 0xFFF0},
          Case{"BitwiseXor", 0xF0F0, 0x0FF0, 0xFF00}, Case{"BitwiseAnd", 0xFFFFFFFF, 0x80000001, 0x80000001},
          Case{"BitwiseXor", Bits(-1), 0x0F, 0xFFFFFFF0}}) {
        EXPECT_EQ(Native(c.native, {c.first, c.second}), c.result) << c.native;
    }
}

TEST_F(NativesTest, NoneAndEqualHandles) {
    auto* pc = Make<zrtest::TestPC>();
    auto* other = Make<zrtest::TestPC>();
    const VMHandle handle = Handle(pc);
    EXPECT_EQ(Native("God"), 0u);
    EXPECT_EQ(Native("NoWhere"), 0u);
    EXPECT_EQ(Native("IsNull", {0}), 1u);
    EXPECT_EQ(Native("IsNull", {handle}), 0u);
    EXPECT_EQ(Native("IsActorEqual", {handle, Handle(pc)}), 1u);
    EXPECT_EQ(Native("IsActorEqual", {handle, Handle(other)}), 0u);
    // Two null handles count as equal, and nothing is reported for them.
    EXPECT_EQ(Native("IsActorEqual", {0, 0}), 1u);
    // Outside every handler there is no current actor.
    EXPECT_EQ(Native("ThisActor"), 0u);
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace scripttest
