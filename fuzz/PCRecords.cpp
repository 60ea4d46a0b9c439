// Fuzzes a gang member's description in a save stream: its status (skills, the class tag, life,
// coma, the nine ammunition counters, the camp slot and the name), its character profile as its
// place in the design tables (here three records) and its in-level flag; then asks what was read
// the questions the playable character asks of it.
#include "fuzz/FuzzInput.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"

#include <cstddef>
#include <cstdint>

namespace {

// Three character records with actions that have counters and actions that have none.
VLProfileManager& Tables() {
    static VLProfileManager* tables = [] {
        auto* made = new VLProfileManager();
        for (uint32_t i = 0; i < 3; ++i) {
            auto* profile = new VLCharacterProfile();
            profile->maeActions[0] = VLaction(1 + i);
            profile->maeActions[1] = VLaction(13 + i);
            made->marrayCharacters.InsertLast(profile);
        }
        return made;
    }();
    return *tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tables();
    VLPCDescription description;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) { description.Serialize(file); });
    for (uint32_t action = 0; action <= 20; ++action) {
        if (uint16_t* counter = description.mStatus.GetAmmoCounter(VLaction(action))) {
            description.mStatus.SetAmmoAmount(VLaction(action), static_cast<uint16_t>(*counter + 1));
        }
        description.HasAction(VLaction(action));
    }
    description.mStatus.AddExperience(VLHumanStatus::Shooting, 150);
    return 0;
}
