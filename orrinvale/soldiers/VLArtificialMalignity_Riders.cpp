// The soldier brain of a rider: he never fights on foot but charges. He picks an adversary he can
// pass at lance distance without riding down a friend, gallops along the line that grazes him at
// 40 and carries on 80 beyond, rides off to turn, and charges again.
#include <cmath>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"

namespace {

// The charge: the target is grazed at this distance, and the rider rides on this far past him.
constexpr float kGraze = 40.0f;
constexpr float kRideOn = 80.0f;
// The strip beside the last stretch before the grazing point that must be free of friends.
constexpr float kStripLength = 80.0f;
constexpr float kStripWidth = 65.0f;
// The gallop to the charge line and the charge past the target.
constexpr uint16_t kApproachFlags = 16385;
constexpr uint16_t kPassingFlags = 49153;
// A tied human.
constexpr uint32_t kTied = 18;
// The turning goal: from 500 down to 20 in steps of 10.
constexpr float kFarthestTurn = 500.0f;
constexpr float kNearestTurn = 10.0f;

}  // namespace

bool VLArtificialMalignity::MaybeMakeRiderAttack() {
    VLElementActorSoldier& soldier = Soldier();
    VLposition destination;
    bool passing = false;
    VLElementActorHuman* target = mpPrimaryTarget;
    if (target == nullptr || target->IsDead() || target->mbUnconscious ||
        target->mpSprite->mulPosture == VLposture(kTied) || !GetGoodRiderAttackDestination(target, destination, passing)) {
        VLElementActorHuman* skipped = target;
        target = nullptr;
        for (int32_t i = 0; i < mlistThem.GetSize() && target == nullptr; ++i) {
            VLElementActorHuman* adversary = mlistThem[i];
            if (adversary != skipped && GetGoodRiderAttackDestination(adversary, destination, passing)) target = adversary;
        }
        if (target == nullptr) return false;
        mpPrimaryTarget = target;
    }
    mEventPosition = Position(target, true);
    soldier.Focus(target);
    if (passing) {
        soldier.Unfocus();
        Say(REMARK_A_L_ASSAUT, 0);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_PASSING);
        GoTo(destination, kPassingFlags, 1.0f);
    } else {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING);
        GoTo(destination, kApproachFlags, 1.0f);
    }
    return true;
}

bool VLArtificialMalignity::GetGoodRiderAttackDestination(VLElementActorHuman* target, VLposition& destination,
                                                          bool& passing) {
    VLElementActorSoldier& soldier = Soldier();
    if (target == nullptr) return false;
    const KXGeoPoint2D rider = soldier.mpSprite->mpointMap;
    KXGeoVector2D d = target->mpSprite->mpointMap - rider;
    d.y *= GroundYScale;
    KXGeoVector2D facing;
    facing.SetSector0to15(static_cast<uint8_t>(soldier.mpSprite->musDirection & 0xFF), 1.0f);
    if (facing * d < 0.0f) return false;
    const float length = d.Norm(1.0f);
    // At 40 or nearer there is no line that grazes him (at exactly 40 the tangent has no length).
    if (length <= kGraze) return false;
    const float c = std::sqrt(1.0f - kGraze * kGraze / (length * length));
    KXGeoVector2D w = d + d.GetNormal(false, 1.0f).GetNormalized(1.0f) * (kGraze / c);
    w = w.GetNormalized(1.0f) * (c * length);
    w.y *= MapYScale;
    const KXGeoVector2D u = w.GetNormalized(1.0f);
    const KXGeoPoint2D end = rider + w + u * kRideOn;
    const uint16_t layer = soldier.mpSprite->musLayer;
    if (!CanWalkStraight(rider, end, layer)) return false;
    float m = w.Norm(1.0f);
    while (m > kStripLength) m -= kStripLength;
    const KXGeoVector2D s = u.GetNormal(true, MapYScale);
    const KXGeoPoint2D q = rider + w - u * m;
    KXGeoPolygon2DList strip;
    strip.AddLast(q);
    strip.AddLast(q + u * kStripLength);
    strip.AddLast(q + u * kStripLength + s * kStripWidth);
    strip.AddLast(q + s * kStripWidth);
    if (IsAnyFriendInThisPolygon(strip, layer)) return false;
    destination = VLposition{end.x, end.y, soldier.mpSprite->mpSector, layer};
    passing = w.SquareNorm(1.0f) < kRideOn * kRideOn;
    return true;
}

bool VLArtificialMalignity::IsAnyFriendInThisPolygon(const KXGeoPolygon2DList& polygon, uint16_t layer) {
    VLElementActorSoldier& soldier = Soldier();
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return false;
    const KXArray<VLHumanInterface*>& humans = engine->marrayHumansByCamp[Camp() & 1];
    for (int32_t i = 0; i < humans.GetSize(); ++i) {
        VLElementActorHuman* human = AsHumanActor(humans[i]->GetElement());
        if (human == nullptr || human == &soldier || human->mpSprite->musLayer != layer) continue;
        if (human->IsDead() || human->mbUnconscious) continue;
        if (polygon.IsInside(human->mpSprite->mpointMap)) return true;
    }
    return false;
}

bool VLArtificialMalignity::GetGoodRiderReattackGoal(VLposition& goal) {
    VLElementActorSoldier& soldier = Soldier();
    const KXGeoPoint2D rider = soldier.mpSprite->mpointMap;
    const uint16_t layer = soldier.mpSprite->musLayer;
    const uint8_t facing = static_cast<uint8_t>(soldier.mpSprite->musDirection & 15);
    static constexpr int8_t kTurns[] = {0, 1, -1};
    for (float distance = kFarthestTurn; distance > kNearestTurn; distance -= 10.0f) {
        for (const int8_t turn : kTurns) {
            KXGeoVector2D direction;
            direction.SetSector0to15(static_cast<uint8_t>((facing + turn) & 15), MapYScale);
            const KXGeoPoint2D there = rider + direction * distance;
            goal = PlaceOnLayer(there, layer);
            if (CanWalkStraight(rider, there, layer)) return true;
        }
    }
    return false;
}

void VLArtificialMalignity::RiderReattack() {
    ReinitializeThemList();
    if (mlistThem.GetSize() > 0) {
        BattleDecisions();
        return;
    }
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RIDER_CHARGING_APPROACHING_BLINDLY);
    GoTo(mEventPosition, GoRun, 1.0f);
}
