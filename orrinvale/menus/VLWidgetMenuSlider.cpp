/*
 * Lets the engine's slider settle its events and state first, then gives both to the sound mix-in;
 * a moved position sounds like focus.
 */
#include "orrinvale/menus/VLWidgetMenuSlider.h"

VLWidgetMenuSlider::VLWidgetMenuSlider()
    : VLWidgetNoisy(VLNoisySliders,
                    {{KXUIMsgFocus, VLNoisyFocus}, {KXUIMsgSliderPosition, VLNoisyFocus}, {KXUIMsgSelect, VLNoisySelect}}) {}

KXUIEvent* VLWidgetMenuSlider::ProcessInput(const KXUIInput& input) {
    KXUIEvent* events = KXWidgetPseudoSlider::ProcessInput(input);
    ProcessEvents2MakeNoise(events, mulInputState, false);
    return events;
}
