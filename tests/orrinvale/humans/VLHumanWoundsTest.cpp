// Sword blows and piercing hits, life points and death, and the noise of a playable character.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "zozorev/core/Toolbox.h"

namespace {

// Given to InitializeWeapons as its second index, where the bow test of the playable characters
// passes 0 to pick the first bow record.
constexpr uint32_t kNoBow = 0xFFFFFFFF;

// Two humans stand 30 units apart and are both armed from sword record 0, so the cutting values a
// blow deals and the protection the victim has are set in the same record. A test prepares the
// victim's state, sends a blow through Blow or calls a damage method directly, then reads the
// result code and the life and concussion fields.
class HumanWoundsTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        mpVictim = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 0);
        mpStriker = MakeHuman(KXGeoPoint2D(100.0f, 70.0f), 8);
        mpVictim->InitializeWeapons(0, kNoBow);
        mpStriker->InitializeWeapons(0, kNoBow);
        // A reference, so the record itself is changed. The figures expected below rest on these
        // two tens: a plain cut costs 10 life points and stuns for 10 before scaling.
        VLHtHWeaponProfile::Strike& cut = SwordRecord().mStrikes[0];
        cut.muwCutting = 10;
        cut.muwStunning = 10;
    }
    void TearDown() override {
        // The switch is set through the class and not through an object, so a lambda installed by
        // one test would still be answering in the next.
        Toolbox::SetScriptsSwitch(nullptr);
        HumanTest::TearDown();
    }
    // Sends one blow with the given strike through the victim's full sword handling. In the
    // results below, 0 means that nothing happened, 4 that the blow was parried and 3 that it took
    // full effect. The damage element lives on the stack and is gone once the call returns.
    uint32_t Blow(uint32_t strike) {
        VLSequenceElementDamage blow(1, VLcommand(39), mpVictim, mpStriker, mpStriker->mpSword, VLswordStrike(strike));
        return mpVictim->ReceiveSwordDamage(&blow);
    }
    // Gives the same protection from all directions and against stunning, so the outcome does not
    // hang on where the striker stands. The front field is signed, so the value must fit in an
    // int16_t.
    void Protect(uint16_t protection) {
        VLHtHWeaponProfile& record = SwordRecord();
        record.muwProtectionAbove = record.muwProtectionSide11to14 = record.muwProtectionBack =
            record.muwProtectionSide2to5 = protection;
        record.mwProtectionFront = static_cast<int16_t>(protection);
        record.muwStunProtection = protection;
    }

    zrtest::TestCivilian* mpVictim = nullptr;
    zrtest::TestCivilian* mpStriker = nullptr;
};

TEST_F(HumanWoundsTest, TheGuardParriesEveryStrikeAndLetsTheFeintsGlanceOff) {
    mpVictim->mulActionState = VLactionState(10);
    // With the guard in state 10 the strike itself decides: strike 0 is parried (4), while the
    // feints 12 and 13 simply do nothing (0). State 11 answers 4 to a feint as well.
    EXPECT_EQ(Blow(0), 4u);
    EXPECT_EQ(Blow(12), 0u);
    EXPECT_EQ(Blow(13), 0u);
    mpVictim->mulActionState = VLactionState(11);
    EXPECT_EQ(Blow(12), 4u) << "the guard against a hinted strike parries all";
    EXPECT_EQ(mpVictim->mwLifePoints, 100);
    EXPECT_EQ(mpVictim->muwConcussion, 0u);

    mpVictim->mulActionState = VLactionState(7);
    // Outside the guard the same strike 12 lands: life goes from 100 to 99, and the result holds
    // the wounded flag alone because no stun follows.
    EXPECT_EQ(Blow(12), VLElementActorHuman::SwordWounded) << "a feint cuts 1 and stuns nothing";
    EXPECT_EQ(mpVictim->mwLifePoints, 99);
    EXPECT_EQ(mpVictim->muwConcussion, 0u);
}

TEST_F(HumanWoundsTest, AHumanWithoutASwordIsOnlyKnockedDown) {
    delete mpVictim->mpSword;
    // The pointer must be cleared after the delete, or the victim would still seem armed and the
    // freed sword could be used or deleted again.
    mpVictim->mpSword = nullptr;
    // The code is the same 3 as for a full hit, so the result alone does not tell whether life was
    // lost.
    EXPECT_EQ(Blow(0), 3u);
    EXPECT_EQ(mpVictim->mwLifePoints, 100);
    EXPECT_EQ(mpVictim->muwConcussion, 0u);
}

TEST_F(HumanWoundsTest, AProtectionOf99StopsEveryBlowAndOf0NoneOfThem) {
    Protect(99);
    // ASSERT ends the test at the first blow that gets through and prints its number.
    for (int blow = 0; blow < 300; ++blow) ASSERT_EQ(Blow(0), 0u) << blow;
    EXPECT_EQ(mpVictim->mwLifePoints, 100);
    Protect(0);
    // Enough life to outlast the loop: at 10 points a blow, the usual 100 would be gone after ten
    // blows. 300 blows leave 27000.
    mpVictim->mwLifePoints = 30000;
    for (int blow = 0; blow < 300; ++blow) ASSERT_EQ(Blow(0), 3u) << blow;
    EXPECT_EQ(mpVictim->mwLifePoints, 30000 - 300 * 10);
    mpVictim->mwLifePoints = 100;
    // The loop has left concussion behind, which would be added to the single blow measured next.
    mpVictim->muwConcussion = 0;
    EXPECT_EQ(Blow(0), 3u);
    // The cut comes first and leaves 90 life points, then the stun is scaled by what is left: 1000
    // / 90 is cut down to 11. Stunning before cutting would give 10.
    EXPECT_EQ(mpVictim->muwConcussion, 11u) << "10 x 100 / 90, after the cut";
}

TEST_F(HumanWoundsTest, AStrikersKillEarnsHim20AndTheDifferenceOfLevelsBelowTheVictim) {
    struct Case {
        uint32_t mulStriker, mulExperience;
    };
    // The victim's level is 30. A striker of level 25 earns 20 + (30 - 25) = 25; one of level 40
    // is above the victim and still earns the plain 20, with nothing taken off.
    for (const Case& c : {Case{25, 25}, Case{40, 20}}) {
        // Written straight to the field, since SetLifePoints would not revive the victim killed in
        // the round before. Five points are fewer than the cut of 10, so one blow kills.
        mpVictim->mwLifePoints = 5;
        mpVictim->mStatus.mSkills[VLHumanStatus::Fighting] = {0, 30};
        mpStriker->mStatus.mSkills[VLHumanStatus::Fighting] = {0, c.mulStriker};
        // Masked, so that other flags in the result do not matter here.
        EXPECT_EQ(Blow(0) & VLElementActorHuman::SwordWounded, VLElementActorHuman::SwordWounded);
        EXPECT_TRUE(mpVictim->IsDead());
        EXPECT_EQ(mpStriker->mStatus.GetExperience(VLHumanStatus::Fighting), c.mulExperience) << c.mulStriker;
        EXPECT_EQ(mpStriker->mStatus.GetLevel(VLHumanStatus::Fighting), c.mulStriker);
    }
}

// The wound and the stun come from the element's own amounts, 25 and 10, and not from the sword
// record. The order matters again: stunning at 50 life points would give 20 instead of 40.
TEST_F(HumanWoundsTest, AHitWoundsThenStunsByItsDamageElement) {
    VLSequenceElementDamage hit(1, VLcommand(40), mpVictim, mpStriker, uint16_t{25}, uint16_t{10});
    mpVictim->mwLifePoints = 50;
    mpVictim->ReceivePiercingDamage(&hit);
    EXPECT_EQ(mpVictim->mwLifePoints, 25);
    EXPECT_EQ(mpVictim->muwConcussion, 40u) << "10 x 100 / 25, the life after the wound";
}

TEST_F(HumanWoundsTest, AWoundBelowZeroStoresZeroShowsTheLossAndKillsOnce) {
    mpVictim->mwLifePoints = 20;
    // Unconsciousness and concussion are set beforehand so that the checks below can show death
    // clearing both.
    mpVictim->mbUnconscious = true;
    mpVictim->muwConcussion = 80;
    mpVictim->AddOpponent(mpStriker, nullptr);
    // The fight is entered on both sides, because death must also take the victim out of the
    // striker's own list.
    mpStriker->AddOpponent(mpVictim, nullptr);
    mpVictim->GetWounded(30, mpStriker);
    EXPECT_EQ(mpVictim->mwLifePoints, 0);
    // The number shown is the life really lost: 20 points were left, so a wound of 30 shows 20.
    // The stars are removed after that.
    EXPECT_EQ(mTitbits.mCalls, (std::vector<std::string>{"AddTitbit((0, 0, 2), 0, 4, ptr, 20, null, false, 4294967295)",
                                                         "RemoveUnconsciousStarsIf(ptr)"}));
    EXPECT_EQ(mpVictim->muwConcussion, 0u);
    EXPECT_FALSE(mpVictim->mbUnconscious);
    EXPECT_FALSE(mpStriker->HasAsOpponent(mpVictim)) << "the dead leaves the fight";
    mpVictim->SetLifePoints(50, nullptr, true);
    EXPECT_EQ(mpVictim->mwLifePoints, 0) << "the dead stay dead";
    // Still the two calls from the death: the refused change is not shown either, although showing
    // was asked for.
    EXPECT_EQ(mTitbits.mCalls.size(), 2u);
}

TEST_F(HumanWoundsTest, TheLossIsShownDownToNoChangeAndTheInvulnerableStore100) {
    mpVictim->SetLifePoints(120, nullptr, true);
    EXPECT_EQ(mpVictim->mwLifePoints, 120) << "no upper bound here";
    EXPECT_TRUE(mTitbits.mCalls.empty()) << "a gain is not shown";
    mpVictim->SetLifePoints(120, nullptr, true);
    // Setting the same value counts as a loss of 0 and is shown; a real gain, as from 100 to 120,
    // is not.
    ASSERT_EQ(mTitbits.mCalls.size(), 1u);
    EXPECT_EQ(mTitbits.mCalls[0], "AddTitbit((0, 0, 2), 0, 4, ptr, 0, null, false, 4294967295)");
    mpVictim->SetLifePoints(60, nullptr, false);
    EXPECT_EQ(mTitbits.mCalls.size(), 1u) << "not asked to show";
    mpVictim->mbInvulnerable = true;
    // The request is replaced and not just refused: life stood at 60 and ends at 100.
    mpVictim->SetLifePoints(0, nullptr, false);
    EXPECT_EQ(mpVictim->mwLifePoints, 100);
    mpVictim->mbInvulnerable = false;
    mpVictim->Heal(30);
    EXPECT_EQ(mpVictim->mwLifePoints, 100) << "healing stops at 100";
    mpVictim->mwLifePoints = 40;
    mpVictim->Heal(30);
    EXPECT_EQ(mpVictim->mwLifePoints, 70);
}

// Three conditions must hold together for a loss to be refused: the camp, scripts switched on and
// a playable character. The checks drop the last two one at a time.
TEST_F(HumanWoundsTest, AtTheCampWithScriptsOnACharactersLifeOnlyRises) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    mGame.mbCamp = true;
    Toolbox::SetScriptsSwitch([] { return true; });
    pc->GetWounded(30, nullptr);
    EXPECT_EQ(pc->mwLifePoints, 100);
    pc->SetLifePoints(110, nullptr, true);
    EXPECT_EQ(pc->mwLifePoints, 110);
    mpVictim->GetWounded(30, nullptr);
    EXPECT_EQ(mpVictim->mwLifePoints, 70) << "not a playable character";
    Toolbox::SetScriptsSwitch([] { return false; });
    // The camp flag is still set, so the switch alone lets the loss through: 110 - 30 = 80.
    pc->GetWounded(30, nullptr);
    EXPECT_EQ(pc->mwLifePoints, 80) << "scripts off";
}

// Noise ------------------------------------------------------------------------------------------

class HumanNoiseTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        // The height of 6.7 comes back as 6 in the noise, whose height is a whole number.
        mpPC = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(200.0f, 300.0f), 0, 6.7f);
        mpPC->mpCurrentOrder = &mOrder;
    }
    void TearDown() override {
        // The order is a member of this fixture, so the character must let go of it before the
        // base class tears down.
        mpPC->mpCurrentOrder = nullptr;
        HumanTest::TearDown();
    }
    // Refreshes the noise once for an animation on a material and returns the volume. The
    // character keeps its noise and hearing box between calls, so a result can depend on the call
    // before.
    uint16_t Volume(uint32_t animation, uint32_t material) {
        mOrder.meAnimation = VLanimation(animation);
        mpPC->mpSprite->mulMaterial = VLmaterial(material);
        mpPC->RefreshProducedNoise();
        return mpPC->mNoise.muwVolume;
    }

    VLOrder mOrder;
    zrtest::TestPC* mpPC = nullptr;
};

TEST_F(HumanNoiseTest, TheVolumeComesFromTheAnimationAndTheGround) {
    struct Case {
        uint32_t mulAnimation, mulMaterial;
        uint16_t muwVolume;
    };
    // Both columns count: animation 6 gives 200 on material 5, 20 on material 0 and 10 on material
    // 4. Material 8 is absent because its volume would depend on the previous row.
    const Case cases[] = {{6, 5, 200},   {10, 5, 400},  {0, 5, 15},    {6, 0, 20},   {6, 4, 10},    {10, 1, 150},
                          {303, 6, 40},  {304, 7, 75},  {127, 5, 300}, {188, 10, 50}, {27, 9, 50},  {30, 2, 80},
                          {59, 0, 200},  {100, 3, 200}, {90, 9, 15},   {305, 0, 0},  {200, 0, 0},   {292, 1, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(Volume(c.mulAnimation, c.mulMaterial), c.muwVolume) << c.mulAnimation << " on " << c.mulMaterial;
    }
}

TEST_F(HumanNoiseTest, TheHearingBoxGrowsWithTheVolumeStandingKeepsItAndOtherMaterialsKeepTheVolume) {
    EXPECT_EQ(Volume(6, 5), 200u);
    EXPECT_FLOAT_EQ(mpPC->mNoise.mPosition.mfX, mpPC->mpSprite->mpointMap.x);
    EXPECT_FLOAT_EQ(mpPC->mNoise.mPosition.mfY, mpPC->mpSprite->mpointMap.y);
    EXPECT_EQ(mpPC->mNoise.muwHeight, 6u);
    EXPECT_EQ(mpPC->mNoise.meType, 3u);
    // A copy, since later refreshes change the character's own box.
    const KXGeoBoundingBox2D walked = mpPC->mboxNoise;
    // The box reaches the volume plus 100 to each side: 2 x (200 + 100) = 600. In y the volume is
    // first scaled by 0.57357645, but the 100 is not.
    EXPECT_FLOAT_EQ(walked.GetBottomRight().x - walked.GetTopLeft().x, 600.0f);
    EXPECT_FLOAT_EQ(walked.GetBottomRight().y - walked.GetTopLeft().y, 2.0f * (200.0f * 0.57357645f + 100.0f));
    EXPECT_FLOAT_EQ(walked.GetCenter().x, 200.0f);

    EXPECT_EQ(Volume(0, 0), 15u);
    const auto width = [this] { return mpPC->mboxNoise.GetBottomRight().x - mpPC->mboxNoise.GetTopLeft().x; };
    // A box made for volume 15 would be 230 wide.
    EXPECT_FLOAT_EQ(width(), 600.0f) << "standing leaves the box";
    EXPECT_EQ(Volume(10, 0), 70u);
    EXPECT_EQ(Volume(6, 8), 70u) << "material 8 keeps the last volume";
    // 2 x (70 + 100) = 340, from the kept 70 and not from the 20 that animation 6 makes on
    // material 0.
    EXPECT_FLOAT_EQ(width(), 340.0f) << "and the box is made with it";
    EXPECT_EQ(Volume(127, 8), 70u);
    EXPECT_EQ(Volume(127, 10), 50u);

    mpPC->mpCurrentOrder = nullptr;
    mpPC->RefreshProducedNoise();
    EXPECT_EQ(mpPC->mNoise.muwVolume, 0u) << "no order";
}

TEST_F(HumanNoiseTest, InABuildingOrInactiveACharacterIsSilentAndNPCsNeverChangeTheirNoise) {
    VLSector building(VLsectorTypeBuilding);
    mpPC->mpSprite->mpSector = &building;
    // Animation 10 on material 5 gives 400 in the open, so the 0 here and below comes from the
    // building and the inactive state.
    EXPECT_EQ(Volume(10, 5), 0u);
    // Makes the next check depend on the inactive state alone, and drops the pointer to a local
    // sector.
    mpPC->mpSprite->mpSector = nullptr;
    mpPC->mbActive = false;
    EXPECT_EQ(Volume(10, 5), 0u);

    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(50.0f, 50.0f));
    soldier->mpCurrentOrder = &mOrder;
    mOrder.meAnimation = VLanimation(10);
    soldier->RefreshProducedNoise();
    // TearDown detaches the order from mpPC alone, so the soldier has to be released here.
    soldier->mpCurrentOrder = nullptr;
    EXPECT_EQ(soldier->mNoise.muwVolume, 0u);
    EXPECT_FLOAT_EQ(soldier->mNoise.mPosition.mfX, 0.0f);
    // The refresh did not touch the noise at all: volume, position and box are still as they were
    // created.
    EXPECT_FALSE(soldier->mboxNoise.IsSomewhere());
}

}  // namespace
