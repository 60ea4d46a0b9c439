#include "tests/support/ElementDoubles.h"

#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace zrtest {

MobileQueries::MobileQueries() : mpFootprint(new VLSector(0x42)) {}

MobileQueries::~MobileQueries() { delete mpFootprint; }

void HumanQueries::ChangeLayerAndSector(uint16_t layer, VLSector* sector) {
    mvecLayerChanges.push_back({layer, sector});
    VLElement* element = GetElement();
    if (element != nullptr && element->mpSprite != nullptr) {
        element->mpSprite->musLayer = layer;
        element->mpSprite->mpSector = sector;
    }
}

}  // namespace zrtest
