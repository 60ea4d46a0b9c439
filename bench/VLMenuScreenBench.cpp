// The menu screen on a 1024 x 768 screen (the dummy driver's 5-6-5, or 5-5-5 forced), beside the
// references of the same run:
// - BM_ColorizeSurface/16 and /15: the tint of the menus of a mission over a screen-sized surface,
//   through the table of the depth (made once, before the timing). Target: under 1 ms.
//   BM_ColorizeFormula: the same pixels through the single-precision formula, one by one.
// - BM_MenuIdlePass: one pass of a menu screen's refresh loop showing a window of 10 text
//   buttons, the mouse still and no input queued, without the pass's pacing sleep (the clock is
//   held still); allocs_per_pass is expected 0. Target: under 0.5 ms.
// - BM_ScreenMemcpy: memcpy of the screen's bytes; BM_ScreenFlip: the draw manager's flip of the
//   screen, which every pass makes once (on the dummy driver it costs most of the pass).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/MenuPasses.h"
#include "bench/QuietErrors.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "tools/font/BitmapFontBuilder.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetButton.h"

namespace {

constexpr uint16_t kWidth = 1024, kHeight = 768;
constexpr int32_t kButton = 190, kBackground = 187;
constexpr int kButtons = 10;

// A screen of the depth in a working folder of its own, with the interface the pass needs: the
// main menu's background, the text button, the cursor and the button font.
struct Screen {
    explicit Screen(uint16_t mode) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("zrbench-menus-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Data/Interface/Fonts");
        std::filesystem::current_path(folder);
        manager = std::make_unique<KXDrawManager>(false);
        if (mode == 15) manager->SetForcedPixelMode(15);
        if (!manager->OpenScreen(kWidth, kHeight, 0)) std::abort();
    }
    ~Screen() {
        manager.reset();
        KXDrawManager::ResetInstance();
    }
    // A surface of varied pixels.
    uint32_t Varied() {
        const uint32_t surface = manager->CreateSurface(kWidth, kHeight, 0, false);
        KXDrawViewport view;
        manager->GetSurfaceViewport(surface, view, 0);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) view.mpPixels[y * (view.mulPitch / 2) + x] = static_cast<uint16_t>(x * 37 ^ y * 1031);
        manager->ReleaseSurfaceViewport(view);
        return surface;
    }
    std::unique_ptr<KXDrawManager> manager;
};

void BM_ColorizeSurface(benchmark::State& state) {
    const auto mode = static_cast<uint16_t>(state.range(0));
    Screen screen(mode);
    const uint32_t surface = screen.Varied();
    VLMenuScreen::ColorizeSurface(surface, VLMenuScreen::kTintHue, VLMenuScreen::kTintFactor);
    for (auto _ : state) {
        VLMenuScreen::ColorizeSurface(surface, VLMenuScreen::kTintHue, VLMenuScreen::kTintFactor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ColorizeSurface)->Arg(16)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_ColorizeFormula(benchmark::State& state) {
    const auto mode = static_cast<uint16_t>(state.range(0));
    Screen screen(mode);
    const uint32_t surface = screen.Varied();
    for (auto _ : state) {
        KXDrawViewport view;
        screen.manager->GetSurfaceViewport(surface, view, 0);
        for (uint32_t y = 0; y < kHeight; ++y) {
            uint16_t* row = view.mpPixels + y * (view.mulPitch / 2);
            for (uint32_t x = 0; x < kWidth; ++x)
                row[x] = VLMenuScreen::ColorizePixel(row[x], VLMenuScreen::kTintHue, VLMenuScreen::kTintFactor, mode);
        }
        screen.manager->ReleaseSurfaceViewport(view);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ColorizeFormula)->Arg(16)->Arg(15)->Unit(benchmark::kMillisecond);

// The window of the pass: ten text buttons in a column.
class ButtonWindow : public VLMenuWindowFocus {
public:
    explicit ButtonWindow(VLMenuScreen& screen) : VLMenuWindowFocus(nullptr, &screen, VLFocusManager::Vertical, false) {
        Create(L"buttons", KXGeoBoundingBox2D(0, 0, 300, 400), 0);
        std::vector<KXWidget*> column;
        KXFont* font = screen.GetFont("MenuButtonEnabled");
        for (auto& button : mButtons) {
            button.Create(L"Button", KXGeoBoundingBox2D(30, 10, 30, 10), 0, kButton);
            button.GetRenderer().SetFont(font, font, font, font);
            AddWidget(&button);
            column.push_back(&button);
        }
        AlignOnFirstWidget(column, 4);
    }
    KXWidgetButton<KXUIRendererText> mButtons[kButtons];
};

void BM_MenuIdlePass(benchmark::State& state) {
    Screen screen(16);
    QuietErrors quiet;
    {
        KXPicture background(kWidth, kHeight, KXPicturePixelRGB565), plank(240, 34, KXPicturePixelRGB565),
            arrow(16, 16, KXPicturePixelRGB565);
        std::fill_n(background.GetPixels16(), kWidth * kHeight, 0x2104);
        std::fill_n(plank.GetPixels16(), 240 * 34, 0x6A24);
        std::fill_n(arrow.GetPixels16(), 16 * 16, 0xFFFF);
        KXFile file("Data/Interface/DEFAULT.RES", KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        writer.AddPicture(kBackground, background);
        writer.AddWidget("BTTN", kButton, {&plank, &plank, &plank, &plank});
        writer.AddCursor(VLMenuScreen::kCursor, 2, 0, 0, 1, {&arrow});
        writer.Finish();
    }
    BitmapFontBuilder::Options options;
    options.mulPointSize = 18;
    std::string error;
    BitmapFontBuilder::Write(options, "Data/Interface/Fonts/MenuButtonEnabled.fnt", error);
    std::ofstream("Data/Interface/Fonts/manager.cfg") << "MenuButtonEnabled: MenuButtonEnabled.fnt,\n";
    KXInput devices(0x45);
    KXResourceManager resources;
    resources.AttachResourceFile("Data/Interface/DEFAULT.RES");
    KXThreadedInput input;
    input.BuildSurfaces();
    KXThreadedInput::AttachToDisplay(0);
    // The clock stands still: the pass's pacing sleep does nothing.
    KXClock::SetSource([]() -> uint32_t { return 1000; });

    double allocationsPerPass = 0;
    {
        VLMenuScreen menu(0, kBackground, 0, nullptr);
        ButtonWindow window(menu);
        allocationsPerPass = TimeMenuPasses(state, window);
    }
    state.counters["allocs_per_pass"] = benchmark::Counter(allocationsPerPass);
    KXClock::Reset();
    VLFontManager::ResetInstance();
    KXThreadedInput::ResetStatics();
    KXResourceManager::ResetInstance();
    KXInput::ResetInstance();
}
BENCHMARK(BM_MenuIdlePass)->Unit(benchmark::kMillisecond);

void BM_ScreenMemcpy(benchmark::State& state) {
    std::vector<uint16_t> from(size_t{kWidth} * kHeight, 0x1234), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMillisecond);

void BM_ScreenFlip(benchmark::State& state) {
    Screen screen(16);
    for (auto _ : state) screen.manager->Flip();
}
BENCHMARK(BM_ScreenFlip)->Unit(benchmark::kMillisecond);

}  // namespace
