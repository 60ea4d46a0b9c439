// The soldier's orders: the priorities, translations and transitions of his own commands, and the
// execution of his own animations (the stances and the walks in them, the looks, the wasp's runs,
// money, ale, the bow, the rider's charge).
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

using Element = VLSequenceElement;
using pcorders::Append;
using pcorders::TargetOf;

// The upright posture, which the stance, its walks and most of his own commands need.
constexpr uint32_t kStance = 1;
constexpr uint32_t kLadderOrWall = 4;
// The posture of the lowered bowman: animations 207 and 234 lead into it, 208 and 235 out of it.
constexpr uint32_t kBowDown = 19;
// The objects a soldier picks up: a purse and a coin; kind 9 is the NPC's.
constexpr uint32_t kPurse = 7;
constexpr uint32_t kNPCsObject = 9;
constexpr VLremark kAlarmRemark = VLremark(6);
constexpr VLremark kWaspRemark = VLremark(25);
constexpr uint16_t kLateVoiceFrame = 40;

// The status constants are unsigned while playing and moving return signed values; the cast lets
// them be compared in one type.
int32_t AsStatus(uint32_t status) { return static_cast<int32_t>(status); }

// The walks, steps and turn of the stance.
constexpr uint32_t kStanceWalk = 143;
constexpr uint32_t kStanceRun = 151;
constexpr uint32_t kStanceTurn = 150;
// A command, not an animation: ExecuteMoving compares it with GetCommand to turn fast.
constexpr uint32_t kFastTurn = 28;
// The stance's steps for the plain ones, and the action state each leaves him in.
struct StanceStep {
    uint16_t muwAnimation;
    uint16_t muwStance;
    uint16_t muwActionState;
};
// Each row gives the plain animation, the stance's own and the action state at its end: plain 9
// becomes 149 and leaves state 3. Every animation of the first group in ExecuteMoving needs a row,
// since the row found is used there without a null test.
constexpr StanceStep kStanceSteps[] = {{5, 144, 0}, {8, 146, 0}, {9, 149, 3},
                                       {11, 147, 2}, {12, 148, 0}, {51, 145, 3}};
const StanceStep* FindStanceStep(uint32_t animation) {
    for (const StanceStep& step : kStanceSteps)
        if (step.muwAnimation == animation) return &step;
    return nullptr;
}
// A movement that follows another element, and one that reports each loop of a gallop.
constexpr uint32_t kSeekFlag = 0x4;
constexpr uint32_t kGallopReports = 0x4000;
// The sword charge: the strike it lands, the sword fight it opens and the damage it deals.
constexpr VLswordStrike kChargeStrike = VLswordStrike(9);
constexpr uint32_t kEnterSwordfight = 50;
constexpr uint32_t kSwordDamage = 39;

}  // namespace

// Priorities and translations ----------------------------------------------------------------------------

VLpriority VLElementActorSoldier::DeterminePriority(VLSequenceElement* element) {
    // A priority already decided stands; only an undecided element is ranked by its command.
    if (element->mePriority != Element::PriorityUndecided) return element->mePriority;
    switch (static_cast<uint32_t>(element->meCommand)) {
    case 84: case 138: case 139: case 140: case 141: case 142: case 144:
        return VLpriority(8);
    case 137:
        return VLpriority(7);
    default:
        return VLElementActorNPC::DeterminePriority(element);
    }
}

// Appends to the element the orders that carry out a command. A `command` other than 0 replaces
// the element's own, which lets the transitions put another command's orders into the same
// element, such as leaving the stance before a wasp run.
void VLElementActorSoldier::Translate(VLSequenceElement* element, VLcommand command) {
    const uint32_t what = command != 0 ? static_cast<uint32_t>(command) : static_cast<uint32_t>(element->meCommand);
    const bool stance = mbAttentiveStance;
    switch (what) {
    case 36: Append(element, 234); return;
    case 37: Append(element, 235); return;
    case 70:
        Say(kAlarmRemark, 0);
        Append(element, 96);
        return;
    case 84: {
        VLElement* target = TargetOf(element);
        const auto* object = dynamic_cast<VLElementObject*>(target);
        // A target that is no object counts as kind 0. A kind that matches none of the branches
        // gets no order here.
        const uint32_t kind = object != nullptr ? static_cast<uint32_t>(object->mObjectType) : 0;
        if (kind == kPurse || kind == VLobjectTypes::kCoin) {
            Append(element, 126, target);
        } else if (kind == kNPCsObject) {
            VLElementActorNPC::Translate(element, command);
        }
        return;
    }
    case 131:
        // The posture asked is the element's, which the transitions may already have changed, not
        // the sprite's. When he is not upright, or has the stance already, there is nothing to
        // play: the element is finished at once and the flag set directly.
        if (element->mePosture != kStance || stance) {
            element->SetState(Element::StateFinished, Element::LaterLevels);
            mbAttentiveStance = true;
        } else {
            // The flag is not set yet; animation 141 sets it on its action frame or at its end.
            Append(element, 141);
        }
        return;
    case 132:
        // Only the posture decides here: an upright soldier plays 142 even if he is not in the
        // stance.
        if (element->mePosture != kStance) {
            element->SetState(Element::StateFinished, Element::LaterLevels);
            mbAttentiveStance = false;
        } else {
            Append(element, 142);
        }
        return;
    case 133: Append(element, 233); return;
    case 134: Append(element, 207); return;
    // Both looks have a version for the stance, so that he need not leave it to look aside.
    case 135: Append(element, stance ? 205 : 203); return;
    case 136: Append(element, stance ? 204 : 202); return;
    case 137: {
        // The profile gives the number of runs, none without a profile, and the apple smell
        // doubles it: 3 become 6.
        uint32_t runs = mpProfile != nullptr ? mpProfile->muwOrderValue : 0;
        if (mulAppleSmell != 0) runs *= 2;
        // On a ladder or wall the fall is appended first, as the runs need him on the ground.
        if (mpSprite->mulPosture == kLadderOrWall) TranslateLadderWallFall(element);
        VLStimulus wasp = MakeStimulus(EVENT_WASP);
        // The brain hears of the wasp during translation, before any run is played.
        Think(wasp);
        for (uint32_t run = 0; run < runs; ++run) Append(element, 166);
        return;
    }
    // The guard (52) brings action state 7 and 153 leads on to 15; command 139 goes back the
    // opposite way, 154 returning to 7 before 53 follows.
    case 138: Append(element, 52); Append(element, 153); return;
    case 139: Append(element, 154); Append(element, 53); return;
    case 140: Append(element, 216); return;
    case 141: Append(element, 165, TargetOf(element)); return;
    case 142: Append(element, 163); return;
    case 160: case 161: case 169: {
        // A timed wait (160) of his own lasts the generic element's property 2, in frames.
        const auto startWait = [&] {
            // The kind is tested before the cast, as only a generic element has the property.
            // Commands 161 and 169 share this case but leave the countdown alone.
            if (what != 160 || element->mucKind != Element::KindGeneric) return;
            mlCountdown = static_cast<VLSequenceElementGeneric*>(element)->GetPropertyAsInteger(VLfield(2));
        };
        // The stance has its own waiting animation, used only when he is upright, in action state
        // 0, conscious and alive. Otherwise the bow-down posture is tried, then the NPC's waiting.
        if (stance && mpSprite->mulPosture == kStance && mulActionState == 0 && !IsConcussed() && !IsDead()) {
            startWait();
            Append(element, 140);
            return;
        }
        if (mpSprite->mulPosture == kBowDown) {
            startWait();
            // The element's action state picks the wait in the bow-down posture: 236 for states 4
            // and 6, 209 for the rest.
            Append(element, element->meActionState == 4 || element->meActionState == 6 ? 236 : 209);
            return;
        }
        VLElementActorNPC::Translate(element, command);
        return;
    }
    default:
        VLElementActorNPC::Translate(element, command);
        return;
    }
}

void VLElementActorSoldier::GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                                               uint32_t& finalAction) {
    // Every one of them needs the soldier upright. The bent stance (50) keeps a drawn sword: a
    // soldier already fighting who takes it again stays in his fight. Leaving the attentive stance
    // (132, 133) and leaving action state 15 (139) keep what they leave, or they would leave it
    // twice; 134 stays in the bow-down posture.
    switch (static_cast<uint32_t>(element->meCommand)) {
    // Bit 0x80 of the action flags keeps the attentive stance and bit 0x1 without it leaves the
    // stance. In the final flags 0x80 takes the stance if he is not in it. Cases that do not write
    // finalAction leave the caller's value.
    case 50: action = 0xa0; posture = 0x1; finalAction = 0x80; return;
    case 131: action = 0xe1; posture = 0x1; return;
    case 132: case 133: action = 0x81; posture = 0x1; finalAction = 0x80; return;
    case 84: case 135: case 136: case 138: case 140: case 141: action = 0x81; posture = 0x1; return;
    // The action flags lack 0x80, so MakeActionTransition takes him out of the stance before he
    // runs from the wasp.
    case 137: action = 0x1; posture = 0x1; return;
    case 139: action = 0x881; posture = 0x1; return;
    // 0x4001 joins the upright bit with 0x4000, which tells MakePostureTransition not to raise a
    // soldier already in the bow-down posture.
    case 134: action = 0x81; posture = 0x4001; return;
    default: VLElementActorNPC::GetTransitionFlags(element, action, posture, finalAction); return;
    }
}

bool VLElementActorSoldier::MakePostureTransition(uint32_t flags, VLSequenceElement* element) {
    if (mpSprite->mulPosture != kBowDown) return VLElementActorNPC::MakePostureTransition(flags, element);
    // Posture flags 0x1 make him rise with 208; 0x4001 leaves him down.
    if ((flags & 0x1) != 0 && (flags & 0x4000) == 0) {
        Append(element, 208);
        // The element's posture is updated at once, though 208 plays later, so that the
        // translation after it reckons with an upright soldier.
        element->mePosture = VLposture(kStance);
    }
    return true;
}

bool VLElementActorSoldier::MakeActionTransition(uint32_t flags, VLSequenceElement* element) {
    // Action flags 0x1 append the leaving of the stance, 0x81 do not. It comes before the weapon's
    // transitions, so its orders stand first in the element.
    if (mbAttentiveStance && (flags & 0x1) != 0 && (flags & 0x80) == 0) Translate(element, VLcommand(132));
    // State 6 is the one animation 234 leaves him in, with the bow ready; the human's transitions
    // handle the other states.
    if (mulActionState != 6) return VLElementActorHuman::MakeActionTransition(flags, element);
    // Bit 0x10000 keeps him as he is: flags 0x10001 append nothing.
    if ((flags & 0x10001) == 0x1) {
        Translate(element, VLcommand(37));
        const bool keepBow = (flags & 0x8) != 0;
        // The bow is first lowered by 37, and only then does 32 follow, unless bit 0x8 asks to
        // keep it. The element's state is set to match: 4 with the bow kept, as 235 leaves it,
        // else 0.
        if (!keepBow) Translate(element, VLcommand(32));
        element->meActionState = VLactionState(keepBow ? 4 : 0);
    }
    return true;
}

bool VLElementActorSoldier::MakeFinalActionTransition(uint32_t flags, VLSequenceElement* element) {
    // The bits are tested in order and the first match returns, so taking the stance comes before
    // the bow's bit 0x200.
    if ((flags & 0x80) != 0 && !mbAttentiveStance) {
        Translate(element, VLcommand(131));
        return true;
    }
    // In the stance this bit needs no order, and the human's transition is not asked.
    if ((flags & 0x4) != 0 && mbAttentiveStance) return true;
    if ((flags & 0x200) != 0) {
        switch (static_cast<uint32_t>(element->meActionState)) {
        // From action state 0 the bow needs 29 before it can be readied by 36; from 4 or 5 it
        // needs 36 alone. Other states add no order, but the element's state becomes 5 all the
        // same.
        case 0: Translate(element, VLcommand(29)); Translate(element, VLcommand(36)); break;
        case 4: case 5: Translate(element, VLcommand(36)); break;
        default: break;
        }
        element->meActionState = VLactionState(5);
        return true;
    }
    return VLElementActorHuman::MakeFinalActionTransition(flags, element);
}

// Execution ---------------------------------------------------------------------------------------------------

uint32_t VLElementActorSoldier::Execute(VLOrder* order) {
    // A frozen soldier keeps his order unfinished, so it carries on when he is released; a null
    // order counts as done.
    if (mbFrozen) return StatusGoesOn;
    if (order == nullptr) return StatusDone;
    uint32_t result = StatusGoesOn;
    // The soldier's own animations are asked first, then the moving ones. `result` counts only
    // when one of them returns true; otherwise the NPC carries out the order.
    if (ExecuteSoldier(order, result) || ExecuteMoving(order, result)) return result;
    return VLElementActorNPC::Execute(order);
}

bool VLElementActorSoldier::ExecuteSoldier(VLOrder* order, uint32_t& result) {
    const auto play = [&](uint32_t animation) { return PlayOrder(order, VLanimation(animation)); };
    // Plays; on its action frame or at its end the states become those.
    const auto playInto = [&](uint32_t animation, uint32_t posture, uint32_t actionState) {
        const int32_t status = play(animation);
        // Setting the states at both moments reaches them even if the animation ends without
        // reporting an action frame.
        if (status == AsStatus(StatusEffect) || status == AsStatus(StatusDone)) {
            SetStates(VLposture(posture), VLactionState(actionState));
        }
        result = static_cast<uint32_t>(status);
        return true;
    };
    // Plays; when finished the states become those.
    const auto playThen = [&](uint32_t animation, uint32_t posture, uint32_t actionState) {
        const int32_t status = play(animation);
        if (status == AsStatus(StatusDone)) SetStates(VLposture(posture), VLactionState(actionState));
        result = static_cast<uint32_t>(status);
        return true;
    };
    const auto stanceFlag = [&](uint32_t animation, bool on) {
        const int32_t status = play(animation);
        // This is where the stance really changes; until then the flag shows the old one while the
        // animation plays.
        if (status == AsStatus(StatusEffect) || status == AsStatus(StatusDone)) mbAttentiveStance = on;
        result = static_cast<uint32_t>(status);
        return true;
    };
    const auto viewing = [&](uint32_t animation, uint8_t atStart) {
        const int32_t status = play(animation);
        // The view changes when the look begins and goes back to status 1 on the action frame, not
        // at the end.
        if (status == AsStatus(StatusStarted)) SetViewStatus(atStart);
        if (status == AsStatus(StatusEffect)) SetViewStatus(1);
        result = static_cast<uint32_t>(status);
        return true;
    };
    const uint32_t animation = order->meAnimation;
    switch (animation) {
    case 3:
        // He waits plainly although the stance is wanted, so the command is launched again. The
        // question to the manager keeps a new one from being launched on every frame while one is
        // pending. Returning false leaves the playing of 3 to the others.
        if (mbAttentiveMode && (mpSequenceManager == nullptr ||
                                !mpSequenceManager->SequenceElementIsAboutToBeLaunched(this, VLcommand(131)))) {
            LaunchOwnCommand(VLcommand(131));
        }
        return false;
    case 110: {
        const int32_t status = play(110);
        if (status == AsStatus(StatusStarted)) SetStates(VLposture(1), VLactionState(7));
        // The brain is told only when the animation is over, so its answer does not cut it short.
        if (status == AsStatus(StatusDone)) TellBrain(MakeStimulus(EVENT_AFTER_COMBAT_INJURY));
        result = static_cast<uint32_t>(status);
        return true;
    }
    case 126: {
        VLElement* target = order->mpElement;
        // Money already out of the world (another took it first, before he set about it or while
        // he bent for it) is nobody's to pocket again: the pick-up ends there.
        const auto gone = [&] {
            SetStates(VLposture(1), VLactionState(0));
            order->mpElement = nullptr;
            result = StatusDone;
            return true;
        };
        // The first of two tests: this one is for money gone before he starts, the one on the
        // action frame for money taken while he turns or bends.
        if (mbNewOrder && (target == nullptr || !target->mbActive)) return gone();
        if (mbNewOrder) VLElementActorHuman::Face(target);
        const int32_t status = TurnAndPlay(order, VLanimation(122));
        if (status == AsStatus(StatusEffect) && target != nullptr) {
            if (!target->mbActive) return gone();
            const auto* object = dynamic_cast<VLElementObject*>(target);
            const uint32_t kind = object != nullptr ? static_cast<uint32_t>(object->mObjectType) : 0;
            if (kind == kPurse || kind == VLobjectTypes::kCoin) {
                // A purse is worth the coin value times its quantity, a coin the value once; a
                // purse of 10 brings ten coin values.
                mulMoney += kind == kPurse ? vlai::kCoinValue * object->muwQuantity : vlai::kCoinValue;
                // Out of the world; the engine keeps it, as everything taken during play, and
                // deletes it with the level.
                if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->RemoveElement(target, false, true);
                // The order lets go of the removed object, so the remaining frames find no target
                // and cannot pocket it twice.
                order->mpElement = nullptr;
            }
        }
        if (status == AsStatus(StatusDone)) SetStates(VLposture(1), VLactionState(0));
        result = static_cast<uint32_t>(status);
        return true;
    }
    case 140: {
        // The counterpart of animation 3: he waits in the stance although it is no longer wanted,
        // so leaving it is launched unless already pending.
        if (!mbAttentiveMode && (mpSequenceManager == nullptr ||
                                 !mpSequenceManager->SequenceElementIsAboutToBeLaunched(this, VLcommand(132)))) {
            LaunchOwnCommand(VLcommand(132));
        }
        if (IsSwordfighting()) QuitSwordFight();
        play(140);
        // The wait reports that it goes on whatever the animation returns, so it never finishes by
        // itself.
        result = StatusGoesOn;
        return true;
    }
    case 141: return stanceFlag(141, true);
    case 142: case 233: return stanceFlag(animation, false);
    case 152: case 236:
        play(animation);
        result = StatusGoesOn;
        return true;
    case 153: return playThen(153, 1, 15);
    case 154: return playThen(154, 1, 7);
    case 162:
        SetStates(VLposture(1), VLactionState(16));
        play(162);
        result = StatusGoesOn;
        return true;
    case 163: return playThen(163, 1, 0);
    case 165: {
        VLElement* ale = order->mpElement;
        // Ale already gone before he starts ends the order at once, without any effect on him.
        if (mbNewOrder && (ale == nullptr || !ale->mbActive)) {
            result = StatusDone;
            return true;
        }
        const int32_t status = TurnAndPlay(order, VLanimation(165));
        if (status == AsStatus(StatusStarted)) SetStates(VLposture(1), VLactionState(0));
        if (status == AsStatus(StatusEffect)) {
            if (ale == nullptr || !ale->mbActive) {
                result = StatusDone;
                return true;
            }
            // The ale is taken on the action frame. The activity test just above ends the order of
            // a second drinker who comes too late, and he gets no alcohol.
            ale->mbActive = false;
        }
        if (status == AsStatus(StatusDone) && mpProfile != nullptr) {
            // The sum is made in 32 bits and capped before it goes back into a byte: 90 and 30
            // make 120, stored as 100.
            const uint32_t drunk = static_cast<uint32_t>(mubBloodAlcohol) + mpProfile->mauwQuestionValues[0];
            mubBloodAlcohol = static_cast<uint8_t>(drunk > 100 ? 100 : drunk);
        }
        result = static_cast<uint32_t>(status);
        return true;
    }
    case 166: {
        if (mbNewOrder) {
            // The draw gives a turn of -8 to 8 sectors, and the mask wraps it: from 2, a turn of
            // -5 leads to 13. Each run is an order of its own, so each draws a new direction and
            // speaks again.
            const int32_t turn = static_cast<int32_t>(KXRandom::Draw() % 17) - 8;
            mpSprite->musTargetDirection = static_cast<uint16_t>((mpSprite->musTargetDirection + turn) & 15);
            Say(kWaspRemark, 0);
        }
        // He runs only once he faces the drawn direction; until then he turns in place with
        // animation 150.
        if (mpSprite->musTargetDirection != mpSprite->musDirection) {
            mpSprite->Turn();
            play(150);
            result = StatusGoesOn;
            return true;
        }
        result = static_cast<uint32_t>(play(166));
        return true;
    }
    case 202: case 204: return viewing(animation, 3);
    case 203: case 205: return viewing(animation, 2);
    case 207: {
        const int32_t status = play(207);
        if (status == AsStatus(StatusEffect)) SetStates(VLposture(kBowDown), VLactionState(0));
        result = static_cast<uint32_t>(status);
        return true;
    }
    case 208: {
        const int32_t status = play(208);
        if (status == AsStatus(StatusEffect)) SetStates(VLposture(kStance), VLactionState(0));
        result = static_cast<uint32_t>(status);
        return true;
    }
    case 209: {
        const int32_t status = play(209);
        // Here the posture is set at the start, not on the action frame as in 207, since this is
        // the wait in a posture already reached.
        if (status == AsStatus(StatusStarted)) SetStates(VLposture(kBowDown), VLactionState(0));
        result = StatusGoesOn;
        return true;
    }
    case 216: result = static_cast<uint32_t>(play(216)); return true;
    case 234: return playInto(234, kBowDown, 6);
    case 235: return playInto(235, kStance, 4);
    case 237: {
        VLElement* target = order->mpElement;
        if (mbNewOrder && target != nullptr) VLElementActorHuman::Face(target);
        const int32_t status = TurnAndPlay(order, VLanimation(237));
        if (status == AsStatus(StatusEffect)) {
            // The arrow leaves on the action frame. Without a target nothing is shot, but the
            // states change as after a shot.
            if (target != nullptr) ShootWithBowAt(target);
            SetStates(VLposture(kBowDown), VLactionState(4));
        }
        result = static_cast<uint32_t>(status);
        return true;
    }
    case 270: {
        const int32_t status = play(270);
        const bool late = GetSpeechID() == kLateVoice;
        const uint16_t frame = mpSprite->GetCurrentFrame();
        // Most voices speak on the first frame of a new order; the late voice waits for frame 40
        // of the animation.
        if ((!late && frame == 0 && mbNewOrder) || (late && frame == kLateVoiceFrame)) MakeSpecialActionRemark();
        result = static_cast<uint32_t>(status);
        return true;
    }
    case 290:
        // For a soldier on foot false is returned, so the order passes on to the NPC.
        if (!IsRider()) return false;
        result = static_cast<uint32_t>(ExecuteRiderCharge(order));
        return true;
    default:
        return false;
    }
}

// Moving orders --------------------------------------------------------------------------------------------

bool VLElementActorSoldier::IsFollowing() const {
    const VLSequenceElementMovement* move = VLSequenceElementMovement::From(mpCurrentElement);
    return move != nullptr && (move->mulFlags & kSeekFlag) != 0;
}

int32_t VLElementActorSoldier::MoveStep(VLOrder* order, VLanimation animation, uint32_t method, bool drunken,
                                        float speed) {
    const VLmotionMethod motion = VLmotionMethod(method);
    // A seek moves by its own step, so `drunken` and `speed` have no effect on it.
    if (IsFollowing()) return static_cast<int32_t>(PerformSeek(order, SecondOrder(), animation, motion));
    if (drunken) {
        TurnDrunken();
    } else {
        mpSprite->Turn();
    }
    // A negative speed stands for the element's own factor, or 1 when there is no current element.
    if (speed < 0.0f) speed = mpCurrentElement != nullptr ? mpCurrentElement->GetSpeedFactor() : 1.0f;
    return mpSprite->PerformMotion(order, SecondOrder(), animation, motion, speed, VLframeProgression(0), false);
}

bool VLElementActorSoldier::ExecuteMoving(VLOrder* order, uint32_t& result) {
    const uint32_t animation = order->meAnimation;
    const bool stance = mbAttentiveStance;
    // In action states 7 to 11 his sword is out: the stance's walks and turn are not his.
    const bool swordOut = mulActionState >= 7 && mulActionState <= 11;
    int32_t status = AsStatus(StatusGoesOn);
    switch (animation) {
    case 5: case 8: case 9: case 11: case 12: case 51: {
        if (!stance) return false;
        const StanceStep* step = FindStanceStep(animation);
        const VLanimation own = VLanimation(step->muwStance);
        // Steps 8 and 12 are played on the spot when the current element is no movement; otherwise
        // they move him like the other steps.
        const bool inPlace =
            (animation == 8 || animation == 12) && VLSequenceElementMovement::From(mpCurrentElement) == nullptr;
        status = inPlace ? PlayOrder(order, own) : MoveStep(order, own, 5);
        if (status == AsStatus(StatusEffect) || status == AsStatus(StatusDone)) {
            SetStates(VLposture(kStance), VLactionState(step->muwActionState));
        }
        break;
    }
    case 6: {
        const bool drunk = mubBloodAlcohol > 0;
        // A sober soldier outside the stance walks as the NPC does. A drunk one is handled here
        // even without the stance, for his slow turning, and in the stance he has both its
        // animation and that turning.
        if (!stance && !drunk) return false;
        status = MoveStep(order, VLanimation(stance ? kStanceWalk : 6), 1, drunk);
        if (status == AsStatus(StatusStarted)) SetStates(VLposture(kStance), VLactionState(2));
        break;
    }
    case 7: case 294: {
        if (!stance || swordOut) return false;
        if (animation == 7) {
            status = MoveStep(order, VLanimation(kStanceRun), 1);
        } else {
            // Two steps a frame: a seek runs the stance's run, a path the plain run.
            const VLanimation run = VLanimation(IsFollowing() ? kStanceRun : 7);
            const int32_t first = MoveStep(order, run, 2);
            // The second step is left out when the first has finished the order.
            status = first == AsStatus(StatusDone) ? first : MoveStep(order, run, 2);
            // The start must be reported from the first step, or the second one's status would
            // hide it and the states would not be set below.
            if (first == AsStatus(StatusStarted)) status = first;
        }
        if (status == AsStatus(StatusStarted)) SetStates(VLposture(kStance), VLactionState(2));
        break;
    }
    case 10: {
        // The NPC moves him first, so the frame read afterwards is the one now shown.
        result = VLElementActorNPC::Execute(order);
        const VLSequenceElementMovement* move = VLSequenceElementMovement::From(mpCurrentElement);
        if (move != nullptr && (move->mulFlags & kGallopReports) != 0) {
            const uint16_t frames = mpSprite->GetNumberOfFrameForSprite(mpSprite->GetCurrentRow());
            const uint16_t frame = mpSprite->GetCurrentFrame();
            // The brain hears twice in each loop: with 8 frames at frames 4 and 7. The test for
            // zero frames guards sprites without any.
            if (frames > 0 && (frame == frames / 2 || frame == frames - 1)) {
                TellBrain(MakeStimulus(EVENT_GALOPP_LOOP_END));
            }
        }
        return true;
    }
    case 50: {
        if (!stance || swordOut) return false;
        const bool turning = GetCommand() == kFastTurn ? mpSprite->TurnFast() : mpSprite->Turn();
        PlayOrder(order, VLanimation(kStanceTurn));
        // The turn decides when the order is done, not the animation: it goes on as long as he is
        // still turning.
        status = AsStatus(turning ? StatusGoesOn : StatusDone);
        break;
    }
    case 52:
        // He faces the order's element once, on the first frame, and turns towards it during the
        // following ones. On the action frame state 7 marks the sword as drawn, which the stance's
        // run and turn then refuse.
        if (mbNewOrder && order->mpElement != nullptr) VLElementActorHuman::Face(order->mpElement);
        mpSprite->Turn();
        status = PlayOrder(order, VLanimation(52));
        if (status == AsStatus(StatusEffect)) SetStates(VLposture(kStance), VLactionState(7));
        break;
    case 156:
        status = ExecuteSwordCharge(order);
        break;
    default:
        return false;
    }
    result = static_cast<uint32_t>(status);
    return true;
}

// Runs at the brain's primary target, read anew each frame, not at the order's element. Until the
// motion is done only the step's status is returned; the fight is decided on arrival.
int32_t VLElementActorSoldier::ExecuteSwordCharge(VLOrder* order) {
    VLElementActorHuman* target = mpPrimaryTarget;
    if (mbNewOrder && target != nullptr) VLElementActorHuman::Face(target);
    const int32_t status = MoveStep(order, VLanimation(156), 5, false, 1.0f);
    if (status != AsStatus(StatusDone)) return status;
    // A target who died or lost consciousness during the charge is not struck; the charge then
    // just ends in the guard.
    if (target != nullptr && !target->IsDead() && !target->IsConcussed() && mpSword != nullptr) {
        const KXGeoVector3D gap = target->mpSprite->mvPosition3D - mpSprite->mvPosition3D;
        const float reach = static_cast<float>(mpSword->GetStrikeMaximalDistance(kChargeStrike));
        // Squares are compared to spare a root, and height counts too: a gap of 30, 40 and 0 gives
        // 2500, which a reach of 50 just covers.
        if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z <= reach * reach) {
            // The target is prepared before the elements are launched, and the fight's entry is
            // launched before the blow.
            target->PrepareToEnterSwordFight(this);
            if (mpSequenceManager != nullptr) {
                auto* entry = new VLSequenceElementGeneric(1, VLcommand(kEnterSwordfight), this);
                entry->SetProperty(VLfield(33), static_cast<VLElement*>(target));
                // No table line stands between them and they are not yet placed: the same fields a
                // player's click sets for a direct attack.
                entry->SetProperty(VLfield(24), uint32_t{0});
                entry->SetProperty(VLfield(34), false);
                mpSequenceManager->LaunchSequenceElement("", 0, entry);
                auto* blow = new VLSequenceElementDamage(1, VLcommand(kSwordDamage), target, this, mpSword, kChargeStrike);
                mpSequenceManager->LaunchSequenceElement("", 0, blow);
            }
            // Eight sectors are half a turn: a charger facing 13 turns the target to 21 & 15 = 5,
            // towards him. Both directions are set, so the target turns at once and not frame by
            // frame.
            const uint16_t opposite = static_cast<uint16_t>((mpSprite->musDirection + 8) & 15);
            target->mpSprite->musDirection = opposite;
            target->mpSprite->musTargetDirection = opposite;
        }
    }
    // Whether he struck or missed, he ends upright in action state 7, with his sword drawn.
    SetStates(VLposture(kStance), VLactionState(7));
    return status;
}

