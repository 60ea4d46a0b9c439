// The world tick and its contact damage.
// - BM_Tick: one PerformHourglass over 5,000 elements of which 4,000 are inactive (each class's
//   update looks at the active flag first); target at most 0.2 ms for the whole tick, element pass
//   included, and no allocation (counted by the program's own operator new over the timed ticks).
// - BM_CheckForCollision: contact damage over 3,000 elements with 5 carts and 150 humans, five of
//   them in a cart's footprint; target at most 20 microseconds. BM_CheckForCollisionSquare is the
//   reference: the whole square of pairs walked as written (about 4.5 million pairs, some 10 ms),
//   launching the same damage in the same order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/AllocationCounter.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/support/CollisionSquare.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/core/Toolbox.h"

namespace {

bool ScriptsOff() { return false; }

// An element whose update does nothing for an inactive element and a little for an active one.
class Ticking : public zrtest::ConcreteElement<VLElement> {
public:
    Ticking() : ConcreteElement(3, false) {}
    VLChange* MouseFocus(VLPCInterface*) override { return nullptr; }
    bool MouseClicked(const KXGeoPoint2D&, uint16_t, VLPCInterface*) override { return false; }
    bool Hourglass() override {
        if (!mbActive) {
            return true;
        }
        ++mulFrames;
        return true;
    }
    uint32_t mulFrames = 0;
};

// A civilian that finishes whatever it is handed.
class Civilian : public zrtest::AnsweringElement<VLElementActor>, public zrtest::HumanQueries,
                 public zrtest::NPCQueries {
public:
    Civilian() : AnsweringElement(4, false) {}
    bool Instruct(VLSequenceElement* element) override {
        element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
        return true;
    }
};

class Cart : public zrtest::TestElement, public zrtest::MobileQueries {
public:
    Cart() : TestElement(2) {}
};

// A mission engine on the doubles, scripts off and the loss checks off.
class World {
public:
    World() {
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        Toolbox::SetScriptsSwitch(&ScriptsOff);
        mOptions.mbLossCheckOff = true;
        VLGlobalOptionsInterface::mpInstance = &mOptions;
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
    }
    ~World() {
        mpEngine.reset();
        VLGlobalOptionsInterface::ResetInstance();
        Toolbox::SetScriptsSwitch(nullptr);
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
    }
    template <typename T>
    T* Add(const KXGeoPoint2D& point) {
        T* element = new T();
        mpEngine->AddElement(element, false, true);
        element->mpSprite->mpointMap = point;
        element->mpSprite->mpointAuxiliaryB = point;
        return element;
    }
    // Starts the damage just launched (the civilians finish it) and drops the finished sequences.
    void Settle() {
        mpEngine->mSequenceManager.Hourglass();
        mpEngine->mSequenceManager.FridayEveningCleanUp();
    }

    zrtest::GlobalOptionsDouble mOptions;
    std::unique_ptr<VLEngine> mpEngine;
};

void BM_Tick(benchmark::State& state) {
    World world;
    for (int32_t i = 0; i < 5000; ++i) {
        Ticking* element = world.Add<Ticking>(KXGeoPoint2D(static_cast<float>(i % 100 * 10), static_cast<float>(i / 100 * 10)));
        element->mbActive = i % 5 == 0;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        benchmark::DoNotOptimize(world.mpEngine->PerformHourglass());
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["elements"] = 5000;
    state.counters["active"] = 1000;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("the tick allocates in steady state");
    }
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

// 3,000 elements in a shuffled order: 5 carts, 150 civilians (the first five each in a cart's
// footprint), the rest plain elements.
void FillCollisionWorld(World& world) {
    std::vector<int> kinds(3000, 0);
    for (int i = 0; i < 5; ++i) kinds[static_cast<size_t>(i)] = 1;
    for (int i = 5; i < 155; ++i) kinds[static_cast<size_t>(i)] = 2;
    std::shuffle(kinds.begin(), kinds.end(), std::mt19937(28));
    int carts = 0;
    int humans = 0;
    for (int kind : kinds) {
        if (kind == 1) {
            const KXGeoPoint2D corner(static_cast<float>(carts * 400), 0.0f);
            Cart* cart = world.Add<Cart>(corner);
            for (const KXGeoPoint2D& vertex : {corner, KXGeoPoint2D(corner.x + 100, 0), KXGeoPoint2D(corner.x + 100, 100),
                                               KXGeoPoint2D(corner.x, 100)}) {
                cart->mpFootprint->AddLast(vertex);
                cart->mpFootprint->mbox.Expand(vertex);
            }
            ++carts;
        } else if (kind == 2) {
            const KXGeoPoint2D point = humans < 5 ? KXGeoPoint2D(static_cast<float>(humans * 400 + 50), 50.0f)
                                                  : KXGeoPoint2D(static_cast<float>(humans * 13), 500.0f);
            world.Add<Civilian>(point);
            ++humans;
        } else {
            world.Add<Ticking>(KXGeoPoint2D(1000.0f, 1000.0f));
        }
    }
}

void BM_CheckForCollision(benchmark::State& state) {
    World world;
    FillCollisionWorld(world);
    for (auto _ : state) {
        world.mpEngine->CheckForCollision();
        state.PauseTiming();
        world.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckForCollision)->Unit(benchmark::kMicrosecond);

// The square as written, launching the same damage.
void CheckForCollisionSquare(VLEngine& engine) {
    zrtest::ForEachCollisionBySquare(engine.marrayElements, [](VLElement* human, VLElement* cart, uint16_t points) {
        VLSequenceManager::mpInstance->LaunchSequenceElement(
            "", 0, new VLSequenceElementDamage(1, VLcommand(43), human, cart, points, points));
    });
}

void BM_CheckForCollisionSquare(benchmark::State& state) {
    World world;
    FillCollisionWorld(world);
    for (auto _ : state) {
        CheckForCollisionSquare(*world.mpEngine);
        state.PauseTiming();
        world.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckForCollisionSquare)->Unit(benchmark::kMillisecond);

}  // namespace
