/*
 * Adds ring behaviour to the toggle: whichever way a button comes on, by mouse or by Activate, it
 * walks the ring from its successor and stops at itself.
 */
#include "orrinvale/menus/VLWidgetMenuRadioButton.h"

void VLWidgetMenuRadioButton::SetActive(VLWidgetMenuRadioButton* keep) {
    VLWidgetMenuRadioButton* button = this;
    do {
        if (button == keep) return;
        if (button->mulInputState == kIdleOn) {
            button->mulInputState = kIdleOff;
            button->mbSelected = false;
        }
        // In a ring A, B, C with C chosen, the walk starts at A, clears A and B, and returns at C.
        // The loop test ends it after one round when `keep` is not in the ring.
        button = button->mpNext;
    } while (button != nullptr && button != this);
}

KXUIEvent* VLWidgetMenuRadioButton::ProcessInput(const KXUIInput& input) {
    KXUIEvent* events = VLWidgetMenuToggleButton::ProcessInput(input);
    if (mulInputState != kIdleOn || mpNext == nullptr) return events;
    for (const KXUIEvent* event = events; event != nullptr; event = event->mpNext) {
        // A button clicked while on is also idle and on by now, but reports reselect, so the ring
        // is walked only for a select.
        if (event->mMsg != KXUIMsgSelect) continue;
        mpNext->SetActive(this);
        break;
    }
    return events;
}

KXUIEvent* VLWidgetMenuRadioButton::ProcessInputPushedSecond(const KXUIInput& input) {
    KXUIEvent* events = VLWidgetMenuToggleButton::ProcessInputPushedSecond(input);
    if (mulInputState == kIdleOff) {
        mulInputState = kIdleOn;
        mbSelected = true;
    }
    return events;
}

KXUIEvent* VLWidgetMenuRadioButton::Activate() {
    if (!mbEnabled || mulInputState != kIdleOff) return nullptr;
    KXUIEvent* event = VLWidgetMenuToggleButton::Activate();
    if (mpNext != nullptr) mpNext->SetActive(this);
    return event;
}
