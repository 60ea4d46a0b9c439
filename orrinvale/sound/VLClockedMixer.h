// A mixer whose channels and music end by the engine clock (KXClock), not by the mixer's own
// thread. It plays through another mixer (SDL_mixer's in the game) and keeps, for each channel and
// for the music, when what it plays ends: the sample's length (the engine's rule, from the file's
// own header, which the played mixer gives) times its plays, counted from its start, the time it stood paused left out; never
// for what loops for ever. Which channel plays, which one the next sound takes, and whether the
// music (a dialogue) has ended are answered from that, and the end callbacks run on the thread
// that asks the mixer (the main thread) once the clock has passed the end: the next call to
// Playing, PlayChannel or Settle. The played mixer's own end callbacks are not used.
//
// So what the game makes of its sounds (a channel free for the next sound and the draw of a sound
// that waits for one, a jingle's sample freed, a dialogue finished) depends on the clock alone, as
// everything else does: a run whose clock is driven plays the same on every machine and driver,
// however fast the mixer's thread runs.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "orrinvale/sound/VLMixer.h"

class VLClockedMixer : public VLMixer {
public:
    explicit VLClockedMixer(VLMixer& played) : mPlayed(played) {}

    bool InitAudio(std::string& error) override { return mPlayed.InitAudio(error); }
    bool OpenAudio(int frequency, uint16_t format, int channels, int chunkSize, std::string& error) override {
        return mPlayed.OpenAudio(frequency, format, channels, chunkSize, error);
    }
    // Channels beyond a smaller count stop, each with its callback, as SDL_mixer's do.
    int AllocateChannels(int count) override;
    // Stops every channel (each with its callback) and the music (without its hook).
    void CloseAudio() override;
    void SetChannelFinished(ChannelFinished callback) override;

    Mix_Chunk* LoadSample(const std::string& path, uint32_t& lengthMs, std::string& error) override;
    // The channels that play the sample stop without their callback, as SDL_mixer's do.
    void FreeSample(Mix_Chunk* sample) override;
    // Channel -1 is the first channel the clock finds free; a channel that still plays is cut
    // first (its callback runs). -1 when none is free or the played mixer refuses.
    int PlayChannel(int channel, Mix_Chunk* sample, int loops) override;
    void HaltChannel(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    int Playing(int channel) override;
    int Volume(int channel, int volume) override { return mPlayed.Volume(channel, volume); }

    // A music's length is the played mixer's, as a sample's.
    Mix_Music* LoadMusic(const std::string& path, uint32_t& lengthMs, std::string& error) override;
    // The music stops without its hook when it is the one playing.
    void FreeMusic(Mix_Music* music) override;
    int PlayMusic(Mix_Music* music, int loops) override;
    void HookMusicFinished(MusicFinished hook) override;
    void HaltMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    int VolumeMusic(int volume) override { return mPlayed.VolumeMusic(volume); }

    // Ends every channel and the music whose end the clock has passed, each with its callback.
    void Settle() override;

    // Whether the music plays (paused, it does), as the clock tells.
    bool IsMusicPlaying() const { return mMusic.mbPlaying; }

private:
    // What a channel or the music plays, by the clock.
    struct Play {
        bool mbPlaying = false;
        bool mbPaused = false;
        // Loops for ever.
        bool mbForever = false;
        // The clock's reading at its end; while paused, the time it has left.
        uint32_t mulEnd = 0;
        // A channel's sample.
        const Mix_Chunk* mpSample = nullptr;

        // Starts at `now`, played `plays` times (0: for ever) of `length` milliseconds.
        void Start(uint32_t now, uint32_t length, int plays);
        bool HasEnded(uint32_t now) const;
        void Pause(uint32_t now);
        void Resume(uint32_t now);
    };

    // The channel stops; with its callback when it played.
    void End(size_t channel, bool bCallback);
    // The channels -1 names: all of them, or the one when it is a channel.
    template <typename Action>
    void ForChannels(int channel, Action action);

    VLMixer& mPlayed;
    std::vector<Play> mvecChannels;
    Play mMusic;
    const Mix_Music* mpMusic = nullptr;
    std::map<const Mix_Chunk*, uint32_t> mmapSampleLengths;
    std::map<const Mix_Music*, uint32_t> mmapMusicLengths;
    ChannelFinished mpChannelFinished = nullptr;
    MusicFinished mpMusicFinished = nullptr;
};
