/*
 * Turns a map segment into screen coordinates by clipping it to the view first, then shifting and
 * scaling what is left.
 */
#include "orrinvale/levelmap/VLDebugDrawing.h"

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

bool VLSegmentToScreen(const KXGeoSegment2D& segment, const KXGeoBoundingBox2D& view, float zoom, KXGeoPoint2D& p,
                       KXGeoPoint2D& q) {
    const KXGeoIntersection2D clipped = view.Clip(segment);
    if (clipped.GetType() != KXGeoIntersectionSegment) return false;
    // With the corner at (100, 50) and zoom 2, the map point (130, 70) becomes (30, 20) and then
    // (60, 40).
    const KXGeoPoint2D& corner = view.GetTopLeft();
    const KXGeoSegment2D& inside = clipped.GetSegment();
    p = KXGeoPoint2D(inside.GetFirstPoint().x - corner.x, inside.GetFirstPoint().y - corner.y);
    q = KXGeoPoint2D(inside.GetSecondPoint().x - corner.x, inside.GetSecondPoint().y - corner.y);
    if (zoom != 1.0f) {
        p = KXGeoPoint2D(p.x * zoom, p.y * zoom);
        q = KXGeoPoint2D(q.x * zoom, q.y * zoom);
    }
    return true;
}
