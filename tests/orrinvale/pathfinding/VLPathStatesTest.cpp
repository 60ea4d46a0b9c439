// The area states of the path graph: the switch arithmetic, the moves of nodes, links and
// obstacle sectors between their lists (in their exact order), the grid's lines, the default
// states and the merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/levelmap/VLMotionLine.h"
#include "tests/orrinvale/pathfinding/PathFinderFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using levelrecords::PathGraph;

// A wall and a door (on while the first switch is at 01) in a hall.
const char* const kHall = R"(
layers 1
size 8 6
area hall 0 0,0 600,0 600,600 0,600
block wall hall 100,100 200,100 200,200 100,200
block door hall 300,300 400,300 400,400 300,400 when 0x1
)";

// Four nodes of conditions 0, 0x1, 0x4 and 0x1 on one graph obstacle, and their links:
// n0 -> n1 (always), n0 -> n2 (0x2), n1 -> n0 (always), n2 -> n3 (0x8), n3 -> n0 (0x2).
PathGraph HallGraph() {
    PathGraph graph;
    graph.halfDiagonals = {{8, 6}};
    const uint32_t conditions[] = {0, 0x1, 0x4, 0x1};
    const std::vector<uint16_t> links[] = {{0, 1}, {2}, {3}, {4}};
    PathGraph::Obstacle obstacle;
    for (uint16_t i = 0; i < 4; ++i) {
        PathGraph::Node node;
        node.dockingMasks = {0};
        node.position = {static_cast<int16_t>(100 * i), 50};
        node.condition = conditions[i];
        node.links = links[i];
        obstacle.push_back(node);
    }
    graph.layers = {{{obstacle}}};
    const struct {
        uint16_t from, to;
        uint32_t condition;
    } rows[] = {{0, 1, 0}, {0, 2, 0x2}, {1, 0, 0}, {2, 3, 0x8}, {3, 0, 0x2}};
    for (const auto& row : rows) {
        PathGraph::Link link;
        link.source = {0, 0, 0, row.from};
        link.destination = {0, 0, 0, row.to};
        link.condition = row.condition;
        link.configurations = {0};
        graph.links.push_back(link);
    }
    PathGraph::Configuration closed;
    closed.passage = 0xFF;
    graph.configurations = {closed};
    return graph;
}

class VLPathStatesTest : public pathfindertest::PathFinderTest {
protected:
    void LoadHall() {
        mLevel = Generate(kHall);
        mLevel.records.graph = HallGraph();
        Write(mLevel.records);
        mpGrid = &Load();
        for (int32_t i = 0; i < 4; ++i) mNodes[i] = (*VLPathFinder::mListPathGraphLayers[0][0][0])[i];
        mpDoor = mpGrid->GetSectorById(static_cast<uint16_t>(Id("door").sector));
        mpWall = mpGrid->GetSectorById(static_cast<uint16_t>(Id("wall").sector));
    }

    // The nodes of a list by number.
    std::vector<int> Numbers(const KXList<VLpathGraphNode*>& nodes) const {
        std::vector<int> numbers;
        for (int32_t i = 0; i < nodes.GetSize(); ++i)
            for (int n = 0; n < 4; ++n)
                if (nodes[i] == mNodes[n]) numbers.push_back(n);
        return numbers;
    }
    static std::vector<int> Links(const KXList<VLpathGraphLink*>& links) {
        std::vector<int> numbers;
        for (int32_t i = 0; i < links.GetSize(); ++i)
            numbers.push_back(static_cast<int>(links[i] - VLPathFinder::pAllLinks));
        return numbers;
    }
    std::vector<int> Active() const { return Numbers(*VLPathFinder::mListPathGraphLayers[0][0][0]); }
    std::vector<int> SwitchedOff() const { return Numbers(*VLPathFinder::mListAlternativePathGraphLayers[0][0][0]); }
    static const KXList<VLSector*>& MotionSectors() { return (*VLPathFinder::GetMoveLayers()[0])[0]->mlistObstacles; }
    static const KXList<VLSector*>& TwinSectors() {
        return (*VLPathFinder::GetAlternativeMoveLayers()[0])[0]->mlistObstacles;
    }
    // The active flags of the door's lines in the grid.
    std::vector<bool> DoorLines() const {
        std::vector<bool> flags;
        for (VLLine* line : mpGrid->GetLayer(0)->mLines) {
            const auto* motion = dynamic_cast<const VLMotionLine*>(line);
            if (motion != nullptr && motion->musMotionArea == mpDoor->GetId()) flags.push_back(line->mbActive);
        }
        return flags;
    }
    static uint32_t Word() { return VLPathFinder::marrayStates[0][0]; }

    VLFastFindGrid* mpGrid = nullptr;
    VLpathGraphNode* mNodes[4] = {};
    VLSector* mpDoor = nullptr;
    VLSector* mpWall = nullptr;
};

TEST_F(VLPathStatesTest, ToggleArithmetic) {
    const struct {
        uint32_t state;
        uint16_t switchIndex;
        uint32_t toggled;
    } rows[] = {
        {0x55555555, 0, 0x55555556},  {0x55555556, 0, 0x55555555}, {0x55555555, 15, 0x95555555},
        {0x55555555, 16, 0x55555555}, {0x55555555, 31, 0x55555555}, {0x55555555, 32, 0x55555556},
        {0x55555555, 40, 0x55565555}, {0x5555555A, 1, 0x55555556},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VLPathFinder::ToggleState(row.state, row.switchIndex), row.toggled) << row.switchIndex;
}

TEST_F(VLPathStatesTest, TheDefaultStatesMoveLinksButNoSector) {
    LoadHall();
    EXPECT_EQ(Word(), 0u);
    EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3}));
    PathFinder().Initialize();
    EXPECT_EQ(Word(), 0x55555555u);
    // Every node holds; the links of condition 0x2 and 0x8 are off; nothing else moved.
    EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Links(mNodes[0]->mlistActiveLinks), std::vector<int>{0});
    EXPECT_EQ(Links(mNodes[0]->mlistInactiveLinks), std::vector<int>{1});
    EXPECT_EQ(Links(mNodes[2]->mlistInactiveLinks), std::vector<int>{3});
    EXPECT_EQ(Links(mNodes[3]->mlistInactiveLinks), std::vector<int>{4});
    EXPECT_EQ(MotionSectors().GetSize(), 2);
    // Applying the word again moves no sector: false, though links could have moved.
    KXList<VLSector*> switched;
    EXPECT_FALSE(VLPathFinder::SetStateArea(0, 0, 0x55555555u, switched));
    EXPECT_EQ(switched.GetSize(), 0);
}

TEST_F(VLPathStatesTest, ASwitchToggledTwiceRestoresTheWordAndTheActiveSets) {
    LoadHall();
    PathFinder().Initialize();

    // Switch 0 to 10: the door and its nodes 1 and 3 go off (from the last node), the link 0 -> 2
    // comes on; node 3 keeps its links where they were.
    KXList<VLSector*> switched;
    EXPECT_TRUE(VLPathFinder::SetStateArea(0, 0, uint16_t{0}, switched));
    EXPECT_EQ(Word(), 0x55555556u);
    EXPECT_EQ(Active(), (std::vector<int>{0, 2}));
    EXPECT_EQ(SwitchedOff(), (std::vector<int>{3, 1}));
    EXPECT_EQ(Links(mNodes[0]->mlistActiveLinks), (std::vector<int>{0, 1}));
    EXPECT_EQ(Links(mNodes[3]->mlistInactiveLinks), std::vector<int>{4});
    EXPECT_EQ(switched.GetSize(), 0);
    ASSERT_EQ(MotionSectors().GetSize(), 1);
    EXPECT_EQ(MotionSectors()[0], mpWall);
    ASSERT_EQ(TwinSectors().GetSize(), 1);
    EXPECT_EQ(TwinSectors()[0], mpDoor);
    EXPECT_FALSE(mpDoor->mbActive);
    EXPECT_EQ(DoorLines(), std::vector<bool>(4, false));

    // Back to 01: the same sets, the returning nodes at the end of the list; the door comes back
    // and is listed.
    EXPECT_TRUE(VLPathFinder::SetStateArea(0, 0, uint16_t{0}, switched));
    EXPECT_EQ(Word(), 0x55555555u);
    EXPECT_EQ(Active(), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_TRUE(SwitchedOff().empty());
    EXPECT_EQ(Links(mNodes[0]->mlistActiveLinks), std::vector<int>{0});
    EXPECT_EQ(Links(mNodes[0]->mlistInactiveLinks), std::vector<int>{1});
    EXPECT_EQ(Links(mNodes[3]->mlistInactiveLinks), std::vector<int>{4});
    ASSERT_EQ(switched.GetSize(), 1);
    EXPECT_EQ(switched[0], mpDoor);
    EXPECT_EQ(MotionSectors().GetSize(), 2);
    EXPECT_EQ(MotionSectors()[1], mpDoor);
    EXPECT_EQ(TwinSectors().GetSize(), 0);
    EXPECT_TRUE(mpDoor->mbActive);
    EXPECT_EQ(DoorLines(), std::vector<bool>(4, true));
}

TEST_F(VLPathStatesTest, SwitchesThatAreNoStateAreRefused) {
    LoadHall();
    zrtest::ReportLog reports;
    KXList<VLSector*> switched;
    // After loading every field is 00.
    EXPECT_FALSE(VLPathFinder::SetStateArea(0, 0, uint16_t{0}, switched));
    EXPECT_EQ(Word(), 0u);
    VLPathFinder::SetStateArea(0, 0, 0x55555557u, switched);
    EXPECT_FALSE(VLPathFinder::SetStateArea(0, 0, uint16_t{0}, switched));
    EXPECT_EQ(Word(), 0x55555557u);
    // Switches 16 to 31 are no field: the word stays and is applied again.
    EXPECT_FALSE(VLPathFinder::SetStateArea(0, 0, uint16_t{20}, switched));
    EXPECT_EQ(Word(), 0x55555557u);
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"SetStateArea: switch 0 of area 0 on layer 0 is 00, not a state",
                                        "SetStateArea: switch 0 of area 0 on layer 0 is 11, not a state"}));
    // An area the graph does not have.
    EXPECT_FALSE(VLPathFinder::SetStateArea(0, 3, 0x55555555u, switched));
    EXPECT_EQ(reports.Messages().back(), "SetStateArea: no area 3 on layer 0");
}

TEST_F(VLPathStatesTest, SetStateSectorTogglesTheAreaOfTheSector) {
    LoadHall();
    PathFinder().Initialize();
    zrtest::ReportLog reports;
    KXList<VLSector*> switched;
    PathFinder().SetStateSector(0, static_cast<uint16_t>(Id("hall").sector), 0, switched);
    EXPECT_EQ(Word(), 0x55555556u);
    EXPECT_TRUE(reports.Messages().empty());
    // The door is no area: reported, and area 0 toggles.
    PathFinder().SetStateSector(0, mpDoor->GetId(), 0, switched);
    EXPECT_EQ(Word(), 0x55555555u);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"ConvertSector failed (sector 2)"});
    EXPECT_EQ(switched.GetSize(), 1);
}

TEST_F(VLPathStatesTest, MergingBringsBackTheSwitchedOffNodesWithTheirLinks) {
    LoadHall();
    PathFinder().Initialize();
    KXList<VLSector*> switched;
    VLPathFinder::SetStateArea(0, 0, uint16_t{0}, switched);
    VLPathFinder::MergeStates();
    EXPECT_EQ(Word(), 0u);
    EXPECT_EQ(Active(), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_TRUE(SwitchedOff().empty());
    // The switched-off node 3 brings its inactive link; node 2, which stayed, keeps its own off.
    EXPECT_EQ(Links(mNodes[3]->mlistActiveLinks), std::vector<int>{4});
    EXPECT_EQ(Links(mNodes[2]->mlistInactiveLinks), std::vector<int>{3});
    // The sectors are left where the states put them.
    EXPECT_EQ(TwinSectors().GetSize(), 1);
    // SetStatesAll applies the stored words: 0 holds only the conditions 0.
    VLPathFinder::SetStatesAll();
    EXPECT_EQ(Active(), (std::vector<int>{0}));
}

}  // namespace
