// A radio button that keeps its own ring, tested against its box only: the positions of the menu
// slider (KXWidgetPseudoSlider, whose contract it fulfils). Pressed under a held left button, it
// takes the release over it (a click, or a quick second click's double) as its selection and
// turns the rest of its ring off.
//
// States: 0 idle, 1 the mouse over it, 3 pressed, 2 (entered by no pass of its own) pressed with
// the mouse away. Pictures of its "RDO " resource: 0 disabled; 1, 2, 3 idle, under the mouse and
// pressed while unselected; 4, 5, 6 the same while selected (an idle unselected cell draws
// nothing when the idle picture is off).
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXWidgetRendered.h"

template <typename R>
class VLWidgetRadioButtonEx : public KXWidgetRendered<R> {
public:
    enum State : uint32_t { kDefault = 0, kFocused = 1, kSelected = 2, kPushed = 3 };

    // Selects the cell, whatever the argument (callers only select), and turns the rest of the
    // ring off.
    void SetSelected(bool) {
        mbSelected = true;
        if (mpNext != nullptr) mpNext->SpreadSelected(this);
    }
    // From this cell along the ring up to `keep` (or the end, or once round): every cell off.
    void SpreadSelected(VLWidgetRadioButtonEx* keep) {
        VLWidgetRadioButtonEx* cell = this;
        do {
            if (cell == keep) return;
            cell->mbSelected = false;
            cell = cell->mpNext;
        } while (cell != nullptr && cell != this);
    }

    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        if (!this->mbEnabled) return nullptr;
        switch (this->mulInputState) {
            case kDefault: return ProcessInputDefault(input);
            case kFocused: return ProcessInputFocused(input);
            case kSelected: return ProcessInputSelected(input);
            case kPushed: return ProcessInputPushed(input);
            default: return nullptr;
        }
    }

    KXResourceWidgetID TransformStateIntoID() override {
        if (!this->mbEnabled) return KXResourceWidgetID(0);
        switch (this->mulInputState) {
            case kDefault:
                if (mbSelected) return KXResourceWidgetID(4);
                return this->mbIdleVisible ? KXResourceWidgetID(1) : KXResourceWidgetNone;
            case kFocused:
            case kSelected: return KXResourceWidgetID(mbSelected ? 5 : 2);
            case kPushed: return KXResourceWidgetID(mbSelected ? 6 : 3);
            default: return KXResourceWidgetNone;
        }
    }

    virtual KXUIEvent* ProcessInputDefault(const KXUIInput& input) {
        if (!this->mboxPosition.IsBoxed(input.mpointPosition)) return nullptr;
        this->mulInputState = input.Has(KXUIMouseLeftHeld) ? kPushed : kFocused;
        return this->Report(KXUIMsgFocus);
    }
    virtual KXUIEvent* ProcessInputFocused(const KXUIInput& input) {
        if (!this->mboxPosition.IsBoxed(input.mpointPosition))
            this->mulInputState = kDefault;
        else if (input.Has(KXUIMouseLeftHeld))
            this->mulInputState = kPushed;
        return nullptr;
    }
    virtual KXUIEvent* ProcessInputPushed(const KXUIInput& input) {
        if (!this->mboxPosition.IsBoxed(input.mpointPosition)) {
            this->mulInputState = kDefault;
            return nullptr;
        }
        if (!input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) return nullptr;
        this->mulInputState = kFocused;
        SetSelected(true);
        return this->Report(KXUIMsgSelect);
    }
    virtual KXUIEvent* ProcessInputSelected(const KXUIInput& input) {
        if (this->mboxPosition.IsBoxed(input.mpointPosition))
            this->mulInputState = kPushed;
        else if (input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble))
            this->mulInputState = kDefault;
        return nullptr;
    }

    // The next cell of the ring (linked by the slider), and whether this one is selected.
    VLWidgetRadioButtonEx* mpNext = nullptr;
    bool mbSelected = false;
};

// The slider's cells, compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetRadioButtonEx<KXUIRendererShadow>;
