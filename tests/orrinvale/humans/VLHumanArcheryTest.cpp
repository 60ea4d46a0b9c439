// A human's bow against elements and through the level's obstacles: the range at its edge and
// downhill, the lob over a wall, the shooter in his shooting position aimed at by the eyes; and
// the fighting step that keeps an opponent in front.
#include <gtest/gtest.h>

#include "orrinvale/humans/VLBow.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace {

using humantest::HumanTest;

class HumanArcheryTest : public HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        VLBowProfile& record = *mProfiles.marrayBows[0];
        record.mShootTypes[0].muwRange = 150;
        record.mShootTypes[1].muwRange = 200;
        record.mbLongShotAllowed = true;
        mpArcher = Archer(KXGeoPoint2D(100.0f, 300.0f));
    }
    // A soldier archer facing east whose hands hold the bow over his place.
    zrtest::TestSoldier* Archer(const KXGeoPoint2D& at, float z = 0.0f) {
        auto* archer = MakeHuman<zrtest::TestSoldier>(at, 4, z);
        archer->InitializeWeapons(0, 0);
        zrtest::ScriptedSprite::Of(*archer).mpointCurrentFrame = at;
        return archer;
    }
    uint32_t Can(float x, float y, float z, VLBow::ShootType& type, bool extended = false) {
        return mpArcher->CanShootWithBowAt(KXGeoPoint3D(x, y, z), type, extended);
    }
    // The level's one wall, from x0 to x1 across the whole map, `top` high, solid and stopping
    // sight.
    void Wall(float x0, float x1, float top) {
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        grid.SetLayerCount(1);
        grid.AddObstacle(levelmaptest::ReadObstacle(levelmaptest::Block(x0, 0.0f, x1, 1000.0f, 0.0f, top)), 0, true);
        grid.Finalize();
    }

    zrtest::TestSoldier* mpArcher = nullptr;
};

TEST_F(HumanArcheryTest, TheRangeEndsJustShortOfItsLengthAndGrowsShootingDown) {
    VLBow::ShootType type = VLBow::ShootPosture;
    // The hand holds the bow 25 above the archer's place: (100, 300, 25).
    EXPECT_EQ(Can(300.0f, 300.0f, 25.0f, type), 2u) << "exactly at the range";
    EXPECT_EQ(type, VLBow::ShootPosture) << "untouched";
    EXPECT_EQ(Can(299.9f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong);

    // From 100 above, the range grows by 100 tan 0.3 = 30.93.
    auto* high = Archer(KXGeoPoint2D(100.0f, 300.0f), 100.0f);
    EXPECT_EQ(high->CanShootWithBowAt(KXGeoPoint3D(330.8f, 400.0f, 25.0f), type, false), 0u);
    EXPECT_EQ(high->CanShootWithBowAt(KXGeoPoint3D(331.0f, 400.0f, 25.0f), type, false), 2u);
}

TEST_F(HumanArcheryTest, AWallOnTheStraightLineMakesTheShotALob) {
    Wall(140.0f, 150.0f, 60.0f);
    ASSERT_EQ(mpArcher->mpGrid, &Engine().mFastFindGrid);
    VLBow::ShootType type = VLBow::ShootPosture;
    EXPECT_EQ(Can(180.0f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong);
    EXPECT_EQ(Can(180.0f, 300.0f, 25.0f, type, true), 0u);
    EXPECT_EQ(type, VLBow::ShootNormal) << "an extended question does not look at the line";
    mpArcher->mpSprite->mulPosture = VLposture(19);
    EXPECT_EQ(Can(180.0f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong) << "even from the shooting position";
    EXPECT_EQ(Can(130.0f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootPosture) << "short of the wall";
}

TEST_F(HumanArcheryTest, AHumanIsAimedAtByTheBeltAndAShooterInPositionByTheEyesWhenNeeded) {
    auto* target = MakeHuman(KXGeoPoint2D(200.0f, 300.0f));
    VLBow::ShootType type = VLBow::ShootLong;
    EXPECT_EQ(mpArcher->CanShootWithBowAt(target, type), 0u);
    EXPECT_EQ(type, VLBow::ShootNormal);

    // North of the archer, a shooter's belt lies out of range and his eyes (higher, so nearer on
    // the y axis) within it.
    auto* shooter = MakeHuman(KXGeoPoint2D(100.0f, 150.0f), 8);
    shooter->mpSprite->mulPosture = VLposture(19);
    KXGeoPoint3D belt, eyes, hand;
    shooter->ComputeBeltPoint(belt);
    shooter->ComputeEyesPoint(eyes, VLposture(0));
    mpArcher->ComputeHandPoint(hand, -666.0f);
    const float beltReach = (hand.y - belt.y) * 1.33f;
    const float eyesReach = (hand.y - eyes.y) * 1.33f;
    ASSERT_GT(beltReach - eyesReach, 2.0f);
    mProfiles.marrayBows[0]->mShootTypes[1].muwRange = static_cast<uint16_t>(eyesReach + 1.0f);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(belt, type, false), 2u);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 0u) << "through the eyes";
    shooter->mpSprite->mulPosture = VLposture(1);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 2u) << "standing, by the belt only";
}

TEST_F(HumanArcheryTest, AShooterBehindALowWallIsShotStraightAtTheEyes) {
    auto* shooter = MakeHuman(KXGeoPoint2D(200.0f, 300.0f));
    shooter->mpSprite->mulPosture = VLposture(19);
    KXGeoPoint3D belt, eyes;
    shooter->ComputeBeltPoint(belt);
    shooter->ComputeEyesPoint(eyes, VLposture(0));
    ASSERT_GT(eyes.z, belt.z + 10.0f);
    // A wall just before him, higher than the line to his belt, lower than the line to his eyes.
    Wall(190.0f, 195.0f, belt.z + 3.0f);
    VLBow::ShootType type = VLBow::ShootPosture;
    ASSERT_EQ(mpArcher->CanShootWithBowAt(belt, type, false), 0u);
    ASSERT_EQ(type, VLBow::ShootLong);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 0u);
    EXPECT_EQ(type, VLBow::ShootNormal);
    shooter->mpSprite->mulPosture = VLposture(1);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong) << "standing: the lob at the belt";
}

TEST_F(HumanArcheryTest, OtherTargetsAreAimedAtTheirSpriteAndInTheForestFromTwiceAsFar) {
    auto* post = MakeActor(KXGeoPoint2D(350.0f, 300.0f));
    VLBow::ShootType type = VLBow::ShootPosture;
    EXPECT_EQ(mpArcher->CanShootWithBowAt(post, type), 2u);
    Engine().mbBandManForest = true;
    EXPECT_EQ(mpArcher->CanShootWithBowAt(post, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong);
}

TEST_F(HumanArcheryTest, AFighterStepsTowardsAwayOrAroundHisOpponentTurningToHim) {
    auto* fighter = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 2);
    EXPECT_EQ(fighter->FaceOpponent(KXGeoPoint2D(50.0f, 100.0f), false), 55u) << "no opponent";
    EXPECT_EQ(fighter->mpSprite->musDirection, 2u) << "and no turn";
    auto* opponent = MakeHuman(KXGeoPoint2D(150.0f, 100.0f));
    fighter->AddOpponent(opponent, nullptr);
    const struct {
        KXGeoPoint2D point;
        uint32_t step;
    } rows[] = {{{150.0f, 100.0f}, 55}, {{50.0f, 100.0f}, 56}, {{100.0f, 50.0f}, 57}, {{100.0f, 150.0f}, 58},
                {{140.0f, 70.0f}, 55}};
    for (const auto& row : rows) {
        EXPECT_EQ(fighter->FaceOpponent(row.point, true), row.step) << row.point.x << ", " << row.point.y;
    }
    EXPECT_EQ(fighter->mpSprite->musTargetDirection, 4u);
    EXPECT_EQ(fighter->mpSprite->musDirection, 4u) << "one step a call";

    // A soldier without opponents keeps his brain's enemy in front.
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f), 0);
    EXPECT_EQ(soldier->FaceOpponent(KXGeoPoint2D(100.0f, 50.0f), false), 55u);
    soldier->mpCurrentEnemy = opponent;
    EXPECT_EQ(soldier->FaceOpponent(KXGeoPoint2D(100.0f, 50.0f), false), 57u);
    EXPECT_EQ(soldier->mpSprite->musTargetDirection, 4u);
    EXPECT_EQ(soldier->mpSprite->musDirection, 1u);
}

}  // namespace
