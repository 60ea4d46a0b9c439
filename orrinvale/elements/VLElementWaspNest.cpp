/*
 * A thrown nest whose landing releases its wasps and whose frame update repeats the buzzing while
 * mulWaspsAlive is above zero. That count ties the methods together: HitObstacle sets it,
 * WaspKilled lowers it, Hourglass reads it and Serialize stores it.
 */
#include "orrinvale/elements/VLElementWaspNest.h"

#include "orrinvale/elements/VLElementWasp.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXFile.h"

bool VLElementWaspNest::Hourglass() {
    if (!VLElementProjectile::Hourglass()) {
        return false;
    }
    VLSoundInterface* sound = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->mpSound : nullptr;
    if (mulWaspsAlive != 0 && sound != nullptr) {
        sound->PlayFx(kBuzzing, mpSprite->mpointMap, kNoMaterial);
    }
    return true;
}

void VLElementWaspNest::HitObstacle() {
    VLElementProjectile::HitObstacle();
    if (mAnimation != kImpact) {
        mAnimation = kImpact;
        mpSprite->ForceAnimation(kImpact, 0);
    }
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) {
        // No wasps are made on this path, so a zero count keeps Hourglass silent.
        mulWaspsAlive = 0;
        return;
    }
    for (uint32_t i = 0; i < kWasps; ++i) {
        auto* wasp = new VLElementWasp(this);
        wasp->Create(true);
        engine->AddElement(wasp, false, true);
    }
    mulWaspsAlive = kWasps;
}

bool VLElementWaspNest::Serialize(KXFile& file) {
    if (!VLElementProjectile::Serialize(file)) {
        return false;
    }
    // Streams below version 16 hold no count; reading one would consume the bytes that follow, so
    // the member keeps its value.
    if (file.IsLoading() && file.GetStreamVersion() < 16) {
        return true;
    }
    VLSaveFields fields(file, "VLElementWaspNest");
    return fields.Value(mulWaspsAlive);
}
