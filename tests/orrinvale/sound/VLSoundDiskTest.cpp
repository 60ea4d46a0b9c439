// The engine over SDL_mixer, heard through SDL's disk audio driver: the driver writes what the
// device plays into a file (16-bit big-endian stereo at 44.1 kHz, the format the engine opens),
// paced in real time, so the file shows when a sound was heard and how loud.
//
// Every sound here is a constant level of its own, so each stretch of the file tells which sounds
// played in it: the mixer adds up each sound's level times its volume over 128.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/sound/VLSound.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXClock.h"

namespace {

constexpr const char* kHeard = "heard.raw";
// The device's buffer, in frames.
constexpr int kBufferFrames = 4096;
constexpr double kFramesPerMs = 44.1;
// How often the listening runs a frame of the engine.
constexpr uint32_t kFrameMs = 40;

// The sounds' levels, as fractions of the full scale.
constexpr float kQuietLevel = 0.40f;
constexpr float kAlertLevel = 0.30f;
constexpr float kFightLevel = 0.35f;
constexpr float kMenuMusicLevel = 0.05f;
constexpr float kJingle0Level = 0.20f;
constexpr float kJingle1Level = 0.15f;
constexpr float kEffectLevel = 0.5f;
constexpr float kLongEffectLevel = 0.30f;
constexpr float kMenuSoundLevel = 0.10f;
constexpr float kDialogueLevel = 0.45f;
// Lengths of the sounds whose length is heard.
constexpr uint32_t kJingle0Ms = 400;
constexpr uint32_t kJingle1Ms = 300;
constexpr uint32_t kDialogueMs = 300;
constexpr const char* kDialoguePath = "Data/Text/talk.wav";
// Effect 2 and the menu sound outlast every listening.
constexpr uint32_t kLongEffect = 2;
constexpr uint32_t kMenuSoundKey = 2u << 16;

// What a sound of that level is heard as at a mixer volume (capped at 128, as the mixer does).
int32_t Heard(float level, int volume) {
    return static_cast<int32_t>(std::lround(level * 32767.0f)) * std::min(volume, 128) / 128;
}

// An effect of the FX bank at the listening point.
VLSoundSettings EffectHere(uint32_t id) {
    VLSoundSettings effect;
    effect.meType = SS_FX;
    effect.mulId = id;
    effect.mulVariant = 9;
    effect.mpointMap = KXGeoPoint2D(1000, 1000);
    return effect;
}

// The mixer volumes of the engine's sounds once it is open with the default options.
struct Volumes {
    int mlLoop;
    int mlMenuMusic;
    int mlJingle;
    int mlEffect;
    int mlMenuSound;
    int mlDialogue;
};

// A stretch of the device's output at one level.
struct Stretch {
    int32_t mlLevel;
    // 0: any length.
    uint32_t mulMs;
};

// What the driver wrote while the engine was listened to, and the volumes it had.
struct Listening {
    std::vector<int16_t> mvecSamples;
    Volumes mVolumes;
};

// One thing done to the engine at a time after the start of a listening.
struct Step {
    uint32_t mulAtMs;
    std::function<void(VLSound&)> mAct;
};

// Frames mixed by the device since the listening began: the post-mix hook counts them.
std::atomic<size_t> gMixedFrames{0};
void CountMixed(void*, Uint8*, int bytes) { gMixedFrames += static_cast<size_t>(bytes) / 4; }

class VLSoundDiskTest : public testing::Test {
protected:
    VLSoundDiskTest() : mOptionsInstalled(&mOptions), mProfileInstalled(&mProfile) {
        // The audio subsystem picks its driver when it starts.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", kHeard, 1);
        const WaveFormat format{44100, 16, 1};
        const struct {
            const char* mpPath;
            uint32_t mulMs;
            float mfLevel;
        } sounds[] = {{"Data/Musics/Quiet.wav", 400, kQuietLevel},
                      {"Data/Musics/Alert.wav", 400, kAlertLevel},
                      {"Data/Musics/Fight.wav", 400, kFightLevel},
                      {"Data/Musics/Menu.wav", 400, kMenuMusicLevel},
                      {"Data/Sounds/jingle_01.wav", kJingle0Ms, kJingle0Level},
                      {"Data/Sounds/jingle_02.wav", kJingle1Ms, kJingle1Level},
                      {"Data/Sounds/level_1.wav", 500, kEffectLevel},
                      {"Data/Sounds/level_2.wav", 3000, kLongEffectLevel},
                      {"Data/Sounds/Menu/select.wav", 3000, kMenuSoundLevel},
                      {kDialoguePath, kDialogueMs, kDialogueLevel}};
        for (const auto& sound : sounds) soundtest::WriteSample(sound.mpPath, sound.mulMs, format, sound.mfLevel);
        soundtest::WriteBank(soundtest::kFXBankPath,
                             {{2, 1, 0, {"level_1.wav"}}, {2, kLongEffect, 0, {"level_2.wav"}}});
        soundtest::WriteBank(soundtest::kMenuBankPath, {{0, 2, 0, {"select.wav", "select.wav"}}});
        mMission.mstrGreenMusicLoop = "Quiet";
        mMission.mstrYellowMusicLoop = "Alert";
        mMission.mstrRedMusicLoop = "Fight";
    }
    ~VLSoundDiskTest() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        VLSound::ResetInstance();
    }

    // Opens the engine on the disk driver, listening at (1000, 1000) at zoom 1, runs a frame every
    // 40 ms for that long with each step at its time (the steps left at the end run last), then
    // closes the engine. Each frame runs with the device locked, so that what one frame starts or
    // stops lands in one buffer of the device. The output is cut where the listening ended.
    Listening Listen(const std::vector<Step>& steps, uint32_t milliseconds) {
        Listening listening{};
        size_t mixedFrames = 0;
        {
            VLSound sound;
            std::string cause;
            EXPECT_TRUE(sound.InitializeSound(0, false, cause)) << cause;
            sound.ApplyVolumes(false);
            sound.SetListenPoint(KXGeoPoint2D(1000, 1000), 1.0f);
            sound.InitializeFXCache();
            sound.InitializeMenuCache();
            VLPlayingParameters effect;
            EXPECT_TRUE(sound.mGeometry.GetLogicalPlayingParams(EffectHere(1), false, effect));
            sound.mGeometry.Get2DPlayingParams(effect);
            listening.mVolumes = {sound.mGeometry.GetVolumeForMusic(true) / 2,
                                  sound.mGeometry.GetVolumeForMusic(false) / 2,
                                  sound.mGeometry.GetVolumeForJingle() / 2,
                                  effect.muwMixerVolume,
                                  static_cast<int>(sound.mGeometry.mfEffectsVolume * 255.0f),
                                  sound.mGeometry.GetVolumeForDialogue() / 2};
            SDL_LockAudio();
            gMixedFrames = 0;
            Mix_SetPostMix(&CountMixed, nullptr);
            SDL_UnlockAudio();
            size_t next = 0;
            const uint32_t start = KXClock::GetTicks();
            for (bool bLast = false; !bLast;) {
                const uint32_t elapsed = KXClock::GetTicks() - start;
                bLast = elapsed >= milliseconds;
                SDL_LockAudio();
                while (next < steps.size() && (bLast || steps[next].mulAtMs <= elapsed)) steps[next++].mAct(sound);
                sound.Hourglass();
                SDL_UnlockAudio();
                if (!bLast) SDL_Delay(kFrameMs);
            }
            SDL_LockAudio();
            mixedFrames = gMixedFrames;
            Mix_SetPostMix(nullptr, nullptr);
            SDL_UnlockAudio();
        }
        const std::vector<char> bytes = zrtest::ReadFileBytes(kHeard);
        EXPECT_GE(bytes.size(), mixedFrames * 4);
        for (size_t i = 0; i + 1 < std::min(bytes.size(), mixedFrames * 4); i += 2) {
            listening.mvecSamples.push_back(
                static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) << 8 | static_cast<uint8_t>(bytes[i + 1])));
        }
        return listening;
    }

    // The stretches of one level, give or take 2 (the conversion of a sample to the device's
    // format may round its last frames apart), from the first sound on (the device opens before
    // anything plays); the engine plays everything centred, so the right channel equals the left.
    static std::vector<std::pair<int32_t, size_t>> Stretches(const std::vector<int16_t>& samples) {
        std::vector<std::pair<int32_t, size_t>> stretches;
        for (size_t frame = 0; frame + 1 < samples.size(); frame += 2) {
            if (samples[frame] != samples[frame + 1]) {
                ADD_FAILURE() << "left and right differ at frame " << frame / 2;
                break;
            }
            if (stretches.empty() && samples[frame] == 0) continue;
            if (stretches.empty() || std::abs(stretches.back().first - samples[frame]) > 2)
                stretches.emplace_back(samples[frame], 0);
            ++stretches.back().second;
        }
        return stretches;
    }

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::ActiveProfileDouble mProfile;
    zrtest::Installed<VLGlobalOptionsInterface> mOptionsInstalled;
    zrtest::Installed<VLActiveProfileInterface> mProfileInstalled;
    // A mission whose loops are Quiet, Alert and Fight.
    VLMissionProfile mMission;
};

// The effect at a point for a second of frames, played as a pending sound.
std::vector<Step> EffectAt(const KXGeoPoint2D& point) {
    return {{0, [point](VLSound& sound) {
                 VLSoundSettings effect = EffectHere(1);
                 effect.mpointMap = point;
                 sound.AddPendingSound(effect);
             }},
            {1000, [](VLSound& sound) { EXPECT_TRUE(sound.mvecPendingSounds.empty()); }}};
}

TEST_F(VLSoundDiskTest, EffectAtTheListenerIsHeardForItsLengthAtItsVolume) {
    const Listening listening = Listen(EffectAt(KXGeoPoint2D(1000, 1000)), 1000);
    const std::vector<int16_t>& samples = listening.mvecSamples;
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
    EXPECT_EQ(listening.mVolumes.mlEffect, 127);
    EXPECT_NEAR(loudest, 16384 * 127 / 128, 2);
}

TEST_F(VLSoundDiskTest, EffectBeyondTheFarDistanceLeavesTheFileSilent) {
    const std::vector<int16_t> samples = Listen(EffectAt(KXGeoPoint2D(1801, 1000)), 1000).mvecSamples;
    ASSERT_FALSE(samples.empty());
    for (const int16_t sample : samples) ASSERT_EQ(sample, 0);
}

// A listening: what is done and when, and the stretches heard from the first sound on, in order.
struct ListeningCase {
    const char* mpName;
    uint32_t mulMs;
    std::function<std::vector<Step>(const VLMissionProfile& mission)> mSteps;
    std::function<std::vector<Stretch>(const Volumes& volumes)> mHeard;
};

void PrintTo(const ListeningCase& row, std::ostream* out) { *out << row.mpName; }

Step ActivateMission(uint32_t atMs, const VLMissionProfile& mission) {
    return {atMs, [&mission](VLSound& sound) { sound.Activate(&mission, false); }};
}

const ListeningCase kListenings[] = {
    {"QuietLoopAfterActivate", 1200,
     [](const VLMissionProfile& mission) { return std::vector<Step>{ActivateMission(0, mission)}; },
     // Three times the loop's length without a break.
     [](const Volumes& v) { return std::vector<Stretch>{{Heard(kQuietLevel, v.mlLoop), 0}}; }},
    {"Jingle0PlaysOverTheLoop", 1400,
     [](const VLMissionProfile& mission) {
         return std::vector<Step>{ActivateMission(0, mission),
                                  {400, [](VLSound& sound) { sound.PlayJingle(VLjingle(0)); }}};
     },
     [](const Volumes& v) {
         const int32_t loop = Heard(kQuietLevel, v.mlLoop);
         return std::vector<Stretch>{{loop, 0}, {loop + Heard(kJingle0Level, v.mlJingle), kJingle0Ms}, {loop, 0}};
     }},
    {"Jingle1SilencesTheLoopAndSounds", 1400,
     [](const VLMissionProfile& mission) {
         return std::vector<Step>{ActivateMission(0, mission),
                                  {400, [](VLSound& sound) { sound.PlayJingle(VLjingle(1)); }}};
     },
     [](const Volumes& v) {
         return std::vector<Stretch>{
             {Heard(kQuietLevel, v.mlLoop), 0}, {Heard(kJingle1Level, v.mlJingle), kJingle1Ms}, {0, 0}};
     }},
    {"MenuModePausesAnEffectButNotAMenuSound", 1200,
     [](const VLMissionProfile&) {
         return std::vector<Step>{{0,
                                   [](VLSound& sound) {
                                       sound.AddPendingSound(EffectHere(kLongEffect));
                                       EXPECT_TRUE(sound.PlayMenuSound(kMenuSoundKey));
                                   }},
                                  // The options applied in the menus leave the menu music at its volume.
                                  {400,
                                   [](VLSound& sound) {
                                       sound.SetMode(SOUND_MODE_MENU);
                                       sound.ApplyVolumes(false);
                                   }},
                                  {800, [](VLSound& sound) { sound.SetMode(SOUND_MODE_GAME); }}};
     },
     [](const Volumes& v) {
         const int32_t menuSound = Heard(kMenuSoundLevel, v.mlMenuSound);
         const int32_t both = Heard(kLongEffectLevel, v.mlEffect) + menuSound;
         return std::vector<Stretch>{{both, 0}, {menuSound + Heard(kMenuMusicLevel, v.mlMenuMusic), 0}, {both, 0}};
     }},
    {"DialogueSoundsOnceAtTheDialogueVolume", 1400,
     [](const VLMissionProfile& mission) {
         return std::vector<Step>{ActivateMission(0, mission),
                                  {400,
                                   [](VLSound& sound) {
                                       sound.EnterDialogue();
                                       ASSERT_TRUE(sound.PlayDialog(kDialoguePath));
                                       const int volume = sound.mGeometry.GetVolumeForDialogue() / 2;
                                       EXPECT_FLOAT_EQ(sound.GetDialogVolume(), 2.0f * static_cast<float>(volume));
                                   }},
                                  {1300,
                                   [](VLSound& sound) {
                                       EXPECT_TRUE(sound.IsDialogFinished());
                                       EXPECT_EQ(sound.mpDialogueStream, nullptr);
                                       sound.CloseDialog();
                                       sound.LeaveDialogue();
                                   }}};
     },
     // The music stops for the dialogue and does not come back by itself.
     [](const Volumes& v) {
         return std::vector<Stretch>{
             {Heard(kQuietLevel, v.mlLoop), 0}, {Heard(kDialogueLevel, v.mlDialogue), kDialogueMs}, {0, 0}};
     }},
};

class VLSoundListeningTest : public VLSoundDiskTest, public testing::WithParamInterface<ListeningCase> {};

TEST_P(VLSoundListeningTest, HearsTheSoundsInTurn) {
    const ListeningCase& row = GetParam();
    const Listening listening = Listen(row.mSteps(mMission), row.mulMs);
    const std::vector<std::pair<int32_t, size_t>> stretches = Stretches(listening.mvecSamples);
    const std::vector<Stretch> expected = row.mHeard(listening.mVolumes);
    std::string heard;
    for (const auto& stretch : stretches)
        heard += std::to_string(stretch.first) + " for " + std::to_string(stretch.second) + " frames; ";
    ASSERT_EQ(stretches.size(), expected.size()) << heard;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(stretches[i].first, expected[i].mlLevel, 2) << "stretch " << i << " of " << heard;
        if (expected[i].mulMs != 0) {
            EXPECT_NEAR(static_cast<double>(stretches[i].second), expected[i].mulMs * kFramesPerMs, kBufferFrames)
                << "stretch " << i << " of " << heard;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Disk, VLSoundListeningTest, testing::ValuesIn(kListenings),
                         [](const testing::TestParamInfo<ListeningCase>& info) {
                             return std::string(info.param.mpName);
                         });

}  // namespace
