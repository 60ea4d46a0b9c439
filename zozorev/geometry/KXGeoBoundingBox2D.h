// The axis-aligned rectangle of the system, with a set flag: a box that has not been set is
// empty, contains nothing and grows from nothing when points are added.
//
// The top-left corner holds the smallest x and y and the bottom-right corner the largest, once
// the box is ordered. Growth keeps a box ordered; the constructors and Set that take corners store
// them as given (IsOK tells). IsInside is closed (edges belong to the box); IsBoxed is half-open
// (left and top edges belong, right and bottom do not). All comparisons are exact.
#pragma once

#include <cstdint>

#include "zozorev/core/KXList.h"
#include "zozorev/core/KXListAutoDelete.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"

class KXFile;
class KXGeoVector2D;
class KXGeoLine2D;
class KXGeoHalfLine2D;
class KXGeoSegment2D;
class KXGeoIntersection2D;

class KXGeoBoundingBox2D {
public:
    // Unset, corners (0, 0).
    KXGeoBoundingBox2D() = default;
    // The following are set. Corners are stored without reordering.
    explicit KXGeoBoundingBox2D(const KXGeoPoint2D& p) : mTopLeft(p), mBottomRight(p), mbSomewhere(true) {}
    KXGeoBoundingBox2D(const KXGeoPoint2D& a, const KXGeoPoint2D& b) : mTopLeft(a), mBottomRight(b), mbSomewhere(true) {}
    KXGeoBoundingBox2D(float x0, float y0, float x1, float y1)
        : mTopLeft(x0, y0), mBottomRight(x1, y1), mbSomewhere(true) {}
    KXGeoBoundingBox2D(float x, float y) : mTopLeft(x, y), mBottomRight(x, y), mbSomewhere(true) {}
    // The box from p spanning width and height, which may be negative (to the left or upwards).
    KXGeoBoundingBox2D(const KXGeoPoint2D& p, float width, float height);
    // The smallest box holding both ends of the segment.
    explicit KXGeoBoundingBox2D(const KXGeoSegment2D& segment);
    // The box grown by every point of the polyline; unset for an empty polyline.
    explicit KXGeoBoundingBox2D(const KXGeoPolyLine2DList& polyline);
    explicit KXGeoBoundingBox2D(const KXGeoPolyLine2DArray& polyline);

    // Copies take the set flag, and the corners only from a set box: an unset copy keeps (0, 0),
    // an unset source of an assignment leaves this box's corners as they were.
    KXGeoBoundingBox2D(const KXGeoBoundingBox2D& box);
    KXGeoBoundingBox2D& operator=(const KXGeoBoundingBox2D& box);
    void Copy(const KXGeoBoundingBox2D& box) { *this = box; }
    void Destroy() {}

    // Clears the set flag; the corners stay.
    void Reset() { mbSomewhere = false; }
    // Stores the corners without reordering and sets the box; answers whether they are ordered.
    bool Set(const KXGeoPoint2D& a, const KXGeoPoint2D& b);
    bool IsSomewhere() const { return mbSomewhere; }
    // True for an unset box, else whether the corners are ordered.
    bool IsOK() const { return !mbSomewhere || IsOrdered(); }
    const KXGeoPoint2D& GetTopLeft() const { return mTopLeft; }
    const KXGeoPoint2D& GetBottomRight() const { return mBottomRight; }
    // The middle of the corners, set or not.
    KXGeoPoint2D GetCenter() const {
        return KXGeoPoint2D((mTopLeft.x + mBottomRight.x) / 2, (mTopLeft.y + mBottomRight.y) / 2);
    }

    // Grow to hold the shape; an unset box becomes the box of the first point.
    void Expand(const KXGeoPoint2D& p);
    // By the other box's corners, whether or not it is set.
    void Expand(const KXGeoBoundingBox2D& box);
    void Expand(const KXGeoSegment2D& segment);
    void Expand(const KXGeoPolyLine2DList& polyline);
    void Expand(const KXGeoPolyLine2DArray& polyline);

    // The moved box is always set; the assigning forms keep the flag.
    KXGeoBoundingBox2D operator+(const KXGeoVector2D& w) const;
    KXGeoBoundingBox2D operator-(const KXGeoVector2D& w) const;
    KXGeoBoundingBox2D& operator+=(const KXGeoVector2D& w);
    KXGeoBoundingBox2D& operator-=(const KXGeoVector2D& w);
    // Scales the corners about the origin; keeps the flag.
    KXGeoBoundingBox2D& operator*=(float f);
    // Compares the corners only, exactly.
    bool operator==(const KXGeoBoundingBox2D& box) const {
        return mTopLeft == box.mTopLeft && mBottomRight == box.mBottomRight;
    }
    bool operator!=(const KXGeoBoundingBox2D& box) const { return !(*this == box); }

    // True when the shape certainly lies outside the box (false does not prove that they meet);
    // always true for an unset box.
    bool IsTriviallyRejected(const KXGeoBoundingBox2D& box) const;
    bool IsTriviallyRejected(const KXGeoSegment2D& segment) const;
    bool IsTriviallyRejected(const KXGeoHalfLine2D& halfLine) const;
    bool IsTriviallyRejected(const KXGeoLine2D& line) const;
    bool IsTriviallyRejected(const KXGeoPolyLine2DList& polyline) const;
    bool IsTriviallyRejected(const KXGeoPolyLine2DArray& polyline) const;
    bool IsTriviallyRejected(const KXGeoPolygon2DList& polygon) const;
    bool IsTriviallyRejected(const KXGeoPolygon2DArray& polygon) const;

    // x0 <= p.x < x1 and y0 <= p.y < y1 on a set box.
    bool IsBoxed(const KXGeoPoint2D& p) const {
        return mbSomewhere && mTopLeft.x <= p.x && p.x < mBottomRight.x && mTopLeft.y <= p.y && p.y < mBottomRight.y;
    }

    // The whole shape lies in the closed box.
    bool IsInside(const KXGeoPoint2D& p) const {
        return mbSomewhere && mTopLeft.x <= p.x && p.x <= mBottomRight.x && mTopLeft.y <= p.y && p.y <= mBottomRight.y;
    }
    bool IsInside(const KXGeoBoundingBox2D& box) const;
    bool IsInside(const KXGeoSegment2D& segment) const;
    // An empty polyline is inside every box, even an unset one.
    bool IsInside(const KXGeoPolyLine2DList& polyline) const;
    bool IsInside(const KXGeoPolyLine2DArray& polyline) const;

    // On one of the four edges; looks at the corners only, not at the set flag.
    bool IsOnBoundary(const KXGeoPoint2D& p) const;

    // The shape and the closed box share at least one point.
    bool IsIntersecting(const KXGeoPoint2D& p) const { return IsInside(p); }
    bool IsIntersecting(const KXGeoBoundingBox2D& box) const { return !IsTriviallyRejected(box); }
    bool IsIntersecting(const KXGeoLine2D& line) const;
    bool IsIntersecting(const KXGeoHalfLine2D& halfLine) const;
    bool IsIntersecting(const KXGeoSegment2D& segment) const;
    bool IsIntersecting(const KXGeoPolyLine2DList& polyline) const;
    bool IsIntersecting(const KXGeoPolyLine2DArray& polyline) const;
    // A box wholly inside the polygon meets it too.
    bool IsIntersecting(const KXGeoPolygon2DList& polygon) const;
    bool IsIntersecting(const KXGeoPolygon2DArray& polygon) const;

    // The indexes of the polyline's segments that meet the box, in increasing order.
    KXList<uint32_t> IntersectionIndexList(const KXGeoPolyLine2DList& polyline) const;
    KXList<uint32_t> IntersectionIndexList(const KXGeoPolyLine2DArray& polyline) const;
    KXList<uint32_t> MyIntersectionIndexList(const KXGeoPolyLine2DList& polyline) const;
    KXList<uint32_t> MyIntersectionIndexList(const KXGeoPolyLine2DArray& polyline) const;
    // The same for the polygon's edges, the closing edge (index Size() - 1) last.
    KXList<uint32_t> IntersectionIndexList(const KXGeoPolygon2DList& polygon) const;
    KXList<uint32_t> IntersectionIndexList(const KXGeoPolygon2DArray& polygon) const;

    // Clipping. The box is expected to be ordered; all comparisons with its corners are exact.
    //
    // The common part of the boxes; unset when there is none. Boxes that touch give a flat box.
    KXGeoBoundingBox2D Clip(const KXGeoBoundingBox2D& box) const;
    // Kind none, or the part inside as a segment (kind 4) running in the shape's direction; a shape
    // touching a corner gives a segment with two equal ends.
    KXGeoIntersection2D Clip(const KXGeoLine2D& line) const;
    KXGeoIntersection2D Clip(const KXGeoHalfLine2D& halfLine) const;
    KXGeoIntersection2D Clip(const KXGeoSegment2D& segment) const;
    // The part of the line between the parameters tmin and tmax (0 at its first point, 1 at its
    // second) inside the box; a bound below 0 or above 1 leaves that end free. The shape must have
    // passed the box's trivial rejection.
    KXGeoIntersection2D MyClip(const KXGeoLine2D& line, double tmin, double tmax) const;
    // The pieces of the polyline inside the box, in order, as list polylines.
    KXListAutoDelete<KXGeoPolyLine2DList*> Clip(const KXGeoPolyLine2DList& polyline) const;
    KXListAutoDelete<KXGeoPolyLine2DList*> Clip(const KXGeoPolyLine2DArray& polyline) const;
    // The polygon clipped to the box, in the polygon's direction, starting from its closing edge;
    // box corners that only repeat or spike along the boundary are removed, and an output of two
    // points or fewer is emptied. The list and array forms differ in the spike test: the list form
    // asks that the corner share an edge with each neighbour and the neighbours one with each
    // other, the array form only the latter. Reads the corners whether or not the box is set.
    void ClipAttached(const KXGeoPolygon2DList& polygon, KXGeoPolygon2DList& output) const;
    void ClipAttached(const KXGeoPolygon2DArray& polygon, KXGeoPolygon2DList& output) const;

    // The 17-byte record: x0, y0, x1, y1 as floats, then the set flag as one byte. False after a
    // report when a transfer fails.
    bool Serialize(KXFile& file);

private:
    bool IsOrdered() const { return mTopLeft.x <= mBottomRight.x && mTopLeft.y <= mBottomRight.y; }
    // Whether both points lie beyond the same edge of the box.
    bool AreBeyondOneEdge(const KXGeoPoint2D& a, const KXGeoPoint2D& b) const;
    // Whether the line through a and b meets the box: not every corner strictly on one side.
    bool IsLineMeeting(const KXGeoPoint2D& a, const KXGeoPoint2D& b) const;

    template <typename PolyLine> void ExpandBy(const PolyLine& polyline);
    template <typename PolyLine> bool IsPolyLineRejected(const PolyLine& polyline) const;
    template <typename PolyLine> bool IsPolyLineInside(const PolyLine& polyline) const;
    template <typename PolyLine> bool IsPolyLineMeeting(const PolyLine& polyline) const;
    template <typename PolyLine> KXList<uint32_t> MeetingSegments(const PolyLine& polyline) const;
    template <typename Polygon> bool IsPolygonRejected(const Polygon& polygon) const;
    template <typename Polygon> bool IsPolygonMeeting(const Polygon& polygon) const;
    template <typename Polygon> KXList<uint32_t> MeetingEdges(const Polygon& polygon) const;
    template <typename PolyLine> KXListAutoDelete<KXGeoPolyLine2DList*> ClipPolyLine(const PolyLine& polyline) const;
    template <typename Polygon>
    void ClipPolygon(const Polygon& polygon, KXGeoPolygon2DList& output, bool spikeByAllThree) const;

    KXGeoPoint2D mTopLeft;
    KXGeoPoint2D mBottomRight;
    bool mbSomewhere = false;
};
