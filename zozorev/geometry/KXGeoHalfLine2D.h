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
};
