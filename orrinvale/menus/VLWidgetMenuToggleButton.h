// The option button of the menus: a toggle with the menus' caption look, a sound when the mouse
// first rests on it and when it is turned on, and a place in its window's keyboard focus group.
//
// It takes the engine toggle's six states: 6 idle, 5 the mouse over it, 7 pressed while off, and
// 9, 8, 10 the same while on. A click on an off button turns it on (select, 2); a click on an on
// button turns it off and reports reselect (7); a double click on an on button leaves it on and
// reports reselect then double select (3) in one chain. The keyboard's focus shows picture 2 and
// its press picture 3 over the state's picture.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/menus/VLUIRendererMenuTextButton.h"
#include "orrinvale/menus/VLWidgetGroupable.h"
#include "orrinvale/menus/VLWidgetNoisy.h"
#include "zozorev/ui/KXWidgetToggleButton.h"

class VLMenuScreen;

class VLWidgetMenuToggleButton : public KXWidgetToggleButton<VLUIRendererMenuTextButton>,
                                 public VLWidgetNoisy,
                                 public VLWidgetGroupable {
    using Toggle = KXWidgetToggleButton<VLUIRendererMenuTextButton>;

public:
    enum State : uint32_t {
        kFocusedOff = 5, kIdleOff = 6, kPushedOff = 7, kFocusedOn = 8, kIdleOn = 9, kPushedOn = 10,
    };

    VLWidgetMenuToggleButton();

    // The name is the caption; the box is the resource's size at the point; the screen's button
    // fonts.
    bool Create(VLMenuScreen* screen, const std::wstring& name, const KXGeoPoint2D& point, int32_t resource);
    using Toggle::Create;

    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    // 3 while selected by the keyboard, else 2 while focused by it, else the toggle's picture.
    KXResourceWidgetID TransformStateIntoID() override;

    // Turns the button on (select), or off when it is idle and on (reselect); enabled only.
    KXUIEvent* Activate() override;
    KXWidget* GetWidget() override { return this; }
    void HideFocus(bool) override {}
    bool IsMouseInside(const KXGeoPoint2D& point) const override { return IsOverPicture(point); }
    bool IsSleeping() const override { return true; }
    // Reselect, without a sound, for an enabled button given the focus.
    KXUIEvent* SetGroupFocused(bool bFocused) override;
    KXUIEvent* SetGroupSelected(bool bSelected) override;

    bool IsGroupFocused() const { return mbGroupFocused; }
    bool IsGroupSelected() const { return mbGroupSelected; }

    // The state handlers of the input pass, by state.
    virtual KXUIEvent* ProcessInputSelectedFirst(const KXUIInput& input);   // 6
    virtual KXUIEvent* ProcessInputFocusedFirst(const KXUIInput& input);    // 5
    virtual KXUIEvent* ProcessInputPushedFirst(const KXUIInput& input);     // 7
    virtual KXUIEvent* ProcessInputSelectedSecond(const KXUIInput& input);  // 9
    virtual KXUIEvent* ProcessInputFocusedSecond(const KXUIInput& input);   // 8
    virtual KXUIEvent* ProcessInputPushedSecond(const KXUIInput& input);    // 10

protected:
    // Both exclusive inputs of the pass's window manager cleared.
    static void ReleaseInput(const KXUIInput& input);
    // The pass's state handler.
    KXUIEvent* ProcessState(const KXUIInput& input);

    // The double select chained after a reselect.
    KXUIEvent meventSecond;
    bool mbGroupFocused = false;
    bool mbGroupSelected = false;
};
