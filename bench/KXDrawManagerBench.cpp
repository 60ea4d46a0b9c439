// The draw manager's copies and fill on full-screen 16-bit surfaces, against memcpy of the same
// bytes and against SDL's own blitter (or a plain loop for the fill). Each benchmark reports the
// nanoseconds per destination pixel and, per pixel, its time as a multiple of each reference's,
// measured once per run: vs_memcpy, vs_SDL, vs_loop.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int64_t kFramePixels = int64_t{kWidth} * kHeight;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds per call of `work`, over at least a fifth of a second.
template <class Work>
double SecondsPerCall(Work work) {
    work();
    int64_t calls = 0;
    const Clock::time_point start = Clock::now();
    do {
        work();
        benchmark::ClobberMemory();
        ++calls;
    } while (Since(start) < 0.2);
    return Since(start) / static_cast<double>(calls);
}

// The screen and the surfaces every benchmark draws with.
struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        manager.OpenScreen(kWidth, kHeight, 0);
        frame = Make(kWidth, kHeight, false);
        target = Make(kWidth, kHeight, false);
        sprite = Make(kWidth, kHeight, true);
        smaller = Make(800, 600, false);
        half = Make(kWidth / 2, kHeight / 2, false);
    }

    static Scene& Get() {
        static Scene scene;
        return scene;
    }

    // A surface of smooth colours; keyed ones hold runs of the key, as sprites do.
    uint32_t Make(int width, int height, bool bKeyed) {
        const uint32_t handle =
            manager.CreateSurface(static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, false);
        SDL_Surface* surface = manager.GetSurface(handle);
        const uint16_t key = manager.GetColorKeyingForSurface(handle);
        for (int y = 0; y < height; ++y) {
            uint16_t* row = static_cast<uint16_t*>(surface->pixels) + y * (surface->pitch / 2);
            for (int x = 0; x < width; ++x)
                row[x] = bKeyed && ((x / 24 + y / 16) % 3 == 0) ? key : static_cast<uint16_t>(x * 31 + y * 7 + 1);
        }
        return handle;
    }

    SDL_Surface* Surface(uint32_t handle) { return manager.GetSurface(handle); }

    KXDrawManager manager{false};
    uint32_t frame = 0, target = 0, sprite = 0, smaller = 0, half = 0;
};

double MemcpyFrame() {
    static const double seconds = SecondsPerCall([] {
        Scene& scene = Scene::Get();
        std::memcpy(scene.Surface(scene.target)->pixels, scene.Surface(scene.frame)->pixels, kFramePixels * 2);
    });
    return seconds;
}

double SdlCopy() {
    static const double seconds = SecondsPerCall([] {
        Scene& scene = Scene::Get();
        SDL_BlitSurface(scene.Surface(scene.frame), nullptr, scene.Surface(scene.target), nullptr);
    });
    return seconds;
}

double SdlKeyedCopy() {
    static const double seconds = SecondsPerCall([] {
        Scene& scene = Scene::Get();
        SDL_Surface* sprite = scene.Surface(scene.sprite);
        SDL_SetColorKey(sprite, SDL_SRCCOLORKEY | SDL_RLEACCEL, scene.manager.GetColorKeyingForSurface(scene.sprite));
        SDL_BlitSurface(sprite, nullptr, scene.Surface(scene.target), nullptr);
    });
    return seconds;
}

// SDL's stretch of the whole source onto the whole target, measured once per source.
double SdlStretch(uint32_t source) {
    static std::map<uint32_t, double> seconds;
    const auto known = seconds.find(source);
    if (known != seconds.end()) return known->second;
    Scene& scene = Scene::Get();
    return seconds[source] = SecondsPerCall([&scene, source] {
               SDL_SoftStretch(scene.Surface(source), nullptr, scene.Surface(scene.target), nullptr);
           });
}

double LoopFill() {
    static const double seconds = SecondsPerCall([] {
        Scene& scene = Scene::Get();
        SDL_Surface* surface = scene.Surface(scene.target);
        for (int y = 0; y < kHeight; ++y)
            std::fill_n(static_cast<uint16_t*>(surface->pixels) + y * (surface->pitch / 2), kWidth, uint16_t{0x1234});
    });
    return seconds;
}

// Runs the benchmark loop over `pixels` destination pixels per call and reports the time per
// pixel and its ratio to each reference's (seconds per call over a whole frame).
template <class Work>
void Measure(benchmark::State& state, int64_t pixels, Work work,
             std::initializer_list<std::pair<const char*, double>> references) {
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        work();
        benchmark::ClobberMemory();
    }
    const double perPixel = Since(start) / static_cast<double>(state.iterations()) / static_cast<double>(pixels);
    state.counters["ns_per_px"] = perPixel * 1e9;
    for (const auto& [name, frameSeconds] : references)
        state.counters[name] = perPixel / (frameSeconds / static_cast<double>(kFramePixels));
    state.SetItemsProcessed(state.iterations() * pixels);
}

void Copy(benchmark::State& state) {
    Scene& scene = Scene::Get();
    const double references[] = {MemcpyFrame(), SdlCopy()};
    Measure(state, kFramePixels, [&scene] { scene.manager.Blit(scene.frame, nullptr, scene.target, nullptr, 0); },
            {{"vs_memcpy", references[0]}, {"vs_SDL", references[1]}});
}
BENCHMARK(Copy)->Unit(benchmark::kMicrosecond);

void KeyedCopy(benchmark::State& state) {
    Scene& scene = Scene::Get();
    const double references[] = {MemcpyFrame(), SdlKeyedCopy()};
    Measure(state, kFramePixels,
            [&scene] { scene.manager.Blit(scene.sprite, nullptr, scene.target, nullptr, KXDrawManager::kBlitKeyed); },
            {{"vs_memcpy", references[0]}, {"vs_SDL", references[1]}});
}
BENCHMARK(KeyedCopy)->Unit(benchmark::kMicrosecond);

// A scaled copy onto the whole target, from a source of the given size. SDL's stretch has no
// keyed form: the keyed copy is compared with its plain one.
void Scaled(benchmark::State& state, uint32_t Scene::*source, bool bKeyed) {
    Scene& scene = Scene::Get();
    const uint32_t handle = scene.*source;
    const double references[] = {MemcpyFrame(), SdlStretch(handle)};
    KXGeoBoundingBox2D whole(0, 0, kWidth, kHeight);
    if (bKeyed) SDL_SetColorKey(scene.Surface(handle), SDL_SRCCOLORKEY, 0);
    Measure(state, kFramePixels, [&] { scene.manager.Blit(handle, nullptr, scene.target, &whole, 0); },
            {{"vs_memcpy", references[0]}, {"vs_SDL", references[1]}});
    if (bKeyed) SDL_SetColorKey(scene.Surface(handle), 0, 0);
}
BENCHMARK_CAPTURE(Scaled, Stretch, &Scene::smaller, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Scaled, StretchKeyed, &Scene::smaller, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Scaled, Double, &Scene::half, false)->Unit(benchmark::kMicrosecond);

void Half(benchmark::State& state) {
    Scene& scene = Scene::Get();
    KXGeoBoundingBox2D quarter(0, 0, kWidth / 2, kHeight / 2);
    const double references[] = {MemcpyFrame(), SdlCopy()};
    Measure(state, kFramePixels / 4, [&] { scene.manager.Blit(scene.frame, nullptr, scene.target, &quarter, 0); },
            {{"vs_memcpy", references[0]}, {"vs_SDL", references[1]}});
}
BENCHMARK(Half)->Unit(benchmark::kMicrosecond);

void Fill(benchmark::State& state) {
    Scene& scene = Scene::Get();
    const double references[] = {MemcpyFrame(), LoopFill()};
    Measure(state, kFramePixels, [&scene] { scene.manager.Fill(scene.target, nullptr, 0x1234, 0); },
            {{"vs_memcpy", references[0]}, {"vs_loop", references[1]}});
}
BENCHMARK(Fill)->Unit(benchmark::kMicrosecond);

}  // namespace
