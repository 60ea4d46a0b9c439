/*
 * Lets another surface replace the picture a bitmap renderer would draw. Setting or resetting it
 * also forgets what was drawn, and Render and GetWillBeRendered both follow the same member, so
 * the surface announced is the one recorded for the page.
 */
#include "orrinvale/menus/VLUIRendererPicture.h"

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

void VLUIRendererPicture::SetAlternatePicture(uint32_t surface) {
    mulAlternate = surface;
    KXGeoVector2D size;
    if (surface != kNoPicture) {
        if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->GetSize(surface, size);
    } else if (mpResourceManager != nullptr && mlResource != kNoResource) {
        mpResourceManager->GetDimension(mlResource, size);
    }
    // The top-left corner stays put and only the far corner moves with the new size.
    mboxPosition.Set(mboxPosition.GetTopLeft(), mboxPosition.GetTopLeft() + size);
    ForgetDrawn();
}

void VLUIRendererPicture::ResetAlternatePicture() {
    mulAlternate = kNoPicture;
    ForgetDrawn();
}

bool VLUIRendererPicture::Render(KXResourceWidgetID state) {
    if (mulAlternate == kNoPicture) return KXUIRendererBitmap::Render(state);
    mLastState = state;
    // Recorded per page, because each page keeps its own account of what it last showed.
    mulLastSurface[GetPage()] = mulAlternate;
    return mpDrawManager != nullptr && mpDrawManager->Blit(mulAlternate, nullptr, mulSurface, &mboxPosition, 0);
}

uint32_t VLUIRendererPicture::GetWillBeRendered(KXResourceWidgetID state) {
    return mulAlternate != kNoPicture ? mulAlternate : KXUIRendererBitmap::GetWillBeRendered(state);
}
