/*
 * Ties a coin to the purse it came from: clicks go to the purse until that is picked up, and
 * loading restores the link on both sides.
 */
#include "orrinvale/elements/VLElementCoin.h"

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFile.h"

bool VLElementCoin::MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* pc) {
    if (mpSourcePurse != nullptr && !mpSourcePurse->mbPickedUp) {
        return mpSourcePurse->MouseClicked(point, clickFlags, pc);
    }
    return VLElementObject::MouseClicked(point, clickFlags, pc);
}

void VLElementCoin::HitObstacle() {
    VLSpriteInterface& sprite = *mpSprite;
    // Sector and layer move to the landing place before the NPCs are told of the coin.
    sprite.mpSector = sprite.mpLandingSector;
    sprite.musLayer = sprite.musLandingLayer;
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        ai->AddDetectableForAllNPC(this, VLdetectableType(2));
    }
}

bool VLElementCoin::Serialize(KXFile& file) {
    if (!SerializeElementPointerForEngine(file, &mpSourcePurse)) {
        return false;
    }
    // The stream holds only the coin's pointer, so the purse's list of children is rebuilt here.
    if (file.IsLoading() && mpSourcePurse != nullptr) {
        mpSourcePurse->AddChild(this);
    }
    return VLElementProjectile::Serialize(file);
}
