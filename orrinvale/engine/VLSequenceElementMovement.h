// A movement element (kind 4): brings its actor somewhere: to a point, onto a level line, to
// another element (a seek), through a door, or into a placement. It carries the target, the walk's
// animation, the arrival distance, a speed factor and the movement flags. The actor turns it into
// a path request or one straight walk and then into motion orders; this element changes its walk
// when the player or the actor asks it to run, walk, crouch or stand, plays its own stop, fits
// start and stop animations onto the walk, and drops repeated orders.
//
// While it runs, the actor sets its command to 23 while a path request is pending and to 22
// when the walk became straight motion orders without a request; postponing or stopping it
// withdraws a pending request, and postponing turns 22 back into 20.
//
// Walk animations it changes: 6 walk, 10 run, 16 crouched walk; 8, 12 and 17 their stops;
// 303 and 304 a slow and a fast pair. Flag bits it reads or writes: 0x4 (cleared by
// StopMovement), 0x80 (the target is a line or gate), 0x400 with 0x4 (the stop transition does
// not follow the target element), 0x8000 fast, 0x10000 lengths measured on the ground.
#pragma once

#include <cstdint>

#include "orrinvale/engine/VLSequenceElement.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLGate;
class VLLine;
class VLSector;
class VLSequence;

class VLSequenceElementMovement : public VLSequenceElement {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSequenceElementMovement";

    static constexpr uint32_t FlagStopFollows = 0x4;
    static constexpr uint32_t FlagLineTarget = 0x80;
    static constexpr uint32_t FlagStopAtPoint = 0x400;
    static constexpr uint32_t FlagFast = 0x8000;
    static constexpr uint32_t FlagGroundLengths = 0x10000;

    // The element as a movement; null when it is none or of another kind.
    static VLSequenceElementMovement* From(VLSequenceElement* element) {
        return element != nullptr && element->mucKind == KindMovement
                   ? static_cast<VLSequenceElementMovement*>(element)
                   : nullptr;
    }

    // Only before reading from a save stream.
    VLSequenceElementMovement();
    // Every field 0, none or (0, 0) but the speed factor, 1; CreateCopy fills them.
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor);
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation,
                              const KXGeoPoint2D& point, VLElement* target, float distance, uint32_t flags);
    // Onto a line: its middle is the target point; flag 0x80.
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation, VLLine* line,
                              float distance, uint32_t flags);
    // The seek of an element.
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation,
                              VLElement* target, float distance, uint32_t flags);
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation, VLLine* line,
                              VLSector* sector, uint16_t layer, float distance, uint32_t flags);
    // Through a gate; no longer used by the system: reported.
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation, VLGate* gate,
                              VLSector* sector, uint16_t layer, float distance, uint32_t flags);
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation,
                              const KXGeoPoint2D& point, VLSector* sector, uint16_t layer, float distance,
                              uint32_t flags);
    // Without an animation.
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLSector* sector,
                              const KXGeoPoint2D& point, VLElement* target, float distance, uint32_t flags);
    // A placement: a point of a sector and a direction (0 to 15) to face.
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, const KXGeoPoint2D& point,
                              VLSector* sector, int16_t direction, uint32_t flags);
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation,
                              uint32_t flags);
    // Deletes the post-seek sequence.
    ~VLSequenceElementMovement() override;

    VLSequenceElement* CreateCopy() override;
    bool Serialize(KXFile& file, bool links) override;
    void SetState(VLsequenceState state, uint16_t flags) override;
    void Stop(VLpriority priority) override;
    void MakeSlow() override;
    void MakeFast() override;
    void MakeUpright() override;
    void MakeCrouched() override;
    void SetActionRecursive(VLanimation animation) override;
    float GetSpeedFactor() override { return mfSpeedFactor; }

    // Ends a running walk with its stopping animation (the current order kept and shortened to
    // at most 10 units ahead), or stops the element when it is not a plain walk.
    void StopMovement();
    // A pending path request (command 23) is withdrawn and the command becomes 20.
    void MaybeCancelPathRequest();
    // The first, or the last `length` units (plus the arrival distance) of walking play the
    // transition animation; an order is cut where the length runs out.
    void InsertTransitionStart(VLanimation transition, VLanimation walk, float length, const KXGeoPoint2D& start);
    void InsertTransitionEnd(VLanimation transition, VLanimation walk, float length, const KXGeoPoint2D& start);
    // Drops each order whose animation and target repeat the order kept before it.
    void CleanUp();
    // mpNext has the same actor and is a movement (or a jump, command 83).
    bool IsNextMovement() const;
    bool IsNextMovementOrJump() const;
    // Chained seeks: the last post-seek sequence of the chain, and its last seek element.
    VLSequence* GetLastPostSeekSequenceInChain() const;
    VLSequenceElementMovement* GetLastSeekElementInChain();

    // An element stopped together with this one; nothing but copies and loads set it.
    VLSequenceElement* mpLinkedElement = nullptr;
    // Owned: launched when a seek (command 21) reaches its element.
    VLSequence* mpPostSeekSequence = nullptr;
    // For a line target, the middle of the line.
    KXGeoPoint2D mptTarget;
    uint16_t muwLayer = 0;
    VLSector* mpSector = nullptr;
    VLGate* mpGate = nullptr;
    VLLine* mpLine = nullptr;
    VLElement* mpTargetElement = nullptr;
    uint32_t mulFlags = 0;
    // How near the target counts as arrived.
    float mfDistance = 0.0f;
    // The direction to face at a placement.
    int16_t mswDirection = 0;
    VLanimation meAnimation = VLanimation(0);
    float mfSpeedFactor = 1.0f;

private:
    // Where a constructor aims the movement.
    struct Aim {
        Aim& Point(const KXGeoPoint2D& point) {
            mpoint = point;
            return *this;
        }
        Aim& Sector(VLSector* sector, uint16_t layer) {
            mpSector = sector;
            muwLayer = layer;
            return *this;
        }
        Aim& Gate(VLGate* gate) {
            mpGate = gate;
            return *this;
        }
        // The line, and its middle as the point.
        Aim& Line(VLLine* line);
        Aim& Element(VLElement* element) {
            mpElement = element;
            return *this;
        }
        Aim& Direction(int16_t direction) {
            mswDirection = direction;
            return *this;
        }
        KXGeoPoint2D mpoint;
        VLSector* mpSector = nullptr;
        uint16_t muwLayer = 0;
        VLGate* mpGate = nullptr;
        VLLine* mpLine = nullptr;
        VLElement* mpElement = nullptr;
        int16_t mswDirection = 0;
    };
    VLSequenceElementMovement(uint16_t level, VLcommand command, VLElement* actor, VLanimation animation,
                              const Aim& aim, float distance, uint32_t flags);

    // Changes the element's and (once translated) its orders' animations by the two tables.
    template <typename ElementRule, typename OrderRule>
    void ChangeWalk(ElementRule element, OrderRule order);
};
