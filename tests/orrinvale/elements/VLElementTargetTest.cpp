// Script targets: the filter table of commands, cursors and markers, focus by request bits, the
// click (walk and act, hurry, record, no way), the commands and their handlers with the script
// side's current object kept, listening once, the record through the game's reader, and the save
// part with its linked animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "tools/levelmap/ObjectRecordWriter.h"

namespace {

// A target script that counts its handlers' calls by name; "ActivatedByHand" records the
// script side's current object through the native "Probe" (what it is when a handler runs).
constexpr const char* kTargetScripts = R"(
class Lever
member int initialized
member int hand
member int heard
member int arrow
function Initialize
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd initialized, initialized, one
 ReturnVal initialized
function ActivatedByHand element
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd hand, hand, one
 ReturnVal hand
function ActivatedByArrow element
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd arrow, arrow, one
 ReturnVal arrow
function ActivatedByListenable pc
 temp one
 BeginFunction
 Affect0ConstantInteger one, 7
 Affect2IntegerAdd heard, heard, one
 ReturnVal heard
function Hand
 BeginFunction
 ReturnVal hand
function Arrow
 BeginFunction
 ReturnVal arrow
function Initialized
 BeginFunction
 ReturnVal initialized
)";

// Scripts start off, and targets live in the engine's element array. A target's mulActionFilter
// holds the bits it answers to; a click or a focus kind supplies request bits, and the two must
// share one for the target to react.
class TargetTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        MakeLevel();
        Toolbox::SetScriptsSwitch([] { return false; });
    }

    // Call before making a bound target, so that class "Lever" is loaded when the target attaches
    // to it.
    void ScriptsOn() {
        Toolbox::SetScriptsSwitch([] { return true; });
        zrtest::ScriptTest::Load(kTargetScripts);
    }

    // An element the engine owns, in its element array only (scenery is registered by the
    // scenery queries, which these tests do not need).
    template <typename T>
    T* Own() {
        T* element = new T();
        // Once inserted, the element belongs to the engine and a test must not delete it.
        Engine().marrayElements.InsertLast(element);
        return element;
    }

    // A target standing at the point, its frame covering (point - 20) to (point + 20).
    VLElementTarget* MakeTarget(const KXGeoPoint2D& point, uint32_t filter, bool bound = false) {
        auto* target = Own<VLElementTarget>();
        target->mulActionFilter = filter;
        Place(*target, point);
        // Target and walker share the default motion area, which gives clicks a route between
        // them; the unreachable case swaps this sector for another.
        target->mpSprite->mpSector = Grid().GetDefaultMotionArea();
        // For a target at (200, 200) the frame spans 180 to 220 both ways, so (210, 190) hits it
        // and (250, 190) misses.
        Sprite(*target).mboxBounding = KXGeoBoundingBox2D(point.x - 20, point.y - 20, point.x + 20, point.y + 20);
        if (bound) {
            target->Bind("Lever");
            target->AttachScriptInterface();
        }
        return target;
    }
    // The contextual bits and the VIP flag decide which request bits the character adds to the
    // basic ones. Each walker also joins the selection, so making a second one changes what can be
    // focused.
    zrtest::TestPC* MakeWalker(uint32_t contextual = 0, bool vip = false) {
        zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
        pc->mpSprite->mpSector = Grid().GetDefaultMotionArea();
        pc->mulContextualActions = contextual;
        pc->mbVIP = vip;
        return pc;
    }

    VLElementTarget* ReadRecord(const levelrecords::TargetRecord& record) {
        WriteRecord("target.bin", [&](DataWriter& out) { return levelrecords::PutTargetRecord(out, record); });
        auto* target = Own<VLElementTarget>();
        KXFile file("target.bin", KXFile::ModeRead);
        target->InitializeFromMissionStream(file);
        // The reader must consume the record to its last byte, or writer and reader disagree about
        // a field.
        EXPECT_EQ(file.Tell(), file.GetSize());
        return target;
    }

    static uint32_t Ask(VLElementTarget& target, const char* function) {
        return zrtest::ScriptTest::CallWith(target, function, {});
    }
};

TEST_F(TargetTest, OneTableGivesCommandCursorAndMarker) {
    // Bits 23 and 9 of a character's mulContextualActions open filter bits 0x100 and 0x010
    // respectively.
    const uint32_t kMoney = 1u << 23, kLever = 1u << 9;
    // Several filter bits may match, and the first in a fixed order wins: 0x100, then 0x010,
    // 0x002, 0x004 and 0x400. So 0x006 gives 112, the command of 0x002, and 0x404 gives 111, that
    // of 0x004. Bit 0x008 needs a VIP. The marker follows an order of its own: 0x112 without bit
    // 23 gives command 110 but marker 48, which belongs to 0x002.
    const struct {
        uint32_t filter;
        uint32_t contextual;
        bool vip;
        uint16_t command, cursor, marker;
    } rows[] = {
        {0x100, kMoney, false, 85, 112, 51},   {0x100, 0, false, 0, 0, 3},
        {0x110, kLever, false, 110, 274, 54},  {0x110, kLever, true, 110, 182, 31},
        {0x112, kLever, false, 110, 274, 48},  {0x010, 0, false, 0, 0, 54},
        {0x006, 0, false, 112, 197, 48},       {0x004, 0, false, 111, 198, 47},
        {0x404, 0, false, 111, 198, 47},       {0x400, 0, false, 116, 91, 39},
        {0x008, 0, true, 113, 103, 36},        {0x008, 0, false, 0, 0, 3},
        {0x001, 0, false, 0, 0, 14},           {0x020, 0, false, 0, 0, 10},
        {0x040, 0, false, 0, 0, 37},           {0x080, 0, false, 0, 0, 45},
        {0x200, 0, false, 0, 0, 3},            {0x000, kMoney | kLever, true, 0, 0, 3},
        {0x1FF, kMoney | kLever, true, 85, 112, 51},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.filter);
        zrtest::TestPC* pc = MakeWalker(row.contextual, row.vip);
        VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), row.filter);
        EXPECT_EQ(target->GetCommand(pc), row.command);
        EXPECT_EQ(target->GetMouseCursor(pc), row.cursor);
        EXPECT_EQ(target->GetQATitbit(pc), row.marker);
        // Each row adds a selected character, so the selection is emptied before the next.
        Engine().mlistSelectedPCs.Destroy();
    }
}

TEST_F(TargetTest, RequestBitsOfClicksAndFocusKinds) {
    zrtest::TestPC* pc = MakeWalker((1u << 23) | (1u << 9), true);
    // 0x51E is the basic 0x406 plus 0x100 for bit 23, 0x010 for bit 9 and 0x008 for the VIP.
    // Without a character only 0x406 remains.
    EXPECT_EQ(VLElementTarget::GetActionFilterFor(pc), 0x51Eu);
    EXPECT_EQ(VLElementTarget::GetActionFilterFor(static_cast<VLPCInterface*>(nullptr)), 0x406u);
    // Focus kinds 4 and 7 to 10 each ask for one bit. Kind 3 has none of its own here, since under
    // it the character's request bits are what count.
    const std::pair<uint32_t, uint32_t> kinds[] = {{4, 0x001}, {7, 0x040}, {8, 0x020}, {9, 0x010}, {10, 0x080},
                                                   {3, 0},     {5, 0},     {0, 0}};
    for (const auto& [focus, bits] : kinds) {
        EXPECT_EQ(VLElementTarget::GetActionFilterFor(VLfocus(focus)), bits) << focus;
    }
}

TEST_F(TargetTest, AListenOnlyTargetIsNeitherFocusableNorClickableAndIsHeardOnce) {
    ScriptsOn();
    zrtest::TestPC* pc = MakeWalker();
    // No request contains 0x200, neither a character's nor a focus kind's, so the target can only
    // be reached through Heard.
    VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), 0x200, true);
    for (uint32_t focus : {3u, 4u, 7u, 8u, 9u, 10u}) {
        EXPECT_FALSE(target->IsFocusable(KXGeoPoint2D(200, 200), pc, VLfocus(focus))) << focus;
    }
    const int32_t before = Manager().mlistSequences.GetSize();
    EXPECT_FALSE(target->MouseClicked(KXGeoPoint2D(200, 200), 1, pc));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), before);
    EXPECT_EQ(target->MouseFocus(pc), nullptr);
    // The handler adds 7 to a member and returns it. A second run would return 14, so the 0 below
    // proves that the handler was not called again.
    EXPECT_EQ(target->Heard(pc), 7);
    // The listening bit is dropped after the first call, which is what makes the target heard
    // once.
    EXPECT_EQ(target->GetActionFilter(), 0u);
    EXPECT_EQ(target->Heard(pc), 0);
    EXPECT_EQ(mScriptSide.mpScriptThis, nullptr);
}

TEST_F(TargetTest, FocusNeedsASharedBitAnOpaquePixelAndOneCharacter) {
    zrtest::TestPC* pc = MakeWalker();
    VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), 0x040);
    // Kind 7 asks for 0x040, which the target has. The lines after it take away one condition at a
    // time: the bit, the point and the character.
    EXPECT_TRUE(target->IsFocusable(KXGeoPoint2D(210, 190), pc, VLfocus(7)));
    EXPECT_FALSE(target->IsFocusable(KXGeoPoint2D(210, 190), pc, VLfocus(3)));
    EXPECT_FALSE(target->IsFocusable(KXGeoPoint2D(250, 190), pc, VLfocus(7)));
    EXPECT_FALSE(target->IsFocusable(KXGeoPoint2D(210, 190), nullptr, VLfocus(7)));
    // Under kind 3 the walker's basic 0x406 shares 0x002 with the target.
    target->mulActionFilter = 0x002;
    EXPECT_TRUE(target->IsFocusable(KXGeoPoint2D(210, 190), pc, VLfocus(3)));
    EXPECT_EQ(target->MouseFocus(pc)->muwCursor, 197);
    MakeWalker();
    EXPECT_FALSE(target->IsFocusable(KXGeoPoint2D(210, 190), pc, VLfocus(3)));
    // Removes the second walker at index 1, so that the last refusal can only come from the
    // inactive target.
    Engine().mlistSelectedPCs.Delete(1);
    target->mbActive = false;
    EXPECT_FALSE(target->IsFocusable(KXGeoPoint2D(210, 190), pc, VLfocus(3)));
}

TEST_F(TargetTest, ClickWalksTheCharacterTurnsItAndActs) {
    zrtest::TestPC* pc = MakeWalker();
    VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), 0x004);
    const int32_t before = Manager().mlistSequences.GetSize();
    ASSERT_TRUE(target->MouseClicked(KXGeoPoint2D(200, 200), 1, pc));
    ASSERT_EQ(Manager().mlistSequences.GetSize(), before + 1);
    // The new sequence is appended, so the old count is its index.
    const VLSequence& sequence = *Manager().mlistSequences[before];
    ASSERT_GE(sequence.mlistElements.GetSize(), 3);
    const int32_t n = sequence.mlistElements.GetSize();
    // Walk, turn and act are looked up from the end, because other elements may come before them.
    auto* walk = VLSequenceElementMovement::From(sequence.mlistElements[n - 3]);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->meAnimation, 6u);
    auto* turn = static_cast<VLSequenceElementGeneric*>(sequence.mlistElements[n - 2]);
    EXPECT_EQ(turn->meCommand, 26u);
    // Field 8 of the turn holds the point to face, here the target's own position.
    EXPECT_EQ(turn->GetPropertyAs2DPoint(VLfield(8)), KXGeoPoint2D(200, 200));
    auto* act = static_cast<VLSequenceElementInteraction*>(sequence.mlistElements[n - 1]);
    EXPECT_EQ(act->meCommand, 111u);
    EXPECT_EQ(act->mpActor, pc);
    EXPECT_EQ(act->mpTarget, target);
    // The action sits one level after the turn, so the character is facing the target before it
    // acts.
    EXPECT_EQ(act->muwLevel, turn->muwLevel + 1);
    ASSERT_EQ(pc->mvecSpoken.size(), 1u);
    EXPECT_EQ(pc->mvecSpoken[0].muwLine, 12);
    EXPECT_EQ(pc->mvecSpoken[0].muwSecond, 255);
}

TEST_F(TargetTest, AnUnreachableTargetMakesTheCharacterSayItCannot) {
    zrtest::TestPC* pc = MakeWalker();
    VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), 0x004);
    // An area of its own with no connection to the walker's, so no route exists.
    VLSectorMotionArea island;
    target->mpSprite->mpSector = &island;
    const int32_t before = Manager().mlistSequences.GetSize();
    EXPECT_TRUE(target->MouseClicked(KXGeoPoint2D(200, 200), 1, pc));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), before);
    ASSERT_EQ(pc->mvecSpoken.size(), 1u);
    EXPECT_EQ(pc->mvecSpoken[0].muwLine, 14);
}

TEST_F(TargetTest, DoubleClicksHurryOrRecordARunningApproach) {
    zrtest::TestPC* pc = MakeWalker();
    VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), 0x400);
    // The character has to be walking already, since a double click here changes the running
    // movement and starts nothing new.
    Give(Walk(*pc, KXGeoPoint2D(300, 50), 0));
    auto* walk = VLSequenceElementMovement::From(pc->mpCurrentElement);
    ASSERT_NE(walk, nullptr);
    const int32_t before = Manager().mlistSequences.GetSize();
    // Value 8 is the double click, where the earlier tests pass 1 for a single one.
    EXPECT_TRUE(target->MouseClicked(KXGeoPoint2D(200, 200), 8, pc));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), before);
    EXPECT_NE(walk->mulFlags & VLSequenceElementMovement::FlagFast, 0u);

    // While a quick action is being recorded, the same double click stores an approach in the
    // given slot and leaves the current sequences alone.
    mBus.mbRecordingQuickAction = true;
    mBus.muwRecordedSlot = 1;
    EXPECT_TRUE(target->MouseClicked(KXGeoPoint2D(200, 200), 8, pc));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), before);
    ASSERT_EQ(pc->mvecStored.size(), 1u);
    EXPECT_EQ(pc->mvecStored[0].muwSlot, 1);
    const VLSequence& approach = *pc->mvecStored[0].mpMain;
    ASSERT_EQ(approach.mlistElements.GetSize(), 1);
    // The stored sequence is a single seek element. The turn and the action hang on it as a second
    // sequence to run after arrival, so they depend on the character getting there.
    auto* seek = VLSequenceElementMovement::From(approach.mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->meCommand, 21u);
    EXPECT_EQ(seek->meAnimation, 10u);
    EXPECT_EQ(seek->mptTarget, KXGeoPoint2D(200, 200));
    ASSERT_NE(seek->mpPostSeekSequence, nullptr);
    ASSERT_EQ(seek->mpPostSeekSequence->mlistElements.GetSize(), 2);
    auto* act = static_cast<VLSequenceElementInteraction*>(seek->mpPostSeekSequence->mlistElements[1]);
    // Filter 0x400 leads to command 116, and the marker 39 in the call below comes from the same
    // table row.
    EXPECT_EQ(act->meCommand, 116u);
    EXPECT_EQ(act->muwLevel, 2);
    ASSERT_EQ(mTitbits.mCalls.size(), 1u);
    // The last argument, 4294967295, is the largest 32-bit value, which is what -1 becomes when
    // unsigned.
    EXPECT_EQ(mTitbits.mCalls[0], "AddTitbit((200, 200, 0), 0, 3, ptr, 39, ptr, true, 4294967295)");
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    // Storing the approach also ends the recording, by a message on the bus.
    EXPECT_EQ(mBus.mvecMessages[0].mulSubType, MSG_STOP_RECORDING_MACRO);
}

TEST_F(TargetTest, CommandsRunTheirHandlersAndKeepTheCurrentObject) {
    ScriptsOn();
    zrtest::TestPC* pc = MakeWalker();
    VLElementTarget* lever = MakeTarget(KXGeoPoint2D(200, 200), 0x004, true);
    // Set to something other than null, so the later check tells putting the old object back from
    // merely clearing it.
    mScriptSide.mpScriptThis = pc;  // the object whose script was running
    auto* hand = new VLSequenceElementInteraction(1, VLcommand(149), lever, pc);
    EXPECT_TRUE(lever->Instruct(hand));
    EXPECT_EQ(Ask(*lever, "Hand"), 1u);
    // State 0 marks the element as ended. Instruct returns true for unknown commands too, so the
    // state is what shows whether a command was handled.
    EXPECT_EQ(hand->meState, 0u);
    EXPECT_EQ(mScriptSide.mpScriptThis, pc);
    ASSERT_FALSE(mScriptSide.mvecHandled.empty());
    EXPECT_EQ(mScriptSide.mvecHandled.back(), pc) << "the acting character is passed";
    delete hand;

    // A command the target does not know is left alone.
    auto* other = new VLSequenceElementInteraction(1, VLcommand(84), lever, pc);
    EXPECT_TRUE(lever->Instruct(other));
    EXPECT_NE(other->meState, 0u);
    delete other;

    // Scripts off: the element is ended all the same, no handler runs.
    Toolbox::SetScriptsSwitch([] { return false; });
    auto* arrow = new VLSequenceElementInteraction(1, VLcommand(147), lever, pc);
    lever->Instruct(arrow);
    EXPECT_EQ(arrow->meState, 0u);
    // Scripts have to be on again for Ask to read the counter, which must still be 0.
    Toolbox::SetScriptsSwitch([] { return true; });
    EXPECT_EQ(Ask(*lever, "Arrow"), 0u);
    delete arrow;
}

// A script side on which the running handler, when it asks for the acting element's handle,
// instructs another target, as a script may.
struct NestingScriptSide : zrtest::RecordingScriptSide {
    VMHandle GetElementHandle(VLElement* element) override {
        // std::exchange clears mpOther before the inner command runs. The inner handler may ask
        // for a handle as well, and would otherwise start the nested command again without end.
        if (VLElementTarget* other = std::exchange(mpOther, nullptr)) {
            mpDuringHandler = GetScriptThis();
            VLSequenceElementInteraction inner(1, VLcommand(149), other, nullptr);
            other->Instruct(&inner);
            // Read after the inner Instruct has returned, while the outer handler is still being
            // prepared, so it must show the outer target again.
            mpAfterInner = GetScriptThis();
        }
        return RecordingScriptSide::GetElementHandle(element);
    }
    VLElementTarget* mpOther = nullptr;
    void* mpDuringHandler = nullptr;
    void* mpAfterInner = nullptr;
};

// The current object must go from the marker to the first target, on to the second, back to the
// first and finally back to the marker. Clearing it to null after a handler would fail here.
TEST_F(TargetTest, AHandlerInstructingAnotherTargetLeavesTheCurrentObjectRestored) {
    ScriptsOn();
    zrtest::TestPC* pc = MakeWalker();
    VLElementTarget* first = MakeTarget(KXGeoPoint2D(200, 200), 0x004, true);
    VLElementTarget* second = MakeTarget(KXGeoPoint2D(400, 200), 0x004, true);
    NestingScriptSide side;
    side.mpOther = second;
    // Puts the nesting script side in place of the fixture's for as long as this object lives.
    zrtest::Installed<VLScriptInterface> installed{&side};
    // Only its address matters: the current object is an untyped pointer that is compared and put
    // back.
    int marker = 0;
    side.mpScriptThis = &marker;
    VLSequenceElementInteraction element(1, VLcommand(149), first, pc);
    first->Instruct(&element);
    // The cast matters because the pointers are compared as void*, and the address of the
    // VLElement part need not equal that of the whole target.
    EXPECT_EQ(side.mpDuringHandler, static_cast<VLElement*>(first));
    EXPECT_EQ(side.mpAfterInner, static_cast<VLElement*>(first)) << "the inner command put the first target back";
    EXPECT_EQ(side.mpScriptThis, &marker);
    EXPECT_EQ(Ask(*first, "Hand"), 1u);
    EXPECT_EQ(Ask(*second, "Hand"), 1u);
}

TEST_F(TargetTest, AnimationCommandsPlayFieldTwentyOne) {
    VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), 0);
    actortest::ScriptAnimation(*target, 57, 5);
    // Commands 164, 165 and 166 play the same animation and differ only in the frame progression:
    // 0, 1 and 8.
    const std::pair<uint32_t, uint32_t> commands[] = {{164, 0}, {165, 1}, {166, 8}};
    for (const auto& [command, progression] : commands) {
        auto* play = new VLSequenceElementGeneric(1, VLcommand(command), target);
        play->SetProperty(VLfield(21), VLanimation(57));
        // Starts away from frame 0, so the check below shows that the command rewinds the
        // animation.
        target->mpSprite->SetCurrentFrame(3);
        EXPECT_TRUE(target->Instruct(play));
        EXPECT_EQ(play->meState, 0u);
        EXPECT_EQ(target->mAnimation, 57u);
        EXPECT_EQ(target->mFrameProgression, progression);
        EXPECT_EQ(Sprite(*target).GetCurrentAnimation(), 57u);
        EXPECT_EQ(Sprite(*target).GetCurrentFrame(), 0);
        // Instruct only stores the progression; the sprite receives it on the next Hourglass.
        target->Hourglass();
        EXPECT_EQ(Sprite(*target).meLastProgression, progression);
        delete play;
    }
}

TEST_F(TargetTest, RecordSetsTheTargetUpAndRunsItsInitialize) {
    ScriptsOn();
    levelrecords::TargetRecord record;
    record.x = 240;
    record.y = 250;
    // The value -1 means that no height is given, so the 3-D position keeps x and y of the record
    // while the map point comes from mapX and mapY.
    record.z = -1;
    record.facing = 0x00030005;  // row offset 5, facing 5
    record.animation = 283;
    record.obstacle = 0;
    record.layer = 1;
    record.scriptName = "lever";
    record.profileName = "Lever 01";
    record.filter = 0x214;
    record.mapX = 260;
    record.mapY = 280;
    record.mask = {{230, 270}, {250, 265}, {270, 275}};
    record.shadowTint = true;
    record.script = "Lever";
    VLElementTarget* target = ReadRecord(record);
    EXPECT_EQ(target->muwMasterCode, 0x0800);
    EXPECT_EQ(target->mulCode, 9u);
    EXPECT_TRUE(target->mbAlwaysShown);
    EXPECT_EQ(target->GetActionFilter(), 0x214u);
    EXPECT_TRUE(target->mbShadowTint);
    EXPECT_EQ(target->mpolyMask.Size(), 3u);
    // The top of the mask is the smallest y of its points 270, 265 and 275.
    EXPECT_EQ(target->mfMaskTop, 265.0f);
    // The sprite is looked up by scriptName and profileName; the script class "Lever" is a
    // separate field and is used for binding only.
    EXPECT_EQ(Sprite(*target).mCalls[1], "LoadFrameInfo lever Lever 01");
    EXPECT_EQ(target->mpSprite->mpObstacle, mpFloor);
    EXPECT_EQ(target->mpSprite->mpointMap, KXGeoPoint2D(260, 280));
    EXPECT_EQ(target->mpSprite->mpointAuxiliaryB, KXGeoPoint2D(260, 280));
    EXPECT_EQ(target->mpSprite->mvPosition3D.x, 240.0f) << "z -1 keeps the 3-D position of the record's point";
    EXPECT_EQ(target->mpSprite->mvPosition3D.y, 250.0f);
    EXPECT_EQ(target->mpSprite->musDirection, 5);
    EXPECT_EQ(Sprite(*target).muwForcedRowOffset, 5);
    EXPECT_TRUE(target->IsBound());
    // Nothing in the test calls Initialize, so the count of 1 comes from reading the record.
    EXPECT_EQ(Ask(*target, "Initialized"), 1u);

    // With a real height the 3-D position takes y 280 and z 30, and the previous position gets the
    // same height, so the two agree from the start.
    record.z = 30;
    VLElementTarget* raised = ReadRecord(record);
    EXPECT_EQ(raised->mpSprite->mvPosition3D.y, 280.0f);
    EXPECT_EQ(raised->mpSprite->mvPosition3D.z, 30.0f);
    EXPECT_EQ(raised->mpSprite->mvPreviousPosition3D.z, 30.0f);
}

TEST_F(TargetTest, RecordOffItsProjectionAreaIsFatal) {
    levelrecords::TargetRecord record;
    record.x = 100;
    record.y = 120;
    record.animation = 283;
    record.obstacle = 0;
    EXPECT_FATAL_REPORT(ReadRecord(record),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Target (100,120) map position not lying in projection area "
                        "screen box !");
    // Obstacle 0 fails on the screen box and obstacle 1 on having no projection area, each with
    // its own text.
    record.obstacle = 1;
    EXPECT_FATAL_REPORT(ReadRecord(record), "DA FÄLLT MIR NICHTS MEHR EIN ! Target (100,120) not lying on projection area !");
}

TEST_F(TargetTest, LinkedAnimationsRoundTripFromVersion31) {
    VLElementTarget* target = MakeTarget(KXGeoPoint2D(200, 200), 0);
    auto* fountain = Own<VLElementFX>();
    auto* flag = Own<VLElementFX>();
    target->marrayLinkedFX.InsertLast(fountain);
    target->marrayLinkedFX.InsertLast(flag);
    target->mAnimation = VLanimation(57);
    target->mFrameProgression = VLframeProgression(8);
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return target->Serialize(file); });
    // After the first 16 bytes come animation 57, progression 8, the count 2 and then one creation
    // id per link, all 32-bit with the low byte first. Only the lowest id byte is filled in, so
    // this relies on ids below 256.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 36),
              (std::vector<uint8_t>{57, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, static_cast<uint8_t>(fountain->mulCreationId), 0,
                                    0, 0, static_cast<uint8_t>(flag->mulCreationId), 0, 0, 0}));
    target->marrayLinkedFX.Destroy();
    // One link is already present when reading starts. If the loader appended without emptying the
    // array, the size would be 3 and not 2.
    target->marrayLinkedFX.InsertLast(flag);  // emptied before reading
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return target->Serialize(file); }));
    ASSERT_EQ(target->marrayLinkedFX.GetSize(), 2);
    // The stream holds only ids, so the pointers come from looking up living elements; both
    // animations must exist before the target is read.
    EXPECT_EQ(target->marrayLinkedFX[0], fountain);
    EXPECT_EQ(target->marrayLinkedFX[1], flag);

    const std::vector<uint8_t> older = Write([&](KXFile& file) { return target->Serialize(file); }, nullptr, 30);
    // The difference is 4 bytes of count plus 2 links of 4 bytes. What follows moves up by the
    // same 12, from offset 36 to 24.
    EXPECT_EQ(older.size() + 12, bytes.size()) << "no count and no links";
    EXPECT_EQ(older[24], bytes[36]);
    ASSERT_TRUE(Read(older, [&](KXFile& file) { return target->Serialize(file); }, 30));
    EXPECT_EQ(target->marrayLinkedFX.GetSize(), 2) << "version 30 leaves the links alone";

    zrtest::ReportLog log;
    // Byte 26 lies inside the count, which occupies 24 to 27, so reading has to stop before any
    // link is looked up.
    EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 26),
                      [&](KXFile& file) { return target->Serialize(file); }));
    EXPECT_FALSE(log.mvecReports.empty());
}

TEST_F(TargetTest, SaveGamesRebuildTargetsFromTheirMasterCode) {
    // The target is not handed to the engine here, so the test owns it. A code of another kind,
    // such as 0x1001 below, gives null and lets a caller try other element types.
    std::unique_ptr<VLElementTarget> target(VLElementTarget::MakeForMasterCode(0x0800));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->muwMasterCode, 0x0800);
    EXPECT_EQ(VLElementTarget::MakeForMasterCode(0x1001), nullptr);
}

}  // namespace
