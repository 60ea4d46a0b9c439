// One steering tick of a crowd: 150 actors in ranks 12 units apart, each carrying a repulsive point,
// all walking the same way, each taking one step through the anti-collision steering (the other
// actors ahead asked, the level's repulsive fields fetched once something is near). Target: under
// 1 ms per tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"

namespace {

constexpr int32_t kActors = 150;
constexpr int32_t kRanks = 10;

// An actor keeping others at a distance with one repulsive point round itself.
class CrowdActor : public zrtest::TestActor {
public:
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>&, VLElementActor*) override {
        mPoint = VLRepulsivePoint(mpSprite->mpointMap, 4.0f, 8.0f);
        points.InsertLast(&mPoint);
    }
    VLRepulsivePoint mPoint;
};

class Crowd {
public:
    Crowd() {
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        mpEngine->mFastFindGrid.SizeMap(32, 32);
        for (int32_t i = 0; i < kActors; ++i) {
            auto* actor = new CrowdActor();
            mpEngine->AddElement(actor, false, true);
            VLSpriteInterface& sprite = *actor->mpSprite;
            sprite.mboxMove = KXGeoBoundingBox2D(-4.0f, -2.0f, 4.0f, 2.0f);
            sprite.musLayer = 0;
            mvecActors.push_back(actor);
        }
        Reset();
    }
    ~Crowd() {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
    }

    // The ranks back at their start, walking towards +x.
    void Reset() {
        for (int32_t i = 0; i < kActors; ++i) {
            VLSpriteInterface& sprite = *mvecActors[static_cast<size_t>(i)]->mpSprite;
            sprite.mpointMap = KXGeoPoint2D(200.0f + 12.0f * static_cast<float>(i / kRanks),
                                            200.0f + 12.0f * static_cast<float>(i % kRanks));
            sprite.mulPositionValidity = VLPositionInterface::ValidMap;
            sprite.ComputePositionAll();
            sprite.mpointGoal = sprite.mpointMap + KXGeoVector2D(1200.0f, 0.0f);
            sprite.mvIncrementMap = KXGeoVector2D(1.0f, 0.0f);
            sprite.mbSteering = false;
            sprite.ResetBoxBlocked();
        }
    }

    void Tick() {
        for (VLElementActor* actor : mvecActors) {
            bool blocked = false;
            actor->mpSprite->UpdatePositionAntiCollision(actor, 2.0f, blocked, false);
        }
    }

    std::unique_ptr<VLEngine> mpEngine;
    std::vector<VLElementActor*> mvecActors;
};

void BM_CrowdSteeringTick(benchmark::State& state) {
    Crowd crowd;
    // One round for the working lists to reach their size.
    for (int32_t i = 0; i < 100; ++i) crowd.Tick();
    crowd.Reset();
    int32_t ticks = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load();
        crowd.Tick();
        allocations += gAllocations.load() - before;
        if (++ticks == 100) {
            state.PauseTiming();
            crowd.Reset();
            ticks = 0;
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_tick"] =
        state.iterations() > 0 ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_CrowdSteeringTick)->Unit(benchmark::kMicrosecond);

}  // namespace
