// The mission engine as the view field reads it: the background picture and the ambiance from
// fields the test sets, and the boxes of the ground animations it was asked to prepare.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/pathfinding/VLViewFieldEngine.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

class ViewFieldEngineDouble : public VLViewFieldEngine {
public:
    uint32_t GetBackgroundSurface() const override { return mulBackgroundSurface; }
    uint32_t GetAmbiance() const override { return mulAmbiance; }
    void PrepareBackgroundAnimations(const KXGeoBoundingBox2D& box) override { mvectorPrepared.push_back(box); }

    uint32_t mulBackgroundSurface = 0xFFFFFFFF;
    uint32_t mulAmbiance = 1;
    std::vector<KXGeoBoundingBox2D> mvectorPrepared;
};
