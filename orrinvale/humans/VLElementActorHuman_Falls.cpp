// The small services around bodies: healing, the shield's obstacle, and a body that blocks a
// door.
#include <algorithm>

#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

void VLElementActorHuman::Heal(int16_t amount) {
    const auto healed = static_cast<int16_t>(GetLifePoints() + amount);
    SetLifePoints(std::min<int16_t>(healed, 100), nullptr, true);
}

void VLElementActorHuman::InitializeShield() { mShieldObstacle.meType = VLsightObstacleTypeCarried; }

void VLElementActorHuman::DisableAnticollisionIffBlockingDoor() {
    if (mbAnticollisionDisabled) return;
    VLposition position;
    mpSprite->GetPosition(position);
    if (mpGrid != nullptr) {
        KXArray<VLGate*>& gates = mpGrid->GetGates();
        for (int32_t i = 0; i < gates.GetSize(); ++i) {
            if (gates[i]->mulKind == VLgateKindDoor &&
                static_cast<const VLDoor*>(gates[i])->ABodyThereWouldBlockThisDoor(position)) {
                mbAnticollisionDisabled = true;
                return;
            }
        }
    }
    mbAnticollisionDisabled = false;
}
