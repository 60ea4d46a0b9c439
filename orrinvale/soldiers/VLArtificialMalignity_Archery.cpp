// The soldier brain's archery: the shot, the choice of whom to shoot at (the nearest in range,
// sparing the enemies other archers already aim at, never through a friend), whether an enemy
// stands too near to shoot, where to step back to, and the archery zones: which zone and shooting
// point to take, the walk along the zone's path, and holding a point and a place in a zone.
#include <cmath>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Shooting with the bow.
constexpr VLcommand kShoot = VLcommand(35);
// Each archer already aiming at an enemy makes him this much dearer.
constexpr float kAimPenalty = 10000.0f;
// A friend within this angle of the line of fire blocks it.
constexpr float kLineOfFire = 0.25f;
constexpr float kTwoPi = 6.2831855f;
// A point in another sector than the archer's costs this much more.
constexpr uint32_t kOtherSectorCost = 10000;

bool IsAiming(VLsubstate substate) { return substate >= 176 && substate <= 178; }

// The nearest an archer may stand to an enemy, by where he stands from the enemy's facing (the
// relative sector, 0 straight ahead) and the enemy's gait.
float TooNearRadius(uint8_t relative, uint32_t actionState) {
    // Rows: straight ahead, one sector aside, two aside, three or four aside, behind.
    static constexpr float kRadii[5][3] = {
        // walking, running, other
        {250.0f, 300.0f, 150.0f},
        {150.0f, 250.0f, 100.0f},
        {150.0f, 180.0f, 100.0f},
        {100.0f, 100.0f, 100.0f},
        {80.0f, 80.0f, 80.0f},
    };
    const uint8_t aside = relative <= 8 ? relative : static_cast<uint8_t>(16 - relative);
    const int row = aside >= 5 ? 4 : (aside >= 3 ? 3 : aside);
    int column = 2;
    if (actionState == 2 || actionState == 8 || actionState == 14) column = 0;
    if (actionState == 3 || actionState == 9) column = 1;
    return kRadii[row][column];
}

}  // namespace

// The shot and the target ----------------------------------------------------------------------------

void VLArtificialMalignity::ShootArrowAt(VLElementActorHuman* target) {
    VLElementActorSoldier& soldier = Soldier();
    StopAll();
    auto* sequence = new VLSequence();
    (new VLSequenceElementInteraction(1, kShoot, &soldier, target))->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
}

VLElementActorHuman* VLArtificialMalignity::ProposeShotTarget() {
    VLElementActorSoldier& soldier = Soldier();
    KXGeoVector2D facing;
    facing.SetSector0to15(static_cast<uint8_t>(soldier.mpSprite->musDirection & 0xFF), 1.0f);
    const KXGeoPoint2D own = soldier.mpSprite->mpointMap;
    // The human's squared ground distance and angle from the facing, as the archer sees him.
    const auto measure = [&facing, &own](VLElementActorHuman* human) {
        KXGeoVector2D towards = human->mpSprite->mpointMap - own;
        towards.y *= GroundYScale;
        human->mfSquaredDistance = towards.SquareNorm(1.0f);
        human->mfAngle = facing.Angle(towards, 1.0f);
    };
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) mlistThem[i]->muwAimCounter = 0;
    for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
        VLElementActorHuman* human = mlistNearbyFighters[i];
        if (human == nullptr || human == &soldier) continue;
        measure(human);
        const VLElementActorSoldier* archer =
            human->mulCode == VLElementActorSoldier::kCode ? static_cast<VLElementActorSoldier*>(human) : nullptr;
        if (archer != nullptr && archer->mpPrimaryTarget != nullptr && IsAiming(archer->mSubstate)) {
            ++archer->mpPrimaryTarget->muwAimCounter;
        }
    }
    const float range = soldier.mpBow != nullptr ? static_cast<float>(soldier.mpBow->GetMaxRange()) : 0.0f;
    const bool forest = soldier.IsBandManForest();
    float best = 4294967296.0f;
    VLElementActorHuman* result = nullptr;
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        VLElementActorHuman* enemy = mlistThem[i];
        measure(enemy);
        float d = enemy->mfSquaredDistance;
        if (d > range * range || !IsAllowedToAttack(enemy)) continue;
        if (d > 10000.0f && forest) d += static_cast<float>(KXRandom::Draw() % 10000);
        const float score = d + kAimPenalty * static_cast<float>(enemy->muwAimCounter);
        if (score > best) continue;
        bool blocked = false;
        for (int32_t k = 0; k < mlistNearbyFighters.GetSize() && !blocked; ++k) {
            const VLElementActorHuman* friendly = mlistNearbyFighters[k];
            if (friendly == nullptr || friendly == &soldier || friendly->mfSquaredDistance > score) continue;
            if (friendly->mulActionState >= 12 && friendly->mulActionState <= 14) continue;
            if (forest && !friendly->IsPlayableCharacter()) continue;
            // The angles lie in (-pi, pi]: two lines either side of straight behind are close.
            float apart = std::fabs(friendly->mfAngle - enemy->mfAngle);
            if (apart > kTwoPi * 0.5f) apart = kTwoPi - apart;
            blocked = apart < kLineOfFire;
        }
        if (blocked) continue;
        result = enemy;
        best = score;
    }
    return result;
}

bool VLArtificialMalignity::ArcherIsToNearToEnemy(const VLposition& pos, VLElementActorHuman* enemy) {
    VLElementActorSoldier& soldier = Soldier();
    if (mpShieldBearerBeforeMe != nullptr || soldier.IsBandManForest() || enemy == nullptr) return false;
    const KXGeoVector2D away = pos - enemy->mpSprite->mpointMap;
    const float squared = away.SquareNorm(MapYScale);
    const uint8_t relative = static_cast<uint8_t>((away.GetSector0to15(MapYScale) - enemy->mpSprite->musDirection) & 15);
    const float radius = TooNearRadius(relative, enemy->mulActionState);
    return squared < radius * radius;
}

bool VLArtificialMalignity::ProposeGoodStepBackGoal(const VLposition& from, uint16_t wanted, uint16_t least,
                                                    VLposition& goal, float yScale) {
    VLElementActorSoldier& soldier = Soldier();
    const VLposition own = Position(&soldier, true);
    const KXGeoVector2D away = own - from;
    const float d = away.Norm(yScale);
    if (d >= static_cast<float>(wanted)) {
        goal = own;
        return true;
    }
    const uint8_t sector = away.GetSector0to15(yScale);
    const float lower = std::fmax(static_cast<float>(least) - d, 10.0f);
    static constexpr int8_t kTurns[] = {0, 1, -1, 2, -2, 3, -3};
    const KXGeoPoint2D start(own.mfX, own.mfY);
    for (float step = static_cast<float>(wanted) - d; step > lower; step -= 10.0f) {
        for (const int8_t turn : kTurns) {
            KXGeoVector2D direction;
            direction.SetSector0to15(static_cast<uint8_t>((sector + turn) & 15), yScale);
            const KXGeoPoint2D there = start + direction * step;
            goal = PlaceOnLayer(there, own.muwLayer);
            if (CanWalkStraight(start, there, own.muwLayer)) return true;
        }
    }
    return false;
}

// The archery zones ------------------------------------------------------------------------------------

bool VLArtificialMalignity::ChooseGoodShootingPoint(const VLposition& enemyPos) {
    VLElementActorSoldier& soldier = Soldier();
    SetMyShootingPoint(nullptr);
    const KXArrayAutoDelete<VLSectorArchery*>& sectors = Statics().marrayArcherySectors;
    int32_t chosen = -1;
    for (int32_t s = 0; s < sectors.GetSize() && chosen < 0; ++s) {
        const VLSectorArchery* sector = sectors[s];
        if (sector->muwShootingPoints > sector->muwArchers && sector->IsInside(enemyPos)) chosen = s;
    }
    if (chosen < 0) return false;
    VLSectorArchery* sector = sectors[chosen];
    const VLposition own = Position(&soldier, true);
    uint32_t nearestCost = 0xFFFFFFFF;
    uint32_t freeCost = 0xFFFFFFFF;
    int32_t nearest = -1;
    int32_t free = -1;
    for (int32_t i = 0; i < sector->marrayPoints.GetSize(); ++i) {
        VLPointArchery* point = sector->marrayPoints[i];
        const VLposition at{point->x, point->y, point->mpSector, point->muwLayer};
        if (ArcherIsToNearToEnemy(at, mpPrimaryTarget)) return false;
        uint32_t cost = KXFloatToInt<uint32_t>((at - own).SquareNorm(1.0f));
        if (point->mpSector != own.mpSector) cost = cost > 0xFFFFFFFF - kOtherSectorCost ? 0xFFFFFFFF : cost + kOtherSectorCost;
        if (point->mbShootingPoint) {
            if (point->mpHolder == nullptr && (free < 0 || cost < freeCost)) {
                free = i;
                freeCost = cost;
            }
        } else if (nearest < 0 || cost < nearestCost) {
            nearest = i;
            nearestCost = cost;
        }
    }
    // A zone reads a shooting point only between two path points, so with a free shooting point
    // there is a nearest path point too.
    if (free < 0 || nearest < 0) return false;
    muwArcherySectorIndex = static_cast<uint16_t>(chosen);
    if (nearest < sector->muwFirstShootingPoint) {
        muwArcheryPathIndex = static_cast<uint16_t>(nearest);
        mubArcheryPathDirection = 1;
    } else if (nearest > sector->muwLastShootingPoint) {
        muwArcheryPathIndex = static_cast<uint16_t>(nearest);
        mubArcheryPathDirection = static_cast<uint8_t>(-1);
    } else {
        SetMyShootingPoint(sector->marrayPoints[free]);
        const bool forwards = nearest < free;
        muwArcheryPathIndex = static_cast<uint16_t>(forwards ? free - 1 : free + 1);
        mubArcheryPathDirection = static_cast<uint8_t>(forwards ? 1 : -1);
    }
    SetMyArcherySector(sector);
    return true;
}

VLPointArchery* VLArtificialMalignity::ArcheryPathGetWaypoint() {
    const KXArrayAutoDelete<VLSectorArchery*>& sectors = Statics().marrayArcherySectors;
    if (muwArcherySectorIndex >= sectors.GetSize()) return nullptr;
    const VLSectorArchery* sector = sectors[muwArcherySectorIndex];
    return muwArcheryPathIndex < sector->marrayPoints.GetSize() ? sector->marrayPoints[muwArcheryPathIndex] : nullptr;
}

void VLArtificialMalignity::ArcheryPathIncrementWaypoint() {
    muwArcheryPathIndex = static_cast<uint16_t>(muwArcheryPathIndex + static_cast<int8_t>(mubArcheryPathDirection));
}

void VLArtificialMalignity::SetMyShootingPoint(VLPointArchery* point) {
    if (mpMyShootingPoint != nullptr) mpMyShootingPoint->mpHolder = nullptr;
    mpMyShootingPoint = point;
    if (point != nullptr) point->mpHolder = &Soldier();
}

void VLArtificialMalignity::SetMyArcherySector(VLSectorArchery* sector) {
    if (mpMyArcherySector != nullptr && mpMyArcherySector->muwArchers > 0) --mpMyArcherySector->muwArchers;
    mpMyArcherySector = sector;
    if (sector != nullptr) ++sector->muwArchers;
}

// Shared by archery, shields and riders --------------------------------------------------------------

bool VLArtificialMalignity::CanWalkStraight(const KXGeoPoint2D& from, const KXGeoPoint2D& to, uint16_t layer) {
    VLElementActorSoldier& soldier = Soldier();
    VLSpriteInterface& sprite = *soldier.mpSprite;
    return soldier.mpGrid != nullptr &&
           soldier.mpGrid->IsStraightMovementAutorized(from, to, layer, sprite.GetMoveBox(sprite.mulPosture));
}

VLposition VLArtificialMalignity::PlaceOnLayer(const KXGeoPoint2D& point, uint16_t layer) {
    VLElementActorSoldier& soldier = Soldier();
    VLposition place{point.x, point.y, soldier.mpSprite->mpSector, layer};
    if (soldier.mpGrid != nullptr) soldier.mpGrid->GetSector(point, point, layer, place.mpSector);
    return place;
}
