// Fuzzes the world's part of a save game: the input is a proto-level file and a mission file,
// each after its u32 length (fuzz/MissionWorld.h), then a world stream of the current version,
// read into the world freshly loaded from the two files, as a save game is loaded. A stream the
// loader refuses answers false after a report; a fatal report is caught by the frame.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/MissionWorld.h"

namespace {

void Read(KXFile& file) {
    fuzzinput::LoadMissionWorld(file, [](VLEngine& engine, KXFile& stream) {
        stream.SetStreamVersion(KXFile::CurrentStreamVersion);
        engine.Serialize(stream);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
