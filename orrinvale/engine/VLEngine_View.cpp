// The map view's coordinates: the view origin and centring the view.
#include <cmath>
#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// A whole coordinate of the view origin; at zoom 0.5 an odd one goes down to the even below it.
float WholeCoordinate(float value, bool evenOnly) {
    float whole = std::floor(value);
    if (evenOnly && (static_cast<uint32_t>(KXFloatToInt<int32_t>(whole)) & 1u) != 0) {
        whole -= 1.0f;
    }
    return whole;
}

}  // namespace

void VLEngine::SetPointView(const KXGeoPoint2D& point) {
    const bool evenOnly = mfZoom == 0.5f;
    mpointViewOrigin = KXGeoPoint2D(WholeCoordinate(point.x, evenOnly), WholeCoordinate(point.y, evenOnly));
}

void VLEngine::CenterOn(const KXGeoPoint2D& point) {
    mbLeftDrag = false;
    mbRightDrag = false;
    mbCachedViewValid = false;
    // Centred on the full screen height, so the point shows 40 pixels below the map area's centre.
    KXGeoPoint2D origin(std::floor(point.x - mfViewWidth / (2.0f * mfZoom)),
                        std::floor(point.y - mfViewHeight / (2.0f * mfZoom)));
    if (origin.x < 0.0f) {
        origin.x = 0.0f;
    }
    if (origin.y < 0.0f) {
        origin.y = 0.0f;
    }
    const float right = mfMapWidth - mfViewWidth / mfZoom;
    const float bottom = mfMapHeight - (mfViewHeight - kOverlayHeight) / mfZoom;
    if (origin.x >= right) {
        origin.x = right;
    }
    if (origin.y >= bottom) {
        origin.y = bottom;
    }
    SetPointView(origin);
    muwHorizontalScrollStep = 0;
    muwVerticalScrollStep = 0;
}

void VLEngine::CenterOn(const VLElement* element) { CenterOn(element->mpSprite->mpointMap); }

void VLEngine::GetMousePositionMap(KXGeoPoint2D& point) const {
    const KXGeoPoint2D mouse = mpMessenger != nullptr ? mpMessenger->GetMousePosition() : KXGeoPoint2D();
    point = KXGeoPoint2D(mpointViewOrigin.x + mouse.x / mfZoom, mpointViewOrigin.y + mouse.y / mfZoom);
}

bool VLEngine::MapToScreen(const KXGeoPoint2D& map, KXGeoPoint2D& screen) const {
    screen = KXGeoPoint2D((map.x - mpointViewOrigin.x) * mfZoom, (map.y - mpointViewOrigin.y) * mfZoom);
    return screen.x >= 0.0f && screen.x <= mfViewWidth && screen.y >= 0.0f && screen.y <= mfViewHeight;
}
