// The campaign map at 1024 x 768 over the demo's interface: the map of phase 5 with four missions
// on offer (one blinking, two marked for blazons), its flags and arrow, and the bottom line of
// money, score and soldiers spared, which is erased and redrawn at every refresh.
// - BM_CampaignMapPass: one pass of the menu screen's refresh loop showing the map, the mouse
//   still and no input queued, without the pass's pacing sleep (the clock held still), the flip
//   included; allocs_per_pass is expected 0. Target: under 1 ms.
// - BM_CampaignMapRefresh: the refresh of the map's widgets alone (its pre-refresh call and the
//   window manager's refresh pass), without the flip.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/MenuPasses.h"
#include "bench/QuietErrors.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "tests/support/DemoInterface.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUI.h"

namespace {

// The screen, the input, the demo's interface and a campaign of four offered missions.
struct Camp {
    Camp() {
        if (!manager.OpenScreen(1024, 768, 0)) std::abort();
        if (!zrtest::AttachDemoInterface(resources, input)) std::abort();
        KXThreadedInput::mpointPosition = KXGeoPoint2D(1000, 740);
        campaign.SetARES(5);
        campaign.SetValue(VLCampaign::kMoney, 240);
        campaign.SetValue(VLCampaign::kScore, 1350);
        campaign.SetValue(VLCampaign::kSoldiersSpared, 7);
        campaign.SetValue(VLCampaign::kSoldiersKilled, 3);
        const struct {
            uint32_t type, location;
            uint16_t age;
        } offered[] = {{2, 7, 0}, {1, 4, 9}, {6, 2, 0}, {5, 9, 0}};
        for (const auto& entry : offered) {
            VLMissionProfile& profile = profiles.emplace_back();
            profile.meType = VLmissionType(entry.type);
            profile.meLocation = VLmissionLocation(entry.location);
            profile.muwAgeLimit = 10;
            profile.mauwCampaignValues[2] = 4;
            VLMission& mission = missions.emplace_back(&profile);
            mission.muwAge = entry.age;
            campaign.GetAccessibleMissions().push_back(&mission);
        }
    }
    ~Camp() {
        input.reset();
        KXThreadedInput::ResetStatics();
        VLFontManager::ResetInstance();
        resources.reset();
        KXResourceManager::ResetInstance();
        KXInput::ResetInstance();
    }

    KXDrawManager manager{false};
    KXInput devices{0x45};
    std::unique_ptr<KXResourceManager> resources;
    std::unique_ptr<KXThreadedInput> input;
    VLCampaign campaign{VLCampaign::EmptyTables{}};
    std::deque<VLMissionProfile> profiles;
    std::deque<VLMission> missions;
};

Camp& TheCamp() {
    static Camp* camp = new Camp();
    return *camp;
}

void BM_CampaignMapPass(benchmark::State& state) {
    QuietErrors quiet;
    TheCamp();
    // The clock stands still: the pass's pacing sleep does nothing.
    KXClock::SetSource([]() -> uint32_t { return 1000; });
    double allocationsPerPass = 0;
    {
        VLMenuScreen screen(0, 0, true, false, nullptr);
        VLMenuCampaignMap map(nullptr, &screen);
        map.Create();
        allocationsPerPass = TimeMenuPasses(state, map);
        map.Dispose();
    }
    state.counters["allocs_per_pass"] = benchmark::Counter(allocationsPerPass);
    KXClock::Reset();
}
BENCHMARK(BM_CampaignMapPass)->Unit(benchmark::kMicrosecond);

void BM_CampaignMapRefresh(benchmark::State& state) {
    QuietErrors quiet;
    TheCamp();
    VLMenuScreen screen(0, 0, true, false, nullptr);
    VLMenuCampaignMap map(nullptr, &screen);
    map.Create();
    screen.RegisterWindow(&map, true);
    screen.CenterWindow(&map);
    uint32_t frame = 0;
    for (auto _ : state) {
        map.HandlePreRefresh();
        screen.GetUI().RefreshLoop(frame++);
    }
    screen.CloseWindow(&map);
    map.Dispose();
}
BENCHMARK(BM_CampaignMapRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
