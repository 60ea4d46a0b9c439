// A straight shape as the intersection operators see it: its two points, how far it extends
// (line, half-line or segment) and its carrier, either vertical (dx == 0 in single precision, a
// shape of zero length included) or of slope m and intercept c in double precision.
//
// Crossings are computed in double precision and accepted on a bounded shape within a tolerance
// of 1e-9 on its own axis (x, or y when it is vertical). Shapes on one carrier are compared
// exactly along the carrier's axis.
#pragma once

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXGeoLine2D;
class KXGeoHalfLine2D;
class KXGeoSegment2D;
class KXGeoIntersection2D;

class KXGeoCarrier {
public:
    explicit KXGeoCarrier(const KXGeoLine2D& line);
    explicit KXGeoCarrier(const KXGeoHalfLine2D& halfLine);
    explicit KXGeoCarrier(const KXGeoSegment2D& segment);

    // Where this shape, the left operand, meets the other: kind none, a point, or on one carrier
    // the common part by the collinear rules (a line leaves the other shape, or itself for two
    // lines; a half-line and a segment meet with the half-line on the left).
    KXGeoIntersection2D Intersect(const KXGeoCarrier& right) const;

private:
    enum class Extent { Line, HalfLine, Segment };
    enum class Meeting { SameCarrier, Parallel, Crossing };

    KXGeoCarrier(const KXGeoPoint2D& first, const KXGeoPoint2D& second, Extent extent);

    Meeting Meet(const KXGeoCarrier& right, double& x, double& y) const;
    // Whether the crossing (x, y) lies on this shape.
    bool Accepts(double x, double y) const;
    // The coordinate along the carrier's axis.
    float Along(const KXGeoPoint2D& p) const { return mbVertical ? p.y : p.x; }
    bool IsIncreasing() const { return Along(mFirst) < Along(mSecond); }
    KXGeoIntersection2D Itself() const;

    KXGeoIntersection2D HalfLines(const KXGeoCarrier& right) const;
    KXGeoIntersection2D HalfLineAndSegment(const KXGeoCarrier& segment) const;
    KXGeoIntersection2D Segments(const KXGeoCarrier& right) const;

    KXGeoPoint2D mFirst;
    KXGeoPoint2D mSecond;
    Extent mExtent;
    bool mbVertical;
    double mSlope = 0.0;
    double mIntercept = 0.0;
};
