#include "orrinvale/sound/VLSDLMixer.h"

#include <SDL.h>

#include "orrinvale/sound/VLClockedMixer.h"
#include "orrinvale/sound/VLWaveHeader.h"

VLMixer& VLSDLMixer::Clocked() {
    static VLClockedMixer mixer(Instance());
    return mixer;
}

bool VLSDLMixer::InitAudio(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    error = SDL_GetError();
    return false;
}

bool VLSDLMixer::OpenAudio(int frequency, uint16_t format, int channels, int chunkSize, std::string& error) {
    if (Mix_OpenAudio(frequency, format, channels, chunkSize) == 0) return true;
    error = Mix_GetError();
    return false;
}

// SDL_mixer plays some files whose header the engine's rule cannot time (a data chunk longer
// than the file, another format); the engine refuses them as it refuses a file SDL_mixer cannot
// read, before SDL_mixer sees them.
Mix_Chunk* VLSDLMixer::LoadSample(const std::string& path, uint32_t& lengthMs, std::string& error) {
    if (!VLWaveHeader::ReadLengthMs(path, lengthMs, error)) return nullptr;
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* sample = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (sample == nullptr) error = Mix_GetError();
    return sample;
}

Mix_Music* VLSDLMixer::LoadMusic(const std::string& path, uint32_t& lengthMs, std::string& error) {
    if (!VLWaveHeader::ReadLengthMs(path, lengthMs, error)) return nullptr;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) error = Mix_GetError();
    return music;
}
