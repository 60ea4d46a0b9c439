// The rider's brain: whom he can charge (ahead, beyond 40, no friend beside the last stretch), the
// charge's start (approaching, or passing with his cry), the turn after it and the charge loop's
// steps.
#include <gtest/gtest.h>

#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

class SoldierRiderTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mpRider = AddSoldier(150, 300, Rider);
        Start();
        mpRider->KillTimer(false);
        Face(4);
    }
    void Face(uint16_t facing) {
        mpRider->mpSprite->musDirection = facing;
        mpRider->mpSprite->musTargetDirection = facing;
    }
    // Puts the human that far east and south of the rider, on the ground (y on the ground).
    void PlaceAt(VLElement& human, float east, float south) {
        const KXGeoPoint2D& at = mpRider->mpSprite->mpointMap;
        Place(human, KXGeoPoint2D(at.x + east, at.y + south * MapYScale), 0);
    }
    bool CanCharge(VLElementActorHuman* target, bool* passing = nullptr) {
        VLposition destination;
        bool ignored = false;
        return mpRider->GetGoodRiderAttackDestination(target, destination, passing != nullptr ? *passing : ignored);
    }
    void Tell(VLstimulusType type) {
        VLStimulus stimulus = MakeStimulus(type);
        mpRider->Think(stimulus);
    }

    VLElementActorSoldier* mpRider = nullptr;
};

TEST_F(SoldierRiderTest, ATargetBehindHimOrNotBeyond40CannotBeCharged) {
    VLElementActorPC* target = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    const struct {
        float east, south;
        bool charge;
    } rows[] = {
        {200.0f, 0.0f, true},
        {150.0f, 150.0f, true},
        {0.0f, 150.0f, true},      // square to his facing: still not behind
        {-1.0f, 150.0f, false},    // just behind
        {-100.0f, 0.0f, false},
        {41.0f, 0.0f, true},
        {40.0f, 0.0f, false},      // no line grazes him at exactly 40
        {39.0f, 0.0f, false},
    };
    for (const auto& row : rows) {
        PlaceAt(*target, row.east, row.south);
        EXPECT_EQ(CanCharge(target), row.charge) << row.east << "," << row.south;
    }
}

TEST_F(SoldierRiderTest, AFriendBesideTheLastStretchForbidsThatTargetOnly) {
    VLElementActorPC* first = AddCharacter(KXGeoPoint2D(700.0f, 400.0f));
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(500.0f, 600.0f));
    VLElementActorSoldier* comrade = AddSoldier(100, 100);
    PlaceAt(*first, 300.0f, 0.0f);
    PlaceAt(*second, 150.0f, 300.0f);
    // The line to the first grazes him 40 north of him; the strip lies between the line and him.
    const struct {
        float east, south;
        bool blocks;
    } rows[] = {
        {280.0f, -20.0f, true},
        {260.0f, -10.0f, true},
        {280.0f, -60.0f, false},   // on the far side of the line
        {120.0f, -10.0f, false},   // beside an earlier stretch
        {310.0f, 30.0f, false},    // beyond the target
    };
    for (const auto& row : rows) {
        PlaceAt(*comrade, row.east, row.south);
        EXPECT_EQ(CanCharge(first), !row.blocks) << row.east << "," << row.south;
    }
    // Blocked against the first, he charges the second of his them list.
    PlaceAt(*comrade, 280.0f, -20.0f);
    mpRider->mpPrimaryTarget = first;
    mpRider->mlistThem.InsertLast(first);
    mpRider->mlistThem.InsertLast(second);
    ASSERT_TRUE(mpRider->MaybeMakeRiderAttack());
    EXPECT_EQ(mpRider->mpPrimaryTarget, second);
    // An unconscious or dead comrade is no friend in the way.
    comrade->mbUnconscious = true;
    mpRider->mpPrimaryTarget = first;
    ASSERT_TRUE(mpRider->MaybeMakeRiderAttack());
    EXPECT_EQ(mpRider->mpPrimaryTarget, first);
}

TEST_F(SoldierRiderTest, ATiedUnconsciousOrDeadTargetGivesWayToTheThemList) {
    VLElementActorPC* first = AddCharacter(KXGeoPoint2D(700.0f, 400.0f));
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(500.0f, 600.0f));
    PlaceAt(*first, 300.0f, 0.0f);
    PlaceAt(*second, 150.0f, 300.0f);
    enum Plight { Fit, Tied, Unconscious, Dead };
    const struct {
        Plight plight;
        VLElementActorHuman* charged;
    } rows[] = {{Fit, first}, {Tied, second}, {Unconscious, second}, {Dead, second}};
    for (const auto& row : rows) {
        first->mpSprite->mulPosture = VLposture(row.plight == Tied ? 18 : 1);
        first->mbUnconscious = row.plight == Unconscious;
        first->SetLifePoints(row.plight == Dead ? 0 : 100, nullptr, false);
        mpRider->mpPrimaryTarget = first;
        mpRider->mlistThem.Destroy();
        mpRider->mlistThem.InsertLast(first);
        mpRider->mlistThem.InsertLast(second);
        ASSERT_TRUE(mpRider->MaybeMakeRiderAttack()) << row.plight;
        EXPECT_EQ(mpRider->mpPrimaryTarget, row.charged) << row.plight;
        EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING) << row.plight;
    }
    // Nobody to charge: no charge, nothing changed.
    mpRider->mpPrimaryTarget = first;
    mpRider->mlistThem.Destroy();
    mpRider->mlistThem.InsertLast(first);
    mpRider->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    EXPECT_FALSE(mpRider->MaybeMakeRiderAttack());
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_REACTIONTIME);
}

TEST_F(SoldierRiderTest, WithinEightyOfTheGrazingPointHeChargesPastCryingAssault) {
    VLElementActorPC* target = AddCharacter(KXGeoPoint2D(700.0f, 400.0f));
    const struct {
        float east;
        bool passing;
    } rows[] = {{300.0f, false}, {95.0f, false}, {85.0f, true}, {50.0f, true}};
    for (const auto& row : rows) {
        PlaceAt(*target, row.east, 0.0f);
        mpRider->mLog.Clear();
        mpRider->mpPrimaryTarget = target;
        mpRider->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
        ASSERT_TRUE(mpRider->MaybeMakeRiderAttack()) << row.east;
        EXPECT_EQ(mpRider->mSubstate, row.passing ? SUBSTATE_ATTACKING_RIDER_CHARGING_PASSING
                                                  : SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING)
            << row.east;
        EXPECT_EQ(mpRider->muwLastGoToFlags, row.passing ? 49153 : 16385) << row.east;
        EXPECT_EQ(Said(*mpRider, 9), row.passing) << row.east;
        // He rides on 80 past the grazing point: beyond the target.
        EXPECT_GT(mpRider->mLastGoToTarget.mfX, target->mpSprite->mpointMap.x) << row.east;
        EXPECT_TRUE(mpRider->mEventPosition == VLArtificialIntelligence::Position(target, true));
    }
}

TEST_F(SoldierRiderTest, AfterPassingHeRidesOffTurnsAndWithNobodyLeftRidesBlindlyToWhereTheTargetWas) {
    VLElementActorPC* target = AddCharacter(KXGeoPoint2D(460.0f, 400.0f));
    PlaceAt(*target, 60.0f, 0.0f);
    mpRider->mpPrimaryTarget = target;
    ASSERT_TRUE(mpRider->MaybeMakeRiderAttack());
    ASSERT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RIDER_CHARGING_PASSING);
    const VLposition where = mpRider->mEventPosition;
    // Past him: on eastwards as far as he can, short of the wall.
    Tell(EVENT_REACHPOINT);
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RIDER_CHARGING_GETTING_DISTANCE);
    EXPECT_GT(mpRider->mLastGoToTarget.mfX, 500.0f);
    EXPECT_LT(mpRider->mLastGoToTarget.mfX, 590.0f);
    // There, facing away from where the target was, he turns about.
    Face(4);
    Place(*mpRider, KXGeoPoint2D(560.0f, 300.0f), 4);
    Tell(EVENT_REACHPOINT);
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RIDER_CHARGING_RETURNING);
    // Nobody in sight any more.
    Tell(EVENT_DONE);
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING_BLINDLY);
    EXPECT_TRUE(mpRider->mLastGoToTarget == where);
    Tell(EVENT_REACHPOINT);
    EXPECT_EQ(mpRider->mState, AISTATE_WONDERING);
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_WONDERING_LOOKING_1);
}

TEST_F(SoldierRiderTest, WithNoGoalFreeFrom500DownTo20HeTurnsWhereHeStands) {
    // At the field's north edge, facing north: every goal ahead or a sector aside is off the field.
    Place(*mpRider, KXGeoPoint2D(400.0f, 24.0f), 0);
    Face(0);
    VLposition goal;
    EXPECT_FALSE(mpRider->GetGoodRiderReattackGoal(goal));
    mpRider->mEventPosition = VLArtificialIntelligence::Position(mpRider, true);
    mpRider->mEventPosition.mfY = 300.0f;
    mpRider->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_PASSING);
    Tell(EVENT_REACHPOINT);
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RIDER_CHARGING_RETURNING);
    // Facing east he rides off east, the farthest first.
    Place(*mpRider, KXGeoPoint2D(100.0f, 740.0f), 0);
    Face(4);
    ASSERT_TRUE(mpRider->GetGoodRiderReattackGoal(goal));
    EXPECT_FLOAT_EQ(goal.mfX, 600.0f);
    EXPECT_FLOAT_EQ(goal.mfY, 740.0f);
}

TEST_F(SoldierRiderTest, AGallopLoopEndingWithoutAChargeFallsBackToTheApproachAtOnce) {
    VLElementActorPC* target = AddCharacter(KXGeoPoint2D(200.0f, 400.0f));
    PlaceAt(*target, 200.0f, 0.0f);
    Face(12);  // his back to him
    mpRider->mpPrimaryTarget = target;
    mpRider->mlistThem.InsertLast(target);
    mpRider->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING);
    mpRider->mEventPosition = VLArtificialIntelligence::Position(mpRider, true);
    Tell(EVENT_GALOPP_LOOP_END);
    // Running at him, the approach planned at once towards where he is.
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_ENEMY);
    EXPECT_TRUE(mpRider->mEventPosition == VLArtificialIntelligence::Position(target, true));
    EXPECT_GT(mpRider->mLastGoToTarget.mfX, 150.0f);
    // Turned towards him, the next loop's end starts a charge again.
    Face(4);
    mpRider->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING);
    Tell(EVENT_GALOPP_LOOP_END);
    EXPECT_EQ(mpRider->mSubstate, SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING);
    EXPECT_EQ(mpRider->muwLastGoToFlags, 16385);
}

}  // namespace
}  // namespace soldiertest
