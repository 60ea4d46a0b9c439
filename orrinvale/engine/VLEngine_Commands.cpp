// The commands the engine carries out itself: those of elements without actor and the
// immediate ones.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {

const char* const kSource = "VLengine";

// The generic element of a command that carries values, null after a report for another kind.
VLSequenceElementGeneric* Generic(VLSequenceElement* element) {
    if (element->mucKind != VLSequenceElement::KindGeneric) {
        KXError(false, kSource, __LINE__, "Engine command %u needs a generic sequence element",
                static_cast<uint32_t>(element->meCommand));
        return nullptr;
    }
    return static_cast<VLSequenceElementGeneric*>(element);
}

void End(VLSequenceElement* element) {
    element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
}

}  // namespace

void VLEngine::PerformExecuteCommand(VLSequenceElement* element) {
    switch (element->meCommand) {
    case 4:
    case 5:
        if (mpMessenger != nullptr) {
            mpMessenger->ForwardMessage(
                VLMessageSimple(element->meCommand == 4 ? MSG_LOCK_USER : MSG_UNLOCK_USER));
        }
        End(element);
        return;
    case 11: {
        // The tick counts its field 2 down and ends it.
        VLSequenceElementGeneric* generic = Generic(element);
        if (generic != nullptr) {
            mlistDelayedGenerics.InsertFirst(generic);
        } else {
            End(element);
        }
        return;
    }
    case 15: {
        VLSequenceElementGeneric* generic = Generic(element);
        if (generic != nullptr && Toolbox::AreScriptsOn()) {
            ProcessMessage(generic->GetPropertyAsInteger(VLfield(3)), generic->GetPropertyAsInteger(VLfield(4)),
                           generic->GetPropertyAsInteger(VLfield(5)));
        }
        End(element);
        return;
    }
    case 17:
    case 18: {
        VLSequenceElementGeneric* generic = Generic(element);
        End(element);
        if (generic != nullptr) {
            mbFrozenByScript = generic->GetPropertyAsBoolean(VLfield(39));
        }
        return;
    }
    case 79: {
        VLSequenceElementGeneric* generic = Generic(element);
        VLPCInterface* pc = AsPC(element->mpActor);
        if (generic != nullptr && mpMessenger != nullptr) {
            const bool enable = generic->GetPropertyAsBoolean(VLfield(12));
            mpMessenger->ForwardMessage(VLMessagePC(enable ? MSG_ENABLE_ACTION : MSG_DISABLE_ACTION, pc,
                                                    static_cast<uint32_t>(generic->GetPropertyAsInteger(VLfield(11)))));
        }
        End(element);
        return;
    }
    case 80: {
        VLSequenceElementGeneric* generic = Generic(element);
        VLPCInterface* pc = AsPC(element->mpActor);
        if (generic != nullptr && pc != nullptr) {
            const bool active = generic->GetPropertyAsBoolean(VLfield(13));
            pc->SetCharacterActive(active);
            if (mpMessenger != nullptr) {
                mpMessenger->ForwardMessage(VLMessagePC(active ? MSG_ENABLE_CHARACTER : MSG_DISABLE_CHARACTER, pc));
            }
        }
        End(element);
        return;
    }
    default:
        // The camera, minimap, dialogue, pop-up and scroll commands join with their services;
        // any other command is left as it is.
        return;
    }
}
