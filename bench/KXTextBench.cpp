// Text: laying a 300-character paragraph out in a 300-pixel box (measuring only, and drawing),
// and drawing 2,000 bitmap glyphs onto a 640 x 480 screen in one frame, with SDL_ttf rendering
// the same glyphs as the reference. Fonts are rasterised from DejaVu by the font builder. The
// layouts also report the allocations made per layout (allocs), which stay 0 once warmed up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "tools/font/BitmapFontBuilder.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXNativeRenderContext.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

constexpr int kGlyphs = 2000;

const std::wstring kParagraph =
    L"The outlaws crossed the river at dawn, while the soldiers of the sheriff were still asleep in "
    L"their tents. Nobody saw them climb the old wall behind the mill, nor heard the gate of the "
    L"granary open. By noon the grain was back in the hands of the villagers, and the tax collector "
    L"swore that ghosts had robbed him again.";

// A screen on the dummy driver, a context on it and a bitmap font of 12 points attached.
struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        manager = std::make_unique<KXDrawManager>(false);
        manager->OpenScreen(640, 480, 0);
        BitmapFontBuilder::Options options;
        options.mulPointSize = 12;
        std::string error;
        font = BitmapFontBuilder::Build(options, error);
        if (font == nullptr) std::abort();
        context = std::make_unique<KXNativeRenderContext>(0);
        font->AttachToRenderContext(context.get(), 0);

        KXFont::FONT_HEADER header;
        header.mulHeight = 12;
        KXTrueTypeFont::TT_FONT_HEADER trueTypeHeader;
        std::strcpy(trueTypeHeader.mName, "arial");
        trueTypeHeader.mulColor = 0xFFFFFF;
        trueType = std::make_unique<KXTrueTypeFont>(header, trueTypeHeader);
        trueType->AttachToRenderContext(context.get(), 0);
    }
    ~Scene() {
        font->DetachFromRenderContext();
        trueType->DetachFromRenderContext();
    }

    std::unique_ptr<KXDrawManager> manager;
    std::unique_ptr<KXNativeFont> font;
    std::unique_ptr<KXTrueTypeFont> trueType;
    std::unique_ptr<KXNativeRenderContext> context;
};

Scene& Shared() {
    static Scene scene;
    return scene;
}

void Layout(benchmark::State& state, bool silent) {
    Scene& scene = Shared();
    KXSimpleTextRenderer renderer;
    renderer.SetSilentMode(silent);
    const KXGeoBoundingBox2D box(10, 10, 310, 470);
    renderer.Render(scene.font.get(), kParagraph, box, KXSimpleTextRenderer::kJustify, 0, true);
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.Render(scene.font.get(), kParagraph, box, KXSimpleTextRenderer::kJustify, 0, true));
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParagraph.size()));
}

void BM_LayoutParagraphSilent(benchmark::State& state) { Layout(state, true); }
void BM_LayoutParagraphDrawn(benchmark::State& state) { Layout(state, false); }

// 25 lines of 80 characters, one glyph copy each.
template <class Font>
void DrawGlyphs(benchmark::State& state, const Font& font) {
    const std::wstring line = kParagraph.substr(0, 80);
    const KXGeoBoundingBox2D screen(0, 0, 640, 480);
    for (auto _ : state) {
        for (int row = 0; row < kGlyphs / 80; ++row) {
            KXGeoPoint2D pen(0, static_cast<float>(row * 18));
            font.Render(line, pen, screen, false);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_DrawBitmapGlyphs(benchmark::State& state) { DrawGlyphs(state, *Shared().font); }
void BM_DrawTrueTypeGlyphsReference(benchmark::State& state) { DrawGlyphs(state, *Shared().trueType); }

BENCHMARK(BM_LayoutParagraphSilent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutParagraphDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBitmapGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTrueTypeGlyphsReference)->Unit(benchmark::kMillisecond);

}  // namespace
