/*
 * Turns elements into their NPC or soldier interfaces by masked element code.
 */
#include "orrinvale/ai/VLNPCInterface.h"

#include "orrinvale/elements/VLElementQuery.h"

VLNPCInterface* AsNPC(VLElement* element) { return QueryElement<VLNPCInterface>(element, 15, 4, "non-player human"); }

VLSoldierInterface* AsSoldier(VLElement* element) {
    // 20 & 15 is 4, so soldiers also match AsNPC's test.
    return QueryElement<VLSoldierInterface>(element, 31, 20, "soldier");
}
