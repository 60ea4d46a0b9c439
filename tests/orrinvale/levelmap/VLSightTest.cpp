// The 3-D line of sight of the grid with its cache, the 3-D point of a map position and under a
// map point, and the floor plane under a map point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace {

using levelmaptest::Block;
using levelmaptest::ReadObstacle;

using levelmaptest::ExpectNear;
using levelmaptest::Text;

class VLSightTest : public levelmaptest::GeometryTest {
protected:
    // 8 x 8 cells (512 x 512 map units), 2 layers.
    void SetUp() override {
        GeometryTest::SetUp();
        MakeGrid(8, 8, 2);
    }
};

TEST_F(VLSightTest, TheLineOfSightAgainstSlabsWallsAndRoofs) {
    // A slab from height 20 to 40 over (100, 100)-(200, 200); a wall on the ground 50 high over
    // (300, 100)-(320, 200); a post that is solid but lets sight through; a wall switched off.
    AddObstacle(Block(100, 100, 200, 200, 20, 40));
    AddObstacle(Block(300, 100, 320, 200, 0, 50));
    levelrecords::SightObstacle post = Block(100, 300, 120, 320, 0, 50);
    post.stopsSight = false;
    AddObstacle(post);
    AddObstacle(Block(300, 300, 320, 320, 0, 50))->mbActive = false;
    mpGrid->Finalize();

    const struct {
        const char* name;
        KXGeoPoint3D p1, p2;
        VLsightObstacleType type;
        bool clear;
    } rows[] = {
        {"ends on either side of the ground", {450, 450, 2}, {460, 450, -1}, 0x2, false},
        {"one end on the ground, one below", {450, 450, 0}, {460, 450, -1}, 0x2, true},
        {"inside the slab, crossing its edge", {150, 150, 30}, {250, 150, 30}, 0x2, false},
        {"inside the slab, crossing no edge", {150, 150, 30}, {160, 150, 25}, 0x2, true},
        {"above the slab's top", {50, 150, 50}, {250, 150, 45}, 0x2, true},
        {"below the slab's bottom", {50, 150, 10}, {250, 150, 10}, 0x2, true},
        {"through the slab's side", {50, 150, 10}, {150, 150, 35}, 0x2, false},
        {"under the side and up through the bottom", {50, 150, 0}, {150, 150, 30}, 0x2, false},
        {"into the roof from above", {150, 150, 100}, {160, 160, 35}, 0x2, false},
        {"through a wall on the ground", {250, 150, 10}, {350, 150, 10}, 0x2, false},
        {"over a wall on the ground", {250, 150, 60}, {350, 150, 60}, 0x2, true},
        {"down through a wall's side", {250, 150, 60}, {310, 150, 20}, 0x2, false},
        {"a post asked for sight", {50, 310, 10}, {200, 310, 10}, 0x2, true},
        {"a post asked for solids", {50, 310, 10}, {200, 310, 10}, 0x1, false},
        {"a wall switched off", {250, 310, 10}, {350, 310, 10}, 0x2, true},
    };
    for (const auto& row : rows) {
        mpGrid->ResetSightCache();
        EXPECT_EQ(mpGrid->IsReachable(row.p1, row.p2, row.type), row.clear) << row.name;
        mpGrid->ResetSightCache();
        EXPECT_EQ(mpGrid->IsReachable(row.p2, row.p1, row.type), row.clear) << row.name << " (reversed)";
    }
}

TEST_F(VLSightTest, TheCacheKeyIsTheSumsOfTheCoordinatesInSinglePrecision) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        KXGeoPoint3D p1, p2;
        uint32_t key;
    } rows[] = {
        {{0, 0, 0}, {10, 10, 0}, 710},
        {{5, 5, 0}, {5, 5, 0}, 710},
        {{1, 2, 3}, {4, 5, 6}, 2535},
        {{-10, 0, 0}, {0, 0, 0}, 0xFFFFFFF6u},           // a negative sum: its signed value
        {{0, 0, -1000}, {0, 0, -1000}, 0x80000000u},     // saturated
        {{0, 0, 400}, {0, 0, 400}, 1536000000u},
        {{0, 9000, 0}, {0, 9000, 0}, 2268000000u},       // from 2^31 as unsigned
        {{0, 0, 1000}, {0, 0, 1000}, 194489456u},        // 2.4e10 divided by 123.4 once
        {{0, 0, 100000}, {0, 0, 0}, 1596525056u},        // 3e15 divided three times
        {{0, 0, inf}, {0, 0, 0}, 0xFFFFFFFFu},           // no end to the divisions
    };
    for (const auto& row : rows) {
        EXPECT_EQ(VLFastFindGrid::ComputeSightKey(row.p1, row.p2), row.key) << Text(row.p1) << Text(row.p2);
        EXPECT_EQ(VLFastFindGrid::ComputeSightKey(row.p2, row.p1), row.key) << Text(row.p2) << Text(row.p1);
    }
}

TEST_F(VLSightTest, EqualKeysShareOneAnswerThatNothingInvalidates) {
    // A wall across the diagonal from (0, 0) to (10, 10), away from (5, 5).
    VLSightObstacle* wall = AddObstacle(Block(7, 6, 9, 9, 0, 50));
    mpGrid->Finalize();
    const KXGeoPoint3D a(0, 0, 0), b(10, 10, 0), middle(5, 5, 0);

    EXPECT_FALSE(mpGrid->IsReachable(a, b, 0x2));
    // Same sums: the first answer, though nothing stands at (5, 5).
    EXPECT_FALSE(mpGrid->IsReachable(middle, middle, 0x2));
    // The wall switched off does not change it for the rest of the mission.
    wall->mbActive = false;
    EXPECT_FALSE(mpGrid->IsReachable(b, a, 0x2));
    mpGrid->ResetSightCache();
    EXPECT_TRUE(mpGrid->IsReachable(middle, middle, 0x2));
    wall->mbActive = true;
    EXPECT_TRUE(mpGrid->IsReachable(a, b, 0x2));

    // A question blocked by the ground sides leaves the cache alone: the same key is asked again.
    mpGrid->ResetSightCache();
    EXPECT_FALSE(mpGrid->IsReachable(KXGeoPoint3D(400, 400, 2), KXGeoPoint3D(400, 400, -1), 0x2));
    EXPECT_TRUE(mpGrid->IsReachable(KXGeoPoint3D(400, 400, 0.5f), KXGeoPoint3D(400, 400, 0.5f), 0x2));
}

TEST_F(VLSightTest, TheListFormUsesTheCacheUnlessBypassedAndTheGroundSidesWhenAsked) {
    VLSightObstacle* wall = ReadObstacle(Block(100, 100, 200, 200, 0, 50));
    mpGrid->Finalize();
    KXListUnique<VLSightObstacle*> list;
    list.InsertLast(wall);
    const KXGeoPoint3D p1(50, 150, 10), p2(250, 150, 10);

    // Bypassed, nothing is kept: the grid, which does not hold the wall, answers for itself.
    EXPECT_FALSE(mpGrid->IsReachable(p1, p2, list, false, true));
    EXPECT_TRUE(mpGrid->IsReachable(p1, p2, 0x2));
    // Through the cache, the kept answer outlives the list (and the cached one is given back).
    mpGrid->ResetSightCache();
    EXPECT_FALSE(mpGrid->IsReachable(p1, p2, list, false, false));
    EXPECT_FALSE(mpGrid->IsReachable(p1, p2, 0x2));
    EXPECT_FALSE(mpGrid->IsReachable(p1, p2, KXListUnique<VLSightObstacle*>(), false, false));

    // The ground sides only when asked.
    const KXGeoPoint3D above(400, 400, 2), below(410, 400, -1);
    EXPECT_FALSE(mpGrid->IsReachable(above, below, KXListUnique<VLSightObstacle*>(), true, true));
    EXPECT_TRUE(mpGrid->IsReachable(above, below, KXListUnique<VLSightObstacle*>(), false, true));
    delete wall;
}

TEST_F(VLSightTest, TheRayRunsAlongTheLongerSpanAndAlongYOnATie) {
    const struct {
        KXGeoPoint3D p1, p2;
        bool byX;
        float slope, offset;
    } rows[] = {
        {{0, 0, 0}, {10, 5, 20}, true, 2, 0},
        {{10, 0, 5}, {20, 0, 15}, true, 1, -5},
        {{0, 0, 0}, {5, 10, 20}, false, 2, 0},
        {{0, 4, 0}, {10, 14, 10}, false, 1, -4},  // |dx| = |dy|
    };
    for (const auto& row : rows) {
        float slope = 0, offset = 0;
        EXPECT_EQ(VLFastFindGrid::ComputeRayEquation(row.p1, row.p2, slope, offset), row.byX) << Text(row.p2);
        EXPECT_EQ(slope, row.slope) << Text(row.p2);
        EXPECT_EQ(offset, row.offset) << Text(row.p2);
    }
    // A vertical segment goes to y too.
    float slope = 0, offset = 0;
    EXPECT_FALSE(VLFastFindGrid::ComputeRayEquation(KXGeoPoint3D(3, 3, 0), KXGeoPoint3D(3, 3, 9), slope, offset));
}

TEST_F(VLSightTest, ThePlaneUnderAPointIsTheHighestFloorHoldingIt) {
    // Two flat floors over one square, 20 and 40 high (drawn 20 and 40 higher on the map), and a
    // ramp rising by half of each unit of y.
    VLSightObstacle* low = AddFloor(Block(100, 100, 200, 200, 0, 20), 1);
    VLSightObstacle* high = AddFloor(Block(100, 100, 200, 200, 0, 40), 1);
    levelrecords::SightObstacle ramp;
    ramp.corners = {{300, 0, 0, 0}, {400, 0, 0, 0}, {400, 100, 0, 50}, {300, 100, 0, 50}};
    ramp.FitBox();
    VLSightObstacle* slope = AddFloor(ramp, 1);
    VLSightObstacle* off = AddFloor(Block(100, 300, 200, 400, 0, 10), 1);
    off->mpSectorPlane->mbActive = false;
    mpGrid->Finalize();

    const struct {
        KXGeoPoint2D point;
        const KXGeoPlane3D* plane;
        float height;
    } rows[] = {
        {{150, 120}, &high->mplaneTop, 40},  // both hold it
        {{150, 170}, &low->mplaneTop, 20},   // only the lower one
        {{150, 50}, nullptr, 0},             // none
        {{350, 30}, &slope->mplaneTop, 30},  // ground y 60, where the ramp is 30 high
        {{150, 350}, nullptr, 0},            // switched off
        {{-10, 50}, nullptr, 0},             // off the map
    };
    for (const auto& row : rows) {
        float height = -1;
        EXPECT_EQ(mpGrid->GetPlane(row.point, height), row.plane) << row.point.x << ", " << row.point.y;
        EXPECT_FLOAT_EQ(height, row.height) << row.point.x << ", " << row.point.y;
    }
}

TEST_F(VLSightTest, APositionStandsOnTheFloorItsMotionAreaProjectsItOnto) {
    VLSightObstacle* floor = AddFloor(Block(100, 100, 200, 200, 0, 40), 1);
    auto* area = AddArea(1, {{100, 60}, {200, 60}, {200, 160}, {100, 160}});
    area->mlistProjectionAreas.InsertLast(floor);
    VLSector* plain = AddArea<VLSector>(0, {{0, 0}, {50, 0}, {50, 50}}, VLsectorTypeLayerGeometry);
    mpGrid->Finalize();

    const struct {
        VLSector* sector;
        KXGeoPoint2D point;
        KXGeoPoint3D expected;
    } rows[] = {
        {area, {150, 120}, {150, 160, 40}},
        {area, {150, 20}, {150, 20, 0}},  // the area's floor does not hold it
        {plain, {20, 10}, {20, 10, 0}},
        {nullptr, {20, 10}, {20, 10, 0}},
    };
    for (const auto& row : rows) {
        VLposition position;
        position.mfX = row.point.x;
        position.mfY = row.point.y;
        position.mpSector = row.sector;
        ExpectNear(mpGrid->PositionToPoint3D(position), row.expected, Text(row.expected));
    }
}

TEST_F(VLSightTest, TheLineOfSightThroughAMapPointMeetsTheFirstSurfaceOfTheKind) {
    AddObstacle(Block(100, 100, 200, 200, 0, 50));
    mpGrid->Finalize();

    const struct {
        KXGeoPoint2D point;
        VLsightObstacleType type;
        KXGeoPoint3D expected;
    } rows[] = {
        {{300, 300}, 0x1, {300, 300, 0}},  // open ground
        {{150, 100}, 0x1, {150, 150, 50}},  // the top, drawn 50 higher
        {{150, 230}, 0x1, {150, 230, 0}},   // in front of the wall's foot
        {{150, 100}, 0x4, {150, 100, 0}},   // not a floor: seen through
    };
    for (const auto& row : rows) {
        KXGeoPoint3D out(-1, -1, -1);
        mpGrid->Convert2DTo3D(out, row.point, row.type);
        ExpectNear(out, row.expected, Text(row.expected));
    }
}

}  // namespace
