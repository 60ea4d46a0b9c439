#pragma once

#include <cstdint>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoVector2D.h"

// counterpart in hot loops; the float constructor truncates toward zero.
struct KXDisVector2D {
    KXDisVector2D() = default;
    KXDisVector2D(int32_t px, int32_t py) : x(px), y(py) {}
    explicit KXDisVector2D(const KXGeoVector2D& v) : x(KXFloatToInt<int32_t>(v.x)), y(KXFloatToInt<int32_t>(v.y)) {}

    int32_t x;
    int32_t y;
};
