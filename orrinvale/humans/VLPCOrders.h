// The small pieces a playable character's command, validity and execution sources share: the
// orders they append, the parts of a sequence element they read, the messages they post and the
// element codes they tell apart. Internal to the character's sources.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"

class VLPCInterface;

namespace pcorders {

// Appends an order of the animation acting on `target`; orders of the character clear their third
// parameter unless `keepParam3`.
inline VLOrder* Append(VLSequenceElement* element, uint32_t animation, VLElement* target = nullptr,
                       bool keepParam3 = false) {
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(animation);
    order->mbParam3 = keepParam3;
    order->mpElement = target;
    element->InsertOrderAsLast(order);
    return order;
}

// The element's state, the later levels told.
inline void SetState(VLSequenceElement* element, VLsequenceState state) {
    element->SetState(state, VLSequenceElement::LaterLevels);
}

// An interaction's target, null for another kind (or no element).
inline VLElement* TargetOf(const VLSequenceElement* element) {
    return element != nullptr && element->mucKind == VLSequenceElement::KindInteraction
               ? static_cast<const VLSequenceElementInteraction*>(element)->mpTarget
               : nullptr;
}

// The generic element, null for another kind (or no element).
inline const VLSequenceElementGeneric* GenericOf(const VLSequenceElement* element) {
    return element != nullptr && element->mucKind == VLSequenceElement::KindGeneric
               ? static_cast<const VLSequenceElementGeneric*>(element)
               : nullptr;
}

inline void SendPC(uint32_t subType, VLPCInterface* pc, uint32_t parameter = 0) {
    if (VLMessengerInterface::mpInstance != nullptr) {
        VLMessengerInterface::mpInstance->ForwardMessage(VLMessagePC(VLsubTypePCMessage(subType), pc, parameter));
    }
}

inline void SendSimple(uint32_t subType) {
    if (VLMessengerInterface::mpInstance != nullptr) {
        VLMessengerInterface::mpInstance->ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(subType)));
    }
}

// Kinds of element by code.

}  // namespace pcorders
