// The steering's inner step: ComputeDeviation of a repulsive line and of a repulsive point, 10^7
// calls each over steps that all lie in the field (band and inner cases mixed), and IsDeviating,
// which the steering asks first. The steering calls these for every nearby field of every moving
// body on every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"

namespace {

constexpr int64_t kCalls = 10000000;
constexpr size_t kSteps = 4096;  // a power of two, cycled through

struct Step {
    KXGeoPoint2D from;
    KXGeoVector2D dir;
    KXGeoPoint2D to;
    float length;
    float d;
};

// Steps of length 5 from random places within `reach` of the field, kept when the field acts on
// the tested position.
template <typename Field>
std::vector<Step> Steps(const Field& field, const KXGeoPoint2D& centre, float reach) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> offset(-reach, reach);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<Step> steps;
    while (steps.size() < kSteps) {
        Step step;
        step.from = KXGeoPoint2D(centre.x + offset(generator), centre.y + offset(generator));
        const float a = angle(generator);
        step.dir = KXGeoVector2D(5.0f * std::cos(a), 5.0f * std::sin(a));
        step.to = step.from + step.dir;
        step.length = 5.0f;
        if (field.IsDeviating(step.to, step.d)) steps.push_back(step);
    }
    return steps;
}

VLRepulsiveLine Line() {
    VLRepulsiveLine line(KXGeoPoint2D(0, 0), KXGeoPoint2D(100, 0), 2.0f, 10.0f);
    line.meType |= VLlineTypeWalkableSide;
    line.InitializeNormal();
    return line;
}

template <typename Field>
void ComputeDeviation(benchmark::State& state, const Field& field, const std::vector<Step>& steps) {
    size_t i = 0;
    KXGeoVector2D out;
    for (auto _ : state) {
        const Step& step = steps[i++ & (kSteps - 1)];
        benchmark::DoNotOptimize(field.ComputeDeviation(out, step.dir, step.from, step.to, step.length, step.d, 3.0f));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void LineComputeDeviation(benchmark::State& state) {
    const VLRepulsiveLine line = Line();
    ComputeDeviation(state, line, Steps(line, KXGeoPoint2D(50, 0), 15.0f));
}
BENCHMARK(LineComputeDeviation)->Iterations(kCalls);

void PointComputeDeviation(benchmark::State& state) {
    const VLRepulsivePoint point(KXGeoPoint2D(0, 0), 2.0f, 10.0f);
    ComputeDeviation(state, point, Steps(point, KXGeoPoint2D(0, 0), 15.0f));
}
BENCHMARK(PointComputeDeviation)->Iterations(kCalls);

template <typename Field>
void IsDeviating(benchmark::State& state, const Field& field, const KXGeoPoint2D& centre) {
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> offset(-20.0f, 20.0f);
    std::vector<KXGeoPoint2D> points(kSteps);
    for (KXGeoPoint2D& p : points) p = KXGeoPoint2D(centre.x + offset(generator), centre.y + offset(generator));
    size_t i = 0;
    float d = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.IsDeviating(points[i++ & (kSteps - 1)], d));
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}

void LineIsDeviating(benchmark::State& state) { IsDeviating(state, Line(), KXGeoPoint2D(50, 0)); }
BENCHMARK(LineIsDeviating)->Iterations(kCalls);

void PointIsDeviating(benchmark::State& state) {
    IsDeviating(state, VLRepulsivePoint(KXGeoPoint2D(0, 0), 2.0f, 10.0f), KXGeoPoint2D(0, 0));
}
BENCHMARK(PointIsDeviating)->Iterations(kCalls);

}  // namespace
