// Free positions: whether a box may stand on a layer, and the searches that move it to where it
// may, by pushing it across the motion lines it meets along their normals, a bounded number of
// passes; the walkable place beside a 3-D point; where a ray leaves the map.
#include <cmath>

#include "orrinvale/levelmap/VLFastFindGrid_Walk.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"

namespace {

constexpr int32_t kPasses = 50;
// A corner this far behind a line, or less, is pushed; once pushed it stands this far in front.
constexpr float kPushTolerance = -0.1f;
constexpr float kPushMargin = 1.0f;
// The 3-D search: the lift of the point, the probes' reach, the largest squared distance of an
// impact.
constexpr float kLift = 5.0f;
constexpr float kProbe = 10.0f;
constexpr float kImpactRadiusSquared = 100.0f;
// The border walk: the first best squared distance, the step back along the ray.
constexpr float kFarthest = 999999986991104.0f;
constexpr float kBorderStep = 10.0f;

// The box of a standing body around its point.
KXGeoBoundingBox2D BodyBox() { return KXGeoBoundingBox2D(-50.0f, -70.0f, 50.0f, 20.0f); }

// The corners of a box in the order the push visits them.
KXGeoPoint2D Corner(const KXGeoBoundingBox2D& box, int32_t i) {
    const KXGeoPoint2D& low = box.GetTopLeft();
    const KXGeoPoint2D& high = box.GetBottomRight();
    switch (i) {
    case 0:
        return low;
    case 1:
        return high;
    case 2:
        return KXGeoPoint2D(high.x, low.y);
    default:
        return KXGeoPoint2D(low.x, high.y);
    }
}

// The push of one motion line: with the reference point in front of the line, each corner of the
// box (read as the box stands at that moment) lying behind it, or less than 0.1 in front, moves
// the whole box along the normal until that corner stands 1 in front. A motion line that is not
// a repulsive one has no normal and pushes nothing.
void Push(KXGeoBoundingBox2D& box, const VLLine* line, const KXGeoPoint2D& reference) {
    const auto* repulsive = dynamic_cast<const VLRepulsiveLine*>(line);
    if (repulsive == nullptr) return;
    const KXGeoVector2D& normal = repulsive->mvNormal;
    const KXGeoPoint2D& start = repulsive->GetFirstPoint();
    if (normal * (reference - start) <= 0.0f) return;
    for (int32_t i = 0; i < 4; ++i) {
        const float behind = normal * (start - Corner(box, i));
        if (behind > kPushTolerance) box += normal * (behind + kPushMargin);
    }
}

}  // namespace

bool VLFastFindGrid::IsPositionAutorized(const KXGeoBoundingBox2D& box, uint16_t layer) {
    if (!mboxMap.IsIntersecting(box)) return false;
    marrayScratchLines.Destroy();
    vlgridwalk::CollectLines(*this, marrayScratchLines, layer, box, VLlineTypeMotion);
    return marrayScratchLines.GetSize() == 0;
}

bool VLFastFindGrid::PushOffLines(KXGeoBoundingBox2D& box, const KXGeoPoint2D* point, uint16_t layer, bool bWay,
                                  bool bBox) {
    for (int32_t pass = 0; pass < kPasses; ++pass) {
        marrayScratchLines.Destroy();
        if (bWay)
            vlgridwalk::CollectLines(*this, marrayScratchLines, layer, KXGeoSegment2D(box.GetCenter(), *point),
                                     VLlineTypeMotion);
        if (bBox) vlgridwalk::CollectLines(*this, marrayScratchLines, layer, box, VLlineTypeMotion);
        if (marrayScratchLines.GetSize() == 0) return true;
        for (int32_t i = 0; i < marrayScratchLines.GetSize(); ++i)
            Push(box, marrayScratchLines[i], point != nullptr ? *point : box.GetCenter());
    }
    return false;
}

bool VLFastFindGrid::FindAutorizedPosition(KXGeoBoundingBox2D& box, uint16_t layer) {
    // A box wholly off the map comes back to its edge, axis by axis.
    if (!mboxMap.IsIntersecting(box)) {
        const KXGeoPoint2D& low = box.GetTopLeft();
        const KXGeoPoint2D& high = box.GetBottomRight();
        const KXGeoPoint2D& mapHigh = mboxMap.GetBottomRight();
        KXGeoVector2D shift(0.0f, 0.0f);
        if (high.x < 0.0f) {
            shift.x = -low.x;
        } else if (low.x > mapHigh.x) {
            shift.x = -(high.x - mapHigh.x);
        }
        if (high.y < 0.0f) {
            shift.y = -low.y;
        } else if (low.y > mapHigh.y) {
            shift.y = -(high.y - mapHigh.y);
        }
        box += shift;
    }
    return PushOffLines(box, nullptr, layer, false, true);
}

bool VLFastFindGrid::FindAutorizedPosition(KXGeoBoundingBox2D& box, const KXGeoPoint2D& point, uint16_t layer) {
    return PushOffLines(box, &point, layer, true, true);
}

bool VLFastFindGrid::FindAutorizedPositionStraight(KXGeoBoundingBox2D& box, const KXGeoPoint2D& point,
                                                   uint16_t layer) {
    // The way first; after 50 passes the box is freed anyway.
    PushOffLines(box, &point, layer, true, false);
    return PushOffLines(box, &point, layer, false, true);
}

bool VLFastFindGrid::FindAutorizedPositionApprox(KXGeoBoundingBox2D& box, uint16_t layer, float largest, float trial) {
    const KXGeoBoundingBox2D copy = box;
    if (FindAutorizedPosition(box, layer)) return true;
    const KXGeoPoint2D centre = copy.GetCenter();
    // Rings at the trial distance and its multiples up to the largest distance; one ring when
    // they could not grow to an end.
    const bool bRings = trial > 0.0f && std::isfinite(largest);
    for (uint32_t ring = 1;; ++ring) {
        const float distance = trial * static_cast<float>(ring);
        if (ring > 1 && (!bRings || !(distance <= largest))) break;
        for (uint8_t sector = 0; sector < 16; ++sector) {
            KXGeoVector2D direction;
            direction.SetSector0to15(sector, 1.0f);
            box = copy + direction * distance;
            if (FindAutorizedPosition(box, centre, layer)) return true;
        }
    }
    return false;
}

bool VLFastFindGrid::FindAutorizedPosition(KXGeoPoint3D& point, const KXGeoBoundingBox2D&, VLSector*& sector,
                                           uint16_t& layer) {
    point.z += kLift;
    const KXGeoVector3D probes[4] = {KXGeoVector3D(kProbe, kProbe, -kProbe), KXGeoVector3D(kProbe, -kProbe, -kProbe),
                                     KXGeoVector3D(-kProbe, -kProbe, -kProbe), KXGeoVector3D(-kProbe, kProbe, -kProbe)};
    for (const KXGeoVector3D& probe : probes) {
        KXGeoPoint3D impact;
        VLSightObstacle* struck = nullptr;
        if (IsReachableImpact(point, point + probe, impact, struck, VLsightObstacleTypeSolid)) continue;
        if (struck == nullptr || !struck->IsOfType(VLsightObstacleTypeFloor)) continue;
        const KXGeoVector3D away = impact - point;
        if (!(away * away < kImpactRadiusSquared)) continue;
        layer = struck->musLayer;
        // The impact as drawn on the map, on a cell of the floor's layer.
        const KXGeoPoint2D drawn(impact.x, impact.y - impact.z);
        const int32_t ix = KXFloatToInt<int32_t>(drawn.x);
        const int32_t iy = KXFloatToInt<int32_t>(drawn.y);
        if (ix < 0 || iy < 0 || ix >= 64 * static_cast<int32_t>(musWidth) || iy >= 64 * static_cast<int32_t>(musRows) ||
            layer > musLayerCount)
            continue;
        const VLgridBlock* block = GetBlock(GetCellIndex(layer, ix >> kCellShift, iy >> kCellShift));
        if (block == nullptr) continue;
        for (VLSector* candidate : block->mSectors) {
            if (!candidate->mbActive || !candidate->IsOfType(VLsectorTypeMotion | VLsectorTypeWalkable)) continue;
            if (!candidate->mbox.IsInside(drawn) || !candidate->IsInside(drawn)) continue;
            sector = candidate;
            point = impact;
            return true;
        }
    }
    return false;
}

void VLFastFindGrid::ComputeBorderPoint(KXGeoPoint2D& border, KXGeoPoint2D& outside, const KXGeoPoint2D& start,
                                        int16_t direction) const {
    KXGeoVector2D unit;
    unit.SetSector0to15(static_cast<uint8_t>(direction & 15), 1.0f);
    const KXGeoHalfLine2D ray(start, start + unit);
    const KXGeoPoint2D& low = mboxMap.GetTopLeft();
    const KXGeoPoint2D& high = mboxMap.GetBottomRight();
    // The edges top, right, bottom, left; the nearest single meeting point wins, the earlier of
    // equals.
    const KXGeoSegment2D edges[4] = {KXGeoSegment2D(low, KXGeoPoint2D(high.x, low.y)),
                                     KXGeoSegment2D(KXGeoPoint2D(high.x, low.y), high),
                                     KXGeoSegment2D(high, KXGeoPoint2D(low.x, high.y)),
                                     KXGeoSegment2D(KXGeoPoint2D(low.x, high.y), low)};
    float best = kFarthest;
    for (const KXGeoSegment2D& edge : edges) {
        const KXGeoIntersection2D meeting = ray ^ edge;
        if (meeting.GetType() != KXGeoIntersectionPoint) continue;
        const float distance = (meeting.GetPoint() - start).SquareNorm(1.0f);
        if (distance < best) {
            best = distance;
            border = meeting.GetPoint();
        }
    }
    // Back along the ray until a standing body there lies wholly off the map.
    const KXGeoVector2D step = unit * -kBorderStep;
    outside = border;
    do {
        outside += step;
    } while (mboxMap.IsIntersecting(BodyBox() + KXGeoVector2D(outside)));
}
