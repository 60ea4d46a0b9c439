// The player's sound options applied by the engine: category volumes, and the device reopened
// only when a device option changed.
#include <gtest/gtest.h>

#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using soundtest::WriteSample;

// Runs the engine over a scripted mixer: a test changes the profile's sound configuration, applies
// it again and checks the engine's state and the mixer's log of calls. Started() comes first,
// because it makes the first application and then empties the log. Whatever Opens() counts after
// that is a reopening.
class VLSoundSettingsTest : public soundtest::SoundTest {
protected:
    VLSound& Started() {
        mpSound = std::make_unique<VLSound>(&mMixer);
        uint32_t result = 0;
        std::string cause;
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(mpSound->ApplySoundSettings(0, true, result, cause)) << cause;
        EXPECT_EQ(result, 0xFFFFFFFFu);
        mMixer.mCalls.clear();
        return *mpSound;
    }
    size_t Opens() const { return mMixer.Count("OpenAudio"); }
};

// The first four values rest on the fixture's default levels. A dialogue multiplies the other
// three categories by 0.3 and leaves its own volume at 1.0.
TEST_F(VLSoundSettingsTest, DefaultVolumesAreFullAndADialogueLowersAllButItself) {
    VLSound& sound = Started();
    EXPECT_FLOAT_EQ(sound.mGeometry.mfMusicVolume, 1.0f);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfEffectsVolume, 1.0f);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfSpeechVolume, 1.0f);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfDialogueVolume, 1.0f);
    sound.ApplyVolumes(true);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfMusicVolume, 0.3f);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfEffectsVolume, 0.3f);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfSpeechVolume, 0.3f);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfDialogueVolume, 1.0f);
    EXPECT_TRUE(sound.mbReevaluateRequest);
    EXPECT_TRUE(sound.mbMusicVolumeRequest);
    mProfile.mSoundConfig.muwEffectsLevel = 0;
    mProfile.mSoundConfig.muwMusicLevel = 3;
    // Without a dialogue the 0.3 no longer applies: level 3 of 9 gives 0.333, not 0.1, and level 0
    // gives silence.
    sound.ApplyVolumes(false);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfEffectsVolume, 0.0f);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfMusicVolume, 3.0f / 9.0f);
}

TEST_F(VLSoundSettingsTest, OnlyADeviceOptionChangeReopensTheDevice) {
    VLSound& sound = Started();
    mProfile.mSoundConfig.muwMusicLevel = 4;
    sound.ApplySoundSettings();
    EXPECT_EQ(Opens(), 0u);
    EXPECT_FLOAT_EQ(sound.mGeometry.mfMusicVolume, 4.0f / 9.0f);
    // The menus' music volume is set: (4/9 x 255) / 2, halved.
    EXPECT_EQ(mMixer.mlMusicVolume, 28);

    mProfile.mSoundConfig.mbDeviceOption = true;
    sound.ApplySoundSettings();
    EXPECT_EQ(mMixer.Count("CloseAudio"), 1u);
    EXPECT_EQ(Opens(), 1u);
    // The second application finds the option already taken over, so the count of openings stays
    // at 1.
    sound.ApplySoundSettings();
    EXPECT_EQ(Opens(), 1u);
    EXPECT_TRUE(sound.mbSoundOn);
}

TEST_F(VLSoundSettingsTest, ThreeDSoundReopensAtEveryApplication) {
    VLSound& sound = Started();
    mProfile.mSoundConfig.mb3DSound = true;
    zrtest::ReportLog reports;
    sound.ApplySoundSettings();
    sound.ApplySoundSettings();
    // Opening clears the engine's 3-D flag, so the flags differ at every call.
    EXPECT_EQ(Opens(), 2u);
    // One report for each of the two openings; the parentheses build a vector of two equal
    // strings.
    EXPECT_EQ(reports.Messages(), std::vector<std::string>(2, "Want to use 3D sound on a device that doesn't support it !"));
    EXPECT_TRUE(sound.mbSoundOn);
}

TEST_F(VLSoundSettingsTest, ReopeningInAMissionDeactivatesAndActivatesAgain) {
    WriteSample("Data/Sounds/snd_001.wav", 500);
    VLSound& sound = Started();
    auto* loop = new VLSoundSource();
    loop->mulSampleNumber = 1;
    loop->marrayPoints.InsertLast(KXGeoPoint2D());
    sound.mpSourceManager->AddSoundSource(loop);
    // Set after the source is added, so that it holds whatever adding does to the flag.
    loop->mbActive = true;
    std::set<uint32_t> numbers{1};
    sound.InitializeSoundSourceCache(numbers);
    sound.Activate(nullptr, true);
    sound.Hourglass();
    mProfile.mSoundConfig.mbDeviceOption = true;
    sound.ApplySoundSettings();
    EXPECT_EQ(Opens(), 1u);
    EXPECT_TRUE(sound.mbActive);
    EXPECT_TRUE(sound.mbQuietAsAlert);
    // The engine queues the loop again by itself, as no frame has run since the reopening. For the
    // same reason no sample is live in the mixer yet: the old ones went with the device.
    EXPECT_TRUE(sound.IsSoundSourcePending(loop));
    EXPECT_TRUE(mMixer.mmapLiveSamples.empty());
}

TEST_F(VLSoundSettingsTest, ReopeningInTheMenusPlaysTheMenuMusicAgain) {
    WriteSample("Data/Musics/Menu.wav", 200);
    VLSound& sound = Started();
    sound.SetMode(SOUND_MODE_MENU);
    mProfile.mSoundConfig.mbDeviceOption = true;
    sound.ApplySoundSettings();
    EXPECT_EQ(Opens(), 1u);
    EXPECT_NE(sound.mpMenuStream, nullptr);
    EXPECT_EQ(mMixer.PathOf(mMixer.mpMusic), "Data/Musics/Menu.wav");
    // Exactly one live stream shows that the old menu music was freed and not just replaced.
    EXPECT_EQ(mMixer.mmapLiveMusics.size(), 1u);
}

TEST_F(VLSoundSettingsTest, DeviceThatCannotReopenLeavesSoundOff) {
    VLSound& sound = Started();
    mMixer.mbFailOpen = true;
    mProfile.mSoundConfig.mbDeviceOption = true;
    zrtest::ReportLog reports;
    sound.ApplySoundSettings();
    EXPECT_FALSE(sound.mbSoundOn);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Mix_OpenAudio: no audio device"});
    // Sound off: nothing more is applied.
    mMixer.mbFailOpen = false;
    // The mixer would open again and the option has changed once more, yet the count stays at 1,
    // which is the failed attempt.
    mProfile.mSoundConfig.mbDeviceOption = false;
    sound.ApplySoundSettings();
    EXPECT_EQ(Opens(), 1u);
}

}  // namespace
