// The map-to-screen step shared by the debug drawings of level objects.
#pragma once

class KXGeoBoundingBox2D;
class KXGeoPoint2D;
class KXGeoSegment2D;

// The screen ends of a map segment: the part of it inside the view box, moved by minus the box's
// top-left corner, multiplied by the zoom unless the zoom is exactly 1. False when no part of it
// lies in view.
bool VLSegmentToScreen(const KXGeoSegment2D& segment, const KXGeoBoundingBox2D& view, float zoom, KXGeoPoint2D& p,
                       KXGeoPoint2D& q);
