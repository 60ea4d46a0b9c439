// The NPCs' frame: 150 NPCs standing idle on their posts (two soldiers for each civilian), their
// bored timers firing and launched again, their sixteenth-frame work spread over the phases, a
// third of them held by a lock for 100 frames of every 300 (their timers pushed back meanwhile);
// each NPC's update once a frame, then the sequence manager's tick. The same crowd of plain humans
// (the human actor's update without a brain) runs beside it: the difference of the two is the AI's
// steps of the frame. Target: at most 50 microseconds a frame for the AI's steps, with no
// allocation once the NPCs idle (counted by the program's own operator new over the timed frames).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/IdleActors.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/TestNPC.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int32_t kNPCs = 150;

// An NPC on its post: each bored timer is followed by another, as the brains' bored procedure
// does when it does nothing else.
class PostedNPC : public zrtest::TestNPC {
public:
    explicit PostedNPC(uint32_t code) : TestNPC(code, 1) {}
    void The16thFrame(uint8_t) override {}

protected:
    uint32_t ThinkAccepted(VLStimulus& stimulus) override {
        if (stimulus.meType == EVENT_TIMER) LaunchTimer(GetBoredTime());
        return 1;
    }
};

// The crowd: NPCs, or plain humans of the same codes.
class Crowd {
public:
    explicit Crowd(bool npcs) {
        KXRandom::Seed(65);
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        for (int32_t i = 0; i < kNPCs; ++i) {
            const uint32_t code = i % 3 == 2 ? zrtest::TestNPC::kCivilian : zrtest::TestNPC::kSoldier;
            VLElementActorHuman* human = nullptr;
            if (npcs) {
                auto* npc = new PostedNPC(code);
                mvecNPCs.push_back(npc);
                human = npc;
            } else {
                human = code == zrtest::TestNPC::kSoldier ? static_cast<zrtest::TestHuman*>(new zrtest::TestSoldier(1))
                                                          : static_cast<zrtest::TestHuman*>(new zrtest::TestCivilian(1));
            }
            idleactors::AddIdle(*mpEngine, human, i);
            human->mpSprite->mulPosture = VLposture(1);
            human->Wait();
            mvecHumans.push_back(human);
        }
        for (PostedNPC* npc : mvecNPCs) npc->LaunchTimer(npc->GetBoredTime());
        // The idle orders, the timers and the locks come round.
        for (int32_t frame = 0; frame < 900; ++frame) Tick();
        mpEngine->mSequenceManager.FridayEveningCleanUp();
    }
    ~Crowd() {
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    void Tick() {
        const uint32_t frame = ++mpEngine->mulFrameCounter;
        for (size_t i = 0; i < mvecNPCs.size(); ++i) {
            if (i % 3 != 0) continue;
            const bool locked = (frame + static_cast<uint32_t>(i) * 7) % 300 < 100;
            mvecNPCs[i]->SetBrainFlags(locked ? zrtest::TestNPC::kTestLock : 0);
        }
        for (VLElementActorHuman* human : mvecHumans) human->Hourglass();
        mpEngine->mSequenceManager.Hourglass();
    }

    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<VLElementActorHuman*> mvecHumans;
    std::vector<PostedNPC*> mvecNPCs;
};

void RunCrowd(benchmark::State& state, bool npcs) {
    Crowd crowd(npcs);
    uint64_t allocations = 0;
    uint32_t timers = 0;
    for (const PostedNPC* npc : crowd.mvecNPCs) timers += npc->mbTimer ? 1 : 0;
    if (npcs && timers != crowd.mvecNPCs.size()) {
        state.SkipWithError("an NPC has no bored timer");
        return;
    }
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        crowd.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["humans"] = kNPCs;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the crowd allocates in steady state");
}

void BM_NPCFrame(benchmark::State& state) { RunCrowd(state, true); }
void BM_HumanFrame(benchmark::State& state) { RunCrowd(state, false); }

BENCHMARK(BM_NPCFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HumanFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
