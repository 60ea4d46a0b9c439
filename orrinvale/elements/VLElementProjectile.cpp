// The projectile's path: the throw velocity, the trajectory with its impacts, bounces, water and
// holes, the landing, the jump path and the listening fan, and the questions asked of a path.
#include "orrinvale/elements/VLElementProjectile.h"

#include <cmath>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// Twice the gravity constant, and its own value.
constexpr float kGravity = 8.01f;
constexpr float kTwiceGravity = 16.02f;
constexpr VLsightObstacleType kSolid = VLsightObstacleTypeSolid;

// The compass sector (0 to 15) of a velocity across the map.
uint16_t Direction(const KXGeoVector3D& v) { return KXGeoVector2D(v.x, v.y).GetSector0to15(MapYScale); }

// The ticks of a step cut short at the impact: the share of the step done, in quarters, rounded.
uint16_t ImpactFrames(const KXGeoPoint3D& from, const KXGeoPoint3D& impact, const KXGeoPoint3D& to) {
    const KXGeoVector3D done(from, impact);
    const KXGeoVector3D whole(from, to);
    // One root of the ratio of squared lengths gives the share. An impact at 0.6 of the step gives
    // 2.4, so 2 ticks; one at 0.1 gives 0.4, so 0 ticks, which the caller has to expect.
    const float r = std::sqrt((done * done) / (whole * whole));
    return KXFloatToInt<uint16_t>(4.0f * r + 0.5f);
}

// The box test comes first because it is cheap and spares most points the test against the
// outline.
bool Holds(const VLSector* sector, const KXGeoPoint2D& point) {
    return sector->mbox.IsInside(point) && sector->IsInside(point);
}

}  // namespace

// The flight physics of an object type.
struct VLElementProjectile::Physics {
    float mfGravity = 0.0f;
    bool mbBounce = false;
    bool mbMaterial = false;
    float mfVertical = 1.0f;
    float mfHorizontal = 1.0f;
    // Tells a type found in the table from the defaults, which mean no gravity and no bounce;
    // ComputeTrajectory sets mbFlying only for a listed type.
    bool mbListed = false;
};

VLElementProjectile::VLElementProjectile(VLaction action, VLElementActorHuman* thrower)
    : VLElementObject(kElementCode, false, action), mpThrower(thrower) {
    // The base constructor leaves an object inactive; a projectile is active from the start.
    mbActive = true;
}

VLElementProjectile::~VLElementProjectile() = default;

VLElementProjectile::Physics VLElementProjectile::GetPhysics() const {
    // The flight physics by object type: gravity, bouncing, ground material, then the vertical
    // and horizontal bounce factors. The arrow's gravity depends on its shot.
    struct Row {
        VLobjectType mType;
        Physics mPhysics;
    };
    // Each gravity is 8.01 times a factor: -5.607 is 0.7 and -7.209 is 0.9. A throw reaches its
    // goal only if ComputeInitialThrowVelocity was given the same factor, so the two must be
    // changed together.
    static const Row kRows[] = {
        {kJump, {-5.607f, false, false, 1.0f, 1.0f, true}},
        {kApple, {-6.408f, false, false, 1.0f, 1.0f, true}},
        {kArrow, {-7.209f, false, false, 1.0f, 1.0f, true}},
        {kStone, {-0.801f, false, false, 1.0f, 1.0f, true}},
        {kPurse, {-1.602f, false, true, 1.0f, 1.0f, true}},
        {kCoin, {-0.801f, false, true, 0.33f, 0.3f, true}},
        {kNet, {-4.806f, true, false, 0.1f, 0.1f, true}},
        {kWaspNest, {-4.005f, true, false, 0.33f, 0.3f, true}},
    };
    constexpr float kFlatArrowGravity = -0.801f;
    for (const Row& row : kRows) {
        if (row.mType != mObjectType) continue;
        // A copy, so that the flat arrow's gravity does not get into the shared table.
        Physics physics = row.mPhysics;
        if (mObjectType == kArrow && IsFlatShot()) physics.mfGravity = kFlatArrowGravity;
        return physics;
    }
    return Physics();
}

KXGeoVector3D VLElementProjectile::ComputeInitialThrowVelocity(const KXGeoVector3D& displacement, float apexHeight,
                                                               float gravityFactor, uint16_t frames,
                                                               const VLElementActor* lead) {
    uint32_t n = frames;
    // Without a given count, finds how many passes of falling cover the apex height and takes as
    // many up as down. Height 100 with factor 0.5 adds 8.01, 16.02, 24.03 and so on, passes 100 at
    // the fifth (120.15) and gives n = 10. The factor must be above 0 when the height is, or the
    // loop does not end.
    if (n == 0) {
        uint32_t passes = 0;
        float height = 0.0f;
        while (height < apexHeight) {
            ++passes;
            height += static_cast<float>(passes) * kTwiceGravity * gravityFactor;
        }
        n = 2 * passes;
    }
    KXGeoVector3D velocity;
    // A count of 1 means a single straight pass: a pass moves by twice the velocity, so half the
    // displacement covers it, and no lift is added.
    if (n == 1) {
        velocity = displacement * 0.5f;
    } else {
        // The path takes n + 1 passes, each moving by twice the velocity and then losing twice the
        // gravity from z. The lift of gravity times n cancels that loss exactly: for n = 2 and
        // factor 0.7 the lift is 11.214, and the passes rise at 11.214, 0 and -11.214, which sum
        // to 0, leaving just the displacement.
        velocity = displacement * (0.5f / static_cast<float>(n + 1));
        velocity.z += kGravity * gravityFactor * static_cast<float>(n);
    }
    if (lead != nullptr) {
        // Added to the velocity and not to the displacement, so the lead grows with the length of
        // the flight.
        velocity = velocity + lead->mpSprite->mvForecast * 2.0f;
    }
    return velocity;
}

void VLElementProjectile::AppendFree(const KXGeoPoint3D& point) {
    VLpointTrajectory free;
    free.mptPoint = point;
    // The list holds the end point of each step; the start is not in it but in mptStart.
    mlistTrajectory.push_back(free);
    mptEnd = point;
}

void VLElementProjectile::ComputeTrajectory(const KXGeoPoint3D& start, const KXGeoVector3D& velocity) {
    mptStart = start;
    muwDirection = Direction(velocity);
    const Physics physics = GetPhysics();
    if (physics.mbListed) {
        mbFlying = true;
    }
    mswFramesLeft = 0;
    mlistTrajectory.clear();
    VLSpriteInterface& sprite = *mpSprite;
    // The flight begins from the 3-D position alone, with no layer, sector or obstacle.
    // ResolveLanding relies on this: it fills them in only where the object comes to rest on
    // usable ground, and otherwise leaves the sector null.
    sprite.mvPosition3D = start;
    sprite.mulPositionValidity = VLPositionInterface::Valid3D;
    sprite.musLayer = vlelements::kNoLayer;
    sprite.mpSector = nullptr;
    sprite.SetObstacle(nullptr);
    sprite.ComputePositionAll();
    if (physics.mbBounce) {
        ComputeBouncingPasses(physics, start, velocity);
    } else {
        ComputeFlightPasses(physics, start, velocity);
    }
}

bool VLElementProjectile::EndsInWaterOrHole(VLpointTrajectory& point, VLSightObstacle* obstacle) {
    // A point's height lifts it up the map, so the map y is y - z: (100, 260) at height 60 lies at
    // map point (100, 200).
    const KXGeoPoint2D map(point.mptPoint.x, point.mptPoint.y - point.mptPoint.z);
    VLSectorMaterial* sector = nullptr;
    const VLmaterial found = DetermineWaterHole(sector, obstacle, map);
    if (found == kHole) {
        // The point may be an element of mlistTrajectory, and the fall appends to that list, which
        // can move its elements. So the material is stored first and the point is not touched
        // afterwards.
        point.mulMaterial = kHole;
        AddTrajectoryFallIntoHole(sector);
        return true;
    }
    if (found == kWater) {
        point.mulMaterial = kWater;
        mbDrowned = true;
        return true;
    }
    point.mulMaterial = kNoMaterial;
    return false;
}

void VLElementProjectile::ComputeFlightPasses(const Physics& physics, KXGeoPoint3D p, KXGeoVector3D v) {
    // A pass moves by twice the velocity, so the velocity also changes by twice the gravity per
    // pass.
    const float twiceG = 2.0f * physics.mfGravity;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const float nextVz = v.z + twiceG;
        // Ends a path that has sunk below height 0 without an impact, as happens when obstacles
        // are ignored or there is no grid. A path that starts below 0 but still rises goes on. No
        // landing is resolved here.
        if (p.z < 0.0f && nextVz <= 0.0f) {
            return;
        }
        const KXGeoPoint3D next = p + v * 2.0f;
        KXGeoPoint3D impact;
        VLSightObstacle* obstacle = nullptr;
        // True means the step is free. The impact point and the obstacle are used only when the
        // grid reports a hit.
        if (mbIgnoreObstacles || mpGrid == nullptr || mpGrid->IsReachableImpact(p, next, impact, obstacle, kSolid)) {
            AppendFree(next);
            v.z = nextVz;
            p = next;
            continue;
        }
        VLpointTrajectory hit;
        hit.mptPoint = impact;
        hit.mbImpact = true;
        const uint16_t frames = ImpactFrames(p, impact, next);
        // An impact right at the start of the step would round to 0 ticks; here it is given at
        // least one.
        hit.muwFrames = frames < 1 ? 1 : frames;
        mlistTrajectory.push_back(hit);
        mptEnd = impact;
        VLpointTrajectory& last = mlistTrajectory.back();
        // Types marked for ground material have it recorded whatever it is; for the others only
        // water and holes count, and anything else is stored as kNoMaterial.
        if (physics.mbMaterial) {
            VLSectorMaterial* sector = nullptr;
            last.mulMaterial = DetermineMaterial(sector, obstacle, KXGeoPoint2D(impact.x, impact.y - impact.z));
            if (last.mulMaterial == kWater) {
                mbDrowned = true;
                return;
            }
            if (last.mulMaterial == kHole) {
                AddTrajectoryFallIntoHole(sector);
                return;
            }
        } else if (EndsInWaterOrHole(last, obstacle)) {
            return;
        }
        // Without bouncing the first solid impact ends the path, and the object rests there.
        ResolveLanding(impact, obstacle);
        return;
    }
}

void VLElementProjectile::ComputeBouncingPasses(const Physics& physics, KXGeoPoint3D p, KXGeoVector3D v) {
    const float twiceG = 2.0f * physics.mfGravity;
    // Surface of the last impact, 0 after a free step. Together with the remembered obstacle it
    // lets the next pass decide whether the object comes to rest.
    VLimpactType kind = 0;
    VLSightObstacle* remembered = nullptr;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const float nextVz = v.z + twiceG;
        // After a ground bounce the object rests if one pass of gravity uses up its rise. A net
        // hitting at -40 bounces to 4 and loses 9.612, so it stays; a wasp nest hitting at -30
        // bounces to 9.9, loses 8.01 and hops on.
        if ((kind == VLimpactTypeGround || p.z < 0.0f) && nextVz <= 0.0f) {
            ResolveLanding(p, remembered);
            return;
        }
        if (kind == VLimpactTypeTop) {
            const KXGeoVector3D normal = remembered != nullptr ? remembered->mplaneTop.GetNormal() : KXGeoVector3D();
            // On top of an obstacle the object rests when its velocity points into the surface or
            // is shorter than 5, which stops endless tiny hops.
            if (v * normal < 0.0f || v.Norm() < 5.0f) {
                ResolveLanding(p, remembered);
                return;
            }
        }
        const KXGeoPoint3D next = p + v * 2.0f;
        KXGeoPoint3D impact;
        KXGeoVector3D bounce;
        VLimpactType surface = 0;
        VLSightObstacle* obstacle = nullptr;
        if (mbIgnoreObstacles || mpGrid == nullptr ||
            mpGrid->IsReachableImpactBounce(p, next, impact, bounce, surface, obstacle, kSolid)) {
            AppendFree(next);
            v.z = nextVz;
            p = next;
            kind = 0;
            continue;
        }
        VLpointTrajectory hit;
        hit.mptPoint = impact;
        hit.mbImpact = true;
        hit.muwFrames = ImpactFrames(p, impact, next);
        // The next pass starts from the impact; the rest of the cut step is dropped, and gravity
        // is not applied for it.
        p = impact;
        mlistTrajectory.push_back(hit);
        mptEnd = impact;
        if (EndsInWaterOrHole(mlistTrajectory.back(), obstacle)) {
            return;
        }
        // The obstacle's own damping multiplies the object's on walls and tops. The ground branch
        // uses the object's factors alone.
        const float eh = obstacle != nullptr ? obstacle->mfHorizontalBounce : 1.0f;
        const float ev = obstacle != nullptr ? obstacle->mfVerticalBounce : 1.0f;
        const float rv = physics.mfVertical;
        const float rh = physics.mfHorizontal;
        if (surface == VLimpactTypeGround) {
            v.z = -rv * v.z;
            v.x = rh * v.x;
            v.y = rh * v.y;
        } else if (surface == VLimpactTypeWall) {
            KXGeoVector2D n(bounce.x * GroundYScale, bounce.y);
            n = n.GetNormalized(1.0f);
            // Mirrors the velocity at the wall: v - 2(v·n)n. d is taken before v.x is overwritten,
            // since both components need the old velocity. With n = (1, 0), v.x = 20, a horizontal
            // factor of 0.3 and an undamped obstacle, d is -40 and v.x becomes -6. v.z is left
            // alone, so a wall does not stop a rise or fall.
            const float d = -2.0f * (v.x * n.x + v.y * n.y);
            v.x = eh * rh * (v.x + d * n.x);
            v.y = eh * rh * (v.y + d * n.y) * MapYScale;
        } else {
            KXGeoVector3D n(bounce.x * GroundYScale, bounce.y, bounce.z * GroundYScale);
            n = n * (1.0f / n.Norm());
            // The same mirroring in three dimensions, so a sloping top can turn a fall into
            // sideways movement; z has its own damping factors.
            const float d = -2.0f * (v * n);
            v.x = eh * rh * (v.x + d * n.x);
            v.y = eh * MapYScale * rh * (v.y + d * n.y);
            v.z = ev * rv * (v.z + d * n.z);
        }
        kind = surface;
        remembered = obstacle;
    }
}

void VLElementProjectile::ResolveLanding(const KXGeoPoint3D& point, VLSightObstacle* obstacle) {
    VLSpriteInterface& sprite = *mpSprite;
    if (obstacle != nullptr) {
        sprite.SetObstacle(obstacle);
        // On an obstacle that is not a floor the object keeps that obstacle but gets no sector or
        // layer.
        if (!obstacle->IsOfType(VLsightObstacleTypeFloor)) {
            return;
        }
    }
    const uint16_t layer = obstacle != nullptr ? obstacle->musLayer : 0;
    if (mpGrid == nullptr) {
        return;
    }
    const float fx = std::trunc(point.x);
    const float fy = std::trunc(point.y - point.z);
    const float width = 64.0f * mpGrid->GetWidth();
    const float height = 64.0f * (mpGrid->GetRows() - VLFastFindGrid::kSpareRows);
    // Written as a negated range so that a NaN coordinate is refused too. The blocks are 64 wide
    // and high, and the spare rows do not count as map.
    if (!(fx >= 0.0f && fx < width && fy >= 0.0f && fy < height)) {
        return;
    }
    const KXGeoPoint2D map(fx, fy);
    const VLgridBlock* block = mpGrid->GetBlockAt(map, layer);
    if (block == nullptr) {
        return;
    }
    for (VLSector* sector : block->mSectors) {
        if (!sector->mbActive || !sector->IsOfType(VLsectorTypeMotion) || !Holds(sector, map)) {
            continue;
        }
        // One motion sector here that is not walkable is enough to leave the object without a
        // sector, even if a walkable one was found before it. Otherwise the last walkable one
        // holding the point wins.
        if (!sector->IsOfType(VLsectorTypeWalkable)) {
            sprite.mpSector = nullptr;
            break;
        }
        sprite.mpSector = sector;
    }
    // Without a sector the layer stays as ComputeTrajectory set it, at kNoLayer.
    if (sprite.mpSector != nullptr) {
        sprite.musLayer = layer;
    }
}

VLmaterial VLElementProjectile::DetermineMaterial(VLSectorMaterial*& sector, VLSightObstacle* obstacle,
                                                  const KXGeoPoint2D& point) const {
    // Stays null unless a material sector decides the answer. A material taken from the obstacle
    // itself or from the grid's default has no outline, so a fall into it gets no rim point.
    sector = nullptr;
    if (obstacle != nullptr) {
        // A patch on the obstacle overrides the obstacle's own material; the first that holds the
        // point wins.
        for (int32_t i = 0; i < obstacle->mlistMaterials.GetSize(); ++i) {
            VLSectorMaterial* material = obstacle->mlistMaterials[i];
            if (Holds(material, point)) {
                sector = material;
                return material->mulMaterial;
            }
        }
        return obstacle->mulMaterial;
    }
    if (mpGrid == nullptr) {
        return kNoMaterial;
    }
    const VLgridBlock* block = mpGrid->GetBlockAt(point, 0);
    if (block != nullptr) {
        for (VLSector* candidate : block->mSectors) {
            // The block lists sectors of several kinds, so the cast picks out those that carry a
            // material.
            auto* material = dynamic_cast<VLSectorMaterial*>(candidate);
            if (material != nullptr && candidate->mbActive && candidate->IsOfType(VLsectorTypeMaterial) &&
                Holds(material, point)) {
                sector = material;
                return material->mulMaterial;
            }
        }
    }
    return mpGrid->GetDefaultMaterial();
}

VLmaterial VLElementProjectile::DetermineWaterHole(VLSectorMaterial*& sector, VLSightObstacle* obstacle,
                                                   const KXGeoPoint2D& point) const {
    sector = nullptr;
    const auto isWet = [](const VLSectorMaterial* material) {
        return material->mulMaterial == kWater || material->mulMaterial == kHole;
    };
    if (obstacle != nullptr) {
        // On an obstacle that is water itself, a patch holding the point covers the water there,
        // whatever its material, and the point counts as dry.
        if (obstacle->mulMaterial == kWater) {
            for (int32_t i = 0; i < obstacle->mlistMaterials.GetSize(); ++i) {
                if (Holds(obstacle->mlistMaterials[i], point)) {
                    return kNoMaterial;
                }
            }
            return kWater;
        }
        for (int32_t i = 0; i < obstacle->mlistMaterials.GetSize(); ++i) {
            VLSectorMaterial* material = obstacle->mlistMaterials[i];
            // Patches of other materials are passed over, so water or a hole is found even under
            // an overlapping dry patch, unlike in DetermineMaterial, where the first patch
            // decides.
            if (isWet(material) && Holds(material, point)) {
                sector = material;
                return material->mulMaterial;
            }
        }
        return kNoMaterial;
    }
    const VLgridBlock* block = mpGrid != nullptr ? mpGrid->GetBlockAt(point, 0) : nullptr;
    if (block == nullptr) {
        return kNoMaterial;
    }
    for (VLSector* candidate : block->mSectors) {
        auto* material = dynamic_cast<VLSectorMaterial*>(candidate);
        if (material != nullptr && candidate->mbActive && candidate->IsOfType(VLsectorTypeMaterial) &&
            isWet(material) && Holds(material, point)) {
            sector = material;
            return material->mulMaterial;
        }
    }
    // The grid's default material is not consulted here, again unlike DetermineMaterial.
    return kNoMaterial;
}

void VLElementProjectile::AddTrajectoryFallIntoHole(VLSectorMaterial* hole) {
    mbFellIntoHole = true;
    const size_t count = mlistTrajectory.size();
    // The direction of the fall needs two listed points. As the start is not listed, a path that
    // hits the hole in its first step gets the flag but no rim point.
    if (count < 2 || hole == nullptr) {
        return;
    }
    const VLpointTrajectory& last = mlistTrajectory[count - 1];
    const VLpointTrajectory& before = mlistTrajectory[count - 2];
    const KXGeoPoint2D mL(last.mptPoint.x, last.mptPoint.y - last.mptPoint.z);
    const KXGeoPoint2D mP(before.mptPoint.x, before.mptPoint.y - before.mptPoint.z);
    const KXGeoVector2D way(mP, mL);
    const float wayLength = way.Norm(1.0f);
    // Equal map points give no line to cross: the path ends where it is.
    if (wayLength == 0.0f) {
        return;
    }
    // Map y grows downwards. The crossing sought is the nearest one below the impact, at most 2000
    // away in y.
    float bestY = mL.y + 2000.0f;
    bool found = false;
    KXGeoPoint2D best;
    const uint32_t vertices = hole->Size();
    // Every edge, the closing one from the last vertex to the first included.
    for (uint32_t i = 0; i < vertices; ++i) {
        const KXGeoPoint2D a = hole->Get(i);
        const KXGeoPoint2D b = hole->Get((i + 1) % vertices);
        const KXGeoVector2D edge(a, b);
        const float denominator = way.x * edge.y - way.y * edge.x;
        if (denominator == 0.0f) {
            continue;  // parallel: no single crossing
        }
        // The line through mL along `way` meets the edge a + s (b - a), s in [0, 1].
        const float s = ((a.x - mL.x) * way.y - (a.y - mL.y) * way.x) / denominator;
        if (s < 0.0f || s > 1.0f) {
            continue;
        }
        // Example: last point (100, 100), way (10, 10), edge from (90, 150) to (190, 150). The
        // denominator is -1000 and s is 0.6, so the crossing is (150, 150), which lies below the
        // last point and is accepted.
        const KXGeoPoint2D crossing(a.x + s * edge.x, a.y + s * edge.y);
        if (crossing.y > mL.y && crossing.y < bestY) {
            bestY = crossing.y;
            best = crossing;
            found = true;
        }
    }
    if (!found) {
        return;
    }
    VLpointTrajectory rim;
    // Keeps the impact's height and adds it to y, so that y - z gives the crossing's map point
    // again.
    rim.mptPoint = KXGeoPoint3D(best.x, best.y + last.mptPoint.z, last.mptPoint.z);
    const float distance = KXGeoVector2D(mL, best).Norm(1.0f);
    // Continues at the speed of the last step: a distance five times as long takes five times its
    // ticks. This reads `last` before push_back, which may invalidate it.
    rim.muwFrames = KXFloatToInt<uint16_t>(distance * static_cast<float>(last.muwFrames) / wayLength);
    mlistTrajectory.push_back(rim);
}

void VLElementProjectile::ComputeTrajectoryJump(const KXGeoPoint3D& from, const KXGeoPoint3D& to) {
    mlistTrajectory.clear();
    mptStart = from;
    const KXGeoVector3D way(from, to);
    // Apex 0.5 is passed by the first pass of 11.214, so n is 2 and the jump takes three passes.
    KXGeoVector3D v = ComputeInitialThrowVelocity(way, 0.5f, 0.7f, 0, nullptr);
    KXGeoPoint3D p = from;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // 11.214 is twice 0.7 times 8.01, matching the factor given above; changing one alone
        // would make the jump miss.
        const float nextVz = v.z - 11.214f;
        if (p.z < 0.0f && nextVz <= 0.0f) {
            return;
        }
        VLpointTrajectory point;
        point.mptPoint = p + v * 2.0f;
        // The product turns from negative to 0 once the point is level with the goal or beyond it,
        // and the point is then set exactly on the goal. For a way of (60, 0, 0) the points are at
        // x 20, 40 and 60 with products -2400, -1200 and 0, so the third ends the path.
        if (way * KXGeoVector3D(to, point.mptPoint) > -0.1f) {
            point.mptPoint = to;
            mlistTrajectory.push_back(point);
            return;
        }
        mlistTrajectory.push_back(point);
        v.z = nextVz;
        p = point.mptPoint;
    }
}

void VLElementProjectile::ComputeListeningDisplay(const KXGeoPoint2D& centre, const KXGeoVector2D& direction) {
    mlistTrajectory.clear();
    float angle = 0.0f;
    if (direction.x != 0.0f || direction.y != 0.0f) {
        const KXGeoVector2D ground(direction.x, direction.y * GroundYScale);
        // With a direction the fan runs half a radian to either side of the negated ground angle;
        // without one it runs from 0 to 1 radian.
        angle = -0.5f - std::atan2(ground.y, ground.x);
    }
    mptStart = KXGeoPoint3D(centre.x, centre.y, 0.0f);
    for (int i = 0; i < 8; ++i) {
        // Eight points in steps of a seventh span exactly one radian, on an ellipse that is
        // flatter in y.
        const float a = angle + static_cast<float>(i) / 7.0f;
        VLpointTrajectory point;
        point.mptPoint = KXGeoPoint3D(centre.x + 750.0f * std::cos(a), centre.y + 430.18234f * std::sin(a), 0.0f);
        mlistTrajectory.push_back(point);
    }
    VLpointTrajectory closing;
    // The centre is both start and last point, which closes the outline.
    closing.mptPoint = mptStart;
    mlistTrajectory.push_back(closing);
}

void VLElementProjectile::CopyTrajectory(const VLElementProjectile* other) {
    mlistTrajectory = other->mlistTrajectory;
    mptStart = other->mptStart;
    mposThrow = other->mposThrow;
    mswFramesLeft = other->mswFramesLeft;
    mbDrowned = other->mbDrowned;
    mpThrower = other->mpThrower;
}

KXGeoPoint3D VLElementProjectile::GetAimPoint(VLElement* element) {
    KXGeoPoint3D aim = element->mpSprite->mvPosition3D;
    // Humans are aimed at by their belt point and targets by their centre; anything else keeps its
    // sprite position.
    if (const VLHumanInterface* human = AsHuman(element)) {
        human->ComputeBeltPoint(aim);
    } else if (const auto* target = dynamic_cast<const VLElementTarget*>(element)) {
        aim = target->GetCenter();
    }
    return aim;
}

bool VLElementProjectile::WillHit(VLElement* element) const {
    const KXGeoPoint3D aim = GetAimPoint(element);
    if (mlistTrajectory.size() < 2) {
        return false;
    }
    // Testing starts at the first listed point, so the step from mptStart to it is not examined.
    KXGeoPoint3D a = mlistTrajectory.front().mptPoint;
    for (size_t i = 1; i < mlistTrajectory.size(); ++i) {
        const KXGeoPoint3D& b = mlistTrajectory[i].mptPoint;
        // A segment hits when the aim is nearer to its start than its end is and lies within 15 of
        // its line. From (0, 0, 0) to (50, 0, 0), an aim at (30, 10, 0) is 31.6 from the start and
        // 10 from the line: a hit. One at (60, 0, 0) is too far along and is left to the next
        // segment.
        if ((KXGeoVector3D(a, b)).Norm() > (KXGeoVector3D(a, aim)).Norm() && (aim.DistanceVectorToLine(a, b)).Norm() <= 15.0f) {
            return true;
        }
        a = b;
    }
    return false;
}

uint32_t VLElementProjectile::ComputeNumberOfFramesLeft() const {
    uint32_t frames = 0;
    // Adds up the whole list, however much has been flown, since mswFramesLeft is not considered;
    // an empty path gives 0.
    for (const VLpointTrajectory& point : mlistTrajectory) {
        frames += point.muwFrames;
    }
    return frames;
}
