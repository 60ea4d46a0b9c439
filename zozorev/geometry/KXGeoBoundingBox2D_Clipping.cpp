#include "zozorev/geometry/KXGeoBoundingBox2D.h"

#include <algorithm>
#include <cfloat>
#include <memory>

#include "zozorev/geometry/KXGeoIntersection2D.h"

namespace {

constexpr double Unbounded = FLT_MAX;

// The box edges a point lies on: top 0x01, right 0x02, bottom 0x04, left 0x08, and 0x10 at a
// corner. x0 is tested before x1 and y0 before y1, so a flat box codes by its left or top edge.
enum : uint8_t { OnTop = 0x01, OnRight = 0x02, OnBottom = 0x04, OnLeft = 0x08, AtCorner = 0x10, OnAnEdge = 0x0F };

uint8_t EdgeCode(const KXGeoPoint2D& p, const KXGeoPoint2D& topLeft, const KXGeoPoint2D& bottomRight) {
    uint8_t code = 0;
    if (p.x == topLeft.x) {
        code |= OnLeft;
    } else if (p.x == bottomRight.x) {
        code |= OnRight;
    }
    if (p.y == topLeft.y) {
        code |= OnTop;
    } else if (p.y == bottomRight.y) {
        code |= OnBottom;
    }
    if ((code & (OnLeft | OnRight)) != 0 && (code & (OnTop | OnBottom)) != 0) {
        code |= AtCorner;
    }
    return code;
}

// The bounded end of an axis-parallel shape, brought into [low, high].
float Clamp(float v, float low, float high) { return v < low ? low : v > high ? high : v; }

// start + t d, the product rounded to single precision before the sum.
float Along(float start, double t, float d) { return start + static_cast<float>(t * d); }

}  // namespace

KXGeoBoundingBox2D KXGeoBoundingBox2D::Clip(const KXGeoBoundingBox2D& box) const {
    KXGeoBoundingBox2D common(box);
    if (!mbSomewhere || !box.mbSomewhere || IsTriviallyRejected(box)) {
        common.Reset();
        return common;
    }
    common.mTopLeft = KXGeoPoint2D(std::max(mTopLeft.x, box.mTopLeft.x), std::max(mTopLeft.y, box.mTopLeft.y));
    common.mBottomRight =
        KXGeoPoint2D(std::min(mBottomRight.x, box.mBottomRight.x), std::min(mBottomRight.y, box.mBottomRight.y));
    return common;
}

KXGeoIntersection2D KXGeoBoundingBox2D::Clip(const KXGeoLine2D& line) const {
    return IsTriviallyRejected(line) ? KXGeoIntersection2D() : MyClip(line, -Unbounded, Unbounded);
}

KXGeoIntersection2D KXGeoBoundingBox2D::Clip(const KXGeoHalfLine2D& halfLine) const {
    return IsTriviallyRejected(halfLine) ? KXGeoIntersection2D() : MyClip(halfLine, 0.0, Unbounded);
}

KXGeoIntersection2D KXGeoBoundingBox2D::Clip(const KXGeoSegment2D& segment) const {
    return IsTriviallyRejected(segment) ? KXGeoIntersection2D() : MyClip(segment, 0.0, 1.0);
}

KXGeoIntersection2D KXGeoBoundingBox2D::MyClip(const KXGeoLine2D& line, double tmin, double tmax) const {
    const KXGeoPoint2D& p1 = line.GetFirstPoint();
    const KXGeoPoint2D& p2 = line.GetSecondPoint();
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    const bool freeStart = tmin < 0.0;
    const bool freeEnd = tmax > 1.0;

    // An axis-parallel shape keeps its constant coordinate; its free ends run to the box's edges
    // and its bounded ends are brought into the box.
    auto axisParallel = [&](float from, float to, float low, float high, float& start, float& end) {
        const bool moving = from != to;
        start = freeStart && moving ? (from < to ? low : high) : Clamp(from, low, high);
        end = freeEnd && moving ? (from < to ? high : low) : Clamp(to, low, high);
    };
    if (dx == 0.0f) {
        KXGeoPoint2D a(p1.x, 0.0f);
        KXGeoPoint2D b(p2.x, 0.0f);
        axisParallel(p1.y, p2.y, mTopLeft.y, mBottomRight.y, a.y, b.y);
        return KXGeoIntersection2D(KXGeoSegment2D(a, b));
    }
    if (dy == 0.0f) {
        KXGeoPoint2D a(0.0f, p1.y);
        KXGeoPoint2D b(0.0f, p2.y);
        axisParallel(p1.x, p2.x, mTopLeft.x, mBottomRight.x, a.x, b.x);
        return KXGeoIntersection2D(KXGeoSegment2D(a, b));
    }

    // Liang-Barsky: each axis may raise t0 where the line enters the box and lower t1 where it
    // leaves. Candidates that could not move the bound are skipped.
    double t0 = tmin;
    double t1 = tmax;
    auto enter = [&](float start, float d, float low, float high) {
        if (d > 0.0f && (freeStart || start < low)) {
            t0 = std::max(t0, static_cast<double>(low - start) / d);
        } else if (d < 0.0f && (freeStart || start > high)) {
            t0 = std::max(t0, static_cast<double>(high - start) / d);
        }
    };
    auto leave = [&](float start, float end, float d, float low, float high) {
        if (d > 0.0f && (freeEnd || end > high)) {
            t1 = std::min(t1, static_cast<double>(high - start) / d);
        } else if (d < 0.0f && (freeEnd || end < low)) {
            t1 = std::min(t1, static_cast<double>(low - start) / d);
        }
    };
    enter(p1.x, dx, mTopLeft.x, mBottomRight.x);
    if (t0 <= tmax) {
        leave(p1.x, p2.x, dx, mTopLeft.x, mBottomRight.x);
    }
    if (t0 <= t1) {
        enter(p1.y, dy, mTopLeft.y, mBottomRight.y);
    }
    if (t0 <= t1) {
        leave(p1.y, p2.y, dy, mTopLeft.y, mBottomRight.y);
    }
    if (t0 > t1) {
        return KXGeoIntersection2D();
    }
    return KXGeoIntersection2D(KXGeoSegment2D(KXGeoPoint2D(Along(p1.x, t0, dx), Along(p1.y, t0, dy)),
                                              KXGeoPoint2D(Along(p1.x, t1, dx), Along(p1.y, t1, dy))));
}

KXListAutoDelete<KXGeoPolyLine2DList*> KXGeoBoundingBox2D::Clip(const KXGeoPolyLine2DList& polyline) const {
    return ClipPolyLine(polyline);
}

KXListAutoDelete<KXGeoPolyLine2DList*> KXGeoBoundingBox2D::Clip(const KXGeoPolyLine2DArray& polyline) const {
    return ClipPolyLine(polyline);
}

template <typename PolyLine>
KXListAutoDelete<KXGeoPolyLine2DList*> KXGeoBoundingBox2D::ClipPolyLine(const PolyLine& polyline) const {
    KXListAutoDelete<KXGeoPolyLine2DList*> pieces;
    const uint32_t count = polyline.Size();
    if (count == 0) {
        return pieces;
    }
    // A piece starts where the polyline enters the box, or at its first point when that is
    // inside, and ends where it leaves.
    std::unique_ptr<KXGeoPolyLine2DList> current;
    if (IsInside(polyline.Get(0))) {
        current = std::make_unique<KXGeoPolyLine2DList>(polyline.Get(0));
    }
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const KXGeoSegment2D segment = polyline.GetSegment(i);
        if (IsTriviallyRejected(segment)) {
            continue;
        }
        const KXGeoIntersection2D inside = MyClip(segment, 0.0, 1.0);
        if (inside.GetType() != KXGeoIntersectionSegment) {
            continue;
        }
        const KXGeoPoint2D& a = inside.GetSegment().GetFirstPoint();
        const KXGeoPoint2D& b = inside.GetSegment().GetSecondPoint();
        // A piece is also started when rounding has kept the previous segment out of the box.
        if (!current || !IsInside(segment.GetFirstPoint())) {
            current = std::make_unique<KXGeoPolyLine2DList>(a);
        }
        if (b != a) {
            current->AddLast(b);
        }
        if (!IsInside(segment.GetSecondPoint())) {
            pieces.InsertLast(current.release());
        }
    }
    if (current && IsInside(polyline.Get(count - 1)) && current->Size() > 0) {
        pieces.InsertLast(current.release());
    }
    return pieces;
}

void KXGeoBoundingBox2D::ClipAttached(const KXGeoPolygon2DList& polygon, KXGeoPolygon2DList& output) const {
    ClipPolygon(polygon, output, true);
}

void KXGeoBoundingBox2D::ClipAttached(const KXGeoPolygon2DArray& polygon, KXGeoPolygon2DList& output) const {
    ClipPolygon(polygon, output, false);
}

template <typename Polygon>
void KXGeoBoundingBox2D::ClipPolygon(const Polygon& polygon, KXGeoPolygon2DList& output, bool spikeByAllThree) const {
    output.Delete();
    output.Unclassify();
    const uint32_t count = polygon.Size();
    const float x0 = mTopLeft.x;
    const float y0 = mTopLeft.y;
    const float x1 = mBottomRight.x;
    const float y1 = mBottomRight.y;

    // Liang-Barsky polygon clipping with turning points: every edge, the closing one first, adds
    // the part of it inside the box, and a corner of the box where the polygon turns around it.
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& p = polygon.Get(i == 0 ? count - 1 : i - 1);
        const KXGeoPoint2D q = polygon.Get(i);
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        const bool rightwards = dx > 0.0f || (dx == 0.0f && p.x > x1);
        const bool downwards = dy > 0.0f || (dy == 0.0f && p.y > y1);
        const float xin = rightwards ? x0 : x1;
        const float xout = rightwards ? x1 : x0;
        const float yin = downwards ? y0 : y1;
        const float yout = downwards ? y1 : y0;

        const double toutx = dx != 0.0f ? static_cast<float>((xout - p.x) / dx)
                                        : (x0 <= p.x && p.x <= x1 ? Unbounded : -Unbounded);
        const double touty = dy != 0.0f ? static_cast<double>(yout - p.y) / dy
                                        : (y0 <= p.y && p.y <= y1 ? Unbounded : -Unbounded);
        const double tout1 = toutx < touty ? toutx : touty;
        const double tout2 = toutx < touty ? touty : toutx;
        if (tout2 <= 0.0) {
            continue;
        }
        const double tinx = dx != 0.0f ? static_cast<double>(xin - p.x) / dx : -Unbounded;
        const double tiny = dy != 0.0f ? static_cast<double>(yin - p.y) / dy : -Unbounded;
        const double tin2 = tinx < tiny ? tiny : tinx;

        if (tout1 < tin2) {
            // The edge passes the box by: the polygon turns around a corner.
            if (0.0 < tout1 && tout1 <= 1.0) {
                output.AddLast(tinx < tiny ? KXGeoPoint2D(xout, yin) : KXGeoPoint2D(xin, yout));
            }
        } else if (0.0 < tout1 && tin2 <= 1.0) {
            if (tin2 > 0.0) {
                output.AddLast(tinx > tiny ? KXGeoPoint2D(xin, Along(p.y, tinx, dy))
                                           : KXGeoPoint2D(Along(p.x, tiny, dx), yin));
            }
            if (tout1 < 1.0) {
                output.AddLast(toutx < touty ? KXGeoPoint2D(xout, Along(p.y, toutx, dy))
                                             : KXGeoPoint2D(Along(p.x, touty, dx), yout));
            } else {
                output.AddLast(q);
            }
        }
        if (0.0 < tout2 && tout2 <= 1.0) {
            output.AddLast(KXGeoPoint2D(xout, yout));
        }
    }

    // Remove the corners that repeat the next vertex or spike out and back along the boundary,
    // scanning again from the start after each removal.
    uint32_t size = output.Size();
    uint32_t i = 0;
    while (size > 2 && i < size) {
        const uint8_t code = EdgeCode(output.Get(i), mTopLeft, mBottomRight);
        if ((code & AtCorner) == 0) {
            ++i;
            continue;
        }
        const uint8_t before = EdgeCode(output.Get(i == 0 ? size - 1 : i - 1), mTopLeft, mBottomRight);
        const uint8_t after = EdgeCode(output.Get(i + 1 == size ? 0 : i + 1), mTopLeft, mBottomRight);
        const bool spike = (before & after & OnAnEdge) != 0 &&
                           (!spikeByAllThree || ((before & code & OnAnEdge) != 0 && (code & after & OnAnEdge) != 0));
        if (code == after || spike) {
            output.Delete(i);
            --size;
            i = 0;
        } else {
            ++i;
        }
    }
    if (size <= 2) {
        output.Delete();
    }
}
