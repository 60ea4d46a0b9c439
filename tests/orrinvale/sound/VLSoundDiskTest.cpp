// The engine over SDL_mixer, heard through SDL's disk audio driver: the driver writes what the
// device plays into a file (16-bit big-endian stereo at 44.1 kHz, the format the engine opens),
// paced in real time, so the file shows when a sound was heard and how loud.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "orrinvale/sound/VLSound.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXClock.h"

namespace {

constexpr const char* kHeard = "heard.raw";
// The device's buffer, in frames.
constexpr int kBufferFrames = 4096;

class VLSoundDiskTest : public testing::Test {
protected:
    VLSoundDiskTest() : mOptionsInstalled(&mOptions), mProfileInstalled(&mProfile) {
        // The audio subsystem picks its driver when it starts.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", kHeard, 1);
        // A 500 ms effect of a constant level at 44.1 kHz, 16-bit mono, as effect 1.
        soundtest::WriteSample("Data/Sounds/level_1.wav", 500, {44100, 16, 1});
        soundtest::WriteBank(soundtest::kFXBankPath, {{2, 1, 0, {"level_1.wav"}}});
    }
    ~VLSoundDiskTest() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        VLSound::ResetInstance();
    }

    // Plays the effect at the point for a second of frames, then closes the device; the frames
    // the driver wrote, left and right.
    std::vector<int16_t> Hear(const KXGeoPoint2D& point) {
        {
            VLSound sound;
            std::string cause;
            EXPECT_TRUE(sound.InitializeSound(0, false, cause)) << cause;
            sound.ApplyVolumes(false);
            sound.SetListenPoint(KXGeoPoint2D(1000, 1000), 1.0f);
            sound.InitializeFXCache();
            VLSoundSettings effect;
            effect.meType = SS_FX;
            effect.mulId = 1;
            effect.mulVariant = 9;
            effect.mpointMap = point;
            sound.AddPendingSound(effect);
            const uint32_t start = KXClock::GetTicks();
            while (KXClock::GetTicks() - start < 1000) {
                sound.Hourglass();
                SDL_Delay(40);
            }
            EXPECT_TRUE(sound.mvecPendingSounds.empty());
        }
        const std::vector<char> bytes = zrtest::ReadFileBytes(kHeard);
        std::vector<int16_t> samples;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) << 8 | static_cast<uint8_t>(bytes[i + 1])));
        return samples;
    }

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::ActiveProfileDouble mProfile;
    zrtest::Installed<VLGlobalOptionsInterface> mOptionsInstalled;
    zrtest::Installed<VLActiveProfileInterface> mProfileInstalled;
};

TEST_F(VLSoundDiskTest, EffectAtTheListenerIsHeardForItsLengthAtItsVolume) {
    const std::vector<int16_t> samples = Hear(KXGeoPoint2D(1000, 1000));
    // Enough of the device's output to hold the whole effect.
    ASSERT_GE(samples.size(), 2u * 44100 * 6 / 10);
    int heard = 0;
    int16_t loudest = 0;
    for (size_t frame = 0; frame + 1 < samples.size(); frame += 2) {
        EXPECT_EQ(samples[frame], samples[frame + 1]) << "frame " << frame / 2;
        if (samples[frame] != 0) ++heard;
        loudest = std::max<int16_t>(loudest, samples[frame]);
    }
    // 500 ms at 44.1 kHz, give or take one buffer of the device.
    EXPECT_NEAR(heard, 22050, kBufferFrames);
    // The level 16384 at mixer volume 127 of 128 (half the effects volume at zoom 1).
    EXPECT_NEAR(loudest, 16384 * 127 / 128, 2);
}

TEST_F(VLSoundDiskTest, EffectBeyondTheFarDistanceLeavesTheFileSilent) {
    const std::vector<int16_t> samples = Hear(KXGeoPoint2D(1801, 1000));
    ASSERT_FALSE(samples.empty());
    for (const int16_t sample : samples) ASSERT_EQ(sample, 0);
}

}  // namespace
