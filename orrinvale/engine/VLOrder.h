// One step of an actor's execution: the actor plays it tick by tick until it reports it done.
// An order plays an animation (291: none) towards a target point, with a direction, a 3-D
// vector, a float and six flags whose meaning belongs to the animation, and may refer to an
// element (the one sought, struck or carried). Its id makes the sprite restart the animation:
// a sprite plays an order from its first frame when the order's id differs from the one it
// played last, so NewID replays an order. The sequence element that owns the order keeps it in
// its order list (VLSequenceElement).
//
// Ids come from the class counter mulNextID, saved with the world; the counter is never set back
// during a mission.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/core/KXPool.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class VLElement;
class VLSequenceElement;

class VLOrder {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLorder";

    // Orders come and go with every element an actor runs.
    KX_POOLED_CLASS
    static constexpr VLanimation NoAnimation = VLanimation(291);

    // The defaults of the table below, with the next id.
    VLOrder();
    // Every field of the source but the id (the next one) and mbStarted (false).
    VLOrder(const VLOrder& source);
    VLOrder& operator=(const VLOrder&) = delete;
    virtual ~VLOrder();

    // Takes the next id, so that the sprite plays the order again from its first frame.
    void NewID() { mulID = mulNextID++; }

    // The order's save part; `owner` becomes mpSequenceElement. Reading registers the order with
    // the sequence manager as loaded, for the pointer fix-up. False after a report.
    bool Serialize(KXFile& file, VLSequenceElement* owner);
    // The id counter, behind its own tag.
    static bool SerializeStaticStuff(KXFile& file);

    // For a motion order, the distance from the target at which the goal counts as reached.
    float mfValue = 0.0f;
    // Falls and jumps.
    KXGeoVector3D mv3D;
    KXGeoPoint2D mptTarget;
    KXGeoVector2D mvDirection;
    VLanimation meAnimation = NoAnimation;
    bool mbParam1 = false;
    // A motion order hands it to the sprite's position; door passages and the straight walk set it.
    bool mbParam2 = false;
    // True unless a translation clears it; a motion order hands it to the position's step.
    bool mbParam3 = true;
    bool mbParam4 = false;
    bool mbParam5 = false;
    bool mbParam6 = false;
    // The execution reached the animation's effect frame; never saved.
    bool mbStarted = false;
    VLElement* mpElement = nullptr;
    uint32_t mulID;
    VLSequenceElement* mpSequenceElement = nullptr;

    inline static uint32_t mulNextID = 0;
    // Test seam.
    static void ResetCounter() { mulNextID = 0; }
};
