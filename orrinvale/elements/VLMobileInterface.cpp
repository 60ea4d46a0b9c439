/*
 * Both lookups test the code under mask 3: code 6 gives 2, which AsMobile expects.
 */
#include "orrinvale/elements/VLMobileInterface.h"

#include "orrinvale/elements/VLElementQuery.h"

VLMobileInterface* AsMobile(VLElement* element) { return QueryElement<VLMobileInterface>(element, 3, 2, "mobile"); }

VLSceneryInterface* AsScenery(VLElement* element) {
    return QueryElement<VLSceneryInterface>(element, 3, 1, "scenery animation");
}
