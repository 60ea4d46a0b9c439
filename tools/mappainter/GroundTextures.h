// The map painter's textures: the colour of a surface at a map point, from the seeded noise. Each
// texture is a pure function of the point, so a surface painted in pieces joins without seams.
#pragma once

#include <cstdint>

#include "tools/mappainter/PaintCanvas.h"

namespace mappainter {

enum class Surface : uint8_t {
    Earth,      // the level's bare ground: trodden earth with damp, muddy hollows
    Gravel,     // paths and thresholds
    Planks,     // boards running across the map
    Flagstones, // stone paving and the tops of stone obstacles
    Grass,      // a lawn inside the walls
    Meadow,     // the country outside the walls, longer grass with flowers
    Leaves,
    Water,
    Bush,
    Ice,
    Hole,
    Straw,      // a heap of straw where a jump lands
    Masonry,    // a stone wall's face: courses of blocks
    Timber,     // a wooden face: upright planks
    Tiles,      // a roof of clay tiles
    Plaster,    // a house's wall between its beams
};

// The surface of a ground material kind (the level's material numbers; above 8 the level's default
// is meant, and the caller passes that instead).
Surface SurfaceOfMaterial(uint32_t kind);

Colour Texture(Surface surface, int32_t x, int32_t y, const Noise& noise);

}  // namespace mappainter
