// The script side's state: the recording reset, the element table and the handles.
#include "orrinvale/script/VLScript.h"

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "zozorev/core/KXError.h"

VLScript::VLScript() {
    delete mpSequence;
    mpSequence = nullptr;
    // The level falls with the pointer, because the rest of the script side takes a level of 0 to
    // mean that no sequence is held.
    muwSequenceLevel = 0;
}

bool VLScript::AddElement(VLElement* element) {
    if (element != nullptr) {
        // The size before the append is the new entry's index: with 5 entries in the table, the
        // element gets slot 5.
        element->muwScriptSlot = static_cast<uint16_t>(marrayElementsScript.GetSize());
    }
    marrayElementsScript.InsertLast(element);
    return true;
}

void VLScript::RemoveElement(VLElement* element) {
    for (int32_t i = 0; i < marrayElementsScript.GetSize(); ++i) {
        if (marrayElementsScript[i] == element) {
            // Deleting moves the later entries down by one, so the loop ends here; a second entry
            // of the same element stays.
            marrayElementsScript.Delete(i);
            return;
        }
    }
}

void VLScript::UpdateElement(VLElement* element, uint32_t slot) {
    if (slot >= static_cast<uint32_t>(marrayElementsScript.GetSize())) {
        KXError(false, "orrinvale/VLScript", __LINE__, "Script Error: the element table has no entry %u.", slot);
        return;
    }
    marrayElementsScript[static_cast<int32_t>(slot)] = element;
    if (element != nullptr) {
        element->muwScriptSlot = static_cast<uint16_t>(slot);
    }
}

bool VLScript::IsScriptListed(const VLElement* element) {
    if (element == nullptr) {
        return false;
    }
    const int32_t size = marrayElementsScript.GetSize();
    const int32_t slot = element->muwScriptSlot;
    // The pointer is compared as well, because RemoveElement may have shifted the entries: an
    // element that stored slot 7 can now stand at 6, and the search below still finds it.
    if (slot < size && marrayElementsScript[slot] == element) {
        return true;
    }
    for (int32_t i = 0; i < size; ++i) {
        if (marrayElementsScript[i] == element) {
            return true;
        }
    }
    return false;
}

VLElement* VLScript::GetScriptElement(VMHandle handle) {
    VLElement* element = mHandles.Resolve<VLElement>(handle);
    return IsScriptListed(element) ? element : nullptr;
}

void VLScript::ForgetScriptElement(VLElement* element) {
    // This comes before the early return, since an element that was never listed may still have
    // been handed to a script.
    mHandles.Unregister(static_cast<const void*>(element));
    // Never listed (a projectile, a coin): the slot was never written.
    if (element == nullptr || element->muwScriptSlot == 0xFFFF) {
        return;
    }
    // A playable character stands at its own id and at its beam-me slot's.
    for (int32_t i = 0; i < marrayElementsScript.GetSize(); ++i) {
        if (marrayElementsScript[i] == element) {
            // The entry is emptied and not deleted, so the ids of the other elements stay as the
            // scripts know them.
            marrayElementsScript[i] = nullptr;
        }
    }
}

VLPointScript* VLScript::GetScriptPoint(VMHandle handle) {
    VLObjectScript* location = mHandles.Resolve<VLObjectScript>(handle);
    // The kind is tested first because static_cast checks nothing: a line or zone would be read as
    // a point.
    return location != nullptr && location->mulKind == VLObjectScript::kPoint ? static_cast<VLPointScript*>(location)
                                                                              : nullptr;
}

VMHandle VLScript::StoreScriptLocation(VLPointScript* location) {
    mlistLocationStorage.InsertLast(location);
    // Registered as its VLObjectScript part, the type under which GetScriptPoint resolves it
    // again.
    return GetScriptHandle(static_cast<VLObjectScript*>(location));
}

void VLScript::EmptyLocationStorage() {
    // Each location forgets its handle as it goes.
    for (int32_t i = 0; i < mlistLocationStorage.GetSize(); ++i) {
        delete mlistLocationStorage[i];
    }
    mlistLocationStorage.Destroy();
}

void VLScript::ClearStatics() {
    delete mpSequence;
    mpSequence = nullptr;
    muwSequenceLevel = 0;
    marrayElementsScript.Destroy();
    marrayString.Destroy();
    // The locations go before the registry is cleared, as each one takes its handle out of it when
    // deleted.
    EmptyLocationStorage();
    mlistMotionTargets.Destroy();
    mlistMovingActors.Destroy();
    mlistRecentlySeenSoldiers.Destroy();
    mHandles.Clear();
    mhLastSoundSource = 0;
}
