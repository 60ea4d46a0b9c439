// Building shapes from point lists and describing results as text, so that a table of cases
// can state the exact expected answer, order of points included.
#pragma once

#include "zozorev/geometry/KXGeoIntersection2D.h"

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace geotest {

// A line through two points (braces alone could also name a point and a direction).
inline KXGeoLine2D Ln(const KXGeoPoint2D& a, const KXGeoPoint2D& b) { return KXGeoLine2D(a, b); }

template <typename Shape>
Shape Make(std::initializer_list<KXGeoPoint2D> points) {
    Shape shape;
    for (const KXGeoPoint2D& p : points) shape.AddLast(p);
    return shape;
}

// The shape's points in order.
template <typename Shape>
std::vector<KXGeoPoint2D> PointsOf(const Shape& shape) {
    std::vector<KXGeoPoint2D> points;
    for (uint32_t i = 0; i < shape.Size(); ++i) points.push_back(shape.Get(i));
    return points;
}

// "(x,y)" with the shortest decimal forms, e.g. "(7.5,0)"; -0 shows as 0, which it equals.
inline std::string Text(const KXGeoPoint2D& p) {
    std::ostringstream out;
    out << '(' << p.x + 0.0f << ',' << p.y + 0.0f << ')';
    return out.str();
}

inline std::string Text(uint32_t index) { return std::to_string(index); }

// The points in order, "(0,0) (1,0)".
template <typename Shape>
std::string Text(const Shape& shape) {
    std::string text;
    for (uint32_t i = 0; i < shape.Size(); ++i) text += (i ? " " : "") + Text(shape.Get(i));
    return text;
}

inline std::string Text(const KXGeoSegment2D& s) { return Text(s.GetFirstPoint()) + "-" + Text(s.GetSecondPoint()); }

inline std::string Text(const KXGeoIntersection2D& r) {
    switch (r.GetType()) {
    case KXGeoIntersectionNone:
        return "none";
    case KXGeoIntersectionPoint:
        return "point " + Text(r.GetPoint());
    case KXGeoIntersectionLine:
        return "line " + Text(KXGeoSegment2D(r.GetLine()));
    case KXGeoIntersectionHalfLine:
        return "half-line " + Text(KXGeoSegment2D(r.GetHalfLine()));
    case KXGeoIntersectionSegment:
        return "segment " + Text(r.GetSegment());
    case KXGeoIntersectionPolyLine:
        return "polyline " + Text(r.GetPolyLine());
    default:
        return "polygon " + Text(r.GetPolygon());
    }
}

// The elements of a list, separated by " | ".
template <typename T>
std::string Text(const KXList<T>& list) {
    std::string text;
    for (int32_t k = 0; k < list.GetSize(); ++k) text += (k ? " | " : "") + Text(list[k]);
    return text;
}

template <typename T>
std::string Text(const KXList<T*>& list) {
    std::string text;
    for (int32_t k = 0; k < list.GetSize(); ++k) text += (k ? " | " : "") + Text(*list[k]);
    return text;
}

template <typename T>
std::string Text(const KXListAutoDelete<T*>& list) {
    return Text(static_cast<const KXList<T*>&>(list));
}

}  // namespace geotest
