/*
 * Takes the state's picture, then blits it keyed onto the renderer's surface; a zero handle or
 * missing draw manager still succeeds.
 */
#include "zozorev/ui/KXUIRendererBitmap.h"

#include "zozorev/render/KXDrawManager.h"

bool KXUIRendererBitmap::Render(KXResourceWidgetID state) {
    uint32_t handle = 0;
    if (!TakeStatePicture(state, handle)) return false;
    if (handle != 0 && mpDrawManager != nullptr)
        mpDrawManager->Blit(handle, nullptr, mulSurface, &mboxPosition, KXDrawManager::kBlitKeyed);
    return true;
}
