#include "zozorev/geometry/KXGeoPolygon2D.h"

#include <cfloat>
#include <cmath>

#include "zozorev/geometry/KXGeoIntersection2D.h"

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsInside(const KXGeoPoint2D& point) const {
    const uint32_t count = this->Size();
    if (count == 0) {
        return false;
    }
    // A convex polygon is crossed at most twice to the right of the point: the second crossing
    // ends the test. The stored species decides, up to date or not.
    const bool convexShortcut = mSpecies == KXPolygonConvex;
    const float px = point.x;
    const float py = point.y;
    // The side of a vertex with respect to the horizontal line through the point.
    enum Side { Below, Above, Level };
    auto sideOf = [py](const KXGeoPoint2D& v) { return v.y > py ? Above : v.y < py ? Below : Level; };

    // Edges are counted when they pass between Above and the other sides at or right of the point,
    // a vertex on the line counting as Below. Counting answers false when it ends the test.
    bool parity = false;
    auto countCrossing = [&]() {
        if (convexShortcut && parity) {
            return false;
        }
        parity = !parity;
        return true;
    };

    KXGeoPoint2D a = this->Get(count - 1);
    Side sideA = sideOf(a);
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& b = this->Get(i);
        const Side sideB = sideOf(b);
        if (sideA == Level) {
            if (sideB == Above && a.x >= px && !countCrossing()) {
                return false;
            }
            if (sideB == Level && ((a.x <= px && px <= b.x) || (b.x <= px && px <= a.x))) {
                return true;  // on a horizontal edge
            }
        } else if (sideB == Level) {
            if (sideA == Below && b == point) {
                return true;
            }
            if (sideA == Above && b.x >= px) {
                if (!countCrossing()) {
                    return false;
                }
                if (b.x == px) {
                    return true;
                }
            }
        } else if (sideA != sideB) {
            // The edge crosses the line: at or right of the point when both ends are, or when
            // u >= w (upwards) or u <= w (downwards).
            if (a.x >= px && b.x >= px) {
                if (!countCrossing()) {
                    return false;
                }
                if (a.x == px && b.x == px) {
                    return true;
                }
            } else if (a.x >= px || b.x >= px) {
                const float u = (py - a.y) * (b.x - a.x);
                const float w = (px - a.x) * (b.y - a.y);
                if ((sideA == Below ? u >= w : u <= w) && !countCrossing()) {
                    return false;
                }
                if (u == w) {
                    return true;  // on the edge
                }
            }
        }
        a = b;
        sideA = sideB;
    }
    return parity;
}

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsInside(const KXGeoSegment2D& segment) const {
    const uint32_t count = this->Size();
    const KXGeoPoint2D& start = segment.GetFirstPoint();
    const KXGeoPoint2D& end = segment.GetSecondPoint();
    if (count == 0 || !IsInside(start) || !IsInside(end)) {
        return false;
    }
    if (mSpecies == KXPolygonConvex) {
        return true;
    }
    // Where the segment meets the boundary at single points: at its own ends, at vertices, or
    // across an edge, which puts part of it outside. Overlaps along an edge count for nothing.
    bool touchesAtAnEnd = false;
    bool passesAVertex = false;
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoSegment2D edge = GetSegment(i);
        if (!segment.IsIntersecting(edge)) {
            continue;
        }
        const KXGeoIntersection2D meeting = segment ^ edge;
        if (meeting.GetType() != KXGeoIntersectionPoint) {
            continue;
        }
        const KXGeoPoint2D& x = meeting.GetPoint();
        if (x == start || x == end) {
            touchesAtAnEnd = true;
        } else if (x == edge.GetFirstPoint() || x == edge.GetSecondPoint()) {
            passesAVertex = true;
        } else {
            return false;
        }
    }
    auto midpoint = [](const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
        return KXGeoPoint2D((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    };
    if (passesAVertex) {
        // Cut the segment at every vertex on it; each piece lies wholly inside or wholly outside,
        // which its midpoint tells.
        KXList<KXGeoSegment2D> pieces;
        pieces.InsertLast(segment);
        for (uint32_t i = 0; i < count; ++i) {
            const KXGeoPoint2D& vertex = this->Get(i);
            if (vertex == start || vertex == end || !segment.IsIntersecting(vertex)) {
                continue;
            }
            for (int32_t k = 0; k < pieces.GetSize(); ++k) {
                const KXGeoSegment2D piece = pieces[k];
                if (piece.IsIntersecting(vertex)) {
                    pieces[k] = KXGeoSegment2D(piece.GetFirstPoint(), vertex);
                    pieces.Insert(KXGeoSegment2D(vertex, piece.GetSecondPoint()), k + 1);
                    break;
                }
            }
        }
        for (int32_t k = 0; k < pieces.GetSize(); ++k) {
            const KXGeoSegment2D& piece = pieces[k];
            if (!IsInside(midpoint(piece.GetFirstPoint(), piece.GetSecondPoint()))) {
                return false;
            }
        }
        return true;
    }
    if (touchesAtAnEnd) {
        return IsInside(midpoint(start, end));
    }
    return true;
}

template <typename PolyLine>
template <typename Polygon>
bool KXGeoPolygon2D<PolyLine>::IsInsidePolygon(const Polygon& polygon) const {
    const uint32_t count = polygon.Size();
    if (count == 0) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!IsInside(polygon.Get(i))) {
            return false;
        }
    }
    if (IsConvex()) {
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!IsInside(polygon.GetSegment(i))) {
            return false;
        }
    }
    return true;
}

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsInside(const KXGeoPolygon2DList& polygon) const {
    return IsInsidePolygon(polygon);
}

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsInside(const KXGeoPolygon2DArray& polygon) const {
    return IsInsidePolygon(polygon);
}

template <typename PolyLine>
template <typename Shape>
bool KXGeoPolygon2D<PolyLine>::IsMeetingPolyLine(const Shape& polyline) const {
    const uint32_t count = this->Size();
    const PolyLine& chain = *this;
    if (KXGeoBoundingBox2D(chain).IsTriviallyRejected(polyline)) {
        return false;
    }
    // Only the boundary counts, as for the other contact tests: a polyline wholly inside does not
    // meet the polygon.
    const KXGeoSegment2D closing(this->Get(count - 1), this->Get(0));
    const uint32_t otherCount = polyline.Size();
    for (uint32_t i = 0; i + 1 < otherCount; ++i) {
        const KXGeoSegment2D segment = polyline.GetSegment(i);
        if (segment.IsIntersecting(chain) || closing.IsIntersecting(segment)) {
            return true;
        }
    }
    return false;
}

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsIntersecting(const KXGeoPolyLine2DList& polyline) const {
    return IsMeetingPolyLine(polyline);
}

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsIntersecting(const KXGeoPolyLine2DArray& polyline) const {
    return IsMeetingPolyLine(polyline);
}

template <typename PolyLine>
template <typename Polygon>
bool KXGeoPolygon2D<PolyLine>::IsMeetingPolygon(const Polygon& polygon) const {
    const uint32_t count = this->Size();
    if (count == 0) {
        return false;
    }
    // The open chain's edges, then the closing edge.
    return PolyLine::IsIntersecting(polygon) || KXGeoSegment2D(this->Get(count - 1), this->Get(0)).IsIntersecting(polygon);
}

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsIntersecting(const KXGeoPolygon2DList& polygon) const {
    return IsMeetingPolygon(polygon);
}

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsIntersecting(const KXGeoPolygon2DArray& polygon) const {
    return IsMeetingPolygon(polygon);
}

template <typename PolyLine>
float KXGeoPolygon2D<PolyLine>::GetApproximativeDistanceToBoundary(const KXGeoPoint2D& point, float yFactor) const {
    float best = 1.7014117e38f;  // 2^127
    const uint32_t count = this->Size();
    if (count == 0) {
        return best;
    }
    auto scaled = [yFactor](const KXGeoPoint2D& p) { return KXGeoPoint2D(p.x, p.y * yFactor); };
    const KXGeoPoint2D q = scaled(point);
    for (uint32_t i = 0; i < count; ++i) {
        const float d = (q - scaled(this->Get(i))).OneNorm(1.0f);
        if (d < best) {
            best = d;
        }
    }
    // The distance along one axis to each edge whose extent on the other axis holds the point
    // strictly; edges whose box lies farther away across than the best so far are skipped.
    KXGeoPoint2D a = scaled(this->Get(count - 1));
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D b = scaled(this->Get(i));
        const KXGeoVector2D d = b - a;
        KXGeoBoundingBox2D box;
        box.Expand(a);
        box.Expand(b);
        const KXGeoPoint2D& low = box.GetTopLeft();
        const KXGeoPoint2D& high = box.GetBottomRight();
        const bool mostlyHorizontal = (d.x > d.y && d.x > -d.y) || (d.x <= d.y && d.x < -d.y);
        float distance = FLT_MAX;
        if (mostlyHorizontal) {
            if (low.x < q.x && q.x < high.x && low.y - best < q.y && q.y < high.y + best) {
                const float t = (q.x - a.x) / d.x;
                distance = std::fabs(q.y - (t * d.y + a.y));
            }
        } else if (low.y < q.y && q.y < high.y && low.x - best < q.x && q.x < high.x + best) {
            const float t = (q.y - a.y) / d.y;
            distance = std::fabs(q.x - (t * d.x + a.x));
        }
        if (distance < best) {
            best = distance;
        }
        a = b;
    }
    return best;
}

#define KXGEO_INSTANTIATE_QUERIES(Polygon)                                                       \
    template bool Polygon::IsInside(const KXGeoPoint2D&) const;                                  \
    template bool Polygon::IsInside(const KXGeoSegment2D&) const;                                \
    template bool Polygon::IsInside(const KXGeoPolygon2DList&) const;                            \
    template bool Polygon::IsInside(const KXGeoPolygon2DArray&) const;                           \
    template bool Polygon::IsIntersecting(const KXGeoPolyLine2DList&) const;                     \
    template bool Polygon::IsIntersecting(const KXGeoPolyLine2DArray&) const;                    \
    template bool Polygon::IsIntersecting(const KXGeoPolygon2DList&) const;                      \
    template bool Polygon::IsIntersecting(const KXGeoPolygon2DArray&) const;                     \
    template float Polygon::GetApproximativeDistanceToBoundary(const KXGeoPoint2D&, float) const;

KXGEO_INSTANTIATE_QUERIES(KXGeoPolygon2DList)
KXGEO_INSTANTIATE_QUERIES(KXGeoPolygon2DArray)
