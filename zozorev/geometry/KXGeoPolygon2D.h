// A closed polyline: the last vertex is joined back to the first, and no vertex is repeated to
// close it. KXGeoPolygon2DList and KXGeoPolygon2DArray stand over the two polyline forms with
// the same members and behaviour.
//
// Besides its vertices a polygon caches its species and orientation, each with a flag that says
// whether the stored value is final. Every edit clears both flags and keeps the values; copies
// carry all four.
//
// The turn at vertex b between its neighbours a and c is det(b - a, c - b). Positive turns are
// clockwise as seen on the screen, where y grows downwards: the square (0,0), (1,0), (1,1), (0,1)
// is clockwise.
//
// The cache is filled by the queries that need it, so those are const and the cached fields
// mutable: a polygon shared between threads is classified before it is shared. The cheap queries
// (IsValid, IsConvex, IsClockwise, ...) answer from a stored value even when it is out of date; the
// IsReally queries recompute an out-of-date value.
#pragma once

#include <cstdint>
#include <type_traits>

#include "zozorev/core/KXListAutoDelete.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

// KXPolygonSpecies values.
enum KXPolygonSpecies : int16_t {
    KXPolygonUnclassified = 0,
    KXPolygonInvalid = 1,  // two non-adjacent edges cross
    KXPolygonValid = 2,    // no two non-adjacent edges cross; convexity not decided yet
    KXPolygonConvex = 3,
    KXPolygonConcave = 4,
};

// KXPolygonOrientation values.
enum KXPolygonOrientation : int16_t {
    KXPolygonUndetermined = 0,  // also the orientation of a concave polygon
    KXPolygonClockwise = 5,
    KXPolygonCounterClockwise = 6,
    KXPolygonOnALine = 7,  // every turn is zero
};

template <typename PolyLine>
class KXGeoPolygon2D : public PolyLine {
    static constexpr bool IsListForm = std::is_same_v<PolyLine, KXGeoPolyLine2DList>;

public:
    // No vertex; convex and on a line, both final.
    KXGeoPolygon2D() = default;
    KXGeoPolygon2D(const KXGeoPolygon2D& polygon) : PolyLine() { Copy(polygon); }
    KXGeoPolygon2D(KXGeoPolygon2D&& polygon) noexcept = default;
    KXGeoPolygon2D& operator=(KXGeoPolygon2D&& polygon) noexcept = default;
    // The list form also copies an array polygon, classification included.
    template <typename Other, typename = std::enable_if_t<IsListForm && !std::is_same_v<Other, PolyLine>>>
    KXGeoPolygon2D(const KXGeoPolygon2D<Other>& polygon) {
        Copy(polygon);
    }
    // The polyline's points, unclassified. Both forms take a list polyline, the array form also an
    // array polyline.
    template <typename Points, int32_t Type, typename = std::enable_if_t<!IsListForm || Type == 1>>
    explicit KXGeoPolygon2D(const KXGeoPolyLine2D<Points, Type>& polyline)
        : PolyLine(polyline), mSpecies(KXPolygonUnclassified), mOrientation(KXPolygonUndetermined),
          mbSpeciesFinal(false), mbOrientationFinal(false) {}
    // The corners of a set box, counter-clockwise from the top-right: (x1, y0), (x0, y0), (x0, y1),
    // (x1, y1). Convex and counter-clockwise, not final. An unset box gives no vertex.
    explicit KXGeoPolygon2D(const KXGeoBoundingBox2D& box);

    // Replace the vertices and take the source's classification, from either form.
    template <typename Other>
    void Copy(const KXGeoPolygon2D<Other>& polygon);
    KXGeoPolygon2D& operator=(const KXGeoPolygon2D& polygon) {
        if (&polygon != this) {
            Copy(polygon);
        }
        return *this;
    }
    template <typename Other>
    KXGeoPolygon2D& operator=(const KXGeoPolygon2D<Other>& polygon) {
        Copy(polygon);
        return *this;
    }
    // A polygon's Destroy leaves its vertices; Delete() removes them.
    void Destroy() {}

    // Edge i, from vertex i to vertex i + 1; the last edge runs back to vertex 0.
    KXGeoSegment2D GetSegment(uint32_t i) const {
        return KXGeoSegment2D(this->Get(i), this->Get(i + 1 == this->Size() ? 0 : i + 1));
    }

    // The edits of the polyline, each marking the classification out of date first.
    void Add(const KXGeoPoint2D& point, uint32_t i) { Edited().Add(point, i); }
    void AddFirst(const KXGeoPoint2D& point) { Edited().AddFirst(point); }
    void AddLast(const KXGeoPoint2D& point) { Edited().AddLast(point); }
    template <typename Sequence>
    void Add(const Sequence& sequence, uint32_t i) {
        Edited().Add(sequence, i);
    }
    template <typename Sequence>
    void AddFirst(const Sequence& sequence) {
        Edited().AddFirst(sequence);
    }
    template <typename Sequence>
    void AddLast(const Sequence& sequence) {
        Edited().AddLast(sequence);
    }
    void Set(const KXGeoPoint2D& point, uint32_t i) { Edited().Set(point, i); }
    void Delete() { Edited().Delete(); }
    void DeleteFirst() { Edited().DeleteFirst(); }
    void DeleteLast() { Edited().DeleteLast(); }
    void Delete(uint32_t i) { Edited().Delete(i); }
    void Delete(uint32_t first, uint32_t last) { Edited().Delete(first, last); }

    // The stored values, whatever the flags say.
    int16_t GetSpeciesOfPolygon() const { return mSpecies; }
    int16_t GetOrientationOfPolygon() const { return mOrientation; }
    bool IsSpeciesFinal() const { return mbSpeciesFinal; }
    bool IsOrientationFinal() const { return mbOrientationFinal; }
    // Invalid, convex and concave are final; other values leave the flag as it was.
    void SetSpeciesOfPolygon(int16_t species) {
        mSpecies = species;
        if (species == KXPolygonInvalid || species == KXPolygonConvex || species == KXPolygonConcave) {
            mbSpeciesFinal = true;
        }
    }
    // Every orientation but the undetermined one is final.
    void SetOrientationOfPolygon(int16_t orientation) {
        mOrientation = orientation;
        if (orientation != KXPolygonUndetermined) {
            mbOrientationFinal = true;
        }
    }
    // Species and orientation not computed, as for a polygon built from a polyline: every query
    // computes them when next asked. The clipping operations leave their output so.
    void Unclassify() {
        mSpecies = KXPolygonUnclassified;
        mOrientation = KXPolygonUndetermined;
        mbSpeciesFinal = false;
        mbOrientationFinal = false;
    }

    // Classification. The cheap queries look at the stored value only, computing it when none is
    // stored (species 0 or 2, orientation 0).
    bool IsValid() const { return mSpecies == KXPolygonUnclassified ? IsReallyValid() : mSpecies != KXPolygonInvalid; }
    bool IsConvex() const { return mSpecies == KXPolygonConvex || (IsDecidable() && IsReallyConvex()); }
    bool IsConcave() const { return mSpecies == KXPolygonConcave || (IsDecidable() && !IsReallyConvex()); }
    bool IsClockwise() const { return IsOriented(KXPolygonClockwise); }
    bool IsCounterClockwise() const { return IsOriented(KXPolygonCounterClockwise); }
    bool IsOnALine() const { return IsOriented(KXPolygonOnALine); }
    // Recomputes a value whose flag is false.
    bool IsReallyConvex() const { return UpdateSpeciesOfPolygon() == KXPolygonConvex; }
    bool IsReallyConcave() const { return UpdateSpeciesOfPolygon() == KXPolygonConcave; }
    bool IsReallyClockwise() const { return UpdateOrientationOfPolygon() == KXPolygonClockwise; }
    bool IsReallyCounterClockwise() const { return UpdateOrientationOfPolygon() == KXPolygonCounterClockwise; }
    bool IsReallyOnALine() const { return UpdateOrientationOfPolygon() == KXPolygonOnALine; }
    // Whether no two non-adjacent edges cross at a point that is an end of neither. Stores species
    // 1 (final) or 2 (the flag unchanged, so that the next classification decides convexity).
    bool IsReallyValid() const;
    // The species by the signs of the turns: 4 with orientation 0 as soon as both signs are seen,
    // else 3 with the orientation of the turns; both final. An invalid polygon stays invalid.
    int16_t UpdateSpeciesOfPolygon() const;
    // The orientation by the first non-zero turn (the winding of a convex polygon only); 1 for an
    // empty polygon, stored nowhere.
    int16_t UpdateOrientationOfPolygon() const;
    // The winding of any simple polygon, by the sum of the signed turning angles: true when it is
    // positive, that is clockwise. Stores nothing.
    bool IsClockwiseForConcavePolygons() const;

    // Inside tests; the boundary counts as inside. For a polygon stored as convex, the point test
    // ends at its second crossing, which puts some points of non-horizontal edges outside.
    bool IsInside(const KXGeoPoint2D& point) const;
    bool IsInside(const KXGeoSegment2D& segment) const;
    bool IsInside(const KXGeoPolygon2DList& polygon) const;
    bool IsInside(const KXGeoPolygon2DArray& polygon) const;

    // Contact tests of the boundary: a shape wholly inside without touching an edge does not
    // count, except for a box, which meets the polygon that holds it.
    bool IsIntersecting(const KXGeoLine2D& line) const { return line.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoHalfLine2D& halfLine) const { return halfLine.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoSegment2D& segment) const { return segment.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoBoundingBox2D& box) const { return box.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoPolyLine2DList& polyline) const;
    bool IsIntersecting(const KXGeoPolyLine2DArray& polyline) const;
    bool IsIntersecting(const KXGeoPolygon2DList& polygon) const;
    bool IsIntersecting(const KXGeoPolygon2DArray& polygon) const;

    // The smaller of the Manhattan distance to the nearest vertex and the axis-parallel distance to
    // an edge whose extent holds the point's coordinate; never below the true distance. yFactor
    // multiplies every y first. 1.7014117e38 for an empty polygon.
    float GetApproximativeDistanceToBoundary(const KXGeoPoint2D& point, float yFactor) const;

    // The parts of a straight shape inside the polygon, in the shape's direction. A piece of zero
    // length (touching a vertex from outside) is a segment with two equal ends.
    KXList<KXGeoSegment2D> Clip(const KXGeoSegment2D& segment) const;
    KXList<KXGeoSegment2D> Clip(const KXGeoHalfLine2D& halfLine) const;
    KXList<KXGeoSegment2D> Clip(const KXGeoLine2D& line) const;
    // The line through the shape's points, bounded at its first point and at its second as asked.
    KXList<KXGeoSegment2D> ClipSegmentOrWhatever(const KXGeoLine2D& line, bool boundedStart, bool boundedEnd) const;
    // The pieces of the polyline inside the polygon, chained across its points. For every point
    // after the first of every piece, the index of the segment that produced it is appended.
    KXListAutoDelete<KXGeoPolyLine2DList*> MyClip(const KXGeoPolyLine2DList& polyline, KXList<uint32_t>& indexes) const;
    KXListAutoDelete<KXGeoPolyLine2DList*> Clip(const KXGeoPolyLine2DList& polyline) const;
    KXListAutoDelete<KXGeoPolyLine2DList*> Clip(const KXGeoPolyLine2DArray& polyline) const;
    // One record per segment: a point for a segment of zero length, else the segment.
    static KXList<KXGeoIntersection2D> ConvertToIntersectionList(const KXList<KXGeoSegment2D>& segments);
    // One record per piece: a point, a segment or a polyline. The first index is the source segment
    // of the piece's first segment (0 for a piece of one point).
    static KXList<KXGeoIntersection2D> ConvertToIntersectionList(const KXListAutoDelete<KXGeoPolyLine2DList*>& pieces,
                                                                 const KXList<uint32_t>& indexes);
    // The parts of the shape inside the polygon as results.
    KXList<KXGeoIntersection2D> operator^(const KXGeoLine2D& line) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoHalfLine2D& halfLine) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoSegment2D& segment) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DList& polyline) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DArray& polyline) const;

    // The polygon clipped to the box (see KXGeoBoundingBox2D::ClipAttached).
    void ClipAttached(const KXGeoBoundingBox2D& box, KXGeoPolygon2DList& output) const { box.ClipAttached(*this, output); }
    // The common part of two polygons, one of which is convex (the clipper), written into the
    // output, its vertices in the direction of the other (the subject). Empty when neither is
    // convex, when either has fewer than two vertices or lies on a line, or when they are apart.
    void ClipAttached(const KXGeoPolygon2DList& polygon, KXGeoPolygon2DList& output) const;
    void ClipAttached(const KXGeoPolygon2DArray& polygon, KXGeoPolygon2DList& output) const;
    // Keeps the part of the input on the side of the line through the point where
    // normal . (X - point) >= 0, the line included. Input and output are two different polygons.
    static void ClipPolygonAgainstHalfplane(const KXGeoPolygon2DList& input, const KXGeoVector2D& normal,
                                            const KXGeoPoint2D& point, KXGeoPolygon2DList& output);

private:
    // Species 0 is validated first; a valid polygon then has its convexity decided.
    bool IsDecidable() const {
        if (mSpecies == KXPolygonUnclassified) {
            IsReallyValid();
        }
        return mSpecies == KXPolygonValid;
    }
    bool IsOriented(int16_t orientation) const {
        if (mOrientation == KXPolygonUndetermined) {
            return UpdateOrientationOfPolygon() == orientation;
        }
        return mOrientation == orientation;
    }
    template <typename Polygon> bool IsInsidePolygon(const Polygon& polygon) const;
    template <typename Shape> bool IsMeetingPolyLine(const Shape& polyline) const;
    template <typename Polygon> bool IsMeetingPolygon(const Polygon& polygon) const;
    template <typename Polygon> void ClipPolygon(const Polygon& polygon, KXGeoPolygon2DList& output) const;
    KXList<KXGeoIntersection2D> PiecesOf(const KXGeoPolyLine2DList& polyline) const;

    PolyLine& Edited() {
        mbSpeciesFinal = false;
        mbOrientationFinal = false;
        return *this;
    }

    mutable int16_t mSpecies = KXPolygonConvex;
    mutable int16_t mOrientation = KXPolygonOnALine;
    mutable bool mbSpeciesFinal = true;
    mutable bool mbOrientationFinal = true;
};

template <typename PolyLine>
KXGeoPolygon2D<PolyLine>::KXGeoPolygon2D(const KXGeoBoundingBox2D& box)
    : mSpecies(KXPolygonConvex), mOrientation(KXPolygonCounterClockwise), mbSpeciesFinal(false),
      mbOrientationFinal(false) {
    if (box.IsSomewhere()) {
        const KXGeoPoint2D& topLeft = box.GetTopLeft();
        const KXGeoPoint2D& bottomRight = box.GetBottomRight();
        AddLast(KXGeoPoint2D(bottomRight.x, topLeft.y));
        AddLast(topLeft);
        AddLast(KXGeoPoint2D(topLeft.x, bottomRight.y));
        AddLast(bottomRight);
    }
}

template <typename PolyLine>
template <typename Other>
void KXGeoPolygon2D<PolyLine>::Copy(const KXGeoPolygon2D<Other>& polygon) {
    // Copying a polygon onto itself would read the vertices it has just removed.
    if (static_cast<const void*>(&polygon) == static_cast<const void*>(this)) {
        return;
    }
    PolyLine::Delete();
    PolyLine::AddLast(polygon.GetPoints());
    mSpecies = polygon.GetSpeciesOfPolygon();
    mOrientation = polygon.GetOrientationOfPolygon();
    mbSpeciesFinal = polygon.IsSpeciesFinal();
    mbOrientationFinal = polygon.IsOrientationFinal();
}

// Whether the shape meets one of the polygon's edges, tried in index order, the closing edge last.
// A polygon of fewer than two vertices meets nothing.
template <typename Shape, typename Polygon>
bool KXGeoIsMeetingAnEdge(const Shape& shape, const Polygon& polygon) {
    const uint32_t count = polygon.Size();
    if (count < 2) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (shape.IsIntersecting(polygon.GetSegment(i))) {
            return true;
        }
    }
    return false;
}

extern template class KXGeoPolygon2D<KXGeoPolyLine2DList>;
extern template class KXGeoPolygon2D<KXGeoPolyLine2DArray>;
