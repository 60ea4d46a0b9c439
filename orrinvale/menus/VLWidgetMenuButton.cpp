/*
 * Turns mouse passes and keyboard group calls into focus and select events, with their sounds, and
 * into a picture number. The mouse state advances at most one step per pass, while the group state
 * is set from outside; the two are kept apart and only meet when the picture is chosen. A press
 * claims the window manager's exclusive widget, and the claim is dropped when the press ends.
 */
#include "orrinvale/menus/VLWidgetMenuButton.h"

#include <algorithm>

#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIInput.h"

VLWidgetMenuButton::VLWidgetMenuButton()
    : VLWidgetNoisy(VLNoisyButtons, {{KXUIMsgFocus, VLNoisyFocus}, {KXUIMsgSelect, VLNoisySelect}}) {}

bool VLWidgetMenuButton::Create(VLMenuScreen* screen, const std::wstring& text, int32_t resource) {
    KXWidgetRendered::Create(text, KXGeoBoundingBox2D(0, 0), 0, resource);
    mrenderer.Initialize(screen);
    return true;
}

bool VLWidgetMenuButton::Create(const KXGeoBoundingBox2D& box, int32_t resource) {
    KXWidgetRendered::Create(std::wstring(), box, 0, resource);
    mrenderer.Initialize(nullptr);
    return true;
}

void VLWidgetMenuButton::ReleaseInput(const KXUIInput& input) {
    if (input.mpUI == nullptr) return;
    input.mpUI->mpExclusiveWidget = nullptr;
    input.mpUI->mpExclusiveWindow = nullptr;
}

KXUIEvent* VLWidgetMenuButton::ProcessInput(const KXUIInput& input) {
    if (!mbEnabled) return nullptr;
    const bool bOver = IsOverPicture(input.mpointPosition);
    const bool bHeld = input.Has(KXUIMouseLeftHeld);
    const bool bClick = input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble);
    KXUIEvent* event = nullptr;
    switch (mulInputState) {
        // A button already held when the mouse arrives does not count, so a press begun elsewhere
        // cannot select this one. The focus event comes from the next pass at the earliest.
        case kIdle:
            if (bOver && !bHeld) mulInputState = kFocused;
            break;
        case kFocused:
            if (!bOver) {
                mulInputState = kIdle;
            } else if (bHeld) {
                mulInputState = kPressed;
                // The claim is kept through both kPressed and kDraggedOff, so every way out of a
                // press has to call ReleaseInput.
                if (input.mpUI != nullptr) input.mpUI->mpExclusiveWidget = this;
            } else {
                event = Report(KXUIMsgFocus);
            }
            break;
        case kPressed:
            if (!bOver) {
                mulInputState = kDraggedOff;
            } else if (bClick) {
                ReleaseInput(input);
                mulInputState = kFocused;
                event = Report(KXUIMsgSelect);
            }
            break;
        case kDraggedOff:
            if (bOver) {
                // Coming back rearms the press: states 0, 1, 3, 2, 3 and then a release over the
                // picture still select.
                mulInputState = kPressed;
            } else if (input.Has(KXUIMouseLeftClick)) {
                ReleaseInput(input);
                mulInputState = kIdle;
            }
            break;
        default: break;
    }
    ProcessEvents2MakeNoise(event, mulInputState, false);
    return event;
}

KXResourceWidgetID VLWidgetMenuButton::TransformStateIntoID() {
    if (!mbEnabled) return KXResourceWidgetID(0);
    // The numeric order of the states decides which wins: keyboard focus 1 yields to a mouse press
    // 3, and keyboard selection 3 beats a hover 1. Renumbering either enum changes the pictures.
    switch (std::max<uint32_t>(static_cast<uint32_t>(mlGroupState), mulInputState)) {
        case kIdle: return KXResourceWidgetID(1);
        // Hiding the focus also hides the mouse's hover look, since both arrive here as 1.
        case kFocused: return KXResourceWidgetID(mbFocusHidden ? 1 : 2);
        case kDraggedOff: return KXResourceWidgetID(2);
        default: return KXResourceWidgetID(3);
    }
}

KXUIEvent* VLWidgetMenuButton::SetGroupFocused(bool bFocused) {
    // Stored even while disabled, so the focus shows once the button is enabled.
    mlGroupState = bFocused ? kGroupFocused : kGroupNone;
    if (!mbEnabled) return nullptr;
    KXUIEvent* event = bFocused ? Report(KXUIMsgFocus) : nullptr;
    ProcessEvents2MakeNoise(event, static_cast<uint32_t>(mlGroupState), false);
    return event;
}

KXUIEvent* VLWidgetMenuButton::SetGroupSelected(bool bSelected) {
    // Clearing goes to no group state, not back to focused; the focus must be given again to show.
    mlGroupState = bSelected ? kGroupSelected : kGroupNone;
    return nullptr;
}

// Leaves the mouse and group states alone, so the pressed look has to come from SetGroupSelected.
KXUIEvent* VLWidgetMenuButton::Activate() {
    if (!mbEnabled) return nullptr;
    KXUIEvent* event = Report(KXUIMsgSelect);
    ProcessEvents2MakeNoise(event, mulInputState, false);
    return event;
}
