// A human under the mouse of the player: whether it can be picked at a pixel for a kind of use,
// the cursor it shows, and what a click of a selected character on it does. These are the rules
// every human shares; the playable character and the non-player humans answer their own cases
// first and fall back on them.
#include <cstdint>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/mapview/VLSpriteInterface.h"


namespace {

// The contextual actions of the asker.
constexpr VLaction kSearch = VLaction(23);
constexpr VLaction kResuscitate = VLaction(24);
constexpr VLaction kTie = VLaction(27);
constexpr VLaction kKillOnGround = VLaction(29);
// Cursors.
constexpr uint16_t kCursorTooHeavy = 92;
constexpr uint16_t kCursorRevive = 93;
// The click's orders: reviving and picking up a body, the animations that measure their reach,
// their map markers and the pick-up's movement flags.
constexpr VLcommand kRevive = VLcommand(75);
constexpr VLanimation kReviveReach = VLanimation(189);
constexpr uint16_t kReviveMarker = 40;
constexpr uint16_t kPickUpMarker = 39;
constexpr uint32_t kPickUpMovement = 0x80000;

// The camp of the character, asked of it as a human.
uint32_t CampOf(VLPCInterface* pc) {
    const VLHumanInterface* human = AsHuman(pc->GetElement());
    return human != nullptr ? human->GetCamp() : 0;
}

bool IsVIPCharacter(VLPCInterface* pc) {
    const VLHumanInterface* human = pc != nullptr ? AsHuman(pc->GetElement()) : nullptr;
    return human != nullptr && human->IsVIP();
}

}  // namespace

bool VLElementActorHuman::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const {
    if (!mbActive) {
        return false;
    }
    const VLEngine* engine = VLEngine::mpEngine;
    if (focus != kFocusSingleClick && focus != kFocusContextual && engine != nullptr &&
        engine->mlistSelectedPCs.GetSize() > 1) {
        return false;
    }
    auto* self = const_cast<VLElementActorHuman*>(this);
    const bool alive = !IsDead();
    if (focus == kFocusClick) {
        if (mbBlip) {
            return false;
        }
        const VLPCInterface* asPC = this->IsPlayableCharacter() ? AsPC(self) : nullptr;
        const bool revivable = alive && GetCamp() == 0 && !this->IsCivilian() && mbUnconscious &&
                               (asPC == nullptr || !asPC->IsInComa()) && vlhumans::Has(asker, kResuscitate);
        // A body a soldier examines is his: no character carries it off meanwhile.
        const bool carriable = !revivable && IsOutOfOrder() && mpSprite->mulPosture != VLpostures::kCarried &&
                               muwNetCount == 0 && mpClaimingSoldier == nullptr && !IsRider() && vlhumans::CanCarry(asker);
        return (revivable || carriable) && mpSprite->IsPixelOfSprite(point, mulSpriteSurface, false);
    }
    if (focus != kFocusContextual) {
        return false;
    }
    bool offered = false;
    if (vlhumans::CanCarry(asker) && (mbBlip || !IsRider())) {
        offered = true;
    } else if (IsVIPCharacter(asker) && (mbBlip || (this->IsCivilian() && AsNPC(self)->IsBeggar()))) {
        offered = true;
    } else if (vlhumans::Has(asker, kSearch) &&
               (mbBlip || ((asker->IsOrrin() || !IsVIP()) &&
                           (alive || (IsNPC() && AsNPC(self)->GetMoney() != 0))))) {
        offered = true;
    } else if (vlhumans::Has(asker, kKillOnGround) && (mbBlip || (alive && IsSoldier() && !IsVIP()))) {
        offered = true;
    } else if (vlhumans::Has(asker, kResuscitate) && (mbBlip || (alive && !this->IsCivilian() && GetCamp() == 0))) {
        offered = true;
    } else if (vlhumans::Has(asker, kTie) && (mbBlip || (IsNPC() && alive && !IsVIP() && !IsRider()))) {
        offered = true;
    }
    return offered && mpSprite->IsPixelOfSprite(point, mulSpriteSurface, mbBlip);
}

VLChange* VLElementActorHuman::MouseFocus(VLPCInterface* selected) {
    if (selected == nullptr) {
        return VLElementActor::MouseFocus(selected);
    }
    const bool ownKind = this->IsPlayableCharacter() || (IsSoldier() && GetCamp() == CampOf(selected));
    if (mbUnconscious && vlhumans::Has(selected, kResuscitate) && ownKind) {
        mChange.SetAsMouseChange(kCursorRevive, 0, nullptr);
    } else if ((mbUnconscious || IsDead()) && vlhumans::CanCarry(selected) && mpSprite->mulPosture != VLpostures::kCarried) {
        if (IsHeavy()) {
            mChange.SetAsMouseChange(kCursorTooHeavy, 0, nullptr);
            return &mChange;
        }
        mChange.SetAsMouseChange(vlhumans::kCursorCarry, 0, nullptr);
    } else {
        return VLElementActor::MouseFocus(selected);
    }
    muwOutlineWidth = 2;
    mbOutlineRequested = true;
    mOutlineColor = OutlineColorName(0);
    return &mChange;
}

bool VLElementActorHuman::MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) {
    if (clicker == nullptr) {
        return VLElementActor::MouseClicked(point, clickFlags, clicker);
    }
    const bool run = (clickFlags & vlhumans::kDoubleClick) != 0;
    const bool ownKind = this->IsPlayableCharacter() || (IsSoldier() && GetCamp() == CampOf(clicker));
    if (ownKind && mbUnconscious && vlhumans::Has(clicker, kResuscitate)) {
        auto* revive = new VLSequenceElementInteraction(1, kRevive, clicker->GetElement(), this);
        clicker->AddInteractionWithSeek(revive, run, VLEngine::GetReach(clicker, kReviveReach), kReviveMarker, false,
                                        false, 0);
        return true;
    }
    if ((IsDead() || mbUnconscious) && vlhumans::CanCarry(clicker) && !IsHeavy()) {
        auto* pickUp = new VLSequenceElementInteraction(1, VLcommands::kPickUpBody, clicker->GetElement(), this);
        clicker->AddInteractionWithSeek(pickUp, run, VLEngine::GetReach(clicker, VLanimations::kPickUpReach), kPickUpMarker, false,
                                        false, kPickUpMovement);
        return true;
    }
    return VLElementActor::MouseClicked(point, clickFlags, clicker);
}
