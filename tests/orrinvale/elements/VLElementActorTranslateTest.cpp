// Command translation: arrival tests, moves and their path requests, placing and turning, idling
// and waiting, the generic animations, and the choice of a movement's animation.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using actortest::ActorTest;
using actortest::Element;
using actortest::Movement;

using ActorTranslateTest = ActorTest;

TEST_F(ActorTranslateTest, AnArrivalTestFinishesWithinItsDistanceAndFiveAndStopsBeyond) {
    auto* sought = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    struct Row {
        KXGeoPoint2D point;
        uint32_t state;
    };
    // Distance 10: within 14.9 on the larger axis it has arrived, from 15.0 on it has not.
    for (const Row& row : {Row{{114.9f, 100.0f}, Element::StateFinished}, Row{{115.0f, 100.0f}, Element::StateStopped},
                           Row{{90.0f, 85.1f}, Element::StateFinished}, Row{{100.0f, 85.0f}, Element::StateStopped}}) {
        auto* actor = MakeActor();
        auto* check = new Movement(1, VLcommand(2), actor, VLanimation(0), row.point, sought, 10.0f, 0);
        Give(check);
        EXPECT_EQ(check->meState, row.state) << row.point.x << ", " << row.point.y;
    }
    // With a sector: whether the sought element stands in it.
    VLSector street(VLsectorTypeMotion), square(VLsectorTypeMotion);
    // With a sector on the movement, distance no longer matters: the point (0, 0) is far from the
    // sought element and the distance is 0, yet the test finishes when the sectors match.
    sought->mpSprite->mpSector = &street;
    for (VLSector* sector : {&street, &square}) {
        auto* actor = MakeActor();
        auto* check = new Movement(1, VLcommand(2), actor, VLanimation(0), KXGeoPoint2D(0.0f, 0.0f), sought, 0.0f, 0);
        check->mpSector = sector;
        Give(check);
        EXPECT_EQ(check->meState, sector == &street ? Element::StateFinished : Element::StateStopped);
    }
    // Both sectors are locals of this test, so the sought actor must not keep pointing at one of
    // them.
    sought->mpSprite->mpSector = nullptr;
}

// Both the actor and the seek can carry a post-seek sequence, and one arrival launches just one of
// them. The actor's own has precedence; the seek's is launched only when the actor has none.
TEST_F(ActorTranslateTest, ASeekOfItselfArrivesAtOnceAndLaunchesTheActorsPostSeekSequenceFirst) {
    auto* actor = MakeActor();
    auto* own = new VLSequence();
    (new Element(1, VLcommand(18), actor))->AppendToSequence(own);
    actor->mpPostSeekSequence = own;
    auto* seek = new Movement(1, VLcommand(21), actor, VLanimation(6), actor, 4.0f, 0);
    auto* its = new VLSequence();
    (new Element(1, VLcommand(60), actor))->AppendToSequence(its);
    seek->mpPostSeekSequence = its;
    Give(seek);
    EXPECT_EQ(seek->meState, Element::StateFinished);
    EXPECT_EQ(actor->mpPostSeekSequence, nullptr);
    EXPECT_TRUE(Manager().Exists(own));
    EXPECT_EQ(seek->mpPostSeekSequence, its) << "kept while the actor had one of its own";
    EXPECT_FALSE(Manager().Exists(its));

    // The first arrival has emptied the actor's pointer, so this second seek reaches the case
    // where its own sequence is launched and its pointer cleared.
    auto* again = new Movement(1, VLcommand(21), actor, VLanimation(6), actor, 4.0f, 0);
    auto* next = new VLSequence();
    (new Element(1, VLcommand(60), actor))->AppendToSequence(next);
    again->mpPostSeekSequence = next;
    Give(again);
    EXPECT_EQ(again->mpPostSeekSequence, nullptr);
    EXPECT_TRUE(Manager().Exists(next));
}

TEST_F(ActorTranslateTest, AWalkOfItselfFinishes) {
    auto* actor = MakeActor();
    auto* walk = new Movement(1, VLcommand(20), actor, VLanimation(6), actor, 4.0f, 0);
    Give(walk);
    EXPECT_EQ(walk->meState, Element::StateFinished);
}

// Flag 0x1 or 0x2 makes a walk straight. The level is set to call everything unreachable, so a
// walk that asked would end up with a path request; that none is made, and that the count of
// reachability calls is zero, shows the question is skipped.
TEST_F(ActorTranslateTest, AStraightWalkIsOneOrderAndNeverAPathRequest) {
    auto* target = MakeActor(KXGeoPoint2D(300.0f, 100.0f));
    mLevel.mbReachable = false;
    for (uint32_t flags : {0x1u, 0x2u, 0x11u, 0x405u}) {
        SCOPED_TRACE(flags);
        auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
        // A value other than zero, so that the reset under flag 0x2 can be seen and the other
        // flags can be seen to leave it alone.
        actor->mpSprite->mcAntiVibration = 2;
        // Walking already (action state 2) and without a stop (0x40): no transition is fitted on.
        actor->mulActionState = VLactionState(2);
        auto* walk = new Movement(1, VLcommand(20), actor, VLanimation(6), KXGeoPoint2D(300.0f, 100.0f), target, 7.0f,
                                  flags | 0x40);
        Give(walk);
        // Translation rewrites the command of the element itself: 20 becomes 22 for a walk that
        // has its orders, and 23 for one that still waits for its path.
        EXPECT_EQ(walk->meCommand, 22u);
        ASSERT_EQ(walk->mlistOrders.GetSize(), 1);
        const VLOrder* order = walk->mlistOrders[0];
        EXPECT_EQ(order->meAnimation, 6u);
        EXPECT_EQ(order->mptTarget, KXGeoPoint2D(300.0f, 100.0f));
        // The distance given to the movement travels on in the order's mfValue.
        EXPECT_EQ(order->mfValue, 7.0f);
        // 0x405 is 0x1 with 0x4 and 0x400 added; this is the one combination here whose order does
        // not carry the target element.
        EXPECT_EQ(order->mpElement, flags == 0x405 ? nullptr : target);
        EXPECT_EQ(order->mbParam2, (flags & 0x10) != 0) << "walking backwards";
        EXPECT_TRUE(PathFinder().mvecRequests.empty());
        EXPECT_EQ(actor->mpSprite->mcAntiVibration, flags == 0x2 ? 0 : 2) << "reset for a straight walk off the map";
    }
    EXPECT_EQ(mLevel.Count("IsReachableThick"), 0u);
}

TEST_F(ActorTranslateTest, AReachableGoalIsWalkedStraightAndAnUnreachableOneWaitsForAPath) {
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    Movement* walk = Walk(*actor, KXGeoPoint2D(400.0f, 100.0f), 0);
    Give(walk);
    EXPECT_EQ(walk->meCommand, 22u);
    // The last argument (4, 2) is half the size of the actor's body, in keeping with the box (96,
    // 98) to (104, 102) that is tested around (100, 100) when its standing place is checked.
    EXPECT_EQ(mLevel.mCalls.back(), "IsReachableThick((100, 100), (400, 100), 0, (4, 2))");

    // A player character's request gets priority 0 and that of another actor 1; the rest of the
    // request is the same for both.
    for (const auto& [pc, priority] : {std::pair<bool, uint8_t>{true, 0}, {false, 1}}) {
        SCOPED_TRACE(pc);
        mLevel.mbReachable = false;
        const KXGeoPoint2D start(100.0f, 100.0f);
        VLElementActor* walker =
            pc ? static_cast<VLElementActor*>(MakeActor<zrtest::TestPC>(start)) : MakeActor(start);
        walker->mpSprite->musPathFinderIndex = 3;
        auto* target = MakeActor(KXGeoPoint2D(400.0f, 100.0f));
        auto* far = new Movement(1, VLcommand(20), walker, VLanimation(6), KXGeoPoint2D(400.0f, 100.0f), target, 5.0f,
                                 0x10);
        // Drops the request of the previous walker, so that exactly one is left to examine after
        // this walk is given.
        PathFinder().DiscardRequests();
        Give(far);
        EXPECT_EQ(far->meCommand, 23u);
        // Until the path is there, the element holds a single waiting order, 292, instead of a
        // walk order.
        EXPECT_EQ(Animations(far), std::vector<uint32_t>{292});
        ASSERT_EQ(PathFinder().mvecRequests.size(), 1u);
        const VLpathRequest& request = *PathFinder().mvecRequests[0];
        EXPECT_EQ(request.mubPriority, priority);
        EXPECT_EQ(request.mpActor, walker);
        // The request points back at the waiting element, and the distance of 5 goes along as the
        // end value. Both have to match the element, since its orders are still to come from this
        // request.
        EXPECT_EQ(request.mpSequenceElement, far);
        EXPECT_EQ(request.mpointStart, KXGeoPoint2D(100.0f, 100.0f));
        EXPECT_EQ(request.mpointGoal, KXGeoPoint2D(400.0f, 100.0f));
        EXPECT_EQ(request.mpTarget, target);
        EXPECT_EQ(request.muwLayer, 0u);
        EXPECT_EQ(request.muwSector, 0xFFFFu);
        EXPECT_EQ(request.muwPathFinderIndex, 3u);
        EXPECT_EQ(request.meAnimation, 6u);
        EXPECT_EQ(request.mulOrderFlag, 1u);
        EXPECT_EQ(request.mfEndValue, 5.0f);
    }
}

// The standing place is checked before the walk is laid out, and a better place is looked for only
// when the check fails. The walks have flag 0x1, so the reachability of the goal plays no part.
TEST_F(ActorTranslateTest, AnActorStandingWhereABodyMayNotStandIsMovedToAFreePlaceFirst) {
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    mLevel.mbAuthorised = false;
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(120.0f, 90.0f);
    Give(Walk(*actor, KXGeoPoint2D(400.0f, 100.0f), 0x1));
    EXPECT_EQ(mLevel.mCalls[0], "IsPositionAutorized((96, 98), (104, 102), 0)");
    // The search box is the body's box with 0.5 added on each side: 96 becomes 95.5 and 104
    // becomes 104.5.
    EXPECT_EQ(mLevel.mCalls[1], "FindAutorizedPosition((95.5, 97.5), (104.5, 102.5), 0)") << "grown by 0.5";
    EXPECT_EQ(actor->mpSprite->mpointMap, KXGeoPoint2D(120.0f, 90.0f));
    EXPECT_EQ(actor->mpSprite->mulPositionValidity, VLPositionInterface::ValidAll);

    auto* stuck = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    // The level still refuses the standing place but now offers no other. That is not a failure of
    // the walk: the position stays and the command still becomes 22.
    mLevel.mbFreePlace = false;
    Give(Walk(*stuck, KXGeoPoint2D(400.0f, 100.0f), 0x1));
    EXPECT_EQ(stuck->mpSprite->mpointMap, KXGeoPoint2D(100.0f, 100.0f)) << "no place: it stays";
    EXPECT_EQ(stuck->mpCurrentElement->meCommand, 22u) << "and walks all the same";
}

TEST_F(ActorTranslateTest, ACharacterThatCannotMoveSaysSoAndADeadActorIsReported) {
    auto* pc = MakeActor<zrtest::TestPC>();
    pc->SetPosture(VLposture(23));
    // A walk of an animation without transitions reaches the translation in any posture.
    Movement* walk = Walk(*pc, KXGeoPoint2D(400.0f, 100.0f), 0x1, 187);
    Give(walk);
    EXPECT_EQ(walk->meState, Element::StateMerged);
    ASSERT_EQ(pc->mvecSpoken.size(), 1u);
    EXPECT_EQ(pc->mvecSpoken[0].muwLine, 14u);
    EXPECT_EQ(pc->mvecSpoken[0].muwFirst, 0u);
    EXPECT_EQ(pc->mvecSpoken[0].muwSecond, 255u);

    // A local actor whose only difference is that it is dead, which is enough to reach the report.
    struct Dead : zrtest::TestActor {
        bool IsDead() const override { return true; }
    };
    zrtest::ReportLog reports;
    auto* dead = MakeActor<Dead>();
    Movement* corpse = Walk(*dead, KXGeoPoint2D(400.0f, 100.0f), 0x1);
    // Translate is called directly and the element is never given to the manager, so the test can
    // inspect it unchanged and has to delete it itself.
    dead->Translate(corpse, VLcommand(0));
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"VERBOTEN: Dead man walking !"});
    EXPECT_EQ(corpse->mlistOrders.GetSize(), 0);
    EXPECT_EQ(corpse->meCommand, 20u) << "left untouched";
    delete corpse;
}

// In a sector with the building type there is no walk to be seen: the position jumps to the goal
// during translation and the element finishes without waiting for a frame.
TEST_F(ActorTranslateTest, InABuildingTheActorStepsToItsGoalAtOnce) {
    VLSector building(VLsectorTypeMotion | VLsectorTypeBuilding);
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    actor->mpSprite->mpSector = &building;
    Movement* walk = Walk(*actor, KXGeoPoint2D(130.0f, 110.0f), 0);
    Give(walk);
    EXPECT_EQ(walk->meState, Element::StateFinished);
    EXPECT_EQ(actor->mpSprite->mpointMap, KXGeoPoint2D(130.0f, 110.0f));

    // The last step of a seek there holds on (328), or launches what comes after the seek.
    Movement* seek = Walk(*actor, KXGeoPoint2D(140.0f, 110.0f), 0x4);
    Give(seek);
    // Flag 0x4 marks the step as part of a seek. With no post-seek sequence on the actor, the
    // element does not finish but gets the holding order 328.
    EXPECT_EQ(Animations(seek), std::vector<uint32_t>{328});
    actor->mpPostSeekSequence = new VLSequence();
    (new Element(1, VLcommand(60), actor))->AppendToSequence(actor->mpPostSeekSequence);
    // Kept aside because translation clears the actor's pointer, and the manager is asked about
    // the sequence afterwards.
    VLSequence* after = actor->mpPostSeekSequence;
    Movement* last = Walk(*actor, KXGeoPoint2D(140.0f, 110.0f), 0x4);
    actor->Translate(last, VLcommand(0));
    EXPECT_EQ(actor->mpPostSeekSequence, nullptr);
    EXPECT_TRUE(Manager().Exists(after));
    delete last;
    // The building is a local of this test, so the actor must not keep a pointer to it.
    actor->mpSprite->mpSector = nullptr;
}

// Directions wrap at 16, so the given 21 becomes 5. It is written to both the current and the
// target direction, which leaves the actor with nothing to turn towards. A placement into another
// sector is stopped and changes no position.
TEST_F(ActorTranslateTest, APlacementPutsTheActorFacingItsDirectionInItsOwnSectorOnly) {
    VLSector here(VLsectorTypeMotion), there(VLsectorTypeMotion);
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    actor->mpSprite->mpSector = &here;
    auto* place = new Movement(1, VLcommand(25), actor, KXGeoPoint2D(150.0f, 120.0f), &here, int16_t(21), 0);
    Give(place);
    EXPECT_EQ(place->meState, Element::StateFinished);
    EXPECT_EQ(actor->mpSprite->mpointMap, KXGeoPoint2D(150.0f, 120.0f));
    EXPECT_EQ(actor->mpSprite->musDirection, 5u);
    EXPECT_EQ(actor->mpSprite->musTargetDirection, 5u);
    auto* elsewhere = new Movement(1, VLcommand(25), actor, KXGeoPoint2D(10.0f, 10.0f), &there, int16_t(3), 0);
    Give(elsewhere);
    EXPECT_EQ(elsewhere->meState, Element::StateStopped);
    EXPECT_EQ(actor->mpSprite->mpointMap, KXGeoPoint2D(150.0f, 120.0f));
    actor->mpSprite->mpSector = nullptr;
}

// Seen from (100, 100), the point (200, 100) is to the right, direction 4, and the other actor at
// (100, 200) is below, direction 8. The facing 27 wraps at 16 to 11. In posture 3 command 26
// leaves the target direction at 0, while command 27 still sets it and only omits the order.
TEST_F(ActorTranslateTest, TurnsToAPointAFacingOrAnElement) {
    struct Row {
        uint32_t command, posture;
        KXGeoPoint2D point;
        int32_t facing;
        std::vector<uint32_t> orders;
        uint16_t target;
    };
    auto* other = MakeActor(KXGeoPoint2D(100.0f, 200.0f));
    const Row rows[] = {
        {26, 1, {200.0f, 100.0f}, 0, {50}, 4},
        {28, 1, {0.0f, 0.0f}, 27, {50}, 11},
        {26, 3, {200.0f, 100.0f}, 0, {}, 0},  // lying: nothing at all
        {27, 1, {}, 0, {50}, 8},
        {27, 3, {}, 0, {}, 8},  // lying: turned, without an order
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.command) + " in posture " + std::to_string(row.posture));
        auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
        actor->SetPosture(VLposture(row.posture));
        Element* element;
        if (row.command == 27) {
            element = new Movement(1, VLcommand(27), actor, VLanimation(0), other, 0.0f, 0);
        } else {
            auto* generic = Generic(*actor, row.command);
            // Both properties are set for commands 26 and 28 alike; the results show that 26 goes
            // by the point and 28 by the facing.
            generic->SetProperty(VLfield(8), row.point);
            generic->SetProperty(VLfield(0), row.facing);
            element = generic;
        }
        Manager().LaunchSequenceElement("", 0, element);
        // Written after the launch, so that the row's values are the ones in place when Translate
        // reads them.
        element->mePosture = VLposture(row.posture);
        element->meActionState = VLactionState(0);
        actor->Translate(element, VLcommand(0));
        EXPECT_EQ(Animations(element), row.orders);
        EXPECT_EQ(actor->mpSprite->musTargetDirection, row.target);
    }
}

// The action state matters only in some postures. In posture 12, states 4 and 6 give 113, 7 and 11
// give 106, and the others listed give 47. In posture 13, state 4 gives 116, 7 and 15 give 109,
// and the rest 45. Posture 1 gives 0 in both its states. The three commands share one table.
TEST_F(ActorTranslateTest, IdlingPlaysTheAnimationOfThePostureAndActionState) {
    struct Row {
        uint32_t posture, actionState, animation;
    };
    const Row rows[] = {{1, 0, 0},      {1, 9, 0},     {3, 0, 48},     {4, 0, 292},    {5, 3, 292},   {8, 0, 159},
                        {10, 2, 14},    {12, 0, 47},   {12, 3, 47},    {12, 4, 113},   {12, 6, 113},  {12, 7, 106},
                        {12, 11, 106},  {12, 12, 47},  {13, 4, 116},   {13, 7, 109},   {13, 15, 109}, {13, 12, 45},
                        {13, 0, 45},    {2, 0, 291},   {9, 0, 291},    {24, 0, 291}};
    auto* actor = MakeActor();
    for (uint32_t command : {161u, 160u, 169u}) {
        for (const Row& row : rows) {
            auto* element = Generic(*actor, command);
            // Posture and action state are put on the element, so one actor serves all rows
            // without being changed.
            element->mePosture = VLposture(row.posture);
            element->meActionState = VLactionState(row.actionState);
            actor->Translate(element, VLcommand(0));
            EXPECT_EQ(FrontAnimation(element), row.animation)
                << "command " << command << ", posture " << row.posture << ", action state " << row.actionState;
            delete element;
        }
    }
}

TEST_F(ActorTranslateTest, AWaitTakesItsCountdownAndTheGenericAnimationsTheirOrders) {
    auto* actor = MakeActor();
    auto* wait = Generic(*actor, 160);
    // Field 2 of a wait holds its length, and translation copies it to the actor's countdown.
    wait->SetProperty(VLfield(2), 42);
    actor->Translate(wait, VLcommand(0));
    EXPECT_EQ(actor->mlCountdown, 42);
    delete wait;
    for (uint32_t command = 164; command <= 167; ++command) {
        auto* play = Generic(*actor, command);
        actor->Translate(play, VLcommand(0));
        ASSERT_EQ(play->mlistOrders.GetSize(), 1);
        // The four commands map in order onto four neighbouring animations: 164 plays 284, and 167
        // plays 287.
        EXPECT_EQ(play->mlistOrders[0]->meAnimation, 284 + (command - 164));
        EXPECT_FALSE(play->mlistOrders[0]->mbParam3);
        delete play;
    }
    auto* hold = new Element(1, VLcommand(18), actor);
    actor->Translate(hold, VLcommand(0));
    EXPECT_EQ(Animations(hold), std::vector<uint32_t>{292});
    // These commands, the large 500 among them, pass through translation without an order and
    // without harm to the element.
    for (uint32_t command : {0u, 19u, 60u, 177u, 178u, 500u}) {
        Element other(1, VLcommand(command), actor);
        actor->Translate(&other, VLcommand(0));
        EXPECT_EQ(other.mlistOrders.GetSize(), 0) << command;
    }
    delete hold;
}

// In posture 1 the flag 0x8000 picks the faster result: 35 becomes 10 instead of 6, though an
// explicit 6 stays 6. A player character turns 303 and 304 into 6 and 10, where others keep them.
// States 8, 13 and 15 replace the walk by 303, 305 and 304. Postures 10, 11 and 15 force 16, 187
// and 201 whatever else was asked.
TEST_F(ActorTranslateTest, TheMovementAnimationFollowsPostureActionStateAndSpeed) {
    struct Row {
        uint32_t posture, actionState, animation;
        bool fast, pc;
        uint32_t result;
    };
    const Row rows[] = {
        {1, 2, 35, false, false, 6},   {1, 2, 35, true, false, 10},  {1, 0, 7, false, false, 6},
        {1, 0, 6, true, false, 6},     {1, 0, 10, false, false, 10}, {1, 16, 201, true, false, 10},
        {1, 0, 297, false, false, 6},  {1, 0, 303, false, true, 6},  {1, 0, 303, false, false, 303},
        {1, 0, 304, false, true, 10},  {1, 0, 304, false, false, 304}, {1, 0, 187, false, false, 6},
        {1, 0, 50, false, false, 50},  {1, 8, 6, false, false, 303}, {1, 15, 6, true, false, 304},
        {1, 13, 6, false, false, 305}, {1, 18, 187, false, false, 6}, {1, 18, 16, false, false, 16},
        {10, 0, 6, false, false, 16},  {11, 0, 6, false, false, 187}, {14, 0, 6, true, false, 6},
        {20, 0, 10, false, false, 10}, {15, 0, 6, false, false, 201}, {7, 0, 6, false, false, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.posture) + "/" + std::to_string(row.actionState) + " " +
                     std::to_string(row.animation));
        VLElementActor* actor = row.pc ? static_cast<VLElementActor*>(MakeActor<zrtest::TestPC>()) : MakeActor();
        actor->mulActionState = VLactionState(row.actionState);
        Movement* walk = Walk(*actor, KXGeoPoint2D(0.0f, 0.0f), row.fast ? 0x8000 : 0, row.animation);
        walk->mePosture = VLposture(row.posture);
        actor->DetermineMovementAnimation(walk);
        EXPECT_EQ(walk->meAnimation, row.result);
        // The walk is made without flag 0x10, so in posture 15 it is DetermineMovementAnimation
        // that adds it.
        EXPECT_EQ((walk->mulFlags & 0x10) != 0, row.posture == 15) << "backwards";
        delete walk;
    }
}

TEST_F(ActorTranslateTest, OnALiftTheMovementAnimationIsTheLiftsClimbUpOrDown) {
    // A ladder: its top door's side B at (100, 50), its bottom door's at (100, 150).
    VLSectorLift lift;
    lift.mulKind = VLliftKindLadder;
    VLDoor top, bottom;
    top.mpointB = KXGeoPoint2D(100.0f, 50.0f);
    bottom.mpointB = KXGeoPoint2D(100.0f, 150.0f);
    lift.mpTopDoor = &top;
    lift.mpBottomDoor = &bottom;
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    actor->mpSprite->mpSector = &lift;
    struct Row {
        uint32_t posture;
        KXGeoPoint2D to;
        const char* way;
    };
    // In postures 4 and 5 the goal decides: (100, 140) is down and (100, 60) is up. The goal (130,
    // 100), level with the actor and equally far from both doors, counts as down. In postures 1
    // and 3 the answer is up even though the goal lies below.
    for (const Row& row : {Row{4, {100.0f, 140.0f}, "down"}, Row{5, {100.0f, 60.0f}, "up"},
                           Row{4, {130.0f, 100.0f}, "down"}, Row{1, {100.0f, 140.0f}, "up"},
                           Row{3, {100.0f, 140.0f}, "up"}}) {
        SCOPED_TRACE(std::to_string(row.posture) + " " + row.way);
        Movement* walk = Walk(*actor, row.to, 0, 6);
        walk->mePosture = VLposture(row.posture);
        actor->DetermineMovementAnimation(walk);
        // The expected animation is asked of the lift itself, so this test fixes only which
        // direction is chosen, not which animation a ladder uses for it.
        const VLanimation expected = std::string(row.way) == "down" ? lift.GetActionDownwards(VLanimation(6))
                                                                    : lift.GetActionUpwards(VLanimation(6));
        EXPECT_EQ(walk->meAnimation, expected);
        delete walk;
    }
    // The lift and its doors are locals, so the actor is taken off the lift before they go.
    actor->mpSprite->mpSector = nullptr;
}

}  // namespace
