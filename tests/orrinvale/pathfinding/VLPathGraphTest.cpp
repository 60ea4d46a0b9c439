// The path graph of the level's motion chunk: read back as written, its indices resolved once and
// checked, the sector conversion, and the freeing of the path finder's statics.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/orrinvale/levelmap/ProtoLevelFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/DataWriter.h"

namespace {

using levelrecords::PathGraph;

// One square obstacle in one area, two sizes: four corners linked around the square, open to the
// first size (configuration 0) and closed to the second (configuration 1, passage 0xFF).
const char* const kSquare = R"(
layers 1
size 8 6
size 14 10
area a 0 0,0 400,0 400,400 0,400
block box a 150,150 250,150 250,250 150,250
)";

// The graph is built by hand, so the tests know each index in it: one layer, one area, one
// obstacle, four nodes, four links and two configurations. The sizes repeat those of kSquare in
// the same order, since masks and link configurations are listed by size.
PathGraph SquareGraph() {
    PathGraph graph;
    graph.halfDiagonals = {{8, 6}, {14, 10}};
    PathGraph::Obstacle square;
    const levelrecords::Vertex corners[] = {{150, 150}, {250, 150}, {250, 250}, {150, 250}};
    // One row per node, one mask per size. Node i uses bit 1 << i, and the zeros close nodes 0 and
    // 2 to the second size.
    const uint8_t masks[][2] = {{1, 0}, {2, 2}, {4, 0}, {8, 8}};
    for (uint16_t i = 0; i < 4; ++i) {
        PathGraph::Node node;
        node.dockingMasks = {masks[i][0], masks[i][1]};
        node.position = corners[i];
        // The edges are marker values and not the square's real directions. Node 3 gets (3, 1) and
        // (-1, -3), so swapped fields, a swapped axis or a lost sign would change the bytes that
        // are compared.
        node.firstEdge = {static_cast<int16_t>(i), 1};
        node.secondEdge = {-1, static_cast<int16_t>(-i)};
        node.condition = i == 2 ? 0x4 : 0;
        // Node i lists link i, which starts at node i below. The load refuses a node that lists a
        // link with another source.
        node.links = {i};
        square.push_back(node);
    }
    graph.layers = {{{square}}};
    for (uint16_t i = 0; i < 4; ++i) {
        PathGraph::Link link;
        link.source = {0, 0, 0, i};
        // The remainder closes the ring: link 3 leads from node 3 back to node 0.
        link.destination = {0, 0, 0, static_cast<uint16_t>((i + 1) % 4)};
        link.cost = 100.0f + i;
        link.condition = i == 1 ? 0x8 : 0;
        // One entry per size: the first size uses configuration 0, which is open, the second
        // configuration 1, which is closed.
        link.configurations = {0, 1};
        graph.links.push_back(link);
    }
    PathGraph::Configuration open;
    open.passage = 3;
    open.arrivalPlaces = 2;
    // Source and destination places belong together in pairs, so both lists need the same length;
    // the load stops otherwise.
    open.sourcePlaces = {1, 9};
    open.destinationPlaces = {2, 4};
    PathGraph::Configuration closed;
    closed.passage = 0xFF;
    graph.configurations = {open, closed};
    return graph;
}

// The graph the path finder holds, in the writer's form: node places found by their pointers, a
// closed link configuration by the first closed entry of the table.
PathGraph LoadedGraph() {
    // The loaded graph holds pointers where the written one holds indices. This turns the pointers
    // back into indices so that both can go through the same writer and be compared as bytes.
    PathGraph graph;
    for (int32_t i = 0; i < VLPathFinder::mListHalfDiagonals.GetSize(); ++i)
        graph.halfDiagonals.push_back({VLPathFinder::mListHalfDiagonals[i].x, VLPathFinder::mListHalfDiagonals[i].y});
    // Filled during the walk over the nodes and read only afterwards, when the links name their
    // ends by pointer. The walk therefore has to be finished before the links are converted.
    std::map<const VLpathGraphNode*, PathGraph::NodePlace> places;
    const VLpathGraphLayers& layers = VLPathFinder::mListPathGraphLayers;
    graph.layers.resize(static_cast<size_t>(layers.GetSize()));
    for (uint16_t l = 0; l < layers.GetSize(); ++l) {
        for (uint16_t a = 0; a < layers[l].GetSize(); ++a) {
            graph.layers[l].emplace_back();
            for (uint16_t o = 0; o < layers[l][a].GetSize(); ++o) {
                const KXList<VLpathGraphNode*>& nodes = *layers[l][a][o];
                graph.layers[l][a].emplace_back();
                for (uint16_t n = 0; n < nodes.GetSize(); ++n) {
                    const VLpathGraphNode* node = nodes[n];
                    places[node] = {l, a, o, n};
                    PathGraph::Node written;
                    for (int32_t m = 0; m < node->marrayDockingMasks.GetSize(); ++m)
                        written.dockingMasks.push_back(node->marrayDockingMasks[m]);
                    // The positions are held as floats but come from 16-bit whole numbers, so the
                    // cast back loses nothing.
                    written.position = {static_cast<int16_t>(node->mpointPosition.x),
                                        static_cast<int16_t>(node->mpointPosition.y)};
                    written.firstEdge = {static_cast<int16_t>(node->mvFirstEdge.x), static_cast<int16_t>(node->mvFirstEdge.y)};
                    written.secondEdge = {static_cast<int16_t>(node->mvSecondEdge.x),
                                          static_cast<int16_t>(node->mvSecondEdge.y)};
                    written.condition = node->mulStateCondition;
                    // The links lie in one array, so the distance from its start is the link's
                    // index.
                    for (int32_t k = 0; k < node->mlistActiveLinks.GetSize(); ++k)
                        written.links.push_back(static_cast<uint16_t>(node->mlistActiveLinks[k] - VLPathFinder::pAllLinks));
                    // The written form has a single link list per node. An inactive link would
                    // silently drop out of the comparison, so there must be none.
                    EXPECT_EQ(node->mlistInactiveLinks.GetSize(), 0);
                    graph.layers[l][a][o].push_back(written);
                }
            }
        }
    }
    // A closed configuration is held as a null pointer, which no longer tells its index. The first
    // table entry with passage 0xFF stands in for it, which gives back the original index as long
    // as the table has just one such entry, as SquareGraph's has: entry 1. Without a closed entry
    // the value ends at the table's count, one past the last.
    uint16_t closed = 0;
    while (closed < VLPathFinder::mulLinkConfigurationCount && VLPathFinder::pAllLinkConfigurations[closed].mubPassage != 0xFF)
        ++closed;
    for (uint32_t k = 0; k < VLPathFinder::mulLinkCount; ++k) {
        const VLpathGraphLink& link = VLPathFinder::pAllLinks[k];
        PathGraph::Link written;
        // A pointer that was not met among the nodes makes at() throw, so a link into nowhere
        // cannot pass for a valid place.
        written.destination = places.at(link.mpDestination);
        written.source = places.at(link.mpSource);
        written.cost = link.mfCost;
        written.condition = link.mulStateCondition;
        for (int32_t c = 0; c < link.mlistConfigurations.GetSize(); ++c) {
            const VLpathGraphLinkConfiguration* configuration = link.mlistConfigurations[c];
            written.configurations.push_back(configuration == nullptr ? closed
                                                                      : static_cast<uint16_t>(configuration - VLPathFinder::pAllLinkConfigurations));
        }
        graph.links.push_back(written);
    }
    for (uint32_t g = 0; g < VLPathFinder::mulLinkConfigurationCount; ++g) {
        const VLpathGraphLinkConfiguration& configuration = VLPathFinder::pAllLinkConfigurations[g];
        PathGraph::Configuration written;
        written.passage = configuration.mubPassage;
        written.arrivalPlaces = configuration.mubArrivalPlaces;
        for (int32_t i = 0; i < configuration.mlistSourcePlaces.GetSize(); ++i)
            written.sourcePlaces.push_back(configuration.mlistSourcePlaces[i]);
        for (int32_t i = 0; i < configuration.mlistDestinationPlaces.GetSize(); ++i)
            written.destinationPlaces.push_back(configuration.mlistDestinationPlaces[i]);
        graph.configurations.push_back(written);
    }
    return graph;
}

// The bytes the writer makes of a graph.
std::vector<char> GraphBytes(const PathGraph& graph, const char* name) {
    {
        // The file has to be closed before its bytes are read back, hence the inner scope.
        KXFile file(name, KXFile::ModeWrite);
        DataWriter out(file);
        EXPECT_TRUE(levelrecords::PutPathGraph(out, graph)) << out.GetError();
    }
    return zrtest::ReadFileBytes(name);
}

class VLPathGraphTest : public levelmaptest::ProtoLevelTest {
protected:
    levelgen::Level SquareLevel() {
        levelgen::Level level = Generate(kSquare);
        // The generator supplies the areas and the obstacle, and the handmade graph is put in
        // place of the records' own. Its layer and area counts have to match the level's, one of
        // each, or the load stops.
        level.records.graph = SquareGraph();
        return level;
    }
};

TEST_F(VLPathGraphTest, AGraphIsReadBackAsItWasWritten) {
    Write(SquareLevel().records);
    VLFastFindGrid& grid = Load();
    // Comparing the bytes covers each field the writer puts out, without an equality operator for
    // the nested records.
    EXPECT_EQ(GraphBytes(LoadedGraph(), "loaded.bin"), GraphBytes(SquareGraph(), "written.bin"));

    // The pointers resolved once: a closed configuration is none.
    const VLpathGraphLink& link = VLPathFinder::pAllLinks[0];
    ASSERT_EQ(link.mlistConfigurations.GetSize(), 2);
    // A link holds one pointer per size straight into the configuration table. For the closed
    // second size the pointer is null, so following a link means testing it first.
    EXPECT_EQ(link.mlistConfigurations[0], &VLPathFinder::pAllLinkConfigurations[0]);
    EXPECT_EQ(link.mlistConfigurations[1], nullptr);
    const KXList<VLpathGraphNode*>& square = *VLPathFinder::mListPathGraphLayers[0][0][0];
    EXPECT_EQ(link.mpSource, square[0]);
    EXPECT_EQ(link.mpDestination, square[1]);
    EXPECT_EQ(square[0]->mlistActiveLinks[0], &link);
    // A node closed to a size is kept with its mask 0 for that size.
    EXPECT_EQ(square[0]->marrayDockingMasks[1], 0);
    // The twin graph has the same shape, empty; the states are 0.
    ASSERT_EQ(VLPathFinder::mListAlternativePathGraphLayers[0][0].GetSize(), 1);
    EXPECT_EQ(VLPathFinder::mListAlternativePathGraphLayers[0][0][0]->GetSize(), 0);
    ASSERT_EQ(VLPathFinder::marrayStates.GetSize(), 1);
    // The states are kept by layer and then by area, so this level has a single one.
    EXPECT_EQ(VLPathFinder::marrayStates[0][0], 0u);
    // The sizes in the grid's list, in the same order.
    ASSERT_EQ(grid.GetHalfDiagonals().GetSize(), 2);
    EXPECT_EQ(grid.GetHalfDiagonals()[0], KXGeoVector2D(8, 6));
    EXPECT_EQ(grid.GetHalfDiagonals()[1], KXGeoVector2D(14, 10));
}

TEST_F(VLPathGraphTest, AnIndexOrCountOutsideItsTableStopsTheLoad) {
    // Built once and left untouched; each row spoils a copy, so no row sees the damage of the one
    // before.
    const levelgen::Level level = SquareLevel();
    const struct {
        const char* message;
        void (*change)(PathGraph&);
    } rows[] = {
        {"A path graph record names link 9 of 4", [](PathGraph& g) { g.layers[0][0][0][2].links = {9}; }},
        {"A path graph record names configuration 5 of 2", [](PathGraph& g) { g.links[3].configurations = {0, 5}; }},
        {"A path graph record names layer 1 of 1", [](PathGraph& g) { g.links[0].destination.layer = 1; }},
        {"A path graph record names area 2 of 1", [](PathGraph& g) { g.links[0].source.area = 2; }},
        {"A path graph record names obstacle 1 of 1", [](PathGraph& g) { g.links[1].destination.obstacle = 1; }},
        {"A path graph record names node 4 of 4", [](PathGraph& g) { g.links[2].source.node = 4; }},
        {"The path graph has 2 layers where the motion chunk has 1", [](PathGraph& g) { g.layers.resize(2); }},
        {"The path graph has 2 areas on a layer where the motion chunk has 1",
         [](PathGraph& g) { g.layers[0].emplace_back(); }},
        // What the search could not follow.
        {"The path graph gives a node 1 docking masks for 2 sizes",
         [](PathGraph& g) { g.layers[0][0][0][3].dockingMasks = {8}; }},
        {"The path graph gives a link 3 configurations for 2 sizes",
         [](PathGraph& g) { g.links[2].configurations = {0, 1, 1}; }},
        {"The path graph gives link 1 the cost -1.000000", [](PathGraph& g) { g.links[1].cost = -1.0f; }},
        {"The path graph gives link 0 the cost inf",
         [](PathGraph& g) { g.links[0].cost = std::numeric_limits<float>::infinity(); }},
        {"The path graph lists link 1 at a node that is not its source",
         [](PathGraph& g) { g.layers[0][0][0][0].links = {0, 1}; }},
        {"The path graph pairs 1 source places with 2 destination places",
         [](PathGraph& g) { g.configurations[0].sourcePlaces = {1}; }},
    };
    // The counts in the messages are those of SquareGraph, and an index equal to its count is
    // already outside: layer 1 of 1, obstacle 1 of 1, node 4 of 4. The later rows use valid
    // indices whose meaning does not fit. Node 0 listing link 1, for example, fails because link 1
    // starts at node 1.
    for (const auto& row : rows) {
        // The rows share the checks below, so the trace tells which one failed.
        SCOPED_TRACE(row.message);
        levelrecords::ProtoLevel records = level.records;
        row.change(records.graph);
        Write(records);
        EXPECT_FATAL_REPORT(Load(), row.message);
    }

    // A count of more entries than the chunk holds is never allocated: no layer, 60000 sizes.
    WriteMotionChunk("huge.vlp", [](ChunkWriter& out) {
        // With no layers to read, the reader comes straight to the count of sizes. Nothing follows
        // that count, which is why the message speaks of 0 bytes left.
        out.Put<uint16_t>(0);
        out.Put<uint16_t>(60000);
    });
    EXPECT_FATAL_REPORT(Load("huge.vlp"), "The path graph counts 60000 half-diagonals, more than the 0 bytes left hold");
}

TEST_F(VLPathGraphTest, ALinkMayNotLeaveItsSourcesArea) {
    // The second area gives the level two areas, so the graph extended below still matches it in
    // its counts and only the link can be at fault.
    levelgen::Level level = Generate(std::string(kSquare) + "area b 0 500,0 600,0 600,100 500,100\n");
    PathGraph graph = SquareGraph();
    graph.layers[0].emplace_back();
    // The new area gets one obstacle with a single node, a copy of the square's first, so that the
    // link has an existing place to lead to.
    graph.layers[0][1].push_back({graph.layers[0][0][0][0]});
    // The copy still lists link 0, whose source is the node in the first area. Left in, it would
    // stop the load with the message about a node that is not the link's source.
    graph.layers[0][1][0][0].links.clear();
    // Link 3 keeps its source, node 3 of area 0, and now ends at node 0 of area 1. Each index is
    // valid by itself; only the change of area is refused.
    graph.links[3].destination = {0, 1, 0, 0};
    level.records.graph = graph;
    Write(level.records);
    EXPECT_FATAL_REPORT(Load(), "The path graph leads link 3 out of its source's area");
}

TEST_F(VLPathGraphTest, ConvertSectorReportsASectorOfNoArea) {
    GenerateAndLoad(kSquare);
    // Created after the load, so that the log holds only what the conversions report.
    zrtest::ReportLog reports;
    EXPECT_EQ(VLPathFinder::ConvertSector(0), 0);
    EXPECT_TRUE(reports.Messages().empty());
    // Sector 1 is the box, an obstacle of area 0.
    EXPECT_EQ(VLPathFinder::ConvertSector(1), 0);
    // The failed conversion also returns 0, the same as the good one above, so the report is the
    // only thing that tells them apart. It is not fatal, and the caller carries on with area 0.
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"ConvertSector failed (sector 1)"});
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
}

TEST_F(VLPathGraphTest, FreeingEmptiesEveryStaticOfTheGraph) {
    Write(SquareLevel().records);
    Load();
    // The graph lives in statics of VLPathFinder, which do not go away with an object by
    // themselves. Destroying the loader has to empty them.
    mpLoader.reset();
    EXPECT_EQ(VLPathFinder::mListHalfDiagonals.GetSize(), 0);
    EXPECT_EQ(VLPathFinder::mListPathGraphLayers.GetSize(), 0);
    EXPECT_EQ(VLPathFinder::mListAlternativePathGraphLayers.GetSize(), 0);
    EXPECT_EQ(VLPathFinder::marrayStates.GetSize(), 0);
    EXPECT_EQ(VLPathFinder::mListSectorConversion.GetSize(), 0);
    EXPECT_EQ(VLPathFinder::listAllNodes.GetSize(), 0);
    // Pointer and count have to be reset together: a count left above zero would send a loop over
    // the links through a null pointer.
    EXPECT_EQ(VLPathFinder::pAllLinks, nullptr);
    EXPECT_EQ(VLPathFinder::mulLinkCount, 0u);
    EXPECT_EQ(VLPathFinder::pAllLinkConfigurations, nullptr);
    EXPECT_EQ(VLPathFinder::mlpListMoveLayers, nullptr);
    EXPECT_EQ(VLPathFinder::mlpListAlternativeMoveLayers, nullptr);
}

}  // namespace
