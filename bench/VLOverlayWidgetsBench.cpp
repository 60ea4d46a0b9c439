// One frame's refresh of the game's overlay widgets, 30 of them in three windows on a 640 x 480
// screen: 8 blink buttons (not blinking), 8 falling buttons over the titbit renderer (landed), 7
// noisy buttons and 7 radio buttons, nothing changed since the last frames.
// - BM_RefreshUnchanged30: a refresh pass of a window manager with a background (every widget
//   probed, nothing drawn). Target: under 10 us.
// - BM_RedrawAll30: for reference, the pass of a window manager without background, as over the
//   map view, which draws every widget every frame (32 x 32 pictures).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/menus/VLWidgetBlinkButton.h"
#include "orrinvale/menus/VLWidgetFallingButton.h"
#include "orrinvale/menus/VLWidgetNoisyButton.h"
#include "orrinvale/menus/VLWidgetRadioButton.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXFrameWnd.h"
#include "zozorev/ui/KXUI.h"

namespace {

constexpr int32_t kButton = 1, kToggle = 2;
constexpr int kWidgets = 30;

// The widgets of one overlay, in three windows of ten, on a window manager with or without a
// background.
struct Overlay {
    explicit Overlay(bool bBackground) {
        ui.AttachToDisplay(0);
        if (bBackground) ui.mulBackgroundSurface = KXDrawManager::mpDrawManager->CreateSurface(640, 480, 0, false);
        for (int w = 0; w < 3; ++w) {
            windows.push_back(std::make_unique<KXFrameWnd>());
            windows.back()->Create(L"overlay", KXGeoBoundingBox2D(0, w * 40.0f, 640, w * 40.0f + 40), 0);
            ui.AddWindow(windows.back().get());
        }
        for (int i = 0; i < kWidgets; ++i) {
            const float x = (i % 10) * 40.0f;
            const KXGeoBoundingBox2D box(x, 0, x, 0);
            KXWidget* widget = nullptr;
            if (i < 8) {
                blinks[i].Create(L"", box, 0, kButton);
                widget = &blinks[i];
            } else if (i < 16) {
                falls[i - 8].Create(L"", box, 0, kButton);
                falls[i - 8].GetRenderer().mlTitbit = -1;
                widget = &falls[i - 8];
            } else if (i < 23) {
                noisy[i - 16].Create(L"", box, 0, kButton);
                widget = &noisy[i - 16];
            } else {
                radios[i - 23].Create(L"", box, 0, kToggle);
                widget = &radios[i - 23];
            }
            windows[i / 10]->AddWidget(widget);
        }
        ui.InputLoop(mouse, keyboard, true);
        for (int i = 0; i < 4; ++i) ui.RefreshLoop(frame++);
    }

    KXUI ui;
    std::vector<std::unique_ptr<KXFrameWnd>> windows;
    VLWidgetBlinkButton<KXUIRendererBitmap> blinks[8];
    VLWidgetFallingButton<VLUIRendererShiftingTitbit> falls[8];
    VLWidgetNoisyButton<KXUIRendererShadow> noisy[7];
    VLWidgetRadioButton<KXUIRendererBitmap> radios[7];
    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    uint32_t frame = 0;
};

// The screen and the skins, once for the program.
struct Screen {
    Screen() : manager((setenv("SDL_VIDEODRIVER", "dummy", 0), false)) {
        manager.OpenScreen(640, 480, 0);
        const std::string path = (std::filesystem::temp_directory_path() / "VLOverlayWidgetsBench.res").string();
        {
            std::vector<KXPicture> pictures;
            for (uint16_t i = 0; i < 5; ++i) {
                pictures.emplace_back(32, 32, KXPicturePixelRGB565);
                std::fill_n(pictures.back().GetPixels16(), 32 * 32, static_cast<uint16_t>(0x4208 * (i + 1)));
            }
            KXFile file(path, KXFile::ModeWrite);
            ResourceFileWriter writer(file);
            writer.AddWidget("BTTN", kButton, {&pictures[0], &pictures[1], &pictures[2], &pictures[3]});
            writer.AddWidget("TOGL", kToggle, {&pictures[0], &pictures[1], &pictures[2], &pictures[3], &pictures[4]});
            writer.Finish();
        }
        resources.AttachResourceFile(path);
        std::filesystem::remove(path);
    }
    KXDrawManager manager;
    KXResourceManager resources;
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

void BM_RefreshUnchanged30(benchmark::State& state) {
    TheScreen();
    Overlay overlay(true);
    for (auto _ : state) overlay.ui.RefreshLoop(overlay.frame++);
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_RefreshUnchanged30)->Unit(benchmark::kMicrosecond);

void BM_RedrawAll30(benchmark::State& state) {
    TheScreen();
    Overlay overlay(false);
    for (auto _ : state) overlay.ui.RefreshLoop(overlay.frame++);
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_RedrawAll30)->Unit(benchmark::kMicrosecond);

}  // namespace
