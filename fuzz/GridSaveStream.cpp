// Fuzzes the level map's part of a save game: the input is a proto-level file, a mission file and
// the grid's save stream, one after the other. The level and the mission are read as the engine
// reads them (fuzz/LevelAndMission.h); the save stream is then loaded into the grid, which resets
// its patches and reads its patches, gates, script zones, door, building and lift sectors and
// static repulsive points. The loader stands in for a world without elements, so any element
// pointer fails. A file the readers refuse ends in a fatal report, which the frame catches.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/LevelAndMission.h"

namespace {

void Read(KXFile& file) {
    fuzzinput::ReadLevelAndMission(
        file, [](VLFastFindGrid&) {}, [](VLFastFindGrid& grid, KXFile& stream) { grid.Serialize(stream); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
