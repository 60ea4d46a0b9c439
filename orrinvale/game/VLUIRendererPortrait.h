// The look of a widget whose pictures cross-fade: whenever the widget asks for another picture of
// its resource, the new one fades in over the old in four renders (0, 25, 50, 75 %) and then shows
// alone. The dialogue window's speaking face follows the loudness of the speech this way, its
// mouth pictures blending instead of jumping.
//
// Each screen page (the refresh pass's parity) runs its own fade, since each page shows what was
// drawn on it two passes ago. A fade keeps the widget redrawn on every pass until it ends.
#pragma once

#include <cstdint>

#include "zozorev/render/KXResourceWidgetID.h"
#include "zozorev/ui/KXUIRenderer.h"

class VLUIRendererPortrait : public KXUIRenderer {
public:
    static constexpr const char* kSource = "VLUIRendererPortrait";
    // The share a fade grows by at each render.
    static constexpr float kFadeStep = 0.25f;

    VLUIRendererPortrait() = default;

    // Draws the widget's picture on the current page, fading from the page's previous one; the
    // result of the last draw, false when nothing was drawn (picture 255).
    bool Render(KXResourceWidgetID picture);
    // One picture of the resource at an opacity of 0 to 1 into the box, keyed: true when drawn or
    // when nothing had to be (0 %), false when the picture has no surface (reported).
    bool BlitPicture(KXResourceWidgetID picture, float opacity);

    // The page's state, for the widget's owner and the tests.
    KXResourceWidgetID GetCurrent(uint32_t page) const { return mCurrent[page & 1]; }
    KXResourceWidgetID GetPrevious(uint32_t page) const { return mPrevious[page & 1]; }
    float GetFade(uint32_t page) const { return mfFade[page & 1]; }

private:
    KXResourceWidgetID mCurrent[2] = {KXResourceWidgetID(0), KXResourceWidgetID(0)};
    KXResourceWidgetID mPrevious[2] = {KXResourceWidgetID(0), KXResourceWidgetID(0)};
    float mfFade[2] = {0.0f, 0.0f};
};
