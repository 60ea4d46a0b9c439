// The grid's queries on a level of 4096 x 4096 map units (64 x 64 cells) and 3 layers: the sector
// under a point on one layer (GetSector) and on the screen (GetSectorScreen, the three layers from
// the top), each at 10^6 random points, and the lines in a box (GetLines) among 5,000 motion
// lines, for boxes the size of a walker's step and of a sight check. The map view asks the screen
// query at every mouse move and the movement asks the point query at every step; the steering asks
// the box query for every moving body every frame. The goal is below 100 ns a layer for the point
// queries.
#include <benchmark/benchmark.h>

#include "bench/LevelMapBenchLevel.h"

namespace {

using levelbench::kLayers;
using levelbench::kSamples;
using levelbench::RandomPoints;
using levelbench::TheLevel;

constexpr int64_t kPoints = 1000000;

// A point query at random points; `query(grid, point)` answers the result.
template <typename Query>
void AtRandomPoints(benchmark::State& state, uint32_t seed, Query query) {
    const VLFastFindGrid& grid = TheLevel().grid;
    const std::vector<KXGeoPoint2D> points = RandomPoints(seed);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(query(grid, points[i++ & (kSamples - 1)]));
    state.SetItemsProcessed(state.iterations());
}

void GetSector(benchmark::State& state) {
    VLSector* sector = nullptr;
    AtRandomPoints(state, 1, [&](const VLFastFindGrid& grid, const KXGeoPoint2D& point) {
        return grid.GetSector(point, KXGeoPoint2D(0, 0), 0, sector);
    });
}
BENCHMARK(GetSector)->Iterations(kPoints);

void GetSectorScreen(benchmark::State& state) {
    VLSector* sector = nullptr;
    uint16_t layer = 0;
    AtRandomPoints(state, 2, [&](const VLFastFindGrid& grid, const KXGeoPoint2D& point) {
        return grid.GetSectorScreen(point, KXGeoPoint2D(0, 0), sector, layer);
    });
    state.counters["layers"] = kLayers;
}
BENCHMARK(GetSectorScreen)->Iterations(kPoints);

// Boxes of the size given, at random places, on a random layer; the list is emptied each time
// (the callers' lists are short-lived).
void GetLinesInABox(benchmark::State& state) {
    const VLFastFindGrid& grid = TheLevel().grid;
    const float size = static_cast<float>(state.range(0));
    const std::vector<KXGeoPoint2D> corners = RandomPoints(3);
    size_t i = 0;
    int64_t found = 0;
    KXListUnique<VLLine*> lines;
    for (auto _ : state) {
        const KXGeoPoint2D& corner = corners[i & (kSamples - 1)];
        const KXGeoBoundingBox2D box(corner.x, corner.y, corner.x + size, corner.y + size);
        grid.GetLines(lines, static_cast<uint16_t>(i++ % kLayers), box, VLlineTypeMotion);
        found += lines.GetSize();
        lines.Destroy();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(GetLinesInABox)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
