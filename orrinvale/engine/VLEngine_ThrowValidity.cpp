// Throw validity: the flight the first selected character's throw would take, computed into the
// preview projectile while the player points at a target, and whether the throw is possible.
#include <algorithm>
#include <cmath>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr uint16_t kNoLayer = 0xFFFF;
// The throw is computed once the mouse has rested this many frames.
constexpr uint32_t kStillFramesForPreview = 2;
constexpr VLposture kStanding = VLposture(1);

// How each thrown item leaves the hand and flies: the hand's animation, the apex, the gravity
// factor and the frames of the throw velocity.
struct ThrowRow {
    VLobjectType meType;
    VLanimation meHandAnimation;
    float mfApex;
    float mfGravity;
    uint16_t muwFrames;
};
constexpr ThrowRow kThrows[] = {
    {VLElementProjectile::kApple, VLanimation(218), 15.0f, 0.8f, 0},
    {VLElementProjectile::kStone, VLanimation(220), 0.001f, 0.1f, 1},
    {VLElementProjectile::kPurse, VLanimation(124), 15.0f, 0.2f, 0},
    {VLElementProjectile::kNet, VLanimation(168), 30.0f, 0.6f, 0},
    {VLElementProjectile::kWaspNest, VLanimation(243), 50.0f, 0.5f, 0},
};

const ThrowRow* FindThrow(VLobjectType type) {
    for (const ThrowRow& row : kThrows) {
        if (row.meType == type) {
            return &row;
        }
    }
    return nullptr;
}

// The 16-direction facing from the thrower's 3-D position to the point, on the tilted map.
int16_t FacingTowards(const VLElement& thrower, const KXGeoPoint3D& point) {
    const KXGeoPoint3D& from = thrower.mpSprite->mvPosition3D;
    return KXGeoVector2D(point.x - from.x, point.y - from.y).GetSector0to15(MapYScale);
}

// A jump line's middle raised by the mean of its two end heights (on y and as the height).
KXGeoPoint3D RaisedMiddle(const VLLineJump& line) {
    const KXGeoPoint2D middle = line.GetMiddle();
    const float height = (line.mfStartHeight + line.mfEndHeight) * 0.5f;
    return KXGeoPoint3D(middle.x, middle.y + height, height);
}


}  // namespace

bool VLEngine::IsValidTrajectory(const KXGeoPoint2D& point, const KXGeoPoint3D& target, VLElement* targetElement) {
    // A recorded throw is checked when it is replayed.
    if (mpMessenger != nullptr && mpMessenger->IsRecordingQuickAction()) {
        mbValidTrajectory = true;
        return true;
    }
    if (mpMessenger == nullptr || mpMessenger->GetStillFrames() < kStillFramesForPreview) {
        mbValidTrajectory = false;
        return false;
    }
    if (mbValidTrajectory) {
        return true;
    }
    VLElementProjectile& preview = *mpTrajectoryProjectile;
    preview.ClearTrajectory();
    mbTrajectoryCrumpled = false;
    VLElementActorHuman* thrower =
        mlistSelectedPCs.GetSize() > 0 ? dynamic_cast<VLElementActorHuman*>(mlistSelectedPCs[0]->GetElement()) : nullptr;
    if (thrower == nullptr) {
        mbValidTrajectory = false;
        return false;
    }
    bool valid = false;
    const VLobjectType type = preview.mObjectType;
    if (type == VLElementProjectile::kJump) {
        auto* zone = mpMouseSector != nullptr && mpMouseSector->IsOfType(VLsectorTypeJump)
                         ? dynamic_cast<VLSectorJump*>(mpMouseSector)
                         : nullptr;
        const VLLineJump* line = zone != nullptr ? IsJumpable(zone, point) : nullptr;
        if (line != nullptr && line->mpOpposite != nullptr) {
            preview.ComputeTrajectoryJump(RaisedMiddle(*line), RaisedMiddle(*line->mpOpposite));
            preview.mpSprite->musLayer = muwMouseLayer;
            valid = true;
        }
    } else if (type == VLElementProjectile::kArrow) {
        const KXGeoPoint3D aim = targetElement != nullptr ? VLElementProjectile::GetAimPoint(targetElement) : target;
        KXGeoPoint3D bow;
        thrower->ComputeBowPoint(bow, VLBow::ShootLong, FacingTowards(*thrower, aim));
        // A long shot, made only to be looked at.
        VLElementArrow arrow(thrower, nullptr);
        arrow.mbFlatShot = false;
        arrow.mbIgnoreObstacles = mbBandManForest && targetElement != nullptr && AsHuman(targetElement) == nullptr;
        const KXGeoVector3D way(bow, aim);
        const float apex = std::max(std::sqrt(way * way) / 10.0f, 1.0f);
        const VLElementActor* lead = targetElement != nullptr ? AsActor(targetElement) : nullptr;
        arrow.ComputeTrajectory(bow, VLElementProjectile::ComputeInitialThrowVelocity(way, apex, 0.9f, 0, lead));
        if (targetElement == nullptr || !arrow.WillHit(targetElement)) {
            mbTrajectoryCrumpled = true;
            preview.CopyTrajectory(&arrow);
            preview.mpSprite->musLayer = arrow.mpSprite->musLayer;
        }
        valid = true;
    } else if (const ThrowRow* row = FindThrow(type)) {
        // An element aimed at is aimed at where items hit it (a stone: a non-player human's eyes,
        // leading him); the ground point otherwise.
        KXGeoPoint3D aim = targetElement != nullptr ? VLElementProjectile::GetAimPoint(targetElement) : target;
        const VLElementActor* lead = nullptr;
        if (type == VLElementProjectile::kStone && (targetElement != nullptr && targetElement->IsNPC())) {
            AsHuman(targetElement)->ComputeEyesPoint(aim, VLposture(0));
            lead = AsActor(targetElement);
        }
        KXGeoPoint3D hand;
        thrower->ComputeHandPoint(hand, FacingTowards(*thrower, aim), row->meHandAnimation, kStanding);
        const KXGeoVector3D velocity = VLElementProjectile::ComputeInitialThrowVelocity(
            KXGeoVector3D(hand, aim), row->mfApex, row->mfGravity, row->muwFrames, lead);
        const bool lenient =
            VLActiveProfileInterface::mpInstance != nullptr && VLActiveProfileInterface::mpInstance->GetDifficulty() == 0;
        if (type == VLElementProjectile::kNet && lenient) {
            // The easiest difficulty shows whether the net would spread where it lands.
            VLElementNet net;
            net.ComputeTrajectory(hand, velocity);
            net.InitializeTrajectory();
            mbTrajectoryCrumpled = net.mbCrumpled;
            preview.CopyTrajectory(&net);
            preview.mpSprite->musLayer = net.mpSprite->musLayer;
        } else {
            preview.ComputeTrajectory(hand, velocity);
        }
        valid = type != VLElementProjectile::kPurse || preview.mpSprite->musLayer != kNoLayer;
    }
    mbValidTrajectory = valid;
    return valid;
}
