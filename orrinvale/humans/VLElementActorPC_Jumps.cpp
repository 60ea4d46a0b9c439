// A playable character's jump across a pair of jump lines: climbing up onto an edge, dropping
// down, leaping along a ballistic path, or a short hop during a sword fight; and the frames of the
// jump animations.
#include <cmath>

#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"


namespace {

// Turns a jump element into a chain of animation orders and then plays those orders frame by
// frame. TranslateJump reads the start and landing lines from the element, picks a climb, a drop,
// a hop or a leap, and appends take-off, flight and landing orders with their target points.
// ExecuteJump later hands an order to its phase by animation number, so the numbers appended and
// the cases there must agree. The flight moves the sprite in 3D and ends in Land, which changes
// the sector before the landing order reads it.
constexpr VLfield kStartLine = VLfield(23);
constexpr VLfield kLandingLine = VLfield(24);
// The heights that make a jump vertical: standing, and on a companion's shoulders.
constexpr float kVerticalJump = 60.0f;
constexpr float kVerticalJumpFromShoulders = 100.0f;
// How far from the edge a climb or a leap starts.
constexpr float kEdgeDistance = 15.0f;
// Heights of the climb and the drop.
constexpr float kHangBelowEdge = 60.0f;
constexpr float kDropStart = 50.0f;
constexpr float kShouldersClimb = 40.0f;
constexpr VLmotionMethod kJumpMotion = VLmotionMethod(5);

// Null comes back when the element is not generic or the field holds no jump line, so callers test
// the result before using it.
VLLineJump* LineOf(const VLSequenceElement* element, VLfield field) {
    const VLSequenceElementGeneric* generic = pcorders::GenericOf(element);
    return generic != nullptr ? dynamic_cast<VLLineJump*>(generic->GetPropertyAsLine(field)) : nullptr;
}

const VLSectorMotionArea* AreaOf(const VLLineJump* line) {
    return line != nullptr ? dynamic_cast<const VLSectorMotionArea*>(line->mpOwner) : nullptr;
}

bool IsNoActionArea(const VLSector* sector) {
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(sector);
    return area != nullptr && area->mbAreaFlag;
}

// The map's y contains the height, so raising a point moves y as well as z: (100, 200) at height
// 30 becomes (100, 230, 30).
KXGeoPoint3D Raised(const KXGeoPoint2D& point, float height) {
    return KXGeoPoint3D(point.x, point.y + height, height);
}

// The flight speed of a flight animation, 0 for another.
float FlightSpeed(uint32_t animation) {
    switch (animation) {
    case 26: return 15.0f;
    case 29: return 20.0f;
    case 32: case 99: return 8.0f;
    default: return 0.0f;
    }
}

}  // namespace

// Projects the character onto the start line, carries the same distance over to the landing line,
// and appends the orders for one kind of jump. If either line is missing, no order is appended.
void VLElementActorPC::TranslateJump(VLSequenceElement* element) {
    const VLLineJump* const start = LineOf(element, kStartLine);
    const VLLineJump* const landing = LineOf(element, kLandingLine);
    if (start == nullptr || landing == nullptr) return;
    const KXGeoPoint2D& p = mpSprite->mpointMap;
    KXGeoVector2D dir(start->GetFirstPoint(), start->GetSecondPoint());
    const float length = dir.Norm(1.0f);
    float t = 0.0f;
    if (length > 0.0f) {
        dir = dir * (1.0f / length);
        t = dir * KXGeoVector2D(start->GetFirstPoint(), p);
        // Clamped to the line, so a character standing beyond one of its ends jumps from that end.
        t = t <= 0.0f ? 0.0f : t >= length ? length : t;
    }
    // A start line of no length jumps from its first point.
    const float f = length > 0.0f ? t / length : 0.0f;
    // The landing line runs against the start line: its second point lies opposite the start's
    // first. With a length of 100 and t of 25, q lies 25 along dir from that second point, f is
    // 0.25, and h2 is a quarter of the way from the landing's end height to its start height.
    const KXGeoPoint2D q = landing->GetSecondPoint() + dir * t;
    const float h1 = start->mfStartHeight + f * (start->mfEndHeight - start->mfStartHeight);
    const float h2 = landing->mfEndHeight + f * (landing->mfStartHeight - landing->mfEndHeight);
    const float jump = start->mpZone != nullptr ? start->mpZone->GetJumpHeight(start) : 0.0f;
    const uint32_t posture = mpSprite->mulPosture;
    // A height of 80 is climbed from the ground, since it reaches 60, but leapt from a companion's
    // shoulders, where the limit is 100.
    const float threshold = posture == 16 ? kVerticalJumpFromShoulders : kVerticalJump;
    const KXGeoVector2D normal = dir.GetNormal(true, 1.0f);
    const VLSectorMotionArea* const area = AreaOf(landing);
    const bool noAction = area != nullptr && area->mbAreaFlag;
    const bool crouched = posture == 10;

    // A start line with mbPairFlag set goes on to the hop or the leap, whatever the height.
    if (!start->mbPairFlag && std::fabs(jump) >= threshold) {
        // A climb or a drop ends the sword fight, while the hop further down keeps the opponents.
        if (mlistOpponents.GetSize() > 0) QuitSwordFight();
        if (jump <= 0.0f) {
            if (!crouched) pcorders::Append(element, 13);
            pcorders::Append(element, 28);
            pcorders::Append(element, 29)->mv3D = Raised(q, h2);
            pcorders::Append(element, 30);
        } else {
            const KXGeoPoint2D below = q - normal * kEdgeDistance;
            if (crouched) pcorders::Append(element, 18);
            pcorders::Append(element, posture == 16 ? 131 : 25);
            // y takes the full h2 while z stays 60 lower. The flight thus ends hanging under the
            // edge, and order 27 adds the missing 60 in ExecuteLanding.
            pcorders::Append(element, 26)->mv3D = KXGeoPoint3D(below.x, below.y + h2, h2 - kHangBelowEdge);
            pcorders::Append(element, 27)->mptTarget = q;
        }
        // Landings 27 and 30 leave the character in posture 10, so order 18 follows unless it
        // began that way or lands where it may not act.
        if (!crouched && !noAction) pcorders::Append(element, 18);
        return;
    }
    const KXGeoPoint2D takeOff = p + normal * kEdgeDistance;
    if (mlistOpponents.GetSize() > 0) {
        pcorders::Append(element, 97)->mptTarget = takeOff;
        pcorders::Append(element, 99)->mv3D = Raised(q, h2);
        pcorders::Append(element, 98);
        return;
    }
    // The leap's path, computed on a projectile of nobody's.
    VLElementProjectile path(VLaction(0), nullptr);
    path.ComputeTrajectoryJump(Raised(takeOff, h1), Raised(q, h2));
    if (crouched) pcorders::Append(element, 18);
    pcorders::Append(element, posture == 16 ? 132 : 31)->mptTarget = takeOff;
    // One flight order per point of the path. They share animation 32, so ExecuteFlight passes
    // from point to point and calls Land only when order 33 comes next.
    for (const VLpointTrajectory& point : path.mlistTrajectory) {
        pcorders::Append(element, 32)->mv3D = point.mptPoint;
    }
    pcorders::Append(element, 33);
    // Landing 33 leaves posture 1, so a character that started in posture 10 gets order 13 to
    // return to it, as does one landing on a no-action area.
    if (crouched || noAction) pcorders::Append(element, 13);
}

// False means that the animation belongs to no jump phase, and result is then left untouched.
bool VLElementActorPC::ExecuteJump(VLOrder* order, uint32_t& result) {
    const uint32_t animation = order->meAnimation;
    switch (animation) {
    case 25: case 28: case 31: case 97: case 131: case 132:
        result = ExecuteTakeOff(order);
        return true;
    case 26: case 29: case 32: case 99:
        result = ExecuteFlight(order);
        return true;
    case 27: case 30: case 33: case 98:
        result = ExecuteLanding(order);
        return true;
    default:
        return false;
    }
}

// The set-up runs on a new order only. An invalid element ends the jump there with
// StatusImpossible, before the sprite has been changed.
uint32_t VLElementActorPC::ExecuteTakeOff(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    const bool fromShoulders = animation == 131 || animation == 132;
    if (mbNewOrder) {
        if (mpCurrentElement == nullptr || !CheckSequenceElementValidity(mpCurrentElement, true)) {
            return StatusImpossible;
        }
        if (const VLLineJump* start = LineOf(mpCurrentElement, kStartLine)) {
            // Faces across the start line, along the same normal TranslateJump used, rounded to
            // one of 16 directions.
            sprite.musTargetDirection =
                KXGeoVector2D(start->GetFirstPoint(), start->GetSecondPoint()).GetNormal(true, 1.0f).GetSector0to15(1.0f);
        }
        if (fromShoulders) {
            // The companion underneath ends its help.
            if (auto* carrier = AsHumanActor(mpCarrier != nullptr ? mpCarrier->GetElement() : nullptr)) {
                carrier->Wait();
                // Both ends of the link have to go, the companion's pointer here and mpCarrier
                // below, or one of the two would still count as tied to the other during the jump.
                if (auto* companion = dynamic_cast<VLElementActorPC*>(carrier)) companion->mpCarriedBody = nullptr;
                if (mpSequenceManager != nullptr) {
                    mpSequenceManager->LaunchSequenceElement("", 0, new VLSequenceElement(1, VLcommand(94), carrier));
                }
            }
            mpCarrier = nullptr;
        } else {
            pcorders::SendPC(32, this);
        }
        sprite.mbNextGoal = false;
        sprite.mbAntiCollision = false;
        sprite.mbSteering = false;
    }
    sprite.Turn();
    int32_t played = 0;
    if (animation == 31 || animation == 97) {
        played = sprite.PerformMotion(order, SecondOrder(), VLanimation(animation), kJumpMotion, 1.0f,
                                      VLframeProgression(0), false);
    } else {
        played = PlayOrder(order, VLanimation(animation));
    }
    if (animation == 28 && played == 0) {
        // The drop starts 50 lower, and the flight after it measures its way from this lowered
        // position.
        sprite.mvPosition3D.z -= kDropStart;
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
        sprite.ComputePositionAll();
    }
    // From the shoulders the states change when played is 1, and the rise of 40 is left pending
    // instead of being applied here. From the ground the states wait for the end of the animation.
    if (fromShoulders) {
        if (played == 1) SetStates(VLposture(9), VLactionState(2));
        if (played == 3) {
            mbPending3DPosition = true;
            mPending3DPosition = sprite.mvPosition3D + KXGeoVector3D(0.0f, 0.0f, kShouldersClimb);
        }
    } else if (played == 3) {
        SetStates(VLposture(9), VLactionState(animation == 97 ? 8 : 2));
    }
    return static_cast<uint32_t>(played);
}

// Moves the sprite in a straight line by a step fixed when the order is new, and counts the frames
// down in mlCountdown.
uint32_t VLElementActorPC::ExecuteFlight(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    if (mbNewOrder) {
        const float speed = FlightSpeed(animation);
        const KXGeoVector3D way = order->mv3D - sprite.mvPosition3D;
        const float distance = std::sqrt(way * way);
        // A flight of no length takes no step.
        sprite.mvIncrement3D = distance > 0.0f ? way * (speed / distance) : KXGeoVector3D(0.0f, 0.0f, 0.0f);
        // One step fewer than the way needs, because Land then puts the sprite on the exact point:
        // a way of 40 at speed 8 gives 5 - 1 = 4 frames, which cover 32. A very short way still
        // takes one frame.
        const int32_t frames = static_cast<int32_t>(distance * (1.0f / speed) - 1.0f);
        mlCountdown = frames < 1 ? 1 : frames;
        sprite.mulIncrementValidity = VLPositionInterface::Increment3DValid;
    }
    sprite.Turn();
    sprite.PerformAction(order, VLanimation(animation), VLframeProgression(8), false);
    sprite.mvPosition3D = sprite.mvPosition3D + sprite.mvIncrement3D;
    sprite.mulPositionValidity = VLPositionInterface::Valid3D;
    sprite.ComputePositionAll();
    if (--mlCountdown > 0) return StatusGoesOn;
    const VLOrder* next = SecondOrder();
    // Between orders of the same animation the sprite is not put on the exact point. The next
    // order measures its way from wherever the sprite stands, so the differences do not add up.
    if (next != nullptr && next->meAnimation != animation) Land(order->mv3D);
    return StatusDone;
}

// Settles the character on the landing side: first the layer and sector, then the 3D point and the
// map position derived from it, then the ground's obstacle and material, and last the display
// order.
void VLElementActorPC::Land(const KXGeoPoint3D& point) {
    VLSpriteInterface& sprite = *mpSprite;
    const VLLineJump* landing = LineOf(mpCurrentElement, kLandingLine);
    const VLSectorMotionArea* area = AreaOf(landing);
    if (landing != nullptr) ChangeLayerAndSector(landing->musLayer, landing->mpOwner);
    sprite.mvPosition3D = point;
    sprite.mulPositionValidity = VLPositionInterface::Valid3D;
    sprite.ComputePositionMap();
    if (area != nullptr) sprite.SetObstacleAndMaterial(area->GetProjectionArea(landing->GetMiddle()));
    // With both points equal, the step that EnemiesAreBlockingMyMovement measures between them is
    // zero, so the jump itself does not count as walking.
    sprite.mpointAuxiliaryB = sprite.mpointMap;
    sprite.mulPositionValidity = VLPositionInterface::Valid3D;
    sprite.ComputePositionAll();
    sprite.ComputeDisplayOrder(nullptr, false);
}

uint32_t VLElementActorPC::ExecuteLanding(VLOrder* order) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint32_t animation = order->meAnimation;
    sprite.Turn();
    int32_t played = 0;
    if (animation == 27) {
        played = sprite.PerformMotion(order, SecondOrder(), VLanimation(27), kJumpMotion, 1.0f, VLframeProgression(0),
                                      false);
        if (played == 0) {
            // Makes up the 60 that TranslateJump left under the edge, which brings the sprite to
            // the height of the landing line.
            sprite.mvPosition3D.z += kHangBelowEdge;
            sprite.mulPositionValidity = VLPositionInterface::Valid3D;
            sprite.ComputePositionAll();
            sprite.ComputeDisplayOrder(nullptr, false);
        }
    } else {
        played = PlayOrder(order, VLanimation(animation));
    }
    if (played == 1) {
        // Climb and drop end in posture 10, leap and hop in posture 1. The hop takes action state
        // 7 instead of 0.
        switch (animation) {
        case 27: case 30: SetStates(VLposture(10), VLactionState(0)); break;
        case 33: SetStates(VLposture(1), VLactionState(0)); break;
        default: SetStates(VLposture(1), VLactionState(7)); break;
        }
        return StatusStarted;
    }
    if (played != 3) return static_cast<uint32_t>(played);
    // The actions come back unless the character landed where it may not act.
    pcorders::SendPC(IsNoActionArea(sprite.mpSector) ? 32 : 33, this);
    pcorders::SendSimple(33);
    // The hop keeps its opponents but may have brought the character into another sector than the
    // first of them, so the fighting distance is worked out anew.
    if (animation == 98 && mlistOpponents.GetSize() > 0) {
        const VLElementActorHuman* first = mlistOpponents[0].mpOpponent;
        if (first != nullptr && first->mpSprite->mpSector != sprite.mpSector) UpdateSwordfightDistance();
    }
    if (animation != 30) sprite.mbAntiCollision = true;
    return StatusDone;
}
