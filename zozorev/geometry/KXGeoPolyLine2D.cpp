/*
 * Finds where an open chain meets polygons, straight shapes and other chains. The public overloads
 * for the list and array forms forward to shared private templates, so both forms follow the same
 * steps. Tests stop at the first contact, while the ^ operators collect a record for every
 * meeting. Straight shapes do their own search and only have their indexes swapped here; two
 * chains are compared segment by segment.
 */
#include "zozorev/geometry/KXGeoPolyLine2D.h"

#include "zozorev/geometry/KXGeoIntersection2D.h"

template <typename Points, int32_t Type>
template <typename Polygon>
bool KXGeoPolyLine2D<Points, Type>::IsMeetingPolygon(const Polygon& polygon) const {
    // The size is unsigned, so the loop compares i + 1 with it: count - 1 would wrap round for an
    // empty polyline. With no point or one point there is no segment and the answer is false.
    const uint32_t count = Size();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (GetSegment(i).IsIntersecting(polygon)) {
            return true;
        }
    }
    return false;
}

template <typename Points, int32_t Type>
bool KXGeoPolyLine2D<Points, Type>::IsIntersecting(const KXGeoPolygon2DList& polygon) const {
    return IsMeetingPolygon(polygon);
}

template <typename Points, int32_t Type>
bool KXGeoPolyLine2D<Points, Type>::IsIntersecting(const KXGeoPolygon2DArray& polygon) const {
    return IsMeetingPolygon(polygon);
}

template <typename Points, int32_t Type>
template <typename Shape>
KXList<KXGeoIntersection2D> KXGeoPolyLine2D<Points, Type>::MetBy(const Shape& shape) const {
    // The records keep the order in which the shape's operator lists them; only the two indexes in
    // each are exchanged.
    KXList<KXGeoIntersection2D> results = shape ^ *this;
    const int32_t count = results.GetSize();
    for (int32_t k = 0; k < count; ++k) {
        results[k].ReverseIndexes();
    }
    return results;
}

template <typename Points, int32_t Type>
KXList<KXGeoIntersection2D> KXGeoPolyLine2D<Points, Type>::operator^(const KXGeoLine2D& line) const {
    return MetBy(line);
}

template <typename Points, int32_t Type>
KXList<KXGeoIntersection2D> KXGeoPolyLine2D<Points, Type>::operator^(const KXGeoHalfLine2D& halfLine) const {
    return MetBy(halfLine);
}

template <typename Points, int32_t Type>
KXList<KXGeoIntersection2D> KXGeoPolyLine2D<Points, Type>::operator^(const KXGeoSegment2D& segment) const {
    return MetBy(segment);
}

template <typename Points, int32_t Type>
template <typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoPolyLine2D<Points, Type>::Crossings(const PolyLine& polyline) const {
    KXList<KXGeoIntersection2D> results;
    // The results name segments by 16-bit indexes.
    const uint16_t count = static_cast<uint16_t>(Size());
    const uint16_t otherCount = static_cast<uint16_t>(polyline.Size());
    // i + 1 is computed as an int, so it cannot wrap at 65535. Two chains of three points give the
    // pairs (0,0), (0,1), (1,0), (1,1), in that order.
    for (uint16_t i = 0; i + 1 < count; ++i) {
        const KXGeoSegment2D segment = GetSegment(i);
        for (uint16_t j = 0; j + 1 < otherCount; ++j) {
            const KXGeoSegment2D other = polyline.GetSegment(j);
            // The test comes first because ^ gives a record for whatever pair it gets, and only
            // pairs that meet belong in the list.
            if (segment.IsIntersecting(other)) {
                KXGeoIntersection2D result = segment ^ other;
                result.SetFirstIndex(i);
                result.SetSecondIndex(j);
                results.InsertLast(result);
            }
        }
    }
    return results;
}

template <typename Points, int32_t Type>
KXList<KXGeoIntersection2D> KXGeoPolyLine2D<Points, Type>::operator^(const KXGeoPolyLine2DList& polyline) const {
    return Crossings(polyline);
}

template <typename Points, int32_t Type>
KXList<KXGeoIntersection2D> KXGeoPolyLine2D<Points, Type>::operator^(const KXGeoPolyLine2DArray& polyline) const {
    return Crossings(polyline);
}

// The bodies above are visible in this file only, so these two instantiations supply the code that
// the header's extern declarations promise.
template class KXGeoPolyLine2D<KXList<KXGeoPoint2D>, 1>;
template class KXGeoPolyLine2D<KXArray<KXGeoPoint2D>, 2>;
