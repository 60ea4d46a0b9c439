// The frame of the path finder's tests on whole levels: a level source written by the level
// generator with its path graph compiled (pathgraph::WriteLevelWithPathGraph), loaded through the
// proto-level loader on the map that holds it, the default area states applied.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tests/orrinvale/levelmap/ProtoLevelFixture.h"
#include "tools/pathgraph/PathGraphCompiler.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

// Map points as tests print them.
inline void PrintTo(const KXGeoPoint2D& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

namespace pathfindertest {

// A wall across a hall with a door in its gap, on while the area's first switch is at 01.
inline const char* const kDoorHall = R"(
layers 1
size 8 6
area hall 0 0,0 1000,0 1000,600 0,600
block left hall 0,280 450,280 450,320 0,320
block door hall 450,280 550,280 550,320 450,320 when 0x1
block right hall 550,280 1000,280 1000,320 550,320
)";

class PathFinderTest : public levelmaptest::ProtoLevelTest {
protected:
    // Generates the level, compiles its graph, loads it; then, unless told not to, the default
    // states.
    VLFastFindGrid& CompileAndLoad(const std::string& source, bool initialize = true) {
        mLevel = Generate(source);
        std::string error;
        EXPECT_TRUE(pathgraph::WriteLevelWithPathGraph("level.vlp", mLevel.records, error)) << error;
        ProtoLevelLoader::Options options = Options();
        pathgraph::MapSizeOf(mLevel.records, options.width, options.height);
        VLFastFindGrid& grid = Load(options);
        if (initialize) PathFinder().Initialize();
        return grid;
    }

    VLPathFinder& PathFinder() { return mpLoader->GetPathFinder(); }

    // The area index of a named area, and its active nodes, obstacle by obstacle.
    uint16_t AreaOf(const std::string& name) {
        return VLPathFinder::ConvertSector(static_cast<uint16_t>(Id(name).sector));
    }
    static std::vector<VLpathGraphNode*> ActiveNodes(uint16_t layer, uint16_t area) {
        std::vector<VLpathGraphNode*> nodes;
        const VLpathGraphObstacles& obstacles = VLPathFinder::mListPathGraphLayers[layer][area];
        for (int32_t o = 0; o < obstacles.GetSize(); ++o)
            for (int32_t n = 0; n < obstacles[o]->GetSize(); ++n) nodes.push_back((*obstacles[o])[n]);
        return nodes;
    }
    static std::vector<KXGeoPoint2D> Points(const KXGeoPolyLine2DList& path) {
        std::vector<KXGeoPoint2D> points;
        for (uint32_t i = 0; i < path.Size(); ++i) points.push_back(path.Get(i));
        return points;
    }
};

}  // namespace pathfindertest
