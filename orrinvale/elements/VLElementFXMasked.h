// A visible part of a moving scenery element: a scenery animation drawn with the level's
// foreground masks like a character, whose animation speed follows its owner's. It never saves a
// background; it holds its frame while its owner is stopped and is not drawn while its owner is
// inactive.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementFX.h"

class VLMobileInterface;

class VLElementFXMasked : public VLElementFX {
public:
    static constexpr uint16_t kMasterCode = 0x1002;
    // The speed factor that holds the animation on every frame with a wait time.
    static constexpr float kHeld = 1000000.0f;

    VLElementFXMasked();

    // Nothing while the railroad display is on, while inactive or while the owner is; else the
    // frame sound and the frame decoded with the character masks of the foreground.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    // Advances the animation (modulated by mfAnimationSpeed) unless the owner is stopped.
    bool Hourglass() override;
    // Tag "VLElementFXMasked", the animation speed, then the base element part.
    bool Serialize(KXFile& file) override;

    // Whether a map point hits an opaque pixel of the current frame.
    bool IsPixelOfSprite(const KXGeoPoint2D& point) const;

    float mfAnimationSpeed = 1.0f;
    VLMobileInterface* mpOwner = nullptr;
};
