// The message bus: the state it keeps, the messages it rewrites, splits and swallows, the order in
// which its receivers get them, and its save parts.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/orrinvale/engine/MessengerFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

using worldtest::MessengerTest;
using Notes = std::vector<std::string>;

TEST_F(MessengerTest, ReceiversGetEachMessageInSubscriptionOrderWhateverTheyDoInside) {
    std::vector<std::string> order;
    Receiver third(*this);
    // The notes used throughout are a letter for the kind and then the number: S5 is simple
    // message 5, P22:B:4 is PC message 22 for character B with value 4, and M3:1 is mouse message
    // 3 with buttons 1.
    mFirst.mOnReceive = [&](const VLMessage& message) {
        order.push_back("first " + Describe(message));
        if (Describe(message) == "S5") Simple(6);  // sent from inside: delivered whole before S5 goes on
    };
    mSecond.mOnReceive = [&](const VLMessage& message) { order.push_back("second " + Describe(message)); };
    mBusUnderTest.Subscribe(&third);
    third.mOnReceive = [&](const VLMessage& message) { order.push_back("third " + Describe(message)); };
    Simple(5);
    // The nested S6 reaches the second and third receivers before S5 does, so a receiver may see
    // messages in another order than the one they were sent in.
    EXPECT_EQ(order, (Notes{"first S5", "first S6", "second S6", "third S6", "second S5", "third S5"}));

    // The first receiver leaves while receiving: the others still get the message, once.
    order.clear();
    mFirst.mOnReceive = [&](const VLMessage& message) {
        order.push_back("first " + Describe(message));
        // Leaving shortens the list during the walk, and the second receiver must not be skipped
        // when it moves up into the freed place.
        mBusUnderTest.Unsubscribe(&mFirst);
    };
    Simple(1);
    EXPECT_EQ(order, (Notes{"first S1", "second S1", "third S1"}));

    // The third takes the second out (already called) and subscribes the first again, which is
    // reached in the same walk.
    order.clear();
    third.mOnReceive = [&](const VLMessage& message) {
        order.push_back("third " + Describe(message));
        // The check for S2 keeps this to one message; without it S3 would subscribe the first
        // receiver once more.
        if (Describe(message) == "S2") {
            mBusUnderTest.Unsubscribe(&mSecond);
            mBusUnderTest.Subscribe(&mFirst);
        }
    };
    // The earlier handler unsubscribed the first receiver on each message, so it is replaced
    // before that receiver is subscribed again.
    mFirst.mOnReceive = [&](const VLMessage& message) { order.push_back("first " + Describe(message)); };
    Simple(2);
    EXPECT_EQ(order, (Notes{"second S2", "third S2", "first S2"}));
    order.clear();
    mBusUnderTest.Subscribe(&third);
    mBusUnderTest.Unsubscribe(&mSecond);  // absent: nothing
    Simple(3);
    // The second subscription of the third is appended behind the first receiver, which is why its
    // two notes stand around the other's.
    EXPECT_EQ(order, (Notes{"third S3", "first S3", "third S3"})) << "a receiver subscribed twice hears twice";
}

TEST_F(MessengerTest, AMessageOfNoKnownTypeIsDropped) {
    VLMessage stray{VLtypeMessage(7)};
    mBusUnderTest.ForwardMessage(stray);
    // The type field alone does not convince the bus: an object that is not of the matching
    // message class is dropped even if its type says simple.
    VLMessage bare{VLtypeMessageSimple};  // says simple but is not one
    mBusUnderTest.ForwardMessage(bare);
    EXPECT_TRUE(Received().empty());
}

TEST_F(MessengerTest, ALockedUserMovesAndClicksNothing) {
    Simple(MSG_LOCK_USER);
    EXPECT_TRUE(mBusUnderTest.IsUserLocked());
    // The position is kept to show that a dropped move leaves no trace in the bus: neither the
    // mouse position nor, after unlocking, the previous one knows of it.
    const KXGeoPoint2D before = mBusUnderTest.mptMouse;
    Mouse(1, KXGeoPoint2D(40, 50));
    Buttons(0x40);
    Buttons(0x01);
    EXPECT_EQ(mBusUnderTest.mptMouse, before);
    EXPECT_FALSE(mBusUnderTest.mbGestureArmed);
    // Received hands out the notes gathered since its last call and empties them, so each check
    // covers only what was sent after the one before.
    EXPECT_EQ(Received(), (Notes{"S28"}));

    // Mouse message 2 carries a direction, not a position. It still moves the level while the user
    // is locked, but it is not forwarded and so is missing from the notes below.
    Mouse(2, KXGeoPoint2D(), 1);
    Simple(14);
    Message(MSG_ENABLE_CHARACTER, nullptr);
    EXPECT_EQ(Received(), (Notes{"S14", "P11:-:0"})) << "keys, simple and PC messages still pass";
    EXPECT_EQ(mBusUnderTest.GetLockedMouseLevel(), 1);
    Simple(MSG_UNLOCK_USER);
    Mouse(1, KXGeoPoint2D(40, 50));
    EXPECT_EQ(Received(), (Notes{"S29", "M1:0"}));
    EXPECT_EQ(mBusUnderTest.mptMouse, KXGeoPoint2D(40, 50));
    // The previous position is the one from before the lock, since the move to the same place made
    // while locked was discarded.
    EXPECT_EQ(mBusUnderTest.mptMousePrevious, before);
}

TEST_F(MessengerTest, SimpleMessagesKeepTheirSwitches) {
    struct Row {
        uint32_t muwSubType;
        bool VLMessenger::*mpSwitch;
        bool mbAfter;
    };
    // The rows run in order on one bus and build on each other: 13 and 16, 14 and 17, 26 and 27,
    // 30 and 31 set and clear a switch, while 19, 21, 23 and 39 flip theirs and therefore appear
    // twice, first true and then false.
    const Row rows[] = {
        {13, &VLMessenger::mbModifierAdd, true},        {16, &VLMessenger::mbModifierAdd, false},
        {14, &VLMessenger::mbModifierView, true},       {17, &VLMessenger::mbModifierView, false},
        {19, &VLMessenger::mbShowInfo, true},           {19, &VLMessenger::mbShowInfo, false},
        {21, &VLMessenger::mbSlowFrames, true},         {21, &VLMessenger::mbSlowFrames, false},
        {23, &VLMessenger::mbCapture, true},            {23, &VLMessenger::mbCapture, false},
        {24, &VLMessenger::mbUIHasFocus, true},         {26, &VLMessenger::mbViewElement, true},
        {27, &VLMessenger::mbViewElement, false},       {39, &VLMessenger::mbOutlineDisplay, true},
        {39, &VLMessenger::mbOutlineDisplay, false},    {30, &VLMessenger::mbMouseLocked, true},
        {31, &VLMessenger::mbMouseLocked, false},
    };
    for (const Row& row : rows) {
        Simple(row.muwSubType);
        EXPECT_EQ(mBusUnderTest.*row.mpSwitch, row.mbAfter) << "simple " << row.muwSubType;
        EXPECT_EQ(Received(), (Notes{"S" + std::to_string(row.muwSubType)}));
    }

    // The mouse lock reaches the input thread; its level moves between 0 and 6.
    mBusUnderTest.muwLockedMouseLevel = 3;
    Simple(30);
    EXPECT_TRUE(KXThreadedInput::mbMouseLocked);
    EXPECT_EQ(mBusUnderTest.GetLockedMouseLevel(), 0);
    EXPECT_EQ(Received(), (Notes{"S30"}));
    // Seven steps of direction 1 are one more than the way from 0 to 6, so the level has to stop
    // at its upper end; from there direction 2 leaves it at 6.
    for (uint32_t direction : {1u, 1u, 1u, 1u, 1u, 1u, 1u, 2u}) Mouse(2, KXGeoPoint2D(), direction);
    EXPECT_EQ(mBusUnderTest.GetLockedMouseLevel(), 6);
    for (uint32_t direction : {0u, 3u, 0u, 0u, 0u, 0u, 0u}) Mouse(2, KXGeoPoint2D(), direction);
    EXPECT_EQ(mBusUnderTest.GetLockedMouseLevel(), 0);
    EXPECT_TRUE(Received().empty()) << "directions of the locked mouse are never forwarded";
    Simple(31);
    // This flag is static and outlives the test, so the lock is lifted again here.
    EXPECT_FALSE(KXThreadedInput::mbMouseLocked);
    Received();
}

TEST_F(MessengerTest, FollowUpsComeAfterTheMessageAndSomeRulesSendFirst) {
    Simple(MSG_STATURE_CHANGE_END);
    Simple(MSG_HIDE_CONSOLE);
    Simple(MSG_SWITCH_TASK);
    Simple(MSG_QUICK_LOAD);
    // Message 33 follows 34, and 46 follows both 37 and 40. Quick load adds nothing after S12.
    EXPECT_EQ(Received(), (Notes{"S34", "S33", "S37", "S46", "S40", "S46", "S12"}))
        << "quick load first sends PC 6, which nothing records and the bus swallows";

    Message(MSG_START_RECORDING_MACRO, nullptr, 2);
    Simple(MSG_QUICK_LOAD);
    // While a recording runs, quick load's stop is real: PC 6 goes out with value 1, where an
    // ordinary stop carries 0, then PC 22 brings back the action from before the recording, here
    // 0, and only then comes S12.
    EXPECT_EQ(Received(), (Notes{"P5:-:2", "P6:-:1", "P22:-:0", "S12"}));
    EXPECT_FALSE(mBusUnderTest.IsRecordingQuickAction());
}

TEST_F(MessengerTest, TheSuspendKeyReleaseNeedsItsPressAndStopRecordingNeedsARecording) {
    Simple(18);
    EXPECT_TRUE(Received().empty()) << "18 without 15 is swallowed";
    Simple(15);
    EXPECT_TRUE(mBusUnderTest.IsActionSuspended());
    Simple(18);
    EXPECT_FALSE(mBusUnderTest.IsActionSuspended());
    // The release first drops the chosen action with a PC 22 of value 0 and is itself forwarded
    // last.
    EXPECT_EQ(Received(), (Notes{"S15", "P22:-:0", "S18"}));

    // Action 4 serves twice: the swallowed stop must leave it alone, and starting the recording
    // must remember it so that the real stop can choose it again.
    mBusUnderTest.muwChosenAction = 4;
    Message(MSG_STOP_RECORDING_MACRO, nullptr);
    EXPECT_TRUE(Received().empty()) << "PC 6 while not recording";
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 4);

    Message(MSG_START_RECORDING_MACRO, nullptr, 1);
    EXPECT_TRUE(mBusUnderTest.IsRecordingQuickAction());
    EXPECT_EQ(mBusUnderTest.GetRecordedSlot(), 1);
    EXPECT_EQ(mBusUnderTest.muwActionBeforeRecording, 4);
    // Changing the memory during a recording only moves the recorded slot from 1 to 2; the
    // recording goes on.
    Message(MSG_CHANGE_QA_MEMORY, nullptr, 2);
    EXPECT_EQ(mBusUnderTest.GetRecordedSlot(), 2);
    Message(MSG_STOP_RECORDING_MACRO, nullptr);
    EXPECT_EQ(Received(), (Notes{"P5:-:1", "P9:-:2", "P6:-:0", "P22:-:4"}))
        << "the recording ends and the action before it comes back";
    EXPECT_FALSE(mBusUnderTest.IsRecordingQuickAction());
}

TEST_F(MessengerTest, SelectingTakesTheSelectionAndTheAddKeyIntoAccount) {
    PC* a = MakePC("A");
    PC* b = MakePC("B");
    PC* hidden = MakePC("H");
    hidden->mbSelectable = false;

    Message(MSG_SELECT_CHARACTER, hidden);
    EXPECT_TRUE(Received().empty()) << "a character that cannot be selected";

    // These three get values other than their resting ones, so the checks below can tell that
    // selecting a character clears them.
    mBusUnderTest.mbActionSuspended = true;
    mBusUnderTest.muwChosenActionAtClick = 3;
    mBusUnderTest.muwActionBeforeRecording = 5;
    Message(MSG_SELECT_CHARACTER, a);
    EXPECT_EQ(Received(), (Notes{"P13:A:0", "S33", "P7:-:0"}));
    EXPECT_FALSE(mBusUnderTest.mbActionSuspended);
    EXPECT_EQ(mBusUnderTest.muwChosenActionAtClick, 0);
    EXPECT_EQ(mBusUnderTest.muwActionBeforeRecording, 0);
    EXPECT_EQ(a->mulOutlineBlinkRestarts, 0u);

    // Select sets the selection directly and sends nothing, which leaves only the message under
    // test in the notes.
    Select({a});
    Message(MSG_SELECT_CHARACTER_WITH_ECHO, a);
    EXPECT_EQ(Received(), (Notes{"P19:A:0", "P14:A:0", "S33", "P7:-:0"})) << "centred on first, then selected";
    // The blink restarts when message 14 names a character that is already selected; the plain 13
    // before it, sent while A was not selected, left the count at 0.
    EXPECT_EQ(a->mulOutlineBlinkRestarts, 1u);

    Simple(13);
    Received();
    Message(MSG_SELECT_CHARACTER, b);
    Message(MSG_SELECT_CHARACTER_WITH_ECHO, b);
    EXPECT_EQ(Received(), (Notes{"P15:B:0", "S33", "P7:-:0", "P16:B:0", "S33", "P7:-:0"}))
        << "with the add key, 13 and 14 arrive as 15 and 16 only";
    Message(15, hidden);
    // With no character, 16 has nobody to add and is swallowed, unlike 13 with no character, which
    // means everybody.
    Message(16, nullptr);
    EXPECT_TRUE(Received().empty());

    Simple(16);
    Received();
    Message(MSG_SELECT_CHARACTER, nullptr);
    // H exists but cannot be selected, so it gets no message. A gets one although it is already
    // selected, and each 15 brings its own S33 and PC 7.
    EXPECT_EQ(Received(), (Notes{"P15:A:0", "S33", "P7:-:0", "P15:B:0", "S33", "P7:-:0"}))
        << "select all: one 15 per selectable character, in the engine's order";
}

TEST_F(MessengerTest, UnselectingNeedsSomebodySelected) {
    PC* a = MakePC("A");
    PC* b = MakePC("B");
    mBusUnderTest.muwChosenAction = 7;
    // With nobody selected both forms are swallowed, the one for everybody and the one naming a
    // character, and action 7 stays chosen.
    Message(MSG_UNSELECT_CHARACTER, nullptr);
    Message(MSG_UNSELECT_CHARACTER, a);
    EXPECT_TRUE(Received().empty());

    Select({a, b});
    mBusUnderTest.mbActionSuspended = true;
    Message(MSG_UNSELECT_CHARACTER, b);
    EXPECT_EQ(Received(), (Notes{"P18:B:0", "S33", "P7:-:0"}));
    EXPECT_FALSE(mBusUnderTest.mbActionSuspended);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 7) << "another character stays selected";
    Select({a});
    Message(MSG_UNSELECT_CHARACTER, a);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0) << "the only one selected";
    mBusUnderTest.muwChosenAction = 7;
    Select({a, b});
    // No character means the whole selection, so nobody is left to carry out the action and it is
    // dropped even with two selected.
    Message(MSG_UNSELECT_CHARACTER, nullptr);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0);
    Received();

    // Taking a character out of play first drops the chosen action when it was the only one
    // selected.
    Select({a});
    Message(MSG_DISABLE_CHARACTER, b);
    Message(MSG_DISABLE_CHARACTER, a);
    Message(MSG_DISABLE_CHARACTER, nullptr);
    // B is not selected, so its message passes alone. For A, the only one selected, and for no
    // character at all, PC 22 with value 0 goes out first, although the action is already 0.
    EXPECT_EQ(Received(), (Notes{"P12:B:0", "P22:-:0", "P12:A:0", "P22:-:0", "P12:-:0"}));
}

TEST_F(MessengerTest, ChoosingAnActionFollowsTheSelectionAndTheDisabledSlots) {
    PC* a = MakePC("A");
    PC* b = MakePC("B");
    // A has action 4 enabled in its second slot, while B has it in a disabled first slot. The same
    // message therefore succeeds or fails depending on who is selected.
    a->maeSlotActions[0] = VLaction(1);
    a->maeSlotActions[1] = VLaction(4);
    b->maeSlotActions[0] = VLaction(4);
    b->maeSlotActions[2] = VLaction(14);
    b->mabSlotDisabled[0] = true;

    // No character: each selected one whose slot for the action is enabled.
    Select({b});
    Message(MSG_SELECT_ACTION, nullptr, 4);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0) << "B's slot is disabled";
    Message(MSG_SELECT_ACTION, nullptr, 13);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 13) << "eating is found in guzzling's slot";
    Select({a, b});
    Message(25, nullptr, 4);
    // One selected character with the action enabled is enough: A's slot carries the choice
    // although B's is disabled. Message 25 chooses by the same rule as 22 and keeps its own number
    // when forwarded.
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 4);
    Message(MSG_SELECT_ACTION, nullptr, 0);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0);
    EXPECT_EQ(Received(), (Notes{"P22:-:4", "P22:-:13", "P25:-:4", "P22:-:0"}));

    // A character: a disabled slot passes unchanged; among several selected, the character is
    // made the only one first (the first receiver selects as the engine does).
    mFirst.mOnReceive = [&](const VLMessage& message) {
        const auto& pc = static_cast<const VLMessagePC&>(message);
        if (Describe(message) == "P18:-:0") Select({});
        if (Describe(message).rfind("P13:", 0) == 0) Select({pc.mpPC});
    };
    Message(MSG_SELECT_ACTION, b, 4);
    // The message reaches the receivers, yet the chosen action stays 0 and the selection is left
    // as it was.
    EXPECT_EQ(Received(), (Notes{"P22:B:4"}));
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0);
    mBusUnderTest.mbActionSuspended = true;
    Message(MSG_SELECT_ACTION, a, 1);
    // First everybody is unselected with 18, then A is selected with 13, each with its usual S33
    // and PC 7, and the action itself comes last, when A is the only one selected.
    EXPECT_EQ(Received(), (Notes{"P18:-:0", "S33", "P7:-:0", "P13:A:0", "S33", "P7:-:0", "P22:A:1"}));
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 1);
    EXPECT_FALSE(mBusUnderTest.mbActionSuspended);

    // Not selected: the character keeps the action for itself.
    Select({a});
    Message(MSG_SELECT_ACTION, b, 14);
    EXPECT_EQ(b->meCurrentAction, 14);
    // Action 1, chosen for the selected A, is untouched by an order that names B.
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 1);
    EXPECT_EQ(Received(), (Notes{"P22:B:14"}));

    // Dropping the chosen action names it.
    Message(23, nullptr, 4);
    Message(23, nullptr, 1);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0);
    Message(23, nullptr, 0);
    EXPECT_EQ(Received(), (Notes{"P23:-:1"}));
}

TEST_F(MessengerTest, AnActionBySlotNeedsOneSelectedCharacterAndAnEnabledButton) {
    PC* a = MakePC("A");
    PC* b = MakePC("B");
    a->maeSlotActions[2] = VLaction(9);
    // Each refusal is tried alone: nobody selected, two selected, a slot without an action, and a
    // slot whose portrait button is off. The last attempt meets all the conditions and is turned
    // into a 22 with the slot's action, 9.
    Message(21, nullptr, 2);
    Select({a, b});
    Message(21, nullptr, 2);
    Select({a});
    Message(21, nullptr, 1);  // an empty slot
    mvecPortraits[0]->mabActionEnabled[2] = false;
    Message(21, nullptr, 2);
    EXPECT_TRUE(Received().empty());
    mvecPortraits[0]->mabActionEnabled[2] = true;
    Message(21, nullptr, 2);
    EXPECT_EQ(Received(), (Notes{"P22:A:9"})) << "21 itself is never forwarded";
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 9);
}

TEST_F(MessengerTest, DisablingTheChosenActionsSlotDropsIt) {
    PC* a = MakePC("A");
    a->maeSlotActions[1] = VLaction(6);
    Select({a});
    mBusUnderTest.muwChosenAction = 6;
    Message(MSG_DISABLE_ACTION, a, 1);
    EXPECT_EQ(Received(), (Notes{"P26:A:1"})) << "the slot is not disabled yet";
    a->mabSlotDisabled[1] = true;
    // Now that the slot really is disabled, the bus first sends 25 with value 0 to drop the action
    // and then forwards the 26.
    Message(MSG_DISABLE_ACTION, a, 1);
    EXPECT_EQ(Received(), (Notes{"P25:-:0", "P26:A:1"}));
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0);

    mBusUnderTest.muwChosenAction = 6;
    Message(MSG_DISABLE_ALL_ACTIONS, a);
    EXPECT_TRUE(mBusUnderTest.mbActionSuspended);
    Message(MSG_ENABLE_ALL_ACTIONS, a);
    EXPECT_FALSE(mBusUnderTest.mbActionSuspended);
    // Disabling all actions suspends only a chosen one; with none chosen there is nothing to
    // suspend and the flag stays false.
    mBusUnderTest.muwChosenAction = 0;
    Message(MSG_DISABLE_ALL_ACTIONS, a);
    EXPECT_FALSE(mBusUnderTest.mbActionSuspended);
    EXPECT_EQ(Received(), (Notes{"P30:A:0", "P31:A:0", "P30:A:0"}));
}

TEST_F(MessengerTest, ClicksKeepTheirStateForTheDoubleClick) {
    PC* a = MakePC("A");
    a->maeSlotActions[0] = VLaction(2);
    Select({a});
    Mouse(1, KXGeoPoint2D(10, 20));
    // The left click copies the chosen action, the recording flag and the mouse position. These
    // copies are what the double click, button value 8, later works from.
    mBusUnderTest.muwChosenAction = 2;
    mBusUnderTest.mbRecordingQuickAction = true;
    Buttons(0x01);
    EXPECT_EQ(mBusUnderTest.muwChosenActionAtClick, 2);
    EXPECT_TRUE(mBusUnderTest.mbRecordingAtClick);
    EXPECT_EQ(mBusUnderTest.mptMouseAtClick, KXGeoPoint2D(10, 20));

    // The click's order was given: the action and the recording are gone; the double click brings
    // them back with the click's mouse position.
    mBusUnderTest.muwChosenAction = 0;
    mBusUnderTest.mbRecordingQuickAction = false;
    Mouse(1, KXGeoPoint2D(11, 21));
    Buttons(0x08);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 2);
    EXPECT_TRUE(mBusUnderTest.IsRecordingQuickAction());
    EXPECT_EQ(mBusUnderTest.GetMousePosition(), KXGeoPoint2D(10, 20));
    EXPECT_EQ(Received(), (Notes{"M1:0", "M3:1", "M1:0", "M3:8"}));

    // Swallowed when nobody is selected or a selected one has the slot disabled.
    mBusUnderTest.muwChosenAction = 0;
    // The click's action is still 2, which sits in this slot, so the first double click fails on
    // the disabled slot and the second, with the slot enabled again, on the empty selection.
    a->mabSlotDisabled[0] = true;
    Buttons(0x08);
    Select({});
    a->mabSlotDisabled[0] = false;
    Buttons(0x08);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0);

    // A skipped click keeps the previous state; a right click forgets the click's action.
    mBusUnderTest.SetSkipNextClick(true);
    mBusUnderTest.muwChosenAction = 5;
    Buttons(0x01);
    EXPECT_FALSE(mBusUnderTest.mbSkipNextClick);
    EXPECT_EQ(mBusUnderTest.muwChosenActionAtClick, 2);
    Buttons(0x02);
    EXPECT_EQ(mBusUnderTest.muwChosenActionAtClick, 0);
    Buttons(0x01);
    // Button value 16 clears the action stored by the click just before it, as the right click did
    // above.
    Buttons(0x10);
    EXPECT_EQ(mBusUnderTest.muwChosenActionAtClick, 0);
    // Nobody is selected here, yet this double click is forwarded: the selection and slot checks
    // matter only when there is an action to restore.
    Buttons(0x08);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0) << "a click's action 0 is restored as it is";
    EXPECT_EQ(Received(), (Notes{"M3:1", "M3:2", "M3:1", "M3:16", "M3:8"}));

    // The engine commits as a click does.
    mBusUnderTest.muwChosenAction = 2;
    Mouse(1, KXGeoPoint2D(30, 40));
    mBusUnderTest.Commit();
    EXPECT_EQ(mBusUnderTest.muwChosenActionAtClick, 2);
    EXPECT_TRUE(mBusUnderTest.mbRecordingAtClick);
    EXPECT_EQ(mBusUnderTest.mptMouseAtClick, KXGeoPoint2D(30, 40));
    Received();
}

TEST_F(MessengerTest, ADragArmsTheGestureAndMovesWhileFightingMakeTheTrail) {
    PC* a = MakePC("A");
    Select({a});
    Mouse(1, KXGeoPoint2D(1, 1));
    Buttons(0x40);
    EXPECT_TRUE(mBusUnderTest.IsGestureArmed());
    // The gesture is armed, but a move adds to the trail only while a selected character fights,
    // so the opponent below has to come first.
    Mouse(1, KXGeoPoint2D(2, 2));
    EXPECT_EQ(mBusUnderTest.mMouseWay.Size(), 0u) << "nobody selected fights";

    a->AddOpponent(Make<zrtest::TestSoldier>(), nullptr);
    // The moves run from x 3 to x 353, and each adds the position before it: first (2, 2), then 3
    // to 352. That makes 351 points, and with room for 350 the point (2, 2) falls out.
    for (int32_t i = 0; i < 351; ++i) Mouse(1, KXGeoPoint2D(static_cast<float>(3 + i), 0));
    ASSERT_EQ(mBusUnderTest.mMouseWay.Size(), 350u) << "the 351st point drops the first";
    // The intensities are cut together with the points, so index i means the same point in both
    // lists.
    EXPECT_EQ(mBusUnderTest.mlistTrailIntensity.GetSize(), 350);
    EXPECT_EQ(mBusUnderTest.mMouseWay.Get(0), KXGeoPoint2D(3, 0)) << "each move adds the position before it";
    EXPECT_EQ(mBusUnderTest.mMouseWay.Get(349), KXGeoPoint2D(352, 0));
    EXPECT_FLOAT_EQ(mBusUnderTest.mlistTrailIntensity[349], 112.5f);

    // A second drag while armed keeps the trail; the view key or a chosen action stops it growing.
    Buttons(0x40);
    EXPECT_EQ(mBusUnderTest.mMouseWay.Size(), 350u);
    Simple(14);
    Mouse(1, KXGeoPoint2D(500, 0));
    Simple(17);
    mBusUnderTest.muwChosenAction = 1;
    Mouse(1, KXGeoPoint2D(501, 0));
    // Had either move been added, the last point would no longer be the one at x 352.
    EXPECT_EQ(mBusUnderTest.mMouseWay.Get(349), KXGeoPoint2D(352, 0));
    mBusUnderTest.muwChosenAction = 0;

    // A click disarms; a new drag starts a new trail.
    Buttons(0x01);
    EXPECT_FALSE(mBusUnderTest.IsGestureArmed());
    Mouse(1, KXGeoPoint2D(502, 0));
    // Disarming only stops the trail from growing. The old points stay until the next drag clears
    // both lists.
    EXPECT_EQ(mBusUnderTest.mMouseWay.Size(), 350u);
    Buttons(0x40);
    EXPECT_EQ(mBusUnderTest.mMouseWay.Size(), 0u);
    EXPECT_EQ(mBusUnderTest.mlistTrailIntensity.GetSize(), 0);
    Received();
}

TEST_F(MessengerTest, TheFrameEndCountsStillFramesAndResetForgetsTheTransientState) {
    Mouse(1, KXGeoPoint2D(5, 5));
    mBusUnderTest.BringDownState();
    // The mouse moved during this frame, so the count of still frames stays at 0. Ending the frame
    // also brings the previous position up to the current one, which makes the next two frames
    // count as still.
    EXPECT_EQ(mBusUnderTest.GetStillFrames(), 0u);
    EXPECT_EQ(mBusUnderTest.mptMousePrevious, KXGeoPoint2D(5, 5));
    Simple(24);
    mBusUnderTest.BringDownState();
    mBusUnderTest.BringDownState();
    EXPECT_EQ(mBusUnderTest.GetStillFrames(), 2u);
    // The focus lasts for one frame: message 24 sets it and the end of the frame takes it away, so
    // it has to be announced again for the next.
    EXPECT_FALSE(mBusUnderTest.IsUIHasFocus());

    // After a reset the bus takes its position from the input thread, so this differs from the
    // last mouse message to tell the two sources apart.
    KXThreadedInput::mpointPosition = KXGeoPoint2D(70, 80);
    for (uint32_t key : {13u, 14u, 15u, 26u, 28u, 39u, 21u}) Simple(key);
    mBusUnderTest.mbNoFramePacing = true;
    mBusUnderTest.SetShowInfoRequest(true);
    mBusUnderTest.mbGestureArmed = true;
    mBusUnderTest.mMouseWay.AddLast(KXGeoPoint2D(1, 1));
    mBusUnderTest.mlistTrailIntensity.InsertLast(50.0f);
    mBusUnderTest.mbSkipNextClick = true;
    mBusUnderTest.mptMouseAtClick = KXGeoPoint2D(3, 3);
    mBusUnderTest.muwChosenAction = 4;
    mBusUnderTest.mbRecordingQuickAction = true;
    Simple(MSG_RESET_INPUT);
    EXPECT_FALSE(mBusUnderTest.IsModifierAdd() || mBusUnderTest.IsModifierView() || mBusUnderTest.IsActionSuspended() ||
                 mBusUnderTest.IsViewElement() || mBusUnderTest.IsNoFramePacing() || mBusUnderTest.IsGestureArmed() ||
                 mBusUnderTest.mbSkipNextClick || mBusUnderTest.mbShowInfoRequest);
    // The reset moves the request into the switch: the request is cleared and the info is shown.
    EXPECT_TRUE(mBusUnderTest.IsShowInfo()) << "the console's request";
    EXPECT_EQ(mBusUnderTest.mMouseWay.Size(), 0u);
    EXPECT_EQ(mBusUnderTest.mlistTrailIntensity.GetSize(), 0);
    EXPECT_EQ(mBusUnderTest.GetMousePosition(), KXGeoPoint2D(70, 80));
    EXPECT_EQ(mBusUnderTest.mptMousePrevious, KXGeoPoint2D(70, 80));
    EXPECT_EQ(mBusUnderTest.mptMouseAtClick, KXGeoPoint2D(0, 0));
    EXPECT_EQ(mBusUnderTest.GetStillFrames(), 0u);
    // These survive because they are not input in progress: the user lock, the outline display,
    // the slow frames, the chosen action and the recording.
    EXPECT_TRUE(mBusUnderTest.IsUserLocked() && mBusUnderTest.IsOutlineDisplay() && mBusUnderTest.IsSlowFrames());
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 4);
    EXPECT_TRUE(mBusUnderTest.IsRecordingQuickAction());
    KXThreadedInput::mpointPosition = KXGeoPoint2D();
    Received();
}

TEST_F(MessengerTest, TheSavePartFollowsTheStreamVersion) {
    mBusUnderTest.mbNoActionBlock = true;
    mBusUnderTest.mbMouseLocked = true;
    // The two bytes of each number differ, so the check on the stream also pins the byte order:
    // 0x0403 is written as 3, 4 and 0x0605 as 5, 6.
    mBusUnderTest.muwLockedMouseLevel = 0x0403;
    mBusUnderTest.muwChosenAction = 0x0605;
    mBusUnderTest.mbOutlineDisplay = true;
    struct Row {
        uint32_t mulVersion;
        size_t mulBytes;   // written
        size_t mulRead;    // read back (an old stream has one more byte)
        bool mbOutline;    // read back
    };
    // The outline flag is written from version 17 on. Reading versions below 42 takes one more
    // byte than saving writes, so version 17 writes 23 bytes and needs 24.
    const Row rows[] = {{16, 22, 23, false}, {17, 23, 24, true}, {41, 23, 24, true}, {42, 23, 23, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mulVersion);
        mBusUnderTest.mbOutlineDisplay = true;
        // Saving clears the transient switches, so this is set again for each version.
        mBusUnderTest.mbModifierAdd = true;
        std::vector<uint8_t> bytes = Write([&](KXFile& file) { return mBusUnderTest.Serialize(file); }, nullptr,
                                           row.mulVersion);
        ASSERT_EQ(bytes.size(), row.mulBytes);
        EXPECT_FALSE(mBusUnderTest.mbModifierAdd) << "saving resets the transient state";
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 22),
                  (std::vector<uint8_t>{1, 1, 3, 4, 5, 6}));
        if (row.mulVersion > 16) {
            EXPECT_EQ(bytes[22], 1);
        }
        // The value of the additional byte does not matter; it only has to be there.
        if (row.mulRead > row.mulBytes) bytes.push_back(0x7F);

        VLMessenger loaded;
        loaded.mbModifierAdd = true;
        // The flag is true beforehand, so version 16 shows that loading a stream without it sets
        // it to false and does not merely leave it alone.
        loaded.mbOutlineDisplay = true;
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return loaded.Serialize(file); }, row.mulVersion));
        EXPECT_TRUE(loaded.mbNoActionBlock && loaded.mbMouseLocked);
        EXPECT_EQ(loaded.muwLockedMouseLevel, 0x0403);
        EXPECT_EQ(loaded.muwChosenAction, 0x0605);
        EXPECT_EQ(loaded.mbOutlineDisplay, row.mbOutline);
        EXPECT_FALSE(loaded.mbModifierAdd);
        if (row.mulRead > row.mulBytes) {
            // With that byte gone, the same stream fails at its end, with a single report.
            bytes.pop_back();
            zrtest::ReportLog reports;
            EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return loaded.Serialize(file); }, row.mulVersion))
                << "the old stream's last byte is missing";
            EXPECT_EQ(reports.mvecReports.size(), 1u);
        }
    }

    // A cut stream: reported, false, what was read stays.
    std::vector<uint8_t> bytes = Write([&](KXFile& file) { return mBusUnderTest.Serialize(file); });
    // 19 bytes hold the first 16, the two flags and only the first half of the level, so reading
    // stops in the middle of the number with both flags already loaded.
    bytes.resize(19);
    VLMessenger cut;
    zrtest::ReportLog reports;
    EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return cut.Serialize(file); }));
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_EQ(reports.mvecReports[0].mstrMessage.rfind("Serialize failed reason is ", 0), 0u);
    EXPECT_TRUE(cut.mbNoActionBlock && cut.mbMouseLocked);
}

TEST_F(MessengerTest, LoadingTheUserLockSendsOnlyAChange) {
    const std::vector<uint8_t> locked = Write([&](KXFile& file) {
        mBusUnderTest.mbUserLocked = true;
        return mBusUnderTest.SerializeLockUser(file);
    });
    EXPECT_EQ(locked, (std::vector<uint8_t>{1}));
    const std::vector<uint8_t> unlocked = {0};
    struct Row {
        bool mbBefore;
        const std::vector<uint8_t>* mpStream;
        Notes mReceived;
    };
    // A message goes out only where the stream differs from the state before: unlocked to locked
    // gives 28, locked to unlocked gives 29, and the two equal cases are silent.
    const Row rows[] = {{false, &locked, {"S28"}},
                        {true, &locked, {}},
                        {true, &unlocked, {"S29"}},
                        {false, &unlocked, {}}};
    for (const Row& row : rows) {
        // The field is set directly, not through a message, so the notes hold only what loading
        // sends.
        mBusUnderTest.mbUserLocked = row.mbBefore;
        ASSERT_TRUE(Read(*row.mpStream, [&](KXFile& file) { return mBusUnderTest.SerializeLockUser(file); }));
        EXPECT_EQ(Received(), row.mReceived);
        EXPECT_EQ(mBusUnderTest.IsUserLocked(), (*row.mpStream)[0] == 1);
    }
    zrtest::ReportLog reports;
    // An empty stream has no byte to read, so the call returns false and reports once.
    EXPECT_FALSE(Read({}, [&](KXFile& file) { return mBusUnderTest.SerializeLockUser(file); }));
    EXPECT_EQ(reports.mvecReports.size(), 1u);
}

TEST_F(MessengerTest, TheProgramsBusIsBuiltOnceAndIsTheBusInUse) {
    VLMessenger* bus = VLMessenger::GetInstance();
    EXPECT_EQ(VLMessenger::GetInstance(), bus);
    EXPECT_EQ(VLMessengerInterface::mpInstance, bus);
    VLMessenger::DeleteInstance();
    EXPECT_EQ(VLMessengerInterface::mpInstance, nullptr);
    // Deleting the program's bus left the pointer null, so the fixture's own bus is put back
    // before the test ends.
    VLMessengerInterface::mpInstance = &mBus;
}

}  // namespace
