// The map painter's canvas and its drawing kit: a picture of 8-bit colours (shaded in floating
// point), one pixel per map unit, with polygon filling by scan lines (each covered pixel handed to
// a shader), lines, discs, a seeded value noise and a distance transform. Everything is deterministic: the same
// calls with the same seed give the same pixels on every machine (no transcendental functions in
// the noise, single-precision arithmetic in a fixed order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mappainter {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Colour Mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour Scale(const Colour& a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Colour Shade(const Colour& a, float delta) { return {a.r + delta, a.g + delta, a.b + delta}; }
// A colour from 0xRRGGBB.
inline Colour Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
            static_cast<float>(rgb & 0xFF)};
}

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Seeded noise: a hash of a lattice point, and value noise smoothed between lattice points.
class Noise {
public:
    explicit Noise(uint32_t seed = 0) : mSeed(seed) {}
    // A value in [0, 1) for the integer point and a channel.
    float Hash(int32_t x, int32_t y, uint32_t channel = 0) const;
    // Value noise of the given cell size (pixels between lattice points), in [0, 1).
    float Smooth(float x, float y, float cell, uint32_t channel = 0) const;
    // Three octaves of Smooth from the cell size down, in [0, 1).
    float Fractal(float x, float y, float cell, uint32_t channel = 0) const;

private:
    uint32_t mSeed;
};

// A pixel of the canvas, kept in 8 bits per channel: read as a colour, written from one (rounded
// and clamped).
class PixelRef {
public:
    explicit PixelRef(uint8_t* rgb) : mRgb(rgb) {}
    operator Colour() const {
        return {static_cast<float>(mRgb[0]), static_cast<float>(mRgb[1]), static_cast<float>(mRgb[2])};
    }
    PixelRef& operator=(const Colour& c) {
        mRgb[0] = Channel(c.r);
        mRgb[1] = Channel(c.g);
        mRgb[2] = Channel(c.b);
        return *this;
    }

private:
    static uint8_t Channel(float v) {
        const float r = v + 0.5f;
        return r <= 0.0f ? 0 : (r >= 255.0f ? 255 : static_cast<uint8_t>(r));
    }
    uint8_t* mRgb;
};

class Canvas {
public:
    Canvas(int32_t width, int32_t height);

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    PixelRef At(int32_t x, int32_t y) { return PixelRef(&mPixels[(static_cast<size_t>(y) * mWidth + x) * 3]); }
    Colour At(int32_t x, int32_t y) const {
        const uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 3];
        return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }

    // Calls shade(x, y) for every pixel whose centre lies inside the polygon (even-odd rule).
    template <typename Shader>
    void FillPolygon(const std::vector<Point>& polygon, Shader shade) const {
        std::vector<float> crossings;
        if (polygon.size() < 3) return;
        float top = polygon[0].y, bottom = polygon[0].y;
        for (const Point& p : polygon) {
            top = p.y < top ? p.y : top;
            bottom = p.y > bottom ? p.y : bottom;
        }
        const int32_t first = ClampRow(static_cast<int32_t>(top) - 1);
        const int32_t last = ClampRow(static_cast<int32_t>(bottom) + 1);
        for (int32_t y = first; y <= last; ++y) {
            Crossings(polygon, static_cast<float>(y) + 0.5f, crossings);
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                int32_t from = static_cast<int32_t>(crossings[i] + 0.5f);
                int32_t to = static_cast<int32_t>(crossings[i + 1] + 0.5f);
                from = from < 0 ? 0 : from;
                to = to > mWidth ? mWidth : to;
                for (int32_t x = from; x < to; ++x) shade(x, y);
            }
        }
    }
    // Calls shade(x, y, distance) for every pixel within `radius` of the segment.
    template <typename Shader>
    void FillSegment(Point a, Point b, float radius, Shader shade) const {
        const int32_t x0 = ClampColumn(static_cast<int32_t>((a.x < b.x ? a.x : b.x) - radius) - 1);
        const int32_t x1 = ClampColumn(static_cast<int32_t>((a.x > b.x ? a.x : b.x) + radius) + 1);
        const int32_t y0 = ClampRow(static_cast<int32_t>((a.y < b.y ? a.y : b.y) - radius) - 1);
        const int32_t y1 = ClampRow(static_cast<int32_t>((a.y > b.y ? a.y : b.y) + radius) + 1);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length2 = dx * dx + dy * dy;
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f - a.x, py = static_cast<float>(y) + 0.5f - a.y;
                float t = length2 > 0.0f ? (px * dx + py * dy) / length2 : 0.0f;
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                const float ex = px - t * dx, ey = py - t * dy;
                const float d2 = ex * ex + ey * ey;
                if (d2 <= radius * radius) shade(x, y, SquareRoot(d2));
            }
        }
    }
    // Fills the rectangle [x0, x1) x [y0, y1), clipped.
    template <typename Shader>
    void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Shader shade) const {
        x0 = x0 < 0 ? 0 : x0;
        y0 = y0 < 0 ? 0 : y0;
        x1 = x1 > mWidth ? mWidth : x1;
        y1 = y1 > mHeight ? mHeight : y1;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) shade(x, y);
    }

    // Newton's square root, the same on every machine.
    static float SquareRoot(float value);

    // The 5-6-5 pixels, rounded and clamped.
    std::vector<uint16_t> ToRGB565() const;

private:
    int32_t ClampRow(int32_t y) const { return y < 0 ? 0 : (y >= mHeight ? mHeight - 1 : y); }
    int32_t ClampColumn(int32_t x) const { return x < 0 ? 0 : (x >= mWidth ? mWidth - 1 : x); }
    static void Crossings(const std::vector<Point>& polygon, float y, std::vector<float>& crossings);

    int32_t mWidth;
    int32_t mHeight;
    // Red, green and blue per pixel.
    std::vector<uint8_t> mPixels;
};

// The chamfer distance (3-4, in pixels) from every pixel to the nearest pixel where `mask` is set;
// 0 on set pixels, capped at `limit`.
std::vector<uint16_t> DistanceTo(const std::vector<uint8_t>& mask, int32_t width, int32_t height, uint16_t limit);

}  // namespace mappainter
