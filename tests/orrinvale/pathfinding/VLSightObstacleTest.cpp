// Sight obstacles: construction, the level record and the plane sector of a raised floor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/levelmap/LevelRecordWriter.h"

namespace {

using levelmaptest::LevelMapTest;
using levelmaptest::MakeSector;
using levelmaptest::WriteFile;
using Record = levelrecords::SightObstacle;

using VLSightObstacleTest = LevelMapTest;

// A slab over the triangle (0, 0), (100, 0), (0, 50), 20 high, rising by 10 towards +x.
Record Slab() {
    Record record;
    // A record's corner is x, y, bottom, top, while VLObstaclePoint holds the top before the
    // bottom. Along x the top climbs from 20 to 30 over 100, so its height at any point is 20 +
    // 0.1x.
    record.corners = {{0, 0, 0, 20}, {100, 0, 0, 30}, {0, 50, 0, 20}};
    record.FitBox();
    return record;
}

void WriteObstacle(const Record& record) {
    // Every record goes to the same file name, so a test has to read one record before it writes
    // the next.
    WriteFile("obstacle.bin", [&](DataWriter& out) { EXPECT_TRUE(levelrecords::PutSightObstacle(out, record)); });
}

// Reads the obstacle record; answers the bytes read.
uint32_t ReadObstacle(VLSightObstacle& obstacle, const KXArray<VLSectorMaterial*>& materials = {}) {
    KXFile file("obstacle.bin", KXFile::ModeRead);
    return obstacle.InitializeFromProtoStream(file, materials);
}

TEST_F(VLSightObstacleTest, ConstructionNumbersObstaclesAndStartsThemOnTheGround) {
    // Numbers are given in order of construction from 0, so these two declarations must stay in
    // this order; the running total is the next number to be given.
    const VLSightObstacle ground(VLsightObstacleTypeFloor);
    const VLSightObstacle wall;
    EXPECT_EQ(ground.mulNumber, 0u);
    EXPECT_EQ(wall.mulNumber, 1u);
    EXPECT_EQ(gulTotalNumberOfSightObstacles, 2u);
    EXPECT_EQ(ground.meType, 0x4u);
    EXPECT_EQ(wall.meType, 0x3u);
    EXPECT_TRUE(wall.mbOnGround);
    EXPECT_TRUE(wall.mbActive);
    // 0xFFFF stands for no layer and no motion area, the same values a record without a floor
    // leaves.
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
    // The byte count must equal the file's size, which shows that the reader takes in the whole
    // record and nothing is left over.
    EXPECT_EQ(ReadObstacle(obstacle), std::filesystem::file_size("obstacle.bin"));
    ASSERT_EQ(obstacle.mlistPoints.GetSize(), 3);
    // The record's corner {100, 0, 0, 30} with its two heights in the order of VLObstaclePoint,
    // top first.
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
    // The limit is strict: 0.1 is kept as it is, while anything below it, negative heights
    // included, is stored as 0.
    const struct {
        float bottom;
        float stored;
        bool onGround;
    } rows[] = {{0.0f, 0.0f, true}, {0.05f, 0.0f, true}, {0.0999f, 0.0f, true}, {0.1f, 0.1f, false},
                {0.2f, 0.2f, false}, {-3.0f, 0.0f, true}};
    for (const auto& row : rows) {
        Record record = Slab();
        // Only one corner of three is raised, and that alone is enough to take the obstacle off
        // the ground.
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
    // Exchanging the last two corners turns the winding round but leaves the same triangle.
    std::swap(anticlockwise.corners[1], anticlockwise.corners[2]);
    VLSightObstacle first, second;
    WriteObstacle(clockwise);
    ReadObstacle(first);
    WriteObstacle(anticlockwise);
    ReadObstacle(second);
    for (const VLSightObstacle* obstacle : {&first, &second}) {
        EXPECT_GT(obstacle->mplaneTop.GetNormal().z, 0.0f);
        // The plane is z = Ax + By + C with A 0.1, B 0 and C 20, so at x 50 the top is 5 + 20 =
        // 25.
        EXPECT_NEAR(obstacle->mplaneTop.ComputeZ(50, 10), 25.0f, 1e-4);
        EXPECT_NEAR(obstacle->mplaneTop.GetA(), 0.1f, 1e-6);
        EXPECT_NEAR(obstacle->mplaneTop.GetB(), 0.0f, 1e-6);
        EXPECT_NEAR(obstacle->mplaneTop.GetC(), 20.0f, 1e-4);
        EXPECT_NEAR(obstacle->mplaneBottom.ComputeZ(50, 10), 0.0f, 1e-4);
    }
    EXPECT_EQ(first.mplaneTop.GetNormal().z, second.mplaneTop.GetNormal().z);
}

TEST_F(VLSightObstacleTest, TheFlagsSetTheKindBits) {
    // Read from the rows, solid gives 0x01, stopsSight 0x02, hasFloor 0x04, walkableTop 0x08 and
    // viewFieldFloor 0x20. All five together make 0x2F.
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
        // Area and layer are written into every record, but the reader takes them over only when
        // the floor flag is set; without it both stay 0xFFFF.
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
    // A reference to the grid's own list, so the materials inserted here are the ones the record's
    // indices and the grid both refer to.
    KXArray<VLSectorMaterial*>& materials = grid.GetMaterials();
    for (int i = 0; i < 3; ++i)
        materials.InsertLast(MakeSector<VLSectorMaterial>(0x90, {{10, 10}, {40, 10}, {40, 40}, {10, 40}}));
    Record record = Slab();
    record.hasFloor = true;
    record.layer = 1;
    // These are indices into the list passed to the reader. Their order is kept, so entry 0 of the
    // obstacle becomes materials[2].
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
    // The wall has no floor, so its material is listed on the obstacle but put on no layer; after
    // Finalize its id finds no sector.
    wall.materials = {1};
    WriteObstacle(wall);
    auto* obstacle = new VLSightObstacle();
    ReadObstacle(*obstacle, materials);
    grid.AddObstacle(obstacle, 0, true);
    EXPECT_EQ(obstacle->mlistMaterials.GetSize(), 1);

    // Copied before Finalize, so the checks below do not depend on what Finalize leaves in the
    // grid's list.
    const KXArray<VLSectorMaterial*> kept = materials;
    grid.Finalize();
    EXPECT_EQ(grid.GetSectorById(kept[2]->GetId()), kept[2]);
    EXPECT_EQ(grid.GetSectorById(kept[0]->GetId()), kept[0]);
    EXPECT_EQ(grid.GetSectorById(kept[1]->GetId()), nullptr);
    EXPECT_EQ(grid.GetLayer(1)->mSectors.musCount, 2);
    // Two materials of four edges each. The squares coincide, but their lines are separate objects
    // and are not merged.
    EXPECT_EQ(grid.GetLayer(1)->mLines.musCount, 8);
    KXListUnique<VLLine*> lines;
    // Both squares can be found through the first cell of layer 1, so asking for that one cell
    // returns all eight lines.
    grid.GetLines(lines, grid.GetCellIndex(1, 0, 0), VLlineTypeMaterial | VLlineTypeCrossing);
    EXPECT_EQ(lines.GetSize(), 8);
    EXPECT_EQ(grid.GetLayer(0)->mLines.musCount, 0);
}

TEST_F(VLSightObstacleTest, BadRecordsAreFatal) {
    KXArray<VLSectorMaterial*> materials;
    VLSectorMaterial only;
    materials.InsertLast(&only);
    Record unknownMaterial = Slab();
    // Index 0 is valid and index 1 lies just past the single entry, so the report must come from
    // the upper limit of the index.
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
        // Two corners of four floats each, so the corner data matches the count and only the count
        // itself is at fault.
        for (int i = 0; i < 8; ++i) out.Put(1.0f);
    });
    EXPECT_FATAL_REPORT(
        {
            VLSightObstacle obstacle;
            ReadObstacle(obstacle);
        },
        "Sight obstacle with 2 corners (3 at least)");

    WriteObstacle(Slab());
    // One byte short is enough: the reader has to notice the end of the file even in the last
    // field.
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
    // The counter is read before the sector is made, because the new plane takes its present value
    // as its id.
    const uint16_t nextId = gswTotalNumberOfSectors;
    // The caller owns the new plane. It points back to the obstacle through mpOwner, and being
    // declared later it is destroyed first.
    std::unique_ptr<VLSectorPlane> plane(obstacle.CreateSectorPlane());
    EXPECT_EQ(plane->GetId(), nextId);
    EXPECT_EQ(plane->meType, VLsectorTypePlane);
    EXPECT_EQ(plane->mpOwner, &obstacle);
    ASSERT_EQ(plane->Size(), 3u);
    // Each corner is moved up the screen by its top height: (0, 0 - 20), (100, 0 - 30) and (0, 50
    // - 20).
    EXPECT_EQ(plane->Get(0), KXGeoPoint2D(0, -20));
    EXPECT_EQ(plane->Get(1), KXGeoPoint2D(100, -30));
    EXPECT_EQ(plane->Get(2), KXGeoPoint2D(0, 30));
    EXPECT_EQ(plane->mbox, obstacle.mboxScreen);
    EXPECT_TRUE(plane->IsSpeciesFinal());
}

// The corners' ground positions, in order.
std::vector<KXGeoPoint2D> Corners(const VLSightObstacle& obstacle) {
    // Reads mlistPoints and not mpolygonGround, since the two can differ: Translate moves only the
    // former.
    std::vector<KXGeoPoint2D> corners;
    for (int32_t i = 0; i < obstacle.mlistPoints.GetSize(); ++i)
        corners.emplace_back(obstacle.mlistPoints[i].x, obstacle.mlistPoints[i].y);
    return corners;
}

void ExpectNear(const KXGeoPoint2D& point, float x, float y) {
    EXPECT_NEAR(point.x, x, 1e-4f);
    EXPECT_NEAR(point.y, y, 1e-4f);
}

TEST_F(VLSightObstacleTest, TheShieldStartsAsAUnitBoxOfKind0x11) {
    VLSightObstacle shield;
    shield.InitializeBox();
    EXPECT_EQ(shield.meType, 0x11u);
    EXPECT_FALSE(shield.mbOnGround);
    // UpdateBox keeps this corner order, so the expected positions in the next test follow it.
    EXPECT_EQ(Corners(shield), (std::vector<KXGeoPoint2D>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(shield.mlistPoints[2], (VLObstaclePoint{1, 1, 1, 0}));
    EXPECT_EQ(shield.mpolygonGround.Size(), 4u);
}

TEST_F(VLSightObstacleTest, UpdateBoxPlacesTheShieldAheadOfItsHolderOnTheTiltedGround) {
    VLSightObstacle shield;
    shield.InitializeBox();
    // A facing of any length: only its direction counts.
    for (const KXGeoVector2D facing : {KXGeoVector2D(0, 1), KXGeoVector2D(0, 3)}) {
        // Size 10 is the width across the facing, 4 the depth along it and 30 the height. The
        // second pass must give the same corners as the first, so UpdateBox places them anew and
        // does not move them on from where they were.
        shield.UpdateBox(KXGeoPoint3D(100, 100, 0), facing, KXGeoVector3D(10, 4, 30));
        // The centre lies 20 ahead, the y shortened by sin 35 degrees: 100 + 20 x 0.57357645.
        const std::vector<KXGeoPoint2D> corners = Corners(shield);
        ASSERT_EQ(corners.size(), 4u);
        // The depth is shortened like the distance: 20 x 0.57357645 = 11.4715 ahead, and half of 4
        // becomes 1.1472. Across the facing, x keeps its full 5 to either side.
        const float centreY = 111.47153f, halfDepth = 2.0f * 0.57357645f;
        ExpectNear(corners[0], 105, centreY - halfDepth);
        ExpectNear(corners[1], 105, centreY + halfDepth);
        ExpectNear(corners[2], 95, centreY + halfDepth);
        ExpectNear(corners[3], 95, centreY - halfDepth);
        ExpectNear(KXGeoPoint2D((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2), 100, centreY);
        // Unlike Translate, UpdateBox carries the footprint along with the corners.
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(shield.mpolygonGround.Get(i), corners[i]);
        EXPECT_EQ(shield.mlistPoints[1].fTop, 30.0f);
        EXPECT_EQ(shield.mlistPoints[1].fBottom, 0.0f);
        EXPECT_EQ(shield.mbox3D.zmin, 0.0f);
        EXPECT_EQ(shield.mbox3D.zmax, 30.0f);
        EXPECT_NEAR(shield.mbox3D.xmin, 95.0f, 1e-4f);
        EXPECT_NEAR(shield.mbox3D.ymax, centreY + halfDepth, 1e-4f);
        // The top plane faces up, 30 high everywhere; the bottom one lies on the ground.
        EXPECT_GT(shield.mplaneTop.GetNormal().z, 0.0f);
        // Taken far from the shield on purpose: a level plane has the same height everywhere.
        EXPECT_NEAR(shield.mplaneTop.ComputeZ(0, 0), 30.0f, 1e-3f);
        EXPECT_NEAR(shield.mplaneBottom.ComputeZ(500, 500), 0.0f, 1e-3f);
        // Drawn, the box reaches from the tops up the screen to the bottoms.
        ExpectNear(shield.mboxScreen.GetTopLeft(), 95, centreY - halfDepth - 30);
        // The lower edge is the front bottom at height 0, about 112.62. A box read from a record
        // spans the tops only, but the shield's also takes in its bottoms.
        ExpectNear(shield.mboxScreen.GetBottomRight(), 105, centreY + halfDepth);
        EXPECT_FALSE(shield.mbOnGround);
    }
    // Held higher and turned: the heights follow the holder, and the ground box only grows.
    const KXGeoBoundingBox2D before = shield.mboxGround;
    shield.UpdateBox(KXGeoPoint3D(300, 100, 12), KXGeoVector2D(1, 0), KXGeoVector3D(10, 4, 30));
    // Facing +x, the centre is at x 300 + 20 = 320. The depth now lies along x at its full 2,
    // which gives 318, and the width lies along y, where 5 is shortened to 2.868.
    ExpectNear(Corners(shield)[0], 318, 100 - 5 * 0.57357645f);
    // The 3-D box is set anew with each update, here from 12 to 12 + 30. The ground box instead
    // still covers the shield's earlier places, so after a move it is wider than the shield.
    EXPECT_EQ(shield.mbox3D.zmin, 12.0f);
    EXPECT_EQ(shield.mbox3D.zmax, 42.0f);
    EXPECT_NEAR(shield.mplaneTop.ComputeZ(0, 0), 42.0f, 1e-3f);
    EXPECT_TRUE(shield.mboxGround.IsInside(before));
    // The right edge is 300 + 20 ahead + 2 half depth = 322.
    EXPECT_NEAR(shield.mboxGround.GetBottomRight().x, 322.0f, 1e-4f);
}

TEST_F(VLSightObstacleTest, TranslateMovesCornersPlanesAndBoxesButNotTheFootprint) {
    WriteObstacle(Slab());
    VLSightObstacle moved, lifted;
    ReadObstacle(moved);
    ReadObstacle(lifted);
    const KXGeoBoundingBox2D screen = moved.mboxScreen, ground = moved.mboxGround;
    // The two overloads differ only in the heights: the flat vector leaves them alone, the 3-D one
    // lifts tops and bottoms alike.
    moved.Translate(KXGeoVector2D(5, -3));
    lifted.Translate(KXGeoVector3D(5, -3, 10));
    for (const VLSightObstacle* obstacle : {&moved, &lifted}) {
        const float dz = obstacle == &lifted ? 10.0f : 0.0f;
        EXPECT_EQ(obstacle->mlistPoints[1], (VLObstaclePoint{105, -3, 30 + dz, dz}));
        EXPECT_EQ(obstacle->mpolygonGround.Get(1), KXGeoPoint2D(100, 0)) << "the footprint stays";
        // (55, 7) is the point (50, 10) after the move by (5, -3), so the slope must give the same
        // 25 there, plus the lift.
        EXPECT_NEAR(obstacle->mplaneTop.ComputeZ(55, 7), 25.0f + dz, 1e-4f);
        EXPECT_NEAR(obstacle->mplaneBottom.ComputeZ(55, 7), dz, 1e-4f);
        EXPECT_EQ(obstacle->mbox3D.xmin, 5.0f);
        EXPECT_EQ(obstacle->mbox3D.ymax, 47.0f);
        EXPECT_EQ(obstacle->mbox3D.zmax, 30.0f + dz);
        EXPECT_EQ(obstacle->mboxGround, ground + KXGeoVector2D(5, -3));
        // A lift moves the drawn box up the screen, so the rise is taken off y: -3 - 10 = -13 for
        // the lifted obstacle. The ground box ignores it.
        EXPECT_EQ(obstacle->mboxScreen, screen + KXGeoVector2D(5, -3 - dz));
    }
}

TEST_F(VLSightObstacleTest, TheGeometrySavesAndLoadsIntoAnObstacleWithItsCorners) {
    WriteObstacle(Slab());
    VLSightObstacle saved, loaded;
    ReadObstacle(saved);
    // Read first so that it has three corners: the geometry stream stores no corner count, and
    // Serialize fills the corners that are already there.
    ReadObstacle(loaded);
    // These changes set the saved obstacle apart from the freshly read one, so the comparisons
    // below cannot pass on old values. The footprint needs its own change because Translate leaves
    // it alone.
    saved.Translate(KXGeoVector3D(7, 8, 9));
    saved.mpolygonGround.Set(KXGeoPoint2D(-1, -2), 2);
    saved.mbOnGround = false;
    {
        // The inner block closes the file before its size is read.
        KXFile file("geometry.bin", KXFile::ModeWrite);
        EXPECT_TRUE(saved.Serialize(file));
    }
    // Per corner 4 floats and the vertex; two 88-byte planes; the 3-D box; two boxes with their
    // flags; the on-ground byte.
    EXPECT_EQ(std::filesystem::file_size("geometry.bin"), 3u * 24 + 2 * 88 + 24 + 2 * 17 + 1);
    {
        KXFile file("geometry.bin", KXFile::ModeRead);
        // The same call both saves and loads; the mode the file was opened in decides which.
        EXPECT_TRUE(loaded.Serialize(file));
    }
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(loaded.mlistPoints[i], saved.mlistPoints[i]);
    EXPECT_EQ(loaded.mpolygonGround.Get(2), KXGeoPoint2D(-1, -2));
    EXPECT_EQ(loaded.mplaneTop.GetC(), saved.mplaneTop.GetC());
    EXPECT_EQ(loaded.mplaneBottom.GetP1().z, saved.mplaneBottom.GetP1().z);
    EXPECT_EQ(loaded.mbox3D.zmax, saved.mbox3D.zmax);
    EXPECT_EQ(loaded.mboxGround, saved.mboxGround);
    EXPECT_EQ(loaded.mboxScreen, saved.mboxScreen);
    EXPECT_FALSE(loaded.mbOnGround);
    const std::vector<char> bytes = zrtest::ReadFileBytes("geometry.bin");
    {
        KXFile file("again.bin", KXFile::ModeWrite);
        EXPECT_TRUE(loaded.Serialize(file));
    }
    // Writing the loaded obstacle again and comparing the bytes also covers the stored values that
    // are not checked one by one above.
    EXPECT_EQ(zrtest::ReadFileBytes("again.bin"), bytes);

    // A stream that ends early: inside a corner, inside a plane, at the last byte.
    for (const size_t length : {size_t{10}, size_t{100}, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        // After the first pass this makes the file longer again, and the added bytes are zeros.
        // Only the length matters here, not the content.
        std::filesystem::resize_file("again.bin", length);
        VLSightObstacle cut;
        ReadObstacle(cut);
        // Opened after ReadObstacle, so the log holds only what Serialize reports.
        zrtest::ReportLog reports;
        KXFile file("again.bin", KXFile::ModeRead);
        EXPECT_FALSE(cut.Serialize(file));
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and leaves the reason open.
        EXPECT_EQ(reports.mvecReports[0].mstrMessage.rfind("Serialize failed reason is ", 0), 0u);
        // An early end is reported and answered with false, in contrast to a truncated obstacle
        // record, which is fatal.
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    }
}

TEST_F(VLSightObstacleTest, ACachedViewRadiusAnswersItsViewerDuringItsFrameOnly) {
    MakeGrid(2, 2, 1);
    int first = 0, second = 0;
    // The integers only lend two distinct addresses; the test uses them as identities and never as
    // actors.
    auto* viewer = reinterpret_cast<VLElementActorNPC*>(&first);
    auto* other = reinterpret_cast<VLElementActorNPC*>(&second);
    VLSightObstacle obstacle;
    EXPECT_EQ(obstacle.GetLastViewedRadius(viewer), 0.0f) << "nothing stored";
    mEngine.mulFrameCounter = 41;
    obstacle.SetLastViewedRadius(viewer, 250.0f);
    // The ground's radius is kept in static members, apart from the one in each obstacle, so the
    // two stores hold different viewers at the same time.
    VLSightObstacle::SetLastViewedRadiusGround(other, 120.0f);
    EXPECT_EQ(obstacle.mulTimeViewed, 41u);
    EXPECT_EQ(obstacle.GetLastViewedRadius(viewer), 250.0f);
    EXPECT_EQ(obstacle.GetLastViewedRadius(other), 0.0f);
    EXPECT_EQ(VLSightObstacle::GetLastViewedRadiusGround(other), 120.0f);
    EXPECT_EQ(VLSightObstacle::GetLastViewedRadiusGround(viewer), 0.0f);
    // Moving the frame on by one is enough to make both entries stale; nothing has to clear them.
    mEngine.mulFrameCounter = 42;
    EXPECT_EQ(obstacle.GetLastViewedRadius(viewer), 0.0f);
    EXPECT_EQ(VLSightObstacle::GetLastViewedRadiusGround(other), 0.0f);
    // Stored afresh in the current frame, so the zeros after the reset come from the reset and not
    // from the frame having passed.
    obstacle.SetLastViewedRadius(viewer, 90.0f);
    VLSightObstacle::SetLastViewedRadiusGround(other, 80.0f);
    obstacle.ResetLastViewed();
    VLSightObstacle::ResetLastViewedGround();
    EXPECT_EQ(obstacle.GetLastViewedRadius(viewer), 0.0f);
    EXPECT_EQ(obstacle.mpLastViewer, nullptr);
    EXPECT_EQ(VLSightObstacle::GetLastViewedRadiusGround(other), 0.0f);
    // The static pointer outlives the test, so clearing it also keeps it from holding the address
    // of a local variable.
    EXPECT_EQ(VLSightObstacle::mpLastViewerGround, nullptr);
}

class VLSightObstacleDisplayTest : public DrawManagerFixture {
protected:
    // A 16-bit surface of 64 x 48 pixels. Lit and Draw repeat these sizes, so all three must
    // change together.
    void SetUp() override { Open(16, 64, 48); }

    // The lit pixels of the screen.
    std::set<std::pair<int, int>> Lit() {
        std::set<std::pair<int, int>> lit;
        const std::vector<uint16_t> pixels = Read(0);
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != 0) lit.emplace(static_cast<int>(i % 64), static_cast<int>(i / 64));
        return lit;
    }
    std::set<std::pair<int, int>> Draw(const VLSightObstacle& obstacle, const KXGeoBoundingBox2D& view, float zoom) {
        // Blackens the surface first, otherwise the outline of an earlier call would still count
        // as lit.
        Write(0, std::vector<uint16_t>(64 * 48, 0));
        obstacle.Display(mpManager.get(), 0, view, zoom, 0xFFFF);
        return Lit();
    }
};

// A square block on (10, 30)-(20, 40), 10 high.
VLSightObstacle* Block(VLSightObstacle& obstacle) {
    // Fills corners and footprint by hand, without planes or boxes, so the outline expected below
    // follows from the corners alone.
    for (const KXGeoPoint2D corner : {KXGeoPoint2D(10, 30), KXGeoPoint2D(20, 30), KXGeoPoint2D(20, 40),
                                      KXGeoPoint2D(10, 40)}) {
        obstacle.mlistPoints.InsertLast(VLObstaclePoint{corner.x, corner.y, 10, 0});
        obstacle.mpolygonGround.AddLast(corner);
    }
    return &obstacle;
}

TEST_F(VLSightObstacleDisplayTest, TheOutlineShowsTheEdgesOfEveryCornerAndMovesWithTheObstacle) {
    VLSightObstacle obstacle;
    Block(obstacle);
    const KXGeoBoundingBox2D view(0, 0, 63, 47);
    const std::set<std::pair<int, int>> lit = Draw(obstacle, view, 1.0f);
    // The top face spans rows 30 - 10 = 20 to 40 - 10 = 30 and the front face rows 30 to 40. The
    // front edge of the top and the rear edge of the base both fall on row 30.
    for (const std::pair<int, int>& pixel : {std::make_pair(15, 20), std::make_pair(15, 30), std::make_pair(15, 40),
                                            std::make_pair(10, 25), std::make_pair(20, 35), std::make_pair(20, 25)})
        EXPECT_EQ(lit.count(pixel), 1u) << pixel.first << "," << pixel.second;
    EXPECT_EQ(lit.count({15, 35}), 0u) << "inside";
    EXPECT_EQ(lit.count({15, 25}), 0u) << "inside";

    // Lifted by 10 and moved 5 to the right, the outline is drawn 10 pixels higher, 5 further.
    obstacle.Translate(KXGeoVector3D(5, 0, 10));
    std::set<std::pair<int, int>> expected;
    for (const auto& [x, y] : lit) expected.emplace(x + 5, y - 10);
    EXPECT_EQ(Draw(obstacle, view, 1.0f), expected);

    // A view whose corner is (4, 2), at zoom 2: the outline is moved by the corner, then doubled,
    // and clipped.
    const std::set<std::pair<int, int>> zoomed = Draw(obstacle, KXGeoBoundingBox2D(4, 2, 30, 30), 2.0f);
    // After the move the rear edge of the top lies on row 30 - 20 = 10 from x 15 to 25. Its point
    // (20, 10) lands on (32, 16). The front bottom edge, on row 30, would land on row 56, past the
    // surface's 48 rows.
    EXPECT_EQ(zoomed.count({(20 - 4) * 2, (10 - 2) * 2}), 1u);
    for (const auto& [x, y] : zoomed) EXPECT_LE(x, (30 - 4) * 2);
}

}  // namespace
