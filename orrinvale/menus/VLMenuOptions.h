// The options hub: a title, a two-line description of the machine, and four buttons, Graphics,
// Sounds, Shortcuts and Back (also Escape). The main menu and the game menu open it through
// Display, which returns once the player leaves with Back. Each of the first three buttons opens
// its window modally on a menu screen of its own (VLMenuGraphics, VLMenuSounds, VLMenuShortcuts).
//
// A change of resolution in the graphics options switches the screen (and the mission's view
// during a mission) and closes the hub, which Display builds again at once at the new size, so
// that the player stays in the options. A change reported by the sound options has the sound
// engine apply the profile's sound options at once. Display answers whether the graphics or the
// sound options reported a change during the visit; the callers compare the profile's resolution
// with the one they remembered and rebuild their own window.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXHardware;
class KXUI;

class VLMenuOptions : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 188;
    // The wide characters of the machine's description.
    static constexpr size_t kDescriptionSize = 2048;

    explicit VLMenuOptions(VLMenuScreen* screen);
    ~VLMenuOptions() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    // Runs the hub modally over the caller's UI, again at the new size after each change of
    // resolution; whether any visit to the graphics or sound options reported a change.
    static bool Display(KXUI* ui);

    // "Processor : <name>, <speed> <unit>" and "Memory : <megabytes> <unit>", of this machine or
    // of the description given.
    static std::wstring GetHardwareDescription();
    static std::wstring GetHardwareDescription(const KXHardware& hardware);

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnGraphics(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnSounds(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnShortcuts(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnBack(KXUIMsg msg, KXWidget* widget, void* parameter);

    bool HaveOptionsChanged() const { return mbOptionsChanged; }
    VLWidgetMenuButton& GetGraphicsButton() { return mGraphics; }
    VLWidgetMenuButton& GetSoundsButton() { return mSounds; }
    VLWidgetMenuButton& GetShortcutsButton() { return mShortcuts; }
    VLWidgetMenuButton& GetBackButton() { return mBack; }
    KXWidgetLabel<KXUIRendererText>& GetHardwareLabel() { return mHardware; }

    // Set by a change of resolution, read and cleared by Display only.
    static bool IsRedisplayPending() { return bReDisplay; }
    // Test seam.
    static void ResetStatics() { bReDisplay = false; }

private:
    KXWidgetLabel<KXUIRendererText> mTitle;
    KXWidgetLabel<KXUIRendererText> mHardware;
    VLWidgetMenuButton mGraphics;
    VLWidgetMenuButton mSounds;
    VLWidgetMenuButton mShortcuts;
    VLWidgetMenuButton mBack;
    bool mbOptionsChanged = false;

    inline static bool bReDisplay = false;
};
