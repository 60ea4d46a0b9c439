/*
 * Recognises repeated intersection results, by two different rules. Equality needs the same kind
 * and an equal shape; BelongsTo takes only a point on its left and also matches it to an end of a
 * segment. The edge walks use one or the other to drop repeats.
 */
#include "zozorev/geometry/KXGeoIntersection2D.h"

bool KXGeoIntersection2D::operator==(const KXGeoIntersection2D& intersection) const {
    if (mShape.index() != intersection.mShape.index()) {
        return false;
    }
    // The kinds match by now, so the getters cannot throw on either operand.
    switch (GetType()) {
    case KXGeoIntersectionNone:
        return true;
    case KXGeoIntersectionPoint:
        return GetPoint() == intersection.GetPoint();
    case KXGeoIntersectionLine:
        return GetLine() == intersection.GetLine();
    case KXGeoIntersectionHalfLine:
        return GetHalfLine() == intersection.GetHalfLine();
    case KXGeoIntersectionSegment:
        return GetSegment() == intersection.GetSegment();
    default:
        return false;  // polylines and polygons are never equal
    }
}

bool KXGeoIntersection2D::BelongsTo(const KXGeoIntersection2D& intersection) const {
    if (GetType() != KXGeoIntersectionPoint) {
        return false;
    }
    const KXGeoPoint2D& point = GetPoint();
    switch (intersection.GetType()) {
    case KXGeoIntersectionPoint:
        return point == intersection.GetPoint();
    case KXGeoIntersectionSegment:
        // Ends only: beside segment (0,0)-(4,0), point (4,0) belongs but (2,0) does not.
        return point == intersection.GetSegment().GetFirstPoint() || point == intersection.GetSegment().GetSecondPoint();
    default:
        return false;
    }
}
