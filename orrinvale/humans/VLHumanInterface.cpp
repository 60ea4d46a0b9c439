/*
 * Picks an element's interface by mask and value; 12 & 7 is 4, so playable characters pass as
 * humans too.
 */
#include "orrinvale/humans/VLHumanInterface.h"

#include "orrinvale/elements/VLElementQuery.h"
#include "orrinvale/humans/VLPCInterface.h"

VLHumanInterface* AsHuman(VLElement* element) { return QueryElement<VLHumanInterface>(element, 7, 4, "human"); }

VLPCInterface* AsPC(VLElement* element) {
    return QueryElement<VLPCInterface>(element, 15, 12, "playable character");
}
