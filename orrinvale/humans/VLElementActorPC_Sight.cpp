// What a playable character sees and how it turns to look: the debug display of its view cone,
// the markers of hidden enemies within its sight, and a step of its head towards a point.
#include <cstdint>

#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"

namespace {

constexpr VLposture kCurrentPosture = VLposture(0);
constexpr VLposture kOnShoulders = VLposture(16);
// How far a character sees a hidden enemy's marker, in sight ranges: standing, on a companion's
// shoulders; and the difficulty's share (easy, hard).
constexpr float kBlipSight = 1.5f;
// This is the standing factor times 1.3, and the difficulty share multiplies it again: on easy a
// character on shoulders reaches 1.95 * 1.3 = 2.535 sight ranges.
constexpr float kBlipSightOnShoulders = 1.95f;
constexpr float kEasySight = 1.3f;
constexpr float kHardSight = 0.7f;
constexpr uint16_t kEasy = 0;
constexpr VLsightObstacleType kSightObstacles = VLsightObstacleType(2);
constexpr uint16_t kSeesEnemy = 15;
// The turning code masks with kDirections - 1 to wrap, which works only while this is a power of
// two.
constexpr uint16_t kDirections = 16;

}  // namespace

// Draws nothing for a character who is dead, inactive or inside a building, nor for one whose eye
// point has a negative height. The final flag is ignored.
void VLElementActorPC::ShowDetectionPolygon(KXGeoBoundingBox2D& view, float zoom, uint32_t surface, bool) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || engine->mpShadowPolygon == nullptr || IsDead() || !mbActive || vlhumans::InBuilding(*mpSprite)) {
        return;
    }
    KXGeoPoint3D eyes;
    ComputeEyesPoint(eyes, kCurrentPosture);
    if (eyes.z < 0.0f) {
        return;
    }
    VLviewParameters sight;
    sight.mulViewMode = 0;
    sight.mfHalfAngle = 0.5f;
    sight.mvFacing.SetSector0to15(static_cast<uint8_t>(mpSprite->musDirection), 1.0f);
    sight.musViewRadius = engine->muwSightRange;
    engine->mpShadowPolygon->DisplayDebug(view, zoom, this, eyes, sight, surface);
    if (engine->mulDisplaySphere != 0) {
        engine->mpShadowPolygon->DisplaySphere();
    }
}

// Tests distance first and asks the grid for a clear line only within range. A sighting from a
// companion's shoulders also makes the character speak, so calling this is not free of side
// effects.
bool VLElementActorPC::SeesBlip(KXGeoPoint3D& point) {
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || mpGrid == nullptr) {
        return false;
    }
    const bool onShoulders = mpSprite->mulPosture == kOnShoulders;
    float factor = onShoulders ? kBlipSightOnShoulders : kBlipSight;
    if (const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance) {
        if (profile->GetDifficulty() == kEasy) {
            factor *= kEasySight;
        } else if (profile->GetDifficulty() == vlhumans::kHard) {
            factor *= kHardSight;
        }
    }
    KXGeoPoint3D eyes;
    ComputeEyesPoint(eyes, kCurrentPosture);
    const float dx = point.x - eyes.x;
    const float dy = (point.y - eyes.y) * GroundYScale;
    const float dz = point.z - eyes.z;
    const float range = engine->muwSightRange;
    bool seen = false;
    // A point level with the eyes or higher must lie in a sphere; a lower one is measured on the
    // ground only, with a reach that grows by the drop. With range 400 and factor 1.5 the radius
    // is 600, and a point 100 below is seen up to 1.5 * 500 = 750 away. Both rules agree at dz =
    // 0.
    if (dz >= 0.0f) {
        seen = dx * dx + dy * dy + dz * dz < factor * factor * range * range;
    } else {
        const float reach = factor * (range - dz);
        seen = dx * dx + dy * dy < reach * reach;
    }
    seen = seen && mpGrid->IsReachable(eyes, point, kSightObstacles);
    // With no flags set, HeroSpeaking drops the remark while it is still fresh, so repeated
    // sightings do not repeat it. Expression 15 is of class 3, so a profile needs talk level 4 or
    // more.
    if (seen && onShoulders) {
        HeroSpeaking(kSeesEnemy, 0, 255);
    }
    return seen;
}

// Turns by at most one sixteenth of a circle per call. The answer is true whether or not the
// character already faces the point, so it does not tell when the turn is complete.
bool VLElementActorPC::LookAt(const KXGeoPoint2D& point) {
    VLSpriteInterface& sprite = *mpSprite;
    const uint16_t towards = KXGeoVector2D(sprite.mpointMap, point).GetSector0to15(1.0f);
    const uint16_t facing = sprite.musDirection & (kDirections - 1);
    if (towards != facing) {
        // The masks wrap negative differences: facing 1 and towards 14 give down 3 and up 13, so
        // the turn goes 0, 15, 14. For an opposite point both are 8 and down wins.
        const uint16_t down = (facing - towards) & (kDirections - 1);
        const uint16_t up = (towards - facing) & (kDirections - 1);
        // Adding 15 and masking is one step down modulo 16, which keeps the sum unsigned.
        const uint16_t step = down <= up ? kDirections - 1 : 1;
        sprite.musDirection = (facing + step) & (kDirections - 1);
        sprite.musTargetDirection = sprite.musDirection;
    }
    return true;
}
