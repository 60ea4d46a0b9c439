// The AI's level-wide side (VLArtificialIntelligence and the NPCs' statics) as the world uses
// it.
#pragma once

#include <cstdint>

class KXFile;

class VLAIInterface {
public:
    virtual ~VLAIInterface() = default;

    // The AI's level statics at the start of play.
    virtual void InitAI() = 0;
    // The green, yellow and red alert counters back to 0.
    virtual void ResetAlertCounters() = 0;
    // VLElementActorNPC::SetUniversalFrameCounter: every NPC reads the engine's frame counter.
    virtual void SetUniversalFrameCounter(uint32_t& counter) = 0;
    // Every brain's part of a save game.
    virtual bool SerializeAllAI(KXFile& file) = 0;

    // The AI in use (null before it is installed).
    inline static VLAIInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
