// Whether a human's interaction may start or go on, and the human's smaller answers to the world:
// the end of its elements, the menace it poses, its repulsive point, the panic an attack on a
// civilian causes, where the AI expects it to go, and whether it is out of action or a beggar.
#include <cstdint>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXRandom.h"


namespace {

// Key under which command 50's generic sequence element holds its opponent pointer.
constexpr VLfield kOpponentProperty = VLfield(33);
constexpr VLstimulusType kPanic = VLstimulusType(22);
// Set both on civilians who witness an attack and on the NPC victim itself.
constexpr uint32_t kHostile = 4;
// The reach of a revival beyond the reviving animation's hold, and its animation.
constexpr float kReviveMargin = 20.0f;
// Used as an index into the sprite's conversion table, so it must be tested against 0xFFFF before
// the row is used.
constexpr VLanimation kReviveAnimation = VLanimation(189);
// The objects taken with their own rules: a net, a money bag, and a scroll already taken.
constexpr VLobjectType kMoneyBag = VLobjectType(7);
// Same command as case 84 of the validity check; SendCondolationCard uses it to recognise that a
// take has ended.
constexpr VLcommand kTakeObject = VLcommand(84);
constexpr VLaction kNets = VLaction(17);
constexpr VLElementScroll::Status kScrollTaken = VLElementScroll::Status(2);

// The squared distance between the two map points.
float SquaredDistance(const VLElement* a, const VLElement* b) {
    // A vector times itself is its squared length, so callers compare against a squared reach and
    // need no square root.
    const KXGeoVector2D apart(a->mpSprite->mpointMap, b->mpSprite->mpointMap);
    return apart * apart;
}

// Accepts null, which counts as not being a VIP soldier.
bool IsVIPSoldier(const VLElementActorHuman* human) { return human != nullptr && human->IsSoldier() && human->IsVIP(); }

}  // namespace

// Decides per command whether the element may start or go on. With withDistance false most cases
// skip their reach test, so the same rules can be asked before the human has walked up. Rules
// under a non-null pc bind player characters only; other actors skip them.
bool VLElementActorHuman::CheckSequenceElementValidity(VLSequenceElement* element, bool withDistance) {
    VLPCInterface* pc = AsPC(this);
    VLElement* target = pcorders::TargetOf(element);
    const VLElementActorHuman* human = AsHumanActor(target);
    // Dereferences target only when distance counts, so each case must have rejected a null target
    // before calling it. The limit is squared and inclusive: with 45 * 45 = 2025, a target exactly
    // 45 away still passes.
    const auto within = [&](float squared) { return !withDistance || SquaredDistance(this, target) <= squared; };

    switch (element->meCommand) {
    case 35:
    case 178: {
        if (target == nullptr) return false;
        const VLSector* sector = mpSprite->mpSector;
        // A shot is refused from inside a building sector, and below from any lift that is not
        // stairs. A null sector passes both tests.
        if (sector != nullptr && sector->IsOfType(VLsectorTypeBuilding)) return false;
        const auto* lift = dynamic_cast<const VLSectorLift*>(sector);
        if (lift != nullptr && lift->mulKind != VLliftKindStairs) return false;
        if (pc != nullptr) {
            if (target->mbBlip) return false;
            if (human != nullptr && human->IsOutOfOrder()) return false;
            // Player characters may not shoot an NPC that is of camp 0, a civilian or a VIP; one
            // of the three is enough to refuse.
            if (human != nullptr && target != nullptr && target->IsNPC() &&
                (human->GetCamp() == 0 || target->IsCivilian() || human->IsVIP())) {
                return false;
            }
            if (!pc->CanExecuteCommands(false, false)) return false;
        }
        VLBow::ShootType type = VLBow::ShootNormal;
        // Zero is the only result of CanShootWithBowAt that lets the shot go ahead.
        return !IsOutOfOrder() && CanShootWithBowAt(target, type) == 0;
    }
    case 50: {
        // The kind must be checked first, because the static_cast below is only valid for a
        // generic element.
        if (element->mucKind != VLSequenceElement::KindGeneric) return false;
        VLElement* other = static_cast<VLSequenceElementGeneric*>(element)->GetPropertyAsPointerToElement(
            kOpponentProperty);
        const VLElementActorHuman* opponent = AsHumanActor(other);
        if (opponent == nullptr) return false;
        if (pc != nullptr && other->mbBlip) return false;
        if (opponent->IsRider() && opponent->mulActionState == 3) return false;
        // VIP soldiers and Orrin are matched here: a VIP soldier may fight nobody but Orrin, and
        // the next line lets nobody but Orrin fight a VIP soldier. An ordinary soldier facing a
        // VIP soldier passes this line and fails the next one.
        if (IsVIPSoldier(this) && !opponent->IsOrrin()) return false;
        return !IsVIPSoldier(opponent) || IsOrrin();
    }
    case 51:
    case 52:
    case 106:
    case 176:
        // These commands are accepted without looking at the target or the distance.
        return true;
    case 69:
        if (target == nullptr) return false;
        if (pc != nullptr) {
            // A player character needs a living, unconscious, visible target; the lines below
            // further require posture 3 or 18 and a soldier who is no VIP. Other actors are held
            // to the distance alone.
            if (!pc->CanExecuteCommands(true, withDistance) || human == nullptr || !target->mbActive || target->mbBlip ||
                human->IsDead() || !human->mbUnconscious) {
                return false;
            }
            const uint32_t posture = target->mpSprite->mulPosture;
            if ((posture != 3 && posture != 18) || !(target != nullptr && target->IsSoldier()) || human->IsVIP()) return false;
        }
        return within(45.0f * 45.0f);
    case 75: {
        if (target == nullptr) return false;
        if (!withDistance) return true;
        // The hold of the reviving animation in the current facing.
        const VLSpriteInterface& sprite = *mpSprite;
        const uint16_t* rows = sprite.GetCurrentConversion();
        KXGeoPoint2D hold = sprite.GetCurrentPointMap();
        // The table gives the animation's first row, with 0xFFFF meaning it has none; in that case
        // the hold stays at the current map point. Adding the direction picks the row for the
        // present facing.
        if (rows != nullptr && rows[kReviveAnimation] != 0xFFFF) {
            hold = sprite.mpointSprite + sprite.GetPoint(static_cast<uint16_t>(rows[kReviveAnimation] + sprite.musDirection));
        }
        const KXGeoVector2D toHold(sprite.mpointMap, hold);
        // If the hold lies 25 from the human, reach is 25 + 20 = 45 and the target is accepted up
        // to a squared distance of 2025.
        const float reach = toHold.Norm(1.0f) + kReviveMargin;
        return SquaredDistance(this, target) <= reach * reach;
    }
    case 84: {
        // The cast also yields null for a null target, so one test covers both a missing target
        // and one that is not an object.
        const auto* object = dynamic_cast<const VLElementObject*>(target);
        if (object == nullptr) return false;
        switch (object->mObjectType) {
        case VLobjectTypes::kNet:
            // Nets may be taken from 70 away, against 30 for the other objects.
            return target->mbActive && within(70.0f * 70.0f);
        // This type is judged by mbPickedUp instead of mbActive.
        case kMoneyBag:
            // A purse somebody has picked up is gone.
            return !object->mbPickedUp && within(30.0f * 30.0f);
        case VLElementScroll::kType: {
            const auto* scroll = dynamic_cast<const VLElementScroll*>(object);
            return target->mbActive && (scroll == nullptr || scroll->GetStatus() != kScrollTaken) &&
                   within(30.0f * 30.0f);
        }
        default:
            // IsTakable is asked for player characters only; for anyone else an active object
            // within reach is enough.
            return target->mbActive && (pc == nullptr || object->IsTakable(pc)) && within(30.0f * 30.0f);
        }
    }
    case 85:
        if (target == nullptr || target->mbBlip || !target->mbActive) return false;
        // Here a human target must be out of action, the reverse of cases 86 and 115. A target
        // that is not human passes.
        if (human != nullptr && !human->IsOutOfOrder()) return false;
        // Strictly less, unlike the shared test: at exactly 40 away, 1600 < 1600 fails here, while
        // cases 86 and 115 would accept it.
        return !withDistance || SquaredDistance(this, target) < 40.0f * 40.0f;
    case 86:
    case 115:
        if (target == nullptr) return false;
        if (pc != nullptr) {
            if (human == nullptr || human->IsInsideBuilding() || target->mbBlip || human->GetCamp() != 1 ||
                human->IsVIP() || human->IsRider() || human->IsOutOfOrder()) {
                return false;
            }
            // The one difference between the two commands: 115 refuses civilians to a player
            // character, 86 does not.
            if (element->meCommand == 115 && target->IsCivilian()) return false;
        }
        return within(40.0f * 40.0f);
    default:
        return false;
    }
}

// Called when an element ends. If it was a take aimed at a net that is still active, the net
// leaves the world and its effect is lifted.
void VLElementActorHuman::SendCondolationCard(VLSequenceElement* element) {
    auto* net = element->meCommand == kTakeObject ? dynamic_cast<VLElementNet*>(pcorders::TargetOf(element)) : nullptr;
    if (net != nullptr && net->mbActive && net->mObjectType == VLobjectTypes::kNet && VLEngine::mpEngine != nullptr) {
        // The net is still used on the next line, so its removal from the engine must leave the
        // object alive.
        VLEngine::mpEngine->RemoveElement(net, false, true);
        net->UnapplyEffect();
        // Only player characters gain the net as ammunition; for others it just disappears.
        if (AsPC(this) != nullptr) IncreaseAmmoAmount(kNets, 1);
    }
    // The base class handles every element, whether or not a net was involved.
    VLElementActor::SendCondolationCard(element);
}

// True when one of three animations is playing and the human faces the other actor.
bool VLElementActorHuman::IsDangerousAsMenacer(VLElementActor* other) {
    const VLanimation playing = mpCurrentOrder != nullptr ? mpCurrentOrder->meAnimation : VLanimations::kNoOrder;
    if (other == nullptr || (playing != 3 && playing != 6 && playing != 89)) return false;
    const KXGeoVector2D towards(mpSprite->mpointMap, other->mpSprite->mpointMap);
    // The dot product is positive only if the other actor is less than 90 degrees off the facing.
    // Exactly sideways, or on the same spot, gives 0 and no danger.
    return towards * GetFacingVector() > 0.0f;
}

// Adds at most one point, chosen by rider state and posture. The array receives a pointer to this
// human's own member, so it must not outlive the human, and the next call overwrites its values.
void VLElementActorHuman::GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>&,
                                              VLElementActor*) {
    const VLSpriteInterface& sprite = *mpSprite;
    KXGeoPoint2D at = sprite.mpointMap;
    if (IsRider()) {
        mRepulsivePoint.SetForce(20.0f, 35.0f);
    } else {
        switch (sprite.mulPosture) {
        case 1: case 14: case 15: case 19: case 24:
            if (mlistOpponents.GetSize() > 0) {
                // In a fight the second value follows the sword: a range of 60 gives 30, where a
                // human without opponents gets 12.
                mRepulsivePoint.SetForce(4.0f, 0.5f * static_cast<float>(GetSwordOrNone().GetRange(VLWeaponDistance(2))));
            } else {
                mRepulsivePoint.SetForce(4.0f, 12.0f);
            }
            break;
        case 6: case 10: case 11: case 21: case 23:
            mRepulsivePoint.SetForce(4.0f, 12.0f);
            break;
        case 3: case 12: case 13: case 17: case 18:
            if (mbIntersectingCorpse) {
                mRepulsivePoint.SetForce(5.0f, 7.0f);
            } else {
                mRepulsivePoint.SetForce(10.0f, 15.0f);
            }
            break;
        case 8: case 20: case 22:
            mRepulsivePoint.SetForce(10.0f, 15.0f);
            // For these postures the point is shifted backwards, against the facing.
            at -= GetFacingVector() * 10.0f;
            break;
        default:
            // Any other posture repels nothing, and the array stays as it was.
            return;
        }
    }
    // Assigns only the point part, so the force set above is kept.
    static_cast<KXGeoPoint2D&>(mRepulsivePoint) = at;
    points.InsertLast(&mRepulsivePoint);
}

void VLElementActorHuman::CheckIfViolationOfInternationalWar(VLElement* attacker, VLElement* victim) {
    if (attacker == nullptr || victim == nullptr) return;
    // Witnesses react only when a player character attacks a civilian.
    if (victim->IsCivilian() && attacker->IsPlayableCharacter() && VLEngine::mpEngine != nullptr) {
        const KXArray<VLNPCInterface*>& npcs = VLEngine::mpEngine->marrayNPCs;
        for (int32_t i = 0; i < npcs.GetSize(); ++i) {
            VLNPCInterface* npc = npcs[i];
            if (!npc->GetElement()->IsCivilian() || !npc->IsDetecting180Degrees(attacker)) continue;
            // Set before Think, so the witness already holds the attribute when it handles the
            // panic.
            npc->SetReactionAttribute(kHostile);
            VLStimulus panic = MakeStimulus(kPanic, attacker);
            npc->Think(panic);
        }
    }
    // Applies to any NPC victim, soldiers included, and whoever the attacker is.
    if (victim != nullptr && victim->IsNPC()) {
        if (VLNPCInterface* brain = AsNPC(victim)) brain->SetReactionAttribute(kHostile);
    }
}

// Starts from the present position, moves it to the far side of a door being passed, then on to
// the exit expected from a lift or building.
void VLElementActorHuman::ForecastDestinationForIA(VLposition& position, uint16_t& direction) {
    const VLSpriteInterface& sprite = *mpSprite;
    VLGate* gate = sprite.mpGate;
    const bool toSecondSide = sprite.mbAuxiliaryFlagB;
    VLSector* sector = sprite.mpSector;
    uint16_t layer = sprite.musLayer;
    KXGeoPoint2D point = sprite.mpointMap;
    // Zero vertical movement counts as going down.
    bool goingUp = sprite.mvForecast.z > 0.0f;
    if (IsPassingDoor() && gate != nullptr) {
        const auto* door = dynamic_cast<const VLDoor*>(gate);
        const uint32_t kind = door != nullptr ? uint32_t{door->mulDoorKind} : uint32_t{gate->mulKind};
        const bool upwardsKind = kind == 2 || kind == 4 || kind == 6;
        sector = gate->GetSector(!toSecondSide);
        layer = toSecondSide ? gate->musLayerB : gate->musLayerA;
        point = gate->GetPoint(!toSecondSide);
        // Crossing the other way reverses the sense: kind 4 counts as down towards the second side
        // and as up towards the first; for kind 1 it is the opposite.
        goingUp = toSecondSide ? !upwardsKind : upwardsKind;
    }

    // Out through a gate: onto its side A, facing from its side B.
    const auto leaveBy = [&](const VLGate* exit) {
        sector = exit->mpSectorA;
        layer = exit->musLayerA;
        point = exit->mpointA;
        direction = KXGeoVector2D(exit->mpointB, exit->mpointA).GetSector0to15(MapYScale);
    };
    // Tests the sector after the door step, so a human walking into a lift or building is already
    // treated as being in it.
    const auto* lift = dynamic_cast<const VLSectorLift*>(sector);
    const auto* building = dynamic_cast<const VLSectorBuilding*>(sector);
    if (lift != nullptr) {
        // A lift is left by its top way going up, by its bottom way going down.
        const VLDoor* way = goingUp ? lift->mpTopDoor : lift->mpBottomDoor;
        if (way != nullptr) {
            leaveBy(way);
        } else {
            direction = sprite.musDirection;
        }
    } else if (building != nullptr && toSecondSide) {
        // Entering a building: the AI expects the human out by another of its doors.
        const KXList<VLGate*>& gates = building->mlistGates;
        // Proves that a different gate exists before the random draw below, which repeats until it
        // finds one and would otherwise never end.
        bool another = false;
        for (int32_t i = 0; i < gates.GetSize() && !another; ++i) another = gates[i] != gate;
        if (gates.GetSize() > 1 && another) {
            VLGate* exit = gate;
            while (exit == gate) exit = gates[KXRandom::Draw() % gates.GetSize()];
            leaveBy(exit);
        }
    } else {
        direction = sprite.musDirection;
    }
    position.mfX = point.x;
    position.mfY = point.y;
    position.mpSector = sector;
    position.muwLayer = layer;
}

bool VLElementActorHuman::IsOutOfOrder() const {
    const uint32_t posture = mpSprite->mulPosture;
    // Any single condition suffices, including one net on the human.
    if (IsDead() || mbUnconscious || muwNetCount > 0 || posture == 18 || posture == 7) return true;
    const VLPCInterface* pc = AsPC(const_cast<VLElementActorHuman*>(this));
    return pc != nullptr && pc->IsInComa();
}

// A civilian is judged by its AI, whatever its posture, and one without AI is no beggar; everyone
// else is judged by posture 20 alone.
bool VLElementActorHuman::IsTrueOrFalseBeggar() {
    if (this->IsCivilian()) {
        const VLNPCInterface* civilian = AsNPC(this);
        return civilian != nullptr && civilian->IsBeggar();
    }
    return mpSprite->mulPosture == 20;
}
