// The actor's command pipeline through a live actor: taking commands by priority, transitions,
// the per-frame update, idling, freezing and stopping, the end of an element, the changes asked
// for while a command runs, and the script's animation reports.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptZoneDouble.h"
#include "tests/virtualmachine/ScriptFixture.h"

namespace {

using actortest::ActorTest;
using actortest::Element;
using actortest::Movement;
using zrtest::TestActor;

using ActorPipelineTest = ActorTest;

// A door passage stands in for the passage translations: it holds its element (order 292).
struct DoorActor : TestActor {
    // Command 0 stands for the element's own command, so the test for 19 works whether the caller
    // names the command or not. All other commands go to the base actor.
    void Translate(VLSequenceElement* element, VLcommand command) override {
        if ((command == 0 ? element->meCommand : command) == 19) {
            auto* hold = new VLOrder();
            hold->meAnimation = VLanimation(292);
            element->InsertOrderAsLast(hold);
            return;
        }
        TestActor::Translate(element, command);
    }
};

// A comparison of the two numbers does not give the outcome: 2 against 2 is merged, 8 against 8
// replaces, 1 against 1 waits. Where one element has to wait, the one that runs holds it in
// mpPostponed: the current one holds the newcomer, or the newcomer holds the one it interrupted.
TEST_F(ActorPipelineTest, ACommandIsWeighedAgainstTheCurrentOneByBothPriorities) {
    // Command 18 holds (order 292) until something else happens.
    struct Row {
        uint32_t current, next;
        const char* outcome;
    };
    for (const Row& row : {Row{2, 2, "merged"}, Row{8, 8, "replaces"}, Row{1, 1, "waits"}, Row{6, 1, "interrupts"},
                           Row{1, 2, "replaces"}, Row{7, 10, "merged"}}) {
        SCOPED_TRACE(std::to_string(row.current) + " against " + std::to_string(row.next));
        // A new actor for each row keeps an element of one row from being weighed against one of
        // the next.
        auto* actor = MakeActor();
        Element* current = Give(*actor, 18, row.current);
        ASSERT_EQ(actor->mpCurrentElement, current);
        Element* next = Give(*actor, 18, row.next);
        const std::string outcome(row.outcome);
        if (outcome == "merged") {
            EXPECT_EQ(next->meState, Element::StateMerged);
            EXPECT_EQ(actor->mpCurrentElement, current);
        } else if (outcome == "replaces") {
            EXPECT_EQ(current->meState, Element::StateStopped);
            EXPECT_EQ(actor->mpCurrentElement, next);
            EXPECT_EQ(next->meState, Element::StateRunning);
        } else if (outcome == "waits") {
            EXPECT_EQ(next->meState, Element::StatePostponed);
            EXPECT_EQ(current->mpPostponed, next);
            EXPECT_EQ(actor->mpCurrentElement, current);
        } else {
            EXPECT_EQ(current->meState, Element::StatePostponed);
            EXPECT_EQ(next->mpPostponed, current);
            EXPECT_EQ(actor->mpCurrentElement, next);
        }
    }
}

// The idle element has priority 9, and a newcomer of the same priority still replaces it, so even
// the least urgent real command of 9 gets through. 10 is merged into the idling.
TEST_F(ActorPipelineTest, TheIdleElementAbsorbsPriorityTenAndYieldsToZeroToNine) {
    for (uint32_t priority = 0; priority <= 10; ++priority) {
        SCOPED_TRACE(priority);
        auto* actor = MakeActor();
        Tick(*actor);
        Element* idle = actor->mpIdleElement;
        ASSERT_NE(idle, nullptr);
        ASSERT_EQ(actor->mpCurrentElement, idle);
        EXPECT_EQ(idle->meCommand, 161u);
        EXPECT_EQ(idle->mePriority, 9u);
        Element* next = Give(*actor, 18, priority);
        if (priority == 10) {
            EXPECT_EQ(next->meState, Element::StateMerged);
            EXPECT_EQ(actor->mpCurrentElement, idle);
        } else {
            EXPECT_EQ(idle->meState, Element::StateStopped);
            // The actor must forget the stopped idle element as well, not just exchange its
            // current one.
            EXPECT_EQ(actor->mpIdleElement, nullptr);
            EXPECT_EQ(actor->mpCurrentElement, next);
        }
    }
}

// The same walk is given twice with the same flag 0x1. In the frame in which the passage began it
// is merged; one tick later it is postponed behind the passage. An element of command 18 waits
// even in the first frame.
TEST_F(ActorPipelineTest, ACommandForAnActorPassingADoorWaitsButAWalkInThePassagesFirstFrameIsDropped) {
    auto* actor = MakeActor<DoorActor>();
    Element* passage = Give(*actor, 19);
    EXPECT_EQ(passage->mePriority, 0u);
    ASSERT_EQ(actor->mpCurrentElement, passage);
    EXPECT_TRUE(actor->IsPassingDoor());

    Movement* early = Walk(*actor, KXGeoPoint2D(200.0f, 100.0f), 0x1);
    Manager().LaunchSequenceElement("", 0, early);
    // True here does not mean that the walk will run. The actor has dealt with it by merging it,
    // so the state has to be read as well.
    EXPECT_TRUE(actor->Instruct(early)) << "taken, as dropped";
    EXPECT_EQ(early->meState, Element::StateMerged) << "dropped in the passage's first frame";
    Manager().Hourglass();
    Element* other = Give(*actor, 18);
    EXPECT_EQ(other->meState, Element::StatePostponed);
    // No priority was given with this command, so the 10 seen here was filled in before the
    // element was put behind the passage.
    EXPECT_EQ(other->mePriority, 10u) << "decided before it waits";

    Tick(*actor);
    Movement* later = Walk(*actor, KXGeoPoint2D(200.0f, 100.0f), 0x1);
    Give(later);
    EXPECT_EQ(later->meState, Element::StatePostponed);
    EXPECT_EQ(actor->mpCurrentElement, passage);
}

// Posture 10 with command 77 and posture 1 with command 78 ask for what is already so. Instruct
// returns false and the element is merged without becoming current, yet the message goes out
// exactly once.
TEST_F(ActorPipelineTest, CrouchingACrouchedActorOrStandingUpAStandingOneSendsTheStatureMessageAndDropsIt) {
    for (const auto& [posture, command] : {std::pair<uint32_t, uint32_t>{10, 77}, {1, 78}}) {
        SCOPED_TRACE(command);
        auto* actor = MakeActor();
        actor->SetPosture(VLposture(posture));
        // Cleared after the posture is set, so that the count below takes in what Instruct sends
        // and nothing earlier.
        mBus.mvecMessages.clear();
        Element* element = new Element(1, VLcommand(command), actor);
        Manager().LaunchSequenceElement("", 0, element);
        EXPECT_FALSE(actor->Instruct(element));
        EXPECT_EQ(element->meState, Element::StateMerged);
        ASSERT_EQ(mBus.mvecMessages.size(), 1u);
        EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessageSimple, 34));
        EXPECT_EQ(actor->mpCurrentElement, nullptr);
    }
}

// A countdown of 2 with one order takes three frames: two to count down and one to end the order.
// With a countdown of 0 and the orders 3, 4, 0, each of the three frames ends one order.
TEST_F(ActorPipelineTest, AWaitEndsItsOrdersOnceItsCountdownIsOut) {
    // On a ladder (posture 4) a wait is one hold (292); standing, the stand at ease (3, 4) comes
    // first, and each frame at a countdown of 0 ends an order.
    struct Row {
        uint32_t posture;
        int32_t countdown;
        std::vector<uint32_t> orders;
        int frames;
    };
    for (const Row& row : {Row{4, 0, {292}, 1}, Row{4, 2, {292}, 3}, Row{1, 0, {3, 4, 0}, 3}}) {
        SCOPED_TRACE(std::to_string(row.posture) + " " + std::to_string(row.countdown));
        auto* actor = MakeActor();
        actor->SetPosture(VLposture(row.posture));
        auto* wait = Generic(*actor, 160);
        // Field 2 carries the countdown, which the actor copies to mlCountdown when it takes the
        // element.
        wait->SetProperty(VLfield(2), row.countdown);
        Give(wait);
        EXPECT_EQ(actor->mlCountdown, row.countdown);
        EXPECT_EQ(Animations(wait), row.orders);
        // One frame short of the expected number the element must still run. Together with the
        // tick after it this fixes the exact frame, so finishing early fails as surely as
        // finishing late.
        Tick(*actor, row.frames - 1);
        EXPECT_EQ(wait->meState, Element::StateRunning);
        Tick(*actor);
        EXPECT_EQ(wait->meState, Element::StateFinished);
    }
}

TEST_F(ActorPipelineTest, AnOrderTheActorCannotCarryOutDropsItsElementAtTheEndOfTheFrame) {
    // A crouched actor's idling plays animation 14, which the actor core does not play.
    auto* actor = MakeActor();
    // The posture is set before the command is given, because the choice of animation 14 is made
    // when the element is translated.
    actor->SetPosture(VLposture(10));
    Element* wait = Give(Generic(*actor, 161));
    EXPECT_EQ(FrontAnimation(wait), 14u);
    Tick(*actor);
    EXPECT_EQ(actor->mulStatus, VLElementActor::StatusImpossible);
    EXPECT_EQ(wait->meState, Element::StateMerged);
    EXPECT_EQ(actor->mpCurrentElement, nullptr);
}

// Without the freeze the first tick would launch an idle element. The frozen actor gets none
// through three ticks, and taking any command lifts the freeze.
TEST_F(ActorPipelineTest, AFrozenActorLaunchesNoIdleElementUntilInstructed) {
    auto* actor = MakeActor();
    Element* hold = Give(*actor, 18);
    actor->FreezeExecution();
    EXPECT_EQ(hold->meState, Element::StateStopped);
    EXPECT_EQ(actor->mpCurrentElement, nullptr);
    Tick(*actor, 3);
    EXPECT_EQ(actor->mpCurrentElement, nullptr);
    EXPECT_EQ(actor->mpIdleElement, nullptr);
    EXPECT_TRUE(actor->mbFrozen);

    Give(*actor, 18);
    EXPECT_FALSE(actor->mbFrozen);
    // The new element is ended by hand so that the actor has nothing to do, which is when an idle
    // element is launched.
    actor->mpCurrentElement->SetState(Element::StateFinished, Element::LaterLevels);
    Tick(*actor);
    EXPECT_NE(actor->mpIdleElement, nullptr);
}

// Action state 1 puts 2 in front, and 3 and 4 lead into the wait. These are the three transition
// orders; the fourth, 0, is the wait itself.
TEST_F(ActorPipelineTest, OrdersRunOneAfterTheOtherAndTheElementFinishesWithTheLast) {
    auto* actor = MakeActor();
    actor->mulActionState = VLactionState(1);
    Element* wait = Give(Generic(*actor, 161));
    EXPECT_EQ(Animations(wait), (std::vector<uint32_t>{2, 3, 4, 0}));
    EXPECT_EQ(wait->muwTransitionOrders, 3u);
    EXPECT_TRUE(actor->mbElementStarted);
    EXPECT_TRUE(actor->mbNewOrder);
    // The number is kept instead of the pointer, so the comparison does not depend on the order
    // still being there.
    const uint32_t first = actor->mpCurrentOrder->mulID;

    // One order passes through start, effect and end. The first tick records its number and clears
    // both "new" marks, the second marks it started and sets the action state to 0, and three more
    // bring 3 to the front.
    Tick(*actor);  // 2 starts
    EXPECT_EQ(actor->mulLastOrderId, first);
    EXPECT_FALSE(actor->mbElementStarted);
    EXPECT_FALSE(actor->mbNewOrder);
    EXPECT_EQ(actor->mulStatus, VLElementActor::StatusStarted);
    Tick(*actor);  // its effect frame
    EXPECT_TRUE(wait->mlistOrders[0]->mbStarted);
    EXPECT_EQ(actor->mulActionState, 0u);
    Tick(*actor, 3);  // its end: 3 is next
    EXPECT_EQ(FrontAnimation(wait), 3u);
    EXPECT_EQ(actor->mulStatus, VLElementActor::StatusGoesOn);
}

// An actor whose order, at its effect frame, stops its own element (as a row that gives a new
// command does), which deletes the element's orders with the one being played.
struct SelfStoppingActor : DoorActor {
    // By the time this returns, the order passed in has been deleted with the element's others.
    // The caller is told of an effect frame and may not touch that pointer again.
    uint32_t Execute(VLOrder* order) override {
        if (order == nullptr || order->meAnimation != 292) return DoorActor::Execute(order);
        mpCurrentElement->SetState(Element::StateStopped, Element::LaterLevels);
        return StatusEffect;
    }
};

TEST_F(ActorPipelineTest, AnEffectFrameThatEndsItsOwnElementLeavesNoOrderToMarkStarted) {
    auto* actor = MakeActor<SelfStoppingActor>();
    Element* hold = Give(*actor, 19);
    ASSERT_EQ(FrontAnimation(hold), 292u);
    // The actor's update alone: the manager would drop the stopped element.
    actor->Hourglass();
    EXPECT_EQ(actor->mulStatus, VLElementActor::StatusEffect);
    EXPECT_EQ(hold->meState, Element::StateStopped);
    EXPECT_EQ(hold->mlistOrders.GetSize(), 0);
    EXPECT_EQ(actor->mpCurrentElement, nullptr);
    EXPECT_EQ(actor->mpCurrentOrder, nullptr) << "the deleted order is forgotten, not marked started";
}

// Commands 60 and 0 produce no orders, so there is nothing to play and the elements finish as they
// are taken. The actor is then free, and the next tick gives it the idle element with command 161.
TEST_F(ActorPipelineTest, ElementsLeftWithoutOrdersFinishAndTheActorGoesIdle) {
    auto* actor = MakeActor();
    Element* nothing = Give(*actor, 60);
    EXPECT_EQ(nothing->meState, Element::StateFinished) << "no order: finished when it is taken";
    EXPECT_EQ(actor->mpCurrentElement, nullptr);
    Element* none = Give(*actor, 0);
    EXPECT_EQ(none->meState, Element::StateFinished);
    Tick(*actor);
    ASSERT_NE(actor->mpIdleElement, nullptr);
    EXPECT_EQ(actor->mpCurrentElement, actor->mpIdleElement);
    EXPECT_EQ(actor->GetCommand(), 161u);
}

// The last two numbers of a row are what the element records, which can differ from what the actor
// had: a crouched turn records posture 1 because 50 stands the actor up first, and 17 brings the
// recorded action state from 2 to 0. A refused command keeps the values found and has no orders.
TEST_F(ActorPipelineTest, TransitionsComeFromThePostureAndActionStateTheActorHasWhenTheCommandArrives) {
    struct Row {
        uint32_t posture, actionState, command;
        bool taken;
        std::vector<uint32_t> orders;
        uint32_t recordedPosture, recordedActionState;
    };
    const Row rows[] = {
        // Hands put down, then the final action 3, 4 of a wait.
        {1, 1, 161, true, {2, 3, 4, 0}, 1, 1},
        {1, 2, 161, true, {8, 3, 4, 0}, 1, 1},
        {1, 3, 161, true, {12, 3, 4, 0}, 1, 1},
        {1, 12, 161, true, {173, 3, 4, 0}, 1, 1},
        {1, 17, 161, true, {253, 3, 4, 0}, 1, 1},
        // A bow in hand (4) cannot be put down by the actor core.
        {1, 4, 161, false, {}, 1, 4},
        // Lying (3): no final action, the idle of posture 3.
        {3, 0, 161, true, {48}, 3, 0},
        // A crouched turn stands up first (posture 1 recorded), then turns.
        {10, 0, 26, true, {50}, 1, 0},
        // Crouched with a drawn weapon (2): 17 first.
        {10, 2, 161, true, {17, 14}, 10, 0},
        // Hanging on a wall cannot turn.
        {5, 0, 26, false, {}, 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.posture) + "/" + std::to_string(row.actionState) + " command " +
                     std::to_string(row.command));
        auto* actor = MakeActor();
        actor->SetPosture(VLposture(row.posture));
        actor->mulActionState = VLactionState(row.actionState);
        auto* element = Generic(*actor, row.command);
        // The element is registered with the manager and then given to the actor directly, so that
        // the return value of Instruct can be checked.
        Manager().LaunchSequenceElement("", 0, element);
        EXPECT_EQ(actor->Instruct(element), row.taken);
        EXPECT_EQ(Animations(element), row.orders);
        EXPECT_EQ(element->mePosture, row.recordedPosture);
        EXPECT_EQ(element->meActionState, row.recordedActionState);
        EXPECT_EQ(element->meState, row.taken ? Element::StateRunning : Element::StateMerged);
    }
}

// A human's command 106 asks for the actor core's action transition.
struct ShieldActor : TestActor {
    // The base fills in the flags first and the action flag is set afterwards; in the other order
    // the base call could overwrite it.
    void GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                            uint32_t& finalAction) override {
        TestActor::GetTransitionFlags(element, action, posture, finalAction);
        if (element->meCommand == 106) {
            action = 0x1;
        }
    }
};

// Instruct returns false here as it does for a dropped element, but the transition has already
// finished this one. Merging it afterwards would replace Finished by the wrong end state.
TEST_F(ActorPipelineTest, AnElementATransitionFinishedIsNotDroppedAfterwards) {
    // A shield held up (action state 12) refuses command 106 by finishing it.
    auto* actor = MakeActor<ShieldActor>();
    actor->mulActionState = VLactionState(12);
    auto* element = Generic(*actor, 106);
    Manager().LaunchSequenceElement("", 0, element);
    EXPECT_FALSE(actor->Instruct(element));
    EXPECT_EQ(element->meState, Element::StateFinished);
    EXPECT_EQ(actor->mpCurrentElement, nullptr);
}

// Action state 4 makes the actor refuse command 161, as in the table of transitions. The element
// waiting behind it must go back to the manager, or it would stay postponed with nothing left to
// release it.
TEST_F(ActorPipelineTest, ADroppedElementLetsTheElementsWaitingBehindItGo) {
    auto* actor = MakeActor();
    actor->mulActionState = VLactionState(4);
    auto* element = Generic(*actor, 161);
    auto* waiting = new Element(1, VLcommand(18), actor);
    // The waiting element is hung on by hand, without the weighing of priorities that would do it
    // in play.
    element->mpPostponed = waiting;
    Manager().LaunchSequenceElement("", 0, element);
    Manager().LaunchSequenceElement("", 0, waiting);
    waiting->meState = Element::StatePostponed;
    // The list is emptied so that finding the waiting element on it later can only be the work of
    // the drop.
    Manager().mlistToGo.Destroy();
    EXPECT_FALSE(actor->Instruct(element));
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(waiting));
}

// The states go in pairs, a moving one and a stopped one: 3 and 2, 9 and 8. Stop turns 3 into 2,
// start turns 0 into 3 and 7 into 9. With both set, stop wins: 9 becomes 8. State 18 is left as it
// is, and 13 becomes 14 with neither set.
TEST_F(ActorPipelineTest, TheMovingActionStateFollowsStartsAndStops) {
    struct Row {
        uint32_t state;
        bool stop, start;
        uint32_t result;
    };
    for (const Row& row : {Row{3, false, false, 3}, Row{9, false, false, 9}, Row{13, false, false, 14},
                           Row{0, false, true, 3}, Row{17, false, false, 2}, Row{3, true, false, 2},
                           Row{7, false, true, 9}, Row{15, false, false, 8}, Row{9, true, true, 8},
                           Row{12, true, true, 14}, Row{18, true, true, 18}}) {
        TestActor actor;
        actor.mulActionState = VLactionState(row.state);
        actor.SetMovingActionState(row.stop, row.start);
        EXPECT_EQ(actor.mulActionState, row.result) << row.state << " " << row.stop << " " << row.start;
    }
}

TEST_F(ActorPipelineTest, StatesPostureAndInitialAnimation) {
    auto* actor = MakeActor();
    actor->SetStates(VLposture(10), VLactionState(2));
    EXPECT_EQ(actor->mpSprite->mulPosture, 10u);
    EXPECT_EQ(actor->mulActionState, 2u);
    // Animation 158 leaves the posture at 10 while 159 changes it to 8, so an initial animation
    // may bring a posture with it but need not.
    actor->SetInitialAnimation(VLanimation(158));
    EXPECT_EQ(actor->mpSprite->mulPosture, 10u);
    actor->SetInitialAnimation(VLanimation(159));
    EXPECT_EQ(actor->mpSprite->mulPosture, 8u);
    EXPECT_FALSE(actor->IsDead()) << "an actor of the actor core is alive";
    // This actor has not been updated and has no current element; it answers with the idle
    // command.
    EXPECT_EQ(actor->GetCommand(), 161u);
}

// The end of one element clears the reserved points, the reserved element, the current element and
// order, the goal and the validity of the increment. Anything left over would be taken up by the
// next command.
TEST_F(ActorPipelineTest, TheEndOfAnElementClearsWhatTheActorKeptForIt) {
    auto* actor = MakeActor();
    actor->mlistReservedPoints.InsertLast(KXGeoPoint2D(1.0f, 2.0f));
    actor->mpReservedElement = actor;
    Element* hold = Give(*actor, 18);
    actor->mpSprite->mpointGoal = KXGeoPoint2D(5.0f, 5.0f);
    actor->mpSprite->mulIncrementValidity = 3;
    // While the front order plays animation 302 the reservations stay.
    hold->mlistOrders[0]->meAnimation = VLanimation(302);
    Element other(1, VLcommand(60), actor);
    // The card is for another element, sent while the current one is still at its front order.
    // With animation 302 there, the reserved point must survive.
    actor->SendCondolationCard(&other);
    EXPECT_EQ(actor->mlistReservedPoints.GetSize(), 1);
    // The animation is put back, otherwise the reservations would outlive this end as well.
    hold->mlistOrders[0]->meAnimation = VLanimation(292);
    hold->SetState(Element::StateFinished, Element::LaterLevels);
    EXPECT_EQ(actor->mlistReservedPoints.GetSize(), 0);
    EXPECT_EQ(actor->mpReservedElement, nullptr);
    EXPECT_EQ(actor->mpCurrentElement, nullptr);
    EXPECT_EQ(actor->mpCurrentOrder, nullptr);
    EXPECT_EQ(actor->mpSprite->mpointGoal, KXGeoPoint2D(0.0f, 0.0f));
    EXPECT_EQ(actor->mpSprite->mulIncrementValidity, 0u);
}

// The map reaches from 0 to 16 x 64 = 1024, so (500, 500) lies inside and x = -30 outside.
TEST_F(ActorPipelineTest, AWalkOffOrOntoTheMapEndsWithTheActorInOrOutOfTheGame) {
    // The map is 16 x 16 cells of 64.
    for (const auto& [point, inside] :
         {std::pair<KXGeoPoint2D, bool>{{500.0f, 500.0f}, true}, {{-30.0f, 500.0f}, false}}) {
        auto* actor = MakeActor(point);
        // Both flags start opposite to the expected result, so the test cannot pass when nothing
        // is changed.
        actor->mbActive = !inside;
        actor->mbOffMap = inside;
        Movement* walk = Walk(*actor, point, 0x2);
        actor->SendCondolationCard(walk);
        EXPECT_EQ(actor->mbActive, inside);
        EXPECT_EQ(actor->mbOffMap, !inside);
        EXPECT_EQ(actor->mpSprite->mbAuxiliaryFlagC, inside) << "the passage mark";
        // The walk was never launched; the test still owns it and deletes it.
        delete walk;
    }
}

// An element stops when its priority number is at least the one given: 8 survives Stop(9) and ends
// at Stop(8). The idle element has 9 and would fall under Stop(8), but it is left running. A
// queued element is stopped and taken off the list.
TEST_F(ActorPipelineTest, StoppingLeavesTheIdleElementAndStopsWhatWaitsToBeLaunched) {
    auto* actor = MakeActor();
    Tick(*actor);
    Element* idle = actor->mpIdleElement;
    auto* queued = new Element(1, VLcommand(18), actor);
    Manager().LaunchSequenceElement("", 0, queued);
    actor->Stop(VLpriority(8));
    EXPECT_EQ(idle->meState, Element::StateRunning);
    EXPECT_EQ(queued->meState, Element::StateStopped);
    EXPECT_FALSE(Manager().IsOnToBeLauchedList(queued));

    Element* hold = Give(*actor, 18, 8);
    actor->Stop(VLpriority(9));
    EXPECT_EQ(hold->meState, Element::StateRunning) << "priority 8 is below 9";
    actor->Stop(VLpriority(8));
    EXPECT_EQ(hold->meState, Element::StateStopped);
}

// The manager is not updated between the calls, so the launched elements stay on the list and can
// be counted: 77 at index 0, 78 at index 1, and nothing for the other two calls.
TEST_F(ActorPipelineTest, CrouchingAndStandingUpWithoutAMovementAreCommandsOfTheirOwn) {
    auto* actor = MakeActor();
    actor->MakeCrouched();
    ASSERT_EQ(Manager().mlistToGo.GetSize(), 1);
    EXPECT_EQ(Manager().mlistToGo[0]->meCommand, 77u);
    actor->MakeUpright();
    EXPECT_EQ(Manager().mlistToGo[1]->meCommand, 78u);
    actor->MakeSlow();
    actor->MakeFast();
    EXPECT_EQ(Manager().mlistToGo.GetSize(), 2) << "slowing and hurrying launch nothing";
}

// Here the four changes go to the path request instead of becoming commands of their own, so the
// manager's list stays empty.
TEST_F(ActorPipelineTest, AMovementWaitingForItsPathPassesTheChangesToItsRequest) {
    auto* actor = MakeActor();
    // An unreachable goal rules out the straight walk (command 22), so the movement has to ask for
    // a path and waits as command 23.
    mLevel.mbReachable = false;
    Movement* walk = Walk(*actor, KXGeoPoint2D(300.0f, 100.0f), 0);
    Give(walk);
    ASSERT_EQ(walk->meCommand, 23u);
    PathFinder().mCalls.clear();
    actor->MakeCrouched();
    actor->MakeUpright();
    actor->MakeSlow();
    actor->MakeFast();
    EXPECT_EQ(PathFinder().mCalls, (std::vector<std::string>{"MakeCrouched(ptr)", "MakeUpright(ptr)", "MakeSlow(ptr)",
                                                             "MakeFast(ptr)"}));
    EXPECT_EQ(Manager().mlistToGo.GetSize(), 0);

    // Running is refused in postures 11 and 15 and in a flagged area.
    PathFinder().mCalls.clear();
    actor->SetPosture(VLposture(11));
    actor->MakeFast();
    // Back to an ordinary posture, so that the second refusal can come from the flagged area
    // alone.
    actor->SetPosture(VLposture(1));
    VLSectorMotionArea area;
    area.mbAreaFlag = true;
    actor->mpSprite->mpSector = &area;
    actor->MakeFast();
    EXPECT_TRUE(PathFinder().mCalls.empty());
    // The area is a local; the sprite must not keep a pointer to it past the end of the test.
    actor->mpSprite->mpSector = nullptr;
}

// The translation throws the old order away and makes a new one. The command stays 22, the list
// again holds one order, and mpCurrentOrder must point to that one; the changed number proves it
// is not the old order.
TEST_F(ActorPipelineTest, AStraightMovementIsTranslatedAfreshWhenMovementsAreInvalidated) {
    auto* actor = MakeActor();
    // Walking already (action state 2) and without a stop (0x40): no transition is fitted on.
    actor->mulActionState = VLactionState(2);
    Movement* walk = Walk(*actor, KXGeoPoint2D(300.0f, 100.0f), 0x1 | 0x40);
    Give(walk);
    ASSERT_EQ(walk->meCommand, 22u);
    const uint32_t before = actor->mpCurrentOrder->mulID;
    actor->InvalidateMovements();
    EXPECT_EQ(walk->meCommand, 22u);
    ASSERT_EQ(walk->mlistOrders.GetSize(), 1);
    EXPECT_EQ(actor->mpCurrentOrder, walk->mlistOrders[0]);
    EXPECT_NE(actor->mpCurrentOrder->mulID, before);
}

// The fall goes along +x from (100, 100). The soldier at offset (10, 5) and the playable character
// at (8, -5) are hit. Left out are the one behind at (-10, 0), the one at (12, 12), about 17 away
// and 45 degrees to the side, and the crouched one, though it is nearest at 5.
TEST_F(ActorPipelineTest, AFallingActorKnocksOverTheStandingHumansAheadOfIt) {
    auto* faller = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    faller->mpSprite->mvIncrement3D = KXGeoVector3D(1.0f, 0.0f, 0.0f);
    auto* ahead = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(110.0f, 105.0f));
    auto* behind = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(90.0f, 100.0f));
    auto* far = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(112.0f, 112.0f));
    auto* crouched = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(105.0f, 100.0f));
    crouched->SetPosture(VLposture(10));
    auto* pc = MakeActor<zrtest::TestPC>(KXGeoPoint2D(108.0f, 95.0f));
    faller->ApplyDominoEffect(faller);
    std::vector<VLElement*> victims;
    for (int32_t i = 0; i < Manager().mlistToGo.GetSize(); ++i) {
        const Element* element = Manager().mlistToGo[i];
        EXPECT_EQ(element->meCommand, 42u);
        EXPECT_EQ(element->muwLevel, 1u);
        victims.push_back(element->mpActor);
    }
    // The order matters in this comparison: the victims come in the order in which they were made.
    EXPECT_EQ(victims, (std::vector<VLElement*>{ahead, pc}));
    (void)behind;
    (void)far;

    Manager().mlistToGo.Destroy();
    // An increment along z alone gives no direction on the ground, so nobody can be ahead of the
    // faller.
    faller->mpSprite->mvIncrement3D = KXGeoVector3D(0.0f, 0.0f, 2.0f);
    faller->ApplyDominoEffect(faller);
    EXPECT_EQ(Manager().mlistToGo.GetSize(), 0) << "no horizontal motion";
}

// Without a material sector the distance is 0. With one, the result is kept together with the
// point it was measured at, and measured again once the actor stands elsewhere.
TEST_F(ActorPipelineTest, TheMaterialBoundaryIsMeasuredAgainOnlyWhenTheActorHasMoved) {
    auto* actor = MakeActor(KXGeoPoint2D(10.0f, 10.0f));
    EXPECT_EQ(actor->GetDistanceToBoundaryOfMaterialSector(), 0.0f);
    VLSector material(VLsectorTypeMaterial);
    for (const KXGeoPoint2D& corner :
         {KXGeoPoint2D(0, 0), KXGeoPoint2D(100, 0), KXGeoPoint2D(100, 100), KXGeoPoint2D(0, 100)}) {
        material.AddLast(corner);
    }
    actor->mpMaterialSector = &material;
    const float first = actor->GetDistanceToBoundaryOfMaterialSector();
    EXPECT_EQ(first, material.GetApproximativeDistanceToBoundary(KXGeoPoint2D(10.0f, 10.0f), 1.7434468f));
    EXPECT_EQ(actor->mMaterialDistancePoint, KXGeoPoint2D(10.0f, 10.0f));
    // A false value is planted in the cache. Getting 77 back shows that nothing was measured for
    // the unchanged point; after the move to (50, 40) it must be gone.
    actor->mfMaterialDistance = 77.0f;
    EXPECT_EQ(actor->GetDistanceToBoundaryOfMaterialSector(), 77.0f) << "the cache holds for the same point";
    Place(*actor, KXGeoPoint2D(50.0f, 40.0f));
    EXPECT_EQ(actor->GetDistanceToBoundaryOfMaterialSector(),
              material.GetApproximativeDistanceToBoundary(KXGeoPoint2D(50.0f, 40.0f), 1.7434468f));
    // The sector is a local, so the actor lets go of it before the test ends.
    actor->mpMaterialSector = nullptr;
}

// A position set as pending waits for the actor's next update and is applied once, after which its
// flag is down.
TEST_F(ActorPipelineTest, APendingPositionIsAppliedAtTheNextUpdate) {
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    actor->mbPendingMapPosition = true;
    actor->mPendingMapPosition = KXGeoPoint2D(130.0f, 140.0f);
    Tick(*actor);
    EXPECT_FALSE(actor->mbPendingMapPosition);
    EXPECT_EQ(actor->mpSprite->mpointMap, KXGeoPoint2D(130.0f, 140.0f));
    // The move box follows the new point, 4 to either side and 2 up and down: 130 gives 126 to
    // 134, 140 gives 138 to 142. The display depth is the y of the map point.
    EXPECT_EQ(actor->mpSprite->mboxMoveMap, KXGeoBoundingBox2D(126.0f, 138.0f, 134.0f, 142.0f));
    EXPECT_EQ(Sprite(*actor).mfDisplayDepth, 140.0f);

    actor->mbPending3DPosition = true;
    actor->mPending3DPosition = KXGeoVector3D(50.0f, 80.0f, 20.0f);
    Tick(*actor);
    EXPECT_FALSE(actor->mbPending3DPosition);
    // Height is taken off y on the map: (50, 80) at height 20 becomes (50, 80 - 20) = (50, 60).
    EXPECT_EQ(actor->mpSprite->mpointMap, KXGeoPoint2D(50.0f, 60.0f));
}

// The script of a watched actor: its handlers count and keep their arguments.
const char* const kWatcher = R"(
class Watcher
member int calls
member int newest
member int previous
member int message
member int started
function Initialize
 temp one
 BeginFunction
 Affect0ConstantInteger started, 1
 Return
function ActionChange a b
 temp one
 BeginFunction
 GetParam newest, a
 GetParam previous, b
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd calls, calls, one
 Return
function ProcessMessage x y z
 temp t hundred
 BeginFunction
 Affect0ConstantInteger hundred, 100
 GetParam message, x
 Affect2IntegerMult message, message, hundred
 GetParam t, y
 Affect2IntegerAdd message, message, t
 Affect2IntegerMult message, message, hundred
 GetParam t, z
 Affect2IntegerAdd message, message, t
 Return
function Calls
 BeginFunction
 ReturnVal calls
function Newest
 BeginFunction
 ReturnVal newest
function Previous
 BeginFunction
 ReturnVal previous
function Message
 BeginFunction
 ReturnVal message
function Started
 BeginFunction
 ReturnVal started
)";

// The toolbox takes a plain function, which cannot capture a local of the test, so the switch is a
// global. It keeps its value between tests, hence the explicit true before use.
bool gScriptsOn = true;
bool ScriptsOn() { return gScriptsOn; }

// Animation 291 is the value held before any report. With scripts off it must stay, so that the
// change to 3 is still news when scripts come on and the handler receives 3 as new and 291 as old.
TEST_F(ActorPipelineTest, AnAnimationChangeReachesTheScriptOnceAndOnlyWithScriptsOn) {
    zrtest::ScriptTest::Load(kWatcher);
    gScriptsOn = true;
    Toolbox::SetScriptsSwitch(&ScriptsOn);
    auto* actor = MakeActor();
    actor->InitializeScript("Watcher");
    EXPECT_TRUE(actor->mbScriptBound);
    EXPECT_EQ(actor->mstrScriptClass, "Watcher");
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*actor, "Started", {}), 1u) << "Initialize ran";

    gScriptsOn = false;
    // This tick already launches the idle element. Its animation is not reported, and
    // mulReportedAnimation is not moved on either, or the change would be lost to the script.
    Tick(*actor);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*actor, "Calls", {}), 0u);
    EXPECT_EQ(actor->mulReportedAnimation, 291u);

    gScriptsOn = true;
    Tick(*actor);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*actor, "Calls", {}), 1u);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*actor, "Newest", {}), 3u) << "the idle element's first order";
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*actor, "Previous", {}), 291u);
    EXPECT_EQ(actor->mulReportedAnimation, 3u);
    EXPECT_EQ(mScriptSide.mpScriptThis, nullptr) << "the current object is put back";
    Tick(*actor, 2);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*actor, "Calls", {}), 1u) << "the same animation is not reported again";
}

// The handler packs its three arguments into one number: (12 x 100 + 34) x 100 + 56 = 123456, so
// an exchanged or missing argument shows up in the result.
TEST_F(ActorPipelineTest, AMessageForTheScriptReachesItsHandlerWithTheActorAsCurrentObject) {
    zrtest::ReportLog reports;
    auto* actor = MakeActor();
    auto* message = Generic(*actor, 15);
    message->SetProperty(VLfield(3), 12);
    message->SetProperty(VLfield(4), 34);
    message->SetProperty(VLfield(5), 56);
    // Launching is enough; the message is finished without a tick. With no script class it is
    // finished too, and a report is made instead of a call.
    Manager().LaunchSequenceElement("", 0, message);
    EXPECT_EQ(message->meState, Element::StateFinished);
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"Can't process a send message command on a npc without a script class"}));

    zrtest::ScriptTest::Load(kWatcher);
    actor->InitializeScript("Watcher");
    // A value other than null is planted as the current object, so that the check at the end tells
    // putting it back from merely clearing it.
    mScriptSide.mpScriptThis = &mBus;
    auto* bound = Generic(*actor, 15);
    bound->SetProperty(VLfield(3), 12);
    bound->SetProperty(VLfield(4), 34);
    bound->SetProperty(VLfield(5), 56);
    Manager().LaunchSequenceElement("", 0, bound);
    EXPECT_EQ(bound->meState, Element::StateFinished);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*actor, "Message", {}), 123456u);
    EXPECT_EQ(mScriptSide.mpScriptThis, &mBus);
}

// Binding to an unknown class does not return to the caller; the fatal report names the class that
// was asked for.
TEST_F(ActorPipelineTest, AScriptClassTheBytecodeLacksIsFatal) {
    zrtest::ScriptTest::Load(kWatcher);
    auto* actor = MakeActor();
    EXPECT_FATAL_REPORT(actor->InitializeScript("Nobody"),
                        "ICH GLAUB' DEIN SCHWEIN PFEIFT : Structural error in VLM, an Actor has got the script "
                        "reference <Nobody> that does not exist !");
}

// Animation 40 is given 9 frames. Field 37 names the animation to replace and field 38 its
// replacement, so 2 lasts 9 frames afterwards and 4 again once it is restored. Both elements
// finish on launch.
TEST_F(ActorPipelineTest, AnAnimationOfTheSpriteIsReplacedAndRestoredAtOnce) {
    auto* actor = MakeActor();
    actortest::ScriptAnimation(*actor, 40, 9);
    auto* replace = Generic(*actor, 170);
    replace->SetProperty(VLfield(37), static_cast<int32_t>(2));
    replace->SetProperty(VLfield(38), static_cast<int32_t>(40));
    Manager().LaunchSequenceElement("", 0, replace);
    EXPECT_EQ(replace->meState, Element::StateFinished);
    EXPECT_EQ(Sprite(*actor).GetTimeForAnim(VLanimation(2)), 9u);
    auto* restore = Generic(*actor, 171);
    restore->SetProperty(VLfield(37), static_cast<int32_t>(2));
    Manager().LaunchSequenceElement("", 0, restore);
    EXPECT_EQ(restore->meState, Element::StateFinished);
    EXPECT_EQ(Sprite(*actor).GetTimeForAnim(VLanimation(2)), 4u);
}

// Where the actor is now (mvecInside) is compared with where it was counted (mvecOccupants).
// Inside but not counted is an entry, counted but not inside an exit; for both or neither nothing
// may be called, so a zone does not see a second entry.
TEST_F(ActorPipelineTest, AfterAFlightTheActorEntersTheZonesItLandedInAndLeavesTheOthers) {
    auto* actor = MakeActor();
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    grid.SetLayerCount(1);
    auto* landed = new zrtest::ScriptZoneDouble();
    auto* left = new zrtest::ScriptZoneDouble();
    auto* stayed = new zrtest::ScriptZoneDouble();
    auto* elsewhere = new zrtest::ScriptZoneDouble();
    landed->mvecInside = {actor};
    left->mvecOccupants = {actor};
    stayed->mvecInside = {actor};
    stayed->mvecOccupants = {actor};
    // The plain motion sector is there on purpose: the grid holds other sectors besides script
    // zones, and the search must pass over them.
    for (VLSector* sector : std::initializer_list<VLSector*>{new VLSector(VLsectorTypeMotion), landed, left, stayed,
                                                             elsewhere}) {
        grid.AddSector(sector, 0, false);
    }
    actor->UpdateScriptSectorsAfterFlight();
    EXPECT_EQ(landed->mulEntries, 1u);
    EXPECT_EQ(landed->mvecOccupants, std::vector<const VLElement*>{actor});
    EXPECT_EQ(left->mulExits, 1u);
    EXPECT_TRUE(left->mvecOccupants.empty());
    EXPECT_EQ(stayed->mulEntries + stayed->mulExits, 0u);
    EXPECT_EQ(elsewhere->mulEntries + elsewhere->mulExits, 0u);
}

}  // namespace
