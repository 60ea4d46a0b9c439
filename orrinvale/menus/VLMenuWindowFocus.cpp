/*
 * Joins the focus manager to a menu window's input and repainting, so keyboard events follow the
 * mouse's through the same handlers.
 */
#include "orrinvale/menus/VLMenuWindowFocus.h"

#include "orrinvale/menus/VLMenuScreen.h"

VLMenuWindowFocus::VLMenuWindowFocus(VLMenuWindow* parent, VLMenuScreen* screen,
                                     VLFocusManager::GroupOrientation orientation, bool bSaveBackground)
    : VLMenuWindow(parent, screen, bSaveBackground), mFocusManager(orientation) {}

VLMenuWindowFocus::VLMenuWindowFocus(VLMenuWindow* parent, VLMenuScreen* screen, int32_t picture,
                                     VLFocusManager::GroupOrientation orientation, bool bSnapshot)
    : VLMenuWindow(parent, screen, picture, bSnapshot), mFocusManager(orientation) {}

KXUIEvent* VLMenuWindowFocus::ProcessInput(const KXUIInput& input) {
    // Returning here skips the mouse pass as well as the keys, so shortcuts do nothing either.
    if (!IsEnabled() || !mbInput) return nullptr;
    return mFocusManager.ProcessInput(VLMenuWindow::ProcessInput(input), input, &mpMenuScreen->GetUI());
}

void VLMenuWindowFocus::Restore() {
    // Focus is reset before the base class repaints, so the widgets are not drawn with the old
    // focus.
    mFocusManager.ResetFocusedWidgets();
    VLMenuWindow::Restore();
}
