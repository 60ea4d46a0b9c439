/*
 * Draws a horizontal gauge from the left part of one picture and the right part of another, which
 * meet at a border worked out from the value. Both pictures are looked up before the first blit,
 * so a missing one never leaves half a gauge on the surface.
 */
#include "orrinvale/menus/VLUIRendererCustom.h"

#include <cmath>

#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"

float VLGaugeFraction(float value, float maximum) {
    const float fraction = value / maximum;
    // Not a number, as from 0 / 0, fails both range comparisons and would pass through unclamped,
    // so it needs its own test.
    if (std::isnan(fraction) || fraction < 0.0f) return 0.0f;
    return fraction > 1.0f ? 1.0f : fraction;
}

void VLUIRendererCustom::SetLevel(float value, float maximum) {
    mfValue = value;
    if (maximum != 0.0f) mfMaximum = maximum;
}

float VLUIRendererCustom::GetFillFraction() const { return VLGaugeFraction(mfValue, mfMaximum); }

bool VLUIRendererCustom::Render(KXResourceWidgetID state) {
    mLastState = state;
    uint32_t first = 0, second = 0;
    if (!GetStatePicture(mlResource, state, first) || first == 0 || !GetStatePicture(mlSecondResource, state, second) ||
        second == 0) {
        KXError(false, kSource, __LINE__, "Unable to retrieve a resource for the custom renderer");
        return false;
    }
    if (mpDrawManager == nullptr) return false;
    const float width = mboxPosition.GetBottomRight().x - mboxPosition.GetTopLeft().x;
    const float height = mboxPosition.GetBottomRight().y - mboxPosition.GetTopLeft().y;
    // In a box 200 wide, a value of 25 out of 100 puts the border at 50: the second picture covers
    // 50 to 200, the first 0 to 50.
    const float border = width * GetFillFraction();
    const KXGeoVector2D corner(mboxPosition.GetTopLeft());
    // A full gauge skips this part and an empty one the other, so neither blit is given a
    // rectangle without width.
    if (width - border > 0) {
        KXGeoBoundingBox2D source(border, 0, width, height);
        KXGeoBoundingBox2D destination = source + corner;
        mpDrawManager->Blit(second, &source, mulSurface, &destination, KXDrawManager::kBlitKeyed);
    }
    if (border > 0) {
        KXGeoBoundingBox2D source(0, 0, border, height);
        KXGeoBoundingBox2D destination = source + corner;
        mpDrawManager->Blit(first, &source, mulSurface, &destination, KXDrawManager::kBlitKeyed);
    }
    return true;
}
