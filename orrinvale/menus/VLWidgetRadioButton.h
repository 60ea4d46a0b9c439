// A radio button of the overlay (the portrait panels' actions) that also tells the input bus: the
// engine's radio button (KXWidgetRadioButton: its input rules, its ring), each of whose five
// reports first hands its message, when the owner gave one, to the bus in use: select 2,
// reselect 7, unselect 4, already unselected 5, re-already unselected 6. Selecting and
// reselecting also turn the rest of its ring off.
#pragma once

#include "orrinvale/engine/VLMessengerInterface.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetRadioButton.h"

class VLMessage;

template <typename R>
class VLWidgetRadioButton : public KXWidgetRadioButton<R> {
    using Base = KXWidgetRadioButton<R>;

public:
    // The engine's radio button reports each code; each report here first tells the bus.
    KXUIEvent* ProcessSelect(const KXUIInput& input) override {
        Forward(mpSelectMessage);
        return Base::ProcessSelect(input);
    }
    KXUIEvent* ProcessReSelect(const KXUIInput& input) override {
        Forward(mpReselectMessage);
        return Base::ProcessReSelect(input);
    }
    // A right click leaves the button under the mouse: it shows its hover look at once.
    KXUIEvent* ProcessUnSelect(const KXUIInput& input) override {
        this->mulInputState = Base::kHover;
        Forward(mpUnselectMessage);
        return Base::ProcessUnSelect(input);
    }
    KXUIEvent* ProcessAlreadyUnSelected(const KXUIInput& input) override {
        Forward(mpAlreadyUnselectedMessage);
        return Base::ProcessAlreadyUnSelected(input);
    }
    KXUIEvent* ProcessReAlreadyUnSelected(const KXUIInput& input) override {
        Forward(mpReAlreadyUnselectedMessage);
        return Base::ProcessReAlreadyUnSelected(input);
    }

    // The messages, owned by the button's owner; null for none.
    const VLMessage* mpSelectMessage = nullptr;
    const VLMessage* mpReselectMessage = nullptr;
    const VLMessage* mpUnselectMessage = nullptr;
    const VLMessage* mpAlreadyUnselectedMessage = nullptr;
    const VLMessage* mpReAlreadyUnselectedMessage = nullptr;

private:
    static void Forward(const VLMessage* message) {
        if (message != nullptr && VLMessengerInterface::mpInstance != nullptr)
            VLMessengerInterface::mpInstance->ForwardMessage(*message);
    }
};

// Compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetRadioButton<KXUIRendererBitmap>;
