// The archer's brain: how near an enemy may come, whom he shoots at (the aim counters, friends in
// the line of fire), where he steps back to, and the archery zones (the zone and point he takes,
// the walk along the path, holding a point and a place in a zone).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "orrinvale/humans/VLBow.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

class SoldierArcheryTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mProfiles.marrayBows[0]->mShootTypes[0].muwRange = 400;
        mpArcher = AddSoldier(400, 400);
        Start();
        mpArcher->KillTimer(false);
        mpArcher->mpBow = new VLBow(0);
        mpArcher->SetAmmoAmount(VLaction(1), 10);
    }

    // Puts the element at that offset from the archer, on the map and in 3-D.
    void PlaceAt(VLElement& element, float dx, float dy) {
        const KXGeoPoint2D& at = mpArcher->mpSprite->mpointMap;
        Place(element, KXGeoPoint2D(at.x + dx, at.y + dy), 0);
        element.mpSprite->mvPosition3D = mpArcher->mpSprite->mvPosition3D + KXGeoVector3D(dx, dy, 0.0f);
    }
    VLposition At(float x, float y) {
        return VLposition{x, y, mpArcher->mpSprite->mpSector, mpArcher->mpSprite->musLayer};
    }

    // An archery zone over the square, with its path's points: x, y and whether each is a
    // shooting point. The AI's table owns it.
    struct Square {
        float x0, y0, x1, y1;
    };
    VLSectorArchery& AddZone(const Square& square, std::initializer_list<std::tuple<float, float, bool>> points) {
        auto* zone = new VLSectorArchery();
        zone->AddLast(KXGeoPoint2D(square.x0, square.y0));
        zone->AddLast(KXGeoPoint2D(square.x1, square.y0));
        zone->AddLast(KXGeoPoint2D(square.x1, square.y1));
        zone->AddLast(KXGeoPoint2D(square.x0, square.y1));
        zone->mpArea = dynamic_cast<VLSectorMotionArea*>(mpArcher->mpSprite->mpSector);
        uint16_t index = 0;
        for (const auto& [x, y, shooting] : points) {
            auto* point = new VLPointArchery();
            point->x = x;
            point->y = y;
            point->mpSector = mpArcher->mpSprite->mpSector;
            point->mbShootingPoint = shooting;
            if (shooting) {
                if (zone->muwFirstShootingPoint == 0xFFFF) zone->muwFirstShootingPoint = index;
                zone->muwLastShootingPoint = index;
                ++zone->muwShootingPoints;
            }
            zone->marrayPoints.InsertLast(point);
            ++index;
        }
        AI().AddArcherySector(zone);
        return *zone;
    }

    VLElementActorSoldier* mpArcher = nullptr;
};

TEST_F(SoldierArcheryTest, AnEnemysFacingAndGaitSetHowNearHeMayCome) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    const struct {
        uint16_t enemyFacing;  // the archer stands east of him (sector 4)
        uint32_t actionState;
        float radius;
    } rows[] = {
        {4, 3, 300.0f},   // facing him and running
        {4, 2, 250.0f},   // facing him and walking
        {4, 0, 150.0f},   // facing him and standing
        {3, 3, 250.0f},   // one sector aside, running
        {2, 3, 180.0f},   // two aside, running
        {1, 3, 100.0f},   // three aside
        {12, 3, 80.0f},   // turned away
        {9, 9, 80.0f},    // turned away (five aside), running
    };
    for (const auto& row : rows) {
        enemy->mpSprite->musDirection = row.enemyFacing;
        enemy->mulActionState = VLactionState(row.actionState);
        EXPECT_TRUE(mpArcher->ArcherIsToNearToEnemy(At(400.0f + row.radius - 0.5f, 400.0f), enemy))
            << row.enemyFacing << " " << row.actionState;
        EXPECT_FALSE(mpArcher->ArcherIsToNearToEnemy(At(400.0f + row.radius, 400.0f), enemy))
            << row.enemyFacing << " " << row.actionState;
    }
    // Behind a shield bearer, never too near.
    VLElementActorSoldier* bearer = AddSoldier(300, 300);
    mpArcher->mpShieldBearerBeforeMe = bearer;
    EXPECT_FALSE(mpArcher->ArcherIsToNearToEnemy(At(401.0f, 400.0f), enemy));
    mpArcher->mpShieldBearerBeforeMe = nullptr;
}

TEST_F(SoldierArcheryTest, AnEnemyOtherArchersAimAtCosts10000ForEach) {
    VLElementActorPC* aimedAt = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    VLElementActorPC* other = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    VLElementActorSoldier* comrade = AddSoldier(300, 500);
    comrade->mState = AISTATE_ATTACKING;
    comrade->mpPrimaryTarget = aimedAt;
    // The aimed-at enemy 100 away (10,000 squared, 20,000 with the aiming comrade), the other
    // just nearer or just farther than that.
    PlaceAt(*aimedAt, 100.0f, 0.0f);
    const struct {
        VLsubstate comradeSubstate;
        float otherSquared;
        bool otherWins;
    } rows[] = {
        {SUBSTATE_ATTACKING_BOW_AIMING, 19900.0f, true},
        {SUBSTATE_ATTACKING_BOW_LOADING, 19900.0f, true},
        {SUBSTATE_ATTACKING_BOW_AIMING, 20100.0f, false},
        // A comrade who does not shoot does not count.
        {SUBSTATE_ATTACKING_BOW_OBSERVING, 10100.0f, false},
        {SUBSTATE_ATTACKING_BOW_OBSERVING, 9900.0f, true},
    };
    for (const auto& row : rows) {
        comrade->mSubstate = row.comradeSubstate;
        PlaceAt(*other, -std::sqrt(row.otherSquared), 0.0f);
        mpArcher->mlistThem.Destroy();
        mpArcher->mlistThem.InsertLast(aimedAt);
        mpArcher->mlistThem.InsertLast(other);
        mpArcher->mlistNearbyFighters.Destroy();
        mpArcher->mlistNearbyFighters.InsertLast(mpArcher);
        mpArcher->mlistNearbyFighters.InsertLast(comrade);
        EXPECT_EQ(mpArcher->ProposeShotTarget(), row.otherWins ? other : aimedAt)
            << row.comradeSubstate << " " << row.otherSquared;
    }
    EXPECT_EQ(aimedAt->muwAimCounter, 0) << "the observing comrade aims at nobody";
    // Beyond the bow's range nobody is a target.
    mProfiles.marrayBows[0]->mShootTypes[0].muwRange = 90;
    EXPECT_EQ(mpArcher->ProposeShotTarget(), nullptr);
}

TEST_F(SoldierArcheryTest, AFriendNearerInTheLineOfFireBlocksTheShotUnlessHeHoldsAShield) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    VLElementActorSoldier* comrade = AddSoldier(300, 500);
    mpArcher->mpSprite->musDirection = 0;
    const struct {
        float enemyX, enemyY;
        float friendX, friendY;
        uint32_t friendAction;
        bool blocked;
    } rows[] = {
        {100.0f, 0.0f, 50.0f, 0.0f, 0, true},
        {100.0f, 0.0f, 50.0f, 1.0f, 0, true},
        // Behind his shield (action states 12 to 14) he lets arrows by.
        {100.0f, 0.0f, 50.0f, 0.0f, 12, false},
        {100.0f, 0.0f, 50.0f, 0.0f, 14, false},
        // Farther than the enemy, or well off the line.
        {100.0f, 0.0f, 150.0f, 0.0f, 0, false},
        {100.0f, 0.0f, 50.0f, 20.0f, 0, false},
        // Straight behind the archer the angles lie either side of a half turn: still in line.
        {2.0f, 100.0f, -2.0f, 50.0f, 0, true},
    };
    for (const auto& row : rows) {
        PlaceAt(*enemy, row.enemyX, row.enemyY);
        PlaceAt(*comrade, row.friendX, row.friendY);
        comrade->mulActionState = VLactionState(row.friendAction);
        mpArcher->mlistThem.Destroy();
        mpArcher->mlistThem.InsertLast(enemy);
        mpArcher->mlistNearbyFighters.Destroy();
        mpArcher->mlistNearbyFighters.InsertLast(mpArcher);
        mpArcher->mlistNearbyFighters.InsertLast(comrade);
        EXPECT_EQ(mpArcher->ProposeShotTarget(), row.blocked ? nullptr : enemy)
            << row.enemyX << "," << row.enemyY << " friend " << row.friendX << "," << row.friendY << " "
            << row.friendAction;
    }
}

TEST_F(SoldierArcheryTest, AStepBackLeavesTheEnemyBehindOrKeepsHisPlaceWhenFarEnough) {
    const VLposition own = At(400.0f, 400.0f);
    VLposition goal;
    // 300 away already: his own place.
    ASSERT_TRUE(mpArcher->ProposeGoodStepBackGoal(At(700.0f, 400.0f), 250, 50, goal, MapYScale));
    EXPECT_TRUE(goal == own);
    // 50 away, east of him: 200 further west.
    ASSERT_TRUE(mpArcher->ProposeGoodStepBackGoal(At(450.0f, 400.0f), 250, 50, goal, MapYScale));
    EXPECT_NEAR(goal.mfX, 200.0f, 0.01f);
    EXPECT_NEAR(goal.mfY, 400.0f, 0.01f);
    EXPECT_EQ(goal.muwLayer, own.muwLayer);
    EXPECT_NE(goal.mpSector, nullptr);
    // Against the field's west edge (x 20) he steps back less far, or aside.
    Place(*mpArcher, KXGeoPoint2D(60.0f, 400.0f), 0);
    ASSERT_TRUE(mpArcher->ProposeGoodStepBackGoal(At(110.0f, 400.0f), 250, 50, goal, MapYScale));
    EXPECT_GT(goal.mfX, 20.0f);
    EXPECT_GE((KXGeoPoint2D(goal.mfX, goal.mfY) - KXGeoPoint2D(60.0f, 400.0f)).Norm(MapYScale), 10.0f);
}

TEST_F(SoldierArcheryTest, AZoneWithAPointTooNearTheTargetIsRefusedWhole) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    PlaceAt(*enemy, 0.0f, -250.0f);  // at (400, 150), standing, facing south towards the zone
    enemy->mpSprite->musDirection = 8;
    mpArcher->mpPrimaryTarget = enemy;
    // The free shooting point stands 200 south of him (349 on the ground); the path's last point
    // only 60 (105 on the ground, within 150).
    VLSectorArchery& zone = AddZone({300.0f, 100.0f, 500.0f, 450.0f},
                                    {{350.0f, 420.0f, false}, {400.0f, 350.0f, true}, {400.0f, 210.0f, false}});
    EXPECT_FALSE(mpArcher->ChooseGoodShootingPoint(VLArtificialIntelligence::Position(enemy, true)));
    EXPECT_EQ(zone.muwArchers, 0);
    EXPECT_EQ(zone.marrayPoints[1]->mpHolder, nullptr);
    // That last point farther away: the zone is taken.
    zone.marrayPoints[2]->y = 240.0f;
    EXPECT_TRUE(mpArcher->ChooseGoodShootingPoint(VLArtificialIntelligence::Position(enemy, true)));
    EXPECT_EQ(mpArcher->mpMyArcherySector, &zone);
    EXPECT_EQ(zone.muwArchers, 1);
    // A zone that does not hold the enemy, or is full, is not.
    mpArcher->SetMyArcherySector(nullptr);
    mpArcher->SetMyShootingPoint(nullptr);
    zone.muwArchers = 1;
    EXPECT_FALSE(mpArcher->ChooseGoodShootingPoint(VLArtificialIntelligence::Position(enemy, true)));
    zone.muwArchers = 0;
    EXPECT_FALSE(mpArcher->ChooseGoodShootingPoint(At(700.0f, 700.0f)));
}

TEST_F(SoldierArcheryTest, TheNearestPathPointDecidesBetweenAPlaceOnTheStretchAndAWalkTowardsIt) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    PlaceAt(*enemy, 600.0f, -300.0f);  // at (1000, 100), far from every point
    mpArcher->mpPrimaryTarget = enemy;
    // Path points 0, 2, 4 and 6, shooting points 1, 3 and 5 from west to east at y 420.
    VLSectorArchery& zone = AddZone({20.0f, 20.0f, 1180.0f, 780.0f},
                                    {{100.0f, 420.0f, false},
                                     {200.0f, 420.0f, true},
                                     {300.0f, 420.0f, false},
                                     {400.0f, 420.0f, true},
                                     {500.0f, 420.0f, false},
                                     {600.0f, 420.0f, true},
                                     {700.0f, 420.0f, false}});
    const struct {
        float archerX;
        int32_t heldPoint;  // -1: none
        uint16_t pathIndex;
        int8_t direction;
    } rows[] = {
        // Nearest path point 0, before the stretch (1 to 5): only the zone and a walk forwards.
        {90.0f, -1, 0, 1},
        // Nearest path point 6, after it: the walk backwards.
        {720.0f, -1, 6, -1},
        // Nearest path point 2, within it: the nearest free shooting point 3 (at 400) from the
        // west.
        {330.0f, 3, 2, 1},
        // Nearest path point 4, the nearest free shooting point 3 again, now from the east.
        {480.0f, 3, 4, -1},
    };
    for (const auto& row : rows) {
        Place(*mpArcher, KXGeoPoint2D(row.archerX, 400.0f), 0);
        ASSERT_TRUE(mpArcher->ChooseGoodShootingPoint(VLArtificialIntelligence::Position(enemy, true))) << row.archerX;
        EXPECT_EQ(mpArcher->mpMyShootingPoint, row.heldPoint < 0 ? nullptr : zone.marrayPoints[row.heldPoint])
            << row.archerX;
        EXPECT_EQ(mpArcher->muwArcheryPathIndex, row.pathIndex) << row.archerX;
        EXPECT_EQ(static_cast<int8_t>(mpArcher->mubArcheryPathDirection), row.direction) << row.archerX;
        EXPECT_EQ(zone.muwArchers, 1) << "he counts once however often he chooses";
    }
    // A point held by another archer is passed over for the next free one.
    VLElementActorSoldier* other = AddSoldier(100, 100);
    mpArcher->SetMyShootingPoint(nullptr);
    zone.marrayPoints[3]->mpHolder = other;
    Place(*mpArcher, KXGeoPoint2D(330.0f, 400.0f), 0);
    ASSERT_TRUE(mpArcher->ChooseGoodShootingPoint(VLArtificialIntelligence::Position(enemy, true)));
    EXPECT_EQ(mpArcher->mpMyShootingPoint, zone.marrayPoints[1]);
    EXPECT_EQ(mpArcher->muwArcheryPathIndex, 1 + 1);
    EXPECT_EQ(static_cast<int8_t>(mpArcher->mubArcheryPathDirection), -1);
}

TEST_F(SoldierArcheryTest, TheWalkEndsPastEitherEndAndLeavingTheFightFreesPointAndZone) {
    VLSectorArchery& zone = AddZone({20.0f, 20.0f, 1180.0f, 780.0f},
                                    {{100.0f, 420.0f, false}, {200.0f, 420.0f, true}, {300.0f, 420.0f, false}});
    mpArcher->muwArcherySectorIndex = 0;
    mpArcher->muwArcheryPathIndex = 1;
    mpArcher->mubArcheryPathDirection = static_cast<uint8_t>(-1);
    EXPECT_EQ(mpArcher->ArcheryPathGetWaypoint(), zone.marrayPoints[1]);
    mpArcher->ArcheryPathIncrementWaypoint();
    EXPECT_EQ(mpArcher->ArcheryPathGetWaypoint(), zone.marrayPoints[0]);
    mpArcher->ArcheryPathIncrementWaypoint();
    EXPECT_EQ(mpArcher->ArcheryPathGetWaypoint(), nullptr) << "below the first point";
    mpArcher->muwArcheryPathIndex = 3;
    EXPECT_EQ(mpArcher->ArcheryPathGetWaypoint(), nullptr) << "past the last point";
    mpArcher->muwArcherySectorIndex = 1;
    mpArcher->muwArcheryPathIndex = 0;
    EXPECT_EQ(mpArcher->ArcheryPathGetWaypoint(), nullptr) << "a zone the level does not have";

    // He holds the point and counts in the zone while he shoots; any other substate lets go.
    mpArcher->SetMyArcherySector(&zone);
    mpArcher->SetMyShootingPoint(zone.marrayPoints[1]);
    EXPECT_EQ(zone.marrayPoints[1]->mpHolder, static_cast<VLElement*>(mpArcher));
    mpArcher->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_AIMING);
    EXPECT_EQ(zone.muwArchers, 1);
    mpArcher->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
    EXPECT_EQ(zone.muwArchers, 0);
    EXPECT_EQ(zone.marrayPoints[1]->mpHolder, nullptr);
    EXPECT_EQ(mpArcher->mpMyShootingPoint, nullptr);
    EXPECT_EQ(mpArcher->mpMyArcherySector, nullptr);
}

TEST_F(SoldierArcheryTest, TheDecisionsShootStepBackAndRunToAShootingPoint) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(400.0f, 400.0f));
    ProfileAt(Hostile).muwBattleValue = 100;
    const auto decide = [&](float dx) {
        PlaceAt(*enemy, dx, 0.0f);
        enemy->mpSprite->musDirection = 12;  // facing west, towards the archer
        mpArcher->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
        mpArcher->mlistThem.Destroy();
        mpArcher->mlistThem.InsertLast(enemy);
        mpArcher->BattleDecisions();
    };
    // Standing 120 east of him facing him: too near (150), he steps back west.
    decide(120.0f);
    EXPECT_EQ(mpArcher->mSubstate, SUBSTATE_ATTACKING_ARCHER_RETIRE_FROM_COMBAT);
    EXPECT_LT(mpArcher->mLastGoToTarget.mfX, 400.0f);
    // 200 away, no zone: he shoots from where he stands (loading first).
    decide(200.0f);
    EXPECT_EQ(mpArcher->mSubstate, SUBSTATE_ATTACKING_BOW_LOADING);
    // A zone holding the enemy: he runs along its path, entering it before its shooting stretch,
    // and on to its shooting point.
    VLSectorArchery& zone = AddZone({20.0f, 20.0f, 1180.0f, 780.0f},
                                    {{380.0f, 500.0f, false}, {330.0f, 560.0f, true}, {280.0f, 600.0f, false}});
    decide(200.0f);
    EXPECT_EQ(mpArcher->mSubstate, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH);
    EXPECT_EQ(mpArcher->mpMyShootingPoint, nullptr);
    EXPECT_EQ(zone.muwArchers, 1);
    EXPECT_FLOAT_EQ(mpArcher->mLastGoToTarget.mfX, 380.0f);
    VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
    mpArcher->Think(reached);
    EXPECT_EQ(mpArcher->mSubstate, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH_FINAL_SPRINT);
    EXPECT_EQ(mpArcher->mpMyShootingPoint, zone.marrayPoints[1]);
    EXPECT_EQ(zone.marrayPoints[1]->mpHolder, static_cast<VLElement*>(mpArcher));
    EXPECT_FLOAT_EQ(mpArcher->mLastGoToTarget.mfX, 330.0f);
}

}  // namespace
}  // namespace soldiertest
