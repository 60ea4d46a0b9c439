// 2-D reachability: straight moves of a point or a body on one layer against its motion lines,
// those of the moving sceneries included on demand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "tests/support/ScriptedSprite.h"

namespace {

using levelmaptest::Cart;

// Labels a failed expectation; the direction loops pass it vectors, which bind to the point
// parameter.
std::string Text(const KXGeoPoint2D& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// The tests follow one order: MakeGrid fixes the number of layers, Line adds obstacles, Finalize
// closes the grid, and only then come the queries. A new obstacle therefore goes in before
// Finalize.
class VLReachabilityTest : public levelmaptest::GeometryTest {
protected:
    // A line of the layer; the normal does not matter here.
    VLLine* Line(uint16_t layer, KXGeoPoint2D a, KXGeoPoint2D b) { return AddMotionLine(layer, a, b, {1, 0}); }
};

TEST_F(VLReachabilityTest, ABodySweepingInEachDirectionIsStoppedByALineAcrossItsWay) {
    // Eight moves of 100 from (256, 256); on layer 0 a short line across the middle of each.
    MakeGrid(8, 8, 2);
    const KXGeoPoint2D centre(256, 256);
    const KXGeoVector2D directions[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const KXGeoVector2D& direction : directions) {
        const KXGeoPoint2D middle = centre + direction * 50.0f;
        // The direction turned by a quarter, so the line stands across the move. For (1, 0) the
        // middle is (306, 256) and the line runs from (306, 253) to (306, 259). That is narrower
        // than the body of half-size 5, so the line has to be found inside the sweep and not on
        // its edges.
        const KXGeoVector2D across = KXGeoVector2D(-direction.y, direction.x) * 3.0f;
        Line(0, middle - across, middle + across);
    }
    mpGrid->Finalize();

    const KXGeoVector2D half(5, 5);
    for (const KXGeoVector2D& direction : directions) {
        const KXGeoPoint2D to = centre + direction * 100.0f;
        EXPECT_FALSE(mpGrid->IsReachableThick(centre, to, 0, half)) << Text(direction);
        // The way back must give the same answer, although the line is then approached from its
        // other side.
        EXPECT_FALSE(mpGrid->IsReachableThick(to, centre, 0, half)) << Text(direction) << " back";
        EXPECT_FALSE(mpGrid->IsReachable(centre, to, 0)) << Text(direction);
        // Layer 1 holds no line, so the same moves succeed there: a line blocks its own layer
        // only.
        EXPECT_TRUE(mpGrid->IsReachableThick(centre, to, 1, half)) << Text(direction);
        EXPECT_TRUE(mpGrid->IsReachable(centre, to, 1)) << Text(direction);
    }
}

TEST_F(VLReachabilityTest, TheSweptAreaReachesOneMoreLeftAndOneLessRightOfAHorizontalMove) {
    // One line per layer: vertical ones at x = 89.5, 90, 208, 208.5 across y = 300; horizontal
    // ones at y = 90.5, 91, 209, 209.5 across x = 100.
    MakeGrid(8, 8, 8);
    const float xs[] = {89.5f, 90, 208, 208.5f};
    const float ys[] = {90.5f, 91, 209, 209.5f};
    // Each line gets a layer to itself, so a query meets exactly one. For i = 1 the vertical line
    // x = 90 goes to layer 1 and the horizontal line y = 91 to layer 5.
    for (uint16_t i = 0; i < 4; ++i) {
        Line(i, {xs[i], 280}, {xs[i], 320});
        Line(static_cast<uint16_t>(4 + i), {80, ys[i]}, {120, ys[i]});
    }
    mpGrid->Finalize();

    // Half-size 10: hx = hy = 9; right and left moves between x = 100 and 200 span 90 to 208,
    // up and down moves between y = 100 and 200 span 91 to 209.
    const KXGeoVector2D half(10, 10);
    // A line exactly on the border of the sweep blocks, and one half a unit outside does not. For
    // horizontal moves the borders are 100 - 9 - 1 = 90 and 200 + 9 - 1 = 208; for vertical ones
    // they are 100 - 9 = 91 and 200 + 9 = 209, without the shift.
    const struct {
        uint16_t layer;
        bool clear;
    } rows[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, true}, {5, false}, {6, false}, {7, true}};
    for (const auto& row : rows) {
        // Layers 0 to 3 hold the vertical lines, which limit a horizontal move; the other four
        // limit a vertical one.
        const bool horizontal = row.layer < 4;
        const KXGeoPoint2D a = horizontal ? KXGeoPoint2D(100, 300) : KXGeoPoint2D(100, 100);
        const KXGeoPoint2D b = horizontal ? KXGeoPoint2D(200, 300) : KXGeoPoint2D(100, 200);
        EXPECT_EQ(mpGrid->IsReachableThick(a, b, row.layer, half), row.clear) << "layer " << row.layer;
        // Swapping the ends keeps the borders: the shift to the left belongs to the map axis and
        // not to the direction of travel.
        EXPECT_EQ(mpGrid->IsReachableThick(b, a, row.layer, half), row.clear) << "layer " << row.layer << " back";
    }
}

TEST_F(VLReachabilityTest, LinesInsideTheSweepAreCaughtByTheirFirstEndOnly) {
    MakeGrid(8, 8, 7);
    // A move right from (100, 300) to (200, 300), half-size 10: the rectangle (90, 291)-(208, 309).
    const struct {
        const char* name;
        KXGeoPoint2D a, b;
        bool clear;
    } rows[] = {
        {"wholly inside", {150, 298}, {160, 302}, false},
        {"touching a long side at one point", {150, 280}, {150, 291}, false},
        {"its first end on a short side", {208, 295}, {215, 295}, true},
        {"its second end inside", {215, 295}, {205, 295}, true},
        {"beside the sweep", {150, 280}, {160, 280}, true},
        {"beside a diagonal move, in its search box", {195, 105}, {205, 105}, true},
    };
    // The layer number is also the row number, so both loops must walk the rows in the same order,
    // and MakeGrid needs at least as many layers as there are rows.
    uint16_t layer = 0;
    for (const auto& row : rows) Line(layer++, row.a, row.b);
    mpGrid->Finalize();

    const KXGeoVector2D half(10, 10);
    layer = 0;
    for (const auto& row : rows) {
        // Picks the sixth row by its position, so a row inserted before it has to change this
        // number too.
        const bool diagonal = layer == 5;
        const KXGeoPoint2D from = diagonal ? KXGeoPoint2D(100, 100) : KXGeoPoint2D(100, 300);
        const KXGeoPoint2D to = diagonal ? KXGeoPoint2D(200, 200) : KXGeoPoint2D(200, 300);
        EXPECT_EQ(mpGrid->IsReachableThick(from, to, layer, half), row.clear) << row.name;
        // No moving scenery is registered in this test, so both forms must agree on every row.
        EXPECT_EQ(mpGrid->IsReachableThickMobile(from, to, layer, half), row.clear) << row.name;
        ++layer;
    }
}

TEST_F(VLReachabilityTest, StandingStillIsReachableButAThinPointOnALineIsNot) {
    MakeGrid(8, 8, 1);
    Line(0, {100, 50}, {100, 150});
    mpGrid->Finalize();
    const KXGeoPoint2D on(100, 100);
    const KXGeoBoundingBox2D box(-10, -10, 10, 10);

    // The line x = 100 runs right through the body, yet a move of no length counts as reachable
    // for the thick forms.
    EXPECT_TRUE(mpGrid->IsReachableThick(on, on, 0, KXGeoVector2D(10, 10)));
    EXPECT_TRUE(mpGrid->IsReachableThickMobile(on, on, 0, KXGeoVector2D(10, 10)));
    EXPECT_FALSE(mpGrid->IsReachable(on, on, 0));
    // The same spot is refused here because this query also looks at the destination, where the
    // box from 90 to 110 lies across the line.
    EXPECT_FALSE(mpGrid->IsStraightMovementAutorized(on, on, 0, box));

    // The thin point: touching counts.
    EXPECT_FALSE(mpGrid->IsReachable(KXGeoPoint2D(50, 100), on, 0));
    EXPECT_FALSE(mpGrid->IsReachable(KXGeoPoint2D(50, 100), KXGeoPoint2D(150, 100), 0));
    // Ending half a unit before the line is enough for the thin point, as it has no width of its
    // own.
    EXPECT_TRUE(mpGrid->IsReachable(KXGeoPoint2D(50, 100), KXGeoPoint2D(99.5f, 100), 0));
    EXPECT_TRUE(mpGrid->IsReachable(KXGeoPoint2D(150, 40), KXGeoPoint2D(150, 160), 0));
}

TEST_F(VLReachabilityTest, AStraightMoveNeedsAFreeDestinationAndSweepsAsItsMaximumCorner) {
    MakeGrid(8, 8, 3);
    // Moving right from (100, 100) to (200, 100) with the box (-20, -10)-(5, 10): the body sweeps
    // as the half-size (5, 10), from x = 95 to 203.
    Line(0, {96, 80}, {96, 120});
    // At the start the box covers x = 80 to 105 and so lies over this line, but the sweep takes
    // its half-width from the maximum corner, 5, and begins at 95. The move is therefore allowed.
    Line(1, {94, 80}, {94, 120});
    Line(2, {204, 95}, {204.5f, 100});  // under the box at the destination only
    mpGrid->Finalize();
    const KXGeoBoundingBox2D box(-20, -10, 5, 10);
    const KXGeoPoint2D from(100, 100), to(200, 100);

    EXPECT_FALSE(mpGrid->IsStraightMovementAutorized(from, to, 0, box));
    EXPECT_TRUE(mpGrid->IsStraightMovementAutorized(from, to, 1, box));
    // The sweep ends at x = 203, short of this line at 204, while the box at the destination
    // covers 180 to 205. Only the query that checks the destination refuses the move.
    EXPECT_TRUE(mpGrid->IsReachableThick(from, to, 2, KXGeoVector2D(5, 10)));
    EXPECT_FALSE(mpGrid->IsStraightMovementAutorized(from, to, 2, box));
    // A destination off the map.
    EXPECT_FALSE(mpGrid->IsStraightMovementAutorized(from, KXGeoPoint2D(-100, 100), 1, box));
}

TEST_F(VLReachabilityTest, AMovingSceneryBlocksOnlyTheMobileForm) {
    MakeGrid(8, 8, 2);
    mpGrid->Finalize();
    Cart cart, elsewhere;
    // The footprint overlaps the sweep from (100, 100) to (200, 100), which is what gets the
    // cart's line at x = 150 considered.
    levelmaptest::Shape(*cart.mpFootprint, {{140, 80}, {160, 80}, {160, 120}, {140, 120}});
    VLRepulsiveLine across(KXGeoPoint2D(150, 80), KXGeoPoint2D(150, 120), 0, 5);
    cart.marrayRepulsiveLines.InsertLast(&across);
    zrtest::ScriptedSprite::Of(cart).musLayer = 0;
    // The cart joins after Finalize and still blocks below: moving sceneries are looked up at the
    // time of the query and are not built into the grid.
    mEngine.marrayMobiles.InsertLast(&cart);
    const KXGeoPoint2D from(100, 100), to(200, 100);
    const KXGeoVector2D half(10, 10);

    EXPECT_TRUE(mpGrid->IsReachableThick(from, to, 0, half));
    EXPECT_FALSE(mpGrid->IsReachableThickMobile(from, to, 0, half));
    // The cart stands on layer 0, so it does not hinder a move on layer 1.
    EXPECT_TRUE(mpGrid->IsReachableThickMobile(from, to, 1, half));
    // A scenery whose footprint lies away from the sweep is not asked for its lines.
    levelmaptest::Shape(*elsewhere.mpFootprint, {{400, 400}, {420, 400}, {420, 420}});
    // The line has the same ends as the one that blocked on layer 0, so it would stop the move if
    // it were asked. Only the distant footprint keeps it out. Layer 1 is used because the first
    // cart already blocks layer 0.
    VLRepulsiveLine far(KXGeoPoint2D(150, 80), KXGeoPoint2D(150, 120), 0, 5);
    elsewhere.marrayRepulsiveLines.InsertLast(&far);
    zrtest::ScriptedSprite::Of(elsewhere).musLayer = 1;
    mEngine.marrayMobiles.InsertLast(&elsewhere);
    EXPECT_TRUE(mpGrid->IsReachableThickMobile(from, to, 1, half));
}

TEST_F(VLReachabilityTest, TheSectorBoundaryTestIgnoresTheMapBounds) {
    MakeGrid(8, 8, 1);
    Line(0, {100, 50}, {100, 150});
    mpGrid->Finalize();
    // On the map the two answers are opposites: the box around x = 100 meets the line and is
    // refused, the one from 20 to 40 is free. Off the map both are false, so neither answer can be
    // derived from the other.
    const struct {
        KXGeoBoundingBox2D box;
        bool boundary, authorised;
    } rows[] = {
        {{90, 90, 110, 110}, true, false},
        {{20, 20, 40, 40}, false, true},
        {{-60, 20, -40, 40}, false, false},  // off the map
        {{600, 20, 620, 40}, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(mpGrid->IsIntersectingSectorBoundary(0, row.box), row.boundary) << row.box.GetTopLeft().x;
        EXPECT_EQ(mpGrid->IsPositionAutorized(row.box, 0), row.authorised) << row.box.GetTopLeft().x;
    }
}

TEST_F(VLReachabilityTest, TheGridIsTheStraightWalkTestOfThePositionsWhileItLives) {
    MakeGrid(8, 8, 1);
    Line(0, {150, 50}, {150, 150});
    mpGrid->Finalize();
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    // Stops the test on a mismatch, since the pointer is used right after. Creating the grid is
    // what sets the shared instance.
    ASSERT_EQ(level, mpGrid.get());
    EXPECT_FALSE(level->IsReachableThick(KXGeoPoint2D(100, 100), KXGeoPoint2D(200, 100), 0, KXGeoVector2D(10, 10)));
    // This move runs alongside the line, and its sweep stays near x = 110 at most, well short of
    // 150.
    EXPECT_TRUE(level->IsReachableThick(KXGeoPoint2D(100, 100), KXGeoPoint2D(100, 200), 0, KXGeoVector2D(10, 10)));
    // Destroying the grid clears the shared instance. The local pointer dangles from here on, so
    // the static member is read again.
    mpGrid.reset();
    EXPECT_EQ(VLReachabilityInterface::mpInstance, nullptr);
}

}  // namespace
