/*
 * Lets the player change key bindings on a working copy, which becomes the profile's key
 * configuration only through OK. The key list is given the address of that copy, so the presets
 * and the user-defined set are written into it and the list is then told to show it again. The
 * profile holds two sets: mKeyConfig, the keys in use, and mCustomKeyConfig, the player's own,
 * which KeepPlayersChanges fills from the working copy after an edit.
 */
#include "orrinvale/menus/VLMenuShortcuts.h"

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr uint32_t kPreset1Text = 21, kPreset2Text = 22, kUserDefinedText = 23;

// The active profile's keys; no key bound without a profile (no preset file is read).
VLKeyConfig ActiveKeys() {
    // Returned by value, so edits in the window do not touch the profile's own set.
    if (const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile()) return profile->mKeyConfig;
    const uint16_t none[VLKeyConfig::StoredKeyCount] = {};
    return VLKeyConfig(none, 0);
}

}  // namespace

VLMenuShortcuts::VLMenuShortcuts(VLMenuScreen* screen)
    : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false),
      mWorkingSet(ActiveKeys()),
      mpProfile(VLPlayerProfileManager::mInstance.GetActiveProfile()) {}

// The widgets are members and are destroyed before the base window, so they leave it here first.
VLMenuShortcuts::~VLMenuShortcuts() {
    DeleteWidget(&mOK);
    DeleteWidget(&mPreset1);
    DeleteWidget(&mPreset2);
    DeleteWidget(&mUserDefined);
    DeleteWidget(&mCancel);
    DeleteWidget(&mKeyList);
    DeleteWidget(&mHowToLeave);
}

bool VLMenuShortcuts::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    KXFont* normal = GetFont("ListDefault");
    KXFont* focused = GetFont("ListFocused");
    KXFont* selected = GetFont("ListSelected");

    const struct {
        VLWidgetMenuButton* mpButton;
        uint32_t mulText;
    } buttons[] = {{&mOK, vlmenus::kOKText}, {&mPreset1, kPreset1Text}, {&mPreset2, kPreset2Text},
                   {&mUserDefined, kUserDefinedText}, {&mCancel, vlmenus::kCancelText}};
    std::vector<KXWidget*> column;
    for (const auto& button : buttons) {
        button.mpButton->Create(mpMenuScreen, Toolbox::GetMenuText(button.mulText), vlmenus::kTextButton);
        AddWidget(button.mpButton);
        column.push_back(button.mpButton);
    }
    AlignBottomRight(column, 2);
    // No key leaves this window: the line above the buttons says how to.
    const KXGeoBoundingBox2D& top = column.front()->GetPosition();
    // Uses the first button's final position, so it must follow AlignBottomRight. The line ends 4
    // above that button.
    AddLabel(mHowToLeave, Toolbox::GetMenuText(kHowToLeaveText),
             KXGeoBoundingBox2D(top.GetTopLeft().x, top.GetTopLeft().y - kHowToLeaveHeight, top.GetBottomRight().x,
                                top.GetTopLeft().y - 4),
             normal);

    mKeyList.Create(std::wstring(), KXGeoBoundingBox2D(30, 10, 450, 460), 0, kKeyListResource);
    mKeyList.SetFont(normal, focused, selected, false);
    // The list works on the member itself. Later changes are assigned into mWorkingSet in place
    // and need only ReflectKeyConfig, not another SetKeyConfig.
    mKeyList.SetKeyConfig(&mWorkingSet);
    mKeyList.ReflectKeyConfig();
    AddWidget(&mKeyList);

    // Added ahead of the buttons, so the key list comes first in the focus order.
    mFocusManager.AddFocusable(&mKeyList);
    for (const auto& button : buttons) mFocusManager.AddGroupable(button.mpButton, true);
    return true;
}

// Returns 0 whether or not a handler ran.
uint32_t VLMenuShortcuts::HandleEvent(KXUIEvent* event) {
    RouteEvent(event);
    return 0;
}

bool VLMenuShortcuts::RouteEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return false;
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (widget == &mCancel) return OnCancel(event->mMsg, widget, nullptr);
    if (widget == &mPreset1) return OnDefault1(event->mMsg, widget, nullptr);
    if (widget == &mPreset2) return OnDefault2(event->mMsg, widget, nullptr);
    if (widget == &mOK) return OnOK(event->mMsg, widget, nullptr);
    if (widget == &mUserDefined) return OnUserDefined(event->mMsg, widget, nullptr);
    return false;
}

// Does nothing if the list reports no change, so a preset that was loaded and left alone does not
// replace the player's own keys.
void VLMenuShortcuts::KeepPlayersChanges() {
    if (mKeyList.HasChanged() && mpProfile != nullptr) mpProfile->mCustomKeyConfig = mWorkingSet;
}

void VLMenuShortcuts::LoadPreset(uint16_t preset) {
    // Must come before SetToPreset, which overwrites the working set and with it any edits not yet
    // kept.
    KeepPlayersChanges();
    // A missing preset is reported there and leaves the keys as they are.
    mWorkingSet.SetToPreset(preset, false);
    mKeyList.ReflectKeyConfig();
}

bool VLMenuShortcuts::OnDefault1(KXUIMsg, KXWidget*, void*) {
    LoadPreset(0);
    return false;
}

bool VLMenuShortcuts::OnDefault2(KXUIMsg, KXWidget*, void*) {
    LoadPreset(1);
    return false;
}

bool VLMenuShortcuts::OnUserDefined(KXUIMsg, KXWidget*, void*) {
    // Without a profile the working set stays as it is and the list is only refreshed.
    if (mpProfile != nullptr) mWorkingSet = mpProfile->mCustomKeyConfig;
    mKeyList.ReflectKeyConfig();
    return false;
}

// The order matters: the player's edits are kept first, then the working set becomes the profile's
// keys, and only then is the file saved and the running translator told to take up the new keys. A
// missing translator skips the game's shortcuts too; a missing game skips only those.
bool VLMenuShortcuts::OnOK(KXUIMsg, KXWidget*, void*) {
    KeepPlayersChanges();
    if (mpProfile != nullptr) mpProfile->mKeyConfig = mWorkingSet;
    VLPlayerProfileManager::mInstance.Save();
    if (VLGameInputTranslator* translator = VLGameInputTranslator::mpInstance) {
        translator->ReflectActiveKeyConfig();
        if (VLGameInterface::mpInstance != nullptr) VLGameInterface::mpInstance->ApplyUserInterfaceShortcuts();
    }
    Close();
    return false;
}

// Since mKeyConfig is assigned in OnOK alone, closing here leaves the keys in use as they were.
bool VLMenuShortcuts::OnCancel(KXUIMsg, KXWidget*, void*) {
    Close();
    return false;
}

void VLMenuShortcuts::Display(KXUI* ui) {
    // Without an active profile there is nothing to store the keys in, so no window opens.
    if (VLPlayerProfileManager::mInstance.GetActiveProfile() == nullptr) return;
    // Declared before the window, which points to it and so has to be destroyed first.
    VLMenuScreen screen(0, kBackground, 0, ui);
    VLMenuShortcuts window(&screen);
    window.Create();
    window.Show(true, true);
}
