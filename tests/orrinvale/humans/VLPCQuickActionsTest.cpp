// A playable character's quick-action slots (storing, starting, aborting, compacting), the
// posture recovery appended to a started quick action, and the seek builders that send the
// character to an element first, launched at once or stored while the player records.
#include <gtest/gtest.h>

#include <algorithm>

#include <initializer_list>
#include <string>
#include <vector>

#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/humans/PCMapFixture.h"

namespace {

using pcmaptest::PCMapTest;

// An element that takes clicks (or not), noting each click's flags and how many elements the
// sequence manager still had to start then; its first click launches a wait for its actor.
class ClickTarget : public zrtest::AnsweringElement<VLElement> {
public:
    ClickTarget(VLSequenceManager& manager, VLElementActor& actor)
        : AnsweringElement(3, false), mManager(manager), mActor(actor) {}
    // The click is noted before anything is launched, so mlToGo shows what earlier clicks left
    // waiting and not this click's own order.
    bool MouseClicked(const KXGeoPoint2D&, uint16_t flags, VLPCInterface*) override {
        mvecClicks.push_back({flags, mManager.mlistToGo.GetSize()});
        // The click is already in the vector, so a size of 1 means the first one; later clicks
        // launch nothing.
        if (mvecClicks.size() == 1 && mbTakesClicks) {
            mManager.LaunchSequenceElement("", 0, new VLSequenceElement(1, VLcommand(160), &mActor));
        }
        return mbTakesClicks;
    }

    struct Click {
        uint16_t muwFlags;
        // Zero at a second click means that the manager has run in between and started the first
        // click's order.
        int32_t mlToGo;
    };
    std::vector<Click> mvecClicks;

private:
    VLSequenceManager& mManager;
    VLElementActor& mActor;
};

// A character whose own validity takes every command but those refused (the tests of the start's
// other refusals); the character's real validity refuses elsewhere.
class AcceptingPC : public VLElementActorPC {
public:
    using VLElementActorPC::VLElementActorPC;
    bool CheckSequenceElementValidity(VLSequenceElement* element, bool) override {
        return std::find(mvecRefused.begin(), mvecRefused.end(), element->meCommand) == mvecRefused.end();
    }
    // Commands to refuse; left empty, every element is accepted, so a fizzle then has another
    // cause than validity.
    std::vector<uint32_t> mvecRefused;
};

// Fixture for the slots: an archer that accepts all commands unless told otherwise, and a soldier
// who serves as opponent, seek target or click target. Tests fill a slot, start it, and then look
// in three places: what was launched, what the bus was sent (a fizzle is a refused start) and what
// the slot still holds.
class PCQuickActionTest : public PCMapTest {
protected:
    void SetUp() override {
        PCMapTest::SetUp();
        mpPC = OnMap<AcceptingPC>(pctest::Archer);
        mpFoe = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(300.0f, 100.0f), 0, 0.0f, 1u);
    }
    // A stored sequence of the character's plain commands, one level each.
    VLSequence* Commands(std::initializer_list<uint32_t> commands) {
        auto* sequence = new VLSequence();
        // Levels rise by one from 1, so Commands({20, 77}) puts the walk at level 1 and the crouch
        // at level 2.
        uint16_t level = 1;
        for (uint32_t command : commands) {
            (new VLSequenceElement(level++, VLcommand(command), mpPC))->AppendToSequence(sequence);
        }
        return sequence;
    }
    // A walk (command 20) of the character.
    VLSequence* AWalk() {
        auto* sequence = new VLSequence();
        // Unlike Commands({20}), this holds a real movement with a destination.
        Walk(*mpPC, KXGeoPoint2D(200.0f, 100.0f), 0)->AppendToSequence(sequence);
        return sequence;
    }
    // An entry in the opponents' list is all it takes to count as fighting; emptying the list ends
    // the fight.
    void Fight() { mpPC->mlistOpponents.InsertLast({mpFoe, nullptr}); }
    // The fizzles of the slot forwarded so far.
    size_t Fizzles(uint16_t slot) const {
        size_t count = 0;
        for (const auto& message : mBus.mvecMessages) {
            if (message.meType == VLtypeMessagePC && message.mulSubType == MSG_FIZZLE_MACRO &&
                message.mpPC == mpPC && message.mulParameter == slot) {
                ++count;
            }
        }
        return count;
    }
    // Only sets the state the code asks the bus for. Tests that go on to start or delete the slot
    // switch the recording off again themselves.
    void Record(uint16_t slot) {
        mBus.mbRecordingQuickAction = true;
        mBus.muwRecordedSlot = slot;
    }

    AcceptingPC* mpPC = nullptr;
    zrtest::TestSoldier* mpFoe = nullptr;
};

// In a fight both sequences of a slot are judged, each by its own rule. A walk followed by 81
// starts; a main sequence holding a crouch (77) fizzles, and so does a good walk whose second
// sequence holds 27.
TEST_F(PCQuickActionTest, InASwordFightOnlyWalksAndSeeksStartFromTheMainSequence) {
    Fight();
    // The arguments are the main sequence, the one to follow it, the slot, and the id of the
    // slot's marker.
    mpPC->SetQuickActionSequence(AWalk(), Commands({81}), 0, 5);
    mpPC->StartQuickAction(0);
    EXPECT_EQ(Fizzles(0), 0u);
    ASSERT_EQ(Launched().size(), 1u);
    EXPECT_EQ(CommandsOf(Launched()[0]), std::vector<uint32_t>{20});
    EXPECT_TRUE(Launched()[0]->mlistElements[0]->mbQuickAction);
    // The second sequence is not launched along with the first; it passes to the character, to
    // wait for the walk's end.
    ASSERT_NE(mpPC->mpPostSeekSequence, nullptr);
    EXPECT_EQ(CommandsOf(mpPC->mpPostSeekSequence), std::vector<uint32_t>{81});

    VLSequence* main = Commands({20, 77});
    mpPC->SetQuickActionSequence(main, nullptr, 1, 6);
    mpPC->StartQuickAction(1);
    EXPECT_EQ(Fizzles(1), 1u);
    // A refused start must leave the same sequence in its slot, so that the player can try again
    // once the fight is over.
    EXPECT_EQ(mpPC->marraypQuickActionSequence[1], main);
    EXPECT_EQ(Launched().size(), 1u);

    // The walk alone would do, as slot 0 showed, so the fizzle is owed to this second sequence.
    VLSequence* second = Commands({27});
    mpPC->SetQuickActionSequence(AWalk(), second, 2, 7);
    mpPC->StartQuickAction(2);
    EXPECT_EQ(Fizzles(2), 1u);
    EXPECT_EQ(mpPC->marraypQuickActionPostSeek[2], second);
}

TEST_F(PCQuickActionTest, AnElementItsActorRefusesFizzlesTheStart) {
    mpPC->mvecRefused = {77};
    // The refused command comes second. The whole sequence is checked before anything is launched,
    // otherwise the walk would be under way when the crouch is turned down.
    VLSequence* main = Commands({20, 77});
    mpPC->SetQuickActionSequence(main, nullptr, 0, 5);
    mpPC->StartQuickAction(0);
    EXPECT_EQ(Fizzles(0), 1u);
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(mpPC->marraypQuickActionSequence[0], main);

    // The follow-up of a seek is asked too.
    auto* seek = new VLSequenceElementMovement(1, VLcommand(21), mpPC, VLanimation(6), mpFoe, 30.0f, 0);
    seek->mpPostSeekSequence = Commands({77});
    auto* walk = new VLSequence();
    seek->AppendToSequence(walk);
    mpPC->SetQuickActionSequence(walk, nullptr, 1, 6);
    mpPC->StartQuickAction(1);
    EXPECT_EQ(Fizzles(1), 1u);
    // The check must not detach the follow-up: after the fizzle it still belongs to the stored
    // seek.
    EXPECT_EQ(CommandsOf(seek->mpPostSeekSequence), std::vector<uint32_t>{77});

    // The character's own validity: dropping a body (102) is refused to one that carries none.
    VLElementActorPC* other = OnMap(pctest::Peasant, KXGeoPoint2D(150.0f, 100.0f));
    auto* drop = new VLSequence();
    (new VLSequenceElement(1, VLcommand(102), other))->AppendToSequence(drop);
    other->SetQuickActionSequence(drop, nullptr, 2, 7);
    other->StartQuickAction(2);
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(other->marraypQuickActionSequence[2], drop);
}

// The filled second sequence does not make up for an empty main one: it is neither launched nor
// passed to mpPostSeekSequence, and all parts of the slot stay as they were stored.
TEST_F(PCQuickActionTest, AnEmptyMainSequenceFizzlesAndKeepsTheSlot) {
    VLSequence* main = new VLSequence();
    VLSequence* second = Commands({81});
    mpPC->SetQuickActionSequence(main, second, 1, 9);
    mpPC->StartQuickAction(1);
    EXPECT_EQ(Fizzles(1), 1u);
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(mpPC->marraypQuickActionSequence[1], main);
    EXPECT_EQ(mpPC->marraypQuickActionPostSeek[1], second);
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[1], 9u);
    EXPECT_EQ(mpPC->mpPostSeekSequence, nullptr);
}

TEST_F(PCQuickActionTest, AStartedSlotIsEmptyButKeepsItsMarkerId) {
    mpPC->SetQuickActionSequence(Commands({20, 77}), nullptr, 0, 42);
    // Drops the calls made while storing, so that the removal counted below is the start's alone.
    mTitbits.mCalls.clear();
    mpPC->StartQuickAction(0);
    EXPECT_EQ(Fizzles(0), 0u);
    EXPECT_EQ(mpPC->marraypQuickActionSequence[0], nullptr);
    EXPECT_EQ(mpPC->marraypQuickActionPostSeek[0], nullptr);
    EXPECT_EQ(mpPC->marrayQuickActionKind[0], VLquickitos(0));
    // The id outlives the start, whereas aborting a slot or moving it down resets it to
    // 0xFFFFFFFF. It is therefore no sign that a slot is in use, as the next check shows.
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[0], 42u);
    EXPECT_FALSE(mpPC->IsQuickActionInUse(0));
    EXPECT_EQ(mTitbits.Count("RemoveQuickActionTitbitsFor"), 1u);
    ASSERT_EQ(Launched().size(), 1u);
    const auto& copies = Launched()[0]->mlistElements;
    ASSERT_EQ(copies.GetSize(), 2);
    // The levels survive the start; they keep the crouch behind the walk.
    EXPECT_EQ(copies[0]->muwLevel, 1);
    EXPECT_EQ(copies[1]->muwLevel, 2);
    EXPECT_TRUE(copies[0]->mbQuickAction && copies[1]->mbQuickAction);
}

TEST_F(PCQuickActionTest, AStoredDoubleClickClicksOnceRunsTheManagerThenClicksTwice) {
    ClickTarget* target = Make<ClickTarget>(Manager(), *mpFoe);
    target->mbTakesClicks = true;
    // Kind 3 stores a click on an element rather than a sequence: slot 2, marker id 11, and 8 as
    // the flags to click with.
    mpPC->SetQuickActionSequence(VLquickitos(3), 2, 11, target, 8);
    mpPC->StartQuickAction(2);
    // The stored flags 8 are not sent at once. A click with flags 1 goes first, the manager runs,
    // and only then does the click with 8 follow, so the target has begun its first order by that
    // time.
    ASSERT_EQ(target->mvecClicks.size(), 2u);
    EXPECT_EQ(target->mvecClicks[0].muwFlags, 1);
    EXPECT_EQ(target->mvecClicks[1].muwFlags, 8);
    EXPECT_EQ(target->mvecClicks[1].mlToGo, 0);  // the single click's order has started
    EXPECT_EQ(Fizzles(2), 0u);
    EXPECT_EQ(mpPC->marraypQuickActionTarget[2], nullptr);
    EXPECT_EQ(mpPC->marrayuwQuickActionArgument[2], 0);

    // This target does not take clicks. The first click already fails, so the second is not sent,
    // the start fizzles and the slot keeps its target.
    ClickTarget* deaf = Make<ClickTarget>(Manager(), *mpFoe);
    mpPC->SetQuickActionSequence(VLquickitos(3), 1, 12, deaf, 8);
    mpPC->StartQuickAction(1);
    ASSERT_EQ(deaf->mvecClicks.size(), 1u);
    EXPECT_EQ(deaf->mvecClicks[0].muwFlags, 1);
    EXPECT_EQ(Fizzles(1), 1u);
    EXPECT_EQ(mpPC->marraypQuickActionTarget[1], deaf);
}

// Slot 0 is emptied under marker id 1, with b (id 2) and a click (id 3) above it. Afterwards b and
// its id are in slot 0, the click with target, flags and id 3 is in slot 1, and slot 2 is blank.
// All fields of a slot must move together, or a marker would belong to another slot's action.
TEST_F(PCQuickActionTest, TetrisMovesTheLaterSlotsDown) {
    VLSequence* a = Commands({20});
    VLSequence* b = Commands({77});
    VLSequence* c = Commands({78});
    mpPC->SetQuickActionSequence(a, nullptr, 0, 1);
    mpPC->SetQuickActionSequence(b, nullptr, 1, 2);
    mpPC->SetQuickActionSequence(VLquickitos(3), 2, 3, mpFoe, 8);
    mpPC->marraypQuickActionSequence[0] = nullptr;  // the caller emptied slot 0
    mpPC->DoTetris(0);
    EXPECT_EQ(mpPC->marraypQuickActionSequence[0], b);
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[0], 2u);
    EXPECT_EQ(mpPC->marrayQuickActionKind[1], VLquickitos(3));
    EXPECT_EQ(mpPC->marraypQuickActionTarget[1], mpFoe);
    EXPECT_EQ(mpPC->marrayuwQuickActionArgument[1], 8);
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[1], 3u);
    EXPECT_EQ(mpPC->marraypQuickActionSequence[2], nullptr);
    EXPECT_EQ(mpPC->marrayQuickActionKind[2], VLquickitos(0));
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[2], 0xFFFFFFFFu);
    EXPECT_EQ(mpPC->marraypQuickActionTarget[2], nullptr);
    // The test took the sequence out of its slot, so no slot frees it any more.
    delete a;

    // The last slot has none above it: closing the gap there only resets slot 2 and must leave
    // slots 0 and 1 alone.
    mpPC->SetQuickActionSequence(c, nullptr, 2, 4);
    mpPC->marraypQuickActionSequence[2] = nullptr;
    mpPC->DoTetris(2);
    EXPECT_EQ(mpPC->marraypQuickActionSequence[0], b);
    EXPECT_EQ(mpPC->marrayQuickActionKind[1], VLquickitos(3));
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[2], 0xFFFFFFFFu);
    delete c;
}

TEST_F(PCQuickActionTest, SlotsStoreAndAbort) {
    VLSequence* main = Commands({20});
    mpPC->SetQuickActionSequence(main, Commands({81}), 1, 17);
    EXPECT_TRUE(mpPC->IsQuickActionInUse(1));
    // This form stores a kind without sequence or target. It replaces the two sequences held by
    // slot 1 until now.
    mpPC->SetQuickActionSequence(VLquickitos(1), 1, 18);
    EXPECT_TRUE(mpPC->IsQuickActionInUse(1)) << "a crouch keeps no sequence but is held";
    EXPECT_EQ(mpPC->marrayQuickActionKind[1], VLquickitos(1));
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[1], 18u);
    mpPC->StartQuickAction(1);
    EXPECT_EQ(mpPC->marrayQuickActionKind[1], VLquickitos(0));
    EXPECT_EQ(Fizzles(1), 0u);

    // Two kinds of slot are aborted, one holding a sequence and one holding a click, as each
    // leaves different fields to clear.
    mpPC->SetQuickActionSequence(Commands({77}), nullptr, 0, 19);
    mpPC->SetQuickActionSequence(VLquickitos(3), 2, 20, mpFoe, 1);
    mpPC->AbortQuickAction(0);
    mpPC->AbortQuickAction(2);
    for (uint16_t slot : {0, 2}) {
        EXPECT_FALSE(mpPC->IsQuickActionInUse(slot));
        EXPECT_EQ(mpPC->marrayQuickActionKind[slot], VLquickitos(0));
        EXPECT_EQ(mpPC->marraypQuickActionTarget[slot], nullptr);
        // Unlike a start, an abort gives up the marker id too.
        EXPECT_EQ(mpPC->marrayulQuickActionParameter[slot], 0xFFFFFFFFu);
    }
}

TEST_F(PCQuickActionTest, ARecordedCrouchOrStandUpIsHeldUntilTheBusStartsOrDeletesIt) {
    // The order to crouch or stand up goes to the engine, which passes it to the selected
    // characters.
    Select({mpPC});
    struct Case {
        bool crouch;
        uint16_t slot;
        uint32_t command;
    };
    // A crouch is held as kind 1 and becomes command 77 when started; standing up is kind 2 and
    // command 78.
    for (const Case& c : {Case{true, 1, 77}, Case{false, 2, 78}}) {
        SCOPED_TRACE(c.command);
        Record(c.slot);
        Engine().SwitchStandUp(c.crouch, true);
        // The bus of the tests does not end the recording by itself, and the start below has to
        // run outside one.
        mBus.mbRecordingQuickAction = false;
        EXPECT_EQ(mpPC->marrayQuickActionKind[c.slot], VLquickitos(c.crouch ? 1 : 2));
        EXPECT_TRUE(Engine().HasQuickAction(mpPC, c.slot));
        const size_t before = Launched().size();
        // Started by message, as the interface would do it, so the way from the bus through the
        // engine to the slot is covered too.
        Engine().ReceiveMessage(VLMessagePC(MSG_START_MACRO, mpPC, c.slot));
        ASSERT_EQ(Launched().size(), before + 1) << "the slot was started";
        EXPECT_EQ(CommandsOf(Launched().back()), (std::vector<uint32_t>{c.command}));
        EXPECT_FALSE(Engine().HasQuickAction(mpPC, c.slot));
        EXPECT_EQ(Fizzles(c.slot), 0u);
    }
    // Deleted from its slot, it neither runs nor stays.
    Record(0);
    Engine().SwitchStandUp(true, true);
    mBus.mbRecordingQuickAction = false;
    ASSERT_TRUE(Engine().HasQuickAction(mpPC, 0));
    // Launches from the loop above are still listed, so only the difference tells whether the
    // deletion ran anything.
    const size_t before = Launched().size();
    Engine().ReceiveMessage(VLMessagePC(MSG_DELETE_MACRO, mpPC, 0));
    EXPECT_FALSE(Engine().HasQuickAction(mpPC, 0));
    EXPECT_EQ(mpPC->marrayQuickActionKind[0], VLquickitos(0));
    EXPECT_EQ(Launched().size(), before);
}

// The recovery brings the character back to the posture and action state it has when the sequence
// is handed over. Crouched (10), a walk gets 77 added, but a sequence ending in 78 is left alone.
// State 5 gets 29. A trailing 35 is replaced by 178 in state 0, but kept and followed by 29 in
// state 4.
TEST_F(PCQuickActionTest, ThePostureRecoveryFollowsThePosture) {
    struct Case {
        uint32_t posture;
        uint32_t actionState;
        std::vector<uint32_t> commands;
        std::vector<uint32_t> after;
    };
    const Case cases[] = {
        {10, 0, {20}, {20, 77}},       {10, 0, {20, 78}, {20, 78}}, {1, 0, {20}, {20}},
        {1, 5, {20}, {20, 29}},        {14, 0, {}, {93}},           {20, 0, {20}, {20, 97}},
        {1, 0, {20, 35}, {20, 178}},   {1, 4, {20, 35}, {20, 35, 29}},
    };
    for (const Case& c : cases) {
        mpPC->mpSprite->mulPosture = VLposture(c.posture);
        mpPC->mulActionState = VLactionState(c.actionState);
        auto* sequence = new VLSequence();
        uint16_t level = 1;
        for (uint32_t command : c.commands) {
            (new VLSequenceElement(level++, VLcommand(command), mpPC))->AppendToSequence(sequence);
        }
        mpPC->AppendPostureRecovery(sequence);
        EXPECT_EQ(CommandsOf(sequence), c.after) << "posture " << c.posture;
        const auto& elements = sequence->mlistElements;
        // Only rows that grew have an added element to look at. Its level is one above the last:
        // {20} becomes {20, 77} with 77 at level 2. Where 35 gives way to 178 the size stays 2 and
        // the row is skipped.
        if (elements.GetSize() > static_cast<int32_t>(c.commands.size())) {
            EXPECT_EQ(elements[elements.GetSize() - 1]->muwLevel, c.commands.size() + 1) << "posture " << c.posture;
        }
        // The sequence went into no slot, so it stays with the test.
        delete sequence;
    }
}

TEST_F(PCQuickActionTest, TheRecoveryOfASeekGoesAfterItsFollowUp) {
    mpPC->mpSprite->mulPosture = VLposture(10);
    auto* sequence = new VLSequence();
    auto* seek = new VLSequenceElementMovement(1, VLcommand(21), mpPC, VLanimation(16), mpFoe, 30.0f, 0);
    seek->AppendToSequence(sequence);
    // The seek has no follow-up yet, so one is made for it. Placed behind the seek in the main
    // sequence, the crouch would not be part of what is done on arrival.
    mpPC->AppendPostureRecovery(sequence);
    ASSERT_NE(seek->mpPostSeekSequence, nullptr);
    EXPECT_EQ(CommandsOf(seek->mpPostSeekSequence), std::vector<uint32_t>{77});
    EXPECT_EQ(seek->mpPostSeekSequence->mlistElements[0]->muwLevel, 1);
    // A second call adds to the follow-up already there, at its next level, instead of replacing
    // it.
    mpPC->AppendPostureRecovery(sequence);
    EXPECT_EQ(CommandsOf(seek->mpPostSeekSequence), (std::vector<uint32_t>{77, 77}));
    EXPECT_EQ(seek->mpPostSeekSequence->mlistElements[1]->muwLevel, 2);
    EXPECT_EQ(CommandsOf(sequence), std::vector<uint32_t>{21});
    delete sequence;
}

// Outside a recording, asking to run does not give a new order: the walk in progress changes to
// animation 10, and the interaction or sequence passed in is given up, so nothing more is
// launched.
TEST_F(PCQuickActionTest, ARunRequestWithoutRecordingHurriesAndDiscards) {
    auto* walk = Walk(*mpPC, KXGeoPoint2D(300.0f, 100.0f), 0);
    Give(walk);
    const size_t before = Launched().size();
    mpPC->AddInteractionWithSeek(new VLSequenceElementInteraction(1, VLcommand(27), mpPC, mpFoe), true, 20, 3, false,
                                 false, 0);
    EXPECT_EQ(Launched().size(), before);
    EXPECT_EQ(walk->meAnimation, VLanimation(10));
    auto* sequence = Commands({160});
    mpPC->AddSequenceWithSeek(sequence, true, 20, 3, mpFoe, false);
    EXPECT_EQ(Launched().size(), before);
}

TEST_F(PCQuickActionTest, WithinReachInAnotherSectorOnlyTheInteractionSeeks) {
    VLSectorMotionArea here;
    VLSectorMotionArea there;
    // Different sectors with a short distance: this sets the two conditions against each other,
    // and the interaction and the generic element decide differently.
    mpPC->mpSprite->mpSector = &here;
    mpFoe->mpSprite->mpSector = &there;
    // At (110, 100) the foe counts as within the reach of 20 passed below; at (200, 100), used
    // further down, he does not.
    mpFoe->mpSprite->mpointMap = KXGeoPoint2D(110.0f, 100.0f);

    mpPC->AddInteractionWithSeek(new VLSequenceElementInteraction(1, VLcommand(27), mpPC, mpFoe), false, 20, 3, true,
                                 false, 0x80000);
    ASSERT_EQ(Launched().size(), 1u);
    const auto* seek = VLSequenceElementMovement::From(Launched()[0]->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->meCommand, VLcommand(21));
    // The caller's flags are kept and the seek adds its own: 0x80000 | 0x400 = 0x80400. The
    // generic seek below is given none and ends with 0x400 alone.
    EXPECT_EQ(seek->mulFlags, 0x80400u);
    EXPECT_EQ(seek->mfDistance, 20.0f);
    EXPECT_EQ(seek->meAnimation, VLanimation(6));
    // Launched is the seek; the interaction itself waits in its follow-up until the character has
    // arrived.
    EXPECT_EQ(CommandsOf(seek->mpPostSeekSequence), std::vector<uint32_t>{27});

    // Here distance alone decides, so the element is launched as it is, without a seek.
    mpPC->AddGenericWithSeek(new VLSequenceElementGeneric(1, VLcommand(160), mpPC), false, 20, 3, mpFoe, true);
    ASSERT_EQ(Launched().size(), 2u);
    EXPECT_EQ(CommandsOf(Launched()[1]), std::vector<uint32_t>{160});

    // Out of reach the generic seeks too, crouched characters sneak.
    mpPC->mpSprite->mulPosture = VLposture(10);
    mpFoe->mpSprite->mpointMap = KXGeoPoint2D(200.0f, 100.0f);
    mpPC->AddGenericWithSeek(new VLSequenceElementGeneric(1, VLcommand(160), mpPC), false, 20, 3, mpFoe, true);
    ASSERT_EQ(Launched().size(), 3u);
    const auto* far = VLSequenceElementMovement::From(Launched()[2]->mlistElements[0]);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->mulFlags, 0x400u);
    // The seek's animation follows the posture at the time of the request: 16 when crouched,
    // against 6 for the upright character above.
    EXPECT_EQ(far->meAnimation, VLanimation(16));
    EXPECT_EQ(CommandsOf(far->mpPostSeekSequence), std::vector<uint32_t>{160});
    // Both sectors are locals of this test, so the sprites must let go of them before it returns.
    mpPC->mpSprite->mpSector = nullptr;
    mpFoe->mpSprite->mpSector = nullptr;
}

TEST_F(PCQuickActionTest, RecordingStoresTheSeekWithItsMarkerAndEndsTheRecording) {
    Record(2);
    // The same request to run that only hurries the character outside a recording is stored here
    // as a seek with the running animation 10.
    mpPC->AddInteractionWithSeek(new VLSequenceElementInteraction(1, VLcommand(27), mpPC, mpFoe), true, 20, 33, false,
                                 false, 0);
    EXPECT_TRUE(Launched().empty());
    ASSERT_NE(mpPC->marraypQuickActionSequence[2], nullptr);
    const auto* seek = VLSequenceElementMovement::From(mpPC->marraypQuickActionSequence[2]->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->meAnimation, VLanimation(10));
    ASSERT_EQ(mTitbits.Count("AddTitbit"), 1u);
    // The id kept in the slot is that of the marker just added, the last one handed out, so the
    // marker can be found again when the slot is started or cleared.
    EXPECT_EQ(mpPC->marrayulQuickActionParameter[2], mTitbits.mulNextId - 1);
    ASSERT_FALSE(mBus.mvecMessages.empty());
    // The message to stop comes last, once the slot is filled, and names the character whose
    // recording has ended.
    EXPECT_EQ(mBus.mvecMessages.back().mulSubType, MSG_STOP_RECORDING_MACRO);
    EXPECT_EQ(mBus.mvecMessages.back().mpPC, mpPC);
}

TEST_F(PCQuickActionTest, ARecordedSeekWhoseStartFailedStillActsWhenStartedAgain) {
    Record(0);
    mpPC->AddInteractionWithSeek(new VLSequenceElementInteraction(1, VLcommand(27), mpPC, mpFoe), false, 20, 33, false,
                                 false, 0);
    mBus.mbRecordingQuickAction = false;
    // The same stored sequence serves both starts, so whatever the refused one did to it would
    // show in the second.
    VLSequence* stored = mpPC->marraypQuickActionSequence[0];
    ASSERT_NE(stored, nullptr);
    (new VLSequenceElement(2, VLcommand(77), mpPC))->AppendToSequence(stored);
    Fight();
    mpPC->StartQuickAction(0);
    EXPECT_EQ(Fizzles(0), 1u);
    EXPECT_TRUE(Launched().empty());

    // With no opponents left the same slot is accepted.
    mpPC->mlistOpponents.Destroy();
    mpPC->StartQuickAction(0);
    // Still 1: the total includes the first start's fizzle, and the second start added none.
    EXPECT_EQ(Fizzles(0), 1u);
    ASSERT_EQ(Launched().size(), 1u);
    const auto* seek = VLSequenceElementMovement::From(Launched()[0]->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    // The refused start must not have taken the interaction out of the seek, or the character
    // would walk to the foe and do nothing there.
    ASSERT_NE(seek->mpPostSeekSequence, nullptr);
    EXPECT_EQ(CommandsOf(seek->mpPostSeekSequence), std::vector<uint32_t>{27});
}

}  // namespace
