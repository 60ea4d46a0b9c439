// Fuzzes the AI's parts of a save game: the input is a proto-level file and a mission file with
// soldiers or civilians, each after its u32 length (fuzz/MissionWorld.h), then a byte choosing an NPC
// among the engine's (modulo their count), the AI's level-wide stream and that NPC's part (its view,
// post, brain with the soldier's or civilian's brain record, watched things, then the human's part
// and the soldier's or civilian's),
// read at the current stream version into the world freshly loaded from the two files with the
// real AI installed and the level set up, as a save game is loaded. A stream the readers refuse
// answers false after a report; a fatal report is caught by the frame.
#include <cstddef>
#include <cstdint>

#include "fuzz/AIStreams.h"
#include "fuzz/FuzzInput.h"

namespace {

void Read(KXFile& file) {
    VLAIStatics ai;
    fuzzinput::LoadMissionWorld(file, [&ai](VLEngine& engine, KXFile& stream) {
        VLElementActorNPC* npc = fuzzinput::ChooseNPC(ai, engine, stream);
        if (npc != nullptr && ai.SerializeAllAI(stream)) npc->Serialize(stream);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
