// The natives of the camera and the interface: the camera's place, the global freeze, the forced
// victory check, and what the script language lacks (random numbers, bitwise operations).
#include <cstdint>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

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

void VLScript::FreezeAll(bool frozen) {
    if (mpEngine != nullptr) {
        mpEngine->mbFrozenByScript = frozen;
    }
}

void VLScript::ForceCheckVictory() {
    if (mpEngine != nullptr) {
        mpEngine->mbForceVictoryCheck = true;
    }
}

// A draw is never negative, so the remainder is not either, whatever the sign of n; n = 0 gives 0.
int32_t VLScript::Rand(int32_t n) { return n != 0 ? KXRandom::Draw() % n : 0; }

int32_t VLScript::BitwiseAnd(int32_t first, int32_t second) { return first & second; }

int32_t VLScript::BitwiseOr(int32_t first, int32_t second) { return first | second; }

int32_t VLScript::BitwiseXor(int32_t first, int32_t second) { return first ^ second; }
