// Falls, rolls and bodies: a fist blow or a sword push turned into falling orders, the falls
// played as flights, the rolls down steep ground, and the small services around bodies (healing,
// the shield's obstacle, a body that blocks a door, the unconscious stars, a place to die on).
#include <algorithm>
#include <cmath>

#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"

namespace {

using Element = VLSequenceElement;

// The posture groups of the falls.
enum class FallGroup { Upright, Low, Climbing, Still };

// Postures missing from the list end up in Still, which has no falling animation, so a new posture
// number needs an entry here before a blow can knock it over.
FallGroup FallGroupOf(uint32_t posture) {
    switch (posture) {
    case 1: case 6: case 8: case 11: case 14: case 15: case 19: case 21: case 23: case 24:
        return FallGroup::Upright;
    case 10: case 20: case 22:
        return FallGroup::Low;
    case 4: case 5:
        return FallGroup::Climbing;
    default:
        return FallGroup::Still;
    }
}

// Lying, carried, flying, dead, on shoulders, netted or out of action: a blow changes nothing.
bool IgnoresHits(uint32_t posture) {
    switch (posture) {
    case 3: case 7: case 9: case 12: case 13: case 16: case 17: case 18: return true;
    default: return false;
    }
}

// Stands for "no animation of its own" in the fall tables below; an order can still be appended
// with it.
constexpr VLanimation kNoAnimation = VLanimation(283);
constexpr VLanimation kRoll = VLanimation(127);
constexpr VLanimation kLanceCharge = VLanimation(290);
constexpr VLcommand kHurl = VLcommand(76);
constexpr VLobjectType kNetObject = VLobjectType(9);
constexpr float kThrowDistance = 30.0f;
// For a unit normal this is a tilt of about 40 degrees; a smaller z means steeper ground.
constexpr float kSteepNormalZ = 0.76f;
// Scales the downhill vector in FindRollPoint; the step on the map comes out longer or shorter
// with the slope.
constexpr float kRollStep = 100.0f;
constexpr uint32_t kFlying = 9;
constexpr uint32_t kDead = 13;
constexpr VLactionState kHitFlight = VLactionState(2);
constexpr VLactionState kPushFlight = VLactionState(7);
constexpr VLflightstyle kPlainFlight = VLflightstyle(0);
constexpr VLframeProgression kNormalProgression = VLframeProgression(0);
constexpr int32_t kEffect = 0;

// The body faces back along its flight: (sector of v + 8) mod 16.
void FaceAgainst(VLSpriteInterface& sprite, const KXGeoVector2D& v) {
    // The mask wraps the half turn: sector 12 gives 20, which becomes 4.
    const auto facing = static_cast<uint16_t>((v.GetSector0to15(1.0f) + 8) & 15);
    sprite.musDirection = facing;
    sprite.musTargetDirection = facing;
}

}  // namespace

// The weapon matters for upright postures only, and the in-place variants sit four numbers higher:
// an upright swordsman gets 309 when thrown and 313 in place. Climbing and still postures get
// kNoAnimation.
VLanimation VLElementActorHuman::GetFallingBackAnimation(bool inPlace) const {
    const uint32_t offset = inPlace ? 4 : 0;
    switch (FallGroupOf(mpSprite->mulPosture)) {
    case FallGroup::Upright:
        if (vlhumans::IsBowState(mulActionState)) return VLanimation(308 + offset);
        if (vlhumans::IsSwordState(mulActionState)) return VLanimation(309 + offset);
        return VLanimation(307 + offset);
    case FallGroup::Low:
        return VLanimation(310 + offset);
    default:
        return kNoAnimation;
    }
}

// Turns a blow into orders at the end of the damage element: the fall back, then a roll if the
// ground is steep. A harder hit selects the in-place animation.
void VLElementActorHuman::TranslateHitDamage(VLSequenceElementDamage* damage) {
    if (IgnoresHits(mpSprite->mulPosture)) {
        // No order follows on this path that could bring the element to its end, so it is finished
        // at once.
        damage->SetState(Element::StateFinished, Element::LaterLevels);
        return;
    }
    SayOuch();
    AppendReaction(damage, GetFallingBackAnimation(damage->IsHitHarder()), damage->GetOrigin());
    TranslateRoll(damage);
}

// Turns a sword push into up to four orders in playing order: fall, getting up, dizziness and
// roll. The first part only chooses the animations from posture and weapon; nothing is appended
// until the cases that need no orders have returned.
void VLElementActorHuman::TranslatePushDamage(VLSequenceElementDamage* damage, uint32_t flags) {
    SayOuch();
    VLanimation fall = kNoAnimation;
    VLanimation gettingUp = kNoAnimation;
    VLanimation dizzy = kNoAnimation;
    // Tested before the posture, so a dead rider gets the rider's death fall whatever posture it
    // holds.
    if (IsRider() && IsDead()) {
        fall = VLanimation(vlhumans::kRiderDeath);
    } else {
        switch (FallGroupOf(mpSprite->mulPosture)) {
        case FallGroup::Upright:
            if (vlhumans::IsBowState(mulActionState)) {
                fall = VLanimation(316);
                gettingUp = VLanimation(117);
            } else if (vlhumans::IsSwordState(mulActionState)) {
                fall = VLanimation(317);
                gettingUp = VLanimation(110);
                dizzy = VLanimation(103);
            } else if (mulActionState <= 17) {
                // Reached by action states up to 17 that are neither bow nor sword states; higher
                // ones leave without any order, and so without a roll.
                fall = VLanimation(315);
                gettingUp = VLanimation(49);
            } else {
                return;
            }
            break;
        case FallGroup::Low:
            // No getting up is known for the low postures: the order stays without animation.
            fall = VLanimation(318);
            break;
        case FallGroup::Climbing:
            // A climber's fall is left entirely to TranslateLadderWallFall, so no order is
            // appended here.
            TranslateLadderWallFall(damage);
            return;
        case FallGroup::Still:
            // These postures get no falling order; only the posture is brought in line with death
            // or unconsciousness, and a living, conscious human keeps the one it has.
            if (IsDead()) {
                SetPosture(VLposture(12));
            } else if (mbUnconscious) {
                SetPosture(VLposture(VLpostures::kLying));
            }
            return;
        }
    }
    VLElement* striker = damage->GetOrigin();
    AppendReaction(damage, fall, striker);
    // The fall itself is unconditional, but only a living, conscious human whose blow carries
    // SwordStunned gets up again.
    if (!IsDead() && !mbUnconscious && (flags & SwordStunned) != 0) {
        AppendReaction(damage, gettingUp, striker);
        // Only the sword case sets a dizzy animation, so bowmen and unarmed humans never get this
        // order, however high their concussion.
        if (dizzy != kNoAnimation && muwConcussion > vlhumans::kDizzyConcussion) AppendReaction(damage, dizzy, striker);
    }
    TranslateRoll(damage);
}

// Plays one step of the fall back and returns the sprite's result. In place it is a plain action;
// otherwise the first call of a new order computes the throw and takes off, and later calls only
// advance the flight.
int32_t VLElementActorHuman::ExecuteFallingHit(VLOrder* order, VLanimation animation, bool inPlace) {
    VLSpriteInterface& sprite = *mpSprite;
    if (inPlace) {
        const int32_t result = sprite.PerformAction(order, animation, kNormalProgression, false);
        if (result == kEffect || result == vlhumans::kFinished) SetPosture(VLposture(IsDead() ? kDead : VLpostures::kLying));
        return result;
    }
    VLElement* hitter = order->mpElement;
    if (mbNewOrder) {
        if (mpCurrentElement != nullptr) mpCurrentElement->mePriority = VLpriority(0);
        KXGeoVector2D v;
        const VLElementActorHuman* rider = AsHumanActor(hitter);
        // A charging lancer throws the body along his own facing, not along the line between the
        // two; any other hitter pushes it straight away from himself.
        if (rider != nullptr && rider->IsRider() && rider->mpCurrentOrder != nullptr &&
            rider->mpCurrentOrder->meAnimation == kLanceCharge) {
            v = rider->GetFacingVector();
        } else if (hitter != nullptr) {
            v = KXGeoVector2D(hitter->mpSprite->mpointMap, sprite.mpointMap);
        }
        // With no hitter, or both on the same point, there is no direction to normalise and the
        // next line would divide by zero. The body is then thrown backwards: facing 3 gives sector
        // 11.
        if (v.Norm(1.0f) == 0.0f) v.SetSector0to15(static_cast<uint8_t>((sprite.musDirection + 8) & 15), MapYScale);
        // Only the direction survives; a vector of length 12 is multiplied by 2.5 to reach 30.
        v *= kThrowDistance / v.Norm(1.0f);
        FaceAgainst(sprite, v);
        VLposition from;
        sprite.GetPosition(from);
        // The move box is that of the posture still held at take-off, because kFlying is set only
        // when the flight reports that it has started.
        sprite.ReadyForTakeOff(animation, from, &v, sprite.GetMoveBox(sprite.mulPosture), kPlainFlight);
    }
    const int32_t result = sprite.PerformFlight(order, animation, kNormalProgression, kPlainFlight, false);
    if (result == vlhumans::kStarted) {
        SetStates(VLposture(kFlying), kHitFlight);
    } else if (result == vlhumans::kFinished) {
        SetPosture(VLposture(IsDead() ? kDead : VLpostures::kLying));
        UpdateScriptSectorsAfterFlight();
    }
    // Runs on each call of the flight, not just on landing, so others can be caught along the way.
    if (hitter != nullptr) ApplyDominoEffect(hitter);
    return result;
}

// Plays one step of the fall after a push. The first call of a new order derives the flight from
// the striker's sword and strike; the following calls advance it.
int32_t VLElementActorHuman::ExecuteFallingPushed(VLOrder* order, VLanimation animation) {
    VLSpriteInterface& sprite = *mpSprite;
    if (mbNewOrder) {
        if (mpCurrentElement != nullptr) mpCurrentElement->mePriority = VLpriority(0);
        const VLSequenceElement* owner = order->mpSequenceElement;
        // The kind is checked before the cast. An order of another kind of element leaves damage
        // null, hence no striker, and the body simply falls backwards.
        const auto* damage = owner != nullptr && owner->mucKind == VLSequenceElement::KindDamage
                                 ? static_cast<const VLSequenceElementDamage*>(owner)
                                 : nullptr;
        const VLElementActorHuman* striker = damage != nullptr ? AsHumanActor(damage->GetOrigin()) : nullptr;
        KXGeoVector2D v;
        if (striker != nullptr) {
            static const VLSword kNoSword;
            const VLSword& sword = damage->GetSword() != nullptr ? *damage->GetSword() : kNoSword;
            const VLswordStrike strike = damage->GetSwordStrike();
            const KXGeoVector2D facing = striker->GetFacingVector();
            const KXGeoVector2D apart(striker->mpSprite->mpointMap, sprite.mpointMap);
            // The dot product gives how far the victim already stands in front of the striker.
            const float ahead = apart * facing;
            // The push covers what is left of the strike's range: a maximal distance of 60 with
            // the victim 25 ahead leaves 35.
            const float reach = static_cast<float>(sword.GetStrikeMaximalDistance(strike)) - ahead;
            v = facing;
            // Strike 9 is tested before the strike kinds, so its repulsion sets the length
            // whatever kind the sword reports. Kinds not handled below keep the plain facing
            // vector.
            if (strike == 9) {
                v *= static_cast<float>(sword.GetStrikeRepulsion(strike));
            } else if (sword.GetStrikeKind(strike) == 4 || sword.GetStrikeKind(strike) == 6) {
                const float length = apart.Norm(1.0f);
                // Pushes along the line between the two: apart (30, 40) has length 50, so a reach
                // of 20 gives (12, 16). On the same point that line has no direction and the
                // striker's facing replaces it.
                v = length > 0.0f ? apart * (reach / length) : facing * reach;
            } else if (sword.GetStrikeKind(strike) == 2) {
                v = facing * reach;
            }
        } else {
            v.SetSector0to15(static_cast<uint8_t>((sprite.musDirection + 8) & 15), MapYScale);
        }
        FaceAgainst(sprite, v);
        // Cleared only after FaceAgainst has read the direction, so a rider still turns but comes
        // down on the spot.
        if (IsRider()) v = KXGeoVector2D(0.0f, 0.0f);
        VLposition from;
        sprite.GetPosition(from);
        // Unlike the hit flight, this one is checked with the lying box from the start.
        sprite.ReadyForTakeOff(animation, from, &v, sprite.GetMoveBox(VLposture(VLpostures::kLying)), kPlainFlight);
    }
    const int32_t result = sprite.PerformFlight(order, animation, kNormalProgression, kPlainFlight, false);
    if (result == vlhumans::kStarted) {
        SetStates(VLposture(kFlying), kPushFlight);
    } else if (result == vlhumans::kFinished) {
        SetStates(VLposture(IsDead() ? kDead : VLpostures::kLying), kPushFlight);
        UpdateScriptSectorsAfterFlight();
    }
    ApplyDominoEffect(order->mpElement);
    return result;
}

// Rolls ------------------------------------------------------------------------------------------

bool VLElementActorHuman::IsRollNeeded(const VLSightObstacle* obstacle) {
    return obstacle != nullptr && obstacle->mplaneTop.GetNormal().z <= kSteepNormalZ;
}

// Finds where a body on this slope rolls next. On failure point stays untouched and the caller
// must not use it.
bool VLElementActorHuman::FindRollPoint(KXGeoPoint2D& point, const VLSightObstacle* obstacle, bool continuing) {
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    if (obstacle == nullptr || level == nullptr) return false;
    const KXGeoVector3D& n = obstacle->mplaneTop.GetNormal();
    // For a unit normal, taking 1/n.z off its z makes the vector perpendicular to the normal, so
    // it runs down the surface. A zero or negative z would break the division and gets 100
    // instead.
    const float k = n.z > 0.0f ? 1.0f / n.z : 100.0f;
    const KXGeoVector3D downhill(kRollStep * n.x, kRollStep * MapYScale * n.y, kRollStep * (n.z - k));
    // Height is drawn upwards on the map, so losing height adds to y. A normal of (0.8, 0, 0.6)
    // gives downhill (80, 0, -106.7) and v (80, 106.7).
    const KXGeoVector2D v(downhill.x, downhill.y - downhill.z);
    const VLSpriteInterface& sprite = *mpSprite;
    // A negative dot product means that the new slope leads back against the present movement, as
    // at the bottom of a dip; without this test the body would roll to and fro.
    if (continuing && sprite.mvIncrementMap * v < 0.0f) return false;
    KXGeoBoundingBox2D box = sprite.GetMoveBox(VLposture(VLpostures::kLying));
    box += KXGeoVector2D(sprite.mpointMap + v);
    if (!level->FindAutorizedPositionStraight(box, sprite.mpointMap, sprite.musLayer)) return false;
    // The search may have shifted the box, so its centre is the target, not the point first asked
    // for.
    point = box.GetCenter();
    return true;
}

// Appended last so that the roll follows the orders already in the element. It judges the ground
// under the body now, before the fall has moved it; UpdateRoll corrects the aim later.
void VLElementActorHuman::TranslateRoll(VLSequenceElement* element) {
    const VLSightObstacle* ground = mpSprite->mpObstacle;
    KXGeoPoint2D point;
    if (!IsRollNeeded(ground) || !FindRollPoint(point, ground, false)) return;
    auto* roll = new VLOrder();
    roll->meAnimation = kRoll;
    roll->mptTarget = point;
    element->InsertOrderAsLast(roll);
}

// Extends a running roll stretch by stretch while the ground stays steep. Rolls that belong to a
// kHurl element keep their own target.
void VLElementActorHuman::UpdateRoll() {
    if (mpCurrentOrder == nullptr || mpCurrentOrder->meAnimation != kRoll || mpCurrentElement == nullptr ||
        mpCurrentElement->meCommand == kHurl) {
        return;
    }
    VLSpriteInterface& sprite = *mpSprite;
    const VLSightObstacle* ground = sprite.mpObstacle;
    KXGeoPoint2D point;
    if (IsRollNeeded(ground) && FindRollPoint(point, ground, true)) {
        mpCurrentOrder->mptTarget = point;
        // The same order serves for the next stretch, with a fresh ID to go with its new target.
        mpCurrentOrder->NewID();
        sprite.mpointGoal = point;
    } else {
        // Making the present position the goal ends the roll here.
        sprite.mpointGoal = sprite.mpointMap;
    }
    // Both branches changed the goal, so the increment worked out for the old one must not be used
    // again.
    sprite.mulIncrementValidity = 0;
}

// Bodies -----------------------------------------------------------------------------------------

void VLElementActorHuman::Heal(int16_t amount) {
    // The sum is capped at 100: 80 points healed by 30 give 100, not 110.
    const auto healed = static_cast<int16_t>(GetLifePoints() + amount);
    SetLifePoints(std::min<int16_t>(healed, 100), nullptr, true);
}

void VLElementActorHuman::InitializeShield() { mShieldObstacle.meType = VLsightObstacleTypeCarried; }

void VLElementActorHuman::DisableAnticollisionIffBlockingDoor() {
    // Once set, the flag is not taken back here, even if the body no longer blocks a door.
    if (mbAnticollisionDisabled) return;
    VLposition position;
    mpSprite->GetPosition(position);
    if (mpGrid != nullptr) {
        KXArray<VLGate*>& gates = mpGrid->GetGates();
        for (int32_t i = 0; i < gates.GetSize(); ++i) {
            if (gates[i]->mulKind == VLgateKindDoor &&
                static_cast<const VLDoor*>(gates[i])->ABodyThereWouldBlockThisDoor(position)) {
                mbAnticollisionDisabled = true;
                return;
            }
        }
    }
    mbAnticollisionDisabled = false;
}

bool VLElementActorHuman::CanHaveUnconsciousStars() const {
    if (mpCurrentOrder == nullptr) return false;
    // Goes by the animation being played and does not look at mbUnconscious.
    const uint32_t playing = mpCurrentOrder->meAnimation;
    return playing == 48 || playing == 108 || playing == 115;
}

void VLElementActorHuman::FindPlaceToDie() {
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    VLSpriteInterface& sprite = *mpSprite;
    if (level == nullptr) return;
    const KXGeoPoint2D at = sprite.mpointMap;
    // A box of 20 by 10 around the body. If no allowed position is found for it, the body stays
    // where it is.
    KXGeoBoundingBox2D box(at.x - 10.0f, at.y - 5.0f, at.x + 10.0f, at.y + 5.0f);
    if (!level->FindAutorizedPosition(box, at, sprite.musLayer)) return;
    SnapTo(box.GetCenter(), true);
    // The display order depends on the position, so it is computed after the move.
    sprite.ComputeDisplayOrder(nullptr, true);
}

void VLElementActorHuman::ComputeNetsCoveringMe(KXList<VLElementNet*>& nets) const {
    if (VLEngine::mpEngine == nullptr) return;
    const KXArray<VLElement*>& elements = VLEngine::mpEngine->marrayElements;
    // The count of nets on this human lets the scan stop as soon as all are found. Nets are added
    // to the front of the caller's list, which is not emptied first.
    uint16_t left = muwNetCount;
    for (int32_t i = 0; i < elements.GetSize() && left > 0; ++i) {
        VLElement* element = elements[i];
        if (!element->IsObject()) continue;
        auto* net = dynamic_cast<VLElementNet*>(element);
        if (net == nullptr || net->mObjectType != kNetObject) continue;
        if (net->mlistVictims.Find(const_cast<VLElementActorHuman*>(this), true) < 0) continue;
        nets.InsertFirst(net);
        --left;
    }
}
