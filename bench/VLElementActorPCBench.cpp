// The playable characters' drawing on the map view, once a frame:
// - RefreshAndShowSelection: 6 selected characters of 128 x 128 pixels, each with its outline
//   requested (as the mouse over it asks), drawn by its Refresh (decoded with its edge map and the
//   masks, blended over the dummy driver's 5-6-5 screen) and outlined by its ShowSelection.
//   Reports milliseconds per frame (ms_per_frame). Target: under 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBank.h"
#include "bench/IdleActors.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "tests/support/VLSpriteBankEngineDouble.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

constexpr uint16_t kSize = 128;
constexpr int kCharacters = 6;

// A mission engine whose characters are drawn by the game's own sprites from a bank of one figure.
class SelectedCharacters {
public:
    SelectedCharacters() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        mpDrawManager = std::make_unique<KXDrawManager>(false);
        if (!mpDrawManager->OpenScreen(1024, 768, 0)) std::abort();
        mBankEngine.muwShadowColor = 0x2964;
        std::filesystem::create_directories("Data");
        LoadFigureBank(mHolder, mpDrawManager.get(), mBankEngine, "figure", kSize, kSize);

        mpEngine = idleactors::MakeEngine();
        mpEngine->mpDrawManager = mpDrawManager.get();
        VLElementLinks::mCurrent.mpSpriteFactory = &VLSprite::Make;
        VLElementLinks::mCurrent.mpDrawManager = mpDrawManager.get();
        mProfile.mstrKey = "Peasant";
        mProfile.mstrName = "Paysan A";
        mProfile.maeActions[0] = VLaction(2);
        for (int i = 0; i < kCharacters; ++i) {
            mvecDescriptions.push_back(std::make_unique<VLPCDescription>(&mProfile, false));
            auto* pc = new VLElementActorPC(mvecDescriptions.back().get());
            mpEngine->AddElement(pc, false, true);
            auto& sprite = static_cast<VLSprite&>(*pc->mpSprite);
            sprite.InitializeScriptFromLoadedFrame(0, 1, 0, 0, KXArray<KXGeoVector2D>());
            const float x = static_cast<float>(i % 3 * 300 + 40), y = static_cast<float>(i / 3 * 300 + 40);
            sprite.mpointSprite = KXGeoPoint2D(x, y);
            sprite.mpointMap = KXGeoPoint2D(x + 64, y + 120);
            sprite.mulPositionValidity = VLPositionInterface::ValidAll;
            pc->mulSpriteSurface = mpDrawManager->CreateSurface(kSize, kSize, 0, false);
            pc->mulOutlineSurface = mpDrawManager->CreateSurface(kSize + 8, kSize, 0, false);
            pc->mauwOutlineColors[0] = 0xFFE0;
            mpEngine->mlistSelectedPCs.InsertLast(pc);
            mvecCharacters.push_back(pc);
        }
    }
    ~SelectedCharacters() {
        mpEngine.reset();
        idleactors::Release();
    }

    VLSpriteBankEngineDouble mBankEngine;
    std::unique_ptr<KXDrawManager> mpDrawManager;
    VLFrameHolder mHolder;
    VLCharacterProfile mProfile;
    std::vector<std::unique_ptr<VLPCDescription>> mvecDescriptions;
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<VLElementActorPC*> mvecCharacters;
};

// The screen's pixels of the colour.
int32_t CountPixels(KXDrawManager& manager, uint16_t colour) {
    KXDrawViewport screen;
    if (!manager.GetSurfaceViewport(0, screen, 0)) return 0;
    int32_t count = 0;
    for (uint16_t y = 0; y < screen.muHeight; ++y)
        for (uint16_t x = 0; x < screen.muWidth; ++x) count += screen.GetPixel(x, y) == colour ? 1 : 0;
    manager.ReleaseSurfaceViewport(screen);
    return count;
}

void Frame(SelectedCharacters& scene, const KXGeoBoundingBox2D& view) {
    for (VLElementActorPC* pc : scene.mvecCharacters) {
        pc->mbOutlineRequested = true;
        benchmark::DoNotOptimize(pc->Refresh(0, 1.0f, view, 0));
    }
    for (VLElementActorPC* pc : scene.mvecCharacters) pc->ShowSelection(view, 1.0f);
}

void RefreshAndShowSelection(benchmark::State& state) {
    SelectedCharacters scene;
    const KXGeoBoundingBox2D view(0, 0, 1024, 688);
    // Every character is drawn and outlined (two outline columns a side of each of its rows).
    Frame(scene, view);
    const int32_t outlined = CountPixels(*scene.mpDrawManager, 0xFFE0);
    state.counters["outline_pixels"] = outlined;
    if (outlined < kCharacters * 4 * (kSize - 12)) state.SkipWithError("the characters are not outlined");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        Frame(scene, view);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.counters["characters"] = kCharacters;
    state.counters["ms_per_frame"] = 1000.0 * elapsed.count() / static_cast<double>(state.iterations());
}
BENCHMARK(RefreshAndShowSelection)->Unit(benchmark::kMillisecond);

}  // namespace
