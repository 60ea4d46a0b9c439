// The map markers drawn over a 1024 x 768 view, on pictures of 64 x 64 made by the resource writer:
// - BM_MarkersFrame: 50 markers (stars, bursts, puffs, impacts and blinking targets spread over the
//   view) with the dotted chains of six characters through two targets each: the frame's
//   preparation (ageing of the blink and the dash, the depth sort), the chains and the depth walk.
//   Target: under 0.4 ms.
// - BM_OutlinedTexts: 20 outlined texts (four passes of the outline font, then the text). Target:
//   under 0.3 ms.
// - BM_SelectionMarks: six selection marks under their characters. Target: under 0.1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/game/VLSelectionMark.h"
#include "orrinvale/game/VLTitbits.h"
#include "orrinvale/mapview/VLDrawManager.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/VLLevelMapEngineDouble.h"
#include "tests/support/VLSpriteBankEngineDouble.h"
#include "tools/resource/ResourceFileWriter.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr uint16_t kSide = 64;
const KXGeoBoundingBox2D kView(0.0f, 0.0f, 1024.0f, 688.0f);

struct BenchPC : zrtest::TestElement, zrtest::PCQueries {
    BenchPC() : TestElement(12) {}
    VLElement* GetElement() override { return this; }
};

// A 64 x 64 picture of a disc of the colour on the key colour, the frame number a bright column.
KXPicture Disc(uint16_t colour, int frame) {
    KXPicture picture(kSide, kSide, KXPicturePixelRGB565);
    uint16_t* pixels = picture.GetPixels16();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = 2 * x + 1 - kSide, dy = 2 * y + 1 - kSide;
            const bool inside = dx * dx + dy * dy <= kSide * kSide;
            pixels[y * kSide + x] = !inside ? 0x07C0 : x == 8 * frame ? 0xFFFF : colour;
        }
    return picture;
}

struct Scene {
    Scene() {
        zrtest::ScriptedSprite::Install();
        if (!screen.OpenScreen(1024, 768, 0)) std::abort();
        // The demo's fonts, linked into the working folder once for the program.
        static const std::string demo = zrtest::InstallDemoInterface();
        if (demo.empty()) std::abort();
        std::string error;
        SpriteBankWriter bank(0x53505254);
        if (!bank.AddFrame("a", 8, 8, std::vector<uint16_t>(64, 0x1234), error) ||
            !bank.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "Data/orrinvale.frames", error))
            std::abort();
        holder = std::make_unique<VLFrameHolder>();
        holder->mpDrawManager = &screen;
        holder->InitializeSpriteBank();
        bankEngine.LoadMission(*holder, VLSpriteBankEngineDouble::kAmbianceDay);
        // Every row's collection and the selection mark's two, four (nine) frames each.
        std::vector<int32_t> ids;
        for (int32_t id : VLTitbits::kRowCollections)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        ids.push_back(6);
        ids.push_back(69);
        std::vector<KXPicture> pictures;
        pictures.reserve(ids.size() * 9);
        {
            KXFile file("markers.RES", KXFile::ModeWrite);
            ResourceFileWriter writer(file);
            for (int32_t id : ids) {
                std::vector<const KXPicture*> collection;
                const int frames = id == 6 || id == 69 ? 9 : 4;
                for (int k = 0; k < frames; ++k) {
                    pictures.push_back(Disc(static_cast<uint16_t>(0x8410 + 0x0841 * (id % 23)), k));
                    collection.push_back(&pictures.back());
                }
                writer.AddPictureCollection(id, collection);
            }
            if (!writer.Finish()) std::abort();
        }
        resources = std::make_unique<KXResourceManager>();
        if (!resources->AttachResourceFile("markers.RES")) std::abort();
        draw = std::make_unique<VLDrawManager>(&screen);
        draw->SetView(0, kView, 1.0f, 0xFFFFFFFF);
        titbits = std::make_unique<VLTitbits>(nullptr);
        titbits->LoadFromResource();
        // Six characters, each with two blinking targets joined by its chain.
        for (int c = 0; c < 6; ++c) {
            pcs.push_back(std::make_unique<BenchPC>());
            BenchPC& pc = *pcs.back();
            zrtest::ScriptedSprite::Of(pc).mpointMap = KXGeoPoint2D(100.0f + 150.0f * c, 100.0f);
            for (uint16_t slot = 0; slot < 2; ++slot) {
                const KXGeoPoint3D target(120.0f + 150.0f * c, 250.0f + 200.0f * slot, 0.0f);
                pc.maulQuickActionMarkers[slot] =
                    titbits->AddTitbit(target, 0, VLtitbitTarget, nullptr, slot, &pc, false, VLTitbits::NoId);
            }
            for (uint16_t slot = 0; slot < 2; ++slot) titbits->SetBlinking(&pc, slot, true);
        }
        // 38 more: stars, bursts, puffs and impacts over the view.
        const VLtitbitKind kinds[4] = {VLtitbitStars, VLtitbitAnimation, VLtitbitPuff, VLtitbitImpact};
        for (int i = 0; i < 38; ++i) {
            const KXGeoPoint3D point(40.0f + 25.0f * i, 60.0f + 15.0f * (i % 40), 0.0f);
            titbits->AddTitbit(point, 0, kinds[i % 4], nullptr, 12, nullptr, false, VLTitbits::NoId);
        }
        mark = std::make_unique<VLSelectionMark>(&levelEngine);
        mark->LoadFromResource();
    }
    ~Scene() {
        mark.reset();
        titbits.reset();
        draw.reset();
        holder.reset();
        VLFrameHolder::ResetInstance();
        resources.reset();
        KXResourceManager::ResetInstance();
        VLFontManager::ResetInstance();
    }

    KXDrawManager screen{false};
    VLSpriteBankEngineDouble bankEngine;
    VLLevelMapEngineDouble levelEngine;
    std::unique_ptr<VLFrameHolder> holder;
    std::unique_ptr<KXResourceManager> resources;
    std::unique_ptr<VLDrawManager> draw;
    std::unique_ptr<VLTitbits> titbits;
    std::unique_ptr<VLSelectionMark> mark;
    std::vector<std::unique_ptr<BenchPC>> pcs;
};

// The pixels of the screen that differ from black.
uint32_t Painted(KXDrawManager& screen) {
    KXDrawViewport view;
    if (!screen.GetSurfaceViewport(0, view, 0)) std::abort();
    uint32_t painted = 0;
    for (uint32_t y = 0; y < view.muHeight; ++y)
        for (uint32_t x = 0; x < view.muWidth; ++x) painted += view.mpPixels[x + y * (view.mulPitch / 2)] != 0;
    screen.ReleaseSurfaceViewport(view);
    return painted;
}

void BM_MarkersFrame(benchmark::State& state) {
    Scene scene;
    if (scene.titbits->GetTitbits().size() != 50) std::abort();
    // Every marker shows: most of their discs reach the black screen.
    scene.screen.Fill(0, nullptr, 0, 0);
    scene.titbits->PrepareRefresh();
    scene.titbits->Refresh(0, 1.0f, kView, 1000000.0f);
    if (Painted(scene.screen) < 38u * 2000u) std::abort();
    for (auto _ : state) {
        scene.titbits->PrepareRefresh();
        for (auto& pc : scene.pcs) scene.titbits->RefreshTitbitChain(pc.get());
        scene.titbits->Refresh(0, 1.0f, kView, 1000000.0f);
    }
}
BENCHMARK(BM_MarkersFrame)->Unit(benchmark::kMicrosecond);

void BM_OutlinedTexts(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i)
            scene.titbits->RenderTextBackground(L"Gold 1250", KXGeoPoint2D(30.0f + 45.0f * i, 20.0f + 30.0f * i));
    }
}
BENCHMARK(BM_OutlinedTexts)->Unit(benchmark::kMicrosecond);

void BM_SelectionMarks(benchmark::State& state) {
    Scene scene;
    uint32_t tick = 0;
    for (auto _ : state) {
        scene.levelEngine.mulFrameCounter = tick++;
        for (int i = 0; i < 6; ++i)
            scene.mark->DrawAt(0, 1.0f, kView, KXGeoPoint2D(100.0f + 150.0f * i, 400.0f), 0, false, i % 2 == 1);
    }
}
BENCHMARK(BM_SelectionMarks)->Unit(benchmark::kMicrosecond);

}  // namespace
