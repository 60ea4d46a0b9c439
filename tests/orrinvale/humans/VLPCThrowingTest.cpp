// What a playable character throws: where each throw aims, whom it leads, what it costs, that the
// thrown item joins the world; the throwing range up and down; the apex sectors over the way.
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/elements/VLElementApple.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementStone.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "tests/orrinvale/humans/PCOrdersFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"

namespace {

using pctest::PCOrdersTest;

// Lets a character throw, then takes the engine's newest element and checks its class, thrower,
// landing point and the ammunition left. Expected landing points are not written as numbers: a
// reference projectile of the same class is thrown from the same hand with the expected velocity,
// and the ends are compared. Last must therefore be asked right after the throw, before another
// element joins the engine. The range and apex tests throw nothing and only query the character.
class PCThrowingTest : public PCOrdersTest {
protected:
    void SetUp() override {
        PCOrdersTest::SetUp();
        // The same five numbers are the object types whose range is asked for further down.
        MakeMasters({4, 6, 7, 9, 11});
    }
    // The element the engine took in last.
    template <typename T>
    T* Last() {
        auto& elements = Engine().marrayElements;
        // Null for an empty engine and also when the newest element is of another class, so the
        // tests assert the pointer before using it.
        return elements.GetSize() > 0 ? dynamic_cast<T*>(elements[elements.GetSize() - 1]) : nullptr;
    }
    KXGeoPoint3D Hand(const VLElementActorPC& pc) {
        KXGeoPoint3D hand;
        pc.ComputeHandPoint(hand, -666.0f);
        return hand;
    }
    // Where an item of the class ends when thrown from the hand with that velocity.
    template <typename T>
    static KXGeoPoint3D EndOf(const KXGeoPoint3D& hand, const KXGeoVector3D& velocity) {
        // The reference lives on the stack and is not given to the engine, so it cannot become the
        // element Last returns.
        T reference(nullptr);
        reference.ComputeTrajectory(hand, velocity);
        return reference.mptEnd;
    }
};

TEST_F(PCThrowingTest, AStoneLeadsAWalkingSoldierByTwiceHisStep) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4, {5});
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 1u);
    soldier->mpSprite->mvForecast = KXGeoVector3D(3.0f, 1.0f, 0.0f);
    pc->ThrowStoneAt(soldier);
    auto* stone = Last<VLElementStone>();
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->mbActive);
    EXPECT_EQ(stone->mpThrower, pc);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(5)), 9u);

    KXGeoPoint3D eyes;
    soldier->ComputeEyesPoint(eyes, VLposture(0));
    const KXGeoPoint3D hand = Hand(*pc);
    // The unled throw has half the vector from hand to eyes as its velocity. The soldier's
    // forecast of (3, 1, 0) then adds (6, 2, 0).
    const KXGeoVector3D plain = KXGeoVector3D(hand, eyes) * 0.5f;
    EXPECT_TRUE(pctest::Same(stone->mptStart, hand));
    EXPECT_TRUE(pctest::Same(stone->mptEnd, EndOf<VLElementStone>(hand, plain + KXGeoVector3D(6.0f, 2.0f, 0.0f))));
    // Without this check the one above would prove nothing if the lead were too small to move the
    // end.
    EXPECT_FALSE(pctest::Same(stone->mptEnd, EndOf<VLElementStone>(hand, plain)));
    // It leaves from where the character stands.
    EXPECT_EQ(stone->mposThrow.mfX, pc->mpSprite->mpointMap.x);
    EXPECT_EQ(stone->mposThrow.mfY, pc->mpSprite->mpointMap.y);
}

TEST_F(PCThrowingTest, APurseCostsFiftyOfTheGangsMoneyAndOnePurse) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4, {4});
    mCampaign.malValues[1] = 120;
    // The point is far beyond any range tested below, yet the purse flies and is paid for, 120
    // less 50 leaving 70: the throw itself does not check the range.
    pc->ThrowPurseAt(KXGeoPoint3D(5000.0f, 5000.0f, 0.0f));
    EXPECT_EQ(mCampaign.malValues[1], 70);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(4)), 9u);
    auto* purse = Last<VLElementPurse>();
    ASSERT_NE(purse, nullptr);
    EXPECT_EQ(purse->mpThrower, pc);
    // It flies with the five coins it spills where it lands.
    EXPECT_EQ(purse->muwCoins, 5u);
}

TEST_F(PCThrowingTest, AnAppleAtAScriptTargetAimsAtItsCentreAndLeadsNobody) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 300.0f), 4, {11});
    auto* target = new VLElementTarget();
    // Inserted before the throw, so that the apple and not the target is the newest element.
    Engine().marrayElements.InsertLast(target);
    Place(*target, KXGeoPoint2D(250.0f, 300.0f));
    // The middle of this box is (250, 275), 25 away from the target's own place at (250, 300), so
    // aiming at the place would end elsewhere.
    zrtest::ScriptedSprite::Of(*target).mboxBounding = KXGeoBoundingBox2D(230.0f, 250.0f, 270.0f, 300.0f);
    // A forecast that would shift the end if the throw led its target; the expected velocity below
    // leaves it out.
    target->mpSprite->mvForecast = KXGeoVector3D(5.0f, 0.0f, 0.0f);
    pc->ThrowAppleAt(target);
    auto* apple = Last<VLElementApple>();
    ASSERT_NE(apple, nullptr);
    const KXGeoPoint3D hand = Hand(*pc);
    const KXGeoVector3D velocity =
        VLElementProjectile::ComputeInitialThrowVelocity(KXGeoVector3D(hand, target->GetCenter()), 15.0f, 0.8f, 0, nullptr);
    EXPECT_TRUE(pctest::Same(apple->mptEnd, EndOf<VLElementApple>(hand, velocity)));
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(11)), 9u);
}

TEST_F(PCThrowingTest, NetsAndWaspNestsAreNobodysAndSpendTheirAction) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4, {17, 19});
    pc->ThrowNetAt(KXGeoPoint3D(200.0f, 100.0f, 0.0f));
    auto* net = Last<VLElementNet>();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->mpThrower, nullptr);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(17)), 9u);
    pc->ThrowWaspNestAt(KXGeoPoint3D(200.0f, 100.0f, 0.0f));
    auto* nest = Last<VLElementWaspNest>();
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->mpThrower, nullptr);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(19)), 9u);
}

TEST_F(PCThrowingTest, TheRangeReachesFartherDownwards) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f));
    // All offsets below count from the hand, not from the character's place on the map.
    const KXGeoPoint3D hand = Hand(*pc);
    const auto in = [&](uint32_t type, float dx, float dy, float dz) {
        KXGeoPoint3D point(hand.x + dx, hand.y + dy, hand.z + dz);
        return pc->IsInRangeForProjectile(VLobjectType(type), point, nullptr);
    };
    // Each pair brackets a limit: between 230 and 231 for type 6, between 345 and 346 for type 4.
    EXPECT_TRUE(in(6, 230.0f, 0.0f, 0.0f));
    EXPECT_FALSE(in(6, 231.0f, 0.0f, 0.0f));
    EXPECT_TRUE(in(4, 345.0f, 0.0f, 0.0f));
    EXPECT_FALSE(in(4, 346.0f, 0.0f, 0.0f));
    // Along y the map is shortened: 345.9 / 1.33 is about 260.
    EXPECT_TRUE(in(7, 0.0f, 259.0f, 0.0f));
    // 261 times 1.33 is about 347, just past the limit, while 259 gives about 344.
    EXPECT_FALSE(in(7, 0.0f, 261.0f, 0.0f));
    // From 100 higher: 345.9 + 100 tan 0.1, about 355.9.
    const float reach = 345.9f + 100.0f * std::tan(0.1f);
    // The margin of 0.05 on either side leaves room for float rounding.
    EXPECT_TRUE(in(4, reach - 0.05f, 0.0f, -100.0f));
    EXPECT_FALSE(in(4, reach + 0.05f, 0.0f, -100.0f));
    // Upwards the height counts in full.
    EXPECT_FALSE(in(9, 300.0f, 0.0f, 200.0f));
    // Over 200 and up 200 is about 283 and in range; over 300 and up 200 is about 361 and out,
    // though 300 alone would pass.
    EXPECT_TRUE(in(11, 200.0f, 0.0f, 200.0f));
    // With a target, the point becomes its eyes (a human) whatever it was.
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(300.0f, 100.0f));
    // The point is both input and output. This one is far out of range, so the true result shows
    // that the soldier's eyes, 200 away across the map, replaced it before measuring.
    KXGeoPoint3D point(9999.0f, 9999.0f, 0.0f);
    EXPECT_TRUE(pc->IsInRangeForProjectile(VLobjectType(6), point, soldier));
    KXGeoPoint3D eyes;
    soldier->ComputeEyesPoint(eyes, VLposture(0));
    EXPECT_TRUE(pctest::Same(point, eyes));
}

TEST_F(PCThrowingTest, TheLowestApexOverTheCharacterAndThePoint) {
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    grid.SetLayerCount(1);
    auto apex = [&](float x0, float y0, float x1, float y1, float height) {
        auto* sector = levelmaptest::MakeSector<VLSectorScript>(
            VLsectorTypeApex, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        sector->TransformIntoSectorApex(height);
        sector->musLayer = 0;
        grid.AddSector(sector, 0, true);
    };
    apex(0.0f, 0.0f, 60.0f, 60.0f, 80.0f);
    apex(300.0f, 300.0f, 360.0f, 360.0f, 50.0f);
    // Overlaps the sector before it from 330 to 360 on both axes, which puts (340, 340) inside
    // both.
    apex(330.0f, 330.0f, 380.0f, 380.0f, 40.0f);
    // The grid is finalized after the last sector is added and before the first query.
    grid.Finalize();
    auto* pc = Character(KXGeoPoint2D(30.0f, 30.0f));
    pc->mpSprite->musLayer = 0;
    EXPECT_FLOAT_EQ(pc->GetMaxThrowingApexHeight(KXGeoPoint2D(200.0f, 200.0f)), 80.0f);
    // The character stands under 80 and the point under 50, and the lower one counts.
    EXPECT_FLOAT_EQ(pc->GetMaxThrowingApexHeight(KXGeoPoint2D(310.0f, 310.0f)), 50.0f);
    EXPECT_FLOAT_EQ(pc->GetMaxThrowingApexHeight(KXGeoPoint2D(340.0f, 340.0f)), 40.0f) << "inside both";
    // A point off the map: only the character's own place.
    EXPECT_FLOAT_EQ(pc->GetMaxThrowingApexHeight(KXGeoPoint2D(-10.0f, 310.0f)), 80.0f);
    Place(*pc, KXGeoPoint2D(200.0f, 200.0f));
    pc->mpSprite->musLayer = 0;
    // With no apex over either place the result is 0, which means no limit was found and not a
    // ceiling at height 0.
    EXPECT_FLOAT_EQ(pc->GetMaxThrowingApexHeight(KXGeoPoint2D(20000.0f, 20.0f)), 0.0f) << "none";
}

}  // namespace
