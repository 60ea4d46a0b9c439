// The NPCs' orders and speech.
// BM_NPCOrders: one frame of 150 NPCs carrying out their orders through the NPC's own Execute,
// two of every three walking back and forth between two points 300 map units apart (a new walk
// order whenever one arrives), the others playing their idle order over and over, and each NPC
// asked what to draw over its head (GetCurrentEmoticonTypeAndSize), their suspicions and states
// spread over the gauge and the icons. Target: at most 0.3 ms a frame, with no allocation (the
// program's own operator new counts them over the timed frames).
// BM_SayAgainst100Forbidden: a soldier says a remark that nothing forbids once said, interrupting
// his last one, while 100 forbiddings of other remarks (and other voices) stand in the level's
// list; the whole of Say: the log line, the checks, the walk of the list, the voice's kind and its
// exclamation. Target: at most 2 microseconds a remark, no allocation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/IdleActors.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TestNPC.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int32_t kNPCs = 150;
constexpr VLanimation kWalking = VLanimation(6);
constexpr VLanimation kStanding = VLanimation(0);
constexpr float kWalkLength = 300.0f;

// An NPC whose brain takes every stimulus without keeping it.
class QuietNPC : public zrtest::TestNPC {
public:
    explicit QuietNPC(uint32_t code) : TestNPC(code, 1) {}
    void The16thFrame(uint8_t) override {}

protected:
    uint32_t ThinkAccepted(VLStimulus&) override { return 1; }
};

// A sound engine that hears the exclamations without keeping them.
class MuteSound : public zrtest::RecordingSound {
public:
    void PlayExclamation(VLexclamationGroup, uint32_t, uint16_t, int32_t, const KXGeoPoint2D&, VLElementActor*) override {}
    void StopExclamation(VLElementActor*) override {}
};

// The NPCs, their orders and the engine whose frame counter is the AI's universal frame.
class Crowd {
public:
    Crowd() {
        KXRandom::Seed(66);
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        mpAI->mpUniversalFrameCounter = &mpEngine->mulFrameCounter;
        for (int32_t i = 0; i < kNPCs; ++i) {
            auto* npc = new QuietNPC(i % 3 == 2 ? zrtest::TestNPC::kCivilian : zrtest::TestNPC::kSoldier);
            idleactors::AddIdle(*mpEngine, npc, i);
            zrtest::ScriptedSprite::Animation walk;
            walk.muwFrames = 8;
            walk.muwEffectFrame = 3;
            walk.mwDistance = static_cast<int16_t>(3 + i % 4);
            zrtest::ScriptedSprite::Of(*npc).SetAnimation(kWalking, walk);
            npc->mpSprite->mulPosture = VLposture(1);
            // Suspicions and states over the gauge's range, some icons, a few drunks.
            npc->mState = VLaIState(1 + i % 6);
            npc->muwTopSuspicion = static_cast<uint16_t>(i * 37 % 1100);
            npc->meMostUrgentKind = VLdetectableType(i % 4);
            if (i % 5 == 0) npc->SetEmoticon(VLemoticonType(2 + i % 7));
            if (i % 11 == 0) npc->mubBloodAlcohol = 20;
            mvecNPCs.push_back(npc);

            auto order = std::make_unique<VLOrder>();
            const bool walker = i % 3 != 2;
            order->meAnimation = walker ? kWalking : kStanding;
            mvecHome.push_back(npc->mpSprite->mpointMap);
            order->mptTarget = npc->mpSprite->mpointMap + KXGeoVector2D(walker ? kWalkLength : 0.0f, 0.0f);
            npc->mpCurrentOrder = order.get();
            npc->mbNewOrder = true;
            mvecOrders.push_back(std::move(order));
        }
    }
    ~Crowd() {
        for (QuietNPC* npc : mvecNPCs) npc->mpCurrentOrder = nullptr;
        mvecOrders.clear();
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    // One frame: every NPC's order, and what is drawn over it. Returns the orders that could not
    // be carried out.
    uint32_t Tick() {
        ++mpEngine->mulFrameCounter;
        uint32_t impossible = 0;
        for (size_t i = 0; i < mvecNPCs.size(); ++i) {
            QuietNPC& npc = *mvecNPCs[i];
            VLOrder& order = *mvecOrders[i];
            const KXGeoPoint2D before = npc.mpSprite->mpointMap;
            const uint32_t result = npc.Execute(&order);
            mullSteps += npc.mpSprite->mpointMap == before ? 0 : 1;
            npc.mbNewOrder = false;
            if (result == VLElementActor::StatusImpossible) ++impossible;
            if (result == VLElementActor::StatusDone) {
                // Back the other way, or the idle order again.
                if (order.meAnimation == kWalking) {
                    order.mptTarget = order.mptTarget == mvecHome[i]
                                          ? mvecHome[i] + KXGeoVector2D(kWalkLength, 0.0f)
                                          : mvecHome[i];
                }
                order.NewID();
                npc.mbNewOrder = true;
                ++mullOrdersDone;
            }
            VLemoticonType type = EMOTICON_NONE;
            uint16_t size = 0;
            npc.GetCurrentEmoticonTypeAndSize(type, size);
            mullGauges += type == EMOTICON_GAUGE ? 1 : 0;
        }
        return impossible;
    }

    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<QuietNPC*> mvecNPCs;
    std::vector<std::unique_ptr<VLOrder>> mvecOrders;
    std::vector<KXGeoPoint2D> mvecHome;
    uint64_t mullOrdersDone = 0;
    uint64_t mullSteps = 0;
    uint64_t mullGauges = 0;
};

void BM_NPCOrders(benchmark::State& state) {
    Crowd crowd;
    // The walks and idle orders come round once before the timing.
    for (int32_t frame = 0; frame < 200; ++frame) crowd.Tick();
    uint64_t allocations = 0;
    uint32_t impossible = 0;
    crowd.mullOrdersDone = 0;
    crowd.mullSteps = 0;
    crowd.mullGauges = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        impossible += crowd.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["npcs"] = kNPCs;
    state.counters["orders_done"] = static_cast<double>(crowd.mullOrdersDone);
    state.counters["steps"] = static_cast<double>(crowd.mullSteps);
    state.counters["gauges"] = static_cast<double>(crowd.mullGauges);
    state.counters["allocations"] = static_cast<double>(allocations);
    if (impossible != 0) state.SkipWithError("an order could not be carried out");
    if (crowd.mullSteps == 0) {
        state.SkipWithError("the walkers do not walk");
    }
    if (allocations != 0) state.SkipWithError("the orders allocate");
}

void BM_SayAgainst100Forbidden(benchmark::State& state) {
    MuteSound sound;
    VLSoundInterface* const previous = VLSoundInterface::mpInstance;
    VLSoundInterface::mpInstance = &sound;
    {
        Crowd crowd;
        QuietNPC& speaker = *crowd.mvecNPCs[0];
        speaker.mbBlip = false;
        speaker.mulSpeechID = 4;
        // 100 forbiddings of the remarks said most, by voices of other speech ids, lasting for ever.
        for (uint32_t i = 0; i < 100; ++i) {
            crowd.mpAI->mlistForbiddenRemarks.InsertLast(new VLforbiddenRemark{
                VLremark(i % 12), VLArtificialIntelligence::ForbidSameVoice, 100 + i, 5000 + i, true, 0xFFFFFF00u});
        }
        speaker.Say(REMARK_SIRE, 0);
        uint64_t allocations = 0;
        for (auto _ : state) {
            const uint64_t before = gAllocations.load(std::memory_order_relaxed);
            speaker.Say(REMARK_SIRE, VLArtificialIntelligence::RemarkInterrupts);
            allocations += gAllocations.load(std::memory_order_relaxed) - before;
        }
        state.counters["forbidden"] = crowd.mpAI->mlistForbiddenRemarks.GetSize();
        state.counters["allocations"] = static_cast<double>(allocations);
        if (speaker.mCurrentRemark != REMARK_SIRE) state.SkipWithError("the remark was refused");
        if (crowd.mpAI->mlistForbiddenRemarks.GetSize() != 100) state.SkipWithError("the list changed");
        if (allocations != 0) state.SkipWithError("Say allocates");
    }
    VLSoundInterface::mpInstance = previous;
}

BENCHMARK(BM_NPCOrders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SayAgainst100Forbidden)->Unit(benchmark::kNanosecond);

}  // namespace
