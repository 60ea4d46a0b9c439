// The shortcut options: the key configuration list (VLWidgetKeyConfigListBox) over a working copy
// of the active profile's keys, and five buttons: OK, the two factory presets ("keyset1.cfg",
// "keyset2.cfg" of the configuration folder), the player's own set (user defined) and Cancel.
//
// A profile keeps two key sets: the active one, which the game plays with, and the user-defined
// one, which keeps the player's own bindings while a preset is active. A preset, or OK, after the
// player changed a binding in the list stores the working set as the user-defined one first. OK
// makes the working set the active one, writes the profiles file at once and, during a mission,
// hands the keys to the game's input translator and the overlay buttons' shortcuts. Cancel
// stores nothing more. No key presses a button: Return and Escape belong to the list's capture;
// a line above the buttons says how the window is left.
#pragma once

#include <cstdint>

#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetKeyConfigListBox.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXUI;
class VLPlayerProfile;

class VLMenuShortcuts : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 189;
    static constexpr int32_t kKeyListResource = 201;
    // The line that tells how the window is left (menu text), above the buttons.
    static constexpr uint32_t kHowToLeaveText = 353;
    static constexpr float kHowToLeaveHeight = 80.0f;

    // The working set is a copy of the active profile's keys (none bound without one).
    explicit VLMenuShortcuts(VLMenuScreen* screen);
    ~VLMenuShortcuts() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    // Shows the window modally on a screen of its own over the caller's UI; nothing without an
    // active profile.
    static void Display(KXUI* ui);

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnCancel(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnDefault1(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnDefault2(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnUserDefined(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLKeyConfig& GetWorkingSet() { return mWorkingSet; }
    VLWidgetKeyConfigListBox& GetKeyList() { return mKeyList; }
    VLWidgetMenuButton& GetOKButton() { return mOK; }
    VLWidgetMenuButton& GetPresetButton(uint32_t preset) { return preset == 0 ? mPreset1 : mPreset2; }
    VLWidgetMenuButton& GetUserDefinedButton() { return mUserDefined; }
    VLWidgetMenuButton& GetCancelButton() { return mCancel; }
    KXWidgetLabel<KXUIRendererText>& GetHowToLeave() { return mHowToLeave; }

private:
    // The preset into the working set, the player's changes kept as the user-defined set first.
    void LoadPreset(uint16_t preset);
    // The working set as the user-defined set when the list took a key since it was filled.
    void KeepPlayersChanges();

    VLWidgetMenuButton mOK;
    VLWidgetMenuButton mPreset1;
    VLWidgetMenuButton mPreset2;
    VLWidgetMenuButton mUserDefined;
    VLWidgetMenuButton mCancel;
    VLWidgetKeyConfigListBox mKeyList;
    KXWidgetLabel<KXUIRendererText> mHowToLeave;
    VLKeyConfig mWorkingSet;
    VLPlayerProfile* mpProfile = nullptr;
};
