// What the menus of a mission look like, whole screens against golden pictures in both pixel
// modes, over a stand-in for the mission's frame (meadows and a road, tinted as the menus tint
// it): the parchment pop-up's two pages beside its picture and a pictureless one, the
// debriefing's text and statistics pages, and the pause menu with the mission's objectives at
// 640 x 480 and 1024 x 768.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuIngame.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"
#include "tests/support/GoldenPicture.h"

namespace menutest {
namespace {

class VLMenuMissionGoldenTest : public MissionMenuFixture, public testing::WithParamInterface<uint16_t> {
protected:
    // Each test opens its own screen.
    void SetUp() override {}
    void TearDown() override {
        VLMenuDebriefing::ResetStatics();
        MissionMenuFixture::TearDown();
    }
    static std::string Golden(const char* name) {
        return std::string("tests/orrinvale/menus/golden/") + name + (GetParam() == 16 ? "-565" : "-555") + ".sxt";
    }
    // The mission at that size, its frame the stand-in.
    void Start(uint16_t width = 640, uint16_t height = 480) {
        StartMission(GetParam(), width, height);
        mGame.mDraw = [this] { DrawMap(); };
    }
    // Meadows in bands, a road across them and a pond.
    void DrawMap() {
        const float width = mpManager->GetScreenWidth(), height = mpManager->GetScreenHeight();
        for (int band = 0; band * 48 < height; ++band) {
            const KXGeoBoundingBox2D box(0, band * 48.0f, width, band * 48.0f + 48);
            mpManager->Fill(0, &box, band % 2 == 0 ? mpManager->CreateColor(70, 120, 50) : mpManager->CreateColor(90, 140, 60), 0);
        }
        const KXGeoBoundingBox2D road(0, height * 0.55f, width, height * 0.55f + 30);
        mpManager->Fill(0, &road, mpManager->CreateColor(150, 120, 80), 0);
        const KXGeoBoundingBox2D pond(width * 0.7f, height * 0.15f, width * 0.7f + 90, height * 0.15f + 60);
        mpManager->Fill(0, &pond, mpManager->CreateColor(60, 90, 160), 0);
    }
    // The pointer rests off the buttons, the screen is compared, then the page is closed.
    void Page(const char* golden, uint16_t key = VLFocusManager::kKeyReturn) {
        mDriver.Wait(3).Screenshot(Golden(golden)).Key(key);
    }
    // Two main objectives and a secondary one, with the separator between them.
    static void Objectives(VLShortBriefings& briefings) {
        briefings.AddShortBriefing(0, true);
        briefings.AddShortBriefing(1, true);
        briefings.AddShortBriefing(2, false);
    }
    void ExpectDone() {
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
};

TEST_P(VLMenuMissionGoldenTest, ThePopupsTwoPagesBesideItsPicture) {
    Start();
    mDriver.MoveNow(600, 20);
    Page("popup-page-1");
    Page("popup-page-2");
    VLMenuPopupScroll::Display(0u);
    ExpectDone();
}

TEST_P(VLMenuMissionGoldenTest, APicturelessPopup) {
    Start();
    mDriver.MoveNow(600, 20);
    Page("popup-without-picture");
    Page("popup-without-picture-2");
    VLMenuPopupScroll::Display(1);
    ExpectDone();
}

TEST_P(VLMenuMissionGoldenTest, TheDebriefingsTextAndStatisticsPages) {
    Start();
    VLMissionStat stat;
    zrtest::Installed<VLMissionStatInterface> installed(&stat);
    stat.SetMoneyInBonuses(80);
    stat.SetMoneyCarried(120);
    stat.SetEnemySoldiers(12);
    stat.SetSoldiersSpared(9);
    stat.SetRecruits(2);
    stat.AddKilledSoldier();
    stat.AddMoneyGained(150);
    stat.AddScoreGained(420);
    mDriver.MoveNow(600, 20);
    Page("debriefing-text");
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);  // the text's second page
    Page("debriefing-statistics");
    VLMenuDebriefing::Display(0, true, true);
    ExpectDone();
}

TEST_P(VLMenuMissionGoldenTest, ThePauseMenuAt640x480) {
    Start();
    VLShortBriefings briefings(false);
    Objectives(briefings);
    zrtest::Installed<VLShortBriefingsInterface> installed(&briefings);
    mDriver.MoveNow(600, 20);
    Page("pause-menu-640", VLFocusManager::kKeyEscape);
    VLGameOperation operation;
    VLMenuIngame::Display(nullptr, operation);
    ExpectDone();
}

TEST_P(VLMenuMissionGoldenTest, ThePauseMenuAt1024x768) {
    Start(1024, 768);
    VLShortBriefings briefings(false);
    Objectives(briefings);
    zrtest::Installed<VLShortBriefingsInterface> installed(&briefings);
    mDriver.MoveNow(980, 20);
    Page("pause-menu-1024", VLFocusManager::kKeyEscape);
    VLGameOperation operation;
    VLMenuIngame::Display(nullptr, operation);
    ExpectDone();
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLMenuMissionGoldenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace menutest
