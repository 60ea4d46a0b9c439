// The menu windows: the background saved, frozen and painted around a window's life, the widgets
// remembered and let go, the layouts, a window closed before its show, and the keyboard window's
// input while disabled.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "orrinvale/menus/VLWindow.h"
#include "tests/orrinvale/menus/MenuFixture.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIRendererBitmap.h"

namespace menutest {
namespace {

// Tests compare whole surfaces as flat vectors of 16-bit pixels, where the pixel at (x, y) stands
// at y * 640 + x. Surface 0 is the screen, and the screen's background is a surface of its own, so
// a test can give the two different contents and tell which one a window copied.
class VLMenuWindowTest : public MenuFixture {
protected:
    void SetUp() override { Start(); }
    // The screen filled with a pattern no picture has.
    void Pattern() {
        // The size must match the 640 x 480 that Start() sets up, as must each offset written with
        // 640 below.
        std::vector<uint16_t> pixels(640 * 480);
        // Values run from 0x2000 to 0x2FFF and start over after 4096 pixels. As 4096 is no
        // multiple of 640, the start shifts from row to row: pixel (10, 10) is index 6410 and gets
        // 0x2000 + 2314.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(0x2000 + i % 4096);
        Write(0, pixels);
    }
};

TEST_F(VLMenuWindowTest, ASnapshotWindowShowsTheFrozenScreenUnderItsPictureAndDisposeRestoresTheBackground) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    const uint32_t background = screen.GetBackgroundSurface();
    // Read before Pattern() touches the screen, so that the old background and the frozen screen
    // are different pictures and a restore can be told from a freeze.
    const std::vector<uint16_t> before = Read(background);
    Pattern();
    const std::vector<uint16_t> frozen = Read(0);
    {
        // The inner block ends the window's life before the last check, which is about what its
        // destructor does to the background.
        TestWindow window(screen, kPanel, true);
        EXPECT_TRUE(window.IsPictureShown());
        EXPECT_NE(window.GetSavedBackground(), VLMenuWindow::kNoSurface);
        // The panel (400 x 200) is centred at (120, 140); its cut corners show the frozen screen.
        uint32_t panel = 0;
        ASSERT_TRUE(mpResources->GetSurfaceForResource(kPanel, uint32_t{0}, panel));
        const std::vector<uint16_t> drawn = Read(background);
        EXPECT_EQ(drawn[140 * 640 + 120], frozen[140 * 640 + 120]);
        // A screen point minus the panel's corner gives the point in the picture: (320, 240) -
        // (120, 140) = (200, 100).
        EXPECT_EQ(drawn[240 * 640 + 320], Pixel(panel, 200, 100));
        EXPECT_EQ(drawn[10 * 640 + 10], frozen[10 * 640 + 10]);
        // (519, 339) is the panel's last pixel, 120 + 399 and 140 + 199, and lies in a cut corner,
        // so the frozen screen shows there. (510, 338) in the same corner region is already
        // picture, at (390, 198).
        EXPECT_EQ(drawn[339 * 640 + 519], frozen[339 * 640 + 519]);
        EXPECT_EQ(drawn[338 * 640 + 510], Pixel(panel, 390, 198));
        window.Dispose();
        EXPECT_EQ(Read(background), before);
        EXPECT_FALSE(window.IsPictureShown());
        EXPECT_EQ(window.GetSavedBackground(), VLMenuWindow::kNoSurface);
        // A second Dispose must be harmless, since the saved surface was given up by the first.
        window.Dispose();
        EXPECT_EQ(Read(background), before);
        // Drawn again into the background, the destructor must leave it alone now.
        Write(background, frozen);
    }
    EXPECT_EQ(Read(background), frozen);
}

TEST_F(VLMenuWindowTest, ASavingWindowMakesTheScreenItsBackgroundUntilDisposed) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    const uint32_t background = screen.GetBackgroundSurface();
    const std::vector<uint16_t> before = Read(background);
    Pattern();
    {
        // The last argument decides: with false the background stays as it was although the screen
        // now holds the pattern, with true the screen is copied into it.
        TestWindow keeping(screen, VLFocusManager::Vertical, false);
        EXPECT_EQ(keeping.GetSavedBackground(), VLMenuWindow::kNoSurface);
        EXPECT_EQ(Read(background), before);
        TestWindow saving(screen, VLFocusManager::Vertical, true);
        EXPECT_EQ(Read(background), Read(0));
        // A picture window without snapshot paints over the background as it is.
        TestWindow panel(screen, kPanel, false);
        // (10, 10) lies outside the panel, which starts at (120, 140), so it still shows what the
        // saving window put there.
        EXPECT_EQ(Read(background)[10 * 640 + 10], Read(0)[10 * 640 + 10]);
        panel.Dispose();
        // The windows are disposed in the reverse order of their making, so the oldest saved
        // picture is the last one put back.
        saving.Dispose();
        EXPECT_EQ(Read(background), before);
        // Forgotten, the saved background is not put back.
        TestWindow forgetting(screen, VLFocusManager::Vertical, true);
        forgetting.ForgetSaveSurface();
        forgetting.Dispose();
        EXPECT_EQ(Read(background), Read(0));
    }
}

// A button that counts the times its pictures are let go.
class CountingButton : public KXWidgetButton<KXUIRendererBitmap> {
public:
    // The base class is not called, so a count tells of the window's request alone.
    void DismissResource() override { ++mulDismissed; }
    uint32_t mulDismissed = 0;
};

TEST_F(VLMenuWindowTest, AWindowRemembersItsWidgetsAndLetsTheirPicturesGo) {
    VLWindow window;
    window.Create(L"window", KXGeoBoundingBox2D(10, 20, 200, 100), 0);
    CountingButton a, b, c;
    for (CountingButton* button : {&a, &b, &c}) {
        button->Create(L"", KXGeoBoundingBox2D(5, 5, 5, 5), 0, kTextButton);
        ASSERT_TRUE(window.AddWidget(button));
    }
    // Adding a widget moves it from the window's coordinates to the screen's: (5, 5) in a window
    // at (10, 20) becomes (15, 25).
    EXPECT_EQ(a.GetPosition().GetTopLeft(), KXGeoPoint2D(15, 25));
    EXPECT_EQ(window.GetOwnedWidgets(), (std::vector<KXWidget*>{&a, &b, &c}));
    EXPECT_TRUE(window.DeleteWidget(&b));
    EXPECT_EQ(b.mulDismissed, 1u);
    EXPECT_EQ(window.GetOwnedWidgets(), (std::vector<KXWidget*>{&a, &c}));
    // A widget already removed is refused and its pictures are not let go a second time.
    EXPECT_FALSE(window.DeleteWidget(&b));
    EXPECT_EQ(b.mulDismissed, 1u);
    EXPECT_EQ(window.GetWidgetCount(), 2);
    // A null pointer stands for all remaining widgets. The buttons live on the stack and are
    // destroyed before the window, which holds none of them by then.
    EXPECT_TRUE(window.DeleteWidget(nullptr));
    EXPECT_EQ(a.mulDismissed + c.mulDismissed, 2u);
    EXPECT_TRUE(window.GetOwnedWidgets().empty());
    EXPECT_EQ(window.GetWidgetCount(), 0);
}

// A widget of a given size at a given place.
class Block : public CountingButton {
public:
    Block(float x, float y, float width, float height) {
        Create(L"", KXGeoBoundingBox2D(x, y, x + width, y + height), 0, 0);
    }
};

TEST_F(VLMenuWindowTest, LayoutsPlaceColumnsAndRowsOnWholePixels) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    using Places = std::vector<KXGeoPoint2D>;
    // Expected places in a window of 400 x 300. Centred row: 100 + 18 + 100 = 218, (400 - 218) / 2
    // = 91, then 91 + 100 + 18 = 209, both on the first widget's y. Truncated widths: 100 + 99 =
    // 199, so the row starts at 100.5 and the second widget at 200.5.
    const struct {
        const char* name;
        void (VLMenuWindow::*layout)(const std::vector<KXWidget*>&, uint32_t);
        std::vector<std::array<float, 4>> boxes;  // x, y, width, height
        uint32_t spacing;
        // Right-hand columns: x is 400 - width, and the bottom one starts at 300 - (30 + 2 + 20) =
        // 248. On the first widget: its middle is 50 + 100 / 2 = 100, so a width of 60 starts at
        // 70 and one of 101 at 49.5, with y going 40, 40 + 30 + 4 = 74, 74 + 20 + 4 = 98.
        Places places;
    } rows[] = {
        {"a centred row", &VLMenuWindow::CenterHorizontally, {{0, 50, 100, 30}, {0, 80, 100, 30}}, 18,
         {{91, 50}, {209, 50}}},
        {"a row's widths truncated", &VLMenuWindow::CenterHorizontally, {{0, 5, 100.9f, 30}, {0, 9, 99.5f, 30}}, 0,
         {{100.5f, 5}, {200.5f, 5}}},
        {"a column in the bottom-right corner", &VLMenuWindow::AlignBottomRight, {{0, 0, 100, 30}, {0, 0, 60, 20}}, 2,
         {{300, 248}, {340, 280}}},
        {"a column in the top-right corner", &VLMenuWindow::AlignTopRight, {{7, 7, 100, 30}, {0, 0, 60, 20}}, 2,
         {{300, 0}, {340, 32}}},
        {"a column on the first widget", &VLMenuWindow::AlignOnFirstWidget,
         {{50, 40, 100, 30}, {0, 0, 60, 20}, {0, 0, 101, 10}}, 4, {{50, 40}, {70, 74}, {49.5f, 98}}},
        {"one widget stays where it is", &VLMenuWindow::AlignOnFirstWidget, {{50, 40, 100, 30}}, 4, {{50, 40}}},
        {"no widget, nothing", &VLMenuWindow::AlignBottomRight, {}, 4, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow window(screen, VLFocusManager::Vertical, false);
        // The size has to be set before the layout runs, as the centred and right-hand places are
        // reckoned from it.
        window.Create({}, true, 400, 300);
        std::vector<std::unique_ptr<Block>> blocks;
        std::vector<KXWidget*> widgets;
        for (const auto& box : row.boxes) {
            // Each block has its own allocation, so the raw pointers handed to the layout stay
            // valid while the vector grows.
            blocks.push_back(std::make_unique<Block>(box[0], box[1], box[2], box[3]));
            widgets.push_back(blocks.back().get());
        }
        (window.*row.layout)(widgets, row.spacing);
        Places places;
        for (const KXWidget* widget : widgets) places.push_back(widget->GetPosition().GetTopLeft());
        EXPECT_EQ(places, row.places);
    }
}

TEST_F(VLMenuWindowTest, AWindowClosedBeforeItsShowIsNotShown) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen);
    window.Create({L"Quit"});
    window.mOnSelect = [](TestWindow& w, size_t) { w.Close(); };
    // Closing a window that is not shown leaves a mark, which makes the next Show return without a
    // single pass of the input loop.
    window.Close();
    window.Show(true, true);
    EXPECT_EQ(mDriver.GetPasses(), 0u);
    EXPECT_EQ(screen.GetLayerCount(), 0u);
    EXPECT_FALSE(screen.IsWindowDisplayed(&window));
    // The mark goes with that show: the next one runs until the window closes itself.
    mDriver.Key(VLFocusManager::kKeyEscape).Wait(2);
    window.Show(true, true);
    EXPECT_GT(mDriver.GetPasses(), 2u);
    // One entry in all: the first show chose nothing, and in the second Escape chose the only
    // button, whose handler closed the window.
    EXPECT_EQ(window.mvecLog, std::vector<std::string>{"select 0"});
    EXPECT_EQ(window.GetFont("MenuText"), screen.GetFont("MenuText"));
}

TEST_F(VLMenuWindowTest, AKeyboardWindowTakesNoInputWhileDisabledAndForgetsItsFocusWhenRestored) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen);
    window.Create({L"First", L"Second"});
    KXUIKeyboard keyboard(KXUI::kDoublePressDelay);
    KXUIInput input;
    input.mpointPosition = window.GetPosition().GetCenter();
    input.mpKeyboard = &keyboard;
    input.mpUI = &screen.GetUI();
    // The same input is answered while the window is enabled, so the null results that follow come
    // from the disabling and not from the input.
    ASSERT_NE(window.ProcessInput(input), nullptr);
    VLMenuScreen::DisableWindow(&window);
    EXPECT_EQ(window.ProcessInput(input), nullptr);
    VLMenuScreen::EnableWindow(&window);
    // A second switch, apart from the screen's disabling; the window is enabled again first so
    // that this one is tested alone.
    window.mbInput = false;
    EXPECT_EQ(window.ProcessInput(input), nullptr);
    window.mbInput = true;

    window.GetFocusManager().FocusGroupable(&window.Button(1));
    // Without a focus to begin with, the check for kNone after Restore would prove nothing.
    ASSERT_EQ(window.GetFocusManager().GetFocusedGroupable(), 1u);
    window.Restore();
    EXPECT_EQ(window.GetFocusManager().GetFocusedGroupable(), VLFocusManager::kNone);
    // Restore has to clear both sides, the manager's index and the button's own group state, or
    // the button would go on looking focused.
    EXPECT_EQ(window.Button(1).mulGroupState, 0u);
}

}  // namespace
}  // namespace menutest
