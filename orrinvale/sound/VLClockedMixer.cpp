/*
 * Keeps its own clock-based record of what each channel and the music are playing, beside the
 * mixer in mPlayed that receives the actual calls. Loading notes a length, starting a play turns
 * that length into an end tick, and Settle compares the end ticks with KXClock. PlayChannel,
 * Playing and PlayMusic settle first, so finish callbacks run inside those calls, on the caller's
 * thread.
 */
#include "orrinvale/sound/VLClockedMixer.h"

#include <algorithm>

#include "zozorev/core/KXClock.h"

// The end is the start plus all plays: at tick 1000, a length of 500 played 3 times ends at 2500.
// Zero or negative plays mean endless.
void VLClockedMixer::Play::Start(uint32_t now, uint32_t length, int plays) {
    mbPlaying = true;
    mbPaused = false;
    mbForever = plays <= 0;
    const uint64_t total = static_cast<uint64_t>(length) * static_cast<uint64_t>(std::max(plays, 1));
    // Beyond half the clock's turn an end could not be told from a start: such a play is endless.
    mbForever = mbForever || total >= 0x7FFFFFFFu;
    mulEnd = now + static_cast<uint32_t>(std::min<uint64_t>(total, 0x7FFFFFFFu));
}

bool VLClockedMixer::Play::HasEnded(uint32_t now) const {
    // The signed difference stays right when the tick counter wraps: with the end at 0x10 and now
    // at 0xFFFFFFF0 it is -32, so the play still runs.
    return mbPlaying && !mbPaused && !mbForever && static_cast<int32_t>(now - mulEnd) >= 0;
}

void VLClockedMixer::Play::Pause(uint32_t now) {
    if (!mbPlaying || mbPaused) return;
    mbPaused = true;
    // While paused, mulEnd holds the time left instead of an end tick: an end of 2500 paused at
    // 1800 leaves 700, and Resume at 5000 makes it 5700. An overdue play keeps 0 and ends at the
    // first Settle after resuming.
    mulEnd = mbForever || static_cast<int32_t>(mulEnd - now) < 0 ? 0 : mulEnd - now;
}

void VLClockedMixer::Play::Resume(uint32_t now) {
    if (!mbPlaying || !mbPaused) return;
    mbPaused = false;
    mulEnd = now + mulEnd;
}

// A negative channel means every channel; one past the end does nothing.
template <typename Action>
void VLClockedMixer::ForChannels(int channel, Action action) {
    if (channel < 0) {
        for (size_t i = 0; i < mvecChannels.size(); ++i) action(i);
    } else if (static_cast<size_t>(channel) < mvecChannels.size()) {
        action(static_cast<size_t>(channel));
    }
}

void VLClockedMixer::End(size_t channel, bool bCallback) {
    Play& play = mvecChannels[channel];
    const bool bPlayed = play.mbPlaying;
    // The slot is cleared before the callback, which may already start a new play there. An idle
    // channel reports nothing.
    play = Play();
    if (bPlayed && bCallback && mpChannelFinished != nullptr) mpChannelFinished(static_cast<int>(channel));
}

void VLClockedMixer::Settle() {
    const uint32_t now = KXClock::GetTicks();
    // By index: a callback may start a channel anew.
    for (size_t channel = 0; channel < mvecChannels.size(); ++channel) {
        if (mvecChannels[channel].HasEnded(now)) End(channel, true);
    }
    if (mMusic.HasEnded(now)) {
        mMusic = Play();
        mpMusic = nullptr;
        if (mpMusicFinished != nullptr) mpMusicFinished();
    }
}

int VLClockedMixer::AllocateChannels(int count) {
    const int allocated = mPlayed.AllocateChannels(count);
    // A negative count leaves the channels as they are.
    if (count < 0) return allocated;
    // Channels about to be dropped report their end while their slots still exist.
    for (size_t channel = static_cast<size_t>(count); channel < mvecChannels.size(); ++channel) End(channel, true);
    mvecChannels.resize(static_cast<size_t>(count));
    return allocated;
}

void VLClockedMixer::CloseAudio() {
    mPlayed.CloseAudio();
    for (size_t channel = 0; channel < mvecChannels.size(); ++channel) End(channel, true);
    mvecChannels.clear();
    mMusic = Play();
    mpMusic = nullptr;
}

void VLClockedMixer::SetChannelFinished(ChannelFinished callback) {
    mpChannelFinished = callback;
    // The inner mixer gets no callback, so an end is reported once, by the clock here.
    mPlayed.SetChannelFinished(nullptr);
}

Mix_Chunk* VLClockedMixer::LoadSample(const std::string& path, uint32_t& lengthMs, std::string& error) {
    Mix_Chunk* sample = mPlayed.LoadSample(path, lengthMs, error);
    if (sample != nullptr) mmapSampleLengths[sample] = lengthMs;
    return sample;
}

void VLClockedMixer::FreeSample(Mix_Chunk* sample) {
    for (size_t channel = 0; channel < mvecChannels.size(); ++channel) {
        if (mvecChannels[channel].mpSample == sample) End(channel, false);
    }
    // A later load may reuse this address, so the old length must not outlive the sample.
    mmapSampleLengths.erase(sample);
    mPlayed.FreeSample(sample);
}

int VLClockedMixer::PlayChannel(int channel, Mix_Chunk* sample, int loops) {
    Settle();
    if (channel < 0) {
        // Paused channels still count as taken.
        const auto free = std::find_if(mvecChannels.begin(), mvecChannels.end(), [](const Play& play) { return !play.mbPlaying; });
        if (free == mvecChannels.end()) return -1;
        channel = static_cast<int>(free - mvecChannels.begin());
    } else if (static_cast<size_t>(channel) >= mvecChannels.size()) {
        return -1;
    }
    // A play being replaced reports its end before the new one starts.
    End(static_cast<size_t>(channel), true);
    if (mPlayed.PlayChannel(channel, sample, loops) < 0) return -1;
    const auto length = mmapSampleLengths.find(sample);
    Play& play = mvecChannels[static_cast<size_t>(channel)];
    // Here loops counts repeats: 2 gives three plays, and a negative value becomes 0, which is
    // endless. An unknown length counts as 0 and ends at the next Settle.
    play.Start(KXClock::GetTicks(), length != mmapSampleLengths.end() ? length->second : 0, loops < 0 ? 0 : loops + 1);
    play.mpSample = sample;
    return channel;
}

void VLClockedMixer::HaltChannel(int channel) {
    mPlayed.HaltChannel(channel);
    ForChannels(channel, [this](size_t i) { End(i, true); });
}

void VLClockedMixer::Pause(int channel) {
    mPlayed.Pause(channel);
    const uint32_t now = KXClock::GetTicks();
    ForChannels(channel, [this, now](size_t i) { mvecChannels[i].Pause(now); });
}

void VLClockedMixer::Resume(int channel) {
    mPlayed.Resume(channel);
    const uint32_t now = KXClock::GetTicks();
    ForChannels(channel, [this, now](size_t i) { mvecChannels[i].Resume(now); });
}

// Paused channels are counted too.
int VLClockedMixer::Playing(int channel) {
    Settle();
    int playing = 0;
    ForChannels(channel, [this, &playing](size_t i) { playing += mvecChannels[i].mbPlaying ? 1 : 0; });
    return playing;
}

Mix_Music* VLClockedMixer::LoadMusic(const std::string& path, uint32_t& lengthMs, std::string& error) {
    Mix_Music* music = mPlayed.LoadMusic(path, lengthMs, error);
    if (music != nullptr) mmapMusicLengths[music] = lengthMs;
    return music;
}

void VLClockedMixer::FreeMusic(Mix_Music* music) {
    if (music != nullptr && music == mpMusic) {
        mMusic = Play();
        mpMusic = nullptr;
    }
    mmapMusicLengths.erase(music);
    mPlayed.FreeMusic(music);
}

int VLClockedMixer::PlayMusic(Mix_Music* music, int loops) {
    Settle();
    const int result = mPlayed.PlayMusic(music, loops);
    if (result != 0) return result;
    const auto length = mmapMusicLengths.find(music);
    // For music, loops counts plays, not repeats: 0 and 1 both play once, 3 plays three times.
    mMusic.Start(KXClock::GetTicks(), length != mmapMusicLengths.end() ? length->second : 0, loops < 0 ? 0 : std::max(loops, 1));
    mpMusic = music;
    return result;
}

void VLClockedMixer::HookMusicFinished(MusicFinished hook) {
    mpMusicFinished = hook;
    mPlayed.HookMusicFinished(nullptr);
}

void VLClockedMixer::HaltMusic() {
    mPlayed.HaltMusic();
    // Unlike HaltChannel, halting music does not call the finish hook.
    mMusic = Play();
    mpMusic = nullptr;
}

void VLClockedMixer::PauseMusic() {
    mPlayed.PauseMusic();
    mMusic.Pause(KXClock::GetTicks());
}

void VLClockedMixer::ResumeMusic() {
    mPlayed.ResumeMusic();
    mMusic.Resume(KXClock::GetTicks());
}
