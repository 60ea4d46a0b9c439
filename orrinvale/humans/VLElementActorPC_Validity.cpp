// Whether a playable character's command is (still) possible: its ammunition, its target's
// state, the distance to the target when it is about to act, whether it may act in a building,
// and for a purse whether the throw lands anywhere. The commands not listed are the human's.
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/mapview/VLSpriteInterface.h"


namespace {

// The layer a simulated purse carries when its flight ended nowhere on the map.
constexpr uint16_t kNoLayer = 0xFFFF;
// The throw of a purse: the hand's animation, the apex and the gravity factor.
constexpr VLanimation kPurseThrow = VLanimation(124);
constexpr float kPurseApex = 15.0f;
constexpr float kPurseGravity = 0.2f;

// Without a campaign there is no money, which counts as 0.
int32_t Money() {
    return VLCampaignInterface::mpInstance != nullptr ? VLCampaignInterface::mpInstance->GetValue(VLCampaignInterface::kMoney) : 0;
}

// A body that can be searched or carried: active, knocked out or dead, lying or tied up.
bool IsLyingBody(const VLElementActorHuman* body) {
    if (body == nullptr || !body->mbActive || !(body->mbUnconscious || body->IsDead())) return false;
    switch (body->mpSprite->mulPosture) {
    case 3: case 12: case 13: case 18: return true;
    default: return false;
    }
}

// Mobile scenery carries its lever flag as its clickable switch; a script target in its filter.
bool HasLeverFlag(const VLElement* element) {
    // Mobile scenery is settled here, even with a false answer; only other elements go on to the
    // filter test.
    if (const auto* mobile = dynamic_cast<const VLElementMobile*>(element)) return mobile->mbClickable;
    const auto* target = dynamic_cast<const VLElementTarget*>(element);
    return target != nullptr && (target->GetActionFilter() & VLElementTarget::kLever) != 0;
}

}  // namespace

// Decides by the command number, after preparing the target, its human form and a few shared
// tests. withDistance is set when the character is about to act; without it the within tests pass
// at any distance, so an order can be given from afar. The thrown weapons check their range either
// way.
bool VLElementActorPC::CheckSequenceElementValidity(VLSequenceElement* element, bool withDistance) {
    VLElement* const target = pcorders::TargetOf(element);
    VLElementActorHuman* const human = AsHumanActor(target);
    const VLSequenceElementGeneric* const generic = pcorders::GenericOf(element);
    const KXGeoPoint2D& here = mpSprite->mpointMap;
    // A missing target yields 0, which would look like standing on it, so the tests below check
    // for the target themselves.
    const auto squared = [&]() { return target != nullptr ? KXGeoVector2D(here, target->mpSprite->mpointMap).SquareNorm(1.0f) : 0.0f; };
    // The limit is a squared distance and is included: 3600 is 60 units, 2025 is 45 and 1600 is
    // 40. Without withDistance even a missing target passes, so cases that need one test it
    // separately.
    const auto within = [&](float limit) { return !withDistance || (target != nullptr && squared() <= limit); };
    // Here the limit is plain and excluded, and applies to the larger of the two axis offsets.
    // Offsets of 39 and 39 pass a limit of 40 although the target is about 55 away.
    const auto withinAxes = [&](float limit) {
        return !withDistance || (target != nullptr && KXGeoVector2D(here, target->mpSprite->mpointMap).MaxNorm(1.0f) < limit);
    };
    // The two differ only in the first argument, whether acting inside a building is accepted.
    // Cases using freeOutside refuse a character in a building.
    const bool free = CanExecuteCommands(true, withDistance);
    const bool freeOutside = CanExecuteCommands(false, withDistance);
    const auto has = [&](uint32_t action) { return GetAmmoAmount(VLaction(action)) > 0; };

    switch (element->meCommand) {
    case 2: case 19: case 26: case 27: case 28: case 81: case 82: case 94: case 98: case 160: case 161: case 169:
        return true;
    case 10: {
        const auto* door = generic != nullptr ? dynamic_cast<const VLDoor*>(generic->GetPropertyAsDoor(VLfield(36)))
                                              : nullptr;
        return free && door != nullptr && door->mRights.mbUnlockable;
    }
    case 20: case 22: case 23: case 77: case 78: case 99: case 117:
        return free;
    // Only a movement towards an element depends on that element still being active; a movement to
    // a plain place needs no more than a free character.
    case 21: {
        const auto* move = VLSequenceElementMovement::From(element);
        return free && (move == nullptr || move->mpTargetElement == nullptr || move->mpTargetElement->mbActive);
    }
    // A character on shoulders may always jump. Otherwise only a restricted line with a positive
    // jump height is refused; a missing line or zone counts as height 0 and passes.
    case 83: {
        if (mpSprite->mulPosture == 16) return true;
        const auto* line = generic != nullptr ? dynamic_cast<const VLLineJump*>(generic->GetPropertyAsLine(VLfield(23)))
                                              : nullptr;
        const float height = line != nullptr && line->mpZone != nullptr ? line->mpZone->GetJumpHeight(line) : 0.0f;
        return height <= 0.0f || line == nullptr || !line->mbRestricted;
    }
    case 85:
        return free && IsLyingBody(human) && within(3600.0f);
    // A target that is not human passes at any distance. A human must be alive but hurt, with 1 to
    // 99 life points, and closer than 40 units when the action is due.
    case 87:
        if (!free || !has(16)) return false;
        if (!(target != nullptr && target->IsHuman())) return true;
        return human->GetLifePoints() >= 1 && human->GetLifePoints() <= 99 &&
               (!withDistance || squared() < 1600.0f);
    case 88:
    case 89: {
        const bool stone = element->meCommand == 89;
        if (!freeOutside || !has(stone ? 5 : 11) || target == nullptr) return false;
        // Of humans only soldiers qualify, and not those shown as a marker, of camp 0 or out of
        // order. A VIP is refused for the stone but not for the apple. Targets that are not human
        // skip all this and need only be in range.
        if (target != nullptr && target->IsHuman() && (target->mbBlip || !(target != nullptr && target->IsSoldier()) || human->GetCamp() == 0 ||
                                human->IsOutOfOrder() || (stone && human->IsVIP()))) {
            return false;
        }
        KXGeoPoint3D point;
        return IsInRangeForProjectile(VLobjectType(stone ? 6 : 4), point, target);
    }
    case 90: {
        // The landing test comes last because it computes a whole flight; ammunition, money and
        // range are settled before it.
        if (!freeOutside || !has(4) || Money() < VLCampaignInterface::kPurseMoney || generic == nullptr) return false;
        KXGeoPoint3D point = generic->GetPropertyAs3DPoint(VLfield(30));
        return IsInRangeForProjectile(VLobjectType(7), point, nullptr) && IsPurseLanding(point);
    }
    case 91:
    case 92: {
        // The same test with different numbers: wasps use action 19, field 32 and type 11, the net
        // action 17, field 31 and type 9.
        const bool wasps = element->meCommand == 91;
        if (!freeOutside || !has(wasps ? 19 : 17) || generic == nullptr) return false;
        KXGeoPoint3D point = generic->GetPropertyAs3DPoint(VLfield(wasps ? 32 : 31));
        return IsInRangeForProjectile(VLobjectType(wasps ? 11 : 9), point, nullptr);
    }
    case 93:
        return freeOutside && !IsActionDisabled(VLaction(10));
    // The companion must already be offering his shoulders: posture 14 with action 10 current, the
    // action whose slot command 93 tests.
    case 95: {
        auto* companion = dynamic_cast<VLElementActorPC*>(target);
        return freeOutside && companion != nullptr && companion->mpSprite->mulPosture == 14 &&
               companion->mCurrentAction == 10 && withinAxes(40.0f) && companion->CanCarryOnShoulders();
    }
    case 96:
        return mpCarrier != nullptr && mpSprite->mulPosture == 16;
    case 97:
        return freeOutside && !IsActionDisabled(VLaction(18));
    // Asks only that the character is not out of order, not that he is free for commands. A body
    // carried by somebody else is refused, while one he already carries still passes.
    case 101:
        return !IsOutOfOrder() && IsLyingBody(human) &&
               (human->mpCarrier == nullptr || human->mpCarrier == static_cast<VLPCInterface*>(this)) &&
               withinAxes(40.0f);
    case 102:
        return mpCarriedBody != nullptr;
    case 103:
        return freeOutside;
    // While the order is being given a building is accepted, but once the character is about to
    // act it is not. Commands 110 to 112 do the same.
    case 104:
        return (withDistance ? freeOutside : free) && has(12);
    case 105:
        return free && has(13) && GetLifePoints() < 100;
    // The shield bearer must be in action state 12 to 14 and protect nobody yet, or already this
    // character, so a running protection stays valid when checked again.
    case 109: {
        const auto* bearer = dynamic_cast<const VLElementActorPC*>(target);
        return freeOutside && bearer != nullptr && bearer->mulActionState >= 12 && bearer->mulActionState <= 14 &&
               (bearer->mpShieldProtected == nullptr || bearer->mpShieldProtected == this);
    }
    case 110:
        return (withDistance ? freeOutside : free) && HasLeverFlag(target) && within(1600.0f);
    case 111:
    case 112:
        return (withDistance ? freeOutside : free) && target != nullptr && target->mbActive && within(1600.0f);
    // The only test of the character himself here is his distance, at most 45 units; whether he is
    // free is not asked.
    case 113:
        return Money() >= VLCampaignInterface::kPurseMoney && within(2025.0f);
    case 114:
        return free && human != nullptr && human->mbUnconscious && human->mpSprite->mulPosture == 3 &&
               within(1600.0f);
    default:
        return VLElementActorHuman::CheckSequenceElementValidity(element, withDistance);
    }
}

// Only the first three action slots can be disabled. An action whose index is 3 or more, so
// outside them, answers false.
bool VLElementActorPC::IsActionDisabled(VLaction action) const {
    const uint32_t slot = GetActionIndex(action);
    return slot < 3 && IsActionSlotDisabled(static_cast<uint16_t>(slot));
}

// Flies a temporary purse along the arc of a real throw and looks at the layer it ends on. The
// purse is local and never joins the world, so nothing is spent or left behind.
bool VLElementActorPC::IsPurseLanding(const KXGeoPoint3D& point) const {
    const KXGeoPoint3D& from = mpSprite->mvPosition3D;
    // The hand is computed for the direction the throw will need, since the character may still be
    // facing elsewhere when this is asked.
    const int16_t facing = KXGeoVector2D(point.x - from.x, point.y - from.y).GetSector0to15(MapYScale);
    KXGeoPoint3D hand;
    ComputeHandPoint(hand, facing, kPurseThrow, VLposture(1));
    // A purse of nobody's, thrown only to see where it ends.
    VLElementPurse purse(nullptr);
    purse.ComputeTrajectory(
        hand, VLElementProjectile::ComputeInitialThrowVelocity(KXGeoVector3D(hand, point), kPurseApex, kPurseGravity, 0,
                                                               nullptr));
    return purse.mpSprite->musLayer != kNoLayer;
}
