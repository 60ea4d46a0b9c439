// The request of one decode of a sprite's current frame into a surface (VLSprite::
// CreateTargetSprite): where it goes, how the masks of the foreground scenery hide it, and in
// which look.
#pragma once

#include <cstdint>

#include "orrinvale/mapview/VLSpriteVariant.h"

struct VLspriteRenderingInfo {
    // Bits of mulFlags.
    static constexpr uint32_t NextFrame = 0x1;   // decode the frame after the current one
    static constexpr uint32_t WipeShadow = 0x2;  // without the shadow pixels
    static constexpr uint32_t EdgeMap = 0x4;     // build the edge map of the decoded frame
    static constexpr uint32_t Silhouette = 0x8;  // a flat silhouette of muwSilhouetteColor
    // mulMaskMode: masked parts vanish but for a one-pixel outline; any other value, they vanish.
    static constexpr uint32_t MaskOutlined = 1;
    // mlMaskSource: the masks that hide a character (by layer and map position), those that hide
    // a projectile (by its 3-D position; the second form also by the undersides of the mask's
    // sight obstacles); any other value none.
    static constexpr int32_t MasksOfCharacter = 0;
    static constexpr int32_t MasksOfProjectile = 1;
    static constexpr int32_t MasksOfProjectileUnder = 2;

    // The draw-manager surface that receives the frame.
    uint32_t mulTargetSurface = 0;
    // Not read by the sprite.
    uint32_t mulReserved = 0;
    uint32_t mulMaskMode = 0;
    uint32_t mulFlags = 0;
    int32_t mlMaskSource = -1;
    // 1: the masks of mlMaskSource are looked for and drawn over the frame.
    uint32_t mulApplyMasks = 0;
    uint16_t muwOutlineColor = 0;
    uint16_t muwSilhouetteColor = 0;
    VLSpriteVariant meVariant = VLSpriteVariantDay;
};
