// The 3-D line of sight against the sight obstacles, with its cache; the 3-D point of a map
// position and under a map point; the floor plane under a map point.
//
// Every test is analytic, per obstacle: its box against the footprint of the segment first, then
// the heights of the ends against its top (and bottom) plane, the walls the footprint crosses and
// the crossing of the planes inside the footprint. Single-precision floats throughout.
#include <cmath>

#include "orrinvale/levelmap/VLFastFindGrid_Walk.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"

using vlgridwalk::AnyObstacleWall;
using vlgridwalk::FootprintAt;
using vlgridwalk::HoldsFootprintPoint;
using vlgridwalk::Ray;

namespace {

// Sums of coordinates above this are divided by kKeyDivisor until they are not.
constexpr float kKeyLimit = 4000000000.0f;
constexpr float kKeyDivisor = 123.4f;
constexpr float kKeyUnsigned = 2147483648.0f;
// The start of the search for the highest of several floor planes.
constexpr float kLowestFloor = -1000000.0f;

// One end strictly above the ground and the other strictly below it.
bool AreOnGroundSides(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2) {
    return (p1.z > 0.0f && p2.z < 0.0f) || (p1.z < 0.0f && p2.z > 0.0f);
}

// The height of a plane under a map (drawn) point: z = a x + b (y + z) + c.
float DrawnHeight(const KXGeoPlane3D& plane, float x, float y) { return plane.ComputeZ(x, y) / (1.0f - plane.GetB()); }

// Whether the segment crosses the plane whose signed heights above it at the ends are h1 and h2
// (exactly one of them `beyond`) at a footprint point inside the obstacle.
template <typename Beyond>
bool CrossesInside(const VLSightObstacle& obstacle, Ray& ray, float h1, float h2, Beyond beyond) {
    if (beyond(h1) == beyond(h2)) return false;
    const float t = h1 / (h1 - h2);
    return HoldsFootprintPoint(obstacle, FootprintAt(ray.GetFrom(), ray.GetTo(), t));
}

bool Above(float height) { return height > 0.0f; }
bool Below(float height) { return height < 0.0f; }

// Whether a wall of the obstacle stops the ray: every wall its footprint meets when the ray runs
// inside the obstacle's heights from end to end; otherwise a wall met at a single point where the
// ray's height lies within the obstacle's heights (`within(height, point)`).
template <typename Within>
bool AWallStops(const VLSightObstacle& obstacle, Ray& ray, bool bInside, Within within) {
    const KXGeoSegment2D& footprint = ray.GetFootprint();
    return AnyObstacleWall(obstacle, [&](const KXGeoSegment2D& wall, int32_t) {
        if (!footprint.IsIntersecting(wall)) return false;
        if (bInside) return true;
        const KXGeoIntersection2D meeting = footprint ^ wall;
        if (meeting.GetType() != KXGeoIntersectionPoint) return false;
        const KXGeoPoint2D& at = meeting.GetPoint();
        return within(ray.HeightAt(at), at);
    });
}

// Whether the obstacle stops the segment.
bool Blocks(const VLSightObstacle& obstacle, Ray& ray) {
    if (!obstacle.mboxGround.IsIntersecting(ray.GetFootprint())) return false;
    const KXGeoPoint3D& p1 = ray.GetFrom();
    const KXGeoPoint3D& p2 = ray.GetTo();
    const KXGeoPlane3D& top = obstacle.mplaneTop;
    const float d1 = p1.z - top.ComputeZ(p1.x, p1.y);
    const float d2 = p2.z - top.ComputeZ(p2.x, p2.y);
    if (d1 > 0.0f && d2 > 0.0f) return false;

    if (obstacle.mbOnGround) {
        const bool inside = d1 <= 0.0f && d2 <= 0.0f;
        if (AWallStops(obstacle, ray, inside,
                       [&](float h, const KXGeoPoint2D& at) { return h <= top.ComputeZ(at.x, at.y); }))
            return true;
        return CrossesInside(obstacle, ray, d1, d2, Above);
    }

    const KXGeoPlane3D& bottom = obstacle.mplaneBottom;
    const float e1 = p1.z - bottom.ComputeZ(p1.x, p1.y);
    const float e2 = p2.z - bottom.ComputeZ(p2.x, p2.y);
    if (e1 < 0.0f && e2 < 0.0f) return false;
    const bool inside = d1 <= 0.0f && d2 <= 0.0f && e1 >= 0.0f && e2 >= 0.0f;
    if (AWallStops(obstacle, ray, inside, [&](float h, const KXGeoPoint2D& at) {
            return bottom.ComputeZ(at.x, at.y) <= h && h <= top.ComputeZ(at.x, at.y);
        }))
        return true;
    return CrossesInside(obstacle, ray, d1, d2, Above) || CrossesInside(obstacle, ray, e1, e2, Below);
}

}  // namespace

bool VLFastFindGrid::ComputeRayEquation(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, float& slope, float& offset) {
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    if (std::fabs(dx) > std::fabs(dy)) {
        slope = (p2.z - p1.z) / dx;
        offset = p1.z - slope * p1.x;
        return true;
    }
    slope = (p2.z - p1.z) / dy;
    offset = p1.z - slope * p1.y;
    return false;
}

uint32_t VLFastFindGrid::ComputeSightKey(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2) {
    const float sx = p1.x + p2.x;
    const float sy = p1.y + p2.y;
    const float sz = p1.z + p2.z;
    float s = ((3.0f * sz) * sz) * sz + ((7.0f * sy) * sy + sx);
    // An infinite sum would never come down: it keeps the largest key.
    while (s > kKeyLimit && !std::isinf(s)) s /= kKeyDivisor;
    if (s >= kKeyUnsigned) return KXFloatToInt<uint32_t>(s);
    return static_cast<uint32_t>(KXFloatToInt<int32_t>(s));
}

void VLFastFindGrid::ResetSightCache() {
    for (VLsightCacheEntry& entry : marraySightCache) entry = VLsightCacheEntry{};
}

template <typename List>
bool VLFastFindGrid::IsClearOf(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, const List& obstacles,
                               bool bCheckGroundSides, bool bBypassCache) {
    if (bCheckGroundSides && AreOnGroundSides(p1, p2)) return false;
    VLsightCacheEntry* slot = nullptr;
    if (!bBypassCache) {
        const uint32_t key = ComputeSightKey(p1, p2);
        slot = &marraySightCache[key % kSightCacheSize];
        if (slot->mulValid != 0 && slot->mulKey == key) return slot->mulResult != 0;
        // Written at once, so that a blocked outcome leaves 0 there.
        *slot = VLsightCacheEntry{key, 0, 1};
    }
    Ray ray(p1, p2);
    const int32_t count = obstacles.GetSize();
    for (int32_t i = 0; i < count; ++i)
        if (Blocks(*obstacles[i], ray)) return false;
    if (slot != nullptr) slot->mulResult = 1;
    return true;
}

bool VLFastFindGrid::IsReachable(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2, VLsightObstacleType type) {
    if (AreOnGroundSides(p1, p2)) return false;
    const uint32_t key = ComputeSightKey(p1, p2);
    VLsightCacheEntry& slot = marraySightCache[key % kSightCacheSize];
    if (slot.mulValid != 0 && slot.mulKey == key) return slot.mulResult != 0;
    marrayScratchObstacles.Destroy();
    vlgridwalk::CollectObstacles(*this, marrayScratchObstacles, 0,
                                 KXGeoSegment2D(KXGeoPoint2D(p1.x, p1.y), KXGeoPoint2D(p2.x, p2.y)), type);
    const bool clear = IsClearOf(p1, p2, marrayScratchObstacles, false, false);
    slot = VLsightCacheEntry{key, clear ? 1u : 0u, 1};
    return clear;
}

bool VLFastFindGrid::IsReachable(const KXGeoPoint3D& p1, const KXGeoPoint3D& p2,
                                 const KXListUnique<VLSightObstacle*>& obstacles, bool bCheckGroundSides,
                                 bool bBypassCache) {
    return IsClearOf(p1, p2, obstacles, bCheckGroundSides, bBypassCache);
}

KXGeoPoint3D VLFastFindGrid::PositionToPoint3D(const VLposition& position) const {
    float z = 0.0f;
    const VLSector* sector = position.mpSector;
    if (sector != nullptr && (sector->meType & VLsectorTypeMotion) != 0) {
        const auto* area = dynamic_cast<const VLSectorMotionArea*>(sector);
        const VLSightObstacle* floor =
            area != nullptr ? area->GetProjectionArea(KXGeoPoint2D(position.mfX, position.mfY)) : nullptr;
        if (floor != nullptr) z = DrawnHeight(floor->mplaneTop, position.mfX, position.mfY);
    }
    return KXGeoPoint3D(position.mfX, position.mfY + z, z);
}

void VLFastFindGrid::Convert2DTo3D(KXGeoPoint3D& out, const KXGeoPoint2D& point, VLsightObstacleType type) {
    // From high above down to the ground, every point of the cast drawn at the map point.
    const float high = 64.0f * static_cast<float>(musRows);
    const KXGeoPoint3D from(point.x, high, high - point.y);
    const KXGeoPoint3D to(point.x, point.y, 0.0f);
    VLSightObstacle* struck = nullptr;
    if (IsReachableImpact(from, to, out, struck, type)) out = to;
}

KXGeoPlane3D* VLFastFindGrid::GetPlane(const KXGeoPoint2D& point, float& height) const {
    height = 0.0f;
    const VLgridBlock* block = GetBlockAt(point, 0);
    if (block == nullptr) return nullptr;
    uint32_t count = 0;
    KXGeoPlane3D* first = nullptr;
    float firstHeight = 0.0f;
    KXGeoPlane3D* best = nullptr;
    float bestHeight = kLowestFloor;
    for (VLSector* sector : block->mSectors) {
        if (!sector->mbActive || !sector->IsOfType(VLsectorTypePlane) || !sector->IsInside(point)) continue;
        const auto* floor = dynamic_cast<const VLSectorPlane*>(sector);
        if (floor == nullptr || floor->mpOwner == nullptr) continue;
        KXGeoPlane3D* plane = &floor->mpOwner->mplaneTop;
        const float at = DrawnHeight(*plane, point.x, point.y);
        if (count++ == 0) {
            first = plane;
            firstHeight = at;
        }
        if (at > bestHeight) {
            best = plane;
            bestHeight = at;
        }
    }
    if (count == 0) return nullptr;
    if (count == 1) {
        height = firstHeight;
        return first;
    }
    height = bestHeight;
    return best;
}
