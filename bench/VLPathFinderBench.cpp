// Benchmarks of the path finder on a generated level: 4 x 4 walkable areas of 780 x 480 map
// units, each strewn with 28 obstacles (rectangles and diamonds of 20 to 60 units, one per cell of
// a 7 x 4 lattice), two actor sizes; its graph, compiled by the path-graph compiler, has about
// 1,800 nodes and 20,000 links.
// - the compiler: levelgen's writing of the level (write, load, compile, write again);
// - 1,000 searches between random free places of a random area, the sizes in turn (goal: mean
//   under 1 ms, 99th percentile under 5 ms), each timed on its own: the counters give the mean,
//   the 99th percentile and the slowest in microseconds, and the share of searches that found a
//   route.
// The readers' progress lines go to a closed error stream while the timings run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/QuietErrors.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "tools/pathgraph/PathGraphCompiler.h"

namespace {

constexpr int kAreas = 4;      // areas each way
constexpr int kColumns = 7;    // obstacles each way in an area
constexpr int kRows = 4;
constexpr int kPitch = 100;
constexpr int kMargin = 40;
constexpr int kAreaWidth = 2 * kMargin + kColumns * kPitch;
constexpr int kAreaHeight = 2 * kMargin + kRows * kPitch;
constexpr int kGap = 20;
constexpr int kQueries = 1000;

std::string AreaName(int i, int j) { return "a" + std::to_string(i) + "_" + std::to_string(j); }

std::string FieldSource() {
    std::mt19937 random(2024);
    const auto draw = [&random](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    const auto point = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y) + " "; };
    std::ostringstream source;
    source << "layers 1\nsize 8 6\nsize 14 10\n";
    for (int aj = 0; aj < kAreas; ++aj) {
        for (int ai = 0; ai < kAreas; ++ai) {
            const int x0 = kGap + ai * (kAreaWidth + kGap);
            const int y0 = kGap + aj * (kAreaHeight + kGap);
            const std::string area = AreaName(ai, aj);
            source << "area " << area << " 0 " << point(x0, y0) << point(x0 + kAreaWidth, y0)
                   << point(x0 + kAreaWidth, y0 + kAreaHeight) << point(x0, y0 + kAreaHeight) << "\n";
            for (int j = 0; j < kRows; ++j) {
                for (int i = 0; i < kColumns; ++i) {
                    const int w = draw(20, 60);
                    const int h = draw(20, 60);
                    const int x = x0 + kMargin + i * kPitch + draw(0, kPitch - 40 - w);
                    const int y = y0 + kMargin + j * kPitch + draw(0, kPitch - 40 - h);
                    source << "block " << area << "_" << i << "_" << j << " " << area << " ";
                    if ((i + j) % 3 == 0) {
                        source << point(x + w / 2, y) << point(x + w, y + h / 2) << point(x + w / 2, y + h)
                               << point(x, y + h / 2);
                    } else {
                        source << point(x, y) << point(x + w, y) << point(x + w, y + h) << point(x, y + h);
                    }
                    source << "\n";
                }
            }
        }
    }
    return source.str();
}

// The level's records and the path of its file, its graph compiled.
struct Field {
    levelgen::Level level;
    std::string path;
};

const Field& CompiledField() {
    static const Field field = [] {
        Field made;
        std::string error;
        made.path = "bench-path-field.vlp";
        QuietErrors quiet;
        if (!levelgen::ReadLevelSource(FieldSource(), made.level, error) ||
            !pathgraph::WriteLevelWithPathGraph(made.path, made.level.records, error))
            std::fprintf(stdout, "path field: %s\n", error.c_str());
        return made;
    }();
    return field;
}

ProtoLevelLoader::Options FieldOptions(const levelrecords::ProtoLevel& records) {
    ProtoLevelLoader::Options options;
    pathgraph::MapSizeOf(records, options.width, options.height);
    return options;
}

void BM_CompilePathGraph(benchmark::State& state) {
    levelgen::Level level;
    std::string error;
    levelgen::ReadLevelSource(FieldSource(), level, error);
    const std::string path = "bench-path-compile.vlp";
    size_t links = 0;
    QuietErrors quiet;
    for (auto _ : state) {
        levelrecords::ProtoLevel records = level.records;
        if (!pathgraph::WriteLevelWithPathGraph(path, records, error)) state.SkipWithError(error.c_str());
        links = records.graph.links.size();
    }
    state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_CompilePathGraph)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_FindPath(benchmark::State& state) {
    const Field& field = CompiledField();
    QuietErrors quiet;
    ProtoLevelLoader loader(FieldOptions(field.level.records));
    loader.Load(field.path);
    loader.GetPathFinder().Initialize();
    VLFastFindGrid& grid = loader.GetGrid();

    // Free places of an area for each size: on its walkable ground, the box clear of every wall.
    std::mt19937 random(99);
    const auto freePlace = [&](uint16_t sector, uint16_t size) {
        VLPathFinder::SelectSearch(0, VLPathFinder::ConvertSector(sector), size);
        const KXGeoBoundingBox2D& box = grid.GetSectorById(sector)->mbox;
        for (;;) {
            const KXGeoPoint2D point(box.GetTopLeft().x + static_cast<float>(random() % kAreaWidth),
                                     box.GetTopLeft().y + static_cast<float>(random() % kAreaHeight));
            VLSector* found = nullptr;
            if (grid.GetSector(point, point, 0, found) == sector && VLPathFinder::ObjectPositionAutorized(point))
                return point;
        }
    };
    struct Query {
        uint16_t sector;
        uint16_t size;
        KXGeoPoint2D start, goal;
    };
    std::vector<Query> queries;
    for (int i = 0; i < kQueries; ++i) {
        const std::string name = AreaName(static_cast<int>(random() % kAreas), static_cast<int>(random() % kAreas));
        const uint16_t sector = static_cast<uint16_t>(field.level.Find(name)->sector);
        const uint16_t size = static_cast<uint16_t>(i % 2);
        const KXGeoPoint2D start = freePlace(sector, size);
        queries.push_back({sector, size, start, freePlace(sector, size)});
    }

    std::vector<double> micros;
    uint32_t found = 0;
    size_t next = 0;
    for (auto _ : state) {
        const Query& query = queries[next++ % queries.size()];
        const auto begin = std::chrono::steady_clock::now();
        found += VLPathFinder::FindPath(0, query.sector, query.size, query.start, query.goal) ? 1 : 0;
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (const double value : micros) sum += value;
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(micros.size());
    uint32_t nodes = 0;
    for (int32_t a = 0; a < VLPathFinder::mListPathGraphLayers[0].GetSize(); ++a)
        for (int32_t o = 0; o < VLPathFinder::mListPathGraphLayers[0][a].GetSize(); ++o)
            nodes += static_cast<uint32_t>(VLPathFinder::mListPathGraphLayers[0][a][o]->GetSize());
    state.counters["nodes"] = nodes;
    state.counters["links"] = VLPathFinder::mulLinkCount;
    VLPathFinder::ResetSearch();
}
BENCHMARK(BM_FindPath)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);

}  // namespace
