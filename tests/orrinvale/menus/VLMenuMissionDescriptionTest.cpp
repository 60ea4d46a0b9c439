// The mission briefing driven through the input queue: the button rows of the three kinds of
// mission, their shortcuts and conversion states, what each choice writes, the buying window
// opened from it, the layout of the text around the picture, and the mission's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLMenuBuyBlazons.h"
#include "orrinvale/menus/VLMenuMissionDescription.h"
#include "tests/orrinvale/menus/CampaignMenuFixture.h"

namespace menutest {
namespace {

using Briefing = VLMenuMissionDescription;

// Plays the briefing against a queued script and compares what it showed, answered and wrote. A
// test sets up the campaign and queues its steps on mDriver first, because Brief returns only once
// the window has closed; the script therefore has to end in a key or click that closes it. Look
// hands the live window to a lambda during that run, which stores values in the test's locals for
// checking afterwards. Where only the initial states or the layout matter, a test may just call
// Create and read the window unshown. Campaign values and mGame.mCalls carry over within a test,
// so loops over cases reset what they depend on.
class VLMenuMissionDescriptionTest : public CampaignMenuFixture {
protected:
    // Shows the briefing of the mission until it closes; its choice.
    uint32_t Brief(VLMission& mission) {
        VLMenuScreen screen(0, 189, 0, nullptr);
        Briefing window(nullptr, &screen, &mission);
        EXPECT_TRUE(window.Create());
        window.Show(true, true);
        window.Dispose();
        // The choice is read after Dispose, so it has to survive the window's disposal.
        return window.GetUserChoice();
    }
    // A look at the briefing once it shows.
    void Look(std::function<void(Briefing&)> look) {
        // The lambda is copied into the step, but the locals it captures by reference must live
        // until Brief has played the script. Top's result is dereferenced, so the briefing must be
        // the topmost window at this point.
        mDriver.Wait(2).Check([look](VLMenuScreen& screen) { look(*Top<Briefing>(screen)); });
    }
    // The buttons in the window, left to right, by name.
    static std::vector<std::string> Row(Briefing& window) {
        const std::pair<KXWidget*, const char*> buttons[] = {
            {&window.GetConvertPeasantsButton(), "peasants"}, {&window.GetConvertMoneyButton(), "money"},
            {&window.GetConvertMissionButton(), "mission"},   {&window.GetStartButton(), "start"},
            {&window.GetCancelButton(), "cancel"}};
        std::vector<std::pair<float, std::string>> shown;
        for (const auto& [widget, name] : buttons) {
            // The getters return a button whether or not this kind of mission uses it, so
            // membership is decided by finding the same pointer among the window's widgets.
            bool in = false;
            for (int32_t i = 0; i < window.GetWidgetCount(); ++i) in = in || window.GetWidget(i) == widget;
            if (!in) continue;
            EXPECT_EQ(widget->GetPosition().GetTopLeft().y, window.GetPosition().GetTopLeft().y + 384) << name;
            shown.emplace_back(widget->GetPosition().GetTopLeft().x, name);
        }
        // Pairs compare by x first, so sorting gives the order on screen whatever the order of the
        // table above.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> row;
        for (const auto& entry : shown) row.push_back(entry.second);
        return row;
    }
    // A click on the button, queued after every step queued so far.
    void Press(VLWidgetMenuButton& (Briefing::*button)()) {
        // The button's centre is known only once the briefing is laid out, so the move and click
        // are queued from inside a running step. They land at the end of the queue: a step queued
        // after Press but before Brief plays before the click.
        mDriver.Check([this, button](VLMenuScreen& screen) {
            const KXGeoPoint2D centre = (Top<Briefing>(screen)->*button)().GetPosition().GetCenter();
            mDriver.Move(centre.x, centre.y).Wait(kRest).Click();
        });
    }
};

TEST_F(VLMenuMissionDescriptionTest, EachKindOfMissionHasItsRowOfButtons) {
    const struct {
        uint32_t id, type;
        std::vector<std::string> row;
        // With a window 496 wide, two buttons of 100 and one gap take 208, and (496 - 208) / 2 =
        // 144. Four of 80, one of 100 and four gaps take 452, which gives 22; three of 80, one of
        // 100 and three gaps take 364, which gives 66.
        float left;  // of the row, centred with 8 pixels between buttons (80 or 100 wide)
    } rows[] = {
        {kRescue, 2, {"start", "cancel"}, 144},
        {kAttack, 1, {"peasants", "money", "mission", "start", "cancel"}, 22},
        {kPseudo, 5, {"peasants", "money", "mission", "cancel"}, 66},
    };
    for (const auto& row : rows) {
        VLMission& mission = AddMission(row.id, row.type, 6, 4, 1, 40, 10, 1);
        std::vector<std::string> shown;
        float left = 0;
        Look([&](Briefing& window) {
            shown = Row(window);
            // Starts beyond any real position, so a row in which no button qualifies fails the
            // comparison.
            float first = 10000;
            // The leftmost button is peasants in the longer rows and start in the row of two. Only
            // buttons lying below the window's top edge count, so one without a place in the row
            // cannot pass for its left end.
            for (KXWidget* button : std::initializer_list<KXWidget*>{
                     &window.GetConvertPeasantsButton(), &window.GetStartButton(), &window.GetCancelButton()})
                if (button->GetPosition().GetTopLeft().y > window.GetPosition().GetTopLeft().y)
                    first = std::min(first, button->GetPosition().GetTopLeft().x);
            left = first - window.GetPosition().GetTopLeft().x;
        });
        mDriver.Key(VLFocusManager::kKeyEscape);
        EXPECT_EQ(Brief(mission), Briefing::kChoiceNone);
        ExpectDone();
        EXPECT_EQ(shown, row.row) << "type " << row.type;
        EXPECT_EQ(left, row.left) << "type " << row.type;
    }
}

TEST_F(VLMenuMissionDescriptionTest, APseudoMissionOfNoQuotaOffersNeitherPeasantsNorMissionNorStart) {
    VLMission& pseudo = AddMission(kPseudo, 5, 9, 4, 0, 40, 0, 0);
    // A mission is held back, so the disabled mission button below cannot be put down to an empty
    // pending list.
    Campaign().GetPendingMissions().push_back(&AddMission(kRescue, 2, 4));
    Campaign().SetValue(VLCampaign::kMoney, 100);
    // Each flag starts as the opposite of what is expected, so the test fails if the look never
    // runs.
    bool peasants = true, mission = true, money = false;
    Look([&](Briefing& window) {
        peasants = window.GetConvertPeasantsButton().mbEnabled;
        mission = window.GetConvertMissionButton().mbEnabled;
        money = window.GetConvertMoneyButton().mbEnabled;
    });
    // Return starts nothing here; Escape cancels.
    mDriver.Key(VLFocusManager::kKeyReturn).Wait(3).Key(VLFocusManager::kKeyEscape);
    EXPECT_EQ(Brief(pseudo), Briefing::kChoiceNone);
    ExpectDone();
    EXPECT_FALSE(peasants);
    EXPECT_FALSE(mission);
    EXPECT_TRUE(money) << "money follows its own test";
    EXPECT_EQ(Campaign().GetSelectedMission(), nullptr);
    EXPECT_EQ(mGame.mCalls.size(), 0u);
}

TEST_F(VLMenuMissionDescriptionTest, TheConversionButtonsFollowTheCampaignsTests) {
    const struct {
        int32_t money, held;
        bool pending;
        uint16_t quota;
        bool mission, buy, peasants;
    } rows[] = {
        {100, 0, true, 0, true, true, true},
        {39, 0, true, 0, true, false, true},    // the money does not pay the price
        {100, 0, false, 0, false, true, true},  // nothing held back to give up
        {100, 0, true, 2, true, true, false},   // the gang has no peasants for the quota
        {100, 3, true, 0, false, false, false}, // every missing blazon held
    };
    for (const auto& row : rows) {
        VLMission& attack = AddMission(kAttack, 1, 6, 4, 1, 40, 10, row.quota);
        Campaign().SetValue(VLCampaign::kMoney, row.money);
        // The mission is added with 4 and 1, and 4 - 1 = 3 blazons are missing. Holding 3 turns
        // all three buttons off, although the money, the pending mission and the quota of 0 would
        // each pass.
        Campaign().SetValue(VLCampaign::kBlazonsHeld, row.held);
        // The list outlives the iteration, so without this the row with nothing pending would
        // still find the rescue of the row before.
        Campaign().GetPendingMissions().clear();
        if (row.pending) Campaign().GetPendingMissions().push_back(&AddMission(kRescue, 2, 4));
        VLMenuScreen screen(0, 189, 0, nullptr);
        Briefing window(nullptr, &screen, &attack);
        // Create alone works out the button states from the campaign, so the values must be set
        // before it and no Show is needed.
        ASSERT_TRUE(window.Create());
        EXPECT_EQ(window.GetConvertMissionButton().mbEnabled, row.mission) << row.money << ", " << row.held;
        EXPECT_EQ(window.GetConvertMoneyButton().mbEnabled, row.buy) << row.money << ", " << row.held;
        EXPECT_EQ(window.GetConvertPeasantsButton().mbEnabled, row.peasants) << row.money << ", " << row.held;
        // The game's call takes mission, money, peasants in that order.
        window.SetConversionButtonsEnabled(true, false, false);
        // The call overrides what Create worked out: in the last row the mission button goes from
        // off to on, in the first the money button from on to off.
        EXPECT_TRUE(window.GetConvertMissionButton().mbEnabled);
        EXPECT_FALSE(window.GetConvertMoneyButton().mbEnabled);
        EXPECT_FALSE(window.GetConvertPeasantsButton().mbEnabled);
    }
}

TEST_F(VLMenuMissionDescriptionTest, EachChoiceWritesWhatItStarts) {
    // The money button has no row here because it opens the buying window instead of closing the
    // briefing. Start and peasants give the same choice and select the same mission; only the flag
    // of the mode call tells them apart.
    const struct {
        VLWidgetMenuButton& (Briefing::*button)();
        uint32_t choice;
        bool selected;
        std::vector<std::string> calls;
    } rows[] = {
        {&Briefing::GetStartButton, Briefing::kChoiceMission, true, {"SetMenToBlazonConversionMode(false)"}},
        {&Briefing::GetConvertPeasantsButton, Briefing::kChoiceMission, true, {"SetMenToBlazonConversionMode(true)"}},
        {&Briefing::GetConvertMissionButton, Briefing::kChoiceConvertMission, false, {}},
        {&Briefing::GetCancelButton, Briefing::kChoiceNone, false, {}},
    };
    for (const auto& row : rows) {
        // A quota of 0 keeps the peasants button enabled with a gang that has no peasants, and the
        // single pending mission below does the same for the mission button.
        VLMission& attack = AddMission(kAttack, 1, 6, 4, 1, 40, 10, 0);
        Campaign().GetPendingMissions().assign(1, &AddMission(kRescue, 2, 4));
        // The rows before may have selected a mission and recorded a call, which would hide a
        // choice that wrongly writes or fails to write.
        Campaign().SetSelectedMission(nullptr);
        mGame.mCalls.clear();
        mDriver.Wait(2);
        Press(row.button);
        EXPECT_EQ(Brief(attack), row.choice);
        ExpectDone();
        EXPECT_EQ(Campaign().GetSelectedMission(), row.selected ? &attack : nullptr);
        EXPECT_EQ(mGame.mCalls, row.calls);
    }
}

TEST_F(VLMenuMissionDescriptionTest, ReturnStartsAMissionWithoutBlazons) {
    VLMission& rescue = AddMission(kRescue, 2, 4);
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn);
    EXPECT_EQ(Brief(rescue), Briefing::kChoiceMission);
    ExpectDone();
    EXPECT_EQ(Campaign().GetSelectedMission(), &rescue);
}

TEST_F(VLMenuMissionDescriptionTest, BuyingKeepsTheBriefingAndRecomputesOnlyTheMoneyButton) {
    VLMission& attack = AddMission(kAttack, 1, 6, 4, 1, 40, 10, 0);
    // One blazon at 40 leaves 90 - 40 = 50, and the next costs 40 + 10 = 50, so the money button
    // is tested where the money exactly equals the price.
    Campaign().SetValue(VLCampaign::kMoney, 90);
    bool money = false, mission = true, peasants = false, shopShown = false;
    uint32_t held = 0;
    // With a quota of 0 the campaign's own test would allow the peasants. Switching them off here
    // makes a state that lasts only if the purchase leaves that button alone.
    mDriver.Wait(2).Check([](VLMenuScreen& screen) {
        // The game's last word before the purchase.
        Top<Briefing>(screen)->SetConversionButtonsEnabled(true, true, false);
    });
    // The money button: second of the row of five from x 22, 80 wide, at y 384.
    ClickIn(InWindow(150, 404, 496, 463));
    mDriver.Wait(2).Check([&](VLMenuScreen& screen) { shopShown = Top<VLMenuBuyBlazons>(screen) != nullptr; });
    // Return buys one blazon and closes the shop, so after the wait the briefing is the topmost
    // window again.
    mDriver.Key(VLFocusManager::kKeyReturn).Wait(3).Check([&](VLMenuScreen& screen) {
        Briefing& window = *Top<Briefing>(screen);
        money = window.GetConvertMoneyButton().mbEnabled;
        mission = window.GetConvertMissionButton().mbEnabled;
        peasants = window.GetConvertPeasantsButton().mbEnabled;
        held = window.GetBlazonSet()->GetBlazon(0).GetPicture();
    });
    mDriver.Key(VLFocusManager::kKeyEscape);
    EXPECT_EQ(Brief(attack), Briefing::kChoiceNone);
    ExpectDone();
    EXPECT_TRUE(shopShown);
    // Leaving the briefing with Escape does not undo the purchase: the choice is none, yet the
    // money stays spent.
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kMoney), 50);
    EXPECT_TRUE(money) << "50 pays the new price of 50";
    EXPECT_TRUE(mission);
    EXPECT_FALSE(peasants);
    EXPECT_EQ(held, VLBlazonSet::kNormal);
    // This has to stop the test on failure, since back() on an empty list of calls is undefined.
    ASSERT_EQ(mGame.Count("UpdateBlazons"), 1u);
    EXPECT_EQ(mGame.mCalls.back(), "UpdateBlazons(null, ptr, null, false)");
}

TEST_F(VLMenuMissionDescriptionTest, TheTextFlowsAroundThePictureOrStartsBelowItWithBlazons) {
    VLMission& rescue = AddMission(kRescue, 2, 4);
    VLMission& attack = AddMission(kAttack, 1, 6, 4, 1);
    VLMenuScreen screen(0, 189, 0, nullptr);
    Briefing plain(nullptr, &screen, &rescue);
    ASSERT_TRUE(plain.Create());
    // The shield is 100 x 120: right edge at 450, top at 40.
    EXPECT_EQ(plain.GetPicture().GetPosition(), KXGeoBoundingBox2D(350, 40, 450, 160));
    EXPECT_EQ(plain.GetTitleLabel().GetPosition(), KXGeoBoundingBox2D(50, 50, 340, 125));
    // The description runs under the picture, so its first lines must give way: 450 - 350 + 10 =
    // 110 wide and 160 + 5 - 125 = 40 high.
    EXPECT_EQ(plain.GetDescriptionLabel().GetPosition(), KXGeoBoundingBox2D(50, 125, 450, 385));
    // The first lines leave 10 pixels beside the picture and 5 below it free.
    EXPECT_EQ(plain.GetDescriptionLabel().GetRenderer().GetDroppedInitialDimensions(), KXGeoVector2D(110, 40));
    EXPECT_EQ(plain.GetTitleLabel().GetRenderer().GetText(), L"The stocks");
    // Only the first 15 characters, the length of the expected text, are compared, so whatever
    // follows them does not matter.
    EXPECT_EQ(plain.GetDescriptionLabel().GetRenderer().GetText().substr(0, 15), L"The stocks long");
    // A picture that ends above the description (the flag, 14 x 22) leaves no corner free: its
    // bottom less 120 is negative, and taken unsigned it made every line of the text narrow.
    mpEngine->GetDynResources(kTactical)->mMission.mulPicture = 225;
    VLMission& tactical = AddMission(kTactical, 6, 2);
    Briefing small(nullptr, &screen, &tactical);
    ASSERT_TRUE(small.Create());
    EXPECT_EQ(small.GetPicture().GetPosition(), KXGeoBoundingBox2D(436, 40, 450, 62));
    // Here the height would be 62 + 5 - 125 = -58, so both dimensions have to be zero, not just
    // the height.
    EXPECT_EQ(small.GetDescriptionLabel().GetRenderer().GetDroppedInitialDimensions(), KXGeoVector2D(0, 0));
    Briefing blazons(nullptr, &screen, &attack);
    ASSERT_TRUE(blazons.Create());
    // The blazons take the strip from y 125, where a plain description begins, and push the text
    // 40 pixels down. It then has the full width from its first line.
    EXPECT_EQ(blazons.GetDescriptionLabel().GetPosition(), KXGeoBoundingBox2D(50, 165, 450, 385));
    EXPECT_EQ(blazons.GetDescriptionLabel().GetRenderer().GetDroppedInitialDimensions(), KXGeoVector2D(0, 0));
    EXPECT_EQ(blazons.GetBlazonSet()->GetBlazon(0).GetPosition().GetTopLeft().y, 125);
}

TEST_F(VLMenuMissionDescriptionTest, AMissionWithoutDescriptionShowsTheFixedTexts) {
    VLMission& unknown = AddMission(MissionId('X', '9'), 2, 4);
    EXPECT_EQ(Briefing::GetMissionPicture(&unknown), Briefing::kDefaultPicture);
    EXPECT_EQ(Briefing::GetMissionText(&unknown, Briefing::kTitle), L"Unable to find the mission resource...");
    VLMission& rescue = AddMission(kRescue, 2, 4);
    EXPECT_EQ(Briefing::GetMissionText(&rescue, Briefing::kShortDescription), L"The stocks short");
    // This mission has its texts, but 7 selects none of them, which gives a different fixed text
    // from a mission without a resource.
    EXPECT_EQ(Briefing::GetMissionText(&rescue, 7), L"Invalid resource ID...");
}

}  // namespace
}  // namespace menutest
