// The sequence manager at the size of a busy mission: 2,000 live sequences of 5 elements with 3
// orders each (10,000 elements, 30,000 orders), the actors' element pointers by creation id over
// 200 elements. Exists answers 100,000 questions per iteration; the load reads the manager's
// record and 20,000 queued slots (half elements, half orders), and the fix-up fills the slots.
// Targets: Exists in microseconds for the 100,000; the fix-up within 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SequenceDoubles.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/core/KXFile.h"

namespace {

constexpr int32_t kSequences = 2000;
constexpr int32_t kElementsPerSequence = 5;
constexpr int32_t kOrdersPerElement = 3;
constexpr int32_t kActors = 200;
constexpr int32_t kSlots = 20000;
const char* const kSave = "sequences.bench.sav";

// A mission engine with its actors and live sequences, saved once with the slots.
class World {
public:
    World() {
        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        for (int32_t i = 0; i < kActors; ++i) {
            auto* actor = new zrtest::CommandTaker();
            mpEngine->AddElement(actor, false, true);
            mvecActors.push_back(actor);
        }
        for (int32_t s = 0; s < kSequences; ++s) {
            auto* sequence = new VLSequence();
            for (int32_t e = 0; e < kElementsPerSequence; ++e) {
                VLElement* actor = mvecActors[static_cast<size_t>((s * kElementsPerSequence + e) % kActors)];
                auto* element = new VLSequenceElement(static_cast<uint16_t>(e + 1), VLcommand(60), actor);
                element->AppendToSequence(sequence);
                for (int32_t o = 0; o < kOrdersPerElement; ++o) {
                    auto* order = new VLOrder();
                    order->meAnimation = VLanimation(2);
                    order->mpElement = actor;
                    element->InsertOrderAsLast(order);
                    mvecOrders.push_back(order);
                }
                mvecElements.push_back(element);
            }
            mpEngine->mSequenceManager.LaunchSequence("", 0, sequence);
            mvecSequences.push_back(sequence);
        }
        mvecElementSlots.assign(kSlots / 2, nullptr);
        mvecOrderSlots.assign(kSlots / 2, nullptr);
        KXFile file(kSave, KXFile::ModeWrite);
        mpEngine->mSequenceManager.Serialize(file);
        for (int32_t i = 0; i < kSlots / 2; ++i) {
            VLSequenceElement* element = mvecElements[static_cast<size_t>(i * 7 % mvecElements.size())];
            VLOrder* order = mvecOrders[static_cast<size_t>(i * 13 % mvecOrders.size())];
            VLSequenceManager::PreSerializePointer(file, &element, false);
            VLSequenceManager::PreSerializePointer(file, &order);
        }
    }
    ~World() {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
        KXFile::Delete(kSave);
    }

    // Reads the manager's record and queues the slots.
    void Load() {
        KXFile file(kSave, KXFile::ModeRead);
        mpEngine->mSequenceManager.Serialize(file);
        for (int32_t i = 0; i < kSlots / 2; ++i) {
            VLSequenceManager::PreSerializePointer(file, &mvecElementSlots[static_cast<size_t>(i)], false);
            VLSequenceManager::PreSerializePointer(file, &mvecOrderSlots[static_cast<size_t>(i)]);
        }
    }

    std::unique_ptr<VLEngine> mpEngine;
    std::vector<VLElement*> mvecActors;
    std::vector<VLSequence*> mvecSequences;
    std::vector<VLSequenceElement*> mvecElements;
    std::vector<VLOrder*> mvecOrders;
    std::vector<VLSequenceElement*> mvecElementSlots;
    std::vector<VLOrder*> mvecOrderSlots;
};

void SequenceManagerExists(benchmark::State& state) {
    World world;
    const VLSequenceManager& manager = world.mpEngine->mSequenceManager;
    for (auto _ : state) {
        uint32_t found = 0;
        for (int32_t i = 0; i < 100000; ++i) {
            switch (i % 3) {
            case 0:
                found += manager.Exists(world.mvecElements[static_cast<size_t>(i % kSequences * kElementsPerSequence)]);
                break;
            case 1:
                found += manager.Exists(world.mvecOrders[static_cast<size_t>(i % 30000)]);
                break;
            default:
                found += manager.Exists(world.mvecSequences[static_cast<size_t>(i % kSequences)]);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(SequenceManagerExists)->Unit(benchmark::kMicrosecond);

// The pointer fix-up alone, after each load.
void SequenceManagerFixUp(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        state.PauseTiming();
        world.Load();
        state.ResumeTiming();
        world.mpEngine->mSequenceManager.SetAllPreSerializedPointers();
    }
}
BENCHMARK(SequenceManagerFixUp)->Unit(benchmark::kMillisecond);

// Reading the record (creation ids through the engine's index) and the slots, then the fix-up.
void SequenceManagerLoadAndFixUp(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.Load();
        world.mpEngine->mSequenceManager.SetAllPreSerializedPointers();
    }
}
BENCHMARK(SequenceManagerLoadAndFixUp)->Unit(benchmark::kMillisecond);

}  // namespace
