// The overlay's side of the campaign: the start and quit buttons' tooltips and confirmation
// window, the camp's start, the campaign map shown modally over the camp, the conversion of band
// men into blazons, the mission team's hold on the start button, and the booking of the blazons
// held against the mission that needs them.
#include <vector>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLWidgetBlazonBar.h"
#include "orrinvale/game/VLWidgetRequirements.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/menus/VLMenuBuyBlazons.h"
#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "orrinvale/menus/VLMenuMissionDescription.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

// Tooltips of the start button (camp in conversion mode, camp, mission) and of the quit button
// (camp, mission).
constexpr uint32_t kStartConversionTooltip = 325;
constexpr uint32_t kStartCampTooltip = 298;
constexpr uint32_t kStartMissionTooltip = 293;
constexpr uint32_t kQuitCampTooltip = 300;
constexpr uint32_t kQuitMissionTooltip = 292;
// A converted member goes to the reservists when a draw below this is under its life points.
constexpr int32_t kReservistDraw = 200;

}  // namespace

void VLGame::UpdateStartQuitWidgetTooltip() {
    vlgame::SetTooltip(mbuttonStartMission, !mbInElmswold             ? kStartMissionTooltip
                                    : mbMenToBlazonConversion ? kStartConversionTooltip
                                                              : kStartCampTooltip);
    vlgame::SetTooltip(mbuttonQuitMission, mbInElmswold ? kQuitCampTooltip : kQuitMissionTooltip);
}

// The window is made on first use; a request while it opens is dropped.
void VLGame::DisplayMissionState(const std::wstring& text, VLsubTypeSimpleMessage message, bool startMission) {
    if (mpWindowMissionState == nullptr) {
        mpWindowMissionState = new VLWindowMissionState();
        mpWindowMissionState->Create();
        if (mpDrawManager != nullptr) mpWindowMissionState->AttachToDisplay(0);
        mui.AddWindow(mpWindowMissionState);
    } else if (mpWindowMissionState->IsTransitionRunning() && mpWindowMissionState->IsOpening()) {
        return;
    }
    mpWindowMissionState->SetButton(startMission ? static_cast<KXWidget*>(&mbuttonStartMission)
                                                 : static_cast<KXWidget*>(&mbuttonQuitMission),
                                    startMission);
    mpWindowMissionState->SetText(text);
    mpWindowMissionState->SetMessage(message);
    mpWindowMissionState->InitializeTransition(true);
    mpWindowMissionState->SetEnable(true);
}

void VLGame::CampStart() {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    UpdateMissionTeam();
    if (mbMenToBlazonConversion) {
        if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance)
            bus->ForwardMessage(VLMessagePC(MSG_UNSELECT_CHARACTER, nullptr));
        ConvertSelectedPeasantsToBlazons();
        UpdateBlazons(nullptr, nullptr, nullptr, false);
        DisplayCampaignMap();
        return;
    }
    if (campaign != nullptr) {
        campaign->SelectNextMission(nullptr);
        campaign->SetDataToProductionSector();
    }
    mgameOperation.mulType = VLGameOperation::kLeaveCamp;
}

// --- The campaign map -----------------------------------------------------------------------------

void VLGame::ShowCampaignMap() { mbCampaignMapShown = true; }

bool VLGame::ReshowCampaignMap() {
    if (mpCampaignMap == nullptr || mpCampaignMap->GetMenuScreen() == nullptr ||
        !mpCampaignMap->GetMenuScreen()->IsWindowDisplayed(mpCampaignMap))
        return false;
    mpCampaignMap->Close();
    mbReshowCampaignMap = true;
    return true;
}

void VLGame::DisplayCampaignMap() {
    mbCampaignMapOpen = true;
    mbCampaignMapShown = true;
    bool emergency = false;
    for (bool again = true; again;) {
        VLMenuScreen screen(0, 0, true, true, &mui);
        VLMenuCampaignMap map(nullptr, &screen);
        mpCampaignMap = &map;
        mbReshowCampaignMap = false;
        screen.EnableGameInputTranslator(VLMenuCampaignMap::kGameKeys);
        if (map.Create()) {
            // A way out refused from over the map is told on it.
            if (mbAnnounceOnMap) map.SetAnnouncement(mstrMessage);
            mbAnnounceOnMap = false;
            map.Show(true, true);
        }
        // A change of resolution asked for the map again; anything pending ends it.
        again = mbReshowCampaignMap && mgameOperation.mulType == VLGameOperation::kNone;
        if (!again) {
            const uint32_t pending = mgameOperation.mulType;
            emergency = screen.HasEmergencyEnded() && pending >= VLGameOperation::kRestart &&
                        pending <= VLGameOperation::kLoad;
            VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
            if (campaign != nullptr && campaign->GetARES() == 0) mgameOperation.mulType = VLGameOperation::kLeave;
        }
        mpCampaignMap = nullptr;
        map.Dispose();
    }
    EnableWidgetQuitMission(true);
    mbuttonCampaignMap.SetEnable(false);
    mbuttonMissionTeam.SetEnable(true);
    UpdateInformationBars();
    UpdateMissionTeam();
    mbReshowCampaignMap = false;
    mbCampaignMapShown = false;
    // A map left by a restart, a leave or a load stays open in what is saved meanwhile.
    if (!emergency) mbCampaignMapOpen = false;
}

// --- Conversion mode and the mission team ------------------------------------------------------

void VLGame::SetMenToBlazonConversionMode(bool bOn) {
    mbMenToBlazonConversion = bOn;
    EnableWidgetStartMission(bOn);
    EnableWidgetQuitMission(bOn);
    UpdateStartQuitWidgetTooltip();
    UpdateInformationBars();
}

void VLGame::UpdateMissionTeam() {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign == nullptr) return;
    VLMission* selected = campaign->GetSelectedMission();
    if (mbMenToBlazonConversion) {
        EnableWidgetStartMission(campaign->CanConvertBandMenToBlazons(selected));
        if (mpWidgetBlazonBar != nullptr && selected != nullptr) {
            const uint32_t peasants = campaign->GetNumberOfPeasantsToConvertToBlazons();
            const uint16_t quota = selected->GetPeasantsPerBlazon();
            mpWidgetBlazonBar->UpdateBlazonStatus(quota != 0 ? peasants / quota : 0);
        }
    } else if (selected != nullptr && mpWidgetRequirements != nullptr) {
        EnableWidgetStartMission(mpWidgetRequirements->RefreshRequirements(campaign->GetMissionTeam()));
    }
}

void VLGame::UpdateSelectedTeam() {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (mbMenToBlazonConversion || campaign == nullptr || campaign->GetSelectedMission() == nullptr) return;
    if (mpWidgetRequirements != nullptr && mpEngine != nullptr)
        mpWidgetRequirements->RefreshSelectedTeam(mpEngine->mlistSelectedPCs);
}

bool VLGame::AreSelectedPCInMissionTeam() const {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (mpEngine == nullptr) return true;
    const KXList<VLPCInterface*>& selection = mpEngine->mlistSelectedPCs;
    for (int32_t i = 0; i < selection.GetSize(); ++i) {
        const VLPCInterface* pc = selection[i];
        if (campaign == nullptr || pc == nullptr || !campaign->IsInMissionTeam(pc->GetDescription())) return false;
    }
    return true;
}

void VLGame::ConvertSelectedPeasantsToBlazons() {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign == nullptr) return;
    const uint16_t count = campaign->GetNumberOfPeasantsToConvertToBlazons();
    // The members leave in team order; the team is read first, as leaving the gang may change it.
    const std::vector<VLPCDescription*> team = campaign->GetMissionTeam();
    for (size_t i = 0; i < count && i < team.size(); ++i) {
        VLPCDescription* member = team[i];
        if (member == nullptr) continue;
        const int32_t draw = KXRandom::Draw() % kReservistDraw;
        if (draw < member->mStatus.mwLifePoints) {
            campaign->MoveFromGangToReservists(member);
        } else {
            campaign->RemoveFromGang(member);
        }
        if (mpEngine != nullptr) mpEngine->RemovePC(member);
    }
    campaign->ResetMissionTeam();
    const VLMission* selected = campaign->GetSelectedMission();
    const uint16_t quota = selected != nullptr ? selected->GetPeasantsPerBlazon() : 0;
    if (quota != 0) campaign->AddValue(VLCampaign::kBlazonsHeld, count / quota);
}

// --- Booking the blazons ---------------------------------------------------------------------------

void VLGame::UpdateBlazons(VLMenuCampaignMap* map, VLMenuMissionDescription* description, VLMenuBuyBlazons* shop,
                          bool missionEnd) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    VLMission* mission = campaign != nullptr ? campaign->GetBlazonMission() : nullptr;
    if (mission == nullptr) {
        KXError(false, kSource, __LINE__,
                "ACHTUNG ! Couldn't update blazon number because the game is not running in campaign mode !");
        return;
    }
    const int32_t held = campaign->GetValue(VLCampaign::kBlazonsHeld);
    const int32_t total = mission->GetBlazonTotal();
    const int32_t needed = total - static_cast<int32_t>(mission->GetBlazonsGranted());
    if (mbInElmswold) {
        if (mission->GetType() == VLMission::TypePseudo) {
            if (held >= total) {
                // The pseudo mission is paid for: won, and the map offers what follows.
                campaign->SubstractValue(VLCampaign::kBlazonsHeld, total);
                campaign->SetMissionDone(true, mission);
                campaign->RemoveAccessibleMission(mission);
                campaign->SetSelectedMission(nullptr);
                campaign->DetermineAccessibleMissions();
                if (shop != nullptr) shop->Close();
                if (description != nullptr) description->Close();
                if (map != nullptr) map->UpdateLocations();
                mbCampaignMapShown = true;
            } else if (description != nullptr) {
                description->SetConversionButtonsEnabled(campaign->CanConvertMissionToBlazons(mission),
                                                         campaign->CanConvertMoneyToBlazons(mission),
                                                         campaign->CanConvertBandMenToBlazons(mission));
            }
        } else if (held >= needed) {
            if (shop != nullptr) shop->Close();
            if (description != nullptr) description->SetConversionButtonsEnabled(false, false, false);
        }
    } else {
        const VLMission* current = campaign->GetCurrentMission();
        const VLmissionType type = current != nullptr ? current->GetType() : VLMission::TypeHistorical;
        if (type == VLMission::TypeAttack) {
            if (mpWidgetBlazonBar != nullptr) mpWidgetBlazonBar->UpdateBlazonStatus(0);
            if (held >= total) {
                if (missionEnd) {
                    campaign->SetValue(VLCampaign::kBlazonsHeld, 0);
                } else if (mpEngine != nullptr) {
                    mpEngine->Win(true);
                }
            }
            return;
        }
        if (type != VLMission::TypeTactical) return;
        if (missionEnd && held >= total) {
            campaign->SetValue(VLCampaign::kBlazonsHeld, 0);
            campaign->SetMissionDone(true, mission);
            campaign->RemoveAccessibleMission(mission);
        } else if (held > needed) {
            // What the mission grants by itself is not collected twice: the excess blinks away.
            campaign->SetValue(VLCampaign::kBlazonsHeld, needed);
            if (mpWidgetBlazonBar != nullptr) mpWidgetBlazonBar->SetBlinkingBlazons(static_cast<uint32_t>(held - needed));
        }
    }
    if (mpWidgetBlazonBar != nullptr) mpWidgetBlazonBar->UpdateBlazonStatus(0);
}
