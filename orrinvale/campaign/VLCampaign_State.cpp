/*
 * Keeps the campaign's values, its phase and its progress figures. The value setters ignore an
 * unknown value, and every change of money goes through MoneyChanged, which may play a jingle and
 * then refreshes the purse actions of the player characters. The progress methods compute their
 * answers from the mission states each time and store nothing.
 */
#include "orrinvale/campaign/VLCampaign.h"

#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/sound/VLSoundInterface.h"

namespace {

// The jingle of money gained.
constexpr VLjingle kMoneyJingle = VLjingle(3);
constexpr VLaction kPurse = VLaction(4);
constexpr uint32_t kNoSlot = 0xFFFFFFFF;

// Guards every index into malValues; an unknown value reads as 0 and is not written.
bool IsKnown(VLCampaignValue value) { return value < VLCampaign::kValueCount; }

// The world has ticked at least once: nothing jingles while a mission is being built.
bool WorldHasTicked() { return VLEngine::mpEngine != nullptr && VLEngine::mpEngine->mulFrameCounter != 0; }

}  // namespace

int32_t VLCampaign::GetValue(VLCampaignValue value) const { return IsKnown(value) ? malValues[value] : 0; }

void VLCampaign::AddValue(VLCampaignValue value, int32_t amount) {
    if (!IsKnown(value)) {
        return;
    }
    malValues[value] += amount;
    VLMissionStatInterface* statistics = VLMissionStatInterface::mpInstance;
    // Only AddValue reports to the mission statistics; SubstractValue and SetValue do not. A
    // negative amount of money is recorded as well, but without a jingle.
    if (value == kMoney) {
        if (statistics != nullptr) {
            statistics->AddMoneyGained(amount);
        }
        MoneyChanged(amount > 0);
    } else if (value == kScore && statistics != nullptr) {
        statistics->AddScoreGained(amount);
    }
}

void VLCampaign::SubstractValue(VLCampaignValue value, int32_t amount) {
    if (!IsKnown(value)) {
        return;
    }
    malValues[value] -= amount;
    if (value == kMoney) {
        MoneyChanged(false);
    }
}

void VLCampaign::SetValue(VLCampaignValue value, int32_t amount) {
    if (!IsKnown(value)) {
        return;
    }
    const int32_t before = malValues[value];
    malValues[value] = amount;
    if (value == kMoney) {
        // The jingle depends on the old amount: setting 800 over 500 counts as a gain, while 500
        // over 800 or an equal amount does not.
        MoneyChanged(amount > before);
    }
}

void VLCampaign::MoneyChanged(bool jingle) {
    if (jingle && WorldHasTicked() && VLSoundInterface::mpInstance != nullptr) {
        VLSoundInterface::mpInstance->PlayJingle(kMoneyJingle);
    }
    UpdatePurseActions();
}

void VLCampaign::SetARES(int8_t phase) {
    // -1 means no change, so a mission profile can leave the phase alone on a win or a loss.
    if (phase != -1) {
        mcARES = phase;
    }
}

void VLCampaign::AddRelicToCollection(const VLElementBonus* relic) {
    if (relic != nullptr) {
        mvecCollectedRelics.push_back(relic->mObjectType);
    }
}

// Ambush and tactical missions count neither as won nor in the total. The share is rounded down,
// so 2 of 3 gives 66. Winning the final mission gives 100 and the last but one 95, whatever else
// is still open.
uint32_t VLCampaign::GetProgression() const {
    uint32_t total = 0;
    uint32_t won = 0;
    bool finalWon = false;
    bool lastButOneWon = false;
    for (const VLMission& mission : mdequeMissions) {
        const VLmissionType type = mission.GetType();
        if (type == VLMission::TypeAmbush || type == VLMission::TypeTactical) {
            continue;
        }
        ++total;
        if (mission.mulState != VLMission::Won) {
            continue;
        }
        ++won;
        finalWon = finalWon || mission.GetMissionId() == kFinalMissionId;
        lastButOneWon = lastButOneWon || mission.GetMissionId() == kLastButOneMissionId;
    }
    if (finalWon) {
        return 100;
    }
    if (lastButOneWon) {
        return 95;
    }
    return total != 0 ? won * 100 / total : 0;
}

uint32_t VLCampaign::GetNumberOfMissionsDone() const {
    uint32_t done = 0;
    for (const VLMission& mission : mdequeMissions) {
        // Lost missions count as done too. One that is offered again goes back to NotFinished and
        // drops out of the count.
        done += mission.mulState != VLMission::NotFinished ? 1 : 0;
    }
    return done;
}

// Needs a finished current mission. Past kFinalPhase either result ends the campaign; exactly at
// kFinalPhase it takes a win in a mission whose own win phase is kFinalPhase, so a loss there does
// not end it.
bool VLCampaign::HasEnded() const {
    const VLMission* mission = mpCurrentMission;
    if (mission == nullptr || mission->mpProfile == nullptr || mission->mulState == VLMission::NotFinished) {
        return false;
    }
    if (mcARES > kFinalPhase) {
        return true;
    }
    return mcARES == kFinalPhase && mission->mulState == VLMission::Won &&
           mission->mpProfile->mcAresOnWin == kFinalPhase;
}

// True only for a win that does not end the campaign; a lost mission gives false.
bool VLCampaign::IsCurrentMissionOver() const {
    const VLMission* mission = mpCurrentMission;
    return mission != nullptr && mission->mpProfile != nullptr && mission->mulState == VLMission::Won && !HasEnded();
}

void VLCampaign::UpdatePurseActions() {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) {
        return;
    }
    const bool enoughMoney = malValues[kMoney] >= kPurseMoney;
    for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i) {
        VLPCInterface* pc = engine->marrayPCs[i];
        const uint32_t slot = pc->GetActionIndex(kPurse);
        auto* character = dynamic_cast<VLElementActorPC*>(pc->GetElement());
        // Characters without the purse action, or whose element is not a VLElementActorPC, are
        // skipped.
        if (slot == kNoSlot || character == nullptr) {
            continue;
        }
        const VLPCDescription* description = pc->GetDescription();
        const uint16_t* purses = description != nullptr ? description->mStatus.GetAmmoCounter(kPurse) : nullptr;
        // Both conditions are needed: the gang's money must reach kPurseMoney and this character
        // must have a purse left. A missing description or counter disables the action.
        if (enoughMoney && purses != nullptr && *purses != 0) {
            character->EnableAction(slot);
        } else {
            character->DisableAction(slot);
        }
    }
}
