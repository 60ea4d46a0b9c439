// The mission script's natives that drive the camera. Only the placing of the camera exists so
// far; the other natives join with the script object.
#pragma once

#include "zozorev/geometry/KXGeoPoint2D.h"

class VLScript {
public:
    // The view origin that centres the map point in the running engine's view, kept inside the
    // map (the bottom band of 80 pixels is no map view); at zoom 0.5 on even coordinates. A map
    // narrower (lower) than the view gives (0, 0) and the zoom back to 1.
    static KXGeoPoint2D CheckLocationIsValidForCamera(const KXGeoPoint2D& point);
};
