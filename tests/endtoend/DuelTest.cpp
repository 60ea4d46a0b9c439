// A sword fight in the real program from an input script (tests/endtoend/fights/woken.txt), in a
// fresh copy of the game folder with one seed, checked by the world states the script writes: the
// gate's guard, knocked out and left alive, wakes beside Grand Piers, and the two become each
// other's opponents, close in and trade blows, the guard never standing off out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "7";
// The gate's guard's post.
constexpr int32_t kPostX = 520, kPostY = 380;
// The long reach of the footman's sword (his class-2 range, demo/configuration/tables/weapons.txt):
// within it his blows land.
constexpr float kSwordReach = 50.0f;
// A human's standing posture.
constexpr int32_t kStanding = 1;

// The soldier standing at the gate's guard's post.
const zrtest::HumanState* GuardAtPost(const zrtest::WorldState& state) {
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind == "soldier" && human.mlX == kPostX && human.mlY == kPostY) return &human;
    }
    return nullptr;
}

bool Fight(const zrtest::HumanState& a, const zrtest::HumanState& b) {
    const auto lists = [](const zrtest::HumanState& who, uint32_t id) {
        for (const uint32_t opponent : who.mvecOpponents)
            if (opponent == id) return true;
        return false;
    };
    return lists(a, b.mulId) && lists(b, a.mulId);
}

TEST(Duel, TheWokenGuardAndGrandPiersCloseInAndTradeBlows) {
    const zrtest::ProgramRun run = zrtest::PlayProgram(
        ZR_GAME_DIR, "woken", zrtest::SourceTreePath("tests/endtoend/fights/woken.txt"), kSeed);
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);

    // Grand Piers freed; the guard lies knocked out at his post.
    const zrtest::WorldState freed = zrtest::ReadWorldState(run.mFolder / "freed.txt");
    ASSERT_TRUE(freed.mbRead);
    const zrtest::HumanState* guard = GuardAtPost(freed);
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->mbUnconscious);
    const uint32_t guardId = guard->mulId;
    ASSERT_NE(freed.Companion(), nullptr);
    EXPECT_TRUE(freed.Companion()->mbInBand);
    const uint32_t piersId = freed.Companion()->mulId;

    const std::vector<zrtest::WorldState> duel = zrtest::ReadWorldStates(run.mFolder, "duel");
    ASSERT_GE(duel.size(), 16u);
    // The first state in which the two fight each other: both whole then.
    size_t engaged = duel.size();
    for (size_t i = 0; i < duel.size() && engaged == duel.size(); ++i) {
        const zrtest::HumanState* g = duel[i].Find(guardId);
        const zrtest::HumanState* p = duel[i].Find(piersId);
        ASSERT_NE(g, nullptr);
        ASSERT_NE(p, nullptr);
        if (Fight(*g, *p)) engaged = i;
    }
    ASSERT_LT(engaged, duel.size()) << "the woken guard takes Grand Piers on";
    EXPECT_EQ(duel[engaged].Find(guardId)->mlLife, 100);
    EXPECT_GT(duel[engaged].Find(piersId)->mlLife, 0);
    EXPECT_FALSE(duel[engaged].Find(guardId)->mbUnconscious);
    // While they fight and he stands they are within the sword's reach: the guard closed in. Only a
    // blow that throws him out of his stance (another posture than standing) parts them.
    int32_t within = 0;
    for (size_t i = engaged; i < duel.size(); ++i) {
        const zrtest::HumanState& g = *duel[i].Find(guardId);
        const zrtest::HumanState& p = *duel[i].Find(piersId);
        if (!Fight(g, p) || g.mlPosture != kStanding) continue;
        ++within;
        EXPECT_LE(g.DistanceTo(p), kSwordReach) << "state " << i + 1;
    }
    EXPECT_GE(within, 4);
    // Blows were traded within 300 frames (six states) of the engagement: each is hurt.
    const size_t later = std::min(engaged + 6, duel.size() - 1);
    EXPECT_LT(duel[later].Find(piersId)->mlLife, duel[engaged].Find(piersId)->mlLife) << "the guard struck";
    EXPECT_LT(duel[later].Find(guardId)->mlLife, duel[engaged].Find(guardId)->mlLife) << "Grand Piers struck";

    // Grand Piers fell, and with him the mission.
    const zrtest::WorldState lost = zrtest::ReadWorldState(run.mFolder / "lost.txt");
    ASSERT_TRUE(lost.mbRead);
    EXPECT_TRUE(lost.mbLost);
    ASSERT_NE(lost.Find(piersId), nullptr);
    EXPECT_LE(lost.Find(piersId)->mlLife, 0);
}

}  // namespace
