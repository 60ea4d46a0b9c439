// The mixer over SDL_mixer.
#pragma once

#include "orrinvale/sound/VLMixer.h"

// Nearly every override is a single SDL_mixer call with its arguments passed straight through, so
// return values and loop counts mean what SDL_mixer makes of them; the opening and loading ones
// also turn a failure into text in `error`.
class VLSDLMixer : public VLMixer {
public:
    // The program's one SDL mixer (it keeps no state of its own).
    static VLSDLMixer& Instance() {
        // Built on the first call. The static in Clocked calls Instance while it is being built,
        // so this object is complete first and destroyed later than the mixer that holds a
        // reference to it.
        static VLSDLMixer mixer;
        return mixer;
    }
    // The mixer the game plays through: SDL's, its ends told by the engine clock.
    static VLMixer& Clocked();

    bool InitAudio(std::string& error) override;
    bool OpenAudio(int frequency, uint16_t format, int channels, int chunkSize, std::string& error) override;
    int AllocateChannels(int count) override { return Mix_AllocateChannels(count); }
    void CloseAudio() override { Mix_CloseAudio(); }
    void SetChannelFinished(ChannelFinished callback) override { Mix_ChannelFinished(callback); }

    Mix_Chunk* LoadSample(const std::string& path, uint32_t& lengthMs, std::string& error) override;
    void FreeSample(Mix_Chunk* sample) override { Mix_FreeChunk(sample); }
    // The final -1 sets no time limit. `loops` counts repeats: 0 plays once, 2 three times, -1 for
    // ever.
    int PlayChannel(int channel, Mix_Chunk* sample, int loops) override {
        return Mix_PlayChannelTimed(channel, sample, loops, -1);
    }
    void HaltChannel(int channel) override { Mix_HaltChannel(channel); }
    void Pause(int channel) override { Mix_Pause(channel); }
    void Resume(int channel) override { Mix_Resume(channel); }
    int Playing(int channel) override { return Mix_Playing(channel); }
    int Volume(int channel, int volume) override { return Mix_Volume(channel, volume); }

    Mix_Music* LoadMusic(const std::string& path, uint32_t& lengthMs, std::string& error) override;
    void FreeMusic(Mix_Music* music) override { Mix_FreeMusic(music); }
    // Here `loops` counts plays, not repeats as for a channel: 1 plays the stream once.
    int PlayMusic(Mix_Music* music, int loops) override { return Mix_PlayMusic(music, loops); }
    void HookMusicFinished(MusicFinished hook) override { Mix_HookMusicFinished(hook); }
    void HaltMusic() override { Mix_HaltMusic(); }
    void PauseMusic() override { Mix_PauseMusic(); }
    void ResumeMusic() override { Mix_ResumeMusic(); }
    int VolumeMusic(int volume) override { return Mix_VolumeMusic(volume); }
};
