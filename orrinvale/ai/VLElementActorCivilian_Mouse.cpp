// The civilian under the mouse of the player: a beggar whom one of the named band pays with the
// band's money (the purse cursor, the walk over and the payment), never the target of a
// strangling but as a blip of a recorded quick action; the NPC's rules for the rest.
#include <cstdint>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElementApproach.h"
#include "orrinvale/engine/VLChange.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// The band's money, and what a payment takes of it at least.
constexpr VLCampaignValue kBandMoney = VLCampaignValue(1);
constexpr int32_t kAlms = 50;
// Cursors: the purse, and the empty purse.
constexpr uint16_t kCursorPay = 103;
constexpr uint16_t kCursorNoMoney = 104;
// The payment: the character's command, its seek's reach and marker.
constexpr VLcommand kPay = VLcommand(113);
constexpr uint32_t kPayReach = 0;
constexpr uint16_t kPayMarker = 36;

// One of the named band (a VIP among the playable characters).
bool IsNamedBand(VLPCInterface* pc) {
    const VLHumanInterface* human = pc != nullptr ? AsHuman(pc->GetElement()) : nullptr;
    return human != nullptr && human->IsVIP();
}

int32_t BandMoney() {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    return campaign != nullptr ? campaign->GetValue(kBandMoney) : 0;
}

// The civilians' cursor record, made on first use and shared by all.
VLChange& SharedChange() {
    static VLChange change;
    return change;
}

}  // namespace

bool VLElementActorCivilian::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const {
    if (!mbActive) {
        return false;
    }
    if (focus != kFocusWatch && focus != kFocusSingleClick && focus != kFocusContextual &&
        VLEngine::SeveralSelected()) {
        return false;
    }
    const bool recording = VLElementApproach::IsRecording();
    if (!recording && mpAttachedScroll != nullptr) {
        return VLElementActorNPC::IsFocusable(point, asker, focus);
    }
    if (focus == kFocusClick) {
        if (!IsBeggar() || mbBlip || IsOutOfOrder() || !IsNamedBand(asker)) {
            return VLElementActorNPC::IsFocusable(point, asker, focus);
        }
        // Not while it is being paid.
        const VLanimation playing = mpSprite->GetCurrentAnimation();
        if (playing == kBeggingStart || playing == kBeggingReveal || playing == kBeggingEnd) {
            return false;
        }
        return mpSprite->IsPixelOfSprite(point, mulSpriteSurface, false);
    }
    if (focus == kFocusStrangle) {
        return recording && mbBlip && mpSprite->IsPixelOfSprite(point, mulSpriteSurface, true);
    }
    return VLElementActorNPC::IsFocusable(point, asker, focus);
}

VLChange* VLElementActorCivilian::MouseFocus(VLPCInterface* selected) {
    if (IsDead() || mbUnconscious || !IsBeggar() || !IsNamedBand(selected)) {
        return VLElementActorNPC::MouseFocus(selected);
    }
    VLChange& change = SharedChange();
    if (BandMoney() < kAlms) {
        change.SetAsMouseChange(kCursorNoMoney, 0, nullptr);
    } else {
        change.SetAsMouseChange(kCursorPay, 0, nullptr);
        RequestMouseOutline();
    }
    return &change;
}

bool VLElementActorCivilian::MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) {
    if (clicker == nullptr || IsDead() || mbUnconscious || mpAttachedScroll != nullptr || !IsBeggar() ||
        !IsNamedBand(clicker)) {
        return VLElementActorNPC::MouseClicked(point, clickFlags, clicker);
    }
    if (BandMoney() < kAlms) {
        return false;
    }
    auto* pay = new VLSequenceElementInteraction(1, kPay, clicker->GetElement(), this);
    clicker->AddInteractionWithSeek(pay, (clickFlags & 8) != 0, kPayReach, kPayMarker, true, true, 0);
    muwBeggarSilence = kPaidBeggarSilence;
    return true;
}
