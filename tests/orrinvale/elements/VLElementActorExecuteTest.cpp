// Order execution on the scripted sprite: the rows of the animations played in place, walked and
// passed through, the idle orders and their draws, turning, lifts, door crossings and seeks, and
// the teleport.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"

namespace {

using actortest::ActorTest;
using actortest::Element;
using actortest::Movement;
using Actor = VLElementActor;

// Drives Execute by hand: a test makes an order, gives the actor a current element with Busy or
// Give, and calls Run once per frame. The answers mostly follow the scripted sprite of 4 frames: 1
// started, 0 effect, 2 goes on, 3 done, with 4 for an animation the actor cannot play.
class ActorExecuteTest : public ActorTest {
protected:
    // An order of the animation towards a point, owned by the test.
    VLOrder* Order(uint32_t animation, const KXGeoPoint2D& target = KXGeoPoint2D(0.0f, 0.0f)) {
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(animation);
        order->mptTarget = target;
        // Held through unique_ptr, so the raw pointers that tests keep stay valid while the vector
        // grows.
        mvecOrders.emplace_back(order);
        return order;
    }
    // The actor carries out a hold (command 18), or a straight walk when `movement`.
    Element* Busy(VLElementActor& actor, bool movement) {
        // The same animation may play in place or as a walk: Execute goes by the kind of element
        // being carried out, so animations 8, 12 and 17 behave differently depending on which one
        // is given here.
        if (movement) {
            return Give(Walk(actor, KXGeoPoint2D(900.0f, 100.0f), 0x1));
        }
        return Give(actor, 18);
    }
    // Execute as the update calls it: the new-order flag for a new id, cleared after.
    uint32_t Run(VLElementActor& actor, VLOrder* order) {
        // An order counts as new when its id differs from the last one executed. Calling Run twice
        // with one order raises the flag on the first call only; an order given a new id raises it
        // again.
        if (order->mulID != actor.mulLastOrderId) {
            actor.mbNewOrder = true;
            actor.mulLastOrderId = order->mulID;
        }
        const uint32_t status = actor.Execute(order);
        // Cleared after each call, or the next frame would be taken for the start of another
        // order.
        actor.mbNewOrder = false;
        return status;
    }
    // A state nothing sets, to see whether a row set the states.
    static void Unset(VLElementActor& actor) {
        // No row expects posture 2 or action state 99, so a later match means the call itself
        // wrote them.
        actor.mpSprite->mulPosture = VLposture(2);
        actor.mulActionState = VLactionState(99);
    }
    static bool StatesAre(const VLElementActor& actor, uint32_t posture, uint32_t actionState) {
        return actor.mpSprite->mulPosture == posture && actor.mulActionState == actionState;
    }
    size_t StatureMessages() const {
        size_t count = 0;
        for (const zrtest::RecordedMessage& message : mBus.mvecMessages) {
            count += message.Is(VLtypeMessageSimple, 34) ? 1 : 0;
        }
        return count;
    }

    std::vector<std::unique_ptr<VLOrder>> mvecOrders;
};

TEST_F(ActorExecuteTest, AFrozenActorAnswersTwoForAnythingAndWithoutAnOrderThree) {
    auto* actor = MakeActor();
    actor->mbFrozen = true;
    // Animations 14 and 329 would answer 4 on an actor that is not frozen, so the frozen state
    // must win over the choice by animation.
    for (uint32_t animation : {0u, 2u, 14u, 50u, 292u, 295u, 329u}) {
        EXPECT_EQ(actor->Execute(Order(animation)), Actor::StatusGoesOn) << animation;
    }
    EXPECT_TRUE(mBus.mvecMessages.empty()) << "nothing was done";
    actor->mbFrozen = false;
    EXPECT_EQ(actor->Execute(nullptr), Actor::StatusDone);
}

TEST_F(ActorExecuteTest, AnimationsTheActorCoreDoesNotPlayAnswerFour) {
    auto* actor = MakeActor();
    Busy(*actor, false);
    // Add an animation here when the core starts to play it, or the sweep from 0 to 400 fails on
    // it.
    const std::set<uint32_t> played = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  17,
                                       18,  19,  20,  21,  22,  23,  24,  34,  35,  36,  37,  38,  39,  50,  51,  81,
                                       82,  83,  84,  227, 228, 229, 230, 231, 232, 255, 256, 284, 285, 286, 287, 292,
                                       293, 294, 295, 296, 297, 298, 299, 328};
    for (uint32_t animation = 0; animation <= 400; ++animation) {
        if (played.count(animation) == 0) {
            EXPECT_EQ(actor->Execute(Order(animation)), Actor::StatusImpossible) << animation;
        }
    }
}

TEST_F(ActorExecuteTest, AnimationsPlayedInPlaceAndWalkedSetTheStatesOnTheirResults) {
    // The scripted rows: 4 frames, the effect on the second. In place: 1, 0, 2, 2, 3. Walking
    // away: 1, 0, 2, then 3 when the target is near.
    struct Row {
        uint32_t animation;
        bool movement;
        uint32_t posture, actionState;
        std::set<int> on;  // the results that set the states
        bool stature;
    };
    // Read {13, false, 10, 0, {0, 3}, true} as: crouching in place, posture 10 and action state 0
    // are written on the effect and at the end, with a stature message each time, so two messages
    // over its five calls. Animation 10 writes on all four results, animation 6 on its start
    // alone.
    const Row rows[] = {
        {2, false, 1, 0, {0, 3}, false},   {8, false, 1, 0, {0, 3}, false},   {12, false, 1, 0, {0, 3}, false},
        {3, false, 1, 0, {1}, false},      {4, false, 1, 1, {0, 3}, false},   {13, false, 10, 0, {0, 3}, true},
        {17, false, 10, 0, {0, 3}, false}, {18, false, 1, 0, {0, 3}, true},   {5, true, 1, 0, {0, 3}, false},
        {8, true, 1, 0, {0, 3}, false},    {12, true, 1, 0, {0, 3}, false},   {6, true, 1, 2, {1}, false},
        {7, true, 1, 2, {1}, false},       {9, true, 1, 3, {0, 3}, false},    {51, true, 1, 3, {0, 3}, false},
        {10, true, 1, 3, {0, 1, 2, 3}, false}, {11, true, 1, 2, {0, 3}, false}, {15, true, 10, 2, {0, 3}, false},
        {17, true, 10, 0, {0, 3}, false},  {81, true, 10, 2, {0, 3}, true},   {82, true, 1, 2, {0, 3}, true},
        {83, true, 10, 2, {0, 3}, true},   {84, true, 1, 3, {0, 3}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.animation) + (row.movement ? " moving" : " in place"));
        auto* pc = MakeActor<zrtest::TestPC>();
        Busy(*pc, row.movement);
        mBus.mvecMessages.clear();
        // True for the rows that walk. Animations 8, 12 and 17 walk only under a movement: 8
        // moving is checked over four results, 8 in place over five.
        const bool moving = row.animation >= 5 && row.animation != 13 && row.animation != 18 &&
                            !(row.animation == 17 && !row.movement) &&
                            !((row.animation == 8 || row.animation == 12) && !row.movement);
        VLOrder* order = Order(row.animation, KXGeoPoint2D(500.0f, 100.0f));
        const std::vector<int> expected = moving ? std::vector<int>{1, 0, 2, 3} : std::vector<int>{1, 0, 2, 2, 3};
        size_t set = 0;
        for (size_t call = 0; call < expected.size(); ++call) {
            if (moving && call + 1 == expected.size()) {
                // The walk would go on for many more calls towards (500, 100). Bringing the target
                // to 3 away, less than one scripted step, makes the last call arrive and answer 3.
                order->mptTarget = pc->mpSprite->mpointMap + KXGeoVector2D(3.0f, 0.0f);
            }
            // Reset before every call, since states written by the previous result would otherwise
            // pass for this one's.
            Unset(*pc);
            EXPECT_EQ(Run(*pc, order), static_cast<uint32_t>(expected[call])) << "call " << call;
            const bool sets = row.on.count(expected[call]) != 0;
            EXPECT_EQ(StatesAre(*pc, row.posture, row.actionState), sets) << "result " << expected[call];
            set += sets ? 1 : 0;
        }
        EXPECT_EQ(StatureMessages(), row.stature ? set : 0u);
    }
}

TEST_F(ActorExecuteTest, OnlyAPlayableCharacterSendsTheStatureMessage) {
    auto* actor = MakeActor();
    Busy(*actor, false);
    VLOrder* order = Order(18);
    // Five calls run the animation from start to end, so both results that send the message for a
    // playable character, 0 and 3, have passed.
    for (int call = 0; call < 5; ++call) {
        Run(*actor, order);
    }
    EXPECT_EQ(StatureMessages(), 0u);
    EXPECT_EQ(actor->mpSprite->mulPosture, 1u);
}

TEST_F(ActorExecuteTest, ACharacterStartingToCrouchInAFlaggedAreaIsToldToPassOnCrouched) {
    auto* pc = MakeActor<zrtest::TestPC>();
    Busy(*pc, false);
    VLSectorMotionArea area;
    area.mbAreaFlag = true;
    pc->mpSprite->mpSector = &area;
    EXPECT_EQ(Run(*pc, Order(13)), Actor::StatusStarted);
    // The starting call sends this one alone: the stature message of animation 13 comes with the
    // effect and the end, neither reached yet.
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessagePC, 32));
    EXPECT_EQ(mBus.mvecMessages[0].mpPC, static_cast<VLPCInterface*>(pc));
    // The area is a local and dies with this test body, so the actor must not keep pointing at it.
    pc->mpSprite->mpSector = nullptr;
}

TEST_F(ActorExecuteTest, TheIdleOrderStartsThenGoesOnForEverAndTurnsIntoItsVariantOnADrawDivisibleByTen) {
    // The draws the order will make at the ends of its animation, and the first that is a tenth.
    const uint32_t seed = 1234;
    // A dry run with the same seed tells in advance how many ends the order needs. If the draws
    // were 7, 13 and 40, the third end would turn it into animation 1.
    KXRandom::Seed(seed);
    std::vector<int32_t> draws;
    do {
        draws.push_back(KXRandom::Draw());
    } while (draws.back() % 10 != 0);
    const int32_t following = KXRandom::Draw();

    // Reseeded so that the order gets the same numbers; nothing between here and its first end may
    // draw, or the counts below shift.
    KXRandom::Seed(seed);
    auto* actor = MakeActor();
    Busy(*actor, false);
    VLOrder* order = Order(0);
    const uint32_t id = order->mulID;
    EXPECT_EQ(Run(*actor, order), Actor::StatusStarted);
    EXPECT_TRUE(StatesAre(*actor, 1, 1));
    // 0, 2, 2, then one end of the animation per draw.
    const size_t calls = 3 + draws.size();
    // With three draws this makes six calls after the start. The effect and end results of the
    // sprite are hidden: each call answers 2, and the animation is still 0 when the last one
    // begins.
    for (size_t call = 0; call < calls; ++call) {
        EXPECT_EQ(order->meAnimation, 0u) << "call " << call;
        EXPECT_EQ(Run(*actor, order), Actor::StatusGoesOn) << "call " << call;
    }
    EXPECT_EQ(order->meAnimation, 1u);
    EXPECT_NE(order->mulID, id) << "the order plays again from its first frame";
    EXPECT_EQ(KXRandom::Draw(), following) << "one draw per end of the animation";
}

TEST_F(ActorExecuteTest, TheIdleOrderOfAWaitNeverDraws) {
    KXRandom::Seed(99);
    const int32_t first = KXRandom::Draw();
    KXRandom::Seed(99);
    auto* actor = MakeActor();
    Give(Generic(*actor, 160));
    VLOrder* order = Order(0);
    // The four frames end by the fifth call, so twelve calls pass the end at least once, where the
    // plain idle order would draw.
    for (int call = 0; call < 12; ++call) {
        Run(*actor, order);
    }
    EXPECT_EQ(order->meAnimation, 0u);
    EXPECT_EQ(KXRandom::Draw(), first);
}

TEST_F(ActorExecuteTest, TheIdleVariantAlwaysGoesOnTurnsBackAndLetsAnOfficerLookAbout) {
    for (uint16_t rank : {0, 1}) {
        SCOPED_TRACE(rank);
        auto* soldier = MakeActor<zrtest::TestSoldier>();
        soldier->muwRank = rank;
        Busy(*soldier, false);
        VLOrder* order = Order(1);
        const uint32_t id = order->mulID;
        std::vector<uint32_t> answers;
        for (int call = 0; call < 5; ++call) {
            answers.push_back(Run(*soldier, order));
        }
        // The sprite's start, effect and end are all answered with 2; the fifth call meets the end
        // and rewrites the order to animation 0 under a new id.
        EXPECT_EQ(answers, std::vector<uint32_t>(5, Actor::StatusGoesOn));
        EXPECT_EQ(order->meAnimation, 0u);
        EXPECT_NE(order->mulID, id);
        // Rank 1 makes the soldier look about: view status 3 is set, then 1. Rank 0 leaves the
        // list empty.
        const std::vector<uint8_t> looks = rank == 1 ? std::vector<uint8_t>{3, 1} : std::vector<uint8_t>{};
        EXPECT_EQ(soldier->mvecViewStatus, looks);
    }
}

TEST_F(ActorExecuteTest, ATurnOnTheSpotIsDoneWhenNoTurnIsLeft) {
    auto* actor = MakeActor();
    Busy(*actor, false);
    VLSpriteInterface& sprite = *actor->mpSprite;
    sprite.musDirection = 3;
    sprite.musTargetDirection = 3;
    EXPECT_EQ(Run(*actor, Order(50)), Actor::StatusDone);
    // One call turns one step towards the target, 3 to 4, so further calls would be needed to
    // reach 6. Under command 28 below a call turns two steps, 0 to 2.
    sprite.musTargetDirection = 6;
    EXPECT_EQ(Run(*actor, Order(50)), Actor::StatusGoesOn);
    EXPECT_EQ(sprite.musDirection, 4u);
    // Command 28 turns fast.
    auto* fast = MakeActor();
    Give(Generic(*fast, 28));
    fast->mpSprite->musDirection = 0;
    fast->mpSprite->musTargetDirection = 6;
    EXPECT_EQ(Run(*fast, Order(50)), Actor::StatusGoesOn);
    EXPECT_EQ(fast->mpSprite->musDirection, 2u);
}

TEST_F(ActorExecuteTest, TheAnimationsOfAGenericElementPlayInTheirModes) {
    auto* actor = MakeActor();
    actortest::ScriptAnimation(*actor, 120, 2);
    auto* element = Generic(*actor, 166);
    element->SetProperty(VLfield(21), static_cast<int32_t>(120));
    Give(element);
    // 286 is not the animation shown; it makes Execute play the one named in field 21, here 120,
    // as the sprite's current animation confirms.
    ASSERT_EQ(Animations(element), std::vector<uint32_t>{286});
    EXPECT_FALSE(element->mlistOrders[0]->mbParam3) << "the facing flag is cleared";
    VLOrder* order = element->mlistOrders[0];
    EXPECT_EQ(Run(*actor, order), Actor::StatusStarted);
    EXPECT_EQ(Sprite(*actor).GetCurrentAnimation(), 120u);
    EXPECT_EQ(Run(*actor, order), Actor::StatusGoesOn);
    // Launching has to wait for the end: while the animation still runs, the list of elements to
    // go is empty.
    EXPECT_EQ(Manager().mlistToGo.GetSize(), 0);
    EXPECT_EQ(Run(*actor, order), Actor::StatusDone);
    // Its end launches the same animation as a command 167.
    ASSERT_EQ(Manager().mlistToGo.GetSize(), 1);
    auto* launched = static_cast<VLSequenceElementGeneric*>(Manager().mlistToGo[0]);
    EXPECT_EQ(launched->meCommand, 167u);
    EXPECT_EQ(launched->mpActor, actor);
    EXPECT_EQ(launched->GetPropertyAsInteger(VLfield(21)), 120);

    EXPECT_EQ(Run(*actor, Order(287)), Actor::StatusGoesOn);
    EXPECT_EQ(Run(*actor, Order(284)), Actor::StatusStarted);
    auto* plain = MakeActor();
    Busy(*plain, false);
    EXPECT_EQ(Run(*plain, Order(284)), Actor::StatusImpossible) << "no field without a generic element";
}

TEST_F(ActorExecuteTest, HoldsCrossingsAndSeeks) {
    auto* actor = MakeActor();
    Busy(*actor, false);
    EXPECT_EQ(Run(*actor, Order(292)), Actor::StatusGoesOn);

    // Without a gate the crossing sets the mark and sends message 33. With one, tested next, the
    // mark is left alone and the message still goes out, which makes two.
    EXPECT_EQ(Run(*actor, Order(295)), Actor::StatusDone);
    EXPECT_TRUE(actor->mpSprite->mbAuxiliaryFlagC) << "the passage mark";
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessageSimple, 33));
    actor->mpSprite->mbAuxiliaryFlagC = false;
    VLDoor door;
    actor->mpSprite->mpGate = &door;
    EXPECT_EQ(Run(*actor, Order(295)), Actor::StatusDone);
    EXPECT_FALSE(actor->mpSprite->mbAuxiliaryFlagC);
    EXPECT_EQ(mBus.mvecMessages.size(), 2u);
    actor->mpSprite->mpGate = nullptr;

    actor->mbSeekToPoint = true;
    EXPECT_EQ(Run(*actor, Order(328)), Actor::StatusDone);
    actor->mbSeekToPoint = false;
    EXPECT_EQ(Run(*actor, Order(328)), Actor::StatusGoesOn);
}

TEST_F(ActorExecuteTest, TwoRunningStepsInOneFrame) {
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    Busy(*actor, true);
    // One call takes two steps of 10, from 100 to 120. The first step only starts animation 7, the
    // second meets its effect frame, and that later result is the answer.
    EXPECT_EQ(Run(*actor, Order(294, KXGeoPoint2D(500.0f, 100.0f))), Actor::StatusEffect);
    EXPECT_EQ(actor->mpSprite->mpointMap, KXGeoPoint2D(120.0f, 100.0f));
    EXPECT_EQ(Sprite(*actor).GetCurrentAnimation(), 7u);
}

// Adds a door between a landing on side A and a ladder on side B, with the points of A, middle and
// B at y 100, 80 and 60, so a test can tell from the y alone where a passage put the actor.
class LiftTest : public ActorExecuteTest {
protected:
    void SetUp() override {
        ActorExecuteTest::SetUp();
        mDoor.mulDoorKind = VLdoorKindLift;
        mDoor.mpSectorA = &mLanding;
        mDoor.mpSectorB = &mLift;
        mDoor.mpointA = KXGeoPoint2D(100.0f, 100.0f);
        mDoor.mpointB = KXGeoPoint2D(100.0f, 60.0f);
        mDoor.mpointMiddle = KXGeoPoint2D(100.0f, 80.0f);
        mLift.mwFacing = 6;
        mLift.mulKind = VLliftKindLadder;
    }
    // A lift step (command 169) naming the door and the lift.
    Movement* Step(VLElementActor& actor) {
        auto* step =
            new Movement(1, VLcommand(169), &actor, VLanimation(6), KXGeoPoint2D(0.0f, 0.0f), &mLift, 0, 0.0f, 0);
        step->mpGate = &mDoor;
        return step;
    }

    VLSectorMotionArea mLanding;
    // A sector on neither side of the door, for an actor that is not at the entrance yet.
    VLSectorMotionArea mOther;
    VLSectorLift mLift;
    VLDoor mDoor;
};

TEST_F(LiftTest, ALiftIsEnteredFromTheDoorsSideAWhenItAllowsTheWay) {
    auto* first = MakeActor();
    auto* second = MakeActor();
    Give(Step(*first));
    Give(Step(*second));
    first->mpSprite->mpSector = &mOther;
    EXPECT_EQ(Run(*first, Order(293)), Actor::StatusNotYet);
    first->mpSprite->mpSector = &mLanding;
    second->mpSprite->mpSector = &mLanding;
    EXPECT_EQ(Run(*first, Order(293)), Actor::StatusDone);
    EXPECT_TRUE(mLift.mbGoingUp);
    EXPECT_EQ(mLift.musOccupants, 1u);
    EXPECT_EQ(Run(*second, Order(293)), Actor::StatusGoesOn) << "the lift is busy";
    // Through a door of kind 4 the way is down.
    mLift.SetOccupiedUpwards(first, false);
    mDoor.mulDoorKind = VLdoorKindLiftDown;
    // The first actor has been taken off the lift above; the countdown is zeroed too, so that
    // neither can hold the second one back.
    mLift.mulCountdown = 0;
    EXPECT_EQ(Run(*second, Order(293)), Actor::StatusDone);
    EXPECT_TRUE(mLift.mbGoingDown);
}

TEST_F(LiftTest, ALiftStepEndsItsIdleOrderOnceTheActorIsCountedOnTheLift) {
    auto* actor = MakeActor();
    Movement* step = Step(*actor);
    Give(step);
    EXPECT_EQ(FrontAnimation(step), 0u) << "it idles meanwhile";
    actor->mpSprite->mpSector = &mOther;
    // Two ticks away from the landing leave the step running; it ends on the tick that finds the
    // actor in the sector of side A.
    Tick(*actor, 2);
    EXPECT_EQ(step->meState, Element::StateRunning);
    actor->mpSprite->mpSector = &mLanding;
    Tick(*actor);
    EXPECT_EQ(step->meState, Element::StateFinished);
    EXPECT_EQ(mLift.musOccupants, 1u);
}

TEST_F(LiftTest, PassageStepsTurnToTheDoorOrTheLiftAndLandWhereTheDoorSays) {
    auto* pc = MakeActor<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    Busy(*pc, true);
    VLSpriteInterface& sprite = *pc->mpSprite;
    sprite.mpGate = &mDoor;
    VLSectorLift standing;
    standing.mwFacing = 11;

    // 19 turns to the door (the lift behind it) and, at its end, stands on the middle.
    VLOrder* climb = Order(19, KXGeoPoint2D(100.0f, 85.0f));
    EXPECT_EQ(Run(*pc, climb), Actor::StatusStarted);
    EXPECT_EQ(sprite.musTargetDirection, 6u);
    // Starting 15 from the target, the actor arrives on the second step of 10, and the end then
    // moves it from (100, 85) to the middle at y 80.
    EXPECT_EQ(Run(*pc, climb), Actor::StatusDone);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(100.0f, 80.0f));
    EXPECT_TRUE(StatesAre(*pc, 5, 2));

    // 20 turns to the lift the actor stands in, with the facing flag cleared.
    sprite.mpSector = &standing;
    VLOrder* up = Order(20, KXGeoPoint2D(100.0f, 0.0f));
    Unset(*pc);
    EXPECT_EQ(Run(*pc, up), Actor::StatusStarted);
    // 11 comes from the lift the actor stands in, not from the one behind the door, which faces 6.
    EXPECT_EQ(sprite.musTargetDirection, 11u);
    EXPECT_FALSE(up->mbParam3);
    EXPECT_TRUE(StatesAre(*pc, 5, 2));
    sprite.musTargetDirection = 0;
    // The id was already executed, so Run leaves the new-order flag down and the zeroed target
    // direction survives.
    Run(*pc, up);
    EXPECT_EQ(sprite.musTargetDirection, 0u) << "only a new order turns the target";

    // 256 hangs and turns away from the door.
    VLOrder* out = Order(256, KXGeoPoint2D(100.0f, 0.0f));
    EXPECT_EQ(Run(*pc, out), Actor::StatusStarted);
    // The lift faces 6, and 6 + 8 = 14 is the opposite direction.
    EXPECT_EQ(sprite.musTargetDirection, 14u);
    EXPECT_EQ(sprite.mulPosture, 9u);

    // 22 lands a character crouched on the middle at its effect frame.
    Place(*pc, KXGeoPoint2D(100.0f, 200.0f));
    VLOrder* land = Order(22, KXGeoPoint2D(100.0f, 0.0f));
    Unset(*pc);
    EXPECT_EQ(Run(*pc, land), Actor::StatusStarted);
    EXPECT_EQ(Run(*pc, land), Actor::StatusEffect);
    // Two plain steps from y 200 would reach only 180, so y 80 shows the placement by the door.
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(100.0f, 80.0f));
    EXPECT_TRUE(StatesAre(*pc, 10, 0));

    // 24 puts it on side B at its effect frame.
    VLOrder* over = Order(24, KXGeoPoint2D(100.0f, 300.0f));
    Run(*pc, over);
    Unset(*pc);
    EXPECT_EQ(Run(*pc, over), Actor::StatusEffect);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(100.0f, 60.0f));
    EXPECT_TRUE(StatesAre(*pc, 5, 2));
    // The lift named standing is a local that ends with this test body, so the actor must let go
    // of it here.
    sprite.mpSector = nullptr;
    sprite.mpGate = nullptr;
}

TEST_F(LiftTest, ArrivingAtTheMiddleFromSideAAndOnSideB) {
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 300.0f));
    Busy(*actor, true);
    VLSpriteInterface& sprite = *actor->mpSprite;
    sprite.mpGate = &mDoor;
    VLOrder* hang = Order(255, KXGeoPoint2D(100.0f, 0.0f));
    Run(*actor, hang);
    EXPECT_EQ(Run(*actor, hang), Actor::StatusEffect);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(100.0f, 80.0f));
    // The actor came from y 300, but both remembered points are rewritten to side A, as if it had
    // walked in from there.
    EXPECT_EQ(sprite.mpointAuxiliaryB, mDoor.mpointA) << "the previous map point";
    EXPECT_EQ(sprite.mpointGoal, mDoor.mpointA);
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);

    VLOrder* reach = Order(256, KXGeoPoint2D(100.0f, 0.0f));
    Run(*actor, reach);
    Unset(*actor);
    EXPECT_EQ(Run(*actor, reach), Actor::StatusEffect);
    EXPECT_TRUE(StatesAre(*actor, 5, 2));
    EXPECT_EQ(sprite.mpointMap, mDoor.mpointB);
    EXPECT_EQ(sprite.mpointAuxiliaryB, mDoor.mpointB);
    EXPECT_EQ(sprite.musDirection, 6u);
    EXPECT_EQ(sprite.musTargetDirection, 6u);
    sprite.mpGate = nullptr;
}

TEST_F(ActorExecuteTest, AClimbWhoseFirstStepEndsTakesNoSecond) {
    auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    Busy(*actor, true);
    VLSpriteInterface& sprite = *actor->mpSprite;
    sprite.musDirection = 0;
    sprite.musTargetDirection = 4;
    // The target is 5 away, within the first step. A second step would turn once more, to 2, and
    // play past the end.
    EXPECT_EQ(Run(*actor, Order(296, KXGeoPoint2D(105.0f, 100.0f))), Actor::StatusDone);
    EXPECT_EQ(sprite.musDirection, 1u) << "one step, one turn";
    EXPECT_EQ(Sprite(*actor).GetCurrentAnimation(), 35u);
    // From 105 the target at 120 takes two steps, 10 and 5, and each turns once: 1 to 3.
    EXPECT_EQ(Run(*actor, Order(298, KXGeoPoint2D(120.0f, 100.0f))), Actor::StatusDone);
    EXPECT_EQ(sprite.musDirection, 3u) << "two steps, two turns";
    EXPECT_EQ(Sprite(*actor).GetCurrentAnimation(), 20u);
}

// The teleport ----------------------------------------------------------------------------------

class TeleportTest : public ActorExecuteTest {
protected:
    // A level of one walkable area over (0, 0) - (600, 600), and the areas given over it.
    VLSectorMotionArea* Ground(std::initializer_list<VLSector*> over = {}) {
        // The grid gets its sectors only when a test calls Ground; leaving the call out gives a
        // level with no sector under the target.
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        grid.SetLayerCount(1);
        auto* ground = levelmaptest::MakeSector<VLSectorMotionArea>(
            VLsectorTypeWalkable | VLsectorTypeMotion | VLsectorTypeLayerGeometry,
            {{0, 0}, {600, 0}, {600, 600}, {0, 600}});
        ground->musLayer = 0;
        grid.AddSector(ground, 0, true);
        for (VLSector* area : over) {
            area->musLayer = 0;
            grid.AddSector(area, 0, true);
        }
        grid.Finalize();
        return ground;
    }
    Movement* Teleport(VLElementActor& actor, const KXGeoPoint2D& to) {
        return new Movement(1, VLcommand(24), &actor, VLanimation(10), to, nullptr, 0, 0.0f, 0);
    }
    std::vector<uint32_t> MarkerValues() const {
        std::vector<uint32_t> values;
        for (const std::string& call : mTitbits.mCalls) {
            // AddTitbit(point, layer, kind, element, value, pc, run, id)
            const size_t close = call.find(')');
            std::string rest = call.substr(close + 1);
            std::vector<std::string> fields;
            // The first ')' closes the point, so rest begins with ", 0, 1, null, 4". Starting at 2
            // skips the leading comma and space; fields[3] is then the value, 4 in this example.
            // The last field has no comma after it and is not collected.
            size_t start = 2;
            for (size_t comma; (comma = rest.find(", ", start)) != std::string::npos; start = comma + 2) {
                fields.push_back(rest.substr(start, comma - start));
            }
            values.push_back(static_cast<uint32_t>(std::stoul(fields[3])));
        }
        return values;
    }
};

TEST_F(TeleportTest, AMovedCharacterLeavesTwoColumnsOfMarkersAndIsStoppedPlacedAndIdle) {
    VLSectorMotionArea* ground = Ground();
    auto* pc = MakeActor<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    auto* carried = MakeActor(KXGeoPoint2D(0.0f, 0.0f));
    pc->mapCarried[1] = carried;
    Element* hold = Give(*pc, 18, 8);
    Movement* teleport = Teleport(*pc, KXGeoPoint2D(300.0f, 200.0f));
    Manager().LaunchSequenceElement("", 0, teleport);

    EXPECT_EQ(teleport->meState, Element::StateFinished) << "carried out at once, its sequence goes on";
    EXPECT_EQ(hold->meState, Element::StateStopped);
    EXPECT_EQ(Engine().mulCheatFlags & 1, 1u);
    EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(300.0f, 200.0f));
    EXPECT_EQ(pc->mpSprite->mpSector, ground);
    EXPECT_EQ(pc->mpSprite->musLayer, 0u);
    EXPECT_EQ(pc->mpSprite->mulPositionValidity, VLPositionInterface::ValidAll);
    EXPECT_EQ(carried->mpSprite->mpointMap, KXGeoPoint2D(300.0f, 200.0f)) << "what it carries comes along";
    EXPECT_EQ(pc->mTeleportEffect.mpoint, KXGeoPoint2D(100.0f, 100.0f));
    EXPECT_EQ(pc->mTeleportEffect.muwCounterA, 20u);
    EXPECT_EQ(pc->mTeleportEffect.muwCounterB, 20u);
    // Five markers per column, the first column at the old place and the second where the
    // character ends up.
    EXPECT_EQ(MarkerValues(), (std::vector<uint32_t>{4, 12, 20, 12, 4, 4, 12, 20, 12, 4}));
    // From the standing character's feet (5 above its place) up to its eyes (45 above).
    EXPECT_EQ(mTitbits.mCalls[0], "AddTitbit((96, 96, 5), 0, 1, null, 4, null, false, 4294967295)");
    EXPECT_EQ(mTitbits.mCalls[1], "AddTitbit((96, 96, 15), 0, 1, null, 12, null, false, 4294967295)");
    EXPECT_NE(pc->mpIdleElement, nullptr);
    EXPECT_EQ(pc->mpCurrentElement, pc->mpIdleElement);
}

TEST_F(TeleportTest, MarkersAreLaidOnlyForACharacterThatMovesWhileItsEffectIsIdle) {
    Ground();
    auto* still = MakeActor<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    Manager().LaunchSequenceElement("", 0, Teleport(*still, KXGeoPoint2D(100.0f, 100.0f)));
    EXPECT_TRUE(mTitbits.mCalls.empty()) << "onto its own point";
    EXPECT_EQ(still->mTeleportEffect.muwCounterA, 0u);
    // Markers and counter are skipped, but the flag and the idle element come out the same as
    // after a real move.
    EXPECT_EQ(Engine().mulCheatFlags, 1u);
    EXPECT_NE(still->mpIdleElement, nullptr);

    auto* glowing = MakeActor<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    // A counter above 0 marks an effect still running. No new markers are laid over it, yet the
    // move happens and the counter is wound up to 20 again.
    glowing->mTeleportEffect.muwCounterA = 3;
    Manager().LaunchSequenceElement("", 0, Teleport(*glowing, KXGeoPoint2D(200.0f, 100.0f)));
    EXPECT_TRUE(mTitbits.mCalls.empty()) << "its effect still runs";
    EXPECT_EQ(glowing->mpSprite->mpointMap, KXGeoPoint2D(200.0f, 100.0f));
    EXPECT_EQ(glowing->mTeleportEffect.muwCounterA, 20u);

    auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f));
    Manager().LaunchSequenceElement("", 0, Teleport(*soldier, KXGeoPoint2D(250.0f, 100.0f)));
    EXPECT_TRUE(mTitbits.mCalls.empty()) << "only characters";
    EXPECT_EQ(soldier->mpSprite->mpointMap, KXGeoPoint2D(250.0f, 100.0f));
}

TEST_F(TeleportTest, WithoutAnAccessibleSectorTheActorStaysYetIsStoppedFlaggedAndIdle) {
    auto* pc = MakeActor<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    Element* hold = Give(*pc, 18, 8);
    // No Ground call was made, so no sector lies under (300, 200). The stop does not depend on the
    // move, hence the hold is gone although the actor never left.
    Manager().LaunchSequenceElement("", 0, Teleport(*pc, KXGeoPoint2D(300.0f, 200.0f)));
    EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(100.0f, 100.0f));
    EXPECT_EQ(hold->meState, Element::StateStopped);
    EXPECT_EQ(Engine().mulCheatFlags, 1u);
    EXPECT_NE(pc->mpIdleElement, nullptr);
    EXPECT_EQ(MarkerValues().size(), 10u) << "the second column where it still stands";

    // Nor when the level finds no free place there.
    mTitbits.mCalls.clear();
    Ground();
    // This time the sector exists and the level's answer alone prevents the move.
    mLevel.mbFreePlace = false;
    auto* other = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    Manager().LaunchSequenceElement("", 0, Teleport(*other, KXGeoPoint2D(300.0f, 200.0f)));
    EXPECT_EQ(other->mpSprite->mpointMap, KXGeoPoint2D(100.0f, 100.0f));
    EXPECT_EQ(other->mpSprite->mpSector, nullptr);
}

TEST_F(TeleportTest, OntoALadderOrAWallTheActorHangs) {
    auto* ladder = levelmaptest::MakeSector<VLSectorLift>(0x203 | VLsectorTypeLayerGeometry,
                                                          {{300, 300}, {350, 300}, {350, 350}, {300, 350}});
    ladder->mulKind = VLliftKindLadder;
    auto* wall = levelmaptest::MakeSector<VLSectorLift>(0x203 | VLsectorTypeLayerGeometry,
                                                        {{400, 300}, {450, 300}, {450, 350}, {400, 350}});
    wall->mulKind = VLliftKindWall;
    Ground({ladder, wall});
    for (const auto& [lift, posture] : {std::pair<VLSectorLift*, uint32_t>{ladder, 4}, {wall, 5}}) {
        auto* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
        // Set to something other than 0 so that the reset by the teleport can be seen.
        actor->mulActionState = VLactionState(2);
        const KXGeoPoint2D into = lift->mbox.GetCenter();
        Manager().LaunchSequenceElement("", 0, Teleport(*actor, into));
        // The centre, (325, 325) for the ladder, also lies on the ground; the lift laid over it
        // has to win.
        EXPECT_EQ(actor->mpSprite->mpSector, lift);
        EXPECT_EQ(actor->mpSprite->mulPosture, posture);
        EXPECT_EQ(actor->mulActionState, 0u);
    }
}

}  // namespace
