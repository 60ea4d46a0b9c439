// The world tick's share of idle actors: 300 actors of the actor core standing idle (their idle
// orders alternate between animations 0 and 1 and never end), each updated once per tick, then
// the sequence manager's tick. Target: at most 50 microseconds per tick, with no allocation once
// the actors idle (counted by the program's own operator new over the timed ticks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/IdleActors.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/support/ElementDoubles.h"

namespace {

constexpr int32_t kActors = 300;

// A mission engine with its idle actors.
class IdleWorld {
public:
    IdleWorld() {
        mpEngine = idleactors::MakeEngine();
        for (int32_t i = 0; i < kActors; ++i) {
            auto* actor = new zrtest::TestActor();
            idleactors::AddIdle(*mpEngine, actor, i);
            mvecActors.push_back(actor);
        }
        // Each launches its idle element and plays its stand at ease into the idle orders.
        for (int32_t tick = 0; tick < 100; ++tick) {
            Tick();
        }
        mpEngine->mSequenceManager.FridayEveningCleanUp();
    }
    ~IdleWorld() {
        mpEngine.reset();
        idleactors::Release();
    }

    void Tick() {
        for (VLElementActor* actor : mvecActors) {
            actor->Hourglass();
        }
        mpEngine->mSequenceManager.Hourglass();
    }

    std::unique_ptr<VLEngine> mpEngine;
    std::vector<VLElementActor*> mvecActors;
};

void BM_IdleActorsTick(benchmark::State& state) {
    IdleWorld world;
    for (const VLElementActor* actor : world.mvecActors) {
        if (actor->mpIdleElement == nullptr || actor->mpCurrentElement != actor->mpIdleElement) {
            state.SkipWithError("an actor does not idle");
            return;
        }
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        world.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["actors"] = kActors;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("idle actors allocate in steady state");
    }
}
BENCHMARK(BM_IdleActorsTick)->Unit(benchmark::kMicrosecond);

}  // namespace
