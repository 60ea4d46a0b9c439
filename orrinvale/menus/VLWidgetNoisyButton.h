// A push button with the menus' sounds: the focus sound when the mouse first rests on it, the
// select sound when it is clicked (the game object's overlay button).
#pragma once

#include "orrinvale/menus/VLWidgetNoisy.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXWidgetButton.h"

template <typename R>
class VLWidgetNoisyButton : public KXWidgetButton<R>, public VLWidgetNoisy {
public:
    VLWidgetNoisyButton() : VLWidgetNoisy(VLNoisyButtons, {{KXUIMsgFocus, VLNoisyFocus}, {KXUIMsgSelect, VLNoisySelect}}) {}

    // The button's pass, then its sound.
    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        KXUIEvent* events = KXWidgetButton<R>::ProcessInput(input);
        ProcessEvents2MakeNoise(events, this->mulInputState, false);
        return events;
    }
};

// Compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetNoisyButton<KXUIRendererShadow>;
