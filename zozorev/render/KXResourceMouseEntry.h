#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

// What a cursor resource tells besides its frames.
struct KXResourceMouseEntry {
    KXGeoPoint2D mHotSpot;
    uint16_t muFlags = 0;        // stored as read; the low four bits are the drawing mode
    uint16_t muFrameLength = 0;  // in 25-millisecond steps per frame
};
