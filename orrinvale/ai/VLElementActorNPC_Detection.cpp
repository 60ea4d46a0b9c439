// The NPC's detection: its six lists of watched things, the rating of what it sees into suspicion
// and detection, the reports of bodies to friends, and the colour of its view cone.
#include <algorithm>

#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/engine/VLEngine.h"

namespace {

constexpr uint32_t kSoldierCode = 20;
constexpr uint32_t kPCCode = 12;
// The suspicion at which the green cone reaches the gradient's last entry.
constexpr uint32_t kFullSuspicion = 1000;
constexpr uint32_t kGradientEntries = 32;

}  // namespace

void VLElementActorNPC::AddDetectable(VLElement* element, VLdetectableType kind) {
    if (element == nullptr || kind >= kDetectableKinds) return;
    KXList<VLDetectable>& list = mlistDetectables[kind];
    if (kind == DETECTABLE_HUMAN) {
        // Soldiers and playable characters are humans; nothing else is ever filed here.
        const bool soldier = (element->mulCode & 31) == kSoldierCode;
        const uint32_t camp = soldier ? static_cast<VLElementActorHuman*>(element)->GetCamp() : 0;
        bool files = false;
        if ((mulCode & 31) == kSoldierCode && GetCamp() == 0) {
            files = soldier && camp == 1;
        } else if ((mulCode & 31) == kSoldierCode && GetCamp() == 1) {
            files = (soldier && camp == 0) || (element->mulCode & 15) == kPCCode;
        } else {
            files = (element->mulCode & 15) == kPCCode;
        }
        if (!files) return;
    } else if (kind == DETECTABLE_BODY) {
        if (static_cast<VLElementActorHuman*>(element)->mbBodyDetectable && FindDetectable(element, kind)) return;
    }
    VLDetectable entry;
    entry.mpElement = element;
    entry.meKind = kind;
    list.InsertLast(entry);
}

bool VLElementActorNPC::FindDetectable(VLElement* element, VLdetectableType kind) {
    if (kind >= kDetectableKinds) return false;
    const KXList<VLDetectable>& list = mlistDetectables[kind];
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i].mpElement == element) return true;
    }
    return false;
}

bool VLElementActorNPC::DeleteDetectable(VLElement* element, VLdetectableType kind) {
    if (kind >= kDetectableKinds) return false;
    KXList<VLDetectable>& list = mlistDetectables[kind];
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i].mpElement == element) {
            list.Delete(i);
            return true;
        }
    }
    return false;
}

void VLElementActorNPC::MyDearFriendsPleasePleaseDetectMe() { AI_PENDING("MyDearFriendsPleasePleaseDetectMe"); }

void VLElementActorNPC::InformEveryoneOnMyResurrection() {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        VLElementActorNPC* other = static_cast<VLArtificialIntelligence*>(engine->marrayNPCs[i])->mpBrainOwner;
        if (other != nullptr && other != this) other->DeleteDetectable(this, DETECTABLE_BODY);
    }
}

void VLElementActorNPC::RefreshDetection() { AI_PENDING("RefreshDetection"); }

void VLElementActorNPC::BlinkEnemy(VLElementActorHuman* enemy) {
    KXList<VLDetectable>& humans = mlistDetectables[DETECTABLE_HUMAN];
    for (int32_t i = 0; i < humans.GetSize(); ++i) {
        VLDetectable& entry = humans[i];
        if (enemy != nullptr && entry.mpElement != enemy) continue;
        entry.mbDetected = false;
        entry.mbVisible = false;
    }
}

void VLElementActorNPC::ClearAllSuspects() {
    std::fill(std::begin(mauwSuspicion), std::end(mauwSuspicion), static_cast<uint16_t>(0));
    muwTopSuspicion = 0;
    meMostUrgentKind = DETECTABLE_NONE;
}

void VLElementActorNPC::GetAlertColor(uint8_t& red, uint8_t& green, uint8_t& blue) {
    if (mView.mucViewStatus == VLviewParameters::StatusClosing) {
        const uint16_t level = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->muwSightRange : 0;
        const float part = level != 0 ? static_cast<float>(mView.muwCurrentRadius) / level : 0.0f;
        const float shade = part * part;
        red = static_cast<uint8_t>(static_cast<int32_t>(mubRedAlertColorR * shade));
        green = static_cast<uint8_t>(static_cast<int32_t>(mubRedAlertColorG * shade));
        blue = static_cast<uint8_t>(static_cast<int32_t>(mubRedAlertColorB * shade));
        return;
    }
    switch (mView.meAlert) {
        case ALERT_RED:
            red = mubRedAlertColorR;
            green = mubRedAlertColorG;
            blue = mubRedAlertColorB;
            break;
        case ALERT_YELLOW:
            red = mubYellowAlertColorR;
            green = mubYellowAlertColorG;
            blue = mubYellowAlertColorB;
            break;
        case ALERT_GREEN: {
            const uint32_t suspicion = std::min<uint32_t>(kFullSuspicion, std::max(muwSuspicion, muwTopSuspicion));
            const uint32_t entry = std::min<uint32_t>(kGradientEntries - 1, suspicion * kGradientEntries / kFullSuspicion);
            red = marrayGreenAlertColorR[entry];
            green = marrayGreenAlertColorG[entry];
            blue = marrayGreenAlertColorB[entry];
            break;
        }
        default:
            break;
    }
}
