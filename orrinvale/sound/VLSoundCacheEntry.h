// One sample the game can play: its name below the sounds folder, and the sample itself while it
// is in memory. Its byte size and length are learnt at its first load and survive unloading.
#pragma once

#include <cstdint>
#include <string>

#include <SDL_mixer.h>

class VLMixer;

class VLSoundCacheEntry {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSoundCache";

    VLSoundCacheEntry() = default;
    // A name whose part that came from data (`leaf`) is not a bare file name never loads.
    VLSoundCacheEntry(const std::string& prefix, const std::string& leaf);
    VLSoundCacheEntry(const VLSoundCacheEntry&) = delete;
    VLSoundCacheEntry& operator=(const VLSoundCacheEntry&) = delete;

    // Reads the sample (the sounds folder, "/" and the name, looked for as files are) into memory
    // for `timeToLive` ageing units; a sample that fails is reported ("Unable to load sample: %s\n"
    // with the mixer's reason) and stays out of memory. True when it is in memory. The name has
    // ".wav" added by the name rule: a name longer than 4 characters whose 4th character from the
    // end is not "." gets it.
    bool LoadSample(VLMixer& mixer, uint16_t timeToLive);
    // Frees the sample: use count and time to live back to 0.
    void UnloadSample(VLMixer& mixer);
    bool IsInMemory() const { return mpSample != nullptr; }

    std::string mstrName;
    Mix_Chunk* mpSample = nullptr;
    // The sample's byte size in the mixer's format.
    uint32_t mulSize = 0;
    // Milliseconds; 0 until known.
    uint32_t mulLength = 0;
    // Played for ever (the samples of looping level sources).
    bool mbLooping = false;
    // The channels playing it.
    uint16_t muwUseCount = 0;
    // Ageing units left; 0 while not in memory.
    uint16_t muwTimeToLive = 0;

private:
    // Size and length were taken at a first load.
    bool mbMeasured = false;
    // The name from data was not a bare file name.
    bool mbRefused = false;
};
