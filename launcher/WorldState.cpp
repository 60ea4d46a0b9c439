#include "launcher/WorldState.h"

#include <sstream>

#include "orrinvale/campaign/VLPCStatus.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

const char* KindOf(const VLElementActorHuman& human) {
    if ((human.mulCode & 15) == 12) return human.IsOrrin() ? "hero" : "character";
    if ((human.mulCode & 31) == 20) return "soldier";
    return "civilian";
}

// The map point in whole map units.
void Place(std::ostringstream& text, const VLElement& element) {
    const KXGeoPoint2D& at = element.mpSprite->mpointMap;
    text << " at " << KXFloatToInt<int32_t>(at.x) << "," << KXFloatToInt<int32_t>(at.y);
}

void DescribeHuman(std::ostringstream& text, const VLElementActorHuman& human) {
    text << "human " << human.mulCreationId << " " << KindOf(human);
    Place(text, human);
    text << " facing " << (human.mpSprite->musDirection & 15) << " life " << human.GetLifePoints() << " concussion "
         << human.GetConcussion() << " unconscious " << human.IsConcussed() << " state "
         << static_cast<uint32_t>(human.mulActionState) << " animation "
         << (human.mpCurrentOrder != nullptr ? static_cast<int32_t>(human.mpCurrentOrder->meAnimation) : -1)
         << " arrows ";
    const auto* pc = dynamic_cast<const VLElementActorPC*>(&human);
    if (pc != nullptr && pc->GetPCStatus() != nullptr) {
        text << pc->GetPCStatus()->mauwAmmunition[VLPCStatus::Bow];
    } else {
        text << "-";
    }
    text << " opponents";
    if (human.mlistOpponents.GetSize() == 0) text << " -";
    for (int32_t i = 0; i < human.mlistOpponents.GetSize(); ++i) {
        text << " " << human.mlistOpponents[i].mpOpponent->mulCreationId;
    }
    text << "\n";
}

}  // namespace

std::string DescribeWorldState(const VLEngine* engine) {
    std::ostringstream text;
    if (engine == nullptr) {
        text << "mission none\n";
        return text.str();
    }
    text << "mission frame " << engine->mulFrameCounter << " won " << engine->mbEndedWon << " lost "
         << engine->mbEndedLost << "\n";
    const KXArray<VLElementActor*>& actors = engine->marrayActors;
    for (int32_t i = 0; i < actors.GetSize(); ++i) {
        if (const VLElementActorHuman* human = AsHumanActor(actors[i])) DescribeHuman(text, *human);
    }
    const KXArray<VLMobileInterface*>& mobiles = engine->marrayMobiles;
    for (int32_t i = 0; i < mobiles.GetSize(); ++i) {
        const auto* cart = dynamic_cast<const VLElementMobile*>(mobiles[i]);
        if (cart == nullptr) continue;
        text << "cart " << cart->mulCreationId;
        Place(text, *cart);
        text << " stopped " << cart->mbStopped << " active " << cart->mbActive << "\n";
    }
    const KXArray<VLElement*>& elements = engine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        const auto* arrow = dynamic_cast<const VLElementArrow*>(elements[i]);
        if (arrow == nullptr || !arrow->mbActive) continue;
        text << "arrow " << arrow->mulCreationId;
        Place(text, *arrow);
        text << " from " << (arrow->mpThrower != nullptr ? arrow->mpThrower->mulCreationId : 0) << "\n";
    }
    return text.str();
}
