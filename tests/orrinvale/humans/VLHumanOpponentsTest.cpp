// The sword-fight opponents: the symmetric list with its principal opponent, quitting and death,
// the relative fighting ability and the initiative; the queued bow shots; the weapons a human makes.
#include <gtest/gtest.h>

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
    EXPECT_EQ(pc->mulActionsEnabled, 1u) << "its actions come back";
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
    archer->ProcessShootList();
    EXPECT_EQ(archer->mlistShootList.GetSize(), 2) << "not aiming";
    EXPECT_TRUE(archer->ClearShootList());
    EXPECT_FALSE(archer->ClearShootList());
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
