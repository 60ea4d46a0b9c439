// The playable character's orders that act on the world (picking up, searching, drinking, alms,
// dropping ammunition, throwing, care, doors, levers and script targets, prisoners, begging,
// listening, whistling, the shield), and what begging and listening ask of the world.
#include <cmath>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr VLobjectType kCoin = VLobjectType(8);
// A beggar's coins lie within this of him on either axis.
constexpr float kBeggarReach = 100.0f;
// The distance a listener hears within, the map's y stretched back to the ground.
constexpr float kHearing = 750.0f;
constexpr float kGroundY = 1.7434468f;

}  // namespace

// Begging and listening --------------------------------------------------------------------------------

void VLElementActorPC::BidForMoney() {
    if (VLEngine::mpEngine == nullptr) return;
    const KXArray<VLElement*>& elements = VLEngine::mpEngine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLNPCInterface* npc = AsNPC(elements[i]);
        if (npc != nullptr && npc->CanGiveMoneyToBeggar(this)) {
            npc->GiveMoneyToBeggar(this);
            return;
        }
    }
}

void VLElementActorPC::SetBeggarFlagsOfNearCoinsOnGround(bool beggar) {
    if (VLEngine::mpEngine == nullptr) return;
    const KXGeoPoint2D& here = mpSprite->mpointMap;
    const KXArray<VLElement*>& elements = VLEngine::mpEngine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLElement* element = elements[i];
        if ((element->mulCode & 3) != 3) continue;
        auto* coin = dynamic_cast<VLElementObject*>(element);
        if (coin == nullptr || coin->mObjectType != kCoin) continue;
        const KXGeoPoint2D& at = coin->mpSprite->mpointMap;
        if (std::fabs(at.x - here.x) <= kBeggarReach && std::fabs(at.y - here.y) <= kBeggarReach) {
            coin->mbBeggarFlag = beggar;
        }
    }
}

bool VLElementActorPC::ListenTo(const VLElement* element) const {
    const KXGeoVector3D& here = mpSprite->mvPosition3D;
    const KXGeoVector3D& there = element->mpSprite->mvPosition3D;
    const float dx = there.x - here.x;
    const float dy = (there.y - here.y) * kGroundY;
    const float dz = there.z - here.z;
    return dx * dx + dy * dy + dz * dz < kHearing * kHearing;
}
