// The colour variant in which a frame of the sprite bank is decoded: the level's day, night or
// fog look. The night and fog looks of a vector frame come from the night and fog copies of its
// palette dictionary; plain frames are blended at decoding.
#pragma once

#include <cstdint>

enum VLSpriteVariant : uint32_t {
    VLSpriteVariantDay = 0,
    VLSpriteVariantNight = 1,
    VLSpriteVariantFog = 2,
};
