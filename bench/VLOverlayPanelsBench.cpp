// One frame of the overlay's panels at 1024 x 768 over the demo's interface: six open portrait
// panels (their scrolls, faces, names, action buttons with counts, quick-action slots), the
// camp's information popup with both rows and the requirements panel of a mission with a
// character, two actions and four places, in one window manager without background (as over the
// map view, every widget drawn every frame).
// - BM_OverlayPanelsRefresh: the refresh pass. Target: under 0.3 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/game/VLInfoPopup.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/game/VLWidgetRequirements.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUI.h"

namespace {

struct BenchPC : zrtest::PCQueries {};

struct Overlay {
    Overlay() {
        manager.OpenScreen(1024, 768, 0);
        resources = std::make_unique<KXResourceManager>();
        const std::string path = zrtest::InstallDemoInterface();
        if (path.empty() || !resources->AttachResourceFile(path)) std::abort();
        ui.AttachToDisplay(0);
        for (uint16_t i = 0; i < 6; ++i) {
            descriptions[i].mStatus.mstrName = L"Will Scarlet";
            descriptions[i].mStatus.SetCapacity(VLHumanStatus::Fighting, 55);
            descriptions[i].mStatus.SetCapacity(VLHumanStatus::Shooting, 80);
            pcs[i].mpDescription = &descriptions[i];
            pcs[i].mulActions = 1u << 1;
            panels.push_back(std::make_unique<VLWidgetPortrait>(uint16_t{0}, &pcs[i]));
            VLWidgetPortrait& panel = *panels.back();
            panel.SetScrollResource(39, 40, 41);
            panel.SetVisageResource(71);
            panel.SetAmuletResource(165);
            panel.SetGuardResource(209);
            panel.SetTrumpetResource(224);
            for (uint16_t b = 0; b < 3; ++b)
                panel.SetParametersForAction(b, 76 + b, nullptr, nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF);
            for (uint16_t k = 0; k < 3; ++k) panel.SetQuickActionResource(k, 14, 15, nullptr, nullptr, nullptr);
            panel.SetAmmoCount(0, 12);
            panel.SetAmmoCount(1, 0xFFFF);
            panel.SetAmmoCount(2, 3);
            panel.Open();
            panel.Displace(static_cast<uint16_t>(i % VLWidgetPortrait::kSlots));
            panel.AttachToDisplay(0);
            ui.AddWindow(&panel);
        }
        // Made over the resource manager, which their renderers take when they are built.
        popup = std::make_unique<VLInfoPopup>();
        popup->Create();
        popup->AttachToDisplay(0);
        popup->Update(&pcs[0]);
        popup->SetPosition(KXGeoPoint2D(500, 300));
        ui.AddWindow(popup.get());
        character.mstrName = "Grand Piers";
        profile.muwBeamMeSlots = 4;
        profile.mvecRequiredCharacters = {&character};
        profile.mvecRequiredActions = {VLaction(1), VLaction(21)};
        mission.mpProfile = &profile;
        requirements = std::make_unique<VLWidgetRequirements>();
        requirements->Create(&mission);
        requirements->SetPosition(KXGeoBoundingBox2D(40, 2, 984, 2));
        ui.AddWindow(requirements.get());
    }
    ~Overlay() {
        for (auto& panel : panels) ui.RemoveWindow(panel.get());
        ui.RemoveWindow(popup.get());
        ui.RemoveWindow(requirements.get());
        panels.clear();
        popup.reset();
        requirements.reset();
        VLFontManager::ResetInstance();
    }

    KXDrawManager manager{false};
    std::unique_ptr<KXResourceManager> resources;
    KXUI ui;
    VLPCDescription descriptions[6];
    BenchPC pcs[6];
    std::vector<std::unique_ptr<VLWidgetPortrait>> panels;
    std::unique_ptr<VLInfoPopup> popup;
    VLCharacterProfile character;
    VLMissionProfile profile;
    VLMission mission;
    std::unique_ptr<VLWidgetRequirements> requirements;
    uint32_t frame = 0;
};

// Made once: the demo's interface is linked into the working folder once.
Overlay& TheOverlay() {
    static Overlay* overlay = new Overlay();
    return *overlay;
}

void BM_OverlayPanelsRefresh(benchmark::State& state) {
    Overlay& overlay = TheOverlay();
    for (auto _ : state) overlay.ui.RefreshLoop(overlay.frame++);
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_OverlayPanelsRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
