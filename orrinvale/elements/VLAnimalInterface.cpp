/*
 * Narrows an element to its animal queries through a checked cast.
 */
#include "orrinvale/elements/VLAnimalInterface.h"

#include "orrinvale/elements/VLElementQuery.h"

VLAnimalInterface* AsAnimal(VLElement* element) { return QueryElement<VLAnimalInterface>(element, 7, 0, "animal"); }
