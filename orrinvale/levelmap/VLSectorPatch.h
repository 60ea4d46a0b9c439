// A sector of a switchable patch: its area, or the sectors that stand for its two states.
#pragma once

#include "orrinvale/levelmap/VLSector.h"

class VLPatch;

class VLSectorPatch : public VLSector {
public:
    // Kind 0x4 (the patch reader sets 0x44, 0x42, 0x184 or 0x84); the patch (not owned).
    explicit VLSectorPatch(VLPatch* owner = nullptr) : VLSector(VLsectorTypePatch), mpOwner(owner) {}

    VLPatch* mpOwner;
};
