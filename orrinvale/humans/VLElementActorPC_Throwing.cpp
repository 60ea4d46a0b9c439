// What a playable character throws: apples and slingshot stones at an element, purses, wasp nests
// and nets at a point of the map. Each throw leaves the hand on a ballistic path computed at
// once, joins the world and spends one piece of the action's ammunition. Also the throwing range
// and the lowest apex an apex sector allows over the way.
#include <cmath>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElementApple.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementStone.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXListUnique.h"

using namespace pcorders;

namespace {

// The throwing ranges, and how much farther a throw downwards reaches per unit of drop.
constexpr float kLongRange = 345.9f;
constexpr float kStoneRange = 230.6f;
// An angle in radians: its tangent is about 0.1003, so a throw gains roughly one unit of reach per
// ten units of drop.
constexpr float kDownwardSlope = 0.1f;
// The map's y seen at its tilt, for the range.
constexpr float kRangeYScale = 1.33f;
// The grid gives its width and rows in cells; this converts them to map units.
constexpr float kCellSize = 64.0f;

// How a throw leaves the hand: apex, gravity factor, frames (0: from the apex).
struct ThrowArc {
    float mfApex;
    float mfGravity;
    uint16_t muwFrames;
};
constexpr ThrowArc kAppleLaunch{15.0f, 0.8f, 0};
constexpr ThrowArc kStoneLaunch{0.001f, 0.1f, 1};
// IsPurseLanding simulates the same arc from its own constants, so apex and gravity have to be
// changed in both places or the check follows another flight than the throw.
constexpr ThrowArc kPurseLaunch{15.0f, 0.2f, 0};
constexpr ThrowArc kWaspNestLaunch{50.0f, 0.5f, 0};
constexpr ThrowArc kNetLaunch{30.0f, 0.6f, 0};

// Where a throw at an element aims: a non-player human's eyes, a script target's centre, else the
// element's 3-D position.
KXGeoPoint3D AimPoint(VLElement* element) {
    // The position stands as the answer unless one of the branches overwrites it, which also
    // covers an NPC without a human actor.
    KXGeoPoint3D aim = element->mpSprite->mvPosition3D;
    if (IsNPC(element)) {
        if (const VLElementActorHuman* human = AsHumanActor(element)) human->ComputeEyesPoint(aim, VLposture(0));
    } else if (const auto* target = dynamic_cast<const VLElementTarget*>(element)) {
        aim = target->GetCenter();
    }
    return aim;
}

}  // namespace

// The common end of every throw. The caller has already created the projectile; here it gets its
// quantity and flight, joins the engine's elements and costs one piece of ammunition. The steps
// build on each other: the velocity needs the hand point, the trajectory needs the velocity, and
// the projectile is complete before it is added.
void VLElementActorPC::Throw(VLElementProjectile* projectile, VLaction ammunition, const KXGeoPoint3D& aim,
                             float apex, float gravity, uint16_t frames, VLElement* lead) {
    KXGeoPoint3D hand;
    ComputeHandPoint(hand, kPostureHand);
    projectile->SetQuantity(1);
    // Only an NPC is passed on as the leader of the velocity computation; throws at a point, and
    // at scenery, pass null.
    const VLElementActor* leader = IsNPC(lead) ? AsActor(lead) : nullptr;
    const KXGeoVector3D velocity =
        VLElementProjectile::ComputeInitialThrowVelocity(KXGeoVector3D(hand, aim), apex, gravity, frames, leader);
    projectile->ComputeTrajectory(hand, velocity);
    // The net's own setup follows ComputeTrajectory, once the flight has been computed.
    if (auto* net = dynamic_cast<VLElementNet*>(projectile)) net->InitializeTrajectory();
    projectile->Hourglass();
    // Records where the thrower stands, not the hand point from which the flight starts.
    mpSprite->GetPosition(projectile->mposThrow);
    if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->AddElement(projectile, false, true);
    DecreaseAmmoAmount(ammunition, 1, true);
}

// A null element returns before anything is created, so no ammunition is spent. The element serves
// twice, as the point to aim at and as the possible leader.
void VLElementActorPC::ThrowAppleAt(VLElement* element) {
    if (element == nullptr) return;
    auto* apple = new VLElementApple(this);
    apple->Create(true);
    Throw(apple, VLaction(11), AimPoint(element), kAppleLaunch.mfApex, kAppleLaunch.mfGravity, kAppleLaunch.muwFrames, element);
}

// Works as the apple throw does, but with the nearly flat stone arc and the ammunition of action
// 5.
void VLElementActorPC::ThrowStoneAt(VLElement* element) {
    if (element == nullptr) return;
    auto* stone = new VLElementStone(this);
    stone->Create(true);
    Throw(stone, VLaction(5), AimPoint(element), kStoneLaunch.mfApex, kStoneLaunch.mfGravity, kStoneLaunch.muwFrames, element);
}

// A purse costs twice: one piece of action 4's ammunition in Throw, then kPurseCost from the
// campaign's money. Neither is checked here; the validity test of command 90 looks at both
// beforehand.
void VLElementActorPC::ThrowPurseAt(const KXGeoPoint3D& point) {
    auto* purse = new VLElementPurse(this);
    purse->Create(true);
    purse->muwCoins = VLElementPurse::kCoins;
    Throw(purse, VLaction(4), point, kPurseLaunch.mfApex, kPurseLaunch.mfGravity, kPurseLaunch.muwFrames, nullptr);
    if (VLCampaignInterface::mpInstance != nullptr) VLCampaignInterface::mpInstance->AddValue(kMoney, -kPurseCost);
}

// The nest is created without its thrower, unlike the apple, the stone and the purse.
void VLElementActorPC::ThrowWaspNestAt(const KXGeoPoint3D& point) {
    auto* nest = new VLElementWaspNest();
    nest->Create(true);
    Throw(nest, VLaction(19), point, kWaspNestLaunch.mfApex, kWaspNestLaunch.mfGravity, kWaspNestLaunch.muwFrames, nullptr);
}

void VLElementActorPC::ThrowNetAt(const KXGeoPoint3D& point) {
    auto* net = new VLElementNet(nullptr);
    net->Create(true);
    Throw(net, VLaction(17), point, kNetLaunch.mfApex, kNetLaunch.mfGravity, kNetLaunch.muwFrames, nullptr);
}

// With a target, point is an output: it receives the aim point, and what the caller put there is
// lost. Without one, point is the input and stays unchanged.
bool VLElementActorPC::IsInRangeForProjectile(VLobjectType type, KXGeoPoint3D& point, VLElement* target) const {
    if (target != nullptr) {
        if (const VLElementActorHuman* human = IsHuman(target) ? AsHumanActor(target) : nullptr) {
            human->ComputeEyesPoint(point, VLposture(0));
        } else if (const auto* scripted = dynamic_cast<const VLElementTarget*>(target)) {
            point = scripted->GetCenter();
        } else {
            point = target->mpSprite->mvPosition3D;
        }
    }
    float range = 0.0f;
    switch (type) {
    // The validity check passes 4 for the apple, 7 for the purse, 9 for the net and 11 for the
    // wasp nest; the stone is 6. Other types are never in range.
    case 4: case 7: case 9: case 11: range = kLongRange; break;
    case 6: range = kStoneRange; break;
    default: return false;
    }
    KXGeoPoint3D hand;
    ComputeHandPoint(hand, kPostureHand);
    const float dx = point.x - hand.x;
    const float dy = (point.y - hand.y) * kRangeYScale;
    const float dz = hand.z - point.z;
    // For a point below the hand only the ground distance counts: a drop of 100 stretches 345.9 to
    // about 355.9. A point level or higher must lie in a sphere, so 100 above the hand leaves
    // about 331 on the ground.
    if (dz > 0.0f) {
        const float reach = range + dz * std::tan(kDownwardSlope);
        return dx * dx + dy * dy < reach * reach;
    }
    return dx * dx + dy * dy + dz * dz < range * range;
}

// Looks at two places only, the thrower's own position and the given point, and does not sample
// the way between them. It answers 0 without a grid and also when neither place lies in an apex
// sector, so callers cannot tell these cases from a height of 0.
float VLElementActorPC::GetMaxThrowingApexHeight(const KXGeoPoint2D& point) const {
    const VLFastFindGrid* grid = mpGrid;
    if (grid == nullptr) return 0.0f;
    const uint16_t layer = mpSprite->musLayer;
    bool found = false;
    float lowest = 0.0f;
    KXListUnique<VLSector*> sectors;
    const auto keep = [&](const KXGeoPoint2D& at) {
        uint32_t cell = 0;
        if (!VLPositionInterface::GetGridCell(*grid, at, layer, cell)) return;
        // Both calls share the list, so it is emptied to keep the first cell's sectors out of the
        // second search.
        sectors.Destroy();
        grid->GetSectors(sectors, cell, VLsectorTypeApex);
        for (int32_t i = 0; i < sectors.GetSize(); ++i) {
            const auto* apex = dynamic_cast<const VLSectorScript*>(sectors[i]);
            // A cell's sectors need not cover the point, so the box rules out most cheaply before
            // the exact test.
            if (apex == nullptr || !apex->mbox.IsInside(at) || !apex->IsInside(at)) continue;
            // The found flag lets the first height replace the initial 0, which no positive height
            // would undercut. Heights 80 and then 60 give 60.
            if (!found || apex->mfApexHeight < lowest) lowest = apex->mfApexHeight;
            found = true;
        }
    };
    keep(mpSprite->mpointMap);
    // The point comes from the caller and may lie off the map: with 10 columns, x must be below
    // 640. The layer used for it is still the thrower's.
    if (point.x >= 0.0f && point.y >= 0.0f && point.x < grid->GetWidth() * kCellSize &&
        point.y < grid->GetRows() * kCellSize) {
        keep(point);
    }
    return lowest;
}
