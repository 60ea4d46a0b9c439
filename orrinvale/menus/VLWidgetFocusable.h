// A widget of a menu window that takes the whole keyboard while it is active (an input field, a
// list box): its window's focus manager (VLFocusManager) hands the keyboard to it and takes it
// back with the arrow keys that step through the window's focusables.
#pragma once

class KXWidget;
class VLFocusManager;
struct KXUIEvent;

class VLWidgetFocusable {
public:
    virtual ~VLWidgetFocusable() = default;

    // The widget itself.
    virtual KXWidget* GetWidget() = 0;
    // Takes (true) or gives up (false) the keyboard; the event it reports, or null.
    virtual KXUIEvent* SetFocusableActive(bool bActive) = 0;

    // The manager the widget was added to; null until then. Set by VLFocusManager::AddFocusable.
    VLFocusManager* mpFocusManager = nullptr;
};
