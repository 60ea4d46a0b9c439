/*
 * The full mask compares the whole code, so 25 fails although 25 & 15 is 9.
 */
#include "orrinvale/elements/VLTargetInterface.h"

#include "orrinvale/elements/VLElementQuery.h"

VLTargetInterface* AsTarget(VLElement* element) {
    return QueryElement<VLTargetInterface>(element, 0xFFFFFFFF, 9, "script target");
}
