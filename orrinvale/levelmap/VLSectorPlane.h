// The floor sector of a raised floor: the top face of a sight obstacle as drawn on the map.
#pragma once

#include "orrinvale/levelmap/VLSector.h"

class VLSightObstacle;

class VLSectorPlane : public VLSector {
public:
    // Kind 0x20; the obstacle whose top face it is (not owned).
    explicit VLSectorPlane(VLSightObstacle* owner = nullptr) : VLSector(VLsectorTypePlane), mpOwner(owner) {}

    VLSightObstacle* mpOwner;
};
