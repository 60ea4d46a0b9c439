// The soldier under the mouse of the player: the target of an attack by the selected character
// (in reach of his sword, or across a table), his own rules for picking him out (any use,
// strangling), the attack cursor and his life and strength bars; the NPC's rules for the rest.
#include <cstdint>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/elements/VLElementApproach.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// A rider charging.
constexpr uint32_t kCharging = 3;
// Cursors: the attack, and the VIP whom only the hero may fight.
constexpr uint16_t kCursorAttack = 64;
constexpr uint16_t kCursorOnlyTheHero = 35;
// The orders of a click: the hero's refusal line, the walk to a table's edge, the seek, the
// sword fight's start with its fields (opponent, table line, already placed).
constexpr VLcommand kRefuse = VLcommand(82);
constexpr VLcommand kSeek = VLcommand(21);
constexpr VLcommand kEngage = VLcommand(50);
constexpr VLfield kOpponentField = VLfield(33);
constexpr VLfield kLineField = VLfield(24);
constexpr VLfield kPlacedField = VLfield(34);
// The sword range the seek stops at.
constexpr uint32_t kSwordReach = 1;
// The quick action's map marker: a click on a non-player human.
constexpr uint16_t kAttackMarker = 49;

// The start of the sword fight against the soldier, after the approach (at the level given).
VLSequenceElementGeneric* Engage(uint16_t level, VLElement* character, VLElement* soldier, VLLineJump* line) {
    auto* engage = new VLSequenceElementGeneric(level, kEngage, character);
    engage->SetProperty(kOpponentField, soldier);
    if (line != nullptr) {
        engage->SetProperty(kLineField, static_cast<VLLine*>(line));
    } else {
        engage->SetProperty(kLineField, uint32_t{0});
    }
    engage->SetProperty(kPlacedField, false);
    return engage;
}

}  // namespace

bool VLElementActorSoldier::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const {
    if (!mbActive) {
        return false;
    }
    const auto pixel = [&]() { return mpSprite->IsPixelOfSprite(point, mulSpriteSurface, mbBlip); };
    const bool campOne = GetCamp() == 1;
    if (focus == kFocusSingleClick) {
        return !mbBlip && !IsOutOfOrder() && campOne && !(IsRider() && mulActionState == kCharging) && pixel();
    }
    if (focus != kFocusWatch && focus != kFocusContextual && VLEngine::SeveralSelected()) {
        return false;
    }
    if (focus == kFocusStrangle) {
        const bool offered = !VLElementApproach::IsRecording()
                                 ? !mbBlip && campOne && !IsOutOfOrder() && !IsVIP() && !IsRider()
                                 : mbBlip || (!IsDead() && campOne && !IsVIP() && !IsRider());
        return offered && pixel();
    }
    return VLElementActorNPC::IsFocusable(point, asker, focus);
}

VLChange* VLElementActorSoldier::MouseFocus(VLPCInterface* selected) {
    // A scroll bearer shows the scroll's cursor, as a click on him takes the scroll.
    if (IsDead() || mbUnconscious || mpAttachedScroll != nullptr) {
        return VLElementActorNPC::MouseFocus(selected);
    }
    if (!IsVIP() || vlai::IsHero(selected)) {
        mChange.SetAsMouseChange(kCursorAttack, 0, nullptr);
        RequestMouseOutline();
    } else {
        mChange.SetAsMouseChange(kCursorOnlyTheHero, 0, nullptr);
    }
    ShowDoubleStatusBar();
    return &mChange;
}

bool VLElementActorSoldier::MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) {
    if (clicker == nullptr) {
        return VLElementActorNPC::MouseClicked(point, clickFlags, clicker);
    }
    VLElement* character = clicker->GetElement();
    VLSequenceManager* manager = mpSequenceManager != nullptr ? mpSequenceManager : VLSequenceManager::mpInstance;
    if (IsVIP() && !clicker->IsOrrin()) {
        // Only the hero takes on a VIP: the character says so.
        auto* refusal = new VLSequenceElement(1, kRefuse, character);
        if (manager != nullptr) {
            manager->LaunchSequenceElement("", 0, refusal);
        } else {
            delete refusal;
        }
        return true;
    }
    const bool recording = VLElementApproach::IsRecording();
    VLanimation animation = VLanimation(6);
    if (!VLElementApproach::ChooseAnimation(*clicker, clickFlags, recording, animation)) {
        return true;
    }
    if (mbBlip || IsDead() || mbUnconscious || mpAttachedScroll != nullptr || GetCamp() != 1) {
        return VLElementActorNPC::MouseClicked(point, clickFlags, clicker);
    }
    VLElementActorHuman* fighter = AsHumanActor(character);
    auto* sequence = new VLSequence();
    VLLineJump* table = !recording && fighter != nullptr ? fighter->IsTableSwordfightNeeded(this) : nullptr;
    if (table != nullptr) {
        // Across a table: to the edge nearest the soldier, then the fight.
        KXGeoPoint2D edge;
        table->ComputeNearestPoint(edge, mpSprite->mpointMap);
        const VLSpriteInterface& at = *character->mpSprite;
        VLSector* side = table->mpOwner != nullptr ? table->mpOwner : at.mpSector;
        (new VLSequenceElementMovement(1, VLcommands::kWalk, character, animation, edge, side, at.musLayer, 0.0f, 0))
            ->AppendToSequence(sequence);
        Engage(2, character, this, table)->AppendToSequence(sequence);
    } else {
        // The seek follows the soldier wherever he goes, each new leg replacing the last: the fight
        // starts on arrival, as the seek's own follow-up.
        const float reach = fighter != nullptr ? fighter->GetSwordRange(kSwordReach) : 0.0f;
        auto* seek = new VLSequenceElementMovement(1, kSeek, character, animation, static_cast<VLElement*>(this), reach, 0);
        seek->mpPostSeekSequence = new VLSequence();
        Engage(1, character, this, nullptr)->AppendToSequence(seek->mpPostSeekSequence);
        seek->AppendToSequence(sequence);
    }
    if (recording) {
        VLElementApproach::StoreRecorded(*clicker, sequence, *this, kAttackMarker, animation == VLanimation(10));
    } else if (manager != nullptr) {
        manager->LaunchSequence("", 0, sequence);
    } else {
        delete sequence;
    }
    return true;
}
