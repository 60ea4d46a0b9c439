/*
 * Computes the part of a picture that fits a given tile size, measured from the picture's corner.
 */
#include "zozorev/ui/KXUIRendererSlider.h"

#include "zozorev/render/KXDrawManager.h"

KXGeoBoundingBox2D KXUIRendererSlider::PrepareTileBoundingBox(uint32_t surface, uint32_t width, uint32_t height) const {
    const KXDrawManager* manager = mpDrawManager != nullptr ? mpDrawManager : KXDrawManager::mpDrawManager;
    if (manager == nullptr) return KXGeoBoundingBox2D();
    const KXGeoBoundingBox2D picture(0, 0, manager->GetWidth(surface), manager->GetHeight(surface));
    // A 300 by 20 picture in a 120 by 32 tile gives 120 by 20.
    return picture.Clip(KXGeoBoundingBox2D(0, 0, static_cast<float>(width), static_cast<float>(height)));
}
