// The engine's messages on the real bus: the selection (the hero first), the chosen action, the
// user lock, quick actions and the other rows of the message table, and the button dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "tests/orrinvale/engine/MapInputFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Sends numbered messages over the real bus and checks what the engine makes of them: the
// selection and its order, the chosen action, the calls on the characters and the commands
// launched. Message carries a character or null and a parameter, Simple only a number. What went
// over the bus is read back as text such as P15:b:0, which is the number, the character or a dash,
// and the parameter. Received is called before a step to set aside the messages sent so far.
class SelectionTest : public worldtest::MapInputTest {
protected:
    // Character a, b and c, and the hero.
    void SetUp() override {
        MapInputTest::SetUp();
        mpA = Character("a", KXGeoPoint2D(100, 100));
        mpB = Character("b", KXGeoPoint2D(140, 100));
        mpC = Character("c", KXGeoPoint2D(180, 100));
        // Created last, so a hero at the head of the selection cannot come from the order of
        // creation.
        mpHero = Character("hero", KXGeoPoint2D(220, 100));
        mpHero->mbOrrin = true;
        Finalize();
    }
    // Keeps only the line numbers, in the order spoken, so a test can compare the echoes as a
    // list.
    static std::vector<uint16_t> Lines(const InputPC& pc) {
        std::vector<uint16_t> lines;
        for (const auto& spoken : pc.mvecSpoken) lines.push_back(spoken.muwLine);
        return lines;
    }

    // Kept only to address the characters in the tests; nothing in this class deletes them.
    InputPC* mpA = nullptr;
    InputPC* mpB = nullptr;
    InputPC* mpC = nullptr;
    InputPC* mpHero = nullptr;
};

TEST_F(SelectionTest, TheHeroHeadsTheSelectionAndStaysFirst) {
    Message(15, mpA);
    Message(15, mpB);
    // The hero comes third but goes to the head; the others keep the order in which they were
    // added.
    Message(15, mpHero);
    EXPECT_EQ(Selection(), (Strings{"hero", "a", "b"}));
    Message(15, mpC);
    EXPECT_EQ(Selection(), (Strings{"hero", "a", "b", "c"}));
    Message(15, mpA);
    EXPECT_EQ(Selection(), (Strings{"hero", "a", "b", "c"})) << "a character is selected once";
    Message(18, mpHero);
    // Message 13 replaces the whole selection, where 15 adds to it and 18 takes one character out.
    Message(13, mpHero);
    EXPECT_EQ(Selection(), Strings{"hero"});
    // Everybody selectable, the hero first whatever his place among the characters.
    mpB->mbSelectable = false;
    // A null character stands for everybody selectable. b is left out, and the hero goes before a
    // and c.
    EXPECT_TRUE(Engine().SelectPC(nullptr, false, false));
    EXPECT_EQ(Selection(), (Strings{"hero", "a", "c"}));
    for (InputPC* pc : {mpA, mpB, mpC, mpHero}) pc->mbSelectable = false;
    // With nobody selectable the call fails, but the old selection is emptied all the same.
    EXPECT_FALSE(Engine().SelectPC(nullptr, false, false));
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(Engine().SelectPC(mpA, true, true)) << "not selectable";
    EXPECT_TRUE(mpA->mvecSpoken.empty());
}

TEST_F(SelectionTest, SelectingTheOnlySelectedCharacterSelectsItAgainAndOnlySubtype14Echoes) {
    Message(13, mpA);
    EXPECT_TRUE(mpA->mvecSpoken.empty());
    Received();
    // Selecting a again is not skipped: the bus shows the emptying, then a's own action, which is
    // 0 here as none was set.
    Message(13, mpA);
    EXPECT_EQ(Selection(), Strings{"a"});
    EXPECT_TRUE(mpA->mvecSpoken.empty());
    const Strings messages = PCMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "P18:-:0"), messages.end())
        << "the selection is emptied first";
    EXPECT_NE(std::find(messages.begin(), messages.end(), "P22:a:0"), messages.end())
        << "its own action becomes the chosen one";
    Message(14, mpA);
    EXPECT_EQ(Selection(), Strings{"a"});
    EXPECT_EQ(Lines(*mpA), std::vector<uint16_t>{11});
    Message(16, mpB);
    EXPECT_EQ(Lines(*mpB), std::vector<uint16_t>{11}) << "adding with echo";
    EXPECT_EQ(Selection(), (Strings{"a", "b"}));
}

TEST_F(SelectionTest, ASecondCharacterDropsBothActionsAndUnselectingRestoresNone) {
    // The two characters get different actions, 5 and 4, so that a chosen action left over from
    // either would show.
    mpA->maeSlotActions[0] = VLaction(5);
    mpA->meCurrentAction = VLaction(5);
    mpB->maeSlotActions[0] = VLaction(4);
    mpB->meCurrentAction = VLaction(4);
    Message(13, mpA);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 5u) << "one character: its own action is chosen";
    Message(15, mpB);
    EXPECT_EQ(mpA->meCurrentAction, 0u);
    EXPECT_EQ(mpB->meCurrentAction, 0u);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0u);
    // a is alone again, but its action 5 does not come back: only selecting a character through
    // SelectPC makes its own action the chosen one.
    Message(18, mpB);
    EXPECT_EQ(Selection(), Strings{"a"});
    EXPECT_EQ(mpA->meCurrentAction, 0u);
    EXPECT_EQ(mBusUnderTest.GetChosenAction(), 0u) << "unselecting goes round SelectPC";
}

TEST_F(SelectionTest, ALockThenAnUnlockReselectsTheSameCharactersInOrderWithoutEcho) {
    // The order b, a, c differs from the order of creation, so a restore that went through the
    // characters in turn would be noticed.
    Message(15, mpB);
    Message(15, mpA);
    Message(15, mpC);
    Received();
    Simple(28);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(PCMessages().front(), "P22:b:0") << "the first selected drops its chosen action";
    Simple(29);
    EXPECT_EQ(Selection(), (Strings{"b", "a", "c"}));
    Strings adds;
    for (const std::string& message : PCMessages()) {
        // A match at position 0 makes this a test of the prefix. Both ways of adding are gathered,
        // so an echoing 16 would break the comparison below.
        if (message.rfind("P15:", 0) == 0 || message.rfind("P16:", 0) == 0) adds.push_back(message);
    }
    EXPECT_EQ(adds, (Strings{"P15:b:0", "P15:a:0", "P15:c:0"}));
    for (InputPC* pc : {mpA, mpB, mpC}) EXPECT_TRUE(pc->mvecSpoken.empty());
    // An unlock without a lock before it changes nothing and adds nobody twice.
    Simple(29);
    EXPECT_EQ(Selection(), (Strings{"b", "a", "c"})) << "the saved selection stays";
}

TEST_F(SelectionTest, QuickActionsGoToTheCharacterOrToEveryCharacterWhoseSlotIsInUse) {
    mpA->mabQuickActionInUse[1] = true;
    mpC->mabQuickActionInUse[1] = true;
    mpC->mabQuickActionInUse[2] = true;
    Message(13, mpB);
    // With no character the start goes to a and c, whose slot 1 is in use. b is the selected one
    // but has nothing in that slot.
    Message(1, nullptr, 1);
    EXPECT_EQ(mpA->mvecQuickCalls, Strings{"start 1"});
    EXPECT_TRUE(mpB->mvecQuickCalls.empty());
    EXPECT_EQ(mpC->mvecQuickCalls, Strings{"start 1"}) << "whether selected or not";
    // With a character given, only that one is called.
    Message(3, mpC, 2);
    EXPECT_EQ(mpC->mvecQuickCalls, (Strings{"start 1", "abort 2"}));
    // Message 4 names no slot: each slot in use is aborted, in rising order, so c gets 1 and then
    // 2.
    Message(4, nullptr);
    EXPECT_EQ(mpC->mvecQuickCalls, (Strings{"start 1", "abort 2", "abort 1", "abort 2"}));
    // 0x10002 cut to 16 bits is 2. Unlike the start, this reaches the selected b although its slot
    // is not in use.
    Message(8, nullptr, 0x10002);
    EXPECT_EQ(mpB->mvecQuickCalls, Strings{"tetris 2"}) << "the slot is the parameter's low 16 bits";
    EXPECT_TRUE(Engine().HasQuickAction(mpC, 0x10001));
    EXPECT_FALSE(Engine().HasQuickAction(mpC, 0));
    Message(10, nullptr, 1);
    EXPECT_EQ(mTitbits.Count("SetBlinking"), 4u);
}

TEST_F(SelectionTest, TheOtherRowsOfTheMessageTable) {
    Message(13, mpA);
    Message(15, mpB);
    // The hold key keeps each selected character's action to get back.
    mpA->meCurrentAction = VLaction(9);
    Simple(15);
    EXPECT_EQ(mpA->meActionToRestore, 9u);
    EXPECT_EQ(mpC->meActionToRestore, 0u);
    Simple(18);
    // Null means the selected characters here, a and b; the next message names c, which is not
    // selected.
    Message(32, nullptr);
    Message(33, mpC);
    EXPECT_EQ(mpA->mvecQuickCalls, Strings{"disable"});
    EXPECT_EQ(mpB->mvecQuickCalls, Strings{"disable"});
    EXPECT_EQ(mpC->mvecQuickCalls, Strings{"enable"});
    // A killed VIP is lost; another is not.
    Message(20, mpB);
    EXPECT_EQ(Engine().mpLostVIP, nullptr);
    mpB->mbVIP = true;
    Message(20, mpB);
    EXPECT_EQ(Engine().mpLostVIP, mpB);
    // A reinforcement call plays the jingle and counts down 100 frames.
    Message(39, mpC);
    EXPECT_EQ(mpC->muwReinforcementCountdown, 100u);
    EXPECT_EQ(mSound.Count("PlayJingle"), 1u);
    // Commands to the character: field 11 the parameter, field 25 1 or 5.
    Message(35, mpC, 7);
    Message(36, mpC, 8);
    ASSERT_EQ(Launched(), (Strings{"c:103", "c:103"}));
    // Both messages launch command 103 and differ only in their fields: 35 gives the parameter 7
    // and the value 1, 36 gives 8 and 5.
    for (int32_t i = 0; i < 2; ++i) {
        const auto& generic =
            dynamic_cast<const VLSequenceElementGeneric&>(*Manager().mlistSequences[i]->mlistElements[0]);
        EXPECT_EQ(generic.GetPropertyAsInteger(VLfield(11)), 7 + i);
        EXPECT_EQ(generic.GetPropertyAsInteger(VLfield(25)), i == 0 ? 1 : 5);
    }
    // The overlay takes the mouse: the map loses the focus, the popup hides.
    Received();
    Simple(24);
    EXPECT_FALSE(Engine().mbMapHasFocus);
    EXPECT_EQ(PCMessages(), Strings{"P42:-:0"});
    // The same mouse message is sent again after SetFocus, so the focus alone explains the
    // different result.
    Mouse(1, KXGeoPoint2D(300, 300));
    EXPECT_EQ(Engine().mpMouseSector, nullptr) << "mouse messages wait for the focus";
    Engine().SetFocus();
    EXPECT_TRUE(Engine().mbMapHasFocus);
    EXPECT_EQ(mTitbits.Count("ResetBlinking"), 1u);
    Mouse(1, KXGeoPoint2D(300, 300));
    EXPECT_EQ(Engine().mpMouseSector, mpWest);
    // The reset input message clears the mouse bookkeeping.
    Engine().mbIgnoreClick = Engine().mbIgnoreDrag = Engine().mbLeftDrag = Engine().mbRightDrag = true;
    Engine().mbDragBoxValid = true;
    Simple(46);
    EXPECT_FALSE(Engine().mbIgnoreClick || Engine().mbIgnoreDrag || Engine().mbLeftDrag || Engine().mbRightDrag ||
                 Engine().mbDragBoxValid);
}

TEST_F(SelectionTest, ChoosingAnActionStopsTheSelectionAndArmsTheNextDoubleClickAsAClick) {
    Message(13, mpA);
    Message(15, mpB);
    auto* archer = mpB;
    // b already holds the bow drawn, so choosing the bow gives a command to a alone.
    archer->SetActionState(VLactionState(5));
    mpA->maeSlotActions[0] = mpB->maeSlotActions[0] = VLaction(1);
    // A drag under way must not outlive the choice of an action; both flags are set to show that
    // they are dropped.
    Engine().mbLeftDrag = Engine().mbDragBoxValid = true;
    Received();
    Message(22, nullptr, 1);
    EXPECT_EQ(mpA->meCurrentAction, 1u);
    EXPECT_EQ(mpB->meCurrentAction, 1u);
    EXPECT_FALSE(Engine().mbLeftDrag || Engine().mbDragBoxValid);
    EXPECT_TRUE(Engine().mbDoubleClickIsClick) << "the next double click counts as a click";
    // Choosing the shield starts with the protectee.
    Engine().mbShieldChoosingProtectee = false;
    Engine().mpShieldProtectee = mpA;
    mpA->maeSlotActions[1] = mpB->maeSlotActions[1] = VLaction(6);
    Message(22, nullptr, 6);
    EXPECT_TRUE(Engine().mbShieldChoosingProtectee);
    EXPECT_EQ(Engine().mpShieldProtectee, nullptr);
    // An unselected character only takes the action.
    Engine().SelectAction(mpC, VLaction(4));
    EXPECT_EQ(mpC->meCurrentAction, 4u);
    // Choosing the bow raised the first character's (command 29); dropping the bow of an archer
    // who holds it drawn lowers it (command 32).
    EXPECT_EQ(Launched(), (Strings{"a:29", "b:32"})) << "the shield replaced the drawn bow";
    // The action is put back by hand while the action state is still 5, so dropping it must lower
    // the bow once more.
    mpB->meCurrentAction = VLaction(1);
    Engine().UnSelectAction(mpB);
    EXPECT_EQ(mpB->meCurrentAction, 0u);
    EXPECT_EQ(Launched(), (Strings{"a:29", "b:32", "b:32"}));
    // Not while he fights with the sword.
    mpB->meCurrentAction = VLaction(1);
    // The action is still dropped during a sword fight, but no command is launched, so the count
    // stays at 3.
    mpB->mbSwordfighting = true;
    Engine().UnSelectAction(mpB);
    EXPECT_EQ(Launched().size(), 3u);
    EXPECT_EQ(mpB->meCurrentAction, 0u);
}

TEST_F(SelectionTest, StandingUpAndCrouchingAreRecordedWithAMarkerAndEndTheRecording) {
    Message(13, mpA);
    Message(15, mpB);
    // Starts the recording in slot 2; the stored entries below must carry that slot.
    Message(5, nullptr, 2);
    ASSERT_TRUE(mBusUnderTest.IsRecordingQuickAction());
    Received();
    // While recording, the crouch is stored for each selected character with a marker of its own,
    // and this one command ends the recording.
    Message(37, nullptr, 1);
    for (InputPC* pc : {mpA, mpB}) {
        ASSERT_EQ(pc->mvecStored.size(), 1u);
        EXPECT_EQ(pc->mvecStored[0].meKind, 1u) << "crouch";
        EXPECT_EQ(pc->mvecStored[0].muwSlot, 2u);
    }
    EXPECT_NE(mpA->mvecStored[0].mulMarker, mpB->mvecStored[0].mulMarker) << "a new marker each";
    EXPECT_EQ(mTitbits.Count("AddTitbit"), 2u);
    EXPECT_FALSE(mBusUnderTest.IsRecordingQuickAction());
}

TEST_F(SelectionTest, RetrieveActionGivesTheCurrentOrdersAnimationOr283) {
    EXPECT_EQ(Engine().RetrieveAction(mpA), 283u);
    VLOrder order;
    order.meAnimation = VLanimation(89);
    mpA->mpCurrentOrder = &order;
    EXPECT_EQ(Engine().RetrieveAction(mpA), 89u);
    // The order is local to the test, so the pointer is cleared before the order goes out of scope
    // and the fixture is torn down.
    mpA->mpCurrentOrder = nullptr;
}

TEST_F(SelectionTest, ABothWaysLeftEventDoesNothingOnTheLeft) {
    // Makes the element shown for a answer to the mouse, so that a click at its place can select
    // it.
    Shown(mpA)->Answer(1);
    MouseAt(KXGeoPoint2D(100, 100));
    // 0x41 is 0x40 and 0x01 together, so it contains the plain left click's bit. Testing that bit
    // alone would select a here.
    Click(0x41);
    EXPECT_TRUE(Selection().empty());
    Click(0x01);
    EXPECT_EQ(Selection(), Strings{"a"});
}

}  // namespace
