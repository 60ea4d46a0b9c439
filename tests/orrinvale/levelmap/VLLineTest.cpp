// Lines: crossing, extents, the records of the level files and the debug drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLCoverLine.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLLinePatch.h"
#include "orrinvale/levelmap/VLLineScript.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/levelmap/LevelRecordWriter.h"

using levelmaptest::LevelMapTest;
using levelmaptest::MakeSector;
using levelmaptest::WriteFile;

namespace {

using VLLineTest = LevelMapTest;

KXGeoSegment2D Move(float x0, float y0, float x1, float y1) {
    return KXGeoSegment2D(KXGeoPoint2D(x0, y0), KXGeoPoint2D(x1, y1));
}

}  // namespace

// Each segment counts its end but not its start. A step from (50, -10) to (50, 0) crosses and the
// next one, from (50, 0) to (50, 10), does not, so a walk broken exactly on the line is counted
// once. The line follows the same rule: a movement through its end at (100, 0) crosses, one
// through its start at (0, 0) does not.
TEST(VLLineCrossing, AMovementCrossesWhenNeitherItsStartNorTheLinesStartIsOnTheOthersCarrier) {
    const VLLine line(KXGeoPoint2D(0, 0), KXGeoPoint2D(100, 0));
    const struct {
        const char* what;
        KXGeoSegment2D movement;
        bool crossed;
    } rows[] = {
        {"straight across", Move(50, -10, 50, 10), true},
        {"ending on the line", Move(50, -10, 50, 0), true},
        {"starting on the line (collinear start)", Move(50, 0, 50, 10), false},
        {"through the line's start", Move(-10, -10, 10, 10), false},
        {"through the line's end", Move(100, -10, 100, 10), true},
        {"beside the line", Move(150, -10, 150, 10), false},
        {"along the line", Move(10, 0, 90, 0), false},
    };
    for (const auto& row : rows) EXPECT_EQ(line.IsCrossed(row.movement), row.crossed) << row.what;
}

// Neither end holds both minima: x is least at the second end (-10) and y at the first (-5), so
// taking one end as the minimum would fail. The line without length must give equal minimum and
// maximum.
TEST(VLLineExtent, MinimaAndMaximaOfTheEnds) {
    const VLLine line(KXGeoPoint2D(30, -5), KXGeoPoint2D(-10, 40));
    EXPECT_EQ(line.GetXMin(), -10.0f);
    EXPECT_EQ(line.GetXMax(), 30.0f);
    EXPECT_EQ(line.GetYMin(), -5.0f);
    EXPECT_EQ(line.GetYMax(), 40.0f);
    const VLLine point(KXGeoPoint2D(7, 8), KXGeoPoint2D(7, 8));
    EXPECT_EQ(point.GetXMin(), 7.0f);
    EXPECT_EQ(point.GetXMax(), 7.0f);
}

// The kinds are bit values that combine: 0x82 of a repulsive line contains the 0x2 of a motion
// line. Pointers must start null because nothing has been read into the line yet.
TEST(VLLineClasses, EachClassStartsWithItsKind) {
    EXPECT_EQ(VLLine().meType, 0u);
    EXPECT_TRUE(VLLine().mbActive);
    EXPECT_EQ(VLLine().mpOwner, nullptr);
    EXPECT_EQ(VLMotionLine().meType, 0x2u);
    EXPECT_EQ(VLMotionLine().musMotionArea, 0xFFFF);
    EXPECT_EQ(VLRepulsiveLine().meType, 0x82u);
    EXPECT_EQ(VLElevationLine().meType, 0xCu);
    EXPECT_EQ(VLElevationLine().mpAreaA, nullptr);
    EXPECT_EQ(VLLinePatch().meType, 0x40u);
    EXPECT_EQ(VLCoverLine().meType, 0x200u);
    const VLLineScript script;
    EXPECT_EQ(script.meType, 0x10u);
    EXPECT_EQ(script.mulKind, VLObjectScript::kLine);
    EXPECT_EQ(script.mulHasScript, 0u);
    EXPECT_EQ(script.mpZone, nullptr);
}

// Four 16-bit coordinates take 8 bytes and two 16-bit obstacle indices take 4. An index is a
// position in the array handed to the reader, and 0xFFFF stands for no obstacle.
TEST_F(VLLineTest, AnElevationLineRecordIsTwelveBytesNamingTwoSightObstacles) {
    KXArray<VLSightObstacle*> obstacles;
    VLSightObstacle first, second;
    obstacles.InsertLast(&first);
    obstacles.InsertLast(&second);
    // The first row names the obstacles in reverse order so that swapped areas would show; the
    // last leaves out one side, so each index must be resolved by itself.
    const struct {
        uint16_t a, b;
        VLSightObstacle* areaA;
        VLSightObstacle* areaB;
    } rows[] = {{1, 0, &second, &first}, {0xFFFF, 0xFFFF, nullptr, nullptr}, {0xFFFF, 1, nullptr, &second}};
    for (const auto& row : rows) {
        WriteFile("line.bin", [&](DataWriter& out) {
            levelrecords::ElevationLine record;
            record.start = {-3, 40};
            record.end = {120, 7};
            record.areaA = row.a;
            record.areaB = row.b;
            EXPECT_TRUE(levelrecords::PutElevationLine(out, record));
        });
        EXPECT_EQ(std::filesystem::file_size("line.bin"), 12u);
        KXFile file("line.bin", KXFile::ModeRead);
        VLElevationLine line;
        EXPECT_EQ(line.InitializeFromProtoStream(file, obstacles), 12u);
        EXPECT_EQ(line.GetFirstPoint(), KXGeoPoint2D(-3, 40));
        EXPECT_EQ(line.GetSecondPoint(), KXGeoPoint2D(120, 7));
        EXPECT_EQ(line.mpAreaA, row.areaA);
        EXPECT_EQ(line.mpAreaB, row.areaB);
    }
}

TEST_F(VLLineTest, AnElevationLineNamingAnUnknownObstacleOrCutShortIsFatal) {
    KXArray<VLSightObstacle*> obstacles;
    VLSightObstacle only;
    obstacles.InsertLast(&only);
    WriteFile("line.bin", [](DataWriter& out) {
        levelrecords::ElevationLine record;
        record.areaA = 0;
        // Index 1 is the first one outside an array of one entry.
        record.areaB = 1;
        levelrecords::PutElevationLine(out, record);
    });
    EXPECT_FATAL_REPORT(
        {
            KXFile file("line.bin", KXFile::ModeRead);
            VLElevationLine().InitializeFromProtoStream(file, obstacles);
        },
        "Elevation line with floor area 1 outside the 1 sight obstacles");
    // The bad index was written to this file too, so the expected message also fixes the order of
    // the checks: length first, then the indices.
    std::filesystem::resize_file("line.bin", 11);
    EXPECT_FATAL_REPORT(
        {
            KXFile file("line.bin", KXFile::ModeRead);
            VLElevationLine().InitializeFromProtoStream(file, obstacles);
        },
        "Truncated elevation line record");
}

// The five records lie back to back and are read through one file position: 8 + 12 + 13 + 16 + 4 =
// 53 bytes. A reader that took a byte too many or too few would shift every record after it, so
// the reads must keep the order of the writes.
TEST_F(VLLineTest, TheOlderRecordsReadTheirFields) {
    VLFastFindGrid& grid = MakeGrid(2, 2, 1);
    auto* floor = new VLSightObstacle(VLsightObstacleTypeFloor);
    grid.GetProjectionAreas().InsertLast(floor);  // the default one, owned by the grid
    auto* raised = new VLSightObstacle(VLsightObstacleTypeFloor);
    grid.GetProjectionAreas().InsertLast(raised);
    grid.AddObstacle(raised, 0, true);
    VLSector* sector = MakeSector(VLsectorTypeMotion, {{0, 0}, {5, 0}, {5, 5}});
    grid.AddSector(sector, 0, true);
    WriteFile("old.bin", [](DataWriter& out) {
        // Put takes the width from its argument's type, so the int16_t loop variable gives 2 bytes
        // where a bare literal would be written as an int.
        for (int16_t value : {1, 2, 3, 4}) out.Put(value);  // a bare line
        for (int16_t value : {5, 6, 7, 8}) out.Put(value);  // an elevation line
        out.Put<uint16_t>(1);
        out.Put<uint16_t>(0);
        for (int16_t value : {9, 10, 11, 12}) out.Put(value);  // a script line
        out.Put<uint16_t>(13);
        out.Put<uint16_t>(14);
        out.Put<uint8_t>(2);
        for (int16_t value : {15, 16}) out.Put(value);  // a cover line
        // These two values have no field checked below, but they must be consumed: otherwise the
        // second point would read as (99, 98) instead of (17, 18).
        out.Put<uint16_t>(99);
        out.Put<uint16_t>(98);
        for (int16_t value : {17, 18}) out.Put(value);
        out.Put<uint16_t>(0);
        out.Put<uint16_t>(19);
        for (int16_t value : {-20, 21}) out.Put(value);  // a point
    });
    KXFile file("old.bin", KXFile::ModeRead);
    VLLine bare;
    EXPECT_EQ(bare.InitializeFromProtoStream(file), 8u);
    EXPECT_EQ(bare.GetSecondPoint(), KXGeoPoint2D(3, 4));
    VLElevationLine elevation;
    EXPECT_EQ(elevation.InitializeFromOldLevelFile(file, &grid), 12u);
    EXPECT_EQ(elevation.GetFirstPoint(), KXGeoPoint2D(5, 6));
    EXPECT_EQ(elevation.mpAreaA, raised);
    // The record holds 0 here, the default area, which reads as null. In the newer record 0 is an
    // ordinary index and 0xFFFF gives null.
    EXPECT_EQ(elevation.mpAreaB, nullptr);
    VLLineScript script;
    EXPECT_EQ(script.InitializeFromOldLevelFile(file), 13u);
    EXPECT_EQ(script.GetSecondPoint(), KXGeoPoint2D(11, 12));
    EXPECT_EQ(script.musFirstValue, 13);
    EXPECT_EQ(script.musSecondValue, 14);
    // The file holds 2 and the field must hold 1, so the byte is reduced to a yes or no, not
    // copied.
    EXPECT_EQ(script.mulHasScript, 1u);
    VLCoverLine cover;
    EXPECT_EQ(cover.InitializeFromOldLevelFile(file), 16u);
    EXPECT_EQ(cover.GetFirstPoint(), KXGeoPoint2D(15, 16));
    EXPECT_EQ(cover.GetSecondPoint(), KXGeoPoint2D(17, 18));
    EXPECT_EQ(cover.mpSector, sector);
    EXPECT_EQ(cover.musValue, 19);
    VLPoint point;
    EXPECT_EQ(point.InitializeFromOldLevelFile(file), 4u);
    EXPECT_EQ(point, KXGeoPoint2D(-20, 21));
}

TEST_F(VLLineTest, AnOlderCoverLineNamingAnUnknownSectorIsFatal) {
    MakeGrid(2, 2, 1);
    WriteFile("cover.bin", [](DataWriter& out) {
        // Six values fill the 12 bytes before the sector number. The record has its full 16 bytes,
        // so the failure comes from the lookup and not from a short read.
        for (int i = 0; i < 6; ++i) out.Put<int16_t>(0);
        out.Put<uint16_t>(0);  // the table is empty
        out.Put<uint16_t>(0);
    });
    EXPECT_FATAL_REPORT(
        {
            KXFile file("cover.bin", KXFile::ModeRead);
            VLCoverLine().InitializeFromOldLevelFile(file);
        },
        "VERBOTEN : Serializing unknown sector.");
}

// Debug drawing on the screen.
class VLLineDisplayTest : public DrawManagerFixture {
protected:
    // Lit, Clear and the pixel indices in the tests depend on the 64 by 48 size and must change
    // with it.
    void SetUp() override { Open(16, 64, 48); }

    // The lit pixels of the screen as "x,y", row by row.
    std::vector<std::string> Lit() {
        // Index 586 is x = 586 % 64 = 10 and y = 586 / 64 = 9. Any nonzero value counts as lit, so
        // tests that care about the colour read the pixel itself.
        std::vector<std::string> lit;
        const std::vector<uint16_t> pixels = Read(0);
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != 0) lit.push_back(std::to_string(i % 64) + "," + std::to_string(i / 64));
        return lit;
    }

    void Clear() { Write(0, std::vector<uint16_t>(64 * 48, 0)); }
};

TEST_F(VLLineDisplayTest, ALineIsClippedMovedAndZoomedIntoTheView) {
    // The view's corner is subtracted, (10, 10) less (5, 8) giving (5, 2), and the zoom
    // multiplies, (3, 3) times 2 giving (6, 6). Pixels between zoomed ends are filled in, hence
    // "5,6".
    const struct {
        const char* what;
        KXGeoPoint2D from, to;
        KXGeoBoundingBox2D view;
        float zoom;
        std::vector<std::string> lit;
    } rows[] = {
        {"in view", {10, 10}, {13, 10}, KXGeoBoundingBox2D(0, 0, 63, 47), 1.0f, {"10,10", "11,10", "12,10", "13,10"}},
        {"moved by the view's corner", {10, 10}, {10, 12}, KXGeoBoundingBox2D(5, 8, 63, 47), 1.0f,
         {"5,2", "5,3", "5,4"}},
        {"zoomed", {2, 3}, {3, 3}, KXGeoBoundingBox2D(0, 0, 63, 47), 2.0f, {"4,6", "5,6", "6,6"}},
        {"clipped", {-5, 4}, {2, 4}, KXGeoBoundingBox2D(0, 0, 63, 47), 1.0f, {"0,4", "1,4", "2,4"}},
        {"outside the view", {-5, 4}, {-1, 4}, KXGeoBoundingBox2D(0, 0, 63, 47), 1.0f, {}},
    };
    for (const auto& row : rows) {
        // Pixels of the row before would otherwise still be lit and be reported again.
        Clear();
        VLLine line(row.from, row.to);
        line.Display(mpManager.get(), row.view, row.zoom, 0xFFFF);
        EXPECT_EQ(Lit(), row.lit) << row.what;
    }
}

// Display also changes the line: a highlighted draw puts the highlight colour one pixel above and
// one below, leaves out the line itself and uses up one frame. With one frame set, the second call
// draws the plain line in the colour passed in.
TEST_F(VLLineDisplayTest, ALitElevationLineShowsTwoShiftedLinesWhileItsFramesLast) {
    VLElevationLine line;
    line.SetFirstPoint(KXGeoPoint2D(10, 10));
    line.SetSecondPoint(KXGeoPoint2D(11, 10));
    line.musHighlightFrames = 1;
    line.musHighlightColour = 4000;
    const KXGeoBoundingBox2D view(0, 0, 63, 47);
    line.Display(mpManager.get(), view, 1.0f, 64000);
    EXPECT_EQ(Lit(), (std::vector<std::string>{"10,9", "11,9", "10,11", "11,11"}));
    EXPECT_EQ(Read(0)[10 + 9 * 64], 4000);
    EXPECT_EQ(line.musHighlightFrames, 0);
    Clear();
    line.Display(mpManager.get(), view, 1.0f, 64000);
    EXPECT_EQ(Lit(), (std::vector<std::string>{"10,10", "11,10"}));
    EXPECT_EQ(Read(0)[10 + 10 * 64], 64000);
}

// The middle of x = 10 to 14 is (12, 20), and the normal runs from there to (12, 24). The middle
// pixel belongs to both strokes but is listed once, which leaves 5 + 4 = 9 lit pixels.
TEST_F(VLLineDisplayTest, ARepulsiveLineShowsItsNormalFromItsMiddle) {
    VLRepulsiveLine line(KXGeoPoint2D(10, 20), KXGeoPoint2D(14, 20), 0.0f, 5.0f);
    line.meType |= VLlineTypeWalkableSide;
    line.InitializeNormal();
    line.Display(mpManager.get(), KXGeoBoundingBox2D(0, 0, 63, 47), 1.0f, 0xFFFF);
    EXPECT_EQ(Lit(), (std::vector<std::string>{"10,20", "11,20", "12,20", "13,20", "14,20", "12,21", "12,22", "12,23",
                                               "12,24"}));
}
