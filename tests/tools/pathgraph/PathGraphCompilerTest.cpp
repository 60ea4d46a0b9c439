// The path-graph compiler on generated levels: what it writes agrees with the search's own
// predicates (every docking mask with ObjectPositionAutorized, every leg with IsReachableGrid in
// the states its link needs), its nodes, edges, conditions and fast-test walls, and the levels it
// refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/pathfinding/PathFinderFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/LevelSource.h"

namespace {

// One square block in one area, two sizes.
const char* const kSquare = R"(
layers 1
size 8 6
size 14 10
area yard 0 0,0 600,0 600,500 0,500
block box yard 250,200 350,200 350,300 250,300
)";

// An L-shaped area (its inner corner points into it) with a diamond and a triangle.
const char* const kShapes = R"(
layers 1
size 8 6
area ell 0 0,0 800,0 800,300 400,300 400,700 0,700
block diamond ell 200,100 260,160 200,220 140,160
block spike ell 100,400 300,450 120,600
)";


// Two layers, areas with 2 and 0 obstacle sectors on the first.
const char* const kLayers = R"(
layers 2
size 10 10
area low 0 0,0 500,0 500,500 0,500
block a low 100,100 150,100 150,150 100,150
block b low 300,300 350,300 350,350 300,350
area side 0 600,0 900,0 900,500 600,500
area high 1 0,0 400,0 400,400 0,400
block c high 180,180 220,180 220,220 180,220
)";

using pathfindertest::kDoorHall;
using pathfindertest::PathFinderTest;

class PathGraphCompilerTest : public PathFinderTest {
protected:
    // Every mask against ObjectPositionAutorized, with every obstacle sector on as loaded: the
    // places it holds pass; those it leaves out fail or lie in an obstacle sector or outside the
    // area.
    static void ExpectMasksAgree() {
        for (uint16_t l = 0; l < VLPathFinder::mListPathGraphLayers.GetSize(); ++l) {
            for (uint16_t a = 0; a < VLPathFinder::mListPathGraphLayers[l].GetSize(); ++a) {
                for (uint16_t s = 0; s < VLPathFinder::mListHalfDiagonals.GetSize(); ++s) {
                    ASSERT_TRUE(VLPathFinder::SelectSearch(l, a, s));
                    const VLmotionArea& motion = *(*VLPathFinder::GetMoveLayers()[l])[a];
                    for (const VLpathGraphNode* node : ActiveNodes(l, a)) {
                        uint8_t expected = 0;
                        for (const uint8_t place : {1, 2, 4, 8}) {
                            const KXGeoPoint2D point =
                                VLPathFinder::DockingPoint(node, place, VLPathFinder::mCurrentHalfDiagonal);
                            bool walkable = motion.mpArea->IsInside(point);
                            for (int32_t o = 0; o < motion.mlistObstacles.GetSize(); ++o)
                                walkable = walkable && !motion.mlistObstacles[o]->IsInside(point);
                            if (walkable && VLPathFinder::ObjectPositionAutorized(point)) expected |= place;
                        }
                        EXPECT_EQ(node->marrayDockingMasks[s], expected)
                            << "node " << node->mpointPosition.x << "," << node->mpointPosition.y << " size " << s;
                    }
                }
            }
        }
    }

    // Every leg of every link passes IsReachableGrid for its size, in the area's default states
    // changed to what the link needs; a link needs its end nodes' conditions; returns the links.
    uint32_t ExpectLegsPass() {
        uint32_t legs = 0;
        for (uint32_t k = 0; k < VLPathFinder::mulLinkCount; ++k) {
            const VLpathGraphLink& link = VLPathFinder::pAllLinks[k];
            EXPECT_EQ(link.mulStateCondition & link.mpSource->mulStateCondition, link.mpSource->mulStateCondition);
            EXPECT_EQ(link.mulStateCondition & link.mpDestination->mulStateCondition,
                      link.mpDestination->mulStateCondition);
            uint16_t layer = 0;
            uint16_t area = 0;
            EXPECT_TRUE(AreaOfNode(link.mpSource, layer, area));
            uint32_t state = 0x55555555;
            for (uint32_t bit = 0; bit < 32; ++bit) {
                if (((link.mulStateCondition >> bit) & 1) == 0) continue;
                state &= ~(3u << (bit & ~1u));
                state |= 1u << bit;
            }
            KXList<VLSector*> switched;
            VLPathFinder::SetStateArea(layer, area, state, switched);
            for (uint16_t s = 0; s < link.mlistConfigurations.GetSize(); ++s) {
                const VLpathGraphLinkConfiguration* configuration = link.mlistConfigurations[s];
                if (configuration == nullptr) continue;
                EXPECT_TRUE(VLPathFinder::SelectSearch(layer, area, s));
                const KXGeoVector2D& h = VLPathFinder::mCurrentHalfDiagonal;
                for (int32_t i = 0; i < configuration->mlistDestinationPlaces.GetSize(); ++i) {
                    const uint8_t to = configuration->mlistDestinationPlaces[i];
                    EXPECT_NE(link.mpDestination->marrayDockingMasks[s] & to, 0);
                    EXPECT_NE(configuration->mubArrivalPlaces & to, 0);
                    for (const uint8_t from : {1, 2, 4, 8}) {
                        if ((configuration->mlistSourcePlaces[i] & from) == 0) continue;
                        EXPECT_NE(link.mpSource->marrayDockingMasks[s] & from, 0);
                        const KXGeoPoint2D a = VLPathFinder::DockingPoint(link.mpSource, from, h);
                        const KXGeoPoint2D b = VLPathFinder::DockingPoint(link.mpDestination, to, h);
                        EXPECT_TRUE(VLPathFinder::IsReachableGrid(a, b))
                            << "link " << k << " size " << s << " from " << a.x << "," << a.y << " to " << b.x << ","
                            << b.y;
                        ++legs;
                    }
                }
            }
        }
        return legs;
    }

    // The layer and area of a node, switched on or off.
    static bool AreaOfNode(const VLpathGraphNode* node, uint16_t& layer, uint16_t& area) {
        for (const VLpathGraphLayers* graph :
             {&VLPathFinder::mListPathGraphLayers, &VLPathFinder::mListAlternativePathGraphLayers}) {
            for (layer = 0; layer < graph->GetSize(); ++layer) {
                for (area = 0; area < (*graph)[layer].GetSize(); ++area) {
                    const VLpathGraphObstacles& obstacles = (*graph)[layer][area];
                    for (int32_t o = 0; o < obstacles.GetSize(); ++o)
                        if (obstacles[o]->Find(const_cast<VLpathGraphNode*>(node), true) >= 0) return true;
                }
            }
        }
        return false;
    }
};

TEST_F(PathGraphCompilerTest, WhatItWritesAgreesWithTheSearchPredicates) {
    for (const char* source : {kSquare, kShapes, kDoorHall, kLayers}) {
        SCOPED_TRACE(source);
        CompileAndLoad(source, false);
        ExpectMasksAgree();
        EXPECT_GT(VLPathFinder::mulLinkCount, 0u);
        EXPECT_GT(ExpectLegsPass(), 0u);
        // Every area's sector gives its index.
        const VLmotionLayers& layers = VLPathFinder::GetMoveLayers();
        for (int32_t l = 0; l < layers.GetSize(); ++l)
            for (int32_t a = 0; a < layers[l]->GetSize(); ++a)
                EXPECT_EQ(VLPathFinder::ConvertSector((*layers[l])[a]->mpArea->GetId()), a);
        mpLoader.reset();
    }
}

TEST_F(PathGraphCompilerTest, NodesSitAtTheCornersWithTheirOpenSides) {
    CompileAndLoad(kSquare, false);
    // Obstacle 0 is the outline, whose corners all point out of the area; obstacle 1 the block.
    const VLpathGraphObstacles& obstacles = VLPathFinder::mListPathGraphLayers[0][0];
    ASSERT_EQ(obstacles.GetSize(), 2);
    EXPECT_EQ(obstacles[0]->GetSize(), 0);
    ASSERT_EQ(obstacles[1]->GetSize(), 4);
    const struct {
        KXGeoPoint2D position;
        KXGeoVector2D first;
        KXGeoVector2D second;
        uint8_t masks[2];
    } rows[] = {
        {{250, 200}, {0, 1}, {-1, 0}, {1 | 2 | 8, 1 | 2 | 8}},
        {{350, 200}, {-1, 0}, {0, -1}, {1 | 2 | 4, 1 | 2 | 4}},
        {{350, 300}, {0, -1}, {1, 0}, {2 | 4 | 8, 2 | 4 | 8}},
        {{250, 300}, {1, 0}, {0, 1}, {1 | 4 | 8, 1 | 4 | 8}},
    };
    for (int32_t i = 0; i < 4; ++i) {
        const VLpathGraphNode& node = *(*obstacles[1])[i];
        EXPECT_EQ(node.mpointPosition, rows[i].position) << i;
        EXPECT_EQ(node.mvFirstEdge, rows[i].first) << i;
        EXPECT_EQ(node.mvSecondEdge, rows[i].second) << i;
        EXPECT_EQ(node.marrayDockingMasks[0], rows[i].masks[0]) << i;
        EXPECT_EQ(node.marrayDockingMasks[1], rows[i].masks[1]) << i;
        EXPECT_EQ(node.mulStateCondition, 0u);
    }
    // Round the block: the top-left corner reaches the top-right one along the top, from its
    // up-left place to the up-right one (and the places on that side beside them).
    const VLpathGraphNode& topLeft = *(*obstacles[1])[0];
    bool alongTheTop = false;
    for (int32_t k = 0; k < topLeft.mlistActiveLinks.GetSize(); ++k) {
        const VLpathGraphLink* link = topLeft.mlistActiveLinks[k];
        if (link->mpDestination != (*obstacles[1])[1]) continue;
        alongTheTop = true;
        EXPECT_FLOAT_EQ(link->mfCost, 100.0f);
        EXPECT_EQ(link->mulStateCondition, 0u);
        const VLpathGraphLinkConfiguration* configuration = link->mlistConfigurations[0];
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->mubArrivalPlaces, 1 | 2);
    }
    EXPECT_TRUE(alongTheTop);
    // No link leads through the block, from a corner to the opposite one.
    for (int32_t k = 0; k < topLeft.mlistActiveLinks.GetSize(); ++k)
        EXPECT_NE(topLeft.mlistActiveLinks[k]->mpDestination, (*obstacles[1])[2]);

    // The L's inner corner is the outline's one node; the fast-test walls are the outline's edges
    // and the blocks', shortened.
    mpLoader.reset();
    CompileAndLoad(kShapes, false);
    const VLpathGraphObstacles& shapes = VLPathFinder::mListPathGraphLayers[0][0];
    ASSERT_EQ(shapes.GetSize(), 3);
    ASSERT_EQ(shapes[0]->GetSize(), 1);
    EXPECT_EQ((*shapes[0])[0]->mpointPosition, KXGeoPoint2D(400, 300));
    EXPECT_EQ(shapes[1]->GetSize(), 4);
    EXPECT_EQ(shapes[2]->GetSize(), 3);
    const VLmotionArea& ell = *VLPathFinder::GetMoveLayers()[0]->operator[](0);
    ASSERT_EQ(ell.marraySegments.GetSize(), 6 + 4 + 3);
    EXPECT_EQ(ell.marraySegments[0].GetFirstPoint(), KXGeoPoint2D(0, 700 - 2));
    EXPECT_EQ(ell.marraySegments[0].GetSecondPoint(), KXGeoPoint2D(0, 2));
}

TEST_F(PathGraphCompilerTest, ASwitchableSectorGivesItsConditionToNodesAndLinksPastIt) {
    CompileAndLoad(kDoorHall, false);
    const VLpathGraphObstacles& obstacles = VLPathFinder::mListPathGraphLayers[0][0];
    ASSERT_EQ(obstacles.GetSize(), 4);
    for (int32_t n = 0; n < obstacles[2]->GetSize(); ++n) EXPECT_EQ((*obstacles[2])[n]->mulStateCondition, 0x1u);
    for (int32_t n = 0; n < obstacles[1]->GetSize(); ++n) EXPECT_EQ((*obstacles[1])[n]->mulStateCondition, 0u);
    // Some link goes through the doorway: it needs the door off (switch 0 at 10).
    uint32_t throughTheDoor = 0;
    for (uint32_t k = 0; k < VLPathFinder::mulLinkCount; ++k) {
        const VLpathGraphLink& link = VLPathFinder::pAllLinks[k];
        if (link.mulStateCondition == 0x2) ++throughTheDoor;
        EXPECT_NE(link.mulStateCondition & 0x3u, 0x3u);
    }
    EXPECT_GT(throughTheDoor, 0u);
    // The door's edges are no wall of the fast test: the outline's and the two walls' are.
    EXPECT_EQ((*VLPathFinder::GetMoveLayers()[0])[0]->marraySegments.GetSize(), 4 + 4 + 4);
}

TEST_F(PathGraphCompilerTest, ASectorSwitchedByTwoBitsIsRefused) {
    levelgen::Level level = Generate(R"(
layers 1
size 8 6
area hall 0 0,0 600,0 600,600 0,600
block door hall 200,200 300,200 300,300 200,300 when 0x5
)");
    std::string error;
    EXPECT_FALSE(pathgraph::WriteLevelWithPathGraph("level.vlp", level.records, error));
    EXPECT_EQ(error,
              "obstacle sector 1 of area 0 on layer 0 is switched by more than one state bit; its switching off "
              "cannot be a condition");
}

TEST_F(PathGraphCompilerTest, TheGeneratorWritesTheDemoLevelWithItsGraph) {
    const std::string source = zrtest::SourceTreePath("demo/levels/thornbury.level").string();
    char* arguments[] = {const_cast<char*>("levelgen"), const_cast<char*>("Thornbury.vlp"),
                         const_cast<char*>(source.c_str())};
    ASSERT_EQ(levelgen::LevelGenMain(3, arguments), 0);
    Load(Options(), "Thornbury.vlp");
    uint32_t nodes = 0;
    for (int32_t l = 0; l < VLPathFinder::mListPathGraphLayers.GetSize(); ++l)
        for (int32_t a = 0; a < VLPathFinder::mListPathGraphLayers[l].GetSize(); ++a)
            nodes += static_cast<uint32_t>(ActiveNodes(static_cast<uint16_t>(l), static_cast<uint16_t>(a)).size());
    // The courtyard's well and cart, four corners each.
    EXPECT_EQ(nodes, 8u);
    EXPECT_GT(VLPathFinder::mulLinkCount, 0u);
    ExpectMasksAgree();
    EXPECT_GT(ExpectLegsPass(), 0u);
}

}  // namespace
