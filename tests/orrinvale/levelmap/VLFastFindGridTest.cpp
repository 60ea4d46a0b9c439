// The grid's cells, registration, ownership and finishing step.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"

using levelmaptest::LevelMapTest;
using levelmaptest::MakeSector;
using levelmaptest::Shape;

namespace {

using VLFastFindGridTest = LevelMapTest;

// The cells of a plane that hold the object, as "column,row" texts in cell order.
template <typename T>
std::vector<std::string> CellsOf(const VLFastFindGrid& grid, uint16_t layer, T* object) {
    // Asks every cell of the plane, spare rows included, with no wanted bits, so an inactive
    // object would be found in none. The order is row by row, left to right, and expected lists
    // must follow it.
    std::vector<std::string> cells;
    for (int32_t row = 0; row < grid.GetRows(); ++row) {
        for (int32_t column = 0; column < grid.GetWidth(); ++column) {
            KXListUnique<T*> found;
            const uint32_t cell = grid.GetCellIndex(layer, column, row);
            // Only a pointer typed exactly as VLSector takes this branch; every other type goes to
            // the line query, so a derived sector has to be passed as its base.
            if constexpr (std::is_same_v<T, VLSector>) {
                grid.GetSectors(found, cell, 0);
            } else {
                grid.GetLines(found, cell, 0);
            }
            if (found.Find(object, true) >= 0) cells.push_back(std::to_string(column) + "," + std::to_string(row));
        }
    }
    return cells;
}

// Objects that count their deletions.
int gDeleted = 0;
// The grid holds its objects by base pointer, so the count rises only because the destructor is
// virtual. Tests set the counter to 0 before they build anything.
struct CountedLine : VLLine {
    ~CountedLine() override { ++gDeleted; }
};
struct CountedPoint : VLPoint {
    ~CountedPoint() override { ++gDeleted; }
};
struct CountedSector : VLSector {
    ~CountedSector() override { ++gDeleted; }
};
struct CountedMaterial : VLSectorMaterial {
    ~CountedMaterial() override { ++gDeleted; }
};
struct CountedGate : VLGate {
    ~CountedGate() override { ++gDeleted; }
};

}  // namespace

TEST(VLFastFindGridCells, CoordinatesFallInCellsOf64UnitsCountedFromZero) {
    // The fraction is cut off towards zero first, then the whole number is divided by 64 rounding
    // down. So -0.99 becomes 0 and lies in cell 0, -64.99 becomes -64 and lies in cell -1, and -65
    // lies in cell -2. 32768 wraps to -32768, which is cell -512.
    const struct {
        float coordinate;
        int16_t cell;
    } rows[] = {
        {0.0f, 0},     {-0.99f, 0},   {63.99f, 0},   {64.0f, 1},     {127.9f, 1},      {-1.0f, -1},
        {-64.99f, -1}, {-65.0f, -2},  {32767.0f, 511}, {32768.0f, -512},  // past 32767 the low 16 bits wrap
    };
    for (const auto& row : rows) EXPECT_EQ(VLFastFindGrid::GetCell(row.coordinate), row.cell) << row.coordinate;
}

TEST_F(VLFastFindGridTest, SizesCountFourSpareRowsOutsideTheMapBounds) {
    VLFastFindGrid& grid = MakeGrid(5, 3, 2);
    EXPECT_EQ(grid.GetWidth(), 5);
    EXPECT_EQ(grid.GetRows(), 7);
    EXPECT_EQ(grid.GetLayerCount(), 2);
    // Three planes for two layers: one more lies above the top layer. Each has 3 + 4 rows of 5
    // cells, 105 in all.
    EXPECT_EQ(grid.GetCellCount(), 3u * 7 * 5);
    // The bounds count only the three rows of the map proper: 5 x 64 - 1 = 319 and 3 x 64 - 1 =
    // 191.
    EXPECT_EQ(grid.GetMapBounds(), KXGeoBoundingBox2D(0, 0, 319, 191));
    // Planes follow one another, and rows within a plane. This is index 104, the last cell.
    EXPECT_EQ(grid.GetCellIndex(2, 4, 6), (2u * 7 + 6) * 5 + 4);
    EXPECT_EQ(VLFastFindGrid::mvGridsetDiagonal, KXGeoPoint2D(64, 64));
}

TEST_F(VLFastFindGridTest, GetInsideGridClampsColumnsAndRowsIntoThePlane) {
    VLFastFindGrid& grid = MakeGrid(5, 3, 1);
    const struct {
        int16_t column, row, clampedColumn, clampedRow;
    } rows[] = {
        {-1, -1, 0, 0}, {0, 0, 0, 0}, {4, 6, 4, 6}, {5, 7, 4, 6}, {300, -300, 4, 0}, {2, 3, 2, 3},
    };
    for (const auto& row : rows) {
        // GetInsideGrid changes its arguments in place, so the table's values are copied first.
        // With 3 map rows, the last valid row is 6, a spare one.
        int16_t column = row.column;
        int16_t r = row.row;
        grid.GetInsideGrid(column, r);
        EXPECT_EQ(column, row.clampedColumn);
        EXPECT_EQ(r, row.clampedRow);
    }
}

TEST_F(VLFastFindGridTest, TheGridIsTheRunningInstanceWhileItLives) {
    {
        // The constructor enters the grid as the running instance and the destructor takes it out
        // again, so the pointer must not be used after the block.
        VLFastFindGrid grid;
        EXPECT_EQ(VLFastFindGrid::mpFastFindGrid, &grid);
        EXPECT_EQ(grid.GetLayerCount(), 0);
        EXPECT_FALSE(grid.IsFinalized());
    }
    EXPECT_EQ(VLFastFindGrid::mpFastFindGrid, nullptr);
}

TEST_F(VLFastFindGridTest, ASquareOfTwoByTwoCellsIsListedInExactlyThoseCells) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 1);
    // 100 / 64 lies in the second cell, so the square spans columns 0 and 1 and rows 0 and 1.
    VLSector* square = MakeSector(VLsectorTypeMotion, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    grid.AddSector(square, 0, true);
    grid.Finalize();
    EXPECT_EQ(CellsOf(grid, 0, square), (std::vector<std::string>{"0,0", "1,0", "0,1", "1,1"}));
}

TEST_F(VLFastFindGridTest, ASectorIsListedOnlyInTheCellsItsPolygonMeets) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 1);
    // A right triangle: its box spans 3 x 3 cells, its hypotenuse x + y = 190 passes below the
    // corners (2, 1), (1, 2) and (2, 2).
    VLSector* triangle = MakeSector(VLsectorTypeMotion, {{0, 0}, {190, 0}, {0, 190}});
    // The nearest corner of cell (2, 1) is (128, 64), whose sum 192 lies just beyond 190, so the
    // cell is left out. That of (1, 1) sums to 128 and lies well inside.
    grid.AddSector(triangle, 0, true);
    grid.Finalize();
    EXPECT_EQ(CellsOf(grid, 0, triangle), (std::vector<std::string>{"0,0", "1,0", "2,0", "0,1", "1,1", "0,2"}));
}

TEST_F(VLFastFindGridTest, ObjectsOffTheMapAreClampedIntoTheEdgeCells) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 2);
    // x = -1 lies in column -1, clamped to 0; x = 64 in column 1; x = -0.5 in column 0.
    VLPoint* left = new VLPoint(-1, 10, 0);
    VLPoint* border = new VLPoint(64, 10, 0);
    VLPoint* nearZero = new VLPoint(-0.5f, 10, 0);
    // Lies beyond both edges, so it lands in the last column, 3, and the last spare row, 7, not in
    // the last map row.
    VLPoint* farAway = new VLPoint(5000, 5000, 0);
    for (VLPoint* point : {left, border, nearZero, farAway}) grid.AddPoint(point, 1, true);
    // A line reaching past the bottom right: the last column, the last spare row.
    VLLine* line = new VLLine(KXGeoPoint2D(200, 460), KXGeoPoint2D(1000, 470));
    grid.AddLine(line, 1, true);
    // A sector reaching past the right edge; one wholly past it meets no cell's square.
    VLSector* beyond = MakeSector(VLsectorTypeMotion, {{200, 10}, {400, 10}, {400, 40}});
    // The map ends at x = 256. Clamping the box would put this triangle in column 3, but its
    // polygon starts at 300 and misses that cell's square, so no cell lists it. Points have no
    // such test and are always kept at the edge.
    VLSector* outside = MakeSector(VLsectorTypeMotion, {{300, 10}, {400, 10}, {400, 40}});
    grid.AddSector(outside, 1, true);
    grid.AddSector(beyond, 1, true);
    grid.Finalize();

    auto pointsIn = [&](int32_t column, int32_t row) {
        KXListUnique<VLPoint*> found;
        grid.GetPoints(found, grid.GetCellIndex(1, column, row), 0);
        return found;
    };
    KXListUnique<VLPoint*> first = pointsIn(0, 0);
    // Both points fall in cell (0, 0), and the cell gives them in the order of registration, not
    // by position.
    ASSERT_EQ(first.GetSize(), 2);
    EXPECT_EQ(first[0], left);
    EXPECT_EQ(first[1], nearZero);
    EXPECT_EQ(pointsIn(1, 0).Find(border, true), 0);
    EXPECT_EQ(pointsIn(3, 7).Find(farAway, true), 0);
    EXPECT_EQ(CellsOf(grid, 1, line), (std::vector<std::string>{"3,7"}));
    EXPECT_EQ(CellsOf(grid, 1, beyond), (std::vector<std::string>{"3,0"}));
    EXPECT_TRUE(CellsOf(grid, 0, beyond).empty());
    EXPECT_TRUE(CellsOf(grid, 1, outside).empty());
}

TEST_F(VLFastFindGridTest, TheSectorTableIsIndexedByIdsAndGrowsWithNullEntries) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    VLSector* first = MakeSector(VLsectorTypeMotion, {{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(first->GetId(), 0);
    grid.AddSector(first, 0, true);

    // Makes the next sector take id 4, so ids 1 to 3 have no sector and the table must fill the
    // gap with null.
    gswTotalNumberOfSectors = 4;
    VLSector* fourth = MakeSector(VLsectorTypeMotion, {{20, 0}, {30, 0}, {30, 10}});
    grid.AddSector(fourth, 0, true);
    const KXArray<VLSector*>& table = grid.GetSectorTable();
    ASSERT_EQ(table.GetSize(), 5);
    EXPECT_EQ(table[0], first);
    for (int32_t id = 1; id < 4; ++id) EXPECT_EQ(table[id], nullptr);
    EXPECT_EQ(grid.GetSectorById(4), fourth);
    // An id past the end of the table gives null, just as a gap inside it does.
    EXPECT_EQ(grid.GetSectorById(5), nullptr);

    // A second sector of id 0 replaces the first in the table; both stay in the cells.
    VLSector::ResetCounter();
    VLSector* again = MakeSector(VLsectorTypeMotion, {{0, 0}, {20, 0}, {20, 20}});
    grid.AddSector(again, 0, true);
    EXPECT_EQ(grid.GetSectorById(0), again);
    grid.Finalize();
    KXListUnique<VLSector*> found;
    // The cell is filled from the registrations and not from the table, so the first sector,
    // displaced from entry 0, is still found.
    grid.GetSectors(found, grid.GetCellIndex(0, 0, 0), 0);
    ASSERT_EQ(found.GetSize(), 3);
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], fourth);
    EXPECT_EQ(found[2], again);
}

TEST_F(VLFastFindGridTest, ASectorWithoutVerticesIsOnlyEnteredInTheTable) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    // It still takes id 0, which is why it has a place in the table. Having no polygon, it reaches
    // neither the layer's list nor a cell, although the call asks for listing.
    VLSector* empty = new VLSector(VLsectorTypeMotion);
    grid.AddSector(empty, 0, true);
    grid.Finalize();
    EXPECT_EQ(grid.GetSectorById(0), empty);
    EXPECT_EQ(grid.GetLayer(0)->mSectors.musCount, 0);
    for (uint32_t cell = 0; cell < grid.GetCellCount(); ++cell) EXPECT_EQ(grid.GetBlock(cell)->mSectors.musCount, 0);
}

TEST_F(VLFastFindGridTest, ObstaclesAreRegisteredOnLayerZeroWhateverTheLayerGiven) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 2);
    auto* obstacle = new VLSightObstacle();
    for (const KXGeoPoint2D& corner : {KXGeoPoint2D(70, 10), KXGeoPoint2D(90, 10), KXGeoPoint2D(90, 30)}) {
        // The ground polygon and its box are separate fields, and both are filled by hand here.
        // The corners from x = 70 to 90 lie in column 1, row 0.
        obstacle->mpolygonGround.AddLast(corner);
        obstacle->mboxGround.Expand(corner);
    }
    // Asks for layer 1 on purpose; the cell and the layer list that receive the obstacle both
    // belong to layer 0.
    grid.AddObstacle(obstacle, 1, true);
    grid.Finalize();
    KXListUnique<VLSightObstacle*> found;
    grid.GetObstacles(found, grid.GetCellIndex(0, 1, 0), 0);
    EXPECT_EQ(found.GetSize(), 1);
    grid.GetObstacles(found, grid.GetCellIndex(1, 1, 0), 0);
    grid.GetObstacles(found, grid.GetCellIndex(0, 0, 0), 0);
    EXPECT_EQ(found.GetSize(), 1);
    EXPECT_EQ(grid.GetLayer(0)->mObstacles.musCount, 1);
    EXPECT_EQ(grid.GetLayer(1)->mObstacles.musCount, 0);
}

TEST_F(VLFastFindGridTest, FinishingGivesExactCountsInRegistrationOrderAndNoArrayForEmptyCells) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    VLPoint* a = new VLPoint(10, 10, 0);
    VLPoint* b = new VLPoint(20, 20, 0);
    VLPoint* unlisted = new VLPoint(30, 30, 0);
    grid.AddPoint(a, 0, true);
    grid.AddPoint(b, 0, true);
    // The last argument decides on the layer's list alone; the cell takes the point either way. It
    // also leaves the point with the test, which has to delete it after the grid's last use.
    grid.AddPoint(unlisted, 0, false);
    grid.AddPoint(a, 0, false);  // registered twice: listed twice in the cell
    grid.Finalize();
    EXPECT_TRUE(grid.IsFinalized());

    const VLgridBlock* cell = grid.GetBlock(grid.GetCellIndex(0, 0, 0));
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->mPoints.musCount, 4);
    EXPECT_EQ(std::vector<VLPoint*>(cell->mPoints.begin(), cell->mPoints.end()),
              (std::vector<VLPoint*>{a, b, unlisted, a}));
    KXListUnique<VLPoint*> found;
    grid.GetPoints(found, grid.GetCellIndex(0, 0, 0), 0);
    // The cell keeps four entries, with one point twice, but the query fills a unique list, so
    // three remain.
    EXPECT_EQ(found.GetSize(), 3);

    const VLgridLayer* layer = grid.GetLayer(0);
    ASSERT_EQ(layer->mPoints.musCount, 2);
    EXPECT_EQ(layer->mPoints.mpObjects[0], a);
    EXPECT_EQ(layer->mPoints.mpObjects[1], b);
    // Starts at 1 because cell 0 holds the points, and runs on through the plane above the layer.
    // An empty cell has a null array, so its count must be looked at before its objects.
    for (uint32_t index = 1; index < grid.GetCellCount(); ++index) {
        const VLgridBlock* empty = grid.GetBlock(index);
        EXPECT_EQ(empty->mPoints.musCount, 0);
        EXPECT_EQ(empty->mPoints.mpObjects, nullptr);
        EXPECT_EQ(empty->mLines.mpObjects, nullptr);
        EXPECT_EQ(empty->mSectors.mpObjects, nullptr);
        EXPECT_EQ(empty->mObstacles.mpObjects, nullptr);
        EXPECT_EQ(empty->mMasks.mpObjects, nullptr);
    }
    // One past the last valid index: the lookup answers null and does not read beyond the cells.
    EXPECT_EQ(grid.GetBlock(grid.GetCellCount()), nullptr);
    EXPECT_EQ(grid.GetLayer(2), nullptr);
    delete unlisted;  // registered without the layer list: not the grid's
}

TEST_F(VLFastFindGridTest, CellQueriesTakeActiveObjectsHoldingEveryWantedBit) {
    VLFastFindGrid& grid = MakeGrid(1, 1, 1);
    struct Row {
        VLlineType type;
        bool active;
    };
    // A line matches when its type holds all the wanted bits; further bits do no harm. Wanted 0x82
    // takes 0x82 and 0x83 but neither 0x2 nor 0x80, and 0x81 takes 0x83 alone. Wanted 0 asks for
    // nothing and so takes each active line. Entry 3 is inactive and never appears.
    const Row rows[] = {{0x2, true}, {0x82, true}, {0x83, true}, {0x82, false}, {0x80, true}};
    std::vector<VLLine*> lines;
    for (const Row& row : rows) {
        lines.push_back(new VLLine(KXGeoPoint2D(1, 1), KXGeoPoint2D(5, 5), row.type));
        lines.back()->mbActive = row.active;
        grid.AddLine(lines.back(), 0, true);
    }
    grid.Finalize();
    const struct {
        VLlineType wanted;
        std::vector<int> expected;
    } queries[] = {{0, {0, 1, 2, 4}}, {0x2, {0, 1, 2}}, {0x82, {1, 2}}, {0x81, {2}}, {0x100, {}}};
    for (const auto& query : queries) {
        KXListUnique<VLLine*> found;
        grid.GetLines(found, 0, query.wanted);
        std::vector<VLLine*> expected;
        for (int index : query.expected) expected.push_back(lines[index]);
        std::vector<VLLine*> got;
        for (int32_t i = 0; i < found.GetSize(); ++i) got.push_back(found[i]);
        EXPECT_EQ(got, expected) << std::hex << query.wanted;
    }
    // The list is appended to, never emptied, and keeps no object twice.
    KXListUnique<VLLine*> list;
    // The line of type 0x80 is in the list already, so the query adds only the lines of types 0x82
    // and 0x83, which makes three.
    list.InsertLast(lines[4]);
    grid.GetLines(list, 0, 0x80);
    EXPECT_EQ(list.GetSize(), 3);
    // A cell index outside the grid gives nothing.
    grid.GetLines(list, grid.GetCellCount(), 0);
    EXPECT_EQ(list.GetSize(), 3);
}

TEST_F(VLFastFindGridTest, FinishingPreparesShadowSectorsOnlyAtFogAndNight) {
    for (const uint32_t ambiance : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(ambiance);
        VLSector::ResetCounter();
        mEngine.mulAmbiance = ambiance;
        VLFastFindGrid& grid = MakeGrid(4, 4, 1);
        auto* shadow = MakeSector<VLSectorShadow>(VLsectorTypeShadow, {{0, 0}, {40, 0}, {40, 20}, {0, 20}});
        shadow->musLayer = 0;
        grid.AddSector(shadow, 0, true);
        grid.Finalize();
        // The ambiance is a single bit, and just the values 2 and 4 lead to prepared shadows. In
        // the other two rounds centre, point and radius must stay at zero.
        const bool prepared = ambiance == 2 || ambiance == 4;
        EXPECT_EQ(shadow->mpointCentre, prepared ? KXGeoPoint2D(20, 10) : KXGeoPoint2D(0, 0));
        EXPECT_EQ(shadow->mpoint3D.x, prepared ? 20.0f : 0.0f);
        EXPECT_EQ(shadow->mpoint3D.y, prepared ? 10.0f : 0.0f);
        EXPECT_EQ(shadow->mpoint3D.z, 0.0f);
        // The centre is (20, 10), and every corner lies the square root of 20 x 20 + 10 x 10 = 500
        // away, about 22.36.
        EXPECT_FLOAT_EQ(shadow->mfMeanRadius, prepared ? std::sqrt(500.0f) : 0.0f);
    }
}

TEST_F(VLFastFindGridTest, AShadowOverAFloorPlaneIsLitFromTheFloorsHeight) {
    mEngine.mulAmbiance = 4;
    VLFastFindGrid& grid = MakeGrid(4, 4, 1);
    // A floor whose top is the plane z = 0.5 y + 10: drawn height (a x + b y + c) / (1 - b).
    auto* floor = new VLSightObstacle(VLsightObstacleTypeFloor);
    floor->mplaneTop.SetPoints(KXGeoPoint3D(0, 0, 10), KXGeoPoint3D(100, 0, 10), KXGeoPoint3D(0, 100, 60));
    floor->mplaneTop.InitializeAll();
    auto* plane = MakeSector<VLSectorPlane>(VLsectorTypePlane, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    plane->mpOwner = floor;
    // Covers the same ground and is registered first, but has no owner set. The search for a floor
    // must pass over it because it is inactive.
    auto* inactive = MakeSector<VLSectorPlane>(VLsectorTypePlane, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    inactive->mbActive = false;
    auto* shadow = MakeSector<VLSectorShadow>(VLsectorTypeShadow, {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    shadow->musLayer = 0;
    grid.AddSector(inactive, 0, true);
    grid.AddSector(plane, 0, true);
    grid.AddSector(shadow, 0, true);
    grid.AddObstacle(floor, 0, true);
    grid.Finalize();
    // At (20, 20) this gives 20 / 0.5 + 0.1 = 40.1. The point's z is that height, and its y is the
    // ground's 20 plus the height, 60.1.
    const float height = (0.0f * 20 + 0.5f * 20 + 10.0f) / (1.0f - 0.5f) + 0.1f;
    EXPECT_EQ(shadow->mpoint3D.x, 20.0f);
    EXPECT_EQ(shadow->mpoint3D.y, 20.0f + height);
    EXPECT_EQ(shadow->mpoint3D.z, height);
}

TEST_F(VLFastFindGridTest, FinishingEmptiesTheMaterialTableAndKeepsItsUnusedSectors) {
    gDeleted = 0;
    {
        VLFastFindGrid& grid = MakeGrid(2, 2, 1);
        auto* used = MakeSector<CountedMaterial>(VLsectorTypeMaterial, {{0, 0}, {10, 0}, {10, 10}});
        auto* unused = MakeSector<CountedMaterial>(VLsectorTypeMaterial, {{0, 0}, {10, 0}, {10, 10}});
        grid.GetMaterials().InsertLast(used);
        // Entered in the material table alone, never registered as a sector, so nothing else would
        // keep it once the table is emptied. Finishing must hand it to the grid without deleting
        // it.
        grid.GetMaterials().InsertLast(unused);
        grid.AddSector(used, 0, true);
        grid.Finalize();
        EXPECT_EQ(grid.GetMaterials().GetSize(), 0);
        EXPECT_EQ(gDeleted, 0);
        // Destroys the grid before the count is checked: both materials are deleted now, the
        // unregistered one included.
        mpGrid.reset();
    }
    EXPECT_EQ(gDeleted, 2);
}

TEST_F(VLFastFindGridTest, TheGridDeletesWhatItOwnsOnceWhetherOrNotItWasFinished) {
    // The first round destroys a grid still being built, the second a finished one; what is owned
    // must not depend on that.
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        gDeleted = 0;
        VLFastFindGrid& grid = MakeGrid(2, 2, 2);
        auto* line = new CountedLine();
        grid.AddLine(line, 0, true);
        grid.AddLine(line, 1, true);  // listed on two layers: deleted once
        grid.AddPoint(new CountedPoint(), 2, true);
        auto* unlisted = new CountedPoint();
        grid.AddPoint(unlisted, 0, false);
        auto* sector = MakeSector<CountedSector>(VLsectorTypeMotion, {{0, 0}, {10, 0}, {10, 10}});
        grid.AddSector(sector, 1, false);  // the table owns it
        // Gives the next sector id 0 whatever came before. In the first round the sector above has
        // id 0 too and is displaced from the table, yet it must still be deleted with the grid.
        VLSector::ResetCounter();
        grid.AddSector(MakeSector<CountedSector>(VLsectorTypeMotion, {{0, 0}, {5, 0}, {5, 5}}), 0, true);
        auto* ground = new VLSightObstacle(VLsightObstacleTypeFloor);
        grid.GetProjectionAreas().InsertLast(ground);
        auto* mask = new VLMask();
        mask->mbox = KXGeoBoundingBox2D(0, 0, 100, 100);
        grid.AddMask(mask, 0, true);
        grid.AddMask(mask, 2, false);  // a projectile mask again above the top floor
        for (int i = 0; i < 2; ++i) {
            auto* gate = new CountedGate();
            gate->mpSectorA = sector;
            // The second gate has no sector on its B side. Finishing makes one link for the two
            // gates, and without finishing there is none.
            gate->mpSectorB = i == 0 ? grid.GetSectorById(0) : nullptr;
            grid.GetGates().InsertLast(gate);
        }
        if (finish) grid.Finalize();
        EXPECT_EQ(glistAllGateLinks.GetSize(), finish ? 1 : 0);
        mpGrid.reset();
        // The point registered without listing is not among the six. It is deleted after this
        // check, and the counter starts again at 0 in the next round.
        EXPECT_EQ(gDeleted, 6);  // the line, the listed point, both sectors, both gates
        EXPECT_EQ(glistAllGateLinks.GetSize(), 0);
        delete unlisted;
    }
}

TEST_F(VLFastFindGridTest, RegistrationOutsideTheBuildIsFatal) {
    // No layer count has been set, so there are no planes yet and even layer 0 is refused.
    EXPECT_FATAL_REPORT(
        {
            VLFastFindGrid grid;
            grid.SizeMap(2, 2);
            grid.AddPoint(new VLPoint(), 0, true);
        },
        "Registration on layer 0 of a level map of 0 planes");
    // One layer makes planes 0 and 1. Registering on plane 1 would be accepted, so 2 is the first
    // number outside.
    EXPECT_FATAL_REPORT(
        {
            VLFastFindGrid grid;
            grid.SizeMap(2, 2);
            grid.SetLayerCount(1);
            grid.AddLine(new VLLine(), 2, true);
        },
        "Registration on layer 2 of a level map of 2 planes");
    EXPECT_FATAL_REPORT(
        {
            VLFastFindGrid grid;
            grid.SizeMap(2, 2);
            grid.SetLayerCount(1);
            grid.Finalize();
            grid.AddSector(new VLSector(), 0, true);
        },
        "Registration in a level map already finalized");
    EXPECT_FATAL_REPORT(
        {
            VLFastFindGrid grid;
            grid.SetLayerCount(1);
            grid.SetLayerCount(1);
        },
        "The layer count of the level map is set twice");
}

TEST_F(VLFastFindGridTest, MoreThan65535ObjectsOfOneKindInACellIsFatal) {
    // 0x10000 is one more than the limit. A single point is enough, as a cell keeps repeated
    // registrations, and it is registered without listing because it lives on the stack and must
    // not be deleted by the grid.
    EXPECT_FATAL_REPORT(
        {
            VLFastFindGrid grid;
            grid.SizeMap(1, 1);
            grid.SetLayerCount(1);
            VLPoint point;
            for (int i = 0; i < 0x10000; ++i) grid.AddPoint(&point, 0, false);
            grid.Finalize();
        },
        "More than 65535 objects of one kind (65536) in a cell of the level map");
}
