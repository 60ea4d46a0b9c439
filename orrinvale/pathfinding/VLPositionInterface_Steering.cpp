// The anti-collision steering of a walking actor: one step towards the goal, bent round the
// repulsive points and lines of what stands near the way; failed steps narrow the actor's radius,
// nudge it straight at the goal and at last jump it to the nearest free place. Main thread.
#include <algorithm>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/elements/VLObjectInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLScratchList.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXArray.h"

namespace {

// Only what lies this far beyond the radius around the candidate is considered.
constexpr float kSearchMargin = 60.0f;
// Another actor counts only this far ahead along the motion.
constexpr float kAhead = 5.0f;
// The radius narrows by this at each failed step while it is above the floor.
constexpr float kNarrowing = 0.2f;
constexpr float kRadiusFloor = 1.0f;
// The nudge shortens its step by this factor down to this length.
constexpr float kNudgeShrink = 0.8f;
constexpr float kNudgeShortest = 0.1f;
// Progress marks: the covered area grows by this round each point reached.
constexpr float kCovered = 0.49f;
// Postures a steering actor passes through: carried; and, while it sword-fights, those of the
// fallen and fighting.
constexpr uint32_t kCarried = 7;
constexpr uint32_t kIgnoredInFight[] = {3, 12, 17};
// Kinds asked of the level: repulsive lines and points.
constexpr VLlineType kRepulsiveLines = 0x80;
constexpr VLpointType kRepulsivePoints = 0x2;

KXGeoBoundingBox2D Around(const KXGeoPoint2D& point, float reach) {
    return KXGeoBoundingBox2D(point.x - reach, point.y - reach, point.x + reach, point.y + reach);
}

KXGeoVector2D Unit(KXGeoVector2D v) {
    if (v.x != 0.0f || v.y != 0.0f) v.Normalize(1.0f);
    return v;
}

// The step's lists: gathered anew at each step, kept for their storage, so that a steady step
// allocates nothing.
struct StepLists {
    KXArray<VLRepulsivePoint*> marrayPoints;
    KXArray<VLRepulsiveLine*> marrayLines;
    KXArray<VLElement*> marrayMobiles;
    VLScratchList<VLLine*> mlistLevelLines;
    VLScratchList<VLPoint*> mlistLevelPoints;
    VLPositionInterface::RepulsivePoints mvecPoints;
    VLPositionInterface::RepulsiveLines mvecLines;
    std::vector<VLElement*> mvecMobiles;

    void Clear() {
        marrayPoints.Destroy();
        marrayLines.Destroy();
        marrayMobiles.Destroy();
        mvecPoints.clear();
        mvecLines.clear();
        mvecMobiles.clear();
    }
    // What was gathered, in gathering order, appended to the step's lists.
    void Collect() {
        for (int32_t i = 0; i < marrayPoints.GetSize(); ++i) mvecPoints.push_back({marrayPoints[i], 0.0f});
        for (int32_t i = 0; i < marrayLines.GetSize(); ++i) mvecLines.push_back({marrayLines[i], 0.0f});
        for (int32_t i = 0; i < marrayMobiles.GetSize(); ++i) mvecMobiles.push_back(marrayMobiles[i]);
        marrayPoints.Destroy();
        marrayLines.Destroy();
        marrayMobiles.Destroy();
    }
};

// Sorts by clearance with adjacent exchanges, equal ones keeping their order, in place.
template <typename Entries>
void SortByClearance(Entries& entries) {
    for (size_t i = 1; i < entries.size(); ++i)
        for (size_t k = i; k > 0 && entries[k].mfClearance < entries[k - 1].mfClearance; --k)
            std::swap(entries[k], entries[k - 1]);
}

// Whether another element is passed by the steering of `actor` (step 2's skips for actors).
bool IgnoresActor(VLElement* element, const VLSpriteInterface& sprite, const KXGeoPoint2D& from,
                  VLHumanInterface* actorHuman) {
    VLHumanInterface* human = AsHuman(element);
    if (human != nullptr && human->IsBlockingDoor()) return true;
    if (sprite.mpointMap == from) return true;
    const uint32_t posture = sprite.mulPosture;
    if (human != nullptr && posture == kCarried) return true;
    if (actorHuman != nullptr && actorHuman->IsSwordfighting())
        for (const uint32_t fallen : kIgnoredInFight)
            if (posture == fallen) return true;
    return false;
}

}  // namespace

void VLPositionInterface::MoveTo(const KXGeoPoint2D& point) {
    mpointMap = point;
    PlaceMoveBox();
    mulPositionValidity = ValidMap;
}

bool VLPositionInterface::IsGoalReachableFrom(const KXGeoPoint2D& point) const {
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    return level != nullptr &&
           level->IsReachableThick(point, mpointGoal, musLayer, KXGeoVector2D(mboxMove.GetBottomRight()));
}

void VLPositionInterface::CountFailedStep() {
    ++musBlockedCount;
    if (mfRadius > kRadiusFloor) mfRadius -= kNarrowing;
}

void VLPositionInterface::EndSteering(const KXGeoPoint2D& candidate) {
    mbSteering = false;
    MoveTo(candidate);
    mulIncrementValidity = 0;
    ComputeIncrementAll(true);
}

bool VLPositionInterface::UpdatePositionAntiCollision(VLElementActor* actor, float step, bool& blockedByMobile,
                                                      bool backwards) {
    static StepLists lists;
    lists.Clear();
    // 1.
    blockedByMobile = false;
    KXGeoVector2D displacement = mvIncrementMap * step;
    KXGeoPoint2D candidate = mpointMap + displacement;
    KXGeoBoundingBox2D box = Around(candidate, mfRadius + kSearchMargin);

    // A door's passage lies between its two areas, outside both: once anyone stood near its far
    // side, the level's lines along the areas' edges would bend each step into the passage's walls,
    // and every step would be refused there. The passage (from the door's middle out to its side)
    // is walked straight; past it, the steering takes care of whoever stands about.
    if (actor != nullptr && actor->IsPassingDoor()) {
        if (mbSteering) {
            EndSteering(candidate);
        } else {
            MoveTo(candidate);
        }
        return false;
    }

    // 2. The other actors a little ahead, and the objects with a radius.
    VLHumanInterface* actorHuman = AsHuman(actor);
    if (VLEngine* engine = VLEngine::mpEngine) {
        for (int32_t i = 0; i < engine->marrayElements.GetSize(); ++i) {
            VLElement* element = engine->marrayElements[i];
            if (element == nullptr || element == actor || !element->mbActive || element == mpTargetElement) continue;
            const VLSpriteInterface* sprite = element->mpSprite;
            if (sprite == nullptr || sprite->musLayer != musLayer || sprite->mpSector != mpSector) continue;
            const uint32_t family = element->mulCode & 3;
            if (family == 0) {
                // The place first: only the few actors near and ahead are asked what they are.
                if (box.IsInside(sprite->mpointMap) && mvIncrementMap * (sprite->mpointMap - mpointMap) >= kAhead &&
                    !IgnoresActor(element, *sprite, mpointMap, actorHuman))
                    element->GetRepulsiveObjects(lists.marrayPoints, lists.marrayLines, actor);
            } else if (family == 3) {
                const VLObjectInterface* object = AsObject(element);
                if (object != nullptr && object->GetRadius() != 0.0f && box.IsInside(sprite->mpointMap))
                    element->GetRepulsiveObjects(lists.marrayPoints, lists.marrayLines, actor);
            }
        }
    }
    // 3, 4. Moving sceneries, and the script's static points.
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    bool mobileAdded = false;
    if (grid != nullptr) {
        mobileAdded =
            grid->GetMobileRepulsiveObjects(lists.marrayMobiles, lists.marrayPoints, lists.marrayLines, musLayer, box);
        grid->GetStaticRepulsivePoints(lists.marrayPoints, musLayer, box, mulElementCode);
    }
    lists.Collect();
    const auto blockedByScenery = [&](const KXGeoPoint2D& to) {
        return mobileAdded && IsBlockedByMobile(mpointMap, to, lists.mvecMobiles);
    };

    bool deviated = false;
    if (!lists.mvecPoints.empty() || !lists.mvecLines.empty()) {
        // 6. Something is near: the level's own repulsive fields near the actor too.
        if (grid != nullptr) {
            VLScratchList<VLLine*>& levelLines = lists.mlistLevelLines;
            levelLines.Destroy();
            grid->GetLines(levelLines, musLayer, box, kRepulsiveLines);
            for (int32_t i = 0; i < levelLines.GetSize(); ++i) {
                auto* line = dynamic_cast<VLRepulsiveLine*>(levelLines[i]);
                if (line != nullptr &&
                    (mpointMap - line->GetFirstPoint()) * line->mvNormal <= line->mfOuter + line->mfInner)
                    lists.mvecLines.push_back({line, 0.0f});
            }
            VLScratchList<VLPoint*>& levelPoints = lists.mlistLevelPoints;
            levelPoints.Destroy();
            grid->GetPoints(levelPoints, musLayer, box, kRepulsivePoints);
            for (int32_t i = 0; i < levelPoints.GetSize(); ++i) {
                auto* point = dynamic_cast<VLRepulsivePoint*>(levelPoints[i]);
                if (point != nullptr && (*point - mpointMap).Norm(1.0f) <= point->mfOuter + point->mfInner)
                    lists.mvecPoints.push_back({point, 0.0f});
            }
        }
        // 7. A zero step.
        if (candidate == mpointMap) return true;
        // 8. The nearest object first (a tie to the point); each may bend the step once.
        SortRepulsiveObjects(candidate, lists.mvecPoints, lists.mvecLines);
        while (!lists.mvecPoints.empty() || !lists.mvecLines.empty()) {
            const bool takeLine = lists.mvecPoints.empty() ||
                                  (!lists.mvecLines.empty() &&
                                   lists.mvecLines.front().mfClearance < lists.mvecPoints.front().mfClearance);
            float distance = 0.0f;
            KXGeoVector2D deviation;
            bool bent = false;
            if (takeLine) {
                const VLRepulsiveLine* line = lists.mvecLines.front().mpObject;
                bent = line->IsDeviating(candidate, distance) &&
                       line->ComputeDeviation(deviation, displacement, mpointMap, candidate, step, distance, mfRadius);
                lists.mvecLines.erase(lists.mvecLines.begin());
            } else {
                const VLRepulsivePoint* point = lists.mvecPoints.front().mpObject;
                bent = point->IsDeviating(candidate, distance) &&
                       point->ComputeDeviation(deviation, displacement, mpointMap, candidate, step, distance, mfRadius);
                lists.mvecPoints.erase(lists.mvecPoints.begin());
            }
            // A bent step moves the candidate, and with it every clearance; an unbent one leaves the
            // rest as sorted.
            if (bent) {
                displacement = deviation;
                candidate = mpointMap + displacement;
                box = Around(candidate, mfRadius + kSearchMargin);
                deviated = true;
                SortRepulsiveObjects(candidate, lists.mvecPoints, lists.mvecLines);
            }
        }
    }

    // 5 and 9. A step that nothing bent: free when not steering; while steering it ends the
    // steering once the goal is in reach from it (unless a scenery stops it).
    bool reachable = false;
    if (!deviated) {
        if (!mbSteering) {
            MoveTo(candidate);
            return false;
        }
        reachable = IsGoalReachableFrom(candidate);
        if (reachable) {
            if (blockedByScenery(candidate)) {
                blockedByMobile = true;
                return true;
            }
            EndSteering(candidate);
            return false;
        }
    }

    // 10. A steering step.
    const bool straight =
        grid != nullptr && grid->IsStraightMovementAutorized(mpointMap, candidate, musLayer, mboxMove);
    // (The reach was asked above unless the step was bent.)
    if (!straight || !(!deviated ? reachable : IsGoalReachableFrom(candidate))) {
        CountFailedStep();
    } else {
        if (blockedByScenery(candidate)) {
            blockedByMobile = true;
            return true;
        }
        if (UpdateBoxBlocked(candidate) && candidate != mpointMap) {
            const KXGeoVector2D way = candidate - mpointMap;
            musTargetDirection = static_cast<uint16_t>((way.GetSector0to15(1.0f) + (backwards ? 8 : 0)) % 16);
            MoveTo(candidate);
            mulIncrementValidity = 0;
            ComputeIncrementAll(false);
        }
    }
    if (musBlockedCount > 0) {
        if (blockedByScenery(candidate)) {
            blockedByMobile = true;
            return true;
        }
        Nudge(step);
    }
    mbSteering = true;
    return true;
}

void VLPositionInterface::Nudge(float step) {
    KXGeoVector2D v = Unit(mpointGoal - mpointMap) * step;
    if (v.x != 0.0f || v.y != 0.0f) musTargetDirection = v.GetSector0to15(1.0f);
    KXGeoPoint2D candidate = mpointMap + v;
    KXGeoBoundingBox2D test(mboxMove.GetTopLeft().x + 1.0f, mboxMove.GetTopLeft().y + 1.0f,
                            mboxMove.GetBottomRight().x - 1.0f, mboxMove.GetBottomRight().y - 1.0f);
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    if (level == nullptr) return;
    const auto freeAt = [&](const KXGeoPoint2D& at) {
        return level->IsPositionAutorized(test + KXGeoVector2D(at.x, at.y), musLayer);
    };
    for (float s = step; s > kNudgeShortest; s *= kNudgeShrink) {
        if (freeAt(candidate)) {
            MoveTo(mpointMap + v);
            return;
        }
        v = v * kNudgeShrink;
        candidate = mpointMap + v;
    }
    // Nowhere along the way: the nearest free place round the last try.
    KXGeoBoundingBox2D place(mboxMove.GetTopLeft().x - 0.2f, mboxMove.GetTopLeft().y - 0.2f,
                             mboxMove.GetBottomRight().x + 0.2f, mboxMove.GetBottomRight().y + 0.2f);
    place += KXGeoVector2D(candidate.x, candidate.y);
    if (level->FindAutorizedPosition(place, musLayer)) MoveTo(place.GetCenter());
}

void VLPositionInterface::SortRepulsiveObjects(const KXGeoPoint2D& candidate, RepulsivePoints& points,
                                               RepulsiveLines& lines) const {
    const KXGeoVector2D u = Unit(candidate - mpointMap);
    const KXGeoVector2D n(-u.y, u.x);
    // 1, 2.
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](Repulsive<VLRepulsivePoint>& entry) {
                                    const VLRepulsivePoint& point = *entry.mpObject;
                                    entry.mfClearance = (mpointMap - point) * n - mfRadius - point.mfInner;
                                    return entry.mfClearance > point.mfOuter;
                                }),
                 points.end());
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](Repulsive<VLRepulsiveLine>& entry) {
                                   const VLRepulsiveLine& line = *entry.mpObject;
                                   const float c1 = (mpointMap - line.GetFirstPoint()) * line.mvNormal;
                                   const float c2 = (candidate - line.GetFirstPoint()) * line.mvNormal;
                                   entry.mfClearance = std::min(c1, c2) - mfRadius - line.mfInner;
                                   return entry.mfClearance > line.mfOuter;
                               }),
                lines.end());
    // 3. Adjacent exchanges: a stable sort.
    SortByClearance(points);
    SortByClearance(lines);
}

bool VLPositionInterface::IsBlockedByMobile(const KXGeoPoint2D& from, const KXGeoPoint2D& to,
                                            const std::vector<VLElement*>& mobiles) {
    if (mobiles.empty()) return false;
    const KXGeoBoundingBox2D moveBox = mboxMove + KXGeoVector2D(to.x, to.y);
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    for (VLElement* element : mobiles) {
        const VLMobileInterface* mobile = AsMobile(element);
        const bool wayShut = grid != nullptr && !grid->IsReachableThickMobile(from, to, musLayer,
                                                                              KXGeoVector2D(mboxMove.GetBottomRight()));
        const bool footprint = mobile != nullptr && mobile->GetFootprint().mbox.IsIntersecting(moveBox) &&
                               mobile->GetFootprint().IsIntersecting(moveBox);
        if (wayShut || footprint) {
            mpBlockingMobile = element;
            return true;
        }
    }
    return false;
}

void VLPositionInterface::ResetBoxBlocked() {
    mboxBlocked.Reset();
    mfRadius = mfInitialRadius;
    musBlockedCount = 0;
}

bool VLPositionInterface::UpdateBoxBlocked(const KXGeoPoint2D& point) {
    if (mboxBlocked.IsInside(point)) {
        CountFailedStep();
        return false;
    }
    mboxBlocked.Expand(point + KXGeoVector2D(kCovered, kCovered));
    mboxBlocked.Expand(point - KXGeoVector2D(kCovered, kCovered));
    mfRadius = mfInitialRadius;
    musBlockedCount = 0;
    return true;
}

void VLPositionInterface::GetAnticollisionData(KXGeoPoint2D& map, KXGeoVector2D& increment, bool& steering,
                                               KXGeoBoundingBox2D& blocked, uint16_t& blockedCount,
                                               float& radius) const {
    map = mpointMap;
    increment = mvIncrementMap;
    steering = mbSteering;
    blocked = mboxBlocked;
    blockedCount = musBlockedCount;
    radius = mfRadius;
}

void VLPositionInterface::SetAnticollisionData(const KXGeoPoint2D& map, const KXGeoVector2D& increment, bool steering,
                                               const KXGeoBoundingBox2D& blocked, uint16_t blockedCount, float radius) {
    mpointMap = map;
    mvIncrementMap = increment;
    mbSteering = steering;
    mboxBlocked = blocked;
    musBlockedCount = blockedCount;
    mfRadius = radius;
}
