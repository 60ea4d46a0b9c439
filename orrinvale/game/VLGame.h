// The game object of one mission. The mission loop of the program makes one for the mission the
// campaign chose (or a save game names), runs its GameLoop and deletes it when the loop returns.
// For the mission's life it owns the overlay (its window manager with the HUD and border frames,
// their buttons and pictures, the minimap's place), the game layer's drawing primitives, the key
// and mouse translator with its dead zones, and the mission engine, which owns the world. It
// hears the input bus after the engine, and is VLGameInterface::mpInstance while it lives.
//
// The mission either takes place at the outlaws' camp (location 8, mbInElmswold) or elsewhere:
// the camp gets the information popup, select-all, portrait scrolling, mission-team and
// campaign-map buttons; other missions the minimap, clock, quick start and hold button.
//
// One header, one source file per concern: _Build (construction and teardown), _Layout (the overlay
// for a screen size, the dead zones, the start and quit buttons' states), _Loop (the 25-frame loop,
// its operations, Refresh), _Save (mission saves, play time, "Continue" and "Restart" and the camp
// save), _Debug (the information display and the pause menu), _Messages (the input bus's messages,
// quick saves and loads, screenshots), _Overlay (the overlay's input events, shortcuts and the
// quick-action recording on the portraits), _Console (the console key and its closing), _Camp (the
// campaign map, the mission-state window, the camp's start, conversion mode, the mission team and
// the blazons), _Portraits (the portrait bar's side, the per-frame buttons, the state after a load
// and the campaign-lost screen).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "orrinvale/engine/VLReceiverInterface.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLGameOperation.h"
#include "orrinvale/game/VLInfoPopup.h"
#include "orrinvale/menus/VLUIRendererBlinking.h"
#include "orrinvale/menus/VLUIRendererShifting.h"
#include "orrinvale/menus/VLWidgetFallingButton.h"
#include "orrinvale/menus/VLWidgetNoisyButton.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/ui/KXFrameWnd.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXWidgetButton.h"
#include "zozorev/ui/KXWidgetPicture.h"
#include "zozorev/ui/KXWidgetToggleButton.h"
#include "zozorev/render/text/KXFont.h"

class KXDrawManager;
class KXReplacementSet;
class VLSelectionMark;
class VLSelectionMarkInterface;
class VLMissionStat;
class VLMissionStatInterface;
class VLShortBriefings;
class VLShortBriefingsInterface;
class VLTitbits;
class VLTitbitsInterface;
class KXResourceManager;
class KXThreadedInput;
class VLDrawManager;
class VLEngine;
class VLGameInputTranslator;
class VLGamePad;
class VLMission;
class VLSaveGame;
class VLSaveSnapshot;
class VLSoundInterface;
class VLWindowMissionState;
class VLMinimap;
class VLPortraitBar;
class VLPCDescription;
class VLWidgetPortrait;
class VLWidgetBlazonBar;
class VLWidgetRequirements;
struct KXUIEvent;

class VLGame : public VLReceiverInterface, public VLGameInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLgame";

    // Results of GameLoop.
    static constexpr uint32_t kResultWon = 2;
    static constexpr uint32_t kResultLost = 3;
    static constexpr uint32_t kResultNextMission = 4;
    static constexpr uint32_t kResultMainMenu = 6;
    static constexpr uint32_t kResultLoadOther = 7;
    // A load handed to the mission (from the main menu, the mission loops or a put-back) was
    // refused: the mission was not played, and nothing was written.
    static constexpr uint32_t kResultLoadRefused = 8;
    // The messages after a save and a load, of a refused load, and of a save the disk refused.
    static constexpr uint32_t kSavedText = 256, kLoadedText = 257;
    // The same when the copy onto "Continue" that follows was refused for a name taken
    // (VLSaveGame::TakenWords put for the "%s").
    static constexpr uint32_t kSavedUnfollowedText = 467, kLoadedUnfollowedText = 468;
    static constexpr uint32_t kRefusedLoadText = 270;
    static constexpr uint32_t kSaveRefusedText = 271;
    // The messages of a way out whose save the disk refused (the player stays where he is, and the
    // same way again goes without the save): Quit game ("Continue"), the camp's start (the camp's
    // save); and of a mission whose start (its "Restart" save) could not be written.
    static constexpr uint32_t kQuitRefusedText = 272;
    static constexpr uint32_t kSetOutRefusedText = 273;
    static constexpr uint32_t kRestartRefusedText = 274;
    // What follows those messages when a record of the save folder that cannot be read stops the
    // saves: the record's path for the first "%s", why it cannot be read for the second.
    static constexpr uint32_t kSaveStoppedText = 362;
    // What follows them when the player's folder is one the game does not use now is
    // VLSaveGame::HeldFolderWords. A load refused because the player's folder is one the game does
    // not use now (followed by those words); the camp's start refused then, which sets out for no
    // mission (followed by them too).
    static constexpr uint32_t kHeldLoadText = 384, kHeldSetOutText = 397;
    // A load refused because the save's file cannot be read: why in the system's words for the
    // first "%s", its path for the second; and because what bears its name is no plain file (a
    // folder, a link, a FIFO, a device), its path for the "%s". Each says what the player can do.
    static constexpr uint32_t kUnreadLoadText = 407, kNoFileLoadText = 408;
    // The frame's length and the slow mode's, in milliseconds; the sleep stops this much before
    // the frame's end and the rest is waited reading the clock.
    static constexpr uint32_t kFrameMilliseconds = 40;
    static constexpr uint32_t kSlowFrameMilliseconds = 400;
    static constexpr uint32_t kSpinMilliseconds = 2;
    // The camp's mission location.
    static constexpr uint32_t kCampLocation = 8;
    // The special saves' file names: the last save written or loaded, the mission's start, the camp.
    static constexpr const char* kContinueSave = "Continue";
    static constexpr const char* kRestartSave = "Restart";
    static constexpr const char* kCampSave = "Elmswold";
    // Frames a save's or a load's message stays on the screen.
    static constexpr uint32_t kMessageFrames = 100;
    // The message over the map keeps this far from the screen's sides and from the wooden panels.
    static constexpr float kMessageMargin = 8.0f;
    static constexpr float kMessageGap = 3.0f;

    // --- Construction and teardown (VLGame_Build.cpp) -------------------------------------------
    // Builds the game object of the mission and loads its world; the input object and the sound
    // engine belong to the caller (the sound may be null: no sound).
    VLGame(VLMission* mission, KXThreadedInput* input, VLSoundInterface* sound);
    // Tears it down; mpInstance is cleared when it is this object.
    ~VLGame() override;
    VLGame(const VLGame&) = delete;
    VLGame& operator=(const VLGame&) = delete;

    // The input bus's messages: simple and PC messages by their tables (VLGame_Messages.cpp).
    void ReceiveMessage(const VLMessage& message) override;

    // What the player is told of a load of the save refused (VLGame_Save.cpp): that his folder
    // cannot be used now, why and what he can do, when it cannot; that the save's file cannot be
    // read, why and what he can do, when the game could not read it the last time it tried
    // (VLSaveGame::GetReadError); else that the save is damaged.
    static std::wstring RefusedLoadText(const VLSaveGame* save);
    // While the active player's folder is one the game may not use now, nothing is begun over his
    // saves (a new mission would be saved over his campaign once the folder is back): the menu text
    // `text` followed by why and what he can do; empty when his folder may be used (judged anew at
    // each call) or there is no active player.
    static std::wstring HeldFolderRefusal(uint32_t text);

    // --- Layout (VLGame_Layout.cpp) -------------------------------------------------------------
    // Lays the overlay out for a screen of that size (the screen already has it). True.
    bool ChangeResolution(uint16_t width, uint16_t height);
    // The four dead-zone segments of the translator for the active profile's resolution.
    void GenerateDeadZoneForMouseInput() override;
    // Where the message over the map is laid out: the map's width less a margin on each side,
    // from below the controls of the top-right corner down to just above the wooden panels. The
    // message rests on the area's foot and wraps upwards, so it never reaches the panels.
    KXGeoBoundingBox2D GetMessageArea() const;
    // The start and quit buttons: wanted state, and held disabled for a while.
    void EnableWidgetStartMission(bool enable) override;
    void EnableWidgetQuitMission(bool enable) override;
    void DisableWidgetStartMissionTemp(bool disable) override;
    void DisableWidgetQuitMissionTemp(bool disable) override;
    // The bars at the top: a blazon bar in conversion mode or in a mission producing blazons,
    // else at the camp the requirements panel of the chosen mission; the layout redone.
    void UpdateInformationBars() override;
    // The start button and the requirements panel follow the mission team; in conversion mode
    // the start button follows whether band men can be converted and the blazon bar shows them.
    void UpdateMissionTeam() override;

    // --- The camp, the campaign map and the blazons (VLGame_Camp.cpp) ---------------------------
    // The start and quit buttons' tooltips for the camp, its conversion mode, or a mission.
    void UpdateStartQuitWidgetTooltip();
    // The camp's start confirmed (simple message 41): in conversion mode the mission team's
    // peasants become blazons and the map shows again; otherwise the selected mission becomes the
    // next one and the camp ends (operation 4).
    void CampStart();
    // The campaign map: asked for the loop's next frame; closed to be shown again (true when it
    // was shown); shown modally over the game now.
    void ShowCampaignMap();
    bool ReshowCampaignMap();
    void DisplayCampaignMap();
    bool IsCampaignMapShown() const { return mbCampaignMapShown; }
    // The requirements panel refreshed with the engine's selection (outside conversion mode).
    void UpdateSelectedTeam();
    // True with nobody selected, else whether every selected character is in the mission team.
    bool AreSelectedPCInMissionTeam() const;
    // The first whole quotas of the mission team leave (to the reservists or for good, by a draw
    // against their life) and become blazons; the team is emptied.
    void ConvertSelectedPeasantsToBlazons();

    // --- The loop (VLGame_Loop.cpp) -------------------------------------------------------------
    // Runs the mission at 25 frames a second until it ends; 2 won, 3 lost, 4 next mission chosen
    // at the camp, 6 back to the main menu, 7 load a save of another mission (the pending
    // operation then names it, and mpFallback holds the mission as it was), 8 the load handed to
    // the mission refused, or the world left half read (mpFallback then holds what to go back
    // to, when there is one).
    uint32_t GameLoop();
    // One frame of the loop (after its set-up): true with the loop's result when it ends. No
    // wait at its end while the bus asks for no pacing.
    bool Frame(uint32_t& result);
    // Draws one frame: without `bCursor` the software cursor is left out, without `bFlip` the
    // frame is not presented.
    void Refresh(bool bCursor, bool bFlip) override;
    // The overlay's interface events of one input pass (VLGame_Overlay.cpp).
    void ProcessEvent(KXUIEvent* chain);

    // --- Saves and play time (VLGame_Save.cpp) --------------------------------------------------
    // Writes (`bWrite`) or reads in place the mission save of the save game, the header naming
    // `missionId`; false when the file cannot be opened or the save is refused. A read that does
    // not go through whole and valid (a fatal report of a reader included) changes nothing: the
    // mission is put back as it was and shows the message of a refused load. Only when that
    // cannot be done is the world left half read (mbWorldHalfRead, mpFallback holding the mission
    // as it was).
    bool Serialize(uint32_t missionId, VLSaveGame* save, bool bWrite);
    // The writing of Serialize: the save's file and thumbnail replaced whole or not at all, with
    // the files `more` adds in the same set (VLSaveGame::ReplaceFiles), then "Continue" following
    // it and the message. A save that cannot be written leaves the files as they were, is
    // reported and shows the message of a refused save (the campaign map's announcement too); a
    // save game that had no file loses its entry. A save stopped by a record that cannot be read
    // names it (RefusedSaveText). `undo`, when given, is called first on a refusal: what the caller
    // changed on the disk for the save is put back before the entry is looked at.
    // A save written without `bTold` shows no "Game saved" (a refusal is told all the same).
    bool WriteSave(uint32_t missionId, VLSaveGame* save, const std::function<bool(KXReplacementSet&)>& more = {},
                   const std::function<void()>& undo = {}, bool bTold = true);
    // A save refused before or while it was written: reported, the message of a refused save (and
    // the campaign map's announcement), naming the record that stopped it if one did, else the
    // disk without room when `error` (why the write was refused, 0 when none was tried) says so
    // (VLSaveGame::NoRoomWords), or by `taken` when what bears the name of one of its files is
    // none the game writes over (VLSaveGame::TakenWords), the entry of a save game that has no
    // file taken off.
    void RefuseSave(VLSaveGame* save, int error = 0, const std::wstring& taken = std::wstring());
    // A read in place of a save held in memory, as above; the message is the refusal's
    // (mstrPutBackText), since a save in memory is the put-back of a refused load.
    bool Serialize(uint32_t missionId, const VLSaveSnapshot& save);
    // The save's parts in the file's direction: the header naming `missionId`, the campaign at the
    // mission's start, the campaign now and the world with the game object's block, the play-time
    // clock standing still meanwhile. False after a report; reading, a header of another mission
    // is refused.
    bool TransferSave(KXFile& file, uint32_t missionId);
    // Tries the load handed to GameLoop (mgameOperation, or mpLoadSnapshot) on the fresh world and
    // puts the world back: false when the load would be refused, a save file that cannot be read
    // (the save keeps why: VLSaveGame::GetReadError), a damaged one or one whose readers refuse
    // it, checksum or not.
    bool TryHandedLoad();
    // The game object's block inside the world's stream.
    bool Serialize(KXFile& file) override;
    // The block's transfer over its flags, in their order on disk: men-to-blazon conversion,
    // campaign map shown, campaign map open, post-initialised, start and quit held disabled,
    // start and quit enabled. False after a report.
    static constexpr int kBlockFlags = 8;
    static constexpr int kStartEnabledFlag = 6;
    static constexpr int kQuitEnabledFlag = 7;
    static bool SerializeBlock(KXFile& file, bool (&flags)[kBlockFlags]);
    void StartPlayTimeRecording();
    void SuspendPlayTimeRecording();
    uint32_t GetCurrentPlayingTime() const;
    // The seconds played here that the player's play time has not yet counted, handed to the
    // active profile's summary (SynchronizeWithCampaign) and then none; the profiles written when
    // `write`. A load replaces the campaign's play time but never these: each second of play is
    // counted once, whatever is loaded from where.
    void CountPlayTime(bool write);
    void DisplayMessage(const std::wstring& text, uint32_t frames) override;
    // "Continue" made a copy of the save written or loaded (none of "Continue" and "Restart"
    // themselves), the Start file naming it in the same set (VLSaveGameManager::NameStartSave).
    // The words that follow the message of the save or load when the copy is refused because what
    // bears a name of its set is none the game writes over (VLSaveGame::TakenWords); else none.
    std::wstring MakeContinueSaveGame(const VLSaveGame* from);
    // The Start file added to the set of the save being written when that save is what Start takes
    // up from now on: "Continue" written (Quit game, the campaign's end); "Restart" at a mission's
    // start with no load handed to it, or with one of "Continue" or "Restart" (then the one
    // loaded). A start with any other load, or with the mission put back from memory, changes
    // nothing Start takes up, nor does any other save (its copy onto "Continue" does). False when
    // the file cannot be written.
    bool AddStartFile(KXReplacementSet& set, const VLSaveGame* save) const;
    // A read of the mission's start ("Restart": the pause menu's Restart, the debriefing's) has
    // succeeded: the Start file names "Restart" from now on, written alone in its own set (a
    // refusal is only logged, the Start file staying as it was).
    void NameRestartStart(const VLSaveGame* save);
    // The entry of a save game whose first write failed, taken off the active profile's list (and
    // the profiles file written again); nothing for a save game that has its file.
    void ForgetUnwrittenSave(VLSaveGame* save);
    // The menu text of a refused save, followed by the folder or the record that stopped the last
    // save refused when one did (kSaveStoppedText, kFolderUnreachedText ...), or by the disk
    // without room that refused it (VLSaveGame::kDiskFullText, kQuotaText).
    std::wstring RefusedSaveText(uint32_t text) const;
    bool SerializeForRestart(bool bWrite);
    bool SerializeForElmswold();

    // --- Portraits, the state after a load, the lost campaign (VLGame_Portraits.cpp) ------------
    // Every panel out of the bar at once.
    void RemoveAllPortraits();
    // The panel of a character (a waiting addition too) or of a description; null for none.
    VLWidgetPortrait* GetPortrait(const VLPCInterface* character) const;
    VLWidgetPortrait* GetPortrait(const VLPCDescription* description) const;
    // Each frame: the zoom buttons held while a zoom runs, the stature toggles while the
    // selection changes its stature.
    void SimulatePersistentWidget();
    // The overlay brought in line with a world just read from a save.
    void ResynchronizeAfterLoad();
    // The screen of a lost campaign: the last pseudo mission's lost text (menu text 259 without
    // one) in a debriefing window over the game.
    void DisplayLostHarrowgate();

    // --- The debug console (VLGame_Console.cpp) ---------------------------------------------------
    // The console key: while the console is locked it opens only with the mouse over the down
    // arrow (states 5 and 8), cleared and asking for the code. The mouse goes off, and the console
    // reads characters until it closes, the world standing still; then the bus hears
    // MSG_HIDE_CONSOLE (without a bus the console is hidden at once).
    void DisplayConsole();
    // MSG_HIDE_CONSOLE: the mouse switch as it was before the console, pending input dropped, the
    // console's surface hidden.
    void HideConsole();

    // --- Debug display and the pause menu (VLGame_Debug.cpp) -----------------------------------
    void DisplayInfo();
    void DisplayMenu();
    // The width of a music counter's bar: 128 pixels per whole 256.
    static uint32_t MusicBarWidth(uint32_t counter);
    // The display's texts: the play time ("62:05", minutes and seconds of the total taken modulo
    // 65536), the frame time of the window ("Time 025 -> FPS 40"; an average of 0 shows 0 frames
    // a second).
    static std::string FormatPlayTime(uint32_t seconds);
    static std::string FormatFrameTime(const uint32_t (&window)[10]);

    // --- The game object as the world and the menus use it --------------------------------------
    void UpdateBlazons(VLMenuCampaignMap* map, VLMenuMissionDescription* description, VLMenuBuyBlazons* shop,
                       bool flag) override;
    void DisplayMissionState(const std::wstring& text, VLsubTypeSimpleMessage button, bool flag) override;
    VLPCInterface* GetCharacterForPortraitIndex(uint16_t index) override;
    void ResetPortraits() override;
    void AddPortrait(VLPortraitInterface* portrait) override;
    void RemovePortrait(VLPortraitInterface* portrait) override;
    void UpdatePortraitsDelayed() override;
    void StartRecordingMacroFromOutside() override;
    void ApplyUserInterfaceShortcuts() override;
    bool IsCamp() const override { return mbInElmswold; }
    bool IsMenToBlazonConversion() const override { return mbMenToBlazonConversion; }
    KXUI* GetUI() override { return &mui; }
    bool IsRestartPossible() const override { return !mbRestartRefused; }
    uint32_t GetPendingOperationType() const override { return mgameOperation.mulType; }
    void SetMenToBlazonConversionMode(bool bOn) override;

    // --- The input bus's messages (VLGame_Messages.cpp) ------------------------------------------
    // The first simple subtype and the count of the simple table, the count of the PC table.
    static constexpr uint32_t kFirstSimpleRow = 7;
    static constexpr uint32_t kSimpleRows = 40;
    static constexpr uint32_t kPCRows = 43;
    // The screenshots' numbers: the first free of 0 to kLastScreenshot, the last written over.
    static constexpr uint32_t kLastScreenshot = 998;
    // The quick saves' file names.
    static constexpr const char* kQuickSave = "QuickSave";
    static constexpr const char* kExQuickSave = "ExQuickSave";
    // One handler per handled subtype; a row without a handler is ignored.
    using Handler = void (VLGame::*)(const VLMessage*);
    void Process_MSG_ZOOM_UP_START(const VLMessage* message);
    void Process_MSG_ZOOM_DOWN_START(const VLMessage* message);
    void Process_MSG_ZOOM_UP_END(const VLMessage* message);
    void Process_MSG_ZOOM_DOWN_END(const VLMessage* message);
    void Process_MSG_QUICK_SAVE(const VLMessage* message);
    void Process_MSG_QUICK_LOAD(const VLMessage* message);
    void Process_MSG_LOCK_USER(const VLMessage* message);
    void Process_MSG_UNLOCK_USER(const VLMessage* message);
    void Process_MSG_STATURE(const VLMessage* message);
    void Process_MSG_STATURE_CHANGE_END(const VLMessage* message);
    void Process_MSG_PRINT_SCREEN(const VLMessage* message);
    void Process_MSG_DISPLAY_MENU(const VLMessage* message);
    void Process_MSG_SWITCH_TASK(const VLMessage* message);
    void Process_MSG_RESET_INPUT(const VLMessage* message);
    void Process_MSG_START_MACRO(const VLMessage* message);
    void Process_MSG_FIZZLE_MACRO(const VLMessage* message);
    void Process_MSG_DELETE_MACRO(const VLMessage* message);
    void Process_MSG_START_RECORDING_MACRO(const VLMessage* message);
    void Process_MSG_STOP_RECORDING_MACRO(const VLMessage* message);
    void Process_MSG_UPDATE_RECORDING_MACRO(const VLMessage* message);
    void Process_MSG_DO_TETRIS_ON_MACRO(const VLMessage* message);
    void Process_MSG_CHANGE_QA_MEMORY(const VLMessage* message);
    void Process_MSG_ENABLE_CHARACTER(const VLMessage* message);
    void Process_MSG_DISABLE_CHARACTER(const VLMessage* message);
    void Process_MSG_SELECT_CHARACTER(const VLMessage* message);
    void Process_MSG_SELECT_CHARACTER_WITH_ECHO(const VLMessage* message);
    void Process_MSG_UNSELECT_CHARACTER(const VLMessage* message);
    void Process_MSG_UNSELECT_ALL_CHARACTER(const VLMessage* message);
    void Process_MSG_DISABLE_ACTION(const VLMessage* message);
    void Process_MSG_ENABLE_ACTION(const VLMessage* message);
    void Process_MSG_DISABLE_ALL_ACTIONS(const VLMessage* message);
    void Process_MSG_ENABLE_ALL_ACTIONS(const VLMessage* message);
    void Process_MSG_STATURE_CHANGE(const VLMessage* message);
    void Process_MSG_SHOW_PC_INFORMATION(const VLMessage* message);
    void Process_MSG_HIDE_PC_INFORMATION(const VLMessage* message);
    // The stature toggles for the selection's stature value: 1 standing (crouch offered), 2
    // crouched (stand up offered), 3 both, 0 nobody who could switch; any other value changes
    // nothing.
    void ApplyStature(uint32_t stature);
    // The handler of a row of either table (null: nothing for the game object).
    static Handler GetSimpleHandler(uint32_t subType);
    static Handler GetPCHandler(uint32_t subType);
    // The quick-start button enabled exactly when some character holds a quick action.
    void RefreshQAStartIcons();
    // The first quick-action slot no selected character uses; 0 when all are used or there is
    // no character.
    uint16_t ChooseRecordingPlace();
    // The screenshot's file name: "screen%03u.tga" with the first free number, the last one when
    // none is free.
    static std::string GetScreenshotFileName();

    // --- Overlay input and quick-action recording (VLGame_Overlay.cpp) -------------------------
    void StartRecordMacroForSelectedPeople(uint16_t slot);
    void EndRecordMacroForSelectedPeople(uint32_t slot);
    void EndRecordMacroForUnSelectedPeople(uint32_t slot);
    // A select of an overlay widget (a double select of the portrait arrows and the clock too).
    void SelectOverlayWidget(const void* widget);
    // No icon of its own to clean: the quick actions live on the portraits.
    void CleanUpQAIcon(uint16_t slot);
    // 0 for every widget: the overlay has no quick-action widget of its own.
    uint32_t ConvertQuickActionWidgetToUICode(KXWidget* widget);
    // The most playable characters the walks take (the engine keeps fewer).
    static constexpr uint32_t kMaxCharacters = 256;
    // The selection copied (at most kMaxCharacters): walks whose calls may post messages that
    // change it go over the copy. The count copied.
    uint32_t CopySelection(VLPCInterface* (&copy)[kMaxCharacters]) const;

    VLEngine* GetEngine() const { return mpEngine; }
    VLMission* GetMission() const { return mpMission; }

    // The current game object (the interface's instance while it is one).
    inline static VLGame* mpInstance = nullptr;

    // Fields -------------------------------------------------------------------------------------
    uint16_t muwScreenWidth = 0;
    uint16_t muwScreenHeight = 0;
    KXThreadedInput* mpThreadedInput = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    KXResourceManager* mpResourceManager = nullptr;
    VLEngine* mpEngine = nullptr;
    VLSoundInterface* mpSound = nullptr;
    VLDrawManager* mpGameDrawManager = nullptr;
    VLGameInputTranslator* mpInputTranslator = nullptr;
    uint32_t maulFrameTimes[10] = {};
    uint32_t mulLastFrameTicks = 0;
    bool mbCampaignMapShown = false;
    bool mbCampaignMapOpen = false;
    bool mbReshowCampaignMap = false;
    bool mbMenToBlazonConversion = false;
    bool mbPostInitialized = false;
    bool mbRecordingMacro = false;
    bool mbInElmswold = false;
    bool mbMenuPending = false;
    bool mbMouseOverMap = false;
    bool mbMouseEnabledBeforeConsole = true;
    bool mbResumeAfterMenu = true;
    bool mbZoomingIn = false;
    bool mbZoomingOut = false;
    bool mbStandingUp = false;
    bool mbCrouching = false;
    bool mbQuickLoadPending = false;
    bool mbQuickSavePending = false;
    // The tooltip fonts of the overlay (they outlive its window manager).
    std::unique_ptr<KXFont> mpTooltipFont;
    std::unique_ptr<KXFont> mpTooltipShadowFont;
    KXUI mui;
    KXFrameWnd mframeCharacterSelection;
    KXFrameWnd mframeBorder;
    // The start and quit buttons, at the top right under the zoom buttons: a frame of their own,
    // kept above every other window of the mission, the minimap's large map included, so that a
    // button the mission offers is never hidden under it.
    KXFrameWnd mframeMissionButtons;
    // The overlay's widgets.
    KXWidgetButton<KXUIRendererBitmap> mbuttonZoomUp;
    KXWidgetButton<KXUIRendererBitmap> mbuttonZoomDown;
    KXWidgetButton<KXUIRendererBitmap> mbuttonPreviousPortrait;
    KXWidgetButton<KXUIRendererBitmap> mbuttonNextPortrait;
    KXWidgetButton<KXUIRendererBitmap> mbuttonSelectAll;
    KXWidgetToggleButton<KXUIRendererBitmap> mtoggleUpArrow;
    KXWidgetToggleButton<KXUIRendererBitmap> mtoggleDownArrow;
    KXWidgetButton<KXUIRendererBitmap> mbuttonClock;
    KXWidgetButton<KXUIRendererBitmap> mbuttonHold;
    KXWidgetButton<KXUIRendererBitmap> mbuttonMissionTeam;
    KXWidgetButton<VLUIRendererBlinking> mbuttonCampaignMap;
    VLWidgetFallingButton<VLUIRendererShifting> mbuttonQuickStart;
    KXWidgetPicture<KXUIRendererBitmap> mpictureBorderTopLeft;
    KXWidgetPicture<KXUIRendererBitmap> mpictureBorderBottomLeft;
    KXWidgetPicture<KXUIRendererBitmap> mpictureBorderBottomRight;
    KXWidgetPicture<KXUIRendererBitmap> mpictureBorderBottomCenter;
    VLWidgetNoisyButton<KXUIRendererShadow> mbuttonStartMission;
    VLWidgetNoisyButton<KXUIRendererShadow> mbuttonQuitMission;
    VLGameOperation mgameOperation;
    // What a load handed to the mission reads instead of a save game's file: the put-back of a
    // refused load (set by the mission loops with a load operation of no save game), and what the
    // mission tells once it is put back: why that load was refused (RefusedLoadText; the damaged
    // save's words when empty).
    std::shared_ptr<const VLSaveSnapshot> mpLoadSnapshot;
    std::wstring mstrPutBackText;
    // The mission as it was, written before it was left for another mission's save or before a
    // read that could not be put back: what the mission loops go back to when that load is refused.
    std::shared_ptr<const VLSaveSnapshot> mpFallback;
    bool mbStartMissionEnabled = false;
    bool mbQuitMissionEnabled = false;
    bool mbStartMissionTempDisabled = false;
    bool mbQuitMissionTempDisabled = false;
    uint16_t muwRecordingSlot = 0;
    uint32_t mulPlayTimeStart = 0;
    // The seconds of play the player's play time has not counted yet (CountPlayTime).
    uint32_t mulUncountedPlayTime = 0;
    std::wstring mstrMessage;
    uint32_t mulMessageFrames = 0;
    // A way out whose save the disk refused was told to the player: taken again, it goes even when
    // its save is refused again (Quit game without "Continue", the camp's start without its save).
    bool mbQuitUnsavedTold = false;
    bool mbSetOutUnsavedTold = false;
    // The mission's start could not be written as its "Restart" save: the one on the disk is an
    // earlier start's, of this mission or another, and the mission cannot be restarted.
    bool mbRestartRefused = false;
    // The last save refused was stopped by a player's folder the game may not write in, by a
    // record of the save folder that cannot be read, or by a disk without room: the words that
    // name it and why (kSaveStoppedText, kFolderUnreachedText, VLSaveGame::kDiskFullText ...);
    // empty otherwise.
    std::wstring mstrSaveStopped;
    // The campaign map shown again after a refused way out announces the refusal.
    bool mbAnnounceOnMap = false;
    // The mission that ended the campaign wrote the campaign's end into the "Continue" save, for a
    // later start's main menu to find (false when the disk refused it).
    bool mbCampaignEndSaved = false;
    // The mission's win is kept: written into "Continue" the moment it was won in play, or brought
    // back won by a load (nothing is written then).
    bool mbWinKept = false;
    // The mission-state window and the campaign map while they are shown (built by later work).
    VLWindowMissionState* mpWindowMissionState = nullptr;
    // Takes the mission-state window out of the window manager and deletes it.
    void DeleteMissionStateWindow();
    VLMenuCampaignMap* mpCampaignMap = nullptr;
    // The information bars (owned, in the window manager while they live) and the camp's
    // information popup.
    VLWidgetRequirements* mpWidgetRequirements = nullptr;
    VLWidgetBlazonBar* mpWidgetBlazonBar = nullptr;
    VLInfoPopup minfoPopup;

    // The loop's input states and the mission it plays.
    KXInputMouseState mmouseState;
    KXInputKeyboardState mkeyboardState;
    VLMission* mpMission = nullptr;
    // Pending sounds' maximum of the information display (program-wide).
    inline static int32_t mlMaxPendingSounds = 0;
    // The mission's short briefings and the selection mark: each its interface's instance from
    // before the world loads until the engine is gone.
    std::unique_ptr<VLShortBriefings> mpShortBriefings;
    std::unique_ptr<VLSelectionMark> mpSelectionMark;
    // The instances they replaced, put back when they go.
    VLShortBriefingsInterface* mpFormerShortBriefings = nullptr;
    VLSelectionMarkInterface* mpFormerSelectionMark = nullptr;
    // The mission's minimap, made with the game object when no other minimap is installed; it is
    // VLMinimapInterface::mpInstance while it lives.
    std::unique_ptr<VLMinimap> mpMinimap;
    // The characters' panels along the bottom of the screen, over the overlay's window manager.
    std::unique_ptr<VLPortraitBar> mpPortraitBar;
    // The map markers, installed and put back alike.
    std::unique_ptr<VLTitbits> mpTitbits;
    VLTitbitsInterface* mpFormerTitbits = nullptr;
    // The mission's statistics, kept while it runs and shown by its debriefing; installed and put
    // back alike.
    std::unique_ptr<VLMissionStat> mpMissionStat;
    VLMissionStatInterface* mpFormerMissionStat = nullptr;

private:
    // The frame's steps (VLGame_Loop.cpp).
    void InputPass(bool bPop);
    // Carries out the pending operation; true with the loop's result in `result` when the loop
    // must return.
    bool PerformOperation(uint32_t& result);
    // Its steps, each answering as PerformOperation does: the mission ends (won, lost or left by
    // the player); the camp is left for the next mission; the mission restarts from its start;
    // the "Continue" save is written before the main menu; the pending load is read (or the
    // mission left for another mission's save).
    bool EndMission(uint32_t type, uint32_t& result);
    bool LeaveCamp(uint32_t& result);
    bool Restart(uint32_t& result);
    bool LeaveForMainMenu(uint32_t& result);
    bool LoadPending(uint32_t& result);
    // A won mission ended (or one that ended the campaign): before its debriefing shows, the
    // "Continue" save takes the world and the campaign as they end (the win counted into it), the
    // Start file naming it, and the profiles follow; mbCampaignEndSaved tells the campaign's end
    // kept. A later start takes up what follows that mission (VLMainLoops).
    void SaveMissionEnd();
    // The mission has just become won in play: "Continue" takes the world as it stands, quietly,
    // the Start file naming it, so that a stop before the band leaves the map keeps the win. Not
    // when the win ends the mission at once (SaveMissionEnd keeps that).
    void KeepWin();
    // The campaign holds its current mission won and over, the campaign going on: what a save of
    // the mission's end brings back (VLCampaign::IsCurrentMissionOver).
    static bool IsCampaignMissionOver();
    void Pace(uint32_t frameStart);
    KXGeoPoint2D GetUIMousePoint() const;
    // The current mission's id (its profile's first field).
    uint32_t GetMissionId() const;
    // Removes the information bars from the window manager and deletes them.
    void DeleteInformationBars();
    // Follows the wanted and held states of a start or quit button.
    void ApplyButtonState(KXWidget& button, bool wanted, bool held);
    // The gamepad's handler while the loop runs (with the gamepad switch).
    std::unique_ptr<VLGamePad> mpGamePad;
    // Whether a frame with an active application was already run since the last inactive one.
    bool mbSwitchedAway = false;
    // The last read in place failed after its header and could not be put back: the campaign or
    // the world is half read.
    bool mbWorldHalfRead = false;
    // The header alone (reading, refused when it names another mission), and the parts after it.
    bool TransferHeader(KXFile& file, uint32_t missionId);
    bool TransferParts(KXFile& file);
    // The read in place of Serialize (both forms): the header, then the rest, put back when it
    // is refused.
    // `before` may hold the world as it is already, written by TransferSave.
    bool ReadSave(KXFile& file, uint32_t missionId, std::shared_ptr<VLSaveSnapshot> before = nullptr);
    // The world kept in memory by TransferSave read back in place; false when it cannot be, the
    // world then half read.
    bool PutBack(const VLSaveSnapshot& kept, uint32_t missionId);
    // The content of a save file read into memory (`sealed` when its checksum held), read in place
    // by ReadSave; a sealed save refused is reported as a fault of the game, and the log tells an
    // unsealed one written before the checksum from a cut one (VLSaveSnapshot::ReadFile).
    bool ReadSaveContent(const VLSaveSnapshot& saved, bool sealed, const std::string& name, uint32_t missionId,
                         std::shared_ptr<VLSaveSnapshot> before = nullptr);
    // The save whose handed load TryHandedLoad has just read whole on this same fresh world, and
    // its content: the first frame's load of it reads these bytes instead of the file, and keeps
    // no world in memory to put back (a refusal of it then leaves the mission, as a half read
    // does).
    const VLSaveGame* mpProvedSave = nullptr;
    std::shared_ptr<const VLSaveSnapshot> mpProvedContent;
    bool mbSoundActivated = false;
    // The loop's first frame was drawn (its checkpoint reached).
    bool mbFirstFrameDrawn = false;
};
