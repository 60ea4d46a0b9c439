/*
 * Builds, copies and saves a command aimed at a second element, whose pointer is handed on in a
 * copy and stored right behind the base part.
 */
#include "orrinvale/engine/VLSequenceElementInteraction.h"

#include "orrinvale/engine/VLElementPointers.h"

VLSequenceElementInteraction::VLSequenceElementInteraction() : VLSequenceElement(KindInteraction) {}

VLSequenceElementInteraction::VLSequenceElementInteraction(uint16_t level, VLcommand command, VLElement* actor,
                                                           VLElement* target)
    : VLSequenceElement(KindInteraction, level, command, actor), mpTarget(target) {}

VLSequenceElement* VLSequenceElementInteraction::CreateCopy() {
    auto* copy = new VLSequenceElementInteraction(muwLevel, meCommand, mpActor, mpTarget);
    copy->Copy(this);
    return copy;
}

bool VLSequenceElementInteraction::Serialize(KXFile& file, bool links) {
    // If the base part fails, the target is not touched, so nothing more is taken from the stream.
    return VLSequenceElement::Serialize(file, links) && SerializeElementPointerForEngine(file, &mpTarget);
}
