// What the view field reads of the mission engine. The engine implements it and hands itself to
// the view field it owns; tests give a double.
#pragma once

#include <cstdint>

class KXGeoBoundingBox2D;

class VLViewFieldEngine {
public:
    virtual ~VLViewFieldEngine() = default;

    // The handle of the level's map-sized background picture, from which the cone's pixels are
    // computed.
    virtual uint32_t GetBackgroundSurface() const = 0;
    // The mission's ambiance word: 1 day, 2 fog, 4 night, 8 attack, 16 and higher custom.
    virtual uint32_t GetAmbiance() const = 0;
    // Draws the level's ground animations inside the map box into the background picture, so that
    // the cone's source pixels hold their current frames.
    virtual void PrepareBackgroundAnimations(const KXGeoBoundingBox2D& box) = 0;
};
