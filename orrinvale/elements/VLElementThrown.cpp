/*
 * Gives thrown items their shared tick and their effects on humans and script targets. Both ticks
 * let VLElementProjectile::Hourglass fly the item and use mbFlying to tell flight from impact.
 * Afterwards TickThenLie keeps the item in the world, while TickThenVanish switches it off.
 */
#include "orrinvale/elements/VLElementThrown.h"

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

void VLElementThrown::PlayImpact() { mpSprite->ForceAnimation(kImpact, 0); }

void VLElementThrown::TellApple(VLElementActorHuman* human) const {
    VLNPCInterface* npc = AsNPC(human);
    if (npc == nullptr) {
        return;
    }
    VLStimulus stimulus;
    stimulus.meType = VLstimulusType(28);
    stimulus.mlInfoKind = 2;
    stimulus.mInfo.mPosition = mposThrow;
    npc->Think(stimulus);
}

int32_t VLElementThrown::Interact(VLElementTarget* target, uint32_t filterBit, uint32_t command) {
    if ((target->GetActionFilter() & filterBit) == 0) {
        return 0;
    }
    Launch(new VLSequenceElementInteraction(1, VLcommand(command), target, mpThrower));
    return 1;
}

bool VLElementThrown::TickThenLie() {
    if (mbFlying) {
        const bool result = VLElementProjectile::Hourglass();
        mpSprite->PerformVirginIncrement(VLframeProgression(3));
        return result;
    }
    // An impact that PlayImpact has already begun on the sprite is left to run; forcing it here
    // again would set it back to frame 0.
    if (mAnimation != kImpact && mpSprite->GetCurrentAnimation() != kImpact) {
        mAnimation = kImpact;
        mpSprite->ForceAnimation(kImpact, 0);
    }
    mpSprite->PerformVirginIncrement(VLframeProgression(8));
    return true;
}

bool VLElementThrown::TickThenVanish() {
    const bool result = VLElementProjectile::Hourglass();
    // mbFlying is read after the flight's tick, so the impact can already advance in the tick that
    // ends the flight.
    if (!mbFlying && mpSprite->PerformVirginIncrement(VLframeProgression(0)) == 3) {
        mbActive = false;
    }
    return result;
}
