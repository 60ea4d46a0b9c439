// The thunders that the map view draws, as the engine keeps them: each record holds the frames it
// is still drawn on and the map point struck. The thunderbolt display walks them through this.
#pragma once

#include <cstdint>
#include <functional>

#include "zozorev/geometry/KXGeoPoint2D.h"

class VLThunderListInterface {
public:
    virtual ~VLThunderListInterface() = default;

    // Hands every record, in list order, its target and its frames left (which `refresh` may
    // change); a record for which `refresh` answers false is deleted, and the walk goes on with
    // the next one.
    virtual void RefreshThunders(const std::function<bool(const KXGeoPoint2D& target, int16_t& framesLeft)>& refresh) = 0;
};
