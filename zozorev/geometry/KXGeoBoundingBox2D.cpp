/*
 * Keeps an axis-aligned box as its lowest and highest corner and tests it against lines,
 * half-lines, segments, polylines and polygons. A flag tells whether the box covers anything yet;
 * the corners have a meaning only while it is set. An intersection test first rejects shapes
 * beyond one edge, then accepts end points inside, and last compares the sides on which the
 * corners lie. Polylines are handled segment by segment and polygons add the closing edge, through
 * templates shared by the list and array forms.
 */
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

#include <algorithm>

#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"
#include "zozorev/geometry/KXGeoRecord.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

namespace {

const char* const Source = "zozorev/KXGeoBoundingBox2D";

}  // namespace

// Width and height may be negative: x = 10 with width -4 spans 6 to 10. Sorting here keeps the
// corner order that the tests rely on.
KXGeoBoundingBox2D::KXGeoBoundingBox2D(const KXGeoPoint2D& p, float width, float height)
    : mTopLeft(std::min(p.x, p.x + width), std::min(p.y, p.y + height)),
      mBottomRight(std::max(p.x, p.x + width), std::max(p.y, p.y + height)),
      mbSomewhere(true) {}

KXGeoBoundingBox2D::KXGeoBoundingBox2D(const KXGeoSegment2D& segment) { Expand(segment); }

KXGeoBoundingBox2D::KXGeoBoundingBox2D(const KXGeoPolyLine2DList& polyline) { ExpandBy(polyline); }

KXGeoBoundingBox2D::KXGeoBoundingBox2D(const KXGeoPolyLine2DArray& polyline) { ExpandBy(polyline); }

// The corners are copied only from a set box, as those of an unset one mean nothing.
KXGeoBoundingBox2D::KXGeoBoundingBox2D(const KXGeoBoundingBox2D& box) : mbSomewhere(box.mbSomewhere) {
    if (box.mbSomewhere) {
        mTopLeft = box.mTopLeft;
        mBottomRight = box.mBottomRight;
    }
}

KXGeoBoundingBox2D& KXGeoBoundingBox2D::operator=(const KXGeoBoundingBox2D& box) {
    if (&box != this) {
        mbSomewhere = box.mbSomewhere;
        // Assigning an unset box leaves the old corners in place with the flag off; the next
        // Expand by a point overwrites them.
        if (box.mbSomewhere) {
            mTopLeft = box.mTopLeft;
            mBottomRight = box.mBottomRight;
        }
    }
    return *this;
}

// Stores the points as given, without sorting them, and the box is changed whatever the result.
// Pass the lower coordinates in a and the higher in b.
bool KXGeoBoundingBox2D::Set(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    mTopLeft = a;
    mBottomRight = b;
    mbSomewhere = true;
    return IsOrdered();
}

// The first point becomes both corners, later ones only push them outwards: (3, 5) and then (1, 7)
// give (1, 5) to (3, 7).
void KXGeoBoundingBox2D::Expand(const KXGeoPoint2D& p) {
    if (!mbSomewhere || mTopLeft.x > p.x) mTopLeft.x = p.x;
    if (!mbSomewhere || mBottomRight.x < p.x) mBottomRight.x = p.x;
    if (!mbSomewhere || mTopLeft.y > p.y) mTopLeft.y = p.y;
    if (!mbSomewhere || mBottomRight.y < p.y) mBottomRight.y = p.y;
    // Set last, because the four tests above must all see the old state.
    mbSomewhere = true;
}

void KXGeoBoundingBox2D::Expand(const KXGeoBoundingBox2D& box) {
    Expand(box.mTopLeft);
    Expand(box.mBottomRight);
}

void KXGeoBoundingBox2D::Expand(const KXGeoSegment2D& segment) {
    Expand(segment.GetFirstPoint());
    Expand(segment.GetSecondPoint());
}

void KXGeoBoundingBox2D::Expand(const KXGeoPolyLine2DList& polyline) { ExpandBy(polyline); }

void KXGeoBoundingBox2D::Expand(const KXGeoPolyLine2DArray& polyline) { ExpandBy(polyline); }

// An empty polyline adds no point, so an unset box stays unset.
template <typename PolyLine>
void KXGeoBoundingBox2D::ExpandBy(const PolyLine& polyline) {
    const uint32_t count = polyline.Size();
    for (uint32_t i = 0; i < count; ++i) {
        Expand(polyline.Get(i));
    }
}

KXGeoBoundingBox2D KXGeoBoundingBox2D::operator+(const KXGeoVector2D& w) const {
    return KXGeoBoundingBox2D(mTopLeft + w, mBottomRight + w);
}

KXGeoBoundingBox2D KXGeoBoundingBox2D::operator-(const KXGeoVector2D& w) const {
    return KXGeoBoundingBox2D(mTopLeft - w, mBottomRight - w);
}

// Moves both corners alike, so the size stays, and leaves the flag alone.
KXGeoBoundingBox2D& KXGeoBoundingBox2D::operator+=(const KXGeoVector2D& w) {
    mTopLeft += w;
    mBottomRight += w;
    return *this;
}

KXGeoBoundingBox2D& KXGeoBoundingBox2D::operator-=(const KXGeoVector2D& w) {
    mTopLeft -= w;
    mBottomRight -= w;
    return *this;
}

// Scales about the origin and not the box's centre: (2, 2) to (4, 4) times 2 becomes (4, 4) to (8,
// 8). A factor of 0 or more keeps the corners in order.
KXGeoBoundingBox2D& KXGeoBoundingBox2D::operator*=(float f) {
    mTopLeft.x *= f;
    mTopLeft.y *= f;
    mBottomRight.x *= f;
    mBottomRight.y *= f;
    return *this;
}

bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoBoundingBox2D& box) const {
    if (!mbSomewhere || !box.mbSomewhere) {
        return true;
    }
    // For two boxes with ordered corners this is exact: if no edge separates them, they overlap or
    // touch.
    return AreBeyondOneEdge(box.mTopLeft, box.mBottomRight);
}

// True proves a miss, but false proves nothing. Against the box (0, 0) to (1, 1), the segment (-1,
// 1) to (1, 3) is not rejected although it passes the corner (0, 1) by.
bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoSegment2D& segment) const {
    if (!mbSomewhere) {
        return true;
    }
    return AreBeyondOneEdge(segment.GetFirstPoint(), segment.GetSecondPoint());
}

// Both points must lie beyond the same edge. The comparisons are strict, so a point on an edge is
// not beyond it and touching counts as meeting.
bool KXGeoBoundingBox2D::AreBeyondOneEdge(const KXGeoPoint2D& a, const KXGeoPoint2D& b) const {
    return (a.x < mTopLeft.x && b.x < mTopLeft.x) || (a.x > mBottomRight.x && b.x > mBottomRight.x) ||
           (a.y < mTopLeft.y && b.y < mTopLeft.y) || (a.y > mBottomRight.y && b.y > mBottomRight.y);
}

bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoHalfLine2D& halfLine) const {
    if (!mbSomewhere) {
        return true;
    }
    // The origin beyond an edge, heading no nearer along that axis.
    const KXGeoPoint2D& a = halfLine.GetFirstPoint();
    const KXGeoPoint2D& b = halfLine.GetSecondPoint();
    return (a.x < mTopLeft.x && b.x <= a.x) || (a.x > mBottomRight.x && b.x >= a.x) ||
           (a.y < mTopLeft.y && b.y <= a.y) || (a.y > mBottomRight.y && b.y >= a.y);
}

// With a set box an oblique line is not rejected, however far away it runs; IsIntersecting settles
// it through the corners.
bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoLine2D& line) const {
    if (!mbSomewhere) {
        return true;
    }
    // Only a line parallel to an axis passing beside the box.
    const KXGeoPoint2D& a = line.GetFirstPoint();
    const KXGeoPoint2D& b = line.GetSecondPoint();
    return (a.x == b.x && (a.x < mTopLeft.x || a.x > mBottomRight.x)) ||
           (a.y == b.y && (a.y < mTopLeft.y || a.y > mBottomRight.y));
}

bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoPolyLine2DList& polyline) const { return IsPolyLineRejected(polyline); }

bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoPolyLine2DArray& polyline) const { return IsPolyLineRejected(polyline); }

// Each segment is tested by itself, so a chain that bends round the box can be rejected though no
// single edge has all its points beyond it.
template <typename PolyLine>
bool KXGeoBoundingBox2D::IsPolyLineRejected(const PolyLine& polyline) const {
    const uint32_t count = polyline.Size();
    if (!mbSomewhere || count == 0) {
        return true;
    }
    // A single point has no segment to test, so its position alone decides.
    if (count == 1) {
        return !IsInside(polyline.Get(0));
    }
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (!IsTriviallyRejected(polyline.GetSegment(i))) {
            return false;
        }
    }
    return true;
}

// The two corners suffice, since the other two share their coordinates.
bool KXGeoBoundingBox2D::IsInside(const KXGeoBoundingBox2D& box) const {
    return mbSomewhere && box.mbSomewhere && IsInside(box.mTopLeft) && IsInside(box.mBottomRight);
}

// A box is convex, so a segment with both ends inside can't leave it between them.
bool KXGeoBoundingBox2D::IsInside(const KXGeoSegment2D& segment) const {
    return IsInside(segment.GetFirstPoint()) && IsInside(segment.GetSecondPoint());
}

bool KXGeoBoundingBox2D::IsInside(const KXGeoPolyLine2DList& polyline) const { return IsPolyLineInside(polyline); }

bool KXGeoBoundingBox2D::IsInside(const KXGeoPolyLine2DArray& polyline) const { return IsPolyLineInside(polyline); }

template <typename PolyLine>
bool KXGeoBoundingBox2D::IsPolyLineInside(const PolyLine& polyline) const {
    const uint32_t count = polyline.Size();
    // Checked before the flag: an empty polyline counts as inside even an unset box.
    if (count == 0) {
        return true;
    }
    if (!mbSomewhere) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!IsInside(polyline.Get(i))) {
            return false;
        }
    }
    return true;
}

// Compares exactly, without tolerance. A point level with a vertical side needs only its y
// checked: this takes in the corners, and any other y puts it off the boundary.
bool KXGeoBoundingBox2D::IsOnBoundary(const KXGeoPoint2D& p) const {
    if (p.x == mTopLeft.x || p.x == mBottomRight.x) {
        return mTopLeft.y <= p.y && p.y <= mBottomRight.y;
    }
    if (p.y == mTopLeft.y || p.y == mBottomRight.y) {
        return mTopLeft.x <= p.x && p.x <= mBottomRight.x;
    }
    return false;
}

// Takes a and b as an endless line and looks at the sign of Det for each corner. The line misses
// the box only when all four corners lie strictly on one side, as they do for (-1, 1) to (1, 3)
// and the box (0, 0) to (1, 1).
bool KXGeoBoundingBox2D::IsLineMeeting(const KXGeoPoint2D& a, const KXGeoPoint2D& b) const {
    const KXGeoVector2D d = b - a;
    const KXGeoPoint2D corners[4] = {
        mTopLeft,
        KXGeoPoint2D(mBottomRight.x, mTopLeft.y),
        mBottomRight,
        KXGeoPoint2D(mTopLeft.x, mBottomRight.y),
    };
    const float first = d.Det(corners[0] - a, 1.0f);
    if (first == 0.0f) {
        return true;
    }
    for (int i = 1; i < 4; ++i) {
        const float side = d.Det(corners[i] - a, 1.0f);
        // Zero counts as a hit, so a line through just one corner meets the box.
        if (first > 0.0f ? side <= 0.0f : side >= 0.0f) {
            return true;
        }
    }
    return false;
}

bool KXGeoBoundingBox2D::IsIntersecting(const KXGeoLine2D& line) const {
    if (!mbSomewhere || IsTriviallyRejected(line)) {
        return false;
    }
    return IsLineMeeting(line.GetFirstPoint(), line.GetSecondPoint());
}

bool KXGeoBoundingBox2D::IsIntersecting(const KXGeoHalfLine2D& halfLine) const {
    if (!mbSomewhere || IsTriviallyRejected(halfLine)) {
        return false;
    }
    // An origin inside must be accepted here, as the argument for the line test below needs an
    // origin outside.
    if (IsInside(halfLine.GetFirstPoint())) {
        return true;
    }
    // The endless line is enough by now. The origin lies beyond some edge and the half-line was
    // not rejected, so it heads towards that edge, and a box met by the line must lie ahead.
    return IsLineMeeting(halfLine.GetFirstPoint(), halfLine.GetSecondPoint());
}

bool KXGeoBoundingBox2D::IsIntersecting(const KXGeoSegment2D& segment) const {
    if (!mbSomewhere || IsTriviallyRejected(segment)) {
        return false;
    }
    if (IsInside(segment.GetFirstPoint()) || IsInside(segment.GetSecondPoint())) {
        return true;
    }
    // Both ends are outside but not beyond the same edge. If the line met the box only past one
    // end, both ends would be beyond one edge and rejected already, so a meeting lies between
    // them.
    return IsLineMeeting(segment.GetFirstPoint(), segment.GetSecondPoint());
}

bool KXGeoBoundingBox2D::IsIntersecting(const KXGeoPolyLine2DList& polyline) const { return IsPolyLineMeeting(polyline); }

bool KXGeoBoundingBox2D::IsIntersecting(const KXGeoPolyLine2DArray& polyline) const { return IsPolyLineMeeting(polyline); }

template <typename PolyLine>
bool KXGeoBoundingBox2D::IsPolyLineMeeting(const PolyLine& polyline) const {
    const uint32_t count = polyline.Size();
    // Every point first, then every segment.
    for (uint32_t i = 0; i < count; ++i) {
        if (IsInside(polyline.Get(i))) {
            return true;
        }
    }
    // Written as i + 1 < count because count - 1 would wrap round to a huge number for an empty
    // polyline.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (IsIntersecting(polyline.GetSegment(i))) {
            return true;
        }
    }
    return false;
}

KXList<uint32_t> KXGeoBoundingBox2D::IntersectionIndexList(const KXGeoPolyLine2DList& polyline) const {
    return MeetingSegments(polyline);
}

KXList<uint32_t> KXGeoBoundingBox2D::IntersectionIndexList(const KXGeoPolyLine2DArray& polyline) const {
    return MeetingSegments(polyline);
}

// Gives the same list as IntersectionIndexList.
KXList<uint32_t> KXGeoBoundingBox2D::MyIntersectionIndexList(const KXGeoPolyLine2DList& polyline) const {
    return MeetingSegments(polyline);
}

KXList<uint32_t> KXGeoBoundingBox2D::MyIntersectionIndexList(const KXGeoPolyLine2DArray& polyline) const {
    return MeetingSegments(polyline);
}

// Index i names the segment from point i to point i + 1, and the indexes come in ascending order.
// An unset box meets nothing and gives an empty list.
template <typename PolyLine>
KXList<uint32_t> KXGeoBoundingBox2D::MeetingSegments(const PolyLine& polyline) const {
    KXList<uint32_t> indexes;
    const uint32_t count = polyline.Size();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (IsIntersecting(polyline.GetSegment(i))) {
            indexes.InsertLast(i);
        }
    }
    return indexes;
}

bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoPolygon2DList& polygon) const { return IsPolygonRejected(polygon); }

bool KXGeoBoundingBox2D::IsTriviallyRejected(const KXGeoPolygon2DArray& polygon) const { return IsPolygonRejected(polygon); }

template <typename Polygon>
bool KXGeoBoundingBox2D::IsPolygonRejected(const Polygon& polygon) const {
    // An unset box, an empty polygon and a single point are decided as a polyline's.
    const bool chainRejected = IsPolyLineRejected(polygon);
    const uint32_t count = polygon.Size();
    if (count < 2 || !chainRejected) {
        return chainRejected;
    }
    // The polyline test leaves out the edge between the last point and the first, so it is tested
    // here.
    return IsTriviallyRejected(KXGeoSegment2D(polygon.Get(0), polygon.Get(count - 1)));
}

bool KXGeoBoundingBox2D::IsIntersecting(const KXGeoPolygon2DList& polygon) const { return IsPolygonMeeting(polygon); }

bool KXGeoBoundingBox2D::IsIntersecting(const KXGeoPolygon2DArray& polygon) const { return IsPolygonMeeting(polygon); }

// Goes from the outline to the area: a box that no edge meets can still lie within the polygon.
// One corner then answers for the whole box, because reaching the other side would mean crossing
// an edge.
template <typename Polygon>
bool KXGeoBoundingBox2D::IsPolygonMeeting(const Polygon& polygon) const {
    const uint32_t count = polygon.Size();
    if (count < 2) {
        return count == 1 && IsInside(polygon.Get(0));
    }
    if (IsPolyLineMeeting(polygon) || IsIntersecting(KXGeoSegment2D(polygon.Get(0), polygon.Get(count - 1)))) {
        return true;
    }
    // No edge meets the box: it lies wholly inside the polygon or outside it.
    return polygon.IsInside(mTopLeft);
}

KXList<uint32_t> KXGeoBoundingBox2D::IntersectionIndexList(const KXGeoPolygon2DList& polygon) const {
    return MeetingEdges(polygon);
}

KXList<uint32_t> KXGeoBoundingBox2D::IntersectionIndexList(const KXGeoPolygon2DArray& polygon) const {
    return MeetingEdges(polygon);
}

// Index count - 1 stands for the closing edge, so a triangle can give 0, 1 and 2. Adding it last
// keeps the list ascending.
template <typename Polygon>
KXList<uint32_t> KXGeoBoundingBox2D::MeetingEdges(const Polygon& polygon) const {
    KXList<uint32_t> indexes = MeetingSegments(polygon);
    const uint32_t count = polygon.Size();
    if (count >= 2 && IsIntersecting(polygon.GetSegment(count - 1))) {
        indexes.InsertLast(count - 1);
    }
    return indexes;
}

// The same calls save and load, so their order is the stored layout: the four coordinates, then
// the flag. If only the flag fails to load, the corners have already been through their own step.
bool KXGeoBoundingBox2D::Serialize(KXFile& file) {
    if (!KXGeoRecord::SerializeFloats(file, {&mTopLeft.x, &mTopLeft.y, &mBottomRight.x, &mBottomRight.y}, Source, __LINE__)) {
        return false;
    }
    if (file.Serialize(&mbSomewhere, 4) < 0) {
        return KXGeoRecord::ReportFailure(file, Source, __LINE__);
    }
    return true;
}
