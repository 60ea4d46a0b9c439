// The software cursor's pixel filters on its 55 x 55 work surfaces, the box it draws every frame,
// beside a memcpy of the same pixels as the reference. Items are destination pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint16_t kSide = KXThreadedInput::kWorkSize;
// Widened before the multiplication so the count is 64-bit, as the item totals are: a side of 55
// gives 3025 pixels.
constexpr int64_t kPixels = int64_t{kSide} * kSide;

// A draw manager on the dummy driver with two work surfaces of noise.
struct Surfaces {
    Surfaces() {
        // Must come before OpenScreen, which needs the driver chosen; the final 0 keeps a driver
        // already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        manager = std::make_unique<KXDrawManager>(false);
        manager->OpenScreen(320, 240, 0);
        source = manager->CreateSurface(kSide, kSide, 0, false);
        destination = manager->CreateSurface(kSide, kSide, 0, false);
        std::vector<uint16_t> noise(kPixels);
        // Only the source gets noise; the destination is not filled here.
        for (uint16_t& pixel : noise) pixel = static_cast<uint16_t>(std::rand());
        SDL_Surface* surface = manager->GetSurface(source);
        // Copied row by row because the pitch counts bytes and may exceed the row's own: 55 pixels
        // take 110 bytes, and a padded row is longer.
        for (int y = 0; y < kSide; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, &noise[y * kSide], kSide * 2);
    }
    std::unique_ptr<KXDrawManager> manager;
    uint32_t source = 0, destination = 0;
    const KXGeoBoundingBox2D box{0, 0, kSide, kSide};
};

// Built on the first call and kept for the whole program, so a benchmark finds the destination as
// the one before left it.
Surfaces& Shared() {
    static Surfaces surfaces;
    return surfaces;
}

template <class Filter>
void Run(benchmark::State& state, Filter filter) {
    // Fetched ahead of the loop, so that opening the screen and making the noise stay out of the
    // timing.
    Surfaces& s = Shared();
    for (auto _ : state) {
        filter(s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_FilterX(benchmark::State& state) {
    Run(state, [](Surfaces& s) {
        KXThreadedInput::BlitFilterX(s.source, s.box, s.destination, s.box, 0, KXThreadedInput::gpFilters[6]);
    });
}

void BM_FilterY(benchmark::State& state) {
    Run(state, [](Surfaces& s) {
        KXThreadedInput::BlitFilterY(s.source, s.box, s.destination, s.box, 0, KXThreadedInput::gpFilters[6]);
    });
}

void BM_Blur(benchmark::State& state) {
    Run(state, [](Surfaces& s) {
        KXThreadedInput::BlitBlur(s.source, s.box, s.destination, s.box, 0, KXThreadedInput::gpFilters[6]);
    });
}

void BM_Double(benchmark::State& state) {
    Run(state, [](Surfaces& s) { KXThreadedInput::BlitDouble(s.source, s.box, s.destination, s.box, 0); });
}

void BM_Blind(benchmark::State& state) {
    Run(state, [](Surfaces& s) { KXThreadedInput::BlitBlind(s.source, s.box, s.destination, s.box, 0); });
}

// Works in place: no source is passed, so each iteration starts from the destination the previous
// one left.
void BM_Pulse(benchmark::State& state) {
    Run(state, [](Surfaces& s) { KXThreadedInput::ChangeShadowIntoPulse(s.destination, s.box, 50); });
}

// Copies between two contiguous vectors, 6050 bytes at a side of 55, without surface lookups or
// row pitch; the equal item count makes its rate comparable with the filters'.
void BM_MemcpyReference(benchmark::State& state) {
    std::vector<uint16_t> from(kPixels, 0x1234), to(kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPixels * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

}  // namespace

BENCHMARK(BM_FilterX);
BENCHMARK(BM_FilterY);
BENCHMARK(BM_Blur);
BENCHMARK(BM_Double);
BENCHMARK(BM_Blind);
BENCHMARK(BM_Pulse);
BENCHMARK(BM_MemcpyReference);
