// A patch line: an edge of a patch's area, whose crossing switches the patch for playable
// characters.
#pragma once

#include "orrinvale/levelmap/VLLine.h"

class VLPatch;

class VLLinePatch : public VLLine {
public:
    // Kind 0x40, active.
    explicit VLLinePatch(VLPatch* patch = nullptr) : VLLine(VLlineTypePatch), mpPatch(patch) {}

    VLPatch* mpPatch;
};
