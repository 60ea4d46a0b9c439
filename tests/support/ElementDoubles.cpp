#include "tests/support/ElementDoubles.h"

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/levelmap/VLSector.h"

namespace zrtest {

MobileQueries::MobileQueries() : mpFootprint(new VLSector(0x42)) {}

MobileQueries::~MobileQueries() { delete mpFootprint; }

void PCQueries::SetQuickActionSequence(VLSequence* main, VLSequence* second, uint16_t slot, uint32_t marker) {
    mvecStored.push_back({VLquickitos(0), slot, marker, nullptr, 0, main, second});
}

PCQueries::~PCQueries() {
    for (const Stored& stored : mvecStored) {
        delete stored.mpMain;
        delete stored.mpSecond;
    }
    for (const Seek& seek : mvecSeeks) {
        delete seek.mpInteraction;
    }
}

}  // namespace zrtest
