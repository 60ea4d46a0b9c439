// A playable character's actions: the three slots of its portrait and the four contextual
// actions, the current action, the enabling and disabling of the slots (for good or for a while)
// with the portrait's buttons, the ammunition counters kept in the campaign status, the jump
// height and the shooting level of the bow cursor.
#include <cstdint>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

constexpr uint32_t kNoSlot = 0xFFFFFFFF;
constexpr VLaction kNoAction = VLaction(0);
constexpr VLaction kEat = VLaction(13);
constexpr VLaction kGuzzle = VLaction(14);
// The bus's messages about one slot's button, all of them, and the actions for a while.
// The remark of a character out of ammunition.
constexpr uint16_t kOutOfAmmunition = 24;

void Forward(VLsubTypePCMessage subType, VLPCInterface* pc, uint32_t parameter = 0) {
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance) bus->ForwardMessage(VLMessagePC(subType, pc, parameter));
}

// The difficulty's maximum: easy (0) turns 6 into 8 and 12 into 15, hard (2) 6 into 4 and 12
// into 9; other maxima and the middle difficulty stay.
uint16_t MaximumForDifficulty(uint16_t maximum) {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    const uint16_t difficulty = profile != nullptr ? profile->GetDifficulty() : 1;
    if (difficulty == 0) return maximum == 6 ? 8 : maximum == 12 ? 15 : maximum;
    if (difficulty == 2) return maximum == 6 ? 4 : maximum == 12 ? 9 : maximum;
    return maximum;
}

// A button of the portrait changes through the bus while the portrait is on the overlay, else
// directly: one slot's, and all of them disabled.
void SetSlotWidget(VLElementActorPC& pc, uint32_t slot, bool enabled) {
    if (pc.IsInterfaceDisplayed()) {
        Forward(enabled ? MSG_ENABLE_ACTION : MSG_DISABLE_ACTION, &pc, slot);
    } else if (pc.mpPortrait != nullptr) {
        if (enabled) {
            pc.mpPortrait->EnableActionWidget(static_cast<uint16_t>(slot));
        } else {
            pc.mpPortrait->DisableActionWidget(static_cast<uint16_t>(slot));
        }
    }
}

void DisableAllWidgets(VLElementActorPC& pc) {
    if (pc.IsInterfaceDisplayed()) {
        Forward(MSG_DISABLE_ALL_ACTIONS, &pc);
    } else if (pc.mpPortrait != nullptr) {
        pc.mpPortrait->DisableAllActionWidgets();
    }
}

// The portrait shows the counter on the slot's button.
void ShowAmmoAmount(VLElementActorPC& pc, uint32_t slot, uint16_t amount) {
    if (pc.mpPortrait != nullptr && slot < 3) pc.mpPortrait->SetAmmoCount(static_cast<uint16_t>(slot), amount);
}

}  // namespace

// Queries ----------------------------------------------------------------------------------------

bool VLElementActorPC::HasAction(VLaction action) const { return mpDescription->HasAction(action); }

bool VLElementActorPC::HasContextualAction(VLaction action) const {
    for (const VLaction held : mpProfile->maeContextualActions) {
        if (held == action) return true;
    }
    return false;
}

uint32_t VLElementActorPC::GetActionIndex(VLaction action) const {
    for (uint32_t slot = 0; slot < 3; ++slot) {
        if (mpProfile->maeActions[slot] == action) return slot;
    }
    return action == kEat ? GetActionIndex(kGuzzle) : kNoSlot;
}

bool VLElementActorPC::IsActionSlotDisabled(uint16_t slot) const {
    return slot < 3 && (marraybActionDisabled[slot] || marraybActionDisabledTemp[slot]);
}

VLaction VLElementActorPC::GetAction(uint16_t slot) const { return slot < 3 ? mpProfile->maeActions[slot] : kNoAction; }

uint16_t VLElementActorPC::GetMaximalAmmoAmount(VLaction action) const {
    const uint32_t slot = GetActionIndex(action);
    return slot == kNoSlot ? 0 : MaximumForDifficulty(mpProfile->mauwAmmunition[slot]);
}

uint16_t VLElementActorPC::GetAmmoAmount(VLaction action) const {
    const uint16_t* counter = mpPCStatus->GetAmmoCounter(action);
    return counter != nullptr ? *counter : 0xFFFF;
}

float VLElementActorPC::GetJumpHeight() const {
    if (!HasContextualAction(VLactions::kJump)) return 0.0f;
    return mpSprite->mulPosture == 16 ? 140.0f : 100.0f;
}

uint16_t VLElementActorPC::CalculateShootingLevel(VLElement* target, const KXGeoPoint2D& point, uint16_t, bool) {
    const KXGeoPoint2D aim = target != nullptr ? target->mpSprite->mpointMap : point;
    const float range = mpBow != nullptr ? static_cast<float>(mpBow->GetRange(VLBow::ShootLong)) : 0.0f;
    // The plain distance: y is not rescaled.
    const float distance = (aim - mpSprite->mpointMap).Norm(1.0f);
    // Without a bow (no range) every point is as far as the longest shot.
    if (range <= 0.0f || distance >= range) return 75;
    return KXFloatToInt<uint16_t>(distance / range * 75.0f);
}

// The current action and the slots ---------------------------------------------------------------

VLaction VLElementActorPC::GetCurrentAction() const { return mCurrentAction; }

void VLElementActorPC::SetActionToRestore(VLaction action) { mSavedCurrentAction = action; }

void VLElementActorPC::SetCurrentAction(VLaction action) {
    if (mpPortrait != nullptr) {
        mpPortrait->UnselectAllActionWidgets();
        const uint32_t slot = GetActionIndex(action);
        if (action != kNoAction && slot != kNoSlot) mpPortrait->SelectActionWidget(static_cast<uint16_t>(slot));
    }
    mCurrentAction = action;
}

void VLElementActorPC::DisableAction(uint32_t slot) {
    if (slot >= 3) return;
    const VLaction action = GetAction(static_cast<uint16_t>(slot));
    if (mCurrentAction == action) mCurrentAction = kNoAction;
    if (mSavedCurrentAction == action) mSavedCurrentAction = kNoAction;
    marraybActionDisabled[slot] = true;
    SetSlotWidget(*this, slot, false);
}

void VLElementActorPC::EnableAction(uint32_t slot) {
    if (slot >= 3) return;
    marraybActionDisabled[slot] = false;
    if (!marraybActionDisabledTemp[slot]) SetSlotWidget(*this, slot, true);
}

void VLElementActorPC::DisableActionTemp(uint32_t slot) {
    if (slot >= 3) return;
    marraybActionDisabledTemp[slot] = true;
    if (mCurrentAction == GetAction(static_cast<uint16_t>(slot))) {
        mSavedCurrentAction = mCurrentAction;
        mCurrentAction = kNoAction;
    }
    SetSlotWidget(*this, slot, false);
}

void VLElementActorPC::EnableActionTemp(uint32_t slot) {
    if (slot >= 3) return;
    marraybActionDisabledTemp[slot] = false;
    if (marraybActionDisabled[slot]) return;
    SetSlotWidget(*this, slot, true);
    if (GetAction(static_cast<uint16_t>(slot)) == mSavedCurrentAction) {
        Forward(MSG_SELECT_ACTION, this, mSavedCurrentAction);
    }
}

void VLElementActorPC::DisableAllActions() {
    mCurrentAction = kNoAction;
    mSavedCurrentAction = kNoAction;
    for (bool& disabled : marraybActionDisabled) disabled = true;
    DisableAllWidgets(*this);
}

void VLElementActorPC::EnableAllActions() {
    for (uint32_t slot = 0; slot < 3; ++slot) {
        marraybActionDisabled[slot] = false;
        if (!marraybActionDisabledTemp[slot]) SetSlotWidget(*this, slot, true);
    }
}

void VLElementActorPC::DisableAllActionsTemp() {
    mSavedCurrentAction = mCurrentAction;
    mCurrentAction = kNoAction;
    if (!mbEnabled) return;
    for (bool& disabled : marraybActionDisabledTemp) disabled = true;
    DisableAllWidgets(*this);
}

void VLElementActorPC::EnableAllActionsTemp() {
    if (IsSwordfighting() || !mbEnabled) return;
    bool restore = false;
    for (uint32_t slot = 0; slot < 3; ++slot) {
        if (!marraybActionDisabledTemp[slot]) continue;
        marraybActionDisabledTemp[slot] = false;
        if (marraybActionDisabled[slot]) continue;
        if (IsInterfaceDisplayed()) {
            Forward(MSG_ENABLE_ACTION, this, slot);
        } else if (mpPortrait != nullptr) {
            // The portrait checks every button against the character again.
            mpPortrait->EnableAllActionWidgets();
        }
        restore = restore || GetAction(static_cast<uint16_t>(slot)) == mSavedCurrentAction;
    }
    if (restore) Forward(MSG_SELECT_ACTION, this, mSavedCurrentAction);
}

bool VLElementActorPC::DisableActionsIfIsClimbingOrInBuilding() {
    const VLSpriteInterface& sprite = *mpSprite;
    const bool climbing = sprite.mulPosture == 4 || sprite.mulPosture == 5;
    if (!climbing && (sprite.mpSector == nullptr || !sprite.mpSector->IsOfType(VLsectorTypeBuilding))) return false;
    Forward(MSG_DISABLE_ALL_ACTIONS_FOR_NOW, this);
    return true;
}

// Ammunition -------------------------------------------------------------------------------------
// An action held in none of the three slots changes only its counter: there is no button whose
// count or state could follow it.

void VLElementActorPC::IncreaseAmmoAmount(VLaction action, uint16_t amount) {
    uint16_t* counter = mpPCStatus->GetAmmoCounter(action);
    if (counter == nullptr) return;
    const uint32_t slot = GetActionIndex(action);
    if (static_cast<uint32_t>(*counter) + amount <= GetMaximalAmmoAmount(action)) {
        *counter = static_cast<uint16_t>(*counter + amount);
        ShowAmmoAmount(*this, slot, *counter);
    }
    if (*counter != 0) EnableAction(slot);
}

void VLElementActorPC::DecreaseAmmoAmount(VLaction action, uint16_t amount, bool remark) {
    uint16_t* counter = mpPCStatus->GetAmmoCounter(action);
    if (counter == nullptr) return;
    *counter = amount >= *counter ? 0 : static_cast<uint16_t>(*counter - amount);
    const uint32_t slot = GetActionIndex(action);
    if (slot == kNoSlot) return;
    ShowAmmoAmount(*this, slot, *counter);
    if (*counter != 0) return;
    DisableAction(slot);
    if (remark && !vlhumans::IsAtCamp()) HeroSpeaking(kOutOfAmmunition, 0, 255);
}

void VLElementActorPC::SetAmmoAmount(VLaction action, uint16_t amount) {
    if (amount <= GetMaximalAmmoAmount(action)) ForceAmmoAmount(action, amount);
}

void VLElementActorPC::ForceAmmoAmount(VLaction action, uint16_t amount) {
    uint16_t* counter = mpPCStatus->GetAmmoCounter(action);
    if (counter == nullptr) return;
    *counter = amount;
    const uint32_t slot = GetActionIndex(action);
    if (slot == kNoSlot) return;
    ShowAmmoAmount(*this, slot, amount);
    if (amount == 0) {
        DisableAction(slot);
    } else {
        EnableAction(slot);
    }
}
