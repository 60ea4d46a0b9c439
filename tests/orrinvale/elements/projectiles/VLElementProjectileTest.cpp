// Projectile flight on levels built in code: the throw velocity, the trajectory against the real
// grid (free steps, impacts, bounces, the ground, holes), the landing, the per-tick flight with
// its shield, human and target searches, the preview projectile and its dotted path, the shadow of
// a flying item and the save part.
#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/elements/VLElementApple.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementStone.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/orrinvale/elements/projectiles/ProjectileFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/zozorev/render/DrawManagerFixture.h"

namespace {

using projectiletest::ProjectileTest;
using projectiletest::Text;

// An item of a type that flies with the object's physics and nothing else.
class Plain : public VLElementProjectile {
public:
    explicit Plain(VLobjectType type, VLElementActorHuman* thrower = nullptr)
        : VLElementProjectile(VLaction(0), thrower) {
        mObjectType = type;
    }
    bool Create(bool active) { return CreatePlaying(mObjectType, active, VLanimation(196)); }
};

TEST(ProjectileVelocity, FramesFromTheApexBoostAndLead) {
    const KXGeoVector3D d(100.0f, 50.0f, -10.0f);
    // Apex 15 at factor 0.8: 12.816 < 15 <= 38.448 after two passes, N = 4.
    const KXGeoVector3D apple = VLElementProjectile::ComputeInitialThrowVelocity(d, 15.0f, 0.8f, 0, nullptr);
    EXPECT_FLOAT_EQ(apple.x, 10.0f);
    EXPECT_FLOAT_EQ(apple.y, 5.0f);
    EXPECT_FLOAT_EQ(apple.z, -1.0f + 8.01f * 0.8f * 4.0f);
    // N = 1: half the displacement, no boost.
    const KXGeoVector3D one = VLElementProjectile::ComputeInitialThrowVelocity(d, 15.0f, 0.8f, 1, nullptr);
    EXPECT_FLOAT_EQ(one.x, 50.0f);
    EXPECT_FLOAT_EQ(one.y, 25.0f);
    EXPECT_FLOAT_EQ(one.z, -5.0f);
    // No apex: N = 0, a third of the displacement over the two steps... D / 2.
    const KXGeoVector3D flat = VLElementProjectile::ComputeInitialThrowVelocity(d, 0.0f, 0.8f, 0, nullptr);
    EXPECT_FLOAT_EQ(flat.x, 50.0f);
    EXPECT_FLOAT_EQ(flat.z, -5.0f);
}

TEST_F(ProjectileTest, AppleOverOpenGroundLandsOnItsTargetAfterFivePointsOfFourTicks) {
    Finish();
    auto* apple = Throwable<VLElementApple>(nullptr);
    const KXGeoPoint3D start(100.0f, 300.0f, 0.0f);
    // Aimed at the ground a hair under its surface: the fifth step strikes it at its very end.
    const KXGeoPoint3D target(300.0f, 300.0f, -0.01f);
    apple->ComputeTrajectory(start, VLElementProjectile::ComputeInitialThrowVelocity(target - start, 15.0f, 0.8f, 0,
                                                                                     nullptr));
    ASSERT_EQ(apple->mlistTrajectory.size(), 5u);
    for (const VLpointTrajectory& point : apple->mlistTrajectory) EXPECT_EQ(point.muwFrames, 4);
    EXPECT_TRUE(apple->mlistTrajectory.back().mbImpact);
    EXPECT_EQ(apple->ComputeNumberOfFramesLeft(), 20u);
    EXPECT_NEAR(apple->mptEnd.x, 300.0f, 1e-2) << Text(apple->mptEnd);
    EXPECT_NEAR(apple->mptEnd.z, 0.0f, 1e-3) << Text(apple->mptEnd);
    EXPECT_TRUE(apple->mbFlying);
    EXPECT_EQ(apple->muwDirection, 4);
    // Landed on the walkable area of layer 0.
    EXPECT_EQ(apple->mpSprite->mpSector, mpArea);
    EXPECT_EQ(apple->mpSprite->musLayer, 0);
    // Flying: 20 ticks to the last point, the next one lands it.
    for (int tick = 0; tick < 20; ++tick) {
        ASSERT_TRUE(apple->Hourglass());
        ASSERT_TRUE(apple->mbFlying) << tick;
    }
    EXPECT_NEAR(apple->mpSprite->mvPosition3D.x, 300.0f, 1e-2);
    EXPECT_TRUE(apple->Hourglass());
    EXPECT_FALSE(apple->mbFlying);
    EXPECT_EQ(apple->mswFramesLeft, -1);
    EXPECT_EQ(mSound.Count("PlayFx"), 1u) << "the apple's impact sound";

    // Aimed at the ground itself, single precision leaves the fifth point 2e-5 above it: five
    // free steps reach the target and the ground, struck at once, adds one tick.
    auto* exact = Throwable<VLElementApple>(nullptr);
    exact->ComputeTrajectory(start, VLElementProjectile::ComputeInitialThrowVelocity(
                                        KXGeoPoint3D(300.0f, 300.0f, 0.0f) - start, 15.0f, 0.8f, 0, nullptr));
    ASSERT_EQ(exact->mlistTrajectory.size(), 6u);
    for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(exact->mlistTrajectory[i].mbImpact);
    EXPECT_NEAR(exact->mlistTrajectory[4].mptPoint.x, 300.0f, 1e-3);
    EXPECT_EQ(exact->mlistTrajectory[5].muwFrames, 1);
}

TEST_F(ProjectileTest, ImpactAtTheStartOfASegmentTakesOneTickWithoutBounceAndNoneWithIt) {
    Finish();
    auto* stone = Throwable<VLElementStone>(nullptr);
    stone->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 0.0f), KXGeoVector3D(5.0f, 0.0f, -5.0f));
    ASSERT_EQ(stone->mlistTrajectory.size(), 1u);
    EXPECT_TRUE(stone->mlistTrajectory.front().mbImpact);
    EXPECT_EQ(stone->mlistTrajectory.front().muwFrames, 1);
    EXPECT_EQ(stone->mlistTrajectory.front().mulMaterial, 9u);

    auto* net = Throwable<VLElementNet>(nullptr);
    net->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 0.0f), KXGeoVector3D(5.0f, 0.0f, -5.0f));
    ASSERT_GE(net->mlistTrajectory.size(), 1u);
    EXPECT_TRUE(net->mlistTrajectory.front().mbImpact);
    EXPECT_EQ(net->mlistTrajectory.front().muwFrames, 0);
}

TEST_F(ProjectileTest, NetBouncingOnTheFloorAtMinusTenLeavesAtPlusOneAndLandsInTheNextPass) {
    Finish();
    auto* net = Throwable<VLElementNet>(nullptr);
    // From 15 up at -10 a pass: the ground is struck three quarters of the way.
    net->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 15.0f), KXGeoVector3D(4.0f, 0.0f, -10.0f));
    ASSERT_EQ(net->mlistTrajectory.size(), 1u);
    const VLpointTrajectory& bounce = net->mlistTrajectory.front();
    EXPECT_TRUE(bounce.mbImpact);
    EXPECT_EQ(bounce.muwFrames, 3);
    EXPECT_NEAR(bounce.mptPoint.z, 0.0f, 1e-4);
    // Leaving at +1, gravity -9.612 brings it down at once: landed where it struck.
    EXPECT_EQ(net->mpSprite->mpSector, mpArea);

    // A harder throw (-100) leaves at +10 and flies on.
    auto* hard = Throwable<VLElementNet>(nullptr);
    hard->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 150.0f), KXGeoVector3D(4.0f, 0.0f, -100.0f));
    EXPECT_GT(hard->mlistTrajectory.size(), 1u);
}

TEST_F(ProjectileTest, IgnoringObstaclesFliesFreeAndAPathBelowTheGroundEndsWithoutSector) {
    AddObstacle(levelmaptest::Block(150, 250, 200, 350, 0, 500));
    Finish();
    // Straight up with little gravity: never down again within 50 passes.
    auto* high = Throwable<VLElementStone>(nullptr);
    high->mbIgnoreObstacles = true;
    high->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 10.0f), KXGeoVector3D(2.0f, 0.0f, 100.0f));
    EXPECT_EQ(high->mlistTrajectory.size(), 50u);
    for (const VLpointTrajectory& point : high->mlistTrajectory) EXPECT_FALSE(point.mbImpact);

    // Through the wall and into the ground: the path stops below 0, falling, and lands nowhere.
    auto* low = Throwable<VLElementStone>(nullptr);
    low->mbIgnoreObstacles = true;
    low->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 20.0f), KXGeoVector3D(20.0f, 0.0f, -3.0f));
    ASSERT_FALSE(low->mlistTrajectory.empty());
    EXPECT_LT(low->mlistTrajectory.back().mptPoint.z, 0.0f);
    EXPECT_LT(low->mlistTrajectory.size(), 50u);
    EXPECT_EQ(low->mpSprite->mpSector, nullptr);
    EXPECT_EQ(low->mpSprite->musLayer, 0xFFFF);

    // Without the flag the wall stops it.
    auto* stopped = Throwable<VLElementStone>(nullptr);
    stopped->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 20.0f), KXGeoVector3D(20.0f, 0.0f, -3.0f));
    ASSERT_FALSE(stopped->mlistTrajectory.empty());
    EXPECT_TRUE(stopped->mlistTrajectory.back().mbImpact);
    EXPECT_NEAR(stopped->mptEnd.x, 150.0f, 1e-3);
}

TEST_F(ProjectileTest, AHoleAddsAPointBehindItsFarRimAndTheItemLeavesThere) {
    // A hole from x 250 to 350; the apple falls into it going right (down the map on the screen
    // is y: the crossing searched is the one below the landing point).
    VLSectorMaterial* hole = AddMaterial(8, 250, 280, 350, 420);
    Finish();
    auto* apple = Throwable<VLElementApple>(nullptr);
    const KXGeoPoint3D start(250.0f, 250.0f, 0.0f);
    const KXGeoPoint3D target(300.0f, 350.0f, -0.01f);
    apple->ComputeTrajectory(start, VLElementProjectile::ComputeInitialThrowVelocity(target - start, 15.0f, 0.8f, 0,
                                                                                     nullptr));
    EXPECT_TRUE(apple->mbFellIntoHole);
    ASSERT_GE(apple->mlistTrajectory.size(), 2u);
    const VLpointTrajectory& impact = apple->mlistTrajectory[apple->mlistTrajectory.size() - 2];
    const VLpointTrajectory& rim = apple->mlistTrajectory.back();
    EXPECT_EQ(impact.mulMaterial, 8u);
    EXPECT_FALSE(rim.mbImpact);
    // On the far rim (y 420) along the apple's line on the map.
    EXPECT_NEAR(rim.mptPoint.y - rim.mptPoint.z, 420.0f, 1e-2) << Text(rim.mptPoint);
    // The line through the last two map points, (290, 278.7) and (300, 350), meets it at 309.8;
    // the 70 units behind the impact take 70 / 71.3 of the impact's 4 ticks.
    EXPECT_NEAR(rim.mptPoint.x, 309.8f, 0.1f) << Text(rim.mptPoint);
    EXPECT_EQ(rim.muwFrames, 3);
    (void)hole;
    const int ticks = TickUntilDone(*apple);
    EXPECT_EQ(static_cast<uint32_t>(ticks), 20u + rim.muwFrames + 1u);
    EXPECT_EQ(mSound.Count("PlayFx"), 0u) << "no sound for a fall into a hole";
}

TEST_F(ProjectileTest, HoleRimCrossingUsesTheClosingEdgeAndEqualMapPointsAddNothing) {
    Finish();
    Plain item{VLobjectType(4)};
    // A triangle whose closing edge (last vertex to first) is the far rim.
    auto* hole = levelmaptest::MakeSector<VLSectorMaterial>(VLsectorTypeMaterial, {{0, 100}, {100, 0}, {200, 100}});
    hole->mulMaterial = 8;
    VLpointTrajectory before, last;
    before.mptPoint = KXGeoPoint3D(100.0f, 20.0f, 0.0f);
    last.mptPoint = KXGeoPoint3D(100.0f, 50.0f, 0.0f);
    item.mlistTrajectory = {before, last};
    item.AddTrajectoryFallIntoHole(hole);
    ASSERT_EQ(item.mlistTrajectory.size(), 3u);
    EXPECT_NEAR(item.mlistTrajectory.back().mptPoint.y, 100.0f, 1e-3);
    EXPECT_EQ(item.mlistTrajectory.back().muwFrames, 6);  // 50 further at 4 ticks per 30
    // The same map point twice: no line, no rim point (and no division by zero).
    item.mlistTrajectory = {last, last};
    item.AddTrajectoryFallIntoHole(hole);
    EXPECT_EQ(item.mlistTrajectory.size(), 2u);
    EXPECT_TRUE(item.mbFellIntoHole);
    delete hole;
}

TEST_F(ProjectileTest, WaterDrownsTheItemWithSplashMarkerAndNoise) {
    AddMaterial(5, 250, 250, 350, 350);
    Finish();
    auto* stone = Throwable<VLElementStone>(Make<zrtest::TestPC>());
    stone->ComputeTrajectory(KXGeoPoint3D(200.0f, 300.0f, 10.0f), KXGeoVector3D(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(stone->mbDrowned);
    const uint32_t frames = stone->ComputeNumberOfFramesLeft();
    EXPECT_EQ(static_cast<uint32_t>(TickUntilDone(*stone)), frames + 1u) << "gone in the tick after the last point";
    EXPECT_EQ(mTitbits.Count("AddTitbit"), 1u);
    ASSERT_EQ(mAI.mvecNoises.size(), 1u);
    EXPECT_EQ(mAI.mvecNoises[0].meType, 0u);
    ASSERT_EQ(mSound.Count("PlayFx"), 1u);
    EXPECT_EQ(mSound.mCalls.back().rfind("PlayFx(470", 0), 0u);
}

TEST_F(ProjectileTest, OfTwoQualifyingHumansTheLaterIsHit) {
    Finish();
    auto* thrower = MakeActor<zrtest::TestPC>(KXGeoPoint2D(50.0f, 300.0f));
    auto* first = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 300.0f));
    auto* second = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 300.0f));
    auto* apple = Throwable<VLElementApple>(thrower);
    KXGeoPoint3D belt;
    first->ComputeBeltPoint(belt);
    VLSpriteInterface& sprite = *apple->mpSprite;
    sprite.mvPreviousPosition3D = belt - KXGeoVector3D(5.0f, 0.0f, 0.0f);
    sprite.mvPosition3D = belt + KXGeoVector3D(10.0f, 0.0f, 0.0f);
    EXPECT_EQ(apple->FindHumanVictim(), second);
    // Lying down, the later one is passed.
    second->mpSprite->mulPosture = VLposture(3);
    EXPECT_EQ(apple->FindHumanVictim(), first);
    // A net hits nobody, nor an item without thrower.
    apple->mObjectType = VLElementProjectile::kNet;
    EXPECT_EQ(apple->FindHumanVictim(), nullptr);
    apple->mObjectType = VLElementProjectile::kApple;
    apple->mpThrower = nullptr;
    EXPECT_EQ(apple->FindHumanVictim(), nullptr);
}

TEST_F(ProjectileTest, CampRulesSpareTheThrowersOwnSide) {
    Finish();
    auto* archer = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(50.0f, 300.0f), 1);
    auto* friendly = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 300.0f), 1);
    auto* civilian = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 300.0f));
    auto* stone = Throwable<VLElementStone>(archer);
    KXGeoPoint3D eyes;
    friendly->ComputeEyesPoint(eyes, VLposture(0));
    stone->mpSprite->mvPreviousPosition3D = eyes - KXGeoVector3D(5.0f, 0.0f, 0.0f);
    stone->mpSprite->mvPosition3D = eyes + KXGeoVector3D(10.0f, 0.0f, 0.0f);
    EXPECT_EQ(stone->FindHumanVictim(), nullptr) << "same camp, and a civilian";
    friendly->mulCamp = 0;
    EXPECT_EQ(stone->FindHumanVictim(), friendly);
    (void)civilian;
}

TEST_F(ProjectileTest, AShieldFromBehindCausesNothingFromTheFrontItReactsAndTheFlightGoesOn) {
    Finish();
    auto* holder = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(300.0f, 300.0f));
    holder->SetActionState(VLactionState(12));
    holder->mpSprite->musDirection = 12;  // facing left, towards the thrower
    KXGeoVector2D facing;
    facing.SetSector0to15(12, MapYScale);
    holder->mShieldObstacle.UpdateBox(holder->mpSprite->mvPosition3D, facing, KXGeoVector3D(40.0f, 6.0f, 60.0f));
    auto* stone = Throwable<VLElementStone>(nullptr);
    // From the left, level at height 30: it crosses the shield 20 in front of the holder.
    stone->ComputeTrajectory(KXGeoPoint3D(240.0f, 300.0f, 30.0f), KXGeoVector3D(10.0f, 0.0f, 0.0f));
    int reactions = 0;
    for (int tick = 0; tick < 12 && stone->mbFlying; ++tick) {
        stone->Hourglass();
        if (stone->mpSprite->mvPosition3D.x > 270.0f && stone->mpSprite->mvPosition3D.x < 290.0f) {
            reactions += stone->GetHitShieldHolder() == holder ? 1 : 0;
        }
    }
    EXPECT_GE(reactions, 1);
    EXPECT_TRUE(stone->mbFlying) << "the stone flies on";

    // Coming from behind (the holder turned away): nothing.
    auto* behind = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(300.0f, 500.0f));
    behind->SetActionState(VLactionState(12));
    behind->mpSprite->musDirection = 4;
    facing.SetSector0to15(4, MapYScale);
    behind->mShieldObstacle.UpdateBox(behind->mpSprite->mvPosition3D, facing, KXGeoVector3D(40.0f, 6.0f, 60.0f));
    auto* other = Throwable<VLElementStone>(nullptr);
    other->ComputeTrajectory(KXGeoPoint3D(280.0f, 500.0f, 30.0f), KXGeoVector3D(10.0f, 0.0f, 0.0f));
    for (int tick = 0; tick < 12; ++tick) {
        other->Hourglass();
        EXPECT_EQ(other->GetHitShieldHolder(), nullptr);
    }
    EXPECT_FALSE(Manager().SequenceElementIsAboutToBeLaunched(behind, VLcommand(108)));
}

TEST_F(ProjectileTest, AnEmptyListLandsInPlaceOnTheFirstTick) {
    Finish();
    Plain* item = Make<Plain>(VLobjectType(4));
    item->Create(true);
    item->mbFlying = true;
    item->mpSprite->mvPosition3D = KXGeoPoint3D(100.0f, 120.0f, 20.0f);
    EXPECT_TRUE(item->Hourglass());
    EXPECT_FALSE(item->mbFlying);
    EXPECT_FLOAT_EQ(item->mpSprite->mvPosition3D.z, 0.001f) << "at rest just above the ground";
    EXPECT_TRUE(item->Hourglass()) << "it stays";
}

TEST_F(ProjectileTest, ThePreviewProjectileTakesIdZeroAndTheMissionStartsAtOne) {
    ASSERT_NE(Engine().mpTrajectoryProjectile, nullptr);
    EXPECT_EQ(Engine().mpTrajectoryProjectile->mulCreationId, 0u);
    EXPECT_EQ(Engine().mpTrajectoryProjectile->mpThrower, nullptr);
    EXPECT_EQ(Engine().mpTrajectoryProjectile->mAction, 0u);
    EXPECT_EQ(Engine().marrayElements.Find(Engine().mpTrajectoryProjectile, true), -1);
    // The masters were the first elements of this mission.
    EXPECT_EQ(VLElementObjectMaster::GetMaster(VLobjectType(4))->mulCreationId, 1u);
}

TEST_F(ProjectileTest, JumpPathEndsOnItsDestinationAndTheFanClosesItsOutline) {
    Finish();
    VLElementProjectile& preview = *Engine().mpTrajectoryProjectile;
    preview.ComputeTrajectoryJump(KXGeoPoint3D(100.0f, 100.0f, 0.0f), KXGeoPoint3D(180.0f, 100.0f, 0.0f));
    ASSERT_FALSE(preview.mlistTrajectory.empty());
    EXPECT_LE(preview.mlistTrajectory.size(), 50u);
    EXPECT_FLOAT_EQ(preview.mlistTrajectory.back().mptPoint.x, 180.0f);
    EXPECT_FLOAT_EQ(preview.mlistTrajectory.back().mptPoint.z, 0.0f);
    preview.ComputeListeningDisplay(KXGeoPoint2D(500.0f, 500.0f), KXGeoVector2D(0.0f, 0.0f));
    ASSERT_EQ(preview.mlistTrajectory.size(), 9u);
    EXPECT_FLOAT_EQ(preview.mlistTrajectory[0].mptPoint.x, 1250.0f);
    EXPECT_FLOAT_EQ(preview.mlistTrajectory.back().mptPoint.x, 500.0f);
    // Copies keep points, start and thrower but not the end.
    Plain copy{VLobjectType(4)};
    copy.mptEnd = KXGeoPoint3D(1.0f, 2.0f, 3.0f);
    copy.CopyTrajectory(&preview);
    EXPECT_EQ(copy.mlistTrajectory.size(), 9u);
    EXPECT_FLOAT_EQ(copy.mptStart.x, 500.0f);
    EXPECT_FLOAT_EQ(copy.mptEnd.x, 1.0f);
}

TEST_F(ProjectileTest, WillHitTheHumanItsPathPassesWithinFifteen) {
    Finish();
    auto* human = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(300.0f, 300.0f));
    auto* stone = Throwable<VLElementStone>(nullptr);
    KXGeoPoint3D belt;
    human->ComputeBeltPoint(belt);
    stone->mbIgnoreObstacles = true;
    stone->ComputeTrajectory(KXGeoPoint3D(100.0f, belt.y, belt.z), KXGeoVector3D(40.0f, 0.0f, 0.4f));
    EXPECT_TRUE(stone->WillHit(human));
    stone->ComputeTrajectory(KXGeoPoint3D(100.0f, belt.y + 40.0f, belt.z), KXGeoVector3D(40.0f, 0.0f, 0.4f));
    EXPECT_FALSE(stone->WillHit(human));
}

TEST_F(ProjectileTest, SavePartRoundTripsAndOlderFilesTakeTheEndFromTheLastPoint) {
    Finish();
    auto* thrower = MakeActor<zrtest::TestPC>(KXGeoPoint2D(50.0f, 300.0f));
    auto* apple = Throwable<VLElementApple>(thrower);
    apple->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 10.0f), KXGeoVector3D(10.0f, 0.0f, 20.0f));
    apple->mposThrow.mfX = 50.0f;
    apple->mposThrow.mfY = 300.0f;
    apple->mposThrow.muwLayer = 0;
    apple->mposThrow.mpSector = mpArea;
    apple->Hourglass();
    const std::vector<uint8_t> bytes = Save(*apple, KXFile::CurrentStreamVersion);
    VLElementApple loaded(nullptr);
    ASSERT_TRUE(Load(loaded, bytes, KXFile::CurrentStreamVersion));
    loaded.mulCreationId = apple->mulCreationId;  // the element part names the element's own id
    EXPECT_EQ(loaded.mpThrower, thrower);
    EXPECT_EQ(loaded.mposThrow.mpSector, mpArea);
    EXPECT_EQ(loaded.mlistTrajectory.size(), apple->mlistTrajectory.size());
    EXPECT_TRUE(loaded.mbFlying);
    const std::vector<uint8_t> again = Save(loaded, KXFile::CurrentStreamVersion);
    ASSERT_EQ(again.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(again[i], bytes[i]) << i;

    // Version 43: no end in the file; the last point gives it.
    const std::vector<uint8_t> old = Save(*apple, 43);
    EXPECT_EQ(old.size() + 12u, bytes.size());
    VLElementApple older(nullptr);
    ASSERT_TRUE(Load(older, old, 43));
    EXPECT_FLOAT_EQ(older.mptEnd.x, apple->mlistTrajectory.back().mptPoint.x);
    EXPECT_FLOAT_EQ(older.mptEnd.z, apple->mlistTrajectory.back().mptPoint.z);

    // A stream cut inside the points fails the load.
    zrtest::ReportLog log;
    VLElementApple cut(nullptr);
    EXPECT_FALSE(Load(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 120), KXFile::CurrentStreamVersion));
    EXPECT_FALSE(log.mvecReports.empty());
}

// Drawing --------------------------------------------------------------------------------------------

bool Same(const KXGeoPoint3D& a, const KXGeoPoint3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

struct ShadowCase {
    const char* mpName;
    VLobjectType meType;
    uint32_t mulAnimation;  // the object animation
    bool mbFlying;
    bool mbShadowDrawn;  // decoded on the block's top with the next frame, before the item
};

// An item 40 above the ground over a block 10 high: a flying item other than an arrow is first
// drawn as its shadow, 0.1 above the block, with its next frame (nets, coins and purses only in
// their flying animation; the animations 288 and 289 cast none), then where it flies.
TEST_F(ProjectileTest, AFlyingItemDrawsItsShadowOnTheFloorBelowBeforeItself) {
    AddObstacle(levelmaptest::Block(200, 200, 400, 400, 0, 10));
    Finish();
    const ShadowCase cases[] = {
        {"a flying stone", VLElementProjectile::kStone, 196, true, true},
        {"a stone at rest", VLElementProjectile::kStone, 196, false, false},
        {"a flying arrow", VLElementProjectile::kArrow, 196, true, false},
        {"a net in its flying animation", VLElementProjectile::kNet, 196, true, true},
        {"a net spreading", VLElementProjectile::kNet, 221, true, false},
        {"a coin in its flying animation", VLElementProjectile::kCoin, 196, true, true},
        {"a stone whose animation casts none", VLElementProjectile::kStone, 288, true, false},
    };
    const KXGeoBoundingBox2D view(0, 0, 1000, 1000);
    const KXGeoPoint3D above(300.0f, 300.0f, 40.0f);
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.mpName);
        auto* item = Throwable<Plain>(c.meType);
        item->mbFlying = c.mbFlying;
        item->mAnimation = VLanimation(c.mulAnimation);
        zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*item);
        sprite.mvPosition3D = above;
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
        sprite.ComputePositionAll();
        sprite.SetCurrentFrame(2);
        sprite.mvecDecodes.clear();
        item->Refresh(0, 1.0f, view, 0);
        ASSERT_EQ(sprite.mvecDecodes.size(), c.mbShadowDrawn ? 2u : 1u);
        if (c.mbShadowDrawn) {
            const KXGeoPoint3D& shadow = sprite.mvecDecodes[0].mvPosition;
            EXPECT_FLOAT_EQ(shadow.x, 300.0f);
            EXPECT_FLOAT_EQ(shadow.y, 300.0f);
            EXPECT_FLOAT_EQ(shadow.z, 10.1f);
            EXPECT_EQ(sprite.mvecDecodes[0].muwFrame, 3u);
        }
        EXPECT_TRUE(Same(sprite.mvecDecodes.back().mvPosition, above));
        EXPECT_EQ(sprite.mvecDecodes.back().muwFrame, 2u);
        // The item is put back where it flies.
        EXPECT_TRUE(Same(sprite.mvPosition3D, above));
        EXPECT_EQ(sprite.GetCurrentFrame(), 2u);
    }
}

// The preview's path as dots 7 apart along its length in 3-D, the spacing running on across the
// path's points, each dot a 2 x 2 map box lifted by its height, moved by the view and scaled by
// the zoom; a level gives the dots their colour on the screen's pixel mode.
TEST_F(ProjectileTest, ThePreviewPathIsDottedEverySevenUnitsInTheColourOfItsLevel) {
    Finish();
    for (const uint16_t mode : {uint16_t{16}, uint16_t{15}}) {
        SCOPED_TRACE(mode);
        struct Draw : DrawManagerFixture {
            void TestBody() override {}
            using DrawManagerFixture::mpManager;
            using DrawManagerFixture::Open;
            using DrawManagerFixture::Read;
            using DrawManagerFixture::Surface;
            using DrawManagerFixture::TearDown;
            using DrawManagerFixture::Write;
        } draw;
        draw.Open(mode, 64, 64);
        auto* preview = Throwable<Plain>(VLElementProjectile::kStone);
        preview->mpDrawManager = draw.mpManager.get();
        // From (100, 104) along x at height 4, through a point 10 on: 21 long.
        preview->mptStart = KXGeoPoint3D(100.0f, 104.0f, 4.0f);
        preview->ClearTrajectory();
        for (const KXGeoPoint3D& point : {KXGeoPoint3D(110.0f, 104.0f, 4.0f), KXGeoPoint3D(121.0f, 104.0f, 4.0f)}) {
            VLpointTrajectory step;
            step.mptPoint = point;
            preview->mlistTrajectory.push_back(step);
        }
        const uint32_t surface = draw.Surface(64, 64, std::vector<uint16_t>(64 * 64, 0));
        preview->DisplayTrajectory(surface, KXGeoBoundingBox2D(90, 90, 150, 150), 2.0f, 0x1234, 100);
        const std::vector<uint16_t> pixels = draw.Read(surface);
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 64 + x)]; };
        // Green 231 and blue 191 of 255.
        const uint16_t colour = mode == 16 ? 0x0737 : 0x0397;
        // The dots at x = 107, 114 and 121, y = 104 - 4: at (34, 20), (48, 20) and (62, 20) on the surface.
        for (const int x : {34, 48, 62}) {
            EXPECT_EQ(at(x, 20), colour) << x;
            EXPECT_EQ(at(x, 20 - 3), 0) << "above the dot at " << x;
        }
        for (const int x : {28, 41, 55}) EXPECT_EQ(at(x, 20), 0) << "between the dots at " << x;

        // Without a level the colour given is used.
        draw.Write(surface, std::vector<uint16_t>(64 * 64, 0));
        preview->DisplayTrajectory(surface, KXGeoBoundingBox2D(90, 90, 150, 150), 2.0f, 0x1234, 0);
        EXPECT_EQ(draw.Read(surface)[20 * 64 + 34], 0x1234);
        preview->mpDrawManager = nullptr;
        draw.TearDown();
    }
}

}  // namespace
