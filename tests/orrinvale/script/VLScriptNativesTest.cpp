// The natives' list, their table, the calling protocol of the wrappers and the natives that are not
// built yet.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/script/VLNativeCall.h"
#include "orrinvale/script/VLScriptNatives.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tests/virtualmachine/ScriptFixture.h"

namespace {

// A kind of the list in the words of the natives' table.
std::string KindWords(const std::string& kind) {
    // Kinds whose wording can't be worked out by the fallback below. The two always-none kinds get
    // their own words because the table sets them apart from plain handles.
    static const std::map<std::string, std::string> kWords = {{"Zero", "0"},
                                                              {"Int", "int"},
                                                              {"Unsigned", "unsigned int"},
                                                              {"Float", "float"},
                                                              {"Bool", "bool"},
                                                              {"Level", "int (level)"},
                                                              {"NoElement", "handle (always none)"},
                                                              {"NoLocation", "handle (always none)"}};
    const auto found = kWords.find(kind);
    // A kind missing from the map, such as Element, reads as a handle. A new kind that is no
    // handle needs an entry above, or its rows would be worded wrongly.
    return found != kWords.end() ? found->second : "handle";
}

// "(Int, Element)" as "int, handle"; "()" as "none".
std::string ArgumentWords(std::string arguments) {
    // Drops the two parentheses, so the text must hold at least those: "()" leaves nothing and
    // becomes "none".
    arguments = arguments.substr(1, arguments.size() - 2);
    if (arguments.empty()) return "none";
    std::string words;
    size_t start = 0;
    // After the last kind, start lands two past the end, which stops the loop. "Int, Element" has
    // 12 characters: the first kind ends at 3, the second starts at 5 and ends at 12, then start
    // is 14.
    while (start <= arguments.size()) {
        size_t end = arguments.find(", ", start);
        if (end == std::string::npos) end = arguments.size();
        words += (words.empty() ? "" : ", ") + KindWords(arguments.substr(start, end - start));
        start = end + 2;
    }
    return words;
}

// Rebuilds each row's line from the compiled list and compares it with the golden text, so a
// change to a native's number, name, arguments or result needs the same change in that file.
TEST(VLScriptNatives, TheListIsTheNativesTable) {
    std::ifstream golden(zrtest::SourceTreePath("tests/orrinvale/script/golden/natives.txt"));
    std::vector<std::string> table;
    for (std::string line; std::getline(golden, line);) table.push_back(line);
    // Stops the test here on a mismatch, because the loop below indexes the lines by native
    // number. Numbers count from 0, so native N is on line N + 1 of the file.
    ASSERT_EQ(table.size(), VLScriptNatives::kCount);
    std::map<std::string, int> results;
    for (const VLScriptNatives::Row& row : VLScriptNatives::kRows) {
        const std::string result = KindWords(row.mpResult);
        EXPECT_EQ(
            std::to_string(row.mulNumber) + " " + row.mpName + " (" + ArgumentWords(row.mpArguments) + ") -> " + result,
            table[row.mulNumber]);
        // The always-none handles are counted with the other handles. The five totals expected
        // below add up to 265 rows.
        ++results[result == "handle (always none)" ? "handle" : result];
    }
    EXPECT_EQ(results,
              (std::map<std::string, int>{{"0", 86}, {"bool", 114}, {"int", 42}, {"handle", 22}, {"int (level)", 1}}));
    EXPECT_EQ(VLScriptNatives::Find("RecordMoveNear")->mulArgumentCount, 4u);
    EXPECT_EQ(VLScriptNatives::Find("ActorExists"), nullptr);
}

// Native N of the table is the wrapper of row N, from the first live script object to the last.
void ExpectTheTable() {
#define VL_NATIVE(number, name, result, arguments) \
    EXPECT_EQ(VMCoreCustom::GetNative(number), &VMCoreCustom::I##name) << #name;
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE
    // One past the last native must give null, not whatever lies behind the table.
    EXPECT_EQ(VMCoreCustom::GetNative(VLScriptNatives::kCount), nullptr);
}

TEST(VMCoreCustom, TheTableComesWithTheFirstScriptObjectAndGoesWithTheLast) {
    // The test watches the first object arrive and the last one go, so a script object left alive
    // by an earlier test would spoil it.
    ASSERT_EQ(VMCore::GetVMCount(), 0);
    EXPECT_FALSE(VMCore::HasNativeFunctions());
    auto first = std::make_unique<VMCoreCustom>();
    ExpectTheTable();
    auto second = std::make_unique<VMCoreCustom>();
    // The table belongs to no single object: its first user goes while the second still needs it.
    first.reset();
    ExpectTheTable();
    second.reset();
    EXPECT_FALSE(VMCore::HasNativeFunctions());
    EXPECT_EQ(VMCoreCustom::GetNative(0), nullptr);
    // The table can also be set up again after it has gone.
    VMCoreCustom next;
    ExpectTheTable();
}

// The game side of a test list: what each function received.
std::vector<std::string> gReceived;

// One parameter of each kind, written out in order, so a swapped or wrongly converted word changes
// the text. std::to_string gives a float six decimals and a bool 1 or 0.
int32_t Ordered(int32_t first, uint32_t second, float third, bool fourth, VMHandle fifth) {
    gReceived.push_back(std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(third) + " " +
                        std::to_string(fourth) + " " + std::to_string(fifth));
    return first;
}
bool Flag(bool flag) {
    gReceived.push_back(flag ? "true" : "false");
    return flag;
}
float gHalf = 0.0f;
void Half(float value) { gHalf = value; }
// The top bit of the 16 is set, so widening the result with its sign would show.
uint16_t Level() { return 0xABCD; }
VMHandle High() { return 0xFFFFFFF0u; }
void Nothing() { gReceived.push_back("nothing"); }

class NativeCallTest : public testing::Test {
protected:
    // The received calls are kept in a global, which outlives the fixture.
    void SetUp() override { gReceived.clear(); }
    void Push(std::initializer_list<uint32_t> words) {
        for (uint32_t word : words) mStack.Push(reinterpret_cast<const uint8_t*>(&word));
    }
    VMNativeStack mStack;
};

TEST_F(NativeCallTest, WordsArriveAsTheirParameters) {
    struct Case {
        uint32_t word;
        const char* received;
    };
    // Any word but 0 is true, and the result is then 1: the word 2 does not come back as 2.
    for (const Case& c : {Case{2, "true"}, Case{0xFFFFFFFFu, "true"}, Case{1, "true"}, Case{0, "false"}}) {
        SCOPED_TRACE(c.word);
        gReceived.clear();
        Push({c.word});
        EXPECT_EQ(VLNativeCall::Call(mStack, &Flag, "Flag"), c.word != 0 ? 1 : 0);
        EXPECT_EQ(gReceived, std::vector<std::string>{c.received});
    }
    Push({zrtest::Bits(0.5f)});
    EXPECT_EQ(VLNativeCall::Call(mStack, &Half, "Half"), 0);
    EXPECT_EQ(gHalf, 0.5f);
    // The first parameter lies deepest; an int is not a float's bits, nor a float an int.
    Push({zrtest::Bits(-7), 0xFFFFFFFEu, zrtest::Bits(2.25f), 5, 0x00100003u});
    // 0xFFFFFFFE arrives unsigned as 4294967294, the word 5 as true, and 0x00100003 as 1048579.
    EXPECT_EQ(VLNativeCall::Call(mStack, &Ordered, "Ordered"), -7);
    EXPECT_EQ(gReceived.back(), "-7 4294967294 2.250000 1 1048579");
    // The call has taken its five words off the stack.
    EXPECT_EQ(mStack.GetTop(), 0);
}

TEST_F(NativeCallTest, ResultsAreOneWord) {
    EXPECT_EQ(VLNativeCall::Call(mStack, &Level, "Level"), 0xABCD);
    // The result travels as a signed word, here -16, and is cast back to compare the handle's
    // bits.
    EXPECT_EQ(static_cast<uint32_t>(VLNativeCall::Call(mStack, &High, "High")), 0xFFFFFFF0u);
    EXPECT_EQ(VLNativeCall::Call(mStack, &Nothing, "Nothing"), 0);
    EXPECT_EQ(gReceived, std::vector<std::string>{"nothing"});
}

TEST_F(NativeCallTest, EachNativeTakesItsOwnArgumentsOnly) {
    // A word pushed before the call stays; a native without arguments leaves the top alone.
    Push({99, 1});
    // Flag takes the topmost word, 1. The 99 below it remains, so the top falls from 8 bytes to 4.
    EXPECT_EQ(VLNativeCall::Call(mStack, &Flag, "Flag"), 1);
    EXPECT_EQ(mStack.GetTop(), 4);
    EXPECT_EQ(VLNativeCall::Call(mStack, &Nothing, "Nothing"), 0);
    EXPECT_EQ(mStack.GetTop(), 4);
}

TEST_F(NativeCallTest, AShortBufferIsRefused) {
    zrtest::ReportLog reports;
    Push({1, 2});
    // Five words are needed and two are there. The function is not called, the result is 0, and
    // the two words stay where they were.
    EXPECT_EQ(VLNativeCall::Call(mStack, &Ordered, "Ordered"), 0);
    EXPECT_TRUE(gReceived.empty());
    EXPECT_EQ(mStack.GetTop(), 8);
    // Exactly one report must exist before its fields are read by index.
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "orrinvale/VLScript");
    EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Script Error: Ordered takes 5 arguments, only 2 were pushed.");
}

}  // namespace
