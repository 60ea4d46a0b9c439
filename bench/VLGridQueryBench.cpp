// The grid's queries on a level of 4096 x 4096 map units (64 x 64 cells) and 3 layers: the sector
// under a point on one layer (GetSector) and on the screen (GetSectorScreen, the three layers from
// the top), each at 10^6 random points, and the lines in a box (GetLines) among 5,000 motion
// lines, for boxes the size of a walker's step and of a sight check. The map view asks the screen
// query at every mouse move and the movement asks the point query at every step; the steering asks
// the box query for every moving body every frame. The goal is below 100 ns a layer for the point
// queries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"

namespace {

constexpr int64_t kPoints = 1000000;
constexpr size_t kSamples = 1 << 16;  // a power of two, cycled through
constexpr uint16_t kCells = 64;
constexpr uint16_t kLayers = 3;
constexpr int kMotionLines = 5000;

VLSector* Square(VLsectorType type, float x0, float y0, float x1, float y1) {
    auto* sector = type == 0x43 ? new VLSectorMotionArea() : new VLSector();
    sector->meType = type;
    for (const KXGeoPoint2D& corner : {KXGeoPoint2D(x0, y0), KXGeoPoint2D(x1, y0), KXGeoPoint2D(x1, y1),
                                       KXGeoPoint2D(x0, y1)}) {
        sector->AddLast(corner);
        sector->mbox.Expand(corner);
    }
    sector->UpdateSpeciesOfPolygon();
    return sector;
}

// The level: on each layer, walkable areas of 128 x 128 units tiling the map (the upper layers a
// third and two thirds of it), each with an obstacle of 40 x 40 units; 5,000 motion lines of 20 to
// 100 units spread over the layers.
struct Level {
    Level() : grid(nullptr) {
        VLSector::ResetCounter();
        grid.SizeMap(kCells, kCells);
        grid.SetLayerCount(kLayers);
        for (uint16_t layer = 0; layer < kLayers; ++layer) {
            const float extent = 4096.0f * static_cast<float>(kLayers - layer) / kLayers;
            for (float y = 0; y + 128 <= extent; y += 128) {
                for (float x = 0; x + 128 <= 4096.0f; x += 128) {
                    grid.AddSector(Square(0x43, x, y, x + 128, y + 128), layer, true);
                    grid.AddSector(Square(0x42, x + 44, y + 44, x + 84, y + 84), layer, true);
                }
            }
        }
        std::mt19937 generator(5);
        std::uniform_real_distribution<float> place(0.0f, 4000.0f);
        std::uniform_real_distribution<float> reach(-70.0f, 70.0f);
        for (int i = 0; i < kMotionLines; ++i) {
            const KXGeoPoint2D from(place(generator), place(generator));
            KXGeoPoint2D to(from.x + reach(generator), from.y + reach(generator));
            grid.AddLine(new VLLine(from, to, VLlineTypeMotion | VLlineTypeRepulsive),
                         static_cast<uint16_t>(i % kLayers), true);
        }
        grid.Finalize();
    }

    VLFastFindGrid grid;
};

Level& TheLevel() {
    static Level level;
    return level;
}

std::vector<KXGeoPoint2D> RandomPoints(uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> place(0.0f, 4095.0f);
    std::vector<KXGeoPoint2D> points(kSamples);
    for (KXGeoPoint2D& point : points) point = KXGeoPoint2D(place(generator), place(generator));
    return points;
}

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
