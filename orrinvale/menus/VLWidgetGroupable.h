// What a button of a menu window offers its window's focus manager (VLFocusManager): the arrow
// keys move a keyboard focus over the window's group of such buttons, Return and the shortcut keys
// press and activate them. Each call that changes what the button shows answers the event it
// reports (the widget's own record), or null, exactly as its mouse pass would.
#pragma once

class KXGeoPoint2D;
class KXWidget;
struct KXUIEvent;

class VLWidgetGroupable {
public:
    virtual ~VLWidgetGroupable() = default;

    // Performs the button's action as a click would (the select event, code 2, for a button).
    virtual KXUIEvent* Activate() = 0;
    // The button as a widget.
    virtual KXWidget* GetWidget() = 0;
    // Hides (true) or shows (false) the drawing of the keyboard focus.
    virtual void HideFocus(bool bHide) = 0;
    // The point lies on the button as its mouse pass tests it.
    virtual bool IsMouseInside(const KXGeoPoint2D& point) const = 0;
    // Idle: neither hovered nor pressed nor selected by the mouse.
    virtual bool IsSleeping() const = 0;
    // Gives or takes the keyboard focus.
    virtual KXUIEvent* SetGroupFocused(bool bFocused) = 0;
    // Shows or clears the pressed look while Return or a shortcut key is held.
    virtual KXUIEvent* SetGroupSelected(bool bSelected) = 0;
};
