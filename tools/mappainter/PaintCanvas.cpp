/*
 * Supplies the number work beneath the painter: repeatable noise, the edge crossings from which
 * polygons are filled, the packing of the picture into 16-bit pixels, and a distance map. Fractal
 * layers Smooth, which blends four Hash values, so one seed settles all three. Crossings hands
 * FillPolygon a sorted list that it takes in pairs, row by row. DistanceTo stands apart and
 * touches no canvas.
 */
#include "tools/mappainter/PaintCanvas.h"

#include <algorithm>
#include <cmath>

namespace mappainter {

float Noise::Hash(int32_t x, int32_t y, uint32_t channel) const {
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflowing products
    // give the same bits everywhere.
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^
                 (mSeed + channel * 0x27D4EB2Fu) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the top 24 bits are kept: a float holds them exactly, so the largest result is 16777215
    // / 16777216 and 1.0 is never reached.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float Noise::Smooth(float x, float y, float cell, uint32_t channel) const {
    const float fx = x / cell, fy = y / cell;
    // floor, not a cast, keeps the cells even across zero: x = -1 with cell 4 lies in cell -1 at
    // 0.75.
    const float ix = std::floor(fx), iy = std::floor(fy);
    float tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const int32_t cx = static_cast<int32_t>(ix), cy = static_cast<int32_t>(iy);
    const float a = Hash(cx, cy, channel), b = Hash(cx + 1, cy, channel);
    const float c = Hash(cx, cy + 1, channel), d = Hash(cx + 1, cy + 1, channel);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Noise::Fractal(float x, float y, float cell, uint32_t channel) const {
    // The weights add up to 1, which keeps the range of Smooth. A call uses channel to channel +
    // 2, so unrelated patterns need channels at least 3 apart.
    return Smooth(x, y, cell, channel) * 0.55f + Smooth(x, y, cell * 0.5f, channel + 1) * 0.3f +
           Smooth(x, y, cell * 0.25f, channel + 2) * 0.15f;
}

Canvas::Canvas(int32_t width, int32_t height)
    : mWidth(width < 1 ? 1 : width), mHeight(height < 1 ? 1 : height),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 3) {}

float Canvas::SquareRoot(float value) { return value > 0.0f ? std::sqrt(value) : 0.0f; }

void Canvas::Crossings(const std::vector<Point>& polygon, float y, std::vector<float>& crossings) {
    crossings.clear();
    const size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % count];
        // An edge owns its upper end but not its lower one, so a vertex on the row is counted once
        // where the outline passes through, and the count stays even. Level edges never match,
        // which keeps the division below from dividing by zero.
        if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
            crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
    }
    std::sort(crossings.begin(), crossings.end());
}

std::vector<uint16_t> Canvas::ToRGB565() const {
    std::vector<uint16_t> out(mPixels.size() / 3);
    // Rounded to the nearest level of 5 and 6 bits.
    for (size_t i = 0; i < out.size(); ++i) {
        // A red of 128 gives (3968 + 127) / 255 = 16, and 255 gives 31, the most that 5 bits hold.
        const uint32_t r = (mPixels[i * 3] * 31u + 127u) / 255u;
        const uint32_t g = (mPixels[i * 3 + 1] * 63u + 127u) / 255u;
        const uint32_t b = (mPixels[i * 3 + 2] * 31u + 127u) / 255u;
        out[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
    return out;
}

std::vector<uint16_t> DistanceTo(const std::vector<uint8_t>& mask, int32_t width, int32_t height, uint16_t limit) {
    // Distances are held in thirds of a pixel. The ceiling of 60000 leaves room for a step of 4
    // within 16 bits, so a limit above 20000 acts as 20000.
    const uint32_t cap = std::min<uint32_t>(static_cast<uint32_t>(limit) * 3, 60000u);
    std::vector<uint16_t> d(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint16_t>(mask[i] != 0 ? 0 : cap);
    const auto at = [&](int32_t x, int32_t y) -> uint16_t& { return d[static_cast<size_t>(y) * width + x]; };
    // This pass carries distances right and down, the next one left and up. A pixel two right and
    // one down of a set one gets 3 + 4 = 7, returned as 7 / 3 = 2.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v = at(x, y);
            if (v == 0) continue;
            if (x > 0) v = std::min<uint32_t>(v, at(x - 1, y) + 3u);
            if (y > 0) {
                v = std::min<uint32_t>(v, at(x, y - 1) + 3);
                if (x > 0) v = std::min<uint32_t>(v, at(x - 1, y - 1) + 4);
                if (x + 1 < width) v = std::min<uint32_t>(v, at(x + 1, y - 1) + 4);
            }
            at(x, y) = static_cast<uint16_t>(v);
        }
    }
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = width - 1; x >= 0; --x) {
            uint32_t v = at(x, y);
            if (v == 0) continue;
            if (x + 1 < width) v = std::min<uint32_t>(v, at(x + 1, y) + 3);
            if (y + 1 < height) {
                v = std::min<uint32_t>(v, at(x, y + 1) + 3);
                if (x + 1 < width) v = std::min<uint32_t>(v, at(x + 1, y + 1) + 4);
                if (x > 0) v = std::min<uint32_t>(v, at(x - 1, y + 1) + 4);
            }
            at(x, y) = static_cast<uint16_t>(v);
        }
    }
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint16_t>(std::min<uint32_t>(d[i], cap) / 3);
    return d;
}

}  // namespace mappainter
