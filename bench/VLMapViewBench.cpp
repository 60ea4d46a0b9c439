// The map view's frames on a 1024 x 768 screen (the dummy driver's 5-6-5) over a 2400 x 1600 map,
// at zooms 0.5, 1 and 2 (argument 0, 1, 2), beside the references of the same run:
// - BM_FullRedraw: the background drawn anew into the cached view and shown, then 20 ground
//   animations of 64 x 64 and 150 on-screen sprites of 64 x 96 (keyed blits of their frames) drawn
//   in display order. Target: within 4 x BM_ScreenMemcpy. BM_FullRedrawShaded draws the sprites
//   as the characters draw themselves, their shadow pixels shading the map (the keyed shade).
// - BM_FullRedrawBare, BM_CachedFrame, BM_ScrolledFrame: the same view without elements, redrawn,
//   reused, and shifted by 16 screen pixels a frame (alternately right and left). Targets: the
//   redraw within 3 x BM_ScreenMemcpy, a cached or scrolled frame within 2 x.
//   BM_ScrolledFrameDiagonal shifts it 16 pixels along both axes (alternately down-right and
//   up-left), moving rows as well as columns: the same target.
// - BM_ScreenMemcpy: memcpy of the screen's bytes; BM_ScreenSDLBlit: SDL_BlitSurface of a
//   screen-sized surface onto the screen.
// Every frame benchmark reports its allocations per frame (allocs_per_frame), expected 0, and its
// time over a memcpy of the screen's bytes timed in the same run (vs_memcpy).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchFigure.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

constexpr uint16_t kScreenWidth = 1024, kScreenHeight = 768;
constexpr uint16_t kMapWidth = 2400, kMapHeight = 1600;
constexpr float kZooms[3] = {0.5f, 1.0f, 2.0f};
constexpr int kSprites = 150, kGround = 20;

// How the sprites draw their frames: keyed, or with the shadow's pixels shading the map.
bool gbShaded = false;

// An element whose refresh draws its frame keyed at its map point, scaled by the zoom.
template <typename Base>
class Drawn : public Base {
public:
    template <typename... Args>
    explicit Drawn(uint32_t frame, uint16_t width, uint16_t height, Args... args)
        : Base(args...), mulFrame(frame), muWidth(width), muHeight(height) {}
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) override {
        const KXGeoPoint2D& p = this->mpSprite->mpointMap;
        const float x = (p.x - view.GetTopLeft().x) * zoom, y = (p.y - view.GetTopLeft().y) * zoom;
        KXGeoBoundingBox2D onto(x, y, x + muWidth * zoom, y + muHeight * zoom);
        if (gbShaded) {
            KXGeoBoundingBox2D from(0.0f, 0.0f, muWidth, muHeight);
            this->mpDrawManager->BlitAlphaKeying(mulFrame, &from, surface, &onto, 0x001F, 40,
                                                 KXDrawManager::kBlitKeyed);
        } else {
            this->mpDrawManager->Blit(mulFrame, nullptr, surface, &onto, KXDrawManager::kBlitKeyed);
        }
        return nullptr;
    }
    uint32_t mulFrame;
    uint16_t muWidth, muHeight;
};
using Sprite = Drawn<zrtest::TestElement>;
class GroundBase : public zrtest::TestElement, public zrtest::SceneryQueries {
public:
    GroundBase() : TestElement(1) {}
};
using Ground = Drawn<GroundBase>;

class View {
public:
    static View& Get() {
        static View view;
        return view;
    }

    View() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        mpManager = std::make_unique<KXDrawManager>(false);
        if (!mpManager->OpenScreen(kScreenWidth, kScreenHeight, 0)) std::abort();
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        mulBackground = Surface(kMapWidth, kMapHeight, [](int x, int y) { return (x * 37) ^ (y * 1031) ^ (x * y); });
        const std::vector<uint16_t> figure = BenchFigure(64, 96);
        mulFigure = Surface(64, 96, [&](int x, int y) { return figure[static_cast<size_t>(y * 64 + x)]; });
        mulTile = Surface(64, 64, [](int x, int y) { return ((x / 8 + y / 8) % 3 == 0) ? 0x07C0 : x * 300 + y; });
        mpManager->SetColorKeyingForSurface(mulFigure, 0x07C0);
        mpManager->SetColorKeyingForSurface(mulTile, 0x07C0);
    }
    ~View() {
        mpBare.reset();
        mpFull.reset();
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
    }

    // The engine with or without elements, at the zoom, its elements spread over the view.
    VLEngine& Engine(bool elements, int zoomIndex) {
        std::unique_ptr<VLEngine>& engine = elements ? mpFull : mpBare;
        if (!engine) {
            engine = std::make_unique<VLEngine>(mpManager.get(), nullptr);
            VLElementLinks::mCurrent.mpDrawManager = mpManager.get();
            engine->mfViewWidth = kScreenWidth;
            engine->mfViewHeight = kScreenHeight;
            engine->mfMapWidth = kMapWidth;
            engine->mfMapHeight = kMapHeight;
            engine->mulBackgroundPicture = mulBackground;
            if (elements) {
                for (int i = 0; i < kGround; ++i) engine->AddElement(new Ground(mulTile, 64, 64), false, true);
                for (int i = 0; i < kSprites; ++i) engine->AddElement(new Sprite(mulFigure, 64, 96, 3), false, true);
            }
        }
        const float zoom = kZooms[zoomIndex];
        engine->mfZoom = zoom;
        engine->muwZoomLevel = static_cast<uint16_t>(zoomIndex);
        engine->SetPointView(KXGeoPoint2D(200.0f, 200.0f));
        const float w = kScreenWidth / zoom, h = (kScreenHeight - 80) / zoom;
        for (int32_t i = 0; i < engine->marrayFlatFX.GetSize(); ++i)
            engine->marrayFlatFX[i]->GetElement()->mpSprite->mpointMap =
                KXGeoPoint2D(200.0f + (i % 5) * w / 5, 200.0f + (i / 5) * h / 4);
        for (int32_t i = 0; i < engine->marrayDisplayCandidates.GetSize(); ++i) {
            VLSpriteInterface& sprite = *engine->marrayDisplayCandidates[i]->mpSprite;
            sprite.mpointMap = KXGeoPoint2D(200.0f + (i % 15) * (w - 64 / zoom) / 15, 200.0f + (i / 15) * (h - 96 / zoom) / 10);
        }
        engine->mbCachedViewValid = false;
        engine->Draw();
        return *engine;
    }

    uint32_t Surface(uint16_t width, uint16_t height, uint16_t (*pixel)(int, int)) {
        return Surface(width, height, [pixel](int x, int y) { return static_cast<int>(pixel(x, y)); });
    }
    template <typename Pixel>
    uint32_t Surface(uint16_t width, uint16_t height, Pixel pixel) {
        const uint32_t handle = mpManager->CreateSurface(width, height, 0, false);
        KXDrawViewport view;
        if (!mpManager->GetSurfaceViewport(handle, view, 0)) std::abort();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                view.mpPixels[x + y * (view.mulPitch / 2)] = static_cast<uint16_t>(pixel(x, y));
        mpManager->ReleaseSurfaceViewport(view);
        return handle;
    }

    std::unique_ptr<KXDrawManager> mpManager;
    std::unique_ptr<VLEngine> mpFull, mpBare;
    uint32_t mulBackground = 0, mulFigure = 0, mulTile = 0;
};

// Seconds per memcpy of the screen's bytes.
double ScreenMemcpySeconds() {
    std::vector<uint16_t> from(size_t{kScreenWidth} * kScreenHeight, 0x1234), to(from.size());
    constexpr int kRounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

template <typename Frame>
void Frames(benchmark::State& state, VLEngine& engine, Frame frame) {
    const double memcpySeconds = ScreenMemcpySeconds();
    const uint64_t before = gAllocations.load();
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame(engine);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames) : 0.0;
    state.counters["vs_memcpy"] = frames > 0 ? seconds / static_cast<double>(frames) / memcpySeconds : 0.0;
}

void BM_FullRedraw(benchmark::State& state) {
    VLEngine& engine = View::Get().Engine(true, static_cast<int>(state.range(0)));
    Frames(state, engine, [](VLEngine& e) {
        e.mbCachedViewValid = false;
        e.Draw();
    });
    state.counters["elements"] = engine.marrayDisplayedElements.GetSize() + engine.marrayFlatFX.GetSize();
}
BENCHMARK(BM_FullRedraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FullRedrawShaded(benchmark::State& state) {
    gbShaded = true;
    BM_FullRedraw(state);
    gbShaded = false;
}
BENCHMARK(BM_FullRedrawShaded)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FullRedrawBare(benchmark::State& state) {
    Frames(state, View::Get().Engine(false, static_cast<int>(state.range(0))), [](VLEngine& e) {
        e.mbCachedViewValid = false;
        e.Draw();
    });
}
BENCHMARK(BM_FullRedrawBare)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_CachedFrame(benchmark::State& state) {
    Frames(state, View::Get().Engine(false, static_cast<int>(state.range(0))), [](VLEngine& e) { e.Draw(); });
}
BENCHMARK(BM_CachedFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScrolledFrame(benchmark::State& state) {
    bool right = true;
    Frames(state, View::Get().Engine(false, static_cast<int>(state.range(0))), [&right](VLEngine& e) {
        e.mvScroll = KXGeoVector2D((right ? 16.0f : -16.0f) / e.mfZoom, 0.0f);
        right = !right;
        e.SetOperation(2);
        e.Draw();
    });
}
BENCHMARK(BM_ScrolledFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScrolledFrameDiagonal(benchmark::State& state) {
    float sign = 1.0f;
    Frames(state, View::Get().Engine(false, static_cast<int>(state.range(0))), [&sign](VLEngine& e) {
        e.mvScroll = KXGeoVector2D(sign * 16.0f / e.mfZoom, sign * 16.0f / e.mfZoom);
        sign = -sign;
        e.SetOperation(2);
        e.Draw();
    });
}
BENCHMARK(BM_ScrolledFrameDiagonal)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScreenMemcpy(benchmark::State& state) {
    std::vector<uint16_t> from(size_t{kScreenWidth} * kScreenHeight, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMillisecond);

void BM_ScreenSDLBlit(benchmark::State& state) {
    View& view = View::Get();
    SDL_Surface* screen = view.mpManager->GetSurface(0);
    const uint32_t handle = view.mpManager->CreateSurface(kScreenWidth, kScreenHeight, 0, false);
    SDL_Surface* source = view.mpManager->GetSurface(handle);
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, screen, nullptr);
        benchmark::ClobberMemory();
    }
    view.mpManager->DeleteSurface(handle);
}
BENCHMARK(BM_ScreenSDLBlit)->Unit(benchmark::kMillisecond);

}  // namespace
