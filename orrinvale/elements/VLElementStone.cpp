/*
 * Decides what a flying stone does to whatever it meets: the three hit methods play the impact
 * first, then launch damage, make the target interact or fall back on the projectile's own
 * obstacle handling.
 */
#include "orrinvale/elements/VLElementStone.h"

#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

bool VLElementStone::Create(bool active) {
    if (!CreateFlying(kStone, active)) {
        return false;
    }
    mpSprite->ResetSpriteFrame(false);
    return true;
}

int32_t VLElementStone::HitHuman(VLElementActorHuman* human) {
    PlayImpact();
    if (!human->IsVIP()) {
        const uint16_t dodge =
            human->IsSoldier() && human->mpSword != nullptr ? human->mpSword->GetStoneDodgePercentage() : 0;
        // With a dodge percentage of 30, a remainder of 29 dodges and 30 does not; without a sword
        // the percentage is 0.
        const bool dodged = human->IsSoldier() && KXRandom::Draw() % 100 < dodge;
        if (!dodged) {
            Launch(new VLSequenceElementDamage(1, VLcommand(41), human, mpThrower, 10, 100));
            return 1;
        }
    }
    // Reached by a VIP as well as by a soldier who dodged; neither gets the damage element.
    if (human->IsNPC()) {
        TellApple(human);
    }
    return 1;
}

int32_t VLElementStone::HitTarget(VLElementTarget* target) {
    PlayImpact();
    return Interact(target, VLElementTarget::kStone, 152);
}

void VLElementStone::HitObstacle() {
    PlayImpact();
    VLElementProjectile::HitObstacle();
}
