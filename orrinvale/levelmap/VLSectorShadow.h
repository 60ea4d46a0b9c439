// A shadow (light) sector, which darkens the view at night and in fog. Its centre and light point
// are prepared by the level map's finishing step on those ambiances only.
#pragma once

#include "orrinvale/levelmap/VLSector.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class VLSectorShadow : public VLSector {
public:
    // Kind 0x4000.
    VLSectorShadow() : VLSector(VLsectorTypeShadow) {}

    // The centre is the mean of the vertices; the light point lies 0.1 above the first active
    // floor plane of the centre's grid cell on the sector's layer whose polygon holds the centre,
    // as the 3-D point (x, y + h, h), or on the ground, (x, y, 0), without one; the mean radius is
    // the mean distance of the vertices from the centre. A sector without vertices is left as it is.
    void Initialize();

    float mfMeanRadius = 0.0f;
    KXGeoPoint2D mpointCentre;
    KXGeoVector3D mpoint3D;
};
