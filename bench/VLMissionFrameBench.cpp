// One frame of a mission as the game's loop runs it, unpaced: the input step with an empty queue,
// the world's tick, the overlay's upkeep, Refresh (map, markers, portrait panels, cursor) and the
// sound engine's frame, on the stage of the game benchmarks (bench/BenchGame.h) with the real
// bus, AI, sound engine (over the tests' silent mixer), titbits, minimap and short briefings.
// The level is the demo's Thornbury (1024 x 768 map units, written by the level generator) on a
// 1024 x 768 screen, its mission whole (scenery animations, the character to rescue, bonuses,
// scrolls, the cart) with 150 actors: six playable characters of the demo's design tables, the
// mission's soldiers and civilians, and more of each standing in rows (soldiers in the garden,
// townsfolk in the courtyard), every NPC thinking with its brain. The camera stands still; the
// frames before the timed ones let the world settle.
// - BM_MissionFrame: target a mean under 4 ms and a 99th percentile under 8 ms ("p99_ms"), with
//   no allocation ("allocs" per frame); the shares of the frame's time spent in the tick, in the
//   NPCs' AI (inside the tick) and in the redraw ("tick", "ai", "redraw").
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLFrameProbe.h"
#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/sound/VLSound.h"
#include "tests/support/DemoMission.h"
#include "tests/support/ScriptedMixer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kActors = 150;
// The design tables' characters of the team: not the hero's town guise (the same man) nor the
// giant, whom the mission's character to rescue is.
constexpr int32_t kTeam[] = {0, 3, 4, 5, 6, 7};
// Frames run before the timed ones.
constexpr int kSettleFrames = 300;

// The sums of the frame's parts.
class PartClock : public VLFrameProbe {
public:
    void Begin(Part part) override { mStart[part] = Clock::now(); }
    void End(Part part) override { mSum[part] += Clock::now() - mStart[part]; }

    Clock::time_point mStart[PartCount];
    Clock::duration mSum[PartCount] = {};
};

// The mission's extra lines: three more beam-me slots by the courtyard's south wall; soldiers (a
// footman and an archer in turn) in rows 20 apart in the garden's north, east of the cart's lane;
// townsfolk (a farmer, his wife, a child in turn) in rows 20 apart in the courtyard's east, north
// of the well and clear of the stairs.
std::string CrowdLines(size_t soldiers, size_t civilians) {
    std::string lines =
        "beamme south-wall-1 courtyard 420,680 facing 0\n"
        "beamme south-wall-2 courtyard 360,690 facing 0\n"
        "beamme south-wall-3 courtyard 240,690 facing 0\n";
    for (size_t i = 0; i < soldiers; ++i) {
        lines += "soldier crowd-soldier-" + std::to_string(i) + " garden " + std::to_string(750 + 20 * (i % 8)) + "," +
                 std::to_string(60 + 30 * (i / 8)) + " 4 " + std::to_string(i % 2) + "\n";
    }
    constexpr int kCivilianProfiles[] = {0, 1, 3};
    for (size_t i = 0; i < civilians; ++i) {
        lines += "civilian crowd-civilian-" + std::to_string(i) + " courtyard " + std::to_string(500 + 20 * (i % 5)) +
                 "," + std::to_string(60 + 20 * (i / 5)) + " 12 " + std::to_string(kCivilianProfiles[i % 3]) + "\n";
    }
    return lines;
}

class MissionFrame : public benchgame::Stage {
public:
    static MissionFrame& Get() {
        static MissionFrame frame;
        return frame;
    }

    MissionFrame() : Stage(false) {
        // The game's own element makers, soldiers and civilians included.
        VLElementMakers::Reset();
        // The team, as the campaign places it: characters of the design tables, each made and
        // set up at its beam-me slot (portrait panel, surfaces, place, first wait).
        const KXArray<VLCharacterProfile*>& characters = mpDesignTables->marrayCharacters;
        for (int32_t place : kTeam) mDescriptions.emplace_back(characters[place], true);
        for (VLPCDescription& description : mDescriptions) mCampaign.mvecDescriptions.push_back(&description);
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
            for (VLbeamMe& slot : slots) {
                if (slot.muwSlot >= mDescriptions.size()) continue;
                auto* pc = new VLElementActorPC(&mDescriptions[slot.muwSlot]);
                pc->InitializeFromTemplate(slot);
                elements.InsertLast(pc);
            }
        };
        // The mission: as many soldiers and townsfolk as make 150 actors with the mission's own.
        zrtest::DemoMissionFiles files;
        files.mstrName = "Frame";
        levelgen::Mission mission;
        std::string error;
        if (!zrtest::WriteDemoMission(files, mission, error)) std::abort();
        const size_t own = std::size(kTeam) + mission.records.soldiers.size() + mission.records.civilians.size() +
                           mission.records.rescues.size();
        const size_t extra = kActors - own;
        files.mstrExtraLines = CrowdLines(extra - extra / 2, extra / 2);
        if (!zrtest::WriteDemoMission(files, mission, error)) std::abort();
        // The sound engine over a mixer that plays nothing.
        mMixer.mbRecording = false;
        mpSound = std::make_unique<VLSound>(&mMixer);
        std::string cause;
        mpSound->InitializeSound(0, false, cause);
        VLSoundInterface::mpInstance = mpSound.get();
        // The AI, there before the mission loads (its ambush and seek points join it).
        mpAI = std::make_unique<VLAIStatics>();
        zrtest::ScriptedSprite::sbReadSceneryRecords = true;
        Build("Frame", 1, mpSound.get());
        zrtest::ScriptedSprite::sbReadSceneryRecords = false;
        VLEngine* engine = mpGame->GetEngine();
        mpAI->SetUniversalFrameCounter(engine->mulFrameCounter);
        engine->Initialize();
        MakeSave();
        VLMessenger::GetInstance()->mbNoFramePacing = true;
        // The tests' sprites keep no log over thousands of frames.
        zrtest::ScriptedSprite::sbRecording = false;
    }
    ~MissionFrame() override {
        mpGame.reset();
        mpAI.reset();
        VLSoundInterface::mpInstance = nullptr;
        mpSound.reset();
    }

    std::deque<VLPCDescription> mDescriptions;
    zrtest::ScriptedMixer mMixer;
    std::unique_ptr<VLSound> mpSound;
    std::unique_ptr<VLAIStatics> mpAI;
};

// The counts of the world's actors by kind.
struct Census {
    int32_t mlActors = 0;
    int32_t mlCharacters = 0;
    int32_t mlNPCs = 0;
};

Census Count(const VLEngine& engine) {
    return {engine.marrayActors.GetSize(), engine.marrayPCs.GetSize(), engine.marrayNPCs.GetSize()};
}

void BM_MissionFrame(benchmark::State& state) {
    MissionFrame& stage = MissionFrame::Get();
    VLGame& game = *stage.mpGame;
    uint32_t result = 0;
    for (int i = 0; i < kSettleFrames; ++i) {
        if (game.Frame(result)) {
            state.SkipWithError(("the mission ended while settling (result " + std::to_string(result) + ")").c_str());
            return;
        }
    }
    const Census census = Count(*game.GetEngine());
    std::vector<double> frames;
    frames.reserve(1 << 20);
    PartClock parts;
    VLFrameProbe::mpInstance = &parts;
    uint64_t allocations = 0;
    Clock::duration total{};
    bool ended = false;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        ended = game.Frame(result);
        const Clock::duration spent = Clock::now() - start;
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        total += spent;
        if (frames.size() < frames.capacity()) frames.push_back(std::chrono::duration<double, std::milli>(spent).count());
        if (ended) break;
    }
    VLFrameProbe::mpInstance = nullptr;
    if (ended) {
        state.SkipWithError(("the mission ended (result " + std::to_string(result) + ")").c_str());
        return;
    }
    std::sort(frames.begin(), frames.end());
    const double whole = std::chrono::duration<double>(total).count();
    const auto share = [&](VLFrameProbe::Part part) {
        return whole > 0 ? std::chrono::duration<double>(parts.mSum[part]).count() / whole : 0.0;
    };
    state.counters["p99_ms"] = frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["tick"] = share(VLFrameProbe::PartTick);
    state.counters["ai"] = share(VLFrameProbe::PartAI);
    state.counters["redraw"] = share(VLFrameProbe::PartRedraw);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["actors"] = census.mlActors;
    state.counters["characters"] = census.mlCharacters;
    state.counters["npcs"] = census.mlNPCs;
    state.counters["alert"] = static_cast<double>(stage.mpAI->mCurrentOverallAlertStatus);
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMillisecond);

}  // namespace
