// A lift: a motion area joining two layers, walked through (kind 1), a ladder (kind 2) or a
// climbing wall (kind 3). Actors enter and leave it through its lift doors (door kinds 4 to 6). It
// decides who may use it and which animation is played going up or down, and keeps a small
// occupancy state so that actors using it one way do not meet actors using it the other way.
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"

class VLDoor;
class VLElement;
class VLFastFindGrid;
class VLSectorAssociated;

// The kinds of lift.
using VLliftKind = uint32_t;
inline constexpr VLliftKind VLliftKindDefault = 0;  // no longer read: turned into 1
inline constexpr VLliftKind VLliftKindStairs = 1;
inline constexpr VLliftKind VLliftKindLadder = 2;
inline constexpr VLliftKind VLliftKindWall = 3;

class VLSectorLift : public VLSectorMotionArea {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLsector";

    // Kind 0x203 (lift, walkable, motion); empty, kind 0.
    VLSectorLift();
    // Deletes the associated sector of the level record, which the grid does not hold.
    ~VLSectorLift() override;

    using VLSector::InitializeFromProtoStream;
    // Reads the lift's own record of the level (after its polygon, which the motion chunk gives):
    // the kind (0 is reported and read as 1), the record of the sector standing for the lift on
    // another layer (kept by the lift, registered nowhere), the lift doors (joined to the grid's
    // gate table; the lowest side A point makes the bottom door, the highest the top door) and the
    // facing. Answers the bytes read. A truncated record, or a door record naming what the level
    // does not have, is a fatal report.
    virtual uint32_t InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid);
    // The older record: the kind (kept when 0 to 3), two doors (kinds 5 and 4) given by their side
    // A sector id and layer and by their three points, the associated sector registered on both
    // doors' layers, the facing. Answers the result of the last transfer, 0.
    uint32_t InitializeFromOldLevelFile(KXFile& file, VLFastFindGrid* grid);
    // The stream tag "VLSectorLift", the PC occupants and occupants (u16), going up, going down,
    // the countdown (u32). A failed transfer is reported ("Serialize failed reason is %s") and
    // answers false; what was read stays.
    bool Serialize(KXFile& file) override;

    // The animation of climbing the lift up or down with a movement animation.
    VLanimation GetActionUpwards(VLanimation movement) const;
    VLanimation GetActionDownwards(VLanimation movement) const;
    // Who may use the lift: kind 1 every non-animal and the animals of species 1, kind 2 soldiers
    // and playable characters, kind 3 playable characters able to climb (contextual action 21),
    // others everybody.
    bool IsActorAutorized(VLElement* actor) const;
    // While the countdown runs, counts it down and refuses; then admits when the lift is empty or
    // already used the asked way.
    bool IsAutorizedUpwards() { return IsAutorized(mbGoingUp); }
    bool IsAutorizedDownwards() { return IsAutorized(mbGoingDown); }
    // An actor starts (true) or ends (false) a climb that way. Starting counts it in, sets the way
    // and the countdown (80 up, 100 down); ending counts it out, and the last one out clears the
    // counts, both ways and the countdown.
    void SetOccupiedUpwards(VLElement* actor, bool occupied) { SetOccupied(actor, occupied, mbGoingUp, 80); }
    void SetOccupiedDownwards(VLElement* actor, bool occupied) { SetOccupied(actor, occupied, mbGoingDown, 100); }

    // The direction (0 to 15) that actors on the lift face.
    uint16_t GetFacing() const { return static_cast<uint16_t>(mwFacing & 15); }

    VLliftKind mulKind = VLliftKindDefault;
    uint16_t musOccupants = 0;
    uint16_t musPCOccupants = 0;
    bool mbGoingUp = false;
    bool mbGoingDown = false;
    // As read; its low four bits are the facing.
    int16_t mwFacing = 0;
    uint32_t mulCountdown = 0;
    // The lift doors whose side A point lies lowest on the map (greatest y) and highest.
    VLDoor* mpBottomDoor = nullptr;
    VLDoor* mpTopDoor = nullptr;
    // The sector standing for the lift on another layer; owned when mbOwnsAssociated (the level
    // record's, which nothing registers), else the grid's.
    VLSectorAssociated* mpAssociated = nullptr;
    bool mbOwnsAssociated = false;

private:
    bool IsAutorized(bool goingThatWay);
    void SetOccupied(VLElement* actor, bool occupied, bool& goingThatWay, uint32_t countdown);
    // A new associated sector (kind 0x440, this lift as owner) reading its record.
    std::unique_ptr<VLSectorAssociated> ReadAssociated(KXFile& file);
};
