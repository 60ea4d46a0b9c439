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

#include "zozorev/core/KXListAutoDelete.h"

class KXFile;
class VLElement;
class VLSequenceElement;

class VLSequence {
public:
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
