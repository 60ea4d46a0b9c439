// The closed segment from its first point (the start) to its second (the end); both ends belong
// to it.
#pragma once

#include "zozorev/geometry/KXGeoHalfLine2D.h"

class KXGeoBoundingBox2D;

class KXGeoSegment2D : public KXGeoHalfLine2D {
public:
    KXGeoSegment2D() = default;
    KXGeoSegment2D(const KXGeoPoint2D& start, const KXGeoPoint2D& end) : KXGeoHalfLine2D(start, end) {}
    // Spanning the two points of a line or a half-line.
    explicit KXGeoSegment2D(const KXGeoLine2D& line) : KXGeoHalfLine2D(line) {}

    // The same two ends, in either order.
    bool operator==(const KXGeoSegment2D& segment) const;
    bool operator!=(const KXGeoSegment2D& segment) const { return !(*this == segment); }

    // The point test is exact: a point off the carrier by the least float error is not on it.
    bool IsIntersecting(const KXGeoPoint2D& point) const;
    bool IsIntersecting(const KXGeoLine2D& line) const;
    bool IsIntersecting(const KXGeoHalfLine2D& halfLine) const;
    bool IsIntersecting(const KXGeoSegment2D& segment) const;
    bool IsIntersecting(const KXGeoBoundingBox2D& box) const;
    bool IsIntersecting(const KXGeoPolyLine2DList& polyline) const;
    bool IsIntersecting(const KXGeoPolyLine2DArray& polyline) const;
    // Whether the shape meets one of the polygon's edges; a shape wholly inside does not count.
    bool IsIntersecting(const KXGeoPolygon2DList& polygon) const;
    bool IsIntersecting(const KXGeoPolygon2DArray& polygon) const;

    // Where the shapes meet: kind none, a point, or the common part of two shapes on one carrier.
    KXGeoIntersection2D operator^(const KXGeoLine2D& line) const;
    KXGeoIntersection2D operator^(const KXGeoHalfLine2D& halfLine) const;
    KXGeoIntersection2D operator^(const KXGeoSegment2D& segment) const;
    // One result per segment met, in the order of the segments, with the polyline's segment as the
    // second index; a result equal to the last one is left out.
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DList& polyline) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DArray& polyline) const;
    // One result per edge met, the closing edge first, without indexes; a result equal to the last
    // one is left out.
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolygon2DList& polygon) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolygon2DArray& polygon) const;

    // Whether the foot of the perpendicular from p falls on the closed segment.
    bool IsBetween(const KXGeoPoint2D& p) const;
    // The distance from p to the segment.
    float ComputeDistance(const KXGeoPoint2D& p) const;
    // Writes the point of the segment nearest to p.
    void ComputeNearestPoint(KXGeoPoint2D& nearest, const KXGeoPoint2D& p) const;
    // The position of that point along the segment: 0 at the start, 1 at the end.
    float ComputeNearestPoint(const KXGeoPoint2D& p) const;
};
