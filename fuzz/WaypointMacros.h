// What the waypoint macros' fuzz target and the test that writes its seeds share: an NPC of the
// mission's world walking a route whose waypoints carry command blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/MissionWorld.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXArrayAutoDelete.h"

namespace fuzzinput {

// How many steps the walk takes: arrivals, dones and ends of macro waits.
inline constexpr int kMacroSteps = 64;

// The level's AI set up, then the first NPC walks a route of three waypoints around where it
// stands: the first with block `first`, the second with `second`, the third without commands. At
// each step the answer its brain waits for comes at once: the end of a macro wait, a done, or the
// arrival at the waypoint it heads for.
inline void WalkMacroRoute(VLAIStatics& ai, VLEngine& engine, const std::vector<uint8_t>& first,
                           const std::vector<uint8_t>& second) {
    ai.InitAI();
    if (engine.marrayNPCs.GetSize() == 0) return;
    VLElementActorNPC& npc = *static_cast<VLArtificialIntelligence*>(engine.marrayNPCs[0])->mpBrainOwner;
    const VLSpriteInterface& sprite = *npc.mpSprite;
    KXArrayAutoDelete<VLWaypoint*> route;
    const std::vector<uint8_t>* blocks[] = {&first, &second, nullptr};
    for (int i = 0; i < 3; ++i) {
        auto* waypoint = new VLWaypoint();
        waypoint->msX = static_cast<int16_t>(sprite.mpointMap.x + 30.0f * i);
        waypoint->msY = static_cast<int16_t>(sprite.mpointMap.y);
        waypoint->mpSector = sprite.mpSector;
        waypoint->musLayer = sprite.musLayer;
        if (blocks[i] != nullptr) waypoint->mpucCommands = *blocks[i];
        waypoint->musDataLength = static_cast<uint16_t>(waypoint->mpucCommands.size());
        route.InsertLast(waypoint);
    }
    npc.AssignNewPatrolPath(&route);
    for (int step = 0; step < kMacroSteps; ++step) {
        if (npc.mSubstate == SUBSTATE_DEFAULT_INMACRO && npc.mbMacroTimer) {
            npc.KillTimer(true);
            npc.ExecuteNextMacroCommand(false);
            continue;
        }
        if (npc.mState != AISTATE_DEFAULT) npc.SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
        VLStimulus answer = MakeStimulus(npc.mSubstate == SUBSTATE_DEFAULT_INMACRO_WAITING_FOR_DONE ||
                                                 npc.mSubstate == SUBSTATE_DEFAULT_GOTOROUTE_TURN
                                             ? EVENT_DONE
                                             : EVENT_REACHPOINT);
        npc.Think(answer);
    }
    // The route goes with this frame: the NPC gives it up first.
    npc.BreakMacro();
    npc.mPath.Init(static_cast<KXArrayAutoDelete<VLWaypoint*>*>(nullptr));
}

}  // namespace fuzzinput
