// Posts, routes and patrols: assigning them, building a chief's patrol from its subordinates,
// steering the followers, dissolving it.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"

bool VLArtificialIntelligence::AssignNewPatrolPath(uint16_t) { return AI_PENDING("AssignNewPatrolPath"); }
bool VLArtificialIntelligence::AssignNewPatrolPath(KXArrayAutoDelete<VLWaypoint*>*) {
    return AI_PENDING("AssignNewPatrolPath");
}
bool VLArtificialIntelligence::AssignNewPost(VLposition, uint16_t) { return AI_PENDING("AssignNewPost"); }
void VLArtificialIntelligence::InitializePatrol() { AI_PENDING("InitializePatrol"); }
void VLArtificialIntelligence::RefreshPatrol() { AI_PENDING("RefreshPatrol"); }
void VLArtificialIntelligence::InstructPatrolDirectionToPatrolMembers(uint16_t) {
    AI_PENDING("InstructPatrolDirectionToPatrolMembers");
}
void VLArtificialIntelligence::GetInstructedPatrolDirection(uint16_t) { AI_PENDING("GetInstructedPatrolDirection"); }
void VLArtificialIntelligence::TransformPatrolIDsToRealPatrol() { AI_PENDING("TransformPatrolIDsToRealPatrol"); }
void VLArtificialIntelligence::ClearPatrol() { AI_PENDING("ClearPatrol"); }
void VLArtificialIntelligence::CoordinatePatrol(VLstimulusInfo&) { AI_PENDING("CoordinatePatrol"); }
