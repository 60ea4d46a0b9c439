// 2-D reachability on one layer: whether a point, or a body of some size, goes straight from here
// to there without crossing a motion line. The body's move is one quadrilateral test against the
// lines under its search box, whatever its length.
#include "orrinvale/levelmap/VLFastFindGrid_Walk.h"

namespace {

// The quadrilateral swept by a body, Q0 -> Q1 and Q2 -> Q3 its long sides, and the box the lines
// are gathered from.
struct Sweep {
    KXGeoPoint2D q[4];
    KXGeoBoundingBox2D box;
};

// The smallest box holding both points.
KXGeoBoundingBox2D Spanning(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    KXGeoBoundingBox2D box;
    box.Expand(a);
    box.Expand(b);
    return box;
}

// The sweep of a body of reduced half-size (hx, hy) from F to T, by the direction of d = T - F:
// diagonal moves sweep the parallelogram between the paths of the two corners on either side of
// the motion; axis moves the rectangle, a horizontal one reaching hx + 1 on the left of a point
// and hx - 1 on its right whichever way it goes.
Sweep MakeSweep(const KXGeoPoint2D& from, const KXGeoPoint2D& to, float hx, float hy) {
    auto F = [&](float a, float b) { return from + KXGeoVector2D(a, b); };
    auto T = [&](float a, float b) { return to + KXGeoVector2D(a, b); };
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    Sweep sweep;
    KXGeoPoint2D* q = sweep.q;
    if (dx > 0.0f && dy > 0.0f) {  // down-right
        q[0] = F(hx, -hy), q[1] = T(hx, -hy), q[2] = T(-hx, hy), q[3] = F(-hx, hy);
        sweep.box = Spanning(F(-hx, -hy), T(hx, hy));
    } else if (dx > 0.0f && dy < 0.0f) {  // up-right
        q[0] = F(-hx, -hy), q[1] = T(-hx, -hy), q[2] = T(hx, hy), q[3] = F(hx, hy);
        sweep.box = Spanning(F(-hx, hy), T(hx, -hy));
    } else if (dx > 0.0f) {  // right
        q[0] = F(-hx - 1.0f, -hy), q[1] = T(hx - 1.0f, -hy), q[2] = T(hx - 1.0f, hy), q[3] = F(-hx - 1.0f, hy);
        sweep.box = Spanning(q[0], q[2]);
    } else if (dx < 0.0f && dy < 0.0f) {  // up-left
        q[0] = T(hx, -hy), q[1] = F(hx, -hy), q[2] = F(-hx, hy), q[3] = T(-hx, hy);
        sweep.box = Spanning(T(-hx, -hy), F(hx, hy));
    } else if (dx < 0.0f && dy > 0.0f) {  // down-left
        q[0] = T(-hx, -hy), q[1] = F(-hx, -hy), q[2] = F(hx, hy), q[3] = T(hx, hy);
        sweep.box = Spanning(T(-hx, hy), F(hx, -hy));
    } else if (dx < 0.0f) {  // left
        q[0] = T(-hx - 1.0f, -hy), q[1] = F(hx - 1.0f, -hy), q[2] = F(hx - 1.0f, hy), q[3] = T(-hx - 1.0f, hy);
        sweep.box = Spanning(q[0], q[2]);
    } else if (dy > 0.0f) {  // down
        q[0] = F(hx, -hy), q[1] = T(hx, hy), q[2] = T(-hx, hy), q[3] = F(-hx, -hy);
        sweep.box = Spanning(F(-hx, -hy), T(hx, hy));
    } else {  // up
        q[0] = F(-hx, hy), q[1] = T(-hx, -hy), q[2] = T(hx, -hy), q[3] = F(hx, hy);
        sweep.box = Spanning(F(hx, hy), T(-hx, -hy));
    }
    return sweep;
}

// Strictly inside the quadrilateral: each side turns towards the point (y grows downwards), the
// sides tested Q0Q1, Q2Q3, Q1Q2, Q3Q0.
bool IsStrictlyInside(const Sweep& sweep, const KXGeoPoint2D& p) {
    const KXGeoPoint2D* q = sweep.q;
    return (q[1] - q[0]).Det(p - q[0], 1.0f) > 0.0f && (q[3] - q[2]).Det(p - q[2], 1.0f) > 0.0f &&
           (q[2] - q[1]).Det(p - q[1], 1.0f) > 0.0f && (q[0] - q[3]).Det(p - q[3], 1.0f) > 0.0f;
}

}  // namespace

bool VLFastFindGrid::IsStraightMovementAutorized(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                                 const KXGeoBoundingBox2D& box) {
    const KXGeoVector2D toVector(to);
    if (!IsPositionAutorized(box + toVector, layer)) return false;
    // Only the maximum corner gives the body's size.
    return IsReachableThick(from, to, layer, KXGeoVector2D(box.GetBottomRight()));
}

bool VLFastFindGrid::IsSweepClear(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                  const KXGeoVector2D& halfSize, bool bMobile) {
    if (from == to) return true;
    const Sweep sweep = MakeSweep(from, to, halfSize.x - 1.0f, halfSize.y - 1.0f);
    marrayScratchLines.Destroy();
    vlgridwalk::CollectLines(*this, marrayScratchLines, layer, sweep.box, VLlineTypeMotion);
    if (bMobile) vlgridwalk::AddMobileLines(*this, marrayScratchLines, layer, sweep.box);
    const int32_t count = marrayScratchLines.GetSize();
    if (count == 0) return true;
    // The long sides, crossed or touched.
    const KXGeoSegment2D first(sweep.q[0], sweep.q[1]);
    const KXGeoSegment2D second(sweep.q[2], sweep.q[3]);
    for (int32_t i = 0; i < count; ++i) {
        const VLLine* line = marrayScratchLines[i];
        if (line->IsIntersecting(first) || line->IsIntersecting(second)) return false;
    }
    // A line lying inside, caught by its first end.
    for (int32_t i = 0; i < count; ++i)
        if (IsStrictlyInside(sweep, marrayScratchLines[i]->GetFirstPoint())) return false;
    return true;
}

bool VLFastFindGrid::IsReachableThick(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                      const KXGeoVector2D& halfSize) {
    return IsSweepClear(from, to, layer, halfSize, false);
}

bool VLFastFindGrid::IsReachableThickMobile(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer,
                                            const KXGeoVector2D& halfSize) {
    return IsSweepClear(from, to, layer, halfSize, true);
}

bool VLFastFindGrid::IsReachable(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer) {
    const KXGeoSegment2D movement(from, to);
    marrayScratchLines.Destroy();
    vlgridwalk::CollectLines(*this, marrayScratchLines, layer, KXGeoBoundingBox2D(movement), VLlineTypeMotion);
    for (int32_t i = 0; i < marrayScratchLines.GetSize(); ++i)
        if (marrayScratchLines[i]->IsIntersecting(movement)) return false;
    return true;
}

bool VLFastFindGrid::IsIntersectingSectorBoundary(uint16_t layer, const KXGeoBoundingBox2D& box) {
    marrayScratchLines.Destroy();
    vlgridwalk::CollectLines(*this, marrayScratchLines, layer, box, VLlineTypeMotion);
    for (int32_t i = 0; i < marrayScratchLines.GetSize(); ++i)
        if (box.IsIntersecting(*marrayScratchLines[i])) return true;
    return false;
}
