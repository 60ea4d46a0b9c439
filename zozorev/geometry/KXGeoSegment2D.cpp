/*
 * Answers where a 2-D segment meets other shapes and how far a point lies from it. Tests against
 * lines, half-lines and boxes are handed to the other shape with this segment as argument, and
 * polylines and polygons go to the edge-walk helpers. Only the point and segment tests are worked
 * out here, each behind a bounding box check. The distance and nearest-point methods project the
 * point on the vector from first to second point and compare signs to choose between an end and
 * the inside.
 */
#include "zozorev/geometry/KXGeoSegment2D.h"

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoCarrier.h"
#include "zozorev/geometry/KXGeoEdgeWalk.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

bool KXGeoSegment2D::operator==(const KXGeoSegment2D& segment) const {
    return (mFirstPoint == segment.mFirstPoint && mSecondPoint == segment.mSecondPoint) ||
           (mFirstPoint == segment.mSecondPoint && mSecondPoint == segment.mFirstPoint);
}

bool KXGeoSegment2D::IsIntersecting(const KXGeoPoint2D& point) const {
    if (!KXGeoBoundingBox2D(*this).IsInside(point)) {
        return false;
    }
    // The determinant is zero along the whole carrier, so the box test above is what limits the
    // answer to the segment. For (0,0)-(2,2) the point (3,3) also gives 0 here.
    return KXGeoDet(GetVector(), point - mFirstPoint) == 0.0f;
}

bool KXGeoSegment2D::IsIntersecting(const KXGeoLine2D& line) const { return line.IsIntersecting(*this); }

bool KXGeoSegment2D::IsIntersecting(const KXGeoHalfLine2D& halfLine) const { return halfLine.IsIntersecting(*this); }

bool KXGeoSegment2D::IsIntersecting(const KXGeoSegment2D& segment) const {
    if (!KXGeoBoundingBox2D(*this).IsIntersecting(KXGeoBoundingBox2D(segment))) {
        return false;
    }
    // Asked both ways, because one segment can cross the carrier of the other beyond its ends.
    return IsStraddledBy(segment.mFirstPoint, segment.mSecondPoint) &&
           segment.IsStraddledBy(mFirstPoint, mSecondPoint);
}

bool KXGeoSegment2D::IsIntersecting(const KXGeoBoundingBox2D& box) const { return box.IsIntersecting(*this); }

bool KXGeoSegment2D::IsIntersecting(const KXGeoPolyLine2DList& polyline) const { return KXGeoIsMeetingASegment(*this, polyline); }

bool KXGeoSegment2D::IsIntersecting(const KXGeoPolyLine2DArray& polyline) const { return KXGeoIsMeetingASegment(*this, polyline); }

bool KXGeoSegment2D::IsIntersecting(const KXGeoPolygon2DList& polygon) const { return KXGeoIsMeetingAnEdge(*this, polygon); }

bool KXGeoSegment2D::IsIntersecting(const KXGeoPolygon2DArray& polygon) const { return KXGeoIsMeetingAnEdge(*this, polygon); }

KXGeoIntersection2D KXGeoSegment2D::operator^(const KXGeoLine2D& line) const { return line ^ *this; }

KXGeoIntersection2D KXGeoSegment2D::operator^(const KXGeoHalfLine2D& halfLine) const { return halfLine ^ *this; }

KXGeoIntersection2D KXGeoSegment2D::operator^(const KXGeoSegment2D& segment) const {
    return KXGeoCarrier(*this).Intersect(KXGeoCarrier(segment));
}

KXList<KXGeoIntersection2D> KXGeoSegment2D::operator^(const KXGeoPolyLine2DList& polyline) const {
    return KXGeoWalkPolyLine(*this, polyline, KXGeoRepeat::Equal);
}

KXList<KXGeoIntersection2D> KXGeoSegment2D::operator^(const KXGeoPolyLine2DArray& polyline) const {
    return KXGeoWalkPolyLine(*this, polyline, KXGeoRepeat::Equal);
}

KXList<KXGeoIntersection2D> KXGeoSegment2D::operator^(const KXGeoPolygon2DList& polygon) const { return KXGeoWalkPolygon(*this, polygon); }

KXList<KXGeoIntersection2D> KXGeoSegment2D::operator^(const KXGeoPolygon2DArray& polygon) const { return KXGeoWalkPolygon(*this, polygon); }

// Compares signs of projections and needs no division. For (0,0)-(4,0), p = (1,3) gives 4 and -12
// and passes, while p = (5,3) gives 4 at the second end and fails. A zero-length segment makes
// both products 0 and so accepts any finite point, which ComputeDistance has to exclude itself.
bool KXGeoSegment2D::IsBetween(const KXGeoPoint2D& p) const {
    const KXGeoVector2D d = GetVector();
    return (p - mFirstPoint) * d >= 0.0f && (p - mSecondPoint) * d <= 0.0f;
}

float KXGeoSegment2D::ComputeDistance(const KXGeoPoint2D& p) const {
    const KXGeoVector2D d = GetVector();
    const KXGeoVector2D fromStart = p - mFirstPoint;
    // A segment of zero length has no normal: it is its single point.
    if (IsBetween(p) && (d.x != 0.0f || d.y != 0.0f)) {
        KXGeoVector2D normal = d.GetNormal(true, 1.0f);
        normal.Normalize(1.0f);
        return std::fabs(fromStart * normal);
    }
    // The foot lies outside the segment, so the nearer end decides. Squares are compared to take a
    // single root: for (0,0)-(4,0) and p = (7,4) they are 65 and 25, giving 5.
    const float toStart = fromStart.SquareNorm(1.0f);
    const float toEnd = (p - mSecondPoint).SquareNorm(1.0f);
    return std::sqrt(toStart < toEnd ? toStart : toEnd);
}

void KXGeoSegment2D::ComputeNearestPoint(KXGeoPoint2D& nearest, const KXGeoPoint2D& p) const {
    const KXGeoVector2D d = GetVector();
    // The end is tested first. With zero length both products are 0, so this branch answers and
    // the division below is not reached with a zero divisor.
    if ((p - mSecondPoint) * d >= 0.0f) {
        nearest = mSecondPoint;
    } else if ((p - mFirstPoint) * d <= 0.0f) {
        nearest = mFirstPoint;
    } else {
        // For (0,0)-(4,0) and p = (1,3) the fraction is 4 / 16 = 0.25, which gives (1,0).
        nearest = mFirstPoint + d * (((p - mFirstPoint) * d) / d.SquareNorm(1.0f));
    }
}

float KXGeoSegment2D::ComputeNearestPoint(const KXGeoPoint2D& p) const {
    const KXGeoVector2D d = GetVector();
    // Same order of tests as the overload that writes a point, so the two agree; a zero-length
    // segment gives 1.
    if ((p - mSecondPoint) * d >= 0.0f) {
        return 1.0f;
    }
    if ((p - mFirstPoint) * d <= 0.0f) {
        return 0.0f;
    }
    return ((p - mFirstPoint) * d) / d.SquareNorm(1.0f);
}
