// The path finder's geometry of one size in one area: docking places and points, the side and
// usefulness tests, the fast and the grid straight tests, free standing places and the seeding of
// the open list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "orrinvale/levelmap/VLSweep.h"
#include "tests/orrinvale/pathfinding/PathFinderFixture.h"

namespace {

using pathfindertest::PathFinderTest;

class VLPathReachabilityTest : public PathFinderTest {
protected:
    void Select(const char* area = "a", uint16_t size = 0) {
        ASSERT_TRUE(VLPathFinder::SelectSearch(0, AreaOf(area), size));
    }

    static VLpathGraphNode NodeAt(float x, float y) {
        VLpathGraphNode node;
        node.mpointPosition = KXGeoPoint2D(x, y);
        return node;
    }
};

TEST_F(VLPathReachabilityTest, PlacesAndDockingPoints) {
    const struct {
        uint8_t mask, count;
    } counts[] = {{0, 0}, {1, 1}, {5, 2}, {7, 3}, {15, 4}, {16, 0}, {255, 0}};
    for (const auto& row : counts) EXPECT_EQ(VLPathFinder::NumberOfPlaces(row.mask), row.count) << int(row.mask);

    const uint8_t clockwise[][2] = {{1, 2}, {2, 4}, {4, 8}, {8, 1}};
    for (const auto& step : clockwise) {
        EXPECT_EQ(VLPathFinder::NextDockingPlace(step[0], true), step[1]);
        EXPECT_EQ(VLPathFinder::NextDockingPlace(step[1], false), step[0]);
    }

    const VLpathGraphNode node = NodeAt(100, 50);
    const KXGeoVector2D h(8, 6);
    const struct {
        uint8_t place;
        KXGeoPoint2D point;
    } points[] = {{1, {92, 44}}, {2, {108, 44}}, {4, {108, 56}}, {8, {92, 56}}, {3, {0, 0}}, {0, {0, 0}}};
    for (const auto& row : points)
        EXPECT_EQ(VLPathFinder::DockingPoint(&node, row.place, h), row.point) << int(row.place);
}

TEST_F(VLPathReachabilityTest, AGoodDockingPlaceFlanksTheCorner) {
    // Around the docking point D of each place, offsets v = point - D: the quadrants of each side,
    // the axes belonging to the side whose test takes them with <= or >=.
    const VLpathGraphNode node = NodeAt(0, 0);
    const KXGeoVector2D h(8, 6);
    const struct {
        uint8_t place;
        KXGeoVector2D v;
        bool sideTrue, sideFalse;
    } rows[] = {
        {1, {-3, 4}, true, false},  {1, {0, 4}, true, false},   {1, {-3, 0}, false, false}, {1, {3, -4}, false, true},
        {1, {3, 0}, false, true},   {1, {0, -4}, false, false}, {1, {3, 4}, false, false},  {2, {-3, -4}, true, false},
        {2, {-3, 0}, true, false},  {2, {0, -4}, false, false}, {2, {3, 4}, false, true},   {2, {0, 4}, false, true},
        {2, {3, 0}, false, false},  {4, {3, -4}, true, false},  {4, {0, -4}, true, false},  {4, {3, 0}, false, false},
        {4, {-3, 4}, false, true},  {4, {-3, 0}, false, true},  {4, {0, 4}, false, false},  {8, {3, 4}, true, false},
        {8, {3, 0}, true, false},   {8, {0, 4}, false, false},  {8, {-3, -4}, false, true}, {8, {0, -4}, false, true},
        {8, {-3, 0}, false, false}, {3, {-3, 4}, false, false},
    };
    for (const auto& row : rows) {
        const KXGeoPoint2D point = VLPathFinder::DockingPoint(&node, row.place, h) + row.v;
        EXPECT_EQ(VLPathFinder::IsGoodDockingPlace(point, &node, row.place, h, true), row.sideTrue)
            << int(row.place) << " " << row.v.x << "," << row.v.y;
        EXPECT_EQ(VLPathFinder::IsGoodDockingPlace(point, &node, row.place, h, false), row.sideFalse)
            << int(row.place) << " " << row.v.x << "," << row.v.y;
    }
}

TEST_F(VLPathReachabilityTest, ALinkIsUsefulWhenABoxCornerLiesOnAnOpenSide) {
    // The top-left corner of a block lying right and down of it: open above and to the left.
    VLpathGraphNode node = NodeAt(250, 200);
    node.mvFirstEdge = KXGeoVector2D(0, 1);
    node.mvSecondEdge = KXGeoVector2D(-1, 0);
    VLPathFinder::mCurrentHalfDiagonal = KXGeoVector2D(8, 6);
    EXPECT_TRUE(VLPathFinder::IsUsefulLink({250, 150}, &node));
    EXPECT_TRUE(VLPathFinder::IsUsefulLink({150, 250}, &node));
    EXPECT_FALSE(VLPathFinder::IsUsefulLink({300, 250}, &node));
    // Only the box's top-left corner, the whole half-diagonal out, pokes past the left edge.
    EXPECT_TRUE(VLPathFinder::IsUsefulLink({257, 250}, &node));
    EXPECT_FALSE(VLPathFinder::IsUsefulLink({258, 250}, &node));
}

// Walls either side of a horizontal move (x = 92 and x = 207), and a block.
const char* const kWalls = R"(
layers 1
size 8 6
area a 0 0,0 1200,0 1200,1000 0,1000
block left a 40,280 92,280 92,320 40,320
block right a 207,280 260,280 260,320 207,320
block box a 500,500 600,500 600,600 500,600
)";

TEST_F(VLPathReachabilityTest, TheSweptBoxAgainstTheWalls) {
    CompileAndLoad(kWalls);
    Select();
    const struct {
        KXGeoPoint2D a, b;
        bool reachable;
    } rows[] = {
        // A horizontal move reaches hx left of its left point and hx - 2 right of its right one.
        {{110, 300}, {200, 300}, true},
        {{100, 300}, {150, 300}, false},
        {{200, 200}, {200, 300}, false},
        {{100, 200}, {100, 300}, true},
        // Diagonals past the block's corner, and through it.
        {{400, 400}, {700, 480}, true},
        {{400, 400}, {700, 700}, false},
        {{450, 650}, {650, 450}, false},
        // The same point; through the outline; beyond the grid, where no cell holds a wall.
        {{550, 550}, {550, 550}, true},
        {{1100, 500}, {1300, 500}, false},
        {{1300, 100}, {2000, 900}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a.x << "," << row.a.y << " to " << row.b.x << "," << row.b.y);
        EXPECT_EQ(VLPathFinder::IsReachableGrid(row.a, row.b), row.reachable);
        // Either way round (the points are exchanged when the second lies left of the first).
        EXPECT_EQ(VLPathFinder::IsReachableGrid(row.b, row.a), row.reachable);
    }
}

// A wide body moving right with a block inside its sweep, in cells its long sides never cross;
// and one with a block starting inside in a cell the upper side crosses.
const char* const kInsideUntouched = R"(
layers 1
size 100 100
area a 0 0,0 1200,0 1200,1000 0,1000
block inner a 500,480 520,480 520,520 500,520
)";
const char* const kInsideTouched = R"(
layers 1
size 100 100
area a 0 0,0 1200,0 1200,1000 0,1000
block inner a 700,410 720,410 720,430 700,430
)";

TEST_F(VLPathReachabilityTest, OnlyCellsThatALongSideCrossesGiveWalls) {
    CompileAndLoad(kInsideUntouched);
    Select();
    // The sides run at y 401 and 599 (rows 6 and 9); the block lies in rows 7 and 8.
    EXPECT_TRUE(VLPathFinder::IsReachableGrid({300, 500}, {900, 500}));
    mpLoader.reset();
    CompileAndLoad(kInsideTouched);
    Select();
    // In row 6, crossing no side, its first end inside.
    EXPECT_FALSE(VLPathFinder::IsReachableGrid({300, 500}, {900, 500}));
}

// The grid test tried literally: every cell of the box in row order, its square against the long
// sides, the walls collected once, then the sides, then the first ends.
bool LiteralReachableGrid(KXGeoPoint2D a, KXGeoPoint2D b) {
    if (a == b) return true;
    if (b.x - a.x < 0.0f) std::swap(a, b);
    const VLFastFindGrid& grid = *VLPathFinder::mlpFastFindGrid;
    const KXGeoVector2D& h = VLPathFinder::mCurrentHalfDiagonal;
    const VLsweep sweep = vlsweep::MakeSweep(a, b, h.x - 1.0f, h.y - 1.0f);
    const KXGeoSegment2D first(sweep.q[0], sweep.q[1]);
    const KXGeoSegment2D second(sweep.q[2], sweep.q[3]);
    std::vector<const VLLine*> walls;
    const int32_t top = static_cast<int32_t>(sweep.box.GetTopLeft().y / 64);
    const int32_t bottom = static_cast<int32_t>(sweep.box.GetBottomRight().y / 64);
    const int32_t left = static_cast<int32_t>(sweep.box.GetTopLeft().x / 64);
    const int32_t right = static_cast<int32_t>(sweep.box.GetBottomRight().x / 64);
    for (int32_t row = top; row <= bottom; ++row) {
        for (int32_t column = left; column <= right; ++column) {
            if (column < 0 || row < 0 || column >= grid.GetWidth() || row >= grid.GetRows()) continue;
            const KXGeoPoint2D corner(64.0f * column, 64.0f * row);
            const KXGeoBoundingBox2D square(corner, corner + VLFastFindGrid::mvGridsetDiagonal);
            if (!square.IsIntersecting(first) && !square.IsIntersecting(second)) continue;
            const VLgridBlock* cell = grid.GetBlock(grid.GetCellIndex(VLPathFinder::muwCurrentLayer, column, row));
            for (const VLLine* line : cell->mLines)
                if (line->mbActive && line->IsOfType(VLlineTypeMotion) &&
                    std::find(walls.begin(), walls.end(), line) == walls.end())
                    walls.push_back(line);
        }
    }
    for (const VLLine* line : walls)
        if (line->IsIntersecting(first) || line->IsIntersecting(second)) return false;
    for (const VLLine* line : walls)
        if (vlsweep::IsStrictlyInside(sweep, line->GetFirstPoint())) return false;
    return true;
}

TEST_F(VLPathReachabilityTest, TheCellWalkFindsWhatTryingEveryCellFinds) {
    std::string source = "layers 1\nsize 8 6\nsize 30 12\narea a 0 0,0 1600,0 1600,1200 0,1200\n";
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) {
        const int x = 40 + static_cast<int>(random() % 1480);
        const int y = 40 + static_cast<int>(random() % 1080);
        const int w = 5 + static_cast<int>(random() % 60);
        const int d = 5 + static_cast<int>(random() % 60);
        source += "block b" + std::to_string(i) + " a " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(x + w) + "," + std::to_string(y + d / 2) + " " + std::to_string(x + w / 2) + "," +
                  std::to_string(y + d) + "\n";
    }
    CompileAndLoad(source);
    int blocked = 0;
    for (uint16_t size = 0; size < 2; ++size) {
        Select("a", size);
        for (int i = 0; i < 3000; ++i) {
            const auto draw = [&random](uint32_t span) { return static_cast<float>(random() % span) - 50.0f; };
            const KXGeoPoint2D a(draw(1700), draw(1300));
            KXGeoPoint2D b(draw(1700), draw(1300));
            if (i % 5 == 0) b.y = a.y;
            if (i % 7 == 0) b.x = a.x;
            const bool expected = LiteralReachableGrid(a, b);
            blocked += expected ? 0 : 1;
            ASSERT_EQ(VLPathFinder::IsReachableGrid(a, b), expected)
                << a.x << "," << a.y << " to " << b.x << "," << b.y;
        }
    }
    EXPECT_GT(blocked, 1000);
}

TEST_F(VLPathReachabilityTest, AFreePlaceMeetsNoWallAndLiesOnTheGrid) {
    CompileAndLoad(kWalls);
    Select();
    // Boxes of 7 x 5 each side.
    EXPECT_TRUE(VLPathFinder::ObjectPositionAutorized({300, 300}));
    EXPECT_FALSE(VLPathFinder::ObjectPositionAutorized({212, 300}));
    EXPECT_TRUE(VLPathFinder::ObjectPositionAutorized({199, 300}));
    EXPECT_FALSE(VLPathFinder::ObjectPositionAutorized({200, 300}));
    // Off the grid on the left and the top; its right column, row, beyond.
    EXPECT_FALSE(VLPathFinder::ObjectPositionAutorized({5, 500}));
    EXPECT_FALSE(VLPathFinder::ObjectPositionAutorized({500, 3}));
    EXPECT_FALSE(VLPathFinder::ObjectPositionAutorized({1210, 500}));
    // Wholly inside a block, touching none of its walls.
    EXPECT_TRUE(VLPathFinder::ObjectPositionAutorized({550, 550}));
    // The fast test sees the walls that never switch, not the ends of their own corners.
    EXPECT_FALSE(VLPathFinder::IsReachableFast({450, 550}, {650, 550}));
    EXPECT_TRUE(VLPathFinder::IsReachableFast({450, 450}, {500, 500}));
    EXPECT_TRUE(VLPathFinder::IsReachableFast({300, 700}, {800, 700}));
}

// A block near the start and the goal, and one far beyond the box they span.
const char* const kNearAndFar = R"(
layers 1
size 8 6
area a 0 0,0 2000,0 2000,1000 0,1000
block near a 300,300 400,300 400,400 300,400
block far a 1500,300 1600,300 1600,400 1500,400
)";

TEST_F(VLPathReachabilityTest, TheSeedsAreTheUsefulNodesNearTheStart) {
    CompileAndLoad(kNearAndFar);
    Select();
    VLPathFinder::ResetGraph();
    const KXGeoPoint2D start(100, 350);
    const KXGeoPoint2D goal(200, 350);
    VLPathFinder::LinkSource(start, goal);
    // The near block's left corners, in its corner order top-left, top-right, bottom-right,
    // bottom-left; the right ones are no use from the start, the far block is out of the box.
    const KXList<VLpathGraphNode*>& near = *VLPathFinder::mListPathGraphLayers[0][0][1];
    ASSERT_EQ(VLPathFinder::mListOpenNodes.GetSize(), 2);
    // Equal totals: the later one first.
    EXPECT_EQ(VLPathFinder::mListOpenNodes[0], near[3]);
    EXPECT_EQ(VLPathFinder::mListOpenNodes[1], near[0]);
    EXPECT_EQ(near[0]->mubDeparturePlaces, 1);
    EXPECT_EQ(near[3]->mubDeparturePlaces, 8);
    const float g = (near[0]->mpointPosition - start).Norm(1.0f);
    const float h = (near[0]->mpointPosition - goal).Norm(1.0f);
    EXPECT_FLOAT_EQ(near[0]->mfCost, g);
    EXPECT_FLOAT_EQ(near[0]->mfEstimate, h);
    EXPECT_FLOAT_EQ(near[0]->mfTotal, g + h);
    EXPECT_EQ(near[0]->mulVisited, 1u);
    EXPECT_EQ(near[0]->mpParentLink, nullptr);
    EXPECT_EQ(near[1]->mulVisited, 0u);
    const KXList<VLpathGraphNode*>& far = *VLPathFinder::mListPathGraphLayers[0][0][2];
    for (int32_t n = 0; n < far.GetSize(); ++n) EXPECT_EQ(far[n]->mulVisited, 0u);

    // The reset prepares the area's nodes again.
    VLPathFinder::ResetGraph();
    EXPECT_EQ(VLPathFinder::mListOpenNodes.GetSize(), 0);
    EXPECT_EQ(near[0]->mulVisited, 0u);
    EXPECT_FLOAT_EQ(near[0]->mfCost, 1e10f);
    EXPECT_FLOAT_EQ(near[0]->mfEstimate, 1e10f);
    EXPECT_FLOAT_EQ(near[0]->mfTotal, 2e10f);
    EXPECT_FLOAT_EQ(VLPathFinder::mfShortestDistanceFound, 2e10f);
    EXPECT_EQ(VLPathFinder::mlpEndNode, nullptr);
}

}  // namespace
