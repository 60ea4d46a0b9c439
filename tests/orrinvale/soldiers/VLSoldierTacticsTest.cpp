// The soldier brain's smaller tactics: the run to the reservists, the tower guard's call, the
// patrol relay, the attack permission, the memory of bad strikes, the special strike's
// preparation, the enemy near during the reaction, the officer's call and the emergencies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

class SoldierTacticsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mpSoldier = AddSoldier(400, 400);
        Start();
        mpSoldier->KillTimer(false);
    }

    // How many event lines of the type the soldier's log holds.
    static int32_t Events(VLElementActorSoldier& soldier, VLstimulusType type) {
        int32_t count = 0;
        for (int32_t i = 0; i < soldier.mLog.GetSize(); ++i) {
            count += soldier.mLog[i].meType == LOG_EVENT && soldier.mLog[i].muwValue == type;
        }
        return count;
    }
    // A door on the field at that offset from the soldier, leading into a new house with that many
    // soldiers of his camp inside; the level's grid owns the door.
    VLDoor* HouseDoor(float dx, int32_t reservists) {
        mHouses.push_back(std::make_unique<VLSectorBuilding>());
        VLSectorBuilding* house = mHouses.back().get();
        auto* door = new VLDoor();
        door->mulDoorKind = VLdoorKindBuilding;
        const KXGeoPoint2D& at = mpSoldier->mpSprite->mpointMap;
        door->mpointA = KXGeoPoint2D(at.x + dx, at.y);
        door->mpSectorA = mpSoldier->mpSprite->mpSector;
        door->musLayerA = 0;
        door->mpointB = KXGeoPoint2D(at.x + dx, at.y - 10.0f);
        door->mpSectorB = house;
        door->musLayerB = 0;
        for (int32_t i = 0; i < reservists; ++i) house->mlistOccupants.InsertLast(AddSoldier(100, 100));
        Engine().mFastFindGrid.GetGates().InsertLast(door);
        return door;
    }
    // Puts the soldier's 3-D place that far from the first soldier's.
    void Away(VLElementActorSoldier& other, float dx, float dy) {
        other.mpSprite->mvPosition3D = mpSoldier->mpSprite->mvPosition3D + KXGeoVector3D(dx, dy, 0.0f);
    }

    VLElementActorSoldier* mpSoldier = nullptr;
    std::vector<std::unique_ptr<VLSectorBuilding>> mHouses;
};

TEST_F(SoldierTacticsTest, TheRunGoesToTheDoorWithTheMostReservistsForTheDistance) {
    VLDoor* few = HouseDoor(20.0f, 2);
    VLDoor* near = HouseDoor(150.0f, 3);
    VLDoor* far = HouseDoor(400.0f, 4);
    EXPECT_EQ(mpSoldier->NumberOfReservistsBehindDoor(few), 2);
    EXPECT_EQ(mpSoldier->NumberOfReservistsBehindDoor(far), 4);
    // 150 / 3 = 50 is cheaper than 400 / 4 = 100; two reservists are never enough.
    EXPECT_TRUE(mpSoldier->RunAndAlertSoldiers(VLArtificialIntelligence::Position(mpSoldier, false), 0));
    EXPECT_EQ(mpSoldier->mpDestinationDoor, near);
    EXPECT_EQ(mpSoldier->mState, AISTATE_FLEEING);
    EXPECT_EQ(mpSoldier->mSubstate, VLsubstate(229));
    // Reservists who cannot help do not count; without a door he does not run.
    for (VLDoor* door : {near, far, far}) {
        auto* house = static_cast<VLSectorBuilding*>(door->mpSectorB);
        for (int32_t i = 0; i < house->mlistOccupants.GetSize(); ++i) {
            auto* reservist = static_cast<VLElementActorSoldier*>(house->mlistOccupants[i]);
            if (reservist->IsDead()) continue;
            reservist->mwLifePoints = 0;
            break;
        }
    }
    EXPECT_EQ(mpSoldier->NumberOfReservistsBehindDoor(near), 2);
    EXPECT_FALSE(mpSoldier->RunAndAlertSoldiers(VLArtificialIntelligence::Position(mpSoldier, false), 0));
}

TEST_F(SoldierTacticsTest, OnlyAHouseDoorHasReservistsBehindIt) {
    VLDoor* door = HouseDoor(150.0f, 3);
    EXPECT_EQ(mpSoldier->NumberOfReservistsBehindDoor(door), 3);
    for (const VLdoorKind kind : {VLdoorKindPlain, VLdoorKindBuildingNoCivilians, VLdoorKindReinforcement}) {
        door->mulDoorKind = kind;
        EXPECT_EQ(mpSoldier->NumberOfReservistsBehindDoor(door), 0) << kind;
    }
    EXPECT_FALSE(mpSoldier->RunAndAlertSoldiers(VLArtificialIntelligence::Position(mpSoldier, false), 0));
}

TEST_F(SoldierTacticsTest, TheTowerGuardCallsANearOfficerElseTheMessengerNearerToTheFarOne) {
    VLSoldierProfile& officerProfile = AddProfile(VLSoldierProfile::FlagCamp);
    officerProfile.meRank = VLProfileRank(1);
    VLElementActorSoldier* officer = AddSoldier(410, 400, 4);
    VLElementActorSoldier* toward = AddSoldier(420, 400);
    VLElementActorSoldier* away = AddSoldier(430, 400);
    VLElementActorSoldier* guarding = AddSoldier(440, 400);
    guarding->mbMissionFlag = true;
    // The officer within 800: he is called, and every soldier within 800 is alerted.
    Away(*officer, 700.0f, 0.0f);
    Away(*toward, 600.0f, 0.0f);
    Away(*away, -600.0f, 0.0f);
    Away(*guarding, 10.0f, 0.0f);
    mpSoldier->TowerGuardCallAlert(VLArtificialIntelligence::Position(mpSoldier, false));
    EXPECT_EQ(Events(*officer, CALL_TOWER_GUARD_CALLS_ME), 1);
    EXPECT_EQ(Events(*toward, CALL_TOWER_GUARD_ALERT), 1);
    EXPECT_EQ(Events(*away, CALL_TOWER_GUARD_ALERT), 1);
    EXPECT_EQ(Events(*guarding, CALL_TOWER_GUARD_ALERT), 0);
    EXPECT_EQ(Events(*toward, CALL_TOWER_GUARD_CALLS_ME), 0);
    // The officer 900 away: the soldier nearer to him than the guard carries the call. Everybody
    // back on his post first.
    for (VLElementActorSoldier* other : {officer, toward, away, guarding}) {
        other->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        other->mLog.Clear();
    }
    Away(*officer, 900.0f, 0.0f);
    // The messenger's run to the officer is not followed here: the calls wait in the queues.
    for (VLElementActorSoldier* other : {toward, away}) other->ScriptLockAI(true);
    mpSoldier->TowerGuardCallAlert(VLArtificialIntelligence::Position(mpSoldier, false));
    EXPECT_EQ(Events(*officer, CALL_TOWER_GUARD_CALLS_ME), 0);
    EXPECT_EQ(Events(*officer, CALL_TOWER_GUARD_ALERT), 0);
    EXPECT_EQ(Events(*toward, CALL_TOWER_GUARD_CALLS_ME), 1);
    EXPECT_EQ(Events(*away, CALL_TOWER_GUARD_CALLS_ME), 0);
}

TEST_F(SoldierTacticsTest, APatrolRelaysAStimulusOnceAndNeverARelayedOne) {
    VLElementActorSoldier* member = AddSoldier(410, 400);
    mpSoldier->mlistPatrolFollowers.InsertLast(member);
    member->mpPatrolChief = mpSoldier;
    VLStimulus heard = MakeStimulus(EVENT_HEAR);
    heard.mlInfoKind = VLStimulus::InfoNoise;
    heard.mInfo.mNoise.mPosition = VLArtificialIntelligence::Position(mpSoldier, false);
    // The member hands it up to his chief, who thinks it and passes it on.
    EXPECT_TRUE(member->DispatchStimulusToWholePatrol(heard));
    EXPECT_EQ(Events(*mpSoldier, EVENT_HEAR), 1);
    EXPECT_EQ(Events(*member, EVENT_HEAR), 1);
    // The same hearing again: dealt with already, nobody thinks it.
    EXPECT_TRUE(member->DispatchStimulusToWholePatrol(heard));
    EXPECT_EQ(Events(*member, EVENT_HEAR), 1);
    // A relayed copy is never passed on.
    VLStimulus relayed = MakeStimulus(EVENT_SEESBODY, member);
    relayed.mbRelayed = true;
    EXPECT_FALSE(member->DispatchStimulusToWholePatrol(relayed));
    // A cycle of chiefs in bad data ends at the soldier met again.
    mpSoldier->mpPatrolChief = member;
    VLStimulus seen = MakeStimulus(EVENT_SEESOBJECT, member);
    EXPECT_TRUE(member->DispatchStimulusToWholePatrol(seen));
    // Not while he runs on his patrol's way.
    mpSoldier->mpPatrolChief = nullptr;
    mpSoldier->mSubstate = VLsubstate(238);
    VLStimulus other = MakeStimulus(EVENT_SEESOBJECT, mpSoldier);
    EXPECT_FALSE(member->DispatchStimulusToWholePatrol(other));
}

TEST_F(SoldierTacticsTest, AVIPAttacksTheHeroOnlyAndNobodyAttacksAVIPNPC) {
    VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(500.0f, 400.0f));
    hero->mbIsOrrin = true;
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(520.0f, 400.0f));
    VLElementActorSoldier* plain = AddSoldier(440, 400, Royalist);
    VLElementActorSoldier* vip = AddSoldier(460, 400, VIP);
    EXPECT_TRUE(mpSoldier->IsAllowedToAttack(hero));
    EXPECT_TRUE(mpSoldier->IsAllowedToAttack(outlaw));
    EXPECT_TRUE(mpSoldier->IsAllowedToAttack(plain));
    EXPECT_FALSE(mpSoldier->IsAllowedToAttack(vip));
    EXPECT_TRUE(vip->IsAllowedToAttack(hero));
    EXPECT_FALSE(vip->IsAllowedToAttack(outlaw));
    EXPECT_FALSE(vip->IsAllowedToAttack(plain));
}

TEST_F(SoldierTacticsTest, ALessProudObserverWeighsOnlyWhenHeSeesTheTarget) {
    ProfileAt(Hostile).muwPride = 2;
    ProfileAt(Royalist).muwPride = 1;
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(440.0f, 340.0f));
    VLElementActorSoldier* comrade = AddSoldier(440, 400);
    comrade->mpProfile = &ProfileAt(Royalist);
    // He watches the outlaw, facing him (up the map).
    comrade->mpSprite->musDirection = 0;
    comrade->mState = AISTATE_ATTACKING;
    comrade->mSubstate = SUBSTATE_ATTACKING_OBSERVE;
    comrade->mpPrimaryTarget = outlaw;
    mpSoldier->mlistThem.InsertLast(outlaw);
    mpSoldier->mlistNearbyFighters.InsertLast(mpSoldier);
    mpSoldier->mlistNearbyFighters.InsertLast(comrade);
    ASSERT_TRUE(comrade->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(outlaw)));
    EXPECT_TRUE(mpSoldier->IsTooProudToAttack());
    // The outlaw in front of him but beyond his sight: he does not see him.
    comrade->mView.musViewRadius = 50;
    ASSERT_FALSE(comrade->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(outlaw)));
    EXPECT_FALSE(mpSoldier->IsTooProudToAttack());
}

TEST_F(SoldierTacticsTest, TheBadStrikesRememberedGrowWithTheFightingAbility) {
    mpSoldier->mpProfile = &ProfileAt(Royalist);
    const struct {
        uint16_t ability;
        uint32_t expected[3];
    } rows[] = {{45, {61, 0, 0}}, {75, {61, 60, 0}}, {85, {61, 60, 59}}};
    for (const auto& row : rows) {
        ProfileAt(Royalist).muwFightingLevel = row.ability;
        ASSERT_EQ(mpSoldier->GetFightingAbility(), row.ability);
        mpSoldier->ClearSwordstrikeExperiences();
        // The human reports the strike that wounded him through the soldier's interface.
        static_cast<VLSoldierInterface*>(mpSoldier)->MakeBadSwordstrikeExperience(VLcommand(59), true);
        mpSoldier->MakeBadSwordstrikeExperience(VLcommand(58), false);
        mpSoldier->MakeBadSwordstrikeExperience(VLcommand(60), false);
        mpSoldier->MakeBadSwordstrikeExperience(VLcommand(61), false);
        // The most recent strike again changes nothing.
        mpSoldier->MakeBadSwordstrikeExperience(VLcommand(61), false);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mpSoldier->maulBadSwordStrikes[i], row.expected[i]) << row.ability << " " << i;
    }
    // The second one comes first; the third stays.
    mpSoldier->MakeBadSwordstrikeExperience(VLcommand(60), false);
    EXPECT_EQ(mpSoldier->maulBadSwordStrikes[0], 60u);
    EXPECT_EQ(mpSoldier->maulBadSwordStrikes[1], 61u);
    EXPECT_EQ(mpSoldier->maulBadSwordStrikes[2], 59u);
}

TEST_F(SoldierTacticsTest, ASpecialStrikeIsToldToAbleComradesFightingNearBy) {
    mpSoldier->mpProfile = &ProfileAt(Royalist);
    VLElementActorSoldier* able = AddSoldier(450, 400, Royalist);
    VLElementActorSoldier* farAway = AddSoldier(850, 400, Royalist);
    ProfileAt(Royalist).muwFightingLevel = 70;
    for (VLElementActorSoldier* comrade : {able, farAway}) comrade->mState = AISTATE_ATTACKING;
    mpSoldier->MakeBadSwordstrikeExperience(VLcommand(66), true);
    EXPECT_EQ(mpSoldier->maulBadSwordStrikes[0], 66u);
    EXPECT_EQ(able->maulBadSwordStrikes[0], 66u);
    EXPECT_EQ(farAway->maulBadSwordStrikes[0], 0u);
    // Not told when asked not to, and not to the less able.
    ProfileAt(Royalist).muwFightingLevel = 69;
    mpSoldier->MakeBadSwordstrikeExperience(VLcommand(67), true);
    EXPECT_EQ(able->maulBadSwordStrikes[0], 66u);
}

TEST_F(SoldierTacticsTest, TheSpecialStrikesPreparationFollowsTheDifficulty) {
    mpSoldier->mpProfile = &ProfileAt(Royalist);
    const struct {
        uint16_t difficulty;
        uint16_t ability;
        uint16_t frames;
    } rows[] = {{0, 50, 8}, {1, 50, 5}, {2, 50, 0}, {3, 50, 1}, {0, 99, 4},
                // An ability above the base stops at nothing instead of wrapping round.
                {1, 150, 0}, {0, 150, 0}};
    for (const auto& row : rows) {
        mProfile.muwDifficulty = row.difficulty;
        ProfileAt(Royalist).muwFightingLevel = row.ability;
        EXPECT_EQ(mpSoldier->ComputeSpecialStrikePreparationTime(), row.frames) << row.difficulty << " " << row.ability;
    }
}

TEST_F(SoldierTacticsTest, AnAdversaryComingVeryCloseDuringTheReactionIsThoughtAbout) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(430.0f, 400.0f));
    outlaw->mpSprite->mvPosition3D = mpSoldier->mpSprite->mvPosition3D + KXGeoVector3D(30.0f, 0.0f, 0.0f);
    outlaw->mpSprite->mulPosture = VLposture(1);
    mpSoldier->mlistThem.InsertLast(outlaw);
    const struct {
        VLsubstate substate;
        float dx;
        uint32_t posture;
        bool trainer;
        int32_t events;
    } rows[] = {
        {SUBSTATE_ATTACKING_REACTIONTIME, 30.0f, 1, false, 1},
        {SUBSTATE_ATTACKING_REACTIONTIME_TURNING, 30.0f, 15, false, 1},
        {SUBSTATE_ATTACKING_REACTIONTIME, 60.0f, 1, false, 0},
        {SUBSTATE_ATTACKING_REACTIONTIME, 30.0f, 2, false, 0},
        {SUBSTATE_ATTACKING_REACTIONTIME, 30.0f, 1, true, 0},
        {SUBSTATE_ATTACKING_SWORDFIGHT, 30.0f, 1, false, 0},
    };
    for (const auto& row : rows) {
        Place(*outlaw, KXGeoPoint2D(mpSoldier->mpSprite->mpointMap.x + row.dx, mpSoldier->mpSprite->mpointMap.y), 0);
        outlaw->mpSprite->mulPosture = VLposture(row.posture);
        mpSoldier->mbCombatTrainer = row.trainer;
        mpSoldier->mSubstate = row.substate;
        mpSoldier->mLog.Clear();
        mpSoldier->AttackingReactiontimeEnemyNearTest();
        EXPECT_EQ(Events(*mpSoldier, EVENT_ENEMY_NEAR), row.events) << row.substate << " " << row.dx;
    }
    // The box on the map is 30 above and below him: 25 up is near, 40 down is not.
    mpSoldier->mbCombatTrainer = false;
    for (const float dy : {-25.0f, 40.0f}) {
        Place(*outlaw, KXGeoPoint2D(mpSoldier->mpSprite->mpointMap.x, mpSoldier->mpSprite->mpointMap.y + dy), 0);
        outlaw->mpSprite->mulPosture = VLposture(1);
        mpSoldier->mSubstate = SUBSTATE_ATTACKING_REACTIONTIME;
        mpSoldier->mLog.Clear();
        mpSoldier->AttackingReactiontimeEnemyNearTest();
        EXPECT_EQ(Events(*mpSoldier, EVENT_ENEMY_NEAR), dy < 30.0f ? 1 : 0) << dy;
    }
    // Observing, only soon after the last view reaction.
    mpSoldier->mbCombatTrainer = false;
    Place(*outlaw, KXGeoPoint2D(mpSoldier->mpSprite->mpointMap.x + 30.0f, mpSoldier->mpSprite->mpointMap.y), 0);
    outlaw->mpSprite->mulPosture = VLposture(1);
    mpSoldier->mSubstate = SUBSTATE_ATTACKING_OBSERVE;
    mpSoldier->mulLastViewReactionFrame = VLArtificialIntelligence::UniversalFrame();
    mpSoldier->mLog.Clear();
    mpSoldier->AttackingReactiontimeEnemyNearTest();
    EXPECT_EQ(Events(*mpSoldier, EVENT_ENEMY_NEAR), 1);
    mpSoldier->mulLastViewReactionFrame = VLArtificialIntelligence::UniversalFrame() - 100;
    mpSoldier->mLog.Clear();
    mpSoldier->AttackingReactiontimeEnemyNearTest();
    EXPECT_EQ(Events(*mpSoldier, EVENT_ENEMY_NEAR), 0);
}

TEST_F(SoldierTacticsTest, AnOfficerCallsASoldierHisChiefDoesNotKeepAndWhoReportsToNobodyElse) {
    VLElementActorSoldier* man = AddSoldier(410, 400);
    VLElementActorSoldier* chief = AddSoldier(420, 400);
    man->mpPatrolChief = chief;
    Place(*chief, KXGeoPoint2D(410.0f + 600.0f, 400.0f), 0);
    EXPECT_FALSE(mpSoldier->CanCallThisSoldier(man));
    Place(*chief, KXGeoPoint2D(410.0f + 700.0f, 400.0f), 0);
    EXPECT_TRUE(mpSoldier->CanCallThisSoldier(man));
    man->mpContact = chief;
    EXPECT_FALSE(mpSoldier->CanCallThisSoldier(man));
    man->mpContact = mpSoldier;
    EXPECT_TRUE(mpSoldier->CanCallThisSoldier(man));
    // His own patrol chief calls him whatever the distance.
    man->mpContact = nullptr;
    Place(*chief, KXGeoPoint2D(450.0f, 400.0f), 0);
    EXPECT_TRUE(chief->CanCallThisSoldier(man));
}

TEST_F(SoldierTacticsTest, AGoalOutOfReachSendsAFighterToANewOverviewAndOthersBackToDuty) {
    mpSoldier->mState = AISTATE_ATTACKING;
    mpSoldier->mSubstate = SUBSTATE_ATTACKING_RUNNING_TO_ENEMY;
    mpSoldier->CouldntReachpointEmergencyRoutine();
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_OVERVIEW_LOOK_LEFT);
    mpSoldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING);
    mpSoldier->CouldntReachpointEmergencyRoutine();
    EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT);
}

}  // namespace
}  // namespace soldiertest
