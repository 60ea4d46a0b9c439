// A player's graphic options: four switches and the screen resolution. Every player profile holds
// one and saves it with the profile; the options menu edits a copy and writes it back, the program
// opens the screen at the active profile's resolution, and the map view and the elements apply the
// switches.
#pragma once

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;

class VLGraphicConfig {
public:
    // Ground animations, translucent sprites and map markers on, the view-cone pattern off,
    // 800 x 600.
    VLGraphicConfig() = default;
    VLGraphicConfig(const VLGraphicConfig&) = default;
    VLGraphicConfig& operator=(const VLGraphicConfig&) = default;

    // The record's part of the profile stream: the tag of "VLGraphicConfig", one byte each for
    // the ground animations, the translucent sprites, the map markers and the view-cone pattern
    // (in that order: the markers before the pattern), then the resolution's width and height as
    // two floats. A failed transfer is reported ("Serialize failed reason is %s") and ends the
    // part with false, leaving the fields not yet read as they were.
    bool Serialize(KXFile& file);

    // When false, scenery animations draw nothing into the background and the flat ones on the
    // ground are not shown.
    bool mbGroundAnimations = true;
    // Copied into every element: sprites draw their shadow pixels as a translucent tint.
    bool mbTranslucentSprites = true;
    // The pattern of the view-cone display.
    bool mbViewConePattern = false;
    // When false, the map markers of kinds 5, 6 and 7 are not made.
    bool mbMapMarkers = true;
    // The screen's width and height in pixels.
    KXGeoPoint2D mpointResolution = KXGeoPoint2D(800.0f, 600.0f);
};
