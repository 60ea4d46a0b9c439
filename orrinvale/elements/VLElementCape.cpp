/*
 * Creates the coat from its master and steps its sprite once per tick, unconditionally.
 */
#include "orrinvale/elements/VLElementCape.h"

#include "orrinvale/mapview/VLSpriteInterface.h"

bool VLElementCape::Create(bool active) { return CreatePlaying(kType, active, VLanimation(190)); }

bool VLElementCape::Hourglass() {
    mpSprite->PerformVirginIncrement(VLframeProgression(0));
    return true;
}
