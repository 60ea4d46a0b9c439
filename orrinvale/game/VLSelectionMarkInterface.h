// The mark drawn on the map under a selected playable character. The game object's selection
// mark (VLSelectionMark) implements it.
#pragma once

#include <cstdint>

class KXGeoBoundingBox2D;
class KXGeoPoint2D;

class VLSelectionMarkInterface {
public:
    virtual ~VLSelectionMarkInterface() = default;

    // Draws the mark at a map point into a surface (0 the screen) at the zoom, for the view box,
    // with a frame number and two style flags (the masked display, planned quick actions).
    virtual void DrawAt(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, const KXGeoPoint2D& point,
                        uint16_t frame, bool masked, bool planned) = 0;

    // The mark in use, null before one is installed.
    inline static VLSelectionMarkInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
