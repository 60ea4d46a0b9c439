/*
 * Runs command sequences from launch to deletion. A launched sequence enters the owning list and
 * the live registries first, and elements that cannot be carried out at once wait in a queue that
 * the tick drains from the front. The list, the pointer set and the id map describe the same
 * sequences, so adding and removing go through AddLive and RemoveLive to keep them in step.
 * Liveness checks look an address up in a registry before reading through it.
 */
#include "orrinvale/engine/VLSequenceManager.h"

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"

VLSequenceManager::VLSequenceManager() { mpInstance = this; }

VLSequenceManager::~VLSequenceManager() {
    // A manager built later has already replaced the pointer, and destroying the older one must
    // leave that in place.
    if (mpInstance == this) {
        mpInstance = nullptr;
    }
}

VLSequenceManager::PooledSet<const VLSequenceElement*>& VLSequenceManager::Elements() {
    // Built on first use and shared by all managers, so elements can register before a manager
    // exists.
    static PooledSet<const VLSequenceElement*> elements;
    return elements;
}

VLSequenceManager::PooledSet<const VLOrder*>& VLSequenceManager::Orders() {
    static PooledSet<const VLOrder*> orders;
    return orders;
}

void VLSequenceManager::AddLive(VLSequence* sequence) {
    mlistSequences.InsertLast(sequence);
    Track(sequence);
}

void VLSequenceManager::Track(VLSequence* sequence) {
    msetLive.insert(sequence);
    // emplace keeps an existing entry, so the earlier holder of an id stays findable and the
    // newcomer is only counted.
    if (!mmapLiveById.emplace(sequence->mulID, sequence).second) {
        ++mulSharedIds;
    }
}

// Must run before the list deletes the sequence, because its id is read here. With A and B both of
// id 7, the map holds A and the count is 1; removing B just lowers the count to 0, while removing
// A puts B in the map and also lowers it to 0.
void VLSequenceManager::RemoveLive(VLSequence* sequence) {
    msetLive.erase(sequence);
    const auto entry = mmapLiveById.find(sequence->mulID);
    if (entry == mmapLiveById.end() || entry->second != sequence) {
        if (mulSharedIds > 0) {
            --mulSharedIds;
        }
        return;
    }
    mmapLiveById.erase(entry);
    if (mulSharedIds == 0) {
        return;
    }
    // Another live sequence with the same id takes its place: the first in list order.
    for (int32_t i = 0; i < mlistSequences.GetSize(); ++i) {
        VLSequence* other = mlistSequences[i];
        // The sequence being removed is still in the list, so it has to be skipped.
        if (other != sequence && other->mulID == sequence->mulID) {
            mmapLiveById.emplace(other->mulID, other);
            --mulSharedIds;
            return;
        }
    }
}

void VLSequenceManager::DeleteAll() {
    mlistToGo.Destroy();
    mlistSequences.Destroy();
    msetLive.clear();
    mmapLiveById.clear();
    mulSharedIds = 0;
    mmapLoadedElementIndex.clear();
}

VLSequence* VLSequenceManager::LaunchSequence(const char*, uint16_t, VLSequence* sequence) {
    // Registered before launching, so code run by the launch already finds the sequence alive.
    AddLive(sequence);
    sequence->Launch();
    return sequence;
}

VLSequence* VLSequenceManager::LaunchSequenceElement(const char* label, uint16_t number, VLSequenceElement* element) {
    auto* sequence = new VLSequence();
    element->muwLevel = 1;
    element->AppendToSequence(sequence);
    return LaunchSequence(label, number, sequence);
}

void VLSequenceManager::RegisterSequenceElementToGo(VLSequenceElement* element) {
    if (!element->ExecutedImmediately()) {
        mlistToGo.InsertLast(element);
    }
}

void VLSequenceManager::Hourglass() {
    while (mlistToGo.GetSize() > 0) {
        VLSequenceElement* element = mlistToGo[0];
        // Taken out before Go, which may itself change the queue.
        mlistToGo.DeleteFirst();
        element->Go();
    }
}

void VLSequenceManager::FridayEveningCleanUp() {
    for (int32_t i = 0; i < mlistSequences.GetSize();) {
        VLSequence* sequence = mlistSequences[i];
        if (sequence->IsToBeDeleted()) {
            // The index holds plain element pointers, which would dangle once their sequence is
            // deleted.
            mmapLoadedElementIndex.clear();
            RemoveLive(sequence);
            // The next sequence moves into slot i, so i stays: in A, B, C, deleting B at 1 leaves
            // C at 1.
            mlistSequences.Delete(i);
        } else {
            ++i;
        }
    }
}

bool VLSequenceManager::Exists(const VLSequence* sequence) const { return msetLive.count(sequence) != 0; }

bool VLSequenceManager::Exists(uint32_t id) const { return mmapLiveById.count(id) != 0; }

VLSequence* VLSequenceManager::GetSequenceByID(uint32_t id) const {
    const auto entry = mmapLiveById.find(id);
    return entry != mmapLiveById.end() ? entry->second : nullptr;
}

bool VLSequenceManager::Exists(const VLSequenceElement* element) const {
    // The registry test compares only the address; mpSequence is read only once that has
    // succeeded.
    if (Elements().count(element) == 0 || !Exists(element->mpSequence)) {
        return false;
    }
    return element->mpSequence->mlistElements.Find(const_cast<VLSequenceElement*>(element), true) >= 0;
}

bool VLSequenceManager::Exists(const VLOrder* order) const {
    // Same order as for elements: registry first, then the owning element, then its list of
    // orders.
    if (Orders().count(order) == 0 || !Exists(order->mpSequenceElement)) {
        return false;
    }
    return order->mpSequenceElement->mlistOrders.Find(const_cast<VLOrder*>(order), true) >= 0;
}

bool VLSequenceManager::SequenceElementIsAboutToBeLaunched(const VLElementActor* actor, VLcommand command) const {
    const VLElement* element = actor;
    for (int32_t i = 0; i < mlistToGo.GetSize(); ++i) {
        const VLSequenceElement* queued = mlistToGo[i];
        if (queued->mpActor == element && (command == 0 || queued->meCommand == command)) {
            return true;
        }
    }
    return false;
}

bool VLSequenceManager::IsOnToBeLauchedList(const VLSequenceElement* element) const {
    return mlistToGo.Find(const_cast<VLSequenceElement*>(element), true) >= 0;
}

bool VLSequenceManager::TerminateSequence(VLSequence* sequence) {
    if (!Exists(sequence)) {
        return false;
    }
    // An empty live sequence has nothing to stop but still yields true. The sequence stays in the
    // list until FridayEveningCleanUp deletes it.
    if (sequence->mlistElements.GetSize() > 0) {
        sequence->mlistElements[0]->SetState(VLSequenceElement::StateStopped, VLSequenceElement::LaterLevels);
    }
    return true;
}

void VLSequenceManager::StopNotYetLaunchedSequenceElements(const VLElementActor* actor, VLpriority priority) {
    const VLElement* element = actor;
    for (int32_t i = 0; i < mlistToGo.GetSize();) {
        VLSequenceElement* queued = mlistToGo[i];
        if (queued->mpActor != element) {
            ++i;
            continue;
        }
        queued->Stop(priority);
        // Stop may leave the element in another state, depending on the priority; it then keeps
        // its place in the queue.
        if (queued->meState == VLSequenceElement::StateStopped) {
            mlistToGo.Delete(i);
        } else {
            ++i;
        }
    }
}

void VLSequenceManager::CancelNotYetLaunchedMoveCommands(const VLElementActor* actor) {
    const VLElement* element = actor;
    for (int32_t i = 0; i < mlistToGo.GetSize();) {
        VLSequenceElement* queued = mlistToGo[i];
        const VLcommand command = queued->meCommand;
        if (queued->mpActor == element && (command == 2 || command == 19 || command == 20 || command == 160)) {
            // Dequeued before the state change, while i is sure to point at this element.
            mlistToGo.Delete(i);
            queued->SetState(VLSequenceElement::StateMerged, VLSequenceElement::LaterLevels);
        } else {
            ++i;
        }
    }
}
