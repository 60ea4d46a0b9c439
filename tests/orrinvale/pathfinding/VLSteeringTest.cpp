// The anti-collision steering: a free step, who is asked for repulsive objects, a bent step,
// the covered area and the radius, the blocked count, and the nudge towards the goal.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/elements/ActorFixture.h"

namespace {

// An actor that carries one repulsive point round itself and counts the steps that asked for it.
class RepellingActor : public zrtest::TestActor {
public:
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>&, VLElementActor*) override {
        ++mulAsked;
        mPoint = VLRepulsivePoint(mpSprite->mpointMap, 6.0f, 10.0f);
        points.InsertLast(&mPoint);
    }
    VLRepulsivePoint mPoint;
    uint32_t mulAsked = 0;
};

class VLSteeringTest : public actortest::ActorTest {
protected:
    // The actor walks along +x towards a goal far ahead.
    static VLPositionInterface& Walker(VLElement& actor) {
        VLPositionInterface& position = *actor.mpSprite;
        position.mvIncrementMap = KXGeoVector2D(1.0f, 0.0f);
        position.mpointGoal = position.mpointMap + KXGeoVector2D(300.0f, 0.0f);
        position.ResetBoxBlocked();
        return position;
    }
    bool Step(VLElementActor& actor, float step) {
        bool blocked = false;
        const bool steered = actor.mpSprite->UpdatePositionAntiCollision(&actor, step, blocked, false);
        EXPECT_FALSE(blocked);
        return steered;
    }
};

TEST_F(VLSteeringTest, AloneOnOpenGroundTheStepIsTakenStraight) {
    zrtest::TestActor* actor = MakeActor(KXGeoPoint2D(100, 100));
    VLPositionInterface& position = Walker(*actor);
    EXPECT_FALSE(Step(*actor, 3.0f));
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(103, 100));
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidMap);
    EXPECT_EQ(position.GetMoveBoxMap().GetTopLeft(), KXGeoPoint2D(99, 98));
    EXPECT_FALSE(position.mbSteering);
    EXPECT_TRUE(mLevel.mCalls.empty()) << "no test against the level's lines";
}

TEST_F(VLSteeringTest, OnlyActorsFiveUnitsAheadAreAsked) {
    const struct {
        float ahead;
        uint32_t asked;
    } rows[] = {{4.0f, 0}, {4.99f, 0}, {5.0f, 1}, {40.0f, 1}, {-5.0f, 0}, {-30.0f, 0}, {70.0f, 0}};
    for (const auto& row : rows) {
        zrtest::TestActor* actor = MakeActor(KXGeoPoint2D(100, 100));
        RepellingActor* other = MakeActor<RepellingActor>(KXGeoPoint2D(100.0f + row.ahead, 103.0f));
        Walker(*actor);
        Step(*actor, 1.0f);
        EXPECT_EQ(other->mulAsked, row.asked) << row.ahead;
        other->mbActive = false;
        actor->mbActive = false;
    }
}

TEST_F(VLSteeringTest, ActorsInTheWayOrPassedAreSkipped) {
    zrtest::TestPC* actor = MakeActor<zrtest::TestPC>(KXGeoPoint2D(100, 100));
    RepellingActor* other = MakeActor<RepellingActor>(KXGeoPoint2D(120, 100));
    Walker(*actor);
    // The target of the motion, an absent one and one on another layer are passed.
    actor->mpSprite->mpTargetElement = other;
    Step(*actor, 1.0f);
    actor->mpSprite->mpTargetElement = nullptr;
    other->mbActive = false;
    Step(*actor, 1.0f);
    other->mbActive = true;
    other->mpSprite->musLayer = 1;
    Step(*actor, 1.0f);
    EXPECT_EQ(other->mulAsked, 0u);
    other->mpSprite->musLayer = 0;
    Step(*actor, 1.0f);
    EXPECT_EQ(other->mulAsked, 1u);
}

TEST_F(VLSteeringTest, AStepIsBentRoundAnActorAhead) {
    zrtest::TestActor* actor = MakeActor(KXGeoPoint2D(100, 100));
    RepellingActor* other = MakeActor<RepellingActor>(KXGeoPoint2D(115, 101));
    VLPositionInterface& position = Walker(*actor);
    EXPECT_TRUE(Step(*actor, 3.0f));
    EXPECT_EQ(other->mulAsked, 1u);
    EXPECT_TRUE(position.mbSteering);
    // The step keeps its length and turns away from the point (which lies on the +y side).
    const KXGeoVector2D moved = position.mpointMap - KXGeoPoint2D(100, 100);
    EXPECT_NEAR(moved.Norm(1.0f), 3.0f, 1e-4f);
    EXPECT_LT(moved.y, 0.0f);
}

// Through a door's passage (command 19) the step is taken straight although someone stands just
// ahead, and a steering under way ends; the same step out of a passage is bent round him.
TEST_F(VLSteeringTest, ThroughADoorsPassageTheStepIsStraightWhoeverStandsBeyond) {
    for (const bool passing : {true, false}) {
        SCOPED_TRACE(passing ? "passing a door" : "on open ground");
        zrtest::TestActor* actor = MakeActor(KXGeoPoint2D(100, 100));
        RepellingActor* other = MakeActor<RepellingActor>(KXGeoPoint2D(115, 101));
        VLPositionInterface& position = Walker(*actor);
        position.mbSteering = true;
        VLSequenceElement door(1, VLcommand(19), actor);
        if (passing) actor->mpCurrentElement = &door;
        const bool steered = Step(*actor, 3.0f);
        actor->mpCurrentElement = nullptr;
        EXPECT_EQ(steered, !passing);
        EXPECT_EQ(position.mbSteering, !passing);
        EXPECT_EQ(other->mulAsked, passing ? 0u : 1u);
        if (passing) {
            EXPECT_EQ(position.mpointMap, KXGeoPoint2D(103, 100));
        }
        EXPECT_FALSE(position.IsBlocked());
        other->mbActive = false;
        actor->mbActive = false;
    }
}

TEST_F(VLSteeringTest, FailedStepsNarrowTheRadiusAndCountToBlocked) {
    zrtest::TestActor* actor = MakeActor();
    VLPositionInterface& position = Walker(*actor);
    const KXGeoPoint2D point(50, 50);
    EXPECT_TRUE(position.UpdateBoxBlocked(point));
    EXPECT_FALSE(position.UpdateBoxBlocked(point + KXGeoVector2D(0.4f, -0.4f))) << "inside the covered area";
    EXPECT_FLOAT_EQ(position.mfRadius, 3.8f);
    for (int i = 0; i < 5; ++i) position.UpdateBoxBlocked(point);
    EXPECT_NEAR(position.mfRadius, 2.8f, 1e-5f);
    for (int i = 0; i < 20; ++i) position.UpdateBoxBlocked(point);
    EXPECT_LE(position.mfRadius, 1.0f);
    EXPECT_GT(position.mfRadius, 0.79f) << "stops falling at 1.0 or less";
    // Progress resets both.
    EXPECT_TRUE(position.UpdateBoxBlocked(point + KXGeoVector2D(1.0f, 0.0f)));
    EXPECT_EQ(position.mfRadius, 4.0f);
    EXPECT_EQ(position.musBlockedCount, 0);

    position.musBlockedCount = 50;
    EXPECT_FALSE(position.IsBlocked());
    position.musBlockedCount = 51;
    EXPECT_TRUE(position.IsBlocked());
    position.ResetBoxBlocked();
    EXPECT_EQ(position.musBlockedCount, 0);
    EXPECT_FALSE(position.mboxBlocked.IsSomewhere());
}

TEST_F(VLSteeringTest, AStuckSteeringNudgesShorterThenJumpsToAFreePlace) {
    zrtest::TestActor* actor = MakeActor(KXGeoPoint2D(100, 100));
    VLPositionInterface& position = Walker(*actor);
    position.mbSteering = true;
    // The goal out of reach and no place free along the way.
    mLevel.mbReachable = false;
    mLevel.mbAuthorised = false;
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(90, 130);
    EXPECT_TRUE(Step(*actor, 1.0f));
    EXPECT_EQ(position.musBlockedCount, 1);
    EXPECT_FLOAT_EQ(position.mfRadius, 3.8f);
    // 1, 0.8, 0.64 ... while above 0.1: eleven tries.
    EXPECT_EQ(mLevel.Count("IsPositionAutorized"), 11u);
    EXPECT_EQ(mLevel.Count("FindAutorizedPosition"), 1u);
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(90, 130));
    EXPECT_TRUE(position.mbSteering);

    // A free place at the first try: one full step straight at the goal.
    mLevel.mCalls.clear();
    mLevel.mbAuthorised = true;
    position.mpointGoal = KXGeoPoint2D(90, 230);
    EXPECT_TRUE(Step(*actor, 2.0f));
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(90, 132));
    EXPECT_EQ(position.musTargetDirection, 8) << "facing down the map, towards the goal";
    EXPECT_EQ(mLevel.Count("FindAutorizedPosition"), 0u);
}

TEST_F(VLSteeringTest, SteeringEndsOnceTheGoalIsInReach) {
    zrtest::TestActor* actor = MakeActor(KXGeoPoint2D(100, 100));
    VLPositionInterface& position = Walker(*actor);
    position.mbSteering = true;
    mLevel.mbReachable = true;
    EXPECT_FALSE(Step(*actor, 2.0f));
    EXPECT_FALSE(position.mbSteering);
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(102, 100));
    EXPECT_EQ(position.mulIncrementValidity, 7u);
}

}  // namespace
