/*
 * Answers where an infinite line runs and what it meets. The yes/no tests work on signs of
 * determinants against the line's direction, without computing a crossing. The operators that
 * return the meeting place hand both shapes to KXGeoCarrier, and those for polylines and polygons
 * walk the segments, using the yes/no test to choose which to compute.
 */
#include "zozorev/geometry/KXGeoLine2D.h"

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoCarrier.h"
#include "zozorev/geometry/KXGeoEdgeWalk.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

float KXGeoLine2D::EvalX(float y) const {
    const float dx = mSecondPoint.x - mFirstPoint.x;
    if (dx == 0.0f) {
        return mFirstPoint.x;
    }
    const float dy = mSecondPoint.y - mFirstPoint.y;
    // The product and quotient are taken in double and rounded once at the end. For (0,0)-(4,2), y
    // = 1 gives 0 + 1 * 4 / 2 = 2.
    return static_cast<float>(mFirstPoint.x + static_cast<double>(y - mFirstPoint.y) * dx / dy);
}

float KXGeoLine2D::EvalY(float x) const {
    const float dy = mSecondPoint.y - mFirstPoint.y;
    if (dy == 0.0f) {
        return mFirstPoint.y;
    }
    const float dx = mSecondPoint.x - mFirstPoint.x;
    return static_cast<float>(mFirstPoint.y + static_cast<double>(x - mFirstPoint.x) * dy / dx);
}

bool KXGeoLine2D::operator==(const KXGeoLine2D& line) const {
    if (KXGeoDet(GetVector(), line.GetVector()) != 0.0f) {
        return false;
    }
    const bool vertical = mSecondPoint.x == mFirstPoint.x;
    if (vertical && line.mSecondPoint.x == line.mFirstPoint.x) {
        return mFirstPoint.x == line.mFirstPoint.x;
    }
    // Parallel carriers coincide when they share one ordinate. The comparison is exact, so
    // rounding in EvalY can separate nearly identical lines.
    return EvalY(0.0f) == line.EvalY(0.0f);
}

bool KXGeoLine2D::IsStraddledBy(const KXGeoPoint2D& q, const KXGeoPoint2D& r) const {
    const KXGeoVector2D d = GetVector();
    const float sideQ = KXGeoDet(d, q - mFirstPoint);
    const float sideR = KXGeoDet(d, r - mFirstPoint);
    // Zero counts as either side, so a touching end is accepted. For the line (0,0)-(4,0), q =
    // (1,2) gives 8 and r = (1,-3) gives -12: straddled.
    return (sideQ >= 0.0f && sideR <= 0.0f) || (sideQ <= 0.0f && sideR >= 0.0f);
}

bool KXGeoLine2D::IsIntersecting(const KXGeoLine2D& line) const {
    const KXGeoVector2D d = GetVector();
    if (KXGeoDet(d, line.GetVector()) != 0.0f) {
        return true;
    }
    // Parallel lines meet only when they coincide, which one point of the other line decides.
    return KXGeoDet(d, line.mFirstPoint - mFirstPoint) == 0.0f;
}

bool KXGeoLine2D::IsIntersecting(const KXGeoHalfLine2D& halfLine) const {
    const KXGeoVector2D d = GetVector();
    const float side = KXGeoDet(d, halfLine.GetOrigin() - mFirstPoint);
    if (side == 0.0f) {
        return true;
    }
    // The half-line must head back towards the line.
    const float heading = KXGeoDet(d, halfLine.GetVector());
    // A heading of 0 is parallel and never arrives. With d = (4,0), an origin at (0,2) has side 8;
    // direction (1,-1) gives heading -4, so they meet.
    return side > 0.0f ? heading < 0.0f : heading > 0.0f;
}

bool KXGeoLine2D::IsIntersecting(const KXGeoSegment2D& segment) const {
    KXGeoBoundingBox2D box;
    box.Expand(segment);
    if (!box.IsIntersecting(*this)) {
        return false;
    }
    // The straddle test has the last word, since a line can cross the segment's box and still miss
    // the segment.
    return IsStraddledBy(segment.GetFirstPoint(), segment.GetSecondPoint());
}

bool KXGeoLine2D::IsIntersecting(const KXGeoPolyLine2DList& polyline) const { return KXGeoIsMeetingASegment(*this, polyline); }

bool KXGeoLine2D::IsIntersecting(const KXGeoPolyLine2DArray& polyline) const { return KXGeoIsMeetingASegment(*this, polyline); }

bool KXGeoLine2D::IsIntersecting(const KXGeoPolygon2DList& polygon) const { return KXGeoIsMeetingAnEdge(*this, polygon); }

bool KXGeoLine2D::IsIntersecting(const KXGeoPolygon2DArray& polygon) const { return KXGeoIsMeetingAnEdge(*this, polygon); }

KXGeoIntersection2D KXGeoLine2D::operator^(const KXGeoLine2D& line) const { return KXGeoCarrier(*this).Intersect(KXGeoCarrier(line)); }

KXGeoIntersection2D KXGeoLine2D::operator^(const KXGeoHalfLine2D& halfLine) const {
    return KXGeoCarrier(*this).Intersect(KXGeoCarrier(halfLine));
}

KXGeoIntersection2D KXGeoLine2D::operator^(const KXGeoSegment2D& segment) const {
    return KXGeoCarrier(*this).Intersect(KXGeoCarrier(segment));
}

KXList<KXGeoIntersection2D> KXGeoLine2D::operator^(const KXGeoPolyLine2DList& polyline) const {
    // When the line passes through a vertex shared by segments 0 and 1, the second point is
    // dropped and index 0 remains.
    return KXGeoWalkPolyLine(*this, polyline, KXGeoRepeat::Belonging);
}

KXList<KXGeoIntersection2D> KXGeoLine2D::operator^(const KXGeoPolyLine2DArray& polyline) const {
    return KXGeoWalkPolyLine(*this, polyline, KXGeoRepeat::Belonging);
}

// Repeats are dropped here by equality, so a point at the end of the segment listed just before it
// stays.
KXList<KXGeoIntersection2D> KXGeoLine2D::operator^(const KXGeoPolygon2DList& polygon) const { return KXGeoWalkPolygon(*this, polygon); }

KXList<KXGeoIntersection2D> KXGeoLine2D::operator^(const KXGeoPolygon2DArray& polygon) const { return KXGeoWalkPolygon(*this, polygon); }
