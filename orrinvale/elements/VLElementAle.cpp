/*
 * Builds the ale already active and draws it directly, reporting no change to the caller either
 * way.
 */
#include "orrinvale/elements/VLElementAle.h"

bool VLElementAle::Create() { return CreatePlaying(kType, true, VLanimation(195)); }

VLChange* VLElementAle::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    if (mbActive) {
        Draw(surface, zoom, view, false);
    }
    return nullptr;
}
