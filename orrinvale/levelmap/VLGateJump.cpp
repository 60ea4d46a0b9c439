/*
 * Turns a pair of jump lines into a gate between their motion areas, and decides who may cross by
 * the line he would land on.
 */
#include "orrinvale/levelmap/VLGateJump.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

VLGateJump::VLGateJump(VLLineJump* a, VLLineJump* b) : mpLineA(a), mpLineB(b) {
    mulKind = VLgateKindJump;
    mpointB = a->GetMiddle();
    mpointA = b->GetMiddle();
    mpSectorB = a->mpOwner;
    musLayerB = a->musLayer;
    mpSectorA = b->mpOwner;
    musLayerA = b->musLayer;
    // The flag names the gate's side in that area; an owner that is no motion area is skipped.
    if (auto* area = dynamic_cast<VLSectorMotionArea*>(mpSectorB)) area->AddGate(this, false);
    if (auto* area = dynamic_cast<VLSectorMotionArea*>(mpSectorA)) area->AddGate(this, true);
    // Middles 40 apart give a length of 240.
    mfLength = (mpointB - mpointA).Norm(1.0f) + 200.0f;
}

bool VLGateJump::IsActorAutorized(bool fromA, VLElement* actor, bool firstGate, bool option, bool) {
    VLPCInterface* pc = AsPC(actor);
    if (pc == nullptr || !pc->HasContextualAction(VLaction(22))) return false;
    const VLLineJump* landing = fromA ? mpLineA : mpLineB;
    if (!landing->mbRestricted) return true;
    // Past the first gate the current posture is not read; the caller's option alone decides.
    if (!firstGate) return option;
    return actor->mpSprite != nullptr && actor->mpSprite->mulPosture == VLposture(16);
}
