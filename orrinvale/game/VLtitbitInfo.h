// One map marker: what it shows (its kind), the numbers its kind keeps, what it is attached to,
// where it stands and when it is drawn. VLTitbits keeps them.
#pragma once

#include <cstdint>

#include "orrinvale/game/VLTitbitsInterface.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class VLElement;
class VLPCInterface;

struct VLtitbitInfo {
    VLtitbitKind meKind = VLtitbitAnimation;
    // By kind: the frame shown (0, 3, 15, 17), the life left (1 at a point), the number shown (4),
    // the character's index (15), the caller's mouse sector (12, kept, not drawn).
    uint16_t muwPhase = 0;
    // The picture row last drawn (1, 2, 9, 13, 14, 16).
    uint16_t muwRow = 0;
    // The frame or the tick counter (4, 5, 6, 7, 9, 11; the animation's frame of 1, 2, 13, 14).
    uint16_t muwFrame = 0;
    // The sub-frame tick counter (9; the animation's wait of 1, 2, 13, 14).
    uint16_t muwFrameTimer = 0;
    // Attached to an element (null: at a point) and belonging to a playable character; neither
    // owned (elements stay for the whole mission).
    VLElement* mpElement = nullptr;
    VLPCInterface* mpCharacter = nullptr;
    uint16_t muwLayer = 0;
    // Map pixels, z the height over the ground. A floating number on a human keeps a screen
    // offset in x and y and its rise per tick in z.
    KXGeoPoint3D mPosition;
    // The drawing order.
    float mfDepth = 0.0f;
    bool mbBlinking = false;
    // Shared by a marker, its running twin and the copies made when it runs.
    uint32_t mulId = 0;
};
