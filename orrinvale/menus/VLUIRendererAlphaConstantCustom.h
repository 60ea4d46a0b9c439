// An upright translucent gauge of two pictures of one size, filling from the bottom: below the
// border the same picture number of a second resource, above it the widget's picture of its own
// resource, the border at (1 - value / maximum) of the box's height (kept inside the box as the
// horizontal gauge keeps its own, VLUIRendererCustom). Both parts are drawn at the sliding alpha
// of the alpha-constant renderer, also at full level, and cross-fade as its pictures do: while a
// cross-fade runs, the previous resource's picture is copied into the mixing surface, the gauge
// blended over it, and the mixing surface drawn in the box.
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIRendererAlphaConstant.h"

class VLUIRendererAlphaConstantCustom : public KXUIRendererAlphaConstant {
public:
    static constexpr const char* kSource = "VLUIRendererAlphaConstantCustom";

    // One step of the slide, then the gauge. False, nothing drawn, when a picture is missing or
    // the mixing surface cannot be made (reported).
    bool Render(KXResourceWidgetID state);
    // The value, and the maximum unless it is 0.
    void SetLevel(float value, float maximum);

    float mfValue = 100.0f;
    float mfMaximum = 100.0f;
    int32_t mlSecondResource = kNoResource;

private:
    // The mixing surface at the size of picture 1 of the resource; false when it cannot be made.
    bool MakeMixingSurface();
    // The lower part of the second picture and the upper part of the first at their places in the
    // box, at that alpha.
    void DrawParts(uint32_t first, uint32_t second, uint32_t destination, const KXGeoBoundingBox2D& box,
                   uint16_t alpha) const;
};
