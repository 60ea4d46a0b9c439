// A push button of the mission's overlay that also tells the input bus: each of its four
// handlers first hands its message, when the owner gave one, to the bus in use
// (VLMessengerInterface), then fills the button's event as the engine's button does: focus and
// pushed 0, select 2 (3 for a double click or a hot key pressed twice), unselect 4.
#pragma once

#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/menus/VLUIRendererCustom.h"
#include "orrinvale/menus/VLUIRendererShiftingTitbit.h"
#include "zozorev/ui/KXWidgetButton.h"

class VLMessage;

template <typename R>
class VLWidgetButton : public KXWidgetButton<R> {
    using Base = KXWidgetButton<R>;

public:
    KXUIEvent* ProcessFocus(const KXUIInput& input) override {
        Forward(mpFocusMessage);
        return Base::ProcessFocus(input);
    }
    KXUIEvent* ProcessSelect(const KXUIInput& input) override {
        Forward(mpSelectMessage);
        return Base::ProcessSelect(input);
    }
    KXUIEvent* ProcessPushed(const KXUIInput& input) override {
        Forward(mpPushedMessage);
        return Base::ProcessPushed(input);
    }
    KXUIEvent* ProcessUnSelect(const KXUIInput& input) override {
        Forward(mpUnselectMessage);
        return Base::ProcessUnSelect(input);
    }

    // The messages, owned by the button's owner; null for none.
    const VLMessage* mpFocusMessage = nullptr;
    const VLMessage* mpSelectMessage = nullptr;
    const VLMessage* mpPushedMessage = nullptr;
    const VLMessage* mpUnselectMessage = nullptr;

protected:
    static void Forward(const VLMessage* message) {
        if (message != nullptr && VLMessengerInterface::mpInstance != nullptr)
            VLMessengerInterface::mpInstance->ForwardMessage(*message);
    }
};

// The overlay's instances, compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetButton<VLUIRendererShifting>;
extern template class VLWidgetButton<VLUIRendererShiftingTitbit>;
extern template class VLWidgetButton<VLUIRendererCustom>;
extern template class VLWidgetButton<KXUIRendererBitmap>;
