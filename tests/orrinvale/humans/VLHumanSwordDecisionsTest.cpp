// The sword fight's decisions: keeping the distance, stepping back against a threat, the feint
// hints, and the damage estimates behind the choice of a strike.
#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "zozorev/core/KXRandom.h"

namespace {

class SwordDecisionsTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        SwordRecord().muwRange[0] = 10;
        SwordRecord().muwRange[2] = 40;
        SwordRecord().muwRange[3] = 100;
    }
    template <typename T = zrtest::TestCivilian>
    T* Fighter(const KXGeoPoint2D& point, uint16_t facing = 4, uint16_t ability = 50) {
        T* human = MakeHuman<T>(point, facing);
        human->InitializeWeapons(0, 0xFFFFFFFF);
        human->mpSprite->mpSector = &mGround;
        human->muwFightingAbility = ability;
        return human;
    }
    static void Pair(VLElementActorHuman* a, VLElementActorHuman* b) {
        b->AddOpponent(a, nullptr);
        a->AddOpponent(b, nullptr);
    }
    // The target of the last launched fighting step, and its flags.
    VLSequenceElementMovement* LastStep() {
        const KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        if (waiting.GetSize() == 0) return nullptr;
        auto* step = dynamic_cast<VLSequenceElementMovement*>(waiting[waiting.GetSize() - 1]);
        return step != nullptr && step->meCommand == 20u ? step : nullptr;
    }
    int32_t Waiting() { return Manager().mlistToGo.GetSize(); }

    VLSectorMotionArea mGround;
};

TEST_F(SwordDecisionsTest, ALoneFighterFacingThreeStepsBackOnTheHighDraws) {
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    auto* p = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    auto* b = Fighter(KXGeoPoint2D(130.0f, 110.0f));
    auto* c = Fighter(KXGeoPoint2D(130.0f, 90.0f));
    Pair(me, b);
    Pair(me, c);
    Pair(me, p);
    ASSERT_EQ(me->GetPrincipalOpponent(), p);
    // A = 50 (p fights me only), threat = 150: back when 5000 < draw x 150, on the draws 34 to 99.
    int32_t backs = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        KXRandom::Seed(seed);
        const int32_t draw = KXRandom::Draw() % 100;
        KXRandom::Seed(seed);
        KXGeoPoint2D point;
        ASSERT_EQ(me->IsStepBackNeeded(point), draw >= 34) << draw;
        if (draw >= 34) {
            ++backs;
            EXPECT_NEAR(point.x, 90.0f, 1e-3f) << "one step of 10 against the facing";
            EXPECT_NEAR(point.y, 100.0f, 1e-3f);
        }
    }
    EXPECT_GT(backs, 0);

    // With nobody in front: never.
    me->mpSprite->musDirection = 12;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        KXRandom::Seed(seed);
        KXGeoPoint2D point;
        EXPECT_FALSE(me->IsStepBackNeeded(point));
    }
    // Soldiers and fighters in a line formation never step back.
    me->mpSprite->musDirection = 4;
    me->mbLineFormation = true;
    KXRandom::Seed(3);
    KXGeoPoint2D point;
    EXPECT_FALSE(me->IsStepBackNeeded(point));
}

TEST_F(SwordDecisionsTest, AnOpponentAtTheLongerRangeCountsWithHisAbilityBeyondItWithOne) {
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f), 4, 1);
    auto* p = Fighter(KXGeoPoint2D(140.0f, 100.0f));
    Pair(me, p);
    // A = 1: at 40 the threat is 50 (back on draws from 3), beyond it 1 (never).
    const auto backs = [&]() {
        int32_t count = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            KXRandom::Seed(seed);
            KXGeoPoint2D point;
            count += me->IsStepBackNeeded(point) ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(backs(), 150);
    p->mpSprite->mvPosition3D.x = 140.5f;
    EXPECT_EQ(backs(), 0);
}

TEST_F(SwordDecisionsTest, TheDistanceIsKeptByAdvancingRetreatingOrARandomDirection) {
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    auto* p = Fighter(KXGeoPoint2D(160.0f, 100.0f));
    Pair(me, p);
    ASSERT_TRUE(me->UpdateSwordfightDistance()) << "60 beyond both ranges 2";
    ASSERT_NE(LastStep(), nullptr);
    EXPECT_NEAR(LastStep()->mptTarget.x, 110.0f, 1e-3f);
    EXPECT_EQ(LastStep()->mulFlags, 0u);
    me->mbKeepSwordfightDistance = true;
    EXPECT_FALSE(me->UpdateSwordfightDistance()) << "after a step back: no advance";
    me->mbKeepSwordfightDistance = false;

    // Out of his own reach, also where a longer weapon of the opponent's reaches him: he advances
    // (waiting until both were out of reach, he would never come near enough to strike).
    auto* staff = new VLHtHWeaponProfile(SwordRecord());
    staff->muwRange[2] = 80;
    mProfiles.marrayHtHWeapons.InsertLast(staff);
    p->InitializeWeapons(1, 0xFFFFFFFF);
    ASSERT_TRUE(me->UpdateSwordfightDistance()) << "60: beyond his range 2, within the opponent's";
    EXPECT_NEAR(LastStep()->mptTarget.x, 110.0f, 1e-3f);
    EXPECT_FALSE(p->UpdateSwordfightDistance()) << "the opponent, within his own reach, stays";
    p->InitializeWeapons(0, 0xFFFFFFFF);

    p->mpSprite->mvPosition3D.x = 130.0f;
    EXPECT_FALSE(me->UpdateSwordfightDistance()) << "30: within reach";
    p->mpSprite->mvPosition3D.x = 105.0f;
    p->mpSprite->mpointMap.x = 105.0f;
    ASSERT_TRUE(me->UpdateSwordfightDistance()) << "5 is below range 0";
    EXPECT_NEAR(LastStep()->mptTarget.x, 90.0f, 1e-3f);
    VLSectorMotionArea other;
    p->mpSprite->mpSector = &other;
    const int32_t count = Waiting();
    EXPECT_FALSE(me->UpdateSwordfightDistance()) << "no retreat across sectors";
    EXPECT_EQ(Waiting(), count);
    p->mpSprite->mpSector = &mGround;

    // At distance 0, a random one of 16 directions.
    p->mpSprite->mvPosition3D = me->mpSprite->mvPosition3D;
    KXRandom::Seed(11);
    KXGeoVector2D expected;
    expected.SetSector0to15(static_cast<uint8_t>(KXRandom::Draw() % 16), 1.0f);
    KXRandom::Seed(11);
    ASSERT_TRUE(me->UpdateSwordfightDistance());
    EXPECT_NEAR(LastStep()->mptTarget.x, 100.0f - 10.0f * expected.x, 1e-3f);
    EXPECT_NEAR(LastStep()->mptTarget.y, 100.0f - 10.0f * expected.y, 1e-3f);

    // A blocked retreat goes to the nearest free place.
    mLevel.mbReachable = false;
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(95.0f, 120.0f);
    ASSERT_TRUE(me->UpdateSwordfightDistance());
    EXPECT_EQ(LastStep()->mptTarget, KXGeoPoint2D(95.0f, 120.0f));
    mLevel.mbFreePlace = false;
    EXPECT_FALSE(me->UpdateSwordfightDistance());
    mLevel.mbReachable = true;
}

TEST_F(SwordDecisionsTest, SelectedCharactersAndCombatTrainersKeepNoDistance) {
    auto* pc = Fighter<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    auto* trainer = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(160.0f, 100.0f));
    Pair(pc, trainer);
    Engine().mlistSelectedPCs.InsertLast(pc);
    EXPECT_FALSE(pc->UpdateSwordfightDistance());
    KXGeoPoint2D point;
    EXPECT_FALSE(pc->IsStepBackNeeded(point));
    Engine().mlistSelectedPCs.Destroy();
    EXPECT_TRUE(pc->UpdateSwordfightDistance());
    trainer->mbCombatTrainer = true;
    EXPECT_FALSE(trainer->UpdateSwordfightDistance());
    trainer->mbCombatTrainer = false;
    EXPECT_TRUE(trainer->UpdateSwordfightDistance());
}

TEST_F(SwordDecisionsTest, AHintIsKeptFromThePrincipalOpponentOnlyAndAnsweredOnce) {
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    auto* p = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    auto* q = Fighter(KXGeoPoint2D(130.0f, 110.0f));
    Pair(me, q);
    Pair(me, p);
    me->ReceiveSmalltalkHint(q, VLswordStrike(12));
    EXPECT_EQ(me->meSmalltalkHint, 11u) << "q is not the principal one";
    EXPECT_FALSE(me->EvaluateSmalltalkHint());
    const std::vector<std::pair<uint32_t, uint32_t>> answers = {{12, 57}, {13, 58}, {14, 53}};
    for (const auto& [hint, answer] : answers) {
        me->ReceiveSmalltalkHint(p, VLswordStrike(hint));
        ASSERT_TRUE(me->EvaluateSmalltalkHint()) << hint;
        const KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        auto* element = dynamic_cast<VLSequenceElementInteraction*>(waiting[waiting.GetSize() - 1]);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->meCommand, answer);
        EXPECT_EQ(element->mpTarget, p);
        EXPECT_EQ(me->meSmalltalkHint, 11u);
        EXPECT_EQ(me->mpSmalltalkHintSender, nullptr);
        EXPECT_FALSE(me->EvaluateSmalltalkHint()) << "answered once";
    }
}

TEST_F(SwordDecisionsTest, EstimatesWeighTheCutThroughTheVictimsProtections) {
    auto* striker = Fighter(KXGeoPoint2D(100.0f, 100.0f), 4);
    auto* victim = Fighter(KXGeoPoint2D(130.0f, 100.0f), 12);
    VLHtHWeaponProfile::Strike& strike = SwordRecord().mStrikes[0];
    strike.muwCutting = 40;
    strike.muwStunning = 20;
    VLHtHWeaponProfile& record = SwordRecord();
    record.mwProtectionFront = 50;
    record.muwProtectionSide11to14 = 50;
    record.muwProtectionSide2to5 = 50;
    record.muwProtectionBack = 50;
    record.muwStunProtection = 50;
    EXPECT_EQ(striker->EstimateDamageOfThisStrike(VLswordStrike(0), victim), 40u) << "twice the 20 let through";
    record.mwProtectionFront = 100;
    record.muwProtectionSide11to14 = 100;
    record.muwProtectionSide2to5 = 100;
    record.muwProtectionBack = 100;
    EXPECT_EQ(striker->EstimateDamageOfThisStrike(VLswordStrike(0), victim), 50u) << "no cut through: 40 + 10";
    victim->mwLifePoints = 15;
    EXPECT_EQ(striker->EstimateDamageOfThisStrike(VLswordStrike(0), victim), 25u) << "the cut capped by life";
    EXPECT_EQ(striker->EstimateDamageOfActualStrike(victim, VLswordStrike(11)), 0u);
    delete victim->mpSword;
    victim->mpSword = nullptr;
    EXPECT_EQ(striker->EstimateDamageOfThisStrike(VLswordStrike(0), victim), 35u) << "no sword: cut + stun";

    // Whether he outreaches me.
    mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    mProfiles.marrayHtHWeapons[1]->muwRange[2] = 60;
    victim->InitializeWeapons(1, 0xFFFFFFFF);
    Pair(striker, victim);
    victim->mpSprite->mvPosition3D.x = 150.0f;
    EXPECT_TRUE(striker->CanHeKillMeButMeNot());
    EXPECT_FALSE(victim->CanHeKillMeButMeNot());
    victim->mpSprite->mvPosition3D.x = 130.0f;
    EXPECT_FALSE(striker->CanHeKillMeButMeNot());

    uint32_t damage = 15;
    VLElementActorHuman::AdaptSwordDamage(damage, -31.0f);
    EXPECT_EQ(damage, 0u) << "never below 0";
    for (const auto& [f, expected] : std::vector<std::pair<float, uint32_t>>{
             {-30.0f, 90}, {-20.0f, 100}, {19.9f, 100}, {20.0f, 110}, {35.0f, 120}}) {
        damage = 100;
        VLElementActorHuman::AdaptSwordDamage(damage, f);
        EXPECT_EQ(damage, expected) << f;
    }
}

TEST_F(SwordDecisionsTest, AParryIsWorthItAgainstAHurtingStrikeFromTheFrontInTheGuard) {
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f), 4, 100);
    auto* attacker = Fighter(KXGeoPoint2D(130.0f, 100.0f), 12);
    SwordRecord().mStrikes[1].muwCutting = 30;
    VLOrder guard;
    guard.meAnimation = VLanimation(54);
    me->mpCurrentOrder = &guard;
    EXPECT_FALSE(me->IsWorthParry(attacker, VLswordStrike(0))) << "strike 0 does nothing";
    EXPECT_TRUE(me->IsWorthParry(attacker, VLswordStrike(1)));
    SwordRecord().muwCutProtection = 100;
    EXPECT_FALSE(me->IsWorthParry(attacker, VLswordStrike(1))) << "this sword stops every cut";
    SwordRecord().muwCutProtection = 0;
    attacker->mpSprite->mpointMap = KXGeoPoint2D(70.0f, 100.0f);
    EXPECT_FALSE(me->IsWorthParry(attacker, VLswordStrike(1))) << "behind";
    attacker->mpSprite->mpointMap = KXGeoPoint2D(130.0f, 100.0f);
    guard.meAnimation = VLanimation(6);
    EXPECT_FALSE(me->IsWorthParry(attacker, VLswordStrike(1))) << "not in the guard";
    me->mpCurrentOrder = nullptr;
}

}  // namespace
