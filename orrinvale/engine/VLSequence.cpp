/*
 * Runs a sequence level by level and saves it. Launch starts the level at muwNextToLaunch;
 * finished elements come back through Ready, which counts muwLevelPending down and at zero calls
 * NextSequenceElementsGo for the next level. muwNextToLaunch splits the list into a launched front
 * and a waiting rest. Serialize stores these counters along with the elements, so a loaded
 * sequence continues where it stood.
 */
#include "orrinvale/engine/VLSequence.h"

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "zozorev/core/KXError.h"

namespace {

// An element of a kind, made for reading; null for an unknown kind.
VLSequenceElement* MakeForLoading(uint8_t kind) {
    switch (kind) {
    case VLSequenceElement::KindPlain:
        return new VLSequenceElement();
    case VLSequenceElement::KindDamage:
        return new VLSequenceElementDamage();
    case VLSequenceElement::KindGeneric:
        return new VLSequenceElementGeneric();
    case VLSequenceElement::KindInteraction:
        return new VLSequenceElementInteraction();
    case VLSequenceElement::KindMovement:
        return new VLSequenceElementMovement();
    default:
        return nullptr;
    }
}

}  // namespace

VLSequence::VLSequence() : mulID(mulNextID++) {}

VLSequence::~VLSequence() = default;

bool VLSequence::Launch() {
    mbLaunched = true;
    if (muwNextToLaunch >= mlistElements.GetSize()) {
        return false;
    }
    NextSequenceElementsGo();
    return true;
}

void VLSequence::NextSequenceElementsGo() {
    const int32_t count = mlistElements.GetSize();
    if (muwNextToLaunch >= count) {
        return;
    }
    const int32_t first = muwNextToLaunch;
    muwCurrentLevel = mlistElements[first]->muwLevel;
    // The whole level is counted before anything starts. With levels 1, 1, 2 the first pass takes
    // elements 0 and 1 and sets muwLevelPending to 2; if element 0 finishes at once the count
    // drops to 1, not 0, and level 2 still waits.
    while (muwNextToLaunch < count && mlistElements[muwNextToLaunch]->muwLevel == muwCurrentLevel) {
        ++muwNextToLaunch;
        ++muwLevelPending;
    }
    // The run is fixed before the first start: a start may finish an element and launch the
    // next level from inside this loop.
    const int32_t end = muwNextToLaunch;
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    for (int32_t i = first; i < end; ++i) {
        VLSequenceElement* element = mlistElements[i];
        if (element->meState == VLSequenceElement::StateStopped) {
            continue;
        }
        if (element->mePriority == VLSequenceElement::PriorityIdle) {
            element->Go();
        } else if (manager != nullptr) {
            manager->RegisterSequenceElementToGo(element);
        }
    }
}

void VLSequence::Ready(VLSequenceElement*) {
    // The count stops at zero instead of wrapping, and which element reports does not matter, only
    // how many do.
    if (muwLevelPending > 0) {
        --muwLevelPending;
    }
    if (muwLevelPending == 0) {
        NextSequenceElementsGo();
    }
}

bool VLSequence::HasOwner(const VLElement* actor) const {
    for (int32_t i = 0; i < mlistElements.GetSize(); ++i) {
        const VLSequenceElement* element = mlistElements[i];
        // Postponed elements are left out here, although they keep the sequence alive in
        // IsToBeDeleted.
        if ((element->meState == VLSequenceElement::StateRunning || element->meState == VLSequenceElement::StateNew) &&
            element->mpActor == actor) {
            return true;
        }
    }
    return false;
}

bool VLSequence::IsToBeDeleted() const {
    if (mlistElements.GetSize() == 0) {
        return true;
    }
    // A non-zero running count answers without a scan. The scan then begins at the tail, where
    // elements not launched yet, and so usually still new, are met first.
    if (muwRunningElements != 0) {
        return false;
    }
    for (int32_t i = mlistElements.GetSize() - 1; i >= 0; --i) {
        const VLsequenceState state = mlistElements[i]->meState;
        if (state == VLSequenceElement::StateRunning || state == VLSequenceElement::StateNew ||
            state == VLSequenceElement::StatePostponed) {
            return false;
        }
    }
    return true;
}

void VLSequence::SetAsDeleted() {
    for (int32_t i = 0; i < mlistElements.GetSize(); ++i) {
        mlistElements[i]->mbDeleted = true;
    }
}

void VLSequence::SplitAndInsert(VLSequenceElement* element, VLSequenceElement*) {
    // Only the launched front is searched: with 3 launched, places 2, 1 and 0. An element further
    // on has not been counted yet, so there is nothing extra to wait for.
    for (int32_t i = muwNextToLaunch - 1; i >= 0; --i) {
        if (mlistElements[i] == element) {
            ++muwLevelPending;
            return;
        }
    }
}

VLSequenceElement* VLSequence::GetLastMoveElement() const {
    for (int32_t i = mlistElements.GetSize() - 1; i >= 0; --i) {
        const VLcommand command = mlistElements[i]->meCommand;
        if (command == 20 || command == 21 || command == 22) {
            return mlistElements[i];
        }
    }
    return nullptr;
}

bool VLSequence::Serialize(KXFile& file, bool live) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLSequence")) {
        return false;
    }
    const bool loading = fields.IsLoading();
    // Registered before its fields are read, so a sequence whose reading then fails is in the
    // manager's list as well.
    if (loading && VLSequenceManager::mpInstance != nullptr) {
        VLSequenceManager::mpInstance->mlistLoadedSequences.InsertLast(this);
    }
    uint32_t count = static_cast<uint32_t>(mlistElements.GetSize());
    if (!fields.Bool(mbLaunched) || !fields.Value(muwCurrentLevel) || !fields.Value(muwLevelPending) ||
        !fields.Value(muwNextToLaunch) || !fields.Value(mulID) || !fields.Value(count)) {
        return false;
    }
    if (loading) {
        // Entries are appended as they are read: the count read never sizes anything.
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t kind = 0;
            if (!fields.Value(kind)) {
                return false;
            }
            VLSequenceElement* element = MakeForLoading(kind);
            if (element == nullptr) {
                KXError(false, kSource, __LINE__, "Invalid sequence element code!");
                return false;
            }
            element->mpSequence = this;
            // In the list before it is read, so after a failed read it is still deleted with the
            // sequence.
            mlistElements.InsertLast(element);
            if (!element->Serialize(file, live)) {
                return false;
            }
            // Set again because reading a live element hands mpSequence to PreSerializePointer.
            element->mpSequence = this;
        }
    } else {
        for (int32_t i = 0; i < mlistElements.GetSize(); ++i) {
            VLSequenceElement* element = mlistElements[i];
            if (!fields.Value(element->mucKind) || !element->Serialize(file, live)) {
                return false;
            }
        }
    }
    // Elements read meState directly, not through SetState, so the running count has to come from
    // the stream.
    if (!fields.Value(muwRunningElements)) {
        return false;
    }
    // A stored sequence's elements come back with mpNext null and are chained here: of three, 0
    // points to 1 and 1 to 2. A live one keeps its saved links, which can differ from list order
    // because Stop cuts mpNext.
    if (loading && !live) {
        for (int32_t i = 0; i + 1 < mlistElements.GetSize(); ++i) {
            mlistElements[i]->mpNext = mlistElements[i + 1];
        }
    }
    return true;
}

bool VLSequence::SerializeStaticStuff(KXFile& file) {
    // Restoring the counter lets new sequences number on from the saved world instead of repeating
    // ids.
    VLSaveFields fields(file, kSource);
    return fields.Tag("VLSequence::SerializeStaticStuff") && fields.Value(mulNextID);
}
