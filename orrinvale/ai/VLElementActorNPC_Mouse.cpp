// A non-player human under the mouse of the player: what it offers to the selected character
// besides the rules every human shares (taking the scroll it carries, looting its purse, killing
// it on the ground, tying it up, and being the target of the action tools), the cursor it shows
// and the orders a click gives. The soldier and the civilian answer their own cases first and
// fall back on these.
#include <cstdint>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/elements/VLElementApproach.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// The contextual actions of the asker.
constexpr VLaction kSearch = VLaction(23);
constexpr VLaction kTie = VLaction(27);
constexpr VLaction kKillOnGround = VLaction(29);
// Postures: knocked out on the ground, carried, tied up.
constexpr uint32_t kLying = 3;
constexpr uint32_t kCarried = 7;
constexpr uint32_t kCrouched = 10;
constexpr uint32_t kTied = 18;
// Cursors.
constexpr uint16_t kCursorScroll = 248;
constexpr uint16_t kCursorLoot = 112;
constexpr uint16_t kCursorKillOnGround = 65;
constexpr uint16_t kCursorTie = 102;
// Taking the scroll, between the brain's lock and unlock: the hand-over of both sides, the engine's
// transfer of the scroll with its three fields; the seek's reach and marker.
constexpr VLcommand kHandOver = VLcommand(27);
constexpr VLcommand kTakeScroll = VLcommand(175);
constexpr VLfield kScrollField = VLfield(40);
constexpr VLfield kTakerField = VLfield(41);
constexpr VLfield kBearerField = VLfield(42);
constexpr uint32_t kScrollReach = 30;
constexpr uint16_t kScrollMarker = 50;
// Looting, killing on the ground and tying up: the commands, the animations whose reference
// point measures the reach, the fixed reach of the kill, the markers and the seek's flags.
constexpr VLcommand kLoot = VLcommand(85);
constexpr VLcommand kKill = VLcommand(69);
constexpr VLcommand kTieUp = VLcommand(114);
constexpr VLanimation kLootReach = VLanimation(122);
constexpr VLanimation kCrouchedLootReach = VLanimation(282);
constexpr VLanimation kTieReach = VLanimation(240);
constexpr uint32_t kKillReach = 40;
constexpr uint16_t kLootMarker = 51;
constexpr uint16_t kKillMarker = 11;
constexpr uint16_t kTieMarker = 32;
constexpr uint32_t kGroundSeek = 0x80000;
constexpr uint16_t kDoubleClick = 8;


bool Has(const VLPCInterface* pc, VLaction action) { return pc != nullptr && pc->HasContextualAction(action); }

// The NPC in posture `posture`.
bool InPosture(const VLElement& npc, uint32_t posture) { return npc.mpSprite->mulPosture == posture; }

}  // namespace

bool VLElementActorNPC::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const {
    if (!mbActive) {
        return false;
    }
    if (focus != kFocusWatch && focus != kFocusSingleClick && focus != kFocusContextual &&
        VLEngine::SeveralSelected()) {
        return false;
    }
    const bool recording = VLElementApproach::IsRecording();
    const bool alive = !IsDead();
    const bool campOne = GetCamp() == 1;
    bool offered = false;
    switch (focus) {
    case kFocusWatch:
        offered = !mbBlip;
        break;
    case kFocusClick: {
        const bool scroll = mpAttachedScroll != nullptr && !mbBlip && !IsOutOfOrder();
        const bool loot = !mbBlip && GetMoney() != 0 && IsOutOfOrder() && muwNetCount == 0 &&
                          !InPosture(*this, kCarried) && Has(asker, kSearch) && (!IsVIP() || vlai::IsHero(asker));
        const bool kill = !mbBlip && alive && mbUnconscious && InPosture(*this, kLying) && this->IsSoldier() &&
                          campOne && !IsVIP() && Has(asker, kKillOnGround);
        const bool tie = !mbBlip && mbUnconscious && alive && !InPosture(*this, kTied) &&
                         !InPosture(*this, kCarried) && !IsRider() && !IsVIP() && !IsBandManForest() &&
                         Has(asker, kTie);
        if (!scroll && !loot && !kill && !tie) {
            return VLElementActorHuman::IsFocusable(point, asker, focus);
        }
        offered = true;
        break;
    }
    case kFocusBow:
        offered = !recording ? !mbBlip && !IsOutOfOrder() && !(this->IsSoldier() && GetCamp() == 0)
                             : mbBlip || (alive && campOne && !this->IsCivilian() && !IsVIP());
        break;
    case kFocusHit:
        offered = !recording ? !mbBlip && !IsOutOfOrder() && campOne && !IsVIP() && !IsRider()
                             : mbBlip || (alive && campOne && !IsRider() && !IsVIP());
        break;
    case kFocusApple:
    case kFocusStone: {
        offered = !recording ? !mbBlip && this->IsSoldier() && campOne && !IsOutOfOrder()
                             : mbBlip || (this->IsSoldier() && campOne && alive);
        if (focus == kFocusStone) {
            offered = offered && !IsVIP();
        }
        break;
    }
    default:
        return VLElementActorHuman::IsFocusable(point, asker, focus);
    }
    return offered && mpSprite->IsPixelOfSprite(point, mulSpriteSurface, mbBlip);
}

VLChange* VLElementActorNPC::MouseFocus(VLPCInterface* selected) {
    const bool dead = IsDead();
    uint16_t cursor = 0;
    if (!dead && !mbUnconscious && mpAttachedScroll != nullptr) {
        cursor = kCursorScroll;
    } else if ((dead || mbUnconscious) && GetMoney() != 0 && Has(selected, kSearch)) {
        cursor = kCursorLoot;
    } else if (mbUnconscious && !dead && this->IsSoldier() && GetCamp() == 1 && !IsVIP() && InPosture(*this, kLying) &&
               Has(selected, kKillOnGround)) {
        // The dagger only over a body that a click finishes off: an enemy soldier lying knocked
        // out, no VIP (a civilian is tied up, not killed).
        cursor = kCursorKillOnGround;
    } else if (mbUnconscious && InPosture(*this, kLying) && Has(selected, kTie)) {
        // Only a body that a click ties up (one lying knocked out) shows the rope: a tied-up or
        // carried one goes on to the human's rules, which offer to carry it.
        cursor = kCursorTie;
    } else {
        return VLElementActorHuman::MouseFocus(selected);
    }
    mChange.SetAsMouseChange(cursor, 0, nullptr);
    RequestMouseOutline();
    return &mChange;
}

void VLElementActorNPC::RequestMouseOutline() {
    muwOutlineWidth = 2;
    mbOutlineRequested = true;
    mOutlineColor = OutlineColorName(2);
}

bool VLElementActorNPC::MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) {
    if (clicker == nullptr) {
        return VLElementActorHuman::MouseClicked(point, clickFlags, clicker);
    }
    VLElement* character = clicker->GetElement();
    const bool run = (clickFlags & kDoubleClick) != 0;
    const bool dead = IsDead();
    if (mpAttachedScroll != nullptr) {
        // The bearer's brain is held for the hand-over, unless its script holds it already.
        const bool locked = IsScriptLockedAI();
        auto* sequence = new VLSequence();
        if (!locked) {
            (new VLSequenceElement(1, VLcommands::kLockBrain, this))->AppendToSequence(sequence);
        }
        (new VLSequenceElementInteraction(1, kHandOver, character, this))->AppendToSequence(sequence);
        (new VLSequenceElementInteraction(1, kHandOver, this, character))->AppendToSequence(sequence);
        if (!locked) {
            (new VLSequenceElement(2, VLcommands::kUnlockBrain, this))->AppendToSequence(sequence);
        }
        auto* transfer = new VLSequenceElementGeneric(2, kTakeScroll, nullptr);
        transfer->SetProperty(kScrollField, static_cast<VLElement*>(mpAttachedScroll));
        transfer->SetProperty(kTakerField, character);
        transfer->SetProperty(kBearerField, static_cast<VLElement*>(this));
        transfer->AppendToSequence(sequence);
        clicker->AddSequenceWithSeek(sequence, run, kScrollReach, kScrollMarker, this, false);
        return true;
    }
    if ((dead || mbUnconscious) && !InPosture(*this, kCarried) && GetMoney() != 0 && Has(clicker, kSearch)) {
        const VLanimation reach = character->mpSprite->mulPosture == kCrouched ? kCrouchedLootReach : kLootReach;
        clicker->AddInteractionWithSeek(new VLSequenceElementInteraction(1, kLoot, character, this), run,
                                        VLEngine::GetReach(clicker, reach), kLootMarker, false, false, kGroundSeek);
        return true;
    }
    if (mbUnconscious && !mbBlip && !dead && this->IsSoldier() && GetCamp() == 1 && !IsVIP() &&
        InPosture(*this, kLying) && Has(clicker, kKillOnGround)) {
        clicker->AddInteractionWithSeek(new VLSequenceElementInteraction(1, kKill, character, this), run, kKillReach,
                                        kKillMarker, false, false, kGroundSeek);
        return true;
    }
    if (mbUnconscious && InPosture(*this, kLying) && Has(clicker, kTie)) {
        clicker->AddInteractionWithSeek(new VLSequenceElementInteraction(1, kTieUp, character, this), run,
                                        VLEngine::GetReach(clicker, kTieReach), kTieMarker, false, false,
                                        kGroundSeek);
        return true;
    }
    return VLElementActorHuman::MouseClicked(point, clickFlags, clicker);
}
