// The mission engine's services that every element takes when it is made. The engine fills the
// record when it is built and keeps it current (the shadow colour and the forest flag change
// when a mission loads); tests fill it directly. An element copies the links into its own
// fields at construction (VLElement), so the record only matters for elements made after a
// change.
#pragma once

#include <cstdint>

class KXDrawManager;
class VLFastFindGrid;
class VLFrameHolder;
class VLPathFinderInterface;
class VLSequenceManager;
class VLSpriteInterface;

struct VLElementLinks {
    // Makes the animated sprite of an element of that code; the element owns the result.
    using SpriteFactory = VLSpriteInterface* (*)(uint32_t elementCode);

    VLSequenceManager* mpSequenceManager = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    VLFastFindGrid* mpGrid = nullptr;
    VLFrameHolder* mpFrameHolder = nullptr;
    // Taken by actors only.
    VLPathFinderInterface* mpPathFinder = nullptr;
    // The engine's state 15: the shadow tint of the mission's ambiance.
    uint16_t muwShadowColour = 0;
    // The level is the outlaws' forest: nothing in it starts undiscovered.
    bool mbBandManForest = false;
    SpriteFactory mpSpriteFactory = nullptr;

    // The record in force.
    static VLElementLinks mCurrent;
    // Test seam: empties the record in force.
    static void Reset() { mCurrent = VLElementLinks(); }
};
