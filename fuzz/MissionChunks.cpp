// Fuzzes the level map's readers of a mission file: the input is a proto-level file (".vlp")
// followed by a mission file (".vlm"), read as the engine reads them one after the other
// (fuzz/LevelAndMission.h), with the test level's jump pairs built in between. The script zones
// then take the occupants of the mission's start and every gate is asked for its patch. A file the
// readers refuse ends in a fatal report, which the frame catches; the loader frees the level on
// the way out.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/LevelAndMission.h"
#include "orrinvale/levelmap/VLDoor.h"

namespace {

void Read(KXFile& file) {
    fuzzinput::ReadLevelAndMission(
        file, [](VLFastFindGrid& grid) { grid.CreateHardcodedObjects("TestLevel"); },
        [](VLFastFindGrid& grid, KXFile&) {
            grid.InitializeScriptSectorOccupants();
            grid.EmptyAllScriptSectors();
            for (int32_t i = 0; i < grid.GetGates().GetSize(); ++i)
                grid.GetPatch(dynamic_cast<VLDoor*>(grid.GetGates()[i]));
        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
