// One step of the scripts' fade (VLScript::ScaleScreen) on a 1024 x 768 screen in both 16-bit
// modes, beside memcpy of the same bytes. Each benchmark reports nanoseconds per pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "orrinvale/script/VLScript.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// Both benchmarks allocate their source and destination buffers once, outside the timed loop, and
// finish in Report, so their rates rest on the same pixel count and compare directly.
constexpr uint16_t kWidth = 1024, kHeight = 768;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// The viewport only points into the vector, which must outlive it and not be resized; the pitch is
// in bytes, 1024 * 2 = 2048 per row.
KXDrawViewport View(std::vector<uint16_t>& pixels, uint16_t mode) {
    KXDrawViewport view;
    view.muWidth = kWidth;
    view.muHeight = kHeight;
    view.mulPitch = kWidth * 2u;
    view.muPixelMode = mode;
    view.mpPixels = pixels.data();
    return view;
}

// Call it after the timed loop, when state.iterations() holds the full count.
void Report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPixels);
    // Pixels counted in billions: the inverted rate is nanoseconds per pixel.
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(state.iterations() * kPixels) * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FadeStep(benchmark::State& state) {
    std::vector<uint16_t> picture(static_cast<size_t>(kPixels));
    std::vector<uint16_t> screen(static_cast<size_t>(kPixels));
    // Keeps bits 16 to 31 of the product, so neighbouring pixels differ widely: i = 1 gives
    // 0x9E37, i = 2 gives 0x3C6E.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    const uint16_t mode = static_cast<uint16_t>(state.range(0));
    const KXDrawViewport from = View(picture, mode);
    KXDrawViewport to = View(screen, mode);
    uint32_t step = 0;
    for (auto _ : state) {
        VLScript::ScaleScreen(from, to, step, 16);
        // Cycles through 0 to 16, both ends included, so the time averages all 17 fade levels.
        step = (step + 1) % 17;
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_FadeStep)->Arg(16)->Arg(15);

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<uint16_t> picture(static_cast<size_t>(kPixels), 0x1234);
    std::vector<uint16_t> screen(static_cast<size_t>(kPixels));
    for (auto _ : state) {
        std::memcpy(screen.data(), picture.data(), picture.size() * 2);
        // Nothing reads the screen afterwards; without this barrier the compiler could drop the
        // copy.
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_MemcpyScreen);

}  // namespace
