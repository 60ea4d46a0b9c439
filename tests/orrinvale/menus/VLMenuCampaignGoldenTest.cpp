// What the camp's menus look like, whole screens against golden pictures in both pixel modes, over
// the tinted frame of the camp (a stand-in of grass and huts): the campaign map in phase 5 with
// four missions on offer, the short description over a place, the briefings of a mission without
// and with blazons, and the window for buying a blazon.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "tests/orrinvale/menus/CampaignMenuFixture.h"
#include "tests/support/GoldenPicture.h"

namespace menutest {
namespace {

class VLMenuCampaignGoldenTest : public CampaignMenuFixture, public testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        StartCampaign(GetParam());
        mGame.mDraw = [this] {
            const KXGeoBoundingBox2D grass(0, 0, 640, 480), hut(80, 300, 200, 380);
            mpManager->Fill(0, &grass, mpManager->CreateColor(80, 130, 60), 0);
            mpManager->Fill(0, &hut, mpManager->CreateColor(120, 90, 50), 0);
        };
        Campaign().SetARES(5);
        Campaign().SetValue(VLCampaign::kMoney, 240);
        Campaign().SetValue(VLCampaign::kScore, 1350);
        Campaign().SetValue(VLCampaign::kSoldiersSpared, 7);
        Campaign().SetValue(VLCampaign::kSoldiersKilled, 3);
        Campaign().SetValue(VLCampaign::kBlazonsHeld, 1);
        Offer(AddMission(kRescue, 2, 7));
        Offer(AddMission(kAttack, 1, 4, 6, 2, 60, 20, 2)).muwAge = 7;
        Offer(AddMission(kTactical, 6, 2));
        Offer(AddMission(kPseudo, 5, 9, 3, 0, 80, 10, 0));
    }
    static std::string Golden(const char* name) {
        return std::string("tests/orrinvale/menus/golden/") + name + (GetParam() == 16 ? "-565" : "-555") + ".sxt";
    }
    void ShowMap() {
        VLMenuScreen screen(0, 0, true, true, nullptr);
        VLMenuCampaignMap map(nullptr, &screen);
        map.Create();
        map.Show(true, true);
        map.Dispose();
    }
    void CloseMap() {
        mDriver.Check([](VLMenuScreen& screen) { Top<VLMenuCampaignMap>(screen)->Close(); });
    }
    KXGeoPoint2D Wexley() const { return InWindow(106, 236, 629, 480); }
    KXGeoPoint2D Brackenford() const { return InWindow(343, 276, 629, 480); }
};

TEST_P(VLMenuCampaignGoldenTest, TheMapInPhaseFiveAndTheShortDescriptionOverAPlace) {
    mDriver.MoveNow(600, 460);
    mDriver.Wait(3).Screenshot(Golden("campaign-map"));
    mDriver.Move(Wexley().x, Wexley().y).Wait(3).Screenshot(Golden("campaign-short-description"));
    CloseMap();
    ShowMap();
    ExpectDone();
}

TEST_P(VLMenuCampaignGoldenTest, TheBriefingsWithoutAndWithBlazonsAndTheBuyingWindow) {
    mDriver.MoveNow(600, 460);
    ClickIn(Brackenford()).Move(600, 20).Wait(3).Screenshot(Golden("campaign-briefing"));
    mDriver.Key(VLFocusManager::kKeyEscape).Wait(2);
    ClickIn(Wexley()).Move(600, 20).Wait(3).Screenshot(Golden("campaign-briefing-blazons"));
    // The money button: second of the row of five from x 22.
    ClickIn(InWindow(150, 404, 496, 463)).Move(600, 20).Wait(3).Screenshot(Golden("campaign-buy-blazons"));
    mDriver.Key(VLFocusManager::kKeyEscape).Wait(2).Key(VLFocusManager::kKeyEscape).Wait(2);
    CloseMap();
    ShowMap();
    ExpectDone();
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLMenuCampaignGoldenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace menutest
