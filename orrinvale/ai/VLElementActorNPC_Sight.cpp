// The NPC's sight: its view record's statuses (eyes closed, looking aside, focused, opening and
// closing), the per-frame refresh of the head and the cone, the view radius, and the sight tests.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/engine/VLEngine.h"

void VLElementActorNPC::SetViewStatus(uint8_t status) {
    mView.mbViewChanged = status != mView.mucViewStatus;
    mView.mucViewStatus = status;
}

void VLElementActorNPC::CloseEyes() {
    mView.mucViewStatus = VLviewParameters::StatusClosed;
    mView.mbViewChanged = false;
}

void VLElementActorNPC::InitViewRadius() {
    const uint16_t radius = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->muwSightRange : 0;
    mView.muwTargetRadius = radius;
    mView.muwCurrentRadius = radius;
}

void VLElementActorNPC::SlowlyOpenEyes() { AI_PENDING("SlowlyOpenEyes"); }
void VLElementActorNPC::Focus(VLElement*) { AI_PENDING("Focus"); }
void VLElementActorNPC::Focus(VLposition&) { AI_PENDING("Focus"); }
void VLElementActorNPC::Unfocus() { AI_PENDING("Unfocus"); }
void VLElementActorNPC::RefreshView() { AI_PENDING("RefreshView"); }
float VLElementActorNPC::ComputeViewRadius(const KXGeoPoint3D&, VLSightObstacle*) {
    return AI_PENDING("ComputeViewRadius");
}
bool VLElementActorNPC::IsDetecting(VLElement*) { return AI_PENDING("IsDetecting"); }
bool VLElementActorNPC::IsDetecting(KXGeoPoint3D&, bool) { return AI_PENDING("IsDetecting"); }
bool VLElementActorNPC::IsDetecting(VLElementActorHuman*) { return AI_PENDING("IsDetecting"); }
bool VLElementActorNPC::IsDetecting360Degrees(VLElementActorHuman*) { return AI_PENDING("IsDetecting360Degrees"); }
bool VLElementActorNPC::IsDetecting360Degrees(const KXGeoPoint3D&) { return AI_PENDING("IsDetecting360Degrees"); }
bool VLElementActorNPC::IsDetecting180Degrees(VLElement*) { return AI_PENDING("IsDetecting180Degrees"); }
bool VLElementActorNPC::IsDetecting180Degrees(VLElementActorHuman*) { return AI_PENDING("IsDetecting180Degrees"); }
