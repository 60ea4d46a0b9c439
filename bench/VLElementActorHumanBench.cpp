// The humans' share of a world tick and of drawing a frame.
// - HumansUpkeep: 300 humans standing idle (half of them playable characters making their noise,
//   all of them healing concussion, none with shots queued), each updated once per tick: the
//   human's own upkeep (healing, the shoot list, the noise, rest) around the actor core's update.
//   Target: under 30 microseconds per tick with no allocation (counted by the program's own
//   operator new over the timed ticks).
// - ShowHulk: 10 humans of 128 x 128 pixels, each with a running highlight, outlined and blended
//   over the dummy driver's 5-6-5 screen. Reports milliseconds per frame (ms_per_frame). Target:
//   under 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchFigure.h"
#include "bench/IdleActors.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "tests/support/ElementDoubles.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr int32_t kHumans = 300;

// A mission engine with its idle humans.
class IdleHumans {
public:
    IdleHumans() {
        mpEngine = idleactors::MakeEngine();
        for (int32_t i = 0; i < kHumans; ++i) {
            zrtest::TestHuman* human = i % 2 == 0 ? static_cast<zrtest::TestHuman*>(new zrtest::TestPC())
                                                  : static_cast<zrtest::TestHuman*>(new zrtest::TestCivilian());
            idleactors::AddIdle(*mpEngine, human, i);
            VLSpriteInterface& sprite = *human->mpSprite;
            sprite.mulPosture = VLposture(1);
            sprite.mulMaterial = VLmaterial(i % 8);
            human->muwConcussionHealingSpeed = 3;
            human->muwEndurance = 40;
            mvecHumans.push_back(human);
        }
        for (int32_t tick = 0; tick < 100; ++tick) Tick();
        mpEngine->mSequenceManager.FridayEveningCleanUp();
    }
    ~IdleHumans() {
        mpEngine.reset();
        idleactors::Release();
    }

    void Tick() {
        ++mpEngine->mulFrameCounter;
        for (zrtest::TestHuman* human : mvecHumans) {
            // A knock keeps every human healing.
            if (human->muwConcussion == 0) human->muwConcussion = 20;
            human->Hourglass();
        }
    }

    std::unique_ptr<VLEngine> mpEngine;
    std::vector<zrtest::TestHuman*> mvecHumans;
};

void HumansUpkeep(benchmark::State& state) {
    IdleHumans world;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        world.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["humans"] = kHumans;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("idle humans allocate in steady state");
}
BENCHMARK(HumansUpkeep)->Unit(benchmark::kMicrosecond);

// The highlighted humans -------------------------------------------------------------------------

constexpr uint16_t kSize = 128;
constexpr int kHighlighted = 10;

struct BankEngine : VLSpriteBankEngine {
    uint16_t GetShadowColor() const override { return 0x2964; }
    uint32_t GetAmbiance() const override { return 1; }
    bool IsFrozen() const override { return false; }
    bool IsPaused() const override { return false; }
};

class HighlightScene {
public:
    HighlightScene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        mpDrawManager = std::make_unique<KXDrawManager>(false);
        if (!mpDrawManager->OpenScreen(640, 480, 0)) std::abort();
        std::filesystem::create_directories("Data");
        SpriteBankWriter writer;
        std::string error;
        writer.AddFrame("figure", kSize, kSize, BenchFigure(kSize, kSize), error);
        if (!writer.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "Data/orrinvale.frames", error))
            std::abort();
        mHolder.mpDrawManager = mpDrawManager.get();
        mHolder.InitializeSpriteBank();
        mHolder.SetEngine(&mEngine);
        mHolder.ApplyOstrelLaw();

        VLElementLinks::mCurrent.mpSpriteFactory = &VLSprite::Make;
        VLElementLinks::mCurrent.mpDrawManager = mpDrawManager.get();
        for (int i = 0; i < kHighlighted; ++i) {
            mvecHumans.push_back(std::make_unique<zrtest::TestCivilian>());
            zrtest::TestCivilian& human = *mvecHumans.back();
            auto& sprite = static_cast<VLSprite&>(*human.mpSprite);
            sprite.InitializeScriptFromLoadedFrame(0, 1, 0, 0, KXArray<KXGeoVector2D>());
            const float x = static_cast<float>(i % 5 * 128), y = static_cast<float>(i / 5 * 160);
            sprite.mpointSprite = KXGeoPoint2D(x, y);
            sprite.mpointMap = KXGeoPoint2D(x + 64, y + 120);
            sprite.mulPositionValidity = VLPositionInterface::ValidAll;
            human.mulSpriteSurface = mpDrawManager->CreateSurface(kSize, kSize, 0, false);
            human.mulOutlineSurface = mpDrawManager->CreateSurface(kSize + 8, kSize, 0, false);
            human.mauwOutlineColors[1] = 0xFFE0;
        }
        VLElementLinks::Reset();
    }

    BankEngine mEngine;
    std::unique_ptr<KXDrawManager> mpDrawManager;
    VLFrameHolder mHolder;
    std::vector<std::unique_ptr<zrtest::TestCivilian>> mvecHumans;
};

void ShowHulk(benchmark::State& state) {
    HighlightScene scene;
    const KXGeoBoundingBox2D view(0, 0, 640, 400);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (auto& human : scene.mvecHumans) {
            if (human->mulHulkCountdown < 2) human->StartHulk(VLElement::OutlineColorName(1), 2, true, 100.0f);
            human->RefreshHulk();
            human->ShowHulk(view, 1.0f, false);
        }
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.counters["ms_per_frame"] = 1000.0 * elapsed.count() / static_cast<double>(state.iterations());
}
BENCHMARK(ShowHulk)->Unit(benchmark::kMillisecond);

}  // namespace
