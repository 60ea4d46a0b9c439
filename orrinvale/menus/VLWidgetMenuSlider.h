// The slider of the menus (the sound options' levels): a row of radio cells over resource 210,
// one of them selected, with its sounds: the focus sound when the mouse enters it or moves to
// another cell, the select sound when a cell is chosen.
#pragma once

#include "orrinvale/menus/VLWidgetNoisy.h"
#include "orrinvale/menus/VLWidgetRadioButtonEx.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXWidgetPseudoSlider.h"

class VLWidgetMenuSlider : public KXWidgetPseudoSlider<VLWidgetRadioButtonEx<KXUIRendererShadow>>, public VLWidgetNoisy {
public:
    // The menus' slider cell resource.
    static constexpr int32_t kResource = 210;

    VLWidgetMenuSlider();

    // The slider's pass, then its sound.
    KXUIEvent* ProcessInput(const KXUIInput& input) override;
};
