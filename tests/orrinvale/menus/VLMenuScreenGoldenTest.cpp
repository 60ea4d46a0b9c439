// What the menus look like, whole screens of 640 x 480 against golden pictures in both pixel
// modes: a keyboard window on its panel over the main menu's background, and a window on the
// parchment over a tinted frozen frame of the mission.
#include <gtest/gtest.h>

#include <string>

#include "tests/orrinvale/menus/MenuFixture.h"
#include "tests/support/ServiceDoubles.h"

namespace menutest {
namespace {

class VLMenuScreenGoldenTest : public MenuFixture, public testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override { Start(GetParam()); }
    static std::string Golden(const char* name) {
        return std::string("tests/orrinvale/menus/golden/") + name + (GetParam() == 16 ? "-565" : "-555") + ".sxt";
    }
};

TEST_P(VLMenuScreenGoldenTest, AWindowOverTheMainMenusBackground) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    TestWindow window(screen, kPanel, false);
    window.Create({L"Resume", L"Options", L"Quit"});
    window.mOnSelect = [](TestWindow& w, size_t) { w.Close(); };
    // The pointer rests on the second button once the window is centred.
    const KXGeoPoint2D hover = window.Centre(1) + KXGeoVector2D(120, 140);
    mDriver.Move(hover.x, hover.y).Wait(3).Screenshot(Golden("window-over-187"));
    mDriver.Key(VLFocusManager::kKeyReturn).Wait(2);
    window.Show(true, true);
    EXPECT_EQ(window.mvecLog, std::vector<std::string>{"select 0"});
}

TEST_P(VLMenuScreenGoldenTest, AWindowOverATintedFrozenFrameOfTheMission) {
    zrtest::RecordingGame game;
    zrtest::Installed<VLGameInterface> installed(&game);
    // The mission's frame: the castle's picture drawn over the whole screen.
    game.mDraw = [this] {
        uint32_t castle = 0;
        ASSERT_TRUE(mpResources->GetSurfaceForResource(188, uint32_t{0}, castle));
        mpManager->Blit(castle, nullptr, 0, nullptr, 0);
    };
    VLMenuScreen screen(0, 0, true, true, nullptr);
    EXPECT_EQ(game.Count("Refresh"), 1u);
    TestWindow window(screen, kParchment, false);
    window.Create({L"Continue", L"Quit"}, true, 496, 463, 340);
    window.mOnSelect = [](TestWindow& w, size_t) { w.Close(); };
    mDriver.Wait(3).Screenshot(Golden("window-over-tinted-frame"));
    mDriver.Key(VLFocusManager::kKeyEscape).Wait(2);
    window.Show(true, true);
    EXPECT_EQ(window.mvecLog, std::vector<std::string>{"select 1"});
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLMenuScreenGoldenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace menutest
