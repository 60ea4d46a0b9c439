// The seed corpus of the proto-level loader's fuzz target (fuzz/ProtoLevel.cpp), made by the level
// generator: the demo level, small levels of each kind of chunk, a path graph with nodes, an
// unknown chunk, and levels the loader refuses. The test checks that the committed seeds are what
// the generator makes; run it with ZR_WRITE_CORPUS=1 to write them again into
// fuzz/corpus/ProtoLevel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelmap/ProtoLevelWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

using levelrecords::ProtoLevel;

levelgen::Level Generate(const std::string& source) {
    levelgen::Level level;
    std::string error;
    EXPECT_TRUE(levelgen::ReadLevelSource(source, level, error)) << error;
    return level;
}

std::string DemoSource() {
    const std::vector<char> bytes = zrtest::ReadFileBytes(zrtest::SourceTreePath("demo/levels/thornbury.level"));
    return std::string(bytes.begin(), bytes.end());
}

// A triangle of corners around a block, linked one way round, open to the first size and closed
// to the second.
void AddTriangleGraph(ProtoLevel& level) {
    levelrecords::PathGraph::Obstacle triangle;
    for (uint16_t i = 0; i < 3; ++i) {
        levelrecords::PathGraph::Node node;
        node.dockingMasks = {static_cast<uint8_t>(1 << i), 0};
        node.position = {static_cast<int16_t>(100 + 50 * i), static_cast<int16_t>(100 + 25 * i)};
        node.firstEdge = {1, 0};
        node.secondEdge = {0, 1};
        node.links = {i};
        triangle.push_back(node);
        levelrecords::PathGraph::Link link;
        link.source = {0, 0, 0, i};
        link.destination = {0, 0, 0, static_cast<uint16_t>((i + 1) % 3)};
        link.cost = 60.0f;
        link.configurations = {0, 1};
        level.graph.links.push_back(link);
    }
    level.graph.layers[0][0].push_back(triangle);
    level.graph.configurations = {{2, 4, {1, 3}, {4, 8}}, {0xFF, 0, {}, {}}};
}

struct Seed {
    const char* name;
    const char* source;  // null: the demo's
    void (*change)(ProtoLevel&);
    int32_t cut;  // bytes cut off the end
};

const char* const kSmall = R"(
layers 1
size 8 6
size 14 10
area yard 0 40,40 600,40 600,600 40,600
block box yard 100,100 200,100 150,200
material mud grass 300,300 400,300 400,400
ground mud
sight wall 300,100,0,40 350,100,0,40 350,150,0,40 top stone
)";

const Seed kSeeds[] = {
    {"thornbury", nullptr, [](ProtoLevel&) {}, 0},
    {"small", kSmall, [](ProtoLevel&) {}, 0},
    {"small-graph", kSmall, AddTriangleGraph, 0},
    {"graph-link-to-nowhere", kSmall,
     [](ProtoLevel& level) {
         AddTriangleGraph(level);
         level.graph.links[1].destination.node = 7;
     },
     0},
    {"lift-on-an-area", nullptr, [](ProtoLevel& level) { level.lifts[0].sector = 0; }, 0},
    {"floor-on-a-block", nullptr, [](ProtoLevel& level) { level.obstacles[0].motionArea = 1; }, 0},
    {"house-door-outside", nullptr, [](ProtoLevel& level) { level.farm.back().doors[0].kind = 2; }, 0},
    {"zone-without-lines", nullptr, [](ProtoLevel& level) { level.jumpPairs.clear(); }, 0},
    {"thornbury-cut", nullptr, [](ProtoLevel&) {}, 1},
};

}  // namespace

TEST(ProtoLevelCorpus, SeedsAreWhatTheGeneratorMakes) {
    zrtest::SeedCorpus corpus("ProtoLevel");
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        levelgen::Level level = Generate(seed.source != nullptr ? seed.source : DemoSource());
        seed.change(level.records);
        std::string error;
        ASSERT_TRUE(levelrecords::WriteProtoLevel(seed.name, level.records, error)) << error;
        std::filesystem::resize_file(seed.name, std::filesystem::file_size(seed.name) - seed.cut);
        corpus.Check(seed.name);
    }
    // Chunks the level map does not read, around its own.
    {
        const levelgen::Level level = Generate(kSmall);
        KXFile file("unknown-chunks", KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("MEUH", 2);
        out.Begin("BGND", 1);
        out.Put<uint32_t>(7);
        out.End();
        for (const std::string& tag : levelrecords::ProtoChunkTags()) levelrecords::PutProtoChunk(out, level.records, tag);
        out.Begin("LOUD", 3);
        out.End();
        out.End();
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }
    corpus.Check("unknown-chunks");
    corpus.ExpectNothingElse();
}
