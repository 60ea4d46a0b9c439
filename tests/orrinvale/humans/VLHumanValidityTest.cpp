// Whether a human's interactions may go on, and the human's smaller answers: the menace, the
// repulsive point, the panic of an attack on a civilian, the AI's forecast of where he goes, out of
// action and beggars.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>

#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/humans/HumanFixture.h"

namespace {

using humantest::HumanTest;

// Elements are built on the stack and shown to CheckSequenceElementValidity without being
// launched, so each answer rests on the state the test has written into the humans. Postures, nets
// and flags are set directly, past the actions that would bring them about.
class HumanValidityTest : public HumanTest {
protected:
    // Whether the human may go on with the command against the target.
    bool Valid(VLElementActorHuman* human, uint32_t command, VLElement* target, bool withDistance = true) {
        VLSequenceElementInteraction element(1, VLcommand(command), human, target);
        return human->CheckSequenceElementValidity(&element, withDistance);
    }
    // Whether the human may engage the opponent (command 50).
    bool Engage(VLElementActorHuman* human, VLElement* opponent) {
        VLSequenceElementGeneric element(1, VLcommand(50), human);
        element.SetProperty(VLfield(33), opponent);
        return human->CheckSequenceElementValidity(&element, true);
    }
    static void Lie(VLElementActorHuman* human, uint32_t posture = 3) { human->mpSprite->mulPosture = VLposture(posture); }
    // The human passes the gate (command 19) towards its second side or its first.
    std::unique_ptr<VLSequenceElement> Passing(VLElementActorHuman* human, VLGate* gate, bool toSecondSide) {
        // The human gets only a plain pointer to the element, which belongs to the caller. The
        // caller has to keep it alive while forecasts are asked and clear mpCurrentElement before
        // it goes, since the human lives on until TearDown.
        auto passage = std::make_unique<VLSequenceElement>(1, VLcommand(19), human);
        human->mpCurrentElement = passage.get();
        human->mpSprite->mpGate = gate;
        human->mpSprite->mbAuxiliaryFlagB = toSecondSide;
        return passage;
    }
    static testing::AssertionResult IsAt(const VLposition& position, float x, float y, const VLSector* sector,
                                         uint16_t layer) {
        // Compared exactly, without tolerance, because the expected places are taken over from a
        // human or a door and not calculated.
        if (position.mfX == x && position.mfY == y && position.mpSector == sector && position.muwLayer == layer) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "at (" << position.mfX << ", " << position.mfY << ") layer "
                                           << position.muwLayer;
    }
};

TEST_F(HumanValidityTest, OnlyTheCommandsOfTheTableAreEverValid) {
    auto* human = MakeHuman<zrtest::TestSoldier>();
    auto* other = MakeHuman(KXGeoPoint2D(110.0f, 100.0f));
    // The target stands 10 away and fit, so neither range nor state explains these refusals; the
    // commands of the next row pass against the same man. For the last row he is put out of
    // action, as taking a body asks.
    for (uint32_t command : {0u, 2u, 20u, 39u, 42u, 77u, 161u, 177u}) {
        EXPECT_FALSE(Valid(human, command, other)) << command;
    }
    for (uint32_t command : {51u, 52u, 106u, 176u}) EXPECT_TRUE(Valid(human, command, other)) << command;
    Lie(other);
    other->mbUnconscious = true;
    for (uint32_t command : {69u, 85u, 86u, 115u}) EXPECT_TRUE(Valid(human, command, other)) << command;
}

TEST_F(HumanValidityTest, TheRangesOfTheHandsAreStrictOnlyForTakingABody) {
    auto* human = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f));
    // Command 85 stops short of 40, so 39.9 passes and 40.0 does not; 86 and 115 include 40, and
    // 69 includes 45. Each row gets its own target, lying and out of action, so the distance alone
    // decides.
    const struct {
        uint32_t command;
        float distance;
        bool valid;
    } rows[] = {{85, 40.0f, false}, {85, 39.9f, true}, {86, 40.0f, true},  {86, 40.1f, false},
                {115, 40.0f, true}, {69, 45.0f, true}, {69, 45.1f, false}};
    for (const auto& row : rows) {
        auto* target = MakeHuman(KXGeoPoint2D(100.0f, 100.0f + row.distance));
        Lie(target);
        target->mbUnconscious = true;
        EXPECT_EQ(Valid(human, row.command, target), row.valid) << row.command << " at " << row.distance;
        EXPECT_TRUE(Valid(human, row.command, target, false)) << row.command << " without the distance";
    }
    // A body is taken only out of action, present and revealed.
    auto* standing = MakeHuman(KXGeoPoint2D(110.0f, 100.0f));
    EXPECT_FALSE(Valid(human, 85, standing));
    standing->mbUnconscious = true;
    EXPECT_TRUE(Valid(human, 85, standing));
    standing->mbBlip = true;
    EXPECT_FALSE(Valid(human, 85, standing));
}

class HumanTakingTest : public HumanValidityTest {
protected:
    void TearDown() override {
        // The masters are registered statically and would otherwise reach the next test. They are
        // deleted before the base's TearDown, and the scroll's statics are reset after it.
        VLElementObjectMaster::DeleteMasters();
        HumanValidityTest::TearDown();
        VLElementScroll::ResetStatics();
    }
    // An active object of the type and action lying `distance` south of (100, 100).
    template <typename T = objecttest::TestObject>
    T* Lying(uint32_t type, float distance, VLaction action = VLaction(0)) {
        T* object = Make<T>(action);
        object->SetObjectType(VLobjectType(type));
        object->mbActive = true;
        Place(*object, KXGeoPoint2D(100.0f, 100.0f + distance));
        return object;
    }
};

TEST_F(HumanTakingTest, ANetIsTakenFrom70AndOtherObjectsFrom30) {
    auto* pc = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f));
    // Both limits are inclusive: a net passes at 70 and fails at 71, an apple passes at 30 and
    // fails at 31, a purse fails already at 30.5. Player and soldier are held to the same numbers.
    const struct {
        const char* name;
        uint32_t type;
        float distance;
        bool valid;
    } rows[] = {{"net at 69", 9, 69.0f, true},     {"net at 70", 9, 70.0f, true},    {"net at 71", 9, 71.0f, false},
                {"apple at 30", 15, 30.0f, true},  {"apple at 31", 15, 31.0f, false}, {"purse at 30", 7, 30.0f, true},
                {"purse at 30.5", 7, 30.5f, false}};
    for (const auto& row : rows) {
        auto* object = Lying(row.type, row.distance);
        EXPECT_EQ(Valid(pc, 84, object), row.valid) << row.name;
        EXPECT_EQ(Valid(soldier, 84, object), row.valid) << row.name;
        EXPECT_TRUE(Valid(pc, 84, object, false)) << row.name;
        object->mbActive = false;
        // Switched off, the net and the apple are refused even within range, while the purse keeps
        // the answer its distance gave. The expectation therefore combines type and distance.
        EXPECT_EQ(Valid(pc, 84, object), row.type == 7 && row.valid) << row.name << ": a purse is taken inactive";
    }
    // A purse somebody picked up is gone; an object the character has no use for is left.
    auto* purse = Lying(7, 10.0f);
    purse->mbPickedUp = true;
    EXPECT_FALSE(Valid(pc, 84, purse));
    auto* ammunition = Lying(16, 10.0f, VLaction(1));
    // The character has no bow, so the object is of no use to him and is refused; the soldier at
    // the same place is not asked about its use.
    EXPECT_FALSE(Valid(pc, 84, ammunition)) << "no bow";
    EXPECT_TRUE(Valid(soldier, 84, ammunition)) << "only a playable character asks";
    EXPECT_FALSE(Valid(pc, 84, MakeHuman(KXGeoPoint2D(100.0f, 110.0f)))) << "no object";
}

TEST_F(HumanTakingTest, TakingALaidNetLiftsItFreesItsVictimAndGivesAPlayerANetBack) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    const auto take = [&](VLElementActorHuman* taker, uint32_t command, bool active) {
        auto* victim = MakeHuman();
        // Net and victim are tied together by hand from both ends: the victim is in the net's list
        // and counts one net upon himself. Taking the net must undo both.
        victim->mpSprite->mulPosture = VLposture(17);
        victim->muwNetCount = 1;
        auto* net = Make<VLElementNet>();
        net->mbActive = active;
        net->mlistVictims.InsertFirst(victim);
        VLSequenceElementInteraction element(1, VLcommand(command), taker, net);
        // The effects come from this call alone: the element was neither launched nor started, and
        // the outcome turns on its command, its target and the taker.
        taker->SendCondolationCard(&element);
        return std::make_pair(net, victim);
    };
    auto [net, victim] = take(pc, 84, true);
    EXPECT_FALSE(net->mbActive);
    EXPECT_EQ(net->mlistVictims.GetSize(), 0);
    EXPECT_EQ(victim->muwNetCount, 0u);
    EXPECT_EQ(victim->mpSprite->mulPosture, 3u);
    EXPECT_EQ(pc->mauwAmmunition[17], 1u);

    std::tie(net, victim) = take(soldier, 84, true);
    EXPECT_FALSE(net->mbActive);
    EXPECT_EQ(victim->muwNetCount, 0u);
    EXPECT_EQ(soldier->mauwAmmunition[17], 0u) << "only a playable character keeps nets";
    // An inactive net changes nothing, neither for the victim nor in the character's slot 17,
    // which still holds the one net from the first taking when it is checked at the end.
    std::tie(net, victim) = take(pc, 84, false);
    EXPECT_EQ(victim->muwNetCount, 1u) << "a net no longer laid";
    std::tie(net, victim) = take(pc, 85, true);
    EXPECT_TRUE(net->mbActive) << "another command";
    EXPECT_EQ(victim->muwNetCount, 1u);
    EXPECT_EQ(pc->mauwAmmunition[17], 1u);
}

TEST_F(HumanTakingTest, AScrollIsTakenUntilItIsTaken) {
    auto* master = new VLElementObjectMaster(0x300C, VLElementScroll::kType);
    VLElementObjectMaster::AddMasterObject(VLElementScroll::kType, master);
    auto* pc = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    auto* scroll = Make<VLElementScroll>();
    scroll->mbActive = true;
    Place(*scroll, KXGeoPoint2D(100.0f, 130.0f));
    scroll->mStatus = VLElementScroll::Status(1);
    EXPECT_TRUE(Valid(pc, 84, scroll));
    // Status 2 refuses, 1 and 3 pass. The status left at the end is 3, so the refusal at 31 comes
    // from the distance, the limit of 30 that scrolls share with other objects.
    scroll->mStatus = VLElementScroll::Status(2);
    EXPECT_FALSE(Valid(pc, 84, scroll));
    scroll->mStatus = VLElementScroll::Status(3);
    EXPECT_TRUE(Valid(pc, 84, scroll));
    scroll->mpSprite->mpointMap.y = 131.0f;
    EXPECT_FALSE(Valid(pc, 84, scroll));
}

TEST_F(HumanValidityTest, APlayableCharacterHitsOnlyEnemySoldiersAndMayHitButNotStrangleACivilian) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    const auto near = KXGeoPoint2D(120.0f, 100.0f);
    // The last argument is the side, 1 for the enemy. The civilian carries it too and may be hit
    // with 86, but 115 stays refused.
    auto* civilian = MakeHuman<zrtest::TestCivilian>(near, 0, 0.0f, 1);
    EXPECT_TRUE(Valid(pc, 86, civilian));
    EXPECT_FALSE(Valid(pc, 115, civilian));
    auto* royalist = MakeHuman<zrtest::TestSoldier>(near, 0, 0.0f, 0);
    EXPECT_FALSE(Valid(pc, 86, royalist));
    EXPECT_FALSE(Valid(pc, 115, royalist));
    auto* enemy = MakeHuman<zrtest::TestSoldier>(near, 0, 0.0f, 1);
    EXPECT_TRUE(Valid(pc, 86, enemy));
    EXPECT_TRUE(Valid(pc, 115, enemy));
    // Each change is tried alone and undone before the next, so a refusal has one cause. An undo
    // that does not restore the former value would let the cases after it pass for the wrong
    // reason.
    const auto refused = [&](const char* why, auto change, auto undo) {
        change();
        EXPECT_FALSE(Valid(pc, 86, enemy)) << why;
        undo();
    };
    refused("a blip", [&] { enemy->mbBlip = true; }, [&] { enemy->mbBlip = false; });
    refused("a VIP", [&] { enemy->mbVIP = true; }, [&] { enemy->mbVIP = false; });
    refused("a rider", [&] { enemy->mbRider = true; }, [&] { enemy->mbRider = false; });
    // The character does not hit a man already down, whereas the soldier in the first test of this
    // fixture may use 86 on one.
    refused("knocked out", [&] { enemy->mbUnconscious = true; }, [&] { enemy->mbUnconscious = false; });
    refused("under a net", [&] { enemy->muwNetCount = 1; }, [&] { enemy->muwNetCount = 0; });
    refused("beyond 40", [&] { enemy->mpSprite->mpointMap.x = 141.0f; }, [&] { enemy->mpSprite->mpointMap = near; });
    // A soldier hits anybody in reach.
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    EXPECT_TRUE(Valid(soldier, 115, civilian));
}

TEST_F(HumanValidityTest, AVIPSoldierEngagesAndIsEngagedByTheHeroOnly) {
    auto* vip = MakeHuman<zrtest::TestSoldier>();
    vip->mbVIP = true;
    auto* pc = MakeHuman<zrtest::TestPC>();
    auto* hero = MakeHuman<zrtest::TestPC>();
    hero->mbOrrin = true;
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    // The rule is checked from both ends: the VIP may not engage the ordinary character nor be
    // engaged by him, and a fellow soldier is refused as well.
    EXPECT_FALSE(Engage(vip, pc));
    EXPECT_TRUE(Engage(vip, hero));
    EXPECT_FALSE(Engage(pc, vip));
    EXPECT_TRUE(Engage(hero, vip));
    EXPECT_FALSE(Engage(soldier, vip));
    EXPECT_TRUE(Engage(soldier, pc));
    // Nobody engages a rider in action state 3; a playable character no blip.
    soldier->mbRider = true;
    soldier->mulActionState = VLactionState(3);
    EXPECT_FALSE(Engage(pc, soldier));
    soldier->mulActionState = VLactionState(0);
    EXPECT_TRUE(Engage(pc, soldier));
    soldier->mbBlip = true;
    EXPECT_FALSE(Engage(pc, soldier));
    EXPECT_TRUE(Engage(vip, hero));
    EXPECT_FALSE(Engage(pc, nullptr));
}

TEST_F(HumanValidityTest, ActingOnAKnockedOutSoldierAsksThePlayableCharacterMore) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(120.0f, 100.0f));
    soldier->mbUnconscious = true;
    Lie(soldier, 18);
    EXPECT_TRUE(Valid(pc, 69, soldier));
    pc->mbCanExecuteCommands = false;
    EXPECT_FALSE(Valid(pc, 69, soldier));
    pc->mbCanExecuteCommands = true;
    Lie(soldier, 7);
    EXPECT_FALSE(Valid(pc, 69, soldier)) << "carried";
    // Back to posture 3, so that the next refusal is due to the VIP flag and not to being carried.
    Lie(soldier, 3);
    soldier->mbVIP = true;
    EXPECT_FALSE(Valid(pc, 69, soldier));
    auto* civilian = MakeHuman(KXGeoPoint2D(120.0f, 100.0f));
    civilian->mbUnconscious = true;
    Lie(civilian);
    EXPECT_FALSE(Valid(pc, 69, civilian)) << "no soldier";
}

TEST_F(HumanValidityTest, ARevivalReachesTheReviverHoldPlus20) {
    auto* pc = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f), 2);
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
    sprite.mvecConversion.assign(283, 0xFFFF);
    // Entry 189 points to row 40, and facing 2 is added to it, which makes the row 42 filled
    // below. The other entries hold 0xFFFF, so looking up another animation would not land on this
    // row.
    sprite.mvecConversion[189] = 40;
    // The hold of the reviving animation in facing 2 lies 15 to the right of the map point.
    sprite.mRowPoints[42] = KXGeoPoint2D(pc->mpSprite->mpointMap.x - pc->mpSprite->mpointSprite.x + 15.0f,
                                         pc->mpSprite->mpointMap.y - pc->mpSprite->mpointSprite.y);
    // The reach is the hold's 15 plus 20, so from x 100 it ends at 135: that passes, 135.5 does
    // not. The row's point is relative to the sprite's own point, hence the subtraction above.
    auto* friendly = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(135.0f, 100.0f));
    EXPECT_TRUE(Valid(pc, 75, friendly));
    friendly->mpSprite->mpointMap.x = 135.5f;
    EXPECT_FALSE(Valid(pc, 75, friendly));
    EXPECT_TRUE(Valid(pc, 75, friendly, false));
}

TEST_F(HumanValidityTest, AnArcherShootsFromOutsideBuildingsAndLiftsButStairsAtTargetsInRange) {
    mProfiles.marrayBows[0]->mShootTypes[0].muwRange = 200;
    auto* archer = MakeHuman<zrtest::TestSoldier>();
    archer->InitializeWeapons(0, 0);
    // The hands hold the bow over the archer's place.
    zrtest::ScriptedSprite::Of(*archer).mpointCurrentFrame = KXGeoPoint2D(100.0f, 100.0f);
    auto* target = MakeHuman(KXGeoPoint2D(150.0f, 100.0f));
    EXPECT_TRUE(Valid(archer, 35, target));
    EXPECT_TRUE(Valid(archer, 178, target));
    target->mpSprite->mpointMap.x = 400.0f;
    // Writing the map point leaves the target's other position forms behind. ValidMap declares
    // that point the valid one and ComputePositionAll works the others out from it; the same is
    // done on the way back.
    target->mpSprite->mulPositionValidity = VLPositionInterface::ValidMap;
    target->mpSprite->ComputePositionAll();
    EXPECT_FALSE(Valid(archer, 35, target)) << "out of range";
    target->mpSprite->mpointMap.x = 150.0f;
    target->mpSprite->mulPositionValidity = VLPositionInterface::ValidMap;
    target->mpSprite->ComputePositionAll();

    VLSectorBuilding building;
    VLSectorLift ladder, stairs;
    ladder.mulKind = VLliftKindLadder;
    stairs.mulKind = VLliftKindStairs;
    archer->mpSprite->mpSector = &building;
    EXPECT_FALSE(Valid(archer, 35, target));
    // Building and ladder refuse although the target is in range; stairs pass. Afterwards the
    // sector is set to null, which does not hinder a shot either and frees the archer from the
    // three local sectors.
    archer->mpSprite->mpSector = &ladder;
    EXPECT_FALSE(Valid(archer, 35, target));
    archer->mpSprite->mpSector = &stairs;
    EXPECT_TRUE(Valid(archer, 35, target));
    archer->mpSprite->mpSector = nullptr;
    archer->mbUnconscious = true;
    EXPECT_FALSE(Valid(archer, 35, target)) << "the archer out of action";
    archer->mbUnconscious = false;

    // A playable character shoots at enemy soldiers only, and only when free outside.
    auto* pc = MakeHuman<zrtest::TestPC>();
    pc->InitializeWeapons(0, 0);
    pc->mauwAmmunition[1] = 3;
    zrtest::ScriptedSprite::Of(*pc).mpointCurrentFrame = KXGeoPoint2D(100.0f, 100.0f);
    auto* enemy = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(150.0f, 100.0f), 0, 0.0f, 1);
    auto* royalist = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(150.0f, 100.0f), 0, 0.0f, 0);
    auto* civilian = MakeHuman<zrtest::TestCivilian>(KXGeoPoint2D(150.0f, 100.0f), 0, 0.0f, 1);
    EXPECT_TRUE(Valid(pc, 35, enemy));
    EXPECT_FALSE(Valid(pc, 35, royalist));
    EXPECT_FALSE(Valid(pc, 35, civilian));
    pc->mbCanExecuteCommands = false;
    EXPECT_FALSE(Valid(pc, 35, enemy));
    pc->mbCanExecuteCommands = true;
    enemy->mbBlip = true;
    EXPECT_FALSE(Valid(pc, 35, enemy));
    enemy->mbBlip = false;
    enemy->muwNetCount = 1;
    EXPECT_FALSE(Valid(pc, 35, enemy));
    EXPECT_TRUE(Valid(archer, 35, enemy)) << "a soldier shoots at a netted human";
}

TEST_F(HumanValidityTest, OnlyAnAimingOrReadyHumanFacingTheOtherMenaces) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4);
    auto* ahead = MakeHuman(KXGeoPoint2D(140.0f, 100.0f));
    auto* behind = MakeHuman(KXGeoPoint2D(60.0f, 100.0f));
    EXPECT_FALSE(human->IsDangerousAsMenacer(ahead)) << "no current order";
    VLOrder order;
    human->mpCurrentOrder = &order;
    for (uint32_t animation : {3u, 6u, 89u, 92u, 1u}) {
        order.meAnimation = VLanimation(animation);
        // Animations 3, 6 and 89 menace whoever is ahead. The human looks along +x, so the one at
        // x 60 is behind him and is not menaced by any of the five.
        const bool menacing = animation == 3 || animation == 6 || animation == 89;
        EXPECT_EQ(human->IsDangerousAsMenacer(ahead), menacing) << animation;
        EXPECT_FALSE(human->IsDangerousAsMenacer(behind)) << animation;
    }
    human->mpCurrentOrder = nullptr;
}

TEST_F(HumanValidityTest, TheRepulsivePointFollowsThePosture) {
    SwordRecord().muwRange[2] = 30;
    // The band is the width of the ring, so the outer radius is inner plus band: 20 and 35 give 55
    // for the rider. Posture 9 appears twice: the rider has a point, the one in flight has none,
    // so riding goes before posture. The crouched fighter keeps the band of 12, so there fighting
    // does not widen it.
    const struct {
        const char* name;
        uint32_t posture;
        bool rider, fighting, overlapping;
        bool listed;
        float inner, band;
        KXGeoPoint2D at;
    } rows[] = {
        {"rider", 9, true, false, false, true, 20.0f, 35.0f, {100.0f, 100.0f}},
        {"standing", 1, false, false, false, true, 4.0f, 12.0f, {100.0f, 100.0f}},
        {"fighting", 19, false, true, false, true, 4.0f, 15.0f, {100.0f, 100.0f}},
        {"crouched fighter", 10, false, true, false, true, 4.0f, 12.0f, {100.0f, 100.0f}},
        {"lying", 3, false, false, false, true, 10.0f, 15.0f, {100.0f, 100.0f}},
        {"lying on another body", 12, false, false, true, true, 5.0f, 7.0f, {100.0f, 100.0f}},
        {"sneaking: a step behind", 8, false, false, false, true, 10.0f, 15.0f, {90.0f, 100.0f}},
        {"in flight", 9, false, false, false, false, 0.0f, 0.0f, {}},
        {"climbing", 4, false, false, false, false, 0.0f, 0.0f, {}},
    };
    for (const auto& row : rows) {
        // A new human for each row, so nothing is carried over. He faces +x, and a step of 10 back
        // from x 100 gives the 90 of the sneaking row.
        auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4);
        human->InitializeWeapons(0, 0xFFFFFFFF);
        human->mpSprite->mulPosture = VLposture(row.posture);
        human->mbRider = row.rider;
        human->mbIntersectingCorpse = row.overlapping;
        if (row.fighting) human->AddOpponent(MakeHuman(), nullptr);
        KXArray<VLRepulsivePoint*> points;
        KXArray<VLRepulsiveLine*> lines;
        human->GetRepulsiveObjects(points, lines, nullptr);
        // This must be an ASSERT: with an empty list the reading of points[0] below would be
        // invalid.
        ASSERT_EQ(points.GetSize(), row.listed ? 1 : 0) << row.name;
        EXPECT_EQ(lines.GetSize(), 0) << row.name;
        if (!row.listed) continue;
        const VLRepulsivePoint& point = *points[0];
        // The list is given the address of the human's own member, so the entry must not be
        // deleted and lasts no longer than the human.
        EXPECT_EQ(&point, &human->mRepulsivePoint) << row.name;
        EXPECT_FLOAT_EQ(point.mfInner, row.inner) << row.name;
        EXPECT_FLOAT_EQ(point.mfOuter, row.inner + row.band) << row.name;
        EXPECT_FLOAT_EQ(point.x, row.at.x) << row.name;
        EXPECT_FLOAT_EQ(point.y, row.at.y) << row.name;
    }
}

TEST_F(HumanValidityTest, APlayableCharacterAttackingACivilianPanicsTheCiviliansWhoSeeIt) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    auto* victim = MakeHuman();
    auto* witness = MakeHuman();
    auto* blind = MakeHuman();
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    // The onlookers differ in one thing each: witness is a civilian who detects the attacker,
    // blind a civilian who detects nobody, soldier detects him without being a civilian. Both
    // conditions are needed for stimulus 22; the victim gets reaction 4 without having detected
    // anybody.
    witness->mvecDetected.push_back(pc);
    soldier->mvecDetected.push_back(pc);
    VLElementActorHuman::CheckIfViolationOfInternationalWar(pc, victim);
    ASSERT_EQ(witness->mvecStimuli.size(), 1u);
    EXPECT_EQ(witness->mvecStimuli[0].meType, 22u);
    EXPECT_EQ(witness->mvecStimuli[0].mInfo.mpElement, pc);
    EXPECT_EQ(witness->mulReaction, 4u);
    EXPECT_TRUE(blind->mvecStimuli.empty());
    EXPECT_EQ(blind->mulReaction, 0u);
    EXPECT_TRUE(soldier->mvecStimuli.empty()) << "soldiers do not panic";
    EXPECT_EQ(victim->mulReaction, 4u);

    // A soldier attacking a civilian causes no panic; the victim still turns hostile.
    auto* other = MakeHuman();
    witness->mvecStimuli.clear();
    // The witness does detect this attacker, so the missing stimulus comes from the attacker being
    // a soldier.
    witness->mvecDetected.push_back(soldier);
    VLElementActorHuman::CheckIfViolationOfInternationalWar(soldier, other);
    EXPECT_TRUE(witness->mvecStimuli.empty());
    EXPECT_EQ(other->mulReaction, 4u);
    // A playable character attacked changes nobody's mind.
    VLElementActorHuman::CheckIfViolationOfInternationalWar(soldier, pc);
    EXPECT_TRUE(witness->mvecStimuli.empty());
}

TEST_F(HumanValidityTest, TheForecastIsTheHumansPlaceTheFarSideOfHisDoorOrTheExitOfHisLift) {
    VLSectorMotionArea street, yard;
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 6);
    human->mpSprite->mpSector = &street;
    human->mpSprite->musLayer = 1;
    VLposition position;
    // 99 is put in first so that a direction left unwritten would show.
    uint16_t direction = 99;
    human->ForecastDestinationForIA(position, direction);
    EXPECT_TRUE(IsAt(position, 100.0f, 100.0f, &street, 1));
    EXPECT_EQ(direction, 6u);

    // Passing a door towards its second side: that side.
    VLDoor door;
    door.mpSectorA = &street;
    door.mpSectorB = &yard;
    door.musLayerB = 2;
    door.mpointA = KXGeoPoint2D(10.0f, 20.0f);
    door.mpointB = KXGeoPoint2D(30.0f, 40.0f);
    auto passage = Passing(human, &door, true);
    human->ForecastDestinationForIA(position, direction);
    EXPECT_TRUE(IsAt(position, 30.0f, 40.0f, &yard, 2));
    // The flag alone turns the passage round: side A's point, sector and layer 0 are answered, not
    // the layer 1 the human is on.
    human->mpSprite->mbAuxiliaryFlagB = false;
    human->ForecastDestinationForIA(position, direction);
    EXPECT_TRUE(IsAt(position, 10.0f, 20.0f, &street, 0));

    // Onto a lift: a door of kind 4 from side A goes up, out by the top way.
    VLSectorLift lift;
    // For both doors side A is the way out and side B the place on the lift. The direction runs
    // from B to A: at the bottom from y 260 to 300, which is 8, at the top from 80 to 50, which is
    // 0.
    VLDoor top, bottom;
    top.mpSectorA = &yard;
    top.musLayerA = 3;
    top.mpointA = KXGeoPoint2D(200.0f, 50.0f);
    top.mpointB = KXGeoPoint2D(200.0f, 80.0f);
    bottom.mpSectorA = &street;
    bottom.mpointA = KXGeoPoint2D(200.0f, 300.0f);
    bottom.mpointB = KXGeoPoint2D(200.0f, 260.0f);
    lift.mpTopDoor = &top;
    lift.mpBottomDoor = &bottom;
    door.mpSectorB = &lift;
    // Towards the lift, kind 4 leads to the bottom door and kind 5 to the top one; nothing else
    // differs between the two forecasts.
    door.mulDoorKind = VLdoorKind(4);
    human->mpSprite->mbAuxiliaryFlagB = true;
    human->ForecastDestinationForIA(position, direction);
    EXPECT_TRUE(IsAt(position, 200.0f, 300.0f, &street, 0)) << "through a kind-4 door towards the lift: down";
    EXPECT_EQ(direction, 8u);
    door.mulDoorKind = VLdoorKind(5);
    human->ForecastDestinationForIA(position, direction);
    EXPECT_TRUE(IsAt(position, 200.0f, 50.0f, &yard, 3));
    EXPECT_EQ(direction, 0u);
    human->mpCurrentElement = nullptr;
}

TEST_F(HumanValidityTest, EnteringABuildingTheAIExpectsHimOutByAnotherDoor) {
    VLSectorMotionArea street;
    VLSectorBuilding house;
    VLDoor front, back;
    for (VLDoor* door : {&front, &back}) {
        door->mpSectorA = &street;
        door->mpSectorB = &house;
        house.AddGate(door, false);
    }
    front.mpointA = KXGeoPoint2D(10.0f, 10.0f);
    front.mpointB = KXGeoPoint2D(10.0f, 30.0f);
    back.mpointA = KXGeoPoint2D(50.0f, 90.0f);
    back.mpointB = KXGeoPoint2D(50.0f, 60.0f);
    auto* human = MakeHuman(KXGeoPoint2D(10.0f, 20.0f), 8);
    auto passage = Passing(human, &front, true);
    VLposition position;
    uint16_t direction = 99;
    human->ForecastDestinationForIA(position, direction);
    // He goes in by front, so the answer is the outside of back, and the direction is that from
    // its inner point (50, 60) to (50, 90), which is 8.
    EXPECT_TRUE(IsAt(position, 50.0f, 90.0f, &street, 0));
    EXPECT_EQ(direction, 8u);

    // A building whose only door is his: he stays inside, the direction is left as it was.
    VLSectorBuilding hut;
    // front now leads into hut, while the passage and its flag stay as they were. The place
    // answered is the door's inner point (10, 30), since he is expected to stay.
    front.mpSectorB = &hut;
    hut.AddGate(&front, false);
    direction = 99;
    human->ForecastDestinationForIA(position, direction);
    EXPECT_TRUE(IsAt(position, 10.0f, 30.0f, &hut, 0));
    EXPECT_EQ(direction, 99u);
    // Listed twice, the one door still leads nowhere else.
    hut.AddGate(&front, false);
    // The doors have to be told apart by identity, not by number: with two entries, a mere count
    // would take the second for another way out.
    human->ForecastDestinationForIA(position, direction);
    EXPECT_TRUE(IsAt(position, 10.0f, 30.0f, &hut, 0));
    EXPECT_EQ(direction, 99u);
    human->mpCurrentElement = nullptr;
}

TEST_F(HumanValidityTest, OutOfActionAndBeggars) {
    auto* human = MakeHuman<zrtest::TestPC>();
    EXPECT_FALSE(human->IsOutOfOrder());
    // The undo is checked too, so the next cause starts from a human who is fit; a state left
    // behind would hide whether the next one counts.
    const auto out = [&](const char* why, auto change, auto undo) {
        change();
        EXPECT_TRUE(human->IsOutOfOrder()) << why;
        undo();
        EXPECT_FALSE(human->IsOutOfOrder()) << why;
    };
    out("dead", [&] { human->mwLifePoints = 0; }, [&] { human->mwLifePoints = 10; });
    out("unconscious", [&] { human->mbUnconscious = true; }, [&] { human->mbUnconscious = false; });
    out("netted", [&] { human->muwNetCount = 2; }, [&] { human->muwNetCount = 0; });
    // Postures 18 and 7 count by themselves, with the human conscious and alive; posture 1 makes
    // him fit again.
    out("tied up", [&] { Lie(human, 18); }, [&] { Lie(human, 1); });
    out("carried", [&] { Lie(human, 7); }, [&] { Lie(human, 1); });
    out("in coma", [&] { human->mbInComa = true; }, [&] { human->mbInComa = false; });

    auto* civilian = MakeHuman();
    EXPECT_FALSE(civilian->IsTrueOrFalseBeggar());
    Lie(civilian, 20);
    // Posture 20 makes no beggar of the civilian, only his own flag does. The playable character
    // passes by the posture, with no flag set here, so the two kinds answer by different means.
    EXPECT_FALSE(civilian->IsTrueOrFalseBeggar()) << "a civilian's own word counts";
    civilian->mbBeggar = true;
    EXPECT_TRUE(civilian->IsTrueOrFalseBeggar());
    Lie(human, 20);
    EXPECT_TRUE(human->IsTrueOrFalseBeggar()) << "the disguise";
}

}  // namespace
