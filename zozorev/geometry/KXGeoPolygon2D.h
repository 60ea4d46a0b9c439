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
#pragma once

#include <cstdint>
#include <type_traits>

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

private:
    PolyLine& Edited() {
        mbSpeciesFinal = false;
        mbOrientationFinal = false;
        return *this;
    }

    int16_t mSpecies = KXPolygonConvex;
    int16_t mOrientation = KXPolygonOnALine;
    bool mbSpeciesFinal = true;
    bool mbOrientationFinal = true;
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

extern template class KXGeoPolygon2D<KXGeoPolyLine2DList>;
extern template class KXGeoPolygon2D<KXGeoPolyLine2DArray>;
