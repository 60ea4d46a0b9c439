// The map view's two busiest copies, written row by row so that each row of the cached view goes
// onto the screen while the processor still holds it, instead of a second pass over the whole
// view: the background drawn into the cached view and shown (a full redraw), and the cached view
// moved by a scroll and shown. They write the bytes of the blits they stand for (with the last
// column and row of an odd view at zoom 2, which the blits leave to DrawBackground), and run only
// where those blits are plain copies of whole pixels lying inside their surfaces, at zoom 0.5, 1
// or 2; every other frame is left to the blits.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "orrinvale/engine/VLEngine.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXVectorBlend.h"

namespace {

// A surface's pixels, locked for the scope.
class LockedRows {
public:
    LockedRows(KXDrawManager& manager, uint32_t handle)
        : mManager(manager), mbLocked(manager.GetSurfaceViewport(handle, mView, 0)) {}
    ~LockedRows() {
        if (mbLocked) {
            mManager.ReleaseSurfaceViewport(mView);
        }
    }
    LockedRows(const LockedRows&) = delete;
    LockedRows& operator=(const LockedRows&) = delete;

    // Whether the surface is locked and holds `width` x `height` pixels from its origin.
    bool Covers(int32_t width, int32_t height) const {
        return mbLocked && mView.muWidth >= width && mView.muHeight >= height;
    }
    uint16_t* Row(int32_t y) const { return mView.mpPixels + static_cast<ptrdiff_t>(y) * (mView.mulPitch / 2); }

private:
    KXDrawManager& mManager;
    KXDrawViewport mView;
    bool mbLocked;
};

// The value as a whole number of pixels, or -1 when it is not one (or is negative).
int32_t WholePixels(float value) {
    return value >= 0.0f && value < 65536.0f && std::floor(value) == value ? static_cast<int32_t>(value) : -1;
}

}  // namespace

bool VLEngine::DrawBackgroundShown(uint32_t cache) {
    const KXGeoVector2D view = MapViewSize();
    const int32_t width = WholePixels(view.x), height = WholePixels(view.y);
    const int32_t left = WholePixels(mpointViewOrigin.x), top = WholePixels(mpointViewOrigin.y);
    // The map rectangle the rows read, which must lie inside the picture: twice the view at zoom
    // 0.5, half of it at zoom 2 (an odd size there takes one map pixel more, shown once).
    const int32_t mapWidth = mfZoom == 2.0f ? (width + 1) / 2 : WholePixels(view.x / mfZoom);
    const int32_t mapHeight = mfZoom == 2.0f ? (height + 1) / 2 : WholePixels(view.y / mfZoom);
    if (mpDrawManager == nullptr || cache == kNoSurface || mulBackgroundPicture == kNoSurface ||
        (mfZoom != 0.5f && mfZoom != 1.0f && mfZoom != 2.0f) || width <= 0 || height <= 0 || left < 0 || top < 0 ||
        mapWidth < 0 || mapHeight < 0 || !mpDrawManager->IsPlainCopy(mulBackgroundPicture, cache) ||
        !mpDrawManager->IsPlainCopy(cache, 0)) {
        return false;
    }
    const LockedRows picture(*mpDrawManager, mulBackgroundPicture);
    const LockedRows cached(*mpDrawManager, cache);
    const LockedRows screen(*mpDrawManager, 0);
    if (!picture.Covers(left + mapWidth, top + mapHeight) || !cached.Covers(width, height) ||
        !screen.Covers(width, height)) {
        return false;
    }
    if (mfZoom == 2.0f) {
        // Each map row doubled once onto the two rows of the cached view and of the screen that
        // take it (the last of an odd view onto one of each).
        for (int32_t y = 0; y < height; y += 2) {
            const bool bPair = y + 1 < height;
            uint16_t* const rows[4] = {cached.Row(y), screen.Row(y), bPair ? cached.Row(y + 1) : nullptr,
                                       bPair ? screen.Row(y + 1) : nullptr};
            KXDoubleRowOnto(picture.Row(top + y / 2) + left, width, rows, bPair ? 4 : 2);
        }
        return true;
    }
    const size_t bytes = static_cast<size_t>(width) * sizeof(uint16_t);
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* row = cached.Row(y);
        if (mfZoom == 1.0f) {
            std::memcpy(row, picture.Row(top + y) + left, bytes);
        } else {
            KXHalveRow(picture.Row(top + 2 * y) + left, width, row);
        }
        std::memcpy(screen.Row(y), row, bytes);
    }
    return true;
}

bool VLEngine::MoveCachedViewShown(uint32_t cache, float dx, float dy) {
    const KXGeoVector2D view = MapViewSize();
    const int32_t width = WholePixels(view.x), height = WholePixels(view.y);
    const int32_t right = WholePixels(std::fabs(dx)), down = WholePixels(std::fabs(dy));
    // A move of the whole view or more leaves nothing to move: the strips cover it.
    if (mpDrawManager == nullptr || cache == kNoSurface || width <= 0 || height <= 0 || right < 0 || down < 0 ||
        right >= width || down >= height || !mpDrawManager->IsPlainCopy(cache, 0)) {
        return false;
    }
    const LockedRows cached(*mpDrawManager, cache);
    const LockedRows screen(*mpDrawManager, 0);
    if (!cached.Covers(width, height) || !screen.Covers(width, height)) {
        return false;
    }
    // What stays visible: rows and columns [onto, onto + size) take those `step` further on.
    const int32_t stepX = dx < 0.0f ? -right : right, stepY = dy < 0.0f ? -down : down;
    const int32_t ontoX = stepX < 0 ? right : 0, ontoY = stepY < 0 ? down : 0;
    const size_t bytes = static_cast<size_t>(width - right) * sizeof(uint16_t);
    const int32_t rows = height - down;
    // Moving up, rows are taken from below before they are written over; moving down, from above.
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t y = stepY >= 0 ? ontoY + k : ontoY + rows - 1 - k;
        uint16_t* row = cached.Row(y) + ontoX;
        std::memmove(row, cached.Row(y + stepY) + ontoX + stepX, bytes);
        std::memcpy(screen.Row(y) + ontoX, row, bytes);
    }
    return true;
}
