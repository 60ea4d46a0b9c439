// The text button of the menus: its state picture with its caption (VLUIRendererMenuTextButton),
// a sound when the mouse first rests on it and when it is selected, and a place in its window's
// keyboard focus group.
//
// Mouse states: 0 idle, 1 the mouse over it, 3 pressed, 2 pressed with the mouse dragged off. It
// reports its focus (0) in every frame while the mouse rests on it, and its select (2) when the
// left button is released over it after a press over it; a press released elsewhere selects
// nothing. "Over it" is inside its box on a pixel of its picture that is not the colour key.
// The keyboard's group state (1 focused, 3 selected) shows over the mouse state.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/menus/VLUIRendererMenuTextButton.h"
#include "orrinvale/menus/VLWidgetGroupable.h"
#include "orrinvale/menus/VLWidgetNoisy.h"
#include "zozorev/ui/KXWidgetRendered.h"

class VLMenuScreen;

class VLWidgetMenuButton : public KXWidgetRendered<VLUIRendererMenuTextButton>, public VLWidgetNoisy, public VLWidgetGroupable {
public:
    enum State : uint32_t { kIdle = 0, kFocused = 1, kDraggedOff = 2, kPressed = 3 };
    enum GroupState : int32_t { kGroupNone = 0, kGroupFocused = 1, kGroupSelected = 3 };

    VLWidgetMenuButton();

    // The text is the caption; the box is the resource's size at (0, 0); the screen's button
    // fonts. Always true.
    bool Create(VLMenuScreen* screen, const std::wstring& text, int32_t resource);
    // In the box, without a caption. Always true.
    bool Create(const KXGeoBoundingBox2D& box, int32_t resource);
    using KXWidgetRendered<VLUIRendererMenuTextButton>::Create;

    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    // 0 while disabled; else by the larger of the group and mouse states: 1 idle, 2 focused (1
    // while the focus is hidden), 2 dragged off, 3 pressed or selected by the keyboard.
    KXResourceWidgetID TransformStateIntoID() override;

    KXUIEvent* Activate() override;
    KXWidget* GetWidget() override { return this; }
    void HideFocus(bool bHide) override { mbFocusHidden = bHide; }
    bool IsMouseInside(const KXGeoPoint2D& point) const override { return IsOverPicture(point); }
    bool IsSleeping() const override { return mulInputState == kIdle; }
    // The focus event (with its sound) for an enabled button given the focus.
    KXUIEvent* SetGroupFocused(bool bFocused) override;
    KXUIEvent* SetGroupSelected(bool bSelected) override;

    int32_t GetGroupState() const { return mlGroupState; }
    bool IsFocusHidden() const { return mbFocusHidden; }

private:
    // Both exclusive inputs of the pass's window manager cleared.
    static void ReleaseInput(const KXUIInput& input);

    int32_t mlGroupState = kGroupNone;
    bool mbFocusHidden = false;
};
