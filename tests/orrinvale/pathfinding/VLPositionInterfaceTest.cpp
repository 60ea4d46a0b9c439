/*
 * Checks a position record that keeps one place in three forms (map, sprite and 3-D) and one
 * movement step in two (map and 3-D), with validity bits saying which forms can be read. Tests
 * write one form, set its bit by hand, call a compute method and check both the other forms and
 * the bits. Turning, goal and average speed tests drive the same record over several calls or
 * rows. The save tests at the end build a small level, because a saved record names its sector,
 * gate, floor and target by id or place and needs that level to find them again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/levelmap/VLGate.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ReachabilityDouble.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace {

using levelmaptest::LevelMapTest;

using VLPositionInterfaceTest = LevelMapTest;

// A floor plane z = a x + b y + c through three points.
void Incline(VLSightObstacle& floor, float a, float b, float c) {
    // The three points do not lie on one line, so they fix the plane. With a = 0, b = 0.5 and c =
    // 10 they are (0, 0, 10), (10, 0, 10) and (0, 10, 15).
    auto z = [&](float x, float y) { return a * x + b * y + c; };
    floor.mplaneTop.SetPoints(KXGeoPoint3D(0, 0, z(0, 0)), KXGeoPoint3D(10, 0, z(10, 0)), KXGeoPoint3D(0, 10, z(0, 10)));
    // Runs after SetPoints, so that it works on the new points.
    floor.mplaneTop.InitializeAll();
}

TEST_F(VLPositionInterfaceTest, ARecordStartsWithTheDefaultsAndTheLevelsMaterial) {
    // Has to be built before MakeGrid: with no grid to ask for a default material, the record
    // falls back to 0.
    VLPositionInterface before(4);
    EXPECT_EQ(before.mulMaterial, 0u) << "no grid";
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    // Set before the record is constructed, because the constructor takes the default material as
    // it stands at that moment.
    grid.SetDefaultMaterial(3);
    const VLPositionInterface position(12);
    EXPECT_EQ(position.mulElementCode, 12u);
    EXPECT_EQ(position.mulMaterial, 3u);
    EXPECT_EQ(position.mulPositionValidity, 0u);
    EXPECT_EQ(position.mulPosture, 1u);
    EXPECT_EQ(position.mulPreviousPosture, 1u);
    EXPECT_EQ(position.musPathFinderIndex, 0xFFFF);
    EXPECT_EQ(position.mucTurnSlowCounter, 2);
    EXPECT_TRUE(position.mbAntiCollision);
    EXPECT_EQ(position.mfInitialRadius, 4.0f);
    // 0xFFFF is the value for standing on no layer; the material and save tests below use it the
    // same way.
    EXPECT_EQ(position.musLayer, 0xFFFF);
}

TEST_F(VLPositionInterfaceTest, TheSpritePositionIsTheMapPositionLessTheOffsetFloored) {
    VLPositionInterface position(4);
    position.mpointMap = KXGeoPoint2D(10.7f, 20.2f);
    position.mvSpriteOffset = KXGeoVector2D(0.5f, 30.0f);
    position.mboxMove = KXGeoBoundingBox2D(-2, -1, 2, 1);
    position.mulPositionValidity = VLPositionInterface::ValidMap;
    position.ComputePositionAll();
    // 10.7 - 0.5 = 10.2 floors to 10, and 20.2 - 30 = -9.8 floors to -10. Plain truncation would
    // give -9, so the negative row is the one that tells the two apart.
    EXPECT_EQ(position.mpointSprite, KXGeoPoint2D(10, -10));
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll);
    // The move box is shifted by the map position itself, not by the floored sprite position: -2 +
    // 10.7 = 8.7 and -1 + 20.2 = 19.2.
    EXPECT_EQ(position.mboxMoveMap, KXGeoBoundingBox2D(8.7f, 19.2f, 12.7f, 21.2f));
    EXPECT_EQ(position.mvPosition3D.x, 10.7f);
    // Without a floor the height is 0.
    EXPECT_EQ(position.mvPosition3D.z, 0.0f);
}

TEST_F(VLPositionInterfaceTest, OnAFloorPlaneTheHeightLiftsThe3DPosition) {
    VLSightObstacle floor(VLsightObstacleTypeFloor);
    Incline(floor, 0.0f, 0.5f, 10.0f);
    VLPositionInterface position(4);
    position.SetObstacle(&floor);
    position.mpointMap = KXGeoPoint2D(0, 20);
    position.mulPositionValidity = VLPositionInterface::ValidMap;
    position.ComputePositionAll();
    // The height has to satisfy both z = 0.5 y + 10 on the plane and y = 20 + z from the map.
    // Putting one into the other gives z = 0.5 (20 + z) + 10, so z = 40 and y = 60.
    EXPECT_NEAR(position.mvPosition3D.z, 40.0f, 1e-4f);
    EXPECT_NEAR(position.mvPosition3D.y, 60.0f, 1e-4f);
    // And back: from the 3-D position the map position is (x, y - z).
    VLPositionInterface lifted(4);
    // No floor is set on this record, so the way back rests on the 3-D position alone: 60 - 40 =
    // 20.
    lifted.mvPosition3D = KXGeoVector3D(0, 60, 40);
    lifted.mulPositionValidity = VLPositionInterface::Valid3D;
    lifted.ComputePositionAll();
    EXPECT_EQ(lifted.mpointMap, KXGeoPoint2D(0, 20));
}

TEST_F(VLPositionInterfaceTest, ComputePositionAllLeavesAValidOrAnEmptyRecordAsItIs) {
    // 0 means no form is valid and 7 means all are. Neither leaves anything to compute, yet both
    // end as 7, so an empty record comes out marked valid with whatever it held.
    for (const uint32_t validity : {0u, 7u}) {
        VLPositionInterface position(4);
        // The three forms contradict each other on purpose: any recomputation from one of them
        // would change another and show up below.
        position.mpointMap = KXGeoPoint2D(5, 6);
        position.mpointSprite = KXGeoPoint2D(1, 2);
        position.mvPosition3D = KXGeoVector3D(7, 8, 9);
        position.mulPositionValidity = validity;
        position.ComputePositionAll();
        EXPECT_EQ(position.mpointMap, KXGeoPoint2D(5, 6));
        EXPECT_EQ(position.mpointSprite, KXGeoPoint2D(1, 2));
        EXPECT_EQ(position.mvPosition3D.z, 9.0f);
        EXPECT_EQ(position.mulPositionValidity, 7u);
    }
}

TEST_F(VLPositionInterfaceTest, EachFormIsRecomputedFromTheValidOne) {
    VLPositionInterface position(4);
    position.mvSpriteOffset = KXGeoVector2D(4, 8);
    position.mpointSprite = KXGeoPoint2D(10, 10);
    position.mulPositionValidity = VLPositionInterface::ValidSprite;
    position.ComputePositionMap();
    // The sprite position plus the offset: 10 + 4 = 14 and 10 + 8 = 18.
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(14, 18));
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidSprite | VLPositionInterface::ValidMap);
    // Goes on from the map position found by the call before, which is why all three bits are set
    // afterwards.
    position.ComputePosition3D();
    EXPECT_EQ(position.mvPosition3D.y, 18.0f);
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll);
    position.mvPosition3D = KXGeoVector3D(20, 30, 0);
    // Overwriting the bits makes the map and sprite values of the first half stale. The sprite
    // step must then go through the map: (20, 30, 0) gives map (20, 30), and less the offset (4,
    // 8) gives sprite (16, 22).
    position.mulPositionValidity = VLPositionInterface::Valid3D;
    position.ComputePositionSprite();
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(20, 30));
    EXPECT_EQ(position.mpointSprite, KXGeoPoint2D(16, 22));
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll);
}

TEST_F(VLPositionInterfaceTest, SettingAPositionMarksOnlyTheMapValid) {
    VLPositionInterface position(4);
    VLSector sector;
    // Only the map bit may be set here, since the sprite and 3-D forms still belong to the earlier
    // place and must be recomputed before use.
    position.SetPosition(VLposition{3, 4, &sector, 2});
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidMap);
    VLposition read;
    position.GetPosition(read);
    EXPECT_EQ(read.mfX, 3.0f);
    EXPECT_EQ(read.mfY, 4.0f);
    EXPECT_EQ(read.mpSector, &sector);
    EXPECT_EQ(read.muwLayer, 2);
    // Compares addresses, not contents: postures 1 and 12 share one and the same box object.
    EXPECT_EQ(&position.GetMoveBox(VLposture(1)), &position.GetMoveBox(VLposture(12)));
    EXPECT_EQ(position.GetPathFinderIndex(VLposture(1)), position.GetPathFinderIndex(VLposture(10)));
}

TEST_F(VLPositionInterfaceTest, TheFloorTakesItsMaterialOrTheMaterialSectorUnderThePoint) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 2);
    grid.SetDefaultMaterial(3);
    auto* water = levelmaptest::MakeSector<VLSectorMaterial>(VLsectorTypeMaterial, {{0, 0}, {60, 0}, {60, 60}, {0, 60}});
    water->mulMaterial = 5;
    // Goes in on layer 1 before Finalize; the rows for layer 0 and for no layer rely on it not
    // being found there.
    grid.AddSector(water, 1, true);
    grid.Finalize();
    VLSightObstacle floor(VLsightObstacleTypeFloor);
    floor.mulMaterial = 2;
    // The rows follow the order of choice: the floor's own material wins, then a material sector
    // that holds the point on the record's layer, and otherwise the grid's default of 3. A point
    // off the grid must also end at the default.
    const struct {
        const char* name;
        VLSightObstacle* floor;
        KXGeoPoint2D point;
        uint16_t layer;
        uint32_t material;
    } rows[] = {
        {"the floor's own", &floor, {10, 10}, 1, 2},
        {"the sector under the point", nullptr, {10, 10}, 1, 5},
        {"another layer", nullptr, {10, 10}, 0, 3},
        {"beside the sector", nullptr, {100, 10}, 1, 3},
        {"off the grid", nullptr, {-10, 10}, 1, 3},
        {"no layer", nullptr, {10, 10}, 0xFFFF, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VLPositionInterface position(4);
        position.mpointMap = row.point;
        position.musLayer = row.layer;
        // Starts with every bit set, so that the bits the call clears can be seen.
        position.mulPositionValidity = VLPositionInterface::ValidAll;
        position.mulIncrementValidity = 7;
        position.SetObstacleAndMaterial(row.floor);
        EXPECT_EQ(position.mulMaterial, row.material);
        EXPECT_EQ(position.mpObstacle, row.floor);
        EXPECT_EQ(position.mpFloorPlane, row.floor != nullptr ? &row.floor->mplaneTop : nullptr);
        // A different floor changes the height but not the place on the map, so only the 3-D forms
        // of position and increment go stale; the other bits must survive.
        EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll & ~VLPositionInterface::Valid3D);
        EXPECT_EQ(position.mulIncrementValidity, 7u & ~VLPositionInterface::Increment3DValid);
    }
}

TEST_F(VLPositionInterfaceTest, EachTurnRuleStepsTheShorterWay) {
    enum Rule { kTurn, kFast };
    // Directions run from 0 to 15 and wrap. Turn moves one step: 15 to 1 gives 0. TurnFast moves
    // two unless one is enough: 14 to 1 is three steps away and gives 0, while 0 to 15 gives 15.
    // In both, the exact opposite goes anticlockwise, so 0 to 8 gives 15 or 14.
    const struct {
        Rule rule;
        uint16_t facing, target;
        uint16_t expected;
        // True when the call made a step, not when the target is reached: 0 towards 7 gives true
        // at direction 1. Only a record already facing its target gives false.
        bool done;
    } rows[] = {
        {kTurn, 0, 8, 15, true},  // the exact opposite turns anticlockwise
        {kTurn, 0, 1, 1, true},   {kTurn, 0, 7, 1, true},   {kTurn, 3, 2, 2, true},  {kTurn, 15, 1, 0, true},
        {kTurn, 5, 5, 5, false},  {kFast, 0, 1, 1, true},   {kFast, 0, 15, 15, true}, {kFast, 0, 14, 14, true},
        {kFast, 0, 8, 14, true},  {kFast, 0, 7, 2, true},   {kFast, 14, 1, 0, true}, {kFast, 9, 9, 9, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.rule == kTurn ? "Turn " : "TurnFast ") << row.facing << " to "
                                        << row.target);
        VLPositionInterface position(4);
        position.musDirection = row.facing;
        position.musTargetDirection = row.target;
        EXPECT_EQ(row.rule == kTurn ? position.Turn() : position.TurnFast(), row.done);
        EXPECT_EQ(position.musDirection, row.expected);
    }
}

TEST_F(VLPositionInterfaceTest, TurnSlowStepsThenWaitsItsFrames) {
    VLPositionInterface position(4);
    position.musTargetDirection = 4;
    // A new record waits two calls first.
    std::vector<uint16_t> facings;
    // The counter starts at 2, so calls one and two wait and call three turns to 1. That turn
    // starts a wait of 3, calls four to six, and call seven turns to 2. Waiting calls return true
    // as well, because the target is not reached yet.
    for (int call = 0; call < 9; ++call) {
        EXPECT_TRUE(position.TurnSlow(3));
        facings.push_back(position.musDirection);
    }
    EXPECT_EQ(facings, (std::vector<uint16_t>{0, 0, 1, 1, 1, 1, 2, 2, 2}));
    position.musDirection = 4;
    // Zero means a step would be due at once, so the false below comes from facing the target and
    // not from waiting. The counter must stay 0 rather than start a new wait.
    position.mucTurnSlowCounter = 0;
    EXPECT_FALSE(position.TurnSlow(3)) << "facing the target";
    EXPECT_EQ(position.mucTurnSlowCounter, 0);
}

TEST_F(VLPositionInterfaceTest, AntiVibrationTurnsOnlyAfterThreeWishesTheSameWay) {
    VLPositionInterface position(4);
    position.musTargetDirection = 3;
    std::vector<uint16_t> facings;
    // The first two calls only count the wish, the third turns and the fourth turns again. The
    // count then stands at 2, so a steady wish goes on turning at every call without a new delay.
    for (int call = 0; call < 4; ++call) {
        EXPECT_TRUE(position.TurnAntiVibration());
        facings.push_back(position.musDirection);
    }
    EXPECT_EQ(facings, (std::vector<uint16_t>{0, 0, 1, 2}));
    EXPECT_EQ(position.mcAntiVibration, 2);

    // Wishes alternating on both sides of the facing never turn it.
    VLPositionInterface shaking(4);
    shaking.musDirection = 8;
    for (int call = 0; call < 12; ++call) {
        // The target jumps between 9 and 7 around the facing of 8, so there are never three wishes
        // in a row to one side. The calls still return true, as the target is not being faced.
        shaking.musTargetDirection = call % 2 == 0 ? 9 : 7;
        EXPECT_TRUE(shaking.TurnAntiVibration());
        EXPECT_EQ(shaking.musDirection, 8);
    }
    // Anticlockwise the same, counted down; and Turn goes through it while steering.
    VLPositionInterface steering(4);
    steering.mbSteering = true;
    // From 0 the short way to 12 is anticlockwise, four steps against twelve, so the facing wraps
    // from 0 to 15 and the count runs to -2.
    steering.musTargetDirection = 12;
    facings.clear();
    for (int call = 0; call < 4; ++call) {
        EXPECT_TRUE(steering.Turn());
        facings.push_back(steering.musDirection);
    }
    EXPECT_EQ(facings, (std::vector<uint16_t>{0, 0, 15, 14}));
    EXPECT_EQ(steering.mcAntiVibration, -2);
    // The facing is 14 by now, so there is nothing left to turn and Turn gives false even while
    // steering.
    steering.musTargetDirection = 14;
    EXPECT_FALSE(steering.Turn());
}

TEST_F(VLPositionInterfaceTest, IncrementsComeFromTheValidFormOrTheGoal) {
    VLSightObstacle floor(VLsightObstacleTypeFloor);
    Incline(floor, 0.0f, 0.5f, 10.0f);
    // A validity of 0 computes from the goal, 1 from the map increment and 2 from the 3-D one; 7
    // computes nothing and leaves the target direction at 7 even with an update asked for. On the
    // inclined floor a map step of (0, 1) becomes (0, 2, 1), because dz = 0.5 dy and dy = 1 + dz.
    // Going backwards adds 8 to the direction, so 4 becomes 12.
    const struct {
        const char* what;
        uint32_t validity;
        KXGeoPoint2D goal;
        KXGeoVector2D map;
        KXGeoVector3D threeD;
        bool floor, backwards, update;
        KXGeoVector2D expectedMap;
        KXGeoVector3D expected3D;
        uint16_t target;
    } rows[] = {
        {"towards the goal", 0, {30, 0}, {}, {}, false, false, true, {1, 0}, {1, 0, 0}, 4},
        {"backwards", 0, {30, 0}, {}, {}, false, true, true, {1, 0}, {1, 0, 0}, 12},
        {"without a new direction", 0, {30, 0}, {}, {}, false, false, false, {1, 0}, {1, 0, 0}, 7},
        {"up the floor", 0, {0, 40}, {}, {}, true, false, true, {0, 1}, {0, 2, 1}, 8},
        {"a goal closer than 1 keeps the direction", 0, {0.6f, 0.8f}, {}, {}, false, false, true, {0.6f, 0.8f},
         {0.6f, 0.8f, 0}, 7},
        {"on the goal", 0, {0, 0}, {}, {5, 6, 7}, false, false, true, {0, 0}, {5, 6, 7}, 7},
        {"from the map increment", 1, {30, 0}, {0, -1}, {}, true, false, true, {0, -1}, {0, -2, -1}, 0},
        {"from the 3-D increment", 2, {30, 0}, {}, {-3, 3, 1}, false, false, true, {-3, 2}, {-3, 3, 1}, 10},
        {"both valid already", 7, {30, 0}, {2, 2}, {3, 3, 3}, false, false, true, {2, 2}, {3, 3, 3}, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        VLPositionInterface position(4);
        position.mpointMap = KXGeoPoint2D(0, 0);
        position.mpointGoal = row.goal;
        position.mvIncrementMap = row.map;
        position.mvIncrement3D = row.threeD;
        position.mulIncrementValidity = row.validity;
        position.mbBackwards = row.backwards;
        // A starting value that no computed row expects, so a target of 7 afterwards means the
        // direction was left alone.
        position.musTargetDirection = 7;
        if (row.floor) position.SetObstacle(&floor);
        position.ComputeIncrementAll(row.update);
        EXPECT_EQ(position.mulIncrementValidity, 7u);
        EXPECT_NEAR(position.mvIncrementMap.x, row.expectedMap.x, 1e-6f);
        EXPECT_NEAR(position.mvIncrementMap.y, row.expectedMap.y, 1e-6f);
        EXPECT_NEAR(position.mvIncrement3D.x, row.expected3D.x, 1e-5f);
        EXPECT_NEAR(position.mvIncrement3D.y, row.expected3D.y, 1e-5f);
        EXPECT_NEAR(position.mvIncrement3D.z, row.expected3D.z, 1e-5f);
        EXPECT_EQ(position.musTargetDirection, row.target);
    }
}

TEST_F(VLPositionInterfaceTest, TheSingleIncrementStepsBringOneFormUpToDate) {
    VLSightObstacle floor(VLsightObstacleTypeFloor);
    Incline(floor, 0.0f, 0.5f, 10.0f);
    VLPositionInterface position(4);
    position.SetObstacle(&floor);
    position.mpointGoal = KXGeoPoint2D(0, -5);
    // Sets the map bit alone and scales the way to the goal, (0, -5), to length 1.
    position.ComputeIncrementMap();
    EXPECT_EQ(position.mulIncrementValidity, VLPositionInterface::IncrementMapValid);
    EXPECT_EQ(position.mvIncrementMap, KXGeoVector2D(0, -1));
    // Fills in what is still missing from the valid map increment: dz = 0.5 dy and dy = -1 + dz
    // give dy = -2 and dz = -1.
    position.ComputeIncrement();
    EXPECT_EQ(position.mulIncrementValidity, 7u);
    EXPECT_NEAR(position.mvIncrement3D.y, -2.0f, 1e-6f);
    EXPECT_NEAR(position.mvIncrement3D.z, -1.0f, 1e-6f);
    EXPECT_EQ(position.musTargetDirection, 0);
    // A valid form is left alone; the map one comes back from the 3-D one.
    position.mvIncrement3D = KXGeoVector3D(1, 1, 1);
    position.ComputeIncrement();
    EXPECT_EQ(position.mvIncrement3D.x, 1.0f);
    // With only the 3-D bit left, the map increment is computed as (x, y - z) = (1, 1 - 1), not
    // taken from the goal.
    position.mulIncrementValidity = VLPositionInterface::Increment3DValid;
    position.ComputeIncrementMap();
    EXPECT_EQ(position.mvIncrementMap, KXGeoVector2D(1, 0));
    // On the goal the map increment is zero, not undefined.
    VLPositionInterface still(4);
    still.ComputeIncrementMap();
    EXPECT_EQ(still.mvIncrementMap, KXGeoVector2D(0, 0));
}

// Adds what tests with real elements need: sprites from a scripted double, and element links reset
// before and after each test so that no link outlives the elements it points to.
class VLPositionElementTest : public VLPositionInterfaceTest {
protected:
    void SetUp() override {
        VLPositionInterfaceTest::SetUp();
        VLElementLinks::Reset();
        zrtest::ScriptedSprite::Install();
    }
    void TearDown() override {
        VLElementLinks::Reset();
        VLPositionInterfaceTest::TearDown();
    }
};

TEST_F(VLPositionElementTest, TheGoalTestHasThreeCases) {
    zrtest::TestElement target(4), rider(0x103);
    // Both radii are the same, so the different results of the last rows come from the kind of
    // element and not from its size.
    target.mpSprite->mfRadius = 6.0f;
    rider.mpSprite->mfRadius = 6.0f;
    enum Steering { kNone, kClear, kNext, kBlocked };
    // Without steering, or steering without trouble, the way left along the increment is held
    // against the tolerance, and 10 against 10 still counts. With a next goal only the
    // reachability answer decides: the goal at (-1, 0) is already passed, yet the result is false.
    // When blocked the tolerance is ignored: (9, -9) passes, while (10, 0) fails even with a
    // tolerance of 100. A target element widens that limit by its size, unless it is a rider.
    const struct {
        const char* what;
        Steering steering;
        KXGeoPoint2D goal;
        KXGeoVector2D increment;
        float tolerance;
        bool ground;
        VLElement* target;
        bool reachable;
        bool reached;
    } rows[] = {
        {"short of the goal", kNone, {10, 0}, {1, 0}, 0, false, nullptr, true, false},
        {"past the goal", kNone, {-1, 0}, {1, 0}, 0, false, nullptr, true, true},
        {"within the tolerance", kNone, {10, 0}, {1, 0}, 10, false, nullptr, true, true},
        {"on the map within the tolerance", kNone, {0, 5}, {0, 1}, 8, false, nullptr, true, true},
        {"on the ground beyond it", kNone, {0, 5}, {0, 1}, 8, true, nullptr, true, false},
        {"steering without trouble", kClear, {10, 0}, {1, 0}, 10, false, nullptr, false, true},
        {"the next goal in reach", kNext, {100, 0}, {1, 0}, 0, false, nullptr, true, true},
        {"the next goal out of reach", kNext, {-1, 0}, {1, 0}, 0, false, nullptr, false, false},
        {"blocked near the goal", kBlocked, {9, -9}, {1, 0}, 0, false, nullptr, true, true},
        {"blocked 10 away", kBlocked, {10, 0}, {1, 0}, 100, false, nullptr, true, false},
        {"blocked near the target", kBlocked, {19, 5}, {1, 0}, 0, false, &target, true, true},
        {"blocked beyond the target's reach", kBlocked, {20, 5}, {1, 0}, 0, false, &target, true, false},
        {"a rider's radius does not count", kBlocked, {19, 5}, {1, 0}, 0, false, &rider, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new double for each row, so the recorded calls belong to that row alone.
        zrtest::ReachabilityDouble level;
        level.mbReachable = row.reachable;
        zrtest::Installed<VLReachabilityInterface> installed(&level);
        VLPositionInterface position(4);
        position.mpointMap = KXGeoPoint2D(0, 0);
        position.musLayer = 2;
        position.mboxMove = KXGeoBoundingBox2D(-3, -2, 3, 2);
        position.mpointGoal = row.goal;
        position.mpointNextGoal = KXGeoPoint2D(50, 60);
        position.mvIncrementMap = row.increment;
        position.mfGoalTolerance = row.tolerance;
        position.mbGroundDistanceGoal = row.ground;
        position.mpTargetElement = row.target;
        position.mbSteering = row.steering != kNone;
        position.mbNextGoal = row.steering == kNext;
        position.musBlockedCount = row.steering == kBlocked ? 3 : 0;
        EXPECT_EQ(position.IsGoalReached(), row.reached);
        // The question goes from the map position to the next goal, on the record's layer, with
        // the half sizes of the move box: -3 to 3 and -2 to 2 give (3, 2).
        const std::vector<std::string> asked = {"IsReachableThick((0, 0), (50, 60), 2, (3, 2))"};
        // No other case may ask at all, not even the steering ones.
        EXPECT_EQ(level.mCalls, row.steering == kNext ? asked : std::vector<std::string>{});
    }
}

TEST_F(VLPositionInterfaceTest, TheAverageSpeedHandsOutATenthOfWhatRemains) {
    VLPositionInterface position(4);
    position.mpointMap = KXGeoPoint2D(10, 0);
    position.InitializeAverageSpeedMap(KXGeoPoint2D(0, 0));
    // Starts as the way from the given point to the map position, (10, 0) - (0, 0).
    EXPECT_EQ(position.mvAverageSpeed, KXGeoVector2D(10, 0));
    // Each call hands out a tenth and keeps the rest: 10 gives 1 and leaves 9, 9 gives 0.9 and
    // leaves 8.1, and so on. After four calls 10 x 0.9^4 = 6.561 remains.
    for (const float expected : {1.0f, 0.9f, 0.81f, 0.729f}) {
        const KXGeoVector2D speed = position.GetAverageSpeedMap();
        EXPECT_NEAR(speed.x, expected, 1e-5f);
        EXPECT_EQ(speed.y, 0.0f);
    }
    EXPECT_NEAR(position.mvAverageSpeed.x, 6.561f, 1e-4f);
    position.mvIncrementMap = KXGeoVector2D(0, 1);
    // Adds the increment times the distance, (0, 1) x 2.5, to what is still to be handed out.
    position.UpdateAverageSpeedMap(2.5f);
    EXPECT_NEAR(position.mvAverageSpeed.y, 2.5f, 1e-6f);

    position.mvIncrement3D = KXGeoVector3D(1, 2, 3);
    position.UpdateForecastedMovement(4.0f, 2);
    EXPECT_EQ(position.mvForecast.x, 2.0f);
    EXPECT_EQ(position.mvForecast.y, 4.0f);
    EXPECT_EQ(position.mvForecast.z, 6.0f);
}

// Builds a level in which the sector, gate, floor and target of a record can each be looked up.
// Most of them sit behind another entry of their table, so their saved place is not 0 and a
// reference that was never written cannot pass for a right one.
class VLPositionSaveTest : public VLPositionElementTest {
protected:
    void SetUp() override {
        VLPositionElementTest::SetUp();
        VLFastFindGrid& grid = MakeGrid(4, 4, 2);
        for (int i = 0; i < 3; ++i)
            grid.AddSector(levelmaptest::MakeSector(VLsectorTypeMaterial, {{0, 0}, {10, 0}, {10, 10}}), 0, true);
        // Only takes place 0, so that mFloor is saved as 1.
        grid.GetProjectionAreas().InsertLast(new VLSightObstacle(VLsightObstacleTypeFloor));
        grid.GetProjectionAreas().InsertLast(&mFloor);
        // The level's obstacles, numbered from 1 in the table's order as the level's loading does.
        grid.GetSightObstacles().InsertLast(&mWall);
        grid.GetSightObstacles().InsertLast(&mFloor);
        mWall.mulNumber = 1;
        mFloor.mulNumber = 2;
        // The grid owns its gates.
        for (VLGate*& gate : mGates) grid.GetGates().InsertLast(gate = new VLGate());
        Incline(mFloor, 0.0f, 0.5f, 10.0f);
        mpTarget = std::make_unique<zrtest::TestElement>(4);
        mEngine.marrayElements.InsertLast(mpTarget.get());
    }

    // A record whose every saved field holds a value of its own.
    void Fill(VLPositionInterface& position) {
        VLFastFindGrid& grid = *mpGrid;
        // Comes before the validities and the material, so that the values written below are the
        // ones that get saved.
        position.SetObstacle(&mFloor);
        position.mulPositionValidity = 5;
        position.mulIncrementValidity = 3;
        position.mulMaterial = 6;
        position.mulPosture = VLposture(10);
        position.mulPreviousPosture = VLposture(3);
        position.musDirection = 11;
        position.musTargetDirection = 13;
        position.mucTurnSlowCounter = 7;
        position.musLayer = 1;
        position.musLandingLayer = 2;
        position.mfGoalTolerance = 2.5f;
        position.mbGroundDistanceGoal = true;
        position.mbAuxiliaryFlagC = true;
        position.mbAntiCollision = false;
        position.mbNextGoal = true;
        position.mbSteering = true;
        position.mcAntiVibration = -2;
        position.mbAuxiliaryFlagB = true;
        position.mbBackwards = true;
        // 513 is 2 x 256 + 1: its two bytes differ, so writing one byte only or swapping them
        // would show.
        position.musBlockedCount = 513;
        position.mfRadius = 6.25f;
        position.mbAuxiliaryFlagA = true;
        position.mpSector = grid.GetSectorById(2);
        // Left null so that the code for no sector, 0xFFFF, is saved next to a real id.
        position.mpLandingSector = nullptr;
        position.mpGate = mGates[1];
        position.mpTargetElement = mpTarget.get();
        // From here the numbers run on from 1 to 39, so a float read from the saved bytes names
        // the field it came from.
        position.mvPosition3D = KXGeoVector3D(1, 2, 3);
        position.mpointMap = KXGeoPoint2D(4, 5);
        position.mpointSprite = KXGeoPoint2D(6, 7);
        position.mvPreviousPosition3D = KXGeoVector3D(8, 9, 10);
        position.mpointAuxiliaryB = KXGeoPoint2D(11, 12);
        position.mpointAuxiliaryA = KXGeoPoint2D(13, 14);
        position.mpointGoal = KXGeoPoint2D(15, 16);
        position.mpointNextGoal = KXGeoPoint2D(17, 18);
        position.mvFlightTarget = KXGeoVector3D(19, 20, 21);
        position.mvIncrement3D = KXGeoVector3D(22, 23, 24);
        position.mvIncrementMap = KXGeoVector2D(25, 26);
        position.mvAverageSpeed = KXGeoVector2D(27, 28);
        position.mvForecast = KXGeoVector3D(29, 30, 31);
        position.mboxMoveMap = KXGeoBoundingBox2D(32, 33, 34, 35);
        position.mboxBlocked = KXGeoBoundingBox2D(36, 37, 38, 39);
    }

    static std::vector<char> Save(VLPositionInterface& position, const char* name = "position.bin") {
        {
            // The inner block ends the file object before the bytes are read back from disk.
            KXFile file(name, KXFile::ModeWrite);
            EXPECT_TRUE(position.Serialize(file));
        }
        return zrtest::ReadFileBytes(name);
    }
    static bool Load(VLPositionInterface& position, const char* name = "position.bin") {
        // Saving and loading share Serialize, and the file's mode picks the direction. The result
        // is returned and not checked here, because the tests with cut files expect false.
        KXFile file(name, KXFile::ModeRead);
        return position.Serialize(file);
    }
    template <typename T>
    static T At(const std::vector<char>& bytes, size_t offset) {
        T value;
        // Copied and not cast, because many fields lie at odd offsets, such as the layer at 41.
        // Nothing checks the range: the caller must keep the offset plus the size of T within the
        // bytes.
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }

    VLSightObstacle mWall;
    // Stands in both the projection areas and the sight obstacles, while mWall is in the latter
    // only.
    VLSightObstacle mFloor{VLsightObstacleTypeFloor};
    VLGate* mGates[2] = {};
    std::unique_ptr<zrtest::TestElement> mpTarget;
};

TEST_F(VLPositionSaveTest, ARecordLoadsBackAndReSavesByteIdentically) {
    VLPositionInterface saved(4);
    Fill(saved);
    const std::vector<char> bytes = Save(saved);
    // An assertion, because the fixed offsets below may only be read once the length is known.
    ASSERT_EQ(bytes.size(), 234u);
    // A record opens with a 16-byte tag, the raw MD5 digest of its class name; the fields start
    // right after it.
    EXPECT_EQ(std::string(bytes.data(), 16), Toolbox::MD5_string("VLPositionInterface").raw_digest());
    EXPECT_EQ(At<uint32_t>(bytes, 16), 5u);
    EXPECT_EQ(At<uint32_t>(bytes, 32), 3u) << "the previous posture";
    EXPECT_EQ(At<int16_t>(bytes, 36), 11);
    EXPECT_EQ(At<uint8_t>(bytes, 40), 7);
    EXPECT_EQ(At<uint16_t>(bytes, 41), 1) << "the layer";
    EXPECT_EQ(At<float>(bytes, 45), 2.5f);
    // One byte for each flag, with the signed anti-vibration count of -2 between them. The single
    // 0 is mbAntiCollision, the one flag Fill turns off.
    EXPECT_EQ(std::vector<char>(bytes.begin() + 49, bytes.begin() + 57), (std::vector<char>{1, 1, 0, 1, 1, -2, 1, 1}));
    EXPECT_EQ(At<uint16_t>(bytes, 57), 513);
    EXPECT_EQ(At<float>(bytes, 59), 6.25f);
    EXPECT_EQ(At<uint8_t>(bytes, 63), 1);
    EXPECT_EQ(At<uint16_t>(bytes, 64), 2) << "the sector's id";
    EXPECT_EQ(At<uint16_t>(bytes, 66), 0xFFFF);
    EXPECT_EQ(At<int16_t>(bytes, 68), 1) << "the gate's place";
    EXPECT_EQ(At<int16_t>(bytes, 70), 1) << "the floor's place among the raised floors";
    EXPECT_EQ(At<uint32_t>(bytes, 72), 0u) << "the target as the engine double names it: its place";
    EXPECT_EQ(At<float>(bytes, 76), 1.0f);
    EXPECT_EQ(At<float>(bytes, 88), 4.0f) << "the map position after the 3-D one";
    // The floats start at 76 with the value 1, four bytes each, so the value 32 lies at 76 + 31 x
    // 4 = 200.
    EXPECT_EQ(At<float>(bytes, 200), 32.0f) << "the boxes last";

    // Built with another element code than the saved record, to show that loading leaves the code
    // alone.
    VLPositionInterface loaded(12);
    zrtest::ReportLog reports;
    ASSERT_TRUE(Load(loaded));
    EXPECT_TRUE(reports.mvecReports.empty());
    EXPECT_EQ(loaded.mpSector, mpGrid->GetSectorById(2));
    EXPECT_EQ(loaded.mpLandingSector, nullptr);
    EXPECT_EQ(loaded.mpGate, mGates[1]);
    EXPECT_EQ(loaded.mpObstacle, &mFloor);
    EXPECT_EQ(loaded.mpFloorPlane, &mFloor.mplaneTop);
    EXPECT_EQ(loaded.mpTargetElement, mpTarget.get());
    EXPECT_EQ(loaded.mcAntiVibration, -2);
    EXPECT_EQ(loaded.mboxBlocked, KXGeoBoundingBox2D(36, 37, 38, 39));
    EXPECT_EQ(loaded.mulElementCode, 12u) << "not saved";
    // Saving again also covers the fields not compared one by one above: a value lost in loading
    // would change the bytes.
    EXPECT_EQ(Save(loaded, "again.bin"), bytes);
}

TEST_F(VLPositionSaveTest, OnNoLayerTheFloorIsSavedAsASightObstacle) {
    const struct {
        uint16_t layer;
        VLSightObstacle* floor;
        int16_t stored;
    } rows[] = {{1, &mFloor, 1}, {0xFFFF, &mFloor, 1}, {0xFFFF, &mWall, 0}, {0, nullptr, -1}, {0xFFFF, nullptr, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.layer << " " << row.stored);
        VLPositionInterface saved(4);
        saved.musLayer = row.layer;
        saved.SetObstacle(row.floor);
        const std::vector<char> bytes = Save(saved);
        EXPECT_EQ(At<int16_t>(bytes, 70), row.stored);
        VLPositionInterface loaded(4);
        // Gives the record a floor beforehand, so that loading a -1 has to clear it and not merely
        // leave it null.
        loaded.SetObstacle(&mWall);
        ASSERT_TRUE(Load(loaded));
        EXPECT_EQ(loaded.mpObstacle, row.floor);
        EXPECT_EQ(loaded.mpFloorPlane, row.floor != nullptr ? &row.floor->mplaneTop : nullptr);
    }
}

TEST_F(VLPositionSaveTest, ARecordCutShortIsReportedOnce) {
    VLPositionInterface saved(4);
    Fill(saved);
    const std::vector<char> bytes = Save(saved);
    // In the tag, the validities, the facing, the flags, each pointer, the vectors and the last box.
    for (const size_t length : {10, 20, 40, 50, 65, 67, 69, 71, 74, 100, 233}) {
        SCOPED_TRACE(length);
        {
            // Binary mode keeps the bytes as they are, and the block closes the file before it is
            // loaded.
            std::ofstream out("cut.bin", std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(length));
        }
        VLPositionInterface loaded(4);
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(loaded, "cut.bin"));
        // An assertion, since the lines below read the first report.
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Serialize failed reason is read error");
    }
}

TEST_F(VLPositionSaveTest, ARecordNeedsTheMissionsLevel) {
    // The record itself can be built without a grid, as the first test shows, so the fatal report
    // has to come from the saving.
    mpGrid.reset();
    EXPECT_FATAL_REPORT(
        {
            VLPositionInterface position(4);
            Save(position);
        },
        "A position record is saved or loaded without a mission's level");
}

}  // namespace
