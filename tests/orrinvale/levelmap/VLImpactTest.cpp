// Where a 3-D segment strikes a sight obstacle or the ground: vertical falls and rises, segments
// with their groups of obstacles, and the surface and normal of the bounce.
#include <gtest/gtest.h>

#include <string>

#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace {

using levelmaptest::Block;

using levelmaptest::ExpectNear;
using levelmaptest::Text;

// What a search answered.
struct Answer {
    // True when the target was reached with nothing struck; the other two fields then keep what
    // they held before the search.
    bool clear;
    KXGeoPoint3D impact;
    // Null when something other than an obstacle ended the search, such as the ground.
    VLSightObstacle* obstacle;
};

// Sets up one grid of blocks at known places and runs tables of searches against it. Each row
// gives a start, a target and the expected answer, and the loop under the table runs the search
// and compares. The outputs are filled with marker values first, among them the address of mUnset,
// so a row can also demand that a search leaves them alone. The vertical searches have a table of
// their own; the other table drives the bounce search and holds the plain search to the same
// answers.
class VLImpactTest : public levelmaptest::GeometryTest {
protected:
    // 8 x 8 cells (512 x 512 map units): a wall 50 high on the ground over (100, 100)-(200, 200);
    // two slabs from 20 to 40 and from 60 to 80 over (300, 100)-(400, 200); two walls 50 high in
    // separate groups, A over (100, 300)-(300, 340) and B over (100, 350)-(300, 390), A registered
    // first; a pane that stops sight only over (400, 300)-(450, 350); a slab far up in the sky over
    // (100, 400)-(200, 500).
    void SetUp() override {
        GeometryTest::SetUp();
        MakeGrid(8, 8, 1);
        mpWall = AddObstacle(Block(100, 100, 200, 200, 0, 50));
        mpLowSlab = AddObstacle(Block(300, 100, 400, 200, 20, 40));
        mpHighSlab = AddObstacle(Block(300, 100, 400, 200, 60, 80));
        // A has to be added before B, as the expected answers rest on this order.
        mpA = AddObstacle(Block(100, 300, 300, 340, 0, 50));
        mpB = AddObstacle(Block(100, 350, 300, 390, 0, 50));
        levelrecords::SightObstacle pane = Block(400, 300, 450, 350, 0, 50);
        // Must be cleared before AddObstacle takes the record. It makes the pane let type 1
        // searches through and stop those of type 2.
        pane.solid = false;
        mpPane = AddObstacle(pane);
        // No row expects this slab to be struck, so its pointer is not kept.
        AddObstacle(Block(100, 400, 200, 500, 20000, 20010));
        // Comes after the last obstacle and before the first search.
        mpGrid->Finalize();
    }

public:
    // These are public because the tables form member pointers such as &VLImpactTest::mpWall. Test
    // bodies belong to derived classes, and C++ does not let those name a protected member of the
    // base in this way.
    VLSightObstacle* mpWall = nullptr;
    VLSightObstacle* mpLowSlab = nullptr;
    VLSightObstacle* mpHighSlab = nullptr;
    VLSightObstacle* mpA = nullptr;
    VLSightObstacle* mpB = nullptr;
    VLSightObstacle* mpPane = nullptr;
    // What the outputs hold before a search.
    VLSightObstacle mUnset;
};

// Fall and Up have the same type, so one table can hold both. Overloading either search would make
// its address ambiguous here.
constexpr auto Fall = &VLFastFindGrid::IsReachableImpactFall;
constexpr auto Up = &VLFastFindGrid::IsReachableImpactUp;

// A fall takes the highest top that is not above its start: from 100 it stops at 80, from 50 at
// 40, and from 30, inside the lower slab, it passes to the ground. A target exactly at a top, 80,
// counts as struck. A target on the wrong side of the start is not clear either, and the impact is
// then at the target's own height, as in the fall from 5 to 20.
TEST_F(VLImpactTest, FallsAndRisesStopOnTheNearestSurfaceBetweenStartAndTarget) {
    const struct {
        const char* name;
        decltype(Fall) search;
        KXGeoPoint3D from;
        // The height of the target; x and y stay those of the start.
        float height;
        bool clear;
        KXGeoPoint3D impact;
        // Null stands for no obstacle. Otherwise the loop turns it into the fixture's pointer with
        // this->*.
        VLSightObstacle* VLImpactTest::*obstacle;
    } rows[] = {
        {"falling on both stacked slabs", Fall, {350, 150, 100}, 0, false, {350, 150, 80}, &VLImpactTest::mpHighSlab},
        {"falling to above the higher top", Fall, {350, 150, 100}, 90, true, {-1, -1, -1}, nullptr},
        {"falling to the higher top", Fall, {350, 150, 100}, 80, false, {350, 150, 80}, &VLImpactTest::mpHighSlab},
        {"falling from between the slabs", Fall, {350, 150, 50}, 0, false, {350, 150, 40}, &VLImpactTest::mpLowSlab},
        {"falling from inside the lower slab", Fall, {350, 150, 30}, 0, false, {350, 150, 0}, nullptr},
        {"falling onto open ground", Fall, {10, 10, 50}, 0, false, {10, 10, 0}, nullptr},
        {"falling to above open ground", Fall, {10, 10, 50}, 10, true, {-1, -1, -1}, nullptr},
        {"falling to below open ground: struck on it", Fall, {10, 10, 50}, -5, false, {10, 10, 0}, nullptr},
        {"falling beside a wall in its cell", Fall, {250, 150, 50}, 0, false, {250, 150, 0}, nullptr},
        {"falling to a target above the start", Fall, {10, 10, 5}, 20, false, {10, 10, 20}, nullptr},
        {"falling off the map", Fall, {-10, 100, 50}, 10, false, {-10, 100, 0}, nullptr},
        {"falling to its own height", Fall, {10, 10, 5}, 5, true, {-1, -1, -1}, nullptr},
        {"rising under both slabs", Up, {350, 150, 0}, 100, false, {350, 150, 20}, &VLImpactTest::mpLowSlab},
        {"rising from between the slabs", Up, {350, 150, 45}, 100, false, {350, 150, 60}, &VLImpactTest::mpHighSlab},
        {"rising short of the higher underside", Up, {350, 150, 45}, 50, true, {-1, -1, -1}, nullptr},
        {"rising in a cell with no obstacle", Up, {10, 10, 0}, 100, true, {-1, -1, -1}, nullptr},
        {"rising to a target below the start", Up, {10, 10, 50}, 20, false, {10, 10, 20}, nullptr},
        {"rising off the map", Up, {10, -100, 0}, 100, false, {10, -100, 0}, nullptr},
    };
    for (const auto& row : rows) {
        Answer answer{false, KXGeoPoint3D(-1, -1, -1), &mUnset};
        answer.clear = ((*mpGrid).*row.search)(row.from, row.height, answer.impact, answer.obstacle, 0x1);
        EXPECT_EQ(answer.clear, row.clear) << row.name;
        ExpectNear(answer.impact, row.impact, row.name);
        // Three cases: a clear search leaves the marker in place, a struck obstacle is reported,
        // and a strike without an obstacle writes null.
        EXPECT_EQ(answer.obstacle, row.clear ? &mUnset : row.obstacle ? this->*row.obstacle : nullptr) << row.name;
    }
}

// Impacts follow from the share of the way covered. Down onto the top, the height drops by 80 and
// meets 50 after 50 / 80 = 0.625 of the way, so x is 150 + 0.625 * 10 = 156.25. Up into the
// underside, 20 of 30 gives 350 + 6.6667.
TEST_F(VLImpactTest, SegmentsStrikeTheNearestSurfaceOfTheFirstGroupAlongTheirWay) {
    const KXGeoVector3D up(0, 0, 1);
    // The values written to a bounce are 0, 1 or -1, so a 7 shows a component that was left alone.
    // A strike on a side sets only x and y, hence rows such as (-1, 0, 7).
    const KXGeoVector3D untouched(7, 7, 7);
    const struct {
        const char* name;
        KXGeoPoint3D from, to;
        // The pane shows the difference: the same segment is clear for type 1 and stops at x = 400
        // for type 2.
        VLsightObstacleType type;
        bool clear;
        // Clear rows leave this empty; the loop expects the marker (-1, -1, -1) for them instead.
        KXGeoPoint3D impact;
        VLSightObstacle* VLImpactTest::*obstacle;
        // In these rows 2 goes with a side, 3 with a top and 4 with an underside of a slanting or
        // level segment. 1 goes with the ground and with vertical segments, even when those strike
        // a slab.
        VLimpactType surface;
        // Vertical segments give up, on the ground as well as on a slab. A slanting segment that
        // crosses the ground leaves the bounce untouched, though its surface is also 1.
        KXGeoVector3D bounce;
    } rows[] = {
        {"a fall over open ground", {10, 10, 50}, {10, 10, 0}, 1, false, {10, 10, 0}, nullptr, 1, up},
        {"a fall onto stacked slabs", {350, 150, 100}, {350, 150, 0}, 1, false, {350, 150, 80},
         &VLImpactTest::mpHighSlab, 1, up},
        {"a rise under stacked slabs", {350, 150, 0}, {350, 150, 100}, 1, false, {350, 150, 20},
         &VLImpactTest::mpLowSlab, 1, up},
        {"above the ground, nothing along it", {10, 450, 10}, {90, 450, 20}, 1, true, {}, nullptr, 0, untouched},
        {"ending below the ground", {0, 450, 8}, {64, 450, -8}, 1, false, {32, 450, 0}, nullptr, 1, untouched},
        {"below the ground at one height", {0, 450, -5}, {64, 450, -5}, 1, false, {0, 450, 0}, nullptr, 1,
         untouched},
        {"into a wall head-on", {50, 150, 10}, {150, 150, 10}, 1, false, {100, 150, 10}, &VLImpactTest::mpWall, 2,
         {-1, 0, 7}},
        {"out of a wall through its side", {150, 150, 10}, {250, 150, 10}, 1, true, {}, nullptr, 0, untouched},
        {"into a wall's corner: the first wall recorded", {50, 50, 10}, {150, 150, 10}, 1, false, {100, 100, 10},
         &VLImpactTest::mpWall, 2, {-1, 0, 7}},
        {"down onto a top", {150, 150, 100}, {160, 150, 20}, 1, false, {156.25f, 150, 50}, &VLImpactTest::mpWall, 3,
         up},
        {"up into an underside", {350, 150, 0}, {360, 150, 30}, 1, false, {356.6667f, 150, 20},
         &VLImpactTest::mpLowSlab, 4, up},
        {"through the first of two groups", {90, 400, 10}, {310, 300, 10}, 1, false, {222, 340, 10},
         &VLImpactTest::mpA, 2, {0, 1, 7}},
        {"through the groups the other way", {310, 300, 10}, {90, 400, 10}, 1, false, {200, 350, 10},
         &VLImpactTest::mpB, 2, {0, -1, 7}},
        // Under the sky slab and down to the ground at (0, 450, 0), 1e9 away squared: still written.
        {"a ground crossing far away", {-30000, 450, 10000}, {30000, 450, -10000}, 1, false, {0, 450, 0}, nullptr, 1,
         untouched},
        {"through a pane, for solids", {380, 325, 10}, {480, 325, 10}, 1, true, {}, nullptr, 0, untouched},
        {"through a pane, for sight", {380, 325, 10}, {480, 325, 10}, 2, false, {400, 325, 10},
         &VLImpactTest::mpPane, 2, {-1, 0, 7}},
    };
    for (const auto& row : rows) {
        Answer answer{false, KXGeoPoint3D(-1, -1, -1), &mUnset};
        // Set anew for each row, so that nothing written by one search can pass for the answer of
        // the next.
        KXGeoVector3D bounce = untouched;
        VLimpactType surface = 0;
        answer.clear = mpGrid->IsReachableImpactBounce(row.from, row.to, answer.impact, bounce, surface,
                                                        answer.obstacle, row.type);
        EXPECT_EQ(answer.clear, row.clear) << row.name;
        VLSightObstacle* expected = row.clear ? &mUnset : row.obstacle ? this->*row.obstacle : nullptr;
        EXPECT_EQ(answer.obstacle, expected) << row.name;
        ExpectNear(answer.impact, row.clear ? KXGeoPoint3D(-1, -1, -1) : row.impact, row.name);
        EXPECT_EQ(surface, row.surface) << row.name;
        ExpectNear(bounce, row.bounce, std::string(row.name) + " (bounce)");

        // The plain search finds the same.
        Answer plain{false, KXGeoPoint3D(-1, -1, -1), &mUnset};
        // Starts from the same markers as the bounce search, so outputs that both leave alone also
        // compare equal.
        plain.clear = mpGrid->IsReachableImpact(row.from, row.to, plain.impact, plain.obstacle, row.type);
        EXPECT_EQ(plain.clear, answer.clear) << row.name;
        EXPECT_EQ(plain.obstacle, answer.obstacle) << row.name;
        ExpectNear(plain.impact, answer.impact, row.name);
    }
}

}  // namespace
