// The mixer of the sound engine's tests: it plays nothing, keeps what each channel and the music
// would play, and ends a channel or the music only when the test says (EndChannel, EndMusic), as
// the mixer's thread would. Halting a channel calls the channel callback at once, on the calling
// thread, as SDL_mixer does; halting the music never calls the music hook.
//
// A sample or a music loads from a file when the file is there and its header gives its length by
// the engine's rule (others are refused, as the game's mixer refuses them); a sample's size is the
// file's data bytes (the double converts nothing). Scripted samples (mmapSamples) need no file. Every call is recorded in the CallLog while mbRecording.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "orrinvale/sound/VLMixer.h"
#include "tests/support/CallLog.h"

namespace zrtest {

class ScriptedMixer : public VLMixer, public CallLog {
public:
    struct Channel {
        bool mbPlaying = false;
        bool mbPaused = false;
        Mix_Chunk* mpSample = nullptr;
        int mlLoops = 0;
        int mlVolume = 128;
    };
    // A sample without a file: its length in milliseconds and byte size.
    struct Sample {
        uint32_t mulLength = 0;
        uint32_t mulSize = 0;
    };

    ~ScriptedMixer() override;

    bool InitAudio(std::string& error) override;
    bool OpenAudio(int frequency, uint16_t format, int channels, int chunkSize, std::string& error) override;
    int AllocateChannels(int count) override;
    void CloseAudio() override;
    void SetChannelFinished(ChannelFinished callback) override { mpChannelFinished = callback; }

    Mix_Chunk* LoadSample(const std::string& path, uint32_t& lengthMs, std::string& error) override;
    void FreeSample(Mix_Chunk* sample) override;
    int PlayChannel(int channel, Mix_Chunk* sample, int loops) override;
    void HaltChannel(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    int Playing(int channel) override;
    int Volume(int channel, int volume) override;

    Mix_Music* LoadMusic(const std::string& path, uint32_t& lengthMs, std::string& error) override;
    void FreeMusic(Mix_Music* music) override;
    int PlayMusic(Mix_Music* music, int loops) override;
    void HookMusicFinished(MusicFinished hook) override { mpMusicFinished = hook; }
    void HaltMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    int VolumeMusic(int volume) override;

    // A natural end: the channel stops and the channel callback runs.
    void EndChannel(int channel);
    // A music played a finite number of times ends: the hook runs.
    void EndMusic();
    // The path a sample or a music was loaded from; empty for one the double did not make.
    std::string PathOf(const Mix_Chunk* sample) const;
    std::string PathOf(const Mix_Music* music) const;
    // The channels that play.
    int PlayingChannels() const;

    // Scripted failures.
    bool mbFailInit = false;
    bool mbFailOpen = false;
    // Samples by path that load without a file.
    std::map<std::string, Sample> mmapSamples;
    bool mbRecording = true;

    bool mbOpen = false;
    std::vector<Channel> mvecChannels;
    // Loads by path, and the samples and musics alive.
    std::map<std::string, uint32_t> mmapLoads;
    std::map<const Mix_Chunk*, std::string> mmapLiveSamples;
    std::map<const Mix_Music*, std::string> mmapLiveMusics;
    Mix_Music* mpMusic = nullptr;
    int mlMusicLoops = 0;
    bool mbMusicPaused = false;
    int mlMusicVolume = 128;
    ChannelFinished mpChannelFinished = nullptr;
    MusicFinished mpMusicFinished = nullptr;

private:
    template <typename... Args>
    void Note(const char* name, const Args&... args) {
        if (mbRecording) Record(name, args...);
    }
    void Stop(int channel);
};

}  // namespace zrtest
