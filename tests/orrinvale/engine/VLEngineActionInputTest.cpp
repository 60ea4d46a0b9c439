// The chosen action's clicks over the real bus: each operation's order, marker and deselection,
// launched at once or recorded, the target finder over a drag, the bow's refusals, the shield's
// two steps, the ale's sectors, and the dispatch from the clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "tests/orrinvale/engine/MapInputFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using Strings = std::vector<std::string>;

// Fixture for clicks with a chosen action. The map is finalized, then a and b are set down and a
// is selected, so a test chooses an action for a, may start a recording, and clicks. Results are
// read back from what the doubles noted: launched orders, the quick actions stored on a, the seeks
// handed to a, the messages on the bus and the markers.
class ActionInputTest : public worldtest::MapInputTest {
protected:
    using InputCivilian = worldtest::InputHuman<zrtest::TestCivilian>;

    void SetUp() override {
        MapInputTest::SetUp();
        Finalize();
        mpA = Character("a", KXGeoPoint2D(100, 100));
        mpB = Character("b", KXGeoPoint2D(130, 120));
        // Message 13 selects a. Nothing acts without a selected character, as the bow test with an
        // empty selection shows.
        Message(13, mpA);
    }
    // The character chooses the action (held in its first slot) through the bus.
    void Choose(uint32_t action) {
        // The action is put in the slot first, so that message 22 asks for one the character
        // holds. The ASSERT below returns from this helper alone: if the choice fails, the calling
        // test is marked as failed but runs on.
        mpA->maeSlotActions[0] = VLaction(action);
        Message(22, mpA, action);
        ASSERT_EQ(mBusUnderTest.GetChosenAction(), action);
    }
    // Message 5 starts the recording of a quick action; the slot travels as its parameter and
    // comes back as muwSlot of the stored action.
    void Record(uint16_t slot = 1) { Message(5, nullptr, slot); }
    // A thing shown at the point that answers the focus kind.
    Thing* Target(uint32_t focus, const KXGeoPoint2D& at = KXGeoPoint2D(200, 200)) {
        // The thing stays in the world after its case. Loops that call this repeatedly empty its
        // mmapKinds afterwards, or it would still answer at the same point in the next case.
        auto* thing = Shown(Make<Thing>(3));
        Stand(*thing, at, mpWest);
        thing->Answer(focus);
        return thing;
    }
    // The click of a single left button at the point.
    void ClickAt(const KXGeoPoint2D& point) {
        // The pointer is moved before the button is pressed, since the move is what sets the point
        // and sector under the mouse.
        MouseAt(point);
        Click(0x01);
    }
    // The markers added, as the double notes them.
    Strings Markers() const {
        Strings markers;
        for (const std::string& call : mTitbits.mCalls) {
            // rfind with position 0 can match at the start of the text alone, so this is a prefix
            // test. Calls such as RemoveTitbit are left out.
            if (call.rfind("AddTitbit", 0) == 0) markers.push_back(call);
        }
        return markers;
    }
    static std::string Commands(const VLSequence& sequence) {
        std::string text;
        for (int32_t i = 0; i < sequence.mlistElements.GetSize(); ++i) {
            // Numbers are joined by single spaces in the order of the list: one element with
            // command 88 gives "88", a second with 21 would give "88 21".
            text += (text.empty() ? "" : " ") + std::to_string(sequence.mlistElements[i]->GetCommand());
        }
        return text;
    }

    // The selected character who acts. Launched orders begin with his name, as in "a:88".
    InputPC* mpA = nullptr;
    // Stays unselected and serves as the target of the shield and of the portrait actions.
    InputPC* mpB = nullptr;
};

// All rows run in one world, so launched orders pile up from row to row and old targets stay
// standing. Each row therefore counts from where the last one ended and silences its target when
// done.
TEST_F(ActionInputTest, EachOperationLaunchesAtOnceWithItsCommandAndDeselectsByTheTable) {
    struct Case {
        uint32_t action;
        uint32_t focus;  // 0: the ground
        std::string launched;
        bool deselects;
    };
    const Case cases[] = {
        {11, 7, "a:88", false}, {5, 8, "a:89", false},  {4, 0, "a:90", true},  {17, 0, "a:92", false},
        {19, 0, "a:91", false}, {20, 0, "a:117", true}, {15, 0, "a:99", true}, {13, 0, "a:105", true},
        {10, 0, "a:93", false}, {18, 0, "a:97", false}, {12, 0, "a:21", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Choose(c.action);
        // Rows with focus 0 act on bare ground, so nothing is placed that could answer the click.
        Thing* target = c.focus != 0 ? Target(c.focus) : nullptr;
        // Actions 4, 11, 5, 17 and 19 launch nothing without a valid preview, as the purse test
        // below checks. The flag is set for every row, which keeps the table free of a special
        // column.
        Engine().mbValidTrajectory = true;
        // The result is dropped on purpose: reading the messages also empties them, and the
        // message 22 sent by Choose must not be mixed with those of the click.
        PCMessages();
        const size_t before = Launched().size();
        ClickAt(KXGeoPoint2D(200, 200));
        const Strings launched = Launched();
        // This has to be an ASSERT, as back() on the next line is undefined for an empty vector.
        ASSERT_EQ(launched.size(), before + 1);
        EXPECT_EQ(launched.back(), c.launched);
        const Strings messages = PCMessages();
        // Messages read as P, number, character, parameter. "P22:-:0" is the choosing message 22
        // with no character and action 0, which is how an action is dropped.
        const bool dropped = std::find(messages.begin(), messages.end(), "P22:-:0") != messages.end();
        EXPECT_EQ(dropped, c.deselects);
        EXPECT_TRUE(Markers().empty()) << "a launched order leaves no marker";
        // Without this the old target would still answer at (200, 200) when a later row clicks
        // there.
        if (target != nullptr) target->mmapKinds.clear();
    }
}

// The same clicks while recording: the order goes into mvecStored instead of being launched, one
// marker is added and message 6 closes the recording. The purse, action 4, has no row because it
// needs a preview even here.
TEST_F(ActionInputTest, EachOperationRecordsItsOrderWithTheTablesMarker) {
    struct Case {
        uint32_t action;
        uint32_t focus;
        std::string commands;
        std::string marker;  // kind, attached element, value
        // Message 6 with parameter 0. The middle part is "a" where the character is named and "-"
        // where nobody is.
        std::string endMessage;
    };
    // Apple, stone, net and wasp record without a preview; they name the character at the end.
    // Markers go on the target, at the ground point, or on the character.
    const Case cases[] = {
        {11, 7, "88", "3, ptr, 37", "P6:a:0"},  {5, 8, "89", "3, ptr, 10", "P6:a:0"},
        {17, 0, "92", "3, null, 26", "P6:a:0"}, {19, 0, "91", "3, null, 29", "P6:a:0"},
        {20, 0, "117", "3, ptr, 44", "P6:-:0"}, {15, 0, "99", "3, ptr, 24", "P6:-:0"},
        {13, 0, "105", "3, ptr, 33", "P6:-:0"}, {10, 0, "93", "3, ptr, 52", "P6:-:0"},
        {18, 0, "97", "3, ptr, 34", "P6:-:0"},  {12, 0, "21", "3, null, 8", "P6:-:0"},
    };
    // Counts the rows done. The recordings stay on a, so the size must be 1 after the first row
    // and 10 after the last.
    uint32_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Choose(c.action);
        Thing* target = c.focus != 0 ? Target(c.focus) : nullptr;
        // Slot 2 differs from the helper's default of 1, so the check of muwSlot proves that the
        // number came through the message. The action is chosen before the recording starts.
        Record(2);
        // Emptied just before the click, so that the single marker expected below can come from
        // nothing else.
        mTitbits.mCalls.clear();
        PCMessages();
        ClickAt(KXGeoPoint2D(200, 200));
        // Holds over the whole loop, not just for this row: no earlier recording may have launched
        // anything either.
        EXPECT_TRUE(Launched().empty());
        ASSERT_EQ(mpA->mvecStored.size(), ++stored);
        const auto& quick = mpA->mvecStored.back();
        EXPECT_EQ(quick.muwSlot, 2u);
        ASSERT_NE(quick.mpMain, nullptr);
        EXPECT_EQ(Commands(*quick.mpMain), c.commands);
        const Strings markers = Markers();
        ASSERT_EQ(markers.size(), 1u);
        // The separators on both sides make each value match as a whole argument. Without them
        // kind 3 would also be found in 13, and value 8 in 18.
        EXPECT_NE(markers[0].find(", " + c.marker + ", ptr, false, "), std::string::npos) << markers[0];
        const Strings messages = PCMessages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.endMessage), messages.end());
        EXPECT_EQ(std::find(messages.begin(), messages.end(), "P22:-:0"), messages.end()) << "recording keeps it";
        // A single click completes the recording, which is why each row has to start its own.
        EXPECT_FALSE(mBusUnderTest.IsRecordingQuickAction());
        if (target != nullptr) target->mmapKinds.clear();
    }
}

// For the purse the preview is a condition in both modes. The refused click must leave the
// recording open, so that the player can aim again without starting over.
TEST_F(ActionInputTest, APurseNeedsItsPreviewEvenWhileRecording) {
    Choose(4);
    Record();
    ClickAt(KXGeoPoint2D(200, 200));
    EXPECT_TRUE(mpA->mvecStored.empty());
    EXPECT_TRUE(mBusUnderTest.IsRecordingQuickAction());
    // Nothing but the flag changes between the two clicks, so the stored order can only be owed to
    // the preview.
    Engine().mbValidTrajectory = true;
    ClickAt(KXGeoPoint2D(200, 200));
    ASSERT_EQ(mpA->mvecStored.size(), 1u);
    // The command needs the generic element type because the place of the throw is kept as a
    // property, read below from field 30.
    const auto* generic = dynamic_cast<const VLSequenceElementGeneric*>(mpA->mvecStored[0].mpMain->mlistElements[0]);
    ASSERT_NE(generic, nullptr);
    const KXGeoPoint2D held = generic->GetPropertyAs2DPoint(VLfield(30));
    EXPECT_FLOAT_EQ(held.x, 200.0f);
    // Without a preview and not recording, no throw at all.
    Engine().mbValidTrajectory = false;
    for (uint32_t action : {4u, 11u, 5u, 17u, 19u}) {
        Choose(action);
        // Targets for the focus kinds 7 and 8, which actions 11 and 5 look for, stand right under
        // the click. A missing target therefore cannot be the reason that nothing is thrown.
        Target(7);
        Target(8);
        ClickAt(KXGeoPoint2D(200, 200));
    }
    EXPECT_TRUE(Launched().empty());
}

// These four actions do not launch an order themselves. They pass an interaction with its reach,
// marker and flags to the character, whose double notes it in mvecSeeks; the expected fields are
// the same with and without a recording.
TEST_F(ActionInputTest, TheSeeksHandTheirInteractionToTheCharacterWithReachFlagsAndMarker) {
    // The reach rows: animation a's first row is 10 a, the facing is 3; row points lie 7.9 across.
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*mpA);
    // The table is sized so that 244, the highest animation used here, is a valid index. Only the
    // four animations below are given a row; the other entries keep 0xFFFF.
    sprite.mvecConversion.assign(283, 0xFFFF);
    for (uint16_t animation : {123, 244, 184, 217}) {
        // Integer division gives the first rows 30, 61, 46 and 54 for 123, 244, 184 and 217. With
        // the facing added, the points are keyed by rows 33, 64, 49 and 57, so no two animations
        // share one.
        sprite.mvecConversion[animation] = static_cast<uint16_t>(animation / 4);
        sprite.mRowPoints[static_cast<uint16_t>(animation / 4 + 3)] = KXGeoPoint2D(0.0f, 0.0f);
    }
    // Must agree with the 3 added in the row keys above, or the points set there would not be the
    // ones looked up.
    mpA->mpSprite->musDirection = 3;
    mpA->mpSprite->mpointSprite = KXGeoPoint2D(100.0f, 100.0f);
    // 7.9 across has to come out as the reach 7 of the first case: the fraction is cut off, not
    // rounded up to 8.
    sprite.mRowPoints[123 / 4 + 3] = KXGeoPoint2D(7.9f, 0.0f);
    // A point off both axes, so that the reach must be a length: 3 and 4 give 5, the value
    // expected for action 8.
    sprite.mRowPoints[244 / 4 + 3] = KXGeoPoint2D(3.0f, 4.0f);
    struct Case {
        uint32_t action;
        uint32_t focus;
        VLcommand command;
        uint32_t reach;
        uint16_t marker;
        uint32_t flags;
        bool deselects;
    };
    const Case cases[] = {
        {2, 6, VLcommand(86), 7, 12, 0x40040, false},   {8, 15, VLcommand(115), 5, 25, 0x40040, false},
        {9, 9, VLcommand(110), 0, 31, 0, true},         {16, 10, VLcommand(87), 0, 45, 0x80000, true},
    };
    // The whole table runs first without and then with a recording, against the same expected
    // values.
    for (const bool recording : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.action) + (recording ? " recording" : ""));
            Choose(c.action);
            Thing* target = Target(c.focus);
            if (recording) Record();
            PCMessages();
            const size_t before = mpA->mvecSeeks.size();
            // Sprite point and map point are made equal before each click, so that the rows start
            // alike and the reaches 7 and 5 remain those of the row points.
            mpA->mpSprite->mpointSprite = mpA->mpSprite->mpointMap;
            ClickAt(KXGeoPoint2D(200, 200));
            ASSERT_EQ(mpA->mvecSeeks.size(), before + 1);
            // Compared as one value, so that a change in command, actor, target, reach, marker or
            // flags fails the row.
            EXPECT_EQ(mpA->mvecSeeks.back().Fields(),
                      (zrtest::SeekFields{c.command, mpA, target, false, c.reach, c.marker, c.flags}));
            const Strings messages = PCMessages();
            EXPECT_EQ(std::find(messages.begin(), messages.end(), "P22:-:0") != messages.end(), c.deselects);
            target->mmapKinds.clear();
            // Message 6 ends the recording by hand, so that none is left open when the next row
            // chooses its action.
            if (recording) Message(6, nullptr);
        }
    }
    // Lever and heal drop the action even with nothing to act on.
    const size_t seeks = mpA->mvecSeeks.size();
    for (uint32_t action : {9u, 16u}) {
        Choose(action);
        PCMessages();
        // No target was placed at (300, 300), so the drop seen below cannot depend on a seek
        // having been started.
        ClickAt(KXGeoPoint2D(300, 300));
        const Strings messages = PCMessages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), "P22:-:0"), messages.end()) << action;
    }
    // The two clicks dropped their action and started no seek.
    EXPECT_EQ(mpA->mvecSeeks.size(), seeks);
}

// While dragging, the finder holds back the soldier it acted on last. Its memory is one deep:
// passing over another soldier makes the first one a fresh target again.
TEST_F(ActionInputTest, AHitDragActsOnEachSoldierOnceAndAgainOnlyAfterAnother) {
    Choose(2);
    std::vector<InputSoldier*> soldiers;
    for (float x : {150.0f, 250.0f, 350.0f}) {
        auto* soldier = Shown(Make<InputSoldier>());
        Stand(*soldier, KXGeoPoint2D(x, 300), mpWest);
        soldier->Answer(6, {mpA});
        soldiers.push_back(soldier);
    }
    // Each soldier answers only near his own place.
    for (InputSoldier* soldier : soldiers) soldier->mmapKinds.clear();
    // One soldier at a time is made to answer, then the pointer goes to his place and the drag's
    // click 0x40 is sent.
    const auto dragOver = [&](int index) {
        for (InputSoldier* soldier : soldiers) soldier->mmapKinds.clear();
        soldiers[index]->Answer(6, {mpA});
        MouseAt(soldiers[index]->mpSprite->mpointMap);
        Click(0x40);
    };
    // Traced: soldier 0 is hit, his repeat is skipped, 1 and 2 are hit, the repeat of 2 is
    // skipped, 0 is hit again and his repeat is skipped. Seven steps leave four seeks.
    for (int index : {0, 0, 1, 2, 2, 0, 0}) dragOver(index);
    std::vector<VLElement*> targets;
    for (const auto& seek : mpA->mvecSeeks) targets.push_back(seek.mpInteraction->mpTarget);
    EXPECT_EQ(targets, (std::vector<VLElement*>{soldiers[0], soldiers[1], soldiers[2], soldiers[0]}));
    // The release click is the drag's: it acts on nothing more.
    Click(0x01);
    // Soldier 0 still answers under the pointer, so a release treated as an ordinary click would
    // have made a fifth seek.
    EXPECT_EQ(mpA->mvecSeeks.size(), 4u);
}

// The refusals are tried one at a time, each with the other obstacles cleared away, and are
// measured against the one order that raising the bow launched.
TEST_F(ActionInputTest, TheBowSparesCiviliansAndVIPsAndRecordsBlips) {
    Choose(1);
    auto* civilian = Shown(Make<InputCivilian>());
    // 4 is the focus kind the bow looks for, so the civilian is really offered as a target and has
    // to be turned down for what he is.
    civilian->Answer(4);
    auto* vip = Shown(Make<InputSoldier>());
    vip->mbVIP = true;
    Stand(*vip, KXGeoPoint2D(300, 300), mpWest);
    // Choosing the bow raised it.
    const Strings raised{"a:29"};
    ClickAt(KXGeoPoint2D(200, 200));
    // The roles are swapped: from here the VIP alone answers, so the second click tests nothing
    // but his sparing.
    vip->Answer(4);
    civilian->mmapKinds.clear();
    ClickAt(KXGeoPoint2D(200, 200));
    EXPECT_EQ(Launched(), raised);
    // Posture 23 forbids the bow: the character says so.
    vip->mbVIP = false;
    mpA->mpSprite->mulPosture = VLposture(23);
    mpA->mvecSpoken.clear();
    ClickAt(KXGeoPoint2D(200, 200));
    ASSERT_EQ(mpA->mvecSpoken.size(), 1u);
    EXPECT_EQ(mpA->mvecSpoken[0].muwLine, 14u);
    EXPECT_EQ(Launched(), raised);
    // Recording: a VIP still shown as a blip is recorded, on him, naming the character.
    mpA->mpSprite->mulPosture = VLposture(1);
    vip->mbVIP = true;
    vip->mbBlip = true;
    // No arrows were handed out in this test: recording the shot does not ask whether it could be
    // made now, unlike the immediate shot in the next test.
    Record();
    PCMessages();
    ClickAt(KXGeoPoint2D(200, 200));
    ASSERT_EQ(mpA->mvecStored.size(), 1u);
    EXPECT_EQ(Commands(*mpA->mvecStored[0].mpMain), "35");
    const Strings messages = PCMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "P6:a:0"), messages.end());
    ASSERT_EQ(Markers().size(), 1u);
    EXPECT_NE(Markers()[0].find(", 3, ptr, 14, ptr, false, "), std::string::npos) << Markers()[0];
    // Once seen, he is spared while recording too.
    vip->mbBlip = false;
    // The recording is started anew because the last one ended with its stored order. The count
    // below must stay at 1.
    Record();
    ClickAt(KXGeoPoint2D(200, 200));
    EXPECT_EQ(mpA->mvecStored.size(), 1u);
}

// The same click is made twice with only the ammunition changed, which singles out the arrows as
// the reason for the first refusal.
TEST_F(ActionInputTest, TheBowShootsAtOnceWhenTheShotIsPossible) {
    VLProfileManager profiles;
    ArmWithLongBow(profiles, *mpA);
    Choose(1);
    auto* soldier = Shown(Make<InputSoldier>());
    Stand(*soldier, KXGeoPoint2D(300, 100), mpWest);
    soldier->Answer(4);
    // No arrows: nothing.
    ClickAt(KXGeoPoint2D(300, 100));
    EXPECT_EQ(Launched(), Strings{"a:29"});
    // Ammunition is kept per action; 1 is the bow. With five arrows the next click adds command 35
    // after the 29 of raising it.
    mpA->SetAmmoAmount(VLaction(1), 5);
    ClickAt(KXGeoPoint2D(300, 100));
    EXPECT_EQ(Launched(), (Strings{"a:29", "a:35"}));
    EXPECT_TRUE(Markers().empty());
    VLProfileManager::ResetInstance();
}

TEST_F(ActionInputTest, TheBowDoesNothingWithNobodySelectedAndChoosingItRaisesIt) {
    auto* soldier = Shown(Make<InputSoldier>());
    soldier->Answer(4);
    // Message 18 without a character unselects everybody; the ASSERT makes sure of it before the
    // calls below.
    Message(18, nullptr);
    ASSERT_TRUE(Engine().mlistSelectedPCs.GetSize() == 0);
    // Called directly, as a click would depend on the dispatch as well. Both values of the last
    // argument are tried, since an empty selection has to stop either one.
    Engine().ManageInputActionBow(KXGeoPoint2D(200, 200), true);
    Engine().ManageInputActionBow(KXGeoPoint2D(200, 200), false);
    EXPECT_TRUE(Launched().empty());
    EXPECT_TRUE(Markers().empty());
    // Choosing the bow raises it and says line 12, unless it is raised already.
    Message(13, mpA);
    // Drops whatever was said before, so that exactly the line spoken on choosing is counted.
    mpA->mvecSpoken.clear();
    Choose(1);
    EXPECT_EQ(Launched(), Strings{"a:29"});
    ASSERT_EQ(mpA->mvecSpoken.size(), 1u);
    EXPECT_EQ(mpA->mvecSpoken[0].muwLine, 12u);
    // Choosing the bow also prepares the projectile of the throw preview by setting its object
    // type to 5.
    EXPECT_EQ(Engine().mpTrajectoryProjectile->mObjectType, 5u);
}

// The handler is called directly with its two flags. The last one marks the double click, which
// here must not start the begging.
TEST_F(ActionInputTest, ABeggarDoubleClickWhileNotBeggingOnlyDropsTheAction) {
    Choose(18);
    PCMessages();
    Engine().ManageInputActionBeggar(KXGeoPoint2D(200, 200), false, true);
    EXPECT_TRUE(Launched().empty());
    // The whole list is compared, so the drop has to be the one and only character message.
    EXPECT_EQ(PCMessages(), Strings{"P22:-:0"});
    // Begging already: a click is a click without action (a walk to the ground).
    MouseAt(KXGeoPoint2D(200, 200));
    // Posture 20 is what the handler takes for begging already, and it changes the meaning of the
    // next click.
    mpA->mpSprite->mulPosture = VLposture(20);
    Engine().ManageInputActionBeggar(KXGeoPoint2D(200, 200), false, false);
    ASSERT_EQ(Movements().size(), 1u);
    // Animation 6 is the walk; the double click in the ale test gets 10 instead.
    EXPECT_EQ(Movements()[0]->meAnimation, 6u);
}

// mbShieldChoosingProtectee carries the two steps. It is set once the action is chosen, cleared by
// the click on a protectee, and set again when the second click gives the direction and launches
// the order.
TEST_F(ActionInputTest, TheShieldChoosesAProtecteeThenADirection) {
    Choose(6);
    mpB->Answer(12);
    // Open ground while the protectee is to be chosen: nothing.
    mpB->mmapKinds.clear();
    ClickAt(KXGeoPoint2D(300, 300));
    EXPECT_TRUE(Launched().empty());
    // A click that finds nobody must not move on to the second step, or the direction would be
    // asked for without a protectee.
    EXPECT_TRUE(Engine().mbShieldChoosingProtectee);
    mpB->Answer(12);
    ClickAt(KXGeoPoint2D(130, 120));
    EXPECT_FALSE(Engine().mbShieldChoosingProtectee);
    EXPECT_EQ(Engine().mpShieldProtectee, mpB);
    // The first step only remembers b in mpShieldProtectee; an order exists after the second.
    EXPECT_TRUE(Launched().empty());
    // Emptied between the steps, so that front() below is the first marker call of the second
    // click.
    mTitbits.mCalls.clear();
    PCMessages();
    ClickAt(KXGeoPoint2D(300, 300));
    EXPECT_TRUE(Engine().mbShieldChoosingProtectee);
    EXPECT_FLOAT_EQ(Engine().mShieldAimPoint.x, 300.0f);
    // The order is a movement towards b that stops 50 away and carries the holding of the shield
    // as its sequence for afterwards. Command 106 thus waits until the character has come near.
    ASSERT_EQ(Movements().size(), 1u);
    const VLSequenceElementMovement& walk = *Movements()[0];
    EXPECT_EQ(walk.GetCommand(), 21u);
    EXPECT_EQ(walk.meAnimation, 10u);
    EXPECT_EQ(walk.mpTargetElement, mpB);
    EXPECT_FLOAT_EQ(walk.mfDistance, 50.0f);
    ASSERT_NE(walk.mpPostSeekSequence, nullptr);
    const auto* hold = dynamic_cast<const VLSequenceElementGeneric*>(walk.mpPostSeekSequence->mlistElements[0]);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetCommand(), 106u);
    // The hold needs its own reference to the protectee, in field 28, because it is carried out
    // after the movement that named him as its target.
    EXPECT_EQ(hold->GetPropertyAsPointerToElement(VLfield(28)), mpB);
    EXPECT_EQ(hold->GetPropertyAsInteger(VLfield(27)), 0);
    // The old shield marker is removed before the new one is added. Both are of kind 10, so the
    // reverse order could take the new one away.
    EXPECT_EQ(mTitbits.mCalls.front().rfind("RemoveTitbit(10", 0), 0u) << mTitbits.mCalls.front();
    ASSERT_EQ(Markers().size(), 1u);
    EXPECT_NE(Markers()[0].find(", 10, ptr, 0, ptr, false, "), std::string::npos) << Markers()[0];
    const Strings messages = PCMessages();
    // Here the drop names the character, "P22:a:0", while the other operations send it with
    // nobody, "P22:-:0".
    EXPECT_NE(std::find(messages.begin(), messages.end(), "P22:a:0"), messages.end());
}

// A portrait names a character without any point on the map, so PerformPortraitAction is handed b
// directly and no click is made.
TEST_F(ActionInputTest, APortraitShieldOrHealNamesTheCharacter) {
    Choose(16);
    Engine().PerformPortraitAction(mpB, VLaction(16));
    ASSERT_EQ(mpA->mvecSeeks.size(), 1u);
    EXPECT_EQ(mpA->mvecSeeks[0].mpInteraction->mpTarget, mpB);
    Choose(6);
    // Action 7 is passed while 6 is the chosen one, and b still becomes the protectee: the call
    // does not need the two numbers to agree.
    Engine().PerformPortraitAction(mpB, VLaction(7));
    EXPECT_EQ(Engine().mpShieldProtectee, mpB);
    EXPECT_FALSE(Engine().mbShieldChoosingProtectee);
    Engine().PerformPortraitAction(mpB, VLaction(3));
    // Covers the whole test: healing went to the noted seek, the shield waits for its direction,
    // and action 3 does nothing here.
    EXPECT_TRUE(Launched().empty());
}

TEST_F(ActionInputTest, TheAleSetsDownOnOpenGroundAndReportsAnUnknownSector) {
    Choose(12);
    zrtest::ReportLog reports;
    MouseAt(KXGeoPoint2D(450, 200));
    // Written after MouseAt, because the move itself sets the sector under the mouse and would
    // overwrite it.
    Engine().mpMouseSector = mpDoorSector;
    Engine().ManageInputActionAle(KXGeoPoint2D(450, 200), false, false);
    EXPECT_EQ(reports.Messages(), Strings{"pSector = NULL in ManageInputActionAle!"});
    EXPECT_TRUE(Launched().empty());
    // A double click runs there, and the ale is set down once there.
    MouseAt(KXGeoPoint2D(250, 250));
    // Confirms that the move replaced the door sector forced above; otherwise the second call
    // would fail for the same reason as the first.
    ASSERT_EQ(Engine().mpMouseSector, mpWest);
    Engine().ManageInputActionAle(KXGeoPoint2D(250, 250), false, true);
    ASSERT_EQ(Movements().size(), 1u);
    const VLSequenceElementMovement& walk = *Movements()[0];
    EXPECT_EQ(walk.meAnimation, 10u);
    EXPECT_EQ(walk.mpSector, mpWest);
    EXPECT_FLOAT_EQ(walk.mptTarget.x, 250.0f);
    ASSERT_NE(walk.mpPostSeekSequence, nullptr);
    // Setting the ale down, command 104, hangs on the movement as its follow-up, so it is not
    // carried out before the character arrives.
    EXPECT_EQ(Commands(*walk.mpPostSeekSequence), "104");
    // Still the one report from the first call, so the open ground added none.
    EXPECT_TRUE(reports.Messages().size() == 1u);
}

}  // namespace
