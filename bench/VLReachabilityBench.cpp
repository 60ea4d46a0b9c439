// The straight-walk tests of the level map: IsStraightMovementAutorized (a free destination, then
// the sweep) and IsReachableThick (the sweep alone), each over 10^6 random moves of up to 100 units
// in x and y by a body of a human's move box, (-12, -6)-(12, 6), on the benchmarks' level of
// 4096 x 4096 units, 3 layers and 5,000 motion lines. Actors, steering, path smoothing and the AI
// ask them many times a frame; the practical limit is 0.2 to 1 microsecond a call, shown beside
// each result, with the allocations of a call once the grid's working lists are warm (none
// expected).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/CountedAllocations.h"
#include "bench/LevelMapBenchLevel.h"

namespace {

using levelbench::kLayers;
using levelbench::kSamples;
using levelbench::TheLevel;

constexpr int64_t kMoves = 1000000;

struct Move {
    KXGeoPoint2D from;
    KXGeoPoint2D to;
    uint16_t layer;
};

std::vector<Move> RandomMoves(uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> place(100.0f, 3995.0f);
    std::uniform_real_distribution<float> reach(-100.0f, 100.0f);
    std::vector<Move> moves(kSamples);
    for (size_t i = 0; i < kSamples; ++i) {
        const KXGeoPoint2D from(place(generator), place(generator));
        moves[i] = Move{from, KXGeoPoint2D(from.x + reach(generator), from.y + reach(generator)),
                        static_cast<uint16_t>(i % kLayers)};
    }
    return moves;
}

// Runs the test over the moves, after a warm-up over other moves; counts the moves allowed.
template <typename Test>
void OverRandomMoves(benchmark::State& state, uint32_t seed, Test test) {
    VLFastFindGrid& grid = TheLevel().grid;
    for (const Move& move : RandomMoves(seed + 100)) test(grid, move);
    const std::vector<Move> moves = RandomMoves(seed);
    size_t i = 0;
    int64_t allowed = 0;
    const int64_t before = gBenchAllocations.load();
    for (auto _ : state) {
        const Move& move = moves[i++ & (kSamples - 1)];
        allowed += test(grid, move) ? 1 : 0;
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(gBenchAllocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
    state.counters["allowed"] = benchmark::Counter(static_cast<double>(allowed), benchmark::Counter::kAvgIterations);
    state.SetLabel("limit 200-1000 ns");
}

void IsStraightMovementAutorized(benchmark::State& state) {
    const KXGeoBoundingBox2D box(-12, -6, 12, 6);
    OverRandomMoves(state, 7, [&](VLFastFindGrid& grid, const Move& move) {
        return grid.IsStraightMovementAutorized(move.from, move.to, move.layer, box);
    });
}
BENCHMARK(IsStraightMovementAutorized)->Iterations(kMoves);

void IsReachableThick(benchmark::State& state) {
    const KXGeoVector2D half(12, 6);
    OverRandomMoves(state, 8, [&](VLFastFindGrid& grid, const Move& move) {
        return grid.IsReachableThick(move.from, move.to, move.layer, half);
    });
}
BENCHMARK(IsReachableThick)->Iterations(kMoves);

}  // namespace
