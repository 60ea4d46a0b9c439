// Fuzzes the NPC's waypoint macros (the brain's command-block reader and interpreter) over
// arbitrary blocks: the input is a proto-level file and a mission file with soldiers, each after
// its u32 length (fuzz/MissionWorld.h), then a byte seeding the draws, a u16 length and that many
// bytes of the first waypoint's block, and the rest as the second's. The mission's first NPC walks
// a route of the two and a plain waypoint (fuzz/WaypointMacros.h). Blocks that lead outside
// themselves are reported and the NPC walks on; a fatal report (a soldier's command given to a
// civilian, a jump to the same waypoint, a route index the level lacks) is caught by the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/WaypointMacros.h"
#include "zozorev/core/KXRandom.h"

namespace {

void Read(KXFile& file) {
    VLAIStatics ai;
    fuzzinput::LoadMissionWorld(file, [&ai](VLEngine& engine, KXFile& stream) {
        uint8_t seed = 0;
        uint16_t length = 0;
        if (stream.Serialize(&seed, 1) != KXFile::NoError || stream.Serialize(&length, 2) != KXFile::NoError) return;
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        uint8_t byte = 0;
        while (first.size() < length && stream.Serialize(&byte, 1) == KXFile::NoError) first.push_back(byte);
        while (second.size() < 0xFFFF && stream.Serialize(&byte, 1) == KXFile::NoError) second.push_back(byte);
        KXRandom::Seed(seed);
        fuzzinput::WalkMacroRoute(ai, engine, first, second);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
