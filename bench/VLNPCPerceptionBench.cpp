// The NPCs' senses, a frame at a time:
// - PerceptionFrame: 150 NPCs of the royal camp (two soldiers for each civilian) on a night level
//   of 1600 x 1600 map units with 200 walls and 40 lamps, a third of them alert, each watching the
//   6 playable characters, 10 bodies and 10 objects scattered among them; each NPC's RefreshView,
//   RefreshDetection and GetDeafness once a frame. The bodies and objects in sight are reported
//   during the warm-up and leave the lists, as they do in the game; the frame rates the rest, the
//   view radius of each NPC cached for the frame. Target: at most 2 ms a frame (5 % of a 40 ms
//   frame), without allocation in steady state.
// - HundredNoises: 100 noises at random places of the same size of level among 300 NPCs, each
//   NPC's hearing asked for each. Target: at most 0.2 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/CountedAllocations.h"
#include "bench/IdleActors.h"
#include "bench/RandomSightObstacles.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/TestNPC.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr float kExtent = 1600.0f;
constexpr uint16_t kCells = 26;  // 26 x 64 map units cover the level
constexpr int32_t kWalls = 200;
constexpr int32_t kLamps = 40;
constexpr int32_t kCharacters = 6;
constexpr int32_t kBodies = 10;
constexpr int32_t kObjects = 10;
constexpr uint32_t kNight = 4;
constexpr uint16_t kViewRadius = 300;

// An NPC whose brain takes every stimulus and does nothing with it but count the noises.
class Watcher : public zrtest::TestNPC {
public:
    explicit Watcher(uint32_t code) : TestNPC(code, 1) {}
    uint64_t mullHeard = 0;

protected:
    uint32_t ThinkAccepted(VLStimulus& stimulus) override {
        mullHeard += stimulus.meType == EVENT_HEAR ? 1 : 0;
        return 1;
    }
};

// An object lying on the ground.
class LyingObject : public zrtest::AnsweringElement<VLElementObject> {
public:
    LyingObject() : AnsweringElement(3, false, VLaction(0)) {}
    float GetRadius() const override { return 0.0f; }
};

// Places an element standing on the ground at the point, facing the sector.
void Stand(VLElement& element, float x, float y, uint16_t facing, uint32_t posture) {
    VLSpriteInterface& sprite = *element.mpSprite;
    sprite.mpointMap = KXGeoPoint2D(x, y);
    sprite.mvPosition3D = KXGeoVector3D(x, y, 0.0f);
    sprite.musDirection = facing;
    sprite.mulPosture = VLposture(posture);
    sprite.mulPositionValidity = VLPositionInterface::ValidAll;
}

class Level {
public:
    explicit Level(int32_t npcs) : mGenerator(67) {
        KXRandom::Seed(67);
        VLSightObstacle::ResetCounter();
        VLSector::ResetCounter();
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        VLEngine& engine = *mpEngine;
        engine.mulAmbiance = kNight;
        engine.muwSightRange = kViewRadius;

        VLFastFindGrid& grid = engine.mFastFindGrid;
        grid.SizeMap(kCells, kCells);
        grid.SetLayerCount(1);
        benchlevel::AddRandomSightObstacles(grid, kWalls, "VLNPCPerceptionBench.walls", kExtent);
        for (int32_t i = 0; i < kLamps; ++i) {
            const float x = Place(), y = Place();
            auto* lamp = new VLSectorShadow();
            for (const KXGeoPoint2D& corner : {KXGeoPoint2D(x, y), KXGeoPoint2D(x + 80.0f, y),
                                               KXGeoPoint2D(x + 80.0f, y + 60.0f), KXGeoPoint2D(x, y + 60.0f)}) {
                lamp->AddLast(corner);
                lamp->mbox.Expand(corner);
            }
            lamp->UpdateSpeciesOfPolygon();
            lamp->musLayer = 0;
            lamp->mpointCentre = KXGeoPoint2D(x + 40.0f, y + 30.0f);
            lamp->mpoint3D = KXGeoVector3D(x + 40.0f, y + 30.1f, 0.1f);
            grid.AddSector(lamp, 0, true);
        }
        grid.Finalize();

        mProfile.mstrKey = "Outlaw";
        mProfile.mstrName = "Outlaw";
        for (int32_t i = 0; i < kCharacters; ++i) {
            mvecDescriptions.push_back(std::make_unique<VLPCDescription>(&mProfile, false));
            auto* pc = new VLElementActorPC(mvecDescriptions.back().get());
            engine.AddElement(pc, false, true);
            Stand(*pc, Place(), Place(), Facing(), 1);
            mvecWatched.push_back({pc, DETECTABLE_HUMAN});
        }
        for (int32_t i = 0; i < kBodies; ++i) {
            auto* body = new zrtest::TestSoldier(1);
            engine.AddElement(body, false, true);
            Stand(*body, Place(), Place(), Facing(), 3);
            mvecWatched.push_back({body, DETECTABLE_BODY});
        }
        for (int32_t i = 0; i < kObjects; ++i) {
            auto* object = new LyingObject();
            engine.AddElement(object, false, true);
            object->mbActive = true;
            Stand(*object, Place(), Place(), 0, 0);
            mvecWatched.push_back({object, DETECTABLE_OBJECT});
        }
        for (int32_t i = 0; i < npcs; ++i) {
            auto* npc = new Watcher(i % 3 == 2 ? zrtest::TestNPC::kCivilian : zrtest::TestNPC::kSoldier);
            engine.AddElement(npc, false, true);
            npc->mbBlip = false;
            Stand(*npc, Place(), Place(), Facing(), 1);
            npc->InitViewRadius();
            if (i % 3 == 0) npc->mView.meAlert = ALERT_YELLOW;
            for (const Watched& watched : mvecWatched) npc->AddDetectable(watched.mpElement, watched.meKind);
            mvecNPCs.push_back(npc);
        }
    }
    ~Level() {
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    // The next frame of every NPC's senses.
    void Frame() {
        ++mpEngine->mulFrameCounter;
        for (Watcher* npc : mvecNPCs) {
            npc->RefreshView();
            npc->RefreshDetection();
            npc->GetDeafness();
        }
    }

    float Place() { return std::uniform_real_distribution<float>(50.0f, kExtent - 50.0f)(mGenerator); }
    uint16_t Facing() { return static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 15)(mGenerator)); }

    struct Watched {
        VLElement* mpElement;
        VLdetectableType meKind;
    };
    std::mt19937 mGenerator;
    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    VLCharacterProfile mProfile;
    std::vector<std::unique_ptr<VLPCDescription>> mvecDescriptions;
    std::vector<Watched> mvecWatched;
    std::vector<Watcher*> mvecNPCs;
};

void PerceptionFrame(benchmark::State& state) {
    Level level(150);
    for (int32_t i = 0; i < 200; ++i) level.Frame();
    int64_t entries = 0, suspicious = 0;
    for (const Watcher* npc : level.mvecNPCs) {
        for (const KXList<VLDetectable>& list : npc->mlistDetectables) entries += list.GetSize();
    }
    const int64_t before = gBenchAllocations.load();
    for (auto _ : state) {
        level.Frame();
        for (const Watcher* npc : level.mvecNPCs) suspicious += npc->muwTopSuspicion != 0 ? 1 : 0;
    }
    const int64_t allocations = gBenchAllocations.load() - before;
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["suspicious"] = benchmark::Counter(static_cast<double>(suspicious), benchmark::Counter::kAvgIterations);
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetLabel("target <= 2 ms");
}
BENCHMARK(PerceptionFrame)->Unit(benchmark::kMillisecond);

void HundredNoises(benchmark::State& state) {
    auto heard = [](const Level& level) {
        uint64_t count = 0;
        for (const Watcher* npc : level.mvecNPCs) count += npc->mullHeard;
        return count;
    };
    Level level(300);
    std::vector<VLposition> places(100);
    for (VLposition& place : places) place = VLposition{level.Place(), level.Place(), nullptr, 0};
    const VLnoiseType types[] = {NOISE_PROJECTILE_IMPACT, NOISE_PURSE_IMPACT, NOISE_HUMAN_ORDER, NOISE_SCRIPT_0};
    int32_t n = 0;
    for (auto _ : state) {
        for (VLposition& place : places) level.mpAI->Noise(types[n++ & 3], place, 0.0f, nullptr);
    }
    state.counters["heard"] = benchmark::Counter(static_cast<double>(heard(level)), benchmark::Counter::kAvgIterations);
    state.SetLabel("target <= 0.2 ms");
}
BENCHMARK(HundredNoises)->Unit(benchmark::kMillisecond);

}  // namespace
