// Sight obstacles: construction, the level record and the plane sector of a raised floor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tools/levelmap/LevelRecordWriter.h"

using levelmaptest::LevelMapTest;
using levelmaptest::MakeSector;
using levelmaptest::WriteFile;
using Record = levelrecords::SightObstacle;

namespace {

using VLSightObstacleTest = LevelMapTest;

// A slab over the triangle (0, 0), (100, 0), (0, 50), 20 high, rising by 10 towards +x.
Record Slab() {
    Record record;
    record.corners = {{0, 0, 0, 20}, {100, 0, 0, 30}, {0, 50, 0, 20}};
    record.FitBox();
    return record;
}

void WriteObstacle(const Record& record) {
    WriteFile("obstacle.bin", [&](DataWriter& out) { EXPECT_TRUE(levelrecords::PutSightObstacle(out, record)); });
}

// Reads the obstacle record; answers the bytes read.
uint32_t ReadObstacle(VLSightObstacle& obstacle, const KXArray<VLSectorMaterial*>& materials = {}) {
    KXFile file("obstacle.bin", KXFile::ModeRead);
    return obstacle.InitializeFromProtoStream(file, materials);
}

}  // namespace

TEST_F(VLSightObstacleTest, ConstructionNumbersObstaclesAndStartsThemOnTheGround) {
    const VLSightObstacle ground(VLsightObstacleTypeFloor);
    const VLSightObstacle wall;
    EXPECT_EQ(ground.mulNumber, 0u);
    EXPECT_EQ(wall.mulNumber, 1u);
    EXPECT_EQ(gulTotalNumberOfSightObstacles, 2u);
    EXPECT_EQ(ground.meType, 0x4u);
    EXPECT_EQ(wall.meType, 0x3u);
    EXPECT_TRUE(wall.mbOnGround);
    EXPECT_TRUE(wall.mbActive);
    EXPECT_EQ(wall.musLayer, 0xFFFF);
    EXPECT_EQ(wall.musMotionArea, 0xFFFF);
    EXPECT_EQ(wall.mpSectorPlane, nullptr);
    EXPECT_EQ(wall.mpLastViewer, nullptr);
    EXPECT_EQ(wall.mulTimeViewed, 0u);
    VLSightObstacle::ResetCounter();
    EXPECT_EQ(VLSightObstacle().mulNumber, 0u);
}

TEST_F(VLSightObstacleTest, TheRecordGivesCornersBoxesAndKind) {
    Record record = Slab();
    record.material = VLmaterialStone;
    WriteObstacle(record);
    VLSightObstacle obstacle;
    EXPECT_EQ(ReadObstacle(obstacle), std::filesystem::file_size("obstacle.bin"));
    ASSERT_EQ(obstacle.mlistPoints.GetSize(), 3);
    EXPECT_EQ(obstacle.mlistPoints[1], (VLObstaclePoint{100, 0, 30, 0}));
    EXPECT_EQ(obstacle.mpolygonGround.Size(), 3u);
    EXPECT_EQ(obstacle.mpolygonGround.Get(2), KXGeoPoint2D(0, 50));
    EXPECT_TRUE(obstacle.mpolygonGround.IsSpeciesFinal());
    EXPECT_EQ(obstacle.mbox3D.xmax, 100.0f);
    EXPECT_EQ(obstacle.mbox3D.ymax, 50.0f);
    EXPECT_EQ(obstacle.mbox3D.zmax, 30.0f);
    EXPECT_EQ(obstacle.mboxGround, KXGeoBoundingBox2D(0, 0, 100, 50));
    // The screen box: y from the lowest to the highest y - top over the corners.
    EXPECT_EQ(obstacle.mboxScreen, KXGeoBoundingBox2D(0, -30, 100, 30));
    EXPECT_EQ(obstacle.meType, 0x3u);
    EXPECT_EQ(obstacle.musLayer, 0xFFFF);
    EXPECT_EQ(obstacle.musMotionArea, 0xFFFF);
    EXPECT_EQ(obstacle.mulMaterial, VLmaterialStone);
    EXPECT_TRUE(obstacle.mbOnGround);
}

TEST_F(VLSightObstacleTest, BottomHeightsBelowATenthAreTheGround) {
    const struct {
        float bottom;
        float stored;
        bool onGround;
    } rows[] = {{0.0f, 0.0f, true}, {0.05f, 0.0f, true}, {0.0999f, 0.0f, true}, {0.1f, 0.1f, false},
                {0.2f, 0.2f, false}, {-3.0f, 0.0f, true}};
    for (const auto& row : rows) {
        Record record = Slab();
        record.corners[2].bottom = row.bottom;
        WriteObstacle(record);
        VLSightObstacle obstacle;
        ReadObstacle(obstacle);
        EXPECT_EQ(obstacle.mlistPoints[2].fBottom, row.stored) << row.bottom;
        EXPECT_EQ(obstacle.mbOnGround, row.onGround) << row.bottom;
    }
}

TEST_F(VLSightObstacleTest, EitherWindingGivesTheSameUpwardTopPlane) {
    Record clockwise = Slab();
    Record anticlockwise = Slab();
    std::swap(anticlockwise.corners[1], anticlockwise.corners[2]);
    VLSightObstacle first, second;
    WriteObstacle(clockwise);
    ReadObstacle(first);
    WriteObstacle(anticlockwise);
    ReadObstacle(second);
    for (const VLSightObstacle* obstacle : {&first, &second}) {
        EXPECT_GT(obstacle->mplaneTop.GetNormal().z, 0.0f);
        EXPECT_NEAR(obstacle->mplaneTop.ComputeZ(50, 10), 25.0f, 1e-4);
        EXPECT_NEAR(obstacle->mplaneTop.GetA(), 0.1f, 1e-6);
        EXPECT_NEAR(obstacle->mplaneTop.GetB(), 0.0f, 1e-6);
        EXPECT_NEAR(obstacle->mplaneTop.GetC(), 20.0f, 1e-4);
        EXPECT_NEAR(obstacle->mplaneBottom.ComputeZ(50, 10), 0.0f, 1e-4);
    }
    EXPECT_EQ(first.mplaneTop.GetNormal().z, second.mplaneTop.GetNormal().z);
}

TEST_F(VLSightObstacleTest, TheFlagsSetTheKindBits) {
    const struct {
        bool floor, stopsSight, solid, walkableTop, viewFieldFloor;
        VLsightObstacleType type;
    } rows[] = {
        {false, true, true, false, false, 0x03},  {false, false, true, true, false, 0x09},
        {false, true, false, true, false, 0x02},  // walkable top without solid: no 0x08
        {true, false, false, false, true, 0x24},  {true, true, true, true, true, 0x2F},
        {false, false, false, false, false, 0x00},
    };
    for (const auto& row : rows) {
        Record record = Slab();
        record.hasFloor = row.floor;
        record.motionArea = 7;
        record.layer = 1;
        record.stopsSight = row.stopsSight;
        record.solid = row.solid;
        record.walkableTop = row.walkableTop;
        record.viewFieldFloor = row.viewFieldFloor;
        WriteObstacle(record);
        VLSightObstacle obstacle;
        ReadObstacle(obstacle);
        EXPECT_EQ(obstacle.meType, row.type);
        EXPECT_EQ(obstacle.musMotionArea, row.floor ? 7 : 0xFFFF);
        EXPECT_EQ(obstacle.musLayer, row.floor ? 1 : 0xFFFF);
    }
}

TEST_F(VLSightObstacleTest, MaterialsOnARaisedFloorAreRegisteredWithTheirLinesOnItsLayer) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 2);
    KXArray<VLSectorMaterial*>& materials = grid.GetMaterials();
    for (int i = 0; i < 3; ++i)
        materials.InsertLast(MakeSector<VLSectorMaterial>(0x90, {{10, 10}, {40, 10}, {40, 40}, {10, 40}}));
    Record record = Slab();
    record.hasFloor = true;
    record.layer = 1;
    record.materials = {2, 0};
    WriteObstacle(record);
    auto* floor = new VLSightObstacle();
    ReadObstacle(*floor, materials);
    grid.AddObstacle(floor, 0, true);
    ASSERT_EQ(floor->mlistMaterials.GetSize(), 2);
    EXPECT_EQ(floor->mlistMaterials[0], materials[2]);
    EXPECT_EQ(floor->mlistMaterials[1], materials[0]);

    // A wall's materials lie on no layer.
    Record wall = Slab();
    wall.materials = {1};
    WriteObstacle(wall);
    auto* obstacle = new VLSightObstacle();
    ReadObstacle(*obstacle, materials);
    grid.AddObstacle(obstacle, 0, true);
    EXPECT_EQ(obstacle->mlistMaterials.GetSize(), 1);

    const KXArray<VLSectorMaterial*> kept = materials;
    grid.Finalize();
    EXPECT_EQ(grid.GetSectorById(kept[2]->GetId()), kept[2]);
    EXPECT_EQ(grid.GetSectorById(kept[0]->GetId()), kept[0]);
    EXPECT_EQ(grid.GetSectorById(kept[1]->GetId()), nullptr);
    EXPECT_EQ(grid.GetLayer(1)->mSectors.musCount, 2);
    EXPECT_EQ(grid.GetLayer(1)->mLines.musCount, 8);
    KXListUnique<VLLine*> lines;
    grid.GetLines(lines, grid.GetCellIndex(1, 0, 0), VLlineTypeMaterial | VLlineTypeCrossing);
    EXPECT_EQ(lines.GetSize(), 8);
    EXPECT_EQ(grid.GetLayer(0)->mLines.musCount, 0);
}

TEST_F(VLSightObstacleTest, BadRecordsAreFatal) {
    KXArray<VLSectorMaterial*> materials;
    VLSectorMaterial only;
    materials.InsertLast(&only);
    Record unknownMaterial = Slab();
    unknownMaterial.materials = {0, 1};
    WriteObstacle(unknownMaterial);
    EXPECT_FATAL_REPORT(
        {
            VLSightObstacle obstacle;
            ReadObstacle(obstacle, materials);
        },
        "HALT ! STEHENBLEIBEN ! : Trying to associate non-existing material with sight obstacle !");

    WriteFile("obstacle.bin", [](DataWriter& out) {
        out.Put<uint16_t>(2);  // the writer refuses such a record: written by hand
        for (int i = 0; i < 8; ++i) out.Put(1.0f);
    });
    EXPECT_FATAL_REPORT(
        {
            VLSightObstacle obstacle;
            ReadObstacle(obstacle);
        },
        "Sight obstacle with 2 corners (3 at least)");

    WriteObstacle(Slab());
    std::filesystem::resize_file("obstacle.bin", std::filesystem::file_size("obstacle.bin") - 1);
    EXPECT_FATAL_REPORT(
        {
            VLSightObstacle obstacle;
            ReadObstacle(obstacle);
        },
        "Truncated sight obstacle record");
}

TEST_F(VLSightObstacleTest, ThePlaneSectorIsTheTopFaceAsDrawn) {
    WriteObstacle(Slab());
    VLSightObstacle obstacle;
    ReadObstacle(obstacle);
    const uint16_t nextId = gswTotalNumberOfSectors;
    std::unique_ptr<VLSectorPlane> plane(obstacle.CreateSectorPlane());
    EXPECT_EQ(plane->GetId(), nextId);
    EXPECT_EQ(plane->meType, VLsectorTypePlane);
    EXPECT_EQ(plane->mpOwner, &obstacle);
    ASSERT_EQ(plane->Size(), 3u);
    EXPECT_EQ(plane->Get(0), KXGeoPoint2D(0, -20));
    EXPECT_EQ(plane->Get(1), KXGeoPoint2D(100, -30));
    EXPECT_EQ(plane->Get(2), KXGeoPoint2D(0, 30));
    EXPECT_EQ(plane->mbox, obstacle.mboxScreen);
    EXPECT_TRUE(plane->IsSpeciesFinal());
}
