// Interim answers of the interface operations whose concern is still to be built. Each block
// names the concern (and its source file) that takes it over: the owner moves the operation out
// of this file; the file goes when it is empty. The answers are the neutral ones: nothing happens,
// nothing is offered, the stored state is kept as it is given.
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLElementActorPC.h"

// Actions and ammunition (VLElementActorPC_Actions.cpp) ----------------------------------------------
bool VLElementActorPC::HasAction(VLaction action) const { return mpDescription->HasAction(action); }

VLaction VLElementActorPC::GetAction(uint16_t slot) const { return slot < 3 ? mpProfile->maeActions[slot] : VLaction(0); }

uint32_t VLElementActorPC::GetActionIndex(VLaction action) const {
    for (uint32_t slot = 0; slot < 3; ++slot) {
        if (mpProfile->maeActions[slot] == action) return slot;
    }
    return 0xFFFFFFFF;
}

bool VLElementActorPC::IsActionSlotDisabled(uint16_t slot) const {
    return slot < 3 && (marraybActionDisabled[slot] || marraybActionDisabledTemp[slot]);
}

void VLElementActorPC::DisableAction(uint32_t slot) {
    if (slot < 3) marraybActionDisabled[slot] = true;
}

void VLElementActorPC::DisableActionTemp(uint32_t slot) {
    if (slot < 3) marraybActionDisabledTemp[slot] = true;
}

void VLElementActorPC::EnableAction(uint32_t slot) {
    if (slot < 3) marraybActionDisabled[slot] = false;
}

void VLElementActorPC::EnableActionTemp(uint32_t slot) {
    if (slot < 3) marraybActionDisabledTemp[slot] = false;
}

void VLElementActorPC::SetCurrentAction(VLaction action) { mCurrentAction = action; }

VLaction VLElementActorPC::GetCurrentAction() const { return mCurrentAction; }

void VLElementActorPC::SetActionToRestore(VLaction action) { mSavedCurrentAction = action; }

void VLElementActorPC::DisableAllActionsTemp() {}

void VLElementActorPC::EnableAllActionsTemp() {}

bool VLElementActorPC::HasContextualAction(VLaction action) const {
    for (VLaction contextual : mpProfile->maeContextualActions) {
        if (contextual == action) return true;
    }
    return false;
}

void VLElementActorPC::DecreaseAmmoAmount(VLaction action, uint16_t amount, bool) {
    if (uint16_t* counter = mpPCStatus->GetAmmoCounter(action)) {
        *counter = static_cast<uint16_t>(*counter > amount ? *counter - amount : 0);
    }
}

uint16_t VLElementActorPC::GetAmmoAmount(VLaction action) const {
    const uint16_t* counter = mpPCStatus->GetAmmoCounter(action);
    return counter != nullptr ? *counter : 0;
}

void VLElementActorPC::IncreaseAmmoAmount(VLaction action, uint16_t amount) {
    if (uint16_t* counter = mpPCStatus->GetAmmoCounter(action)) {
        *counter = static_cast<uint16_t>(*counter + amount);
    }
}

void VLElementActorPC::SetAmmoAmount(VLaction action, uint16_t amount) {
    if (uint16_t* counter = mpPCStatus->GetAmmoCounter(action)) {
        *counter = amount;
    }
}

uint16_t VLElementActorPC::GetMaximalAmmoAmount(VLaction) const { return 0; }

uint16_t VLElementActorPC::CalculateShootingLevel(VLElement*, const KXGeoPoint2D&, uint16_t, bool) { return 0; }

// Interface resources (VLElementActorPC_Resources.cpp) -----------------------------------------------
uint32_t VLElementActorPC::GetResourceForCharacter(const std::string&) { return 0; }

uint32_t VLElementActorPC::ConvertActionToResource(const std::string&, VLaction, uint16_t) { return 0; }

uint32_t VLElementActorPC::GetTooltipTextForAction(VLaction) { return 0; }

void VLElementActorPC::DisplayInterface(bool) {}

void VLElementActorPC::HideInterface(bool) {}

// Speech and drawing (VLElementActorPC_Drawing.cpp) ----------------------------------------------------
VLChange* VLElementActorPC::Refresh(uint32_t, float, const KXGeoBoundingBox2D&, uint32_t) { return nullptr; }

bool VLElementActorPC::IsSelectable() const { return mbEnabled; }

bool VLElementActorPC::CanExecuteCommands(bool, bool) { return true; }

void VLElementActorPC::RestartOutlineBlink() {}

void VLElementActorPC::ShowSelection(const KXGeoBoundingBox2D&, float) {}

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
