// The geometry's most frequent questions over a million random inputs each: the nearest direction
// sector (against an atan2 reference), segment against segment, and box rejection.
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Random inputs are built from fixed seeds before the timed loop, and one iteration sweeps the
// whole set, so the reported item rate is per question and not per sweep. The answers are summed
// and the sum is handed to DoNotOptimize, which keeps the calls from being dropped as unused. The
// two sector benchmarks read the same cached directions, so a difference between them comes from
// the method and not from the data.
constexpr size_t InputCount = 1000000;

std::vector<KXGeoPoint2D> RandomPoints(size_t count, float extent, uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> coordinate(-extent, extent);
    std::vector<KXGeoPoint2D> points(count);
    for (KXGeoPoint2D& p : points) p = KXGeoPoint2D(coordinate(generator), coordinate(generator));
    return points;
}

// Built on the first call and kept for the rest of the run; repeated runs of a benchmark do not
// generate the points again.
const std::vector<KXGeoPoint2D>& Directions() {
    static const std::vector<KXGeoPoint2D> directions = RandomPoints(InputCount, 100.0f, 1);
    return directions;
}

void GetSector0to15(benchmark::State& state) {
    const std::vector<KXGeoPoint2D>& directions = Directions();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const KXGeoPoint2D& d : directions) sum += KXGeoVector2D(d).GetSector0to15(MapYScale);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * InputCount);
}
BENCHMARK(GetSector0to15)->Unit(benchmark::kMillisecond);

// The same question through the arctangent.
void SectorByAtan2(benchmark::State& state) {
    const std::vector<KXGeoPoint2D>& directions = Directions();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const KXGeoPoint2D& d : directions) {
            // Measures the angle from negative y towards positive x, with y first divided by
            // MapYScale, and scales it so that half a turn is 8. For d = (1, 0) the angle is pi /
            // 2, which gives 4; for (-1, 0) it gives -4.
            const float turns = std::atan2(d.x, -d.y / MapYScale) * (8.0f / 3.14159274f);
            // Rounds to the nearest sector, then wraps negatives through the mask: -4 becomes 12,
            // and both 8 and -8 become 8.
            sum += static_cast<uint32_t>(std::lround(turns)) & 15;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * InputCount);
}
BENCHMARK(SectorByAtan2)->Unit(benchmark::kMillisecond);

// Short segments scattered over a map, so that most pairs are rejected by their boxes.
void SegmentAgainstSegment(benchmark::State& state) {
    // One more than InputCount, because the timed loop pairs segment i with i + 1 and its last
    // pass reads index 1,000,000.
    const std::vector<KXGeoPoint2D> starts = RandomPoints(InputCount + 1, 1000.0f, 2);
    const std::vector<KXGeoPoint2D> offsets = RandomPoints(InputCount + 1, 200.0f, 3);
    std::vector<KXGeoSegment2D> segments(InputCount + 1);
    for (size_t i = 0; i < segments.size(); ++i) {
        segments[i] = KXGeoSegment2D(starts[i], starts[i] + KXGeoVector2D(offsets[i]));
    }
    for (auto _ : state) {
        uint32_t meeting = 0;
        for (size_t i = 0; i < InputCount; ++i) meeting += segments[i].IsIntersecting(segments[i + 1]);
        benchmark::DoNotOptimize(meeting);
    }
    state.SetItemsProcessed(state.iterations() * InputCount);
}
BENCHMARK(SegmentAgainstSegment)->Unit(benchmark::kMillisecond);

void BoxRejection(benchmark::State& state) {
    const KXGeoBoundingBox2D view(-200.0f, -150.0f, 200.0f, 150.0f);
    const std::vector<KXGeoPoint2D> corners = RandomPoints(InputCount, 1000.0f, 4);
    std::vector<KXGeoBoundingBox2D> boxes(InputCount);
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i] = KXGeoBoundingBox2D(corners[i], 64.0f, 96.0f);
    for (auto _ : state) {
        uint32_t rejected = 0;
        for (const KXGeoBoundingBox2D& box : boxes) rejected += view.IsTriviallyRejected(box);
        benchmark::DoNotOptimize(rejected);
    }
    state.SetItemsProcessed(state.iterations() * InputCount);
}
BENCHMARK(BoxRejection)->Unit(benchmark::kMillisecond);

}  // namespace
