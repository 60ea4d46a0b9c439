// The half-line that starts at its first point (the origin) and passes through its second.
#pragma once

#include "zozorev/geometry/KXGeoLine2D.h"

class KXGeoHalfLine2D : public KXGeoLine2D {
public:
    KXGeoHalfLine2D() = default;
    KXGeoHalfLine2D(const KXGeoPoint2D& origin, const KXGeoPoint2D& through) : KXGeoLine2D(origin, through) {}
    // From the first point through the second of a line or a segment.
    explicit KXGeoHalfLine2D(const KXGeoLine2D& line) : KXGeoLine2D(line) {}

    const KXGeoPoint2D& GetOrigin() const { return mFirstPoint; }

    // The same origin running the other way.
    KXGeoHalfLine2D operator-() const { return KXGeoHalfLine2D(mFirstPoint, mFirstPoint + (mFirstPoint - mSecondPoint)); }

    // The same origin and a parallel direction; the sense is not compared.
    bool operator==(const KXGeoHalfLine2D& halfLine) const;
    bool operator!=(const KXGeoHalfLine2D& halfLine) const { return !(*this == halfLine); }

    bool IsIntersecting(const KXGeoLine2D& line) const;
    bool IsIntersecting(const KXGeoHalfLine2D& halfLine) const;
    bool IsIntersecting(const KXGeoSegment2D& segment) const;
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
    // second index; a result that only repeats a point of the last one is left out.
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DList& polyline) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DArray& polyline) const;
    // As the line's, walking the polygon's edges the same way.
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolygon2DList& polygon) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolygon2DArray& polygon) const;
};
