// A diagnostic record of the map's debug displays: segments in map coordinates, each with its
// packed colour, and the patrol path it was made from (null for a box). The engine keeps them in
// the order they were added for the whole mission.
#pragma once

#include <cstdint>

#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

struct VLdisplayPolyLine {
    KXArray<KXGeoSegment2D> marraySegments;
    KXArray<uint16_t> marrayColours;
    const void* mpSource = nullptr;
};
