// The view field's radius on a floor: the cone reaches a sphere of the view radius around the
// eye, flattened to 0.35 of it in height, so its radius on a floor shrinks with the eye's distance
// to it. In fog and at night, light sectors in front of the eye that the actor can see bring the
// radius towards 400. Single precision throughout.
#include <algorithm>
#include <cmath>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXListUnique.h"

namespace {

// The radius of the flattened sphere at a height; rounding never makes it not-a-number.
float SphereRadius(float radius, float height) {
    return std::sqrt(std::max(0.0f, radius * radius - VLShadowPolygon::kFlatteningFactor * height * height));
}

// The second rule's radius per unit of height.
constexpr float kSlantRadius = 0.8f;
// Lit points are sampled at half the radius; the light weight without light.
constexpr float kHalf = 0.5f;
// The half-size of the light search box, and the radius in full light.
constexpr float kLitRadius = 400.0f;
// Full light within 10 of a light's centre, no gain beyond 110, linear between.
constexpr float kFullLight = 10.0f;
constexpr float kNoLight = 110.0f;
constexpr float kLightBase = 1.05f;
constexpr float kLightSlope = 0.005f;

}  // namespace

float VLShadowPolygon::ComputeRadius(const VLprojectionArea* area) const {
    const float radius = mfViewRadius;
    const float limit = kHeightFlattening * radius;
    if (area->mpObstacle == nullptr) {
        const float height = mpointEye.z;
        if (mulViewMode == 0) {
            return height > limit ? 0.0f : SphereRadius(radius, height);
        }
        return height > radius ? 0.0f : kSlantRadius * height;
    }
    const KXGeoPlane3D& plane = area->mpObstacle->mplaneTop;
    // The signed distance of the eye above the floor, along the plane's upward normal.
    const KXGeoVector3D& normal = plane.GetNormal();
    const float distance = ((mpointEye - plane.GetP0()) * normal) * (normal.z < 0.0f ? -1.0f : 1.0f);
    if (mulViewMode == 0) {
        return distance > -limit && distance < limit ? SphereRadius(radius, distance) : 0.0f;
    }
    return distance > 0.0f && distance < radius ? kSlantRadius * distance : 0.0f;
}

float VLShadowPolygon::ComputeNightRadius(float radius, const VLprojectionArea* area) const {
    const VLSightObstacle* floor = area->mpObstacle;
    const float reach = kHalf * radius;
    KXGeoPoint2D samples[3] = {mpointEyeGround + reach * mvFacing, mpointEyeGround + reach * mvFirstEdge,
                               mpointEyeGround + reach * mvSecondEdge};
    if (floor != nullptr) {
        for (KXGeoPoint2D& sample : samples) sample.y -= floor->mplaneTop.ComputeZ(sample.x, sample.y);
    }
    if (mpGrid == nullptr) return radius;
    const KXGeoPoint2D& middle = samples[0];
    const KXGeoBoundingBox2D search = KXGeoBoundingBox2D(middle.x - kLitRadius, middle.y - kLitRadius,
                                                         middle.x + kLitRadius, middle.y + kLitRadius)
                                          .Clip(mpGrid->GetMapBounds());
    if (!search.IsSomewhere()) return radius;
    KXListUnique<VLSector*> lights;
    mpGrid->GetSectors(lights, floor != nullptr ? floor->musLayer : 0, search, VLsectorTypeShadow);

    float weight = kHalf;
    for (int32_t i = 0; i < lights.GetSize(); ++i) {
        const auto* light = static_cast<const VLSectorShadow*>(lights[i]);
        if (mpActor != nullptr && !mpGrid->IsReachable(mpointEye, light->mpoint3D, VLsightObstacleTypeStopsSight)) {
            continue;
        }
        for (const KXGeoPoint2D& sample : samples) {
            const float distance = KXGeoVector2D(sample, light->mpointCentre).Norm(1.0f);
            const float w = distance < kFullLight ? 1.0f
                            : distance > kNoLight ? kHalf
                                                  : kLightBase - kLightSlope * distance;
            weight = std::max(weight, w);
        }
    }
    const float gain = 2.0f * std::clamp(weight, kHalf, 1.0f) - 1.0f;
    return radius * (1.0f - gain) + kLitRadius * gain;
}
