// The sound engine's tests: the engine over the scripted mixer, with the global options (sound on,
// "Data/Sounds" and "Data/Musics" in the test's folder), an active profile with the default sound
// options, a driven clock and a seeded random source; samples, banks and musics are written there
// by the project's writers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "tests/support/CallLog.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/ScriptedMixer.h"
#include "tests/support/ServiceDoubles.h"
#include "tools/sound/SoundBankWriter.h"
#include "tools/sound/SoundSynthesiser.h"
#include "tools/sound/WaveFile.h"
#include "zozorev/core/KXRandom.h"

namespace soundtest {

// A WAV file of that length of a constant level (half the full scale unless said otherwise): 11,025 Hz
// 8-bit mono unless said otherwise.
inline void WriteSample(const std::string& path, uint32_t milliseconds, WaveFormat format = {11025, 8, 1},
                        float amplitude = 0.5f) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SoundRecipe recipe;
    recipe.mFormat = format;
    recipe.mulMilliseconds = milliseconds;
    SoundVoice level;
    level.meKind = SoundVoice::Level;
    level.mfAmplitude = amplitude;
    recipe.mvecVoices.push_back(level);
    std::string error;
    ASSERT_TRUE(WaveFile::Write(path, format, SoundSynthesiser::Render(recipe), error)) << error;
}

inline void WriteBank(const std::string& path, const std::vector<SoundBankRecord>& records) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    ASSERT_TRUE(SoundBankWriter::WriteBank(path, {path, records}, error)) << error;
}

inline const char* kSounds = "Data/Sounds";
inline const char* kFXBankPath = "Data/Sounds/orrin vale.fxg";
inline const char* kMenuBankPath = "Data/Sounds/Menu/menu.fxg";

class SoundTest : public testing::Test {
protected:
    SoundTest() : mOptionsInstalled(&mOptions), mProfileInstalled(&mProfile) {
        std::filesystem::create_directories("Data/Sounds/Menu");
        std::filesystem::create_directories("Data/Sounds/Exclamations");
        std::filesystem::create_directories("Data/Musics");
        KXRandom::Seed(1234);
    }
    ~SoundTest() override {
        mpSound.reset();
        VLSound::ResetInstance();
        KXRandom::Seed(KXRandom::kDefaultSeed);
    }

    // The engine, its device open (the mixer's calls of opening forgotten).
    VLSound& OpenedSound() {
        mpSound = std::make_unique<VLSound>(&mMixer);
        std::string cause;
        EXPECT_TRUE(mpSound->InitializeSound(0, false, cause)) << cause;
        mpSound->ApplyVolumes(false);
        mpSound->SetListenPoint(KXGeoPoint2D(1000.0f, 1000.0f), 1.0f);
        mMixer.mCalls.clear();
        return *mpSound;
    }

    // An effect of the FX bank at the point.
    static VLSoundSettings Effect(uint32_t id, const KXGeoPoint2D& point, uint32_t material = 9) {
        VLSoundSettings settings;
        settings.meType = SS_FX;
        settings.mulId = id;
        settings.mulVariant = material;
        settings.mpointMap = point;
        return settings;
    }

    // A sound source of one point at the listener's place, playing level sample `number`.
    static VLSoundSource* PointSource(uint32_t number, VLSoundSource::Type type) {
        auto* source = new VLSoundSource();
        source->meType = type;
        source->mulSampleNumber = number;
        source->muwNearDistance = 100;
        source->muwFarDistance = 400;
        source->muwNearVolume = 255;
        source->marrayPoints.InsertLast(KXGeoPoint2D(1000.0f, 1000.0f));
        source->meAltitude = ALTITUDE_ANY_ZOOM;
        return source;
    }

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::ActiveProfileDouble mProfile;
    zrtest::Installed<VLGlobalOptionsInterface> mOptionsInstalled;
    zrtest::Installed<VLActiveProfileInterface> mProfileInstalled;
    zrtest::ScriptedMixer mMixer;
    zrtest::DrivenClock mClock;
    std::unique_ptr<VLSound> mpSound;
};

// An actor that keeps the expressions whose speech the sound reports finished.
class SpeakingActor : public zrtest::TestActor {
public:
    void SoundIsFinished(uint16_t expression) override { mvecFinished.push_back(expression); }
    std::vector<uint16_t> mvecFinished;
};

}  // namespace soundtest
