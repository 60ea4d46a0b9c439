#include "orrinvale/script/VLScript.h"

#include <cstdint>

#include "orrinvale/engine/VLEngine.h"
#include "zozorev/core/KXFloatToInt.h"

KXGeoPoint2D VLScript::CheckLocationIsValidForCamera(const KXGeoPoint2D& point) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) {
        return KXGeoPoint2D(0.0f, 0.0f);
    }
    const float zoom = engine->mfZoom;
    const float width = engine->mfViewWidth;
    const float height = engine->mfViewHeight;
    float x = static_cast<float>(KXFloatToInt<int32_t>(point.x - width / (2.0f * zoom)));
    float y = static_cast<float>(KXFloatToInt<int32_t>(point.y - height / (2.0f * zoom)));
    const bool clampedX = x < 0.0f;
    const bool clampedY = y < 0.0f;
    if (clampedX) {
        x = 0.0f;
    }
    if (clampedY) {
        y = 0.0f;
    }
    // A map smaller than the view on that axis: the view goes back to zoom 1 at the map's corner
    // (the zoom level follows the factor).
    const auto unzoomed = [engine] {
        engine->mfZoom = 1.0f;
        engine->muwZoomLevel = 1;
        return KXGeoPoint2D(0.0f, 0.0f);
    };
    if (x + width / zoom > engine->mfMapWidth) {
        if (clampedX) {
            return unzoomed();
        }
        x = engine->mfMapWidth - width / zoom;
    }
    const float mapRows = (height - VLEngine::kOverlayHeight) / zoom;
    if (y + mapRows > engine->mfMapHeight) {
        if (clampedY) {
            return unzoomed();
        }
        y = engine->mfMapHeight - mapRows;
    }
    if (zoom == 0.5f) {
        if ((KXFloatToInt<int32_t>(x) & 1) != 0) {
            x -= 1.0f;
        }
        if ((KXFloatToInt<int32_t>(y) & 1) != 0) {
            y -= 1.0f;
        }
    }
    return KXGeoPoint2D(x, y);
}
