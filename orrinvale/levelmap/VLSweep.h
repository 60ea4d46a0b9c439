// The quadrilateral that a body of some half-size sweeps on a straight move, shared by the level
// map's thick reachability and the path finder's grid test, so that both agree on the body's
// outline. The half-size given is already reduced (the body's half-size less 1).
#pragma once

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

// Q0 -> Q1 and Q2 -> Q3 are the long sides, Q1 -> Q2 and Q3 -> Q0 the connecting edges; `box` is
// the box the walls are gathered from.
struct VLsweep {
    KXGeoPoint2D q[4];
    KXGeoBoundingBox2D box;
};

namespace vlsweep {

// The smallest box holding both points.
inline KXGeoBoundingBox2D Spanning(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    KXGeoBoundingBox2D box;
    box.Expand(a);
    box.Expand(b);
    return box;
}

// The sweep of a body of reduced half-size (hx, hy) from F to T, by the direction of d = T - F:
// diagonal moves sweep the parallelogram between the paths of the two corners on either side of
// the motion; axis moves the rectangle, a horizontal one reaching hx + 1 on the left of a point
// and hx - 1 on its right whichever way it goes. A move from T to F sweeps what F to T does.
inline VLsweep MakeSweep(const KXGeoPoint2D& from, const KXGeoPoint2D& to, float hx, float hy) {
    auto F = [&](float a, float b) { return from + KXGeoVector2D(a, b); };
    auto T = [&](float a, float b) { return to + KXGeoVector2D(a, b); };
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    VLsweep sweep;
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
inline bool IsStrictlyInside(const VLsweep& sweep, const KXGeoPoint2D& p) {
    const KXGeoPoint2D* q = sweep.q;
    return (q[1] - q[0]).Det(p - q[0], 1.0f) > 0.0f && (q[3] - q[2]).Det(p - q[2], 1.0f) > 0.0f &&
           (q[2] - q[1]).Det(p - q[1], 1.0f) > 0.0f && (q[0] - q[3]).Det(p - q[3], 1.0f) > 0.0f;
}

}  // namespace vlsweep
