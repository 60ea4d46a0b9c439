// Where a 3-D segment first strikes a sight obstacle of a kind or the ground: the projectiles'
// steps, the 3-D point under the mouse and the 3-D free-position probes.
//
// A vertical segment is a fall or a rise through the obstacles of one cell. Any other segment
// takes the obstacles along its footprint, groups those whose boxes overlap, orders the groups
// along the main direction of travel and examines them in turn until one yields a hit: a wall
// facing the ray, the top entered from above, the underside entered from below. The ground counts
// where the segment crosses it. The nearest hit wins.
#include <cmath>
#include <limits>
#include <utility>

#include "orrinvale/levelmap/VLFastFindGrid_Walk.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"

using vlgridwalk::AnyObstacleWall;
using vlgridwalk::FootprintAt;
using vlgridwalk::HoldsFootprintPoint;
using vlgridwalk::Ray;

namespace {

// The lowest underside of a rise starts above any level: 1.0e15 as a float.
constexpr float kNoUnderside = 1.0e15f;
// Surface codes of a hit besides the walls' indices.
constexpr int32_t kTopSurface = -1;
constexpr int32_t kUndersideSurface = -2;
constexpr int32_t kGroundSurface = 0;

enum class Direction { PlusX, MinusX, PlusY, MinusY };

// The main direction of travel: along x when |dx| > |dy|, else along y.
Direction MainDirection(const KXGeoPoint3D& from, const KXGeoPoint3D& to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float spanX = std::fabs(dx);
    const float spanY = std::fabs(dy);
    if (dx < 0.0f && spanX > spanY) return Direction::MinusX;
    if (dx > 0.0f && spanX > spanY) return Direction::PlusX;
    if (dy > 0.0f && spanY >= spanX) return Direction::PlusY;
    return Direction::MinusY;
}

// Whether the group after `first` along the direction must come before it.
bool IsOutOfOrder(const KXGeoBoundingBox2D& first, const KXGeoBoundingBox2D& second, Direction direction) {
    switch (direction) {
    case Direction::PlusX:
        return first.GetTopLeft().x > second.GetBottomRight().x;
    case Direction::MinusX:
        return first.GetTopLeft().x < second.GetBottomRight().x;
    case Direction::PlusY:
        return first.GetTopLeft().y > second.GetBottomRight().y;
    case Direction::MinusY:
    default:
        return first.GetTopLeft().y < second.GetBottomRight().y;
    }
}

// Where the line of the ray reaches the ground. A segment whose ends lie at one height never
// does: it is struck under its start.
KXGeoPoint3D GroundCrossing(Ray& ray) {
    float slope = 0.0f;
    float offset = 0.0f;
    const bool byX = ray.Equation(slope, offset);
    if (slope == 0.0f) return KXGeoPoint3D(ray.GetFrom().x, ray.GetFrom().y, 0.0f);
    const float t = -offset / slope;
    const KXGeoSegment2D& footprint = ray.GetFootprint();
    return byX ? KXGeoPoint3D(t, footprint.EvalY(t), 0.0f) : KXGeoPoint3D(footprint.EvalX(t), t, 0.0f);
}

// The finished layer-0 cell under a point, for the vertical searches: the point's x and y
// truncated to 16-bit integers must lie on the grid. Null off it.
const VLgridBlock* CellUnder(const VLFastFindGrid& grid, float x, float y) {
    const int32_t ix = static_cast<int16_t>(static_cast<uint16_t>(KXFloatToInt<int32_t>(x)));
    const int32_t iy = static_cast<int16_t>(static_cast<uint16_t>(KXFloatToInt<int32_t>(y)));
    if (ix < 0 || ix >= 64 * static_cast<int32_t>(grid.GetWidth()) || iy < 0 ||
        iy >= 64 * static_cast<int32_t>(grid.GetRows()))
        return nullptr;
    return grid.GetBlock(grid.GetCellIndex(0, ix >> VLFastFindGrid::kCellShift, iy >> VLFastFindGrid::kCellShift));
}

// Struck at the point, on the obstacle or (null) the ground.
bool Struck(KXGeoPoint3D& impact, VLSightObstacle*& obstacle, const KXGeoPoint3D& at, VLSightObstacle* struck) {
    impact = at;
    obstacle = struck;
    return false;
}

// The end of a vertical search that met no surface: clear above the ground, else on the ground.
bool ClearAboveGround(float height, const KXGeoPoint3D& from, KXGeoPoint3D& impact, VLSightObstacle*& obstacle) {
    if (height > 0.0f) return true;
    return Struck(impact, obstacle, KXGeoPoint3D(from.x, from.y, 0.0f), nullptr);
}

// The active obstacles of the kind in the cell holding the point: `take(obstacle)` for those whose
// footprint holds it. Answers whether the cell had one of the kind at all.
template <typename Take>
bool ForEachObstacleOver(const VLgridBlock& block, const KXGeoPoint2D& point, VLsightObstacleType type, Take take) {
    bool any = false;
    for (VLSightObstacle* candidate : block.mObstacles) {
        if (!candidate->mbActive || !candidate->IsOfType(type)) continue;
        any = true;
        if (HoldsFootprintPoint(*candidate, point)) take(candidate);
    }
    return any;
}

}  // namespace

bool VLFastFindGrid::IsReachableImpactFall(const KXGeoPoint3D& from, float height, KXGeoPoint3D& impact,
                                           VLSightObstacle*& obstacle, VLsightObstacleType type) const {
    if (from.z == height) return true;
    if (from.z < height) return Struck(impact, obstacle, KXGeoPoint3D(from.x, from.y, height), nullptr);
    const VLgridBlock* block = CellUnder(*this, from.x, from.y);
    if (block == nullptr) return Struck(impact, obstacle, KXGeoPoint3D(from.x, from.y, 0.0f), nullptr);
    VLSightObstacle* struck = nullptr;
    float best = 0.0f;
    ForEachObstacleOver(*block, KXGeoPoint2D(from.x, from.y), type, [&](VLSightObstacle* candidate) {
        const float top = candidate->mplaneTop.ComputeZ(from.x, from.y);
        if (top > best && height <= top && top <= from.z) {
            struck = candidate;
            best = top;
        }
    });
    if (best != 0.0f) return Struck(impact, obstacle, KXGeoPoint3D(from.x, from.y, best), struck);
    return ClearAboveGround(height, from, impact, obstacle);
}

bool VLFastFindGrid::IsReachableImpactUp(const KXGeoPoint3D& from, float height, KXGeoPoint3D& impact,
                                         VLSightObstacle*& obstacle, VLsightObstacleType type) const {
    if (from.z == height) return true;
    if (from.z > height) return Struck(impact, obstacle, KXGeoPoint3D(from.x, from.y, height), nullptr);
    const VLgridBlock* block = CellUnder(*this, from.x, from.y);
    if (block == nullptr) return Struck(impact, obstacle, KXGeoPoint3D(from.x, from.y, 0.0f), nullptr);
    VLSightObstacle* struck = nullptr;
    float lowest = kNoUnderside;
    const bool any = ForEachObstacleOver(*block, KXGeoPoint2D(from.x, from.y), type, [&](VLSightObstacle* candidate) {
        const float bottom = candidate->mplaneBottom.ComputeZ(from.x, from.y);
        if (bottom < lowest && from.z <= bottom && bottom <= height) {
            struck = candidate;
            lowest = bottom;
        }
    });
    if (!any) return true;
    if (struck != nullptr) return Struck(impact, obstacle, KXGeoPoint3D(from.x, from.y, lowest), struck);
    return ClearAboveGround(height, from, impact, obstacle);
}

bool VLFastFindGrid::SearchImpact(const KXGeoPoint3D& from, const KXGeoPoint3D& to, VLsightObstacleType type,
                                  VLimpactHit& hit) {
    if (from.x == to.x && from.y == to.y) {
        hit.mpObstacle = nullptr;
        hit.mlSurface = kVerticalImpact;
        return from.z > to.z ? IsReachableImpactFall(from, to.z, hit.mpoint, hit.mpObstacle, type)
                             : IsReachableImpactUp(from, to.z, hit.mpoint, hit.mpObstacle, type);
    }

    Ray ray(from, to);
    const KXGeoSegment2D& footprint = ray.GetFootprint();
    marrayScratchObstacles.Destroy();
    vlgridwalk::CollectObstacles(*this, marrayScratchObstacles, 0, footprint, type);
    if (marrayScratchObstacles.GetSize() == 0) {
        if (from.z >= 0.0f && to.z >= 0.0f) return true;
        hit = VLimpactHit{GroundCrossing(ray), nullptr, kGroundSurface};
        return false;
    }

    // The groups of overlapping boxes, in the order of the obstacles; never merged.
    size_t used = 0;
    for (int32_t i = 0; i < marrayScratchObstacles.GetSize(); ++i) {
        VLSightObstacle* candidate = marrayScratchObstacles[i];
        if (!candidate->mboxGround.IsIntersecting(footprint)) continue;
        size_t g = 0;
        while (g < used && !mvectorGroups[g].mbox.IsIntersecting(candidate->mboxGround)) ++g;
        if (g == used) {
            if (used == mvectorGroups.size()) mvectorGroups.emplace_back();
            mvectorGroups[used].marrayObstacles.Destroy();
            mvectorGroups[used].mbox = candidate->mboxGround;
            ++used;
        } else {
            mvectorGroups[g].mbox.Expand(candidate->mboxGround);
        }
        mvectorGroups[g].marrayObstacles.InsertLast(candidate);
    }

    // The groups along the main direction: a bubble sort whose range shrinks after each pass that
    // swapped, until a pass swaps nothing.
    const Direction direction = MainDirection(from, to);
    size_t pairs = used > 0 ? used - 1 : 0;
    bool swapped = true;
    while (swapped && pairs > 0) {
        swapped = false;
        for (size_t i = 0; i < pairs; ++i) {
            if (!IsOutOfOrder(mvectorGroups[i].mbox, mvectorGroups[i + 1].mbox, direction)) continue;
            std::swap(mvectorGroups[i], mvectorGroups[i + 1]);
            swapped = true;
        }
        if (swapped) --pairs;
    }

    // The hits of the first group that has any.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    mvectorHits.clear();
    for (size_t g = 0; g < used && mvectorHits.empty(); ++g) {
        const KXArray<VLSightObstacle*>& group = mvectorGroups[g].marrayObstacles;
        for (int32_t i = 0; i < group.GetSize(); ++i) {
            VLSightObstacle* candidate = group[i];
            const KXGeoPlane3D& top = candidate->mplaneTop;
            const KXGeoPlane3D& bottom = candidate->mplaneBottom;
            const float d1 = from.z - top.ComputeZ(from.x, from.y);
            const float d2 = to.z - top.ComputeZ(to.x, to.y);
            const float e1 = from.z - bottom.ComputeZ(from.x, from.y);
            const float e2 = to.z - bottom.ComputeZ(to.x, to.y);
            if ((d1 > 0.0f && d2 > 0.0f) || (e1 < 0.0f && e2 < 0.0f)) continue;
            // The walls facing the ray, met at a single point within the obstacle's heights.
            AnyObstacleWall(*candidate, [&](const KXGeoSegment2D& wall, int32_t k) {
                const KXGeoVector2D side = wall.GetVector();
                if (!(side.x * dy - side.y * dx > 0.0f) || !footprint.IsIntersecting(wall)) return false;
                const KXGeoIntersection2D meeting = footprint ^ wall;
                if (meeting.GetType() != KXGeoIntersectionPoint) return false;
                const KXGeoPoint2D& at = meeting.GetPoint();
                const float h = ray.HeightAt(at);
                if (bottom.ComputeZ(at.x, at.y) <= h && h <= top.ComputeZ(at.x, at.y))
                    mvectorHits.push_back(VLimpactHit{KXGeoPoint3D(at, h), candidate, k});
                return false;
            });
            // The top entered from above.
            if (d1 > 0.0f && d2 <= 0.0f) {
                const KXGeoPoint2D at = FootprintAt(from, to, d1 / (d1 - d2));
                if (HoldsFootprintPoint(*candidate, at))
                    mvectorHits.push_back(VLimpactHit{KXGeoPoint3D(at, top.ComputeZ(at.x, at.y)), candidate, kTopSurface});
            }
            // The underside entered from below.
            if (!candidate->mbOnGround && e1 < 0.0f && e2 >= 0.0f) {
                const KXGeoPoint2D at = FootprintAt(from, to, e1 / (e1 - e2));
                if (HoldsFootprintPoint(*candidate, at))
                    mvectorHits.push_back(
                        VLimpactHit{KXGeoPoint3D(at, bottom.ComputeZ(at.x, at.y)), candidate, kUndersideSurface});
            }
        }
    }

    // The ground, where the segment crosses it.
    if ((from.z >= 0.0f && to.z < 0.0f) || (from.z < 0.0f && to.z >= 0.0f))
        mvectorHits.push_back(VLimpactHit{GroundCrossing(ray), nullptr, kGroundSurface});
    if (mvectorHits.empty()) return true;

    // The nearest to `from`, the first of equals; a struck search always names its hit.
    size_t chosen = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < mvectorHits.size(); ++i) {
        const KXGeoVector3D away = mvectorHits[i].mpoint - from;
        const float distance = away * away;
        if (distance < best) {
            best = distance;
            chosen = i;
        }
    }
    hit = mvectorHits[chosen];
    return false;
}

bool VLFastFindGrid::IsReachableImpact(const KXGeoPoint3D& from, const KXGeoPoint3D& to, KXGeoPoint3D& impact,
                                       VLSightObstacle*& obstacle, VLsightObstacleType type) {
    VLimpactHit hit{};
    if (SearchImpact(from, to, type, hit)) return true;
    return Struck(impact, obstacle, hit.mpoint, hit.mpObstacle);
}

bool VLFastFindGrid::IsReachableImpactBounce(const KXGeoPoint3D& from, const KXGeoPoint3D& to, KXGeoPoint3D& impact,
                                             KXGeoVector3D& bounce, VLimpactType& surface, VLSightObstacle*& obstacle,
                                             VLsightObstacleType type) {
    VLimpactHit hit{};
    if (SearchImpact(from, to, type, hit)) return true;
    Struck(impact, obstacle, hit.mpoint, hit.mpObstacle);
    const VLSightObstacle* struck = hit.mpObstacle;
    if (hit.mlSurface == kVerticalImpact) {
        bounce = struck != nullptr ? struck->mplaneTop.GetNormal() : KXGeoVector3D(0.0f, 0.0f, 1.0f);
        surface = VLimpactTypeGround;
    } else if (struck == nullptr) {
        surface = VLimpactTypeGround;
    } else if (hit.mlSurface == kUndersideSurface) {
        bounce = struck->mplaneBottom.GetNormal();
        surface = VLimpactTypeUnderside;
    } else if (hit.mlSurface == kTopSurface) {
        bounce = struck->mplaneTop.GetNormal();
        surface = VLimpactTypeTop;
    } else {
        // The wall from corner k - 1 (the last one for k = 0) to corner k: its normal on the side
        // the ray came from.
        const KXList<VLObstaclePoint>& corners = struck->mlistPoints;
        const int32_t k = hit.mlSurface;
        const VLObstaclePoint& a = corners[k == 0 ? corners.GetSize() - 1 : k - 1];
        const VLObstaclePoint& b = corners[k];
        KXGeoVector2D normal(b.y - a.y, a.x - b.x);
        normal.Normalize(1.0f);
        bounce.x = normal.x;
        bounce.y = normal.y;
        surface = VLimpactTypeWall;
    }
    return false;
}
