// What the front end looks like, whole screens against golden pictures in both pixel modes: the
// main menu of a seeded profile at 640 x 480 and 1024 x 768, the player selection with three
// profiles, the load window with a save game's thumbnail shown, the save window, and a frame of
// the credits roll after a fixed number of frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuSelectPlayer.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/GoldenPicture.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;

class VLMenuFrontEndGoldenTest : public OptionsFixture, public testing::WithParamInterface<uint16_t> {
protected:
    // Each test opens its own screen.
    void SetUp() override {}
    void TearDown() override {
        VLMenuIntro::SetCreditsObserver(nullptr);
        OptionsFixture::TearDown();
    }
    static std::string Golden(const char* name) {
        return std::string("tests/orrinvale/menus/golden/") + name + (GetParam() == 16 ? "-565" : "-555") + ".sxt";
    }
    // Tuck's campaign well under way.
    static void Seed() {
        Profile()->SetCampaignSummary(1234, 250, 87, 42, 3 * 3600 + 5 * 60);
    }
    VLSaveGame* AddSave(const std::wstring& text) {
        VLSaveGame* save = Profile()->GetSaveGame(Profile()->CreateSaveGame(text));
        fs::create_directories(Profile()->GetSaveGameDirectory());
        std::ofstream(save->GetFileName()) << "save";
        return save;
    }
    void MainMenuAt(uint16_t width, uint16_t height, const char* golden) {
        StartOptions(GetParam(), width, height);
        Seed();
        mDriver.Wait(3).Screenshot(Golden(golden)).Check([](VLMenuScreen& screen) {
            static_cast<VLMenuWindow*>(screen.GetLayer(0)[0])->Close();
        });
        VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
        VLMenuIntro menu(&screen);
        ASSERT_TRUE(menu.Create());
        menu.Show(true, true);
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
};

TEST_P(VLMenuFrontEndGoldenTest, TheMainMenuOfASeededProfileAt640x480) { MainMenuAt(640, 480, "main-menu-640"); }

TEST_P(VLMenuFrontEndGoldenTest, TheMainMenuOfASeededProfileAt1024x768) { MainMenuAt(1024, 768, "main-menu-1024"); }

TEST_P(VLMenuFrontEndGoldenTest, ThePlayerSelectionWithThreeProfiles) {
    StartOptions(GetParam());
    Seed();
    Manager().AddProfile(L"Marian", VLPlayerProfile::Hard)->SetCampaignSummary(0, 0, 0, 100, 0);
    Manager().AddProfile(L"Much the miller's son", VLPlayerProfile::Easy);
    mDriver.Wait(3).Screenshot(Golden("player-selection")).Check([](VLMenuScreen& screen) {
        static_cast<VLMenuWindow*>(screen.GetLayer(0)[0])->Close();
    });
    VLMenuSelectPlayer::Display(nullptr);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLMenuFrontEndGoldenTest, TheLoadWindowWithAThumbnail) {
    StartOptions(GetParam());
    AddSave(L"By the mill");
    const VLSaveGame* ford = AddSave(L"At the ford");
    // A thumbnail of stripes, red and gold.
    KXPictureSixteen picture;
    static_cast<KXPicture&>(picture) = KXPicture(160, 120, KXPicturePixelRGB565);
    for (int y = 0; y < 120; ++y)
        std::fill(picture.GetPixels16() + y * 160, picture.GetPixels16() + (y + 1) * 160,
                  (y / 10) % 2 == 0 ? uint16_t{0xF800} : uint16_t{0xFEA0});
    ASSERT_TRUE(picture.SaveToFile(ford->GetThumbFileName()));
    KXGeoPoint2D row;
    {
        VLMenuScreen screen(0, VLMenuLoadSave::kBackground, 0, nullptr);
        VLMenuLoadSave window(&screen, true);
        ASSERT_TRUE(window.Create());
        row = window.GetList().GetRenderer().CalculateTextBox(1, 0).GetCenter();
    }
    mDriver.Wait(2);
    ClickAt(row);
    // The pointer off the list, on the window's empty middle.
    mDriver.Move(470, 300).Wait(3).Screenshot(Golden("load-window")).Key(VLFocusManager::kKeyEscape);
    VLMenuLoadSave::Display(nullptr, true);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLMenuFrontEndGoldenTest, TheSaveWindow) {
    StartOptions(GetParam());
    AddSave(L"By the mill");
    AddSave(L"At the ford");
    mDriver.Wait(2);
    for (const char c : std::string("before the raid")) mDriver.Key(static_cast<uint16_t>(c));
    mDriver.Move(470, 300).Wait(3).Screenshot(Golden("save-window"));
    // The first press ends the typing, the second chooses Cancel.
    ClickAt(KXGeoPoint2D(470, 300));
    ClickAt(place::Button(2, 3));
    VLMenuLoadSave::Display(nullptr, false);
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLMenuFrontEndGoldenTest, AFrameOfTheCredits) {
    StartOptions(GetParam());
    // Frame 700: the picture fills the screen, its words over the tinted night.
    int frames = 0;
    VLMenuIntro::SetCreditsObserver([this, &frames](int32_t) {
        if (++frames != 700) return;
        zrtest::ExpectGoldenPicture(*mpManager, 0, Golden("credits-frame"));
        KXThreadedInput::PushKey(VLFocusManager::kKeyEscape);
    });
    VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
    VLMenuIntro menu(&screen);
    menu.PlayCredits();
    EXPECT_EQ(frames, 701);
    KXThreadedInput::CleanUpInputs();
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLMenuFrontEndGoldenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace menutest
