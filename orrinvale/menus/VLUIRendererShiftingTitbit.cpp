/*
 * Draws a small picture over a button face that the shifting renderer has just drawn. The face
 * must come first, both to lie underneath and because its success decides whether the titbit is
 * tried at all. The same shift, shadow key and alpha apply to both, so they move and look alike.
 */
#include "orrinvale/menus/VLUIRendererShiftingTitbit.h"

#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

bool VLUIRendererShiftingTitbit::Render(KXResourceWidgetID state) {
    if (!VLUIRendererShifting::Render(state)) return false;
    if (mlTitbit == kNoTitbit || !mbTitbitShown) return true;
    KXGeoVector2D frame;
    uint32_t handle = 0;
    if (mpResourceManager == nullptr || !mpResourceManager->GetDimension(kTitbitResource, frame) ||
        !mpResourceManager->GetSurfaceForResource(kTitbitResource, static_cast<uint32_t>(mlTitbit), handle)) {
        KXError(false, kSource, kReportLine, "Unable to retrieve a resource for the bitmap renderer");
        return false;
    }
    // An empty slot of the resource is no titbit.
    if (handle == 0) return true;
    KXGeoVector2D size;
    // The draw manager needs no null test here: the face's Render returns true only after checking
    // it.
    mpDrawManager->GetSize(handle, size);
    // Centred in the frame's size, the frame 4 pixels in from the shifted face's corner.
    const KXGeoPoint2D corner = mboxPosition.GetTopLeft() + KXGeoVector2D(muwShift + 4.0f + (frame.x - size.x) * 0.5f,
                                                                          4.0f + (frame.y - size.y) * 0.5f);
    // With a shift of 10, a frame 32 wide and a picture 20 wide, the left edge lies 10 + 4 + 6 =
    // 20 pixels from the box's corner.
    KXGeoBoundingBox2D box(corner, corner + size);
    mpDrawManager->BlitAlphaKeying(handle, nullptr, mulSurface, &box, muwShadowKey, muwShadowAlpha, KXDrawManager::kBlitKeyed);
    if (mbDoubled) {
        box += KXGeoVector2D(3, 0);
        mpDrawManager->BlitAlphaKeying(handle, nullptr, mulSurface, &box, muwShadowKey, muwShadowAlpha, KXDrawManager::kBlitKeyed);
    }
    return true;
}
