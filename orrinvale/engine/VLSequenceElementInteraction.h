// An interaction element (kind 3): a command whose actor acts on a second element, the target.
#pragma once

#include "orrinvale/engine/VLSequenceElement.h"

class VLSequenceElementInteraction : public VLSequenceElement {
public:
    // Only before reading from a save stream.
    VLSequenceElementInteraction();
    VLSequenceElementInteraction(uint16_t level, VLcommand command, VLElement* actor, VLElement* target);

    VLSequenceElement* CreateCopy() override;
    bool Serialize(KXFile& file, bool links) override;

    VLElement* mpTarget = nullptr;
    // An engaging strike whose translation already asked its actor and the target to open the
    // fight with each other; not saved, and a copy starts without it.
    bool mbEngagementAsked = false;
};
