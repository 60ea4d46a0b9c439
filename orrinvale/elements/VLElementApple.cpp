/*
 * Answers what a thrown apple hits: each handler plays the impact first, then hands the effect to
 * the soldier, the script target or the base projectile.
 */
#include "orrinvale/elements/VLElementApple.h"

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/humans/VLElementActorHuman.h"

int32_t VLElementApple::HitHuman(VLElementActorHuman* human) {
    PlayImpact();
    if (VLSoldierInterface* soldier = AsSoldier(human)) {
        soldier->SetAppleSmell(true);
        TellApple(human);
    }
    // Counts as a hit for a human who is no soldier too.
    return 1;
}

int32_t VLElementApple::HitTarget(VLElementTarget* target) {
    PlayImpact();
    return Interact(target, VLElementTarget::kApple, 153);
}

void VLElementApple::HitObstacle() {
    PlayImpact();
    VLElementProjectile::HitObstacle();
}
