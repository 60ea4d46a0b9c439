// Where two shapes meet: nothing, a point, a line, a half-line, a segment, a polyline or a
// polygon, held by the result itself, with the indexes of the segments of the two operands that
// produced it (segment i of a polyline runs from point i to point i + 1; 0 when not set).
//
// Polylines and polygons are held in their list forms; the array forms are converted when they
// are stored. Copies copy the shape; the indexes live apart from it and only the index setters,
// copies and ReverseIndexes change them.
#pragma once

#include <cstdint>
#include <variant>

#include "zozorev/geometry/KXGeoPolygon2D.h"

// The kinds of result, as GetType answers them.
enum KXGeoIntersectionKind : uint8_t {
    KXGeoIntersectionNone = 0,
    KXGeoIntersectionPoint = 1,
    KXGeoIntersectionLine = 2,
    KXGeoIntersectionHalfLine = 3,
    KXGeoIntersectionSegment = 4,
    KXGeoIntersectionPolyLine = 5,
    KXGeoIntersectionPolygon = 6,
};

class KXGeoIntersection2D {
public:
    // Kind none, both indexes 0.
    KXGeoIntersection2D() = default;
    // The matching kind holding a copy of the shape, both indexes 0.
    explicit KXGeoIntersection2D(const KXGeoPoint2D& point) : mShape(std::in_place_type<KXGeoPoint2D>, point) {}
    explicit KXGeoIntersection2D(const KXGeoLine2D& line) : mShape(std::in_place_type<KXGeoLine2D>, line) {}
    explicit KXGeoIntersection2D(const KXGeoHalfLine2D& halfLine)
        : mShape(std::in_place_type<KXGeoHalfLine2D>, halfLine) {}
    explicit KXGeoIntersection2D(const KXGeoSegment2D& segment)
        : mShape(std::in_place_type<KXGeoSegment2D>, segment) {}
    explicit KXGeoIntersection2D(const KXGeoPolyLine2DList& polyline)
        : mShape(std::in_place_type<KXGeoPolyLine2DList>, polyline) {}
    explicit KXGeoIntersection2D(const KXGeoPolyLine2DArray& polyline)
        : mShape(std::in_place_type<KXGeoPolyLine2DList>, polyline) {}
    explicit KXGeoIntersection2D(const KXGeoPolygon2DList& polygon)
        : mShape(std::in_place_type<KXGeoPolygon2DList>, polygon) {}
    explicit KXGeoIntersection2D(const KXGeoPolygon2DArray& polygon)
        : mShape(std::in_place_type<KXGeoPolygon2DList>, polygon) {}

    // The shape, the kind and both indexes of the other result.
    void Copy(const KXGeoIntersection2D& intersection) { *this = intersection; }
    // Drops the shape: kind none. The indexes stay.
    void DeleteIntersection() { mShape = std::monostate(); }
    void Destroy() { DeleteIntersection(); }

    uint8_t GetType() const { return static_cast<uint8_t>(mShape.index()); }

    // The held shape; the caller checks the kind first (another kind throws).
    const KXGeoPoint2D& GetPoint() const { return std::get<KXGeoPoint2D>(mShape); }
    const KXGeoLine2D& GetLine() const { return std::get<KXGeoLine2D>(mShape); }
    const KXGeoHalfLine2D& GetHalfLine() const { return std::get<KXGeoHalfLine2D>(mShape); }
    const KXGeoSegment2D& GetSegment() const { return std::get<KXGeoSegment2D>(mShape); }
    const KXGeoPolyLine2DList& GetPolyLine() const { return std::get<KXGeoPolyLine2DList>(mShape); }
    const KXGeoPolygon2DList& GetPolygon() const { return std::get<KXGeoPolygon2DList>(mShape); }

    // Replace the shape and the kind; the indexes stay.
    void SetNone() { DeleteIntersection(); }
    void SetPoint(const KXGeoPoint2D& point) { Hold<KXGeoPoint2D>(point); }
    void SetLine(const KXGeoLine2D& line) { Hold<KXGeoLine2D>(line); }
    void SetHalfLine(const KXGeoHalfLine2D& halfLine) { Hold<KXGeoHalfLine2D>(halfLine); }
    void SetSegment(const KXGeoSegment2D& segment) { Hold<KXGeoSegment2D>(segment); }
    void SetPolyLine(const KXGeoPolyLine2DList& polyline) { Hold<KXGeoPolyLine2DList>(polyline); }
    void SetPolyLine(const KXGeoPolyLine2DArray& polyline) { Hold<KXGeoPolyLine2DList>(polyline); }
    void SetPolygon(const KXGeoPolygon2DList& polygon) { Hold<KXGeoPolygon2DList>(polygon); }
    void SetPolygon(const KXGeoPolygon2DArray& polygon) { Hold<KXGeoPolygon2DList>(polygon); }

    uint16_t GetFirstIndex() const { return mFirstIndex; }
    uint16_t GetSecondIndex() const { return mSecondIndex; }
    void SetFirstIndex(uint16_t index) { mFirstIndex = index; }
    void SetSecondIndex(uint16_t index) { mSecondIndex = index; }
    void ReverseIndexes() {
        const uint16_t first = mFirstIndex;
        mFirstIndex = mSecondIndex;
        mSecondIndex = first;
    }

    // The same kind and the same shape; the indexes are not compared. Points compare exactly, the
    // straight shapes by their own equality, and two polyline or polygon results are never equal.
    bool operator==(const KXGeoIntersection2D& intersection) const;
    bool operator!=(const KXGeoIntersection2D& intersection) const { return !(*this == intersection); }

    // Whether this point result is the other point result, or an end of the other segment result.
    // A result of any other kind belongs to nothing.
    bool BelongsTo(const KXGeoIntersection2D& intersection) const;

private:
    // The alternative's index is the kind.
    using Shape = std::variant<std::monostate, KXGeoPoint2D, KXGeoLine2D, KXGeoHalfLine2D, KXGeoSegment2D,
                               KXGeoPolyLine2DList, KXGeoPolygon2DList>;

    // The copy is made before the old shape goes, so a result may take a shape of its own.
    template <typename Kind, typename Source>
    void Hold(const Source& shape) {
        mShape = Shape(std::in_place_type<Kind>, shape);
    }

    Shape mShape;
    uint16_t mFirstIndex = 0;
    uint16_t mSecondIndex = 0;
};
