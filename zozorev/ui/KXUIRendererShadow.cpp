/*
 * Draws the state picture by alpha keying and compares it with the surface last recorded for the
 * page, to tell whether the background must be restored first.
 */
#include "zozorev/ui/KXUIRendererShadow.h"

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"

bool KXUIRendererShadow::Render(KXResourceWidgetID state) {
    // Without a resource the state is still recorded, with surface 0 for this page, so no earlier
    // picture counts as shown.
    if (mlResource == kNoResource) {
        mLastState = state;
        mulLastSurface[GetPage()] = 0;
        return false;
    }
    return RenderShaded(state, 0);
}

bool KXUIRendererShadow::RenderShaded(KXResourceWidgetID state, float shift) {
    uint32_t handle = 0;
    if (!TakeStatePicture(state, handle)) return false;
    if (handle != 0 && mpDrawManager != nullptr) {
        // The shift moves a copy; the renderer's own box stays put.
        KXGeoBoundingBox2D box = mboxPosition + KXGeoVector2D(shift, 0);
        mpDrawManager->BlitAlphaKeying(handle, nullptr, mulSurface, &box, muwShadowKey, muwShadowAlpha,
                                       KXDrawManager::kBlitKeyed);
    }
    return true;
}

uint32_t KXUIRendererShadow::GetWillBeRendered(KXResourceWidgetID state) {
    const uint32_t handle = KXUIRenderer::GetWillBeRendered(state);
    return handle == GetLastSurface() ? handle : kRedrawAll;
}
