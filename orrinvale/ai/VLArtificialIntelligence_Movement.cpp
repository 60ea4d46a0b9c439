// The brain's movement and gestures: going to places and waypoints, near, a few steps, around a
// point; facing and pointing; panic and the seek points to flee to; the 3-D point of a place and
// the distances to elements; stopping everything.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"

bool VLArtificialIntelligence::GoTo(const VLposition&, uint16_t, float) { return AI_PENDING("GoTo"); }
void VLArtificialIntelligence::GoTo(VLWaypoint*, uint16_t) { AI_PENDING("GoToWaypoint"); }
void VLArtificialIntelligence::GoNear(const VLposition&, uint16_t, uint16_t) { AI_PENDING("GoNear"); }
void VLArtificialIntelligence::ProceedOnPath() { AI_PENDING("ProceedOnPath"); }
void VLArtificialIntelligence::GoSomeStepsToward(VLposition&, int16_t, bool) { AI_PENDING("GoSomeStepsToward"); }
void VLArtificialIntelligence::Surround(VLposition, uint16_t, uint16_t) { AI_PENDING("Surround"); }
void VLArtificialIntelligence::Face(VLposition, int16_t, bool) { AI_PENDING("Face"); }
void VLArtificialIntelligence::Face(KXGeoPoint2D, bool) { AI_PENDING("Face"); }
bool VLArtificialIntelligence::FaceTo(const KXGeoVector2D&, bool) { return AI_PENDING("FaceTo"); }
bool VLArtificialIntelligence::FaceTo(uint16_t, bool) { return AI_PENDING("FaceTo"); }
void VLArtificialIntelligence::PointTo(VLposition) { AI_PENDING("PointTo"); }
void VLArtificialIntelligence::Panic(KXGeoPoint2D, uint8_t, VLalert) { AI_PENDING("Panic"); }
void VLArtificialIntelligence::Panic(uint8_t, bool, VLalert) { AI_PENDING("Panic"); }
VLSeekPoint* VLArtificialIntelligence::GetNearestSeekPointToFlee() { return AI_PENDING("GetNearestSeekPointToFlee"); }
bool VLArtificialIntelligence::SetPosOnNearSeekPoint(VLposition&, float, uint16_t) {
    return AI_PENDING("SetPosOnNearSeekPoint");
}
bool VLArtificialIntelligence::FindAccessiblePosition(VLposition&) { return AI_PENDING("FindAccessiblePosition"); }
KXGeoVector3D VLArtificialIntelligence::PositionToPoint3D(const VLposition&, bool) {
    return AI_PENDING("PositionToPoint3D");
}
float VLArtificialIntelligence::SquareDistance(VLElement*) { return AI_PENDING("SquareDistance"); }
float VLArtificialIntelligence::Distance(VLElement*) { return AI_PENDING("Distance"); }
float VLArtificialIntelligence::MaxNormDistance(VLElement*) { return AI_PENDING("MaxNormDistance"); }
uint16_t VLArtificialIntelligence::ValueBetween(uint16_t, uint16_t, uint8_t) { return AI_PENDING("ValueBetween"); }
void VLArtificialIntelligence::StopAll() { AI_PENDING("StopAll"); }
void VLArtificialIntelligence::SetPathWalkingFlags(uint16_t) { AI_PENDING("SetPathWalkingFlags"); }
