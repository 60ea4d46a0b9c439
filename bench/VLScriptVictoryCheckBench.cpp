// A mission script's victory check as the world calls it each tick: the assembled handler
// "CheckVictoryCondition" asks AreAllPCsInside of the exit zone and GetOverallEnemyAlert, on a
// world of 6 playable characters (all in the zone, so every one is tested) and 200 NPCs (two
// soldiers for each civilian). Target: under 5 microseconds a tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "bench/IdleActors.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptSide.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/TestNPC.h"
#include "tools/ScriptAssembler.h"

namespace {

constexpr int32_t kPCs = 6;
constexpr int32_t kNPCs = 200;

// Answers 1 when every character is in the zone, plus 10 times the enemies' overall alert.
constexpr char kVictory[] = R"(
class Victory
function CheckVictoryCondition zone
temp a r alert ten
BeginFunction
    GetParam a, zone
    NativeParam a
    NativeCall AreAllPCsInside
    NativeGetReturn r
    NativeCall GetOverallEnemyAlert
    NativeGetReturn alert
    Affect0ConstantInteger ten, 10
    Affect2IntegerMult alert, alert, ten
    Affect2IntegerAdd r, r, alert
    ReturnVal r
)";

struct World {
    World() {
        VLScriptSide::Install();
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        for (int32_t i = 0; i < kPCs + kNPCs; ++i) {
            VLElementActor* actor = nullptr;
            if (i < kPCs) {
                actor = new zrtest::TestPC();
            } else {
                const uint32_t code = i % 3 == 2 ? zrtest::TestNPC::kCivilian : zrtest::TestNPC::kSoldier;
                auto* npc = new zrtest::TestNPC(code, 1);
                npc->mAlert = (i % 7 == 0 && code == zrtest::TestNPC::kSoldier) ? ALERT_YELLOW : ALERT_GREEN;
                actor = npc;
            }
            idleactors::AddIdle(*mpEngine, actor, i);
            actor->mpSprite->musLayer = 0;
        }
        // The exit zone around the characters (the first row of the grid).
        mZone.AddLast(KXGeoPoint2D(0.0f, 0.0f));
        mZone.AddLast(KXGeoPoint2D(400.0f, 0.0f));
        mZone.AddLast(KXGeoPoint2D(400.0f, 80.0f));
        mZone.AddLast(KXGeoPoint2D(0.0f, 80.0f));
        mZone.musLayer = 0;
        mZone.muwArea = 0xFFFF;
        mhZone = VLScript::GetScriptHandle<VLObjectScript>(&mZone);

        ScriptAssembler assembler;
        assembler.DefineGameNatives();
        if (!assembler.Assemble(kVictory, KXSimpleVirtualMachine::mCodeManager)) {
            std::cerr << assembler.FormatErrors("bench");
            std::abort();
        }
        if (!mScript.Bind("Victory")) std::abort();
    }

    int32_t Check() {
        mScript.PushParameter(reinterpret_cast<const uint8_t*>(&mhZone), 4);
        mScript.Call("CheckVictoryCondition");
        int32_t result = 0;
        mScript.GetReturnValue(result);
        return result;
    }

    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    VLSectorScript mZone;
    VMHandle mhZone = 0;
    VMCoreCustom mScript;
};

World& TheWorld() {
    static World* world = new World();
    return *world;
}

void BM_CheckVictoryCondition(benchmark::State& state) {
    World& world = TheWorld();
    if (world.mpEngine->marrayPCs.GetSize() != kPCs || world.mpEngine->marrayNPCs.GetSize() != kNPCs) {
        state.SkipWithError("the world is not the one measured");
        return;
    }
    for (auto _ : state) {
        if (world.Check() != 11) state.SkipWithError("the check does not see the characters in the zone on yellow alert");
    }
    state.counters["characters"] = kPCs;
    state.counters["npcs"] = kNPCs;
}

BENCHMARK(BM_CheckVictoryCondition)->Unit(benchmark::kMicrosecond);

}  // namespace
