// Drawing the sprites of one map view: 200 sprites of 64 x 96 on a 640 x 400 view, each decoded
// into a surface of its own (by day, on the dummy driver's 5-6-5 screen), the level's masks looked
// up for it and drawn over the half of them standing behind a wall, and its blit boxes made, as
// the map view does every frame. Reports milliseconds per frame (ms_per_frame). Target: under 2 ms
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
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/MaskRecordWriter.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint16_t kWidth = 64, kHeight = 96;
constexpr int kSprites = 200;

using Clock = std::chrono::steady_clock;

struct Engine : VLSpriteBankEngine, VLLevelMapEngine {
    uint16_t GetShadowColor() const override { return 0x2964; }
    uint32_t GetAmbiance() const override { return 1; }
    bool IsFrozen() const override { return false; }
    bool IsPaused() const override { return false; }
    uint32_t GetFrameCounter() const override { return 0; }
    const KXArray<VLMobileInterface*>& GetMobiles() const override { return marrayMobiles; }
    bool SerializeElementPointer(KXFile&, VLElement*&) override { return false; }
    const KXArray<VLElementActor*>& GetActors() const override { return marrayActors; }
    void PerformPathFinderStateChange(uint16_t, uint16_t, uint32_t, bool) override {}
    void RequestFullRedraw() override {}
    KXArray<VLMobileInterface*> marrayMobiles;
    KXArray<VLElementActor*> marrayActors;
};

// The screen, the bank of one figure, a level of 1024 x 1024 whose wall (a mask over the band of
// rows 150 to 250) hides the feet of whoever stands behind it, and the sprites with their
// surfaces.
class Scene {
public:
    static Scene& Get() {
        static Scene scene;
        return scene;
    }

    Scene() : grid(&engine) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        drawManager = std::make_unique<KXDrawManager>(false);
        if (!drawManager->OpenScreen(640, 480, 0)) std::abort();
        std::filesystem::create_directories("Data");
        MakeBank();
        MakeLevel();
        for (int i = 0; i < kSprites; ++i) {
            sprites.push_back(std::make_unique<VLSprite>(4));
            VLSprite& sprite = *sprites.back();
            sprite.InitializeScriptFromLoadedFrame(0, 1, 0, 0, KXArray<KXGeoVector2D>());
            // Twenty columns of ten; the odd rows behind the wall.
            const float x = static_cast<float>((i % 20) * 30), y = static_cast<float>((i / 20) * 30);
            sprite.mpointSprite = KXGeoPoint2D(x, y);
            sprite.mpointMap = KXGeoPoint2D(x + 32, (i / 20) % 2 == 1 ? 140.0f : 300.0f);
            sprite.mulPositionValidity = VLPositionInterface::ValidAll;
            sprite.musLayer = 0;
            surfaces.push_back(drawManager->CreateSurface(kWidth, kHeight, 0, false));
        }
    }

    void MakeBank() { LoadFigureBank(holder, drawManager.get(), engine, "figure", kWidth, kHeight); }

    void MakeLevel() {
        grid.SizeMap(16, 16);
        grid.SetLayerCount(1);
        levelrecords::MaskPicture picture;
        picture.width = 640;
        picture.height = 100;
        for (uint32_t y = 0; y < picture.height; ++y)
            for (uint32_t x = 0; x < picture.width; ++x) picture.pixels.push_back((x / 8 + y / 4) % 3 != 0 ? 1 : 0);
        levelrecords::Mask record;
        record.type = 0x1;
        record.characterLine = {{0, 250}, {640, 250}};
        record.left = 0;
        record.top = 150;
        record.width = 640;
        record.height = 100;
        std::string error;
        if (!levelrecords::EncodeMaskBitmap(picture, record.bitmap, error)) std::abort();
        {
            KXFile file("mask.bin", KXFile::ModeWrite);
            DataWriter out(file);
            if (!levelrecords::PutMask(out, record) || !out.Finish()) std::abort();
        }
        KXFile file("mask.bin", KXFile::ModeRead);
        auto* mask = new VLMask();
        mask->InitializeFromProtoStream(file, &grid);
        grid.AddMask(mask, 0, true);
        grid.Finalize();
    }

    Engine engine;
    VLFastFindGrid grid;
    std::unique_ptr<KXDrawManager> drawManager;
    VLFrameHolder holder;
    std::vector<std::unique_ptr<VLSprite>> sprites;
    std::vector<uint32_t> surfaces;
};

void DrawSprites(benchmark::State& state) {
    Scene& scene = Scene::Get();
    const KXGeoBoundingBox2D view(0, 0, 640, 400);
    VLspriteRenderingInfo info;
    info.mlMaskSource = VLspriteRenderingInfo::MasksOfCharacter;
    info.mulApplyMasks = 1;
    int masked = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        masked = 0;
        for (int i = 0; i < kSprites; ++i) {
            VLSprite& sprite = *scene.sprites[i];
            if (!sprite.IsOnScreen(view, 1.0f)) continue;
            info.mulTargetSurface = scene.surfaces[i];
            sprite.CreateTargetSprite(info);
            masked += sprite.mbMasked ? 1 : 0;
            KXGeoBoundingBox2D source, destination;
            benchmark::DoNotOptimize(sprite.GenerateBlitBox(view, 1.0f, source, destination));
        }
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.counters["ms_per_frame"] = 1000.0 * elapsed.count() / static_cast<double>(state.iterations());
    state.counters["masked"] = masked;
}
BENCHMARK(DrawSprites)->Unit(benchmark::kMillisecond);

}  // namespace
