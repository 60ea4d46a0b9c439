// The game object of the demo mission Thornbury (written by the level generator from its sources,
// without what needs the game's element makers or sprite scripts) on a 1024 x 768 screen with the
// demo's interface, the world's services as the tests' doubles but the real path finder (the
// level's motion chunk carries the graph it reads), scripts off, the tests' characters in the
// three beam-me slots.
// - BM_GameFrame: one unpaced frame of the loop: two queued inputs, the tick, Refresh with the
//   overlay and the information display; target under 3 ms (beside VLMapViewBench's redraw).
// - BM_MissionSave, BM_MissionLoad: a mission save of the world written, and read in place;
//   each under 20 ms.
// - BM_PlainRead, BM_LoadFromPauseMenu, BM_LoadFromMainMenu: the same save read in place without
//   any care (the file straight into the world), and loaded as the game loads it: from the pause
//   menu (the file and its checksum, the running mission kept in memory, the read in place,
//   "Continue" and the profiles brought up to date), at most twice the plain read ("ratio",
//   against plain reads measured in the same loop), and from the main menu (the file's checksum
//   checked, the content tried on the fresh world kept in memory and the fresh world put back,
//   then the first frame's load of the content tried), three reads and a write of the world, at
//   most four times the plain read.
// - BM_LoadInTurnFromPauseMenu: two saves loaded in turn from the pause menu, so that each load
//   copies its save onto "Continue", which held the other one.
// - BM_PacedFrames: 1,000 frames on the real clock: each at least 40 ms, averaging under 41 ms,
//   the process's CPU time under a quarter of the wall time (counters "min_ms", "mean_ms",
//   "cpu_share").
// - BM_CrowdSave, BM_CrowdLoad: the mission save of the demo world with 150 actors (the team and
//   147 civilians of the mission file), written, and read in place; each under 20 ms.
// - BM_CampOverlayShare: the game object's share of a frame at the camp (the demo world played as
//   the camp) with six portraits: ProcessEvent of a chain of 10 overlay events, 10 messages
//   dispatched by its tables, the persistent widgets' upkeep and the portraits' update; under
//   20 us and no allocation ("allocs" per iteration).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "tests/support/ElementDoubles.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/DemoMission.h"
#include "tests/support/DesignTables.h"
#include "tests/support/MissionCivilian.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/ServiceDoubles.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/levelmap/MissionRecordWriter.h"
#include "tools/pathgraph/PathGraphCompiler.h"
#include "tools/screens/SlideShowWriter.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUIEvent.h"

namespace {

// The profile of the team's characters.
VLCharacterProfile gTeamProfile;

// A character of the team, made again from its master code when a save is read.
VLElement* RebuildCharacter(VLPCDescription* description) {
    auto* pc = new zrtest::TestPC();
    pc->mpDescription = description;
    pc->mpProfile = &gTeamProfile;
    return pc;
}

class Game : public benchgame::Stage {
public:
    static Game& Get() {
        static Game game;
        return game;
    }

    Game() : Stage(true) {
        VLElementMakers::mpCivilian = &zrtest::MissionCivilian::Make;
        // The team: a character of the tests in each beam-me slot (without one the first tick
        // ends the mission).
        // Each has a description of the campaign (placeholders the doubles only carry), which
        // the save names it by.
        for (int& description : mDescriptions)
            mCampaign.mvecDescriptions.push_back(reinterpret_cast<VLPCDescription*>(&description));
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
            for (const VLbeamMe& slot : slots) {
                auto* pc = new zrtest::TestPC();
                pc->mpDescription = mCampaign.mvecDescriptions[slot.muwSlot % kTeam];
                pc->muwBeamMeIndex = slot.muwSlot;
                pc->mpProfile = &gTeamProfile;
                pc->mpSprite->mpointMap = slot.mPosition;
                pc->mpSprite->musLayer = slot.muwLayer;
                const KXGeoPoint2D& at = slot.mPosition;
                pc->mpSprite->mboxMoveMap = KXGeoBoundingBox2D(KXGeoPoint2D(at.x - 5.0f, at.y - 5.0f),
                                                               KXGeoPoint2D(at.x + 5.0f, at.y + 5.0f));
                pc->muwMasterCode = 1;
                elements.InsertLast(pc);
            }
        };
        // A save read in place makes the team's characters again from their master code.
        VLElementMakers::SetMasterRow(1, &RebuildCharacter);
        WriteDemoMission();
        Build("Thornbury", 1, &mSound);
        mpGame->GetEngine()->Initialize();
        mBus.mbShowInfo = true;
        MakeSave();
    }

    // Without sprite scripts nor the game's element makers, the scenery animations, the character
    // to rescue, the targets, scrolls, bonuses and the cart stay out.
    void WriteDemoMission() {
        zrtest::DemoMissionFiles files;
        files.mbBare = true;
        levelgen::Mission mission;
        std::string error;
        if (!zrtest::WriteDemoMission(files, mission, error)) std::abort();
        // The crowd's mission: the same with civilians standing 8 apart in rows of 15 north of the
        // first beam-me slot, as many as make 150 actors with the team.
        std::vector<zrtest::CivilianRecord> crowd;
        const levelrecords::BeamMe& first = mission.records.beamMes.at(0);
        for (size_t i = 0; crowd.size() + kTeam < kCrowd; ++i) {
            crowd.push_back({static_cast<float>(first.x) + static_cast<float>(i % 15) * 8.0f,
                             static_cast<float>(first.y) - static_cast<float>(i / 15) * 8.0f, first.layer, 0});
        }
        files.mstrName = "Crowd";
        files.mvecActorChunks = {[crowd](ChunkWriter& out) { return zrtest::PutCivilianChunk(out, crowd); }};
        if (!zrtest::WriteDemoMission(files, mission, error)) std::abort();
    }

    // The game object of the crowd's mission in place of the demo mission's.
    void LoadCrowd() {
        if (mbCrowd) return;
        mbCrowd = true;
        mbCamp = false;
        Build("Crowd", 1, &mSound).GetEngine()->Initialize();
    }

    // The camp's panels go with the game, before the screen and the input they draw with.
    ~Game() override {
        mpGame.reset();
        mvecPanels.clear();
    }

    // The game object of the demo world played as the camp, with six portraits (the team's three
    // and three characters outside the world).
    void LoadCamp() {
        if (mbCamp) return;
        mbCamp = true;
        mbCrowd = false;
        mpGame.reset();
        mvecPanels.clear();
        Build("Thornbury", VLGame::kCampLocation, &mSound).GetEngine()->Initialize();
        VLEngine* engine = mpGame->GetEngine();
        std::vector<zrtest::TestPC*> characters;
        for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i)
            characters.push_back(dynamic_cast<zrtest::TestPC*>(engine->marrayPCs[i]));
        while (characters.size() < kPortraits) {
            mvecExtra.push_back(std::make_unique<zrtest::TestPC>());
            mvecExtra.back()->mpProfile = &gTeamProfile;
            characters.push_back(mvecExtra.back().get());
        }
        for (zrtest::TestPC* pc : characters) {
            auto panel = std::make_unique<VLWidgetPortrait>(uint16_t{0}, pc);
            pc->mpPortrait = panel.get();
            panel->SetScrollResource(39, 40, 41);
            panel->SetVisageResource(71);
            for (uint16_t k = 0; k < 3; ++k) panel->SetQuickActionResource(k, 14, 15, nullptr, nullptr, nullptr);
            mpGame->AddPortrait(panel.get());
            mvecPanels.push_back(std::move(panel));
        }
        mpGame->UpdatePortraitsDelayed();
    }

    static constexpr size_t kPortraits = 6;
    bool mbCamp = false;
    std::vector<std::unique_ptr<zrtest::TestPC>> mvecExtra;
    std::vector<std::unique_ptr<VLWidgetPortrait>> mvecPanels;
    static constexpr size_t kTeam = 3;
    static constexpr size_t kCrowd = 150;
    bool mbCrowd = false;
    int mDescriptions[kTeam] = {};
};

void BM_GameFrame(benchmark::State& state) {
    Game& game = Game::Get();
    game.mBus.mbNoFramePacing = true;
    uint32_t result = 0;
    for (auto _ : state) {
        KXThreadedInput::PushButton(kButtonLeft);
        KXThreadedInput::ReleaseButton(kButtonLeft);
        if (game.mpGame->Frame(result)) {
            const std::string ended = "the mission ended (result " + std::to_string(result) + ")";
            state.SkipWithError(ended.c_str());
            break;
        }
        game.mBus.mvecMessages.clear();
        game.mSound.mCalls.clear();
        game.mTitbits.mvecBackgroundBoxedTexts.clear();
    }
    game.mBus.mbNoFramePacing = false;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

void BM_MissionSave(benchmark::State& state) {
    Game& game = Game::Get();
    for (auto _ : state)
        if (!game.mpGame->Serialize(0x3141, game.mpSave, true)) state.SkipWithError("the save failed");
}
BENCHMARK(BM_MissionSave)->Unit(benchmark::kMillisecond);

void BM_MissionLoad(benchmark::State& state) {
    Game& game = Game::Get();
    game.mpGame->Serialize(0x3141, game.mpSave, true);
    for (auto _ : state)
        if (!game.mpGame->Serialize(0x3141, game.mpSave, false)) state.SkipWithError("the load failed");
}
BENCHMARK(BM_MissionLoad)->Unit(benchmark::kMillisecond);

// The process's CPU time: the ratios compare it, the wall time of a shared machine being noise.
double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

void BM_PlainRead(benchmark::State& state) {
    Game& game = Game::Get();
    game.mpGame->Serialize(0x3141, game.mpSave, true);
    const std::string name = game.mpSave->GetFileName();
    const double start = ProcessSeconds();
    for (auto _ : state) {
        KXFile file(name, KXFile::ModeRead);
        if (!game.mpGame->TransferSave(file, 0x3141)) state.SkipWithError("the read failed");
    }
    // The process's CPU time of one read in this loop of reads alone, beside the loads' "plain_ms".
    state.counters["process_ms"] = (ProcessSeconds() - start) * 1e3 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// The load's CPU time over the plain read's, as the counter "ratio": each iteration's load is
// followed, out of the timing, by two plain reads of the save `plain` names (the file the load
// read), the second one measured ("plain_ms"; the first one after the load is slower, its caches
// and the path finder's thread not yet settled), so that both are measured alike however the
// shared machine's load changes meanwhile.
template <typename Load, typename Plain>
void MeasureLoad(benchmark::State& state, Load load, Plain plain) {
    double loading = 0.0, reading = 0.0;
    const auto read = [&] {
        KXFile file(plain()->GetFileName(), KXFile::ModeRead);
        return Game::Get().mpGame->TransferSave(file, 0x3141);
    };
    for (auto _ : state) {
        const double start = ProcessSeconds();
        const bool loaded = load();
        loading += ProcessSeconds() - start;
        state.PauseTiming();
        bool plainRead = read();
        const double before = ProcessSeconds();
        plainRead = read() && plainRead;
        reading += ProcessSeconds() - before;
        if (!loaded || !plainRead) state.SkipWithError(loaded ? "the plain read failed" : "the load failed");
        state.ResumeTiming();
    }
    state.counters["ratio"] = reading > 0 ? loading / reading : 0.0;
    state.counters["plain_ms"] = reading * 1e3 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_LoadFromPauseMenu(benchmark::State& state) {
    Game& game = Game::Get();
    game.mpGame->Serialize(0x3141, game.mpSave, true);
    MeasureLoad(state, [&] { return game.mpGame->Serialize(0x3141, game.mpSave, false); }, [&] { return game.mpSave; });
}
BENCHMARK(BM_LoadFromPauseMenu)->Unit(benchmark::kMillisecond);

// Two saves of the mission a few frames apart, loaded in turn: each load copies the other save's
// bytes onto "Continue" (the load above finds "Continue" holding its save already).
void BM_LoadInTurnFromPauseMenu(benchmark::State& state) {
    Game& game = Game::Get();
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    VLSaveGame* other = profile->CreateSaveGame(L"Bench later", "Savegame_001");
    game.mpGame->Serialize(0x3141, game.mpSave, true);
    game.mBus.mbNoFramePacing = true;
    uint32_t result = 0;
    for (int i = 0; i < 10; ++i) game.mpGame->Frame(result);
    game.mBus.mbNoFramePacing = false;
    game.mpGame->Serialize(0x3141, other, true);
    VLSaveGame* saves[2] = {game.mpSave, other};
    size_t next = 0;
    MeasureLoad(state, [&] { return game.mpGame->Serialize(0x3141, saves[++next % 2], false); }, [&] { return saves[next % 2]; });
}
BENCHMARK(BM_LoadInTurnFromPauseMenu)->Unit(benchmark::kMillisecond);

void BM_LoadFromMainMenu(benchmark::State& state) {
    Game& game = Game::Get();
    game.mpGame->Serialize(0x3141, game.mpSave, true);
    game.mpSave->SynchronizeWithFile();
    MeasureLoad(state, [&] {
        VLGame& loading = *game.mpGame;
        loading.mgameOperation = VLGameOperation{VLGameOperation::kLoad, game.mpSave};
        const bool tried = loading.TryHandedLoad();
        loading.mgameOperation.mulType = VLGameOperation::kNone;
        return tried && loading.Serialize(0x3141, game.mpSave, false);
    }, [&] { return game.mpSave; });
}
BENCHMARK(BM_LoadFromMainMenu)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_PacedFrames(benchmark::State& state) {
    Game& game = Game::Get();
    constexpr int kFrames = 1000;
    for (auto _ : state) {
        uint32_t result = 0;
        uint32_t shortest = 0xFFFFFFFF;
        const uint32_t start = KXClock::GetTicks();
        const double cpuStart = CpuSeconds();
        uint32_t last = start;
        for (int i = 0; i < kFrames; ++i) {
            game.mpGame->Frame(result);
            const uint32_t now = KXClock::GetTicks();
            shortest = std::min(shortest, now - last);
            last = now;
        }
        const double wall = (KXClock::GetTicks() - start) / 1000.0;
        state.counters["min_ms"] = shortest;
        state.counters["mean_ms"] = wall * 1000.0 / kFrames;
        state.counters["cpu_share"] = wall > 0 ? (CpuSeconds() - cpuStart) / wall : 0.0;
    }
}
BENCHMARK(BM_PacedFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

namespace {

// BM_CrowdSave, BM_CrowdLoad: the mission save of the demo world with 150 actors (the crowd's
// mission), written and read in place; each under 20 ms. They come last: the crowd's world
// replaces the demo's.
void BM_CrowdSave(benchmark::State& state) {
    Game& game = Game::Get();
    game.LoadCrowd();
    state.counters["actors"] = game.mpGame->GetEngine()->marrayActors.GetSize();
    for (auto _ : state)
        if (!game.mpGame->Serialize(0x3141, game.mpSave, true)) state.SkipWithError("the save failed");
}
BENCHMARK(BM_CrowdSave)->Unit(benchmark::kMillisecond);

void BM_CrowdLoad(benchmark::State& state) {
    Game& game = Game::Get();
    game.LoadCrowd();
    if (!game.mpGame->Serialize(0x3141, game.mpSave, true)) state.SkipWithError("the save failed");
    for (auto _ : state)
        if (!game.mpGame->Serialize(0x3141, game.mpSave, false)) state.SkipWithError("the load failed");
    state.counters["actors"] = game.mpGame->GetEngine()->marrayActors.GetSize();
}
BENCHMARK(BM_CrowdLoad)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// BM_CampOverlayShare: last, the camp's world replaces the others.
void BM_CampOverlayShare(benchmark::State& state) {
    Game& game = Game::Get();
    game.LoadCamp();
    VLGame& camp = *game.mpGame;
    VLEngine* engine = camp.GetEngine();
    VLPCInterface* first = engine->marrayPCs[0];
    VLPCInterface* second = engine->marrayPCs[1];
    // The chain of one input pass over the overlay's widgets: focus, cursor, the portrait arrows.
    KXUIEvent chain[10];
    const struct {
        KXUIMsg mMsg;
        void* mpWidget;
        uint32_t mulParam;
    } links[10] = {
        {KXUIMsgFocus, &camp.mbuttonZoomUp, 0},          {KXUIMsgFocus, &camp.mbuttonZoomDown, 0},
        {KXUIMsgPortraitAction, &camp, 17},              {KXUIMsgSelect, &camp.mbuttonNextPortrait, 0},
        {KXUIMsgSelect, &camp.mbuttonPreviousPortrait, 0}, {KXUIMsgFocus, &camp.mtoggleUpArrow, 0},
        {KXUIMsgFocus, &camp.mtoggleDownArrow, 0},       {KXUIMsgDefault, &camp.mbuttonSelectAll, 0},
        {KXUIMsgFocus, &camp.mbuttonCampaignMap, 0},     {KXUIMsgPortraitAction, &camp, 17},
    };
    // The messages of a busy frame, as the bus hands them on.
    const VLMessageSimple zoomStart(MSG_ZOOM_UP_START);
    const VLMessageSimple zoomEnd(MSG_ZOOM_UP_END, 0x10001);
    const VLMessageSimple stature(MSG_STATURE);
    const VLMessageSimple statureEnd(MSG_STATURE_CHANGE_END);
    const VLMessagePC fizzle(MSG_FIZZLE_MACRO, first, 1);
    const VLMessagePC disable(MSG_DISABLE_ACTION, second, 0);
    const VLMessagePC enable(MSG_ENABLE_ACTION, second, 0);
    const VLMessagePC update(MSG_UPDATE_RECORDING_MACRO, nullptr);
    const VLMessagePC tetris(MSG_DO_TETRIS_ON_MACRO, nullptr, 2);
    const VLMessagePC hide(MSG_HIDE_PC_INFORMATION, nullptr);
    const VLMessage* messages[10] = {&zoomStart, &zoomEnd, &stature, &statureEnd, &fizzle,
                                     &disable,   &enable,  &update,  &tetris,     &hide};
    game.mBus.mvecMessages.reserve(64);
    uint64_t allocations = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < 10; ++i) chain[i].Set(links[i].mMsg, links[i].mpWidget, links[i].mulParam);
        for (size_t i = 0; i + 1 < 10; ++i) chain[i].mpNext = &chain[i + 1];
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        camp.ProcessEvent(chain);
        for (const VLMessage* message : messages) camp.ReceiveMessage(*message);
        camp.SimulatePersistentWidget();
        camp.UpdatePortraitsDelayed();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        game.mBus.mvecMessages.clear();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["portraits"] = camp.mpPortraitBar->GetPortraitNumber();
}
BENCHMARK(BM_CampOverlayShare)->Unit(benchmark::kMicrosecond);

}  // namespace
