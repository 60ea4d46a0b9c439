// The graphics options: the screen resolution (640 x 480, 800 x 600 or 1024 x 768, one ring of
// radio buttons) and four display switches of the active player profile, with OK and Cancel.
// The window edits a copy of the profile's graphic options taken when it is built, and OK after a
// change writes the copy back (nothing is saved to disk here). It neither switches the screen nor
// applies the switches: the options hub switches the screen when the resolution changed, and the
// game applies the switches when its menu closes.
//
// The window's result is its changed mark: set by each choice of a resolution and each click on a
// switch, never cleared, and answered whether the window closed by OK or by Cancel. Clicking the
// resolution already chosen reports a reselect, which marks nothing. Return and keypad Enter act
// as OK, Escape as Cancel; only those two buttons take the arrow keys' focus.
#pragma once

#include <cstdint>

#include "orrinvale/mapview/VLGraphicConfig.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "orrinvale/menus/VLWidgetMenuRadioButton.h"
#include "orrinvale/menus/VLWidgetMenuToggleButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXUI;

class VLMenuGraphics : public VLMenuWindowFocus {
public:
    static constexpr const char* kSource = "orrinvale/VLMenuGraphics";
    static constexpr int32_t kBackground = 186;
    static constexpr uint32_t kResolutionCount = 3;
    static constexpr uint32_t kOptionCount = 4;
    // The offered widths and heights, in the buttons' order.
    static constexpr uint16_t kWidths[kResolutionCount] = {640, 800, 1024};
    static constexpr uint16_t kHeights[kResolutionCount] = {480, 600, 768};

    // The copy of the active profile's graphic options (the defaults without a profile).
    explicit VLMenuGraphics(VLMenuScreen* screen);
    ~VLMenuGraphics() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    // Shows the window modally on a screen of its own over the caller's UI; the changed mark.
    // Without an active profile nothing is shown: false.
    static bool Display(KXUI* ui);

    bool HasOptionsChanged() const { return mbChanged; }
    // The buttons from the copy; an unknown width chooses no resolution and is reported.
    void SynchronizeWidgets();

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnCancel(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnScreen(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnOption(KXUIMsg msg, KXWidget* widget, void* parameter);

    const VLGraphicConfig& GetGraphicConfig() const { return mGraphicConfig; }
    VLWidgetMenuButton& GetOKButton() { return mOK; }
    VLWidgetMenuButton& GetCancelButton() { return mCancel; }
    VLWidgetMenuRadioButton& GetResolutionButton(uint32_t index) { return mResolutions[index]; }
    VLWidgetMenuToggleButton& GetOptionButton(uint32_t index) { return mOptions[index]; }

private:
    // The copy's switch behind an option button, and whether the button shows it inverted.
    bool& OptionFlag(uint32_t index);
    static bool IsOptionInverted(uint32_t index) { return index == 0; }

    KXWidgetLabel<KXUIRendererText> mTitle;
    KXWidgetLabel<KXUIRendererText> mResolutionHeading;
    KXWidgetLabel<KXUIRendererText> mOptionsHeading;
    VLWidgetMenuButton mOK;
    VLWidgetMenuButton mCancel;
    VLWidgetMenuRadioButton mResolutions[kResolutionCount];
    VLWidgetMenuToggleButton mOptions[kOptionCount];
    VLGraphicConfig mGraphicConfig;
    bool mbChanged = false;
};
