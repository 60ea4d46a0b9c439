/*
 * Links a widget's resource id to its pictures and size, and keeps the box and the per-page record
 * of what was drawn. The state lookups go through GetStatePicture; TakeStatePicture adds the
 * record that derived renderers need when drawing. SetResource and SetPosition may come in either
 * order, since each sizes a box without width once both the position and the resource are known.
 * AttachHardware must come before drawing and before the pixel hit test.
 */
#include "zozorev/ui/KXUIRenderer.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXResourceManager.h"

// The resource manager is taken at construction, the draw manager only in AttachHardware. A
// renderer built while the pointer is null finds no pictures and no sizes.
KXUIRenderer::KXUIRenderer() : mpResourceManager(KXResourceManager::mpResourceManager) {}

void KXUIRenderer::AttachHardware(uint32_t surface) {
    mpDrawManager = KXDrawManager::mpDrawManager;
    mulSurface = surface;
}

bool KXUIRenderer::GetResourceSize(KXGeoVector2D& size) const {
    if (mpResourceManager != nullptr && mlResource != kNoResource && mpResourceManager->GetDimension(mlResource, size))
        return true;
    KXError(false, kSource, __LINE__, "Unable to retrieve the size of a resource");
    return false;
}

bool KXUIRenderer::SizeFromResource() {
    KXGeoVector2D size;
    if (!GetResourceSize(size)) return false;
    mboxPosition.Set(mboxPosition.GetTopLeft(), mboxPosition.GetTopLeft() + size);
    return true;
}

// The id is stored before the box is tested, so that a later SetPosition can size the box from it.
bool KXUIRenderer::SetResource(int32_t id) {
    mlResource = id;
    if (!mboxPosition.IsSomewhere()) return false;
    // Having no resource is a valid setting; going on would make GetResourceSize report an error.
    if (id == kNoResource) return true;
    KXGeoVector2D size;
    if (!GetResourceSize(size)) return false;
    // Only the widths are compared: a box of the right width keeps its height.
    const float width = GetBoxWidth();
    // For a resource of 100 by 32, a box of 100 by 40 stays as it is, while one of 120 by 40
    // becomes 100 by 32.
    if (width == 0 || width != size.x) mboxPosition.Set(mboxPosition.GetTopLeft(), mboxPosition.GetTopLeft() + size);
    return true;
}

void KXUIRenderer::SetPosition(const KXGeoBoundingBox2D& box) {
    mboxPosition = box;
    if (GetBoxWidth() == 0 && mlResource != kNoResource) SizeFromResource();
}

// The box is shifted by the way from its corner to the point, which keeps its size.
void KXUIRenderer::SetPosition(const KXGeoPoint2D& point) {
    mboxPosition += KXGeoVector2D(mboxPosition.GetTopLeft(), point);
    if (mboxPosition.IsSomewhere() && GetBoxWidth() != 0) return;
    if (mlResource != kNoResource) SizeFromResource();
}

bool KXUIRenderer::GetStatePicture(int32_t resource, KXResourceWidgetID state, uint32_t& handle) const {
    handle = 0;
    // No resource is asked of the manager, which would report each probe of a widget without one.
    if (resource == kNoResource || mpResourceManager == nullptr) return false;
    return mpResourceManager->GetSurfaceForResource(resource, state, handle);
}

uint32_t KXUIRenderer::GetWillBeRendered(KXResourceWidgetID state) {
    uint32_t handle = 0;
    GetStatePicture(mlResource, state, handle);
    return handle;
}

bool KXUIRenderer::TakeStatePicture(KXResourceWidgetID state, uint32_t& handle) {
    // Recorded even if the lookup fails, and IsRealPoint starts from this state. A failed lookup
    // leaves the page's last surface as it was.
    mLastState = state;
    handle = 0;
    if (state == KXResourceWidgetNone) {
        mulLastSurface[GetPage()] = 0;
        return false;
    }
    if (!GetStatePicture(mlResource, state, handle)) {
        KXError(false, kSource, __LINE__, "Unable to retrieve a resource for the bitmap renderer");
        return false;
    }
    mulLastSurface[GetPage()] = handle;
    return true;
}

void KXUIRenderer::DismissResource() {
    if (mpResourceManager != nullptr) mpResourceManager->DismissResource(mlResource);
}

bool KXUIRenderer::IsRealPoint(const KXGeoPoint2D& point) const {
    if (mlResource == kNoResource || mpResourceManager == nullptr || mpDrawManager == nullptr) return false;
    uint32_t handle = 0;
    // 255 counts as a state above 0 here: its lookup fails and the pictures 1 to 3 are tried.
    if (static_cast<int32_t>(mLastState) > 0)
        mpResourceManager->GetSurfaceForResource(mlResource, mLastState, handle);
    else
        mpResourceManager->GetSurfaceForResource(mlResource, uint32_t{0}, handle);
    // The first picture found decides the hit: if state 2 has none, picture 1 is tried next.
    for (uint32_t index = 1; handle == 0 && index <= 3; ++index)
        mpResourceManager->GetSurfaceForResource(mlResource, index, handle);
    if (handle == 0) return false;

    KXDrawViewport view;
    if (!mpDrawManager->GetSurfaceViewport(handle, view, 0)) return false;
    const int32_t x = KXFloatToInt<int32_t>(point.x);
    const int32_t y = KXFloatToInt<int32_t>(point.y);
    // Tested before the casts to 16 bits, which would turn -1 into 65535. A point outside does not
    // return early, because the viewport must still be released.
    const bool bInside = x >= 0 && y >= 0 && x < view.muWidth && y < view.muHeight;
    const uint16_t pixel = bInside ? view.GetPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) : 0;
    mpDrawManager->ReleaseSurfaceViewport(view);
    // The pixel value 0 used outside the picture may differ from the colour key, so bInside has to
    // be tested as well.
    return bInside && pixel != mpDrawManager->GetColorKeyingForSurface(handle);
}
