// One frame of a playable character's posture orders (crouching, the waiting postures, the
// outline), of carrying a body and of the shoulder pair: a companion making a step (A, postures 14
// and 15) for a climber (B, posture 16). While one of two partners drives both sprites the other
// is frozen, its sprite showing the driver's frame (SyncPartner), and it is released by being sent
// to idle.
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// The tall companion's carrying (a contextual action) plays the body's rows of its own.
constexpr VLaction kTallCarrying = VLaction(25);
// A titbit of kind 15 shows a character's waiting posture.
constexpr VLtitbitKind kWaitingMark = VLtitbitKind(15);
// A PC message selecting (22) or unselecting (23) the step (action 10).
constexpr uint32_t kStepAction = 10;
// A fall off the shoulders: 40 down, 10 a frame.
constexpr float kShoulderHeight = 40.0f;
constexpr float kFallStep = 10.0f;

VLframeProgression Progression(uint32_t mode) { return VLframeProgression(mode); }

// The mask keeps a facing within 0 to 15, also when the sum is negative: facing 2 turned by -4
// gives -2, and -2 & 15 is 14. A turn of 8 is the opposite way and -4 a quarter turn.
uint16_t Turned(uint16_t facing, int32_t by) { return static_cast<uint16_t>((facing + by) & 15); }

// A sprite that is in no sector counts as outdoors.
bool InBuildingSector(const VLSpriteInterface& sprite) {
    return sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding);
}

// Which of the two is drawn just in front of the other after a sync.
enum class InFront { Partner, Driver };

// The partner's sprite shows the driver's frame of its own row of the animation (its facing from
// the animation's entry), for as long as the driver's frame lasts; then the display order of the
// one in front is taken again just in front of the other.
void SyncPartner(VLElementActorHuman& partner, VLElementActorHuman& driver, uint32_t animation, InFront front) {
    VLSpriteInterface& sprite = *partner.mpSprite;
    sprite.DropFrameForCurrentRow();
    // The row is picked by the partner's current facing, so callers must set musDirection before
    // they sync, not just the target facing.
    sprite.ForceAnimation(VLanimation(animation), sprite.musDirection);
    // Frame index and wait counter are copied together, so the partner changes frame when the
    // driver does. Callers sync after the driver's PlayOrder, so that the partner gets this
    // frame's state and not the last one's.
    sprite.SetCurrentFrame(driver.mpSprite->GetCurrentFrame());
    sprite.SetWaitCounter(driver.mpSprite->GetWaitCounter());
    if (front == InFront::Partner) {
        sprite.ComputeDisplayOrder(&driver, false);
    } else {
        driver.mpSprite->ComputeDisplayOrder(&partner, false);
    }
}

// The partner stands where the character stands, facing `facing` (current and to turn to).
void PutOn(VLElementActorHuman& partner, const VLElementActorHuman& on, uint16_t facing) {
    VLSpriteInterface& sprite = *partner.mpSprite;
    sprite.musDirection = facing;
    sprite.musTargetDirection = facing;
    partner.SnapTo(on.mpSprite->mpointMap, true);
}

// Where a climber lands beside the companion: its standing box on the companion's current frame
// point, moved to a free place near `near` on the layer; the centre of the place found, else the
// companion's position.
KXGeoPoint2D LandingPlace(const VLElementActorHuman& climber, const VLElementActorHuman& companion,
                          const KXGeoPoint2D& near, uint16_t layer) {
    const KXGeoPoint2D at = companion.mpSprite->GetCurrentPointMap();
    // Posture 1 is asked for whatever posture the climber is in now, because it must have room to
    // stand once it is down. The box is relative to the sprite, and adding the point puts it on
    // the map.
    KXGeoBoundingBox2D box = climber.mpSprite->GetMoveBox(VLposture(1)) + KXGeoVector2D(at.x, at.y);
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    // The search moves the box itself, so its centre is read only after success. With no level, or
    // no free place, the companion's own position is the fallback.
    if (level != nullptr && level->FindAutorizedPosition(box, near, layer)) return box.GetCenter();
    return companion.mpSprite->mpointMap;
}

}  // namespace

// Returns whether the animation is one of those handled here. On false, result is left untouched,
// so the caller must not read it then.
bool VLElementActorPC::ExecutePosture(VLOrder* order, uint32_t& result) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    switch (animation) {
    case 14:
        if (PlayOrder(order, VLanimation(14)) == StatusStarted) SetStates(VLposture(10), VLactionState(0));
        // The waiting loop reports that it goes on whatever PlayOrder returned, so it does not end
        // by itself. The start is used only to set the states.
        result = StatusGoesOn;
        return true;
    case 16:
        result = ExecuteMoving(order, VLanimation(16));
        if (result == StatusStarted) SetStates(VLposture(10), VLactionState(2));
        return true;
    // Animation 326 has no playback of its own here and is shown as 134.
    case 134: case 326:
        result = static_cast<uint32_t>(sprite.PerformAction(order, VLanimation(134), Progression(1), false));
        return true;
    case 136:
        result = static_cast<uint32_t>(sprite.PerformAction(order, VLanimation(136), Progression(1), false));
        return true;
    case 135: case 137:
        result = static_cast<uint32_t>(PlayOrder(order, VLanimation(animation)));
        // The character counts as standing from the effect status on, not from the end of the
        // animation, and the waiting mark goes at the same moment.
        if (result == StatusEffect) {
            SetStates(VLposture(1), VLactionState(0));
            if (VLTitbitsInterface::mpInstance != nullptr) VLTitbitsInterface::mpInstance->RemoveTitbit(kWaitingMark, this);
        }
        return true;
    case 306:
        StartHulk(VLElement::OutlineColorName(0), 2, order->mbParam3, order->mfValue);
        // The carried body gets the same outline with the same parameters, so that the pair is
        // shown alike. The order is over in one call.
        if (mpCarriedBody != nullptr) mpCarriedBody->StartHulk(VLElement::OutlineColorName(0), 2, order->mbParam3, order->mfValue);
        result = StatusDone;
        return true;
    case 185: case 186: case 187: case 188:
        result = ExecuteCarrying(order);
        return true;
    case 128: case 129: case 130: case 180: case 181: case 182: case 199: case 200: case 201: case 249:
        result = ExecuteShoulders(order);
        return true;
    case 301:
        result = ExecuteShoulderFall(order);
        return true;
    default:
        return false;
    }
}

// Runs 185 (pick up), 186 (hold), 187 (walk) and 188 (put down, the default case). Only 185 makes
// the link to the body; the others work on mpCarriedBody and still play the carrier's animation
// when it is null.
uint32_t VLElementActorPC::ExecuteCarrying(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    const bool tall = HasContextualAction(kTallCarrying);
    const bool building = InBuildingSector(sprite);
    // The two flags set here are the carrier's own, while the outline is started on the body.
    const auto outlineBody = [this](VLElementActorHuman& body) {
        mbHulkStarted = false;
        mbHulkFadeOut = true;
        body.StartHulk(VLElement::OutlineColorName(0), 2, true, 1.0f);
    };

    if (animation == 185) {
        if (mbNewOrder) {
            VLElementActorHuman* body = AsHumanActor(order->mpElement);
            // These checks come before anything is linked, so a refused pick-up changes neither
            // the carrier nor the body.
            if (body == nullptr || mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true)) {
                return StatusImpossible;
            }
            mpCarriedBody = body;
            const uint32_t posture = body->mpSprite->mulPosture;
            // The body's posture is remembered before carrying changes it to 7. Posture 12 is
            // stored as 13 and the rest as they are, so 3 stays 3.
            mulCarriedBodyPosture = posture == 12 ? 13 : posture;
            body->SetCarrier(this);
            body->FreezeExecution();
            // The body lies a quarter turn from the carrier: with the carrier facing 6, the body
            // faces 2.
            PutOn(*body, *this, Turned(sprite.musDirection, -4));
            if (building) outlineBody(*body);
        }
        // The element is checked again on each call until the order has started, since it can
        // become invalid while the order is still waiting to begin.
        if (!order->mbStarted && (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true))) {
            return StatusImpossible;
        }
    }
    // Read only after the block above, because that block sets the field on the first frame of a
    // pick-up. Read earlier, it would miss the new body for that frame.
    VLElementActorHuman* const body = mpCarriedBody;

    switch (animation) {
    case 185: {
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(185)));
        if (body != nullptr) SyncPartner(*body, *this, tall ? 118 : 120, InFront::Partner);
        // Both change posture together at the effect status: 11 for the carrier and 7 for the
        // body.
        if (result == StatusEffect) {
            SetStates(VLposture(11), VLactionState(0));
            if (body != nullptr) body->SetStates(VLposture(7), VLactionState(0));
        }
        return result;
    }
    case 186: {
        if (mbNewOrder && body != nullptr) body->FreezeExecution();
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(186)));
        if (body != nullptr) SyncPartner(*body, *this, tall ? 119 : 121, InFront::Partner);
        if (result == StatusStarted) {
            SetStates(VLposture(11), VLactionState(0));
            if (body != nullptr) body->SetStates(VLposture(7), VLactionState(0));
        }
        return StatusGoesOn;
    }
    case 187: {
        if (mbNewOrder && body != nullptr) body->FreezeExecution();
        const uint32_t result = ExecuteMoving(order, VLanimation(187));
        if (body != nullptr) {
            const uint16_t facing = Turned(sprite.musDirection, -4);
            // While walking, the body is placed again each frame, after the move, so that it
            // follows the carrier's new position and facing. It keeps the holding animation and is
            // not matched to the walk's frames.
            PutOn(*body, *this, facing);
            body->mpSprite->ForceAnimation(VLanimation(tall ? 119 : 121), facing);
            body->mpSprite->ComputeDisplayOrder(this, false);
        }
        if (result == StatusStarted) {
            SetStates(VLposture(11), VLactionState(2));
            if (body != nullptr) body->SetStates(VLposture(7), VLactionState(0));
        }
        if (result == StatusDone) SetStates(VLposture(11), VLactionState(0));
        return result;
    }
    default: {
        if (mbNewOrder) {
            const uint32_t command = mpCurrentElement != nullptr ? uint32_t{mpCurrentElement->meCommand} : 0;
            // Entering a sword fight drops the body at once, without putting it down.
            if (command == 50) {
                DropCorpse(12, true);
                return StatusDone;
            }
            // If the element is no longer valid, the putting down is not played. The body is
            // dropped at once, except under command 102, which leaves it carried. A missing
            // element gives command 0, so it drops too.
            if (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true)) {
                if (command != 102) DropCorpse(12, true);
                return StatusDone;
            }
            if (body != nullptr) {
                body->FreezeExecution();
                // SyncPartner below picks its row from this facing, so it must be set before the
                // first sync.
                body->mpSprite->musDirection = Turned(sprite.musDirection, -4);
                if (building) outlineBody(*body);
            }
        }
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(188)));
        if (body != nullptr) SyncPartner(*body, *this, tall ? 178 : 179, InFront::Partner);
        // The body stays linked through the whole animation and is let go only at its end.
        if (result == StatusDone) DropCorpse(12, building);
        return result;
    }
    }
}

// A runs 180, 181, 182, 199, 200, 201 and 249, while B runs 128, 129 and 130. Starting 128 links
// the two both ways, A by mpCarriedBody and B by its carrier. The end of 129 or of 200 undoes both
// ends, and they must be cleared together.
uint32_t VLElementActorPC::ExecuteShoulders(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    const auto valid = [this] { return mpCurrentElement != nullptr && CheckSequenceElementValidity(mpCurrentElement, true); };
    switch (animation) {
    case 180: case 181: {
        // A makes, or ends, the step.
        if (mbNewOrder && !valid()) return StatusDone;
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(animation)));
        if (result == StatusEffect) {
            // 180 leads to the step posture 14 and selects the action; 181 leads back to standing,
            // posture 1, and unselects it.
            SetStates(VLposture(animation == 180 ? 14 : 1), VLactionState(0));
            if (animation == 180) {
                pcorders::SendPC(MSG_SELECT_ACTION, this, kStepAction);
            } else {
                pcorders::SendPC(MSG_UNSELECT_ACTION, this);
            }
        }
        return result;
    }
    case 182:
        sprite.Turn();
        if (PlayOrder(order, VLanimation(182)) == StatusStarted) SetStates(VLposture(14), VLactionState(0));
        return StatusGoesOn;
    case 128: {
        // B climbs onto A.
        auto* a = dynamic_cast<VLElementActorPC*>(order->mpElement);
        if (a == nullptr) return StatusDone;
        if (mbNewOrder) {
            if (!valid()) return StatusDone;
            a->mpCarriedBody = this;
            SetCarrier(a);
            // A is to face the side B comes from. This must be worked out before the SnapTo below,
            // which puts B on A's position and would leave a zero vector with no direction.
            const KXGeoVector2D towards = sprite.mpointMap - a->mpSprite->mpointMap;
            a->mpSprite->musTargetDirection = towards.GetSector0to15(MapYScale);
            SetStates(VLposture(16), VLactionState(0));
            a->SetStates(VLposture(15), VLactionState(0));
            SnapTo(a->mpSprite->mpointMap, true);
            a->FreezeExecution();
        }
        // B's target is taken afresh from A's current facing on each frame, always the opposite
        // one: A at 3 gives B 11.
        sprite.musTargetDirection = Turned(a->mpSprite->musDirection, 8);
        sprite.Turn();
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(128)));
        // B drives the climb and A, frozen since the first frame, shows row 183. At the end A is
        // sent to idle so that its own orders run again.
        SyncPartner(*a, *this, 183, InFront::Driver);
        if (result == StatusDone) a->Wait();
        return result;
    }
    case 130: {
        // B stands on A's shoulders.
        auto* a = dynamic_cast<VLElementActorPC*>(GetCarrier());
        if (a == nullptr) return StatusDone;
        const uint16_t facing = Turned(a->mpSprite->musDirection, 8);
        sprite.musDirection = facing;
        sprite.musTargetDirection = facing;
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(130)));
        // Here neither drives the other: B plays 130 while A has its own holding order, 199. Only
        // facing and display order are tied to A.
        sprite.ComputeDisplayOrder(a, false);
        if (result == StatusStarted) SetStates(VLposture(16), VLactionState(0));
        return StatusGoesOn;
    }
    case 199: {
        // A holds B.
        VLElementActorHuman* const b = mpCarriedBody;
        if (b != nullptr) {
            if (mbNewOrder) b->Wait();
            b->mpSprite->musDirection = Turned(sprite.musDirection, 8);
        }
        sprite.Turn();
        if (PlayOrder(order, VLanimation(199)) == StatusStarted) SetStates(VLposture(15), VLactionState(0));
        return StatusGoesOn;
    }
    case 129: {
        // B climbs down.
        auto* a = dynamic_cast<VLElementActorPC*>(GetCarrier());
        if (a == nullptr) return StatusDone;
        if (mbNewOrder) a->FreezeExecution();
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(129)));
        // The same descent can be driven from either side. Here B plays 129 and A shows 200; in
        // case 200 below, A plays 200 and B shows 129.
        SyncPartner(*a, *this, 200, InFront::Driver);
        if (result == StatusDone) {
            SetStates(VLposture(1), VLactionState(0));
            a->SetStates(VLposture(14), VLactionState(0));
            // B's own position and facing are saved around the copy of A's map data and then put
            // back. The copy comes before LandingPlace, which uses the layer.
            const KXGeoPoint2D own = sprite.mpointMap;
            const uint16_t facing = sprite.musDirection;
            CopyPositionMapEtc(a, false);
            sprite.mpointMap = own;
            sprite.musDirection = facing;
            SnapTo(own, true);
            // The landing place is left as a pending position with its flag instead of being set
            // on the sprite here.
            mPendingMapPosition = LandingPlace(*this, *a, own, sprite.musLayer);
            mbPendingMapPosition = true;
            a->Wait();
            a->mpCarriedBody = nullptr;
            mpCarrier = nullptr;
        }
        return result;
    }
    case 200: {
        // A puts B down before ending the step.
        VLElementActorHuman* const b = mpCarriedBody;
        if (b != nullptr) {
            if (mbNewOrder) b->FreezeExecution();
            b->mpSprite->musTargetDirection = Turned(sprite.musDirection, 8);
            SetPosture(VLposture(14));
        }
        sprite.Turn();
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(200)));
        if (b != nullptr) SyncPartner(*b, *this, 129, InFront::Partner);
        if (result == StatusEffect && b != nullptr) b->SetPosture(VLposture(1));
        // Mirrors the end of 129, but from A's side: the search for a free place starts near A's
        // position, and A clears both ends of the link.
        if (result == StatusDone && b != nullptr) {
            b->mPendingMapPosition = LandingPlace(*b, *this, sprite.mpointMap, sprite.musLayer);
            b->mbPendingMapPosition = true;
            b->SetPosture(VLposture(1));
            b->Wait();
            b->SetCarrier(nullptr);
            mpCarriedBody = nullptr;
        }
        return result;
    }
    case 249: {
        // A ends the step with nobody on it.
        sprite.Turn();
        const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(249)));
        if (result == StatusDone) {
            SetStates(VLposture(1), VLactionState(0));
            Wait();
            // For a character the player has selected, the action is ended by a message; otherwise
            // the current action is reset directly.
            if (IsSelectedByPlayer()) {
                pcorders::SendPC(MSG_UNSELECT_ACTION, this, kStepAction);
            } else {
                SetCurrentAction(VLaction(0));
            }
        }
        return result;
    }
    default: {
        // 201: A walks with B on its shoulders.
        VLElementActorHuman* const b = mpCarriedBody;
        // B is frozen and plays no order of its own during the walk, so its pose is started here
        // and then advanced below by PerformAction with a null order.
        if (mbNewOrder && b != nullptr) {
            b->FreezeExecution();
            b->mpSprite->ForceAnimation(VLanimation(130), 0);
            b->mpSprite->ResetSpriteFrame(false);
        }
        const uint32_t result = ExecuteMoving(order, VLanimation(201));
        if (b != nullptr) {
            PutOn(*b, *this, Turned(sprite.musDirection, 8));
            b->mpSprite->PerformAction(nullptr, VLanimation(130), Progression(0), false);
            b->mpSprite->ComputeDisplayOrder(this, false);
        }
        // Tested on each frame after the move, so the walk stops at the first place without room.
        // Returning here also skips the state changes below.
        if (!CanCarryOnShoulders()) {
            // No room above: the climber falls off, and the walk is given up.
            if (b != nullptr && mpSequenceManager != nullptr) {
                mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElementDamage(1, VLcommand(38), b, 0, 0));
            }
            return StatusImpossible;
        }
        if (result == StatusStarted) SetStates(VLposture(15), VLactionState(2));
        if (result == StatusDone) SetStates(VLposture(15), VLactionState(0));
        return result;
    }
    }
}

// The drop is counted in frames by mlCountdown, apart from animation 44. When the count reaches
// zero the order is done, whatever PlayOrder returned.
uint32_t VLElementActorPC::ExecuteShoulderFall(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    if (mbNewOrder) {
        sprite.mvIncrement3D = KXGeoVector3D(0.0f, 0.0f, -kFallStep);
        // Gives 40 * 0.1 = 4 frames. The factor is the inverse of kFallStep written out, so the
        // two must be changed together.
        mlCountdown = static_cast<int32_t>(kShoulderHeight * 0.1f);
        sprite.mulIncrementValidity = 2;
        // Starts 40 above the landing height. The countdown already runs in this first call, so
        // the heights shown are 30, 20, 10 and then the ground.
        sprite.mvPosition3D.z = order->mv3D.z + kShoulderHeight;
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
    }
    sprite.Turn();
    const uint32_t result = static_cast<uint32_t>(PlayOrder(order, VLanimation(44)));
    if (mlCountdown != 0) {
        if (--mlCountdown == 0) {
            sprite.mvIncrement3D = KXGeoVector3D(0.0f, 0.0f, 0.0f);
            // The last step takes the order's position itself and not another increment, so the
            // character ends exactly on the landing point.
            sprite.mvPosition3D = order->mv3D;
            sprite.mulPositionValidity = VLPositionInterface::Valid3D;
            sprite.ComputePositionAll();
            // The previous position is set equal to the new one, so the fall leaves no movement
            // behind it.
            sprite.mvPreviousPosition3D = sprite.mvPosition3D;
            sprite.mpointAuxiliaryB = sprite.mpointMap;
            // A dead character ends in posture 13, a living one in posture 3.
            SetStates(VLposture(IsDead() ? 13 : 3), VLactionState(0));
            return StatusDone;
        }
        sprite.mvPosition3D = sprite.mvPosition3D + sprite.mvIncrement3D;
        // Only the 3D position was changed, so it is marked as the valid one before the other
        // positions are computed from it.
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
        sprite.ComputePositionAll();
    }
    if (result == StatusStarted) SetStates(VLposture(9), VLactionState(2));
    return result;
}
