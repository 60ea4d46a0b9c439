// The small window in which the player buys one blazon for a mission with the gang's money,
// opened from the briefing's convert-money button: the money, the price of the next blazon and
// menu text 239 on the panel (237), with Buy (145; Return, keypad Enter) and Quit (146; Escape).
// Buying pays the price, gives the gang one more held blazon, raises the mission's price by the
// step of its design record, closes the window and lets the game object book the blazons.
//
// Layout, relative to the 400 x 200 window: the label centred in (50, 50)-(350, 125) in "Debrief",
// the two buttons in a row centred at y 135, 20 apart.
#pragma once

#include <cstdint>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXFont;
class VLBlazonSet;
class VLMission;

class VLMenuBuyBlazons : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 237;
    static constexpr int32_t kBuyResource = 145;
    static constexpr int32_t kQuitResource = 146;
    static constexpr uint32_t kBuyTooltip = 330;
    static constexpr uint32_t kQuitTooltip = 331;
    static constexpr uint32_t kMoneyText = 244;
    static constexpr uint32_t kPriceText = 240;
    static constexpr uint32_t kQuestionText = 239;
    // The dearest price a blazon can reach: the price is 16-bit and stops there.
    static constexpr uint32_t kMaxPrice = 0xFFFF;

    // The focus window over the panel and a snapshot; the widgets made, not yet added.
    VLMenuBuyBlazons(VLMenuWindow* parent, VLMenuScreen* screen);
    ~VLMenuBuyBlazons() override;

    // The window for the mission (its row is the briefing's, refreshed by the briefing); false,
    // nothing built, when the window cannot be made. Money below the price closes the window
    // before it is shown.
    bool Create(VLMission* mission, VLBlazonSet* blazons);
    using VLMenuWindowFocus::Create;
    // The label anew, or the window closed when the money no longer pays the price.
    void UpdateState();

    uint32_t HandleEvent(KXUIEvent* event) override;
    uint32_t RouteEvent(KXUIEvent* event);
    uint32_t OnBuy(KXUIMsg msg, KXWidget* widget, void* parameter);
    uint32_t OnQuit(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetBuyButton() { return mBuy; }
    VLWidgetMenuButton& GetQuitButton() { return mQuit; }
    KXWidgetLabel<KXUIRendererText>& GetPriceLabel() { return mPrice; }

private:
    VLWidgetMenuButton mBuy;
    VLWidgetMenuButton mQuit;
    KXWidgetLabel<KXUIRendererText> mPrice;
    VLMission* mpMission = nullptr;
    KXFont* mpFont;
    VLBlazonSet* mpBlazonSet = nullptr;
};
