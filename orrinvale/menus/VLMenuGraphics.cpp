/*
 * Lets the player edit a private copy of the active profile's graphic options. Create builds the
 * buttons and SynchronizeWidgets sets them from the copy; from then on RouteEvent sends clicks to
 * OnScreen or OnOption, which write the copy and set mbChanged. OnOK stores the copy in the
 * profile, while OnCancel just closes and lets it go. Display wraps this in a modal run and
 * returns the changed mark.
 */
#include "orrinvale/menus/VLMenuGraphics.h"

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr uint32_t kTitle = 28, kResolutionHeading = 42, kOptionsHeading = 46;
// The menu texts are consecutive: resolutions take 43 to 45, right before the options heading 46,
// and the options take 47 to 50. A further button would need the numbering to follow.
constexpr uint32_t kFirstResolutionText = 43, kFirstOptionText = 47;

}  // namespace

VLMenuGraphics::VLMenuGraphics(VLMenuScreen* screen)
    : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false) {
    if (const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile())
        mGraphicConfig = profile->mGraphicConfig;
}

VLMenuGraphics::~VLMenuGraphics() {
    DeleteWidget(&mTitle);
    DeleteWidget(&mResolutionHeading);
    DeleteWidget(&mOptionsHeading);
    DeleteWidget(&mOK);
    DeleteWidget(&mCancel);
    // The buttons are members, destroyed before the base window, so they have to leave it first.
    for (VLWidgetMenuRadioButton& button : mResolutions) DeleteWidget(&button);
    for (VLWidgetMenuToggleButton& button : mOptions) DeleteWidget(&button);
}

bool VLMenuGraphics::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    KXFont* title = GetFont("MissionTitle");
    KXFont* text = GetFont("Default");
    KXFont* field = GetFont("EditField");

    AddLabel(mTitle, Toolbox::GetMenuText(kTitle), KXGeoBoundingBox2D(0, kTitleTop, 490, 480), title);
    AddLabel(mResolutionHeading, Toolbox::GetMenuText(kResolutionHeading), KXGeoBoundingBox2D(0, 80, 490, 480), text);
    AddLabel(mOptionsHeading, Toolbox::GetMenuText(kOptionsHeading), KXGeoBoundingBox2D(0, 230, 490, 480), text);

    mOK.Create(mpMenuScreen, Toolbox::GetMenuText(kOKText), kTextButton);
    mCancel.Create(mpMenuScreen, Toolbox::GetMenuText(kCancelText), kTextButton);
    AddWidget(&mOK);
    AddWidget(&mCancel);
    mFocusManager.AddGroupable(&mOK, true);
    mFocusManager.AddGroupable(&mCancel, true);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mCancel, VLFocusManager::kKeyEscape);
    AlignBottomRight({&mOK, &mCancel}, 2);

    std::vector<KXWidget*> column;
    for (uint32_t i = 0; i < kResolutionCount; ++i) {
        VLWidgetMenuRadioButton& button = mResolutions[i];
        button.Create(mpMenuScreen, Toolbox::GetMenuText(kFirstResolutionText + i), KXGeoPoint2D(30, 100), kOptionButton);
        // The links close into a ring, 0 to 1 to 2 and back to 0, since (2 + 1) % 3 is 0.
        button.SetNextWidget(&mResolutions[(i + 1) % kResolutionCount]);
        button.GetRenderer().SetEnabledFont(field);
        AddWidget(&button);
        column.push_back(&button);
    }
    // The buttons were all created at the same point; this call spreads them out from the first
    // one.
    AlignOnFirstWidget(column, 2);

    // Emptied so that the second alignment does not move the resolution buttons again.
    column.clear();
    for (uint32_t i = 0; i < kOptionCount; ++i) {
        VLWidgetMenuToggleButton& button = mOptions[i];
        button.Create(mpMenuScreen, Toolbox::GetMenuText(kFirstOptionText + i), KXGeoPoint2D(30, 250), kOptionButton);
        button.GetRenderer().SetEnabledFont(field);
        AddWidget(&button);
        column.push_back(&button);
    }
    AlignOnFirstWidget(column, 2);

    SynchronizeWidgets();
    return true;
}

// Returns a reference, so SynchronizeWidgets reads and OnOption writes through the same mapping.
// An index of 3 or more falls to the ground animations.
bool& VLMenuGraphics::OptionFlag(uint32_t index) {
    switch (index) {
        case 0: return mGraphicConfig.mbViewConePattern;
        case 1: return mGraphicConfig.mbTranslucentSprites;
        case 2: return mGraphicConfig.mbMapMarkers;
        default: return mGraphicConfig.mbGroundAnimations;
    }
}

// Only the width is compared, converted to an integer first. An unknown width selects no button
// but stays in the copy, so OK after a mere switch change writes it back as it was.
void VLMenuGraphics::SynchronizeWidgets() {
    const int32_t width = KXFloatToInt<int32_t>(mGraphicConfig.mpointResolution.x);
    bool bKnown = false;
    for (uint32_t i = 0; i < kResolutionCount; ++i) {
        if (width != kWidths[i]) continue;
        mResolutions[i].SetSelected(true);
        bKnown = true;
    }
    if (!bKnown) KXError(false, kSource, 338, "Warning, unknown screen resolution.");
    // Inequality with the inverted mark flips option 0 alone: a true flag there gives true !=
    // true, so the button shows off, while a true flag on option 1 shows on.
    for (uint32_t i = 0; i < kOptionCount; ++i) mOptions[i].SetSelected(OptionFlag(i) != IsOptionInverted(i));
}

uint32_t VLMenuGraphics::HandleEvent(KXUIEvent* event) {
    RouteEvent(event);
    return 0;
}

bool VLMenuGraphics::RouteEvent(KXUIEvent* event) {
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (event->mMsg == KXUIMsgSelect) {
        if (widget == &mCancel) return OnCancel(event->mMsg, widget, nullptr);
        if (widget == &mOK) return OnOK(event->mMsg, widget, nullptr);
        for (VLWidgetMenuRadioButton& button : mResolutions)
            if (widget == &button) return OnScreen(event->mMsg, widget, nullptr);
        for (VLWidgetMenuToggleButton& button : mOptions)
            if (widget == &button) return OnOption(event->mMsg, widget, nullptr);
    }
    // Switches answer to both messages, since OnOption reads the button's state and not the
    // message. Resolutions are left out, so a reselect marks no change.
    if (event->mMsg == KXUIMsgReselect) {
        for (VLWidgetMenuToggleButton& button : mOptions)
            if (widget == &button) return OnOption(event->mMsg, widget, nullptr);
    }
    return false;
}

bool VLMenuGraphics::OnOK(KXUIMsg, KXWidget*, void*) {
    // Closing does not destroy the window, which is a local of Display, so the copy can still be
    // read afterwards.
    Close();
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (mbChanged && profile != nullptr) profile->mGraphicConfig = mGraphicConfig;
    return false;
}

bool VLMenuGraphics::OnCancel(KXUIMsg, KXWidget*, void*) {
    Close();
    return false;
}

bool VLMenuGraphics::OnScreen(KXUIMsg, KXWidget* widget, void*) {
    for (uint32_t i = 0; i < kResolutionCount; ++i) {
        if (widget != &mResolutions[i]) continue;
        // Width and height come from the same index and must stay paired: button 1 gives 800 x
        // 600.
        mGraphicConfig.mpointResolution = KXGeoPoint2D(kWidths[i], kHeights[i]);
        mbChanged = true;
    }
    return false;
}

bool VLMenuGraphics::OnOption(KXUIMsg, KXWidget* widget, void*) {
    for (uint32_t i = 0; i < kOptionCount; ++i) {
        if (widget != &mOptions[i]) continue;
        // The inverse of the step in SynchronizeWidgets: switching option 0 on stores true !=
        // true, which is false. Both places must use the same inversion.
        OptionFlag(i) = mOptions[i].IsSelected() != IsOptionInverted(i);
        mbChanged = true;
    }
    return false;
}

bool VLMenuGraphics::Display(KXUI* ui) {
    if (VLPlayerProfileManager::mInstance.GetActiveProfile() == nullptr) return false;
    // The window holds a pointer to the screen, so the screen is declared first and destroyed
    // last.
    VLMenuScreen screen(0, kBackground, 0, ui);
    VLMenuGraphics window(&screen);
    window.Create();
    window.Show(true, true);
    return window.HasOptionsChanged();
}
