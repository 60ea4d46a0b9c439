// The unfolded minimap's contents at 1024 x 768 over the demo's interface: 1,000 active elements
// spread over a level of 2048 x 1376 (civilians, soldiers of both camps, animals and objects, each
// with its own display depth), drawn as dots on a mini-map of 156 x 134.
// - BM_MinimapRefreshAllElements: the view's outline, the sort into the drawing order, the 1,000
//   dot blits and the sort back into the engine's order. Target: under 0.3 ms. The element list
//   is checked to be back in its exact update order after the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMinimap.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr int kElements = 1000;

struct World {
    World() {
        manager.OpenScreen(1024, 768, 0);
        resources = std::make_unique<KXResourceManager>();
        const std::string path = zrtest::InstallDemoInterface();
        if (path.empty() || !resources->AttachResourceFile(path)) std::abort();
        zrtest::SyncPathFinder::Install();
        zrtest::ScriptedSprite::Install();
        engine = std::make_unique<VLEngine>(nullptr, nullptr);
        engine->mfMapWidth = 2048;
        engine->mfMapHeight = 1376;
        engine->mfViewWidth = 1024;
        engine->mfViewHeight = 768;
        engine->mpointViewOrigin = KXGeoPoint2D(400, 300);
        engine->mulMiniMapSurface = manager.CreateSurface(156, 134, 0, false);
        manager.Fill(engine->mulMiniMapSurface, nullptr, 0x4A05, 0);
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (int i = 0; i < kElements; ++i) {
            VLElement* element = nullptr;
            switch (i % 5) {
            case 0:
                element = new zrtest::TestCivilian();
                break;
            case 1:
                element = new zrtest::TestSoldier(i % 2);
                break;
            case 2:
                element = new zrtest::TestElement(0);
                break;
            case 3:
                element = new zrtest::TestElement(3);
                break;
            default:
                element = new zrtest::TestSoldier(1);
                break;
            }
            element->mpSprite->mpointMap = KXGeoPoint2D(static_cast<float>(next() % 2048), static_cast<float>(next() % 1376));
            static_cast<zrtest::ScriptedSprite*>(element->mpSprite)->mfDisplayDepth = static_cast<float>(next() % 1376);
            engine->marrayElements.InsertLast(element);
        }
        for (int32_t i = 0; i < engine->marrayElements.GetSize(); ++i) order.push_back(engine->marrayElements[i]);
        minimap = std::make_unique<VLMinimap>();
        minimap->Create(L"Minimap", KXGeoBoundingBox2D(941, 38, 941, 38), 0);
        minimap->AttachToDisplay(0);
        minimap->SetMinimapPosition(KXGeoPoint2D(500, 200));
        minimap->DisplayMap(true, true);
    }
    ~World() {
        minimap.reset();
        engine.reset();
        VLPathFinderInterface::ResetFactory();
        resources.reset();
        KXResourceManager::ResetInstance();
    }
    bool InUpdateOrder() const {
        for (int32_t i = 0; i < engine->marrayElements.GetSize(); ++i)
            if (engine->marrayElements[i] != order[static_cast<size_t>(i)]) return false;
        return true;
    }

    KXDrawManager manager{false};
    std::unique_ptr<KXResourceManager> resources;
    std::unique_ptr<VLEngine> engine;
    std::unique_ptr<VLMinimap> minimap;
    std::vector<VLElement*> order;
};

void BM_MinimapRefreshAllElements(benchmark::State& state) {
    // Made once for the whole run: the interface is installed in the working folder once.
    static World world;
    for (auto _ : state) world.minimap->RefreshAllElements();
    if (!world.InUpdateOrder()) state.SkipWithError("the element list is not back in its update order");
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MinimapRefreshAllElements)->Unit(benchmark::kMicrosecond);

}  // namespace
