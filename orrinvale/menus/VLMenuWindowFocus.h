// A menu window with a keyboard: its focus manager (VLFocusManager) adds the arrow keys, Return
// and the shortcut keys to the events of each mouse pass, so that the window's handlers act on
// the keyboard as on the mouse.
#pragma once

#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/menus/VLMenuWindow.h"

class VLMenuWindowFocus : public VLMenuWindow {
public:
    VLMenuWindowFocus(VLMenuWindow* parent, VLMenuScreen* screen, VLFocusManager::GroupOrientation orientation,
                      bool bSaveBackground);
    VLMenuWindowFocus(VLMenuWindow* parent, VLMenuScreen* screen, int32_t picture,
                      VLFocusManager::GroupOrientation orientation, bool bSnapshot);

    // The mouse pass's events with the keyboard's after them; null while the window is disabled
    // or takes no input.
    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    // Both kinds of focus reset, then every widget repaints; the screen's full repaints call it.
    void Restore() override;
    using VLMenuWindow::Restore;

    VLFocusManager& GetFocusManager() { return mFocusManager; }

protected:
    VLFocusManager mFocusManager;
};
