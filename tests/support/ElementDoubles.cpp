#include "tests/support/ElementDoubles.h"

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace zrtest {

MobileQueries::MobileQueries() : mpFootprint(new VLSector(0x42)) {}

MobileQueries::~MobileQueries() { delete mpFootprint; }

void PCQueries::SetQuickActionSequence(VLSequence* main, VLSequence* second, uint16_t slot, uint32_t marker) {
    mvecStored.push_back({VLquickitos(0), slot, marker, nullptr, 0, main, second});
}

void PCQueries::InitializeFromTemplate(VLbeamMe& slot) {
    mvecTemplates.push_back(slot);
    muwBeamMeIndex = slot.muwSlot;
    VLSpriteInterface& sprite = *GetElement()->mpSprite;
    sprite.mpointMap = slot.mPosition;
    sprite.musLayer = slot.muwLayer;
    sprite.musDirection = sprite.musTargetDirection = static_cast<uint16_t>(slot.muwFacing & 15);
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.ComputePositionAll();
}

PCQueries::~PCQueries() {
    for (const Stored& stored : mvecStored) {
        delete stored.mpMain;
        delete stored.mpSecond;
    }
    for (const Seek& seek : mvecSeeks) {
        delete seek.mpInteraction;
    }
    for (const SequenceSeek& seek : mvecSequenceSeeks) {
        delete seek.mpSequence;
    }
}

}  // namespace zrtest
