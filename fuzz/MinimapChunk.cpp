// Fuzzes the minimap's part of a save game: the input is a proto-level file and a mission file,
// each after its u32 length (fuzz/MissionWorld.h), then a minimap chunk of the current version,
// read into a minimap of the world freshly loaded from the two files. A chunk the minimap refuses
// answers false after a report; a fatal report (a wrong tag) is caught by the frame.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/MissionWorld.h"
#include "orrinvale/menus/VLMinimap.h"

namespace {

void Read(KXFile& file) {
    fuzzinput::LoadMissionWorld(file, [](VLEngine&, KXFile& stream) {
        VLMinimap minimap;
        minimap.Create(L"Minimap", KXGeoBoundingBox2D(0.0f, 0.0f), 0);
        stream.SetStreamVersion(KXFile::CurrentStreamVersion);
        minimap.Serialize(stream);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
