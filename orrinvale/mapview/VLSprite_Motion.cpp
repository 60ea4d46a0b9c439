// The animated sprite's motion along an order (the frames' distances, straight or through the
// steering) and the flight of a pushed or falling body along a straight 3-D line to its landing.
#include <algorithm>
#include <cmath>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"

namespace {

// PerformMotion compares its method with this value alone: such an order ends with the animation
// cycle, while under any other value it ends as soon as the goal is reached.
constexpr uint32_t kBoundToCycle = 5;
// While turning, a frame's distance shrinks to this share, never below the least step.
constexpr float kTurningShare = 0.6f;
constexpr float kTurningLeast = 0.7f;
// Ripples: on water, every third step longer than this.
constexpr VLmaterial kWater = 5;
constexpr float kRippleStep = 2.0f;
constexpr VLtitbitKind kRipples = VLtitbitKind(7);
// A falling body counts down a tick per four units of height.
constexpr float kFallTicksPerUnit = 0.25f;

bool IsZero(const KXGeoVector3D& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

// Plays one call of the order: picks the row, advances the frame, then moves the body by the
// distance stored for that frame. Returns 1 on the first call of an order, 0 on the action-done
// point, 2 while it runs or is frozen, 3 when the order is finished and 4 when the body is
// blocked. The order must not be null; next and the order's sequence element may be.
int32_t VLSprite::PerformMotion(VLOrder* order, VLOrder* next, VLanimation animation, VLmotionMethod method,
                                float speedFactor, VLframeProgression mode, bool restartFrame) {
    // 1, 2.
    if (IsFrozen()) return 2;
    animation = Replaced(animation);
    muwRow = RowToPlay(animation);
    VLSequenceElement* owner = order->mpSequenceElement;

    // 3. A new order.
    int32_t result = 2;
    // The order's ID tells a new order from a running one, so this setup is done once and later
    // calls keep the increments worked out here.
    if (order->mulID != mulOrderID) {
        InitializeActionDone(animation);
        if (restartFrame) ResetSpriteFrame(false);
        // The body already stands on the goal, so the order ends without a step. The ID is not
        // stored on this path.
        if (method != kBoundToCycle && order->mptTarget == mpointMap) {
            MaybeInitializeFrame(animation, mode);
            DropFrameForCurrentRow();
            return 3;
        }
        result = 1;
        mulOrderID = order->mulID;
        mpointGoal = order->mptTarget;
        // Clearing the bits marks the previous order's increments as stale before new ones are
        // computed.
        mulIncrementValidity = 0;
        mbBackwards = order->mbParam2;
        mfGoalTolerance = order->mfValue;
        mbGroundDistanceGoal = owner != nullptr && owner->mucKind == VLSequenceElement::KindMovement &&
                               (static_cast<VLSequenceElementMovement*>(owner)->mulFlags & 1) != 0;
        ComputeIncrementAll(order->mbParam3);
        mpTargetElement = order->mpElement;
        ResetBoxBlocked();
        // The goal after this one counts only if the animation carries on unchanged.
        mbNextGoal = next != nullptr && next->meAnimation == order->meAnimation;
        if (mbNextGoal) mpointNextGoal = next->mptTarget;
    }

    // 4, 5. The frame's distance, on its first tick only.
    MaybeInitializeFrame(animation, mode);
    const uint16_t ended = IncrementFrame(mode);
    // A frame's whole distance is covered on its tick 0: a frame with wait 3 stands for four calls
    // and moves on the first of them.
    float distance = muwWaitCounter == 0 ? static_cast<float>(GetDistance(muwRow, muwFrame)) : 0.0f;
    distance *= speedFactor;

    // 6. The move.
    const bool moved = distance != 0.0f;
    if (moved) {
        // While turning, a distance of 2 shrinks to 1.2, but 1 becomes 0.7 and not 0.6. The outer
        // test has already left out a distance of 0, which the least step would otherwise turn
        // into movement.
        if (musDirection != musTargetDirection) distance = std::max(kTurningShare * distance, kTurningLeast);
        VLElementActor* actor = owner != nullptr ? AsActor(owner->GetActor()) : nullptr;
        if (!mbAntiCollision || actor == nullptr || actor->mbAnticollisionDisabled) {
            mpointMap = mpointMap + mvIncrementMap * distance;
            mboxMoveMap = GetMoveBox(mulPosture) + KXGeoVector2D(mpointMap.x, mpointMap.y);
            // The map point is now the position that counts; ComputePositionAll derives the others
            // from it.
            mulPositionValidity = ValidMap;
        } else {
            bool blockedByMobile = false;
            UpdatePositionAntiCollision(actor, distance, blockedByMobile, order->mbParam2);
            if (IsBlocked()) {
                ComputePositionAll();
                KXError(false, kSource, __LINE__, "CARAMBA ! Anticollision error : Blocked (%f,%f) !",
                        static_cast<double>(mpointMap.x), static_cast<double>(mpointMap.y));
                // The positions are brought up to date before leaving, but the display order, the
                // forecast and the goal test are skipped.
                return 4;
            }
        }
        ComputePositionAll();
        ComputeDisplayOrder(nullptr, false);
        // The wait plus one is the number of calls the frame lasts.
        UpdateForecastedMovement(distance, static_cast<uint16_t>(GetWaitTime(muwRow, muwFrame) + 1));
        if (mulMaterial == kWater && distance > kRippleStep) {
            // The counter goes 0, 1, 2 and the step that finds it at 2 makes the ripple and resets
            // it. Shorter steps neither count nor reset it.
            if (mubWaterStepCounter > 1) {
                if (VLTitbitsInterface* markers = VLTitbitsInterface::mpInstance)
                    markers->AddTitbit(mvPosition3D, musLayer, kRipples, nullptr, 0, nullptr, false, 0xFFFFFFFF);
                mubWaterStepCounter = 0;
            } else {
                ++mubWaterStepCounter;
            }
        }
    }

    // 7.
    if (result != 1 && muwFrame == muwActionDoneFrame && muwWaitCounter == muwActionDoneWait) result = 0;

    // Puts the body exactly on the goal, so that the length of the last step leaves no offset, and
    // rebuilds the box and the other positions from there.
    const auto placeOnGoal = [this] {
        mpointMap = mpointGoal;
        mboxMoveMap = GetMoveBox(mulPosture) + KXGeoVector2D(mpointMap.x, mpointMap.y);
        mulPositionValidity = ValidMap;
        ComputePositionAll();
        ComputeDisplayOrder(nullptr, false);
    };
    if (method != kBoundToCycle) {
        // 9. Done at the goal; the cycle plays no part.
        if (moved && IsGoalReached()) {
            // With steering or a goal tolerance the body stays where its last step left it instead
            // of jumping to the goal.
            if (!mbSteering && mfGoalTolerance == 0.0f) placeOnGoal();
            return 3;
        }
        ComputePositionAll();
        return result;
    }

    // 8. Bound to one cycle: moving stops at the goal, the order ends with the cycle.
    if (moved && IsGoalReached() && (mvIncrementMap.x != 0.0f || mvIncrementMap.y != 0.0f)) {
        // The cycle plays on with the body at rest. The validity bits are set along with the zeros
        // so that they count as the current increments, and the test for a non-zero increment
        // keeps this block from running again.
        mvIncrementMap = KXGeoVector2D(0.0f, 0.0f);
        mvIncrement3D = KXGeoVector3D(0.0f, 0.0f, 0.0f);
        mulIncrementValidity = IncrementMapValid | Increment3DValid;
        if (!mbSteering && mfGoalTolerance == 0.0f) placeOnGoal();
        // The next order continues the same animation, so there is no need to wait for the end of
        // the cycle.
        if (next != nullptr && next->meAnimation == order->meAnimation) return 3;
    }
    if (ended == 0) return result;
    if (IsGoalReached()) return 3;
    // Short of the goal: a later order of another animation covers the rest of the way, or the
    // orders after this one go.
    if (owner == nullptr) return 3;
    KXListAutoDelete<VLOrder*>& orders = owner->mlistOrders;
    // Looks behind the current order for the first one with another animation and a target other
    // than (0,0). A copy of this order, with that animation but the same target, is inserted at
    // its index to cover the remaining way.
    for (int32_t k = 1; k < orders.GetSize(); ++k) {
        const VLOrder* later = orders[k];
        if (k == 1 && !IsZero(later->mv3D)) return 3;
        if (later->meAnimation != order->meAnimation && !(later->mptTarget == KXGeoPoint2D(0.0f, 0.0f))) {
            auto* copy = new VLOrder(*order);
            copy->meAnimation = later->meAnimation;
            owner->InsertOrder(copy, static_cast<uint16_t>(k));
            return 3;
        }
    }
    while (orders.GetSize() > 1) orders.Delete(orders.GetSize() - 1);
    // Here no later order could take over, and only the first order is left in the list.
    return 3;
}

// Sets up what PerformFlight uses up call by call: the increment, the exact landing position, its
// sector and layer, and the countdown. It must therefore run before the first PerformFlight of a
// flight.
void VLSprite::ReadyForTakeOff(VLanimation animation, const VLposition& position, const KXGeoVector2D* push,
                               const KXGeoBoundingBox2D& moveBox, VLflightstyle style) {
    // 1.
    ComputePosition3D();
    const KXGeoVector3D start = mvPosition3D;
    // 2. The landing point: the whole push, else three quarters or half of it, else a quarter.
    const KXGeoPoint2D from(position.mfX, position.mfY);
    KXGeoPoint2D landing = from;
    VLFastFindGrid* grid = mpFastFindGrid != nullptr ? mpFastFindGrid : VLFastFindGrid::mpFastFindGrid;
    if (push != nullptr && grid != nullptr) {
        // Writes the tried point even when the way is barred, which is why the half-way point is
        // kept in a variable of its own.
        const auto free = [&](float share, KXGeoPoint2D& to) {
            to = from + *push * share;
            return grid->IsStraightMovementAutorized(from, to, position.muwLayer, moveBox);
        };
        KXGeoPoint2D to;
        KXGeoPoint2D half;
        bool accepted = free(1.0f, to);
        // For a push of 100 with the full way barred, 50 is tried first; if that is free, 75 is
        // preferred and 50 is the fallback. If 50 is barred too, only 25 is left to try.
        if (!accepted && free(0.5f, half)) {
            accepted = true;
            if (!free(0.75f, to)) to = half;
        } else if (!accepted) {
            accepted = free(0.25f, to);
        }
        // A free way that leads out of the sector is not taken; the body then comes down at its
        // starting map point.
        if (accepted && position.mpSector != nullptr && position.mpSector->IsInside(to)) landing = to;
    }
    // 3. The landing height on the floor under the point.
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(position.mpSector);
    VLSightObstacle* floor = area != nullptr ? area->GetProjectionArea(landing) : nullptr;
    KXGeoVector3D target(landing.x, landing.y, 0.0f);
    if (floor != nullptr) {
        const KXGeoPlane3D& top = floor->mplaneTop;
        // The map's y is the 3-D y less the height, so the plane's z = A*x + B*(y + z) + C is
        // solved for z. With A 0, B 0.5, C 10 and a map y of 20, z is 20 / 0.5 = 40 and the 3-D y
        // is 60, where the plane is indeed 40 high.
        const float z = (top.GetA() * landing.x + top.GetB() * landing.y + top.GetC()) / (1.0f - top.GetB());
        target = KXGeoVector3D(landing.x, landing.y + z, z);
    }
    SetObstacle(floor);
    // 4. The ticks of the flight.
    int32_t ticks = 0;
    if (style == 0) {
        const uint16_t row = GetEntry(Replaced(animation));
        const uint16_t frames = row != VLSpriteScriptor::kNoRow ? GetNumberOfFrameForSprite(row) : 0;
        ticks = 1;
        // The last frame adds nothing, as PerformFlight stops the body on its first tick; the 1
        // stands for the order's first call, which moves without advancing the frame. Three frames
        // of wait 2 give 1 + 3 + 3 = 7 ticks.
        for (uint16_t f = 0; f + 1 < frames; ++f) ticks += GetWaitTime(row, f) + 1;
    } else {
        // A drop of 42 units gives 10.5, cut to 10 ticks.
        mwFlightCountdown = static_cast<int16_t>(std::trunc((start.z - target.z) * kFallTicksPerUnit));
        ticks = mwFlightCountdown;
    }
    // A fall upwards or of no height takes one tick.
    if (ticks < 1) ticks = 1;
    // 5.
    const float share = 1.0f / static_cast<float>(ticks);
    mvIncrement3D =
        KXGeoVector3D((target.x - start.x) * share, (target.y - start.y) * share, (target.z - start.z) * share);
    mvFlightTarget = target;
    mpLandingSector = position.mpSector;
    musLandingLayer = position.muwLayer;
    mulIncrementValidity = 0;
}

int32_t VLSprite::PerformFlight(VLOrder* order, VLanimation animation, VLframeProgression mode, VLflightstyle style,
                                bool restartFrame) {
    // 1, 2.
    int32_t result = PerformAction(order, animation, mode, restartFrame);
    // From the first tick of the last frame the body rests while the animation finishes.
    if (muwWaitCounter == 0 && muwFrame + 1 == FrameCount()) mvIncrement3D = KXGeoVector3D(0.0f, 0.0f, 0.0f);
    // 3.
    mulIncrementValidity |= Increment3DValid;
    mvPosition3D = mvPosition3D + mvIncrement3D;
    // In flight the 3-D position leads and the map position follows from it, the reverse of
    // walking.
    mulPositionValidity = Valid3D;
    ComputePositionAll();
    // The sector and layer of the take-off stay in force until the landing.
    ComputeDisplayOrder(nullptr, false);
    // 4.
    if (style == 1 && --mwFlightCountdown <= 0) result = 3;
    // 5.
    if (result == 1) {
        mbNextGoal = false;
        mbAntiCollision = false;
        mbSteering = false;
    }
    // 6. The landing.
    if (result == 3) {
        DropFrameForCurrentRow();
        musLayer = musLandingLayer;
        mpSector = mpLandingSector;
        mbAntiCollision = true;
        // The exact target replaces the sum of the increments, so rounding cannot leave the body
        // beside or above its landing point.
        mvPosition3D = mvFlightTarget;
        mulPositionValidity = Valid3D;
        mvIncrement3D = KXGeoVector3D(0.0f, 0.0f, 0.0f);
        ComputePositionAll();
        ComputeDisplayOrder(nullptr, false);
    }
    return result;
}
