// The seed corpus of the path finder's fuzz target (fuzz/PathGraph.cpp), made by the level
// generator's writing with the path-graph compiler: the demo level, a hall with a door, and an
// area of odd shapes, all within the target's map of 16 x 12 cells. The test checks that the
// committed seeds are what the writers make; run it with ZR_WRITE_CORPUS=1 to write them again
// into fuzz/corpus/PathGraph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/pathgraph/PathGraphCompiler.h"

namespace {

const char* const kHall = R"(
layers 1
size 8 6
size 14 10
area hall 0 0,0 1000,0 1000,600 0,600
block left hall 0,280 450,280 450,320 0,320
block door hall 450,280 550,280 550,320 450,320 when 0x1
block right hall 550,280 1000,280 1000,320 550,320
block crate hall 700,100 760,100 760,160 700,160
)";

// The L-shaped area with its diamond and triangle, and a roof with a chimney on a second layer.
const char* const kRoofedShapes = R"(
layers 2
size 8 6
area ell 0 0,0 800,0 800,300 400,300 400,700 0,700
block diamond ell 200,100 260,160 200,220 140,160
block spike ell 100,400 300,450 120,600
area roof 1 100,100 700,100 700,600 100,600
block chimney roof 300,300 340,300 340,340 300,340 when 0x8
)";

}  // namespace

TEST(PathGraphCorpus, SeedsAreWhatTheCompilerMakes) {
    zrtest::SeedCorpus corpus("PathGraph");
    const std::vector<char> demo = zrtest::ReadFileBytes(zrtest::SourceTreePath("demo/levels/thornbury.level"));
    const struct {
        const char* name;
        std::string source;
    } seeds[] = {{"thornbury", std::string(demo.begin(), demo.end())}, {"hall", kHall}, {"shapes", kRoofedShapes}};
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.name);
        levelgen::Level level;
        std::string error;
        ASSERT_TRUE(levelgen::ReadLevelSource(seed.source, level, error)) << error;
        ASSERT_TRUE(pathgraph::WriteLevelWithPathGraph(seed.name, level.records, error)) << error;
        EXPECT_FALSE(level.records.graph.links.empty());
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
