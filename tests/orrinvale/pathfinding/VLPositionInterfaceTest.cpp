#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"

namespace {

using levelmaptest::LevelMapTest;

using VLPositionInterfaceTest = LevelMapTest;

// A floor plane z = a x + b y + c through three points.
void Incline(VLSightObstacle& floor, float a, float b, float c) {
    auto z = [&](float x, float y) { return a * x + b * y + c; };
    floor.mplaneTop.SetPoints(KXGeoPoint3D(0, 0, z(0, 0)), KXGeoPoint3D(10, 0, z(10, 0)), KXGeoPoint3D(0, 10, z(0, 10)));
    floor.mplaneTop.InitializeAll();
}

TEST_F(VLPositionInterfaceTest, ARecordStartsWithTheDefaultsAndTheLevelsMaterial) {
    VLPositionInterface before(4);
    EXPECT_EQ(before.mulMaterial, 0u) << "no grid";
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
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
    EXPECT_EQ(position.musLayer, 0xFFFF);
}

TEST_F(VLPositionInterfaceTest, TheSpritePositionIsTheMapPositionLessTheOffsetFloored) {
    VLPositionInterface position(4);
    position.mpointMap = KXGeoPoint2D(10.7f, 20.2f);
    position.mvSpriteOffset = KXGeoVector2D(0.5f, 30.0f);
    position.mboxMove = KXGeoBoundingBox2D(-2, -1, 2, 1);
    position.mulPositionValidity = VLPositionInterface::ValidMap;
    position.ComputePositionAll();
    EXPECT_EQ(position.mpointSprite, KXGeoPoint2D(10, -10));
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll);
    EXPECT_EQ(position.mboxMoveMap, KXGeoBoundingBox2D(8.7f, 19.2f, 12.7f, 21.2f));
    EXPECT_EQ(position.mvPosition3D.x, 10.7f);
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
    EXPECT_NEAR(position.mvPosition3D.z, 40.0f, 1e-4f);
    EXPECT_NEAR(position.mvPosition3D.y, 60.0f, 1e-4f);
    // And back: from the 3-D position the map position is (x, y - z).
    VLPositionInterface lifted(4);
    lifted.mvPosition3D = KXGeoVector3D(0, 60, 40);
    lifted.mulPositionValidity = VLPositionInterface::Valid3D;
    lifted.ComputePositionAll();
    EXPECT_EQ(lifted.mpointMap, KXGeoPoint2D(0, 20));
}

TEST_F(VLPositionInterfaceTest, ComputePositionAllLeavesAValidOrAnEmptyRecordAsItIs) {
    for (const uint32_t validity : {0u, 7u}) {
        VLPositionInterface position(4);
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
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(14, 18));
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidSprite | VLPositionInterface::ValidMap);
    position.ComputePosition3D();
    EXPECT_EQ(position.mvPosition3D.y, 18.0f);
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll);
    position.mvPosition3D = KXGeoVector3D(20, 30, 0);
    position.mulPositionValidity = VLPositionInterface::Valid3D;
    position.ComputePositionSprite();
    EXPECT_EQ(position.mpointMap, KXGeoPoint2D(20, 30));
    EXPECT_EQ(position.mpointSprite, KXGeoPoint2D(16, 22));
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll);
}

TEST_F(VLPositionInterfaceTest, SettingAPositionMarksOnlyTheMapValid) {
    VLPositionInterface position(4);
    VLSector sector;
    position.SetPosition(VLposition{3, 4, &sector, 2});
    EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidMap);
    VLposition read;
    position.GetPosition(read);
    EXPECT_EQ(read.mfX, 3.0f);
    EXPECT_EQ(read.mfY, 4.0f);
    EXPECT_EQ(read.mpSector, &sector);
    EXPECT_EQ(read.muwLayer, 2);
    EXPECT_EQ(&position.GetMoveBox(VLposture(1)), &position.GetMoveBox(VLposture(12)));
    EXPECT_EQ(position.GetPathFinderIndex(VLposture(1)), position.GetPathFinderIndex(VLposture(10)));
}

TEST_F(VLPositionInterfaceTest, TheFloorTakesItsMaterialOrTheMaterialSectorUnderThePoint) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 2);
    grid.SetDefaultMaterial(3);
    auto* water = levelmaptest::MakeSector<VLSectorMaterial>(VLsectorTypeMaterial, {{0, 0}, {60, 0}, {60, 60}, {0, 60}});
    water->mulMaterial = 5;
    grid.AddSector(water, 1, true);
    grid.Finalize();
    VLSightObstacle floor(VLsightObstacleTypeFloor);
    floor.mulMaterial = 2;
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
        position.mulPositionValidity = VLPositionInterface::ValidAll;
        position.mulIncrementValidity = 7;
        position.SetObstacleAndMaterial(row.floor);
        EXPECT_EQ(position.mulMaterial, row.material);
        EXPECT_EQ(position.mpObstacle, row.floor);
        EXPECT_EQ(position.mpFloorPlane, row.floor != nullptr ? &row.floor->mplaneTop : nullptr);
        EXPECT_EQ(position.mulPositionValidity, VLPositionInterface::ValidAll & ~VLPositionInterface::Valid3D);
        EXPECT_EQ(position.mulIncrementValidity, 7u & ~VLPositionInterface::Increment3DValid);
    }
}

}  // namespace
