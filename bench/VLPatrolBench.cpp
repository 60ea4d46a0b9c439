// The patrols' upkeep.
// BM_RefreshPatrol: one frame of 20 patrol chiefs walking their routes with 3 followers each: every
// chief records its trail (each frame), and every eighth frame places its followers along it and
// calls those away from their places (their brains take the call and the facing). The chiefs walk
// 2 map units a frame, the followers stand where they were put. Target: at most 20 microseconds a
// frame. The trail's entries and the places are list nodes: the allocations are counted and shown.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/IdleActors.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/support/TestNPC.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int32_t kChiefs = 20;
constexpr int32_t kFollowers = 3;
constexpr float kStep = 2.0f;

// An NPC whose brain takes every call without keeping it.
class QuietNPC : public zrtest::TestNPC {
public:
    QuietNPC() : TestNPC(zrtest::TestNPC::kSoldier, 1) {}
    void The16thFrame(uint8_t) override {}

protected:
    uint32_t ThinkAccepted(VLStimulus&) override { return 1; }
};

class Patrols {
public:
    Patrols() {
        KXRandom::Seed(70);
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        mpAI->mpUniversalFrameCounter = &mpEngine->mulFrameCounter;
        for (int i = 0; i < 2; ++i) {
            auto* waypoint = new VLWaypoint();
            waypoint->msX = static_cast<int16_t>(100 + 800 * i);
            waypoint->msY = 100;
            mRoute.InsertLast(waypoint);
        }
        int32_t index = 0;
        for (int32_t c = 0; c < kChiefs; ++c) {
            auto* chief = new QuietNPC();
            idleactors::AddIdle(*mpEngine, chief, index++);
            chief->mPath.Init(&mRoute);
            chief->mbOnRoute = true;
            chief->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
            for (int32_t f = 0; f < kFollowers; ++f) {
                auto* follower = new QuietNPC();
                idleactors::AddIdle(*mpEngine, follower, index++);
                follower->mpPatrolChief = chief;
                chief->mlistSubordinates.InsertLast(follower);
                chief->mlistPatrolFollowers.InsertLast(follower);
            }
            mvecChiefs.push_back(chief);
        }
    }
    ~Patrols() {
        for (QuietNPC* chief : mvecChiefs) chief->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    // One frame: the chiefs step on and keep their patrols.
    void Tick() {
        ++mpEngine->mulFrameCounter;
        for (QuietNPC* chief : mvecChiefs) {
            VLSpriteInterface& sprite = *chief->mpSprite;
            sprite.mpointMap.x += kStep;
            if (sprite.mpointMap.x > 1000.0f) sprite.mpointMap.x -= 900.0f;
            chief->RefreshPatrol();
        }
    }

    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    VLPath::Waypoints mRoute;
    std::vector<QuietNPC*> mvecChiefs;
};

void BM_RefreshPatrol(benchmark::State& state) {
    Patrols patrols;
    // The trails grow to their length before the timing.
    for (int32_t frame = 0; frame < 400; ++frame) patrols.Tick();
    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        patrols.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    uint64_t calls = 0;
    for (QuietNPC* chief : patrols.mvecChiefs) {
        for (int32_t f = 0; f < chief->mlistPatrolFollowers.GetSize(); ++f) {
            calls += chief->mlistPatrolFollowers[f]->mLog.GetSize() > 0 ? 1 : 0;
        }
    }
    state.counters["chiefs"] = kChiefs;
    state.counters["trail"] = patrols.mvecChiefs[0]->mPath.GetHistory().GetSize();
    state.counters["allocations_per_frame"] = frames != 0 ? static_cast<double>(allocations) / frames : 0.0;
    if (patrols.mvecChiefs[0]->mPath.GetHistory().GetSize() == 0) state.SkipWithError("no trail");
    if (calls == 0) state.SkipWithError("no follower was called");
}

BENCHMARK(BM_RefreshPatrol)->Unit(benchmark::kMicrosecond);

}  // namespace
