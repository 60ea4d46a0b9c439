// Action input: the selection queries that the click handling and the tick ask.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr VLaction kActionClimb = VLaction(21);
constexpr VLaction kActionJump = VLaction(22);

}  // namespace

bool VLEngine::IsSelectedPCSwordfighting() const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        const VLHumanInterface* human = AsHuman(mlistSelectedPCs[i]->GetElement());
        if (human != nullptr && human->IsSwordfighting()) {
            return true;
        }
    }
    return false;
}

VLLineJump* VLEngine::IsJumpable(VLSectorJump* sector, const KXGeoPoint2D& point) const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        VLPCInterface* pc = mlistSelectedPCs[i];
        if (pc->HasContextualAction(kActionJump)) {
            return sector->GetNearestJumpableJumpLine(pc, pc->GetElement()->mpSprite->mpointMap, point, false);
        }
    }
    return nullptr;
}

bool VLEngine::CanClimbWalls(VLPCInterface* pc) const {
    if (pc != nullptr) {
        return pc->HasContextualAction(kActionClimb);
    }
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        if (!mlistSelectedPCs[i]->HasContextualAction(kActionClimb)) {
            return false;
        }
    }
    return true;
}
