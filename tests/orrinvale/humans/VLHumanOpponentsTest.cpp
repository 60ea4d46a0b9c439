// The sword-fight opponents: the symmetric list with its principal opponent, quitting and death,
// the relative fighting ability and the initiative; the queued bow shots; the weapons a human makes.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/humans/HumanFixture.h"

namespace {

class HumanOpponentsTest : public humantest::HumanTest {
protected:
    // Both sides of a pair, as the engagement makes them.
    static void Pair(VLElementActorHuman* a, VLElementActorHuman* b) {
        b->AddOpponent(a, nullptr);
        a->AddOpponent(b, nullptr);
    }
    static std::vector<VLElementActorHuman*> Opponents(const VLElementActorHuman* human) {
        std::vector<VLElementActorHuman*> opponents;
        for (int32_t i = 0; i < human->mlistOpponents.GetSize(); ++i) {
            opponents.push_back(human->mlistOpponents[i].mpOpponent);
        }
        return opponents;
    }
    static VLLineJump* Line(uintptr_t value) { return reinterpret_cast<VLLineJump*>(value); }
};

TEST_F(HumanOpponentsTest, NewOpponentsGoInFrontAndAListedOneMovesThereWithTheNewLine) {
    auto* human = MakeHuman();
    auto* a = MakeHuman();
    auto* b = MakeHuman();
    EXPECT_TRUE(human->AddOpponent(a, Line(8)));
    EXPECT_TRUE(human->AddOpponent(b, Line(16)));
    EXPECT_EQ(Opponents(human), (std::vector<VLElementActorHuman*>{b, a}));
    EXPECT_EQ(human->GetPrincipalOpponent(), b);

    EXPECT_FALSE(human->AddOpponent(b, Line(24))) << "the principal one";
    EXPECT_EQ(human->mlistOpponents[0].mpJumpLine, Line(16)) << "keeps its line";
    EXPECT_FALSE(human->AddOpponent(a, Line(32)));
    EXPECT_EQ(Opponents(human), (std::vector<VLElementActorHuman*>{a, b}));
    EXPECT_EQ(human->mlistOpponents[0].mpJumpLine, Line(32));
    EXPECT_EQ(human->mlistOpponents[1].mpJumpLine, Line(16)) << "the old principal keeps its own";
    EXPECT_TRUE(human->HasAsOpponent(a));
    EXPECT_FALSE(a->HasAsOpponent(human)) << "one side only";
}

TEST_F(HumanOpponentsTest, ADeadFighterLeavesEveryFightAndASurvivorAloneQuits) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    auto* civilian = MakeHuman();
    auto* other = MakeHuman();
    Pair(pc, soldier);
    Pair(civilian, soldier);
    Pair(civilian, other);
    ASSERT_EQ(Opponents(soldier), (std::vector<VLElementActorHuman*>{civilian, pc}));

    soldier->mwLifePoints = 0;
    soldier->Kill(nullptr);
    EXPECT_FALSE(soldier->IsSwordfighting());
    EXPECT_FALSE(pc->IsSwordfighting());
    EXPECT_EQ(pc->mvecQuickCalls, std::vector<std::string>{"enable"}) << "its actions come back";
    EXPECT_EQ(Opponents(civilian), std::vector<VLElementActorHuman*>{other});
    EXPECT_TRUE(soldier->mvecStimuli.empty()) << "the dead hear nothing";

    // A living soldier left alone hears that his fight is over.
    auto* guard = MakeHuman<zrtest::TestSoldier>();
    Pair(guard, other);
    other->mwLifePoints = 0;
    other->Kill(nullptr);
    ASSERT_EQ(guard->mvecStimuli.size(), 1u);
    EXPECT_EQ(guard->mvecStimuli[0].meType, 24u) << "EVENT-QUIT-SWORDFIGHT";
    EXPECT_FALSE(civilian->IsSwordfighting());

    EXPECT_FALSE(guard->DeleteOpponent(other)) << "not listed";
}

TEST_F(HumanOpponentsTest, OpponentsAreCheckedForTheDeadAndTheUnconscious) {
    auto* human = MakeHuman();
    EXPECT_TRUE(human->CheckOpponents()) << "none";
    auto* a = MakeHuman();
    auto* b = MakeHuman();
    Pair(human, a);
    Pair(human, b);
    EXPECT_TRUE(human->CheckOpponents());
    b->mbUnconscious = true;
    EXPECT_FALSE(human->CheckOpponents());
    b->mbUnconscious = false;
    a->mwLifePoints = 0;
    EXPECT_FALSE(human->CheckOpponents());
}

TEST_F(HumanOpponentsTest, TheRelativeAbilityWeighsOwnAgainstEveryOpponentAndIsHalfWhenEqual) {
    auto* human = MakeHuman();
    auto* a = MakeHuman();
    auto* b = MakeHuman();
    human->muwFightingAbility = 30;
    a->muwFightingAbility = 30;
    b->muwFightingAbility = 40;
    human->AddOpponent(a, nullptr);
    EXPECT_EQ(human->muwRelativeFightingAbility, 50u);
    human->AddOpponent(b, nullptr);
    EXPECT_EQ(human->GetOpponentsFightingAbility(), 70);
    EXPECT_EQ(human->muwRelativeFightingAbility, 30u) << "30 x 100 / 100";
    human->DeleteOpponent(a);
    EXPECT_EQ(human->muwRelativeFightingAbility, 42u) << "30 x 100 / 70";
}

TEST_F(HumanOpponentsTest, TheLastToEngageTakesTheInitiativeFromHisPrincipalOpponent) {
    auto* a = MakeHuman();
    auto* b = MakeHuman();
    a->AddOpponent(b, nullptr);
    EXPECT_FALSE(a->mbSmalltalkInitiative) << "b does not fight yet";
    b->AddOpponent(a, nullptr);
    EXPECT_TRUE(b->mbSmalltalkInitiative);
    EXPECT_TRUE(b->mbSmalltalkStarted);
    a->TakeSmalltalkInitiative();
    EXPECT_TRUE(a->mbSmalltalkInitiative);
    EXPECT_FALSE(b->mbSmalltalkInitiative);

    // Whose principal opponent is somebody else keeps his initiative.
    auto* c = MakeHuman();
    Pair(c, b);
    c->TakeSmalltalkInitiative();
    EXPECT_TRUE(c->mbSmalltalkInitiative);
    EXPECT_TRUE(a->mbSmalltalkInitiative);
}

TEST_F(HumanOpponentsTest, ShotsWaitForTheAimingPoseAndLeaveTheListWhenTaken) {
    auto* archer = MakeHuman();
    VLSequenceElementInteraction first(1, VLcommand(35), archer, nullptr);
    VLSequenceElementInteraction second(1, VLcommand(35), archer, nullptr);
    archer->AddSequenceToShootList(&first);
    archer->AddSequenceToShootList(&second);
    archer->AddSequenceToShootList(&first);
    EXPECT_EQ(archer->mlistShootList.GetSize(), 2);
    EXPECT_TRUE(archer->HasPendingShots());
    archer->ProcessShootList();
    EXPECT_EQ(archer->mlistShootList.GetSize(), 2) << "not aiming";
    EXPECT_TRUE(archer->ClearShootList());
    EXPECT_FALSE(archer->HasPendingShots());
    EXPECT_FALSE(archer->ClearShootList());
}

class HumanBowTest : public HumanOpponentsTest {
protected:
    void SetUp() override {
        HumanOpponentsTest::SetUp();
        VLBowProfile& record = *mProfiles.marrayBows[0];
        record.mShootTypes[0].muwRange = 100;
        record.mShootTypes[1].muwRange = 200;
        record.mbLongShotAllowed = true;
        mpArcher = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f), 4);
        mpArcher->InitializeWeapons(0, 0);
        mpArcher->mauwAmmunition[1] = 5;
        // The hand 25 above the ground at the archer's place.
        zrtest::ScriptedSprite::Of(*mpArcher).mpointCurrentFrame = KXGeoPoint2D(100.0f, 100.0f);
    }
    uint32_t Can(float x, float y, float z, VLBow::ShootType& type, bool extended = false) {
        return mpArcher->CanShootWithBowAt(KXGeoPoint3D(x, y, z), type, extended);
    }

    zrtest::TestPC* mpArcher = nullptr;
};

TEST_F(HumanBowTest, AShotNeedsArrowsAndReachAndIsALobBeyondTheStraightRange) {
    VLBow::ShootType type = VLBow::ShootPosture;
    EXPECT_EQ(Can(150.0f, 100.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootNormal);
    EXPECT_EQ(Can(250.0f, 100.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong) << "beyond the normal range";
    EXPECT_EQ(Can(301.0f, 100.0f, 25.0f, type), 2u) << "out of reach";
    EXPECT_EQ(Can(100.0f, 251.0f, 25.0f, type), 2u) << "y counts a third more";
    EXPECT_EQ(Can(100.0f, 249.0f, 25.0f, type), 0u);
    EXPECT_EQ(Can(301.0f, 100.0f, -75.0f, type), 0u) << "shooting down reaches further";
    EXPECT_EQ(Can(450.0f, 100.0f, 25.0f, type, true), 0u) << "an extended question reaches twice as far";
    EXPECT_EQ(Can(500.0f, 100.0f, 25.0f, type, true), 2u);
    mpArcher->mpSprite->mulPosture = VLposture(19);
    EXPECT_EQ(Can(150.0f, 100.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootPosture);
    mpArcher->mauwAmmunition[1] = 0;
    EXPECT_EQ(Can(150.0f, 100.0f, 25.0f, type), 1u) << "no arrows";
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    EXPECT_EQ(soldier->CanShootWithBowAt(KXGeoPoint3D(110.0f, 100.0f, 0.0f), type, false), 2u) << "no bow";
}

TEST_F(HumanBowTest, AnArcherHoldingHisAimSwitchesToTheAimTheTargetAsksFor) {
    VLOrder aim;
    mpArcher->mpCurrentOrder = &aim;
    const auto launched = [this]() -> uint32_t {
        const KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        return waiting.GetSize() > 0 ? uint32_t{waiting[waiting.GetSize() - 1]->meCommand} : 0u;
    };
    aim.meAnimation = VLanimation(89);
    mpArcher->mulActionState = VLactionState(4);
    mpArcher->AimWithBowAt(KXGeoPoint3D(150.0f, 100.0f, 25.0f));
    EXPECT_EQ(launched(), 0u) << "the normal aim already";
    mpArcher->AimWithBowAt(KXGeoPoint3D(250.0f, 100.0f, 25.0f));
    EXPECT_EQ(launched(), 34u) << "the long aim";
    EXPECT_EQ(Manager().mlistToGo[Manager().mlistToGo.GetSize() - 1]->mpActor, mpArcher);

    aim.meAnimation = VLanimation(92);
    mpArcher->mulActionState = VLactionState(5);
    mpArcher->AimWithBowAt(KXGeoPoint3D(150.0f, 100.0f, 25.0f));
    EXPECT_EQ(launched(), 33u) << "back to the normal aim";
    const int32_t count = Manager().mlistToGo.GetSize();
    mpArcher->AimWithBowAt(KXGeoPoint3D(400.0f, 100.0f, 25.0f));
    EXPECT_EQ(Manager().mlistToGo.GetSize(), count) << "out of reach";
    mpArcher->mpCurrentOrder = nullptr;
}

TEST_F(HumanOpponentsTest, AHumanMakesItsSwordAndABowUnlessItsProfileIsNone) {
    auto* human = MakeHuman();
    human->InitializeWeapons(0, 0);
    ASSERT_NE(human->mpSword, nullptr);
    ASSERT_NE(human->mpBow, nullptr);
    EXPECT_EQ(human->mpSword->mpProfile, mProfiles.marrayHtHWeapons[0]);
    EXPECT_EQ(human->mpBow->mpProfile, mProfiles.marrayBows[0]);
    human->InitializeWeapons(0, 0xFFFFFFFF);
    EXPECT_EQ(human->mpBow, nullptr);
    EXPECT_NE(human->mpSword, nullptr);
}

TEST_F(HumanOpponentsTest, ASightObstacleBecomesACarriedShield) {
    auto* human = MakeHuman();
    human->InitializeShield();
    EXPECT_EQ(human->mShieldObstacle.meType, 16u);
}

TEST_F(HumanOpponentsTest, ABodyLyingInADoorwayLosesItsAntiCollision) {
    VLSector inside(VLsectorTypeBuilding), outside;
    auto* door = new VLDoor();
    door->mulKind = VLgateKindDoor;
    door->mpSectorA = &outside;
    door->mpointA = KXGeoPoint2D(100.0f, 100.0f);
    door->mpSectorB = &inside;
    door->mpointB = KXGeoPoint2D(130.0f, 100.0f);
    auto* plain = new VLGate();
    Engine().mFastFindGrid.GetGates().InsertLast(plain);
    Engine().mFastFindGrid.GetGates().InsertLast(door);
    auto* body = MakeHuman(KXGeoPoint2D(115.0f, 100.0f));
    body->mpSprite->mpSector = &outside;
    EXPECT_FALSE(body->IsBlockingDoor());
    body->DisableAnticollisionIffBlockingDoor();
    EXPECT_TRUE(body->mbAnticollisionDisabled) << "15 from the door's side in its sector";
    EXPECT_TRUE(body->IsBlockingDoor()) << "others' steering passes it";

    body->mpSprite->mpointMap = KXGeoPoint2D(125.0f, 100.0f);
    body->DisableAnticollisionIffBlockingDoor();
    EXPECT_TRUE(body->mbAnticollisionDisabled) << "already off: nothing is looked at";
    body->mbAnticollisionDisabled = false;
    body->DisableAnticollisionIffBlockingDoor();
    EXPECT_FALSE(body->mbAnticollisionDisabled) << "25 away";
    body->mpSprite->mpSector = &inside;
    body->DisableAnticollisionIffBlockingDoor();
    EXPECT_TRUE(body->mbAnticollisionDisabled) << "5 from the other side";
    body->mpSprite->mpSector = nullptr;
}

}  // namespace
