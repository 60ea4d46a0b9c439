// A whole-pixel box. Right and bottom lie one past the last column and row.
#pragma once

#include <cstdint>

#include "zozorev/render/KXDisPoint2D.h"

class KXGeoBoundingBox2D;

struct KXDisBox2D {
    // An inverted box that the first Expand turns into a real one.
    KXDisBox2D() : left(32767), right(-32767), top(32767), bottom(-32767) {}
    // The pixels the float box touches: its corners truncated, right and bottom one further.
    explicit KXDisBox2D(const KXGeoBoundingBox2D& box);
    // Corners as given, in the order x0, y0, x1, y1.
    KXDisBox2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : left(x0), right(x1), top(y0), bottom(y1) {}

    int32_t GetWidth() const { return right - left; }
    int32_t GetHeight() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }

    // Grows to hold the pixel, or the other box.
    void Expand(int32_t x, int32_t y);
    void Expand(const KXDisPoint2D& point) { Expand(point.x, point.y); }
    void Expand(const KXDisBox2D& box);
    void Expand(KXDisBox2D& result, const KXDisBox2D& box) const;
    // The intersection; an empty one comes out inverted.
    void Clip(const KXDisBox2D& box);
    void Clip(KXDisBox2D& result, const KXDisBox2D& box) const;

    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};
