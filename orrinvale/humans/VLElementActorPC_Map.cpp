// A playable character under the mouse: what it offers to the player and to a selected companion
// (selection, climbing onto its shoulders, carrying it in its coma, healing, the shield's cover),
// the cursor it shows and what a companion's click on it does; the rest is the human's rule. Also
// the character's look of menace and the soldier guarding a captured character.
#include <cstdint>

#include "orrinvale/elements/VLElementApproach.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// Answers the mouse for a playable character, first as a target and then as the goal of a
// companion's click. IsFocusable decides whether the character can be pointed at for a given
// purpose, MouseFocus picks the cursor and outline, and MouseClicked builds the companion's walk
// and what follows it. All three look at the same states, the helping posture and the coma, so a
// change to one usually needs the others to follow. Cases they do not handle go to the human's
// version.
constexpr uint16_t kCursorCharacter = 17;
constexpr uint16_t kCursorShoulders = 99;
// A companion's click: onto the shoulders (a seek to within 8, warned, then climbing up 27 and
// 95), or carrying the comatose character away (a seek to the pick-up's reach plus 10, then 101).
constexpr VLcommand kClimbShoulders = VLcommand(27);
constexpr VLcommand kStandOnShoulders = VLcommand(95);
constexpr float kShouldersReach = 8.0f;
constexpr float kPickUpMargin = 10.0f;
constexpr VLanimation kWalk = VLanimation(6);

// A companion that is no human counts as not fighting.
bool IsFighting(VLPCInterface* pc) {
    const VLHumanInterface* human = AsHuman(pc->GetElement());
    return human != nullptr && human->IsSwordfighting();
}

}  // namespace

bool VLElementActorPC::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const {
    // With several characters selected, only selecting and the contextual focus remain possible.
    if (focus != kFocusSelect && focus != kFocusContextual && VLEngine::SeveralSelected()) {
        return false;
    }
    // Kept as a lambda so that the sprite's pixels are tested only once the other conditions hold.
    const auto pixel = [&]() { return mpSprite->IsPixelOfSprite(point, mulSpriteSurface, false); };
    const VLposture posture = mpSprite->mulPosture;
    switch (focus) {
    case kFocusSelect:
        // A character offering its shoulders is not selectable for a companion who can jump, which
        // leaves the click free for the climb under kFocusClick.
        if (!mbActive || !IsSelectable() || (posture == VLpostures::kHelpingClimb && vlhumans::Has(asker, VLactions::kJump))) {
            return false;
        }
        return pixel();
    case kFocusClick:
        if (!mbActive) {
            return false;
        }
        if (posture == VLpostures::kHelpingClimb && vlhumans::Has(asker, VLactions::kJump) && !IsFighting(asker)) {
            return pixel();
        }
        // Carrying is offered only while nobody else has a hold on the character: no net, no
        // carrier and no claiming soldier.
        if (IsOutOfOrder() && muwNetCount == 0 && mpCarrier == nullptr && mpClaimingSoldier == nullptr &&
            vlhumans::CanCarry(asker)) {
            return pixel();
        }
        return VLElementActorHuman::IsFocusable(point, asker, focus);
    case kFocusHeal:
    case kFocusHealAnywhere:
        if ((!mbActive && !vlhumans::InBuilding(*mpSprite)) || IsDead()) {
            return false;
        }
        // While a plan is being recorded these conditions are skipped, so healing can be planned
        // for a character who is at full life now.
        if (!VLElementApproach::IsRecording() &&
            (GetLifePoints() == MaxLife || IsInComa() || muwNetCount != 0 || posture == VLpostures::kCarried)) {
            return false;
        }
        return focus == kFocusHealAnywhere || pixel();
    case kFocusCover:
    case kFocusCoverAnywhere:
        if (!mbActive || IsDead()) {
            return false;
        }
        return focus == kFocusCoverAnywhere || pixel();
    default:
        return VLElementActorHuman::IsFocusable(point, asker, focus);
    }
}

VLChange* VLElementActorPC::MouseFocus(VLPCInterface* selected) {
    const bool coma = IsInComa();
    // A comatose character is kept out of the human's rule, because it may be carried away and
    // needs its own cursor below.
    if ((IsDead() || mbUnconscious) && !coma) {
        return VLElementActorHuman::MouseFocus(selected);
    }
    if (coma) {
        if (!vlhumans::CanCarry(selected)) {
            return nullptr;
        }
        mChange.SetAsMouseChange(vlhumans::kCursorCarry, 0, nullptr);
        RequestOutline();
        // The pointer leads to a member that the next call fills again, so its content holds only
        // until then.
        return &mChange;
    }
    mMouseChange.SetAsMouseChange(kCursorCharacter, 0, nullptr);
    if (selected != nullptr && mpSprite->mulPosture == VLpostures::kHelpingClimb && vlhumans::Has(selected, VLactions::kJump)) {
        RequestOutline();
        mMouseChange.SetAsMouseChange(kCursorShoulders, 0, nullptr);
    }
    return &mMouseChange;
}

void VLElementActorPC::RequestOutline() {
    muwOutlineWidth = 2;
    mbOutlineRequested = true;
    mOutlineColor = OutlineColorName(0);
}

bool VLElementActorPC::MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) {
    if (clicker == nullptr) {
        return VLElementActorHuman::MouseClicked(point, clickFlags, clicker);
    }
    const bool recording = VLElementApproach::IsRecording();
    VLanimation animation = kWalk;
    // Without a suitable animation nothing is launched, yet the click counts as handled.
    if (!VLElementApproach::ChooseAnimation(*clicker, clickFlags, recording, animation)) {
        return true;
    }
    VLElement* companion = clicker->GetElement();
    VLSequenceElementMovement* seek = nullptr;
    auto* then = new VLSequence();
    if (mpSprite->mulPosture == VLpostures::kHelpingClimb && vlhumans::Has(clicker, VLactions::kJump)) {
        seek = new VLSequenceElementMovement(1, VLcommands::kSeek, companion, animation, this, kShouldersReach, vlhumans::kSeekWarning);
        (new VLSequenceElementInteraction(1, kClimbShoulders, companion, this))->AppendToSequence(then);
        (new VLSequenceElementInteraction(2, kStandOnShoulders, companion, this))->AppendToSequence(then);
    } else if (IsInComa() && vlhumans::CanCarry(clicker)) {
        const float reach = VLEngine::GetReachExact(clicker, VLanimations::kPickUpReach) + kPickUpMargin;
        seek = new VLSequenceElementMovement(1, VLcommands::kSeek, companion, animation, this, reach, 0);
        (new VLSequenceElementInteraction(1, VLcommands::kPickUpBody, companion, this))->AppendToSequence(then);
    } else {
        // Neither case applied, so the unused sequence is deleted before the human's version takes
        // the click.
        delete then;
        return VLElementActorHuman::MouseClicked(point, clickFlags, clicker);
    }
    // The follow-up hangs on the seek, so climbing or picking up waits until the companion has
    // come within reach.
    seek->mpPostSeekSequence = then;
    auto* walk = new VLSequence();
    seek->AppendToSequence(walk);
    // Outside recording the walk starts at once; otherwise it is stored for the clicker, with a
    // note of whether the companion is to run.
    if (!recording) {
        mpSequenceManager->LaunchSequence("", 0, walk);
    } else {
        VLElementApproach::StoreRecorded(*clicker, walk, *this, 0, animation == VLanimations::kRun);
    }
    return true;
}

bool VLElementActorPC::IsObviouslyHostile() { return mpCurrentOrder != nullptr && mpCurrentOrder->meAnimation == kWalk; }
