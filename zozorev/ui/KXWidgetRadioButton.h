// A toggle button in a ring of radio buttons, over a renderer R: selecting one unselects every
// other button of its ring in the same call, without events for them. The owner links the ring
// through SetNext, the last button's next being the first; a button without next belongs to no
// ring. Walks along the ring stop at a null next and after one full turn, so an open or broken
// ring is walked to its end and never for ever.
//
// A click selects (2), or reselects (7) a selected button; a right click unselects a selected
// button (4, leaving the ring without a selection) or reports 5 on an unselected one; a right
// double click reports 6. The hover pictures show the selected variant when the button is selected.
#pragma once

#include "zozorev/ui/KXWidgetToggleButton.h"

template <typename R>
class KXWidgetRadioButton : public KXWidgetToggleButton<R> {
    using Base = KXWidgetToggleButton<R>;

public:
    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        const bool bInside = this->IsInsideButton(input.mpointPosition);
        if (!this->mbEnabled) return this->ReportDisabledHover(bInside);
        if (this->HotKeyState(input) == KXUIKeyboard::kReleased) return Choose(input);
        if (!bInside) return this->GoIdle();
        if (input.Has(KXUIMouseLeftClick)) return this->mbSelected ? ProcessReSelect(input) : Choose(input);
        if (input.Has(KXUIMouseLeftDouble)) return Choose(input);
        if (input.Has(KXUIMouseRightClick)) {
            if (!this->mbSelected) return ProcessAlreadyUnSelected(input);
            this->mbSelected = false;
            this->mulInputState = Base::kIdle;
            return ProcessUnSelect(input);
        }
        if (input.Has(KXUIMouseRightDouble)) return ProcessReAlreadyUnSelected(input);
        if (!this->mbFocusOnHover) return this->ReportDisabledHover(true);
        this->mulInputState = this->Look(Base::kHover);
        return this->ProcessFocus(input);
    }

    KXResourceWidgetID TransformStateIntoID() override { return this->TogglePicture(this->mbSelected); }

    KXUIEvent* ProcessSelect(const KXUIInput&) override { return Selected(KXUIMsgSelect); }
    KXUIEvent* ProcessUnSelect(const KXUIInput&) override { return this->Report(KXUIMsgUnselect); }
    virtual KXUIEvent* ProcessReSelect(const KXUIInput&) { return Selected(KXUIMsgReselect); }
    virtual KXUIEvent* ProcessAlreadyUnSelected(const KXUIInput&) { return this->Report(KXUIMsgAlreadyUnselected); }
    virtual KXUIEvent* ProcessReAlreadyUnSelected(const KXUIInput&) { return this->Report(KXUIMsgReAlreadyUnselected); }

    // Selecting also unselects the rest of the ring.
    void SetSelected(bool bSelect) {
        Base::SetSelected(bSelect);
        if (bSelect && mpNext != nullptr) mpNext->SetActive(this);
    }
    // Unselects every selected button met from this one along the ring, up to `active`.
    void SetActive(KXWidgetRadioButton* active) {
        KXWidgetRadioButton* button = this;
        do {
            if (button == active) return;
            if (button->mbSelected) button->ChangeLook(false);
            button = button->mpNext;
        } while (button != nullptr && button != this);
    }

    void SetNext(KXWidgetRadioButton* next) { mpNext = next; }
    KXWidgetRadioButton* GetNext() const { return mpNext; }

private:
    // Selects the button (idle in the selected look) and reports select, or reselect when it
    // was idle and selected already.
    KXUIEvent* Choose(const KXUIInput& input) {
        this->mbSelected = true;
        if (this->mulInputState == Base::kIdle + Base::kSelectedOffset) return ProcessReSelect(input);
        this->mulInputState = Base::kIdle + Base::kSelectedOffset;
        return ProcessSelect(input);
    }
    // Reports the selection and unselects the rest of the ring.
    KXUIEvent* Selected(KXUIMsg msg) {
        KXUIEvent* event = this->Report(msg);
        if (mpNext != nullptr) mpNext->SetActive(this);
        return event;
    }

    KXWidgetRadioButton* mpNext = nullptr;
};

// Compiled once, in KXWidgetInstances.cpp.
extern template class KXWidgetRadioButton<KXUIRendererBitmap>;
