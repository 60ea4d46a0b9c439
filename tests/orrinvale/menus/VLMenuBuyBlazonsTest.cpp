// Buying a blazon with the band's money, driven through the input queue: the label's three lines,
// what Buy pays and books, Escape and Return, the price kept in 16 bits, and a window whose money
// does not pay the price never shown.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLMenuBuyBlazons.h"
#include "tests/orrinvale/menus/CampaignMenuFixture.h"

namespace menutest {
namespace {

class VLMenuBuyBlazonsTest : public CampaignMenuFixture {
protected:
    // Opens the window for the mission with that money and price; the label read while it shows.
    void Buy(VLMission& mission, int32_t money, uint16_t price) {
        Campaign().SetValue(VLCampaign::kMoney, money);
        mission.muwBlazonPrice = price;
        VLMenuScreen screen(0, 189, 0, nullptr);
        VLMenuBuyBlazons window(nullptr, &screen);
        ASSERT_TRUE(window.Create(&mission, nullptr));
        window.Show(true, true);
        window.Dispose();
    }
    void ReadLabel() {
        mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
            mstrLabel = Top<VLMenuBuyBlazons>(screen)->GetPriceLabel().GetRenderer().GetText();
        });
    }
    int32_t Money() { return Campaign().GetValue(VLCampaign::kMoney); }
    int32_t Held() { return Campaign().GetValue(VLCampaign::kBlazonsHeld); }

    std::wstring mstrLabel;
};

TEST_F(VLMenuBuyBlazonsTest, ReturnBuysOneBlazonAndRaisesThePriceByTheStep) {
    VLMission& mission = AddMission(kAttack, 1, 6, 5, 1, 40, 10);
    ReadLabel();
    mDriver.Key(VLFocusManager::kKeyReturn);
    Buy(mission, 100, 40);
    ExpectDone();
    EXPECT_EQ(mstrLabel, L"Money: 100\nPrice of a blazon: 40\nBuy one blazon for the mission?");
    EXPECT_EQ(Money(), 60);
    EXPECT_EQ(Held(), 1);
    EXPECT_EQ(mission.muwBlazonPrice, 50);
    // The window is gone; the game books the blazons, with no briefing or map behind this one.
    ASSERT_EQ(mGame.Count("UpdateBlazons"), 1u);
    EXPECT_EQ(mGame.mCalls.back(), "UpdateBlazons(null, null, null, false)");
}

TEST_F(VLMenuBuyBlazonsTest, TheLastCoinsBuyABlazonAndTheClickOnBuyToo) {
    VLMission& mission = AddMission(kAttack, 1, 6, 5, 1, 40, 10);
    const VLMenuBuyBlazons* shown = nullptr;
    mDriver.Wait(2).Check([&](VLMenuScreen& screen) { shown = Top<VLMenuBuyBlazons>(screen); });
    mDriver.Check([this](VLMenuScreen& screen) {
        const KXGeoPoint2D buy = Top<VLMenuBuyBlazons>(screen)->GetBuyButton().GetPosition().GetCenter();
        mDriver.Move(buy.x, buy.y).Wait(kRest).Click();
    });
    Buy(mission, 40, 40);
    ExpectDone();
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Held(), 1);
}

TEST_F(VLMenuBuyBlazonsTest, EscapeBuysNothing) {
    VLMission& mission = AddMission(kAttack, 1, 6, 5, 1, 40, 10);
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    Buy(mission, 100, 40);
    ExpectDone();
    EXPECT_EQ(Money(), 100);
    EXPECT_EQ(Held(), 0);
    EXPECT_EQ(mission.muwBlazonPrice, 40);
    EXPECT_EQ(mGame.Count("UpdateBlazons"), 0u);
}

TEST_F(VLMenuBuyBlazonsTest, ThePriceStopsAtTheDearestInsteadOfWrappingToNearlyNothing) {
    VLMission& mission = AddMission(kAttack, 1, 6, 5, 1, 40, 10);
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    Buy(mission, 70000, 65530);
    ExpectDone();
    EXPECT_EQ(mission.muwBlazonPrice, 65535);
    EXPECT_EQ(Money(), 70000 - 65530);
}

TEST_F(VLMenuBuyBlazonsTest, MoneyBelowThePriceClosesTheWindowBeforeItShows) {
    VLMission& mission = AddMission(kAttack, 1, 6, 5, 1, 40, 10);
    Buy(mission, 39, 40);
    EXPECT_EQ(mDriver.GetPasses(), 0u) << "the window never showed";
    EXPECT_EQ(Money(), 39);
    EXPECT_EQ(Held(), 0);
}

}  // namespace
}  // namespace menutest
