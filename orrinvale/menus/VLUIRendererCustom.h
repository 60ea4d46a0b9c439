// A gauge of two pictures of one size, filling from the left: left of the border the widget's
// picture of its own resource, right of it the same picture number of a second resource, the
// border at value / maximum of the box's width. The portrait panels' parchment scroll shows a
// character's life this way (resources 39 and 40).
//
// The border is kept inside the box: a value below 0, a maximum of 0 with a value of 0, and
// anything not a number count as an empty gauge, a value above the maximum as a full one.
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIRendererBitmap.h"

class VLUIRendererCustom : public KXUIRendererBitmap {
public:
    static constexpr const char* kSource = "VLUIRendererCustom";

    // Both parts with their colour key, unscaled at their places in the box. False, nothing
    // drawn, when either resource lacks the state's picture (reported).
    bool Render(KXResourceWidgetID state);
    // The value, and the maximum unless it is 0 (the previous one stays).
    void SetLevel(float value, float maximum);
    // The share of the box on the first picture's side, 0 to 1.
    float GetFillFraction() const;

    // Written by the widget's owner.
    float mfValue = 100.0f;
    float mfMaximum = 100.0f;
    int32_t mlSecondResource = kNoResource;
};

// value / maximum clamped to 0..1, anything not a number 0: the share of a gauge that is full.
float VLGaugeFraction(float value, float maximum);
