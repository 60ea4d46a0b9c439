// A radio button of the overlay (the portrait panels' actions) that also tells the input bus:
// each of its five handlers first hands its message, when the owner gave one, to the bus in use,
// then reports its code: select 2, reselect 7, unselect 4, already unselected 5, re-already
// unselected 6. Selecting and reselecting also turn the rest of its ring off.
//
// Its own input rules: a left click selects it, or reselects it when it is selected; a left double
// click selects it; a right click unselects a selected one (4) and reports 5 on an unselected one;
// a right double click reports 6; its hot key's release selects it. The mouse over it reports
// focus (0) when it focuses on hover, else, like the mouse over it while disabled, 18 when its
// resource has a disabled picture.
#pragma once

#include "orrinvale/engine/VLMessengerInterface.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetRadioButton.h"

class VLMessage;

template <typename R>
class VLWidgetRadioButton : public KXWidgetRadioButton<R> {
    using Base = KXWidgetRadioButton<R>;

public:
    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        const bool bOver = this->IsInsideButton(input.mpointPosition);
        if (!this->mbEnabled) return this->ReportDisabledHover(bOver);
        if (this->HotKeyState(input) == KXUIKeyboard::kReleased) return Choose(input);
        if (!bOver) {
            uint32_t& state = this->mulInputState;
            if (state == Base::kHover || state == Base::kPushed) state = Base::kIdle;
            if (state == Base::kHover + Base::kSelectedOffset || state == Base::kPushed + Base::kSelectedOffset)
                state = Base::kIdle + Base::kSelectedOffset;
            return nullptr;
        }
        if (input.Has(KXUIMouseLeftClick)) {
            if (this->mbSelected) return ProcessReSelect(input);
            this->mbSelected = true;
            this->mulInputState = Base::kIdle + Base::kSelectedOffset;
            return ProcessSelect(input);
        }
        if (input.Has(KXUIMouseLeftDouble)) return Choose(input);
        if (input.Has(KXUIMouseRightClick)) {
            if (!this->mbSelected) return ProcessAlreadyUnSelected(input);
            this->mulInputState = Base::kHover;
            this->mbSelected = false;
            return ProcessUnSelect(input);
        }
        if (input.Has(KXUIMouseRightDouble)) return ProcessReAlreadyUnSelected(input);
        if (this->mbFocusOnHover) {
            this->mulInputState = this->mbSelected ? Base::kHover + Base::kSelectedOffset : uint32_t{Base::kHover};
            return this->ProcessFocus(input);
        }
        return this->ReportDisabledHover(true);
    }

    KXUIEvent* ProcessSelect(const KXUIInput&) override { return Selected(mpSelectMessage, KXUIMsgSelect); }
    KXUIEvent* ProcessReSelect(const KXUIInput&) override { return Selected(mpReselectMessage, KXUIMsgReselect); }
    KXUIEvent* ProcessUnSelect(const KXUIInput&) override { return Reported(mpUnselectMessage, KXUIMsgUnselect); }
    KXUIEvent* ProcessAlreadyUnSelected(const KXUIInput&) override {
        return Reported(mpAlreadyUnselectedMessage, KXUIMsgAlreadyUnselected);
    }
    KXUIEvent* ProcessReAlreadyUnSelected(const KXUIInput&) override {
        return Reported(mpReAlreadyUnselectedMessage, KXUIMsgReAlreadyUnselected);
    }

    // The messages, owned by the button's owner; null for none.
    const VLMessage* mpSelectMessage = nullptr;
    const VLMessage* mpReselectMessage = nullptr;
    const VLMessage* mpUnselectMessage = nullptr;
    const VLMessage* mpAlreadyUnselectedMessage = nullptr;
    const VLMessage* mpReAlreadyUnselectedMessage = nullptr;

private:
    // Selected: reselected when it was selected and idle, else selected and idle.
    KXUIEvent* Choose(const KXUIInput& input) {
        this->mbSelected = true;
        if (this->mulInputState == Base::kIdle + Base::kSelectedOffset) return ProcessReSelect(input);
        this->mulInputState = Base::kIdle + Base::kSelectedOffset;
        return ProcessSelect(input);
    }
    KXUIEvent* Reported(const VLMessage* message, KXUIMsg msg) {
        if (message != nullptr && VLMessengerInterface::mpInstance != nullptr)
            VLMessengerInterface::mpInstance->ForwardMessage(*message);
        return this->Report(msg);
    }
    // Reported, and the rest of the ring off.
    KXUIEvent* Selected(const VLMessage* message, KXUIMsg msg) {
        KXUIEvent* event = Reported(message, msg);
        if (this->GetNext() != nullptr) this->GetNext()->SetActive(this);
        return event;
    }
};

// Compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetRadioButton<KXUIRendererBitmap>;
