// The sword gesture's hot paths: classifying a full trail of 350 points, and drawing the streak
// of a trail onto a 1024 x 768 screen with a 32-row brush (a zigzag of 350 points across the
// screen, and a short drag of 40 points), beside memcpy of the bytes the streak touches.
// `touched_bytes` is the number of distinct screen bytes one drawing changes; `vs_memcpy` the
// drawing's time over memcpy's for that many bytes. Each drawing first gives every point its new
// intensity again, so that every run draws the same streak.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "orrinvale/engine/VLMessenger.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

constexpr uint16_t kWidth = 1024, kHeight = 768;

// The screen, and a bus with a 32-row brush of rising then falling strengths.
struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        manager.OpenScreen(kWidth, kHeight, 0);
        std::vector<uint16_t> column;
        for (int32_t row = 0; row < 32; ++row) column.push_back(static_cast<uint16_t>(31 - (row < 16 ? 2 * row : 62 - 2 * row)));
        bus.BuildTrailTables(column, manager.GetPixelMode());
    }
    static Scene& Get() {
        static Scene scene;
        return scene;
    }

    void SetTrail(const std::vector<KXGeoPoint2D>& points) {
        KXGeoPolyLine2DList trail;
        for (const KXGeoPoint2D& point : points) trail.AddLast(point);
        bus.SetMouseWay(trail);
        bus.mlistTrailIntensity.Destroy();
        for (size_t i = 0; i < points.size(); ++i) bus.mlistTrailIntensity.InsertLast(VLMessenger::kNewPointIntensity);
    }
    void Refill() {
        const int32_t count = bus.mlistTrailIntensity.GetSize();
        for (int32_t i = 0; i < count; ++i) bus.mlistTrailIntensity[i] = VLMessenger::kNewPointIntensity;
    }
    void ClearScreen() {
        KXDrawViewport view;
        manager.GetSurfaceViewport(0, view, 0);
        for (uint16_t y = 0; y < view.muHeight; ++y) std::memset(view.mpPixels + y * (view.mulPitch / 2), 0, view.muWidth * 2u);
        manager.ReleaseSurfaceViewport(view);
    }
    size_t CountTouchedBytes() {
        KXDrawViewport view;
        manager.GetSurfaceViewport(0, view, 0);
        size_t touched = 0;
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) touched += view.GetPixel(x, y) != 0 ? 2 : 0;
        manager.ReleaseSurfaceViewport(view);
        return touched;
    }

    KXDrawManager manager{false};
    VLMessenger bus;
};

// 350 points across the screen, up and down by 300 pixels.
std::vector<KXGeoPoint2D> Zigzag() {
    std::vector<KXGeoPoint2D> points;
    for (int32_t i = 0; i < 350; ++i) {
        points.emplace_back(static_cast<float>(i) * 1023.0f / 349.0f, i % 2 == 0 ? 200.0f : 500.0f);
    }
    return points;
}

// A drag of 40 mouse positions, a few pixels apart, bending slowly.
std::vector<KXGeoPoint2D> Drag() {
    std::vector<KXGeoPoint2D> points;
    for (int32_t i = 0; i < 40; ++i) points.emplace_back(300.0f + 6.0f * i, 300.0f + 0.1f * i * i);
    return points;
}

double MemcpySeconds(size_t bytes) {
    std::vector<char> from(bytes, 1), to(bytes);
    const auto start = std::chrono::steady_clock::now();
    int32_t calls = 0;
    do {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        ++calls;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

void BM_EvaluateMouseWay(benchmark::State& state) {
    Scene& scene = Scene::Get();
    scene.SetTrail(Zigzag());  // a trail that never crosses itself: every pair of segments is tried
    const KXGeoVector2D facing(0.0f, 1.0f);
    uint32_t stroke = 0;
    for (auto _ : state) {
        stroke = scene.bus.EvaluateMouseWay(KXGeoPoint2D(), facing);
        benchmark::DoNotOptimize(stroke);
    }
    state.counters["stroke"] = stroke;
}
BENCHMARK(BM_EvaluateMouseWay)->Unit(benchmark::kMicrosecond);

void Display(benchmark::State& state, const std::vector<KXGeoPoint2D>& points) {
    Scene& scene = Scene::Get();
    scene.SetTrail(points);
    scene.ClearScreen();
    scene.bus.DisplayMouseWay(0xFFFF);
    const size_t touched = scene.CountTouchedBytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.Refill();
        scene.bus.DisplayMouseWay(0xFFFF);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    const double memcpySeconds = MemcpySeconds(touched);
    state.counters["touched_bytes"] = static_cast<double>(touched);
    state.counters["memcpy_us"] = memcpySeconds * 1e6;
    state.counters["vs_memcpy"] = seconds / memcpySeconds;
}

void BM_DisplayMouseWayZigzag(benchmark::State& state) { Display(state, Zigzag()); }
BENCHMARK(BM_DisplayMouseWayZigzag)->Unit(benchmark::kMicrosecond);

void BM_DisplayMouseWayDrag(benchmark::State& state) { Display(state, Drag()); }
BENCHMARK(BM_DisplayMouseWayDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
