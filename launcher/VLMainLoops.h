// The program's two nested loops: the main menu, and inside it the missions, one game object per
// mission, until the player quits. The menu step shows the main menu and answers what the player
// chose; the game step plays one mission. Both are virtual so that tests can answer for the player
// and for the missions and run the loops' decisions alone (the campaign's load of a save game and
// the outro movie too).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/game/VLGameOperation.h"

class KXThreadedInput;
class VLCampaign;
class VLMission;
class VLPlayerProfile;
class VLSaveGame;
class VLSoundInterface;

class VLMainLoops {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "SDL_main";
    // The menu text the main menu shows once the campaign has ended (when it opens after the end,
    // and at each later start until Start begins a new campaign).
    static constexpr uint32_t kCampaignWonText = 264;
    // The main menu's word when Start takes up nothing: the player's folder cannot be used now
    // (followed by why, and what he can do).
    static constexpr uint32_t kHeldStartText = 396;
    // The main menu's words when the save Start takes up is damaged (its checksum broken, cut,
    // refused by its readers): kept beside under the name put for "%s"; then what Start does now:
    // takes up the other save (its shown name, its mission's), or begins a new campaign. And when
    // it could not even be kept beside: its path, and what the player can do.
    static constexpr uint32_t kKeptStartText = 440, kStartNowText = 441, kStartNewText = 442, kUnkeptStartText = 443;

    // What the main menu closed with: 1 exit, 2 start, 3 load (with the save game), 4 show again.
    struct MenuChoice {
        uint32_t mulOperation = 0;
        VLSaveGame* mpSaveGame = nullptr;
    };
    // What a mission ended with: GameLoop's result and the game's pending operation then, the
    // mission as it was when it was left for a load (none otherwise), and whether the mission that
    // ended the campaign wrote that end into the "Continue" save.
    struct GameOutcome {
        uint32_t mulResult = 0;
        VLGameOperation mPending;
        std::shared_ptr<const VLSaveSnapshot> mpFallback;
        bool mbEndSaved = false;
    };

    // The campaign must outlive the loops; the input and the sound may be null (tests).
    VLMainLoops(VLCampaign& campaign, KXThreadedInput* input, VLSoundInterface* sound);
    virtual ~VLMainLoops() = default;
    VLMainLoops(const VLMainLoops&) = delete;
    VLMainLoops& operator=(const VLMainLoops&) = delete;

    // The main-menu loop, each pass followed by the mission loop, while the player has not chosen
    // Exit (gGlobalOptions.mbQuitRequest).
    void Run();
    // One pass of the main menu: shows it (again while it asks to be rebuilt) and applies the
    // choice. True when missions follow, with the mission and the operation set for the mission
    // loop; false after Exit, or after a load whose save game names no mission of the campaign.
    bool RunMainMenuPass();
    // The missions until one of them leads back to the main menu.
    void RunMissionLoop();

    // The mission to play (none: determined by the next pass) and the operation carried into the
    // next game object.
    VLMission* GetMission() const { return mpMission; }
    void SetMission(VLMission* mission) { mpMission = mission; }
    const VLGameOperation& GetOperation() const { return mOperation; }
    void SetOperation(const VLGameOperation& operation) { mOperation = operation; }
    // The message the main menu shows once when it opens next: a load refused with no mission to
    // go back to, or the campaign's end.
    const std::wstring& GetNotice() const { return mstrNotice; }
    // The put-back the next game object loads: the mission as it was before a refused load; and
    // what that mission tells once put back: why the load was refused (VLGame::RefusedLoadText).
    const std::shared_ptr<const VLSaveSnapshot>& GetPutBack() const { return mpPutBack; }
    const std::wstring& GetPutBackText() const { return mstrPutBackText; }

protected:
    // The main menu on its own screen (background 187), shown modally (the main menu's checkpoint
    // is reached before each call), after the pending notice on the yes/no panel.
    virtual MenuChoice ShowMainMenu();
    // A game object for the mission: the operation (a load) becomes its pending operation when it
    // is one, reading the put-back when there is one; then its GameLoop.
    virtual GameOutcome PlayMission(VLMission* mission, const VLGameOperation& operation);
    // The campaign as the save game's mission started, or as the put-back's did; false, the
    // campaign unchanged, when the save's campaign block is refused.
    virtual bool LoadCampaign(const VLSaveGame* save);
    virtual bool PutBackCampaign(const VLSaveSnapshot& save);
    // The campaign as the save game plays it (VLCampaign::LoadPlayedFromSaveGame).
    virtual bool LoadPlayedCampaign(const VLSaveGame* save);
    // The outro between the paused and the resumed sound, on a 640 x 480 screen.
    virtual void PlayOutro();

private:
    // The save game the start button continues: "Continue" or "Restart" of the active profile
    // (one listed whose file is gone counts as none), the one alone there, or of the two the one
    // its Start file names (VLSaveGameManager::ReadStartSave). A Start file whose word is lost
    // (damaged, cut, no plain file, naming neither: a warning) leaves "Continue", the save written
    // last but at a mission's start; only a folder without the file (an earlier version's) goes
    // by the files' times, the newer of the two ("Continue" when both are as old). None when
    // neither is there.
    VLSaveGame* FindStartSaveGame() const;
    // Start never begins anew over the save it should take up and cannot read: its whole file is
    // read first. One whose file cannot be read (a mode that forbids it, a failing disk, no plain
    // file there) is refused with the words of a refused load, nothing begun or written (false,
    // the main menu's notice set); a damaged one is kept beside (false, KeepDamagedStartSave).
    bool JudgeStartSave(VLSaveGame* save);
    // The damaged save Start would take up goes aside with its thumbnail (VLSaveGame::FindKeptName,
    // KeepAside) and out of the list, before anything is written at its name; the main menu tells
    // where it is kept and what Start does now. One that cannot be kept beside stays as it lies,
    // and the notice says so and what the player can do.
    void KeepDamagedStartSave(VLSaveGame* save);
    // Whether a save is the end of its mission (its campaign, as the save plays it, holds its
    // current mission won and over: VLCampaign::IsCurrentMissionOver), the campaign then read as
    // that save plays it; otherwise the campaign may have been read from it, and the load reads
    // it again.
    bool IsMissionEnd(const VLSaveGame* save);
    // What follows a mission's end is taken up, as after a win in play: the campaign as the save
    // played it (IsMissionEnd read it), the mission team gone as the mission's game leaves it, no
    // load pending, and the mission loop determines the next mission. The mission's world is not
    // read again, and its win is counted once, as the save holds it.
    void FollowMissionEnd();
    // The main menu shows the figures of the campaign Start resumes: the campaign becomes the one
    // of the save game Start takes up, read as that game plays it, and the active player's
    // figures follow it (his play time is his own, counted as he plays). Without such a save after
    // a mission played (its saves refused by the disk) the campaign becomes the new one Start
    // begins, and the figures follow it too. Nothing changes when no mission was played since the
    // last pass (the program's start: the player's figures as they were written) or the campaign
    // has ended (its figures stay until Start begins the next), nor when the save's campaign
    // cannot be read. A campaign taken up that has ended (kept in its "Continue") is told by the
    // main menu.
    void TakeUpStartCampaign();
    // The campaign has ended (its final mission won, the outro played, the bonus mission played
    // when it came): its "Restart" save is removed, and its "Continue" save too unless the last
    // mission wrote the end into it (`endSaved`), where a later start finds it; the main menu says
    // so when it opens next.
    void CloseCampaign(bool endSaved);
    // Whether the campaign the save Start takes up has ended: as the last take-up read it, else
    // read now.
    bool HasStartSaveEnded(const VLSaveGame* save);
    // Start begins a new campaign where the one it would take up has ended: nothing of the old one
    // is left for Start ("Continue" and "Restart" removed), the player's own saves stay.
    void ForgetStartSaves();
    // The player's save of that file name deleted with its entry, whole or not at all (a refusal is
    // reported).
    void ForgetSave(VLPlayerProfile* profile, const char* fileName);
    // The save game's mission becomes the selected one (its file asked again when it could not tell
    // it before); false after a report when the campaign has no mission of its id (the load is
    // then dropped).
    bool SelectSaveGameMission(VLSaveGame* save);
    // A mission of the final phase was won (its win sets phase 9 and the phase is 9).
    bool IsFinalMissionWon(const VLMission* mission) const;
    // What the load pending before a mission came to: the mission can be played (with the load
    // handed over, or none), the loop goes round again (a refused load put the mission left
    // back), or the main menu follows (a refused load with nothing to go back to).
    enum class LoadStep { kReady, kAgain, kMainMenu };
    // Reads the campaign block of the pending load (the campaign kept as it was before, for a
    // refusal) and hands the load over in `handed`; none when no load is pending.
    LoadStep TakePendingLoad(VLGameOperation& handed);
    // Applies how a mission ended: the next mission (none: determined by the next pass), the
    // operation and the mission kept for a load. True when the main menu follows.
    bool FollowOutcome(const GameOutcome& outcome);
    // After the outro: the bonus mission next when every relic is collected; true when the
    // campaign ends here instead.
    bool EndCampaignPhase();
    // Disables the software mouse and puts it back as it was (drops queued input).
    static void CycleMouse();
    // A load was refused: the mission left for it, when one was, comes back as it was (the
    // put-back, its mission selected and next) and tells why; otherwise the campaign is as before
    // the load and the main menu follows with the notice of why. False when the main menu follows.
    bool RefuseLoad();

    VLCampaign& mCampaign;
    KXThreadedInput* mpInput = nullptr;
    VLSoundInterface* mpSound = nullptr;
    VLMission* mpMission = nullptr;
    VLGameOperation mOperation;
    // The mission as it was when it was left for a load of another mission's save.
    std::shared_ptr<const VLSaveSnapshot> mpFallback;
    std::shared_ptr<const VLSaveSnapshot> mpPutBack;
    std::wstring mstrPutBackText;
    // The campaign before the campaign block of the last load was read.
    VLSaveSnapshot mCampaignBefore;
    // A mission was played since the main menu last took up the campaign Start resumes, and the
    // campaign has not ended since; and as it was before the last load, which a refused load with
    // nothing to go back to puts back with the campaign.
    bool mbPlayedSinceTakeUp = false;
    bool mbPlayedBefore = false;
    std::wstring mstrNotice;
    // The file of the save the last take-up read (empty when it read none), and whether the
    // campaign it holds has ended, or its mission (IsMissionEnd).
    std::string mstrTakenUpSave;
    bool mbTakenUpEnded = false;
    bool mbTakenUpOver = false;
    // The save Start handed to the mission loop, until its load is done: refused as damaged, it is
    // kept beside (KeepDamagedStartSave). The pending load was judged by Start already
    // (IsMissionEnd), which the loop does not ask again.
    const VLSaveGame* mpStartLoad = nullptr;
    bool mbLoadJudged = false;
};
