// Launching sequences: levels, where each element starts, the state cascade, stopping and
// postponing, and the manager's queue.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using worldtest::WorldTest;
using zrtest::CommandActor;
using zrtest::CommandJournal;
using zrtest::CommandTaker;

using SequenceLaunchTest = WorldTest;

// A sequence of plain elements for the actor, one per level number given.
VLSequence* Build(VLElement* actor, std::initializer_list<uint16_t> levels, VLcommand command = VLcommand(60)) {
    // The level numbers are kept as given, repeated or falling. The sequence is returned before
    // its launch, so a test can still change the priorities, commands or states of its elements.
    auto* sequence = new VLSequence();
    for (uint16_t level : levels) {
        (new VLSequenceElement(level, command, actor))->AppendToSequence(sequence);
    }
    return sequence;
}

// The pointer is borrowed from the sequence and is good for as long as the sequence lives, which
// for a launched one ends with the manager's clean-up.
VLSequenceElement* At(VLSequence* sequence, int32_t index) { return sequence->mlistElements[index]; }

// Builds a journal line such as "Instruct 12" from the element's id, so a test can check both what
// the taker was asked to do and for which element.
std::string Id(const char* what, const VLSequenceElement* element) {
    return std::string(what) + " " + std::to_string(element->mulID);
}

// The numbers 1, 1, 2, 1 make three levels: the first two elements, the third, and the fourth. A
// level is a run of neighbours with the same number, so the last 1 does not join the first two.
TEST_F(SequenceLaunchTest, LevelsAreRunsOfEqualNumbersAndEachWaitsForTheOneBefore) {
    auto* taker = Make<CommandTaker>();
    VLSequence* sequence = Manager().LaunchSequence("", 0, Build(taker, {1, 1, 2, 1}));
    EXPECT_TRUE(sequence->mbLaunched);
    // Two elements of the running level have still to finish, and index 2 is the first element of
    // the next level. Both are set by the launch, before any element has been instructed.
    EXPECT_EQ(sequence->muwLevelPending, 2);
    EXPECT_EQ(sequence->muwNextToLaunch, 2);
    EXPECT_TRUE(taker->mJournal.empty()) << "plain commands wait for the manager's tick";
    Manager().Hourglass();
    EXPECT_EQ(taker->mJournal, (CommandJournal{Id("Instruct", At(sequence, 0)), Id("Instruct", At(sequence, 1))}));
    EXPECT_EQ(sequence->muwRunningElements, 2);

    // Brings the pending count from 2 to 1. The next level starts only at 0, so the Hourglass that
    // follows must not instruct anyone.
    At(sequence, 0)->SetState(VLSequenceElement::StateFinished, 1);
    Manager().Hourglass();
    EXPECT_EQ(taker->mvecInstructed.size(), 2u) << "the level waits for its second element";
    At(sequence, 1)->SetState(VLSequenceElement::StateFinished, 1);
    Manager().Hourglass();
    ASSERT_EQ(taker->mvecInstructed.size(), 3u);
    EXPECT_EQ(taker->mvecInstructed[2], At(sequence, 2));
    At(sequence, 2)->SetState(VLSequenceElement::StateFinished, 1);
    Manager().Hourglass();
    ASSERT_EQ(taker->mvecInstructed.size(), 4u) << "level 1 after level 2 is a third level";
    // The current level is the element's number and not a count of levels, so it reads 1 again in
    // the third level.
    EXPECT_EQ(sequence->muwCurrentLevel, 1);
    EXPECT_FALSE(sequence->IsToBeDeleted());
    At(sequence, 3)->SetState(VLSequenceElement::StateFinished, 1);
    EXPECT_TRUE(sequence->IsToBeDeleted());
    // A finished sequence is only marked until this call removes it from the manager. Afterwards
    // the pointer serves only as a value to look up.
    Manager().FridayEveningCleanUp();
    EXPECT_FALSE(Manager().Exists(sequence));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), 0);
}

// All three share a level but start in different ways: the idle element is instructed during the
// launch for its priority, command 146 is carried out at once and ended, and command 60 waits in
// the queue for the next Hourglass.
TEST_F(SequenceLaunchTest, PriorityNineAndImmediateCommandsStartInsideTheLaunch) {
    auto* taker = Make<CommandTaker>();
    auto* sequence = new VLSequence();
    auto* idle = new VLSequenceElement(1, VLcommand(161), taker);
    // Set before the launch, since the launch decides by the priority whether an element starts at
    // once or is queued.
    idle->mePriority = VLSequenceElement::PriorityIdle;
    auto* speech = new VLSequenceElement(1, VLcommand(146), taker);
    auto* strike = new VLSequenceElement(1, VLcommand(60), taker);
    for (VLSequenceElement* element : {idle, speech, strike}) {
        element->AppendToSequence(sequence);
    }
    Manager().LaunchSequence("", 0, sequence);
    EXPECT_EQ(taker->mJournal, (CommandJournal{Id("Instruct", idle), Id("Immediate", speech), Id("End", speech)}));
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(strike));
    EXPECT_FALSE(Manager().IsOnToBeLauchedList(speech));
    Manager().Hourglass();
    EXPECT_EQ(taker->mJournal.back(), Id("Instruct", strike));
}

// The taker finishes each element inside the instruction itself. The state change then launches
// the next level while the first launch is still running, so the sequence's counters must already
// be right before an element is started.
TEST_F(SequenceLaunchTest, AnElementFinishedWhileItStartsLaunchesTheNextLevelInTheSameCall) {
    auto* taker = Make<CommandTaker>();
    taker->meOnInstruct = CommandTaker::OnInstruct::Finish;
    VLSequence* sequence = Build(taker, {1, 2, 3});
    for (int32_t i = 0; i < 3; ++i) {
        At(sequence, i)->mePriority = VLSequenceElement::PriorityIdle;
    }
    Manager().LaunchSequence("", 0, sequence);
    EXPECT_EQ(taker->mvecInstructed.size(), 3u);
    EXPECT_TRUE(sequence->IsToBeDeleted());

    // Queued the same way: started by one Hourglass.
    VLSequence* queued = Manager().LaunchSequence("", 0, Build(taker, {1, 2, 3}));
    Manager().Hourglass();
    EXPECT_EQ(taker->mvecInstructed.size(), 6u);
    EXPECT_TRUE(queued->IsToBeDeleted());
    EXPECT_EQ(Manager().mlistToGo.GetSize(), 0);
}

// An empty sequence counts as launched but has nothing to start, so Launch answers false. It stays
// known to the manager until the clean-up.
TEST_F(SequenceLaunchTest, EmptySequencesAndSingleElements) {
    VLSequence* empty = Manager().LaunchSequence("", 0, new VLSequence());
    EXPECT_TRUE(empty->mbLaunched);
    EXPECT_FALSE(empty->Launch());
    EXPECT_TRUE(Manager().Exists(empty));
    Manager().FridayEveningCleanUp();
    EXPECT_FALSE(Manager().Exists(empty));

    auto* taker = Make<CommandTaker>();
    // Level 5 becomes 1, because the element is wrapped in a new sequence of which it is the first
    // and only level.
    auto* element = new VLSequenceElement(5, VLcommand(60), taker);
    VLSequence* wrapped = Manager().LaunchSequenceElement("", 0, element);
    EXPECT_EQ(element->muwLevel, 1);
    EXPECT_EQ(element->mpSequence, wrapped);
    EXPECT_TRUE(Manager().Exists(element));
    EXPECT_TRUE(Manager().Exists(wrapped->mulID));
    EXPECT_EQ(Manager().GetSequenceByID(wrapped->mulID), wrapped);
}

// No tick has run, so an element that is left alone still shows state 3. The stop starts at index
// 1 and skips index 2, which has the same level number 2, then takes levels 3 and 4.
TEST_F(SequenceLaunchTest, StoppingALevelTwoElementStopsTheLaterLevelsNotItsSibling) {
    auto* taker = Make<CommandTaker>();
    VLSequence* sequence = Build(taker, {1, 2, 2, 3, 4});
    Manager().LaunchSequence("", 0, sequence);
    At(sequence, 1)->SetState(VLSequenceElement::StateStopped, VLSequenceElement::LaterLevels);
    const std::vector<uint32_t> states = {At(sequence, 0)->meState, At(sequence, 1)->meState, At(sequence, 2)->meState,
                                          At(sequence, 3)->meState, At(sequence, 4)->meState};
    EXPECT_EQ(states, (std::vector<uint32_t>{3, 6, 3, 6, 6}));

    // With flag 2 every follower takes the state, the sibling too.
    VLSequence* other = Manager().LaunchSequence("", 0, Build(taker, {1, 2, 2, 3}));
    // The state now passes to everything behind the element, whatever its level, but not to what
    // is before it: index 0 keeps state 3.
    At(other, 1)->SetState(VLSequenceElement::StateMerged, VLSequenceElement::Followers);
    EXPECT_EQ(At(other, 2)->meState, 5u);
    EXPECT_EQ(At(other, 3)->meState, 5u);
    EXPECT_EQ(At(other, 0)->meState, 3u);
}

// A stopped element has already been dealt with by its sequence. If finishing it reported again,
// the level would count it twice and the next level could start too early.
TEST_F(SequenceLaunchTest, FinishingAStoppedOrMergedElementOnlyChangesItsState) {
    auto* taker = Make<CommandTaker>();
    VLSequence* sequence = Manager().LaunchSequence("", 0, Build(taker, {1, 2}));
    Manager().Hourglass();
    VLSequenceElement* first = At(sequence, 0);
    first->SetState(VLSequenceElement::StateStopped, 0);
    // Both values are noted after the stop, so whatever the stop itself wrote or counted does not
    // disturb the comparison.
    const size_t written = taker->mJournal.size();
    const uint16_t pending = sequence->muwLevelPending;
    first->SetState(VLSequenceElement::StateFinished, 1);
    EXPECT_EQ(first->meState, 0u);
    EXPECT_EQ(taker->mJournal.size(), written) << "no condolences";
    EXPECT_EQ(sequence->muwLevelPending, pending) << "no Ready";
    first->SetState(VLSequenceElement::StateFinished, 1);
    EXPECT_EQ(taker->mJournal.size(), written) << "the same state again does nothing";
}

// A lower number is a harder priority. An element goes on if its number is below the given one:
// Stop(9) leaves 0 to 8 running and stops 9 and 10.
TEST_F(SequenceLaunchTest, StopByPriorityLeavesTheHarderElementsRunning) {
    auto* actor = Make<CommandActor>();
    std::vector<VLSequenceElement*> elements;
    for (uint32_t priority = 0; priority <= 10; ++priority) {
        auto* element = new VLSequenceElement(1, VLcommand(60), actor);
        element->mePriority = VLpriority(priority);
        Manager().LaunchSequenceElement("", 0, element);
        elements.push_back(element);
    }
    // Starts all eleven elements, so those that refuse the stop are seen in state 2, running.
    Manager().Hourglass();
    for (VLSequenceElement* element : elements) {
        element->Stop(VLpriority(9));
        EXPECT_EQ(element->meState, element->mePriority < 9 ? 2u : 6u) << element->mePriority;
    }
    // 0 is not below 0, so even the hardest element has to give way.
    elements[0]->Stop(VLpriority(0));
    EXPECT_EQ(elements[0]->meState, 6u) << "priority 0 stops everything";

    // Down a sequence the stop passes by the harder elements and stops from the first softer one.
    auto* sequence = new VLSequence();
    for (uint32_t priority : {2u, 4u, 9u, 3u}) {
        // The level is the list's size plus one, which gives each element a level of its own, 1 to
        // 4.
        auto* element = new VLSequenceElement(static_cast<uint16_t>(sequence->mlistElements.GetSize() + 1),
                                              VLcommand(60), actor);
        element->mePriority = VLpriority(priority);
        element->AppendToSequence(sequence);
    }
    Manager().LaunchSequence("", 0, sequence);
    // Priorities 2 and 4 are below 5 and are passed by. The 9 is stopped, and the 3 behind it goes
    // too, although it would have refused on its own: what follows a stopped element could never
    // start.
    At(sequence, 0)->Stop(VLpriority(5));
    const std::vector<uint32_t> states = {At(sequence, 0)->meState, At(sequence, 1)->meState,
                                          At(sequence, 2)->meState, At(sequence, 3)->meState};
    EXPECT_EQ(states, (std::vector<uint32_t>{3, 3, 6, 6}));
    EXPECT_EQ(At(sequence, 1)->mpNext, nullptr) << "the link to a stopped element is cleared";
}

// None of these elements is given a priority. Stop first has one decided and stored and then
// compares: 8 is below 9 and 0 is below 1, so the first round stops none of those checked.
TEST_F(SequenceLaunchTest, AnUndecidedElementIsDecidedBeforeItIsJudged) {
    auto* actor = Make<CommandActor>();
    auto* taker = Make<CommandTaker>();
    auto* byActor = new VLSequenceElement(1, VLcommand(60), actor);  // the actor answers 10
    auto* byNobody = new VLSequenceElement(1, VLcommand(60), taker);
    auto* door = new VLSequenceElement(1, VLcommand(19), actor);      // the actor answers 0
    for (VLSequenceElement* element : {byActor, byNobody, door}) {
        Manager().LaunchSequenceElement("", 0, element);
    }
    byActor->Stop(VLpriority(9));
    byNobody->Stop(VLpriority(9));
    door->Stop(VLpriority(1));
    EXPECT_EQ(byActor->mePriority, 8u) << "10 is stored as 8";
    EXPECT_EQ(byNobody->mePriority, 8u);
    EXPECT_EQ(door->mePriority, 0u);
    EXPECT_EQ(byActor->meState, 3u);
    EXPECT_EQ(door->meState, 3u);
    // The stored 8 is used now, and 8 is not below 8, so the same element that refused Stop(9) is
    // stopped.
    byActor->Stop(VLpriority(8));
    EXPECT_EQ(byActor->meState, 6u);
}

// The chain is current (2), hard (1), soft (8), and the limit is 5. The walk does not end at an
// element that refuses: it goes on behind hard and finds soft there.
TEST_F(SequenceLaunchTest, StoppingWalksTheWaitingChainAndUnlinksOnlyTheStopped) {
    auto* actor = Make<CommandActor>();
    auto* current = new VLSequenceElement(1, VLcommand(60), actor);
    auto* hard = new VLSequenceElement(1, VLcommand(60), actor);
    auto* soft = new VLSequenceElement(1, VLcommand(60), actor);
    current->mePriority = VLpriority(2);
    hard->mePriority = VLpriority(1);
    soft->mePriority = VLpriority(8);
    for (VLSequenceElement* element : {current, hard, soft}) {
        Manager().LaunchSequenceElement("", 0, element);
    }
    // The elements are started before they are linked, so current is seen in state 2 below,
    // running and untouched by the stop.
    Manager().Hourglass();
    current->mpPostponed = hard;
    hard->mpPostponed = soft;
    current->Stop(VLpriority(5));
    EXPECT_EQ(current->meState, 2u);
    EXPECT_EQ(current->mpPostponed, hard) << "a waiting element of higher priority stays linked";
    EXPECT_EQ(hard->mpPostponed, nullptr) << "a stopped waiting element is unlinked";
    EXPECT_EQ(soft->meState, 6u);
}

// Priority 8 is not below 5, so the walk has to stop, but a running movement is not cut off: it
// stays in state 2 with a stopping order in place of the walking one. Its follower is stopped at
// once.
TEST_F(SequenceLaunchTest, AStoppedRunningMovementPlaysItsOwnStopAndStopsItsFollower) {
    auto* actor = Make<CommandActor>();
    auto* sequence = new VLSequence();
    auto* walk = new VLSequenceElementMovement(1, VLcommand(22), actor, VLanimation(6), 0u);
    auto* after = new VLSequenceElement(2, VLcommand(60), actor);
    walk->AppendToSequence(sequence);
    after->AppendToSequence(sequence);
    walk->mePriority = VLpriority(8);
    Manager().LaunchSequence("", 0, sequence);
    Manager().Hourglass();
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(6);
    order->mptTarget = KXGeoPoint2D(100, 0);
    walk->InsertOrderAsLast(order);
    // Noted before the stop, because the order left in the list afterwards carries another id.
    const uint32_t id = order->mulID;
    walk->Stop(VLpriority(5));
    EXPECT_EQ(walk->meState, 2u);
    EXPECT_EQ(after->meState, 6u);
    ASSERT_EQ(walk->mlistOrders.GetSize(), 1);
    EXPECT_EQ(walk->mlistOrders[0]->meAnimation, 8u) << "the walk's stopping animation";
    EXPECT_NE(walk->mlistOrders[0]->mulID, id);
}

// Each new element is weighed against the one already waiting behind current. The outcomes differ
// in who is left in the chain and in the loser's state: 6 for one that is replaced, 5 for one that
// is absorbed.
TEST_F(SequenceLaunchTest, PostponingPutsTheElementInTheWaitingChainByTheActorsDecisions) {
    auto* actor = Make<CommandActor>();
    auto launch = [&](uint32_t priority) {
        auto* element = new VLSequenceElement(1, VLcommand(60), actor);
        // Set before the launch, so the numbers compared below are exactly the ones given here.
        element->mePriority = VLpriority(priority);
        Manager().LaunchSequenceElement("", 0, element);
        return element;
    };
    VLSequenceElement* current = launch(0);
    VLSequenceElement* waiting = launch(8);
    // Nothing waits behind current yet, so the element takes the place without any comparison.
    waiting->Postpone(current);
    EXPECT_EQ(current->mpPostponed, waiting);
    EXPECT_EQ(waiting->meState, 4u);

    // 8 against 8 replaces the waiting one.
    VLSequenceElement* replacing = launch(8);
    replacing->Postpone(current);
    EXPECT_EQ(current->mpPostponed, replacing);
    EXPECT_EQ(waiting->meState, 6u);

    // 8 against 9 (the new one) is absorbed.
    VLSequenceElement* absorbed = launch(9);
    absorbed->Postpone(current);
    EXPECT_EQ(absorbed->meState, 5u);
    EXPECT_EQ(current->mpPostponed, replacing);

    // 8 against 7 interrupts: the new one takes the place, the old one waits behind it.
    VLSequenceElement* first = launch(7);
    // The chain becomes current, first (7), replacing (8). Nothing is stopped here; the
    // interrupted element only moves back one place.
    first->Postpone(current);
    EXPECT_EQ(current->mpPostponed, first);
    EXPECT_EQ(first->mpPostponed, replacing);
}

// The started order is dropped in both passes, which leaves the list empty. A plain element has
// then nothing left to do and finishes in place of waiting; command 22 waits all the same.
TEST_F(SequenceLaunchTest, APostponedElementWhoseLastOrderStartedFinishesInstead) {
    auto* actor = Make<CommandActor>();
    auto* current = new VLSequenceElement(1, VLcommand(60), actor);
    Manager().LaunchSequenceElement("", 0, current);
    for (uint32_t command : {60u, 22u}) {
        auto* element = new VLSequenceElement(1, VLcommand(command), actor);
        Manager().LaunchSequenceElement("", 0, element);
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(2);
        order->mbStarted = true;
        element->InsertOrderAsLast(order);
        // Empties the place for the second pass, so that no element left from the first can affect
        // the result.
        current->mpPostponed = nullptr;
        element->Postpone(current);
        EXPECT_EQ(element->mlistOrders.GetSize(), 0) << command;
        if (command == 22) {
            EXPECT_EQ(element->meState, 4u) << "a straight walk waits";
            EXPECT_EQ(current->mpPostponed, element);
        } else {
            EXPECT_EQ(element->meState, 0u) << "done";
            EXPECT_EQ(current->mpPostponed, nullptr);
        }
    }
}

// Finishing current unlinks straight and hands it to the manager's queue, not directly to the
// actor. The element behind it stays linked to straight and waits for that one to finish.
TEST_F(SequenceLaunchTest, AFinishedElementRestartsItsWaitingChainThroughTheManager) {
    auto* actor = Make<CommandActor>();
    auto* current = new VLSequenceElement(1, VLcommand(60), actor);
    auto* straight = new VLSequenceElement(1, VLcommand(22), actor);
    auto* behind = new VLSequenceElement(1, VLcommand(60), actor);
    for (VLSequenceElement* element : {current, straight, behind}) {
        Manager().LaunchSequenceElement("", 0, element);
    }
    // Empties the queue first, so finding straight on it later proves that it was put there again.
    Manager().Hourglass();
    current->mpPostponed = straight;
    straight->mpPostponed = behind;
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(6);
    straight->InsertOrderAsLast(order);
    // Assigned directly, so that only the state changes and the order and the command stay as
    // prepared.
    straight->meState = VLSequenceElement::StatePostponed;
    current->SetState(VLSequenceElement::StateFinished, 1);
    EXPECT_EQ(current->mpPostponed, nullptr);
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(straight));
    EXPECT_EQ(straight->mpPostponed, behind) << "it keeps its own chain";
    EXPECT_EQ(straight->meCommand, 22u) << "same posture: the walk stays";
    EXPECT_EQ(straight->mlistOrders.GetSize(), 1);
}

// The counterpart of a restart in the same posture. The actor now stands in posture 10, which no
// longer fits the walk's order, so the orders are dropped and command 22 goes back to 20.
TEST_F(SequenceLaunchTest, AStraightWalkRestartedInAnotherPostureIsTranslatedAgain) {
    auto* actor = Make<CommandActor>();
    auto* other = Make<CommandActor>();
    zrtest::ScriptedSprite::Of(*other).mulPosture = VLposture(10);
    auto* current = new VLSequenceElement(1, VLcommand(60), actor);
    auto* straight = new VLSequenceElement(1, VLcommand(22), other);
    Manager().LaunchSequenceElement("", 0, current);
    Manager().LaunchSequenceElement("", 0, straight);
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(6);
    straight->InsertOrderAsLast(order);
    current->mpPostponed = straight;
    // Called directly, without finishing current, to test the restart by itself.
    current->StartPostponedSequenceElement();
    EXPECT_EQ(straight->meCommand, 20u);
    EXPECT_EQ(straight->mlistOrders.GetSize(), 0);
}

// There is no tick, so all five elements stay queued until they are cancelled or stopped. Both
// manager calls look only at the elements of the given actor.
TEST_F(SequenceLaunchTest, TheManagerStopsAndCancelsAnActorsQueuedElements) {
    auto* actor = Make<CommandActor>();
    auto* other = Make<CommandActor>();
    auto queue = [&](VLElement* who, uint32_t command, uint32_t priority) {
        auto* element = new VLSequenceElement(1, VLcommand(command), who);
        element->mePriority = VLpriority(priority);
        Manager().LaunchSequenceElement("", 0, element);
        return element;
    };
    VLSequenceElement* move = queue(actor, 20, 8);
    VLSequenceElement* hard = queue(actor, 60, 2);
    VLSequenceElement* seek = queue(actor, 21, 8);
    VLSequenceElement* wait = queue(actor, 160, 8);
    VLSequenceElement* others = queue(other, 20, 8);
    // Command 0 asks for any queued element of the actor; another number asks for exactly that
    // command.
    EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(actor, VLcommand(0)));
    EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(actor, VLcommand(21)));
    EXPECT_FALSE(Manager().SequenceElementIsAboutToBeLaunched(actor, VLcommand(83)));

    // Takes commands 20 and 160 and marks them as merged, state 5, whereas the stop further down
    // leaves state 6.
    Manager().CancelNotYetLaunchedMoveCommands(actor);
    EXPECT_EQ(move->meState, 5u);
    EXPECT_EQ(wait->meState, 5u);
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(seek)) << "a seek is no plain move";
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(others));
    EXPECT_FALSE(Manager().IsOnToBeLauchedList(move));

    Manager().StopNotYetLaunchedSequenceElements(actor, VLpriority(5));
    EXPECT_EQ(seek->meState, 6u);
    EXPECT_FALSE(Manager().IsOnToBeLauchedList(seek));
    EXPECT_EQ(hard->meState, 3u) << "refused by its priority";
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(hard));
    // Of five elements two were cancelled and one was stopped. The hard one and the other actor's
    // remain.
    EXPECT_EQ(Manager().mlistToGo.GetSize(), 2);
}

// Terminating stops the first element and the later levels. The other element of the first level
// is already running and must finish by itself before the sequence can be cleaned up.
TEST_F(SequenceLaunchTest, TerminatingAndAskingAfterDeletedSequences) {
    auto* taker = Make<CommandTaker>();
    VLSequence* sequence = Manager().LaunchSequence("", 0, Build(taker, {1, 1, 2}));
    // Kept apart because the sequence is gone after the clean-up and can no longer be asked for
    // its elements.
    VLSequenceElement* element = At(sequence, 2);
    Manager().Hourglass();
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(2);
    At(sequence, 1)->InsertOrderAsLast(order);
    // The manager finds an order through its sequences and their elements, so the order is unknown
    // as soon as its sequence is removed.
    EXPECT_TRUE(Manager().Exists(order));
    EXPECT_TRUE(Manager().TerminateSequence(sequence));
    EXPECT_EQ(At(sequence, 0)->meState, 6u);
    EXPECT_EQ(At(sequence, 1)->meState, 2u) << "the first level's other element carries on";
    EXPECT_EQ(element->meState, 6u);
    At(sequence, 1)->SetState(VLSequenceElement::StateFinished, 1);
    Manager().FridayEveningCleanUp();
    EXPECT_FALSE(Manager().Exists(element));
    EXPECT_FALSE(Manager().Exists(order));
    EXPECT_FALSE(Manager().Exists(sequence));
    // A sequence the manager no longer knows is refused with false, so a caller may ask with an
    // old pointer.
    EXPECT_FALSE(Manager().TerminateSequence(sequence));
}

TEST_F(SequenceLaunchTest, SplitAndInsertMakesTheLevelWaitForOneMoreReady) {
    auto* taker = Make<CommandTaker>();
    VLSequence* sequence = Manager().LaunchSequence("", 0, Build(taker, {1, 2}));
    // Index 1 belongs to a level that has not started, so there is no running count to raise and
    // it stays at 1.
    sequence->SplitAndInsert(At(sequence, 1), nullptr);
    EXPECT_EQ(sequence->muwLevelPending, 1) << "not launched yet";
    // Index 0 is in the running level: the count goes from 1 to 2. The finished element takes one
    // away, and the Ready call below takes the other and launches level 2.
    sequence->SplitAndInsert(At(sequence, 0), nullptr);
    EXPECT_EQ(sequence->muwLevelPending, 2);
    Manager().Hourglass();
    At(sequence, 0)->SetState(VLSequenceElement::StateFinished, 1);
    EXPECT_EQ(sequence->muwNextToLaunch, 1) << "one Ready is not enough";
    sequence->Ready(nullptr);
    EXPECT_EQ(sequence->muwNextToLaunch, 2);
}

// Walking back from the end, 83, 19 and 2 are passed over until the 20 at index 0 is found.
TEST_F(SequenceLaunchTest, OwnersAndMoveElements) {
    auto* taker = Make<CommandTaker>();
    auto* other = Make<CommandTaker>();
    VLSequence* sequence = Build(taker, {1, 2, 3, 4});
    const uint32_t commands[] = {20, 2, 19, 83};
    for (int32_t i = 0; i < 4; ++i) {
        At(sequence, i)->meCommand = VLcommand(commands[i]);
    }
    EXPECT_EQ(sequence->GetLastMoveElement(), At(sequence, 0)) << "2, 19 and 83 are not moves here";
    EXPECT_TRUE(sequence->HasOwner(taker));
    EXPECT_FALSE(sequence->HasOwner(other));
    for (int32_t i = 0; i < 4; ++i) {
        At(sequence, i)->meState = VLSequenceElement::StatePostponed;
    }
    EXPECT_FALSE(sequence->HasOwner(taker)) << "waiting elements do not count";
    // The mark is passed on to the elements. This sequence was never given to the manager, so the
    // test deletes it itself.
    sequence->SetAsDeleted();
    EXPECT_TRUE(At(sequence, 3)->mbDeleted);
    delete sequence;
}

// Without an actor the engine carries out the command itself, and the element is finished before
// the launch returns, with no Hourglass.
TEST_F(SequenceLaunchTest, ImmediateCommandsByWhoCarriesThemOut) {
    auto* taker = Make<CommandTaker>();
    auto* script = new VLSequenceElementGeneric(1, VLcommand(15), nullptr);
    script->SetProperty(VLfield(3), 7);
    Manager().LaunchSequenceElement("", 0, script);
    EXPECT_EQ(script->meState, 0u) << "the engine carried the script message out";

    // Command 161 is not an immediate one: the call answers false and does nothing to the taker.
    // The element was never put in a sequence, so it is deleted here.
    auto* idle = new VLSequenceElement(1, VLcommand(161), taker);
    EXPECT_FALSE(idle->ExecutedImmediately());
    EXPECT_TRUE(taker->mJournal.empty());
    delete idle;

    // The log starts only now, so the single report expected below can come only from the command
    // without an actor. It is not fatal, and the element still counts as finished, which lets
    // level 2 be queued.
    zrtest::ReportLog reports;
    auto* teleport = new VLSequenceElement(1, VLcommand(24), nullptr);
    auto* after = new VLSequenceElement(2, VLcommand(60), taker);
    auto* sequence = new VLSequence();
    teleport->AppendToSequence(sequence);
    after->AppendToSequence(sequence);
    Manager().LaunchSequence("", 0, sequence);
    EXPECT_EQ(teleport->meState, 0u);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(after)) << "its sequence goes on";
}

}  // namespace
