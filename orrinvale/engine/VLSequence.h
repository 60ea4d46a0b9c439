// A sequence: the unit in which commands reach the world. It owns its elements
// (VLSequenceElement and its kinds) in the order they were appended, and groups them by level:
// a level is a maximal run of consecutive elements with the same level number, so levels 1, 1,
// 2, 1 are three levels. The elements of a level start together; the next level starts when
// every started element of the current one has finished (Ready). The list is never sorted.
//
// Live sequences belong to the sequence manager, which launches them; stored ones (a seek's
// follow-up, a playable character's quick actions) to whoever holds them, until they are
// launched. Ids come from the class counter mulNextID, saved with the world.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/core/KXListAutoDelete.h"
#include "zozorev/core/KXPool.h"

class KXFile;
class KXGeoPoint2D;
class VLElement;
class VLElementActor;
class VLLine;
class VLSector;
class VLSectorDoor;
class VLSequenceElement;

class VLSequence {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLsequence";

    // An idle wait alone makes a sequence: they come and go every frame.
    KX_POOLED_CLASS
    // Empty, with the next id.
    VLSequence();
    VLSequence(const VLSequence&) = delete;
    VLSequence& operator=(const VLSequence&) = delete;
    // Deletes the elements.
    virtual ~VLSequence();

    // Marks the sequence launched and launches its first level; false (and nothing started)
    // when every element has been launched already, the empty sequence included. Only the
    // sequence manager calls it.
    bool Launch();
    // Launches the next level: counts its elements, then starts them in order (a stopped one
    // is skipped, one of priority 9 starts at once, the others go to the manager).
    void NextSequenceElementsGo();
    // An element of the current level finished; the last one launches the next level.
    void Ready(VLSequenceElement* element);
    // Some element of the actor is new or running.
    bool HasOwner(const VLElement* actor) const;
    // Empty, or no element running, new or postponed.
    bool IsToBeDeleted() const;
    void SetAsDeleted();
    // The current level waits for one more Ready when `element` has been launched.
    void SplitAndInsert(VLSequenceElement* element, VLSequenceElement* other);
    // The last element of command 20, 21 or 22, or null.
    VLSequenceElement* GetLastMoveElement() const;

    // Building movement (VLSequence_Moves.cpp) -------------------------------------------------
    // Each builder appends the elements that take the actor from the start (a point of a sector
    // on a layer; a gate's end instead while its sprite passes that gate) to a destination. Every
    // element takes `level` as its level, then `level` moves on, so the elements run one after
    // another and the caller goes on numbering from the value left. Within one sector the move is
    // one walk; across sectors the level map gives the gates of the way (doors and jump gates)
    // and the move is cut at each: a walk to the gate and a check of the point reached (inside a
    // building a wait and a placement instead), the passage (a lift step first onto a ladder) or
    // the jump, and a check of the far point. A playable character with the lockpick that meets
    // a door locked for it ends the sequence turned to the door and working it. False when there
    // is no way (a playable character then says so); what was appended before the search (the
    // check that the actor is still in the start sector) stays.
    //
    // Movement flags read and set: 0x2 is handed to the door searches and the line's gate search;
    // 0x4 asks for a last walk to the last gate's second end inside a building; 0x800 marks the
    // elements up to the first jump gate's (first builder only).

    // To a point of a sector on a layer, within `distance` of it (of `reach` when it is given). A
    // door sector's way ends in its door, without a last walk. The movement elements take the
    // speed factor.
    bool AppendMoveToSequence(uint16_t& level, VLElementActor* actor, VLanimation animation, const KXGeoPoint2D& start,
                              VLSector* startSector, uint16_t startLayer, const KXGeoPoint2D& target,
                              VLSector* targetSector, uint16_t targetLayer, VLElement* reach, float distance,
                              uint32_t flags, float speedFactor);
    // To the point in front of the door of a door sector: on entry `sector` holds the sector to
    // compare with the start; the search fills the point, sector and layer in front of the door.
    bool AppendMoveToDoorToSequence(uint16_t& level, VLElementActor* actor, VLanimation animation,
                                    const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer,
                                    KXGeoPoint2D& point, VLSector*& sector, uint16_t& layer, VLElement* reach,
                                    VLSectorDoor* doorSector, float distance, uint32_t flags);
    // Onto a level line of a sector on a layer, aiming at its middle; nothing more is appended
    // when the way ends inside a building.
    bool AppendMoveToLineToSequence(uint16_t& level, VLElementActor* actor, VLanimation animation,
                                    const KXGeoPoint2D& start, VLSector* startSector, uint16_t startLayer,
                                    VLSector* sector, uint16_t layer, VLElement* reach, VLLine* line, float distance,
                                    uint32_t flags);

    // The sequence's save part; `live` for the manager's sequences, whose element links are in
    // the stream and fixed up after loading; the elements of a stored one are relinked in list
    // order. Reading registers the sequence as loaded. False after a report.
    bool Serialize(KXFile& file, bool live);
    static bool SerializeStaticStuff(KXFile& file);

    uint32_t mulID;
    KXListAutoDelete<VLSequenceElement*> mlistElements;
    // The first element not launched yet, which is also the number launched.
    uint16_t muwNextToLaunch = 0;
    // The level launched last.
    uint16_t muwCurrentLevel = 0;
    // Launched elements of the current level that have not reported Ready.
    uint16_t muwLevelPending = 0;
    // Elements in state 2 (kept by VLSequenceElement::SetState).
    uint16_t muwRunningElements = 0;
    bool mbLaunched = false;

    inline static uint32_t mulNextID = 0;
    // Test seam.
    static void ResetCounter() { mulNextID = 0; }
};
