// The view field's span writers over a full 1024 x 688 map view, nanoseconds a pixel beside a
// memcpy of the same bytes (vs_memcpy: the time over the memcpy's), at each zoom, look and format:
// the band writers as a frame draws them (Writers: each band of 32 columns kept, then drawn row by
// row) and the writers run by run down their columns (ColumnWriters, for reference); and a whole
// cone drawn on a level without obstacles, beside a memcpy of the view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "tests/support/ViewFieldEngineDouble.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 688;  // the map's part of a 1024 x 768 screen

struct WriterCase {
    VLShadowPolygon::Writer writer;
    VLShadowPolygon::SpanWriter bandWriter;
    int32_t zoom;  // 1, 2, or 0 for half
};

const WriterCase kWriters[] = {
    {VLShadowPolygon::DrawVerticalLine16, VLShadowPolygon::DrawSpans16, 1},
    {VLShadowPolygon::DrawVerticalLinePattern16, VLShadowPolygon::DrawSpansPattern16, 1},
    {VLShadowPolygon::DrawVerticalLine15, VLShadowPolygon::DrawSpans15, 1},
    {VLShadowPolygon::DrawVerticalLinePattern15, VLShadowPolygon::DrawSpansPattern15, 1},
    {VLShadowPolygon::DrawVerticalLineDouble16, VLShadowPolygon::DrawSpansDouble16, 2},
    {VLShadowPolygon::DrawVerticalLineDoublePattern16, VLShadowPolygon::DrawSpansDoublePattern16, 2},
    {VLShadowPolygon::DrawVerticalLineDouble15, VLShadowPolygon::DrawSpansDouble15, 2},
    {VLShadowPolygon::DrawVerticalLineDoublePattern15, VLShadowPolygon::DrawSpansDoublePattern15, 2},
    {VLShadowPolygon::DrawVerticalLineHalf16, VLShadowPolygon::DrawSpansHalf16, 0},
    {VLShadowPolygon::DrawVerticalLineHalf15, VLShadowPolygon::DrawSpansHalf15, 0},
};
const char* const kNames[] = {"Line16",   "LinePattern16",   "Line15",   "LinePattern15",   "Double16",
                              "DoublePattern16", "Double15", "DoublePattern15", "Half16", "Half15"};

// Seconds a screen pixel of the view (shown with the n suffix: nanoseconds).
void PerPixel(benchmark::State& state) {
    state.counters["s_per_pixel"] =
        benchmark::Counter(static_cast<double>(kWidth) * kHeight,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The time of a memcpy of the view's bytes, measured in the same run.
double MemcpySeconds() {
    std::vector<uint16_t> from(static_cast<size_t>(kWidth) * kHeight, 0x8410), to(from.size());
    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// The time of the loop over the iterations, over the memcpy's.
void VersusMemcpy(benchmark::State& state, std::chrono::steady_clock::duration elapsed, double memcpySeconds) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["vs_memcpy"] =
        state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) / memcpySeconds : 0.0;
}

// Every screen pixel of the view tinted once: the runs of the raster columns that cover it, kept a
// band at a time and drawn by the band writer (bBands), or drawn run by run by the writer.
void Tint(benchmark::State& state, bool bBands) {
    const WriterCase& w = kWriters[state.range(0)];
    VLShadowPolygon renderer(nullptr);
    renderer.Resize(kWidth, kHeight);
    std::vector<uint16_t> screen(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint16_t> map(static_cast<size_t>(2 * kWidth + 2) * (2 * kHeight + 2), 0x8410);
    renderer.mpDestinationPixels = screen.data();
    renderer.mulDestinationPitch = kWidth;
    renderer.mpSourcePixels = map.data();
    renderer.mulSourcePitch = 2 * kWidth + 2;
    renderer.SetTint(255, 200, 40);
    const int32_t columns = w.zoom == 2 ? kWidth / 2 : w.zoom == 0 ? 2 * kWidth : kWidth;
    const int32_t rows = w.zoom == 2 ? kHeight / 2 : w.zoom == 0 ? 2 * kHeight : kHeight;
    const int32_t step = w.zoom == 0 ? 2 : 1;
    const int32_t alpha = 192 << 16;
    const int32_t alphaStep = -((188 << 16) / rows);
    const double memcpySeconds = MemcpySeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (bBands) {
            for (int32_t x = 0; x < columns; x += step) {
                renderer.AddSpan(x, 0, rows - 1, alpha, alphaStep, false);
                if ((x / step) % VLShadowPolygon::kBandColumns == VLShadowPolygon::kBandColumns - 1)
                    (renderer.*w.bandWriter)(0);
            }
            (renderer.*w.bandWriter)(0);
        } else {
            for (int32_t x = 0; x < columns; x += step) (renderer.*w.writer)(0, x, 0, rows - 1, alpha, alphaStep);
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    VersusMemcpy(state, std::chrono::steady_clock::now() - start, memcpySeconds);
    PerPixel(state);
    state.SetLabel(kNames[state.range(0)]);
}

void Writers(benchmark::State& state) { Tint(state, true); }
BENCHMARK(Writers)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

void ColumnWriters(benchmark::State& state) { Tint(state, false); }
BENCHMARK(ColumnWriters)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

void MemcpyOfTheView(benchmark::State& state) {
    std::vector<uint16_t> from(static_cast<size_t>(kWidth) * kHeight, 0x8410), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    PerPixel(state);
}
BENCHMARK(MemcpyOfTheView)->Unit(benchmark::kMicrosecond);

// A cone of radius 400 from the middle of a 1024 x 768 screen on a level without obstacles.
void DisplayDebugWithoutObstacles(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const float zoom = state.range(0) == 0 ? 1.0f : state.range(0) == 1 ? 2.0f : 0.5f;
    auto manager = std::make_unique<KXDrawManager>(false);
    if (!manager->OpenScreen(kWidth, kHeight + 80, 0)) {
        state.SkipWithError("no screen");
        return;
    }
    ViewFieldEngineDouble engine;
    engine.mulBackgroundSurface = manager->CreateSurface(4096, 2048, 0, false);
    manager->Fill(engine.mulBackgroundSurface, nullptr, 0x8410, 0);
    {
        VLFastFindGrid grid(nullptr);
        grid.SizeMap(64, 32);
        grid.SetLayerCount(1);
        grid.Finalize();
        VLShadowPolygon renderer(&engine);
        renderer.Initialize(false, kWidth, kHeight + 80);
        const KXGeoBoundingBox2D view(0, 0, kWidth / zoom, kHeight / zoom);
        KXGeoPoint3D eye(kWidth / zoom / 2 - 200, kHeight / zoom / 2, 10);
        VLviewParameters parameters;
        parameters.mvFacing = KXGeoVector2D(1, 0.3f);
        parameters.musViewRadius = 400;
        const double memcpySeconds = MemcpySeconds();
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) renderer.DisplayDebug(view, zoom, nullptr, eye, parameters, 0);
        VersusMemcpy(state, std::chrono::steady_clock::now() - start, memcpySeconds);
    }
    manager.reset();
    KXDrawManager::ResetInstance();
    state.SetLabel(zoom == 1.0f ? "zoom 1" : zoom == 2.0f ? "zoom 2" : "zoom 0.5");
}
BENCHMARK(DisplayDebugWithoutObstacles)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
