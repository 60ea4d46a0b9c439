/*
 * Expects both low bits of the code set, as in 7.
 */
#include "orrinvale/elements/VLObjectInterface.h"

#include "orrinvale/elements/VLElementQuery.h"

VLObjectInterface* AsObject(VLElement* element) { return QueryElement<VLObjectInterface>(element, 3, 3, "object"); }
