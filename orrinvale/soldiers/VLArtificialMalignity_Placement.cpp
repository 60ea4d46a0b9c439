// The soldier brain's choice of whom to fight: the primary target among the them list, and the
// attack on unconscious enemies in sight.
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// The start of the search for the cheapest target.
constexpr uint32_t kNoCost = 65432;
// Costs are kept to 16 bits; they stop at the largest.
constexpr uint32_t kMostCost = 0xFFFF;

}  // namespace

VLElementActorHuman* VLArtificialMalignity::GetNewPrimaryTarget(uint16_t flags) {
    VLElementActorHuman* winner = nullptr;
    uint32_t best = kNoCost;
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        VLElementActorHuman* enemy = mlistThem[i];
        if (enemy == nullptr) continue;
        if ((flags & 0x04) == 0 && !IsAllowedToAttack(enemy)) continue;
        if (KXFloatToInt<uint32_t>(MaxNormDistance(enemy)) > best) continue;
        uint32_t cost = KXFloatToInt<uint32_t>(Distance(enemy)) & 0xFFFF;
        if ((flags & 0x01) != 0) {
            cost += 100u * enemy->muwAttackerCount;
        } else if ((flags & 0x02) != 0) {
            cost += 10000u * enemy->muwAttackerCount;
        }
        if (cost > kMostCost) cost = kMostCost;
        if (cost < best) {
            best = cost;
            winner = enemy;
        }
    }
    return winner;
}

void VLArtificialMalignity::KillNearbySleepingEnemies() {
    VLElementActorSoldier& soldier = Soldier();
    soldier.Unfocus();
    if (mbCombatTrainer || soldier.IsBandManForest()) ReturnToDuty(0);
    mlistThem.Destroy();
    if (VLEngine* engine = VLEngine::mpEngine) {
        const KXArray<VLHumanInterface*>& humans = engine->marrayHumansByCamp[Camp() == 0 ? 1 : 0];
        for (int32_t i = 0; i < humans.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(humans[i]->GetElement());
            if (human == nullptr || !human->mbUnconscious || human->GetCarrier() != nullptr) continue;
            if (!soldier.IsDetecting360Degrees(human) || !IsAllowedToAttack(human)) continue;
            if (mlistThem.Find(human, true) < 0) mlistThem.InsertFirst(human);
        }
    }
    mpPrimaryTarget = GetNewPrimaryTarget(0);
    if (mpPrimaryTarget == nullptr) {
        ReturnToDuty(0);
        return;
    }
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_APPROACHING_SLEEPING_ENEMY);
    GoNear(Position(mpPrimaryTarget, true), 20, 0);
}
