// The parchment text's two-box layout: a justified 400 x 300 box with a 120 x 135 rectangle kept
// free in its top-right corner, drawn with a 12-point bitmap font on a 640 x 480 screen, the text
// long enough to fill both boxes and leave some for a further page (goal: under 0.2 ms). The
// allocations per layout (allocs) stay 0 once warmed up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "orrinvale/menus/VLUIRendererPopupScrollText.h"
#include "tools/font/BitmapFontBuilder.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXNativeRenderContext.h"

namespace {

const wchar_t* const kSentences[] = {
    L"The outlaws crossed the river at dawn, while the soldiers of the sheriff were still asleep in their tents.",
    L"Nobody saw them climb the old wall behind the mill, nor heard the gate of the granary open.",
    L"By noon the grain was back in the hands of the villagers, and the tax collector swore that ghosts had robbed "
    L"him again.",
};

void BM_TwoBoxLayoutOfAJustifiedBox(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    KXDrawManager manager(false);
    manager.OpenScreen(640, 480, 0);
    BitmapFontBuilder::Options options;
    options.mulPointSize = 12;
    std::string error;
    std::unique_ptr<KXNativeFont> font = BitmapFontBuilder::Build(options, error);
    if (font == nullptr) std::abort();
    KXNativeRenderContext context(0);
    font->AttachToRenderContext(&context, 0);

    std::wstring text;
    for (int i = 0; i < 11; ++i) text += std::wstring(kSentences[i % 3]) + L" ";
    VLUIRendererPopupScrollText renderer;
    renderer.AttachHardware(0);
    renderer.SetPosition(KXGeoBoundingBox2D(20, 20, 420, 320));
    renderer.SetText(text);
    renderer.mulLayoutFlags = 4;
    renderer.SetDroppedInitialDimensions(120, 135);
    renderer.InternalRender(font.get());
    if (renderer.GetTextLeft().empty()) std::abort();  // both boxes full

    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        renderer.InternalRender(font.get());
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["characters"] = static_cast<double>(renderer.GetRenderedCharacterNumber());
    font->DetachFromRenderContext();
}

BENCHMARK(BM_TwoBoxLayoutOfAJustifiedBox)->Unit(benchmark::kMicrosecond);

}  // namespace
