#pragma once

#include <cstdint>

struct SDL_Surface;

// One entry of the draw manager's surface table.
struct KXDrawSurfaceInfo {
    SDL_Surface* mpSurface = nullptr;
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
    uint32_t mulColorKey = 0;  // a packed 16-bit pixel; keyed copies leave it out
    uint32_t mulLocked = 0;    // 1 while a viewport holds the surface
};
