/*
 * Moves the menus' text field in and out of edit mode from two sides: the focus manager calls
 * SetFocusableActive, and input passes run through ProcessInput. Both record in mpEditUI the
 * window manager that editing began with, because LeaveEditMode is handed one even when the focus
 * goes outside a pass.
 */
#include "orrinvale/menus/VLWidgetMenuInputField.h"

#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/geometry/KXGeoVector2D.h"

VLWidgetMenuInputField::VLWidgetMenuInputField()
    : VLWidgetNoisy(VLNoisyInputFields, {{KXUIMsgFocus, VLNoisyFocus}, {KXUIMsgSelect, VLNoisySelect}}) {}

bool VLWidgetMenuInputField::Create(const KXGeoPoint2D& point, VLMenuScreen* screen) {
    KXFont* font = screen != nullptr ? screen->GetFont("EditField") : nullptr;
    KXWidgetInputField::Create(std::wstring(), KXGeoBoundingBox2D(point), 0, kResource);
    KXUIInputFieldText& text = GetInputFieldText();
    text.mpTextFont = font;
    text.mpAlternateFont = font;
    mrenderer.AttachToInputFieldText(&text);
    SetTextFieldBox(KXGeoBoundingBox2D(10, 10, 403, 20));
    mrenderer.mvectorCaretOffset = KXGeoVector2D(-1, -5);
    return true;
}

KXUIEvent* VLWidgetMenuInputField::ProcessInput(const KXUIInput& input) {
    // The state from before the pass shows whether this pass began the editing, so mpEditUI is set
    // on entry only and keeps its value through later passes.
    const uint32_t before = mulInputState;
    KXUIEvent* events = KXWidgetInputField::ProcessInput(input);
    if (mulInputState == kEditing && before != kEditing) mpEditUI = input.mpUI;
    ProcessEvents2MakeNoise(events, mulInputState, false);
    // Tested after the pass, so the pass that ends the editing already gives the keys back.
    if (mpFocusManager != nullptr && mulInputState != kEditing) {
        mpFocusManager->SetShortcutsEnable(true);
        mpFocusManager->SetNavigationEnable(true);
    }
    return events;
}

KXUIEvent* VLWidgetMenuInputField::SetFocusableActive(bool bActive) {
    KXUI* ui = mpFocusManager != nullptr ? mpFocusManager->GetUI() : nullptr;
    if (bActive) {
        if (mulInputState != kEditing) mpEditUI = ui;
        SetEditMode(ui);
        return nullptr;
    }
    if (mulInputState != kEditing) return nullptr;
    LeaveEditMode(true, ui != nullptr ? ui : mpEditUI);
    mpEditUI = nullptr;
    return Report(KXUIMsgEditEnd);
}
