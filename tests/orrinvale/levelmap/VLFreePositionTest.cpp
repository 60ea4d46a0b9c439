// Free positions: whether a box may stand on a layer, the searches that push it off the motion
// lines, the walkable place beside a 3-D point and where a ray leaves the map.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace {

using levelmaptest::Block;

std::string Text(const KXGeoBoundingBox2D& box) {
    return "(" + std::to_string(box.GetTopLeft().x) + ", " + std::to_string(box.GetTopLeft().y) + ")-(" +
           std::to_string(box.GetBottomRight().x) + ", " + std::to_string(box.GetBottomRight().y) + ")";
}

void ExpectNear(const KXGeoBoundingBox2D& actual, const KXGeoBoundingBox2D& expected, const std::string& what) {
    EXPECT_NEAR(actual.GetTopLeft().x, expected.GetTopLeft().x, 1e-3) << what << ": " << Text(actual);
    EXPECT_NEAR(actual.GetTopLeft().y, expected.GetTopLeft().y, 1e-3) << what << ": " << Text(actual);
    EXPECT_NEAR(actual.GetBottomRight().x, expected.GetBottomRight().x, 1e-3) << what << ": " << Text(actual);
    EXPECT_NEAR(actual.GetBottomRight().y, expected.GetBottomRight().y, 1e-3) << what << ": " << Text(actual);
}

class VLFreePositionTest : public levelmaptest::GeometryTest {
protected:
    // 8 x 8 cells (512 x 512 map units), 2 layers.
    void SetUp() override {
        GeometryTest::SetUp();
        MakeGrid(8, 8, 2);
    }
};

TEST_F(VLFreePositionTest, ABoxMeetingNoLineStaysWhereItIs) {
    // A line far away, and one of another layer under the box.
    AddMotionLine(0, {400, 0}, {400, 500}, {1, 0});
    AddMotionLine(1, {60, 0}, {60, 500}, {1, 0});
    mpGrid->Finalize();
    const KXGeoBoundingBox2D start(50, 50, 70, 70);

    EXPECT_TRUE(mpGrid->IsPositionAutorized(start, 0));
    EXPECT_FALSE(mpGrid->IsPositionAutorized(start, 1));
    KXGeoBoundingBox2D box = start;
    EXPECT_TRUE(mpGrid->FindAutorizedPosition(box, 0));
    EXPECT_EQ(box, start);
    EXPECT_TRUE(mpGrid->FindAutorizedPosition(box, KXGeoPoint2D(300, 60), 0));
    EXPECT_EQ(box, start);
    EXPECT_TRUE(mpGrid->FindAutorizedPositionStraight(box, KXGeoPoint2D(300, 60), 0));
    EXPECT_EQ(box, start);
    EXPECT_TRUE(mpGrid->FindAutorizedPositionApprox(box, 0, 100, 20));
    EXPECT_EQ(box, start);
}

TEST_F(VLFreePositionTest, ABoxWhollyOffTheMapIsBroughtBackToItsEdge) {
    mpGrid->Finalize();
    const struct {
        KXGeoBoundingBox2D box, expected;
    } rows[] = {
        {{-50, 100, -30, 120}, {0, 100, 20, 120}},      // left: min.x becomes 0
        {{600, 100, 620, 120}, {491, 100, 511, 120}},   // right: max.x becomes the map's 511
        {{100, -40, 120, -20}, {100, 0, 120, 20}},      // above
        {{100, 530, 120, 560}, {100, 481, 120, 511}},   // below the map (in the spare rows)
        {{-50, -40, -30, -20}, {0, 0, 20, 20}},         // both axes
        {{-10, 100, 10, 120}, {-10, 100, 10, 120}},     // overlapping the edge: not moved
    };
    for (const auto& row : rows) {
        EXPECT_EQ(mpGrid->IsPositionAutorized(row.box, 0), row.box == row.expected) << Text(row.box);
        KXGeoBoundingBox2D box = row.box;
        EXPECT_TRUE(mpGrid->FindAutorizedPosition(box, 0)) << Text(row.box);
        EXPECT_EQ(Text(box), Text(row.expected));
    }
}

TEST_F(VLFreePositionTest, ALinePushesTheBoxUntilItsRearmostCornerStandsOneInFront) {
    // A vertical line at x = 200 facing +x, and a slanted one through (140, 120) and (260, 280)
    // facing (-0.8, 0.6).
    AddMotionLine(0, {200, 0}, {200, 200}, {1, 0});
    AddMotionLine(0, {140, 320}, {260, 480}, {-0.8f, 0.6f});
    mpGrid->Finalize();
    // The slanted line's start moved back by 0.5 along its normal: a corner 0.5 behind it.
    const KXGeoPoint2D behind(200.4f, 399.7f);

    const struct {
        const char* name;
        KXGeoBoundingBox2D box;
        bool found;
        KXGeoBoundingBox2D expected;
    } rows[] = {
        {"straddling, its centre in front", {195, 100, 215, 120}, true, {201, 100, 221, 120}},
        {"its rearmost corner 0.05 behind", {199.95f, 100, 219.95f, 120}, true, {201, 100, 221, 120}},
        {"its centre on the line", {190, 100, 210, 120}, false, {190, 100, 210, 120}},
        // After the first push, the corner (max.x, min.y) stands 0.2 in front: left there.
        {"a second corner 0.2 in front", {behind.x, behind.y, behind.x + 1, behind.y + 10}, true,
         KXGeoBoundingBox2D(behind.x, behind.y, behind.x + 1, behind.y + 10) + KXGeoVector2D(-0.8f, 0.6f) * 1.5f},
        // ... at 0.05 in front it is pushed on to 1 in front.
        {"a second corner 0.05 in front", {behind.x, behind.y, behind.x + 1.1875f, behind.y + 10}, true,
         KXGeoBoundingBox2D(behind.x, behind.y, behind.x + 1.1875f, behind.y + 10) +
             KXGeoVector2D(-0.8f, 0.6f) * 2.45f},
    };
    for (const auto& row : rows) {
        KXGeoBoundingBox2D box = row.box;
        EXPECT_EQ(mpGrid->FindAutorizedPosition(box, 0), row.found) << row.name;
        ExpectNear(box, row.expected, row.name);
    }
}

TEST_F(VLFreePositionTest, TheSearchesTowardsAPointPushOnlyOffLinesWithThePointInFront) {
    // A corridor from x = 200 to x = 210 between two lines facing each other, from y = 90 to 130,
    // and a line at x = 300 facing +x.
    AddMotionLine(0, {200, 90}, {200, 130}, {1, 0});
    AddMotionLine(0, {210, 90}, {210, 130}, {-1, 0});
    AddMotionLine(0, {300, 0}, {300, 500}, {1, 0});
    mpGrid->Finalize();

    // The line at 300 between the box and a point in front of it: pushed across, beyond the line.
    KXGeoBoundingBox2D box(260, 300, 280, 320);
    EXPECT_TRUE(mpGrid->FindAutorizedPosition(box, KXGeoPoint2D(400, 310), 0));
    ExpectNear(box, KXGeoBoundingBox2D(301, 300, 321, 320), "across the way");
    box = KXGeoBoundingBox2D(260, 300, 280, 320);
    EXPECT_TRUE(mpGrid->FindAutorizedPositionStraight(box, KXGeoPoint2D(400, 310), 0));
    ExpectNear(box, KXGeoBoundingBox2D(301, 300, 321, 320), "across the way, straight");
    // The point behind the line meeting the box: left where it is.
    box = KXGeoBoundingBox2D(290, 300, 310, 320);
    EXPECT_FALSE(mpGrid->FindAutorizedPosition(box, KXGeoPoint2D(250, 310), 0));
    ExpectNear(box, KXGeoBoundingBox2D(290, 300, 310, 320), "behind");

    // Wider than the corridor: pushed to and fro by its sides.
    const KXGeoBoundingBox2D wide(195, 100, 215, 120);
    box = wide;
    EXPECT_FALSE(mpGrid->FindAutorizedPosition(box, 0));
    // Rings of trials around it, every 10 units: the first free place is 40 above it (up is the
    // first direction), where the lines end.
    box = wide;
    EXPECT_FALSE(mpGrid->FindAutorizedPositionApprox(box, 0, 35, 10));
    box = wide;
    EXPECT_TRUE(mpGrid->FindAutorizedPositionApprox(box, 0, 40, 10));
    ExpectNear(box, wide + KXGeoVector2D(0, -40), "the fourth ring");
    // One ring at the trial distance at least.
    box = wide;
    EXPECT_TRUE(mpGrid->FindAutorizedPositionApprox(box, 0, 0, 40));
    ExpectNear(box, wide + KXGeoVector2D(0, -40), "one ring");
    // Rings that could not grow to an end: one.
    box = wide;
    EXPECT_FALSE(mpGrid->FindAutorizedPositionApprox(box, 0, 1000, 0));
    box = wide;
    EXPECT_FALSE(mpGrid->FindAutorizedPositionApprox(box, 0, std::numeric_limits<float>::infinity(), 10));
}

TEST_F(VLFreePositionTest, APointBesideARaisedFloorFindsTheWalkableSectorOnIt) {
    // A solid floor of layer 1, 30 high over (100, 100)-(200, 200), drawn over (100, 70)-(200, 170),
    // where a walkable area of layer 1 lies; a solid block that is no floor over (300, 100)-(400, 200).
    levelrecords::SightObstacle floorRecord = Block(100, 100, 200, 200, 0, 30);
    VLSightObstacle* floor = AddFloor(floorRecord, 1);
    VLSector* area = AddArea(1, {{100, 70}, {200, 70}, {200, 170}, {100, 170}});
    AddObstacle(Block(300, 100, 400, 200, 0, 30));
    mpGrid->Finalize();
    ASSERT_TRUE(floor->IsOfType(VLsightObstacleTypeFloor | VLsightObstacleTypeSolid));

    KXGeoPoint3D point(150, 150, 30);
    VLSector* sector = nullptr;
    uint16_t layer = 7;
    EXPECT_TRUE(mpGrid->FindAutorizedPosition(point, KXGeoBoundingBox2D(), sector, layer));
    EXPECT_EQ(sector, area);
    EXPECT_EQ(layer, 1);
    // The first probe, (10, 10, -10) from the raised point, enters the top half way.
    EXPECT_NEAR(point.x, 155, 1e-3);
    EXPECT_NEAR(point.y, 155, 1e-3);
    EXPECT_NEAR(point.z, 30, 1e-3);

    // Over the block, and over open ground: nothing; the point stays raised.
    for (KXGeoPoint3D start : {KXGeoPoint3D(350, 150, 30), KXGeoPoint3D(450, 450, 0)}) {
        sector = nullptr;
        layer = 7;
        const float raised = start.z + 5;
        EXPECT_FALSE(mpGrid->FindAutorizedPosition(start, KXGeoBoundingBox2D(), sector, layer));
        EXPECT_EQ(sector, nullptr);
        EXPECT_EQ(layer, 7);
        EXPECT_EQ(start.z, raised);
    }

    // On the floor's layer, but no walkable area under the impact: the layer is told all the same.
    area->mbActive = false;
    point = KXGeoPoint3D(150, 150, 30);
    EXPECT_FALSE(mpGrid->FindAutorizedPosition(point, KXGeoBoundingBox2D(), sector, layer));
    EXPECT_EQ(layer, 1);
}

TEST_F(VLFreePositionTest, TheBorderIsWhereTheRayMeetsTheMapAndTheOutsideWhereABodyLeavesIt) {
    mpGrid->Finalize();
    const struct {
        KXGeoPoint2D start;
        int16_t direction;
        KXGeoPoint2D border, outside;
    } rows[] = {
        {{-100, 300}, 4, {0, 300}, {-60, 300}},   // entering: at -50 the body still touches the map
        {{100, 300}, 4, {511, 300}, {-59, 300}},  // leaving ahead: outside behind the start
        {{100, 300}, 0, {100, 0}, {100, 590}},    // up; the body reaches 70 above its point
        {{100, 300}, 20, {511, 300}, {-59, 300}}, // the low four bits
        {{-100, 300}, 12, {7, 7}, {567, 7}},      // meeting no edge: the border is left alone
    };
    for (const auto& row : rows) {
        KXGeoPoint2D border(7, 7), outside(0, 0);
        mpGrid->ComputeBorderPoint(border, outside, row.start, row.direction);
        EXPECT_NEAR(border.x, row.border.x, 1e-3) << row.start.x << " " << row.direction;
        EXPECT_NEAR(border.y, row.border.y, 1e-3) << row.start.x << " " << row.direction;
        EXPECT_NEAR(outside.x, row.outside.x, 1e-3) << row.start.x << " " << row.direction;
        EXPECT_NEAR(outside.y, row.outside.y, 1e-3) << row.start.x << " " << row.direction;
    }
}

}  // namespace
