#pragma once

#include <cstdint>

// A whole-pixel position on a surface.
struct KXDisPoint2D {
    int32_t x;
    int32_t y;
};
