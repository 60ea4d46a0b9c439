// The game object's side of the portrait bar (its queues, the buttons that follow it each frame),
// the buttons held while a zoom or a stature change runs, the overlay brought in line with a world
// read from a save, and the screen of a lost campaign.
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace {

// The bar shows five panels; beyond them the portrait buttons turn it.
constexpr uint32_t kShownPanels = 5;
// A zoom button held from outside: pushed, its record left at "unselect".
constexpr uint32_t kPushedState = 3;
// The lost campaign's text when the mission's own cannot be read.
constexpr uint32_t kLostText = 259;

// A stature toggle: enabled, shown in the frame (active), selected.
void SetToggle(KXFrameWnd& frame, KXWidgetToggleButton<KXUIRendererBitmap>& toggle, bool enabled, bool active,
               bool selected) {
    toggle.SetEnable(enabled);
    if (active) {
        frame.IncludeWidget(&toggle);
    } else {
        frame.ExcludeWidget(&toggle);
    }
    toggle.SetSelected(selected);
}

}  // namespace

// --- The portrait bar ---------------------------------------------------------------------------

VLPCInterface* VLGame::GetCharacterForPortraitIndex(uint16_t index) {
    const VLWidgetPortrait* panel = mpPortraitBar != nullptr ? mpPortraitBar->GetPortrait(index) : nullptr;
    return panel != nullptr ? panel->GetPC() : nullptr;
}

void VLGame::ResetPortraits() {
    if (mpPortraitBar != nullptr) mpPortraitBar->Reset();
}

// A portrait that is no panel of the overlay (none is made without the overlay's maker) only
// takes the flag.
void VLGame::AddPortrait(VLPortraitInterface* portrait) {
    if (portrait == nullptr) return;
    if (auto* panel = dynamic_cast<VLWidgetPortrait*>(portrait); panel != nullptr && mpPortraitBar != nullptr) {
        mpPortraitBar->AddPortrait(panel);
    } else {
        portrait->SetShown(true);
    }
}

void VLGame::RemovePortrait(VLPortraitInterface* portrait) {
    if (portrait == nullptr) return;
    if (auto* panel = dynamic_cast<VLWidgetPortrait*>(portrait); panel != nullptr && mpPortraitBar != nullptr) {
        mpPortraitBar->RemovePortrait(panel);
    } else {
        portrait->SetShown(false);
    }
}

void VLGame::RemoveAllPortraits() {
    if (mpPortraitBar == nullptr) return;
    mpPortraitBar->RemoveAllPortraits();
    mpPortraitBar->MakeAllRemovals();
}

VLWidgetPortrait* VLGame::GetPortrait(const VLPCInterface* character) const {
    return mpPortraitBar != nullptr ? mpPortraitBar->FindPortrait(character) : nullptr;
}

VLWidgetPortrait* VLGame::GetPortrait(const VLPCDescription* description) const {
    return mpPortraitBar != nullptr ? mpPortraitBar->FindPortrait(description) : nullptr;
}

void VLGame::UpdatePortraitsDelayed() {
    if (mpPortraitBar == nullptr) return;
    mpPortraitBar->Update();
    // The panels just added, and the minimap the bar keeps above them, stay under the start and
    // quit buttons.
    mui.MoveToFront(&mframeMissionButtons);
    if (!mbInElmswold) return;
    const uint32_t count = mpPortraitBar->GetPortraitNumber();
    // Beyond five panels the portrait buttons take the arrows' place.
    const bool rotates = count > kShownPanels;
    for (KXWidget* arrow : {static_cast<KXWidget*>(&mtoggleUpArrow), static_cast<KXWidget*>(&mtoggleDownArrow)}) {
        if (rotates) {
            mframeCharacterSelection.ExcludeWidget(arrow);
        } else {
            mframeCharacterSelection.IncludeWidget(arrow);
        }
    }
    mbuttonPreviousPortrait.SetEnable(rotates);
    mbuttonNextPortrait.SetEnable(rotates);
    // The team button adds the selection to the team while it has room (or any number to convert).
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const VLMission* selected = campaign != nullptr ? campaign->GetSelectedMission() : nullptr;
    if (selected != nullptr) {
        const uint32_t slots = selected->mpProfile != nullptr ? selected->mpProfile->muwBeamMeSlots : 0;
        mbuttonMissionTeam.SetEnable(count != 0 && (count <= slots || mbMenToBlazonConversion) &&
                                     !AreSelectedPCInMissionTeam());
    }
    // The team's and the map's buttons share one place: only the one in use, the team's once a
    // mission is chosen, is in the HUD, drawn and clicked (the other would hide it or take its
    // clicks).
    KXWidget* shown = selected != nullptr ? static_cast<KXWidget*>(&mbuttonMissionTeam) : &mbuttonCampaignMap;
    KXWidget* hidden = selected != nullptr ? static_cast<KXWidget*>(&mbuttonCampaignMap) : &mbuttonMissionTeam;
    mframeCharacterSelection.IncludeWidget(shown);
    mframeCharacterSelection.ExcludeWidget(hidden);
    if (count == 0) {
        mframeCharacterSelection.IncludeWidget(&mbuttonSelectAll);
    } else {
        mframeCharacterSelection.ExcludeWidget(&mbuttonSelectAll);
    }
}

void VLGame::SimulatePersistentWidget() {
    if (mbZoomingIn) {
        mbuttonZoomUp.HoldPress(kPushedState, KXUIMsgUnselect);
        mbuttonZoomUp.SetEnable(true);
    }
    if (mbZoomingOut) {
        mbuttonZoomDown.HoldPress(kPushedState, KXUIMsgUnselect);
        mbuttonZoomDown.SetEnable(true);
    }
    if (mbCrouching) {
        SetToggle(mframeCharacterSelection, mtoggleUpArrow, false, true, false);
        SetToggle(mframeCharacterSelection, mtoggleDownArrow, true, false, true);
    }
    if (mbStandingUp) {
        SetToggle(mframeCharacterSelection, mtoggleUpArrow, true, false, true);
        SetToggle(mframeCharacterSelection, mtoggleDownArrow, false, true, false);
    }
}

// --- After a load ---------------------------------------------------------------------------------

void VLGame::ResynchronizeAfterLoad() {
    // A world read won was won before: its win is kept where it was saved.
    if (mpEngine != nullptr) mbWinKept = mpEngine->mbMissionWon;
    // 1. and 2. Each character with a panel: its selection, its life and its quick actions shown.
    bool quickActions = false;
    if (mpEngine != nullptr && mpPortraitBar != nullptr) {
        for (int32_t i = 0; i < mpEngine->marrayPCs.GetSize(); ++i) {
            VLPCInterface* pc = mpEngine->marrayPCs[i];
            if (pc == nullptr) continue;
            const VLPortraitInterface* portrait = pc->GetPortrait();
            VLWidgetPortrait* panel = mpPortraitBar->FindPortrait(pc);
            if (portrait == nullptr || !portrait->IsShown() || panel == nullptr) continue;
            auto* human = dynamic_cast<VLElementActorHuman*>(pc->GetElement());
            if (mpEngine->IsSelected(pc)) {
                ReceiveMessage(VLMessagePC(MSG_SELECT_CHARACTER, pc));
            } else if (human == nullptr || human->GetLifePoints() > 0) {
                ReceiveMessage(VLMessagePC(MSG_UNSELECT_CHARACTER, pc));
            } else {
                human->SetLifePoints(human->GetLifePoints(), nullptr, false);
            }
            panel->ResetQuickActionResources();
            for (uint16_t slot = 0; slot < vlgame::kQuickActionSlots; ++slot) {
                const bool held = mpEngine->HasQuickAction(pc, slot);
                panel->EnableQAWidget(slot, held);
                quickActions = quickActions || held;
            }
        }
    }
    mbuttonQuickStart.SetEnable(quickActions);
    // 3. The stature toggles follow the selection.
    ReceiveMessage(VLMessageSimple(MSG_STATURE));
    // 4. The start and quit buttons as saved: shown when wanted and not held; a button held by
    // the guard watch when the game was saved keeps its wish, and comes back once the tick
    // releases it (a won mission's start button, saved while a character had a guard).
    ApplyButtonState(mbuttonStartMission, mbStartMissionEnabled, mbStartMissionTempDisabled);
    ApplyButtonState(mbuttonQuitMission, mbQuitMissionEnabled, mbQuitMissionTempDisabled);
    // 5.
    if (mpEngine != nullptr) {
        mbuttonZoomUp.SetEnable(mpEngine->IsZoomUpPossible());
        mbuttonZoomDown.SetEnable(mpEngine->IsZoomDownPossible());
    }
    UpdateInformationBars();
    // 6. The camp's buttons by the mission chosen.
    if (mbInElmswold) {
        const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
        const bool selected = campaign != nullptr && campaign->GetSelectedMission() != nullptr;
        mbuttonMissionTeam.SetEnable(selected);
        mbuttonCampaignMap.SetEnable(!selected);
        if (selected) {
            UpdateMissionTeam();
            UpdateSelectedTeam();
        }
    }
    // 7. and 8. A game saved with the campaign map open shows it again.
    VLMenuPopupScroll::Initialize();
    mbCampaignMapShown = mbCampaignMapOpen;
}

// --- The lost campaign ----------------------------------------------------------------------------

void VLGame::DisplayLostHarrowgate() {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const uint32_t id = campaign != nullptr ? campaign->GetLastPseudoMissionId() : 0;
    // Read from the text folder by its path: the working folder never changes (other threads run).
    CResDescrManager descriptions;
    if (!descriptions.Load(id, gGlobalOptions.mstrTextPath))
        KXError(false, kSource, __LINE__, "Warning: unable to load the resource description for the mission '%u'\n", id);
    const CResDescrManager::SResDescLevel* level = descriptions.GetLevel(id);
    const uint32_t resource = level != nullptr ? level->mDebriefing.mulLostText : CResDescrManager::kNone;
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    std::wstring text;
    const bool found = level != nullptr && resources != nullptr &&
                       resources->HasTextResource(static_cast<int32_t>(resource)) &&
                       resources->GetStringForResource(static_cast<int32_t>(resource), 0, text);
    if (!found) text = Toolbox::GetMenuText(kLostText);
    VLMenuScreen screen(0, 0, true, true, &mui);
    VLMenuDebriefing::DisplaySingle(&screen, text, false, false);
}
