/*
 * Cross-fades a widget's pictures, separately for each page GetPage names. Render notes a change
 * of picture, draws the old one whole and the new one over it at the page's fade, and raises the
 * fade until the new one stands alone. BlitPicture does each draw and picks the blit for the
 * opacity.
 */
#include "orrinvale/game/VLUIRendererPortrait.h"

#include "zozorev/core/KXError.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

bool VLUIRendererPortrait::Render(KXResourceWidgetID picture) {
    const uint32_t page = GetPage();
    KXResourceWidgetID& current = mCurrent[page];
    KXResourceWidgetID& previous = mPrevious[page];
    float& fade = mfFade[page];
    if (picture != current) {
        previous = current;
        current = picture;
        mLastState = picture;
        fade = 0.0f;
    }
    if (picture == KXResourceWidgetNone) {
        mulLastSurface[page] = 0;
        return false;
    }
    bool drawn = false;
    // The old picture goes down whole for the new one to blend onto; once both are equal, this
    // line alone draws. After no picture, nothing is put underneath.
    if ((fade < 1.0f || previous == current) && previous != KXResourceWidgetNone) drawn = BlitPicture(previous, 1.0f);
    if (previous != current) {
        if (fade >= 1.0f) {
            fade = 1.0f;
            previous = current;
            drawn = BlitPicture(current, 1.0f);
        } else {
            drawn = BlitPicture(current, fade);
            fade += kFadeStep;
        }
    }
    // While the fade runs the page is drawn again at every pass; once it ends it shows the
    // current picture.
    uint32_t handle = 0;
    // Tested after the step above, so the render that ends the fade already stores the picture's
    // handle.
    if (previous != current) {
        mulLastSurface[page] = kRedrawAll;
    } else if (GetStatePicture(mlResource, current, handle)) {
        mulLastSurface[page] = handle;
    }
    return drawn;
}

bool VLUIRendererPortrait::BlitPicture(KXResourceWidgetID picture, float opacity) {
    const uint16_t percent = static_cast<uint16_t>(static_cast<int32_t>(opacity * 100.0f));
    uint32_t handle = 0;
    // Looked up before the opacity counts, so a missing surface is reported even at 0 percent.
    if (!GetStatePicture(mlResource, picture, handle) || handle == 0) {
        KXError(false, kSource, __LINE__, "Unable to retreive a surface for the portrait rendering.");
        return false;
    }
    if (percent == 0 || mpDrawManager == nullptr) return true;
    if (percent == 100) return mpDrawManager->Blit(handle, nullptr, mulSurface, &mboxPosition, KXDrawManager::kBlitKeyed);
    return mpDrawManager->BlitAlphaConstant(handle, nullptr, mulSurface, &mboxPosition, percent, KXDrawManager::kBlitKeyed);
}
