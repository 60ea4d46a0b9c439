// Houses, doors and local alarms: the nearest door to flee to, the fight when enemies meet in a
// house, the civilians who panic around an NPC, and the soldiers an NPC may report to.
//
// A house is a building sector of the level, entered through its house doors (door kind 1, side A
// outside, side B the house); its occupants are listed by the building as they pass the doors.
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr uint32_t kCharacterCode = 12;
constexpr uint32_t kHostileCamp = 1;
// The cost of a door: none found yet, and what another sector or another layer adds.
constexpr uint16_t kNoDoor = 0xFFFF;
constexpr uint16_t kDoorOtherSectorCost = 500;
constexpr uint16_t kDoorOtherLayerCost = 300;
// The civilians in a house where enemies meet flee this many runs.
constexpr uint8_t kHousePanicRuns = 8;
// The spots before the door: tries, the spread of directions around the door's own, the
// distances, and the delays between those who step out.
constexpr int32_t kSpotTries = 10;
constexpr uint32_t kSpread = 7;
constexpr uint32_t kSpreadBack = 3;
constexpr uint32_t kDistanceMask = 63;
constexpr float kLeastDistance = 30.0f;
constexpr uint16_t kDelayStep = 10;
// The ranks that may be alerted, as bits: plain soldiers, officers, knights.
constexpr uint32_t kPlainBit = 1;
constexpr uint32_t kOfficerBit = 2;
constexpr uint32_t kEveryRank = 7;


VLSectorBuilding* HouseOf(VLSector* sector) {
    return sector != nullptr && sector->IsOfType(VLsectorTypeBuilding) ? static_cast<VLSectorBuilding*>(sector) : nullptr;
}

VLDoor* AsHouseDoor(VLGate* gate) {
    if (gate == nullptr || gate->mulKind != VLgateKindDoor) return nullptr;
    auto* door = static_cast<VLDoor*>(gate);
    return door->mulDoorKind == VLdoorKindBuilding ? door : nullptr;
}

bool HoldsCharacter(const VLSectorBuilding* house) {
    if (house == nullptr) return false;
    for (int32_t i = 0; i < house->mlistOccupants.GetSize(); ++i) {
        const VLElement* occupant = house->mlistOccupants[i];
        if (occupant != nullptr && occupant->IsPlayableCharacter()) return true;
    }
    return false;
}

uint16_t WholeMaxNorm16(const KXGeoVector2D& vector) { return static_cast<uint16_t>(KXFloatToInt<int32_t>(vector.MaxNorm(1.0f))); }

}  // namespace

// The nearest door -------------------------------------------------------------------------------------

VLGate* VLArtificialIntelligence::GetNearestDoor(KXGeoPoint2D* awayFrom, bool arrowReservesOnly) {
    VLElementActorNPC& owner = *mpBrainOwner;
    if (owner.mpGrid == nullptr) return nullptr;
    const VLposition own = Position(&owner, true);
    const KXGeoPoint2D here(own.mfX, own.mfY);
    const VLSectorBuilding* inside = HouseOf(own.mpSector);
    const bool hostile = owner.GetCamp() == kHostileCamp;
    uint16_t bestCost = kNoDoor;
    VLGate* best = nullptr;
    const KXArray<VLGate*>& gates = owner.mpGrid->GetGates();
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        VLDoor* door = AsHouseDoor(gates[i]);
        if (door == nullptr) continue;
        const VLSectorBuilding* house = HouseOf(door->mpSectorB);
        if (house == inside) continue;
        // Away from the threat: the door lies on the far side of the NPC.
        if (awayFrom != nullptr && (door->mpointA - here) * (*awayFrom - here) >= 0.0f) continue;
        if (arrowReservesOnly && (house == nullptr || !house->mbArrowReserve)) continue;
        uint16_t cost = WholeMaxNorm16(door->mpointA - here);
        if (door->mpSectorA != own.mpSector) cost = static_cast<uint16_t>(cost + kDoorOtherSectorCost);
        if (door->musLayerA != own.muwLayer) cost = static_cast<uint16_t>(cost + kDoorOtherLayerCost);
        // The door's rights last: the dearest test, asked only of a door that would win.
        if (cost >= bestCost || !door->IsActorAutorized(true, &owner, false, false, false)) continue;
        // The hostile camp never hides where a playable character is.
        if (hostile && HoldsCharacter(house)) continue;
        bestCost = cost;
        best = door;
    }
    return best;
}

// Enemies in a house ----------------------------------------------------------------------------------

void VLArtificialIntelligence::EnemyInHouseAlert() {
    VLElementActorNPC& owner = *mpBrainOwner;
    VLSectorBuilding* house = HouseOf(owner.mpSprite->mpSector);
    if (house == nullptr) return;
    KXList<VLElementActorHuman*> attackers;
    KXList<VLElementActorNPC*> civilians;
    KXList<VLElementActorHuman*> defenders;
    for (int32_t i = 0; i < house->mlistOccupants.GetSize(); ++i) {
        auto* human = dynamic_cast<VLElementActorHuman*>(house->mlistOccupants[i]);
        if (human == nullptr || human->IsDead() || human->IsConcussed()) continue;
        if (human->IsCivilian()) {
            if (auto* civilian = dynamic_cast<VLElementActorNPC*>(human)) civilians.InsertLast(civilian);
        } else if (human->IsPlayableCharacter() || human->GetCamp() != kHostileCamp) {
            attackers.InsertLast(human);
        } else {
            defenders.InsertLast(human);
        }
    }
    if (attackers.GetSize() == 0 || defenders.GetSize() == 0) return;
    for (int32_t i = 0; i < civilians.GetSize(); ++i) civilians[i]->Panic(kHousePanicRuns, false, ALERT_RED);
    if (defenders.GetSize() < attackers.GetSize()) {
        InitBattleBeforeDoor(defenders, attackers);
    } else {
        InitBattleBeforeDoor(attackers, defenders);
    }
}

void VLArtificialIntelligence::InitBattleBeforeDoor(KXList<VLElementActorHuman*>& fewer,
                                                    KXList<VLElementActorHuman*>& more) {
    if (fewer.GetSize() == 0) return;
    const VLSpriteInterface& first = *fewer[0]->mpSprite;
    VLSectorBuilding* house = HouseOf(first.mpSector);
    if (house == nullptr) return;
    // The open door whose inside is nearest to the first of the smaller side.
    VLDoor* door = nullptr;
    uint16_t bestCost = kNoDoor;
    for (int32_t i = 0; i < house->mlistGates.GetSize(); ++i) {
        VLGate* gate = house->mlistGates[i];
        if (gate == nullptr || gate->mulKind != VLgateKindDoor) continue;
        auto* candidate = static_cast<VLDoor*>(gate);
        if (candidate->mRights.mbLockedPC || candidate->mRights.mbLockedVillains) continue;
        const uint16_t cost = WholeMaxNorm16(candidate->mpointB - first.mpointMap);
        if (door == nullptr || cost < bestCost) {
            bestCost = cost;
            door = candidate;
        }
    }
    if (door == nullptr) return;

    const VLposition outside{door->mpointA.x, door->mpointA.y, door->mpSectorA, door->musLayerA};
    const uint16_t outward = KXGeoVector2D(door->mpointA - door->mpointMiddle).GetSector0to15(MapYScale);
    const VLSpriteInterface& mover = *mpBrainOwner->mpSprite;
    const KXGeoBoundingBox2D moveBox = mover.GetMoveBox(mover.mulPosture);
    const int32_t n = fewer.GetSize();
    for (int32_t i = 0; i < more.GetSize(); ++i) {
        // A free spot before the door, spread around its outward direction.
        uint16_t facing = outward;
        VLposition far = outside;
        VLposition near = outside;
        for (int32_t attempt = 0; attempt < kSpotTries; ++attempt) {
            const uint16_t direction = static_cast<uint16_t>((outward + KXRandom::Draw() % kSpread + 16 - kSpreadBack) % 16);
            const float distance = static_cast<float>(KXRandom::Draw() & kDistanceMask) + kLeastDistance;
            KXGeoVector2D unit;
            unit.SetSector0to15(static_cast<uint8_t>(direction), MapYScale);
            const KXGeoPoint2D spot = door->mpointA + unit * distance;
            VLFastFindGrid* grid = mpBrainOwner->mpGrid;
            if (grid == nullptr || !grid->IsStraightMovementAutorized(door->mpointA, spot, door->musLayerA, moveBox)) continue;
            facing = direction;
            far.mfX = spot.x;
            far.mfY = spot.y;
            const KXGeoPoint2D half = door->mpointA + unit * (distance / 2.0f);
            near.mfX = half.x;
            near.mfY = half.y;
            break;
        }
        const uint16_t back = static_cast<uint16_t>((facing + 8) % 16);
        const uint16_t moreDelay = static_cast<uint16_t>(kDelayStep * (i + n + 2));
        if (i < n) {
            fewer[i]->SendBeforeDoorToFight(far, back, static_cast<uint16_t>(kDelayStep * (i + 1)), nullptr);
            more[i]->SendBeforeDoorToFight(near, facing, moreDelay, fewer[i]);
        } else {
            VLElementActorHuman* opponent = fewer[static_cast<int32_t>(KXRandom::Draw() % static_cast<uint32_t>(n))];
            more[i]->SendBeforeDoorToFight(near, facing, moreDelay, opponent);
        }
    }
}

// The civilians around -----------------------------------------------------------------------------------

void VLArtificialIntelligence::NearbyCiviliansPanic() {
    VLElementActorNPC& owner = *mpBrainOwner;
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    const KXGeoPoint2D centre = owner.mpSprite->mpointMap;
    const float wide = static_cast<float>(engine->muwSightRange);
    const float high = wide * MapYScale;
    const KXArray<VLNPCInterface*>& npcs = engine->marrayNPCs;
    // A panic thinks at once and may change the list: walk it by index, checking the size.
    for (int32_t i = 0; i < npcs.GetSize(); ++i) {
        VLElement* element = npcs[i] != nullptr ? npcs[i]->GetElement() : nullptr;
        if (element == nullptr || element == &owner || !element->IsCivilian()) continue;
        auto* civilian = dynamic_cast<VLElementActorNPC*>(element);
        if (civilian == nullptr) continue;
        const KXGeoVector2D gap = civilian->mpSprite->mpointMap - centre;
        if (gap.x < -wide || gap.x > wide || gap.y < -high || gap.y > high) continue;
        if (!civilian->IsDetecting360Degrees(static_cast<VLElementActorHuman*>(&owner))) continue;
        VLStimulus panic = MakeStimulus(EVENT_PANIC, &owner);
        civilian->Think(panic);
    }
}

// Whom to report to ----------------------------------------------------------------------------------------

void VLArtificialIntelligence::CreateListOfSoldiersYouCanAlert(VLposition position, VLreportType type) {
    VLElementActorNPC& owner = *mpBrainOwner;
    owner.mlistDetectables[DETECTABLE_SOLDIER].Destroy();
    mReportPosition = position;
    if (type != VLreportType(2) && mpBodyBeingExamined != nullptr) {
        // The body is no longer his to examine: his claim on it goes too.
        if (mpBodyBeingExamined->mpClaimingSoldier == &owner) mpBodyBeingExamined->mpClaimingSoldier = nullptr;
        mpBodyBeingExamined = nullptr;
    }
    uint32_t ranks = kEveryRank;
    if (!owner.IsCivilian()) {
        const VLSoldierInterface* self = AsSoldier(&owner);
        switch (self != nullptr ? self->GetRank() : 0) {
        case 0: ranks = kOfficerBit; break;
        case 1: ranks = kPlainBit; break;
        default: ranks = 0; break;
        }
    }
    const auto allowed = [ranks](VLSoldierInterface* soldier) {
        return soldier != nullptr && soldier->GetRank() < 3 && (ranks & (1u << soldier->GetRank())) != 0;
    };
    VLElement* follower = nullptr;
    if (mlistPatrolFollowers.GetSize() > 0) {
        VLSoldierInterface* first = AsSoldier(mlistPatrolFollowers[0]);
        if (allowed(first)) {
            follower = first->GetElement();
            owner.AddDetectable(follower, DETECTABLE_SOLDIER);
        }
    }
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    const KXArray<VLSoldierInterface*>& camp = engine->marraySoldiersByCamp[owner.GetCamp() & 1];
    for (int32_t i = 0; i < camp.GetSize(); ++i) {
        if (!allowed(camp[i]) || camp[i]->GetElement() == follower) continue;
        owner.AddDetectable(camp[i]->GetElement(), DETECTABLE_SOLDIER);
    }
}
