// A playable character carrying a body and dropping things: where a body is put down, how it
// lies afterwards, where a body may be laid, where the hand drops things, the room above the
// shoulders, taking ammunition from the ground, and the end of an element not carried out.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/humans/PCOrdersFixture.h"

namespace {

using pctest::PCOrdersTest;

class PCCarryingTest : public PCOrdersTest {
protected:
    // A character at (100, 100) facing 2 that carries a dead soldier taken lying dead (13).
    VLElementActorPC* Carrier(zrtest::TestSoldier*& body) {
        auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 2);
        body = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f));
        body->mwLifePoints = 0;
        body->mpSprite->mulPosture = VLposture(7);
        body->mpCarrier = pc;
        pc->mpCarriedBody = body;
        pc->mulCarriedBodyPosture = 13;
        pc->mpSprite->mulPosture = VLposture(11);
        zrtest::ScriptedSprite::Of(*pc).mpointCurrentFrame = KXGeoPoint2D(110.0f, 104.0f);
        return pc;
    }

    VLSector mBuilding{VLsectorTypeBuilding};
};

TEST_F(PCCarryingTest, ABodyPutDownLandsInTheNearestFreeBoxOrAtTheCarriersFeet) {
    zrtest::TestSoldier* body = nullptr;
    auto* pc = Carrier(body);
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(118.0f, 96.0f);
    pc->DropCorpse(12, false);
    EXPECT_TRUE(body->mbPendingMapPosition);
    EXPECT_EQ(body->mPendingMapPosition, KXGeoPoint2D(118.0f, 96.0f)) << "the free box's centre";
    ASSERT_EQ(mLevel.mCalls.size(), 1u);
    EXPECT_NE(mLevel.mCalls[0].find("(106, 102), (114, 106), (100, 100), 0"), std::string::npos)
        << "the lying body's box at the frame's point, searched around the carrier: " << mLevel.mCalls[0];
    EXPECT_EQ(body->mpSprite->mulPositionValidity, 7u);
    EXPECT_EQ(body->mpSprite->musDirection, (2 + 12) % 16);
    EXPECT_EQ(body->mpSprite->musTargetDirection, 14u);
    EXPECT_EQ(body->mpSprite->mulPosture, 13u);
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    EXPECT_EQ(pc->mulActionState, 0u);
    EXPECT_EQ(body->mpCarrier, nullptr);
    EXPECT_EQ(pc->mpCarriedBody, nullptr);
    EXPECT_EQ(body->GetCommand(), 161u) << "it waits";

    // Against a wall with no free box: at the carrier's feet.
    auto* other = Carrier(body);
    Place(*other, KXGeoPoint2D(300.0f, 200.0f));
    mLevel.mbFreePlace = false;
    other->DropCorpse(12, false);
    EXPECT_EQ(body->mPendingMapPosition, KXGeoPoint2D(300.0f, 200.0f));
}

TEST_F(PCCarryingTest, AtOnceTheBodyLiesAtTheCarrierAndInABuildingItIsOutlinedAndOnTheMap) {
    zrtest::TestSoldier* body = nullptr;
    auto* pc = Carrier(body);
    pc->mpSprite->mpSector = &mBuilding;
    pc->mpSprite->musLayer = 0;
    body->mbOffMap = true;
    pc->DropCorpse(4, true);
    EXPECT_FALSE(body->mbPendingMapPosition);
    EXPECT_EQ(body->mpSprite->mpointMap, pc->mpSprite->mpointMap);
    EXPECT_EQ(body->mpSprite->mpSector, &mBuilding);
    EXPECT_EQ(body->mpSprite->musDirection, 6u);
    EXPECT_GT(body->mulHulkCountdown, 0u) << "outlined";
    EXPECT_TRUE(body->mbHulkFadeOut);
    EXPECT_FALSE(body->mbOffMap);
    // Outside a building no outline.
    auto* outside = Carrier(body);
    Place(*outside, KXGeoPoint2D(200.0f, 200.0f));
    outside->DropCorpse(12, true);
    EXPECT_EQ(body->mulHulkCountdown, 0u);
}

// The level answers the first search for a free place with no place, the second with the point.
class OnlyStandingRoom : public zrtest::ReachabilityDouble {
public:
    bool FindAutorizedPosition(KXGeoBoundingBox2D& box, uint16_t layer) override {
        Record("FindAutorizedPosition", box.GetTopLeft(), box.GetBottomRight(), layer);
        if (++mulSearches == 1) return false;
        box += KXGeoVector2D(box.GetCenter(), KXGeoPoint2D(130.0f, 90.0f));
        return true;
    }
    uint32_t mulSearches = 0;
};

TEST_F(PCCarryingTest, ABodyMayBeLaidWhereAStandingBoxFitsFoldedThere) {
    zrtest::TestSoldier* body = nullptr;
    auto* pc = Carrier(body);
    KXGeoPoint2D point(125.0f, 95.0f);
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(127.0f, 97.0f);
    EXPECT_TRUE(pc->IsCorpseDroppable(body, point));
    EXPECT_EQ(point, KXGeoPoint2D(127.0f, 97.0f));
    EXPECT_FALSE(body->mpSprite->mbAuxiliaryFlagA);

    OnlyStandingRoom level;
    zrtest::Installed<VLReachabilityInterface> installed{&level};
    point = KXGeoPoint2D(125.0f, 95.0f);
    EXPECT_TRUE(pc->IsCorpseDroppable(body, point));
    EXPECT_EQ(point, KXGeoPoint2D(130.0f, 90.0f));
    EXPECT_TRUE(body->mpSprite->mbAuxiliaryFlagA) << "laid folded";
    EXPECT_EQ(level.mulSearches, 2u);

    // Nowhere reachable: the carrier's own place, and false.
    mLevel.mbReachable = false;
    VLReachabilityInterface::mpInstance = &mLevel;
    point = KXGeoPoint2D(125.0f, 95.0f);
    EXPECT_FALSE(pc->IsCorpseDroppable(body, point));
    EXPECT_EQ(point, pc->mpSprite->mpointMap);
    // In a building anywhere goes.
    pc->mpSprite->mpSector = &mBuilding;
    point = KXGeoPoint2D(125.0f, 95.0f);
    EXPECT_TRUE(pc->IsCorpseDroppable(body, point));
    EXPECT_EQ(point, KXGeoPoint2D(125.0f, 95.0f));
}

TEST_F(PCCarryingTest, TheHandDropsThingsWhereTheCharactersBoxFits) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f));
    zrtest::ScriptedSprite::Of(*pc).mpointCurrentFrame = KXGeoPoint2D(112.0f, 100.0f);
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(115.0f, 101.0f);
    KXGeoPoint2D point;
    EXPECT_TRUE(pc->GetDropPosition(point));
    EXPECT_EQ(point, KXGeoPoint2D(115.0f, 101.0f));
    EXPECT_NE(mLevel.mCalls.back().find("(112, 100), 0"), std::string::npos) << mLevel.mCalls.back();
    mLevel.mbFreePlace = false;
    KXGeoPoint2D kept(1.0f, 2.0f);
    EXPECT_FALSE(pc->GetDropPosition(kept));
    EXPECT_EQ(kept, KXGeoPoint2D(1.0f, 2.0f));
}

TEST_F(PCCarryingTest, ACompanionFitsOnTheShouldersUnlessSomethingSolidHangsAbove) {
    Beam(200.0f, 300.0f, 60.0f, 70.0f);
    auto* free = Character(KXGeoPoint2D(100.0f, 100.0f));
    auto* under = Character(KXGeoPoint2D(250.0f, 100.0f));
    EXPECT_TRUE(free->CanCarryOnShoulders());
    EXPECT_FALSE(under->CanCarryOnShoulders());
    // Standing 40 higher, the beam is at its feet: room again.
    under->mpSprite->mvPosition3D.z = 40.0f;
    EXPECT_TRUE(under->CanCarryOnShoulders());
}

TEST_F(PCCarryingTest, TheEndOfAnElementNotCarriedOut) {
    zrtest::TestSoldier* body = nullptr;
    auto* pc = Carrier(body);
    // Taking the body ended before it was on the shoulders: it falls at the feet at once.
    body->mpSprite->mulPosture = VLposture(12);
    pc->SendCondolationCard(Interaction(*pc, 101, body));
    EXPECT_EQ(pc->mpCarriedBody, nullptr);
    EXPECT_EQ(body->mpSprite->mpointMap, pc->mpSprite->mpointMap);
    // Already on the shoulders (posture 7): it stays there.
    auto* carrier = Carrier(body);
    carrier->SendCondolationCard(Interaction(*carrier, 101, body));
    EXPECT_EQ(carrier->mpCarriedBody, body);

    // An interaction with an NPC that did not happen sends him back to his business.
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(120.0f, 100.0f));
    soldier->mucBrainFlags = 0x7;
    pc->SendCondolationCard(Interaction(*pc, 115, soldier));
    EXPECT_EQ(soldier->mucBrainFlags, 0x3);
    ASSERT_EQ(soldier->mvecStimuli.size(), 1u);
    EXPECT_EQ(soldier->mvecStimuli[0].meType, 14u);
    EXPECT_EQ(soldier->mvecStimuli[0].mlInfoKind, 3);
    EXPECT_EQ(soldier->mvecStimuli[0].mInfo.mpElement, pc);
    EXPECT_EQ(soldier->GetCommand(), 161u);
}

}  // namespace
