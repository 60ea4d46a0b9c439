// The lines and points the grid derives from sectors, and the static repulsive points of scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLLinePatch.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXListAutoDelete.h"

using levelmaptest::LevelMapTest;
using levelmaptest::MakeSector;

namespace {

using VLSectorLinesTest = LevelMapTest;

// Both lists hold the same corners in opposite order. Along kSquare the successive edges (100, 0)
// and (0, 100) have the positive cross product 10000, along kSquareReversed it is negative, and
// that turn decides which corners get a repulsive point.
const std::initializer_list<KXGeoPoint2D> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const std::initializer_list<KXGeoPoint2D> kSquareReversed = {{0, 100}, {100, 100}, {100, 0}, {0, 0}};

using Points = std::vector<std::unique_ptr<VLRepulsivePoint>>;

// CreateRepulsivePoints fills a list of raw pointers that the caller has to delete, so they move
// into unique_ptrs here. The order is kept because tests index the result.
Points Corners(const VLFastFindGrid& grid, VLSector* sector) {
    KXList<VLRepulsivePoint*> points;
    grid.CreateRepulsivePoints(points, sector);
    Points result;
    for (int32_t i = 0; i < points.GetSize(); ++i) result.emplace_back(points[i]);
    return result;
}

// The lines of the layer's list.
std::vector<VLLine*> LayerLines(const VLFastFindGrid& grid, uint16_t layer) {
    // The vector copies the pointers while the lines stay the grid's, so nothing may be deleted
    // through it. The order follows the AddSectorLines calls, and tests tell sectors apart by
    // index on that basis.
    const VLgridLayer* record = grid.GetLayer(layer);
    return std::vector<VLLine*>(record->mLines.begin(), record->mLines.end());
}

}  // namespace

// An obstacle gets a point where a corner sticks out into the ground around it, whereas a walkable
// area needs the opposite turn, as its ground is on the inside. A square turns the same way at all
// four corners, so the answer is 4 or 0.
TEST_F(VLSectorLinesTest, CornerPointsDependOnTheTurnAndOnWhetherTheSectorIsWalkable) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    const struct {
        VLsectorType type;
        bool reversed;
        size_t corners;
    } rows[] = {
        {VLsectorTypeMotion | VLsectorTypeWalkable, false, 0},
        {VLsectorTypeMotion | VLsectorTypeWalkable, true, 4},
        {VLsectorTypeMotion, false, 4},
        {VLsectorTypeMotion, true, 0},
    };
    for (const auto& row : rows) {
        std::unique_ptr<VLSector> sector(MakeSector(row.type, row.reversed ? kSquareReversed : kSquare));
        EXPECT_EQ(Corners(grid, sector.get()).size(), row.corners) << row.type << " " << row.reversed;
    }
}

// The walk starts at vertex 1 and takes vertex 0 last, when the polygon closes. Code that pairs
// points with vertices by index must allow for that shift of one.
TEST_F(VLSectorLinesTest, CornersComeInTheOrderOneTwoZeroWithTheirActionFields) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    std::unique_ptr<VLSector> triangle(MakeSector(VLsectorTypeMotion, {{0, 0}, {100, 0}, {0, 100}}));
    const Points corners = Corners(grid, triangle.get());
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(*corners[0], KXGeoPoint2D(100, 0));
    EXPECT_EQ(*corners[1], KXGeoPoint2D(0, 100));
    EXPECT_EQ(*corners[2], KXGeoPoint2D(0, 0));
    // Corner 1: edges (100, 0) in and (-100, 100) out, their normals GetNormal(false, 1) = (y, -x).
    EXPECT_EQ(corners[0]->mvNormalA, KXGeoPoint2D(0, -100));
    // (y, -x) of the outgoing edge (-100, 100) is (100, 100). Both normals keep the length of
    // their edge, 100 and about 141, unlike the unit normals of the repulsive lines.
    EXPECT_EQ(corners[0]->mvNormalB, KXGeoPoint2D(100, 100));
    for (const auto& point : corners) {
        EXPECT_EQ(point->meType, VLpointTypeRepulsive);  // the action field cleared bit 4
        EXPECT_EQ(point->mfInner, 0.0f);
        EXPECT_EQ(point->mfOuter, 5.0f);
    }
}

// At (50, 0) the edges in and out are both (50, 0), so their cross product is 0 and the corner is
// dropped. It is vertex 1, where the walk starts, so the first point comes from vertex 2, (100,
// 0).
TEST_F(VLSectorLinesTest, StraightCornersAndTooSmallPolygonsGetNoPoint) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    std::unique_ptr<VLSector> withStraight(MakeSector(VLsectorTypeMotion, {{0, 0}, {50, 0}, {100, 0}, {0, 100}}));
    const Points corners = Corners(grid, withStraight.get());
    ASSERT_EQ(corners.size(), 3u);  // not at (50, 0)
    EXPECT_EQ(*corners[0], KXGeoPoint2D(100, 0));
    std::unique_ptr<VLSector> segment(MakeSector(VLsectorTypeMotion, {{0, 0}, {50, 0}}));
    EXPECT_TRUE(Corners(grid, segment.get()).empty());
}

TEST_F(VLSectorLinesTest, AddSectorPointsRegistersTheCornersInTheLayerList) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 2);
    VLSector* obstacle = MakeSector(VLsectorTypeMotion, kSquare);
    grid.AddSector(obstacle, 1, true);
    grid.AddSectorPoints(obstacle, 1, false);
    grid.Finalize();
    EXPECT_EQ(grid.GetLayer(1)->mPoints.musCount, 4);
    KXListUnique<VLPoint*> found;
    grid.GetPoints(found, grid.GetCellIndex(1, 1, 1), VLpointTypeRepulsive);
    // Cells are 64 units wide, so cell (1, 1) spans 64 to 128 both ways. It holds (100, 100) with
    // its reach of 5, while the other three corners have a coordinate of 0 and lie in other cells.
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_EQ(*found[0], KXGeoPoint2D(100, 100));
}

TEST_F(VLSectorLinesTest, AMotionSectorMakesRepulsiveLinesAlongItsEdges) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 1);
    for (const bool walkable : {true, false}) {
        SCOPED_TRACE(walkable);
        VLSector* area =
            MakeSector(VLsectorTypeMotion | (walkable ? VLsectorTypeWalkable : 0) | VLsectorTypeMaterial, kSquare);
        // The flag has to be set before AddSectorLines, because the lines take it over when they
        // are made.
        area->mbActive = !walkable;
        grid.AddSectorLines(area, 0, true);
        grid.AddSector(area, 0, true);
    }
    grid.Finalize();
    const std::vector<VLLine*> lines = LayerLines(grid, 0);
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool walkable = i < 4;
        auto* line = dynamic_cast<VLRepulsiveLine*>(lines[i]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->meType, walkable ? 0x83u : 0x82u);
        EXPECT_EQ(line->mbActive, !walkable);
        EXPECT_EQ(line->musMotionArea, walkable ? 0 : 1);
        EXPECT_EQ(line->mfOuter, 5.0f);
    }
    // The first edge runs from the last vertex to the first; the normal of a walkable area's edge
    // turns clockwise from its direction, of an obstacle's anticlockwise.
    auto* first = static_cast<VLRepulsiveLine*>(lines[0]);
    EXPECT_EQ(first->GetFirstPoint(), KXGeoPoint2D(0, 100));
    EXPECT_EQ(first->GetSecondPoint(), KXGeoPoint2D(0, 0));
    EXPECT_EQ(first->mvDirection, KXGeoPoint2D(0, -1));
    EXPECT_EQ(first->mvNormal, KXGeoPoint2D(1, 0));
    EXPECT_EQ(static_cast<VLRepulsiveLine*>(lines[4])->mvNormal, KXGeoPoint2D(-1, 0));
}

TEST_F(VLSectorLinesTest, OtherSectorsMakeLinesOfTheirKind) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 1);
    // The address is invented and must not be dereferenced; the lines have to carry it over
    // unchanged from the sector's mpOwner.
    VLPatch* patch = reinterpret_cast<VLPatch*>(0x1000);  // only compared
    auto* patchSector = MakeSector<VLSectorPatch>(VLsectorTypePatch | VLsectorTypeWalkable, kSquare);
    patchSector->mpOwner = patch;
    VLSector* patchGeometry = MakeSector(VLsectorTypePatch | VLsectorTypeLayerGeometry, kSquare);
    VLSector* material = MakeSector(VLsectorTypeMaterial | VLsectorTypeEdgeLines, kSquare);
    material->mbActive = false;
    VLSector* border = MakeSector(VLsectorTypeBorderLines, kSquare);
    VLSector* plain = MakeSector(VLsectorTypePlane, kSquare);
    for (VLSector* sector : {static_cast<VLSector*>(patchSector), patchGeometry, material, border, plain}) {
        grid.AddSector(sector, 0, true);
        grid.AddSectorLines(sector, 0, true);
    }
    grid.Finalize();
    const std::vector<VLLine*> lines = LayerLines(grid, 0);
    ASSERT_EQ(lines.size(), 12u);  // the patch geometry and the plane make none
    for (size_t i = 0; i < 4; ++i) {
        auto* line = dynamic_cast<VLLinePatch*>(lines[i]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->meType, 0x49u);
        EXPECT_EQ(line->mpPatch, patch);
        // A patch line names its patch in mpPatch and leaves mpOwner null, whereas material and
        // border lines name their sector in mpOwner. Code that follows mpOwner has to allow for
        // null.
        EXPECT_EQ(line->mpOwner, nullptr);
    }
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(lines[i]->meType, 0x28u);
        EXPECT_EQ(lines[i]->mpOwner, material);
        EXPECT_FALSE(lines[i]->mbActive);
    }
    for (size_t i = 8; i < 12; ++i) {
        EXPECT_EQ(lines[i]->meType, 0x808u);
        EXPECT_EQ(lines[i]->mpOwner, border);
        EXPECT_TRUE(lines[i]->mbActive);
    }
    EXPECT_EQ(lines[9]->GetFirstPoint(), KXGeoPoint2D(0, 0));
    EXPECT_EQ(lines[9]->GetSecondPoint(), KXGeoPoint2D(100, 0));
}

TEST_F(VLSectorLinesTest, LinesOutsideTheLayerListAreStillTheGrids) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    VLSector* area = MakeSector(VLsectorTypeMotion | VLsectorTypeWalkable, kSquare);
    grid.AddSector(area, 0, true);
    // The last argument false keeps the lines out of the layer's list but still enters them in the
    // cells.
    grid.AddSectorLines(area, 0, false);
    grid.Finalize();
    EXPECT_EQ(grid.GetLayer(0)->mLines.musCount, 0);
    KXListUnique<VLLine*> found;
    grid.GetLines(found, grid.GetCellIndex(0, 0, 0), VLlineTypeRepulsive);
    // Cell (0, 0) covers 0 to 64 both ways and is touched by the edges along x = 0 and y = 0. The
    // other two lie at 100, beyond it even with their reach of 5.
    EXPECT_EQ(found.GetSize(), 2);  // deleted with the grid (the sanitizer build checks the leak)
}

// The polygon alone is enough here: a plane sector gets no lines from AddSectorLines but four from
// this call. Lacking the walkable flag it counts as an obstacle, and 0xFFFF stands for no motion
// area. The auto-delete list owns the lines.
TEST_F(VLSectorLinesTest, CreateRepulsiveLinesMakesLinesForAnySectorWithoutItsId) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    std::unique_ptr<VLSector> footprint(MakeSector(VLsectorTypePlane, kSquare));
    footprint->mbActive = false;
    KXListAutoDelete<VLRepulsiveLine*> lines;
    grid.CreateRepulsiveLines(lines, footprint.get());
    ASSERT_EQ(lines.GetSize(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]->meType, 0x82u);
        EXPECT_EQ(lines[i]->musMotionArea, 0xFFFF);
        EXPECT_FALSE(lines[i]->mbActive);
    }
    EXPECT_EQ(lines[1]->mvNormal, KXGeoPoint2D(0, -1));
}

TEST_F(VLSectorLinesTest, SwitchingAnAreasLinesLeavesItsNeighbourAlone) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 2);
    VLSector* left = MakeSector(VLsectorTypeMotion | VLsectorTypeWalkable, {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    VLSector* right = MakeSector(VLsectorTypeMotion, {{50, 0}, {60, 0}, {60, 50}, {50, 50}});
    for (VLSector* sector : {left, right}) {
        grid.AddSector(sector, 0, true);
        grid.AddSectorLines(sector, 0, true);
    }
    VLSector* above = MakeSector(VLsectorTypeMotion, {{0, 0}, {50, 0}, {50, 50}});
    VLSector::ResetCounter();  // the same id as `left` on another layer
    grid.AddSector(above, 1, true);
    grid.AddSectorLines(above, 1, true);
    grid.Finalize();
    grid.SetLineForMotionSectorActive(false, 0, left);
    const std::vector<VLLine*> lines = LayerLines(grid, 0);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]->mbActive, i >= 4) << i;
    for (VLLine* line : LayerLines(grid, 1)) EXPECT_TRUE(line->mbActive);
    grid.SetLineForMotionSectorActive(true, 0, left);
    for (VLLine* line : LayerLines(grid, 0)) EXPECT_TRUE(line->mbActive);
}

// The flags are a bit mask over kinds of actor, and a search maps an actor code to its bit. Code
// 12 answers to bit 0, codes 20 and 0 to bits within 0xA, codes 4 and 7 to no bit used here.
TEST_F(VLSectorLinesTest, StaticRepulsivePointsActOnTheActorKindsOfTheirFlags) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 2);
    VLPointScript place;
    place.x = 100;
    place.y = 50;
    place.musLayer = 1;
    const uint32_t pcs = grid.AddStaticRepulsivePoint(&place, 2.0f, 8.0f, 0x1);
    const uint32_t soldiersAndZero = grid.AddStaticRepulsivePoint(&place, 2.0f, 8.0f, 0xA);
    EXPECT_EQ(soldiersAndZero, pcs + 1);
    // The outer radius is given as a distance beyond the inner one and stored as the sum, 2 + 8 =
    // 10.
    EXPECT_EQ(grid.GetStaticRepulsivePointArray()[0].mfOuter, 10.0f);
    EXPECT_EQ(grid.GetStaticRepulsivePointLayers()[1], 1);

    const KXGeoBoundingBox2D box(0, 0, 200, 200);
    const struct {
        uint32_t code;
        uint16_t layer;
        std::vector<uint32_t> ids;
    } rows[] = {
        {12, 1, {pcs}}, {20, 1, {soldiersAndZero}}, {0, 1, {soldiersAndZero}}, {4, 1, {}}, {7, 1, {}}, {12, 0, {}},
    };
    for (const auto& row : rows) {
        KXArray<VLRepulsivePoint*> found;
        // The result is true even when nothing is found, so a caller has to look at the array's
        // size.
        EXPECT_TRUE(grid.GetStaticRepulsivePoints(found, row.layer, box, row.code));
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < found.GetSize(); ++i) ids.push_back(found[i]->mulId);
        EXPECT_EQ(ids, row.ids) << row.code << " on " << row.layer;
    }
    KXArray<VLRepulsivePoint*> outside;
    // The box is compared with the point's position, not its reach: (100, 50) lies past x = 99,
    // and the radius of 10 that overlaps the box does not count.
    grid.GetStaticRepulsivePoints(outside, 1, KXGeoBoundingBox2D(0, 0, 99, 99), 12);
    EXPECT_EQ(outside.GetSize(), 0);

    // Deleting one leaves the other; deleting an id nobody holds changes nothing and is reported.
    zrtest::ReportLog reports;
    grid.DeleteStaticRepulsivePoint(pcs);
    EXPECT_TRUE(reports.mvecReports.empty());
    // A used id is as unknown as 12345, so a second deletion takes the same path: a report that is
    // not fatal, and no change to the arrays.
    grid.DeleteStaticRepulsivePoint(pcs);
    grid.DeleteStaticRepulsivePoint(12345);
    const std::string unknown = "ACHTUNG : Trying to delete inexisting static repulsive point (ID : ";
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{unknown + std::to_string(pcs) + ")", unknown + "12345)"}));
    for (const zrtest::Report& report : reports.mvecReports) {
        EXPECT_FALSE(report.mbFatal);
        EXPECT_EQ(report.mstrFile, "orrinvale/VLfastfindgrid");
    }
    // The points and their layers sit in two arrays matched by index, so a deletion must shorten
    // both. The remaining point moves to index 0 but keeps its id.
    ASSERT_EQ(grid.GetStaticRepulsivePointArray().GetSize(), 1);
    EXPECT_EQ(grid.GetStaticRepulsivePointArray()[0].mulId, soldiersAndZero);
    EXPECT_EQ(grid.GetStaticRepulsivePointLayers().GetSize(), 1);
}
