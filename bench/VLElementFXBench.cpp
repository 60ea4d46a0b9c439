// Drawing the scenery animations of one map view: 200 animations of 64 x 64 on a 640 x 400 view,
// each a VLElementFX on the animated sprite, refreshed as the map view does every frame: the frame
// decoded into the element's own surface and blitted onto the view with the shadow tint (on the
// dummy driver's 5-6-5 screen). Reports milliseconds per frame (ms_per_frame). Target: under 1 ms
// on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBank.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "tests/support/VLSpriteBankEngineDouble.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint16_t kSide = 64;
constexpr int kAnimations = 200;

using Clock = std::chrono::steady_clock;

// The screen, a bank of one 64 x 64 figure, a view surface and the animations over it: twenty
// columns of ten, 30 units apart, all on the view.
class Scene {
public:
    static Scene& Get() {
        static Scene scene;
        return scene;
    }

    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        drawManager = std::make_unique<KXDrawManager>(false);
        if (!drawManager->OpenScreen(640, 480, 0)) std::abort();
        std::filesystem::create_directories("Data");
        engine.muwShadowColor = 0x2964;
        LoadFigureBank(holder, drawManager.get(), engine, "fire", kSide, kSide);

        VLElementLinks& links = VLElementLinks::mCurrent;
        links.mpSpriteFactory = &VLSprite::Make;
        links.mpDrawManager = drawManager.get();
        links.mpFrameHolder = &holder;
        for (int i = 0; i < kAnimations; ++i) {
            animations.push_back(std::make_unique<VLElementFX>(1));
            VLElementFX& fx = *animations.back();
            auto& sprite = static_cast<VLSprite&>(*fx.mpSprite);
            sprite.InitializeScriptFromLoadedFrame(0, 1, 0, 0, KXArray<KXGeoVector2D>());
            const KXGeoPoint2D place(static_cast<float>((i % 20) * 30), static_cast<float>((i / 20) * 30));
            sprite.mpointSprite = sprite.mpointMap = place;
            sprite.mulPositionValidity = VLPositionInterface::ValidAll;
            sprite.musLayer = 0;
            fx.mbAlwaysShown = true;
            fx.mulSpriteSurface = drawManager->CreateSurface(kSide, kSide, 0, false);
        }
        view = drawManager->CreateSurface(640, 400, 0, false);
    }

    VLSpriteBankEngineDouble engine;
    std::unique_ptr<KXDrawManager> drawManager;
    VLFrameHolder holder;
    std::vector<std::unique_ptr<VLElementFX>> animations;
    uint32_t view = 0;
};

void RefreshAnimations(benchmark::State& state) {
    Scene& scene = Scene::Get();
    const KXGeoBoundingBox2D view(0, 0, 640, 400);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (const auto& fx : scene.animations) {
            benchmark::DoNotOptimize(fx->Refresh(scene.view, 1.0f, view, 0));
        }
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.counters["ms_per_frame"] = 1000.0 * elapsed.count() / static_cast<double>(state.iterations());
}
BENCHMARK(RefreshAnimations)->Unit(benchmark::kMillisecond);

}  // namespace
