// The one launcher of sequences. Everything that gives an actor or the engine a command builds a
// sequence and launches it here (LaunchSequence), or wraps one element (LaunchSequenceElement).
// The manager owns the live sequences, keeps the queue of elements that start at its next tick
// (Hourglass, once per world tick), deletes finished sequences (FridayEveningCleanUp, every 256th
// tick and before a save), answers whether a sequence, element or order is still alive, stops or
// cancels queued elements of an actor, and saves all of it with the world and fixes the
// pointers between them up after loading.
//
// Where an element starts: priority 9 inside the call that launches its level; commands that
// need no orders inside the registration (ExecutedImmediately); every other at the next
// Hourglass. Queued elements belong to live sequences and are new or postponed; the operation
// that stops or merges a queued element takes it out of the queue.
//
// The mission engine holds the manager; its constructor makes it the instance (mpInstance). The
// liveness questions (Exists) are answered from registries of the objects alive and of the
// live sequences, never by reading through the pointer asked about.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/core/KXList.h"
#include "zozorev/core/KXListAutoDelete.h"
#include "zozorev/core/KXPool.h"

class KXFile;
class VLElementActor;
class VLOrder;
class VLSequence;
class VLSequenceElement;

class VLSequenceManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLsequencemanager";

    static constexpr uint32_t NoId = 0xFFFFFFFF;

    VLSequenceManager();
    VLSequenceManager(const VLSequenceManager&) = delete;
    VLSequenceManager& operator=(const VLSequenceManager&) = delete;
    // Deletes every live sequence.
    virtual ~VLSequenceManager();

    // Launching --------------------------------------------------------------------------------------
    // Takes the sequence (the manager owns it from here) and launches its first level. The label
    // and number name the caller for diagnostics only.
    VLSequence* LaunchSequence(const char* label, uint16_t number, VLSequence* sequence);
    // A new sequence of the one element, at level 1, launched.
    VLSequence* LaunchSequenceElement(const char* label, uint16_t number, VLSequenceElement* element);
    // Carries the element out at once when it needs no orders, else queues it for the next
    // Hourglass.
    void RegisterSequenceElementToGo(VLSequenceElement* element);
    // Starts the queued elements, those queued meanwhile too; returns with an empty queue.
    void Hourglass();

    // Housekeeping and queries -------------------------------------------------------------------
    // Deletes the live sequences that have run to their end.
    void FridayEveningCleanUp();
    bool Exists(const VLSequence* sequence) const;
    bool Exists(uint32_t id) const;
    VLSequence* GetSequenceByID(uint32_t id) const;
    // The element belongs to a live sequence.
    bool Exists(const VLSequenceElement* element) const;
    // The order belongs to an element that exists.
    bool Exists(const VLOrder* order) const;
    // A queued element of the actor has the command (any command for 0).
    bool SequenceElementIsAboutToBeLaunched(const VLElementActor* actor, VLcommand command) const;
    bool IsOnToBeLauchedList(const VLSequenceElement* element) const;

    // Stopping ---------------------------------------------------------------------------------------
    // Stops the first element of a live sequence and with it every later level; false for a
    // sequence that is not live.
    bool TerminateSequence(VLSequence* sequence);
    // Stops the actor's queued elements by the priority; the stopped ones leave the queue.
    void StopNotYetLaunchedSequenceElements(const VLElementActor* actor, VLpriority priority);
    // Merges the actor's queued elements of commands 2, 19, 20 and 160 and takes them out of the
    // queue.
    void CancelNotYetLaunchedMoveCommands(const VLElementActor* actor);

    // Saving and loading (VLSequenceManager_Save.cpp) -----------------------------------------------
    // The id counters, the live sequences and the queue.
    bool Serialize(KXFile& file);
    // A pointer kept as its object's id. Reading queues the slot for SetAllPreSerializedPointers
    // (none is stored at once). The element form's flag is kept with the slot.
    static bool PreSerializePointer(KXFile& file, VLOrder** slot);
    static bool PreSerializePointer(KXFile& file, VLSequenceElement** slot, bool flag);
    static bool PreSerializePointer(KXFile& file, VLSequence** slot);
    // Fills every queued slot from the live sequences (an id that none holds is reported and
    // leaves the slot empty), relinks elements that disagree with their list order, and forgets
    // what the load read. Always true.
    bool SetAllPreSerializedPointers();
    // An element pointer resolved at once among the live sequences' elements; an unknown id is
    // fatal.
    bool SerializeSequenceElementPointer(KXFile& file, VLSequenceElement** slot);

    // The registries of the objects alive, kept by their constructors and destructors.
    static void Register(const VLSequenceElement* element) { Elements().insert(element); }
    static void Forget(const VLSequenceElement* element) { Elements().erase(element); }
    static void Register(const VLOrder* order) { Orders().insert(order); }
    static void Forget(const VLOrder* order) { Orders().erase(order); }

    // The running instance, or null.
    inline static VLSequenceManager* mpInstance = nullptr;

    // Fields -----------------------------------------------------------------------------------------
    KXListAutoDelete<VLSequence*> mlistSequences;
    // Not owned: they belong to their sequences.
    KXList<VLSequenceElement*> mlistToGo;
    KXList<VLOrder**> mlistOrderSlots;
    KXList<uint32_t> mlistOrderIDs;
    KXList<VLSequenceElement**> mlistElementSlots;
    KXList<uint32_t> mlistElementSlotFlags;
    KXList<uint32_t> mlistElementIDs;
    KXList<VLSequence**> mlistSequenceSlots;
    KXList<uint32_t> mlistSequenceIDs;
    KXList<VLOrder*> mlistLoadedOrders;
    KXList<VLSequenceElement*> mlistLoadedElements;
    KXList<VLSequence*> mlistLoadedSequences;

private:
    // Sets and maps whose nodes come from the pool: every idle wait registers a sequence, an
    // element and its orders.
    template <typename T>
    using PooledSet = std::unordered_set<T, std::hash<T>, std::equal_to<T>, KXPoolAllocator<T>>;
    template <typename K, typename V>
    using PooledMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, KXPoolAllocator<std::pair<const K, V>>>;

    static PooledSet<const VLSequenceElement*>& Elements();
    static PooledSet<const VLOrder*>& Orders();
    // The live registry follows mlistSequences: AddLive appends and tracks, Track registers a
    // sequence already in the list.
    void AddLive(VLSequence* sequence);
    void Track(VLSequence* sequence);
    void RemoveLive(VLSequence* sequence);
    // Deletes every live sequence and empties the queue.
    void DeleteAll();

    PooledSet<const VLSequence*> msetLive;
    // The first live sequence of each id, in list order.
    PooledMap<uint32_t, VLSequence*> mmapLiveById;
    // Live sequences that share an id with an earlier one (never in a sound world).
    uint32_t mulSharedIds = 0;
    // The live elements by id while a load reads immediate element pointers; emptied when the
    // load begins and by the fix-up.
    std::unordered_map<uint32_t, VLSequenceElement*> mmapLoadedElementIndex;
};
