// The blending blits: keyed shades, constant alpha and alpha through a mask channel, full-screen
// (1024 x 768) and 64 x 64, in 5-5-5 and 5-6-5; and 2,000 glyph-sized (8 x 14) mask blits, as a
// page of text draws them. Each benchmark reports nanoseconds per destination pixel beside
// memcpy of the same bytes, measured in the same run (ns_per_px, memcpy_ns_per_px), and its time
// as a multiple of memcpy's (vs_memcpy); constant alpha also as a multiple of SDL's per-surface
// alpha blit at the same opacity (vs_SDL_alpha), the glyphs in milliseconds per 2,000
// (ms_per_2000_glyphs). The vector unit the blends run on is printed first, as every program's
// `simd` (bench/BenchMain.cpp).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

constexpr uint16_t kScreenWidth = 1024, kScreenHeight = 768;
constexpr uint16_t kKeyColor = 0x001F;
constexpr int kGlyphs = 2000, kGlyphWidth = 8, kGlyphHeight = 14;

using Clock = std::chrono::steady_clock;

// The screen in one pixel mode and the pictures drawn onto it.
class Scene {
public:
    static Scene& In(uint16_t mode) {
        static std::unique_ptr<Scene> scene;
        if (!scene || scene->mMode != mode) {
            scene.reset();
            scene = std::make_unique<Scene>(mode);
        }
        return *scene;
    }

    explicit Scene(uint16_t mode) : mMode(mode) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        manager.SetForcedPixelMode(mode);
        manager.OpenScreen(kScreenWidth, kScreenHeight, 0);
        const uint16_t transparent = mode == 15 ? 0x03E0 : 0x07C0;
        // A sprite: opaque colours, its shadow in the key colour, transparent surroundings.
        sprite = Make(kScreenWidth, kScreenHeight, [transparent](int x, int y) {
            const int cell = (x / 24 + y / 16) % 4;
            return cell == 0 ? transparent : cell == 1 ? kKeyColor : static_cast<uint16_t>(x * 31 + y * 7 + 1);
        });
        target = Make(kScreenWidth, kScreenHeight, [](int x, int y) { return static_cast<uint16_t>(x * 5 + y * 131); });
        copy = Make(kScreenWidth, kScreenHeight, [](int, int) { return uint16_t{0}; });
        // A mask whose blue channel ramps, and a glyph page: its pixels keyed where the mask is 0.
        mask = Make(kScreenWidth, kScreenHeight, [](int x, int y) { return static_cast<uint16_t>((x + y) & 31); });
        glyph = Make(kGlyphWidth, kGlyphHeight, [](int x, int y) { return static_cast<uint16_t>(x ^ y ? 0xFFFF : 0); });
        glyphMask =
            Make(kGlyphWidth, kGlyphHeight, [](int x, int y) { return static_cast<uint16_t>((x * 4 + y) & 31); });
        manager.SetColorKeyingForSurface(glyph, 0);
    }

    template <class Pixel>
    uint32_t Make(uint16_t width, uint16_t height, Pixel pixel) {
        const uint32_t handle = manager.CreateSurface(width, height, 0, false);
        KXDrawViewport view;
        manager.GetSurfaceViewport(handle, view, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) view.mpPixels[x + y * (view.mulPitch / 2)] = pixel(x, y);
        manager.ReleaseSurfaceViewport(view);
        return handle;
    }

    // Seconds per memcpy of the bytes of `pixels` pixels.
    double MemcpySeconds(int64_t pixels) {
        KXDrawViewport from, to;
        manager.GetSurfaceViewport(sprite, from, 0);
        manager.GetSurfaceViewport(copy, to, 0);
        const size_t bytes = static_cast<size_t>(pixels) * 2;
        int64_t calls = 0;
        const Clock::time_point start = Clock::now();
        std::chrono::duration<double> elapsed{};
        do {
            std::memcpy(to.mpPixels, from.mpPixels, bytes);
            benchmark::ClobberMemory();
            ++calls;
            elapsed = Clock::now() - start;
        } while (elapsed.count() < 0.1);
        manager.ReleaseSurfaceViewport(from);
        manager.ReleaseSurfaceViewport(to);
        return elapsed.count() / static_cast<double>(calls);
    }

    // Seconds per blit of SDL's per-surface alpha at one half (its own fastest case), from the
    // sprite onto a copy of the target, over the area; measured once per mode and area.
    double SdlAlphaSeconds(const SDL_Rect& area) {
        static std::map<std::pair<uint16_t, int>, double> measured;
        const auto key = std::make_pair(mMode, static_cast<int>(area.w));
        if (const auto found = measured.find(key); found != measured.end()) return found->second;
        SDL_Surface* sprite = manager.GetSurface(this->sprite);
        SDL_Surface* from = SDL_ConvertSurface(sprite, sprite->format, SDL_SWSURFACE);
        SDL_Surface* onto = SDL_ConvertSurface(manager.GetSurface(target), sprite->format, SDL_SWSURFACE);
        SDL_SetColorKey(from, 0, 0);
        SDL_SetAlpha(from, SDL_SRCALPHA, 128);
        int64_t calls = 0;
        const Clock::time_point start = Clock::now();
        std::chrono::duration<double> elapsed{};
        do {
            SDL_Rect source = area, destination = area;
            SDL_BlitSurface(from, &source, onto, &destination);
            benchmark::ClobberMemory();
            ++calls;
            elapsed = Clock::now() - start;
        } while (elapsed.count() < 0.1);
        SDL_FreeSurface(from);
        SDL_FreeSurface(onto);
        return measured[key] = elapsed.count() / static_cast<double>(calls);
    }

    KXDrawManager manager{false};
    uint32_t sprite = 0, target = 0, copy = 0, mask = 0, glyph = 0, glyphMask = 0;

private:
    uint16_t mMode;
};

// Runs `draw` (which covers `pixels` destination pixels) in the benchmark loop and reports the
// time per pixel beside memcpy's, and its ratio to it.
template <class Draw>
void Measure(benchmark::State& state, Scene& scene, int64_t pixels, Draw draw) {
    const double memcpySeconds = scene.MemcpySeconds(pixels);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    const double seconds = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["ns_per_px"] = seconds / pixels * 1e9;
    state.counters["memcpy_ns_per_px"] = memcpySeconds / pixels * 1e9;
    state.counters["vs_memcpy"] = seconds / memcpySeconds;
    state.SetItemsProcessed(state.iterations() * pixels);
}

// Arguments: pixel mode, then the side of the square drawn (1024 stands for the whole screen).
KXGeoBoundingBox2D Area(const benchmark::State& state) {
    return state.range(1) == 64 ? KXGeoBoundingBox2D(0, 0, 64, 64)
                                : KXGeoBoundingBox2D(0, 0, kScreenWidth, kScreenHeight);
}

int64_t AreaPixels(const benchmark::State& state) {
    return state.range(1) == 64 ? 64 * 64 : int64_t{kScreenWidth} * kScreenHeight;
}

void KeyedAlpha(benchmark::State& state) {
    Scene& scene = Scene::In(static_cast<uint16_t>(state.range(0)));
    KXGeoBoundingBox2D box = Area(state);
    Measure(state, scene, AreaPixels(state),
            [&] { scene.manager.BlitAlphaKeying(scene.sprite, &box, scene.target, &box, kKeyColor, 50, 1); });
}

void ConstantAlpha(benchmark::State& state) {
    Scene& scene = Scene::In(static_cast<uint16_t>(state.range(0)));
    KXGeoBoundingBox2D box = Area(state);
    const int64_t pixels = AreaPixels(state);
    const Uint16 side = state.range(1) == 64 ? 64 : 0;
    const double sdlSeconds =
        scene.SdlAlphaSeconds(SDL_Rect{0, 0, side ? side : kScreenWidth, side ? side : kScreenHeight});
    Measure(state, scene, pixels,
            [&] { scene.manager.BlitAlphaConstant(scene.sprite, &box, scene.target, &box, 50, 1); });
    state.counters["vs_SDL_alpha"] = state.counters["ns_per_px"] / (sdlSeconds / pixels * 1e9);
}

void MaskAlpha(benchmark::State& state) {
    Scene& scene = Scene::In(static_cast<uint16_t>(state.range(0)));
    KXGeoBoundingBox2D box = Area(state);
    Measure(state, scene, AreaPixels(state),
            [&] { scene.manager.BlitAlpha(scene.sprite, &box, scene.target, &box, scene.mask, 0x401); });
}

void Glyphs(benchmark::State& state) {
    Scene& scene = Scene::In(static_cast<uint16_t>(state.range(0)));
    std::vector<KXGeoBoundingBox2D> boxes;
    for (int i = 0; i < kGlyphs; ++i) {
        const float x = static_cast<float>((i % 120) * kGlyphWidth), y = static_cast<float>((i / 120) * kGlyphHeight);
        boxes.emplace_back(x, y, x + kGlyphWidth, y + kGlyphHeight);
    }
    const int64_t pixels = int64_t{kGlyphs} * kGlyphWidth * kGlyphHeight;
    Measure(state, scene, pixels, [&] {
        for (KXGeoBoundingBox2D& box : boxes)
            scene.manager.BlitAlpha(scene.glyph, nullptr, scene.target, &box, scene.glyphMask, 1);
    });
    state.counters["ms_per_2000_glyphs"] = state.counters["ns_per_px"] * static_cast<double>(pixels) / 1e6;
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"mode", "side"});
    for (int mode : {15, 16})
        for (int side : {1024, 64}) benchmark->Args({mode, side});
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(KeyedAlpha)->Apply(Sizes);
BENCHMARK(ConstantAlpha)->Apply(Sizes);
BENCHMARK(MaskAlpha)->Apply(Sizes);
BENCHMARK(Glyphs)->ArgNames({"mode"})->Arg(15)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
