// The window manager's loops over 200 widgets: a refresh pass of a menu screen in which nothing
// changed (every widget probed, nothing drawn; the goal is 50 us or less), and an input loop in
// which every widget handles the mouse.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXFrameWnd.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetButton.h"

namespace {

// Builds one menu and lets both benchmarks run over it, since the set-up is costly and is not what
// is timed. The constructor opens a screen, writes a small resource file for the button skin and
// attaches it, fills the windows, then runs one input pass and two refreshes so that first-time
// work is over before timing starts. Both benchmarks count 200 items per iteration, so the rate
// reads as widgets per second.
constexpr int32_t kSkin = 1;
constexpr int kWidgets = 200;
using Button = KXWidgetButton<KXUIRendererBitmap>;

// A menu screen: a background, ten windows of twenty 30 x 20 buttons each, drawn on both pages.
struct Menu {
    // The comma expression sets the driver before the manager is constructed, then passes false to
    // it. The last argument of setenv is 0, so a driver already chosen in the environment is kept.
    Menu() : manager((setenv("SDL_VIDEODRIVER", "dummy", 0), false)) {
        manager.OpenScreen(640, 480, 0);
        const std::string path = "KXUIRefreshBench.res";
        {
            KXPicture picture(30, 20, KXPicturePixelRGB565);
            KXFile file(path, KXFile::ModeWrite);
            ResourceFileWriter writer(file);
            writer.AddWidget("BTTN", kSkin, {&picture, &picture, &picture, &picture});
            writer.Finish();
        }
        resources.AttachResourceFile(path);
        std::filesystem::remove(path);
        ui.AttachToDisplay(0);
        ui.mulBackgroundSurface = manager.CreateSurface(640, 480, 0, false);
        for (int w = 0; w < kWidgets / 20; ++w) {
            windows.push_back(std::make_unique<KXFrameWnd>());
            // Ten windows stacked 45 apart: the last spans 405 to 450, inside the 480 rows.
            windows.back()->Create(L"window", KXGeoBoundingBox2D(0, w * 45.0f, 640, w * 45.0f + 45), 0);
            ui.AddWindow(windows.back().get());
            for (int b = 0; b < 20; ++b) {
                buttons.push_back(std::make_unique<Button>());
                // A step of 32 leaves 2 pixels between buttons; the last starts at 608 and ends at
                // 638 of 640.
                const float x = b * 32.0f;
                buttons.back()->Create(L"button", KXGeoBoundingBox2D(x, 0, x, 0), 0, kSkin);
                windows.back()->AddWidget(buttons.back().get());
            }
        }
        ui.InputLoop(mouse, keyboard, true);
        ui.RefreshLoop(frame++);
        ui.RefreshLoop(frame++);
    }

    KXDrawManager manager;
    KXResourceManager resources;
    KXUI ui;
    // These vectors own the windows and buttons, while the UI and the windows are handed raw
    // pointers. Holding them by unique_ptr keeps those addresses valid when a vector grows.
    std::vector<std::unique_ptr<KXFrameWnd>> windows;
    std::vector<std::unique_ptr<Button>> buttons;
    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    uint32_t frame = 0;
};

Menu& TheMenu() {
    static Menu menu;
    return menu;
}

void BM_RefreshUnchanged200(benchmark::State& state) {
    Menu& menu = TheMenu();
    // The counter lives in the shared menu, so it carries on from the warm-up's 0 and 1 even when
    // the library calls this function again.
    for (auto _ : state) menu.ui.RefreshLoop(menu.frame++);
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_RefreshUnchanged200)->Unit(benchmark::kMicrosecond);

void BM_InputLoop200(benchmark::State& state) {
    Menu& menu = TheMenu();
    for (auto _ : state) benchmark::DoNotOptimize(menu.ui.InputLoop(menu.mouse, menu.keyboard, false));
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_InputLoop200)->Unit(benchmark::kMicrosecond);

}  // namespace
