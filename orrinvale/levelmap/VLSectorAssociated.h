// The sector that stands for a lift on another layer; the map's point lookup leads from it to its
// lift.
#pragma once

#include "orrinvale/levelmap/VLSector.h"

class VLSectorLift;

class VLSectorAssociated : public VLSector {
public:
    // Kind 0x400 (the lift readers set 0x440); the lift (not owned).
    explicit VLSectorAssociated(VLSectorLift* owner = nullptr) : VLSector(VLsectorTypeAssociated), mpOwner(owner) {}

    VLSectorLift* mpOwner;
};
