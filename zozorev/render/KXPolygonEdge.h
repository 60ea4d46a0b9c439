#pragma once

#include <cstdint>

// One non-horizontal edge of a polygon being filled by scanlines. Ends are whole pixels, the
// upper end first; x is the edge's position on the current scanline in 16.16 fixed point.
struct KXPolygonEdge {
    uint32_t mulDone = 0;  // 1 once the scanline has passed the lower end
    int32_t mlXTop = 0;
    int32_t mlYTop = 0;
    int32_t mlXBottom = 0;
    int32_t mlYBottom = 0;
    int64_t mllX = 0;
    int64_t mllSlope = 0;  // x change per scanline, truncated toward zero
};
