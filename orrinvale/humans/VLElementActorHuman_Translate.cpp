// How a human takes a command: which elements he accepts (a body or a netted human only the
// damage and waiting ones, a playable character's shot queued while it aims), their priority,
// the orders of the human's commands (the bow, damage of every kind, nets, the sword fight, the
// shield, waiting by posture), and the fighting walk. Every command not listed is the actor
// core's.
#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"


namespace {

using Element = VLSequenceElement;

// Covers states 10 and 11 too, which commands 52 to 54 treat apart from 7 to 9.
bool IsFightingState(uint32_t state) { return state >= 7 && state <= 11; }

// By the action-state family: bow, sword, anything else.
uint32_t ByFamily(uint32_t state, uint32_t bow, uint32_t sword, uint32_t other) {
    return vlhumans::IsBowState(state) ? bow : vlhumans::IsSwordState(state) ? sword : other;
}

// Ends the element as finished. Used when there is nothing to do, and also when the work was done
// at once and needs no order.
void Refuse(Element* element) { element->SetState(Element::StateFinished, Element::LaterLevels); }

// Checks the kind before the static cast. Any other element gives null, and the callers then
// append nothing.
VLSequenceElementDamage* DamageOf(Element* element) {
    return element->mucKind == Element::KindDamage ? static_cast<VLSequenceElementDamage*>(element) : nullptr;
}

// The commands a dead, unconscious or netted human still takes.
bool TakenWhenOutOfOrder(uint32_t command) {
    // Command 44 is missing here because Instruct lets it through under its own condition.
    switch (command) {
    case 38: case 39: case 40: case 42: case 43: case 74: case 161: return true;
    default: return false;
    }
}

// The shot animation and its preparing orders by shoot type and the element's action state.
struct ShotOrders {
    uint16_t muwShot, muwShot23;
    // Per action state 4, 5, 6: up to two preparing orders (0: none) and their posture-23 forms.
    uint16_t marrayPrepare[3][2];
    uint16_t marrayPrepare23[3][2];
};
// The row is the shoot type and the column the action state minus 4. Row 1 in state 6 gives 235
// and 90 before the shot 94; in posture 23 it gives 235 and 277 before 281.
constexpr ShotOrders kShots[3] = {
    {93, 280, {{0, 0}, {91, 0}, {235, 0}}, {{0, 0}, {278, 0}, {235, 0}}},
    {94, 281, {{90, 0}, {0, 0}, {235, 90}}, {{277, 0}, {0, 0}, {235, 277}}},
    {237, 237, {{234, 0}, {91, 234}, {0, 0}}, {{234, 0}, {91, 234}, {0, 0}}},
};

// One sword strike order per strike command 60 to 67.
constexpr uint16_t kStrikeOrders[8] = {68, 75, 70, 69, 74, 73, 72, 71};

}  // namespace

// Returns false when the element is not taken now, either because the human's condition forbids it
// or because the shot went to the shoot list. The frozen flag is cleared even then.
bool VLElementActorHuman::Instruct(VLSequenceElement* element) {
    mbFrozen = false;
    const uint32_t command = element->meCommand;
    if (IsDead() || mbUnconscious || muwNetCount != 0) {
        // With the net count at 1, command 44 must still pass, or TranslateNet could not put the
        // human into posture 17. From the second net on it is refused like the others.
        const bool oneNet = command == 44 && !IsDead() && !mbUnconscious && muwNetCount == 1;
        if (!TakenWhenOutOfOrder(command) && !oneNet) {
            return false;
        }
    }
    if (command == 35 && AsPC(this) != nullptr && element->mucKind == Element::KindInteraction) {
        switch (mpSprite->GetCurrentAnimation()) {
        // While one of these animations plays, a playable character's shot is stored and false is
        // returned, so the element does not start now. In other animations it goes on to the actor
        // core.
        case 85: case 87: case 90: case 93: case 94:
            AddSequenceToShootList(static_cast<VLSequenceElementInteraction*>(element));
            return false;
        default:
            break;
        }
    }
    return VLElementActor::Instruct(element);
}

// A priority already set on the element wins over the table, which is how the walk launched by
// TranslateEngaging keeps its priority 1.
VLpriority VLElementActorHuman::DeterminePriority(VLSequenceElement* element) {
    if (element->mePriority != Element::PriorityUndecided) {
        return element->mePriority;
    }
    switch (element->meCommand) {
    case 29: case 31: case 32: case 50: case 51: case 108:
        return VLpriority(1);
    case 74:
        return VLpriority(2);
    // The same command ranks by condition. Death is tested first, so a human both dead and
    // unconscious gets 2.
    case 161:
        if (IsDead()) return VLpriority(2);
        if (mbUnconscious) return VLpriority(3);
        return VLElementActor::DeterminePriority(element);
    case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 68:
        return VLpriority(5);
    case 52: case 53: case 54: case 59: case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67:
        return VLpriority(7);
    case 33: case 34: case 35: case 36: case 69: case 75: case 85: case 86: case 106: case 107: case 176: case 178:
        return VLpriority(8);
    case 55: case 56: case 57: case 58: case 70:
        return VLpriority(9);
    default:
        return VLElementActor::DeterminePriority(element);
    }
}

// A standing human in a fighting state walks with 303 in place of 6 or 187, and with 304 in place
// of 10. Other animations stay as they are in that case, without asking the actor core.
void VLElementActorHuman::DetermineMovementAnimation(VLSequenceElementMovement* element) {
    if (element->mePosture == 1 && IsFightingState(element->meActionState)) {
        switch (element->meAnimation) {
        case 6: case 187: element->meAnimation = VLanimation(303); break;
        case 10: element->meAnimation = VLanimation(304); break;
        default: break;
        }
        return;
    }
    VLElementActor::DetermineMovementAnimation(element);
}

// Appends the orders of a command to the element. Command 0 stands for the element's own command;
// the transitions pass another command to put its orders into the same element first, and record
// the resulting state on the element themselves.
void VLElementActorHuman::Translate(VLSequenceElement* element, VLcommand command) {
    const bool own = command == 0;
    if (own) {
        command = element->meCommand;
    }
    // Posture 23 has its own forms of the bow orders; the sprite's present posture decides, not
    // the one recorded on the element.
    const bool lying23 = mpSprite->mulPosture == 23;
    // The state the transitions before these orders lead to.
    const uint32_t state = element->meActionState;
    VLElement* const target = vlhumans::TargetOrOrigin(element);
    switch (command) {
    case 29:
    case 31:
        // As the element's own command this has nothing to do once the bow state is reached. As a
        // step inside another command the test is skipped and the orders are appended.
        if (own && vlhumans::IsBowState(state)) {
            Refuse(element);
            return;
        }
        // Command 31 raises the bow and goes on to order 234, which the shots of type 2 also use.
        if (command == 31) {
            pcorders::Append(element, 85);
            pcorders::Append(element, 87);
            pcorders::Append(element, 234);
        } else {
            pcorders::Append(element, lying23 ? 272 : 85);
            pcorders::Append(element, lying23 ? 274 : 87);
        }
        return;
    case 32:
        pcorders::Append(element, lying23 ? 275 : 88);
        pcorders::Append(element, lying23 ? 273 : 86);
        return;
    case 33:
        pcorders::Append(element, lying23 ? 278 : 91);
        return;
    case 34:
        pcorders::Append(element, lying23 ? 277 : 90);
        return;
    case 35:
    case 178:
        TranslateShot(element, command);
        return;
    case 38:
    case 43:
        if (VLSequenceElementDamage* damage = DamageOf(element)) {
            // For command 43 the human takes over the origin's direction. The target direction is
            // set along with it, so that no turn back to the old one is left pending.
            if (command == 43 && damage->mpOrigin != nullptr) {
                mpSprite->musDirection = damage->mpOrigin->mpSprite->musDirection;
                mpSprite->musTargetDirection = mpSprite->musDirection;
            }
            // Concussion and wounds are applied before the orders are chosen, so TranslateDamage
            // works with the condition the hit leaves behind.
            AddConcussionOfTheBrain(static_cast<int16_t>(damage->muwConcussionDamage), damage->mpOrigin);
            GetWounded(damage->muwDamage, damage->mpOrigin);
            TranslateDamage(damage);
        }
        return;
    case 39:
        if (VLSequenceElementDamage* damage = DamageOf(element)) {
            TranslateSwordHit(damage);
        }
        return;
    case 40:
    case 41:
        if (VLSequenceElementDamage* damage = DamageOf(element)) {
            // An inactive human takes no damage at all: the element ends before the piercing
            // damage is received.
            if (!mbActive) {
                Refuse(element);
                return;
            }
            ReceivePiercingDamage(damage);
            // Command 41 stops here. The experience for the shooter and the turn towards the arrow
            // belong to command 40 alone.
            if (command == 41) {
                TranslateDamage(damage);
                return;
            }
            TranslateArrowDamage(damage);
            // The shooter gains 20 points of experience if the human is dead once the damage is
            // in.
            if (IsDead() && damage->mpOrigin != nullptr) {
                if (VLElementActorHuman* shooter = AsHumanActor(damage->mpOrigin)) {
                    shooter->AddExperience(VLHumanStatus::VLSkillName(1), 20);
                }
            }
            if (damage->mpArrow != nullptr) {
                // Turns the human to face the way the arrow came from. There are 16 directions, so
                // adding 8 is half a turn: 3 becomes 11, and 12 wraps to 4.
                mpSprite->musDirection = static_cast<uint16_t>((damage->mpArrow->mpSprite->musDirection + 8) % 16);
                mpSprite->musTargetDirection = mpSprite->musDirection;
            }
        }
        return;
    case 42:
        if (VLSequenceElementDamage* damage = DamageOf(element)) {
            TranslateFistHit(damage);
        }
        return;
    case 44:
        TranslateNet(element);
        return;
    case 50:
        TranslateEngaging(element);
        return;
    case 51:
        if (IsFightingState(state)) {
            pcorders::Append(element, 53);
        } else {
            Refuse(element);
        }
        // Runs after a refusal too, so the fight is given up even when the action state shows no
        // fighting and no order is needed.
        QuitSwordFight();
        return;
    case 52:
    case 53:
        // In states 10 and 11 the guard is already up, so both commands end without orders.
        if (state == 10 || state == 11) {
            Refuse(element);
        } else if (command == 52) {
            pcorders::Append(element, 76);
            pcorders::Append(element, 77);
        } else {
            pcorders::Append(element, 320);
            pcorders::Append(element, 77);
            pcorders::Append(element, 79);
        }
        return;
    case 54:
        if (state == 10 || state == 11) {
            pcorders::Append(element, 78);
        } else {
            Refuse(element);
        }
        return;
    case 55:
    case 56: {
        // True as well when the human stands on the same level or less than 20 above the target.
        // With the target at 15, a height of 30 counts as below (30 < 35) and 40 does not. Without
        // a target it is false.
        const bool below = target != nullptr && mpSprite->mvPosition3D.z < target->mpSprite->mvPosition3D.z + 20.0f;
        pcorders::Append(element, command == 55 ? (below ? 60 : 64) : (below ? 59 : 63), target);
        return;
    }
    case 57:
    case 58: {
        // The same height rule as for commands 55 and 56, but here the target only selects the
        // order and is not handed to it.
        const bool below = target != nullptr && mpSprite->mvPosition3D.z < target->mpSprite->mvPosition3D.z + 20.0f;
        pcorders::Append(element, command == 57 ? (below ? 62 : 66) : (below ? 61 : 65));
        return;
    }
    case 59: {
        VLElementActorHuman* opponent = AsHumanActor(target);
        auto* strike = element->mucKind == Element::KindInteraction
                           ? static_cast<VLSequenceElementInteraction*>(element)
                           : nullptr;
        // The fight entry that the strike asked for goes first and sets the strike aside. When
        // the strike comes back and the target is still no opponent, the fight did not open (or
        // closed again): the strike is dropped, since asking again would set it aside for ever.
        if (strike != nullptr && strike->mbEngagementAsked && (opponent == nullptr || !HasAsOpponent(opponent))) {
            element->SetState(Element::StateMerged, Element::LaterLevels);
            return;
        }
        // The strike order is appended first in either case; if the fight cannot be entered, the
        // element is then marked as merged.
        pcorders::Append(element, 67, target);
        if (opponent != nullptr && CanEnterSwordfightWith(opponent)) {
            // Must come before the opponents are set: afterwards the target could already count as
            // an opponent, and the mark that ends a repeated request would not be made.
            if (strike != nullptr && !HasAsOpponent(opponent)) {
                strike->mbEngagementAsked = true;
            }
            // Each fighter is made the other's principal opponent, so both sides know of the
            // fight.
            SetAsNewPrincipalOpponent(opponent);
            opponent->SetAsNewPrincipalOpponent(this);
        } else {
            element->SetState(Element::StateMerged, Element::LaterLevels);
        }
        return;
    }
    case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67:
        // The case labels keep the index within 0 to 7: command 62 takes entry 2, order 70.
        pcorders::Append(element, kStrikeOrders[command - 60], target);
        return;
    case 68:
        pcorders::Append(element, 101);
        return;
    case 69:
        pcorders::Append(element, 100, target);
        return;
    case 70:
        pcorders::Append(element, 96);
        return;
    case 71:
        // As the element's own command it goes by the human's present action state; as a step of
        // another command it goes by the state recorded on the element.
        pcorders::Append(element, ByFamily(own ? mulActionState : state, 117, 110, 49));
        return;
    case 74:
        // Wounds the human by all the life points he has. The clamp matters because a negative
        // value cast to unsigned would become a huge wound.
        GetWounded(static_cast<uint32_t>(GetLifePoints() > 0 ? GetLifePoints() : 0), target);
        SayOuch();
        // A human on foot is put straight into posture 13 or 3 and the element ends without an
        // order, whereas a rider gets an order to play.
        if (!IsRider()) {
            SetPosture(VLposture(IsDead() ? 13 : 3));
            Refuse(element);
        } else {
            pcorders::Append(element, ByFamily(mulActionState, 112, 105, 41));
        }
        return;
    case 75:
        pcorders::Append(element, 50);
        if (target != nullptr) {
            // The turn is set while the orders are being built, not when order 189 starts, so it
            // already applies during order 50. Without a target the direction stays.
            const KXGeoVector2D towards = target->mpSprite->mpointMap - mpSprite->mpointMap;
            mpSprite->musTargetDirection = towards.GetSector0to15(MapYScale);
        }
        pcorders::Append(element, 189, target);
        return;
    case 76:
        if (const VLSequenceElementGeneric* generic = pcorders::GenericOf(element)) {
            // The order needs a point from field 29. An element that is not generic gets no order
            // at all.
            pcorders::Append(element, 127)->mptTarget = generic->GetPropertyAs2DPoint(VLfield(29));
        }
        return;
    case 84:
        pcorders::Append(element, 169, target);
        return;
    case 85:
        pcorders::Append(element, mpSprite->mulPosture == 10 ? 282 : 122, target);
        return;
    case 86:
        pcorders::Append(element, 123, target);
        if (VLElementActorHuman* victim = AsHumanActor(target)) {
            // An NPC victim in action state 2 or 3 gets the stimulus during translation, before
            // order 123 has played.
            if (AsNPC(victim) != nullptr && (victim->mulActionState == 2 || victim->mulActionState == 3)) {
                victim->TellBrain(MakeStimulus(VLstimulusType(70)));
            }
        }
        return;
    case 106:
        // State 12 is where this command leads, so nothing is left to do.
        if (state == 12) {
            Refuse(element);
        } else {
            pcorders::Append(element, 170);
        }
        return;
    case 107:
        pcorders::Append(element, 173);
        return;
    case 108:
        pcorders::Append(element, 172);
        return;
    case 160:
        if (const VLSequenceElementGeneric* generic = pcorders::GenericOf(element)) {
            // The countdown comes from field 2 of a generic element; for another kind the old
            // value stays, and the waiting orders follow either way.
            mlCountdown = generic->GetPropertyAsInteger(VLfield(2));
        }
        TranslateWaiting(element, command);
        return;
    case 161:
    case 169:
        TranslateWaiting(element, command);
        return;
    case 176:
        pcorders::Append(element, 171);
        // The new states are set at once rather than when order 171 ends, and before UpdateShield,
        // so the shield is updated for action state 12.
        SetStates(VLposture(1), VLactionState(12));
        UpdateShield();
        return;
    default:
        VLElementActor::Translate(element, command);
        return;
    }
}

// Builds a shot as up to two preparing orders, the shot itself and what follows it. Without a
// target, or when CanShootWithBowAt gives anything but 0, the element gets no orders here.
void VLElementActorHuman::TranslateShot(VLSequenceElement* element, VLcommand command) {
    VLElement* const target = vlhumans::TargetOrOrigin(element);
    VLBow::ShootType type = VLBow::ShootNormal;
    if (target == nullptr || CanShootWithBowAt(target, type) != 0) {
        return;
    }
    const bool lying23 = mpSprite->mulPosture == 23;
    // Posture 19 forces shoot type 2, whatever type was settled before.
    if (mpSprite->mulPosture == 19) {
        type = VLBow::ShootType(2);
    }
    // A type above 2 falls back to row 0, so the index stays inside the table.
    const ShotOrders& shot = kShots[type <= 2 ? static_cast<uint32_t>(type) : 0u];
    const uint32_t state = element->meActionState;
    // Only the states 4 to 6 have a column. In any other state the shot goes without preparation;
    // in row 0 and state 5 order 91 comes before shot 93.
    if (state >= 4 && state <= 6) {
        const uint16_t* prepare = lying23 ? shot.marrayPrepare23[state - 4] : shot.marrayPrepare[state - 4];
        for (int i = 0; i < 2; ++i) {
            if (prepare[i] != 0) pcorders::Append(element, prepare[i]);
        }
    }
    pcorders::Append(element, lying23 ? shot.muwShot23 : shot.muwShot, target);
    // With more than one arrow counted, command 35 goes on to order 87, the second step of command
    // 29, and to 234 as well for type 2. With one arrow, or for command 178, the last order is 86,
    // with which command 32 ends.
    if (GetAmmoAmount(VLaction(1)) > 1 && command == 35) {
        pcorders::Append(element, lying23 ? 274 : 87);
        if (type == 2) pcorders::Append(element, 234);
    } else {
        pcorders::Append(element, lying23 ? 273 : 86);
    }
}

// Receives the damage first and lets the returned flags steer the rest: the push, the sounds, the
// hit animation, the attacker's reaction and his words.
void VLElementActorHuman::TranslateSwordHit(VLSequenceElementDamage* damage) {
    if (!mbActive) {
        Refuse(damage);
        return;
    }
    VLElementActorHuman* const origin = AsHumanActor(damage->mpOrigin);
    const uint32_t flags = ReceiveSwordDamage(damage);
    const uint32_t strike = damage->meSwordStrike;
    // A hit without a sword has kind 0, so it pushes only if the strike is 9.
    const uint32_t kind = damage->mpSword != nullptr ? damage->mpSword->GetStrikeKind(VLswordStrike(strike)) : 0;
    const bool push = kind == 2 || kind == 4 || kind == 6 || strike == 9;
    // Comes before the test for flags of 0, so a pushing strike moves the human even when nothing
    // else follows. His queued shots are dropped with it.
    if (push) {
        TranslatePushDamage(damage, flags);
        ClearShootList();
    }
    if (origin != nullptr) {
        // A soldier remembers the command the attacker is carrying out, whether or not the blow
        // was parried.
        if (VLSoldierInterface* soldier = AsSoldier(this)) {
            soldier->MakeBadSwordstrikeExperience(origin->GetCommand(), true);
        }
    }
    const bool parried = flags == SwordParried;
    const bool plainStrike = strike <= 1 || strike == 3 || strike == 4;
    VLSoundInterface* sound = VLSoundInterface::mpInstance;
    if (sound != nullptr && origin != nullptr) {
        // The two sounds are independent: a blow that gets through a guard in state 10 plays both,
        // while one parried there plays just the second.
        if (!parried) {
            sound->PlayImpactFx(VLImpactKind(plainStrike ? 0 : 1), origin->GetWeaponMaterial(), GetArmorMaterial(),
                                mpSprite->mpointMap);
        }
        if (mulActionState == 10) {
            sound->PlayStrikeFx(VLStrikeKind(plainStrike ? 1 : 2), GetWeaponMaterial(), origin->GetWeaponMaterial(),
                                mpSprite->mpointMap);
        }
    }
    if (flags == 0) {
        return;
    }
    // A push has already had its orders from TranslatePushDamage; a second set would play two
    // reactions to one hit.
    if (!push) {
        TranslateSwordDamage(damage, flags);
    }
    if (origin == nullptr) {
        return;
    }
    // The chance in percent is a fifth of the attacker's fighting ability: an ability of 50 gives
    // 10. A selected playable character is left out, so the player's own figure does not start
    // command 70 by itself.
    if (!parried && strike <= 9 && KXRandom::Below(100) < origin->GetFightingAbility() * 0.2f) {
        VLPCInterface* pc = AsPC(origin);
        const bool selected = pc != nullptr && VLEngine::mpEngine != nullptr && VLEngine::mpEngine->IsSelected(pc);
        if (!selected && mpSequenceManager != nullptr) {
            mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, VLcommand(70), origin));
        }
    }
    if (AsPC(origin) != nullptr && GetCamp() == 1) {
        if (IsDead()) {
            origin->HeroSpeaking(7, 0, 255);
        } else if (mbUnconscious) {
            const VLSword* sword = damage->mpSword;
            // The words for a knocked-out human depend on the cutting effect: below 51 gives 5,
            // from 51 on 2. Without a sword it counts as 0, hence 5.
            const uint16_t cut = sword != nullptr ? sword->GetStrikeCuttingEffect(VLswordStrike(strike), origin) : 0;
            origin->HeroSpeaking(cut < 51 ? 5 : 2, 0, 255);
        }
    }
}

// Adds the concussion first, since whether the human is still conscious decides which branch
// follows. The element's muwDamage is not used here.
void VLElementActorHuman::TranslateFistHit(VLSequenceElementDamage* damage) {
    VLElement* const origin = damage->mpOrigin;
    AddConcussionOfTheBrain(static_cast<int16_t>(damage->muwConcussionDamage), origin);
    if (AsNPC(this) != nullptr) {
        if (!mbUnconscious) {
            // The origin is passed along only if it is a human; otherwise the NPC learns of the
            // blow without its source.
            TellBrain(AsHumanActor(origin) != nullptr ? MakeStimulus(VLstimulusType(14), origin)
                                                      : MakeStimulus(VLstimulusType(14)));
        } else if (origin != nullptr && AsSoldier(origin) != nullptr && AsHumanActor(origin) != nullptr &&
                   AsHumanActor(origin)->GetCamp() == GetCamp()) {
            AsNPC(this)->SetRestoreDetectableObjects(true, false);
        } else if (AsPC(origin) != nullptr) {
            AsHumanActor(origin)->HeroSpeaking(5, 0, 255);
        }
    }
    // Already in posture 3, he gets no hit orders, though the concussion above has counted.
    if (mpSprite->mulPosture == 3) {
        Refuse(damage);
        return;
    }
    if (mbUnconscious) {
        QuitSwordFight();
    }
    TranslateHitDamage(damage);
}

// Puts the human into posture 17 with order 324. A human already in posture 17 is left untouched.
void VLElementActorHuman::TranslateNet(VLSequenceElement* element) {
    VLSpriteInterface& sprite = *mpSprite;
    if (sprite.mulPosture == 17) {
        return;
    }
    // Only the first net settles the display order against the target or origin; further nets
    // leave it alone.
    if (muwNetCount == 1) {
        sprite.ComputeDisplayOrder(vlhumans::TargetOrOrigin(element), false);
    }
    // In posture 18, unconscious or dead, he keeps his posture and nobody is told.
    if (sprite.mulPosture == 18 || mbUnconscious || IsDead()) {
        return;
    }
    // Set at once, so that another net arriving now finds posture 17 and returns at the top.
    SetStates(VLposture(17), VLactionState(0));
    pcorders::Append(element, 324);
    if (AsNPC(this) != nullptr) {
        if (VLAIInterface::mpInstance != nullptr) {
            VLAIInterface::mpInstance->AddDetectableForAllNPC(this, VLdetectableType(1));
        }
        TellBrain(MakeStimulus(VLstimulusType(29)));
    } else if (VLPCInterface* pc = AsPC(this)) {
        HeroSpeaking(25, 0, 255);
        pcorders::SendPC(22, pc, 0);
        pcorders::SendPC(18, pc, 0);
    }
}

// Opens a sword fight with the opponent in field 33, across the line in field 24 if there is one.
// When a place along the edge is needed, it is looked for first, and the element is stopped if
// none can be had. Field 34 marks that the place was already dealt with.
void VLElementActorHuman::TranslateEngaging(VLSequenceElement* element) {
    const VLSequenceElementGeneric* generic = pcorders::GenericOf(element);
    VLElementActorHuman* opponent =
        generic != nullptr ? AsHumanActor(generic->GetPropertyAsPointerToElement(VLfield(33))) : nullptr;
    VLLineJump* line = generic != nullptr ? dynamic_cast<VLLineJump*>(generic->GetPropertyAsLine(VLfield(24)))
                                          : nullptr;
    auto stop = [element] { element->SetState(Element::StateStopped, Element::LaterLevels); };
    // A non-null opponent implies a generic element, so the pointer may be used here. The search
    // is made only if this human already fights someone in that sector; the first fight over a
    // table skips it.
    if (opponent != nullptr && !generic->GetPropertyAsBoolean(VLfield(34)) &&
        opponent->mpSprite->mpSector != mpSprite->mpSector &&
        GetNumberOfTableSwordfightOpponents(opponent->mpSprite->mpSector) > 0) {
        // Three or more opponents across the gap are the limit; the new fight is stopped.
        if (GetNumberOfTableSwordfightOpponents(opponent->mpSprite->mpSector) > 2) {
            stop();
            return;
        }
        if (line != nullptr) {
            KXGeoPoint2D point;
            if (!FindPositionForTableSwordfight(point, opponent, line)) {
                stop();
                return;
            }
            // A place less than one unit away needs no walk. This also covers
            // FindPositionForTableSwordfight giving back his own position.
            if ((point - mpSprite->mpointMap).MaxNorm(1.0f) >= 1.0f) {
                VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
                // The way must be free in a straight line for his movement box, since a single
                // direct walk is launched. With no level registered the test is skipped.
                if (level != nullptr && !level->IsStraightMovementAutorized(mpSprite->mpointMap, point,
                                                                          mpSprite->musLayer, mpSprite->mboxMove)) {
                    stop();
                    return;
                }
                if (mpSequenceManager != nullptr) {
                    auto* walk = new VLSequenceElementMovement(1, VLcommand(20), this, VLanimation(6), point, nullptr,
                                                               0, 0.0f, 0);
                    walk->mePriority = VLpriority(1);
                    mpSequenceManager->LaunchSequenceElement("", 0, walk);
                }
                // Field 34 is set so that translating this element again does not repeat the
                // search and launch a second walk. The cast is needed because the element is held
                // here as const.
                auto* taken = const_cast<VLSequenceElementGeneric*>(generic);
                if (taken->HasProperty(VLfield(34))) {
                    taken->UpdateProperty(VLfield(34), true);
                } else {
                    taken->SetProperty(VLfield(34), true);
                }
            }
        }
    }
    if (opponent != nullptr) {
        // The opponent is prepared before this human enters. A null line means a fight without a
        // table.
        opponent->PrepareToEnterSwordFight(this);
        EnterSwordFight(opponent, false, line);
    }
    // Reads the human's state after the fight was entered: in state 7 he needs no drawing order,
    // so the element ends.
    if (mulActionState == 7) {
        Refuse(element);
        return;
    }
    pcorders::Append(element, mulActionState == 15 ? 154 : 52, opponent);
}

// Picks one waiting order by posture and then by action state. An order of 0 means the human has
// none of his own, and the actor core chooses for the posture found here.
void VLElementActorHuman::TranslateWaiting(VLSequenceElement* element, VLcommand command) {
    VLposture posture = element->mePosture;
    if (posture == 1 && (IsDead() || mbUnconscious)) {
        KXError(false, kSource, __LINE__, "ACHTUNG ! Actor having heart-attack (posture : %d, action state : %d",
                static_cast<int>(mpSprite->mulPosture), static_cast<int>(mulActionState));
        // A dead or unconscious human must not wait standing. Orders already appended, those of
        // the transitions included, are dropped, and the fall goes in ahead of the waiting order
        // for posture 13 or 3.
        element->DeleteOrders();
        pcorders::Append(element, GetFallingBackAnimation(true));
        posture = VLposture(IsDead() ? 13 : 3);
    } else if (posture == 9) {
        // Posture 9 is not waited in; it is resolved to 3, 13 or 1 by the human's condition.
        posture = VLposture(mbUnconscious ? 3 : IsDead() ? 13 : 1);
    }
    const uint32_t state = element->meActionState;
    uint32_t order = 0;
    switch (posture) {
    case 1:
        // With opponents the stance goes by the fight: 54 in states 7 to 9, 77 in 10 and 11, and
        // otherwise 52, the order TranslateEngaging also uses to begin.
        if (mlistOpponents.GetSize() > 0) {
            order = IsFightingState(state) && state <= 9 ? 54 : (state == 10 || state == 11) ? 77 : 52;
            break;
        }
        switch (state) {
        case 4: order = 89; break;
        case 5: order = 92; break;
        case 7: case 8: case 9: order = 54; break;
        case 10: case 11: order = 77; break;
        case 12: case 13: case 14: order = 171; break;
        case 15: order = 152; break;
        case 16: order = 162; break;
        default: break;
        }
        break;
    case 3:
        // A conscious human does not stay in posture 3: in a net he goes to posture 17, otherwise
        // he gets the orders of command 71. Command 160 keeps him down even when conscious.
        if (!mbUnconscious && command != 160) {
            if (muwNetCount != 0) {
                element->mePosture = VLposture(17);
                order = 324;
            } else {
                order = ByFamily(state, 117, 110, 49);
            }
        } else {
            order = ByFamily(state, 115, 108, 48);
        }
        break;
    case 7: order = IsVIP() ? 119 : 121; break;
    case 12: order = ByFamily(state, 113, 106, 47); break;
    // Outside the bow and sword families the order is 0, so the actor core supplies it.
    case 13: order = ByFamily(state, 116, 109, 0); break;
    // These two postures get no waiting order, not even from the actor core.
    case 15: case 16: return;
    case 17: order = 324; break;
    case 18: order = 219; break;
    case 24: order = 270; break;
    default: break;
    }
    if (order != 0) {
        pcorders::Append(element, order);
        return;
    }
    // The actor core's idle orders for the posture the wait ends in.
    element->mePosture = posture;
    VLElementActor::Translate(element, command);
}
