// The mark drawn on the map under a selected playable character. The game object's selection
// mark (VLSelectionMark) implements it.
#pragma once

#include <cstdint>

class KXGeoBoundingBox2D;
class KXGeoPoint2D;

class VLSelectionMarkInterface {
public:
    virtual ~VLSelectionMarkInterface() = default;

    // Loads the mark's pictures from the interface resources (once, with the engine's static
    // pictures).
    virtual void LoadFromResource() = 0;
    // Draws the mark at a map point into a surface (0 the screen) at the zoom, for the view box:
    // hidden by the foreground masks of the character's sprite layer, in the sword-fight look when
    // the character has sword-fight opponents. The bus's masked-display switch is passed along.
    virtual void DrawAt(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, const KXGeoPoint2D& point,
                        uint16_t layer, bool masked, bool fighting) = 0;

    // The mark in use, null before one is installed.
    inline static VLSelectionMarkInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
