// The NPC's sight: its view record's statuses (eyes closed, looking aside, focused, opening and
// closing), the per-frame refresh of the head and the cone, the view radius, and the sight tests.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kQuarterPi = kPi / 4.0f;
// The angle between neighbours among the sixteen directions, 22.5 degrees.
constexpr float kSectorAngle = kPi / 8.0f;
constexpr float kTwoPi = 2.0f * kPi;

// The posture of looking around (the wide view); knocked flat (VLpostures::kFlat) sees nothing.
constexpr uint32_t kPostureWideView = 19;
// The head's largest angle while following a focus, and otherwise.
constexpr float kFocusedHeadLimit = 1.3f;
constexpr float kHeadLimit = 0.8f;
// Half-angles are in radians and measured from the middle of the cone, so 0.5 gives a cone about
// 57 degrees wide.
constexpr float kHalfAngle = 0.5f;
// About 87 degrees to each side. The whole cone stays just under a half turn, which the two edge
// tests in IsDetecting need in order to enclose it.
constexpr float kWideHalfAngle = 1.5207964f;
// A focused NPC sees a narrower, longer cone; a rider sees farther.
constexpr float kFocusedWidth = 0.7f;
constexpr float kFocusedReach = 1.4f;
constexpr float kRiderReach = 1.4f;
// The eyes open by this much a frame; the closing step grows by this much a frame.
constexpr uint16_t kOpeningStep = 8;
constexpr uint16_t kOpeningStart = 5;
constexpr uint16_t kClosingGrowth = 5;
// The drunken wobble: the phases' steps a frame, and the widest half-angle.
constexpr float kDrunkSteps[4] = {0.1f, 0.07634f, 0.12321f, 0.04546f};
constexpr float kDrunkHalfAngleCap = 0.95f;
// Near points are seen in the whole half-plane in front; close humans are felt even behind.
constexpr float kNearSquare = 3600.0f;
constexpr float kCloseSquare = 2500.0f;
// Fog and night: the ambiances where lights lengthen the view, how far around the cone's middle
// lights are looked for, and the radius in full light.
constexpr uint32_t kAmbianceFog = 2;
constexpr uint32_t kAmbianceNight = 4;
constexpr float kLightReach = 400.0f;
constexpr float kLitRadius = 400.0f;
// The grid's width and rows count cells, and this turns them into map units.
constexpr float kGridCell = 64.0f;


// Without an engine the range is 0, so eyes opened then have no reach.
uint16_t LevelViewRadius() { return VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->muwSightRange : 0; }

uint32_t CurrentAnimation(const VLElementActorNPC& npc) {
    return npc.mpCurrentOrder != nullptr ? static_cast<uint32_t>(npc.mpCurrentOrder->meAnimation) : VLanimations::kNoOrder;
}

// One step of the head towards the target angle; within a step it snaps there and the view is
// settled.
void TurnHead(VLviewParameters& view, float target) {
    // With a step of 0.1 and a target of 0, an angle of 0.5 becomes 0.4. From 0.05 a full step
    // would pass the target, so the angle is set to 0 instead and the head can't swing back and
    // forth around it.
    const float step = view.mfHeadTurnStep;
    if (view.mfHeadAngle > target ? view.mfHeadAngle - step > target : view.mfHeadAngle + step < target) {
        view.mfHeadAngle += view.mfHeadAngle > target ? -step : step;
        return;
    }
    view.mfHeadAngle = target;
    view.mfSnapValue = 0.0f;
    // RefreshView calls this only while the flag is set, so clearing it ends the turn.
    view.mbViewChanged = false;
}

}  // namespace

void VLElementActorNPC::SetViewStatus(uint8_t status) {
    // The comparison must come before the assignment, or the two would always be equal.
    mView.mbViewChanged = status != mView.mucViewStatus;
    mView.mucViewStatus = status;
}

// Shuts the eyes at once, whereas StatusClosing takes several refreshes to reach the same status.
void VLElementActorNPC::CloseEyes() {
    mView.mucViewStatus = VLviewParameters::StatusClosed;
    mView.mbViewChanged = false;
}

// Sets both radii to the full range, so there is no gradual opening as in SlowlyOpenEyes.
void VLElementActorNPC::InitViewRadius() {
    const uint16_t radius = LevelViewRadius();
    mView.muwTargetRadius = radius;
    mView.muwCurrentRadius = radius;
}

// Only sets up the opening, and RefreshView carries it out. With a range of 400 the radius goes 5,
// 13, 21 and so on, and is held at 400 on the fiftieth refresh.
void VLElementActorNPC::SlowlyOpenEyes() {
    mView.mbViewChanged = true;
    mView.muwCurrentRadius = kOpeningStart;
    mView.muwTargetRadius = LevelViewRadius();
    mView.mucViewStatus = VLviewParameters::StatusOpening;
}

void VLElementActorNPC::Focus(VLElement* element) {
    if (element == nullptr) {
        Unfocus();
        return;
    }
    // RefreshView reads this element's sprite on each refresh while the status is
    // StatusFocusElement, so the element must stay alive that long.
    mView.mpFocusElement = element;
    mView.mfHeadTurnLimit = kFocusedHeadLimit;
    mView.mucViewStatus = VLviewParameters::StatusFocusElement;
}

// Keeps only the point's x and y as computed now, so unlike a focused element this target doesn't
// move.
void VLElementActorNPC::Focus(VLposition& position) {
    const KXGeoVector3D point = PositionToPoint3D(position, false);
    mView.mpointFocus = KXGeoPoint2D(point.x, point.y);
    mView.mfHeadTurnLimit = kFocusedHeadLimit;
    mView.mucViewStatus = VLviewParameters::StatusFocusPoint;
}

// The focus element and point stay stored. The status alone decides whether they are used.
void VLElementActorNPC::Unfocus() {
    mView.mucViewStatus = VLviewParameters::StatusNormal;
    mView.mfHeadTurnLimit = kHeadLimit;
}

// The order matters: first posture and health settle the status, then the status steers the head,
// and last the cone is built from the head's direction. The sight tests read the radius and edges
// left here.
void VLElementActorNPC::RefreshView() {
    VLviewParameters& view = mView;
    const VLSpriteInterface& sprite = *mpSprite;
    const uint32_t posture = sprite.mulPosture;

    // Eyes shut by a blow, a fall or death.
    if (view.mucViewStatus != VLviewParameters::StatusClosing &&
        (IsConcussed() || posture == VLpostures::kFlat || IsDead())) {
        // A closing already under way is left to finish by itself.
        view.mucViewStatus = VLviewParameters::StatusClosed;
    }

    // The body turned: the head keeps looking the same way in the world, as far as it can.
    const uint8_t facing = static_cast<uint8_t>(sprite.musDirection & 15);
    KXGeoVector2D body;
    body.SetSector0to15(facing, 1.0f);
    if (facing != mwLastFacing) {
        // The signed number of sectors turned, from -7 to 8, taking the short way round. From 0 to
        // 15 gives 38 % 16 - 7 = -1, and from 15 to 0 gives 8 % 16 - 7 = 1. Adding 23 keeps the
        // difference positive before the remainder.
        const int32_t steps = (static_cast<uint8_t>(facing - static_cast<uint8_t>(mwLastFacing) + 23) % 16) - 7;
        // Taking the body's turn off the head's angle keeps the gaze fixed in the world. A body
        // turned by two sectors takes a quarter of pi from it.
        view.mfHeadAngle -= static_cast<float>(steps) * kSectorAngle;
        // The head can't be left more than a right angle from the body, so at the limit it is
        // dragged along and faces square to the side.
        if (view.mfHeadAngle < -kHalfPi) {
            view.mfHeadAngle = -kHalfPi;
            view.mvFacing = body.GetNormal(false, 1.0f);
        } else if (view.mfHeadAngle > kHalfPi) {
            view.mfHeadAngle = kHalfPi;
            view.mvFacing = body.GetNormal(true, 1.0f);
        }
        mwLastFacing = facing;
        // Lets TurnHead bring the head back to its target over the next refreshes.
        view.mbViewChanged = true;
    }

    // Looking around.
    if (posture == kPostureWideView) {
        view.mulViewMode = 1;
        // Compared before the status is overwritten, so the change is noted only on entering the
        // posture.
        view.mbViewChanged = view.mucViewStatus != VLviewParameters::StatusWide;
        view.mucViewStatus = VLviewParameters::StatusWide;
    } else if (view.mucViewStatus == VLviewParameters::StatusWide) {
        // Reached when the posture has ended but the status is still wide. The changed flag makes
        // the normal case settle the head again.
        view.mucViewStatus = VLviewParameters::StatusNormal;
        view.mbViewChanged = true;
        view.mulViewMode = 0;
    }

    // The cone keeps its last values from here on. The facing was already brought up to date
    // above, so the head's angle is right when refreshing resumes.
    if (view.mucViewStatus == VLviewParameters::StatusClosed || !mbActive ||
        (sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding))) {
        return;
    }

    if (view.mucViewStatus == VLviewParameters::StatusOpening) {
        view.muwCurrentRadius = static_cast<uint16_t>(view.muwCurrentRadius + kOpeningStep);
        // The last step may pass the target, so the radius is cut back to it, and the switch below
        // already sees the normal status.
        if (view.muwCurrentRadius >= view.muwTargetRadius) {
            view.muwCurrentRadius = view.muwTargetRadius;
            view.mucViewStatus = VLviewParameters::StatusNormal;
        }
    }

    const bool focused = view.mucViewStatus == VLviewParameters::StatusFocusElement ||
                         view.mucViewStatus == VLviewParameters::StatusFocusPoint;
    switch (view.mucViewStatus) {
        case VLviewParameters::StatusNormal:
        case VLviewParameters::StatusLookLeft:
        case VLviewParameters::StatusLookRight:
        case VLviewParameters::StatusOpening: {
            float target = 0.0f;
            const uint32_t animation = CurrentAnimation(*this);
            if (view.mucViewStatus == VLviewParameters::StatusLookLeft) {
                target = -kQuarterPi;
                // The glance lasts only as long as one of its animations plays. This refresh still
                // turns towards the side, and the next one, now normal, heads back to 0.
                if (animation != 203 && animation != 205) {
                    view.mucViewStatus = VLviewParameters::StatusNormal;
                    view.mbViewChanged = true;
                }
            } else if (view.mucViewStatus == VLviewParameters::StatusLookRight) {
                target = kQuarterPi;
                if (animation != 202 && animation != 204 && animation != 1) {
                    view.mucViewStatus = VLviewParameters::StatusNormal;
                    // Needed because a head that had settled at the side has the flag cleared, and
                    // without it TurnHead would not run.
                    view.mbViewChanged = true;
                }
            }
            view.mfBaseHalfAngle = kHalfAngle;
            view.mfHeadTurnLimit = kHeadLimit;
            if (view.mbViewChanged) TurnHead(view, target);
            // Recomputed even for a settled head, since the body may have turned under it.
            view.mvFacing = body.GetRotated(view.mfHeadAngle, 1.0f);
            break;
        }
        case VLviewParameters::StatusWide:
            view.mfSnapValue = 0.0f;
            view.mbViewChanged = false;
            view.mfBaseHalfAngle = kWideHalfAngle;
            view.mfHeadAngle = 0.0f;
            view.mvFacing = body;
            break;
        case VLviewParameters::StatusClosing:
            // The step grows by 5 with each refresh, so the eyes fall shut faster and faster.
            view.muwTargetRadius = static_cast<uint16_t>(view.muwTargetRadius - view.muwClosingStep);
            view.muwClosingStep = static_cast<uint16_t>(view.muwClosingStep + kClosingGrowth);
            view.muwClosingCounter = static_cast<uint16_t>(view.muwClosingCounter - 5);
            // The radius is unsigned and wraps when it passes zero: 3 - 10 gives 65529, which
            // reads as -7 when signed. For the same reason a radius of 32768 or more would count
            // as already below zero.
            if (static_cast<int16_t>(view.muwTargetRadius) < 0) {
                view.mucViewStatus = VLviewParameters::StatusClosed;
                view.mbViewChanged = true;
            }
            break;
        case VLviewParameters::StatusFocusElement:
        case VLviewParameters::StatusFocusPoint: {
            // The point follows the element on each refresh. If the element has no sprite, the
            // last known point stays in use.
            if (view.mucViewStatus == VLviewParameters::StatusFocusElement && view.mpFocusElement != nullptr &&
                view.mpFocusElement->mpSprite != nullptr) {
                view.mpointFocus = view.mpFocusElement->mpSprite->mpointMap;
            }
            KXGeoVector2D toward = view.mpointFocus - sprite.mpointMap;
            // A target on the NPC's own spot gives no direction, so the body's direction stands in
            // for it.
            if (toward.MaxNorm(1.0f) == 0.0f) toward.SetSector0to15(facing, MapYScale);
            // The map is foreshortened in y. Scaling x by the same factor restores the true
            // direction and changes only the length, so the vector can be compared with body and
            // mvFacing.
            toward.x *= MapYScale;
            if (body * toward >= 0.0f) {
                // The sign tells on which side of the gaze the target lies, and so which way to
                // step.
                const float before = view.mvFacing.Det(toward, 1.0f);
                // The limit is checked before the step, so the angle can end up to one step past
                // it.
                if (before > 0.0f && view.mfHeadAngle < view.mfHeadTurnLimit) {
                    view.mfHeadAngle += view.mfHeadTurnStep;
                } else if (before <= 0.0f && view.mfHeadAngle > -view.mfHeadTurnLimit) {
                    view.mfHeadAngle -= view.mfHeadTurnStep;
                }
                view.mvFacing = body.GetRotated(view.mfHeadAngle, 1.0f);
                const float after = view.mvFacing.Det(toward, 1.0f);
                // A changed sign means the step went past the target. The second test rules out a
                // sign that flipped because the target lies behind the gaze.
                if ((before > 0.0f) != (after > 0.0f) && view.mvFacing * toward > 0.0f) {
                    view.mvFacing = toward;
                    // The angle is made to match the new facing, so the next step starts from
                    // where the head really looks.
                    view.mfHeadAngle = -toward.Angle(body, 1.0f);
                }
            } else {
                // Behind the body: the head comes back to straight ahead.
                TurnHead(view, 0.0f);
                view.mvFacing = body.GetRotated(view.mfHeadAngle, 1.0f);
            }
            break;
        }
        default:
            break;
    }

    // The cone this frame.
    view.mfHalfAngle = view.mfBaseHalfAngle;
    uint16_t radius = static_cast<uint16_t>(static_cast<int32_t>(view.muwCurrentRadius * view.mfRadiusFactor));
    // The factors multiply and are cut to whole units after each step: a radius of 300 becomes 420
    // when focused, and 588 for a focused rider.
    if (focused) {
        view.mfHalfAngle *= kFocusedWidth;
        radius = static_cast<uint16_t>(static_cast<int32_t>(radius * kFocusedReach));
    }
    if (IsRider()) radius = static_cast<uint16_t>(static_cast<int32_t>(radius * kRiderReach));
    if (mubBloodAlcohol != 0) {
        float* phases = view.mafDrunkPhases;
        for (int32_t i = 0; i < 4; ++i) {
            phases[i] += kDrunkSteps[i];
            // Wrapping keeps the phases small, so the little steps don't get lost in float
            // rounding.
            if (phases[i] > kTwoPi) phases[i] -= kTwoPi;
        }
        const float alcohol = mubBloodAlcohol * 0.01f;
        // The bracket moves between 0.4 and 0.8, so at an alcohol of 100 between 60 and 20 percent
        // of the radius is left. At 50 it is between 80 and 60 percent.
        radius = static_cast<uint16_t>(static_cast<int32_t>(
            radius * (1.0f - alcohol * (0.6f + 0.1f * std::cos(phases[0]) + 0.1f * std::sin(phases[1])))));
        // At an alcohol of 100 between 60 and 100 percent of the angle is left. The cap on the
        // next line also narrows the wide view, from about 1.52 to 0.95 at most.
        view.mfHalfAngle *= 1.0f - alcohol * (0.2f + 0.1f * std::sin(phases[2]) + 0.1f * std::cos(phases[3]));
        view.mfHalfAngle = std::min(view.mfHalfAngle, kDrunkHalfAngleCap);
    }
    view.musViewRadius = radius;
    view.mvLeftEdge = view.mvFacing.GetRotated(-view.mfHalfAngle, 1.0f);
    // The edges are squashed in y like the map itself, so IsDetecting can compare them with plain
    // differences of map points.
    view.mvLeftEdge.y *= MapYScale;
    view.mvRightEdge = view.mvFacing.GetRotated(view.mfHalfAngle, 1.0f);
    view.mvRightEdge.y *= MapYScale;
}

// Gives how far the view reaches along one surface, by cutting the sphere of the NPC's reach with
// the ground or with the obstacle's top.
float VLElementActorNPC::ComputeViewRadius(const KXGeoPoint3D& eye, VLSightObstacle* obstacle) {
    const float cached = obstacle != nullptr ? obstacle->GetLastViewedRadius(this)
                                             : VLSightObstacle::GetLastViewedRadiusGround(this);
    // A stored 0 means that nothing is stored, so a real result of 0 is worked out again on each
    // call.
    if (cached != 0.0f) return cached;
    const float reach = mView.musViewRadius;
    float radius = 0.0f;
    if (obstacle == nullptr) {
        // An eye at or above the reach sees no ground at all.
        if (eye.z >= reach) return 0.0f;
        // With a reach of 500 and an eye 300 above the ground, the ground is seen out to 400.
        radius = std::sqrt(reach * reach - eye.z * eye.z);
    } else {
        const KXGeoPlane3D& top = obstacle->mplaneTop;
        const KXGeoVector3D above = eye - top.GetP0();
        const KXGeoVector3D& normal = top.GetNormal();
        // The eye's distance from the plane, which holds only for a normal of length one. It is
        // negative below the plane, hence the fabs in the test that follows.
        const float height = above.x * normal.x + above.y * normal.y + above.z * normal.z;
        if (std::fabs(height) >= reach) return 0.0f;
        radius = std::sqrt(reach * reach - height * height);
    }
    const uint32_t ambiance = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->mulAmbiance : 0;
    if ((ambiance == kAmbianceFog || ambiance == kAmbianceNight) && mpGrid != nullptr) {
        radius = LightenViewRadius(eye, obstacle, radius);
    }
    // The stored radius already includes the lights, so a later call that finds it skips the
    // search for lamps.
    if (obstacle != nullptr) {
        obstacle->SetLastViewedRadius(this, radius);
    } else {
        VLSightObstacle::SetLastViewedRadiusGround(this, radius);
    }
    return radius;
}

// Lamps are measured against three points halfway out, in the middle and on both edges of the
// cone. The brightest light found there decides how far the radius moves towards kLitRadius.
float VLElementActorNPC::LightenViewRadius(const KXGeoPoint3D& eye, const VLSightObstacle* obstacle, float radius) {
    const float half = radius / 2.0f;
    KXGeoPoint2D points[3] = {
        KXGeoPoint2D(eye.x + mView.mvFacing.x * half, eye.y + mView.mvFacing.y * half),
        KXGeoPoint2D(eye.x + mView.mvLeftEdge.x * half, eye.y + mView.mvLeftEdge.y * half),
        KXGeoPoint2D(eye.x + mView.mvRightEdge.x * half, eye.y + mView.mvRightEdge.y * half),
    };
    uint16_t layer = 0;
    if (obstacle != nullptr) {
        layer = obstacle->musLayer;
        // A raised surface is drawn higher on the map, so the points move up by the height of the
        // obstacle's top at that spot.
        for (KXGeoPoint2D& point : points) point.y -= obstacle->mplaneTop.ComputeZ(point.x, point.y);
    }
    const KXGeoPoint2D& middle = points[0];
    // The last coordinate inside the map: 20 cells give 1279. The box below is clipped to it so
    // the grid isn't asked about places outside.
    const float right = static_cast<float>(mpGrid->GetWidth()) * kGridCell - 1.0f;
    const float bottom = static_cast<float>(mpGrid->GetRows()) * kGridCell - 1.0f;
    const KXGeoBoundingBox2D box(std::max(0.0f, middle.x - kLightReach), std::max(0.0f, middle.y - kLightReach),
                                 std::min(right, middle.x + kLightReach), std::min(bottom, middle.y + kLightReach));
    // The list is shared by all calls to spare allocations. It must be emptied before each search,
    // and two calls must not run at the same time.
    static VLScratchList<VLSector*> lights;
    lights.Destroy();
    mpGrid->GetSectors(lights, layer, box, VLsectorTypeShadow);
    float light = 0.5f;
    for (int32_t i = 0; i < lights.GetSize(); ++i) {
        auto* lamp = static_cast<VLSectorShadow*>(lights[i]);
        // A lamp counts only when its own point can be seen from the eye. The line from the lamp
        // to the sample points isn't tested.
        if (!lamp->mbActive || !mpGrid->IsReachable(eye, lamp->mpoint3D, VLsightObstacleTypeStopsSight)) continue;
        for (const KXGeoPoint2D& point : points) {
            const float distance = (point - lamp->mpointCentre).Norm(1.0f);
            // Full light within 10 units, then a straight fall: 0.8 at 50 and 0.5 at 110, where it
            // meets the value for everything farther away.
            const float lit = distance < 10.0f ? 1.0f : distance <= 110.0f ? 1.05f - 0.005f * distance : 0.5f;
            // The strongest light wins, so several weak lamps don't add up.
            light = std::max(light, lit);
        }
    }
    light = std::min(1.0f, std::max(0.5f, light));
    // Maps light from 0.5 to 1 onto a share from 0 to 1. A light of 0.8 gives 0.6, and a radius of
    // 200 then becomes 200 * 0.4 + 400 * 0.6 = 320.
    const float share = 2.0f * light - 1.0f;
    return radius * (1.0f - share) + kLitRadius * share;
}

bool VLElementActorNPC::InBuildingSector() const {
    const VLSector* sector = mpSprite->mpSector;
    return sector != nullptr && sector->IsOfType(VLsectorTypeBuilding);
}

bool VLElementActorNPC::HasLineOfSight(const KXGeoPoint3D& eye, const KXGeoPoint3D& target) const {
    // Without a grid nothing can be traced, so the answer is that nothing is seen.
    return mpGrid != nullptr && mpGrid->IsReachable(eye, target, VLsightObstacleTypeStopsSight);
}

bool VLElementActorNPC::IsDetecting(VLElement* element) {
    // IsHuman must be asked before the cast. Anything that isn't human is never detected here.
    return element != nullptr && element->IsHuman() && IsDetecting(static_cast<VLElementActorHuman*>(element));
}

bool VLElementActorNPC::IsDetecting(KXGeoPoint3D& point, bool checkRange) {
    const uint8_t status = mView.mucViewStatus;
    if (status == VLviewParameters::StatusClosed || status == VLviewParameters::StatusClosing || InBuildingSector()) {
        return false;
    }
    KXGeoPoint3D eye;
    ComputeEyesPoint(eye, VLposture(0));
    const KXGeoVector3D v = point - eye;
    // Undoes the map's foreshortening, so the distance is measured on the ground and not on the
    // picture.
    const float groundY = v.y * GroundYScale;
    const float square = v.x * v.x + groundY * groundY + v.z * v.z;
    if (checkRange && square > static_cast<float>(mView.musViewRadius) * mView.musViewRadius) return false;
    const KXGeoVector2D flat(v.x, v.y);
    if (square <= kNearSquare) {
        // Near: the half-plane in front of the body, both borders included.
        const uint8_t sector = flat.GetSector0to15(MapYScale);
        // Adding 4 turns the sectors from -4 to 4 around the body's direction into 0 to 8. Facing
        // 0, sector 12 gives 0 and passes, while sector 5 gives 9 and fails. The mask wraps
        // negative differences.
        const uint8_t turn = static_cast<uint8_t>((sector - mpSprite->musDirection + 4) & 15);
        return turn <= 8 && HasLineOfSight(eye, point);
    }
    // The point must lie between the two edges left by the last RefreshView. The line of sight is
    // traced only for points that pass.
    return mView.mvLeftEdge.Det(flat, 1.0f) >= 0.0f && mView.mvRightEdge.Det(flat, 1.0f) <= 0.0f &&
           HasLineOfSight(eye, point);
}

bool VLElementActorNPC::IsDetecting(VLElementActorHuman* human) {
    return human != nullptr && ComputeVisibility(human) > 0.0f;
}

// Neither the cone nor the view status is asked, so closed eyes don't matter here, only reach and
// a free line.
bool VLElementActorNPC::IsDetecting360Degrees(VLElementActorHuman* human) {
    if (human == nullptr || !mbActive || !human->mbActive || InBuildingSector()) return false;
    const VLSector* sector = human->mpSprite->mpSector;
    // A human inside a building is hidden even when the line would be free.
    if (sector != nullptr && sector->IsOfType(VLsectorTypeBuilding)) return false;
    KXGeoPoint3D eye, target;
    ComputeEyesPoint(eye, VLposture(1));
    human->ComputeDetectionPoint(target);
    return WithinReach(eye, target) && HasLineOfSight(eye, target);
}

bool VLElementActorNPC::IsDetecting360Degrees(const KXGeoPoint3D& point) {
    if (InBuildingSector()) return false;
    KXGeoPoint3D eye;
    ComputeEyesPoint(eye, VLposture(0));
    return WithinReach(eye, point) && HasLineOfSight(eye, point);
}

bool VLElementActorNPC::WithinReach(const KXGeoPoint3D& eye, const KXGeoPoint3D& target) const {
    const KXGeoVector3D v = target - eye;
    const float groundY = v.y * GroundYScale;
    const float reach = mView.musViewRadius;
    // Comparing squares avoids a root, and a target exactly at the reach still counts.
    return v.x * v.x + groundY * groundY + v.z * v.z <= reach * reach;
}

bool VLElementActorNPC::IsDetecting180Degrees(VLElement* element) {
    return element != nullptr && element->IsHuman() && IsDetecting180Degrees(static_cast<VLElementActorHuman*>(element));
}

bool VLElementActorNPC::IsDetecting180Degrees(VLElementActorHuman* human) {
    if (human == nullptr || InBuildingSector() || !mbActive || !human->mbActive) return false;
    KXGeoPoint3D eye, target;
    ComputeEyesPoint(eye, VLposture(0));
    human->ComputeDetectionPoint(target);
    // Height is left out, so this distance is flat, unlike the one in WithinReach.
    const KXGeoVector2D d(target.x - eye.x, (target.y - eye.y) * GroundYScale);
    const float square = d * d;
    const float reach = mView.musViewRadius;
    if (square > reach * reach) return false;
    KXGeoVector2D ahead;
    ahead.SetSector0to15(static_cast<uint8_t>(mpSprite->musDirection), 1.0f);
    if (square < kCloseSquare) {
        // Close by: felt at once unless well in front, where the eyes decide.
        const float along = d * ahead;
        const KXGeoVector2D across = d - ahead * along;
        // A human behind has a negative along and is felt at once, with no line of sight asked. In
        // front, 40 ahead and 10 aside gives 40 <= 100 and is felt, while 40 ahead and 3 aside
        // gives 40 > 9 and goes on to the tests below.
        if (along <= across * across) return true;
    }
    if (d * ahead < 0.0f) return false;
    // Uses the surface the human stands on, and a null obstacle means the ground. This limit can
    // be shorter than the reach tested above because of the eye's height.
    if (std::sqrt(square) > ComputeViewRadius(eye, human->mpSprite->mpObstacle)) return false;
    return HasLineOfSight(eye, target);
}

void VLElementActorNPC::ShowDetectionPolygon(KXGeoBoundingBox2D& view, float zoom, uint32_t surface, bool) {
    VLEngine* engine = VLEngine::mpEngine;
    const uint8_t status = mView.mucViewStatus;
    if (engine == nullptr || engine->mpShadowPolygon == nullptr || IsOutOfOrder() ||
        status == VLviewParameters::StatusClosed || status == VLviewParameters::StatusClosing || !mbActive ||
        InBuildingSector()) {
        return;
    }
    KXGeoPoint3D eye;
    ComputeEyesPoint(eye, VLposture(0));
    if (eye.z < 0.0f) return;
    uint8_t red = 0, green = 0, blue = 0;
    GetAlertColor(red, green, blue);
    VLShadowPolygon& polygon = *engine->mpShadowPolygon;
    // The polygon belongs to the engine and is shared, so the tint is set for this NPC before each
    // drawing.
    polygon.musTintRed = red;
    polygon.musTintGreen = green;
    polygon.musTintBlue = blue;
    polygon.DisplayDebug(view, zoom, this, eye, mView, surface);
    if (engine->mulDisplaySphere != 0) polygon.DisplaySphere();
}
