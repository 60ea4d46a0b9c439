// Fuzzes the mission engine's loading of a mission: the input is a proto-level file and a mission
// file, each after its u32 length (fuzz/MissionWorld.h), loaded into a fresh world as the game
// loads a mission, which is then prepared for its first frame. A file the loaders refuse ends in a
// fatal report, which the frame catches.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/MissionWorld.h"

namespace {

void Read(KXFile& file) {
    fuzzinput::LoadMissionWorld(file, [](VLEngine& engine, KXFile&) { engine.Initialize(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
