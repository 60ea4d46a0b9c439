// The soldier brain in battle: the run distance, the strength comparison and its courage, the
// choice of a decision (the tower guard, the reserve, the pride, the script's forcing, the combat
// trainer), the approach (the exchange of targets, the lift) and the entry into the sword fight;
// the choice of the primary target.
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "zozorev/core/KXRandom.h"

namespace soldiertest {
namespace {

class SoldierBattleTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mpSoldier = AddSoldier(400, 400);
        Start();
        mpSoldier->KillTimer(false);
    }

    // The decision of the last decision line of the soldier's log, 0 without one.
    static uint32_t LastDecision(VLElementActorSoldier& soldier) {
        for (int32_t i = soldier.mLog.GetSize() - 1; i >= 0; --i) {
            if (soldier.mLog[i].meType == LOG_DECISION) return soldier.mLog[i].muwValue;
        }
        return 0;
    }
    // The remark of the last speech line of the soldier's log, 0 without one.
    static uint32_t LastSpeech(VLElementActorSoldier& soldier) {
        for (int32_t i = soldier.mLog.GetSize() - 1; i >= 0; --i) {
            if (soldier.mLog[i].meType == LOG_SPEECH) return soldier.mLog[i].muwValue;
        }
        return 0;
    }
    // One of the soldier's sequences holds an element of the command.
    static bool HasLaunched(VLElementActorSoldier& soldier, uint32_t command) {
        const auto& sequences = soldier.mpSequenceManager->mlistSequences;
        for (int32_t s = 0; s < sequences.GetSize(); ++s) {
            for (int32_t i = 0; i < sequences[s]->mlistElements.GetSize(); ++i) {
                if (sequences[s]->mlistElements[i]->meCommand == command) return true;
            }
        }
        return false;
    }
    // Puts the human at that offset from the soldier, on the map and in 3-D.
    void PlaceAt(VLElement& element, float dx, float dy) {
        const KXGeoPoint2D& at = mpSoldier->mpSprite->mpointMap;
        Place(element, KXGeoPoint2D(at.x + dx, at.y + dy), 0);
        element.mpSprite->mvPosition3D = mpSoldier->mpSprite->mvPosition3D + KXGeoVector3D(dx, dy, 0.0f);
    }
    // The first seed whose first draw modulo 100 is (or is not) 0.
    static uint32_t SeedWithFirstDraw(bool zero) {
        for (uint32_t seed = 1;; ++seed) {
            KXRandom::Seed(seed);
            if ((KXRandom::Draw() % 100 == 0) == zero) return seed;
        }
    }
    uint32_t Predecide(uint32_t seed) {
        KXRandom::Seed(seed);
        return mpSoldier->MakeBattlePredecisions();
    }

    VLElementActorSoldier* mpSoldier = nullptr;
};

TEST_F(SoldierBattleTest, TheRunDistanceShrinksWithBoldnessDownToTheSwordsReach) {
    const uint16_t reach = static_cast<uint16_t>(mpSoldier->SwordRange() + 10);
    const struct {
        uint16_t boldness;
        uint16_t expected;
    } rows[] = {
        {0, static_cast<uint16_t>(reach > 200 ? reach : 200)},
        {40, static_cast<uint16_t>(reach > 120 ? reach : 120)},
        {100, reach},
        // Above 100 it counts as 100, not as a distance wrapped round.
        {150, reach},
    };
    for (const auto& row : rows) {
        ProfileAt(Hostile).muwBattleValue = row.boldness;
        EXPECT_EQ(mpSoldier->ComputeEnemyRunDistance(), row.expected) << row.boldness;
    }
}

TEST_F(SoldierBattleTest, ALoneSoldierAgainstOneEnemyHasCourage49AndFightsOnlyByChanceUnlessBold) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(500.0f, 400.0f));
    mpSoldier->mlistThem.InsertLast(outlaw);
    mpSoldier->mlistNearbyFighters.InsertLast(mpSoldier);
    ProfileAt(Hostile).muwPride = 0;
    ProfileAt(Hostile).muwBattleValue = 0;
    // Ratio 99, courage 49: below 50, he fights only when the draw modulo 100 is 0.
    EXPECT_EQ(Predecide(SeedWithFirstDraw(false)), 2u);
    EXPECT_EQ(Predecide(SeedWithFirstDraw(true)), 1u);
    // With column 5 at 100 the threshold is 0.
    ProfileAt(Hostile).muwBattleValue = 100;
    for (uint32_t seed = 1; seed <= 20; ++seed) EXPECT_EQ(Predecide(seed), 1u) << seed;
    // In flight he never takes on a fight.
    mpSoldier->mState = AISTATE_FLEEING;
    EXPECT_EQ(Predecide(1), 2u);
}

TEST_F(SoldierBattleTest, AnOfficerNearMultipliesCourageBy30AndHalfTheLifeHalvesIt) {
    VLSoldierProfile& officerProfile = AddProfile(VLSoldierProfile::FlagCamp);
    officerProfile.meRank = VLProfileRank(1);
    VLElementActorSoldier* officer = AddSoldier(420, 400, 4);
    VLElementActorSoldier* comrade = AddSoldier(380, 400);
    for (int i = 0; i < 4; ++i) mpSoldier->mlistThem.InsertLast(AddCharacter(KXGeoPoint2D(600.0f + 20 * i, 400.0f)));
    ProfileAt(Hostile).muwPride = 0;
    ProfileAt(Hostile).muwBattleValue = 0;
    const uint32_t unlucky = SeedWithFirstDraw(false);
    // Two against four: ratio 49, courage 18; with the officer 540.
    mpSoldier->mlistNearbyFighters.InsertLast(mpSoldier);
    mpSoldier->mlistNearbyFighters.InsertLast(comrade);
    EXPECT_EQ(Predecide(unlucky), 2u);
    mpSoldier->mlistNearbyFighters.DeleteLast();
    mpSoldier->mlistNearbyFighters.InsertLast(officer);
    EXPECT_EQ(Predecide(unlucky), 1u);
    // One of pride 1 against one: ratio 100, courage 50; at half his life 25.
    mpSoldier->mlistNearbyFighters.Destroy();
    mpSoldier->mlistNearbyFighters.InsertLast(mpSoldier);
    while (mpSoldier->mlistThem.GetSize() > 1) mpSoldier->mlistThem.DeleteLast();
    ProfileAt(Hostile).muwPride = 1;
    EXPECT_EQ(Predecide(unlucky), 1u);
    mpSoldier->mwLifePoints = static_cast<int16_t>(mpSoldier->GetMaxLifePoints() / 2);
    EXPECT_EQ(Predecide(unlucky), 2u);
}

TEST_F(SoldierBattleTest, ATowerGuardGivesTheAlarmThenFightsWithin150AndObservesBeyond) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    ProfileAt(Hostile).muwBattleValue = 100;
    mpSoldier->mbMissionFlag = true;
    const struct {
        bool alarm;
        float dx;
        uint32_t decision;
    } rows[] = {
        {false, 149.999f, DECISION_TOWER_GUARD_ALERT},
        {true, 149.999f, DECISION_FIGHT},
        {true, 150.0f, DECISION_TOWER_GUARD_OBSERVE},
    };
    for (const auto& row : rows) {
        PlaceAt(*outlaw, row.dx, 0.0f);
        ASSERT_EQ(static_cast<uint32_t>(mpSoldier->SquareDistance(outlaw)), row.dx == 150.0f ? 22500u : 22499u);
        mpSoldier->mbAlarmGiven = row.alarm;
        mpSoldier->mlistThem.Destroy();
        mpSoldier->mlistThem.InsertLast(outlaw);
        mpSoldier->BattleDecisions();
        EXPECT_EQ(LastDecision(*mpSoldier), row.decision) << row.alarm << " " << row.dx;
        EXPECT_TRUE(mpSoldier->mbAlarmGiven);
    }
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_TOWER_GUARD_OBSERVE);
}

TEST_F(SoldierBattleTest, AnArcherWithoutArrowsRunsForThemOrFleesAndATowerGuardWithABowShoots) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    ProfileAt(Hostile).muwBattleValue = 100;
    mpSoldier->mpBow = new VLBow();
    const struct {
        uint16_t arrows;
        bool towerGuard;
        uint8_t alcohol;
        uint32_t decision;
    } rows[] = {
        // No arrows: the run for arrows, and with no door that keeps any, flight.
        {0, false, 0, DECISION_CASSOS},
        // A sober tower guard with a bow who gave the alarm shoots; with no target to shoot at yet
        // he watches, bow in hand.
        {5, true, 0, DECISION_ARCHER_OBSERVE},
        // A drunk one fights as if he had no bow.
        {5, true, 10, DECISION_FIGHT},
    };
    for (const auto& row : rows) {
        mpSoldier->SetAmmoAmount(VLaction(1), row.arrows);
        mpSoldier->mbMissionFlag = row.towerGuard;
        mpSoldier->mubBloodAlcohol = row.alcohol;
        mpSoldier->mbAlarmGiven = true;
        mpSoldier->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
        PlaceAt(*outlaw, 100.0f, 0.0f);
        mpSoldier->mlistThem.Destroy();
        mpSoldier->mlistThem.InsertLast(outlaw);
        mpSoldier->BattleDecisions();
        EXPECT_EQ(LastDecision(*mpSoldier), row.decision) << row.arrows << " " << row.towerGuard;
    }
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_ENEMY);
}

TEST_F(SoldierBattleTest, EnoughSupportersPutHimInReserveOnlyWhenTheNearestEnemyIsBeyond150) {
    // A royalist soldier of the reserve, a playable character beside him, a hostile soldier.
    mpSoldier->mpProfile = &ProfileAt(Royalist);
    ProfileAt(Royalist).muwBattleValue = 100;
    mpSoldier->muwReserveRank = 50;
    VLElementActorPC* friendOutlaw = AddCharacter(KXGeoPoint2D(400.0f, 410.0f));
    VLElementActorSoldier* enemy = AddSoldier(700, 400);
    ASSERT_TRUE(mpSoldier->IsDetecting360Degrees(friendOutlaw));
    const struct {
        float dx;
        uint32_t decision;
    } rows[] = {{150.0f, DECISION_FIGHT}, {150.01f, DECISION_RESERVE}};
    for (const auto& row : rows) {
        PlaceAt(*enemy, row.dx, 0.0f);
        mpSoldier->mlistThem.Destroy();
        mpSoldier->mlistThem.InsertLast(enemy);
        mpSoldier->BattleDecisions();
        EXPECT_EQ(LastDecision(*mpSoldier), row.decision) << row.dx;
    }
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_RESERVE);
}

TEST_F(SoldierBattleTest, TooProudHeFacesTheTargetBetween100And200AndApproachesFromFarther) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    mpSoldier->mulBattleWord = DECISION_TOO_PROUD_TO_ATTACK;
    const struct {
        float dx;
        VLsubstate substate;
    } rows[] = {{100.0f, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK},
                {200.0f, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK},
                {201.0f, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_APPROACH}};
    for (const auto& row : rows) {
        PlaceAt(*outlaw, row.dx, 0.0f);
        mpSoldier->mlistThem.Destroy();
        mpSoldier->mlistThem.InsertLast(outlaw);
        mpSoldier->mSubstate = SUBSTATE_ATTACKING_REACTIONTIME;
        mpSoldier->mCurrentRemark = REMARK_NONE;
        mpSoldier->BattleDecisions();
        EXPECT_EQ(mpSoldier->mSubstate, row.substate) << row.dx;
        EXPECT_EQ(LastDecision(*mpSoldier), DECISION_TOO_PROUD_TO_ATTACK);
        // Out of the reaction time he dares the enemy.
        EXPECT_EQ(LastSpeech(*mpSoldier), 55u) << row.dx;
    }
}

TEST_F(SoldierBattleTest, AForcedMenaceOnlyLogsAndACombatTrainerObservesOrGoesBackToDuty) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    mpSoldier->mlistThem.InsertLast(outlaw);
    mpSoldier->mulBattleWord = DECISION_MENACE;
    const VLaIState state = mpSoldier->mState;
    const VLsubstate substate = mpSoldier->mSubstate;
    const int32_t sequences = SequenceCount(*mpSoldier);
    mpSoldier->BattleDecisions();
    EXPECT_EQ(LastDecision(*mpSoldier), DECISION_MENACE);
    EXPECT_EQ(mpSoldier->mState, state);
    EXPECT_EQ(mpSoldier->mSubstate, substate);
    EXPECT_EQ(SequenceCount(*mpSoldier), sequences);

    // A trainer with word 0, however fit, observes: at once, without moving.
    mpSoldier->mulBattleWord = 0;
    mpSoldier->mbCombatTrainer = true;
    for (const uint16_t boldness : {0, 100}) {
        ProfileAt(Hostile).muwBattleValue = boldness;
        mpSoldier->BattleDecisions();
        EXPECT_EQ(LastDecision(*mpSoldier), DECISION_OBSERVE);
        EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_APPROACH_TO_OBSERVE);
        EXPECT_EQ(mpSoldier->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(), 1u);
    }
    // With no enemy of his own he goes back to duty, and logs nothing.
    mpSoldier->mLog.Clear();
    mpSoldier->mlistThem.Destroy();
    mpSoldier->BattleDecisions();
    EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT);
    EXPECT_EQ(LastDecision(*mpSoldier), 0u);
}

TEST_F(SoldierBattleTest, TwoSoldiersRunningAtCrossedEnemiesExchangeTheirTargets) {
    VLElementActorSoldier* other = AddSoldier(600, 400);
    VLElementActorPC* nearMe = AddCharacter(KXGeoPoint2D(380.0f, 300.0f));
    VLElementActorPC* nearHim = AddCharacter(KXGeoPoint2D(620.0f, 300.0f));
    mpSoldier->mpPrimaryTarget = nearHim;
    mpSoldier->mSubstate = SUBSTATE_ATTACKING_RUNNING_TO_ENEMY;
    mpSoldier->mEventPosition = VLArtificialIntelligence::Position(nearHim, true);
    other->mpPrimaryTarget = nearMe;
    other->mState = AISTATE_ATTACKING;
    other->mSubstate = SUBSTATE_ATTACKING_RUNNING_TO_ENEMY;
    mpSoldier->ReconsiderEnemyApproach(false);
    EXPECT_EQ(mpSoldier->mpPrimaryTarget, nearMe);
    EXPECT_EQ(other->mpPrimaryTarget, nearHim);
    // Not crossed any more: nothing changes.
    mpSoldier->ReconsiderEnemyApproach(false);
    EXPECT_EQ(mpSoldier->mpPrimaryTarget, nearMe);
    EXPECT_EQ(other->mpPrimaryTarget, nearHim);
}

TEST_F(SoldierBattleTest, AnEnemyOnALadderIsApproachedByItsEndOnStairsAsOnFlatGround) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    VLSectorLift lift;
    VLDoor bottom;
    VLDoor top;
    VLSector* field = mpSoldier->mpSprite->mpSector;
    for (VLDoor* door : {&bottom, &top}) {
        door->mpSectorA = &lift;
        door->mpSectorB = field;
    }
    bottom.mpointB = KXGeoPoint2D(600.0f, 440.0f);
    bottom.musLayerB = 1;
    top.mpointB = KXGeoPoint2D(600.0f, 360.0f);
    top.musLayerB = 0;
    lift.mpBottomDoor = &bottom;
    lift.mpTopDoor = &top;
    VLSector* standing = outlaw->mpSprite->mpSector;
    outlaw->mpSprite->mpSector = &lift;
    const struct {
        VLliftKind kind;
        bool ladder;
    } rows[] = {{VLliftKindLadder, true}, {VLliftKindStairs, false}};
    for (const auto& row : rows) {
        lift.mulKind = row.kind;
        mpSoldier->mpPrimaryTarget = outlaw;
        mpSoldier->mSubstate = SUBSTATE_ATTACKING_REACTIONTIME;
        mpSoldier->ReconsiderEnemyApproach(false);
        EXPECT_EQ(mpSoldier->mSubstate == SUBSTATE_ATTACKING_RUNNING_TO_LADDER, row.ladder) << row.kind;
        if (row.ladder) {
            // The end on his own layer: the top's.
            EXPECT_EQ(mpSoldier->mLastGoToTarget.mfY, 360.0f);
        }
    }
    outlaw->mpSprite->mpSector = standing;
    lift.mpBottomDoor = nullptr;
    lift.mpTopDoor = nullptr;
}

TEST_F(SoldierBattleTest, TheOwnCampsNearFightersAlwaysHoldTheSoldierHimself) {
    KXList<VLElementActorHuman*> list;
    EXPECT_TRUE(mpSoldier->FillListWithAllNearFighters(list, mpSoldier->GetCamp()));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0], mpSoldier);
    // A comrade who fights nobody is not one of them; the other camp's fighter is.
    AddSoldier(420, 400);
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(450.0f, 400.0f));
    EXPECT_TRUE(mpSoldier->FillListWithAllNearFighters(list, mpSoldier->GetCamp()));
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_TRUE(mpSoldier->FillListWithAllNearFighters(list, 0));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0], outlaw);
}

TEST_F(SoldierBattleTest, TheSwordFightLaunchesTheStanceAndWithoutATargetHeFightsNobody) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(430.0f, 400.0f));
    mpSoldier->mpPrimaryTarget = outlaw;
    mpSoldier->BeginSwordfight();
    EXPECT_EQ(mpSoldier->mState, AISTATE_ATTACKING);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_SWORDFIGHT);
    EXPECT_TRUE(HasLaunched(*mpSoldier, 50));
    EXPECT_EQ(LastSpeech(*mpSoldier), 5u);
    // Without a target he takes the no-enemy path instead of reading a position of nobody.
    mpSoldier->mpPrimaryTarget = nullptr;
    mpSoldier->mlistThem.Destroy();
    mpSoldier->BeginSwordfight();
    EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierBattleTest, ThePrimaryTargetIsTheCheapestAndHeavilyAttackedEnemiesStayDear) {
    VLElementActorPC* nearer = AddCharacter(KXGeoPoint2D(450.0f, 400.0f));
    VLElementActorPC* farther = AddCharacter(KXGeoPoint2D(700.0f, 400.0f));
    mpSoldier->mlistThem.InsertLast(farther);
    mpSoldier->mlistThem.InsertLast(nearer);
    EXPECT_EQ(mpSoldier->GetNewPrimaryTarget(0), nearer);
    // Two attackers on the nearer one: 200 more with 0x01 (still cheaper), 20000 with 0x02.
    nearer->muwAttackerCount = 2;
    EXPECT_EQ(mpSoldier->GetNewPrimaryTarget(1), nearer);
    EXPECT_EQ(mpSoldier->GetNewPrimaryTarget(2), farther);
    // Seven attackers would wrap a 16-bit cost round to a cheap one; it stays dear.
    nearer->muwAttackerCount = 7;
    EXPECT_EQ(mpSoldier->GetNewPrimaryTarget(2), farther);
    farther->muwAttackerCount = 7;
    EXPECT_EQ(mpSoldier->GetNewPrimaryTarget(2), nullptr);
}

}  // namespace
}  // namespace soldiertest
