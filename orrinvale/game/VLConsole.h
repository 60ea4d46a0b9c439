// The debug console that opens over a running mission: a one-line editor with a ten-line history
// and Tab completion, two lists of commands (a short release list while locked, the long debug
// list once the unlock word was typed), the matching of a typed line against them and the
// commands' handlers. One instance, made on first use (GetInstance) and deleted with the game
// object of the mission, so that every mission starts with a locked console.
//
// The console draws nothing itself: its lines, its edit line and the showing of its surface go
// through an output (VLConsoleOutput), by default the draw manager's console. Its characters
// come from the game object, which reads them with KXThreadedInput::GetChar while the world
// stands still and hands each to HandleCharacter.
//
// The unlock word is known only by its MD5 digest, the setting "UnlockDigest" of
// "Data/Configuration/Console.cfg" (KXSettings); without the setting the digest of the default
// word stands.
//
// One header, one source file per concern: _Editor (editing, history, completion, matching, the
// lock, help and the hardware report), _Commands (the command tables and the display switches),
// _Cheats (the commands that act on the campaign, the characters and the NPCs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"

class KXHardware;
class VLElement;
class VLElementActorPC;
class VLEngine;

// Where the console's text goes.
class VLConsoleOutput {
public:
    virtual ~VLConsoleOutput() = default;
    // A plain line, and a line with inline markup ("<COLOR=FF0000>").
    virtual void Print(const std::string& line) = 0;
    virtual void PrintEx(const std::string& line) = 0;
    // The edit line with its cursor.
    virtual void EditLine(uint16_t cursor, const std::string& line) = 0;
    // Shows or hides the console's surface; empties it.
    virtual void Show(bool show) = 0;
    virtual void Clear() = 0;
};

class VLConsole {
public:
    // The edit line's size: 131 typed characters and the terminator.
    static constexpr uint32_t kLineSize = 132;
    static constexpr uint32_t kHistorySize = 10;
    // Character codes of the input object for the arrows and Delete.
    static constexpr uint16_t kCharUp = 257, kCharDown = 258, kCharLeft = 259, kCharRight = 260, kCharDelete = 261;
    // The settings file of the unlock digest (under the configuration folder) and its key.
    static constexpr const char* kSettingsName = "Console";
    static constexpr const char* kDigestKey = "UnlockDigest";
    // The word that unlocks the debug list when no digest is set.
    static constexpr const char* kDefaultUnlockWord = "QUILLWORT";

    using Handler = void (VLConsole::*)(uint32_t count, char** words);

    // One command: its words (upper case), its help text and its handler.
    struct VLCheat {
        std::vector<std::string> mvecWords;
        std::string mstrHelp;
        Handler mHandler = nullptr;
    };

    // The instance, made when there is none.
    static VLConsole* GetInstance();
    // Deletes the instance (the game object's teardown).
    static void DeleteInstance();
    inline static VLConsole* mpInstance = nullptr;
    // The output in force: the installed one, else the draw manager's console.
    inline static VLConsoleOutput* mpOutput = nullptr;
    // The machine the hardware report describes; null: the machine probed when it is asked for.
    inline static const KXHardware* mpHardware = nullptr;

    // Empty line and history, locked, both lists registered in their order.
    VLConsole();
    ~VLConsole();
    VLConsole(const VLConsole&) = delete;
    VLConsole& operator=(const VLConsole&) = delete;

    void AddCheat(const char* name, Handler handler, const char* help);
    void AddFinalCheat(const char* name, Handler handler, const char* help);

    // One character; false when the console is to close.
    bool HandleCharacter(uint16_t character);
    // Runs the edit line against the list in use and empties it. True.
    bool ExecuteCommand();
    // Splits the line in place: spaces become terminators, the rest is upper-cased. A new array of
    // the words' starts (the caller deletes it); count is the number of spaces plus one.
    static char** ParseCommandLine(char* line, uint32_t& count);
    // Tab: completes the word that ended at the cursor when the completion run began.
    void CheckForCompletion();
    void DisplayHelp();
    const KXArray<VLCheat*>& GetUsedArray() const { return mbLocked ? marrayReleaseCheats : marrayDebugCheats; }
    // The hardware report of STATUS HARDWARE, of that machine or of mpHardware (else the probed
    // machine).
    void DisplayConfig();
    void DisplayConfig(const KXHardware& hardware);

    // The mission's engine (the mission loop gives it when it starts).
    void SetEngine(VLEngine* engine) { mpEngine = engine; }
    VLEngine* GetEngine() const { return mpEngine; }
    bool IsLocked() const { return mbLocked; }
    const char* GetEditLine() const { return mszEditLine; }
    uint16_t GetCursor() const { return muwCursor; }
    const char* GetHistoryLine(uint32_t index) const { return maszHistory[index % kHistorySize]; }
    uint16_t GetHistoryIndex() const { return muwHistoryIndex; }
    const KXArray<VLCheat*>& GetDebugCheats() const { return marrayDebugCheats; }
    const KXArray<VLCheat*>& GetReleaseCheats() const { return marrayReleaseCheats; }
    bool IsCloseRequested() const { return mbCloseRequest; }
    // The stored digest of the unlock word (32 lower-case hexadecimal digits).
    const std::string& GetUnlockDigest() const { return mstrUnlockDigest; }
    // The MD5 digest of a text as 32 lower-case hexadecimal digits.
    static std::string Digest(const std::string& text);

    // Helpers of the commands (VLConsole_Cheats.cpp) ----------------------------------------------
    // Adds the level's character of that profile name to the gang unless it is in it already.
    void AddPC(const std::string& name);
    // The characters that the letters name (OGFPHEABP), in order; an unknown letter is reported
    // on the console and skipped.
    void ConvertStringToPCs(KXList<VLElementActorPC*>& pcs, const std::string& letters);
    // The level's character of the creation id written in hexadecimal, or null.
    VLElementActorPC* ConvertAsciiToActorPC(const char* text);

    // Lines printed on the console (plain, and with markup).
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintEx(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The output in force.
    static VLConsoleOutput& Output();

private:
    void RedrawEditLine();
    void ReadUnlockDigest();
    void RegisterCommands();
    static VLCheat* MakeCheat(const char* name, Handler handler, const char* help);

    // Display switches (VLConsole_Commands.cpp): flip it and print the message of its new state.
    void Toggle(uint32_t& flag, const char* on, const char* off);
    void Toggle(bool& flag, const char* on, const char* off);

    // The handlers -------------------------------------------------------------------------------
    void CheatAttributeDisplay(uint32_t count, char** words);
    void CheatReinforcement(uint32_t count, char** words);
    void CheatArrows(uint32_t count, char** words);
    void CheatAmulets(uint32_t count, char** words);
    void CheatAssertFalse(uint32_t count, char** words);
    void CheatBabylon(uint32_t count, char** words);
    void CheatBigBrother(uint32_t count, char** words);
    void CheatBogStrander(uint32_t count, char** words);
    void Call(uint32_t count, char** words);
    void CheatComa(uint32_t count, char** words);
    void CheatCompanyNrDisplay(uint32_t count, char** words);
    void CheatDiesIrae(uint32_t count, char** words);
    void CheatZeltor(uint32_t count, char** words);
    void CheatElevation(uint32_t count, char** words);
    void CheatKarvel(uint32_t count, char** words);
    void CheatMoney(uint32_t count, char** words);
    void CheatFPS(uint32_t count, char** words);
    void DoCheckMemory(uint32_t count, char** words);
    void CheatFreeze(uint32_t count, char** words);
    void CheatAmmo(uint32_t count, char** words);
    void CheatGoldeneye(uint32_t count, char** words);
    void CheatHades(uint32_t count, char** words);
    void CheatHelp(uint32_t count, char** words);
    void CheatHighlander(uint32_t count, char** words);
    void CheatHighlander2(uint32_t count, char** words);
    void CheatHonolulu(uint32_t count, char** words);
    void AddNewPeasant(uint32_t count, char** words);
    void CheatLastManStanding(uint32_t count, char** words);
    void CheatLevelText(uint32_t count, char** words);
    void CheatLoose(uint32_t count, char** words);
    void CheatMisterSandman(uint32_t count, char** words);
    void CheatMorpheus(uint32_t count, char** words);
    void CheatMotion(uint32_t count, char** words);
    void CheatNoise(uint32_t count, char** words);
    void CheatNuke(uint32_t count, char** words);
    void CheatStupidSoldiers(uint32_t count, char** words);
    void CheatProjection(uint32_t count, char** words);
    void CheatRailroad(uint32_t count, char** words);
    void CheatRoterAlarm(uint32_t count, char** words);
    void CheatSanOrevio(uint32_t count, char** words);
    void CheatShadow(uint32_t count, char** words);
    void CheatSphere(uint32_t count, char** words);
    void CheatStatus(uint32_t count, char** words);
    void DisplayPCStatus(uint32_t count, char** words);
    void CheatUbiquity(uint32_t count, char** words);
    void CheatWakeup(uint32_t count, char** words);
    void CheatWaspMaster(uint32_t count, char** words);
    void CheatWin(uint32_t count, char** words);
    void CheatBlazon(uint32_t count, char** words);
    void CheatTobran(uint32_t count, char** words);
    void CheatAnimations(uint32_t count, char** words);
    void CheatCheckAlloc(uint32_t count, char** words);
    void CheatSeekAndDestroy(uint32_t count, char** words);
    void CheatCampaignReport(uint32_t count, char** words);
    void CheatLight(uint32_t count, char** words);
    void CheatPCSight(uint32_t count, char** words);
    void CheatCampaign(uint32_t count, char** words);
    void CheatWinCampaign(uint32_t count, char** words);
    void CheatZone(uint32_t count, char** words);
    void CheatOptimize(uint32_t count, char** words);
    void ApplyChroma(uint32_t count, char** words);

    // The reports of STATUS FRAMECACHE and STATUS SHADOW.
    void DisplayFrameCacheStatus();
    void DisplayShadowStatus();
    // The NPC whose view cone is shown, or null.
    VLElement* GetViewConeNPC() const;
    // Launches a damage element (level 1, command 38) or a wait command (level 1, command 161).
    void Damage(VLElement* victim, uint16_t damage, uint16_t concussion);
    void Wait(VLElement* actor);
    // The level's characters, and the selected ones, as characters.
    std::vector<VLElementActorPC*> GetPCs() const;
    std::vector<VLElementActorPC*> GetSelectedPCs() const;

    // Fields, in their order.
    VLEngine* mpEngine = nullptr;
    char mszEditLine[kLineSize] = {};
    uint16_t muwCursor = 0;
    char maszHistory[kHistorySize][kLineSize] = {};
    uint16_t muwHistoryIndex = 0;
    bool mbLocked = true;
    KXArray<VLCheat*> marrayDebugCheats;
    KXArray<VLCheat*> marrayReleaseCheats;
    char mszCompletionPrefix[kLineSize] = {};
    bool mbLineChanged = true;
    uint32_t mulCompletionIndex = 0;
    bool mbCloseRequest = false;
    // The cursor when the completion run began.
    uint16_t muwCompletionCursor = 0;
    std::string mstrUnlockDigest;
    // The NPC HONOLULU sent away last.
    VLElement* mpHonoluluNPC = nullptr;
};
