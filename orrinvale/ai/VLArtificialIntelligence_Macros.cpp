// Waypoint macros: choosing a waypoint's macro, running its commands, the look-ahead that tells
// whether the NPC stops at its next waypoint, the waypoint script, and the Wendle to check.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"

void VLArtificialIntelligence::ExecuteNextMacroCommand(bool) { AI_PENDING("ExecuteNextMacroCommand"); }
void VLArtificialIntelligence::BreakMacro() { AI_PENDING("BreakMacro"); }
void VLArtificialIntelligence::ExecuteWaypointScript(VLWaypoint*) { AI_PENDING("ExecuteWaypointScript"); }
uint8_t VLArtificialIntelligence::CalculateMacroRand() { return AI_PENDING("CalculateMacroRand"); }
bool VLArtificialIntelligence::WillStopAtNextWaypoint() { return AI_PENDING("WillStopAtNextWaypoint"); }
void VLArtificialIntelligence::SetCheckpointWendle(VLElementActorNPC*) { AI_PENDING("SetCheckpointWendle"); }
