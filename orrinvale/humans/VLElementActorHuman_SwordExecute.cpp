// One frame of a sword-fight animation: drawing and sheathing, the stance that drives the fight's
// decisions, feints and strikes with their fatigue, the guard and the riposte, the fighting steps
// that keep the distance, the finishing blow, dizziness, weakness and a rider's charge.
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"

namespace {

// Movement flags read by the fighting steps.
constexpr uint32_t kSeekPart = 0x4;
// A fighting step that finishes copies this bit into mbKeepSwordfightDistance, so a later step
// without it clears the member again.
constexpr uint32_t kKeepDistance = 0x100;
// Lets a step go on without a principal opponent, where ExecuteFightingStep would otherwise give
// it up.
constexpr uint32_t kStayInFight = 0x200;

// Both ends count. This part sets 7 for the stance, 8 and 9 for the walked and the run step, 10
// and 11 for the two guards.
bool IsFighting(uint32_t state) { return state >= 7 && state <= 11; }

}  // namespace

// The element is made only once a manager is there to take it; without one the command is dropped
// silently.
void VLElementActorHuman::LaunchOwn(VLcommand command) {
    if (mpSequenceManager != nullptr) {
        mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, command, this));
    }
}

// Returns false, with answer untouched, for an animation it does not handle. The cases that break
// share the end, where result becomes the answer; the others set answer themselves. In the helpers
// here 1 marks the start, 0 the effect frame and 3 the end.
bool VLElementActorHuman::ExecuteSword(VLOrder* order, uint32_t& answer) {
    const uint32_t animation = order->meAnimation;
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    const auto facePrincipal = [&] {
        if (principal != nullptr) Face(principal);
    };
    int32_t result = 0;
    switch (animation) {
    case 52:
        // The state changes once, on the order's first tick; later ticks just turn and play.
        if (mbNewOrder) {
            if (order->mpElement != nullptr) Face(order->mpElement);
            SetStates(VLposture(1), VLactionState(7));
        }
        answer = static_cast<uint32_t>(TurnAndPlay(order, VLanimation(52)));
        return true;
    case 53:
        // State 0 is set as the sheathing starts, not when it ends, so IsFighting already fails
        // for him while the animation still plays.
        if (mbNewOrder) SetStates(VLposture(1), VLactionState(0));
        answer = static_cast<uint32_t>(TurnAndPlay(order, VLanimation(53)));
        return true;
    case 54:
        facePrincipal();
        TurnAndPlay(order, VLanimation(54));
        // The tests stop at the first that holds: an observing soldier does not look at the hint,
        // and a hint that was taken up leaves no room for a fight decision in the same tick.
        if (!IsSoldierObservingSwordfight() && !EvaluateSmalltalkHint()) EvaluateSwordfight();
        // The result of TurnAndPlay is dropped on purpose of the stance: it goes on until
        // something else replaces it, however often its animation runs out.
        answer = VLElementActor::StatusGoesOn;
        return true;
    case 96:
        result = PlayOrder(order, VLanimation(96));
        if (result == 1) SetStates(VLposture(1), VLactionState(7));
        break;
    // These four feints aim at the order's element; the next four pass false and so have no target
    // at their effect frame.
    case 59: case 60: case 63: case 64:
        result = ExecuteFeint(order, true);
        break;
    case 61: case 62: case 65: case 66:
        result = ExecuteFeint(order, false);
        break;
    case 67: case 68: case 69: case 70: case 71: case 72: case 73: case 74: case 75:
        result = ExecuteStrike(order);
        break;
    case 76:
        result = PlayOrder(order, VLanimation(76));
        // Only a fully raised guard counts as one. The 30 is counted down by ExecuteGuard, one per
        // tick.
        if (result == 3) {
            SetStates(VLposture(1), VLactionState(10));
            muwGuardCountdown = 30;
        }
        break;
    case 77:
        answer = ExecuteGuard(order);
        return true;
    case 78: case 79:
        result = PlayOrder(order, VLanimation(animation));
        if (result == 3) SetStates(VLposture(1), VLactionState(7));
        break;
    case 320:
        answer = ExecuteHintedGuard(order);
        return true;
    case 303: case 304:
        answer = ExecuteFightingStep(order);
        return true;
    case 100:
        answer = ExecuteFinishingBlow(order);
        return true;
    case 101:
        result = ExecuteWeakness(order, VLanimation(101));
        break;
    case 103:
        // The stars and the word to the opponents belong to the first tick; repeated each tick
        // they would pile up. Only opponents that are soldiers are told.
        if (mbNewOrder) {
            if (VLTitbitsInterface::mpInstance != nullptr) {
                KXGeoPoint3D stars;
                ComputeStarsPoint(stars);
                VLTitbitsInterface::mpInstance->AddTitbit(stars, mpSprite->musLayer, VLtitbitKind(2), this, 0, nullptr,
                                                         false, 0xFFFFFFFF);
            }
            for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
                VLElementActorHuman* opponent = mlistOpponents[i].mpOpponent;
                if (AsSoldier(opponent) != nullptr) opponent->TellBrain(MakeStimulus(VLstimulusType(56)));
            }
        }
        result = PlayOrder(order, VLanimation(103));
        if (result == 1) SetStates(VLposture(1), VLactionState(7));
        // His own brain hears of the end with 57, as the opposing soldiers heard of the start with
        // 56.
        if (result == 3 && AsSoldier(this) != nullptr) TellBrain(MakeStimulus(VLstimulusType(57)));
        break;
    default:
        return false;
    }
    answer = static_cast<uint32_t>(result);
    return true;
}

// Turns to the target, or else to the principal opponent, and plays the animation. The effect
// frame either launches damage or plays a sound, and the end gives back some fatigue. Without a
// principal opponent he is not turned to the target either.
int32_t VLElementActorHuman::ExecuteFeint(VLOrder* order, bool atTarget) {
    const uint32_t animation = order->meAnimation;
    VLElement* const target = atTarget ? order->mpElement : nullptr;
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal != nullptr) {
        if (target != nullptr) {
            Face(target);
        } else {
            Face(principal);
        }
    }
    const int32_t result = TurnAndPlay(order, VLanimation(animation));
    if (result == 1) SetStates(VLposture(1), VLactionState(7));
    // A feint without a target passes its effect frame with neither damage nor sound.
    if (result == 0 && target != nullptr) {
        const KXGeoVector2D v(target->mpSprite->mvPosition3D.x - mpSprite->mvPosition3D.x,
                              target->mpSprite->mvPosition3D.y - mpSprite->mvPosition3D.y);
        KXGeoVector2D facing;
        facing.SetSector0to15(static_cast<uint8_t>(target->mpSprite->musDirection & 15), MapYScale);
        VLElementActor* const actor = target->IsActor() ? AsActor(target) : nullptr;
        // The product is positive when the target looks away from this human: with v (10, 0) and a
        // facing of (1, 0) it is 10. So the feint lands on a fighter whose back is turned, and in
        // other cases is at most heard.
        if (actor != nullptr && facing * v > 0.0f && IsFighting(actor->mulActionState)) {
            if (mpSequenceManager != nullptr) {
                // Animations 60 and 64 give strike 12, and 59 and 63 give 13.
                const bool low = animation == 60 || animation == 64;
                mpSequenceManager->LaunchSequenceElement(
                    "", 0,
                    new VLSequenceElementDamage(1, VLcommand(39), target, this, mpSword, VLswordStrike(low ? 12 : 13)));
            }
        } else if (principal != nullptr && principal->GetPrincipalOpponent() == this &&
                   VLSoundInterface::mpInstance != nullptr) {
            VLSoundInterface::mpInstance->PlayStrikeFx(VLStrikeKind(0), GetWeaponMaterial(),
                                                       principal->GetWeaponMaterial(), mpSprite->mpointMap);
        }
    }
    if (result == 3) {
        // The relief is capped at the fatigue left, as the unsigned member would wrap below zero.
        // With an endurance of 80 and a fatigue of 5, the relief of 8 is cut to 5 and leaves 0.
        const uint16_t relief = static_cast<uint16_t>(GetEndurance() / 10);
        muwFatigue = static_cast<uint16_t>(muwFatigue - (relief < muwFatigue ? relief : muwFatigue));
    }
    return result;
}

// The animation gives the strike, and the sword gives the strike's kind, which picks the
// execution. Kinds from 3 up, the half and full circles, share the default.
int32_t VLElementActorHuman::ExecuteStrike(VLOrder* order) {
    const VLanimation animation = order->meAnimation;
    const VLswordStrike strike = GetSwordStrikeFromAnimation(animation);
    const VLSword& sword = GetSwordOrNone();
    int32_t result;
    switch (sword.GetStrikeKind(strike)) {
    case 0: result = ExecuteStraightSwordStrike(order, animation, strike); break;
    case 1: result = ExecuteLateralSwordStrike(order, animation, strike); break;
    case 2: result = ExecutePushSwordStrike(order, animation, strike); break;
    default: result = ExecuteCircleSwordStrike(order, animation, strike); break;
    }
    if (result == 1) {
        SetStates(VLposture(1), VLactionState(7));
        // The possible victims are warned at the start, ahead of the effect frame. The true asks
        // the full circle to allow for humans who are stepping.
        KXList<VLElementActorHuman*> victims;
        GetPossibleVictimsOfSwordStrike(victims, strike, true);
        for (int32_t i = 0; i < victims.GetSize(); ++i) victims[i]->WarnForStrike(this);
    }
    // The strike's energy is charged at its end, so a strike broken off before that adds no
    // fatigue here.
    if (result == 3) muwFatigue = static_cast<uint16_t>(muwFatigue + sword.GetStrikeEnergy(strike));
    return result;
}

// Holds the guard while muwGuardCountdown lasts. Under command 53 it ends itself with StatusDone;
// otherwise it launches command 54 and keeps answering StatusGoesOn.
uint32_t VLElementActorHuman::ExecuteGuard(VLOrder* order) {
    if (VLElementActorHuman* principal = GetPrincipalOpponent()) Face(principal);
    const int32_t result = TurnAndPlay(order, VLanimation(77));
    const bool hinted = GetCommand() == 53;
    if (result == 1) SetStates(VLposture(1), VLactionState(hinted ? 11 : 10));
    muwGuardCountdown = static_cast<uint16_t>(muwGuardCountdown - 1);
    // The signed reading matters: a countdown already at 0 wraps to 65535, which reads as -1 and
    // still ends the guard. From 30, the thirtieth tick brings it to 0.
    if (static_cast<int16_t>(muwGuardCountdown) < 1) {
        if (hinted) return VLElementActor::StatusDone;
        LaunchOwn(VLcommand(54));
    }
    if (AsSoldier(this) != nullptr) {
        mOutlineColor = VLElement::OutlineColorName(4);
        muwOutlineWidth = 2;
        mbOutlineRequested = true;
    }
    return VLElementActor::StatusGoesOn;
}

// Plays the same raising as animation 76 but takes state 11 at the start, then times the hold by
// the opponent's blow instead of a fixed 30.
uint32_t VLElementActorHuman::ExecuteHintedGuard(VLOrder* order) {
    const int32_t result = PlayOrder(order, VLanimation(76));
    if (result == 1) {
        SetStates(VLposture(1), VLactionState(11));
        return VLElementActor::StatusStarted;
    }
    if (result != 3) return static_cast<uint32_t>(result);
    if (VLElementActorHuman* principal = GetPrincipalOpponent()) {
        // The hold is the opponent's remaining time less what animation 79 needs to reach its own
        // action, so both actions fall together. If he needs 20 frames and 79 needs 8, the guard
        // holds 12. A result of zero or less becomes 1, which ExecuteGuard uses up in one tick.
        const int32_t hold = principal->mpSprite->GetFramesFromNowTillActionDone() -
                             mpSprite->GetFramesFromStartTillActionDone(VLanimation(79));
        muwGuardCountdown = static_cast<uint16_t>(hold > 0 ? hold : 1);
    } else {
        muwGuardCountdown = 30;
    }
    return VLElementActor::StatusDone;
}

uint32_t VLElementActorHuman::ExecuteFightingStep(VLOrder* order) {
    const bool run = order->meAnimation == 304;
    VLSequenceElement* const element = mpCurrentElement;
    // The kind is checked before the cast. An element of another kind, or none, gives flags of 0:
    // a plain motion, no seeking, no distance kept.
    const auto* move = element != nullptr && element->mucKind == VLSequenceElement::KindMovement
                           ? static_cast<const VLSequenceElementMovement*>(element)
                           : nullptr;
    const uint32_t flags = move != nullptr ? move->mulFlags : 0;
    VLElementActorHuman* principal = GetPrincipalOpponent();
    // With nobody left to fight the step is given up, unless the element has priority 0 or carries
    // kStayInFight. The priority is read before Stop, and the element is not used afterwards.
    if (principal == nullptr && element != nullptr && element->mePriority != 0 && (flags & kStayInFight) == 0) {
        if (element->mePriority > 4) Stop(VLpriority(5));
        LaunchOwn(VLcommand(51));
        if (AsSoldier(this) != nullptr) TellBrain(MakeStimulus(VLstimulusType(24)));
        return VLElementActor::StatusImpossible;
    }
    const VLanimation step = FaceOpponent(order->mptTarget, run);
    const VLmotionMethod method = VLmotionMethod(run ? 3 : 1);
    int32_t result;
    if ((flags & kSeekPart) == 0) {
        const float speed = element != nullptr ? element->GetSpeedFactor() : 1.0f;
        result = mpSprite->PerformMotion(order, SecondOrder(), step, method, speed, VLframeProgression(0), false);
    } else {
        result = static_cast<int32_t>(PerformSeek(order, SecondOrder(), step, method));
    }
    QuitSwordfightWithFarOpponents();
    // The principal opponent is asked for again, since leaving the far opponents may have removed
    // the one read above.
    principal = GetPrincipalOpponent();
    if (result == 1) {
        SetStates(VLposture(1), VLactionState(run ? 9 : 8));
        // Stepping gives up the smalltalk initiative. It passes to the principal opponent only if
        // he has this human as his own principal too.
        mbSmalltalkInitiative = false;
        if (principal != nullptr && principal->GetPrincipalOpponent() == this) {
            principal->mbSmalltalkStarted = true;
            principal->mbSmalltalkInitiative = true;
        }
    } else if (result == 3) {
        mbKeepSwordfightDistance = (flags & kKeepDistance) != 0;
        if (principal != nullptr && principal->GetPrincipalOpponent() == this) {
            const float d = GetDistanceTo(principal);
            // Command 70 follows only if the distance lies between the same two bounds for both
            // swords, so a longer blade on one side is not enough.
            if (GetSwordOrNone().IsDistanceBetween(d, VLWeaponDistance(2), VLWeaponDistance(3)) &&
                principal->GetSwordOrNone().IsDistanceBetween(d, VLWeaponDistance(2), VLWeaponDistance(3))) {
                LaunchOwn(VLcommand(70));
            }
        }
    }
    return static_cast<uint32_t>(result);
}

uint32_t VLElementActorHuman::ExecuteFinishingBlow(VLOrder* order) {
    mpSprite->Turn();
    const int32_t result = mpSprite->PerformAction(order, VLanimation(100), VLframeProgression(0), mbNewOrder);
    // Checked after the animation has moved on and before the target is used: an element no longer
    // valid ends the blow without an effect.
    if (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, false)) return VLElementActor::StatusDone;
    VLElement* const target = order->mpElement;
    if (result == 1) {
        SetStates(VLposture(1), VLactionState(7));
        Face(target);
    }
    // The interaction is launched at the effect frame, not at the start, so a blow broken off
    // earlier leaves the target alone.
    if (result == 0 && target != nullptr && mpSequenceManager != nullptr) {
        mpSequenceManager->LaunchSequenceElement("", 0,
                                                 new VLSequenceElementInteraction(1, VLcommand(74), target, this));
    }
    return static_cast<uint32_t>(result);
}
