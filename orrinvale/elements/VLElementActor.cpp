#include "orrinvale/elements/VLElementActor.h"

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementQuery.h"

VLElementActor::VLElementActor(uint32_t code, bool undiscovered) : VLElement(code, undiscovered) {
    mbActive = true;
    mpPathFinder = VLElementLinks::mCurrent.mpPathFinder;
}

VLElementActor::~VLElementActor() = default;

VLElementActor* AsActor(VLElement* element) { return QueryElement<VLElementActor>(element, 3, 0, "actor"); }
