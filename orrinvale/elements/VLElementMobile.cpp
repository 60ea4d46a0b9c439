// Moving scenery: construction, the per-frame travel, the crossing of elevation lines, focus,
// the script commands and the railroad debug display. The record, the placement and the waypoint
// machine are in VLElementMobile_Waypoints.cpp, the save part in VLElementMobile_Save.cpp.
#include "orrinvale/elements/VLElementMobile.h"

#include <algorithm>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineCrossing.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Takes a cart along its path one frame at a time. While no waypoint is reached, Hourglass notes
// the old position, lets Update settle the speed and Move shift the cart, then has
// CheckForLineCrossing compare old and new position to change what the cart stands on. At the
// goal, and while a macro is paused, control passes to ExecuteWayPoint. Footprint, obstacles,
// bounds and repulsive geometry hold map coordinates of their own, so each step has to shift them
// together with the sprite, or walkers and sight would meet the cart where it no longer is.
constexpr VLlineType kElevationCrossing = VLlineTypeElevation | VLlineTypeCrossing;
constexpr uint16_t kTrackColour = 64000;
constexpr uint16_t kOutlineColour = 0xFFFF;

// The lines of one crossing check; only the main thread checks, one element at a time.
VLScratchList<VLLine*> gMobileCrossedLines;

// The one mouse change every moving scenery answers with.
VLChange gMouseChange;

// The least and the greatest of a set of values: where a shape lies along one direction.
struct Span {
    float mfLow = 0.0f, mfHigh = 0.0f;
    bool mbAny = false;

    // The first value sets both ends; without mbAny the initial 0 would count as a value, and 5
    // then 8 would give 0 to 8 instead of 5 to 8.
    void Take(float value) {
        mfLow = mbAny ? std::min(mfLow, value) : value;
        mfHigh = mbAny ? std::max(mfHigh, value) : value;
        mbAny = true;
    }
};

// Where a box lies along the direction: its four corners'.
void TakeCorners(const KXGeoBoundingBox2D& box, const KXGeoVector2D& direction, Span& span) {
    const KXGeoPoint2D& a = box.GetTopLeft();
    const KXGeoPoint2D& b = box.GetBottomRight();
    // All four corners are needed because the direction may be slanted. For a box from (0,0) to
    // (10,4) and the direction (0.6,-0.8) they give 0, 2.8, -3.2 and 6, a span of -3.2 to 6; the
    // two stored corners alone would give 0 to 2.8.
    for (const KXGeoPoint2D& corner : {a, b, KXGeoPoint2D(a.x, b.y), KXGeoPoint2D(b.x, a.y)}) {
        span.Take(direction * corner);
    }
}

// For arrays that own their elements: frees each one, then empties the array so that no freed
// pointer stays in it.
template <typename T>
void DeleteAll(KXArray<T*>& array) {
    for (int32_t i = 0; i < array.GetSize(); ++i) {
        delete array[i];
    }
    array.Delete(0, array.GetSize() - 1);
}

}  // namespace

VLElementMobile::VLElementMobile() : VLElement(2, false) { muwMasterCode = kMasterCode; }

VLElementMobile::~VLElementMobile() {
    DeleteAll(marrayObstacles);
    DeleteAll(marrayRepulsiveLines);
    DeleteAll(marrayRepulsivePoints);
    delete mpPath;
}

VLPositionInterface& VLElementMobile::Position() const { return *mpSprite; }

template <typename Shift>
void VLElementMobile::TranslateFootprint(const KXGeoVector2D& v, const Shift& obstacleShift) {
    mSector += v;
    mSector.mbox += v;
    for (int32_t i = 0; i < marrayObstacles.GetSize(); ++i) {
        marrayObstacles[i]->Translate(obstacleShift);
    }
    TranslateRepulsive(v);
}

VLElement* VLElementMobile::GetPart(uint32_t index) const {
    return index < GetPartCount() ? marrayParts[static_cast<int32_t>(index)] : nullptr;
}

VLWaypoint* VLElementMobile::GetWaypoint(uint32_t index) const {
    // A missing path, a path without waypoints and an index past the end all give null, so callers
    // need only test the result.
    VLPath::Waypoints* waypoints = mpPath != nullptr ? mpPath->GetWaypoints() : nullptr;
    if (waypoints == nullptr || index >= static_cast<uint32_t>(waypoints->GetSize())) {
        return nullptr;
    }
    return (*waypoints)[static_cast<int32_t>(index)];
}

bool VLElementMobile::IsFocusable(const KXGeoPoint2D& point, VLPCInterface*, VLfocus focus) const {
    if (focus != kFocusLever || !mbActive || !mbClickable || !mbStopped) {
        return false;
    }
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        if (marrayParts[i]->IsPixelOfSprite(point)) {
            return true;
        }
    }
    return false;
}

VLChange* VLElementMobile::MouseFocus(VLPCInterface* pc) {
    if (pc == nullptr || (mpHookedActor != nullptr && pc->GetElement() == mpHookedActor)) {
        return nullptr;
    }
    // The record is static and shared by all carts: its content holds until the next call, and the
    // caller must not delete it.
    gMouseChange.SetAsMouseChange(17, 0, nullptr);
    return &gMouseChange;
}

void VLElementMobile::SetActiveAll(bool active) {
    mbActive = active;
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        marrayParts[i]->mbActive = active;
    }
}

void VLElementMobile::SetDirectionInstantlyAll(uint16_t direction) {
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        VLSpriteInterface& sprite = *marrayParts[i]->mpSprite;
        // Current and target direction are written together, so no turn is left to play out. The
        // mask keeps the value within 0 to 15: 18 becomes 2.
        sprite.musDirection = sprite.musTargetDirection = direction & 15;
        sprite.ForceAnimation(mulAnimation, direction);
        sprite.ResetSpriteFrame(false);
    }
}

void VLElementMobile::SetAnimationAll(VLanimation animation) {
    // Kept because SetDirectionInstantlyAll forces this same animation again whenever the facing
    // changes.
    mulAnimation = animation;
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        marrayParts[i]->mpSprite->ForceAnimation(animation, 0);
        marrayParts[i]->mpSprite->ResetSpriteFrame(false);
    }
}

void VLElementMobile::SetObstacleAll(VLSightObstacle* obstacle) {
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        marrayParts[i]->mpSprite->SetObstacle(obstacle);
    }
}

// A null mpReachedWaypoint means travelling. Once it is set, later calls skip the travel and go
// straight to ExecuteWayPoint, which resumes a paused macro, until Depart clears it. Stopping or
// deactivating freezes both phases where they are.
bool VLElementMobile::Hourglass() {
    if (!mbActive || mbStopped) {
        return true;
    }
    if (mpReachedWaypoint == nullptr) {
        VLPositionInterface& position = Position();
        // Noted before Update, which may return without moving: old and new map position are then
        // equal and CheckForLineCrossing leaves at once instead of testing the previous step
        // again.
        position.mvPreviousPosition3D = position.mvPosition3D;
        position.mpointAuxiliaryB = position.mpointMap;
        Update();
        CheckForLineCrossing();
        if (!position.IsGoalReached()) {
            return true;
        }
        mpReachedWaypoint = GetWaypoint(mpPath->GetCurrentWaypointIndex());
    }
    ExecuteWayPoint();
    return true;
}

bool VLElementMobile::IsWayBarred(const KXGeoVector2D& v) const {
    const VLEngine* engine = VLEngine::mpEngine;
    const float step = v.Norm(1.0f);
    // A zero step bars nothing, and leaving here also keeps the division by its length below from
    // dividing by zero.
    if (engine == nullptr || step == 0.0f) {
        return false;
    }
    // The lane in the cart's own frame: along the step, and across it. The footprint's front is its
    // farthest point along the step; its width, what it covers across.
    const KXGeoVector2D along = v * (1.0f / step);
    // The step's direction turned by a right angle, so that products with it measure sideways
    // distance.
    const KXGeoVector2D across(-along.y, along.x);
    Span front, width;
    // A footprint without points is measured by its bounding box instead.
    if (mSector.Size() > 0) {
        for (uint32_t i = 0; i < mSector.Size(); ++i) {
            front.Take(along * mSector.Get(i));
            width.Take(across * mSector.Get(i));
        }
    } else {
        TakeCorners(mSector.mbox, along, front);
        TakeCorners(mSector.mbox, across, width);
    }
    const VLPositionInterface& position = Position();
    const KXArray<VLElementActor*>& actors = engine->marrayActors;
    for (int32_t i = 0; i < actors.GetSize(); ++i) {
        const VLElementActor* actor = actors[i];
        if (!actor->IsHuman() || actor == mpHookedActor || !actor->mbActive) {
            continue;
        }
        const VLPositionInterface& body = *actor->mpSprite;
        // A carried body is where its carrier stands: he is the one who counts.
        if (body.musLayer != position.musLayer || body.mulPosture == VLpostures::kCarried) {
            continue;
        }
        // A human without a move box counts as the single point he stands on; such a span has no
        // length but still bars the lane when it lies strictly inside it.
        const KXGeoBoundingBox2D box =
            body.mboxMoveMap.IsSomewhere() ? body.mboxMoveMap : KXGeoBoundingBox2D(body.mpointMap, body.mpointMap);
        Span lengthwise, sideways;
        TakeCorners(box, along, lengthwise);
        TakeCorners(box, across, sideways);
        // In the lane: he overlaps the footprint's width, not merely touches its side. Ahead: some
        // of him lies beyond its front (whom it already covers, behind it or beside it, does not
        // count), and the step reaches him.
        const bool inLane = sideways.mfLow < width.mfHigh && sideways.mfHigh > width.mfLow;
        // With the front at 40 and a step of 10, a human from 45 to 55 bars the way, since 55 > 40
        // and 45 < 50. One from 50 to 60 does not: the step only touches him.
        const bool ahead = lengthwise.mfHigh > front.mfHigh && lengthwise.mfLow < front.mfHigh + step;
        if (inLane && ahead) {
            return true;
        }
    }
    return false;
}

void VLElementMobile::Update() {
    if (!mbActive) {
        return;
    }
    // The speed of the coming step: its acceleration first, up to its target.
    float speed = mfSpeed;
    float acceleration = mfAcceleration;
    if (acceleration != 0.0f) {
        speed += acceleration;
        // The sign of the acceleration tells from which side the target is approached. At speed
        // 19.8, acceleration 0.5 and target 20, the sum 20.3 is cut to 20 and the acceleration
        // ends.
        if ((acceleration > 0.0f && speed >= mfTargetSpeed) || (acceleration < 0.0f && speed <= mfTargetSpeed)) {
            speed = mfTargetSpeed;
            acceleration = 0.0f;
        }
    }
    // A cart waits, speed and acceleration held, while someone stands or lies where that step goes,
    // its first from a stop as any other: it runs nobody down.
    if (speed != 0.0f && IsWayBarred(Position().mvIncrementMap * speed)) {
        return;
    }
    // Stored only once the way is free. A cart at speed 10 with acceleration 0.5 that waits 30
    // frames goes on at 10.5, not at 25.
    mfSpeed = speed;
    mfAcceleration = acceleration;
    if (mfSpeed != 0.0f) {
        Move(mfSpeed);
    }
}

// The map position leads. The move box is rebuilt around it from the posture's box, then the
// validity is reduced to the map position so that ComputePositionAll derives the other positions
// from it; the mark has to be set before that call.
void VLElementMobile::Carry(VLElement& element, const KXGeoVector2D& v) {
    VLPositionInterface& position = *element.mpSprite;
    position.mpointMap += v;
    position.mboxMoveMap = position.GetMoveBox(position.mulPosture) + KXGeoVector2D(position.mpointMap.x,
                                                                                      position.mpointMap.y);
    position.mulPositionValidity = VLPositionInterface::ValidMap;
    position.ComputePositionAll();
}

void VLElementMobile::Move(float s) {
    VLPositionInterface& position = Position();
    const KXGeoVector2D v = position.mvIncrementMap * s;
    // The spatial step has its own increment and moves the sight obstacles, while everything flat
    // moves by v. With a map increment of (0.6,0.8) and s = 10, v is (6,8).
    const KXGeoVector3D t(position.mvIncrement3D.x * s, position.mvIncrement3D.y * s, position.mvIncrement3D.z * s);
    position.mvPreviousPosition3D = position.mvPosition3D;
    position.mpointAuxiliaryB = position.mpointMap;
    Carry(*this, v);
    mboxBounds += v;
    mptAnchor += v;
    // The hooked actor gets the same step as the cart and so keeps his place on it.
    if (mpHookedActor != nullptr) {
        Carry(*mpHookedActor, v);
    }
    mptTrackA += v;
    mptTrackB += v;
    TranslateFootprint(v, t);
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        VLElementFXMasked& part = *marrayParts[i];
        if (!mbModulatedParts) {
            part.mpSprite->PerformVirginIncrement(VLframeProgression(0));
        } else {
            // The animation speed is the inverse of the travel speed: 10 gives 0.1. Speed zero has
            // no inverse, so kHeld stands in for it.
            part.mfAnimationSpeed = mfSpeed != 0.0f ? 1.0f / mfSpeed : VLElementFXMasked::kHeld;
        }
        Carry(part, v);
        // The display order depends on where the part stands, so it is computed after Carry.
        part.mpSprite->ComputeDisplayOrder(nullptr, true);
    }
}

// Used where the sprite is placed by other means: by Place and when a save is loaded. mptAnchor is
// not shifted here; Place moves it itself and a save holds it as it was.
void VLElementMobile::TranslateGeometry(const KXGeoVector2D& v) {
    mboxBounds += v;
    TranslateFootprint(v, v);
}

void VLElementMobile::TranslateRepulsive(const KXGeoVector2D& v) {
    for (int32_t i = 0; i < marrayRepulsiveLines.GetSize(); ++i) {
        VLRepulsiveLine& line = *marrayRepulsiveLines[i];
        line.SetFirstPoint(line.GetFirstPoint() + v);
        line.SetSecondPoint(line.GetSecondPoint() + v);
    }
    for (int32_t i = 0; i < marrayRepulsivePoints.GetSize(); ++i) {
        *marrayRepulsivePoints[i] += v;
    }
}

void VLElementMobile::CheckForLineCrossing() {
    VLPositionInterface& position = Position();
    const KXGeoPoint2D previous = position.mpointAuxiliaryB;
    if (position.mpointMap == previous || mpGrid == nullptr) {
        return;
    }
    VLScratchList<VLLine*>& lines = gMobileCrossedLines;
    // The list is shared scratch and still holds the lines of the previous check, so it is emptied
    // before the grid fills it.
    lines.Delete(0, lines.GetSize() - 1);
    mpGrid->GetLines(lines, position.musLayer, KXGeoSegment2D(previous, position.mpointMap), kElevationCrossing);
    VLLineCrossing::DropTwins(lines, kSource);
    VLLineCrossing::DropGrazing(lines, previous);
    if (lines.GetSize() == 0) {
        return;
    }
    // A single line needs no ordering. Several are chained starting from the obstacle the cart
    // stands on, and only the first `count` entries of the list are crossed.
    const int32_t count = lines.GetSize() == 1 ? 1 : VLLineCrossing::ChainElevationLines(lines, position.mpObstacle);
    for (int32_t k = 0; k < count; ++k) {
        CrossElevationLine(static_cast<VLElevationLine*>(lines[k]));
    }
    // Done after the last crossing, so that the next Move uses increments that fit the obstacle
    // now under the cart; the parts then get that obstacle too.
    position.ComputeIncrementAll(false);
    SetObstacleAll(position.mpObstacle);
}

void VLElementMobile::ExecuteImmediately(VLSequenceElement* element) {
    switch (element->GetCommand()) {
    case kStart:
        mbStopped = false;
        break;
    case kStop:
        // Only the flag changes. Speed, path and macro cursor stay, so a later start goes on from
        // the same point.
        mbStopped = true;
        break;
    case kActivate:
        SetActiveAll(true);
        break;
    case kDeactivate:
        SetActiveAll(false);
        break;
    default:
        // Leaves before SetState, so a command that is not one of these four is not marked
        // finished here.
        return;
    }
    element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
}

VLChange* VLElementMobile::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || !engine->mbDisplayRailroad || mpDrawManager == nullptr) {
        return nullptr;
    }
    mSector.Display(mpDrawManager, surface, view, zoom, kOutlineColour);
    const KXGeoVector2D corner(view.GetTopLeft().x, view.GetTopLeft().y);
    for (const KXGeoPoint2D& track : {mptTrackA, mptTrackB}) {
        const KXGeoBoundingBox2D square(track.x - 2.0f, track.y - 2.0f, track.x + 2.0f, track.y + 2.0f);
        // The square is drawn only when it lies wholly in the view; it is not clipped at the edge.
        if (view.IsInside(square.GetTopLeft()) && view.IsInside(square.GetBottomRight())) {
            // From map to surface coordinates: with the view's corner at (100,50), a track point
            // at (110,60) gives a square from (8,8) to (12,12).
            KXGeoBoundingBox2D onSurface = square - corner;
            mpDrawManager->Fill(surface, &onSurface, kTrackColour, 0);
        }
    }
    if (mSector.mbox.IsSomewhere()) {
        VLElementFX::DrawBoxEdges(*mpDrawManager, surface, mSector.mbox, view, zoom, kOutlineColour);
    }
    return nullptr;
}
