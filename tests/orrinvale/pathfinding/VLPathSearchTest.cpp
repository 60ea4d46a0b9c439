// The A* search and the building of the route: the open list's order, routes round an obstacle
// for each size, the goal refused before any search, the straight way of a moved start, a door
// that opens and closes its route, cancelling, the nodes a search only passes, and the walks
// round a node.
#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/pathfinding/PathFinderFixture.h"

namespace {

using pathfindertest::kDoorHall;
using pathfindertest::PathFinderTest;

// One 100 x 100 obstacle between the start and the goal, two sizes.
const char* const kObstacle = R"(
layers 1
size 8 6
size 14 10
area yard 0 0,0 1000,0 1000,1000 0,1000
block box yard 450,450 550,450 550,550 450,550
)";


class VLPathSearchTest : public PathFinderTest {
protected:
    void TearDown() override {
        VLPathFinder::ResetSearch();
        PathFinderTest::TearDown();
    }

    bool Find(const char* area, uint16_t size, const KXGeoPoint2D& start, const KXGeoPoint2D& goal) {
        return VLPathFinder::FindPath(0, static_cast<uint16_t>(Id(area).sector), size, start, goal);
    }

    // Every leg of the route passes the grid test for the size.
    static void ExpectLegsPass(uint16_t size) {
        ASSERT_TRUE(VLPathFinder::SelectSearch(0, 0, size));
        const std::vector<KXGeoPoint2D> points = Points(VLPathFinder::mPath);
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_TRUE(VLPathFinder::IsReachableGrid(points[i - 1], points[i]))
                << points[i - 1].x << "," << points[i - 1].y << " to " << points[i].x << "," << points[i].y;
    }

    static VLpathGraphNode Node(float total) {
        VLpathGraphNode node;
        node.mfTotal = total;
        return node;
    }
    static std::vector<const VLpathGraphNode*> Open() {
        std::vector<const VLpathGraphNode*> nodes;
        for (int32_t i = 0; i < VLPathFinder::mListOpenNodes.GetSize(); ++i)
            nodes.push_back(VLPathFinder::mListOpenNodes[i]);
        return nodes;
    }
};

TEST_F(VLPathSearchTest, TheOpenListKeepsItsOrderAsWritten) {
    VLpathGraphNode a = Node(1), b = Node(3), c = Node(3), d = Node(2);
    for (VLpathGraphNode* node : {&a, &b, &c, &d}) VLPathFinder::AddToListOpenNodes(node);
    // An equal f goes in front: of two equal f the later is popped first.
    EXPECT_EQ(Open(), (std::vector<const VLpathGraphNode*>{&a, &d, &c, &b}));
    // f lowered in place: an entry met after the head that is the node ends the insertion.
    d.mfTotal = 1.5f;
    VLPathFinder::AddToListOpenNodes(&d);
    EXPECT_EQ(Open(), (std::vector<const VLpathGraphNode*>{&a, &d, &c, &b}));
    // Not met: a second entry; the head is never compared with the node.
    b.mfTotal = 2.5f;
    VLPathFinder::AddToListOpenNodes(&b);
    a.mfTotal = 0.5f;
    VLPathFinder::AddToListOpenNodes(&a);
    EXPECT_EQ(Open(), (std::vector<const VLpathGraphNode*>{&a, &a, &d, &b, &c, &b}));
}

TEST_F(VLPathSearchTest, EachSizeGoesRoundTheObstacleByItsDockingPoints) {
    CompileAndLoad(kObstacle);
    const KXGeoPoint2D start(300, 500);
    const KXGeoPoint2D goal(700, 500);
    // Both left corners are equally good first nodes: the bottom one, seeded later, is popped
    // first and puts the bottom-right corner on the list; the top-left one, popped next, then puts
    // the top-right corner on it with the same total, in front: the route goes over the top.
    const struct {
        uint16_t size;
        std::vector<KXGeoPoint2D> route;
    } rows[] = {
        {0, {start, {442, 444}, {558, 444}, goal}},
        {1, {start, {436, 440}, {564, 440}, goal}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        ASSERT_TRUE(Find("yard", row.size, start, goal));
        EXPECT_EQ(Points(VLPathFinder::mPath), row.route);
        ExpectLegsPass(row.size);
        ASSERT_NE(VLPathFinder::mlpEndNode, nullptr);
        EXPECT_EQ(VLPathFinder::mlpEndNode->mpointPosition, KXGeoPoint2D(550, 450));
        KXGeoPolyLine2DList handed;
        handed.AddLast(KXGeoPoint2D(1, 1));
        VLPathFinder::GetPath(handed);
        EXPECT_EQ(Points(handed), row.route);
        EXPECT_EQ(VLPathFinder::mubStatus.load(), 1);
    }
    // From farther off the route is smoothed: the corner it can see past goes.
    ASSERT_TRUE(Find("yard", 0, {100, 900}, {900, 100}));
    const std::vector<KXGeoPoint2D> smoothed = Points(VLPathFinder::mPath);
    EXPECT_EQ(smoothed.front(), KXGeoPoint2D(100, 900));
    EXPECT_EQ(smoothed.back(), KXGeoPoint2D(900, 100));
    EXPECT_EQ(smoothed.size(), 3u);
    ExpectLegsPass(0);
}

TEST_F(VLPathSearchTest, AGoalWhereTheBoxMeetsAWallGivesNoPathWithoutASearch) {
    CompileAndLoad(kObstacle);
    EXPECT_FALSE(Find("yard", 0, {300, 500}, {450, 500}));
    EXPECT_EQ(VLPathFinder::mPath.Size(), 0u);
    EXPECT_EQ(VLPathFinder::mlpEndNode, nullptr);
    for (const VLpathGraphNode* node : ActiveNodes(0, 0)) EXPECT_EQ(node->mulVisited, 0u);
    // A layer, area or size the graph does not have finds nothing either.
    EXPECT_FALSE(VLPathFinder::FindPath(0, static_cast<uint16_t>(Id("yard").sector), 2, {300, 500}, {700, 500}));
    EXPECT_FALSE(VLPathFinder::FindPath(1, static_cast<uint16_t>(Id("yard").sector), 0, {300, 500}, {700, 500}));
}

TEST_F(VLPathSearchTest, AMovedStartWithAClearLineGoesStraightToTheGoal) {
    CompileAndLoad(kObstacle);
    VLpathRequest request;
    request.mulStartMoved = 1;
    VLPathFinder::mlpPathRequest = &request;
    ASSERT_TRUE(Find("yard", 0, {300, 300}, {700, 300}));
    EXPECT_EQ(Points(VLPathFinder::mPath), std::vector<KXGeoPoint2D>{KXGeoPoint2D(700, 300)});
    // A start that was not moved is left to the search: the route begins at the start.
    request.mulStartMoved = 0;
    ASSERT_TRUE(Find("yard", 0, {300, 300}, {700, 300}));
    EXPECT_EQ(VLPathFinder::mPath.Get(0), KXGeoPoint2D(300, 300));
    // Moved, but the line is blocked: the search.
    request.mulStartMoved = 1;
    ASSERT_TRUE(Find("yard", 0, {300, 500}, {700, 500}));
    EXPECT_EQ(VLPathFinder::mPath.Size(), 4u);
}

TEST_F(VLPathSearchTest, ADoorsSwitchOpensAndClosesItsRoute) {
    CompileAndLoad(kDoorHall);
    const uint16_t hall = static_cast<uint16_t>(Id("hall").sector);
    const KXGeoPoint2D start(500, 100);
    const KXGeoPoint2D goal(520, 500);
    EXPECT_FALSE(Find("hall", 0, start, goal));
    KXList<VLSector*> switched;
    PathFinder().SetStateSector(0, hall, 0, switched);
    ASSERT_TRUE(Find("hall", 0, start, goal));
    EXPECT_EQ(VLPathFinder::mPath.Get(0), start);
    EXPECT_EQ(VLPathFinder::mPath.Get(VLPathFinder::mPath.Size() - 1), goal);
    ExpectLegsPass(0);
    PathFinder().SetStateSector(0, hall, 0, switched);
    EXPECT_FALSE(Find("hall", 0, start, goal));
}

TEST_F(VLPathSearchTest, ACancelledSearchStopsAtItsNextPop) {
    CompileAndLoad(kObstacle);
    VLPathFinder::mbIgnore = true;
    EXPECT_FALSE(Find("yard", 0, {300, 500}, {700, 500}));
    EXPECT_EQ(VLPathFinder::mlpEndNode, nullptr);
    // The seeds were put on the list; none was taken off.
    EXPECT_EQ(VLPathFinder::mListOpenNodes.GetSize(), 2);
}

TEST_F(VLPathSearchTest, NodesOfMasksFiveAndTenAreOnlyPassed) {
    CompileAndLoad(kObstacle);
    for (const uint8_t mask : {5, 10}) {
        SCOPED_TRACE(int(mask));
        for (VLpathGraphNode* node : ActiveNodes(0, 0)) node->marrayDockingMasks[0] = mask;
        EXPECT_FALSE(Find("yard", 0, {300, 500}, {700, 500}));
        // Seeded (a place counts at the start), popped, neither ending the search nor expanded.
        bool seeded = false;
        for (const VLpathGraphNode* node : ActiveNodes(0, 0)) seeded = seeded || node->mulVisited != 0;
        EXPECT_TRUE(seeded);
        EXPECT_EQ(VLPathFinder::mListOpenNodes.GetSize(), 0);
    }
}

class VLPassAroundTest : public VLPathSearchTest {
protected:
    void SetUp() override {
        VLPathSearchTest::SetUp();
        mNode.mpointPosition = KXGeoPoint2D(100, 100);
        mNode.marrayDockingMasks.InsertLast(15);
        mLink.mpDestination = &mNode;
        mLink.mlistConfigurations.InsertLast(&mConfiguration);
        // Legs from source places 3 to place 1, 12 to place 2, 5 to place 4, 10 to place 8.
        const uint8_t pairs[][2] = {{3, 1}, {12, 2}, {5, 4}, {10, 8}};
        for (const auto& pair : pairs) {
            mConfiguration.mlistSourcePlaces.InsertLast(pair[0]);
            mConfiguration.mlistDestinationPlaces.InsertLast(pair[1]);
        }
        VLPathFinder::muwCurrentHalfDiagonal = 0;
        VLPathFinder::mCurrentHalfDiagonal = KXGeoVector2D(10, 10);
    }
    // The docking points of places, as they read along the route.
    std::vector<KXGeoPoint2D> Docks(std::initializer_list<uint8_t> places) const {
        std::vector<KXGeoPoint2D> points;
        for (const uint8_t place : places)
            points.push_back(VLPathFinder::DockingPoint(&mNode, place, VLPathFinder::mCurrentHalfDiagonal));
        return points;
    }

    VLpathGraphNode mNode;
    VLpathGraphLink mLink;
    VLpathGraphLinkConfiguration mConfiguration;
};

TEST_F(VLPassAroundTest, TheRouteGoesRoundTheNodeTheShortWay) {
    const struct {
        const char* what;
        uint8_t mask, entry, exit;
        std::vector<uint8_t> route;
        uint8_t sources;
    } rows[] = {
        {"no exit", 15, 1, 0, {}, 0},
        {"one place in common", 15, 2 | 8, 2 | 4, {2}, 12},
        {"both ways two steps: counter-clockwise", 15, 4, 1, {4, 8, 1}, 5},
        {"the counter-clockwise way stops outside the mask", 1 | 2 | 4, 4, 1, {4, 2, 1}, 5},
        {"several exits, two common places: the shortest walk", 15, 2 | 8, 15, {2, 1}, 12},
        {"one exit, both ways at once: counter-clockwise", 15, 2 | 8, 1, {8, 1}, 10},
        {"several exits, both ways at once: clockwise", 15, 2 | 8, 1 | 4, {2, 1}, 12},
        {"several exits: the shorter walk of a later exit", 15, 4, 1 | 2, {4, 2}, 5},
        {"both ways stop: nothing", 1, 4, 1, {}, 0},
        {"no entry place at all: nothing", 15, 0, 1, {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mNode.marrayDockingMasks[0] = row.mask;
        mConfiguration.mubArrivalPlaces = row.entry;
        KXGeoPolyLine2DList path;
        EXPECT_EQ(VLPathFinder::PassAroundNode(&mLink, row.exit, path), row.sources);
        std::vector<KXGeoPoint2D> expected;
        for (const uint8_t place : row.route) expected.push_back(Docks({place})[0]);
        EXPECT_EQ(Points(path), expected);
        // Round the first node: the same walk, back to the departure places.
        KXGeoPolyLine2DList first;
        VLPathFinder::PassAroundLastNode(&mNode, row.entry, row.exit, first);
        EXPECT_EQ(Points(first), expected);
    }
}

}  // namespace
