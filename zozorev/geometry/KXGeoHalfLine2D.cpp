#include "zozorev/geometry/KXGeoHalfLine2D.h"

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoCarrier.h"
#include "zozorev/geometry/KXGeoEdgeWalk.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

bool KXGeoHalfLine2D::operator==(const KXGeoHalfLine2D& halfLine) const {
    return mFirstPoint == halfLine.mFirstPoint && KXGeoDet(GetVector(), halfLine.GetVector()) == 0.0f;
}

bool KXGeoHalfLine2D::IsIntersecting(const KXGeoLine2D& line) const { return line.IsIntersecting(*this); }

bool KXGeoHalfLine2D::IsIntersecting(const KXGeoHalfLine2D& halfLine) const {
    // This origin O + t d meets the other's origin P + u e for some t, u >= 0.
    const KXGeoVector2D d = GetVector();
    const KXGeoVector2D e = halfLine.GetVector();
    const KXGeoVector2D w = halfLine.mFirstPoint - mFirstPoint;
    const float cross = KXGeoDet(d, e);
    if (cross == 0.0f) {
        if (KXGeoDet(d, w) != 0.0f || KXGeoDet(e, w) != 0.0f) {
            return false;  // parallel carriers apart
        }
        // On one carrier: they meet unless they run away from each other.
        return d * e > 0.0f || (w * d >= 0.0f && (-w) * e >= 0.0f);
    }
    // t = det(w, e) / cross and u = det(w, d) / cross, both taken by their signs.
    const float t = KXGeoDet(w, e);
    const float u = KXGeoDet(w, d);
    const bool tAhead = cross > 0.0f ? t >= 0.0f : t <= 0.0f;
    const bool uAhead = cross > 0.0f ? u >= 0.0f : u <= 0.0f;
    return tAhead && uAhead;
}

bool KXGeoHalfLine2D::IsIntersecting(const KXGeoSegment2D& segment) const {
    KXGeoBoundingBox2D box;
    box.Expand(segment);
    if (!box.IsIntersecting(*this)) {
        return false;
    }
    const KXGeoPoint2D& start = segment.GetFirstPoint();
    const KXGeoPoint2D& end = segment.GetSecondPoint();
    if (!IsStraddledBy(start, end)) {
        return false;
    }
    // Keep only the half-line that points at the segment, not away from it.
    const KXGeoVector2D d = GetVector();
    const KXGeoVector2D a = start - mFirstPoint;
    const KXGeoVector2D b = end - mFirstPoint;
    const float sideOfStart = KXGeoDet(a, d);
    if (sideOfStart == 0.0f) {
        // The start lies on the carrier, where the turn from it says nothing: the segment meets the
        // half-line when its start is at or ahead of the origin, or when the whole segment lies on
        // the carrier and its end is.
        return a * d >= 0.0f || (KXGeoDet(b, d) == 0.0f && b * d >= 0.0f);
    }
    const float turn = KXGeoDet(a, b);
    return sideOfStart > 0.0f ? turn >= 0.0f : turn <= 0.0f;
}

bool KXGeoHalfLine2D::IsIntersecting(const KXGeoPolyLine2DList& polyline) const { return KXGeoIsMeetingASegment(*this, polyline); }

bool KXGeoHalfLine2D::IsIntersecting(const KXGeoPolyLine2DArray& polyline) const { return KXGeoIsMeetingASegment(*this, polyline); }

bool KXGeoHalfLine2D::IsIntersecting(const KXGeoPolygon2DList& polygon) const { return KXGeoIsMeetingAnEdge(*this, polygon); }

bool KXGeoHalfLine2D::IsIntersecting(const KXGeoPolygon2DArray& polygon) const { return KXGeoIsMeetingAnEdge(*this, polygon); }

KXGeoIntersection2D KXGeoHalfLine2D::operator^(const KXGeoLine2D& line) const { return line ^ *this; }

KXGeoIntersection2D KXGeoHalfLine2D::operator^(const KXGeoHalfLine2D& halfLine) const {
    return KXGeoCarrier(*this).Intersect(KXGeoCarrier(halfLine));
}

KXGeoIntersection2D KXGeoHalfLine2D::operator^(const KXGeoSegment2D& segment) const {
    return KXGeoCarrier(*this).Intersect(KXGeoCarrier(segment));
}

KXList<KXGeoIntersection2D> KXGeoHalfLine2D::operator^(const KXGeoPolyLine2DList& polyline) const {
    return KXGeoWalkPolyLine(*this, polyline, KXGeoRepeat::Belonging);
}

KXList<KXGeoIntersection2D> KXGeoHalfLine2D::operator^(const KXGeoPolyLine2DArray& polyline) const {
    return KXGeoWalkPolyLine(*this, polyline, KXGeoRepeat::Belonging);
}

KXList<KXGeoIntersection2D> KXGeoHalfLine2D::operator^(const KXGeoPolygon2DList& polygon) const { return KXGeoWalkPolygon(*this, polygon); }

KXList<KXGeoIntersection2D> KXGeoHalfLine2D::operator^(const KXGeoPolygon2DArray& polygon) const { return KXGeoWalkPolygon(*this, polygon); }
