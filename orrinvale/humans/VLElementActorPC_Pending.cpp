// Interim answers of the interface operations whose concern is still to be built. Each block
// names the concern (and its source file) that takes it over: the owner moves the operation out
// of this file; the file goes when it is empty. The answers are the neutral ones: nothing happens,
// nothing is offered, the stored state is kept as it is given.
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLElementActorPC.h"

// Mouse (VLElementActorPC_Map.cpp) ----------------------------------------------------------------------
bool VLElementActorPC::IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const { return false; }

// Quick actions (VLElementActorPC_QuickActions.cpp) --------------------------------------------------------
bool VLElementActorPC::IsQuickActionInUse(uint16_t slot) const {
    return slot < 3 && (marraypQuickActionSequence[slot] != nullptr || marraypQuickActionPostSeek[slot] != nullptr);
}

void VLElementActorPC::StartQuickAction(uint16_t) {}

void VLElementActorPC::AbortQuickAction(uint16_t) {}

void VLElementActorPC::DoTetris(uint16_t) {}

void VLElementActorPC::SetQuickActionSequence(VLSequence* main, VLSequence* second, uint16_t slot, uint32_t marker) {
    if (slot >= 3) {
        delete main;
        delete second;
        return;
    }
    delete marraypQuickActionSequence[slot];
    delete marraypQuickActionPostSeek[slot];
    marraypQuickActionSequence[slot] = main;
    marraypQuickActionPostSeek[slot] = second;
    marrayQuickActionKind[slot] = VLquickitos(0);
    marrayulQuickActionParameter[slot] = marker;
}

void VLElementActorPC::SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker) {
    SetQuickActionSequence(kind, slot, marker, nullptr, 0);
}

void VLElementActorPC::SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker, VLElement* element,
                                              uint16_t clickCode) {
    if (slot >= 3) return;
    marrayQuickActionKind[slot] = kind;
    marrayulQuickActionParameter[slot] = marker;
    marraypQuickActionTarget[slot] = element;
    marrayuwQuickActionArgument[slot] = clickCode;
}

void VLElementActorPC::AppendPostureRecovery(VLSequence*) {}

void VLElementActorPC::AddInteractionWithSeek(VLSequenceElementInteraction* interaction, bool, uint32_t, uint16_t,
                                              bool, bool, uint32_t) {
    delete interaction;
}
