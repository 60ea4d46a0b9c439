// The clocked mixer over the scripted one, on a driven clock: channels and the music end when the
// clock has passed their length, their callbacks run on the thread that asks, and what the played
// mixer's own thread does is never heard of.
#include "orrinvale/sound/VLClockedMixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/sound/VLWaveHeader.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/ScriptedMixer.h"

namespace {

std::vector<int> gEnded;
int gMusicEnds = 0;

void OnChannelEnded(int channel) { gEnded.push_back(channel); }
void OnMusicEnded() { ++gMusicEnds; }

class ClockedMixerTest : public testing::Test {
protected:
    ClockedMixerTest() : mMixer(mPlayed) {
        gEnded.clear();
        gMusicEnds = 0;
        mPlayed.mmapSamples["short"] = {300, 100};
        mPlayed.mmapSamples["long"] = {1000, 100};
        std::string error;
        EXPECT_TRUE(mMixer.OpenAudio(22050, AUDIO_S16MSB, 2, 1024, error)) << error;
        mMixer.AllocateChannels(2);
        mMixer.SetChannelFinished(&OnChannelEnded);
        mMixer.HookMusicFinished(&OnMusicEnded);
    }

    Mix_Chunk* Load(const std::string& name) {
        uint32_t length = 0;
        std::string error;
        Mix_Chunk* sample = mMixer.LoadSample(name, length, error);
        EXPECT_NE(sample, nullptr) << error;
        return sample;
    }

    zrtest::ScriptedMixer mPlayed;
    VLClockedMixer mMixer;
    zrtest::DrivenClock mClock;
};

// A sample plays its length times its plays; the next sound takes the first channel the clock finds
// free, asked of the played mixer by its number; with none free there is none.
TEST_F(ClockedMixerTest, AChannelEndsWhenTheClockHasPassedItsLengthAndItsCallbackRunsThen) {
    Mix_Chunk* shortSample = Load("short");
    Mix_Chunk* longSample = Load("long");
    EXPECT_EQ(mMixer.PlayChannel(-1, shortSample, 0), 0);
    EXPECT_EQ(mMixer.PlayChannel(-1, longSample, 1), 1);
    EXPECT_EQ(mMixer.PlayChannel(-1, shortSample, 0), -1) << "no channel is free";
    // The played mixer's own ends are not the clocked one's: its thread ending a channel early
    // changes nothing, and it was given no callback.
    EXPECT_EQ(mPlayed.mpChannelFinished, nullptr);
    EXPECT_EQ(mPlayed.mpMusicFinished, nullptr);
    mPlayed.EndChannel(1);

    const struct {
        uint32_t mulAdvance;
        int mlPlaying;
        std::vector<int> mvecEnded;
    } steps[] = {
        {299, 2, {}}, {1, 1, {0}}, {1699, 1, {0}}, {1, 0, {0, 1}}, {5000, 0, {0, 1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.mulAdvance);
        mClock.Advance(step.mulAdvance);
        EXPECT_EQ(mMixer.Playing(-1), step.mlPlaying);
        EXPECT_EQ(gEnded, step.mvecEnded);
    }
    mPlayed.mCalls.clear();
    EXPECT_EQ(mMixer.PlayChannel(-1, longSample, 0), 0);
    EXPECT_EQ(mPlayed.mCalls, (std::vector<std::string>{"PlayChannel(long, 0, 0)"}));
}

// A paused channel keeps what it had left; one that loops for ever ends only when halted, its
// callback at once; a freed sample's channel stops without one, as SDL_mixer's does.
TEST_F(ClockedMixerTest, PausedTimeIsLeftOutAndEndlessOrFreedChannelsEndOnlyWhenTold) {
    Mix_Chunk* longSample = Load("long");
    Mix_Chunk* shortSample = Load("short");
    ASSERT_EQ(mMixer.PlayChannel(-1, longSample, 0), 0);
    ASSERT_EQ(mMixer.PlayChannel(-1, shortSample, -1), 1);
    mClock.Advance(400);
    mMixer.Pause(-1);
    mClock.Advance(10000);
    EXPECT_EQ(mMixer.Playing(-1), 2) << "paused channels play";
    mMixer.Resume(0);
    mClock.Advance(599);
    EXPECT_EQ(mMixer.Playing(0), 1);
    mClock.Advance(1);
    EXPECT_EQ(mMixer.Playing(0), 0);
    EXPECT_EQ(gEnded, std::vector<int>{0});
    mMixer.Resume(1);
    mClock.Advance(100000);
    EXPECT_EQ(mMixer.Playing(1), 1) << "it loops for ever";
    mMixer.HaltChannel(1);
    EXPECT_EQ(gEnded, (std::vector<int>{0, 1}));
    ASSERT_EQ(mMixer.PlayChannel(-1, longSample, 0), 0);
    mMixer.FreeSample(longSample);
    EXPECT_EQ(mMixer.Playing(0), 0);
    EXPECT_EQ(gEnded, (std::vector<int>{0, 1}));
}

// A music played once (a dialogue) ends by the clock after its file's length, its hook run when the
// mixer settles; one that loops for ever, or a halted one, never runs it.
TEST_F(ClockedMixerTest, AMusicPlayedOnceEndsByTheClockAndRunsItsHookWhenTheMixerSettles) {
    soundtest::WriteSample("Data/dialogue.wav", 1500);
    // The engine's rule for the length, as the pending sounds take it.
    uint32_t length = 0;
    std::string error;
    Mix_Music* music = mMixer.LoadMusic("Data/dialogue.wav", length, error);
    ASSERT_NE(music, nullptr) << error;
    EXPECT_EQ(length, VLWaveHeader::ReadLengthMs("Data/dialogue.wav"));
    ASSERT_GT(length, 1000u);
    ASSERT_EQ(mMixer.PlayMusic(music, 1), 0);
    mClock.Advance(length - 1);
    mMixer.Settle();
    EXPECT_TRUE(mMixer.IsMusicPlaying());
    EXPECT_EQ(gMusicEnds, 0);
    mClock.Advance(1);
    mMixer.Settle();
    EXPECT_FALSE(mMixer.IsMusicPlaying());
    EXPECT_EQ(gMusicEnds, 1);

    ASSERT_EQ(mMixer.PlayMusic(music, -1), 0);
    mClock.Advance(100000);
    mMixer.Settle();
    EXPECT_TRUE(mMixer.IsMusicPlaying());
    ASSERT_EQ(mMixer.PlayMusic(music, 1), 0);
    mMixer.HaltMusic();
    mClock.Advance(100000);
    mMixer.Settle();
    EXPECT_EQ(gMusicEnds, 1);
    mMixer.FreeMusic(music);
}

}  // namespace
