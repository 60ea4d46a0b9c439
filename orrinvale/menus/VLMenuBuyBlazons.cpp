/*
 * Runs a small window that sells one blazon at a time for campaign money. Create places the
 * widgets and calls UpdateState, which writes the money and the price into the text or closes the
 * window when the money falls short. Button events pass from HandleEvent through RouteEvent to
 * OnBuy or OnQuit, and both close the window. A purchase changes the campaign's values and the
 * mission's price before the game interface is told to update the blazons.
 */
#include "orrinvale/menus/VLMenuBuyBlazons.h"

#include <algorithm>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "orrinvale/menus/VLMenuMissionDescription.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/core/Toolbox.h"

namespace {

// Without a campaign the money is 0, so any positive price makes UpdateState close the window.
int32_t Money() {
    const VLCampaign* campaign = VLCampaign::GetInstance();
    return campaign != nullptr ? campaign->GetValue(VLCampaign::kMoney) : 0;
}

}  // namespace

VLMenuBuyBlazons::VLMenuBuyBlazons(VLMenuWindow* parent, VLMenuScreen* screen)
    : VLMenuWindowFocus(parent, screen, kBackground, VLFocusManager::Horizontal, true),
      mpFont(screen->GetFont("Debrief")) {
    mQuit.Create(screen, std::wstring(), kQuitResource);
    mBuy.Create(screen, std::wstring(), kBuyResource);
    mPrice.Create(L"Price", KXGeoBoundingBox2D(50, 50, 350, 125), 0, KXUIRenderer::kNoResource);
    mBuy.mbTooltip = true;
    mBuy.mstrTooltipText = Toolbox::GetMenuText(kBuyTooltip);
    mQuit.mbTooltip = true;
    mQuit.mstrTooltipText = Toolbox::GetMenuText(kQuitTooltip);
    mPrice.GetRenderer().SetFont(mpFont, mpFont, mpFont, mpFont);
    mPrice.GetRenderer().mbAlwaysRedraw = true;
}

// The widgets are members and are destroyed before the base window, so they are handed to
// DeleteWidget while they still exist.
VLMenuBuyBlazons::~VLMenuBuyBlazons() {
    DeleteWidget(&mBuy);
    DeleteWidget(&mQuit);
    DeleteWidget(&mPrice);
}

bool VLMenuBuyBlazons::Create(VLMission* mission, VLBlazonSet* blazons) {
    if (!VLMenuWindow::Create(L"Buy blazons background", KXGeoBoundingBox2D(0, 0, 400, 200), 0)) return false;
    AddWidget(&mQuit);
    AddWidget(&mBuy);
    AddWidget(&mPrice);
    mBuy.SetPosition(KXGeoPoint2D(0, 135));
    CenterHorizontally({&mBuy, &mQuit}, 20);
    // The buttons are not navigable, so the arrows' search passes over them, but they must be in
    // the group for their shortcuts to activate them on release.
    mFocusManager.AddGroupable(&mBuy, false);
    mFocusManager.AddGroupable(&mQuit, false);
    mFocusManager.AddShortcut(&mBuy, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mBuy, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mQuit, VLFocusManager::kKeyEscape);
    mpMission = mission;
    mpBlazonSet = blazons;
    // This follows the assignments because UpdateState reads the mission's price. It may close the
    // window at once, and Create still answers true.
    UpdateState();
    return true;
}

// Money equal to the price is enough: 100 against 100 keeps the window open, 99 closes it before
// any text is set. A missing mission counts as a price of 0.
void VLMenuBuyBlazons::UpdateState() {
    const int32_t money = Money();
    const int32_t price = mpMission != nullptr ? mpMission->muwBlazonPrice : 0;
    if (money < price) {
        Close();
        return;
    }
    const std::wstring text = VLEngine::FormatMenuNumber(Toolbox::GetMenuText(kMoneyText), money) + L"\n" +
                              VLEngine::FormatMenuNumber(Toolbox::GetMenuText(kPriceText), price) + L"\n" +
                              Toolbox::GetMenuText(kQuestionText);
    mPrice.SetText(text);
    VLMenuWindowFocus::Restore();
}

// The base class sees only the events that RouteEvent answered with non-zero, which are the
// selects of the two buttons; the rest end here with 0.
uint32_t VLMenuBuyBlazons::HandleEvent(KXUIEvent* event) {
    if (RouteEvent(event) == 0) return 0;
    return VLMenuWindow::HandleEvent(event);
}

uint32_t VLMenuBuyBlazons::RouteEvent(KXUIEvent* event) {
    uint32_t result = 0;
    // The cast makes the comparison use the address of the button's KXWidget part, which need not
    // be that of the whole button.
    if (event->mMsg == KXUIMsgSelect && event->mpWidget == static_cast<KXWidget*>(&mBuy))
        result = OnBuy(event->mMsg, &mBuy, nullptr);
    if (event->mMsg == KXUIMsgSelect && event->mpWidget == static_cast<KXWidget*>(&mQuit))
        result = OnQuit(event->mMsg, &mQuit, nullptr);
    return result;
}

// The price is copied before it is raised, so the buyer pays the old one: with money 500, price
// 100 and a step of 50, 400 remains and the next blazon costs 150. The new price is added up in 32
// bits, because 65500 + 100 would wrap to 64 in 16 bits before the cap could apply.
uint32_t VLMenuBuyBlazons::OnBuy(KXUIMsg, KXWidget*, void*) {
    VLCampaign* campaign = VLCampaign::GetInstance();
    if (campaign != nullptr && mpMission != nullptr) {
        const int32_t price = mpMission->muwBlazonPrice;
        campaign->SetValue(VLCampaign::kMoney, campaign->GetValue(VLCampaign::kMoney) - price);
        campaign->AddValue(VLCampaign::kBlazonsHeld, 1);
        // Past the dearest price the next blazon stays at it rather than wrapping to nearly nothing.
        mpMission->muwBlazonPrice =
            static_cast<uint16_t>(std::min<uint32_t>(uint32_t{mpMission->muwBlazonPrice} + mpMission->GetBlazonPriceStep(),
                                                     kMaxPrice));
    }
    Close();
    if (VLGameInterface* game = VLGameInterface::mpInstance) {
        // The map is reached only through the briefing. With a parent of another kind both casts
        // leave null, and UpdateBlazons is still called with the two null pointers.
        auto* briefing = dynamic_cast<VLMenuMissionDescription*>(mpParent);
        auto* map = briefing != nullptr ? dynamic_cast<VLMenuCampaignMap*>(briefing->GetParent()) : nullptr;
        game->UpdateBlazons(map, briefing, nullptr, false);
    }
    return 1;
}

uint32_t VLMenuBuyBlazons::OnQuit(KXUIMsg, KXWidget*, void*) {
    Close();
    return 1;
}
