// The small helpers that several of the level map's sources share.
#pragma once

#include <cmath>

#include "zozorev/geometry/KXGeoPoint2D.h"

namespace vllevelmap {

inline float Distance(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline float SquareDistance(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dx * dx + dy * dy;
}

}  // namespace vllevelmap
