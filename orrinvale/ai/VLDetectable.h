// One entry of an NPC's lists of watched things: what is watched, the list it belongs to, and
// what the NPC's detection made of it.
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLAIInterface.h"

class KXFile;
class VLElement;

struct VLDetectable {
    VLElement* mpElement = nullptr;
    // The list it is filed in; none (7) until it is filed.
    VLdetectableType meKind = DETECTABLE_NONE;
    // Detected (for a human: and not lost since); heard at the last hearing check; raised suspicion
    // this frame.
    bool mbDetected = false;
    bool mbHeard = false;
    bool mbVisible = false;
    uint32_t mulSpare = 0;
    // Its shadow stimulus was given and the list's level is still above 99 while it is visible.
    bool mbPredetected = false;
    // The weighted visibility of the last rating.
    float mfLastVisibility = 0.0f;

    // Its record in the NPC's part of a save game, both ways: the tag, kind, detected, visible,
    // predetected, heard, the last visibility and the element in the brain's form. False after a
    // report; an element that cannot be resolved is fatal.
    bool Serialize(KXFile& file);
};
