// The text field of the menus (a player's name): the engine's input field over resource 191 in
// the menu screen's "EditField" font, with its sounds, taking the keyboard from its window's focus
// manager. Given the keyboard, it enters edit mode; losing it, it leaves edit mode keeping what
// was typed. Outside edit mode it hands the arrows, Return and the shortcut keys back to the
// manager after each of its passes.
#pragma once

#include "orrinvale/menus/VLWidgetFocusable.h"
#include "orrinvale/menus/VLWidgetNoisy.h"
#include "zozorev/ui/KXWidgetInputField.h"

class KXGeoPoint2D;
class KXUI;
class VLMenuScreen;

class VLWidgetMenuInputField : public KXWidgetInputField<KXUIRendererInputField>,
                               public VLWidgetNoisy,
                               public VLWidgetFocusable {
public:
    // The menus' field resource.
    static constexpr int32_t kResource = 191;

    VLWidgetMenuInputField();

    // The resource's size at the point, the screen's "EditField" font for the text and the
    // disabled text, the text box (10, 10)-(403, 20) in the field. Always true.
    bool Create(const KXGeoPoint2D& point, VLMenuScreen* screen);
    using KXWidgetInputField<KXUIRendererInputField>::Create;

    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    // The widget's name alone; the text being edited and its caret stay.
    void SetName(const std::wstring& name) { mstrName = name; }
    KXWidget* GetWidget() override { return this; }
    // True: edit mode, with the window manager of the manager's pass (none outside a pass).
    // False: out of edit mode keeping the text, with the window manager of the manager's pass or,
    // outside a pass, the one edit mode started with; the field then reports that it left edit
    // mode (9). Nothing otherwise.
    KXUIEvent* SetFocusableActive(bool bActive) override;

private:
    // The window manager that holds the field as its exclusive widget while it edits.
    KXUI* mpEditUI = nullptr;
};
