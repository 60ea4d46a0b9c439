// The expected events of archers, shield bearers and the wait below an enemy out of reach: each
// substate's answer to its reach-point, done, timer or call.
#include <gtest/gtest.h>

#include "orrinvale/humans/VLBow.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

class SoldierRangedStepsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mProfiles.marrayBows[0]->mShootTypes[0].muwRange = 400;
        mpSoldier = AddSoldier(400, 400);
        mpEnemy = AddCharacter(KXGeoPoint2D(400.0f, 200.0f));
        Start();
        mpSoldier->KillTimer(false);
    }
    uint32_t TimerLeft() const { return mpSoldier->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(); }
    void In(VLsubstate substate) {
        mpSoldier->mState = AISTATE_ATTACKING;
        mpSoldier->mSubstate = substate;
        mpSoldier->mpPrimaryTarget = mpEnemy;
    }
    // The event, after a timer started in the substate when it is the timer's.
    void Tell(VLstimulusType type) {
        if (type == EVENT_TIMER) mpSoldier->LaunchTimer(1);
        VLStimulus stimulus = MakeStimulus(type);
        mpSoldier->Think(stimulus);
    }

    VLElementActorSoldier* mpSoldier = nullptr;
    VLElementActorPC* mpEnemy = nullptr;
};

TEST_F(SoldierRangedStepsTest, TheBowsStancesLeadToTheShot) {
    mpSoldier->mpBow = new VLBow(0);
    mpSoldier->SetAmmoAmount(VLaction(1), 10);
    const uint32_t aim = (110 - static_cast<uint32_t>(mpSoldier->GetShootingAbility())) / 2;
    const struct {
        VLsubstate from;
        VLstimulusType event;
        VLsubstate to;
        uint32_t timer;  // 0: none checked
    } rows[] = {
        {SUBSTATE_ATTACKING_BOW_LOADING, EVENT_DONE, SUBSTATE_ATTACKING_BOW_AIMING, aim},
        {SUBSTATE_ATTACKING_BOW_LOADING, EVENT_TIMER, SUBSTATE_ATTACKING_BOW_LOADING, 0},
        {SUBSTATE_ATTACKING_BOW_OBSERVING_LOADING, EVENT_DONE, SUBSTATE_ATTACKING_BOW_OBSERVING, 50},
        {SUBSTATE_ATTACKING_BOW_RUNNING_BEHIND_SHIELD_BEARER, EVENT_DONE, SUBSTATE_ATTACKING_BOW_RUNNING_BEHIND_SHIELD_BEARER, 5},
        // Aiming done: he shoots (the enemy 200 away, not facing him).
        {SUBSTATE_ATTACKING_BOW_AIMING, EVENT_TIMER, SUBSTATE_ATTACKING_BOW_SHOOTING, 0},
    };
    for (const auto& row : rows) {
        In(row.from);
        mpSoldier->KillTimer(false);
        Tell(row.event);
        EXPECT_EQ(mpSoldier->mSubstate, row.to) << row.from << " " << row.event;
        if (row.timer != 0) {
            EXPECT_EQ(TimerLeft(), row.timer) << row.from << " " << row.event;
        }
    }
    EXPECT_EQ(LastSequence(*mpSoldier), std::vector<uint32_t>{35}) << "the shot";
    // Aiming at an enemy who came too near (facing him, 100 away): a new decision instead, his
    // view memory flag cleared; a tower guard shoots all the same.
    Place(*mpEnemy, KXGeoPoint2D(400.0f, 400.0f - 100.0f * MapYScale), 8);
    mpSoldier->mbViewMemoryFlag = true;
    In(SUBSTATE_ATTACKING_BOW_AIMING);
    Tell(EVENT_TIMER);
    EXPECT_NE(mpSoldier->mSubstate, SUBSTATE_ATTACKING_BOW_SHOOTING);
    EXPECT_FALSE(mpSoldier->mbViewMemoryFlag);
    mpSoldier->mbMissionFlag = true;
    In(SUBSTATE_ATTACKING_BOW_AIMING);
    Tell(EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_BOW_SHOOTING);
}

TEST_F(SoldierRangedStepsTest, OnTheArcheryPathAPointHeldByAnotherIsPassedOver) {
    auto* zone = new VLSectorArchery();
    for (const auto& [x, shooting] : {std::pair{300.0f, false}, {350.0f, true}, {400.0f, true}, {450.0f, false}}) {
        auto* point = new VLPointArchery();
        point->x = x;
        point->y = 500.0f;
        point->mpSector = mpSoldier->mpSprite->mpSector;
        point->mbShootingPoint = shooting;
        zone->marrayPoints.InsertLast(point);
    }
    AI().AddArcherySector(zone);
    VLElementActorSoldier* other = AddSoldier(100, 100);
    zone->marrayPoints[1]->mpHolder = other;
    mpSoldier->muwArcherySectorIndex = 0;
    mpSoldier->muwArcheryPathIndex = 0;
    mpSoldier->mubArcheryPathDirection = 1;
    In(SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH);
    Tell(EVENT_REACHPOINT);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH_FINAL_SPRINT);
    EXPECT_EQ(mpSoldier->mpMyShootingPoint, zone->marrayPoints[2]);
    EXPECT_EQ(zone->marrayPoints[1]->mpHolder, static_cast<VLElement*>(other));
    EXPECT_FLOAT_EQ(mpSoldier->mLastGoToTarget.mfX, 400.0f);
    // Past the path's end nothing more happens.
    mpSoldier->SetMyShootingPoint(nullptr);
    mpSoldier->muwArcheryPathIndex = 3;
    In(SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH);
    Tell(EVENT_REACHPOINT);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH);
}

TEST_F(SoldierRangedStepsTest, AProtectingBearerRaisesHisShieldJoinsHisNeighboursOrWatchesTheArcher) {
    mProfiles.marrayHtHWeapons[0]->mbShieldBearer = true;
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*mpSoldier);
    sprite.mvecConversion.assign(283, 0xFFFF);
    sprite.mvecConversion[171] = 16;
    // The shield not up: raised towards the target.
    In(SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD);
    mpSoldier->mulActionState = VLactionState(0);
    Tell(EVENT_TIMER);
    EXPECT_EQ(LastSequence(*mpSoldier), std::vector<uint32_t>{106});
    EXPECT_EQ(TimerLeft(), 20u);
    // Up, with an archer behind him: he keeps facing the target.
    VLElementActorSoldier* archer = AddSoldier(400, 450);
    archer->mpBow = new VLBow(0);
    mpSoldier->UpdateArcherBehindMe(archer);
    mpSoldier->mulActionState = VLactionState(12);
    mpSoldier->mpSprite->musDirection = 8;
    Tell(EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD);
    EXPECT_EQ(mpSoldier->mpSprite->musDirection, 0);
    EXPECT_EQ(TimerLeft(), 30u);
    // With a neighbour he stands in the phalanx; an instruction there sends him to his new place
    // and his archer, busy shooting, is told to think again.
    VLElementActorSoldier* neighbour = AddSoldier(425, 400);
    mpSoldier->UpdateRightCombatNeighbour(neighbour);
    Tell(EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_PHALANX);
    archer->mState = AISTATE_ATTACKING;
    archer->mSubstate = SUBSTATE_ATTACKING_BOW_SHOOTING;
    mpSoldier->mAlertPosition = VLArtificialIntelligence::Position(mpSoldier, true);
    mpSoldier->mAlertPosition.mfY = 360.0f;
    mpSoldier->muwMeetingDirection = 1;
    Tell(CALL_INSTRUCTION);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_PHALANX);
    EXPECT_EQ(mpSoldier->muwPlaceInPhalanx, 1);
    EXPECT_FLOAT_EQ(mpSoldier->mLastGoToTarget.mfY, 360.0f);
    EXPECT_NE(archer->mSubstate, SUBSTATE_ATTACKING_BOW_SHOOTING) << "the archer decided anew";
}

TEST_F(SoldierRangedStepsTest, BelowAnEnemyOutOfReachHeWatchesWhileHeSeesHimAndSearchesWhenHeIsGone) {
    In(VLsubstate(250));
    Tell(EVENT_REACHPOINT);
    EXPECT_EQ(mpSoldier->mSubstate, VLsubstate(251));
    EXPECT_EQ(TimerLeft(), 100u);
    Tell(EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, VLsubstate(251));
    EXPECT_EQ(TimerLeft(), 30u);
    // Gone out of sight (into the hut).
    Place(*mpEnemy, KXGeoPoint2D(150.0f, 650.0f), 0);
    mpEnemy->mbActive = false;
    Tell(EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mState, AISTATE_SEEKING);
}

}  // namespace
}  // namespace soldiertest
