// Sectors: ids, the sector record, the small kinds and the debug drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLSectorAssociated.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "tests/zozorev/geometry/GeoRecord.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/levelmap/LevelRecordWriter.h"

using levelmaptest::LevelMapTest;
using levelmaptest::MakeSector;
using levelmaptest::Shape;
using levelmaptest::WriteFile;

namespace {

using VLSectorTest = LevelMapTest;

// The flags and end values are not zero, so a reader that was off by a byte would show it in the
// coordinates.
void WriteSector(const std::vector<levelrecords::Vertex>& vertices) {
    WriteFile("sector.bin", [&](DataWriter& out) {
        levelrecords::Sector record;
        record.vertices = vertices;
        record.flags = 0xAB;
        record.end = 0xCD;
        EXPECT_TRUE(levelrecords::PutSector(out, record));
    });
}

// Coordinates are cut towards zero to whole numbers, so this text cannot reveal a fractional
// error.
std::string Vertices(const VLSector& sector) {
    std::string text;
    for (uint32_t i = 0; i < sector.Size(); ++i)
        text += (i ? " " : "") + std::to_string(static_cast<int>(sector.Get(i).x)) + "," +
                std::to_string(static_cast<int>(sector.Get(i).y));
    return text;
}

}  // namespace

TEST_F(VLSectorTest, EveryConstructorDrawsTheNextId) {
    VLSector first;
    EXPECT_EQ(first.GetId(), 0);
    EXPECT_EQ(first.meType, 0u);
    EXPECT_TRUE(first.mbActive);
    EXPECT_EQ(first.musLayer, 0xFFFF);
    EXPECT_FALSE(first.mbox.IsSomewhere());
    VLSector typed(VLsectorTypeMotion | VLsectorTypeWalkable);
    EXPECT_EQ(typed.GetId(), 1);
    EXPECT_EQ(typed.meType, 3u);
    Shape(typed, {{0, 0}, {10, 0}, {10, 10}});
    typed.mbActive = false;
    typed.musLayer = 2;
    typed.mulStateCondition = 0x30;
    // A copy is a sector of its own: it draws id 2 instead of taking over id 1, while type, active
    // flag, layer, state condition, box and vertices are carried over. Code that looks sectors up
    // by id must not expect a copy to stand in for its source.
    const VLSector copy(typed);
    EXPECT_EQ(copy.GetId(), 2);
    EXPECT_EQ(gswTotalNumberOfSectors, 3);
    EXPECT_EQ(copy.meType, 3u);
    EXPECT_FALSE(copy.mbActive);
    EXPECT_EQ(copy.musLayer, 2);
    EXPECT_EQ(copy.mulStateCondition, 0x30u);
    EXPECT_EQ(copy.mbox, typed.mbox);
    EXPECT_EQ(Vertices(copy), "0,0 10,0 10,10");
    // After a reset the ids start again from 0, so a new sector can share its id with one that is
    // still alive, as with first here.
    VLSector::ResetCounter();
    EXPECT_EQ(VLSector().GetId(), 0);
}

TEST_F(VLSectorTest, EachKindStartsWithItsTypeWord) {
    const struct {
        const char* name;
        std::unique_ptr<VLSector> sector;
        VLsectorType type;
    } rows[] = {
        {"plane", std::make_unique<VLSectorPlane>(), 0x20},
        {"patch", std::make_unique<VLSectorPatch>(), 0x4},
        {"associated", std::make_unique<VLSectorAssociated>(), 0x400},
        {"door", std::make_unique<VLSectorDoor>(), 0x1040},
        {"material", std::make_unique<VLSectorMaterial>(), 0x90},
        {"shadow", std::make_unique<VLSectorShadow>(), 0x4000},
    };
    // The rows own their sectors through unique_ptr and cannot be copied, hence the loop by
    // reference.
    for (const auto& row : rows) EXPECT_EQ(row.sector->meType, row.type) << row.name;
    EXPECT_EQ(VLSectorMaterial().mulMaterial, VLmaterialGround);
}

TEST_F(VLSectorTest, TheRecordFillsThePolygonAndTheBox) {
    WriteSector({{10, 20}, {-3, 40}, {70, 5}});
    EXPECT_EQ(std::filesystem::file_size("sector.bin"), 16u);
    KXFile file("sector.bin", KXFile::ModeRead);
    VLSector sector;
    // Three vertices of 4 bytes and 4 further bytes make 16. The coordinates are signed, and
    // without clamping -3 stays as it is.
    EXPECT_EQ(sector.InitializeFromProtoStream(file, false), 16u);
    EXPECT_EQ(Vertices(sector), "10,20 -3,40 70,5");
    // Each axis gives its own least and greatest value, x from -3 to 70 and y from 5 to 40, so a
    // corner of the box need not be a vertex.
    EXPECT_EQ(sector.mbox, KXGeoBoundingBox2D(-3, 5, 70, 40));
    EXPECT_TRUE(sector.IsSpeciesFinal());
}

TEST_F(VLSectorTest, ARecordWithoutVerticesReadsFourBytes) {
    WriteSector({});
    KXFile file("sector.bin", KXFile::ModeRead);
    VLSector sector;
    EXPECT_EQ(sector.InitializeFromProtoStream(file, true), 4u);
    EXPECT_EQ(sector.Size(), 0u);
    // With no vertex to take a box from, it must stay unset; a box at (0, 0) would give the empty
    // sector a place on the map.
    EXPECT_FALSE(sector.mbox.IsSomewhere());
}

// The axes are clamped separately, to 0 and to the grid's size, both limits included: (500, -1)
// becomes (192, 0) and (192, 384) stays. With cells of 64 units, 3 columns give 192.
TEST_F(VLSectorTest, ClampingKeepsVerticesOnTheGrid) {
    MakeGrid(3, 2, 1);  // 192 wide, 6 rows of cells (384) with the spare ones
    const struct {
        levelrecords::Vertex vertex;
        const char* clamped;
        const char* unclamped;
    } rows[] = {
        {{-5, 10}, "0,10", "-5,10"},
        {{500, -1}, "192,0", "500,-1"},
        {{192, 384}, "192,384", "192,384"},
        {{100, 1000}, "100,384", "100,1000"},
    };
    for (const auto& row : rows) {
        WriteSector({row.vertex});
        for (const bool clamp : {true, false}) {
            // Reading moves the file position, so the file is opened anew for each of the two
            // readings.
            KXFile file("sector.bin", KXFile::ModeRead);
            VLSector sector;
            sector.InitializeFromProtoStream(file, clamp);
            EXPECT_EQ(Vertices(sector), clamp ? row.clamped : row.unclamped);
        }
    }
}

TEST_F(VLSectorTest, ATruncatedRecordIsFatal) {
    WriteSector({{1, 2}, {3, 4}, {5, 6}});
    // The sizes have to fall, because resize_file pads with zeros when it enlarges a file and a
    // padded record would be long enough to read. At 15 bytes just the last of the 16 is missing,
    // and that already counts as truncated.
    for (const uint32_t size : {15u, 9u, 2u, 0u}) {  // cut shorter each time
        SCOPED_TRACE(size);
        std::filesystem::resize_file("sector.bin", size);
        EXPECT_FATAL_REPORT(
            {
                KXFile file("sector.bin", KXFile::ModeRead);
                VLSector().InitializeFromProtoStream(file, false);
            },
            "Truncated sector record");
    }
}

TEST_F(VLSectorTest, APlainSectorSavesNothingAndADoorSectorItsActiveFlag) {
    VLSector plain;
    EXPECT_TRUE(geotest::RecordOf(plain).empty());

    VLSectorDoor door;
    door.mbActive = false;
    const geotest::Bytes written = geotest::RecordOf(door);
    ASSERT_EQ(written.size(), 17u);  // the tag's digest and the flag
    EXPECT_EQ(written.back(), 0);
    VLSectorDoor loaded;
    EXPECT_TRUE(geotest::ReadRecord(written, loaded));
    EXPECT_FALSE(loaded.mbActive);
    // A saved part without its last byte makes the read return false, unlike a short sector
    // record, which is fatal.
    EXPECT_FALSE(geotest::ReadRecord(geotest::Bytes(written.begin(), written.end() - 1), loaded));
}

TEST_F(VLSectorTest, DisplayAlphaFillsActivePolygonsOfMoreThanTwoVertices) {
    VLSector triangle;
    Shape(triangle, {{0, 0}, {10, 0}, {10, 10}});
    // This call has to come before the double is created, since it checks the case without a draw
    // manager.
    triangle.DisplayAlpha(0x0060D0, 96, false);  // no map view: nothing
    VLDrawManagerDouble drawManager;
    triangle.DisplayAlpha(0x0060D0, 96, true);
    ASSERT_EQ(drawManager.mvectorAlphaPolygons.size(), 1u);
    const VLDrawManagerDouble::AlphaPolygon& call = drawManager.mvectorAlphaPolygons[0];
    EXPECT_EQ(call.polygon.Size(), 3u);
    EXPECT_EQ(call.polygon.Get(2), KXGeoPoint2D(10, 10));
    EXPECT_EQ(call.colour, 0x0060D0u);
    EXPECT_EQ(call.alpha, 96u);
    EXPECT_TRUE(call.flag);

    VLSector segment;
    Shape(segment, {{0, 0}, {10, 0}});
    segment.DisplayAlpha(1, 2, false);
    triangle.mbActive = false;
    triangle.DisplayAlpha(1, 2, false);
    // The count is still that of the one call above: the segment has too few vertices and the
    // triangle is inactive.
    EXPECT_EQ(drawManager.mvectorAlphaPolygons.size(), 1u);
}

// Draws on a 16-bit surface of 64 by 48 pixels that starts all zero, so a pixel that is not zero
// was drawn by the test.
class VLSectorDisplayTest : public DrawManagerFixture {
protected:
    void SetUp() override {
        Open(16, 64, 48);
        mSurface = Surface(64, 48, std::vector<uint16_t>(64 * 48, 0));
    }

    // Pixels lie row by row, so (15, 5) is entry 15 + 5 * 64 = 335. An x of 64 or more would run
    // into the next row.
    uint16_t At(int x, int y) { return Read(mSurface)[static_cast<size_t>(x + y * 64)]; }

    uint32_t mSurface = 0;
};

TEST_F(VLSectorDisplayTest, TheOutlineIsDrawnEdgeByEdgeInTheView) {
    VLSector square;
    Shape(square, {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    // A map point is drawn at its distance from the view's corner times the zoom. With the corner
    // at (5, 5) and zoom 1, the square's edges lie at pixels 5 and 25.
    square.Display(mpManager.get(), mSurface, KXGeoBoundingBox2D(5, 5, 100, 100), 1.0f, 0x1234);
    EXPECT_EQ(At(15, 5), 0x1234);   // top edge, moved by the view's corner
    EXPECT_EQ(At(5, 15), 0x1234);   // the closing edge from the last vertex to the first
    EXPECT_EQ(At(25, 15), 0x1234);  // right edge
    EXPECT_EQ(At(15, 15), 0);       // inside
    EXPECT_EQ(At(3, 3), 0);

    VLSector zoomed;
    Shape(zoomed, {{2, 2}, {12, 2}, {12, 12}});
    // Zoom 2 puts the vertices at (4, 4), (24, 4) and (24, 24). The other colour tells these edges
    // from the square still on the surface.
    zoomed.Display(mpManager.get(), mSurface, KXGeoBoundingBox2D(0, 0, 100, 100), 2.0f, 0x4321);
    EXPECT_EQ(At(20, 4), 0x4321);
    EXPECT_EQ(At(24, 20), 0x4321);
}

TEST_F(VLSectorDisplayTest, TheAntialiasedOutlineIsThinAtHalfZoomAndThickOtherwise) {
    VLSector line;
    Shape(line, {{10, 20}, {50, 20}});
    const KXGeoBoundingBox2D view(0, 0, 200, 200);
    // The lit rows in one column give the thickness of a horizontal line, soft edges included.
    auto litRows = [&](int x) {
        int rows = 0;
        for (int y = 0; y < 48; ++y) rows += At(x, y) != 0;
        return rows;
    };
    // At zoom 0.5 the line runs from (5, 10) to (25, 10), so column 15 crosses its middle.
    line.DisplayAntialiased(mpManager.get(), mSurface, view, 0.5f, 0xFFFF);
    const int thin = litRows(15);
    EXPECT_GE(thin, 1);
    Write(mSurface, std::vector<uint16_t>(64 * 48, 0));
    line.DisplayAntialiased(mpManager.get(), mSurface, view, 2.0f, 0xFFFF);
    // At zoom 2 the line starts at (20, 40) and would end at x = 100, past the surface's width of
    // 64. Column 40 lies on the visible part, and row 40 leaves room for the thickness within the
    // 48 rows.
    EXPECT_GT(litRows(40), thin);  // 4 pixels wide
}
