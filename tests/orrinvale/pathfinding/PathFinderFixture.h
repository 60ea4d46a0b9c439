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
