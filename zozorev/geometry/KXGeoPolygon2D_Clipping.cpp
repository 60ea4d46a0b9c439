#include "zozorev/geometry/KXGeoPolygon2D.h"

#include <cfloat>
#include <memory>
#include <vector>

#include "zozorev/geometry/KXGeoIntersection2D.h"

namespace {

// A place where the polygon's boundary meets the line, at parameter u along it.
struct KXGeoCrossing {
    KXGeoPoint2D point;
    float u;
    bool runEnd;    // an end of a stretch of the boundary lying on the line
    bool positive;  // for a run end, whether the boundary leaves the run to the positive side
};

// Keeps the crossings ordered by parameter; among equal parameters the newest comes first.
void InsertCrossing(std::vector<KXGeoCrossing>& crossings, const KXGeoCrossing& crossing) {
    auto place = crossings.begin();
    while (place != crossings.end() && place->u < crossing.u) {
        ++place;
    }
    crossings.insert(place, crossing);
}

int Sign(float side) { return side > 0.0f ? 1 : side < 0.0f ? -1 : 0; }

}  // namespace

template <typename PolyLine>
KXList<KXGeoSegment2D> KXGeoPolygon2D<PolyLine>::Clip(const KXGeoSegment2D& segment) const {
    const PolyLine& chain = *this;
    return KXGeoBoundingBox2D(chain).IsIntersecting(segment) ? ClipSegmentOrWhatever(segment, true, true)
                                                             : KXList<KXGeoSegment2D>();
}

template <typename PolyLine>
KXList<KXGeoSegment2D> KXGeoPolygon2D<PolyLine>::Clip(const KXGeoHalfLine2D& halfLine) const {
    const PolyLine& chain = *this;
    return KXGeoBoundingBox2D(chain).IsIntersecting(halfLine) ? ClipSegmentOrWhatever(halfLine, true, false)
                                                              : KXList<KXGeoSegment2D>();
}

template <typename PolyLine>
KXList<KXGeoSegment2D> KXGeoPolygon2D<PolyLine>::Clip(const KXGeoLine2D& line) const {
    const PolyLine& chain = *this;
    return KXGeoBoundingBox2D(chain).IsIntersecting(line) ? ClipSegmentOrWhatever(line, false, false)
                                                          : KXList<KXGeoSegment2D>();
}

template <typename PolyLine>
KXList<KXGeoSegment2D> KXGeoPolygon2D<PolyLine>::ClipSegmentOrWhatever(const KXGeoLine2D& line, bool boundedStart,
                                                                       bool boundedEnd) const {
    KXList<KXGeoSegment2D> pieces;
    const uint32_t count = this->Size();
    if (count < 2) {
        return pieces;
    }
    const KXGeoPoint2D& p1 = line.GetFirstPoint();
    const KXGeoPoint2D& p2 = line.GetSecondPoint();
    const KXGeoVector2D d = p2 - p1;
    const float umin = boundedStart ? 0.0f : -FLT_MAX;
    const float umax = boundedEnd ? d * d : FLT_MAX;
    // s(V) > 0 on the positive side, the one that the normal (-d.y, d.x) points to.
    auto side = [&](const KXGeoPoint2D& v) { return d.x * (v.y - p1.y) - d.y * (v.x - p1.x); };
    auto parameter = [&](const KXGeoPoint2D& x) { return d * (x - p1); };

    // Every vertex A with its neighbours R and B, from the last vertex on. A vertex on the line
    // adds entries by the sides of its neighbours; an edge from one side to the other adds its
    // crossing point.
    std::vector<KXGeoCrossing> crossings;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t ia = k == 0 ? count - 1 : k - 1;
        const KXGeoPoint2D& a = this->Get(ia);
        const KXGeoPoint2D& b = this->Get(ia + 1 == count ? 0 : ia + 1);
        const float sideA = side(a);
        const float sideB = side(b);
        if (sideA == 0.0f) {
            const int before = Sign(side(this->Get(ia == 0 ? count - 1 : ia - 1)));
            const int after = Sign(sideB);
            const float u = parameter(a);
            if (before != 0 && after != 0) {
                // Touching the line from one side counts twice, passing through it once.
                InsertCrossing(crossings, {a, u, false, true});
                if (before == after) {
                    InsertCrossing(crossings, {a, u, false, true});
                }
            } else if (before != 0 || after != 0) {
                // An end of a run along the line, with the side the boundary leaves it to.
                InsertCrossing(crossings, {a, u, true, (before != 0 ? before : after) > 0});
            }
        } else if ((sideA > 0.0f && sideB < 0.0f) || (sideA < 0.0f && sideB > 0.0f)) {
            const float t = sideA / (sideA - sideB);
            const KXGeoPoint2D x(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
            InsertCrossing(crossings, {x, parameter(x), false, true});
        }
    }

    // A run along which the boundary crosses the line counts as one crossing, kept at the end that
    // makes the run part of the piece; a run that the boundary touches from one side stays whole.
    size_t idx = 0;
    while (idx + 1 < crossings.size()) {
        if (!crossings[idx].runEnd) {
            idx += 1;
        } else if (crossings[idx + 1].positive == crossings[idx].positive) {
            idx += 2;
        } else {
            crossings.erase(crossings.begin() + static_cast<std::ptrdiff_t>(idx % 2 == 0 ? idx + 1 : idx));
            crossings[idx].runEnd = false;
            idx += 1;
        }
    }
    // Pieces separated by a gap of no length, or by a gap between two run ends, are joined.
    idx = 2;
    while (idx < crossings.size()) {
        if (crossings[idx - 1].point == crossings[idx].point || (crossings[idx - 1].runEnd && crossings[idx].runEnd)) {
            crossings.erase(crossings.begin() + static_cast<std::ptrdiff_t>(idx - 1),
                            crossings.begin() + static_cast<std::ptrdiff_t>(idx + 1));
        } else {
            idx += 2;
        }
    }
    // Even entries open a piece and odd ones close it; the bounds of the shape cut the pieces.
    for (idx = 0; idx + 1 < crossings.size(); idx += 2) {
        KXGeoCrossing start = crossings[idx];
        KXGeoCrossing end = crossings[idx + 1];
        if (start.u < umin) {
            start.point = p1;
            start.u = umin;
        }
        if (end.u > umax) {
            end.point = p2;
            end.u = umax;
        }
        if (start.u <= end.u) {
            pieces.InsertLast(KXGeoSegment2D(start.point, end.point));
        }
    }
    return pieces;
}

template <typename PolyLine>
KXListAutoDelete<KXGeoPolyLine2DList*> KXGeoPolygon2D<PolyLine>::MyClip(const KXGeoPolyLine2DList& polyline,
                                                                       KXList<uint32_t>& indexes) const {
    KXListAutoDelete<KXGeoPolyLine2DList*> pieces;
    const uint32_t count = polyline.Size();
    const PolyLine& chain = *this;
    if (count == 0 || KXGeoBoundingBox2D(chain).IsTriviallyRejected(polyline)) {
        return pieces;
    }
    if (count == 1) {
        if (IsInside(polyline.Get(0))) {
            pieces.InsertLast(new KXGeoPolyLine2DList(polyline.Get(0)));
        }
        return pieces;
    }
    // The pieces of consecutive segments that meet at the polyline's points chain into one.
    std::unique_ptr<KXGeoPolyLine2DList> current;
    KXGeoPoint2D previousEnd;
    for (uint32_t j = 0; j + 1 < count; ++j) {
        const KXList<KXGeoSegment2D> inside = Clip(polyline.GetSegment(j));
        for (int32_t k = 0; k < inside.GetSize(); ++k) {
            const KXGeoPoint2D& a = inside[k].GetFirstPoint();
            const KXGeoPoint2D& b = inside[k].GetSecondPoint();
            if (current && (k != 0 || a != previousEnd)) {
                pieces.InsertLast(current.release());
            }
            if (!current) {
                current = std::make_unique<KXGeoPolyLine2DList>(a);
            }
            if (b != a) {
                current->AddLast(b);
                indexes.InsertLast(j);
            }
            previousEnd = b;
        }
    }
    if (current) {
        pieces.InsertLast(current.release());
    }
    return pieces;
}

template <typename PolyLine>
KXListAutoDelete<KXGeoPolyLine2DList*> KXGeoPolygon2D<PolyLine>::Clip(const KXGeoPolyLine2DList& polyline) const {
    KXList<uint32_t> indexes;
    return MyClip(polyline, indexes);
}

template <typename PolyLine>
KXListAutoDelete<KXGeoPolyLine2DList*> KXGeoPolygon2D<PolyLine>::Clip(const KXGeoPolyLine2DArray& polyline) const {
    return Clip(KXGeoPolyLine2DList(polyline));
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::ConvertToIntersectionList(const KXList<KXGeoSegment2D>& segments) {
    KXList<KXGeoIntersection2D> results;
    const int32_t count = segments.GetSize();
    for (int32_t k = 0; k < count; ++k) {
        const KXGeoSegment2D& segment = segments[k];
        const bool isPoint = segment.GetFirstPoint() == segment.GetSecondPoint();
        results.InsertLast(isPoint ? KXGeoIntersection2D(segment.GetFirstPoint()) : KXGeoIntersection2D(segment));
    }
    return results;
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::ConvertToIntersectionList(
    const KXListAutoDelete<KXGeoPolyLine2DList*>& pieces, const KXList<uint32_t>& indexes) {
    KXList<KXGeoIntersection2D> results;
    // A piece of p points has p - 1 entries in the index list, the first naming the source segment
    // of its first segment.
    int32_t entry = 0;
    const int32_t count = pieces.GetSize();
    for (int32_t k = 0; k < count; ++k) {
        const KXGeoPolyLine2DList& piece = *pieces[k];
        const uint32_t size = piece.Size();
        KXGeoIntersection2D result;
        if (size == 1 || (size == 2 && piece.Get(0) == piece.Get(1))) {
            result.SetPoint(piece.Get(0));
        } else if (size == 2) {
            result.SetSegment(piece.GetSegment(0));
        } else if (size > 2) {
            result.SetPolyLine(piece);
        }
        if (size > 1 && entry < indexes.GetSize()) {
            result.SetFirstIndex(static_cast<uint16_t>(indexes[entry]));
        }
        entry += size > 1 ? static_cast<int32_t>(size - 1) : 0;
        results.InsertLast(result);
    }
    return results;
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::operator^(const KXGeoLine2D& line) const {
    return ConvertToIntersectionList(Clip(line));
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::operator^(const KXGeoHalfLine2D& halfLine) const {
    return ConvertToIntersectionList(Clip(halfLine));
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::operator^(const KXGeoSegment2D& segment) const {
    return ConvertToIntersectionList(Clip(segment));
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::PiecesOf(const KXGeoPolyLine2DList& polyline) const {
    KXList<uint32_t> indexes;
    const KXListAutoDelete<KXGeoPolyLine2DList*> pieces = MyClip(polyline, indexes);
    return ConvertToIntersectionList(pieces, indexes);
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::operator^(const KXGeoPolyLine2DList& polyline) const {
    return PiecesOf(polyline);
}

template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolygon2D<PolyLine>::operator^(const KXGeoPolyLine2DArray& polyline) const {
    return PiecesOf(KXGeoPolyLine2DList(polyline));
}

template <typename PolyLine>
void KXGeoPolygon2D<PolyLine>::ClipPolygonAgainstHalfplane(const KXGeoPolygon2DList& input, const KXGeoVector2D& normal,
                                                           const KXGeoPoint2D& point, KXGeoPolygon2DList& output) {
    if (&input == &output) {
        const KXGeoPolygon2DList copy(input);
        ClipPolygonAgainstHalfplane(copy, normal, point, output);
        return;
    }
    output.Delete();
    output.Unclassify();
    const uint32_t count = input.Size();
    if (count == 0) {
        return;
    }
    // Sutherland-Hodgman: vertices on the kept side or on the line stay, and each edge that crosses
    // the line strictly adds its crossing point.
    KXGeoPoint2D s = input.Get(count - 1);
    float ds = normal * (s - point);
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& p = input.Get(i);
        const float dp = normal * (p - point);
        if ((dp > 0.0f && ds < 0.0f) || (dp < 0.0f && ds > 0.0f)) {
            const double t = -static_cast<double>(ds) / (dp - ds);
            output.AddLast(KXGeoPoint2D(s.x + static_cast<float>(t * (p.x - s.x)), s.y + static_cast<float>(t * (p.y - s.y))));
        }
        if (dp >= 0.0f) {
            output.AddLast(p);
        }
        s = p;
        ds = dp;
    }
}

template <typename PolyLine>
void KXGeoPolygon2D<PolyLine>::ClipAttached(const KXGeoPolygon2DList& polygon, KXGeoPolygon2DList& output) const {
    ClipPolygon(polygon, output);
}

template <typename PolyLine>
void KXGeoPolygon2D<PolyLine>::ClipAttached(const KXGeoPolygon2DArray& polygon, KXGeoPolygon2DList& output) const {
    ClipPolygon(polygon, output);
}

template <typename PolyLine>
template <typename Polygon>
void KXGeoPolygon2D<PolyLine>::ClipPolygon(const Polygon& polygon, KXGeoPolygon2DList& output) const {
    output.Delete();
    output.Unclassify();
    const uint32_t count = this->Size();
    const PolyLine& chain = *this;
    if (count < 2 || polygon.Size() < 2 || KXGeoBoundingBox2D(chain).IsTriviallyRejected(polygon) || IsOnALine() ||
        polygon.IsOnALine()) {
        return;
    }
    // The convex one of the two clips the other.
    if (!IsConvex()) {
        if (polygon.IsConvex()) {
            polygon.ClipAttached(*this, output);
        }
        return;
    }
    // Keep, edge after edge, the side of the clipper's interior: the points X with
    // (P - Q) x (X - P) >= 0 for a clockwise clipper and <= 0 for a counter-clockwise one.
    const bool clockwise = IsClockwise();
    output = polygon;
    output.Unclassify();
    KXGeoPolygon2DList previous;
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& q = this->Get(i == 0 ? count - 1 : i - 1);
        const KXGeoPoint2D& p = this->Get(i);
        if (p == q) {
            continue;
        }
        previous = output;
        ClipPolygonAgainstHalfplane(previous, (q - p).GetNormal(!clockwise, 1.0f), p, output);
    }
}

#define KXGEO_INSTANTIATE_CLIPPING(Polygon)                                                                          \
    template KXList<KXGeoSegment2D> Polygon::Clip(const KXGeoSegment2D&) const;                                      \
    template KXList<KXGeoSegment2D> Polygon::Clip(const KXGeoHalfLine2D&) const;                                     \
    template KXList<KXGeoSegment2D> Polygon::Clip(const KXGeoLine2D&) const;                                         \
    template KXList<KXGeoSegment2D> Polygon::ClipSegmentOrWhatever(const KXGeoLine2D&, bool, bool) const;            \
    template KXListAutoDelete<KXGeoPolyLine2DList*> Polygon::MyClip(const KXGeoPolyLine2DList&, KXList<uint32_t>&)   \
        const;                                                                                                       \
    template KXListAutoDelete<KXGeoPolyLine2DList*> Polygon::Clip(const KXGeoPolyLine2DList&) const;                 \
    template KXListAutoDelete<KXGeoPolyLine2DList*> Polygon::Clip(const KXGeoPolyLine2DArray&) const;                \
    template KXList<KXGeoIntersection2D> Polygon::ConvertToIntersectionList(const KXList<KXGeoSegment2D>&);          \
    template KXList<KXGeoIntersection2D> Polygon::ConvertToIntersectionList(                                         \
        const KXListAutoDelete<KXGeoPolyLine2DList*>&, const KXList<uint32_t>&);                                     \
    template KXList<KXGeoIntersection2D> Polygon::operator^(const KXGeoLine2D&) const;                               \
    template KXList<KXGeoIntersection2D> Polygon::operator^(const KXGeoHalfLine2D&) const;                           \
    template KXList<KXGeoIntersection2D> Polygon::operator^(const KXGeoSegment2D&) const;                            \
    template KXList<KXGeoIntersection2D> Polygon::operator^(const KXGeoPolyLine2DList&) const;                       \
    template KXList<KXGeoIntersection2D> Polygon::operator^(const KXGeoPolyLine2DArray&) const;                      \
    template KXList<KXGeoIntersection2D> Polygon::PiecesOf(const KXGeoPolyLine2DList&) const;                        \
    template void Polygon::ClipPolygonAgainstHalfplane(const KXGeoPolygon2DList&, const KXGeoVector2D&,              \
                                                       const KXGeoPoint2D&, KXGeoPolygon2DList&);                    \
    template void Polygon::ClipAttached(const KXGeoPolygon2DList&, KXGeoPolygon2DList&) const;                       \
    template void Polygon::ClipAttached(const KXGeoPolygon2DArray&, KXGeoPolygon2DList&) const;

KXGEO_INSTANTIATE_CLIPPING(KXGeoPolygon2DList)
KXGEO_INSTANTIATE_CLIPPING(KXGeoPolygon2DArray)
