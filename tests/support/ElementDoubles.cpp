/*
 * Holds the double code that works on sequences, sectors and sprites. Sequences and interactions
 * handed to a character double are recorded, not run, and stay readable until its destructor
 * deletes them, or earlier for sequence seeks through ForgetSequenceSeeks.
 */
#include "tests/support/ElementDoubles.h"

#include <ostream>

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
    // Only the low four bits count, so a facing of 18 becomes direction 2.
    sprite.musDirection = sprite.musTargetDirection = static_cast<uint16_t>(slot.muwFacing & 15);
    // Assigned, not added, so only the map point just written is marked valid when
    // ComputePositionAll runs.
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.ComputePositionAll();
}

bool SeekFields::operator==(const SeekFields& other) const {
    return command == other.command && actor == other.actor && target == other.target && run == other.run &&
           reach == other.reach && marker == other.marker && movementFlags == other.movementFlags;
}

std::ostream& operator<<(std::ostream& out, const SeekFields& seek) {
    // Hex sticks to a stream, so dec is restored for later output.
    return out << "{command " << seek.command << ", actor " << seek.actor << ", target " << seek.target << ", "
               << (seek.run ? "running" : "walking") << ", reach " << seek.reach << ", marker " << seek.marker
               << ", movement 0x" << std::hex << seek.movementFlags << std::dec << "}";
}

// Reads through the interaction, so call it while the double still lives.
SeekFields PCQueries::Seek::Fields() const {
    return {static_cast<uint32_t>(mpInteraction->meCommand), mpInteraction->mpActor, mpInteraction->mpTarget, mbRun,
            mulReach, muwMarkerValue, mulMovementFlags};
}

PCQueries::~PCQueries() {
    // Entries stored by kind hold null sequences, which delete ignores.
    for (const Stored& stored : mvecStored) {
        delete stored.mpMain;
        delete stored.mpSecond;
    }
    for (const Seek& seek : mvecSeeks) {
        delete seek.mpInteraction;
    }
    ForgetSequenceSeeks();
}

void PCQueries::ForgetSequenceSeeks() {
    for (const SequenceSeek& seek : mvecSequenceSeeks) {
        delete seek.mpSequence;
    }
    // Emptying the list keeps a later call, such as the destructor's, from deleting the sequences
    // twice.
    mvecSequenceSeeks.clear();
}

}  // namespace zrtest
