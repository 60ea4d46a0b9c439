// Scrolls: the record through the game's reader, presence by difficulty and the amulet rule,
// revealing, taking under a script that accepts or refuses, the script's Hourglass period, one
// executing scroll at a time, focus and drawing by status, and the save part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "tools/levelmap/ObjectRecordWriter.h"

namespace {

using Status = VLElementScroll::Status;

// A scroll script that counts its handler calls; IsTaken answers the member `accept`, set by
// Initialize to 1 when the class is "Accepting".
constexpr const char* kScrollScripts = R"(
class Refusing
member int initialized
member int taken
member int hours
member int accept
function Initialize
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd initialized, initialized, one
 Return
function IsTaken pc
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd taken, taken, one
 ReturnVal accept
function Hourglass value
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd hours, hours, one
 Return
function Hours
 BeginFunction
 ReturnVal hours
function Taken
 BeginFunction
 ReturnVal taken
function Initialized
 BeginFunction
 ReturnVal initialized
function Accept
 BeginFunction
 Affect0ConstantInteger accept, 1
 Return
)";

// Scripts are off unless a test calls ScriptsOn. The numeric statuses used throughout are 0 for
// hidden, 1 for shown, 2 for taken or replaced by the clover, and 3 for being taken.
class ScrollTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // Type 12 appears in the scroll's master code 0x3000 + 12, and type 14 is the clover that
        // an amulet scroll reveals.
        MakeMasters({12, 14});
        MakeLevel();
        Toolbox::SetScriptsSwitch([] { return false; });
    }
    void TearDown() override {
        // The base teardown has to come first, because the check below expects the scrolls made by
        // the test to have left the static list by then.
        ObjectTest::TearDown();
        EXPECT_TRUE(VLElementScroll::aAllScrolls.empty()) << "every scroll left the list";
        VLElementScroll::ResetStatics();
    }

    // Tests call this before they bind and attach a scroll, since the handlers they count come
    // from the classes loaded here.
    void ScriptsOn() {
        Toolbox::SetScriptsSwitch([] { return true; });
        zrtest::ScriptTest::Load(kScrollScripts);
    }

    // Writes the record with the level tool's writer and reads it back with the game's reader. The
    // position must end exactly at the file size, so a field that one side has and the other lacks
    // fails here even if the values looked right.
    VLElementScroll* ReadRecord(const levelrecords::ScrollRecord& record) {
        WriteRecord("scroll.bin", [&](DataWriter& out) { return levelrecords::PutScrollRecord(out, record); });
        auto* scroll = Make<VLElementScroll>();
        KXFile file("scroll.bin", KXFile::ModeRead);
        scroll->InitializeFromMissionStream(file);
        EXPECT_EQ(file.Tell(), file.GetSize());
        return scroll;
    }

    // A shown scroll at the point, bound to the refusing class (scripts on).
    VLElementScroll* BoundScroll(const KXGeoPoint2D& at) {
        auto* scroll = Make<VLElementScroll>();
        scroll->Bind("Refusing");
        scroll->AttachScriptInterface();
        Place(*scroll, at);
        scroll->SetStatus(Status(1));
        return scroll;
    }

    // Calls a script function without arguments. Most callers use it to read a counter, while
    // "Accept" is called for its effect on the script's member.
    static uint32_t Ask(VLElementScroll& scroll, const char* function) {
        return zrtest::ScriptTest::CallWith(scroll, function, {});
    }
};

TEST_F(ScrollTest, RecordPlacesTheScrollAndBindsItsScript) {
    ScriptsOn();
    levelrecords::ScrollRecord record;
    record.x = 220;
    record.y = 240;
    // Only the lowest hex digit survives as the direction: 0x1236 gives 6.
    record.facing = 0x1236;
    record.obstacle = 0;
    record.layer = 1;
    record.alternativeLook = true;
    record.shown = true;
    record.script = "Refusing";
    VLElementScroll* scroll = ReadRecord(record);
    EXPECT_TRUE(scroll->IsBound());
    // The scroll is its own script object, so binding makes GetScript return the scroll itself.
    EXPECT_EQ(scroll->GetScript(), scroll);
    EXPECT_EQ(scroll->GetStatus(), 1u);
    EXPECT_EQ(scroll->muwMinimapDot, 1);
    EXPECT_TRUE(scroll->mbAlternativeLook);
    // The tests see animation 190 at status 0, 191 at status 1 and 192 at status 3, so the number
    // is not simply 190 plus the status.
    EXPECT_EQ(Sprite(*scroll).GetCurrentAnimation(), 191u);
    EXPECT_EQ(scroll->mpSprite->mpointMap, KXGeoPoint2D(220, 240));
    EXPECT_EQ(scroll->mpSprite->mpObstacle, mpFloor);
    EXPECT_EQ(scroll->mpSprite->musLayer, 1);
    EXPECT_EQ(scroll->mpSprite->musDirection, 6);
    EXPECT_EQ(scroll->muwMasterCode, 0x3000 + 12);
    EXPECT_EQ(scroll->mulCode, 11u);
    EXPECT_EQ(VLElementScroll::aAllScrolls, std::vector<VLElementScroll*>{scroll});
}

TEST_F(ScrollTest, RecordOffItsProjectionAreaIsFatal) {
    levelrecords::ScrollRecord record;
    record.x = 100;
    record.y = 120;
    record.obstacle = 0;
    EXPECT_FATAL_REPORT(ReadRecord(record),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Civilian (100,120) map position not lying in projection area "
                        "screen box !");
    // With obstacle 0 the point misses the area's screen box; obstacle 1 takes the other branch,
    // where the scroll does not lie on a projection area at all. Each has its own message.
    record.obstacle = 1;
    EXPECT_FATAL_REPORT(ReadRecord(record), "DA FÄLLT MIR NICHTS MEHR EIN ! Civilian (100,120) not lying on projection area !");
}

// A scroll present at the current difficulty is active and reveals itself. One that is absent is
// inactive at difficulties 1 and 2, but at difficulty 0 it stays active and gives way to an
// amulet. So {false, true, true} at difficulty 0 is an amulet's place, while {true, false, true}
// at difficulty 1 yields nothing.
TEST_F(ScrollTest, DifficultyAndPresenceGiveActivityStatusAndAmulet) {
    const struct {
        uint16_t difficulty;
        bool present[3];
        bool active, amulet;
    } rows[] = {
        {0, {true, false, false}, true, false},  {0, {false, true, true}, true, true},
        {1, {false, true, false}, true, false},  {1, {true, false, true}, false, false},
        {2, {true, true, false}, false, false},   {2, {false, false, true}, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.difficulty);
        mProfile.muwDifficulty = row.difficulty;
        levelrecords::ScrollRecord record;
        record.x = 500;
        record.y = 500;
        std::copy(row.present, row.present + 3, record.present);
        VLElementScroll* scroll = ReadRecord(record);
        EXPECT_EQ(scroll->mbActive, row.active);
        EXPECT_EQ(scroll->IsToBeReplacedByAmulet(), row.amulet);
        EXPECT_EQ(scroll->IsRevealable(), row.active);
        EXPECT_EQ(scroll->GetStatus(), 0u);
        EXPECT_EQ(scroll->muwMinimapDot, 0);
        EXPECT_EQ(Sprite(*scroll).GetCurrentAnimation(), 190u);
        // Counted before revealing, because the amulet case must add exactly one element to the
        // engine.
        const int32_t elements = Engine().marrayElements.GetSize();
        // Three outcomes follow: null for an inactive scroll, a new bonus element for an amulet's
        // place, and the scroll itself otherwise.
        VLElement* revealed = scroll->Reveal();
        if (!row.active) {
            EXPECT_EQ(revealed, nullptr);
            EXPECT_EQ(scroll->GetStatus(), 0u);
        } else if (row.amulet) {
            auto* clover = dynamic_cast<VLElementBonus*>(revealed);
            ASSERT_NE(clover, nullptr);
            EXPECT_EQ(clover->mObjectType, 14u);
            EXPECT_EQ(clover->muwQuantity, 1);
            EXPECT_FALSE(clover->mbBlip);
            EXPECT_EQ(clover->mpSprite->mpointMap, KXGeoPoint2D(500, 500));
            EXPECT_EQ(Engine().marrayElements.GetSize(), elements + 1);
            // Status 2 is the same end state as a taken scroll, which is why it neither draws nor
            // takes focus afterwards.
            EXPECT_EQ(scroll->GetStatus(), 2u);
            // The scroll itself never shows.
            EXPECT_EQ(scroll->Refresh(0, 1.0f, KXGeoBoundingBox2D(0, 0, 1000, 1000), 0), nullptr);
            EXPECT_FALSE(scroll->IsFocusable(KXGeoPoint2D(500, 495), MakePC(KXGeoPoint2D(50, 50)), VLfocus(3)));
            // MakePC leaves its character selected, and focus requires a single selected one, so
            // the selection is emptied before the next row.
            Engine().mlistSelectedPCs.Destroy();
        } else {
            EXPECT_EQ(revealed, scroll);
            EXPECT_EQ(scroll->GetStatus(), 1u);
            EXPECT_EQ(scroll->muwMinimapDot, 1);
        }
        // Holds for all three outcomes: an inactive scroll refuses again, and the other two have
        // already left status 0.
        EXPECT_EQ(scroll->Reveal(), nullptr) << "revealed once";
    }
}

TEST_F(ScrollTest, WithoutAnEngineToOwnTheCloverTheScrollStaysHidden) {
    mProfile.muwDifficulty = 0;
    levelrecords::ScrollRecord record;
    record.x = 500;
    record.y = 500;
    record.present[0] = false;  // absent at difficulty 0: an amulet's place
    VLElementScroll* scroll = ReadRecord(record);
    ASSERT_TRUE(scroll->IsToBeReplacedByAmulet());
    const int32_t elements = Engine().marrayElements.GetSize();
    VLEngine* const engine = VLEngine::mpEngine;
    // The engine pointer is static, so it is put back right after the one call that has to see
    // null, before anything else uses the engine.
    VLEngine::mpEngine = nullptr;
    VLElement* revealed = scroll->Reveal();
    VLEngine::mpEngine = engine;
    EXPECT_EQ(revealed, nullptr);
    // The failed attempt does not use up the reveal: the scroll stays hidden and can be revealed
    // later.
    EXPECT_TRUE(scroll->IsRevealable());
    EXPECT_EQ(Engine().marrayElements.GetSize(), elements);
}

TEST_F(ScrollTest, ARefusedTakeStaysBeingTakenVisibleAndFocusable) {
    ScriptsOn();
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    VLElementScroll* scroll = BoundScroll(KXGeoPoint2D(200, 200));
    // The script's accept member is still 0, as only its Accept function sets it, so IsTaken
    // refuses.
    EXPECT_FALSE(scroll->IsTaken(pc));
    EXPECT_EQ(Ask(*scroll, "Taken"), 1u);
    // The status moves to 3 even though the script refused. Only an accepted take goes on to 2.
    EXPECT_EQ(scroll->GetStatus(), 3u);
    EXPECT_EQ(Sprite(*scroll).GetCurrentAnimation(), 192u);
    EXPECT_EQ(scroll->muwMinimapDot, 1);
    EXPECT_TRUE(scroll->IsFocusable(KXGeoPoint2D(200, 195), pc, VLfocus(3)));
    // The mark of the executing scroll must be cleared after the handler, or the next scroll to
    // run a script would hit the fatal report.
    EXPECT_EQ(VLElementScroll::GetScrollExecutingScript(), nullptr);
    // Two characters selected: none can focus it.
    MakePC(KXGeoPoint2D(60, 50));
    EXPECT_FALSE(scroll->IsFocusable(KXGeoPoint2D(200, 195), pc, VLfocus(3)));

    // Sets accept to 1, so the same scroll, still at status 3, can now be taken; a refusal is not
    // final.
    Ask(*scroll, "Accept");
    EXPECT_TRUE(scroll->IsTaken(pc));
    EXPECT_EQ(scroll->GetStatus(), 2u);
    EXPECT_EQ(scroll->muwMinimapDot, 0);
    ASSERT_EQ(mScriptSide.mvecHandled.size(), 1u);
    EXPECT_EQ(mScriptSide.mvecHandled[0], pc) << "the character passed as its handle";
}

TEST_F(ScrollTest, WithScriptsOffATakeIsNeverAccepted) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    auto* scroll = Make<VLElementScroll>();
    EXPECT_FALSE(scroll->IsTaken(pc));
    // With no script to ask the answer is a refusal, yet the scroll still goes to being taken.
    EXPECT_EQ(scroll->GetStatus(), 3u);
}

TEST_F(ScrollTest, TheScriptsHourglassRunsOnEvery25thActiveFrame) {
    ScriptsOn();
    auto* scroll = Make<VLElementScroll>();
    scroll->Bind("Refusing");
    scroll->AttachScriptInterface();
    scroll->mbActive = false;
    for (int frame = 0; frame < 30; ++frame) {
        // Hourglass returns true on inactive frames too, so its result does not tell whether the
        // frame was counted.
        EXPECT_TRUE(scroll->Hourglass());
    }
    EXPECT_EQ(Ask(*scroll, "Hours"), 0u) << "inactive frames do not count";
    scroll->mbActive = true;
    // The counter climbs to 24 without a call. The next frame is the 25th: it runs the handler and
    // sets the counter back to 0.
    for (int frame = 1; frame <= 24; ++frame) {
        scroll->Hourglass();
    }
    EXPECT_EQ(Ask(*scroll, "Hours"), 0u);
    EXPECT_EQ(scroll->mulScriptTicks, 24u);
    scroll->Hourglass();
    EXPECT_EQ(Ask(*scroll, "Hours"), 1u);
    EXPECT_EQ(scroll->mulScriptTicks, 0u);
    for (int frame = 0; frame < 25; ++frame) {
        scroll->Hourglass();
    }
    EXPECT_EQ(Ask(*scroll, "Hours"), 2u);
    // 50 active frames on a four-frame animation end on frame 2. Had the 30 inactive frames
    // counted as well, 80 % 4 would give 0.
    EXPECT_EQ(Sprite(*scroll).GetCurrentFrame(), 50 % 4);
}

TEST_F(ScrollTest, InitializeAllScrollsRunsEachScriptOnce) {
    ScriptsOn();
    auto* first = Make<VLElementScroll>();
    auto* second = Make<VLElementScroll>();
    first->Bind("Refusing");
    first->AttachScriptInterface();
    VLElementScroll::InitializeAllScrolls();
    EXPECT_EQ(Ask(*first, "Initialized"), 1u);
    // The second scroll has no script, so InitializeAllScrolls must cope with unbound ones. Its
    // frame is only checked against the range, not a fixed value.
    EXPECT_LT(second->mpSprite->GetCurrentFrame(), 4);
    EXPECT_EQ(VLElementScroll::GetScrollExecutingScript(), nullptr);
}

TEST_F(ScrollTest, TwoExecutingScrollsAreFatal) {
    auto* first = Make<VLElementScroll>();
    auto* second = Make<VLElementScroll>();
    VLElementScroll::SetScrollExecutingScript(first);
    EXPECT_FATAL_REPORT(VLElementScroll::SetScrollExecutingScript(second),
                        "Fatal: two scrolls cannot execute script at the same time.");
    // The place is freed explicitly; after the reset the same scroll that was refused is accepted.
    VLElementScroll::ResetScrollExecutingScript();
    VLElementScroll::SetScrollExecutingScript(second);
    EXPECT_EQ(VLElementScroll::GetScrollExecutingScript(), second);
    VLElementScroll::ResetScrollExecutingScript();
}

TEST_F(ScrollTest, SavePartKeepsStatusTicksAndTheScriptsMembers) {
    ScriptsOn();
    auto* scroll = Make<VLElementScroll>();
    scroll->Bind("Refusing");
    scroll->AttachScriptInterface();
    scroll->SetStatus(Status(3));
    scroll->mulScriptTicks = 17;
    // Changes accept from its starting 0 to 1, so the value can only reach the second scroll
    // through the stream.
    Ask(*scroll, "Accept");
    bool saved = false;
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return scroll->Serialize(file); }, &saved);
    ASSERT_TRUE(saved);
    // Behind the first 16 bytes come status and ticks as 32-bit values, low byte first: 3, then
    // 17.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 24),
              (std::vector<uint8_t>{3, 0, 0, 0, 17, 0, 0, 0}));

    auto* loaded = Make<VLElementScroll>();
    loaded->Bind("Refusing");
    loaded->AttachScriptInterface();
    // The loader compares creation ids and reports a mismatch, so the second scroll borrows the
    // first one's id.
    loaded->mulCreationId = scroll->mulCreationId;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return loaded->Serialize(file); }));
    EXPECT_EQ(loaded->GetStatus(), 3u);
    EXPECT_EQ(loaded->mulScriptTicks, 17u);
    EXPECT_TRUE(loaded->IsTaken(nullptr)) << "the script's accept member came back";

    // Version 7 and before: no members.
    const std::vector<uint8_t> older = Write([&](KXFile& file) { return scroll->Serialize(file); }, nullptr, 7);
    EXPECT_LT(older.size(), bytes.size());
    // Cuts before the status, between status and ticks, and right after the ticks; each must fail
    // and leave a report.
    for (size_t cut : {16u, 20u, 24u}) {
        zrtest::ReportLog log;
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut),
                          [&](KXFile& file) { return loaded->Serialize(file); }))
            << cut;
        EXPECT_FALSE(log.mvecReports.empty()) << cut;
    }
}

TEST_F(ScrollTest, SaveGamesRebuildScrollsFromTheParchmentsCode) {
    // No engine owns a scroll made this way, so the pointer deletes it, which also takes it off
    // the static list before TearDown checks that list.
    std::unique_ptr<VLElementScroll> scroll(VLElementScroll::MakeForMasterCode(0x3000 + 12));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(VLElementScroll::aAllScrolls.size(), 1u);
    EXPECT_EQ(VLElementScroll::MakeForMasterCode(0x4001), nullptr);
}

}  // namespace

namespace {

// The engine's command 175: the scroll of field 40 is taken by the character of field 41.
TEST_F(ScrollTest, Command175HasTheCharacterTakeTheScroll) {
    ScriptsOn();
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    VLElementScroll* scroll = BoundScroll(KXGeoPoint2D(200, 200));
    // Makes the script accept, so the command ends at status 2 and not at the 3 of a refusal.
    Ask(*scroll, "Accept");
    VLSequenceElementGeneric command(1, VLcommand(175), nullptr);
    command.SetProperty(VLfield(40), static_cast<VLElement*>(scroll));
    command.SetProperty(VLfield(41), static_cast<VLElement*>(pc));
    Engine().PerformExecuteCommand(&command);
    EXPECT_EQ(scroll->GetStatus(), 2u);
    EXPECT_EQ(command.GetState(), VLSequenceElement::StateFinished);
    ASSERT_EQ(mScriptSide.mvecHandled.size(), 1u);
    EXPECT_EQ(mScriptSide.mvecHandled[0], pc) << "taken by the character of field 41";

    // A field 40 that is no scroll is reported, and the command ends.
    zrtest::ReportLog reports;
    VLSequenceElementGeneric wrong(1, VLcommand(175), nullptr);
    // Field 41 stays unset, as the command already stops at field 40. It must still finish,
    // although nothing was taken.
    wrong.SetProperty(VLfield(40), static_cast<VLElement*>(pc));
    Engine().PerformExecuteCommand(&wrong);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Command 175 names no scroll"});
    EXPECT_EQ(wrong.GetState(), VLSequenceElement::StateFinished);
}

}  // namespace
