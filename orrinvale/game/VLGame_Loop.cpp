// The mission loop: set-up, then each frame the input, the menus, the pending operation, the
// world's tick, the drawing, the sound and the wait for the frame's end; and the drawing of one
// frame (Refresh).
#include <memory>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLFrameProbe.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/engine/VLGamePad.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLConsole.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "orrinvale/sound/VLSoundTypes.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXSemaphoreHold.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/ui/KXUIMouse.h"

namespace {

// Key groups of the translator: all four.
constexpr uint32_t kAllKeyGroups = 15;
// The script's message when the camp is entered.
constexpr int32_t kScriptCampEntered = 1001;
// Mouse messages: moved, locked direction, buttons.
// The UI mouse's flag of the left button held.
constexpr uint16_t kLeftHeld = 64;
// The locked mouse's direction meaning "no move".
constexpr uint32_t kNoDirection = 2;
// The cursor of the camp's departure.
constexpr uint16_t kDepartureCursor = 17;
// Jingles of a win and of any other end.
constexpr VLjingle kVictoryJingle = VLjingle(1);
constexpr VLjingle kDefeatJingle = VLjingle(2);
// Keyboard flags the input reset clears (the rest are the translator's own).
constexpr int32_t kResetKeys = 255;

void SetSoundMode(VLSoundInterface* sound, VLsoundMode mode) {
    if (sound != nullptr) sound->SetMode(mode);
}

// Sends the script's message to the engine's script object, when it has a handler.
void SendScriptMessage(VLEngine* engine, int32_t message) {
    if (engine != nullptr && gGlobalOptions.mbScripts && engine->HasFunction("ProcessMessage"))
        engine->ProcessMessage(message, 0, 0);
}

}  // namespace

KXGeoPoint2D VLGame::GetUIMousePoint() const {
    return mui.mpMouse != nullptr ? mui.mpMouse->mpointPosition : KXThreadedInput::mpointPosition;
}

uint32_t VLGame::GetMissionId() const {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    VLMission* mission = campaign != nullptr ? campaign->GetCurrentMission() : nullptr;
    if (mission == nullptr) mission = mpMission;
    return mission != nullptr ? mission->GetMissionId() : 0;
}

uint32_t VLGame::GameLoop() {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // 1. to 4. The translator, the overlay's shortcuts, instant refresh, no input held.
    ApplyUserInterfaceShortcuts();
    KXThreadedInput::SetInstantRefreshMode(true);
    mmouseState = KXInputMouseState();
    mkeyboardState = KXInputKeyboardState();
    // 5. The gamepad lives as long as the loop.
    if (gGlobalOptions.mbGamepad) mpGamePad = std::make_unique<VLGamePad>();
    // 6. and 7. The states brought up to date; the UI mouse where the cursor is.
    if (mpInputTranslator != nullptr) mpInputTranslator->TranslateKeyboardInput(mkeyboardState, kAllKeyGroups);
    mui.InputLoop(mmouseState, mkeyboardState, true);
    if (mui.mpMouse != nullptr) mui.mpMouse->mpointPosition = KXThreadedInput::mpointPosition;
    KXThreadedInput::CleanUpInputs();
    if (mui.mpMouse != nullptr) mui.mpMouse->mvectorHotSpot = KXThreadedInput::GetHotSpot();
    // 8. The console's engine; the world's start.
    VLConsole::GetInstance()->SetEngine(mpEngine);
    mpEngine->Initialize();
    // A load handed to the mission is checked first (its checksum, then a trial on the fresh
    // world, which is then put back): a refused one ends the mission before anything is played or
    // written.
    if (mgameOperation.mulType == VLGameOperation::kLoad && !TryHandedLoad()) {
        mgameOperation.mulType = VLGameOperation::kNone;
        return kResultLoadRefused;
    }
    // 9. A lost campaign ends here.
    if (campaign != nullptr && campaign->GetARES() == 0) {
        DisplayLostHarrowgate();
        return kResultMainMenu;
    }
    // 10. and 11. Play time, the information bars, the backup and the "Restart" save.
    StartPlayTimeRecording();
    UpdateInformationBars();
    if (campaign != nullptr) campaign->CreateBackup();
    SerializeForRestart(true);
    // 12. The camp's entry.
    if (mgameOperation.mulType != VLGameOperation::kLoad && mbInElmswold) {
        SendScriptMessage(mpEngine, kScriptCampEntered);
        if (campaign != nullptr) campaign->GetDataFromProductionSector();
    }
    // 13.
    if (mui.mpMouse != nullptr) mui.mpMouse->mpointPosition = KXThreadedInput::mpointPosition;
    KXThreadedInput::CleanUpInputs();

    uint32_t result = 0;
    while (!Frame(result)) {
    }
    mpGamePad.reset();
    return result;
}

bool VLGame::Frame(uint32_t& result) {
    // 1. An inactive application only waits for the system.
    mulLastFrameTicks = KXClock::GetTicks();
    if (active == 0) {
        if (!mbSwitchedAway) {
            mbSwitchedAway = true;
            Process_MSG_SWITCH_TASK(nullptr);
        }
        Toolbox::WaitAndProcessMessage();
        return false;
    }
    mbSwitchedAway = false;
    // 2.
    const uint32_t frameStart = KXClock::GetTicks();
    if (mpGamePad != nullptr) mpGamePad->ProcessGamepadInput();
    // 3. Every queued event, at least one pass.
    uint32_t queued = KXThreadedInput::GetNumberOfInputs();
    do {
        InputPass(queued != 0);
        if (queued != 0) --queued;
    } while (queued != 0);
    // 4. Menus.
    if (mbMenuPending) {
        mbMenuPending = false;
        mbResumeAfterMenu = true;
        SetSoundMode(mpSound, SOUND_MODE_MENU);
        DisplayMenu();
    } else if (mbCampaignMapShown) {
        DisplayCampaignMap();
    }
    // 5. The mission's sound starts on the first frame.
    if (!mbSoundActivated) {
        mbSoundActivated = true;
        if (mpSound != nullptr) {
            // On a level of the outlaws' forest the music takes a wish for quiet as one for alert.
            mpSound->Activate(mpMission != nullptr ? mpMission->mpProfile : nullptr, mpEngine->mbBandManForest);
            mpEngine->InitializeElementSoundSources();
        }
    }
    // 6. The pending operation.
    if (PerformOperation(result)) return true;
    // A start that could not be saved is told over the first frame, after a handed load's word.
    if (!mbFirstFrameDrawn && mbRestartRefused) DisplayMessage(RefusedSaveText(kRestartRefusedText), kMessageFrames);
    // 7. The world's tick. The bus holds no world of its own: a script's user lock (its recorded
    // cinematics) keeps the world ticking, drawn and paced, since the sequence that lifts the lock
    // runs in the tick.
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    const uint32_t type = mgameOperation.mulType;
    if (!(mpWindowMissionState != nullptr && mpWindowMissionState->IsTransitionRunning()) &&
        type != VLGameOperation::kLeaveCamp && type != VLGameOperation::kLoad) {
        const VLFrameProbe::Scope tick(VLFrameProbe::PartTick);
        mgameOperation.mulType = mpEngine->PerformHourglass();
    }
    // A win in play is kept the moment it is won (a world loaded won was kept before).
    if (!mbWinKept && mpEngine->mbMissionWon) KeepWin();
    // 8. The overlay's upkeep and the drawing.
    SimulatePersistentWidget();
    UpdatePortraitsDelayed();
    {
        const VLFrameProbe::Scope redraw(VLFrameProbe::PartRedraw);
        Refresh(true, true);
    }
    if (!mbFirstFrameDrawn) {
        mbFirstFrameDrawn = true;
        KXCheckpoint::Reach(KXCheckpoint::kMissionFrame);
    }
    // 9. After a menu: input and sound back to the game.
    if (mbResumeAfterMenu) {
        if (mpInputTranslator != nullptr) mpInputTranslator->ResetState();
        for (int32_t key = 0; key < kResetKeys; ++key) mkeyboardState.keys[key] = 0;
        mbResumeAfterMenu = false;
        SetSoundMode(mpSound, SOUND_MODE_GAME);
    }
    // 10. Sound.
    if (mpSound != nullptr) mpSound->Hourglass();
    // 11. The script's post-initialisation, once.
    if (gGlobalOptions.mbScripts && !mbPostInitialized) {
        mbPostInitialized = true;
        if (mpEngine->HasFunction("PostInitialize")) mpEngine->PostInitialize();
    }
    // 12. The frame's end.
    if (bus == nullptr || !bus->IsNoFramePacing()) Pace(frameStart);
    // 13. The bus's upkeep, the system's events into the queue.
    if (bus != nullptr) bus->BringDownState();
    Toolbox::ProcessMessage();
    // 14. A quick load or save that waited for a zoom to end.
    if (mbQuickLoadPending && mpEngine->IsZoomPossible()) {
        mbQuickLoadPending = false;
        if (bus != nullptr) bus->ForwardMessage(VLMessageSimple(MSG_QUICK_LOAD));
    }
    if (mbQuickSavePending && mpEngine->IsZoomPossible()) {
        mbQuickSavePending = false;
        if (bus != nullptr) bus->ForwardMessage(VLMessageSimple(MSG_QUICK_SAVE));
    }
    return false;
}

void VLGame::InputPass(bool bPop) {
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    // 1. The event.
    bool popped = false;
    if (bPop) popped = KXThreadedInput::PopInput(mmouseState, mkeyboardState);
    // 3. The translator: scrolling at the borders, zoom by wheel, the bound keys.
    if (mpInputTranslator != nullptr) {
        mpInputTranslator->TranslateKeyboardInput(mkeyboardState, kAllKeyGroups);
        mpInputTranslator->TranslateMouseInput(GetUIMousePoint(), mmouseState.wheel);
    }
    // 4. The windows, skipped during a drag on the map, or while a sword gesture is drawn with
    // the left button held.
    const uint16_t buttons = mui.mpMouse != nullptr ? mui.mpMouse->muwButtonState : 0;
    const bool gesture = !(popped && mmouseState.left != 0) && buttons == kLeftHeld && bus != nullptr &&
                         bus->IsGestureArmed() && mpEngine->IsSelectedPCSwordfighting();
    const bool skip = mpEngine->mbLeftDrag || mpEngine->mbRightDrag || gesture;
    KXUIEvent* chain = mui.InputLoop(mmouseState, mkeyboardState, skip);
    // 5. The overlay's events.
    if (!skip && chain != nullptr) ProcessEvent(chain);
    if (bus != nullptr) {
        // 6. The locked mouse's direction.
        if (KXThreadedInput::mbMouseLocked) {
            const uint32_t direction = KXThreadedInput::GetDirection();
            if (direction != kNoDirection) bus->ForwardMessage(VLMessageMouse(MSG_MOUSE_LOCKED_DIRECTION, GetUIMousePoint(), direction));
        }
        // 7. A motion.
        if (popped && (mmouseState.x != 0 || mmouseState.y != 0)) {
            bus->ForwardMessage(VLMessageMouse(MSG_MOUSE_MOVED, GetUIMousePoint()));
            mmouseState.x = mmouseState.y = 0;
            mbMouseOverMap = true;
        } else {
            mbMouseOverMap = false;
        }
        // 8. The buttons, when the overlay took none of it.
        const uint16_t now = mui.mpMouse != nullptr ? mui.mpMouse->muwButtonState : 0;
        if (now != 0 && (skip || chain == nullptr)) bus->ForwardMessage(VLMessageMouse(MSG_MOUSE_BUTTONS, GetUIMousePoint(), now));
    }
    // 9.
    mmouseState.wheel = 0;
}

void VLGame::Pace(uint32_t frameStart) {
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    if (bus != nullptr && bus->IsSlowFrames()) {
        while (KXClock::GetTicks() - frameStart < kSlowFrameMilliseconds) KXClock::Sleep(10);
        return;
    }
    // Sleep to a little before the deadline, then watch the clock; a late frame is not made up.
    for (;;) {
        const uint32_t elapsed = KXClock::GetTicks() - frameStart;
        if (elapsed >= kFrameMilliseconds) return;
        const uint32_t left = kFrameMilliseconds - elapsed;
        if (left > kSpinMilliseconds) {
            KXClock::Sleep(left - kSpinMilliseconds);
        } else if (KXClock::IsDriven()) {
            KXClock::Sleep(1);
        }
    }
}

bool VLGame::EndMission(uint32_t type, uint32_t& result) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // The mission's figures are the player's from now on, whatever the debriefing leads to (a load,
    // a restart, the main menu): counted and written before it shows.
    CountPlayTime(true);
    const bool won = type == VLGameOperation::kWon;
    if (mpSound != nullptr) mpSound->PlayJingle(won ? kVictoryJingle : kDefeatJingle);
    // A won mission, and the campaign's end, are kept before the debriefing shows: a stop there or
    // on any screen after it takes up what follows the mission. (A mission ended without a result
    // is left for the main menu without its end.)
    if (type != VLGameOperation::kEnded && (won || (campaign != nullptr && campaign->HasEnded()))) SaveMissionEnd();
    VLMenusInterface* menus = VLMenusInterface::mpInstance;
    // Past the final mission there is no debriefing, and nothing it could have asked for.
    const bool debriefing = menus != nullptr && (campaign == nullptr || campaign->GetARES() <= 9);
    if (debriefing) menus->DisplayDebriefing(static_cast<uint32_t>(mpEngine->mlVictoryDefeatText), won, true);
    SetSoundMode(mpSound, SOUND_MODE_MENU);
    if (debriefing && menus->IsLoadingRequested()) {
        // A key that ended the debriefing (the quick load) has set the game's load itself.
        const VLGameOperation chosen = menus->GetDebriefingOperation();
        if (chosen.mulType == VLGameOperation::kLoad) mgameOperation = chosen;
        StartPlayTimeRecording();
        SetSoundMode(mpSound, SOUND_MODE_GAME);
        return false;
    }
    result = won ? kResultWon : type == VLGameOperation::kLost ? kResultLost : kResultMainMenu;
    return true;
}

void VLGame::SaveMissionEnd() {
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (profile == nullptr) return;
    VLSaveGame* save = profile->CreateSaveGame(Toolbox::GetMenuText(vlgame::kContinueText), kContinueSave);
    mpEngine->PerformSnapshot();
    // A save seeds the draws afresh; this one, which the player did not ask for, changes nothing of
    // what follows in play.
    const KXRandom::Kept draws;
    const bool saved = WriteSave(GetMissionId(), save, {}, {}, false);
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    mbCampaignEndSaved = saved && campaign != nullptr && campaign->HasEnded();
    VLPlayerProfileManager::mInstance.Save();
}

void VLGame::KeepWin() {
    mbWinKept = true;
    // Won and ended in one tick (a loss after the win, a script's quit): the end is kept as the
    // mission ends.
    const uint32_t type = mgameOperation.mulType;
    if (type == VLGameOperation::kEnded || type == VLGameOperation::kWon || type == VLGameOperation::kLost) return;
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (profile == nullptr) return;
    // The time played up to the win is the player's from now on, as the mission's end counts it.
    CountPlayTime(true);
    StartPlayTimeRecording();
    VLSaveGame* save = profile->CreateSaveGame(Toolbox::GetMenuText(vlgame::kContinueText), kContinueSave);
    mpEngine->PerformSnapshot();
    // Kept quietly: the play after the win goes on as it would have without the save.
    const KXRandom::Kept draws;
    WriteSave(GetMissionId(), save, {}, {}, false);
}

bool VLGame::PerformOperation(uint32_t& result) {
    switch (mgameOperation.mulType) {
    case VLGameOperation::kEnded:
    case VLGameOperation::kWon:
    case VLGameOperation::kLost: return EndMission(mgameOperation.mulType, result);
    case VLGameOperation::kLeaveCamp: return LeaveCamp(result);
    case VLGameOperation::kRestart: return Restart(result);
    case VLGameOperation::kLeave: return LeaveForMainMenu(result);
    case VLGameOperation::kLoad: return LoadPending(result);
    case VLGameOperation::kSave:
        if (mgameOperation.mpSaveGame != nullptr) Serialize(GetMissionId(), mgameOperation.mpSaveGame, true);
        mgameOperation.mulType = VLGameOperation::kNone;
        return false;
    default: return false;
    }
}

bool VLGame::LeaveCamp(uint32_t& result) {
    SetSoundMode(mpSound, SOUND_MODE_MENU);
    KXThreadedInput::SetMouseEnabled(true);
    KXThreadedInput::SetCursor(kDepartureCursor, true);
    result = kResultNextMission;
    return true;
}

bool VLGame::Restart(uint32_t& result) {
    mgameOperation.mulType = VLGameOperation::kNone;
    // The "Restart" save on the disk is not this start.
    if (mbRestartRefused) {
        DisplayMessage(RefusedSaveText(kRestartRefusedText), kMessageFrames);
        return false;
    }
    SerializeForRestart(false);
    if (!mbWorldHalfRead) return false;
    result = kResultLoadRefused;
    return true;
}

bool VLGame::LeaveForMainMenu(uint32_t& result) {
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    VLSaveGame* save =
        profile != nullptr ? profile->CreateSaveGame(Toolbox::GetMenuText(vlgame::kContinueText), kContinueSave) : nullptr;
    // The time played so far is counted now; the "Continue" save carries the mission's length, and
    // a resumed mission counts only what is played after it.
    CountPlayTime(false);
    const bool saved = save == nullptr || Serialize(GetMissionId(), save, true);
    if (profile != nullptr) VLPlayerProfileManager::mInstance.Save();
    if (!saved && !mbQuitUnsavedTold) {
        // Refused, the play would be lost: the player stays, told so, and Quit game again leaves
        // without the save. Left from over the campaign map, the map shows again and says it too.
        mbQuitUnsavedTold = true;
        mgameOperation.mulType = VLGameOperation::kNone;
        StartPlayTimeRecording();
        DisplayMessage(RefusedSaveText(kQuitRefusedText), kMessageFrames);
        if (mbCampaignMapOpen) {
            mbAnnounceOnMap = true;
            ShowCampaignMap();
        }
        return false;
    }
    result = kResultMainMenu;
    return true;
}

bool VLGame::LoadPending(uint32_t& result) {
    VLSaveGame* save = mgameOperation.mpSaveGame;
    const bool inMemory = save == nullptr && mpLoadSnapshot != nullptr;
    if (!inMemory && (save == nullptr || !KXFile::Exists(save->GetFileName()))) {
        mgameOperation.mulType = VLGameOperation::kNone;
        // One in a player's folder the game does not read now is told why.
        KXOwnFolders::OwnFolder held;
        if (save != nullptr && save->IsHeld(held)) DisplayMessage(RefusedLoadText(save), kMessageFrames);
        return false;
    }
    // A save whose folder was out of reach when the profiles were read tells its mission now.
    if (!inMemory && save->GetMissionID() == VLSaveGame::kNoMission) save->SynchronizeWithFile();
    const uint32_t mission = inMemory ? mpLoadSnapshot->GetMissionId() : save->GetMissionID();
    if (mission != GetMissionId()) {
        // The mission is left for the other one, kept in memory in case that load is refused.
        auto fallback = std::make_shared<VLSaveSnapshot>();
        const uint32_t here = GetMissionId();
        if (fallback->Write([&](KXFile& file) { return TransferSave(file, here); })) mpFallback = std::move(fallback);
        // The time played here is the player's before this game goes.
        CountPlayTime(false);
        result = kResultLoadOther;
        return true;
    }
    const bool read = inMemory ? Serialize(GetMissionId(), *mpLoadSnapshot) : Serialize(GetMissionId(), save, false);
    mgameOperation.mulType = VLGameOperation::kNone;
    mpLoadSnapshot.reset();
    if (!read && mbWorldHalfRead) {
        // A world that could not be put back is not played.
        result = kResultLoadRefused;
        return true;
    }
    if (read && IsCampaignMissionOver()) {
        // The save read ended this very mission: what follows it comes next, as after its win in
        // play (VLMainLoops); its world is not played on, nor its win counted again.
        CountPlayTime(false);
        result = kResultWon;
        return true;
    }
    if (read && mbInElmswold) SendScriptMessage(mpEngine, kScriptCampEntered);
    return false;
}

bool VLGame::IsCampaignMissionOver() {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const VLMission* current = campaign != nullptr ? campaign->GetCurrentMission() : nullptr;
    return current != nullptr && current->mulState == VLMission::Won && !campaign->HasEnded();
}

void VLGame::Refresh(bool bCursor, bool bFlip) {
    // 1. The world is drawn even while the user is locked out (see the tick in Frame).
    // 2. The map, the windows, the texts over the map.
    mpEngine->Draw();
    if (mpPortraitBar != nullptr) mpPortraitBar->UpdateBlinkings();
    mui.RefreshLoop(0);
    mpEngine->DrawOver();
    // 3. The message.
    if (mulMessageFrames != 0) {
        if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance)
            titbits->RenderMessage(mstrMessage, GetMessageArea());
        --mulMessageFrames;
    }
    // 4.
    DisplayInfo();
    // 5. The cursor and the flip, unless the mission has just ended.
    const uint32_t type = mgameOperation.mulType;
    if (type == VLGameOperation::kEnded || type == VLGameOperation::kWon || type == VLGameOperation::kLost) return;
    const bool mouseWas = KXThreadedInput::mbMouseEnabled;
    KXThreadedInput::ApplyJerky();
    KXSemaphoreHold hold(KXThreadedInput::mcriticalScreen);
    KXThreadedInput::mbMouseEnabled = bCursor && mouseWas;
    KXThreadedInput::Refresh(false);
    if (bFlip && mpDrawManager != nullptr) mpDrawManager->Flip();
    KXThreadedInput::mbMouseEnabled = mouseWas;
}
