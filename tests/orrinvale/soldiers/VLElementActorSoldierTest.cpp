// The soldier actor: his mission record as the level generator writes it, its faults, the profile's
// queries, the drunk's wandering and aim, the apple smell, the wasp's runs, money, the cry of a VIP
// and the rider's charge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLSword.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "zozorev/core/Toolbox.h"

namespace soldiertest {
namespace {

using SoldierActorTest = SoldierWorld;

// Two plain functions whose addresses go to Toolbox::SetScriptsSwitch. The first test switches
// scripts on just for the one AddSoldier that has to bind a class, then off again. The records it
// adds later still name Guard, but they load with the switch off.
bool ScriptsOn() { return true; }
bool ScriptsOff() { return false; }

// Sets the record's fields to values that differ from one another, and some wider than the field
// they land in, so a swapped, skipped or uncut field shows up in the comparisons that follow.
TEST_F(SoldierActorTest, AGeneratedRecordLoadsEveryFieldAsWritten) {
    levelrecords::SoldierRecord record = Record(400, 300, Royalist);
    record.facing = 0x35;
    record.initialAction = 3;
    record.material = 2;
    record.missionFlag = true;
    record.reserveRank = 0x12345;
    // The low byte 0x32 is 50, below the cap of 100, so this row shows the cut to 8 bits alone.
    // The cap has its own check further down with 0xFF.
    record.bloodAlcohol = 0x1932;
    record.money = 70;
    // Given out of order on purpose: the list has to come back as 3, 1, 2, neither sorted nor
    // reversed.
    record.subordinates = {3, 1, 2};
    record.route = 4;
    record.alertPath = 7;
    record.script = "Guard";
    // His script class, bound as the record is read.
    zrtest::ScriptTest::Load("class Guard\nfunction Initialize\n BeginFunction\n Return\n");
    // The switch has to be on before AddSoldier, because the script class is bound during the read
    // and not later when the world starts.
    Toolbox::SetScriptsSwitch(&ScriptsOn);
    VLElementActorSoldier* soldier = AddSoldier(record);
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    EXPECT_TRUE(soldier->mbScriptBound);
    EXPECT_EQ(soldier->mstrScriptClass, "Guard");
    const VLSpriteInterface& sprite = *soldier->mpSprite;
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(400.0f, 300.0f));
    // 0x35 is 53, or 3 * 16 + 5, so the low four bits leave direction 5. The current and the
    // target direction both get it, so the soldier does not start out with a turn still to make.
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
    EXPECT_EQ(soldier->muwMasterCode, 0x103u);
    // The cast goes to the interface base, whose address inside the object may differ from the
    // actor's own. Both sides therefore have to be compared as VLSoldierInterface pointers.
    EXPECT_EQ(AsSoldier(soldier), static_cast<VLSoldierInterface*>(soldier));

    // Outside the band's forest a soldier starts as a blip, on the blip profile (frame kind 1)
    // that revealing him switches away from; in the forest on his own (kind 0).
    EXPECT_TRUE(soldier->mbBlip);
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*soldier).mlLastFrameKind, 1);

    // More than 100 is read as 100.
    record.bloodAlcohol = 0xFF;
    // 0xFF is 255 and fits in 8 bits, so the cut changes nothing here and the 100 can come only
    // from the cap.
    EXPECT_EQ(AddSoldier(record)->mubBloodAlcohol, 100);
    // Set before the next AddSoldier because the blip state and the profile that goes with it are
    // settled while the soldier is being added.
    Engine().mbBandManForest = true;
    VLElementActorSoldier* seen = AddSoldier(record);
    EXPECT_FALSE(seen->mbBlip);
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*seen).mlLastFrameKind, 0);
}

// One record is damaged in four ways in turn. Each fault is mended or replaced before the next
// read, so the expected report is the first thing that read can fail on. The delete frees the
// actor should a read return after all.
TEST_F(SoldierActorTest, BadRecordsAreFatal) {
    levelrecords::SoldierRecord record = Record(950, 620);
    // The design table holds 4 records, so the valid indices run from 0 to 3 and 9 lies well past
    // the end.
    record.profile = 9;
    EXPECT_FATAL_REPORT(delete Read(record), "The soldier's profile 9 is not in the design table (4 records)");
    record.profile = Hostile;
    // An obstacle the level does have, but of the wrong kind: the index is good and it is the
    // projection area check that must refuse it.
    record.obstacle = static_cast<uint16_t>(LevelObject("wall-sight").index);
    EXPECT_FATAL_REPORT(delete Read(record),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Soldier (950,620) not lying on projection area !");
    // Now the obstacle is a projection area, and moving x from 950 to 400 puts the soldier outside
    // its screen box. This reaches the second obstacle check, which the row above stopped short
    // of.
    record.obstacle = static_cast<uint16_t>(LevelObject("dais").index);
    record.x = 400;
    EXPECT_FATAL_REPORT(
        delete Read(record),
        "DA FÄLLT MIR NICHTS MEHR EIN ! Soldier (400,620) map position not lying in projection area screen box !");
    // Without an obstacle neither projection check applies, so the unknown sector is the one fault
    // left in the record.
    record.obstacle = levelrecords::kNoObstacle;
    record.sector = 9999;
    EXPECT_FATAL_REPORT(delete Read(record), "A soldier record names sector 9999, which the level does not have");
}

// Alcohol sets how many passes PostProcessPath makes over the path: none at 0, one at 30, two at
// 40 and above. The path starts with a single order and a pass can at most double it, so two
// passes leave at most 1 << 2 = 4 orders.
TEST_F(SoldierActorTest, ADrunksWalkWandersInPassesByHisAlcohol) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    const struct {
        uint8_t alcohol;
        uint32_t animation;
        uint16_t passes;
    } rows[] = {{40, 6, 2}, {100, 10, 2}, {30, 6, 1}, {61, 10, 2}, {0, 6, 0}};
    for (const auto& row : rows) {
        soldier->mubBloodAlcohol = row.alcohol;
        // The rows share one soldier, so the count is cleared here; otherwise the passes of the
        // row before could be mistaken for this row's.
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
        // Detours go in front of an order and not after it, so however far he wanders the last
        // order still ends at the point he was sent to.
        EXPECT_EQ(walk.mlistOrders[walk.mlistOrders.GetSize() - 1]->mptTarget, KXGeoPoint2D(500.0f, 400.0f));
    }
}

// Checks that the getters work from the profile, the drink and the difficulty at the moment of the
// call. With 50 of 100 alcohol the royalist's aim of 80 drops to 40.
TEST_F(SoldierActorTest, TheProfilesCapacitiesAndADrunksAim) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400, Royalist);
    EXPECT_EQ(soldier->GetShootingAbility(), 80);
    soldier->mubBloodAlcohol = 50;
    EXPECT_EQ(soldier->GetShootingAbility(), 40);
    EXPECT_EQ(soldier->GetFightingAbility(), 50);
    // A hostile soldier on hard fights twice as well, at most 100, and lives half as long again.
    VLElementActorSoldier* hostile = AddSoldier(320, 400, Hostile);
    // Changed after both soldiers were built: the same hostile soldier answers 150 life points at
    // difficulty 2 and 50 at difficulty 0, so nothing may be cached when he is added.
    mProfile.muwDifficulty = 2;
    EXPECT_EQ(hostile->GetFightingAbility(), 100);
    EXPECT_EQ(hostile->GetShootingAbility(), 100);
    EXPECT_EQ(hostile->GetMaxLifePoints(), 150);
    mProfile.muwDifficulty = 0;
    EXPECT_EQ(hostile->GetMaxLifePoints(), 50);
    EXPECT_EQ(soldier->GetMaxLifePoints(), 100) << "his own side never changes";
}

TEST_F(SoldierActorTest, ASecondAppleKeepsOneMarkerAndTheSmellLasts1500FramesFromIt) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    // Taken after the soldier is added, so that titbits placed before the first apple do not count
    // as his marker.
    const size_t markers = mTitbits.Count("AddTitbit");
    soldier->SetAppleSmell(true);
    // The qualified name calls the soldier's own Hourglass without virtual dispatch. Each call is
    // one frame off the smell, so 100 calls leave the first apple partly spent when the second
    // arrives.
    for (int32_t i = 0; i < 100; ++i) soldier->VLElementActorSoldier::Hourglass();
    soldier->SetAppleSmell(true);
    EXPECT_EQ(mTitbits.Count("AddTitbit"), markers + 1) << "one marker";
    EXPECT_EQ(soldier->GetAppleSmell(), 1500);
    // One frame short of the end: 1500 - 1499 = 1, and the marker must still be there. The single
    // call after this loop takes the smell to 0 and removes it, which pins the removal to the
    // exact frame.
    for (int32_t i = 0; i < 1499; ++i) soldier->VLElementActorSoldier::Hourglass();
    EXPECT_EQ(soldier->GetAppleSmell(), 1);
    EXPECT_EQ(mTitbits.Count("RemoveTitbit"), 0u);
    soldier->VLElementActorSoldier::Hourglass();
    EXPECT_EQ(soldier->GetAppleSmell(), 0);
    EXPECT_EQ(mTitbits.Count("RemoveTitbit"), 1u);
}

TEST_F(SoldierActorTest, AWaspEscapeRunsTwiceAsOftenWhenHeSmellsOfApples) {
    VLElementActorSoldier* soldier = AddSoldier(300, 400);
    Start();
    // The same soldier goes through both cases, first without the smell and then with it.
    // SetAppleSmell(false) on a soldier who has none is harmless here and keeps the loop uniform.
    for (const bool apples : {false, true}) {
        soldier->SetAppleSmell(apples);
        // A fresh element per case, so the orders translated for the first escape are not counted
        // again in the second.
        VLSequenceElement escape(1, VLcommand(137), soldier);
        soldier->Translate(&escape, VLcommand(0));
        int32_t runs = 0;
        // Adds the comparison's result as 0 or 1: only orders with animation 166 count, whatever
        // other orders the escape contains.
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
    // Translate turns command 84 into one order, animation 126, that carries the coin as its
    // element. The pick-up below is then played from a separate order of the same shape.
    VLSequenceElementInteraction take(1, VLcommand(84), soldier, coin);
    soldier->Translate(&take, VLcommand(0));
    ASSERT_EQ(take.mlistOrders.GetSize(), 1);
    EXPECT_EQ(take.mlistOrders[0]->meAnimation, 126u);
    EXPECT_EQ(take.mlistOrders[0]->mpElement, coin);
    // On its action frame the coin is his: ten more in his purse, the coin out of the world but still
    // the engine's, deleted with the level as everything taken during play.
    VLOrder pickUp;
    pickUp.meAnimation = VLanimation(126);
    pickUp.mpElement = coin;
    soldier->mbNewOrder = true;
    const uint32_t money = soldier->mulMoney;
    // Stops on the frame the purse changes. The limit of 100 frames lets a pick-up that never pays
    // fall through to the checks and fail there instead of hanging.
    for (int frame = 0; frame < 100 && soldier->mulMoney == money; ++frame) {
        soldier->Execute(&pickUp);
        soldier->mbNewOrder = false;
    }
    EXPECT_EQ(soldier->mulMoney, money + 10);
    EXPECT_FALSE(coin->mbActive);
    EXPECT_EQ(pickUp.mpElement, nullptr);
    // Find gives the element's index, so 0 or more means it is still listed. Taking the coin
    // clears mbActive and the order's pointer but does not remove it from the engine's array.
    EXPECT_GE(Engine().marrayElements.Find(static_cast<VLElement*>(coin), true), 0)
        << "the engine still holds the coin, to delete it";
    // A bonus, or anything that is not a purse, a coin or the NPC's own object: no order.
    coin->mObjectType = VLobjectType(12);
    VLSequenceElementInteraction bonus(1, VLcommand(84), soldier, coin);
    soldier->Translate(&bonus, VLcommand(0));
    EXPECT_EQ(bonus.mlistOrders.GetSize(), 0);

    // The priority is asked of bare elements with no orders in them, so the command number alone
    // has to decide it.
    const struct {
        uint32_t command;
        uint32_t priority;
    } rows[] = {{84, 8}, {138, 8}, {142, 8}, {144, 8}, {137, 7}, {131, 1}};
    for (const auto& row : rows) {
        VLSequenceElement element(1, VLcommand(row.command), soldier);
        EXPECT_EQ(soldier->DeterminePriority(&element), row.priority) << row.command;
    }
}

// Two soldiers bent over one coin: the first to reach his pick-up's action frame pockets it; the
// other, whose pick-up began while it still lay there, is not paid for it again, and his pick-up
// ends; a third, sent after it had gone, ends his at once.
TEST_F(SoldierActorTest, ACoinAlreadyTakenPaysNobodyAgain) {
    VLElementActorSoldier* first = AddSoldier(300, 400);
    VLElementActorSoldier* second = AddSoldier(330, 400);
    VLElementActorSoldier* late = AddSoldier(360, 400);
    auto* coin = new VLElementCoin(nullptr);
    coin->Create(true);
    Engine().AddElement(coin, true, true);
    // One order per soldier, all naming the same coin. The pick-up clears mpElement in the order
    // it runs, so a shared order would lose the coin for the others as well.
    VLOrder mine, yours, theirs;
    for (VLOrder* order : {&mine, &yours, &theirs}) {
        order->meAnimation = VLanimation(126);
        order->mpElement = coin;
    }
    // One figure serves for all three soldiers, since the same AddSoldier call with the same
    // defaults built them.
    const uint32_t money = first->mulMoney;
    // Both set about it while it lies there.
    for (VLElementActorSoldier* soldier : {first, second}) {
        // mbNewOrder marks the first frame of an order and is dropped afterwards. Both soldiers
        // have to pass that frame before the coin is taken, or the second would be in the same
        // case as the late one.
        soldier->mbNewOrder = true;
        soldier->Execute(soldier == first ? &mine : &yours);
        soldier->mbNewOrder = false;
    }
    uint32_t secondStatus = VLElementActor::StatusGoesOn;
    // Within a frame the first soldier moves before the second, so he reaches the action frame
    // first and the second finds the coin gone. The loop waits for the second's StatusDone, since
    // a pick-up that goes on for ever would be as wrong as one that pays twice.
    for (int frame = 0; frame < 100 && secondStatus != VLElementActor::StatusDone; ++frame) {
        first->Execute(&mine);
        secondStatus = second->Execute(&yours);
    }
    EXPECT_EQ(first->mulMoney, money + 10);
    EXPECT_FALSE(coin->mbActive);
    EXPECT_EQ(secondStatus, VLElementActor::StatusDone) << "his pick-up ends";
    EXPECT_EQ(second->mulMoney, money) << "the coin gone, nothing for him";
    // The second's order lets go of the coin too, although he was paid nothing.
    EXPECT_EQ(yours.mpElement, nullptr);
    // Sent for it once it has gone: done at once, empty-handed.
    late->mbNewOrder = true;
    EXPECT_EQ(late->Execute(&theirs), VLElementActor::StatusDone);
    EXPECT_EQ(late->mulMoney, money);
}

TEST_F(SoldierActorTest, AVIPCriesArghWhenHurtAndNoirWhenKilled) {
    VLElementActorSoldier* vip = AddSoldier(300, 400, VIP);
    VLElementActorSoldier* footman = AddSoldier(340, 400, Hostile);
    // Outside the band's forest AddSoldier leaves a soldier a blip, so both are revealed by hand
    // before their cries are compared.
    for (VLElementActorSoldier* soldier : {vip, footman}) soldier->mbBlip = false;
    EXPECT_TRUE(vip->IsVIP());
    EXPECT_EQ(vip->mauwOutlineColors[0], vip->mauwOutlineColors[2]);
    // The blows as the world deals them: a damage element the soldier translates.
    const struct {
        // The order of the rows matters because the same two men take both blows: 10 hurts them
        // and leaves them alive, then 500 kills them. A dead man could not be used for the hurt
        // row.
        uint16_t damage;
        VLremark vip, footman;
    } blows[] = {{10, REMARK_ARGH, REMARK_OUILLE}, {500, REMARK_NOIR_TOUT_EST_SI_NOIR, REMARK_AHHHH}};
    for (const auto& blow : blows) {
        for (VLElementActorSoldier* soldier : {vip, footman}) {
            // The remark under way and the AI's list of forbidden remarks are both cleared, so the
            // cry read after the blow belongs to this blow and is not held back by an earlier one.
            soldier->mCurrentRemark = REMARK_NONE;
            AI().mlistForbiddenRemarks.Destroy();
            VLSequenceElementDamage hit(1, VLcommand(38), soldier, blow.damage, 0);
            soldier->Translate(&hit, VLcommand(0));
            EXPECT_EQ(soldier->mCurrentRemark, soldier == vip ? blow.vip : blow.footman) << blow.damage;
        }
    }
    EXPECT_TRUE(vip->IsDead());
}

// The transitions before a soldier's own commands: what the command itself takes or leaves is not
// put away first. A fighter taking the bent stance again keeps his sword and his fight; leaving the
// attentive stance or action state 15 leaves it once; the bow-down posture stays for command 134.
TEST_F(SoldierActorTest, ATransitionKeepsWhatItsCommandTakesOrLeaves) {
    const struct {
        uint32_t command, posture, actionState;
        bool stance;
    } rows[] = {{50, 1, 7, true}, {132, 1, 0, true}, {133, 1, 0, true}, {139, 1, 15, false}, {134, 19, 0, false}};
    // Each row's pair stands 60 further east, from 160 to 400, so soldiers left over from earlier
    // rows keep their distance.
    uint16_t x = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        x = static_cast<uint16_t>(x + 60);
        VLElementActorSoldier* soldier = AddSoldier(x, 400);
        VLElementActorSoldier* opponent = AddSoldier(x, 430, Royalist);
        soldier->SetStates(VLposture(row.posture), VLactionState(row.actionState));
        soldier->mbAttentiveStance = row.stance;
        if (row.actionState == 7) {
            // A fight is entered on both sides, so each man lists the other. The last check of the
            // row looks at the soldier's side of it.
            soldier->AddOpponent(opponent, nullptr);
            opponent->AddOpponent(soldier, nullptr);
        }
        VLSequenceElementGeneric element(1, VLcommand(row.command), soldier);
        // The element asks for the posture and action state he already has. GenerateTransition
        // therefore has nothing to change, and an order it added would mean it was putting away
        // something the command itself deals with.
        element.mePosture = VLposture(row.posture);
        element.meActionState = VLactionState(row.actionState);
        ASSERT_TRUE(soldier->GenerateTransition(&element));
        EXPECT_EQ(element.mlistOrders.GetSize(), 0) << "a transition order before the command's own";
        EXPECT_EQ(element.meActionState, VLactionState(row.actionState));
        EXPECT_EQ(soldier->mbAttentiveStance, row.stance);
        if (row.actionState == 7) EXPECT_TRUE(soldier->HasAsOpponent(opponent)) << "still in his fight";
    }
}

TEST_F(SoldierActorTest, AMountedSoldiersChargeRunsThroughTheSoldiersTable) {
    VLElementActorSoldier* rider = AddSoldier(300, 400, Rider);
    VLElementActorSoldier* footman = AddSoldier(300, 500, Hostile);
    VLOrder charge;
    charge.meAnimation = VLanimation(290);
    charge.mptTarget = KXGeoPoint2D(300.0f, 100.0f);
    // A single Execute is enough: the target lies straight north, so any movement lowers y below
    // 400.
    rider->Execute(&charge);
    EXPECT_LT(rider->mpSprite->mpointMap.y, 400.0f) << "the charge moves him";
    // The same order goes to a soldier without a horse. His target is 300 to the north, so an
    // unchanged y of 500 means the order was ignored and not merely finished.
    charge.mptTarget = KXGeoPoint2D(300.0f, 200.0f);
    footman->Execute(&charge);
    EXPECT_EQ(footman->mpSprite->mpointMap.y, 500.0f) << "a footman has no charge";
}

// The soldier's moving orders: a walk element towards a point far to the east, current while he
// executes its order.
class SoldierMovingTest : public SoldierWorld {
protected:
    // Couples a movement element with a matching order for one soldier. The constructor makes the
    // element his current one, and the destructor clears that pointer, because the element lives
    // inside this object and the soldier outlives it.
    struct Walk {
        Walk(VLElementActorSoldier& soldier, uint32_t animation, uint32_t flags = 0)
            : mSoldier(soldier),
              mElement(1, VLcommand(20), &soldier, VLanimation(animation), EastOf(soldier), nullptr, 0.0f, 0) {
            mElement.mulFlags = flags;
            mOrder.meAnimation = VLanimation(animation);
            mOrder.mptTarget = mElement.mptTarget;
            soldier.mpCurrentElement = &mElement;
        }
        ~Walk() { mSoldier.mpCurrentElement = nullptr; }
        // The target keeps the soldier's y, so he moves along x alone and the distance covered can
        // be read from a single coordinate.
        static KXGeoPoint2D EastOf(const VLElementActorSoldier& soldier) {
            return KXGeoPoint2D(soldier.mpSprite->mpointMap.x + 300.0f, soldier.mpSprite->mpointMap.y);
        }
        // One frame of the order, as the actor's update runs it.
        uint32_t Frame() {
            // Clearing mbNewOrder after Execute makes the first Frame the start of the motion and
            // the later ones its continuation. The flag is not set here: InStance does that, or
            // the test itself.
            const uint32_t result = mSoldier.Execute(&mOrder);
            mSoldier.mbNewOrder = false;
            return result;
        }
        VLElementActorSoldier& mSoldier;
        VLSequenceElementMovement mElement;
        VLOrder mOrder;
    };

    // A soldier in the attentive stance, ready to start an order. SetStates is left to the tests,
    // which need different postures and action states.
    VLElementActorSoldier* InStance(uint16_t x, uint16_t y) {
        VLElementActorSoldier* soldier = AddSoldier(x, y);
        soldier->mbAttentiveStance = true;
        soldier->mbNewOrder = true;
        return soldier;
    }
    static VLanimation Playing(const VLElementActorSoldier& soldier) { return soldier.mpSprite->GetCurrentAnimation(); }

    // The elements launched into the soldiers' sequences: command and actor, in order.
    std::vector<std::pair<uint32_t, VLElement*>> Launched() {
        // Flattens the sequences into one list, in sequence order and then element order. The
        // charge tests take its size beforehand and cut that many entries from the front, which
        // relies on new elements being added behind the old ones.
        std::vector<std::pair<uint32_t, VLElement*>> launched;
        const auto& sequences = Engine().mSequenceManager.mlistSequences;
        for (int32_t s = 0; s < sequences.GetSize(); ++s) {
            const auto& elements = sequences[s]->mlistElements;
            for (int32_t i = 0; i < elements.GetSize(); ++i) launched.emplace_back(elements[i]->meCommand, elements[i]->mpActor);
        }
        return launched;
    }
};

TEST_F(SoldierMovingTest, TheStancesStepsMoveWithTheirOwnAnimationsAndLeaveHimInTheirActionState) {
    const struct {
        uint32_t animation, stance, actionState;
    } rows[] = {{5, 144, 0}, {8, 146, 0}, {9, 149, 3}, {11, 147, 2}, {12, 148, 0}, {51, 145, 3}};
    uint16_t y = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.animation);
        y = static_cast<uint16_t>(y + 40);
        VLElementActorSoldier* soldier = InStance(200, y);
        // Action state 9 is in none of the rows, so a change to 0, 2 or 3 can be told apart from a
        // state that was left as it was.
        soldier->SetStates(VLposture(1), VLactionState(9));
        Walk walk(*soldier, row.animation);
        EXPECT_EQ(walk.Frame(), VLElementActor::StatusStarted);
        EXPECT_EQ(Playing(*soldier), row.stance);
        EXPECT_EQ(soldier->mulActionState, 9u) << "not before the action frame";
        // The second frame is the action frame: the step's own action state is set here, one frame
        // after its animation began.
        EXPECT_EQ(walk.Frame(), VLElementActor::StatusEffect);
        EXPECT_EQ(soldier->mulActionState, row.actionState);
        EXPECT_EQ(soldier->mpSprite->mulPosture, 1u);
        EXPECT_GT(soldier->mpSprite->mpointMap.x, 200.0f) << "he moves";

        // Out of the stance the step is the NPC's own.
        VLElementActorSoldier* plain = AddSoldier(600, y);
        // The counterpart without the stance: the order's animation number is played as it stands,
        // for example 5 instead of 144.
        Walk plainWalk(*plain, row.animation);
        plainWalk.Frame();
        EXPECT_EQ(Playing(*plain), row.animation);
    }
    // Without a movement, the stops (8, 12) are played in place.
    for (const uint32_t stop : {8u, 12u}) {
        // No Walk here, so the soldier has no current movement element. The order still names a
        // point 300 to the east, and he must stay at (400, 500) all the same.
        VLElementActorSoldier* soldier = InStance(400, 500);
        VLOrder order;
        order.meAnimation = VLanimation(stop);
        order.mptTarget = KXGeoPoint2D(700.0f, 500.0f);
        soldier->Execute(&order);
        EXPECT_EQ(Playing(*soldier), stop == 8 ? 146u : 148u);
        EXPECT_EQ(soldier->mpSprite->mpointMap, KXGeoPoint2D(400.0f, 500.0f));
    }
}

TEST_F(SoldierMovingTest, AWalkInTheStanceOrDrunkTurnsAsADrunkTurns) {
    const struct {
        bool stance;
        uint8_t alcohol;
        uint32_t playing;
        uint16_t facingAfterThreeFrames;
    } rows[] = {
        // Facing south, the walk east turns him 4 sectors: one a frame sober, one every third
        // frame drunk (a slow turn of speed 2).
        {true, 0, 143, 5},
        {true, 40, 143, 7},
        {false, 40, 6, 7},
        {false, 0, 6, 5},
    };
    uint16_t y = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.stance << " " << int(row.alcohol));
        y = static_cast<uint16_t>(y + 60);
        VLElementActorSoldier* soldier = AddSoldier(200, y);
        soldier->mbAttentiveStance = row.stance;
        soldier->mubBloodAlcohol = row.alcohol;
        // South is 8 and east is 4. After three frames a sober man has turned three sectors, 8 to
        // 5, and a drunk one a single sector, 8 to 7.
        soldier->mpSprite->musDirection = 8;
        soldier->SetStates(VLposture(1), VLactionState(0));
        Walk walk(*soldier, 6);
        // AddSoldier is used here instead of InStance because the stance varies by row, so the
        // start of the motion has to be flagged by hand.
        walk.mSoldier.mbNewOrder = true;
        walk.Frame();
        EXPECT_EQ(Playing(*soldier), row.playing);
        EXPECT_EQ(soldier->mulActionState, 2u) << "walking from the motion's start";
        walk.Frame();
        walk.Frame();
        EXPECT_EQ(soldier->mpSprite->musDirection, row.facingAfterThreeFrames);
    }
}

TEST_F(SoldierMovingTest, TheStancesRunAndSprintAreNotHisWithTheSwordOut) {
    const struct {
        uint32_t animation;
        uint32_t actionState;
        uint32_t playing;
        float stepsOfTen;
    } rows[] = {
        {7, 0, 151, 1}, {7, 8, 7, 1},
        // The sprint: two steps a frame, a path's with the plain run.
        {294, 0, 7, 2}, {294, 11, 7, 2},
    };
    uint16_t y = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.animation << " in action state " << row.actionState);
        y = static_cast<uint16_t>(y + 60);
        VLElementActorSoldier* soldier = InStance(200, y);
        soldier->SetStates(VLposture(1), VLactionState(row.actionState));
        Walk walk(*soldier, row.animation);
        walk.Frame();
        walk.Frame();
        EXPECT_EQ(Playing(*soldier), row.playing);
        // Two frames at 10 units a step: a run ends at 200 + 2 * 10 = 220 and a sprint at 200 + 2
        // * 10 * 2 = 240.
        EXPECT_FLOAT_EQ(soldier->mpSprite->mpointMap.x, 200.0f + 2 * 10.0f * row.stepsOfTen);
        // Action state 2 is checked just for the rows that started at 0; for 8 and 11 the test
        // leaves the resulting state open.
        if (row.actionState == 0) {
            EXPECT_EQ(soldier->mulActionState, 2u);
        }
    }
}

TEST_F(SoldierMovingTest, TheStancesTurnPlays150UntilTurnedAndTwiceAsFastForCommand28) {
    for (const uint32_t command : {27u, 28u}) {
        SCOPED_TRACE(command);
        VLElementActorSoldier* soldier = InStance(300, command == 27 ? 200 : 300);
        soldier->mpSprite->musDirection = 0;
        soldier->mpSprite->musTargetDirection = 4;
        VLSequenceElement turn(1, VLcommand(command), soldier);
        // The turn reads its speed from the current element's command, so the element has to be in
        // place before the first Execute. It is a local variable, hence the reset to nullptr after
        // the loop.
        soldier->mpCurrentElement = &turn;
        VLOrder order;
        order.meAnimation = VLanimation(50);
        std::vector<uint32_t> results;
        // The empty test has to come first, since back() on an empty vector is undefined. Six
        // frames are one more than the slowest turn needs.
        for (int frame = 0; frame < 6 && (results.empty() || results.back() != VLElementActor::StatusDone); ++frame)
            results.push_back(soldier->Execute(&order));
        soldier->mpCurrentElement = nullptr;
        EXPECT_EQ(Playing(*soldier), 150u);
        // One frame more than the turning itself takes: 4 sectors at one a frame give 4 + 1 = 5
        // results, at two a frame 2 + 1 = 3, the last being StatusDone.
        EXPECT_EQ(results.size(), command == 28 ? 3u : 5u) << "4 sectors, 2 a frame fast";
        EXPECT_EQ(soldier->mpSprite->musDirection, 4u);
    }
    // With his sword out the turn is the NPC's.
    VLElementActorSoldier* fighting = InStance(300, 400);
    // In action state 7 the attentive stance is still set but no longer picks the animation, so 50
    // plays instead of 150.
    fighting->SetStates(VLposture(1), VLactionState(7));
    VLOrder order;
    order.meAnimation = VLanimation(50);
    fighting->Execute(&order);
    EXPECT_EQ(Playing(*fighting), 50u);
}

TEST_F(SoldierMovingTest, AGallopThatAsksForReportsTellsTheBrainOnItsMiddleAndLastFrames) {
    for (const uint32_t flags : {0x4000u, 0u}) {
        VLElementActorSoldier* rider = AddSoldier(200, flags != 0 ? 200 : 300, Rider);
        // The log may already hold lines from before the gallop, so counting starts from its
        // present size.
        const int32_t before = rider->mLog.GetSize();
        Walk gallop(*rider, 10, flags);
        // Four frames a loop: frames 0 (the start), 1, 2 (the middle), 3 (the last), then 1...
        for (int frame = 0; frame < 4; ++frame) gallop.Frame();
        // The four frames run exactly one loop, frames 0 to 3, so with the flag 0x4000 there is
        // one report on frame 2 and one on frame 3. Without the flag the same gallop logs none.
        int32_t reports = 0;
        for (int32_t i = before; i < rider->mLog.GetSize(); ++i)
            reports += rider->mLog[i].meType == LOG_EVENT && rider->mLog[i].muwValue == EVENT_GALOPP_LOOP_END;
        EXPECT_EQ(reports, flags != 0 ? 2 : 0) << std::hex << flags;
    }
}

TEST_F(SoldierMovingTest, TheGuardFacesItsTargetAndDrawsTheSwordOnItsActionFrame) {
    VLElementActorSoldier* soldier = AddSoldier(300, 300);
    VLElementActorSoldier* opponent = AddSoldier(300, 200);
    soldier->mpSprite->musDirection = 4;
    soldier->mpSprite->musTargetDirection = 4;
    soldier->SetStates(VLposture(1), VLactionState(0));
    soldier->mbNewOrder = true;
    VLOrder guard;
    guard.meAnimation = VLanimation(52);
    // The guard gets an element and no target point: the direction to face is worked out from
    // where the opponent stands, due north, which is 0.
    guard.mpElement = opponent;
    EXPECT_EQ(soldier->Execute(&guard), VLElementActor::StatusStarted);
    EXPECT_EQ(soldier->mpSprite->musTargetDirection, 0u) << "north, towards him";
    // The turn begins on the starting frame itself, one sector from 4 towards 0, while the sword's
    // action state waits for the next frame.
    EXPECT_EQ(soldier->mpSprite->musDirection, 3u) << "turning from the east";
    soldier->mbNewOrder = false;
    EXPECT_EQ(soldier->Execute(&guard), VLElementActor::StatusEffect);
    EXPECT_EQ(soldier->mulActionState, 7u);
    EXPECT_EQ(Playing(*soldier), 52u);
}

TEST_F(SoldierMovingTest, ASwordChargeInReachOpensTheFightAndStrikesAndOutOfReachOnlyStops) {
    const float reach = 20.0f;
    // Written into the shared weapon profile before the soldiers are made. The assertion on
    // GetStrikeMaximalDistance below confirms that the charger's sword really uses this value.
    mProfiles.marrayHtHWeapons[0]->mStrikes[9].muwMaxDistance = static_cast<uint16_t>(reach);
    for (const bool inReach : {true, false}) {
        SCOPED_TRACE(inReach);
        const uint16_t y = inReach ? 200 : 400;
        VLElementActorSoldier* charger = AddSoldier(200, y);
        // The charge ends at x = 240. A target at 255 is then 15 away, inside the reach of 20; one
        // at 320 is 80 away and out of it.
        VLElementActorSoldier* target = AddSoldier(inReach ? 255 : 320, y);
        ASSERT_NE(charger->mpSword, nullptr);
        ASSERT_EQ(charger->mpSword->GetStrikeMaximalDistance(VLswordStrike(9)), reach);
        // The order holds only the point to run to. Whom to face and strike comes from the primary
        // target, so it must be set before the charge ends.
        charger->mpPrimaryTarget = target;
        charger->mbNewOrder = true;
        VLOrder charge;
        charge.meAnimation = VLanimation(156);
        charge.mptTarget = KXGeoPoint2D(240.0f, y);
        const size_t before = Launched().size();
        uint32_t result = 0;
        // The run is 40 long, so ten frames leave ample room for the arrival; the assertion after
        // the loop catches a charge that did not finish.
        for (int frame = 0; frame < 10 && result != VLElementActor::StatusDone; ++frame) {
            result = charger->Execute(&charge);
            charger->mbNewOrder = false;
        }
        ASSERT_EQ(result, VLElementActor::StatusDone);
        // Facing, posture and action state 7 are checked for both cases: out of reach he still
        // ends the charge turned to his target with the sword out, but launches nothing.
        EXPECT_EQ(charger->mpSprite->musDirection, 4u) << "he faced his target, east";
        EXPECT_EQ(charger->mulActionState, 7u);
        EXPECT_EQ(charger->mpSprite->mulPosture, 1u);
        std::vector<std::pair<uint32_t, VLElement*>> launched = Launched();
        launched.erase(launched.begin(), launched.begin() + static_cast<std::ptrdiff_t>(before));
        if (inReach) {
            // The target's brain takes the fight: his stance, then the fight's own commands.
            const std::vector<std::pair<uint32_t, VLElement*>> expected{{131u, target}, {50u, charger}, {39u, target}};
            EXPECT_EQ(launched, expected);
            EXPECT_EQ(target->mpSprite->musDirection, 12u) << "he faces the charger";
        } else {
            // Out of reach the target must not notice the charge: no element is launched for him,
            // and he keeps the direction he was placed with.
            EXPECT_TRUE(launched.empty());
            EXPECT_EQ(target->mpSprite->musDirection, 0u);
        }
    }
}

// A charge or a sprint that is part of a seek (the movement's flag 0x4) moves through the actor's
// seek, at the movement's speed: the charge with its own animation (a path's charge keeps speed
// 1), the sprint with the stance's run, two steps a frame; a seeking charge that arrives in reach
// opens the fight as a path's does.
TEST_F(SoldierMovingTest, AChargeOrASprintThatSeeksMovesThroughTheSeekAtTheMovementsSpeed) {
    // With the movement's speed at 1.5, a path's charge stays at 1 step while a seeking one takes
    // 1.5. The sprint multiplies its own two steps in both cases, 2 * 1.5 = 3.
    const struct {
        uint32_t animation;
        bool seek;
        uint32_t playing;
        float stepsPerFrame;
    } rows[] = {
        {156, false, 156, 1.0f}, {156, true, 156, 1.5f},
        {294, false, 7, 3.0f},   {294, true, 151, 3.0f},
    };
    uint16_t y = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.animation << (row.seek ? " seeking" : " on a path"));
        y = static_cast<uint16_t>(y + 60);
        VLElementActorSoldier* soldier = InStance(200, y);
        soldier->SetStates(VLposture(1), VLactionState(0));
        // The seek needs both halves to agree: the soldier's mbSeekToPoint and the movement's flag
        // 0x4, which the Walk below passes on.
        soldier->mbSeekToPoint = row.seek;
        Walk walk(*soldier, row.animation, row.seek ? 0x4u : 0u);
        walk.mElement.mfSpeedFactor = 1.5f;
        walk.mSoldier.mbNewOrder = true;
        EXPECT_EQ(walk.Frame(), VLElementActor::StatusStarted);
        walk.Frame();
        EXPECT_EQ(Playing(*soldier), row.playing);
        // After two frames a seeking charge stands at 200 + 2 * 10 * 1.5 = 230 and either sprint
        // at 200 + 2 * 10 * 3 = 260.
        EXPECT_FLOAT_EQ(soldier->mpSprite->mpointMap.x, 200.0f + 2 * 10.0f * row.stepsPerFrame);
        // Reset by hand, because the destructor of Walk clears the current element and not this
        // flag.
        soldier->mbSeekToPoint = false;
    }

    // Seeking the point before his target, the charger arrives in reach and strikes.
    mProfiles.marrayHtHWeapons[0]->mStrikes[9].muwMaxDistance = 20;
    VLElementActorSoldier* charger = InStance(200, 500);
    VLElementActorSoldier* target = AddSoldier(255, 500);
    charger->mpPrimaryTarget = target;
    charger->mbSeekToPoint = true;
    Walk charge(*charger, 156, 0x4);
    // Moves the order's target alone; the element keeps the point 300 to the east that Walk gave
    // it. The charger is expected to stop at 240, so it is the order's point that ends the seek,
    // 15 short of the target and within the reach of 20.
    charge.mOrder.mptTarget = KXGeoPoint2D(240.0f, 500.0f);
    const size_t before = Launched().size();
    uint32_t result = 0;
    for (int frame = 0; frame < 10 && result != VLElementActor::StatusDone; ++frame) result = charge.Frame();
    charger->mbSeekToPoint = false;
    ASSERT_EQ(result, VLElementActor::StatusDone);
    EXPECT_EQ(charger->mpSprite->mpointMap, KXGeoPoint2D(240.0f, 500.0f));
    EXPECT_EQ(charger->mulActionState, 7u);
    std::vector<std::pair<uint32_t, VLElement*>> launched = Launched();
    launched.erase(launched.begin(), launched.begin() + static_cast<std::ptrdiff_t>(before));
    const std::vector<std::pair<uint32_t, VLElement*>> expected{{131u, target}, {50u, charger}, {39u, target}};
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(target->mpSprite->musDirection, 12u) << "he faces the charger";
}

TEST_F(SoldierMovingTest, AWaitInTheStanceOrWithTheBowDownCountsItsFrames) {
    const struct {
        uint32_t posture;
        uint32_t actionState;
        uint32_t order;
    } rows[] = {{1, 0, 140}, {19, 4, 236}, {19, 0, 209}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        VLElementActorSoldier* soldier = InStance(300, 300);
        // The soldier himself is in action state 0 in all rows. The last two share posture 19 as
        // well, so what separates order 236 from 209 is the action state asked for by the element.
        soldier->SetStates(VLposture(row.posture), VLactionState(0));
        VLSequenceElementGeneric wait(1, VLcommand(160), soldier);
        wait.SetProperty(VLfield(2), uint32_t{25});
        wait.meActionState = VLactionState(row.actionState);
        // Cleared so that the 25 read afterwards can come only from the wait's own property.
        soldier->mlCountdown = 0;
        soldier->Translate(&wait, VLcommand(0));
        ASSERT_EQ(wait.mlistOrders.GetSize(), 1);
        EXPECT_EQ(wait.mlistOrders[0]->meAnimation, row.order);
        EXPECT_EQ(soldier->mlCountdown, 25);
        // An idle (161) counts nothing.
        VLSequenceElementGeneric idle(1, VLcommand(161), soldier);
        idle.SetProperty(VLfield(2), uint32_t{40});
        idle.meActionState = VLactionState(row.actionState);
        soldier->Translate(&idle, VLcommand(0));
        // The idle carries 40 in the same field, and the countdown must still show the 25 of the
        // wait before it: command 161 neither replaces the count nor adds to it.
        EXPECT_EQ(soldier->mlCountdown, 25);
    }
}

}  // namespace
}  // namespace soldiertest
