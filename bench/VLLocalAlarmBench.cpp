// Local alarms: the worst frame, when an NPC's alarm makes the 50 civilians around him panic at
// once on a level of 300 house doors. BM_FiftyCiviliansPanic times one NearbyCiviliansPanic: the
// civilians in the sight-range box who see the NPC, each one's panic (the nearest door away from
// him, GetNearestDoor over the level's gates, the run into the house; where the way to it leaves
// the street's sector, the nearest door again and the panic in the open). Target: at most 0.5 ms.
//
// The level is the level map's benchmark level (4096 x 4096, its streets 128 x 128 sectors) with
// 300 houses in rows over it, each entered by one door; the civilians stand round the NPC, the
// doors on every side of them. The counter to_doors tells how many run into a house.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/IdleActors.h"
#include "bench/LevelMapBenchLevel.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/support/SyncPathFinder.h"
#include "tests/support/TestNPC.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr int32_t kDoors = 300;
constexpr int32_t kCivilians = 50;
constexpr uint16_t kSightRange = 600;
const KXGeoPoint2D kAlarm(2048.0f, 2048.0f);

// 300 houses in 20 columns and 15 rows, 200 apart, added once to the shared level (the program
// runs the benchmark several times): each door's outside on the street, its inside 30 further
// north in the house; the door joins the gates of its sides, as the level's reader has it.
void Houses() {
    static bool sBuilt = false;
    if (sBuilt) return;
    sBuilt = true;
    levelbench::Level& level = levelbench::TheLevel();
    KXArray<VLGate*>& gates = level.grid.GetGates();
    for (int32_t i = 0; i < kDoors; ++i) {
        auto* house = new VLSectorBuilding();
        auto* door = new VLDoor();
        door->mulDoorKind = VLdoorKindBuilding;
        door->mpointA = KXGeoPoint2D(100.0f + 200.0f * static_cast<float>(i % 20) + 7.0f,
                                     600.0f + 200.0f * static_cast<float>(i / 20) + 13.0f);
        door->mpointB = door->mpointA + KXGeoVector2D(0.0f, -30.0f);
        VLSector* street = nullptr;
        level.grid.GetSector(door->mpointA, door->mpointA, 0, street);
        door->mpSectorA = street;
        door->musLayerA = 0;
        door->mpSectorB = house;
        door->musLayerB = 0;
        if (auto* area = dynamic_cast<VLSectorMotionArea*>(street)) area->AddGate(door, true);
        house->AddGate(door, false);
        gates.InsertLast(door);
    }
}

class LocalAlarm {
public:
    LocalAlarm() : mLevel(levelbench::TheLevel()) {
        KXRandom::Seed(74);
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        mpEngine->muwSightRange = kSightRange;
        mpEngine->mfMapWidth = 4096.0f;
        mpEngine->mfMapHeight = 4096.0f;
        // Every way is straight.
        static_cast<zrtest::SyncPathFinder*>(mpEngine->mpPathFinder)->SetPathMaker([](const VLpathRequest& request) {
            KXGeoPolyLine2DList path;
            path.AddLast(request.mpointStart);
            path.AddLast(request.mpointGoal);
            return path;
        });
        Houses();
        mpAlarm = Add(zrtest::TestNPC::kSoldier, kAlarm, 0);
        // The civilians on a ring of rings round him, all within the box, facing him.
        for (int32_t i = 0; i < kCivilians; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / kCivilians;
            const float distance = 80.0f + 40.0f * static_cast<float>(i % 5);
            const KXGeoPoint2D at(kAlarm.x + distance * std::cos(angle), kAlarm.y + distance * std::sin(angle) * 0.5f);
            zrtest::TestNPC* civilian = Add(zrtest::TestNPC::kCivilian, at, i + 1);
            // The civilian's answer to the alarm: a panic from the NPC who gave it.
            civilian->mHandler = [civilian](VLStimulus& stimulus) -> uint32_t {
                if (stimulus.meType != EVENT_PANIC || stimulus.mInfo.mpElement == nullptr) return 0;
                civilian->Panic(stimulus.mInfo.mpElement->mpSprite->mpointMap, 3, ALERT_RED);
                return 1;
            };
            mvecCivilians.push_back(civilian);
        }
    }
    ~LocalAlarm() {
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    zrtest::TestNPC* Add(uint32_t code, const KXGeoPoint2D& at, int32_t index) {
        auto* npc = new zrtest::TestNPC(code, 1);
        idleactors::AddIdle(*mpEngine, npc, index);
        // Every animation of the human, its runs included.
        for (uint32_t animation = 5; animation <= 328; ++animation) {
            zrtest::ScriptedSprite::Animation row;
            row.muwFrames = 4;
            row.muwEffectFrame = 1;
            row.mwDistance = 10;
            zrtest::ScriptedSprite::Of(*npc).SetAnimation(VLanimation(animation), row);
        }
        npc->mpSprite->mpointMap = at;
        npc->mpSprite->mvPosition3D = KXGeoVector3D(at.x, at.y, 0.0f);
        npc->mpSprite->mulPosture = VLposture(1);
        npc->mpSprite->musLayer = 0;
        VLSector* sector = nullptr;
        mLevel.grid.GetSector(at, at, 0, sector);
        npc->mpSprite->mpSector = sector;
        npc->mpGrid = &mLevel.grid;
        npc->mView.musViewRadius = 2000;
        return npc;
    }

    // Everybody calm again.
    void Calm() {
        for (zrtest::TestNPC* civilian : mvecCivilians) {
            civilian->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
            civilian->mvecStates.clear();
            civilian->mvecThought.clear();
        }
        mpEngine->mSequenceManager.Hourglass();
        mpEngine->mSequenceManager.FridayEveningCleanUp();
    }

    levelbench::Level& mLevel;
    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    zrtest::TestNPC* mpAlarm = nullptr;
    std::vector<zrtest::TestNPC*> mvecCivilians;
};

void BM_FiftyCiviliansPanic(benchmark::State& state) {
    LocalAlarm alarm;
    // Every civilian panics, and each one runs for a door.
    alarm.mpAlarm->NearbyCiviliansPanic();
    int32_t fleeing = 0;
    int32_t toDoors = 0;
    for (const zrtest::TestNPC* civilian : alarm.mvecCivilians) {
        fleeing += civilian->mState == AISTATE_FLEEING;
        toDoors += civilian->mSubstate == SUBSTATE_FLEEING_RUN_TO_DOOR;
    }
    if (fleeing != kCivilians || toDoors == 0) {
        state.SkipWithError("not every civilian panics, or none runs for a door");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        alarm.Calm();
        state.ResumeTiming();
        alarm.mpAlarm->NearbyCiviliansPanic();
    }
    state.counters["civilians"] = kCivilians;
    state.counters["doors"] = kDoors;
    state.counters["to_doors"] = toDoors;
}

BENCHMARK(BM_FiftyCiviliansPanic)->Unit(benchmark::kMicrosecond);

}  // namespace
