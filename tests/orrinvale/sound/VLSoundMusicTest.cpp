// The music: wishes and their counters, the choice of a loop, its stream, and the mixer thread's
// callbacks.
#include <gtest/gtest.h>

#include <thread>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "tests/orrinvale/sound/SoundFixture.h"

namespace {

using soundtest::WriteSample;

class VLSoundMusicTest : public soundtest::SoundTest {
protected:
    // The engine in a mission whose loops are Quiet, Alert and Fight.
    VLSound& InMission(bool bQuietAsAlert = false) {
        for (const char* name : {"Quiet", "Alert", "Fight"}) WriteSample(std::string("Data/Musics/") + name + ".wav", 200);
        mProfile.mstrGreenMusicLoop = "Quiet";
        mProfile.mstrYellowMusicLoop = "Alert";
        mProfile.mstrRedMusicLoop = "Fight";
        VLSound& sound = OpenedSound();
        sound.Activate(&mProfile, bQuietAsAlert);
        return sound;
    }
    std::string Playing() const { return mMixer.PathOf(mMixer.mpMusic); }

    VLMissionProfile mProfile;
};

TEST_F(VLSoundMusicTest, MissionStartsWithItsQuietLoop) {
    VLSound& sound = InMission(true);
    sound.Hourglass();
    EXPECT_EQ(Playing(), "Data/Musics/Quiet.wav");
    EXPECT_EQ(mMixer.mlMusicLoops, -1);
    EXPECT_NE(mMixer.mpMusicFinished, nullptr);
    // In a mission the volume follows the zoom (zoom 1: (255 - 45) / 2, halved again).
    EXPECT_EQ(mMixer.mlMusicVolume, 52);
    sound.SetListenPoint(KXGeoPoint2D(1000, 1000), 0.5f);
    sound.Hourglass();
    EXPECT_EQ(mMixer.mlMusicVolume, 63);
}

TEST_F(VLSoundMusicTest, WishesRaiseCountersThatFallEveryFrame) {
    VLSound& sound = InMission();
    sound.Hourglass();
    sound.SetMusicMode(MUSIC_ALERT);
    sound.SetMusicMode(MUSIC_ALERT);
    EXPECT_EQ(sound.mulAlertCounter, 256u);
    EXPECT_TRUE(sound.mbMusicChangeRequest);
    sound.Hourglass();
    EXPECT_EQ(Playing(), "Data/Musics/Alert.wav");
    for (int frame = 1; frame < 129; ++frame) sound.Hourglass();
    EXPECT_EQ(sound.mulAlertCounter, 127u);
    // Quiet raises its counter but asks for no change.
    sound.SetMusicMode(MUSIC_QUIET);
    EXPECT_EQ(sound.mulQuietCounter, 128u);
    EXPECT_FALSE(sound.mbMusicChangeRequest);
    // Alert while alert asks for nothing either; fight does.
    sound.SetMusicMode(MUSIC_ALERT);
    EXPECT_FALSE(sound.mbMusicChangeRequest);
    sound.SetMusicMode(MUSIC_FIGHT);
    EXPECT_TRUE(sound.mbMusicChangeRequest);
    sound.SetMusicMode(VLmusicMode(3));
    EXPECT_EQ(sound.mulFightCounter, 128u);
}

TEST_F(VLSoundMusicTest, ChoiceFavoursQuietThenTheOthersOverFight) {
    VLSound& sound = InMission();
    const struct {
        uint32_t mulQuiet, mulAlert, mulFight;
        const char* mpLoop;
    } rows[] = {{128, 128, 0, "Quiet"}, {128, 129, 0, "Alert"}, {128, 0, 128, "Quiet"},
                {128, 0, 129, "Fight"}, {0, 200, 200, "Alert"}, {0, 0, 0, "Quiet"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpLoop);
        // The frame lowers each counter by one before it chooses.
        sound.mulQuietCounter = row.mulQuiet + (row.mulQuiet != 0);
        sound.mulAlertCounter = row.mulAlert + (row.mulAlert != 0);
        sound.mulFightCounter = row.mulFight + (row.mulFight != 0);
        sound.mbMusicChangeRequest = true;
        sound.Hourglass();
        EXPECT_EQ(Playing(), std::string("Data/Musics/") + row.mpLoop + ".wav");
    }
    // One loop stream at a time.
    EXPECT_EQ(mMixer.mmapLiveMusics.size(), 1u);
}

TEST_F(VLSoundMusicTest, QuietWishesCountAsAlertOnAQuietAsAlertLevel) {
    VLSound& sound = InMission(true);
    sound.Hourglass();
    sound.SetMusicMode(MUSIC_QUIET);
    EXPECT_EQ(sound.mulQuietCounter, 0u);
    EXPECT_EQ(sound.mulAlertCounter, 128u);
    sound.Hourglass();
    EXPECT_EQ(Playing(), "Data/Musics/Alert.wav");
}

TEST_F(VLSoundMusicTest, MusicHookWishesTheSoldiersAlert) {
    VLSound& sound = InMission();
    sound.Hourglass();
    VLAIStatics ai;
    ai.muwYellowAlertSoldiers = 2;
    sound.MusicCallback();
    EXPECT_EQ(sound.mulAlertCounter, 128u);
    // The hook runs when a stream played a finite number of times ends by itself.
    ai.muwRedAlertSoldiers = 1;
    mMixer.EndMusic();
    EXPECT_EQ(sound.mulFightCounter, 128u);
    EXPECT_TRUE(sound.mbMusicChangeRequest);
    sound.MusicCallback();
    sound.Hourglass();
    EXPECT_EQ(Playing(), "Data/Musics/Fight.wav");
}

TEST_F(VLSoundMusicTest, JingleChannelEndAsksTheFrameToFreeItsSample) {
    WriteSample("Data/Sounds/jingle_01.wav", 100);
    VLSound& sound = InMission();
    uint32_t length = 0;
    std::string error;
    sound.mpJingleSample = mMixer.LoadSample("Data/Sounds/jingle_01.wav", length, error);
    sound.mlJingleChannel = mMixer.PlayChannel(-1, sound.mpJingleSample, 0);
    mMixer.EndChannel(1);
    EXPECT_FALSE(sound.mbFreeJingleRequest);
    mMixer.EndChannel(sound.mlJingleChannel);
    EXPECT_EQ(sound.mlJingleChannel, -1);
    EXPECT_TRUE(sound.mbFreeJingleRequest);
    sound.Hourglass();
    EXPECT_EQ(sound.mpJingleSample, nullptr);
    EXPECT_TRUE(mMixer.mmapLiveSamples.empty());
}

TEST_F(VLSoundMusicTest, DialogueEndAsksTheFrameToCloseItsStream) {
    WriteSample("Data/Musics/Talk.wav", 100);
    VLSound& sound = InMission();
    uint32_t length = 0;
    std::string error;
    sound.mpDialogueStream = mMixer.LoadMusic("Data/Musics/Talk.wav", length, error);
    sound.mbDialogueFinished = false;
    sound.DialogueCallback();
    EXPECT_TRUE(sound.mbDialogueFinished);
    sound.Hourglass();
    EXPECT_EQ(sound.mpDialogueStream, nullptr);
}

TEST_F(VLSoundMusicTest, CallbacksFromTheMixerThreadAreNotLost) {
    VLSound& sound = InMission();
    sound.Hourglass();
    sound.mulAlertCounter = 0;
    // Wishes from the mixer's thread while the main thread runs its frames.
    std::thread mixer([&sound] {
        for (int i = 0; i < 1000; ++i) sound.SetMusicMode(MUSIC_ALERT);
    });
    for (int i = 0; i < 200; ++i) sound.Hourglass();
    mixer.join();
    // Each wish leaves the counter at 256 at most, and the frames only ever lower it by one.
    EXPECT_GE(sound.mulAlertCounter.load(), 56u);
    EXPECT_LE(sound.mulAlertCounter.load(), 256u);
}

}  // namespace
