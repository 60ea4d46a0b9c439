// The infinite line through two points, the base of the half-line and the segment.
//
// Every test of the straight shapes is exact: determinants det(u, v) = u.x v.y - u.y v.x are
// taken in single precision and compared with 0 without tolerance. det(u, v) > 0 means that v
// turns clockwise on the screen from u.
#pragma once

#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class KXGeoHalfLine2D;
class KXGeoSegment2D;
class KXGeoIntersection2D;

class KXGeoLine2D {
public:
    KXGeoLine2D() = default;
    KXGeoLine2D(const KXGeoPoint2D& first, const KXGeoPoint2D& second) : mFirstPoint(first), mSecondPoint(second) {}
    // Through the point and the point moved by the direction.
    KXGeoLine2D(const KXGeoPoint2D& point, const KXGeoVector2D& direction)
        : mFirstPoint(point), mSecondPoint(point + direction) {}

    void Copy(const KXGeoLine2D& line) { *this = line; }
    void Destroy() {}

    const KXGeoPoint2D& GetFirstPoint() const { return mFirstPoint; }
    const KXGeoPoint2D& GetSecondPoint() const { return mSecondPoint; }
    void SetFirstPoint(const KXGeoPoint2D& point) { mFirstPoint = point; }
    void SetSecondPoint(const KXGeoPoint2D& point) { mSecondPoint = point; }
    // The direction: second point - first point.
    KXGeoVector2D GetVector() const { return mSecondPoint - mFirstPoint; }
    // The second point becomes the first point moved by v.
    void SetVector(const KXGeoVector2D& v) { mSecondPoint = mFirstPoint + v; }

    // The abscissa at ordinate y, and the ordinate at abscissa x. A line parallel to the asked
    // axis answers its first point's coordinate; one parallel to the other axis divides by zero.
    float EvalX(float y) const;
    float EvalY(float x) const;

    // The same carrier: parallel, and the same abscissa (vertical lines) or the same ordinate at
    // x = 0.
    bool operator==(const KXGeoLine2D& line) const;
    bool operator!=(const KXGeoLine2D& line) const { return !(*this == line); }

    // Whether the shapes share at least one point.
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
    // One result per edge met, the closing edge first, without indexes; a result equal to the last
    // one is left out.
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolygon2DList& polygon) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolygon2DArray& polygon) const;

protected:
    // Whether q and r lie on opposite sides of the carrier of this shape, or on it.
    bool IsStraddledBy(const KXGeoPoint2D& q, const KXGeoPoint2D& r) const;

    KXGeoPoint2D mFirstPoint;
    KXGeoPoint2D mSecondPoint;
};

// det(u, v) of the straight shapes: single precision, y-scale 1.
inline float KXGeoDet(const KXGeoVector2D& u, const KXGeoVector2D& v) { return u.Det(v, 1.0f); }
