// An actor's view record: what the view field reads of it to draw the actor's cone. The NPC
// embeds one and keeps it up to date (head direction, cone width, radius); the player character
// builds one on the spot.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoVector2D.h"

struct VLviewParameters {
    // The first word: 0 for the ordinary cone; any other value (an NPC's wide view) switches the
    // view field's radius to its second rule.
    uint32_t mulViewMode = 0;
    // The cone's half-angle, radians.
    float mfHalfAngle = 0.5f;
    // The view direction on the ground (not squeezed); it need not be normalised.
    KXGeoVector2D mvFacing;
    // The view radius, map units.
    uint16_t musViewRadius = 0;
    // 0 and 5 show no cone.
    uint8_t mucViewStatus = 1;
};
