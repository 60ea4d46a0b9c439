#include "orrinvale/elements/VLElementActor.h"

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementQuery.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

VLElementActor::VLElementActor(uint32_t code, bool undiscovered) : VLElement(code, undiscovered) {
    mbActive = true;
    mpPathFinder = VLElementLinks::mCurrent.mpPathFinder;
}

VLElementActor::~VLElementActor() = default;

void VLElementActor::ChangeLayerAndSector(uint16_t layer, VLSector* sector) {
    if (mpSprite == nullptr) return;
    mpSprite->musLayer = layer;
    mpSprite->mpSector = sector;
}

VLElementActor* AsActor(VLElement* element) { return QueryElement<VLElementActor>(element, 3, 0, "actor"); }
