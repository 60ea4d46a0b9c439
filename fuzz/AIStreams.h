// What the AI streams' fuzz target and the test that writes its seeds share: the world's AI set
// up over a loaded mission, and the NPC a stream is about.
#pragma once

#include <cstdint>

#include "fuzz/MissionWorld.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"

namespace fuzzinput {

// The level's AI set up (as a mission's start does), then the NPC that the next byte of the stream
// chooses among the engine's, modulo their count; null without a byte or without NPCs.
inline VLElementActorNPC* ChooseNPC(VLAIStatics& ai, VLEngine& engine, KXFile& stream) {
    stream.SetStreamVersion(KXFile::CurrentStreamVersion);
    ai.InitAI();
    uint8_t choice = 0;
    const int32_t count = engine.marrayNPCs.GetSize();
    if (count == 0 || stream.Serialize(static_cast<const void*>(&choice), 1) != KXFile::NoError) return nullptr;
    return static_cast<VLArtificialIntelligence*>(engine.marrayNPCs[choice % count])->mpBrainOwner;
}

}  // namespace fuzzinput
