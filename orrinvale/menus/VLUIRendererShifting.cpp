/*
 * Draws a button's state picture with shadow keying at an offset to the right, and records per
 * page which picture was used.
 */
#include "orrinvale/menus/VLUIRendererShifting.h"

#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"

bool VLUIRendererShifting::Render(KXResourceWidgetID state) {
    mLastState = state;
    if (state == KXResourceWidgetNone) {
        mulLastSurface[GetPage()] = 0;
        return false;
    }
    uint32_t handle = 0;
    if (!GetStatePicture(mlResource, state, handle)) {
        KXError(false, kSource, kReportLine, "Unable to retrieve a resource for the bitmap renderer");
        return false;
    }
    mulLastSurface[GetPage()] = handle;
    if (handle == 0 || mpDrawManager == nullptr) return false;
    // The offset goes into a copy of the box, so the widget's own position stays fixed and
    // repeated renders do not add up.
    KXGeoBoundingBox2D box = mboxPosition + KXGeoVector2D(muwShift, 0);
    mpDrawManager->BlitAlphaKeying(handle, nullptr, mulSurface, &box, muwShadowKey, muwShadowAlpha, KXDrawManager::kBlitKeyed);
    return true;
}
