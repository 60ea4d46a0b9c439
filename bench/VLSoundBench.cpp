// The sound engine's frame and its first load of a sample.
//
// BM_SoundHourglass: 64 pending sounds (44 effects and 20 level sources along polylines of 8
// points) judged again every frame as the listener circles among them, over the tests' scripted
// mixer (8 channels, so most sounds wait for one and are tried every frame). Target: under 50 µs a
// frame, allocating nothing in steady state.
// BM_SoundFirstLoad: the first load of 1 s of 22,050 Hz mono 16-bit from its file, its length
// read from its header and the sample converted to the device's 44.1 kHz stereo by SDL_mixer (on
// SDL's dummy driver); about 1 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/QuietErrors.h"
#include "orrinvale/sound/VLSDLMixer.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "tests/support/ScriptedMixer.h"
#include "tests/support/ServiceDoubles.h"
#include "tools/sound/SoundBankWriter.h"
#include "tools/sound/WaveFile.h"
#include "zozorev/core/KXClock.h"

namespace {

constexpr int kEffects = 44;
constexpr int kSources = 20;
constexpr int kPoints = 8;

// A temporary folder, removed with it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/soundbench-XXXXXX";
        if (mkdtemp(pattern) != nullptr) mstrPath = pattern;
    }
    ~TemporaryFolder() {
        if (!mstrPath.empty()) std::filesystem::remove_all(mstrPath);
    }
    std::string mstrPath;
};

void BM_SoundHourglass(benchmark::State& state) {
    TemporaryFolder folder;
    zrtest::GlobalOptionsDouble options;
    options.mstrSoundsPath = folder.mstrPath;
    zrtest::Installed<VLGlobalOptionsInterface> installed(&options);
    std::string error;
    SoundBankContents bank;
    bank.mvecRecords.push_back({2, 1, 0, {"long.wav"}});
    if (folder.mstrPath.empty() || !SoundBankWriter::WriteBank(folder.mstrPath + "/orrin vale.fxg", bank, error)) {
        state.SkipWithError("no effect bank");
        return;
    }
    // Time stands still: no pending sound runs out.
    KXClock::SetSource([] { return 100000u; });
    zrtest::ScriptedMixer mixer;
    mixer.mbRecording = false;
    mixer.mmapSamples[folder.mstrPath + "/snd_001.wav"] = {60000, 4000};
    mixer.mmapSamples[folder.mstrPath + "/long.wav"] = {60000, 4000};
    {
        VLSound sound(&mixer);
        std::string cause;
        sound.InitializeSound(0, false, cause);
        sound.ApplyVolumes(false);
        sound.SetListenPoint(KXGeoPoint2D(2000, 2000), 1.0f);
        std::set<uint32_t> numbers{1};
        sound.InitializeSoundSourceCache(numbers);
        for (int i = 0; i < kSources; ++i) {
            auto* source = new VLSoundSource();
            source->mulSampleNumber = 1;
            source->muwNearDistance = 100;
            source->muwFarDistance = 600;
            source->muwNearVolume = 255;
            source->meAltitude = ALTITUDE_LOW;
            for (int p = 0; p < kPoints; ++p) {
                const float angle = 6.2831853f * (i + p / 10.0f) / kSources;
                source->marrayPoints.InsertLast(
                    KXGeoPoint2D(2000 + (800 + 40 * p) * std::cos(angle), 2000 + (500 + 30 * p) * std::sin(angle)));
            }
            sound.mpSourceManager->AddSoundSource(source);
            source->mbActive = true;
        }
        {
            QuietErrors quiet;
            sound.InitializeFXCache();
        }
        sound.Activate(nullptr, false);
        // The effects: a long sample of a single group, one at each point of a grid.
        for (int i = 0; i < kEffects; ++i) {
            VLSoundSettings effect;
            effect.meType = SS_FX;
            effect.mulId = 1;
            effect.mulVariant = 9;
            effect.mpointMap = KXGeoPoint2D(1500 + 100 * (i % 11), 1500 + 120 * (i / 11));
            sound.AddPendingSound(effect);
        }
        float angle = 0.0f;
        const auto frame = [&] {
            angle += 0.05f;
            sound.SetListenPoint(KXGeoPoint2D(2000 + 500 * std::cos(angle), 2000 + 400 * std::sin(angle)), 1.0f);
            sound.Hourglass();
        };
        for (int i = 0; i < 200; ++i) frame();
        uint64_t allocations = 0;
        for (auto _ : state) {
            const uint64_t before = gAllocations.load(std::memory_order_relaxed);
            frame();
            allocations += gAllocations.load(std::memory_order_relaxed) - before;
        }
        state.counters["pending"] = static_cast<double>(sound.mvecPendingSounds.size());
        state.counters["allocations"] = static_cast<double>(allocations);
        if (sound.mvecPendingSounds.size() != kEffects + kSources) state.SkipWithError("a pending sound ran out");
        if (allocations != 0) state.SkipWithError("the frame allocates in steady state");
    }
    KXClock::Reset();
}

void BM_SoundFirstLoad(benchmark::State& state) {
    TemporaryFolder folder;
    const std::string path = folder.mstrPath + "/second.wav";
    std::string error;
    if (!WaveFile::WriteData(path, {22050, 16, 1}, std::vector<uint8_t>(44100, 0x40), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096) != 0) {
        state.SkipWithError("no audio device");
        return;
    }
    VLSDLMixer& mixer = VLSDLMixer::Instance();
    uint32_t length = 0;
    for (auto _ : state) {
        Mix_Chunk* sample = mixer.LoadSample(path, length, error);
        if (sample == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(sample->alen);
        mixer.FreeSample(sample);
    }
    state.counters["length_ms"] = length;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

BENCHMARK(BM_SoundHourglass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundFirstLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
