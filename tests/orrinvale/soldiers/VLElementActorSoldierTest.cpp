// The soldier actor: his mission record as the level generator writes it, its faults, the profile's
// queries, the drunk's wandering and aim, the apple smell, the wasp's runs, money, the cry of a VIP
// and the rider's charge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/FatalReport.h"

namespace soldiertest {
namespace {

using SoldierActorTest = SoldierWorld;

TEST_F(SoldierActorTest, AGeneratedRecordLoadsEveryFieldAsWritten) {
    levelrecords::SoldierRecord record = Record(400, 300, Royalist);
    record.facing = 0x35;
    record.initialAction = 3;
    record.material = 2;
    record.missionFlag = true;
    record.reserveRank = 0x12345;
    record.bloodAlcohol = 0x1932;
    record.money = 70;
    record.subordinates = {3, 1, 2};
    record.route = 4;
    record.alertPath = 7;
    record.script = "Guard";
    VLElementActorSoldier* soldier = AddSoldier(record);
    const VLSpriteInterface& sprite = *soldier->mpSprite;
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(400.0f, 300.0f));
    EXPECT_EQ(sprite.musDirection, 5u);
    EXPECT_EQ(sprite.musTargetDirection, 5u);
    EXPECT_EQ(sprite.mulMaterial, 2u);
    EXPECT_EQ(sprite.mpSector->GetId(), static_cast<uint32_t>(LevelObject("field").sector));
    EXPECT_EQ(soldier->mulInitialAction, 3u);
    EXPECT_EQ(soldier->mpProfile, &ProfileAt(Royalist));
    EXPECT_EQ(soldier->GetSoldierProfile(), &ProfileAt(Royalist));
    EXPECT_TRUE(soldier->mbMissionFlag);
    EXPECT_EQ(soldier->muwReserveRank, 0x2345) << "the low 16 bits";
    EXPECT_EQ(soldier->GetCompanyNumber(), 0x2345);
    EXPECT_EQ(soldier->mubBloodAlcohol, 0x32) << "the low 8 bits";
    EXPECT_EQ(soldier->GetMoney(), 70u);
    ASSERT_EQ(soldier->mlistSubordinateIDs.GetSize(), 3);
    EXPECT_EQ(soldier->mlistSubordinateIDs[0], 3);
    EXPECT_EQ(soldier->mlistSubordinateIDs[1], 1);
    EXPECT_EQ(soldier->mlistSubordinateIDs[2], 2);
    EXPECT_EQ(soldier->muwPatrolPathID, 4);
    EXPECT_EQ(soldier->muwAlertPathID, 7);
    EXPECT_EQ(soldier->GetLifePoints(), 100);
    EXPECT_EQ(soldier->GetCamp(), 0u);
    EXPECT_EQ(soldier->mulCode, 20u);
    EXPECT_EQ(AsSoldier(soldier), static_cast<VLSoldierInterface*>(soldier));

    // More than 100 is read as 100.
    record.bloodAlcohol = 0xFF;
    EXPECT_EQ(AddSoldier(record)->mubBloodAlcohol, 100);
}

TEST_F(SoldierActorTest, BadRecordsAreFatal) {
    levelrecords::SoldierRecord record = Record(950, 620);
    record.profile = 9;
    EXPECT_FATAL_REPORT(delete Read(record), "The soldier's profile 9 is not in the design table (4 records)");
    record.profile = Hostile;
    record.obstacle = static_cast<uint16_t>(LevelObject("wall-sight").index);
    EXPECT_FATAL_REPORT(delete Read(record),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Soldier (950,620) not lying on projection area !");
    record.obstacle = static_cast<uint16_t>(LevelObject("dais").index);
    record.x = 400;
    EXPECT_FATAL_REPORT(
        delete Read(record),
        "DA FÄLLT MIR NICHTS MEHR EIN ! Soldier (400,620) map position not lying in projection area screen box !");
    record.obstacle = levelrecords::kNoObstacle;
    record.sector = 9999;
    EXPECT_FATAL_REPORT(delete Read(record), "A soldier record names sector 9999, which the level does not have");
}

TEST_F(SoldierActorTest, ADrunksWalkWandersInPassesByHisAlcohol) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    const struct {
        uint8_t alcohol;
        uint32_t animation;
        uint16_t passes;
    } rows[] = {{40, 6, 2}, {100, 10, 2}, {30, 6, 1}, {61, 10, 2}, {0, 6, 0}};
    for (const auto& row : rows) {
        soldier->mubBloodAlcohol = row.alcohol;
        soldier->muwWanderingPasses = 0;
        VLSequenceElementMovement walk(1, VLcommand(20), soldier, VLanimation(row.animation), KXGeoPoint2D(500.0f, 400.0f),
                                       nullptr, 0.0f, 0);
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(row.animation);
        order->mptTarget = KXGeoPoint2D(500.0f, 400.0f);
        walk.InsertOrderAsLast(order);
        soldier->PostProcessPath(&walk);
        EXPECT_EQ(soldier->muwWanderingPasses, row.passes) << int(row.alcohol);
        // Each pass may put a detour before every walking order, the detours of the passes before
        // included.
        EXPECT_LE(walk.mlistOrders.GetSize(), 1 << row.passes);
        EXPECT_EQ(walk.mlistOrders[walk.mlistOrders.GetSize() - 1]->mptTarget, KXGeoPoint2D(500.0f, 400.0f));
    }
}

TEST_F(SoldierActorTest, TheProfilesCapacitiesAndADrunksAim) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400, Royalist);
    EXPECT_EQ(soldier->GetShootingAbility(), 80);
    soldier->mubBloodAlcohol = 50;
    EXPECT_EQ(soldier->GetShootingAbility(), 40);
    EXPECT_EQ(soldier->GetFightingAbility(), 50);
    // A hostile soldier on hard fights twice as well, at most 100, and lives half as long again.
    VLElementActorSoldier* hostile = AddSoldier(320, 400, Hostile);
    mProfile.muwDifficulty = 2;
    EXPECT_EQ(hostile->GetFightingAbility(), 100);
    EXPECT_EQ(hostile->GetShootingAbility(), 100);
    EXPECT_EQ(hostile->GetMaxLifePoints(), 150);
    mProfile.muwDifficulty = 0;
    EXPECT_EQ(hostile->GetMaxLifePoints(), 50);
    EXPECT_EQ(soldier->GetMaxLifePoints(), 100) << "his own side never changes";
}

TEST_F(SoldierActorTest, ASecondAppleKeepsOneMarkerAndTheSmellLasts1500FramesFromIt) {
    ExpectPending({"RefreshPatrol"});
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    const size_t markers = mTitbits.Count("AddTitbit");
    soldier->SetAppleSmell(true);
    for (int32_t i = 0; i < 100; ++i) soldier->VLElementActorSoldier::Hourglass();
    soldier->SetAppleSmell(true);
    EXPECT_EQ(mTitbits.Count("AddTitbit"), markers + 1) << "one marker";
    EXPECT_EQ(soldier->GetAppleSmell(), 1500);
    for (int32_t i = 0; i < 1499; ++i) soldier->VLElementActorSoldier::Hourglass();
    EXPECT_EQ(soldier->GetAppleSmell(), 1);
    EXPECT_EQ(mTitbits.Count("RemoveTitbit"), 0u);
    soldier->VLElementActorSoldier::Hourglass();
    EXPECT_EQ(soldier->GetAppleSmell(), 0);
    EXPECT_EQ(mTitbits.Count("RemoveTitbit"), 1u);
}

TEST_F(SoldierActorTest, AWaspEscapeRunsTwiceAsOftenWhenHeSmellsOfApples) {
    ExpectPending({"BreakMacro"});
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    Start();
    for (const bool apples : {false, true}) {
        soldier->SetAppleSmell(apples);
        VLSequenceElement escape(1, VLcommand(137), soldier);
        soldier->Translate(&escape, VLcommand(0));
        int32_t runs = 0;
        for (int32_t i = 0; i < escape.mlistOrders.GetSize(); ++i) runs += escape.mlistOrders[i]->meAnimation == 166;
        EXPECT_EQ(runs, apples ? 6 : 3);
    }
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_WASP_IN_ARMOUR) << "the brain heard the wasp";
}

TEST_F(SoldierActorTest, HePicksUpPursesAndCoinsOnlyAndTheCommandsGetTheirPriorities) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    auto* coin = new VLElementCoin(nullptr);
    coin->Create(true);
    Engine().AddElement(coin, true, true);
    VLSequenceElementInteraction take(1, VLcommand(84), soldier, coin);
    soldier->Translate(&take, VLcommand(0));
    ASSERT_EQ(take.mlistOrders.GetSize(), 1);
    EXPECT_EQ(take.mlistOrders[0]->meAnimation, 126u);
    EXPECT_EQ(take.mlistOrders[0]->mpElement, coin);
    // A bonus, or anything that is not a purse, a coin or the NPC's own object: no order.
    coin->mObjectType = VLobjectType(12);
    VLSequenceElementInteraction bonus(1, VLcommand(84), soldier, coin);
    soldier->Translate(&bonus, VLcommand(0));
    EXPECT_EQ(bonus.mlistOrders.GetSize(), 0);

    const struct {
        uint32_t command;
        uint32_t priority;
    } rows[] = {{84, 8}, {138, 8}, {142, 8}, {144, 8}, {137, 7}, {131, 1}};
    for (const auto& row : rows) {
        VLSequenceElement element(1, VLcommand(row.command), soldier);
        EXPECT_EQ(soldier->DeterminePriority(&element), row.priority) << row.command;
    }
}

TEST_F(SoldierActorTest, AVIPCriesArghWhenHurtAndNoirWhenKilled) {
    VLElementActorSoldier* vip = AddSoldier(300, 400, VIP);
    vip->mbBlip = false;
    EXPECT_TRUE(vip->IsVIP());
    EXPECT_EQ(vip->mauwOutlineColors[0], vip->mauwOutlineColors[2]);
    vip->SayOuch();
    EXPECT_EQ(vip->mCurrentRemark, REMARK_ARGH);
    vip->mCurrentRemark = REMARK_NONE;
    AI().mlistForbiddenRemarks.Destroy();
    vip->StoreLifePoints(0);
    vip->SayOuch();
    EXPECT_EQ(vip->mCurrentRemark, REMARK_NOIR_TOUT_EST_SI_NOIR);
}

TEST_F(SoldierActorTest, AMountedSoldiersChargeRunsThroughTheSoldiersTable) {
    VLElementActorSoldier* rider = AddSoldier(300, 400, Rider);
    VLElementActorSoldier* footman = AddSoldier(300, 500, Hostile);
    VLOrder charge;
    charge.meAnimation = VLanimation(290);
    charge.mptTarget = KXGeoPoint2D(300.0f, 100.0f);
    rider->Execute(&charge);
    EXPECT_LT(rider->mpSprite->mpointMap.y, 400.0f) << "the charge moves him";
    charge.mptTarget = KXGeoPoint2D(300.0f, 200.0f);
    footman->Execute(&charge);
    EXPECT_EQ(footman->mpSprite->mpointMap.y, 500.0f) << "a footman has no charge";
}

}  // namespace
}  // namespace soldiertest
