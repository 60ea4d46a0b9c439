// The mixer as the sound engine uses it: the audio device, eight channels playing samples, one
// music stream, and their end callbacks. VLSDLMixer is SDL_mixer's; the tests' double plays
// nothing and ends channels when the test says.
//
// Callbacks: the channel-finished callback runs when a channel ends, on the calling thread when
// HaltChannel ends it, on the mixer's thread when it ends by itself. The music hook runs on the
// mixer's thread when a stream played a finite number of times ends by itself; HaltMusic never
// runs it. The game plays through VLClockedMixer, which ends channels and music by the engine
// clock instead and runs both on the thread that asks it (Settle).
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <string>

class VLMixer {
public:
    using ChannelFinished = void (*)(int channel);
    using MusicFinished = void (*)();

    virtual ~VLMixer() = default;

    // The audio subsystem (SDL_InitSubSystem): false with the reason.
    virtual bool InitAudio(std::string& error) = 0;
    // Mix_OpenAudio: false with the reason.
    virtual bool OpenAudio(int frequency, uint16_t format, int channels, int chunkSize, std::string& error) = 0;
    virtual int AllocateChannels(int count) = 0;
    virtual void CloseAudio() = 0;
    virtual void SetChannelFinished(ChannelFinished callback) = 0;

    // A WAV sample converted to the device's format, with its length in milliseconds read from
    // the file's own header before conversion (VLWaveHeader). Null with the reason when it cannot
    // be loaded, or when its header gives no length (the engine could not tell when it ends).
    virtual Mix_Chunk* LoadSample(const std::string& path, uint32_t& lengthMs, std::string& error) = 0;
    // Frees a sample; a channel still playing it stops first.
    virtual void FreeSample(Mix_Chunk* sample) = 0;
    // Plays on the channel (-1: the first free one), for ever with loops -1, else loops + 1 times.
    // The channel, or -1 when none is free.
    virtual int PlayChannel(int channel, Mix_Chunk* sample, int loops) = 0;
    // -1: every channel.
    virtual void HaltChannel(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    // Whether the channel plays (paused channels do); -1: how many channels play.
    virtual int Playing(int channel) = 0;
    // Sets the channel's volume (capped at 128; -1 only asks); the previous volume.
    virtual int Volume(int channel, int volume) = 0;

    // A music stream, with its length as a sample's; null with the reason, also when its header
    // gives no length.
    virtual Mix_Music* LoadMusic(const std::string& path, uint32_t& lengthMs, std::string& error) = 0;
    virtual void FreeMusic(Mix_Music* music) = 0;
    // For ever with loops -1, else that many times.
    virtual int PlayMusic(Mix_Music* music, int loops) = 0;
    virtual void HookMusicFinished(MusicFinished hook) = 0;
    virtual void HaltMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    // Sets the music's volume (capped at 128; -1 only asks); the previous volume.
    virtual int VolumeMusic(int volume) = 0;

    // Ends, on the calling thread, what has ended meanwhile, with its callbacks: for a mixer whose
    // ends come from the clock (VLClockedMixer). A mixer that ends things on a thread of its own
    // has nothing to do.
    virtual void Settle() {}
};
