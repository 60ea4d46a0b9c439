// The soldiers' share of a frame: 150 soldiers on an idle grid among 40 ambush points, a third of
// them seeking (their ambush statuses watched each frame, the spots in their zones tested for sight)
// and the others on their posts; each frame every soldier's ambush-point watch, and the
// sixteenth-frame checks of those whose phase comes round. Target: at most 0.1 ms a frame, with no
// allocation (counted by the program's own operator new over the timed frames).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/IdleActors.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLAmbushPoint.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int32_t kSoldiers = 150;
constexpr int32_t kAmbushPoints = 40;

class Garrison {
public:
    Garrison() {
        KXRandom::Seed(68);
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        mProfile.muwIQ = 60;
        mProfile.muwLifePoints = 100;
        mProfile.mulFlags = VLSoldierProfile::FlagCamp;
        // The points spread over the grid of soldiers (600 by 240 map units).
        for (int32_t i = 0; i < kAmbushPoints; ++i) {
            auto* point = new VLAmbushPoint();
            point->mPosition.mfX = static_cast<float>(64 + (i * 97) % 600);
            point->mPosition.mfY = static_cast<float>(64 + (i * 53) % 240);
            point->mPosition.muwLayer = 0;
            point->SetArea();
            point->mEyePoint = KXGeoVector3D(point->mPosition.mfX, point->mPosition.mfY, 32.0f);
            point->muwIndex = static_cast<uint16_t>(i);
            mpAI->AddAmbushPoint(point);
        }
        for (int32_t i = 0; i < kSoldiers; ++i) {
            auto* soldier = new VLElementActorSoldier();
            soldier->mpProfile = &mProfile;
            idleactors::AddIdle(*mpEngine, soldier, i);
            soldier->mpSprite->mulPosture = VLposture(1);
            soldier->mpSprite->musLayer = 0;
            for (int32_t p = 0; p < kAmbushPoints; ++p) soldier->marrayAmbushPointStatuses.InsertLast(AMBUSH_OUTSIDE);
            if (i % 3 == 0) mvecSeekers.push_back(soldier);
            mvecSoldiers.push_back(soldier);
        }
        for (int32_t frame = 0; frame < 300; ++frame) Tick();
    }
    ~Garrison() {
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    void Tick() {
        ++mpEngine->mulFrameCounter;
        // The seekers stay on their seek points: with no searcher's walk to lead them, their
        // sixteenth frame would send them back to their posts.
        for (VLElementActorSoldier* seeker : mvecSeekers) {
            seeker->mState = AISTATE_SEEKING;
            seeker->mSubstate = SUBSTATE_SEEKING_SEEKPOINT;
        }
        for (VLElementActorSoldier* soldier : mvecSoldiers) {
            soldier->RefreshAmbushPoints();
            const uint8_t phase = soldier->GetPhase();
            if ((phase & 15) == 0) soldier->The16thFrame(phase);
        }
    }

    VLSoldierProfile mProfile;
    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<VLElementActorSoldier*> mvecSoldiers;
    std::vector<VLElementActorSoldier*> mvecSeekers;
};

void BM_SoldierFrame(benchmark::State& state) {
    Garrison garrison;
    uint32_t watched = 0;
    for (const VLElementActorSoldier* soldier : garrison.mvecSoldiers) {
        for (int32_t p = 0; p < kAmbushPoints; ++p) watched += soldier->marrayAmbushPointStatuses[p] != AMBUSH_OUTSIDE;
    }
    if (watched == 0) {
        state.SkipWithError("no seeker stands in an ambush zone");
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        garrison.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["soldiers"] = kSoldiers;
    state.counters["zones watched"] = watched;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the soldiers allocate in steady state");
}

BENCHMARK(BM_SoldierFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
