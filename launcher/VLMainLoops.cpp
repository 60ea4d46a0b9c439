#include "launcher/VLMainLoops.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "launcher/VLLauncher.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "orrinvale/sound/VLSoundTypes.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// The campaign's phases at its end: the final mission is played, then won (the outro played);
// the bonus phase follows (VLCampaign::kBonusPhase).
constexpr int8_t kPhaseFinal = VLCampaign::kFinalPhase;
constexpr int8_t kPhaseOutroPlayed = 10;
// The relics that open the bonus mission.
constexpr size_t kBonusRelics = 7;

}  // namespace

VLMainLoops::VLMainLoops(VLCampaign& campaign, KXThreadedInput* input, VLSoundInterface* sound)
    : mCampaign(campaign), mpInput(input), mpSound(sound) {}

void VLMainLoops::Run() {
    while (!gGlobalOptions.mbQuitRequest) {
        if (RunMainMenuPass()) RunMissionLoop();
    }
}

bool VLMainLoops::RunMainMenuPass() {
    TakeUpStartCampaign();
    MenuChoice choice;
    do {
        std::fputs("Displaying main menu...\n", stderr);
        KXCheckpoint::Reach(KXCheckpoint::kMainMenu);
        choice = ShowMainMenu();
    } while (choice.mulOperation == VLMenuIntro::kRebuild);

    switch (choice.mulOperation) {
    case VLMenuIntro::kExit:
        gGlobalOptions.mbQuitRequest = true;
        break;
    case VLMenuIntro::kStart: {
        gGlobalOptions.mbQuitRequest = false;
        // While the player's folder cannot be used (his own folder others may write in, his disk
        // unplugged), Start begins nothing: a fresh mission would be saved over his campaign once
        // the folder is back. The main menu tells why and what he can do; the next Start is
        // judged anew, and takes his campaign up once the folder may be used.
        mstrNotice = VLGame::HeldFolderRefusal(kHeldStartText);
        if (!mstrNotice.empty()) return false;
        VLSaveGame* save = FindStartSaveGame();
        if (save != nullptr && HasStartSaveEnded(save)) {
            ForgetStartSaves();
            save = nullptr;
        }
        // Nothing is begun over a save Start should take up and cannot read: the main menu tells
        // why, or where a damaged one is kept and what Start does now.
        if (save != nullptr && !JudgeStartSave(save)) return false;
        // A save that ended its mission leads to what follows it, as the win in play did.
        const bool takenUp = save != nullptr && save->GetFileName() == mstrTakenUpSave;
        if (save != nullptr && (takenUp ? mbTakenUpOver : IsMissionEnd(save))) {
            if (!takenUp || LoadPlayedCampaign(save)) {
                FollowMissionEnd();
                break;
            }
            mstrNotice = VLGame::RefusedLoadText(save);
            return false;
        }
        if (save == nullptr || !SelectSaveGameMission(save)) {
            // A new campaign; its first mission is determined by the mission loop.
            mCampaign.Reset();
            mpMission = nullptr;
        } else {
            mOperation.mulType = VLGameOperation::kLoad;
            mOperation.mpSaveGame = save;
            mpMission = mCampaign.GetSelectedMission();
            mpStartLoad = save;
            mbLoadJudged = true;
        }
        break;
    }
    case VLMenuIntro::kLoad:
        gGlobalOptions.mbQuitRequest = false;
        if (choice.mpSaveGame == nullptr || !SelectSaveGameMission(choice.mpSaveGame)) {
            // Nothing to load: the main menu again, telling why of a save whose mission cannot be
            // read (a file that cannot be read, a player's folder the game does not read in, no
            // file there).
            if (choice.mpSaveGame != nullptr) mstrNotice = VLGame::RefusedLoadText(choice.mpSaveGame);
            return false;
        }
        mOperation.mulType = VLGameOperation::kLoad;
        mOperation.mpSaveGame = choice.mpSaveGame;
        mpMission = mCampaign.GetSelectedMission();
        break;
    default:
        break;
    }
    return !gGlobalOptions.mbQuitRequest;
}

void VLMainLoops::RunMissionLoop() {
    for (;;) {
        CycleMouse();
        if (mpMission == nullptr) {
            mpMission = mCampaign.DetermineNextMission();
            if (mpMission == nullptr) {
                // A campaign without missions has nothing to play.
                KXError(false, kSource, __LINE__, "The campaign has no mission to play");
                return;
            }
            continue;
        }
        VLGameOperation handed;
        switch (TakePendingLoad(handed)) {
        case LoadStep::kReady: break;
        case LoadStep::kAgain: continue;
        case LoadStep::kMainMenu: return;
        }
        mbPlayedSinceTakeUp = true;
        const GameOutcome outcome = PlayMission(mpMission, handed);
        mpPutBack.reset();
        const bool leave = FollowOutcome(outcome);
        const bool over = EndCampaignPhase();
        if (!over && !leave) continue;
        // A mission that ended past the final phase (the final mission won, the bonus mission
        // after it) ends the campaign.
        const bool ended = outcome.mulResult == VLGame::kResultWon || outcome.mulResult == VLGame::kResultLost;
        if (ended && mCampaign.GetARES() > kPhaseFinal) CloseCampaign(outcome.mbEndSaved);
        return;
    }
}

void VLMainLoops::CloseCampaign(bool endSaved) {
    // Start begins a new campaign from now on: "Restart" is the last mission's start, which Start
    // must not take up. "Continue" holds the campaign's end when the last mission could write it,
    // which tells a later start that it has ended; otherwise it is an earlier state of the last
    // mission and goes too. The player's own saves stay in the load window.
    if (VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile()) {
        if (!endSaved) ForgetSave(profile, VLGame::kContinueSave);
        ForgetSave(profile, VLGame::kRestartSave);
    }
    mOperation = VLGameOperation();
    mpMission = nullptr;
    // Its figures stay on the main menu until Start begins the next.
    mbPlayedSinceTakeUp = false;
    mstrNotice = Toolbox::GetMenuText(kCampaignWonText);
}

VLMainLoops::LoadStep VLMainLoops::TakePendingLoad(VLGameOperation& handed) {
    handed = VLGameOperation();
    const bool putBack = mOperation.mulType == VLGameOperation::kLoad && mpPutBack != nullptr;
    const bool load = mOperation.mulType == VLGameOperation::kLoad && (mOperation.mpSaveGame != nullptr || putBack);
    if (!load) return LoadStep::kReady;
    const bool judged = mbLoadJudged;
    mbLoadJudged = false;
    if (!putBack) {
        mbPlayedBefore = mbPlayedSinceTakeUp;
        mCampaignBefore.Write([this](KXFile& file) {
            file.SetStreamVersion(KXFile::CurrentStreamVersion);
            return mCampaign.Serialize(file);
        });
        // The end of a mission (the main menu's Load, a load asked in another mission) leads to
        // what follows it; the mission left for it, if one was, is not gone back to.
        if (!judged && IsMissionEnd(mOperation.mpSaveGame)) {
            FollowMissionEnd();
            return LoadStep::kAgain;
        }
    }
    if (!(putBack ? PutBackCampaign(*mpPutBack) : LoadCampaign(mOperation.mpSaveGame))) {
        mpPutBack.reset();
        return RefuseLoad() ? LoadStep::kAgain : LoadStep::kMainMenu;
    }
    handed = mOperation;
    // The load is the game object's now; the save game pointer stays, only the type counts.
    mOperation.mulType = VLGameOperation::kNone;
    return LoadStep::kReady;
}

bool VLMainLoops::FollowOutcome(const GameOutcome& outcome) {
    bool leave = false;
    VLMission* next = nullptr;
    // The load Start handed was the game's; only its refusal is Start's to tell.
    if (outcome.mulResult != VLGame::kResultLoadRefused) mpStartLoad = nullptr;
    switch (outcome.mulResult) {
    case VLGame::kResultWon:
    case VLGame::kResultLost:
        mpFallback.reset();
        CycleMouse();
        if (IsFinalMissionWon(mpMission)) {
            if (gGlobalOptions.mbSound) PlayOutro();
            mCampaign.SetARES(kPhaseOutroPlayed);
        } else if (mCampaign.GetARES() > kPhaseFinal) {
            leave = true;
        }
        break;
    case VLGame::kResultMainMenu:
        mpFallback.reset();
        leave = true;
        break;
    case VLGame::kResultLoadOther:
        mOperation = outcome.mPending;
        mpFallback = outcome.mpFallback;
        if (mOperation.mpSaveGame == nullptr || !SelectSaveGameMission(mOperation.mpSaveGame)) {
            mOperation.mulType = VLGameOperation::kNone;
            // With the mission kept, it comes back; otherwise the next one is determined.
            if (mpFallback != nullptr && RefuseLoad()) next = mpMission;
        }
        break;
    case VLGame::kResultLoadRefused:
        if (outcome.mpFallback != nullptr) mpFallback = outcome.mpFallback;
        if (RefuseLoad()) {
            next = mpMission;
        } else {
            leave = true;
        }
        break;
    default:
        mpFallback.reset();
        break;
    }
    mpMission = next;
    return leave;
}

bool VLMainLoops::EndCampaignPhase() {
    if (mCampaign.GetARES() != kPhaseOutroPlayed) return false;
    if (mCampaign.GetCollectedRelics().size() < kBonusRelics) return true;
    mCampaign.ForceNextMission(VLCampaign::kBonusMission, VLCampaign::kBonusLevel, true);
    mCampaign.AddAllVIPsToMissionTeam();
    mCampaign.SetARES(VLCampaign::kBonusPhase);
    return false;
}

bool VLMainLoops::RefuseLoad() {
    const VLSaveGame* refused = mOperation.mpSaveGame;
    const bool started = refused != nullptr && refused == mpStartLoad;
    mpStartLoad = nullptr;
    mOperation = VLGameOperation();
    VLMission* mission = mpFallback != nullptr ? mCampaign.GetMission(mpFallback->GetMissionId()) : nullptr;
    if (mission == nullptr) {
        mpFallback.reset();
        mCampaignBefore.Read([this](KXFile& file) {
            file.SetStreamVersion(KXFile::CurrentStreamVersion);
            return mCampaign.Serialize(file);
        });
        mbPlayedSinceTakeUp = mbPlayedBefore;
        // The save Start took up, refused by its readers (its bytes read), is damaged: kept beside.
        KXOwnFolders::OwnFolder held;
        const int error = started ? refused->GetReadError() : 0;
        if (started && error == 0 && !refused->IsHeld(held) && KXFile::Exists(refused->GetFileName())) {
            KeepDamagedStartSave(const_cast<VLSaveGame*>(refused));
        } else {
            mstrNotice = VLGame::RefusedLoadText(refused);
        }
        return false;
    }
    mCampaign.SetSelectedMission(mission);
    mpPutBack = std::move(mpFallback);
    mstrPutBackText = VLGame::RefusedLoadText(refused);
    mOperation.mulType = VLGameOperation::kLoad;
    mpMission = mission;
    return true;
}

VLMainLoops::MenuChoice VLMainLoops::ShowMainMenu() {
    VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
    VLMenuIntro menu(&screen);
    MenuChoice choice;
    if (!menu.Create()) {
        KXError(true, kSource, __LINE__, "The main menu cannot be made");
        return choice;
    }
    if (!mstrNotice.empty()) {
        VLMenuYesNo::Tell(&screen, mstrNotice);
        mstrNotice.clear();
    }
    menu.Show(true, true);
    choice.mulOperation = menu.GetOperation();
    choice.mpSaveGame = menu.GetSaveGame();
    return choice;
}

VLMainLoops::GameOutcome VLMainLoops::PlayMission(VLMission* mission, const VLGameOperation& operation) {
    auto game = std::make_unique<VLGame>(mission, mpInput, mpSound);
    if (operation.mulType == VLGameOperation::kLoad) {
        game->mgameOperation = operation;
        game->mpLoadSnapshot = mpPutBack;
        if (mpPutBack != nullptr) game->mstrPutBackText = mstrPutBackText;
    }
    if (VLGameInputTranslator::mpInstance != nullptr) VLGameInputTranslator::mpInstance->ResetState();
    GameOutcome outcome;
    outcome.mulResult = game->GameLoop();
    outcome.mPending = game->mgameOperation;
    outcome.mpFallback = game->mpFallback;
    outcome.mbEndSaved = game->mbCampaignEndSaved;
    return outcome;
}

bool VLMainLoops::LoadCampaign(const VLSaveGame* save) { return mCampaign.LoadFromSaveGame(save); }

bool VLMainLoops::LoadPlayedCampaign(const VLSaveGame* save) { return mCampaign.LoadPlayedFromSaveGame(save); }

bool VLMainLoops::PutBackCampaign(const VLSaveSnapshot& save) { return mCampaign.LoadFromSaveGame(save); }

void VLMainLoops::PlayOutro() {
    if (mpSound != nullptr) mpSound->SetMode(SOUND_MODE_PAUSE);
    KXThreadedInput::SetMouseEnabled(false);
    SwitchToMovieScreen();
    KXCheckpoint::Reach(KXCheckpoint::kMovie);
    Toolbox::PlayBinkFile("Data/Cinematics/Outro.ogg");
    SwitchToProfileScreen();
    if (mpSound != nullptr) mpSound->SetMode(SOUND_MODE_RESUME);
    KXThreadedInput::SetMouseEnabled(true);
}

VLSaveGame* VLMainLoops::FindStartSaveGame() const {
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (profile == nullptr) return nullptr;
    // An entry whose file is gone (its setting aside stopped halfway) names nothing to take up;
    // one of a player's folder the game does not reach now stays what it is.
    const auto there = [profile](const char* name) -> VLSaveGame* {
        VLSaveGame* save = profile->GetSaveGame(std::string(name));
        KXOwnFolders::OwnFolder held;
        return save != nullptr && (KXFile::Exists(save->GetFileName()) || save->IsHeld(held)) ? save : nullptr;
    };
    VLSaveGame* resume = there(VLGame::kContinueSave);
    VLSaveGame* restart = there(VLGame::kRestartSave);
    if (resume == nullptr) return restart;
    if (restart == nullptr) return resume;
    // The one the player's Start file names, written in the set of that save.
    std::string named;
    switch (profile->ReadStartSave(named)) {
    case VLSaveGameManager::StartWord::kNamed:
        if (named == resume->GetLeafName()) return resume;
        if (named == restart->GetLeafName()) return restart;
        KXWarning(kSource, __LINE__, "The file %s names no save Start takes up: Start takes up \"Continue\".",
                  profile->GetStartFileName().c_str());
        return resume;
    case VLSaveGameManager::StartWord::kLost:
        // Its word lost, "Continue": written after every save and load, at a mission's end and
        // when it is left for the main menu; "Restart" is only a mission's start.
        return resume;
    case VLSaveGameManager::StartWord::kNone:
        break;
    }
    // A folder of an earlier version, which has no Start file: the newer of the two, as that
    // version took it; a tie goes to "Continue".
    return *resume < *restart ? restart : resume;
}

bool VLMainLoops::JudgeStartSave(VLSaveGame* save) {
    VLSaveSnapshot content;
    switch (content.ReadFrom(*save)) {
    case VLSaveSnapshot::FileOutcome::kMissing:
        // Gone since it was found: nothing there to write over.
        if (save->GetReadError() == ENOENT) return true;
        KXError(false, kSource, __LINE__, "Start takes up the save '%s', which cannot be read: nothing is begun.",
                save->GetFileName().c_str());
        mstrNotice = VLGame::RefusedLoadText(save);
        return false;
    case VLSaveSnapshot::FileOutcome::kDamaged:
        KeepDamagedStartSave(save);
        return false;
    case VLSaveSnapshot::FileOutcome::kSealed:
    case VLSaveSnapshot::FileOutcome::kUnsealed:
        break;
    }
    return true;
}

void VLMainLoops::KeepDamagedStartSave(VLSaveGame* save) {
    const std::string file = save->GetFileName();
    const std::string kept = save->FindKeptName();
    if (kept.empty() || !save->KeepAside(kept)) {
        mstrNotice = Toolbox::FillWords(Toolbox::GetMenuText(kUnkeptStartText), {file});
        return;
    }
    KXError(false, kSource, __LINE__, "The save '%s' Start takes up is damaged: it is kept as '%s'.", file.c_str(),
            kept.c_str());
    // Its entry goes: Start no longer takes it up, and the next save of that name is written anew.
    const std::string leaf = save->GetLeafName();
    if (VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile()) {
        profile->RemoveSaveGame(leaf);
        VLPlayerProfileManager::mInstance.Save();
    }
    mstrTakenUpSave.clear();
    mbTakenUpEnded = mbTakenUpOver = false;
    std::wstring now = Toolbox::GetMenuText(kStartNewText);
    if (const VLSaveGame* next = FindStartSaveGame()) {
        const std::string mission = mCampaign.GetMissionShownName(next->GetMissionID());
        now = Toolbox::FillWords(Toolbox::GetMenuText(kStartNowText), {Toolbox::Convert(next->GetText()), mission});
    }
    mstrNotice = Toolbox::FillWords(Toolbox::GetMenuText(kKeptStartText), {kept}) + L" " + now;
}

bool VLMainLoops::IsMissionEnd(const VLSaveGame* save) {
    return save != nullptr && KXFile::Exists(save->GetFileName()) && LoadPlayedCampaign(save) &&
           mCampaign.IsCurrentMissionOver();
}

void VLMainLoops::FollowMissionEnd() {
    // Away from the camp, a mission's game leaves without its mission team (VLGame's end).
    mCampaign.ResetMissionTeam();
    mOperation = VLGameOperation();
    mpFallback.reset();
    mpPutBack.reset();
    mpStartLoad = nullptr;
    mpMission = nullptr;
}

void VLMainLoops::TakeUpStartCampaign() {
    const bool played = mbPlayedSinceTakeUp;
    mbPlayedSinceTakeUp = false;
    mstrTakenUpSave.clear();
    mbTakenUpEnded = mbTakenUpOver = false;
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (profile == nullptr) return;
    const VLSaveGame* save = FindStartSaveGame();
    if (save == nullptr) {
        // Start begins a new campaign. A mission played since leaves none to take up only when the
        // disk refused its saves (its "Restart", and "Continue" if it was quit): the figures it
        // left, a defeat's or a quit's, are not those of the campaign Start begins.
        if (!played) return;
        mCampaign.Reset();
    } else {
        // Start asks again only of another save (the menu may change the player).
        mstrTakenUpSave = save->GetFileName();
        if (!KXFile::Exists(save->GetFileName()) || !LoadPlayedCampaign(save)) return;
        mbTakenUpEnded = mCampaign.HasEnded();
        mbTakenUpOver = mCampaign.IsCurrentMissionOver();
        // The campaign has ended: the main menu says so, unless it has a word of its own to say.
        if (mbTakenUpEnded && mstrNotice.empty()) mstrNotice = Toolbox::GetMenuText(kCampaignWonText);
    }
    const auto figures = [profile] {
        return std::array<uint32_t, 4>{profile->GetScore(), profile->GetMoney(), profile->GetSparedShare(),
                                       profile->GetProgression()};
    };
    const std::array<uint32_t, 4> before = figures();
    profile->SynchronizeWithCampaign(0);
    if (figures() != before) VLPlayerProfileManager::mInstance.Save();
}

bool VLMainLoops::HasStartSaveEnded(const VLSaveGame* save) {
    // The menu may have changed the player since the take-up; then his own save is read. (A save's
    // file names the player's folder, and a player's folder is never given to another.)
    if (save->GetFileName() == mstrTakenUpSave) return mbTakenUpEnded;
    return KXFile::Exists(save->GetFileName()) && LoadPlayedCampaign(save) && mCampaign.HasEnded();
}

void VLMainLoops::ForgetStartSaves() {
    if (VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile()) {
        ForgetSave(profile, VLGame::kContinueSave);
        ForgetSave(profile, VLGame::kRestartSave);
    }
    mstrTakenUpSave.clear();
    mbTakenUpEnded = mbTakenUpOver = false;
}

void VLMainLoops::ForgetSave(VLPlayerProfile* profile, const char* fileName) {
    // Its entry and its files go together, or neither (a refused write keeps both): a save left
    // listed without its file would be told damaged at the next start.
    KXTextFitting::Listing words;
    if (!VLPlayerProfileManager::mInstance.DeleteSaveGame(profile, std::string(fileName), words) || !words.IsEmpty())
        KXError(false, kSource, __LINE__, "The save '%s' of the campaign's end: %s", fileName,
                Toolbox::Convert(words.Whole()).c_str());
}

bool VLMainLoops::SelectSaveGameMission(VLSaveGame* save) {
    // A save whose file could not tell its mission when the profiles were read (its folder out of
    // reach then) is asked again: the folder may be back.
    if (save->GetMissionID() == VLSaveGame::kNoMission) save->SynchronizeWithFile();
    VLMission* mission = mCampaign.GetMission(save->GetMissionID());
    if (mission == nullptr) {
        KXError(false, kSource, __LINE__, "The save game '%s' names no mission of the campaign (%u): it is not loaded",
                save->GetLeafName().c_str(), save->GetMissionID());
        return false;
    }
    mCampaign.SetSelectedMission(mission);
    return true;
}

bool VLMainLoops::IsFinalMissionWon(const VLMission* mission) const {
    return mission != nullptr && mission->mpProfile != nullptr && mission->mpProfile->mcAresOnWin == kPhaseFinal &&
           mission->mulState == VLMission::Won && mCampaign.GetARES() == kPhaseFinal;
}

void VLMainLoops::CycleMouse() {
    const bool enabled = KXThreadedInput::mbMouseEnabled;
    KXThreadedInput::SetMouseEnabled(false);
    KXThreadedInput::SetMouseEnabled(enabled);
}
