// What the map's marks (the selection mark, the map markers) share: one work surface the size of
// their largest frame, and a sprite centred on its point.
#pragma once

#include <cstdint>

#include "orrinvale/mapview/VLSprite.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace VLMarkSprite {

constexpr uint32_t kNoSurface = 0xFFFFFFFF;

// The surface made anew at width x height (none for an empty size, or without a draw manager), and
// the sprite's offset and move box centred on its point.
inline void SizeSurface(VLSprite& sprite, KXDrawManager* manager, uint32_t& surface, uint16_t width,
                        uint16_t height) {
    if (surface != kNoSurface && manager != nullptr) manager->DeleteSurface(surface);
    surface = kNoSurface;
    if (width != 0 && height != 0 && manager != nullptr) surface = manager->CreateSurface(width, height, 0, false);
    const KXGeoVector2D half(width / 2, height / 2);
    sprite.mvSpriteOffset = half;
    sprite.mboxMove = KXGeoBoundingBox2D(KXGeoPoint2D(0.0f, 0.0f) - half, KXGeoPoint2D(0.0f, 0.0f) + half);
}

}  // namespace VLMarkSprite
