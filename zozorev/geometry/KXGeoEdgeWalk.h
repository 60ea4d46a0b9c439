// The intersection operators of a straight shape with a polyline or a polygon: the shape meets
// each segment in turn, and the pairwise operator is computed only for the segments that the
// shape's allocation-free IsIntersecting accepts. A new result that repeats the last one of the
// list is dropped, which keeps a crossing at the point shared by two consecutive segments from
// being listed twice; only the last result is looked at.
#pragma once

#include <cstdint>

#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"

enum class KXGeoRepeat {
    Belonging,  // the new result BelongsTo the last one
    Equal,      // the new result equals the last one
};

// Walks edgeCount segments, edgeOf(i) giving segment i. When `indexed`, each result's second
// index is the index of its segment.
template <typename Shape, typename EdgeOf>
KXList<KXGeoIntersection2D> KXGeoWalkEdges(const Shape& shape, uint32_t edgeCount, EdgeOf edgeOf, bool indexed,
                                           KXGeoRepeat repeat) {
    KXList<KXGeoIntersection2D> results;
    for (uint32_t i = 0; i < edgeCount; ++i) {
        const KXGeoSegment2D edge = edgeOf(i);
        if (!shape.IsIntersecting(edge)) {
            continue;
        }
        KXGeoIntersection2D result = shape ^ edge;
        if (indexed) {
            result.SetSecondIndex(static_cast<uint16_t>(i));
        }
        if (results.GetSize() > 0) {
            const KXGeoIntersection2D& last = results[results.GetSize() - 1];
            if (repeat == KXGeoRepeat::Belonging ? result.BelongsTo(last) : result == last) {
                continue;
            }
        }
        results.InsertLast(result);
    }
    return results;
}

// The polyline's segments in order, the second index naming each.
template <typename Shape, typename PolyLine>
KXList<KXGeoIntersection2D> KXGeoWalkPolyLine(const Shape& shape, const PolyLine& polyline, KXGeoRepeat repeat) {
    const uint32_t count = polyline.Size();
    return KXGeoWalkEdges(
        shape, count > 0 ? count - 1 : 0, [&](uint32_t i) { return polyline.GetSegment(i); }, true, repeat);
}

// The polygon's edges, the closing edge from the last vertex to vertex 0 first, then edge i - 1
// to i for each further vertex i; no index is set. A crossing at the last vertex, found on the
// closing edge and again on the last edge, is therefore listed twice.
template <typename Shape, typename Polygon>
KXList<KXGeoIntersection2D> KXGeoWalkPolygon(const Shape& shape, const Polygon& polygon) {
    const uint32_t count = polygon.Size();
    return KXGeoWalkEdges(
        shape, count,
        [&](uint32_t i) { return KXGeoSegment2D(polygon.Get(i == 0 ? count - 1 : i - 1), polygon.Get(i)); }, false,
        KXGeoRepeat::Equal);
}
