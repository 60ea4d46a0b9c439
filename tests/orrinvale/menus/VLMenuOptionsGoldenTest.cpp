// What the options windows look like, whole screens against golden pictures in both pixel modes:
// the graphics options of a fresh profile on a 640 x 480 and on a 1024 x 768 screen, the sound
// options of a fresh profile, and the shortcut options while the key list waits for a key.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/menus/VLMenuGraphics.h"
#include "orrinvale/menus/VLMenuShortcuts.h"
#include "orrinvale/menus/VLMenuSounds.h"
#include "tests/orrinvale/menus/OptionsFixture.h"

namespace menutest {
namespace {

class VLMenuOptionsGoldenTest : public OptionsFixture, public testing::WithParamInterface<uint16_t> {
protected:
    // Each test opens its own screen.
    void SetUp() override {}
    static std::string Golden(const char* name) {
        return std::string("tests/orrinvale/menus/golden/") + name + (GetParam() == 16 ? "-565" : "-555") + ".sxt";
    }
};

TEST_P(VLMenuOptionsGoldenTest, TheGraphicsOptionsOfAFreshProfileAt640x480) {
    StartOptions(GetParam(), 640, 480);
    // The new profile takes the screen's resolution.
    ASSERT_EQ(Profile()->mGraphicConfig.mpointResolution, KXGeoPoint2D(640, 480));
    mDriver.Wait(3).Screenshot(Golden("graphics-options-640")).Key(VLFocusManager::kKeyEscape);
    EXPECT_FALSE(VLMenuGraphics::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLMenuOptionsGoldenTest, TheGraphicsOptionsOfAFreshProfileAt1024x768) {
    StartOptions(GetParam(), 1024, 768);
    ASSERT_EQ(Profile()->mGraphicConfig.mpointResolution, KXGeoPoint2D(1024, 768));
    mDriver.Wait(3).Screenshot(Golden("graphics-options-1024")).Key(VLFocusManager::kKeyEscape);
    EXPECT_FALSE(VLMenuGraphics::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLMenuOptionsGoldenTest, TheSoundOptionsOfAFreshProfile) {
    StartOptions(GetParam());
    mDriver.Wait(3).Screenshot(Golden("sound-options")).Key(VLFocusManager::kKeyEscape);
    EXPECT_FALSE(VLMenuSounds::Display(nullptr));
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLMenuOptionsGoldenTest, TheKeyListWaitingForAKey) {
    StartOptions(GetParam());
    VLMenuScreen screen(0, VLMenuShortcuts::kBackground, 0, nullptr);
    VLMenuShortcuts window(&screen);
    ASSERT_TRUE(window.Create());
    // The capture on the sixth row (its key put aside), the mouse resting on the Cancel button.
    const KXGeoPoint2D row = window.GetKeyList().GetRenderer().CalculateTextBox(5, 0).GetCenter();
    const KXGeoPoint2D cancel = place::Button(4, 5);
    mDriver.Wait(2);
    ClickAt(row);
    mDriver.Wait(2)
        .Move(cancel.x, cancel.y)
        .Wait(3)
        .Check([&](VLMenuScreen&) { EXPECT_EQ(window.GetKeyList().GetCaptureRow(), 5u); })
        .Screenshot(Golden("key-list-capture"))
        .Click();
    window.Show(true, true);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLMenuOptionsGoldenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace menutest
