// An open chain of map points, over a list (KXGeoPolyLine2DList: cheap to insert into anywhere)
// or an array (KXGeoPolyLine2DArray: constant-time access by index). Both forms have the same
// operations with the same results.
//
// Points are numbered from 0; a polyline of n points has n - 1 segments, segment i running from
// point i to point i + 1. A polyline holds at most 65535 points, since the intersection results
// name segments by 16-bit indexes. Indexes outside the polyline are the caller's contract.
#pragma once

#include <cstdint>

#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

class KXGeoIntersection2D;

template <typename Points, int32_t Type>
class KXGeoPolyLine2D {
public:
    KXGeoPolyLine2D() = default;
    // The same points in the same order, from a polyline of either kind.
    template <typename OtherPoints, int32_t OtherType>
    explicit KXGeoPolyLine2D(const KXGeoPolyLine2D<OtherPoints, OtherType>& polyline) {
        AddLast(polyline.GetPoints());
    }
    explicit KXGeoPolyLine2D(const KXGeoPoint2D& point) { AddLast(point); }

    // Assignment from the same kind replaces the points; Copy appends those of either kind.
    template <typename OtherPoints, int32_t OtherType>
    void Copy(const KXGeoPolyLine2D<OtherPoints, OtherType>& polyline) {
        AddLast(polyline.GetPoints());
    }
    void Destroy() { Delete(); }

    // 1 for the list form, 2 for the array form.
    int32_t GetType() const { return Type; }
    uint32_t Size() const { return static_cast<uint32_t>(mPoints.GetSize()); }
    const Points& GetPoints() const { return mPoints; }

    KXGeoPoint2D& Get(uint32_t i) { return mPoints[Index(i)]; }
    const KXGeoPoint2D& Get(uint32_t i) const { return mPoints[Index(i)]; }
    void Set(const KXGeoPoint2D& point, uint32_t i) { mPoints[Index(i)] = point; }
    // From point i to point i + 1.
    KXGeoSegment2D GetSegment(uint32_t i) const { return KXGeoSegment2D(Get(i), Get(i + 1)); }

    // Inserts the point so that it becomes point i; i = Size() appends.
    void Add(const KXGeoPoint2D& point, uint32_t i) { InsertPoint(mPoints, point, Index(i)); }
    void AddFirst(const KXGeoPoint2D& point) { InsertPoint(mPoints, point, 0); }
    void AddLast(const KXGeoPoint2D& point) { mPoints.InsertLast(point); }

    // The sequence (a KXList or a KXArray of points) at indexes i, i + 1, ... in its order.
    template <typename Sequence>
    void Add(const Sequence& sequence, uint32_t i) {
        const int32_t count = sequence.GetSize();
        for (int32_t k = 0; k < count; ++k) {
            InsertPoint(mPoints, sequence[k], Index(i) + k);
        }
    }
    // Each point of the sequence in turn before point 0: the sequence ends up reversed.
    template <typename Sequence>
    void AddFirst(const Sequence& sequence) {
        const int32_t count = sequence.GetSize();
        for (int32_t k = 0; k < count; ++k) {
            InsertPoint(mPoints, sequence[k], 0);
        }
    }
    template <typename Sequence>
    void AddLast(const Sequence& sequence) {
        const int32_t count = sequence.GetSize();
        for (int32_t k = 0; k < count; ++k) {
            mPoints.InsertLast(sequence[k]);
        }
    }

    void Delete() { mPoints.Destroy(); }
    void DeleteFirst() { mPoints.Delete(0); }
    void DeleteLast() { mPoints.Delete(mPoints.GetSize() - 1); }
    void Delete(uint32_t i) { mPoints.Delete(Index(i)); }
    // From first to last, both included.
    void Delete(uint32_t first, uint32_t last) { mPoints.Delete(Index(first), Index(last)); }

    // Moves every point by w.
    KXGeoPolyLine2D& operator+=(const KXGeoVector2D& w) {
        const int32_t count = mPoints.GetSize();
        for (int32_t i = 0; i < count; ++i) {
            mPoints[i] += w;
        }
        return *this;
    }

    // Whether some segment shares a point with the shape.
    bool IsIntersecting(const KXGeoLine2D& line) const { return line.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoHalfLine2D& halfLine) const { return halfLine.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoSegment2D& segment) const { return segment.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoBoundingBox2D& box) const { return box.IsIntersecting(*this); }
    bool IsIntersecting(const KXGeoPolyLine2D& polyline) const;
    // Whether a segment meets the polygon's boundary.
    bool IsIntersecting(const KXGeoPolygon2DList& polygon) const;
    bool IsIntersecting(const KXGeoPolygon2DArray& polygon) const;

    // Where the shape meets the segments: the shape's own operator with this polyline, with the
    // indexes swapped, so that the first index names the segment of this polyline.
    KXList<KXGeoIntersection2D> operator^(const KXGeoLine2D& line) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoHalfLine2D& halfLine) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoSegment2D& segment) const;
    // Every pair of segments that meet, by this polyline's segment i, then the other's segment j,
    // with the indexes i and j. A crossing at a shared point of two segments is listed for each.
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DList& polyline) const;
    KXList<KXGeoIntersection2D> operator^(const KXGeoPolyLine2DArray& polyline) const;

    // Whether two non-adjacent segments meet. Shared end points count, so a point repeated in the
    // chain makes it self-intersecting.
    bool IsSelfIntersecting() const;

private:
    template <typename Polygon> bool IsMeetingPolygon(const Polygon& polygon) const;
    template <typename Shape> KXList<KXGeoIntersection2D> MetBy(const Shape& shape) const;
    template <typename PolyLine> KXList<KXGeoIntersection2D> Crossings(const PolyLine& polyline) const;

    static int32_t Index(uint32_t i) { return static_cast<int32_t>(i); }

    static void InsertPoint(KXList<KXGeoPoint2D>& points, const KXGeoPoint2D& point, int32_t i) { points.Insert(point, i); }
    // The array inserts sequences only: append, then shift the tail up by one. The point is taken
    // by value, since it may be one of the array's own.
    static void InsertPoint(KXArray<KXGeoPoint2D>& points, KXGeoPoint2D point, int32_t i) {
        points.InsertLast(point);
        for (int32_t k = points.GetSize() - 1; k > i; --k) {
            points[k] = points[k - 1];
        }
        points[i] = point;
    }

    Points mPoints;
};

// Whether the shape meets one of the polyline's segments, tried in index order.
template <typename Shape, typename PolyLine>
bool KXGeoIsMeetingASegment(const Shape& shape, const PolyLine& polyline) {
    const uint32_t count = polyline.Size();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (shape.IsIntersecting(polyline.GetSegment(i))) {
            return true;
        }
    }
    return false;
}

template <typename Points, int32_t Type>
bool KXGeoPolyLine2D<Points, Type>::IsIntersecting(const KXGeoPolyLine2D& polyline) const {
    const uint32_t count = Size();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (GetSegment(i).IsIntersecting(polyline)) {
            return true;
        }
    }
    return false;
}

template <typename Points, int32_t Type>
bool KXGeoPolyLine2D<Points, Type>::IsSelfIntersecting() const {
    const uint32_t count = Size();
    if (count <= 3) {
        return false;  // at most two segments, which are adjacent
    }
    for (uint32_t k = count - 2; k >= 2; --k) {
        const KXGeoSegment2D later = GetSegment(k);
        for (uint32_t j = k - 1; j-- > 0;) {
            if (later.IsIntersecting(GetSegment(j))) {
                return true;
            }
        }
    }
    return false;
}

extern template class KXGeoPolyLine2D<KXList<KXGeoPoint2D>, 1>;
extern template class KXGeoPolyLine2D<KXArray<KXGeoPoint2D>, 2>;
