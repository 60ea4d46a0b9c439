// The sword-fight placement: the scores that weigh unattacked enemies, the clean-up of candidate
// places, the damage estimate and the line places; the whole choice in a small melee.
#include <gtest/gtest.h>

#include "orrinvale/humans/VLSword.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

class SoldierPlacementTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        // The soldiers' sword: its four ranges and one strike between 10 and 60.
        VLHtHWeaponProfile& sword = *mProfiles.marrayHtHWeapons[0];
        const uint16_t ranges[4] = {10, 40, 60, 80};
        for (int i = 0; i < 4; ++i) sword.muwRange[i] = ranges[i];
        sword.mStrikes[0].muwMinDistance = 10;
        sword.mStrikes[0].muwMaxDistance = 60;
        sword.mStrikes[0].muwCutting = 30;
        sword.mStrikes[0].muwStunning = 10;
        mpSoldier = AddSoldier(400, 400);
        Start();
        mpSoldier->KillTimer(false);
    }
    // A position of the soldier at the point against the enemy, its estimate already known.
    VLcombatPosition* At(float x, float y, VLElementActorHuman* enemy, int16_t estimate = VLcombatPosition::kNoEstimate) {
        VLcombatPosition* position = VLArtificialMalignity::StandingPosition(mpSoldier, enemy);
        position->mPlace.mfX = x;
        position->mPlace.mfY = y;
        position->mwDamageEstimate = estimate;
        return position;
    }

    VLElementActorSoldier* mpSoldier = nullptr;
};

TEST_F(SoldierPlacementTest, AnEnemyNobodyAttacksCostsEveryCandidateAimedElsewhere1000) {
    VLElementActorPC* a = AddCharacter(KXGeoPoint2D(440.0f, 400.0f));
    VLElementActorPC* b = AddCharacter(KXGeoPoint2D(360.0f, 400.0f));
    mpSoldier->mlistThem.InsertLast(a);
    mpSoldier->mlistThem.InsertLast(b);
    KXListAutoDelete<VLcombatPosition*> enemies;
    KXListAutoDelete<VLcombatPosition*> comrades;
    VLcombatPosition* againstA = At(400.0f, 400.0f, a, 0);
    VLcombatPosition* againstB = At(400.0f, 400.0f, b, 0);
    // Alone against two: whichever he aims at, the other is unattacked.
    a->muwAttackerCount = 0;
    b->muwAttackerCount = 0;
    EXPECT_EQ(mpSoldier->EvaluateCombatPosition(*againstA, comrades, enemies), -1000);
    EXPECT_EQ(mpSoldier->EvaluateCombatPosition(*againstB, comrades, enemies), -1000);
    // A comrade aims at A: against B nothing is lost, against A B's 1000.
    VLElementActorSoldier* comrade = AddSoldier(480, 400);
    VLcombatPosition* aim = VLArtificialMalignity::StandingPosition(comrade, a);
    aim->mwDamageEstimate = 0;
    comrades.InsertLast(aim);
    a->muwAttackerCount = 1;
    EXPECT_EQ(mpSoldier->EvaluateCombatPosition(*againstB, comrades, enemies), 0);
    EXPECT_EQ(mpSoldier->EvaluateCombatPosition(*againstA, comrades, enemies), -1000);
    // A comrade's value below nothing costs 50 more; the bonus and the way to go weigh 1.5 times.
    aim->mwDamageEstimate = -10;
    againstB->mwBonus = 500;
    againstB->mbMustMove = true;
    againstB->mPlace.mfX = 300.0f;
    EXPECT_EQ(mpSoldier->EvaluateCombatPosition(*againstB, comrades, enemies), 735 - 60);
    delete againstA;
    delete againstB;
}

TEST_F(SoldierPlacementTest, APlaceWithin20OfAnEnemyIsRemovedOrWhenFirstLoses1000) {
    VLElementActorPC* a = AddCharacter(KXGeoPoint2D(500.0f, 400.0f));
    VLElementActorPC* b = AddCharacter(KXGeoPoint2D(300.0f, 400.0f));
    mpSoldier->mlistThem.InsertLast(a);
    mpSoldier->mlistThem.InsertLast(b);
    mpSoldier->mpPrimaryTarget = a;
    KXListAutoDelete<VLcombatPosition*> list;
    list.InsertLast(At(310.0f, 400.0f, a));
    list.InsertLast(At(315.0f, 400.0f, a));
    list.InsertLast(At(440.0f, 400.0f, a));
    // Beyond 200 from him.
    list.InsertLast(At(400.0f, 650.0f, a));
    mpSoldier->CleanUpListOfCombatPositions(list);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0]->mPlace.mfX, 310.0f);
    EXPECT_EQ(list[0]->mwBonus, -1000);
    EXPECT_EQ(list[1]->mPlace.mfX, 440.0f);
    EXPECT_FALSE(list[1]->mbNotPrimaryTarget);
    // Against one fixed opponent, a place against another enemy goes too.
    KXListAutoDelete<VLcombatPosition*> fixed;
    fixed.InsertLast(At(400.0f, 400.0f, a));
    fixed.InsertLast(At(440.0f, 420.0f, b));
    VLElementActorHuman::VLSwordfightOpponent opponent;
    opponent.mpOpponent = a;
    mpSoldier->mlistOpponents.InsertLast(opponent);
    mpSoldier->CleanUpListOfCombatPositions(fixed);
    mpSoldier->mlistOpponents.Destroy();
    ASSERT_EQ(fixed.GetSize(), 1);
    EXPECT_EQ(fixed[0]->mpEnemy, a);
}

TEST_F(SoldierPlacementTest, AnEnemyOutOfTheClass2RangeEstimatesNothingAndAnEstimateIsKept) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    const float reach = mpSoldier->GetSwordOrNone().GetRange(VLWeaponDistance(2));
    // Within reach of the strike he could deal something.
    VLcombatPosition* near = At(570.0f, 400.0f, outlaw);
    near->muwEnemyFacing = 12;
    EXPECT_GT(mpSoldier->EstimateDamage(*near), 0);
    delete near;
    VLcombatPosition* far = At(600.0f - reach - 5.0f, 400.0f, outlaw);
    // He faces the place: no back turned.
    far->muwEnemyFacing = 12;
    EXPECT_EQ(mpSoldier->EstimateDamage(*far), 0);
    EXPECT_EQ(far->mwDamageEstimate, 0);
    // Computed once: moving the place does not change it.
    far->mPlace.mfX = 590.0f;
    EXPECT_EQ(mpSoldier->EstimateDamage(*far), 0);
    // Out of reach, a back turned to the place is worth nothing either, even to a clever soldier.
    ProfileAt(Hostile).muwIQ = 100;
    VLcombatPosition* behind = At(600.0f - reach - 5.0f, 400.0f, outlaw);
    behind->muwEnemyFacing = 4;
    EXPECT_EQ(mpSoldier->EstimateDamage(*behind), 0);
    delete behind;
    // No enemy, nothing.
    VLcombatPosition* none = At(400.0f, 400.0f, nullptr);
    EXPECT_EQ(mpSoldier->EstimateDamage(*none), 0);
    delete far;
    delete none;
}

TEST_F(SoldierPlacementTest, ABackTurnedToTheStrikerIsWorthMoreToAClevererSoldier) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    ProfileAt(Hostile).muwIQ = 71;
    // Within the class-2 reach but nearer than any strike: the back alone counts.
    VLcombatPosition* behind = At(595.0f, 400.0f, outlaw);
    // The enemy faces away from the place (east, sector 4): his back is turned.
    behind->muwEnemyFacing = 4;
    EXPECT_EQ(mpSoldier->EstimateDamage(*behind), 5000);
    ProfileAt(Hostile).muwIQ = 70;
    behind->mwDamageEstimate = VLcombatPosition::kNoEstimate;
    EXPECT_EQ(mpSoldier->EstimateDamage(*behind), 0);
    delete behind;
}

TEST_F(SoldierPlacementTest, LinePlacesFaceOnlyTheEnemiesInFront) {
    const float reach = mpSoldier->GetSwordOrNone().GetRange(VLWeaponDistance(3));
    ASSERT_GT(reach, 20.0f);
    VLElementActorPC* ahead = AddCharacter(KXGeoPoint2D(410.0f + reach / 2, 400.0f));
    VLElementActorPC* behind = AddCharacter(KXGeoPoint2D(410.0f - reach / 2, 400.0f));
    mpSoldier->mlistThem.InsertLast(ahead);
    mpSoldier->mlistThem.InsertLast(behind);
    KXListAutoDelete<VLcombatPosition*> list;
    VLposition place = VLArtificialIntelligence::Position(mpSoldier, true);
    place.mfX += 10.0f;
    mpSoldier->ProposeLinePositionsThere(list, place, KXGeoVector2D(1.0f, 0.0f), nullptr, nullptr);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0]->mpEnemy, ahead);
    EXPECT_TRUE(list[0]->mbLinePosition);
    EXPECT_TRUE(list[0]->mbMustMove);
    EXPECT_EQ(list[0]->mwBonus, 500);
}

TEST_F(SoldierPlacementTest, InASmallMeleeHeTakesTheEnemyNobodyAttacks) {
    VLElementActorPC* a = AddCharacter(KXGeoPoint2D(460.0f, 400.0f));
    VLElementActorPC* b = AddCharacter(KXGeoPoint2D(340.0f, 400.0f));
    VLElementActorSoldier* comrade = AddSoldier(520, 400);
    comrade->mState = AISTATE_ATTACKING;
    comrade->mSubstate = SUBSTATE_ATTACKING_SWORDFIGHT;
    comrade->mpPrimaryTarget = a;
    comrade->mEventPosition = VLArtificialIntelligence::Position(comrade, true);
    mpSoldier->mlistThem.InsertLast(a);
    mpSoldier->mlistThem.InsertLast(b);
    mpSoldier->mlistNearbyFighters.InsertLast(mpSoldier);
    mpSoldier->mlistNearbyFighters.InsertLast(comrade);
    const VLcombatPosition best = mpSoldier->ProposeGoodCombatPosition();
    EXPECT_EQ(best.mpSoldier, mpSoldier);
    EXPECT_EQ(best.mpEnemy, b);
    EXPECT_TRUE(best.mbMustMove);
    EXPECT_EQ(a->muwAttackerCount, 1);
    EXPECT_EQ(b->muwAttackerCount, 0);
    // A drunk keeps his place: only the standing position, against nobody (he fights nobody yet).
    mpSoldier->mubBloodAlcohol = 10;
    const VLcombatPosition kept = mpSoldier->ProposeGoodCombatPosition();
    EXPECT_FALSE(kept.mbMustMove);
    EXPECT_EQ(kept.mpEnemy, nullptr);
}

}  // namespace
}  // namespace soldiertest
