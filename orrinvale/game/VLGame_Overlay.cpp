// The overlay's input: the chain of interface events of one input pass turned into messages of the
// input bus or direct calls, the cursor the interface asks for, the overlay buttons' shortcut keys,
// and the quick-action recording opened and closed on the characters' portrait panels.
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/ui/KXUIEvent.h"

namespace {

// The cursor every chain but one led by a default event starts from.
constexpr uint16_t kOverlayCursor = 17;
// Simple messages sent: the interface has the focus, the hold button pressed and released, the
// mission-state window's confirmation away from the camp.
// PC message of the quick start's focus; the stature change's parameters.
constexpr uint32_t kCrouch = 1;
constexpr uint32_t kStandUp = 0;
// Menu texts of the mission-state window.
constexpr uint32_t kStartMissionText = 235;
constexpr uint32_t kQuitMissionText = 238;
constexpr uint32_t kConvertText = 241;
constexpr uint32_t kLeaveCampText = 253;
constexpr uint32_t kCampaignMapText = 255;
// The mission script's message of the mission-team button.
constexpr int32_t kMissionTeamMessage = 1000;
// The translator's key slots of the shortcuts.
constexpr uint16_t kStandUpKey = 15;
constexpr uint16_t kCrouchKey = 14;
constexpr uint16_t kClockKey = 22;
constexpr uint16_t kMinimapKey = 6;

void Post(VLsubTypeSimpleMessage subType, uint32_t parameter = 0) {
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance) bus->ForwardMessage(VLMessageSimple(subType, parameter));
}

}  // namespace

void VLGame::ProcessEvent(KXUIEvent* chain) {
    if (chain == nullptr) return;
    Post(MSG_UI_HAS_FOCUS);
    if (chain->mMsg != KXUIMsgDefault) KXThreadedInput::SetCursor(kOverlayCursor, true);
    for (KXUIEvent* event = chain; event != nullptr; event = event->mpNext) {
        const void* widget = event->mpWidget;
        switch (event->mMsg) {
            case KXUIMsgPortraitAction:
                KXThreadedInput::SetCursor(static_cast<uint16_t>(event->mpParam), true);
                break;
            case KXUIMsgSelect:
                SelectOverlayWidget(widget);
                break;
            case KXUIMsgFocus:
                if (widget == &mbuttonQuickStart) vlgame::PostPC(MSG_BLINK_MACRO, 0);
                break;
            case KXUIMsgUnselect:
                if (widget == &mbuttonQuickStart || widget == &mbuttonClock) {
                    vlgame::PostPC(MSG_DELETE_MACRO, 0);
                } else if (widget == &mbuttonHold) {
                    Post(MSG_HOLD_OFF);
                    mpEngine->SelectViewElement(nullptr, true);
                }
                break;
            case KXUIMsgDoubleSelect:
                if (widget == &mbuttonPreviousPortrait || widget == &mbuttonNextPortrait || widget == &mbuttonClock)
                    SelectOverlayWidget(widget);
                break;
            default:
                break;
        }
    }
}

void VLGame::SelectOverlayWidget(const void* widget) {
    if (widget == &mbuttonQuickStart) {
        if (!mbRecordingMacro) vlgame::PostPC(MSG_START_MACRO, 0);
    } else if (widget == &mbuttonClock) {
        if (mpEngine->mlistSelectedPCs.GetSize() == 0) return;
        if (!mbRecordingMacro) {
            muwRecordingSlot = ChooseRecordingPlace();
            vlgame::PostPC(MSG_START_RECORDING_MACRO, muwRecordingSlot);
        } else {
            vlgame::PostPC(MSG_CHANGE_QA_MEMORY, (muwRecordingSlot + 1u) % vlgame::kQuickActionSlots);
        }
    } else if (widget == &mbuttonHold) {
        Post(MSG_HOLD_ON);
    } else if (widget == &mtoggleDownArrow) {
        vlgame::PostPC(MSG_STATURE_CHANGE, kCrouch);
    } else if (widget == &mtoggleUpArrow) {
        vlgame::PostPC(MSG_STATURE_CHANGE, kStandUp);
    } else if (widget == &mbuttonZoomUp) {
        Post(MSG_ZOOM_UP);
    } else if (widget == &mbuttonZoomDown) {
        Post(MSG_ZOOM_DOWN);
    } else if (widget == &mbuttonStartMission) {
        if (!mbInElmswold) {
            DisplayMissionState(Toolbox::GetMenuText(kStartMissionText), MSG_MISSION_ACCOMPLISHED_ACKNOWLEDGED, true);
        } else if (mbMenToBlazonConversion) {
            DisplayMissionState(Toolbox::GetMenuText(kConvertText), MSG_CAMP_START, true);
        } else {
            // No mission is begun while the player's folder cannot be used: its saves would be
            // refused, and saved over his campaign once the folder is back. He is told why and
            // what he can do, and his next start is judged anew.
            const std::wstring held = HeldFolderRefusal(kHeldSetOutText);
            if (!held.empty()) {
                DisplayMessage(held, kMessageFrames);
                return;
            }
            // The camp is saved before the question; refused, the player stays, told so, and a
            // second start asks without the save.
            const bool saved = SerializeForElmswold();
            if (!saved && !mbSetOutUnsavedTold) {
                mbSetOutUnsavedTold = true;
                DisplayMessage(RefusedSaveText(kSetOutRefusedText), kMessageFrames);
                return;
            }
            mbSetOutUnsavedTold = !saved;
            DisplayMissionState(Toolbox::GetMenuText(kLeaveCampText), MSG_CAMP_START, true);
        }
    } else if (widget == &mbuttonQuitMission) {
        if (mbInElmswold) {
            DisplayMissionState(Toolbox::GetMenuText(kCampaignMapText), MSG_SHOW_CAMPAIGN_MAP, false);
        } else {
            DisplayMissionState(Toolbox::GetMenuText(kQuitMissionText), MSG_MISSION_ACCOMPLISHED_ACKNOWLEDGED, false);
        }
    } else if (widget == &mbuttonPreviousPortrait) {
        mpPortraitBar->ShiftPortraitsToLeft();
    } else if (widget == &mbuttonNextPortrait) {
        mpPortraitBar->ShiftPortraitsToRight();
    } else if (widget == &mbuttonSelectAll) {
        vlgame::PostPC(MSG_SELECT_CHARACTER, 0);
    } else if (widget == &mbuttonMissionTeam) {
        VLScript::SendMessage(0, kMissionTeamMessage);
    } else if (widget == &mbuttonCampaignMap) {
        DisplayCampaignMap();
    }
}

void VLGame::ApplyUserInterfaceShortcuts() {
    const VLGameInputTranslator* keys = mpInputTranslator;
    if (keys == nullptr) return;
    mtoggleUpArrow.muwHotKey = keys->GetKey(kStandUpKey);
    mtoggleDownArrow.muwHotKey = keys->GetKey(kCrouchKey);
    mbuttonClock.muwHotKey = keys->GetKey(kClockKey);
    if (!mbInElmswold) {
        if (VLMinimapInterface* minimap = VLMinimapInterface::mpInstance) minimap->SetToggleKey(keys->GetKey(kMinimapKey));
    }
}

// Quick-action recording on the portraits --------------------------------------------------------

void VLGame::StartRecordMacroForSelectedPeople(uint16_t slot) {
    VLPCInterface* selection[kMaxCharacters];
    const uint32_t count = CopySelection(selection);
    for (uint32_t i = 0; i < count; ++i) {
        if (VLWidgetPortrait* panel = mpPortraitBar->FindPortrait(selection[i])) panel->StartRecordingQA(slot);
    }
}

void VLGame::EndRecordMacroForSelectedPeople(uint32_t slot) {
    VLPCInterface* selection[kMaxCharacters];
    const uint32_t count = CopySelection(selection);
    for (uint32_t i = 0; i < count; ++i) {
        if (VLWidgetPortrait* panel = mpPortraitBar->FindPortrait(selection[i]))
            panel->StopRecordingQA(slot, mpEngine->HasQuickAction(selection[i], slot));
    }
}

void VLGame::EndRecordMacroForUnSelectedPeople(uint32_t slot) {
    for (int32_t i = 0; i < mpEngine->marrayPCs.GetSize() && i < static_cast<int32_t>(kMaxCharacters); ++i) {
        VLPCInterface* pc = mpEngine->marrayPCs[i];
        if (mpEngine->IsSelected(pc)) continue;
        if (VLWidgetPortrait* panel = mpPortraitBar->FindPortrait(pc))
            panel->StopRecordingQA(slot, mpEngine->HasQuickAction(pc, slot));
    }
}

void VLGame::CleanUpQAIcon(uint16_t) {}

uint32_t VLGame::ConvertQuickActionWidgetToUICode(KXWidget*) { return 0; }
