// What the question and the menus' text buttons look like, whole screens of 640 x 480 against
// golden pictures in both pixel modes: the question over a tinted frozen frame of the mission,
// and a column of text buttons in their four looks.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "tests/orrinvale/menus/MenuFixture.h"
#include "tests/support/ServiceDoubles.h"

namespace menutest {
namespace {

// Four text buttons in a column on the panel: disabled, at rest, focused by the keyboard, and
// pressed by it.
class ButtonColumn : public VLMenuWindowFocus {
public:
    explicit ButtonColumn(VLMenuScreen& screen)
        : VLMenuWindowFocus(nullptr, &screen, kPanel, VLFocusManager::Vertical, false) {}

    void Create() {
        VLMenuWindow::Create(L"", KXGeoBoundingBox2D(0, 0, 400, 200), 0);
        const wchar_t* captions[] = {L"Disabled", L"At rest", L"Focused", L"Pressed"};
        for (int i = 0; i < 4; ++i) {
            mButtons[i].Create(mpMenuScreen, captions[i], kTextButton);
            mButtons[i].SetPosition(KXGeoPoint2D(0, 22));
            AddWidget(&mButtons[i]);
            mFocusManager.AddGroupable(&mButtons[i], true);
        }
        CenterHorizontally({&mButtons[0]}, 0);
        AlignOnFirstWidget({&mButtons[0], &mButtons[1], &mButtons[2], &mButtons[3]}, 6);
        mButtons[0].mbEnabled = false;
        mButtons[2].SetGroupFocused(true);
        mButtons[3].SetGroupSelected(true);
    }

    VLWidgetMenuButton mButtons[4];
};

class VLMenuWidgetsGoldenTest : public MenuFixture, public testing::WithParamInterface<uint16_t> {
protected:
    // A 5-6-5 colour in 5-5-5.
    static uint16_t To555(uint16_t pixel) {
        return static_cast<uint16_t>((pixel >> 11) << 10 | ((pixel >> 6) & 31) << 5 | (pixel & 31));
    }
    void SetUp() override { Start(GetParam()); }
    static std::string Golden(const char* name) {
        return std::string("tests/orrinvale/menus/golden/") + name + (GetParam() == 16 ? "-565" : "-555") + ".sxt";
    }
};

TEST_P(VLMenuWidgetsGoldenTest, TheQuestionOverATintedFrameOfTheMission) {
    zrtest::RecordingGame game;
    zrtest::Installed<VLGameInterface> installed(&game);
    // The mission's frame: a test picture of eight colour bars over a band of grey steps.
    game.mDraw = [this] {
        const uint16_t bars[8] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF, 0xF81F, 0xFFFF, 0x8410};
        for (int i = 0; i < 8; ++i) {
            const KXGeoBoundingBox2D bar(i * 80.0f, 0, i * 80.0f + 80, 360);
            mpManager->Fill(0, &bar, mpManager->GetPixelMode() == 16 ? bars[i] : To555(bars[i]), 0);
            const uint16_t grey = static_cast<uint16_t>(i * 4);
            const KXGeoBoundingBox2D step(i * 80.0f, 360, i * 80.0f + 80, 480);
            mpManager->Fill(0, &step, mpManager->GetPixelMode() == 16 ? (grey << 11 | grey << 6 | grey) : (grey << 10 | grey << 5 | grey), 0);
        }
    };
    VLMenuScreen screen(0, 0, true, true, nullptr);
    // The screen shows its tinted frame (as under a menu of the mission) when the question comes.
    screen.Restore();
    mDriver.Wait(3).Screenshot(Golden("question-over-tinted-frame")).Key(VLFocusManager::kKeyEscape);
    EXPECT_FALSE(VLMenuYesNo::AskForConfirmation(
        &screen, L"The sheriff's men hold the bridge and the ford. Leave the greenwood all the same?"));
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLMenuWidgetsGoldenTest, AColumnOfTextButtonsInTheirFourLooks) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    ButtonColumn window(screen);
    window.Create();
    mDriver.Wait(3).Screenshot(Golden("text-buttons")).Check([&](VLMenuScreen&) { window.Close(); });
    window.Show(true, true);
    EXPECT_FALSE(mDriver.HasTimedOut());
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLMenuWidgetsGoldenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace menutest
