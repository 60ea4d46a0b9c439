// The NPCs' hearing sweep: every NPC asks every level sound source how much other noise it covers
// at its position and keeps the largest answer.
//
// BM_SoundCoveringSweep: 200 NPCs spread over a 2,048 x 1,376 map against 64 active sources, each a
// polyline of 8 points covering 20 to 83 around it. Most sources are far from most NPCs and are
// rejected by the box of their points. Target: under 0.5 ms a sweep.
#include <benchmark/benchmark.h>

#include <vector>

#include "orrinvale/sound/VLSoundSource.h"
#include "orrinvale/sound/VLSoundSourceManager.h"

namespace {

constexpr int kNPCs = 200;
constexpr int kSources = 64;
constexpr int kPoints = 8;

void BM_SoundCoveringSweep(benchmark::State& state) {
    VLSoundSourceManager manager(nullptr);
    for (int i = 0; i < kSources; ++i) {
        auto* source = new VLSoundSource();
        source->muwCoveringLevel = static_cast<uint16_t>(20 + i);
        const float x = static_cast<float>((i * 397) % 1900 + 60);
        const float y = static_cast<float>((i * 211) % 1250 + 60);
        for (int p = 0; p < kPoints; ++p)
            source->marrayPoints.InsertLast(KXGeoPoint2D(x + 18.0f * p, y + ((p & 1) != 0 ? 12.0f : -12.0f)));
        manager.AddSoundSource(source);
        source->mbActive = true;
    }
    std::vector<KXGeoPoint3D> positions;
    for (int n = 0; n < kNPCs; ++n)
        positions.emplace_back(static_cast<float>((n * 523) % 2048), static_cast<float>((n * 331) % 1376),
                               static_cast<float>(n % 3) * 20.0f);
    uint32_t covered = 0;
    for (auto _ : state) {
        for (const KXGeoPoint3D& position : positions) {
            uint16_t largest = 0;
            for (uint16_t id = 0; id < manager.GetSlotCount(); ++id) {
                const uint16_t volume = manager.GetSoundSource(id)->GetNoiseCoveringVolumeFor(position);
                if (volume > largest) largest = volume;
            }
            covered += largest != 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(covered);
    }
    state.counters["covered_npcs"] = static_cast<double>(covered) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SoundCoveringSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
