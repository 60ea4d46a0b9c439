/*
 * Runs the toggle as a state machine in which each input pass goes to the handler of the current
 * state, and that handler sets the next state and reports at most one chain of events. The off
 * side (6, 5, 7) and the on side (9, 8, 10) mirror each other, and a completed click crosses
 * between them. A press makes the button the window manager's exclusive widget, and the click that
 * ends it clears that through ReleaseInput. Keyboard focus is held in separate flags that change
 * the picture but not the state.
 */
#include "orrinvale/menus/VLWidgetMenuToggleButton.h"

#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIInput.h"

VLWidgetMenuToggleButton::VLWidgetMenuToggleButton()
    : VLWidgetNoisy(VLNoisyButtons, {{KXUIMsgFocus, VLNoisyFocus}, {KXUIMsgSelect, VLNoisySelect}}) {}

bool VLWidgetMenuToggleButton::Create(VLMenuScreen* screen, const std::wstring& name, const KXGeoPoint2D& point,
                                      int32_t resource) {
    // The renderer is initialized only once the toggle exists; on failure it is left untouched.
    if (!Toggle::Create(name, KXGeoBoundingBox2D(point), 0, resource)) return false;
    mrenderer.Initialize(screen);
    return true;
}

void VLWidgetMenuToggleButton::ReleaseInput(const KXUIInput& input) {
    if (input.mpUI == nullptr) return;
    input.mpUI->mpExclusiveWidget = nullptr;
    input.mpUI->mpExclusiveWindow = nullptr;
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessState(const KXUIInput& input) {
    switch (mulInputState) {
        case kIdleOff: return ProcessInputSelectedFirst(input);
        case kFocusedOff: return ProcessInputFocusedFirst(input);
        case kPushedOff: return ProcessInputPushedFirst(input);
        case kIdleOn: return ProcessInputSelectedSecond(input);
        case kFocusedOn: return ProcessInputFocusedSecond(input);
        case kPushedOn: return ProcessInputPushedSecond(input);
        default: return nullptr;
    }
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessInput(const KXUIInput& input) {
    KXUIEvent* events = ProcessState(input);
    // The state passed on is the one after the handler. Going 6 to 5 allows a sound again and the
    // focus event plays it; 5 to 7 brings no event; 7 to 9 plays the select sound.
    ProcessEvents2MakeNoise(events, mulInputState, false);
    return events;
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessInputSelectedFirst(const KXUIInput& input) {
    // A pointer arriving with the left button already held is ignored, so a press begun elsewhere
    // and dragged here cannot turn the button on.
    if (!mbEnabled || !IsOverPicture(input.mpointPosition) || input.Has(KXUIMouseLeftHeld)) return nullptr;
    mulInputState = kFocusedOff;
    return Report(KXUIMsgFocus);
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessInputFocusedFirst(const KXUIInput& input) {
    if (IsOverPicture(input.mpointPosition)) {
        if (input.Has(KXUIMouseLeftHeld)) {
            mulInputState = kPushedOff;
            if (input.mpUI != nullptr) input.mpUI->mpExclusiveWidget = this;
        }
        return nullptr;
    }
    // While the left button stays held outside the picture the state remains focused, so dragging
    // back in presses the button again.
    if (!input.Has(KXUIMouseLeftHeld)) {
        mbSelected = false;
        mulInputState = kIdleOff;
    }
    // Ends a press that was dragged off: the exclusive hold taken on pressing is still set here
    // and must be cleared, though nothing is selected.
    if (input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) ReleaseInput(input);
    return nullptr;
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessInputPushedFirst(const KXUIInput& input) {
    if (IsOverPicture(input.mpointPosition)) {
        if (!input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) return nullptr;
        mulInputState = kIdleOn;
        mbSelected = true;
        ReleaseInput(input);
        return Report(KXUIMsgSelect);
    }
    // Dragging off while held falls back to focused, not idle, and keeps the exclusive hold; the
    // focused handler clears it when the click comes.
    if (input.Has(KXUIMouseLeftHeld)) {
        mbSelected = false;
        mulInputState = kFocusedOff;
    }
    return nullptr;
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessInputSelectedSecond(const KXUIInput& input) {
    if (!mbEnabled || !IsOverPicture(input.mpointPosition) || input.Has(KXUIMouseLeftHeld)) return nullptr;
    mulInputState = kFocusedOn;
    return Report(KXUIMsgFocus);
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessInputFocusedSecond(const KXUIInput& input) {
    if (IsOverPicture(input.mpointPosition)) {
        if (input.Has(KXUIMouseLeftHeld)) {
            mulInputState = kPushedOn;
            if (input.mpUI != nullptr) input.mpUI->mpExclusiveWidget = this;
        }
        return nullptr;
    }
    if (!input.Has(KXUIMouseLeftHeld)) {
        mbSelected = true;
        mulInputState = kIdleOn;
    }
    if (input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) ReleaseInput(input);
    return nullptr;
}

KXUIEvent* VLWidgetMenuToggleButton::ProcessInputPushedSecond(const KXUIInput& input) {
    if (IsOverPicture(input.mpointPosition)) {
        if (!input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) return nullptr;
        // A click turns it off; the second release of a double click leaves it on.
        mbSelected = !input.Has(KXUIMouseLeftClick);
        // From 10, a click goes to 6 and a double click alone goes to 9.
        mulInputState = mbSelected ? kIdleOn : kIdleOff;
        ReleaseInput(input);
        KXUIEvent* event = Report(KXUIMsgReselect);
        // The second event is a member because the returned chain points at it after this call
        // ends.
        if (input.Has(KXUIMouseLeftDouble)) event->mpNext = meventSecond.Set(KXUIMsgDoubleSelect, this);
        return event;
    }
    if (input.Has(KXUIMouseLeftHeld)) mulInputState = kFocusedOn;
    return nullptr;
}

KXResourceWidgetID VLWidgetMenuToggleButton::TransformStateIntoID() {
    // The press is tested first, so a button both focused and pressed by the keyboard shows
    // picture 3.
    if (mbGroupSelected) return KXResourceWidgetID(3);
    if (mbGroupFocused) return KXResourceWidgetID(2);
    return Toggle::TransformStateIntoID();
}

KXUIEvent* VLWidgetMenuToggleButton::SetGroupFocused(bool bFocused) {
    // The flag follows the focus even on a disabled button; only the event is withheld.
    mbGroupFocused = bFocused;
    return mbEnabled && bFocused ? Report(KXUIMsgReselect) : nullptr;
}

KXUIEvent* VLWidgetMenuToggleButton::SetGroupSelected(bool bSelected) {
    if (mbEnabled) mbGroupSelected = bSelected;
    return nullptr;
}

KXUIEvent* VLWidgetMenuToggleButton::Activate() {
    if (!mbEnabled) return nullptr;
    // Only idle and on counts as on here. From any other state, including 8 and 10, the button
    // ends idle and on and reports select.
    if (mulInputState == kIdleOn) {
        mbSelected = false;
        mulInputState = kIdleOff;
        return Report(KXUIMsgReselect);
    }
    mbSelected = true;
    mulInputState = kIdleOn;
    return Report(KXUIMsgSelect);
}
