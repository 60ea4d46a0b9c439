// The soldiers' reactions and searches:
// - SeekArea: a soldier's search of radius 300 among 1,000 seek points spread over a level of 1600
//   x 1600 map units (scored, drawn, ordered into a tour, the first walked to). Target: at most
//   200 microseconds.
// - ThinkFrame: one frame in which 150 soldiers each think one stimulus that launches a sequence:
//   a third see an enemy (the view procedure: a remark, the look-there call to the comrades near
//   by, the turn towards him), a third hear steps (the turn towards the noise), a third end a
//   look's wait (the look both ways). Target: at most 1.5 ms.
// - AIShareOfTick: the AI's share of a world tick with 150 alert soldiers and 6 characters on a
//   level of 200 walls: each soldier's sight, detection (whose stimuli his brain thinks), hearing
//   threshold, ambush points and sixteenth-frame checks. Target: at most 4 ms (a tenth of a 40 ms
//   frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/IdleActors.h"
#include "bench/RandomSightObstacles.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "zozorev/core/KXRandom.h"

namespace {

// The level's side in map units. The walls are scattered over it, and Place keeps 50 units off
// each edge of it.
constexpr float kExtent = 1600.0f;
// With cells of 64 units, 26 of them reach 1664, just past the level's 1600.
constexpr uint16_t kCells = 26;
constexpr int32_t kSeekPoints = 1000;
constexpr int32_t kSoldiers = 150;
constexpr int32_t kCharacters = 6;
constexpr int32_t kWalls = 200;

// Writes the sprite's place by hand: the map point and the 3D position must agree, since all of it
// is then marked valid at once. The sprite is used without a check, so the element must already
// have one; callers add it to the engine first.
void Stand(VLElement& element, float x, float y, uint16_t facing) {
    VLSpriteInterface& sprite = *element.mpSprite;
    sprite.mpointMap = KXGeoPoint2D(x, y);
    sprite.mvPosition3D = KXGeoVector3D(x, y, 0.0f);
    sprite.musDirection = facing;
    sprite.mulPosture = VLposture(1);
    sprite.musLayer = 0;
    sprite.mulPositionValidity = VLPositionInterface::ValidAll;
}

// A level of the given size with soldiers of camp 1 and their enemies.
class Barracks {
public:
    // Both random sources get a fixed seed, this generator for places and facings and KXRandom for
    // the game's own draws, so each new Barracks starts from the same draws.
    explicit Barracks(bool walls) : mGenerator(71) {
        KXRandom::Seed(71);
        // The benchmark library may run a function several times in one process, and these
        // counters outlive a Barracks; resetting them gives each level the same numbering.
        VLSightObstacle::ResetCounter();
        VLSector::ResetCounter();
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        // The AI reads its time through this pointer into the engine, so adding to the engine's
        // frame counter also moves the AI's clock.
        mpAI->mpUniversalFrameCounter = &mpEngine->mulFrameCounter;
        VLFastFindGrid& grid = mpEngine->mFastFindGrid;
        grid.SizeMap(kCells, kCells);
        grid.SetLayerCount(1);
        // Obstacles go in after the map has its size and layer, and before Finalize.
        if (walls) benchlevel::AddRandomSightObstacles(grid, kWalls, "VLSoldierReactionsBench.walls", kExtent);
        grid.Finalize();
        mpEngine->mulAmbiance = 1;
        mpEngine->muwSightRange = 300;
        mProfile.muwIQ = 60;
        mProfile.muwLifePoints = 100;
        mProfile.mauwQuestionValues[3] = 2;
        mProfile.mulFlags = VLSoldierProfile::FlagCamp;
        // Copied only once the values above are filled in, so the two sides differ in nothing but
        // the camp flag.
        mRoyalist = mProfile;
        mRoyalist.mulFlags = 0;
        mCharacter.mstrKey = "Outlaw";
        mCharacter.mstrName = "Outlaw";
    }
    // The engine must go while the profiles and descriptions its actors were given still exist.
    // Left to the members' own destruction, which runs in reverse order of declaration, those
    // would die first.
    ~Barracks() {
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    // The soldier gets a pointer to a profile inside this Barracks, the one with the camp flag if
    // hostile. He is added before Stand, which needs his sprite, and his view radius is set up
    // last.
    VLElementActorSoldier* AddSoldier(float x, float y, bool hostile) {
        auto* soldier = new VLElementActorSoldier();
        soldier->mpProfile = hostile ? &mProfile : &mRoyalist;
        mpEngine->AddElement(soldier, false, true);
        Stand(*soldier, x, y, Facing());
        soldier->mbBlip = false;
        soldier->InitViewRadius();
        return soldier;
    }
    VLElementActorPC* AddCharacter(float x, float y) {
        // Each description has its own allocation, so the pointer handed to an earlier character
        // stays good when the vector grows.
        mvecDescriptions.push_back(std::make_unique<VLPCDescription>(&mCharacter, false));
        auto* pc = new VLElementActorPC(mvecDescriptions.back().get());
        mpEngine->AddElement(pc, false, true);
        Stand(*pc, x, y, Facing());
        return pc;
    }
    float Place() { return std::uniform_real_distribution<float>(50.0f, kExtent - 50.0f)(mGenerator); }
    uint16_t Facing() { return static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 15)(mGenerator)); }
    VLposition At(float x, float y) { return VLposition{x, y, nullptr, 0}; }
    // Drops the sequences the brains launched (the actors never play them here).
    void DropSequences() {
        VLSequenceManager* manager = nullptr;
        for (int32_t i = 0; i < mpEngine->marrayNPCs.GetSize(); ++i) {
            auto* soldier = dynamic_cast<VLElementActorSoldier*>(mpEngine->marrayNPCs[i]->GetElement());
            if (soldier == nullptr) continue;
            soldier->Halt();
            // One manager is kept, the last soldier's, on the footing that they all share it. With
            // no soldiers it stays null and nothing is cleaned up.
            manager = soldier->mpSequenceManager;
        }
        if (manager != nullptr) {
            for (int32_t i = 0; i < manager->mlistSequences.GetSize(); ++i) manager->TerminateSequence(manager->mlistSequences[i]);
            manager->Hourglass();
            manager->FridayEveningCleanUp();
        }
    }
    // Asks the first soldier found for the length of his manager's list, and gives 0 when there is
    // none.
    int32_t Sequences() const {
        for (int32_t i = 0; i < mpEngine->marrayNPCs.GetSize(); ++i) {
            auto* soldier = dynamic_cast<VLElementActorSoldier*>(mpEngine->marrayNPCs[i]->GetElement());
            if (soldier != nullptr) return soldier->mpSequenceManager->mlistSequences.GetSize();
        }
        return 0;
    }

    // Place and Facing both draw from it, so one more draw anywhere shifts all the places and
    // facings after it.
    std::mt19937 mGenerator;
    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    VLSoldierProfile mProfile;
    VLSoldierProfile mRoyalist;
    VLCharacterProfile mCharacter;
    std::vector<std::unique_ptr<VLPCDescription>> mvecDescriptions;
};

void SeekArea(benchmark::State& state) {
    Barracks barracks(false);
    for (int32_t i = 0; i < kSeekPoints; ++i) {
        VLSeekPointDirection record;
        record.mPosition = barracks.At(barracks.Place(), barracks.Place());
        record.muwDirection = static_cast<uint16_t>(i % 16);
        auto* point = new VLSeekPoint(&record);
        point->muwIndex = static_cast<uint16_t>(i);
        barracks.mpAI->marraySeekPoints.InsertLast(point);
    }
    // At the middle of the level, so the radius of 300 stays inside it. The points cover a square
    // of 1500 a side, so a plain circle of that radius holds about 126 of the 1,000.
    VLElementActorSoldier* seeker = barracks.AddSoldier(800.0f, 800.0f, true);
    int64_t points = 0;
    for (auto _ : state) {
        // Far enough on for every point to be fresh again.
        barracks.mpEngine->mulFrameCounter += 10000;
        seeker->SeekArea(barracks.At(800.0f, 800.0f), 300, 0, 666);
        // The one added stands for the point he is already walking to, which is no longer in the
        // list: 4 left to visit make a tour of 5.
        points += seeker->mlistSeekPointsToVisit.GetSize() + 1;
        seeker->Halt();
    }
    state.counters["tour"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
    state.SetLabel("target <= 200 us");
}
BENCHMARK(SeekArea)->Unit(benchmark::kMicrosecond);

void ThinkFrame(benchmark::State& state) {
    Barracks barracks(false);
    std::vector<VLElementActorSoldier*> soldiers;
    for (int32_t i = 0; i < kSoldiers; ++i) {
        // Rows of 15, 90 units apart: soldier 149 stands at x = 100 + 14 * 90 = 1360, y = 100 + 9
        // * 90 = 910.
        soldiers.push_back(barracks.AddSoldier(static_cast<float>(100 + (i % 15) * 90),
                                               static_cast<float>(100 + (i / 15) * 90), true));
    }
    std::vector<VLElementActorSoldier*> enemies;
    for (int32_t i = 0; i < kCharacters; ++i) enemies.push_back(barracks.AddSoldier(barracks.Place(), barracks.Place(), false));
    VLStimulus heard = MakeStimulus(EVENT_HEAR);
    heard.mlInfoKind = VLStimulus::InfoNoise;
    heard.mInfo.mNoise.meType = VLnoiseType(1);
    heard.mInfo.mNoise.mPosition = barracks.At(700.0f, 500.0f);
    uint32_t frame = 0;
    int64_t launched = 0;
    for (auto _ : state) {
        ++frame;
        for (int32_t i = 0; i < kSoldiers; ++i) {
            VLElementActorSoldier& soldier = *soldiers[static_cast<size_t>(i)];
            // Whatever priority the last frame's task left, each think starts from the same one.
            soldier.muwCurrentTaskPriority = 0;
            VLStimulus stimulus;
            // The roles rotate: soldier 0 hears in frame 1, ends his wait in frame 2 and sees an
            // enemy in frame 3. As 150 divides by 3, each frame has 50 of each.
            switch ((static_cast<uint32_t>(i) + frame) % 3) {
            case 0:
                soldier.SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
                stimulus = MakeStimulus(EVENT_VIEW, enemies[static_cast<size_t>(i) % enemies.size()]);
                break;
            case 1:
                soldier.SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
                stimulus = heard;
                break;
            default:
                soldier.SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1);
                // The timer's stimulus is handed over directly below; the frame counter does not
                // move in this benchmark.
                soldier.LaunchTimer(1);
                stimulus = MakeStimulus(EVENT_TIMER);
                break;
            }
            soldier.Think(stimulus);
            launched += soldier.mpSequenceManager->mlistSequences.GetSize() > 0 ? 1 : 0;
        }
        // The clean-up is not part of the target, but without it the sequences would pile up from
        // frame to frame.
        state.PauseTiming();
        barracks.DropSequences();
        state.ResumeTiming();
    }
    state.counters["launched"] = benchmark::Counter(static_cast<double>(launched), benchmark::Counter::kAvgIterations);
    state.counters["left"] = barracks.Sequences();
    state.SetLabel("target <= 1.5 ms");
}
BENCHMARK(ThinkFrame)->Unit(benchmark::kMillisecond);

void AIShareOfTick(benchmark::State& state) {
    Barracks barracks(true);
    std::vector<VLElementActorSoldier*> soldiers;
    std::vector<VLElementActorPC*> characters;
    for (int32_t i = 0; i < kCharacters; ++i) characters.push_back(barracks.AddCharacter(barracks.Place(), barracks.Place()));
    for (int32_t i = 0; i < kSoldiers; ++i) {
        VLElementActorSoldier* soldier = barracks.AddSoldier(barracks.Place(), barracks.Place(), true);
        // Six characters for each of 150 soldiers give RefreshDetection 900 pairs to deal with.
        for (VLElementActorPC* pc : characters) soldier->AddDetectable(pc, DETECTABLE_HUMAN);
        soldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_JUST_WATCHING);
        soldiers.push_back(soldier);
    }
    const auto frame = [&]() {
        ++barracks.mpEngine->mulFrameCounter;
        for (VLElementActorSoldier* soldier : soldiers) {
            soldier->RefreshView();
            soldier->RefreshDetection();
            soldier->GetDeafness();
            soldier->RefreshAmbushPoints();
            const uint8_t phase = soldier->GetPhase();
            // Only phases that are multiples of 16 pass: 32 does, 33 does not. This spreads the
            // dearer checks over the frames.
            if ((phase & 15) == 0) soldier->The16thFrame(phase);
        }
    };
    // Untimed frames first, over six spans of 16, so that the timing does not start on soldiers
    // who have never looked.
    for (int32_t i = 0; i < 100; ++i) frame();
    int64_t attacking = 0;
    for (auto _ : state) {
        frame();
        // States are not put back between frames, so this shows how many of the 150 have gone from
        // watching to attacking, as an average per frame.
        for (const VLElementActorSoldier* soldier : soldiers) attacking += soldier->mState == AISTATE_ATTACKING ? 1 : 0;
        state.PauseTiming();
        barracks.DropSequences();
        state.ResumeTiming();
    }
    state.counters["attacking"] = benchmark::Counter(static_cast<double>(attacking), benchmark::Counter::kAvgIterations);
    state.SetLabel("target <= 4 ms");
}
BENCHMARK(AIShareOfTick)->Unit(benchmark::kMillisecond);

}  // namespace
