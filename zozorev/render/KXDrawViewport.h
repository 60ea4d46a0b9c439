// A locked view of one surface's pixels, filled by KXDrawManager::GetSurfaceViewport and valid
// until the matching ReleaseSurfaceViewport. Pixel (x, y) is the word at x + y * (pitch / 2).
#pragma once

#include <cstdint>

class KXGeoBoundingBox2D;
class KXGeoPoint2D;

class KXDrawViewport {
public:
    // The pixel's value; no bounds test.
    uint16_t GetPixel(uint16_t x, uint16_t y) const { return mpPixels[x + y * (mulPitch / 2)]; }
    // The pixel under the point, its coordinates truncated; no bounds test.
    uint16_t* operator[](const KXGeoPoint2D& point) const;
    // Sets the pixels of the box (the whole view without one) to 0; the box is clipped to the view.
    bool Clear(const KXGeoBoundingBox2D* box);

    uint32_t mulHandle = 0;  // 0 when the screen was asked for as handle 1
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
    uint32_t mulPitch = 0;  // bytes per row
    uint16_t muPixelMode = 0;
    uint16_t muColorKey = 0;
    uint16_t* mpPixels = nullptr;
    uint32_t mulLocked = 0;
};
