// A menu option button in a ring of radio buttons (linked by the window through SetNextWidget,
// the last to the first): turning one on turns off every other of the ring that is on and idle,
// and a button that is on cannot be turned off by a click (it reports reselect, 7, and stays on).
#pragma once

#include "orrinvale/menus/VLWidgetMenuToggleButton.h"

class VLWidgetMenuRadioButton : public VLWidgetMenuToggleButton {
public:
    void SetNextWidget(VLWidgetMenuRadioButton* next) { mpNext = next; }
    VLWidgetMenuRadioButton* GetNextWidget() const { return mpNext; }
    // From this button along the ring up to `keep` (or the end, or once round): every button on
    // and idle is turned off.
    void SetActive(VLWidgetMenuRadioButton* keep);

    // The toggle's pass; a button turned on by it turns the rest of its ring off.
    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    // Only an enabled button that is off and idle: on, and the rest of the ring off.
    KXUIEvent* Activate() override;
    // The toggle's, but a button the click turned off is back on.
    KXUIEvent* ProcessInputPushedSecond(const KXUIInput& input) override;

private:
    VLWidgetMenuRadioButton* mpNext = nullptr;
};
