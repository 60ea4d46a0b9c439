// A request for a path, posted by an actor (Translate) to the path finder. The poster fills
// every field but the spare word, the start-moved flag and the failure frame; the path finder
// owns the record from AddPathRequest until ProcessPathRequests hands it back, or until
// CancelPathRequest deletes it.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLElement;
class VLElementActor;
class VLSequenceElement;

struct VLpathRequest {
    uint16_t muwLayer = 0;
    // Saved and restored; nothing else reads it.
    uint16_t muwSpare = 0;
    // The sector under the actor.
    uint16_t muwSector = 0;
    KXGeoPoint2D mpointStart;
    KXGeoPoint2D mpointGoal;
    // The movement command that asked for the route.
    VLSequenceElement* mpSequenceElement = nullptr;
    VLElementActor* mpActor = nullptr;
    // The sought element, handed on to the path's last order, or null.
    VLElement* mpTarget = nullptr;
    // The size index of the actor's move box.
    uint16_t muwPathFinderIndex = 0;
    // The walk's animation, given to every order of the path.
    VLanimation meAnimation = VLanimation(0);
    // The backwards flag, copied into every order of the path (0 or 1).
    uint32_t mulOrderFlag = 0;
    // 0 a playable character's request, 1 any other's; 2 and 3 the path finder's visible and
    // not-visible ranks.
    uint8_t mubPriority = 0;
    // The distance, copied into the path's last order.
    float mfEndValue = 0.0f;
    // Set by AddPathRequest when the start had to be moved onto authorised ground (0 or 1).
    uint32_t mulStartMoved = 0;
    // The engine's frame counter when the path came back empty.
    uint32_t mulFailureFrame = 0;
};
