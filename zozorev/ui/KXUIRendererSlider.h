// A tiled slider renderer. It draws nothing itself: it only works out the part of a tile picture
// that fits a tile of a given size.
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIRenderer.h"

class KXUIRendererSlider : public KXUIRenderer {
public:
    bool Render(KXResourceWidgetID) { return false; }
    bool RenderBackgnd() { return true; }
    // The part of the surface's picture, from its top-left corner, that fits a tile of that size.
    KXGeoBoundingBox2D PrepareTileBoundingBox(uint32_t surface, uint32_t width, uint32_t height) const;
};
