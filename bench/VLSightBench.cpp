// The 3-D searches of the level map among 2,000 sight obstacles on a level of 4096 x 4096 units:
// the line of sight (IsReachable by kind) over 10^5 segments of up to 200 units, every one new
// (no cache hit), nine in ten and all drawn again from a set of 100 (90% and 100% of hits), and the
// projectiles' bounce search (IsReachableImpactBounce) over 10^5 steps of 30 units. Perception,
// aiming and the view field ask the first many times a frame, every flying projectile the second
// once a frame. The practical limits, shown beside each result: 1 to 10 microseconds an uncached
// question, about 20 ns a cached one, 1 to 5 microseconds a projectile step. Each also counts the
// allocations of a call once the grid's working lists are warm (none expected).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/CountedAllocations.h"
#include "bench/RandomSightObstacles.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"

namespace {

constexpr int64_t kQuestions = 100000;
constexpr size_t kSamples = 1 << 17;  // a power of two above the questions, cycled through
constexpr uint16_t kCells = 64;
constexpr int kObstacles = 2000;
constexpr size_t kRepeated = 100;

// 2,000 obstacles of 16 to 64 units a side at random places: seven in ten walls on the ground 20
// to 80 high, the others slabs from 20 to 40 up, 10 to 30 thick. Written by the level's record
// writer and read by the game's reader.
struct Level {
    Level() : grid(nullptr) {
        VLSightObstacle::ResetCounter();
        grid.SizeMap(kCells, kCells);
        grid.SetLayerCount(1);
        benchlevel::AddRandomSightObstacles(grid, kObstacles, "VLSightBench.obstacles");
        grid.Finalize();
    }

    VLFastFindGrid grid;
};

Level& TheLevel() {
    static Level level;
    return level;
}

struct Segment {
    KXGeoPoint3D from;
    KXGeoPoint3D to;
};

// Segments from a random point 0 to 60 high to one up to `reach` away in x and y, 0 to 60 high.
Segment RandomSegment(std::mt19937& generator, float reach) {
    std::uniform_real_distribution<float> place(100.0f, 3995.0f);
    std::uniform_real_distribution<float> away(-reach, reach);
    std::uniform_real_distribution<float> height(0.0f, 60.0f);
    const KXGeoPoint3D from(place(generator), place(generator), height(generator));
    return Segment{from, KXGeoPoint3D(from.x + away(generator), from.y + away(generator), height(generator))};
}

// The slot of a question in the cache.
uint32_t Slot(const Segment& segment) {
    return VLFastFindGrid::ComputeSightKey(segment.from, segment.to) % VLFastFindGrid::kSightCacheSize;
}

// The questions: a share of them drawn again from a set of 100, the others new. The key is made of
// sums of coordinates in single precision, so at map coordinates of thousands it falls on a coarse
// step and the segments share fewer slots than 2000: the set takes 100 slots of its own, and the
// new questions other slots, so that the share asked again is the share the cache answers.
std::vector<Segment> Questions(double repeated) {
    std::mt19937 generator(13);
    std::vector<bool> taken(VLFastFindGrid::kSightCacheSize);
    std::vector<Segment> set;
    while (set.size() < kRepeated) {
        const Segment segment = RandomSegment(generator, 200.0f);
        if (taken[Slot(segment)]) continue;
        taken[Slot(segment)] = true;
        set.push_back(segment);
    }
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    std::uniform_int_distribution<size_t> pick(0, kRepeated - 1);
    std::vector<Segment> questions(kSamples);
    for (Segment& question : questions) {
        if (draw(generator) < repeated) {
            question = set[pick(generator)];
            continue;
        }
        do {
            question = RandomSegment(generator, 200.0f);
        } while (taken[Slot(question)]);
    }
    return questions;
}

// The share of the questions the cache answers, once it is warm: its slots played over the
// questions twice, the hits of the second run counted.
double CacheHits(const std::vector<Segment>& questions, int64_t count) {
    std::vector<uint32_t> keys(VLFastFindGrid::kSightCacheSize);
    std::vector<bool> valid(VLFastFindGrid::kSightCacheSize);
    int64_t hits = 0;
    for (int run = 0; run < 2; ++run) {
        for (int64_t i = 0; i < count; ++i) {
            const Segment& question = questions[static_cast<size_t>(i) & (kSamples - 1)];
            const uint32_t key = VLFastFindGrid::ComputeSightKey(question.from, question.to);
            const uint32_t slot = Slot(question);
            if (valid[slot] && keys[slot] == key) {
                hits += run;
            } else {
                keys[slot] = key;
                valid[slot] = true;
            }
        }
    }
    return static_cast<double>(hits) / static_cast<double>(count);
}

// Runs `call(i)` over the last questions, which the timed loop does not reach: the grid's working
// lists grow to their size.
template <typename Call>
void WarmUp(Call call) {
    for (size_t i = kSamples - 1000; i < kSamples; ++i) call(i);
}

// Runs `call(i)` over the timed loop; reports the allocations per call.
template <typename Call>
void Timed(benchmark::State& state, Call call) {
    const int64_t before = gBenchAllocations.load();
    size_t i = 0;
    for (auto _ : state) call(i++ & (kSamples - 1));
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(gBenchAllocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

void LineOfSight(benchmark::State& state, double repeated, const char* limit) {
    VLFastFindGrid& grid = TheLevel().grid;
    const std::vector<Segment> questions = Questions(repeated);
    int64_t clear = 0;
    auto ask = [&](size_t i) {
        const Segment& question = questions[i];
        clear += grid.IsReachable(question.from, question.to, VLsightObstacleTypeStopsSight) ? 1 : 0;
    };
    grid.ResetSightCache();
    WarmUp(ask);
    clear = 0;
    Timed(state, ask);
    state.counters["clear"] = benchmark::Counter(static_cast<double>(clear), benchmark::Counter::kAvgIterations);
    state.counters["hits"] = CacheHits(questions, state.iterations());
    state.SetLabel(limit);
}

void IsReachableUncached(benchmark::State& state) { LineOfSight(state, 0.0, "limit 1-10 us"); }
BENCHMARK(IsReachableUncached)->Iterations(kQuestions);

void IsReachableNineInTenCached(benchmark::State& state) { LineOfSight(state, 0.9, "limit ~20 ns a hit"); }
BENCHMARK(IsReachableNineInTenCached)->Iterations(kQuestions);

void IsReachableAllCached(benchmark::State& state) { LineOfSight(state, 1.0, "limit ~20 ns a hit"); }
BENCHMARK(IsReachableAllCached)->Iterations(kQuestions);

// A projectile's steps: 30 units along a random direction, from 0 to 60 high, falling 0 to 10.
void IsReachableImpactBounce(benchmark::State& state) {
    VLFastFindGrid& grid = TheLevel().grid;
    std::mt19937 generator(17);
    std::uniform_real_distribution<float> place(100.0f, 3995.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831855f);
    std::uniform_real_distribution<float> height(0.0f, 60.0f);
    std::uniform_real_distribution<float> fall(0.0f, 10.0f);
    std::vector<Segment> steps(kSamples);
    for (Segment& step : steps) {
        const KXGeoPoint3D from(place(generator), place(generator), height(generator));
        const float a = angle(generator);
        step = Segment{from, KXGeoPoint3D(from.x + 30.0f * std::cos(a), from.y + 30.0f * std::sin(a),
                                          from.z - fall(generator))};
    }
    int64_t struck = 0;
    KXGeoPoint3D impact;
    KXGeoVector3D bounce;
    VLimpactType surface = 0;
    VLSightObstacle* obstacle = nullptr;
    auto fly = [&](size_t i) {
        const Segment& step = steps[i];
        if (!grid.IsReachableImpactBounce(step.from, step.to, impact, bounce, surface, obstacle,
                                          VLsightObstacleTypeSolid))
            ++struck;
    };
    WarmUp(fly);
    struck = 0;
    Timed(state, fly);
    benchmark::DoNotOptimize(impact);
    state.counters["struck"] = benchmark::Counter(static_cast<double>(struck), benchmark::Counter::kAvgIterations);
    state.SetLabel("limit 1-5 us");
}
BENCHMARK(IsReachableImpactBounce)->Iterations(kQuestions);

}  // namespace
