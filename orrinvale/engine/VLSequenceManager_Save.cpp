// The sequence manager's part of the world's save stream and the pointer fix-up after loading.
#include <cstdio>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "zozorev/core/KXError.h"

namespace {

// The reading side of the pointer forms needs the manager's slot lists.
VLSequenceManager* LoadingManager() {
    // Reads mpInstance without creating a manager, so a load must have one in place before the
    // first non-null pointer is read.
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (manager == nullptr) {
        KXError(false, VLSequenceManager::kSource, __LINE__, "A sequence pointer is read without a sequence manager");
    }
    return manager;
}

// Writes the id of the slot's object; reads an id and hands it, with the slot, to `queue`. A read
// never looks at what the slot held: the objects of before the load are deleted by then.
template <typename T, typename Queue>
bool PreSerialize(KXFile& file, T** slot, Queue queue) {
    VLSaveFields fields(file, VLSequenceManager::kSource);
    // Null is written as NoId, and the reading branch turns NoId back into null. A null pointer
    // therefore takes no entry in the slot lists.
    uint32_t id = !fields.IsLoading() && *slot != nullptr ? (*slot)->mulID : VLSequenceManager::NoId;
    if (!fields.Value(id)) {
        return false;
    }
    if (!fields.IsLoading()) {
        return true;
    }
    if (id == VLSequenceManager::NoId) {
        *slot = nullptr;
        return true;
    }
    // The manager is fetched after the NoId case, so null pointers load even without one. The id
    // is already consumed from the stream when this fails.
    VLSequenceManager* manager = LoadingManager();
    if (manager == nullptr) {
        return false;
    }
    // The slot is not written on this path: it keeps its old value until
    // SetAllPreSerializedPointers runs. Its address must stay valid until then, so the object
    // holding it must not move or be deleted in between.
    queue(*manager, id);
    return true;
}

// The first object of each id, in the order given.
template <typename T>
void IndexFirst(std::unordered_map<uint32_t, T*>& index, T* object) {
    // emplace leaves an existing entry alone, so with duplicate ids the first object wins;
    // assigning through operator[] would let the last one win.
    index.emplace(object->mulID, object);
}

// Empties a slot list into the index; an id the index lacks is reported and leaves none.
template <typename T>
void FillSlots(KXList<T**>& slots, KXList<uint32_t>& ids, const std::unordered_map<uint32_t, T*>& index,
               const char* message) {
    // Slots and ids are parallel lists, read and shortened in step. With slots {a, b}, ids {7, 9}
    // and an index holding 7 alone, a receives object 7, while b is set to null and id 9 is
    // reported.
    while (slots.GetSize() > 0) {
        T** slot = slots[0];
        const uint32_t id = ids[0];
        slots.DeleteFirst();
        ids.DeleteFirst();
        const auto found = index.find(id);
        if (found == index.end()) {
            KXError(false, VLSequenceManager::kSource, __LINE__, message, static_cast<int32_t>(id));
            *slot = nullptr;
        } else {
            *slot = found->second;
        }
    }
}

}  // namespace

// Handles both directions with one stream order: tag, static data of the three classes, sequence
// count, sequences, to-go count, to-go ids. A change to one direction needs the same change in the
// other.
bool VLSequenceManager::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    if (!fields.Tag("VLSequenceManager")) {
        return false;
    }
    if (!VLOrder::SerializeStaticStuff(file) || !VLSequence::SerializeStaticStuff(file) ||
        !VLSequenceElement::SerializeStaticStuff(file)) {
        KXError(true, kSource, __LINE__, "Serialization failed");
        return false;
    }
    // Making the objects read draws ids; the counters go back to what the stream says after.
    const uint32_t orderCounter = VLOrder::mulNextID;
    const uint32_t sequenceCounter = VLSequence::mulNextID;
    const uint32_t elementCounter = VLSequenceElement::mulNextID;
    // When saving, this is the value written; when loading, fields.Value replaces it with the
    // stream's count.
    uint32_t count = static_cast<uint32_t>(mlistSequences.GetSize());
    if (loading) {
        DeleteAll();
        // The index holds raw pointers to the elements of the previous sequences. It is also
        // rebuilt only when empty, so leftover entries would keep the new elements out of it.
        mmapLoadedElementIndex.clear();
    }
    if (!fields.Value(count)) {
        return false;
    }
    std::fprintf(stderr, "Serializing %u sequences %s...", count, loading ? "(R)" : "(W)");
    // A failed read ends the loop through this flag instead of returning at once, so the id
    // counters are put back on failure too.
    bool read = true;
    if (loading) {
        // Each sequence is made and owned as it is read; the count read never sizes anything.
        for (uint32_t i = 0; i < count && read; ++i) {
            auto* sequence = new VLSequence();
            // Inserted before it is read, so a sequence whose read fails still belongs to the list
            // and is not leaked.
            mlistSequences.InsertLast(sequence);
            read = sequence->Serialize(file, true);
            Track(sequence);
        }
        VLOrder::mulNextID = orderCounter;
        VLSequence::mulNextID = sequenceCounter;
        VLSequenceElement::mulNextID = elementCounter;
        if (!read) {
            return false;
        }
    } else {
        for (int32_t i = 0; i < mlistSequences.GetSize(); ++i) {
            if (!mlistSequences[i]->Serialize(file, true)) {
                return false;
            }
        }
    }
    std::fprintf(stderr, "Ok.\n");
    // The to-go list comes after the sequences because its elements are stored as ids, which are
    // looked up in the sequences just read.
    uint32_t queued = static_cast<uint32_t>(mlistToGo.GetSize());
    if (!fields.Value(queued)) {
        return false;
    }
    if (loading) {
        mlistToGo.Destroy();
        for (uint32_t i = 0; i < queued; ++i) {
            // The slot is a local variable, so its id must be resolved immediately; queuing its
            // address through PreSerializePointer would leave a dangling pointer.
            VLSequenceElement* element = nullptr;
            if (!SerializeSequenceElementPointer(file, &element)) {
                return false;
            }
            // A stored null is inserted as well, which keeps the list's length and positions as
            // saved.
            mlistToGo.InsertLast(element);
        }
        return true;
    }
    for (int32_t i = 0; i < mlistToGo.GetSize(); ++i) {
        if (!SerializeSequenceElementPointer(file, &mlistToGo[i])) {
            return false;
        }
    }
    return true;
}

bool VLSequenceManager::PreSerializePointer(KXFile& file, VLOrder** slot) {
    return PreSerialize(file, slot, [slot](VLSequenceManager& manager, uint32_t id) {
        manager.mlistOrderSlots.InsertLast(slot);
        manager.mlistOrderIDs.InsertLast(id);
    });
}

bool VLSequenceManager::PreSerializePointer(KXFile& file, VLSequenceElement** slot, bool flag) {
    return PreSerialize(file, slot, [slot, flag](VLSequenceManager& manager, uint32_t id) {
        // These three lists run in parallel, one entry in each per queued slot.
        manager.mlistElementSlots.InsertLast(slot);
        manager.mlistElementSlotFlags.InsertLast(flag ? 1u : 0u);
        manager.mlistElementIDs.InsertLast(id);
    });
}

bool VLSequenceManager::PreSerializePointer(KXFile& file, VLSequence** slot) {
    return PreSerialize(file, slot, [slot](VLSequenceManager& manager, uint32_t id) {
        manager.mlistSequenceSlots.InsertLast(slot);
        manager.mlistSequenceIDs.InsertLast(id);
    });
}

// Call this once all sequences are read. It indexes the live objects by id, fills the queued slots
// from those indexes, then repairs the element chains. Ids that cannot be found are reported and
// leave null, but the result is still true.
bool VLSequenceManager::SetAllPreSerializedPointers() {
    // The first object of each id in the search order: sequences, their elements, their orders.
    std::unordered_map<uint32_t, VLOrder*> orders;
    std::unordered_map<uint32_t, VLSequenceElement*> elements;
    std::unordered_map<uint32_t, VLSequence*> sequences;
    const bool wantOrders = mlistOrderSlots.GetSize() > 0;
    const bool wantElements = mlistElementSlots.GetSize() > 0;
    // The sizes of the loaded lists serve as capacity hints; the maps are filled from
    // mlistSequences below.
    orders.reserve(wantOrders ? static_cast<size_t>(mlistLoadedOrders.GetSize()) : 0);
    elements.reserve(wantElements ? static_cast<size_t>(mlistLoadedElements.GetSize()) : 0);
    sequences.reserve(static_cast<size_t>(mlistSequences.GetSize()));
    for (int32_t s = 0; s < mlistSequences.GetSize(); ++s) {
        VLSequence* sequence = mlistSequences[s];
        IndexFirst(sequences, sequence);
        // Without waiting order or element slots, the walk through the elements is skipped.
        if (!wantOrders && !wantElements) {
            continue;
        }
        const KXListAutoDelete<VLSequenceElement*>& list = sequence->mlistElements;
        for (int32_t e = 0; e < list.GetSize(); ++e) {
            VLSequenceElement* element = list[e];
            if (wantElements) {
                IndexFirst(elements, element);
            }
            for (int32_t o = 0; wantOrders && o < element->mlistOrders.GetSize(); ++o) {
                IndexFirst(orders, element->mlistOrders[o]);
            }
        }
    }
    FillSlots(mlistOrderSlots, mlistOrderIDs, orders, "Unable to set pre-serialized order pointer (%d).");
    // FillSlots empties just the two lists it is given. Flags left here would be out of step with
    // the slots queued by the next load.
    mlistElementSlotFlags.Destroy();
    FillSlots(mlistElementSlots, mlistElementIDs, elements, "Unable to set pre-serialized sequence element pointer (%d).");
    FillSlots(mlistSequenceSlots, mlistSequenceIDs, sequences, "Unable to set pre-serialized sequence pointer (%d).");
    for (int32_t s = 0; s < mlistSequences.GetSize(); ++s) {
        KXListAutoDelete<VLSequenceElement*>& list = mlistSequences[s]->mlistElements;
        // The list order decides: in a list A, B, C where A points to C, the mismatch is reported
        // and A is linked to B. Lists of zero or one element are skipped, and the last element's
        // mpNext is left as it is.
        for (int32_t e = 0; e + 1 < list.GetSize(); ++e) {
            if (list[e]->mpNext != list[e + 1]) {
                KXError(false, kSource, __LINE__, "Error when loading: Sequence element linkage incorrect");
                list[e]->mpNext = list[e + 1];
            }
        }
    }
    mlistLoadedOrders.Destroy();
    mlistLoadedElements.Destroy();
    mlistLoadedSequences.Destroy();
    mmapLoadedElementIndex.clear();
    return true;
}

// The immediate counterpart of PreSerializePointer: reading resolves the id on the spot, so the
// element must already be in mlistSequences. An unknown id fails the call, whereas a queued one is
// merely reported later.
bool VLSequenceManager::SerializeSequenceElementPointer(KXFile& file, VLSequenceElement** slot) {
    VLSaveFields fields(file, kSource);
    // Read, the slot's old element is deleted with the sequences: it is replaced unseen.
    uint32_t id = !fields.IsLoading() && *slot != nullptr ? (*slot)->mulID : NoId;
    if (!fields.Value(id)) {
        return false;
    }
    if (!fields.IsLoading()) {
        return true;
    }
    if (id == NoId) {
        *slot = nullptr;
        return true;
    }
    // The index of the live elements read, then the live sequences themselves.
    if (mmapLoadedElementIndex.empty()) {
        // Built on the first lookup and reused by later ones, so a run of pointers does not walk
        // all sequences each time.
        for (int32_t s = 0; s < mlistSequences.GetSize(); ++s) {
            const KXListAutoDelete<VLSequenceElement*>& list = mlistSequences[s]->mlistElements;
            for (int32_t e = 0; e < list.GetSize(); ++e) {
                IndexFirst(mmapLoadedElementIndex, list[e]);
            }
        }
    }
    const auto indexed = mmapLoadedElementIndex.find(id);
    // Exists is asked before mulID is read because an indexed element may have been deleted since;
    // the id comparison then rejects an entry whose element now carries another id.
    if (indexed != mmapLoadedElementIndex.end() && Exists(indexed->second) && indexed->second->mulID == id) {
        *slot = indexed->second;
        return true;
    }
    // Catches elements the index lacks, such as those added after it was built.
    for (int32_t s = 0; s < mlistSequences.GetSize(); ++s) {
        KXListAutoDelete<VLSequenceElement*>& list = mlistSequences[s]->mlistElements;
        for (int32_t e = 0; e < list.GetSize(); ++e) {
            if (list[e]->mulID == id) {
                *slot = list[e];
                return true;
            }
        }
    }
    *slot = nullptr;
    KXError(true, kSource, __LINE__, "GENERALMOBILMACHUNG ! Trying to serialize an unknown sequence element !");
    return false;
}
