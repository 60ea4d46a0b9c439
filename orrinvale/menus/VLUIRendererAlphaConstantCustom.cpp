/*
 * Draws a gauge from two pictures of the same state: the second shows from the bottom up to the
 * level, the first above it. Render normally draws both parts straight to the target. During a
 * cross-fade it first builds the frame on a surface of its own, over the previous resource's
 * picture, and then draws that surface as a whole.
 */
#include "orrinvale/menus/VLUIRendererAlphaConstantCustom.h"

#include "orrinvale/menus/VLUIRendererCustom.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

void VLUIRendererAlphaConstantCustom::SetLevel(float value, float maximum) {
    mfValue = value;
    // A maximum of zero is ignored and the earlier one stays, while the value is taken in any
    // case.
    if (maximum != 0.0f) mfMaximum = maximum;
}

// Makes the surface the size of the picture for state 1. The viewport is needed only for that size
// and is given back before the surface is created. On failure the handle stays unset, so a later
// Render tries again.
bool VLUIRendererAlphaConstantCustom::MakeMixingSurface() {
    uint32_t picture = 0;
    KXDrawViewport view;
    if (!GetStatePicture(mlResource, KXResourceWidgetID(1), picture) || picture == 0 ||
        !mpDrawManager->GetSurfaceViewport(picture, view, 0))
        return false;
    const uint16_t width = view.muWidth, height = view.muHeight;
    mpDrawManager->ReleaseSurfaceViewport(view);
    const uint32_t surface = mpDrawManager->CreateSurface(width, height, 0, false);
    // Neither the screen's handle nor none is a surface of its own.
    if (surface == 0 || surface == KXDrawManager::kInvalidHandle) {
        KXError(false, kSource, __LINE__, "Unable to create a surface for mixing alpha widget");
        return false;
    }
    mMixing.mulHandle = surface;
    return true;
}

void VLUIRendererAlphaConstantCustom::DrawParts(uint32_t first, uint32_t second, uint32_t destination,
                                                const KXGeoBoundingBox2D& box, uint16_t alpha) const {
    const float width = box.GetBottomRight().x - box.GetTopLeft().x;
    const float height = box.GetBottomRight().y - box.GetTopLeft().y;
    // The border is measured from the top. With a height of 40 and a fraction of 0.25 it is 30:
    // the second picture gives rows 30 to 40 and the first rows 0 to 30. A full or empty gauge
    // leaves one part without height, and that part is skipped.
    const float border = height * (1.0f - VLGaugeFraction(mfValue, mfMaximum));
    const KXGeoVector2D corner(box.GetTopLeft());
    if (height - border > 0) {
        KXGeoBoundingBox2D source(0, border, width, height);
        KXGeoBoundingBox2D to = source + corner;
        mpDrawManager->BlitAlphaConstant(second, &source, destination, &to, alpha, KXDrawManager::kBlitKeyed);
    }
    if (border > 0) {
        KXGeoBoundingBox2D source(0, 0, width, border);
        KXGeoBoundingBox2D to = source + corner;
        mpDrawManager->BlitAlphaConstant(first, &source, destination, &to, alpha, KXDrawManager::kBlitKeyed);
    }
}

bool VLUIRendererAlphaConstantCustom::Render(KXResourceWidgetID state) {
    mLastState = state;
    // Advanced before any return, so the slide goes on even in frames that draw nothing.
    const uint16_t alpha = IncrementSliding();
    if (mpDrawManager == nullptr) return false;
    if (mlPreviousResource != 0 && (mulFlags & kCrossFade) != 0 && mMixing.mulHandle == kNoSurface && !MakeMixingSurface())
        return false;

    uint32_t first = 0, second = 0;
    if (!GetStatePicture(mlResource, state, first) || first == 0 || !GetStatePicture(mlSecondResource, state, second) ||
        second == 0) {
        KXError(false, kSource, __LINE__, "Unable to retrieve a resource for the custom renderer");
        return false;
    }
    if (mbMixing && mMixing.mulHandle != kNoSurface) {
        uint32_t previous = 0;
        if (!GetStatePicture(mlPreviousResource, state, previous) || previous == 0) {
            KXError(false, kSource, __LINE__, "Failed to get resource id = %d", static_cast<int>(mlResource));
            return false;
        }
        const uint32_t mixing = mMixing.mulHandle;
        // Copied whole and without the keyed flag, so that it replaces what the last frame left on
        // the surface.
        mpDrawManager->Blit(previous, nullptr, mixing, nullptr, 0);
        // The gauge's parts at their places in the picture, over the previous picture.
        const KXGeoBoundingBox2D picture(0, 0, mboxPosition.GetBottomRight().x - mboxPosition.GetTopLeft().x,
                                         mboxPosition.GetBottomRight().y - mboxPosition.GetTopLeft().y);
        // The gauge gains strength as the mix level falls: level 30 draws it at 70 over the
        // previous picture.
        DrawParts(first, second, mixing, picture, static_cast<uint16_t>(100 - muwMixLevel));
        KXGeoBoundingBox2D box = mboxPosition;
        // The slide's alpha is applied once, to the finished mixture; the parts above carry only
        // the fade.
        mpDrawManager->BlitAlphaConstant(mixing, nullptr, mulSurface, &box, alpha, KXDrawManager::kBlitKeyed);
        // At level 0 the gauge has just been drawn at 100, so later frames can take the direct way
        // below.
        if (muwMixLevel == 0) mbMixing = false;
        return true;
    }
    DrawParts(first, second, mulSurface, mboxPosition, alpha);
    return true;
}
