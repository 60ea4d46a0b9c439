// Mission saves: the file (header, the campaign at the mission's start, the campaign now, the
// world with the game object's block inside it) and its thumbnail; a read that is refused and
// the mission put back as it was; the play-time clock; the special saves "Continue", "Restart"
// and the camp's; the message a save or load shows.
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXMemoryFile.h"
#include "zozorev/core/KXReplacementSet.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXPictureSixteen.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stream versions from which the block's fields are present, and the campaign backup's block.
constexpr uint32_t kPostInitializedVersion = 2;
constexpr uint32_t kTempDisabledVersion = 6;
constexpr uint32_t kEnabledVersion = 8;
constexpr uint32_t kBackupBlockVersion = 38;
// Menu text: the shown name of "Restart".
constexpr uint32_t kRestartText = 247;

VLPlayerProfile* ActiveProfile() { return VLPlayerProfileManager::mInstance.GetActiveProfile(); }

// The message of a save or a load (`text`), or the one that says why "Continue" could not follow
// it (`unfollowedText`, the words put for its "%s") when there are such words.
std::wstring Followed(uint32_t text, uint32_t unfollowedText, const std::wstring& words) {
    return words.empty() ? Toolbox::GetMenuText(text)
                         : Toolbox::FillWords(Toolbox::GetMenuText(unfollowedText), {Toolbox::Convert(words)});
}

}  // namespace

bool VLGame::Serialize(uint32_t missionId, VLSaveGame* save, bool bWrite) {
    if (bWrite) return WriteSave(missionId, save);
    mbWorldHalfRead = false;
    if (save == nullptr) return false;
    // 1. The file, read into memory whole. The content TryHandedLoad has just read whole on this
    // fresh world is read again as it is. A file gone since it was looked for is only reported.
    const std::string name = save->GetFileName();
    std::shared_ptr<const VLSaveSnapshot> proved;
    if (save == mpProvedSave) proved = std::move(mpProvedContent);
    mpProvedContent.reset();
    mpProvedSave = nullptr;
    VLSaveSnapshot saved;
    using FileOutcome = VLSaveSnapshot::FileOutcome;
    const FileOutcome outcome = proved == nullptr ? saved.ReadFrom(*save) : FileOutcome::kSealed;
    if (outcome == FileOutcome::kMissing && save->GetReadError() == ENOENT) {
        KXError(false, kSource, __LINE__, "Unable to access to the file '%s' for serialization.", name.c_str());
        return false;
    }
    // 2. to 7. The save, read from memory once its checksum holds.
    bool result = false;
    if (proved != nullptr) {
        // No world kept to put back: a refusal now leaves the mission, as a half read does.
        result = proved->Read([&](KXFile& in) {
            return KXRefusedReports::Run(
                [&] { return TransferHeader(in, missionId) && TransferParts(in) && VLSaveSnapshot::IsReadWhole(in); });
        });
        mbWorldHalfRead = !result;
    } else if (outcome == FileOutcome::kDamaged || outcome == FileOutcome::kMissing) {
        // Nothing of it was read: the mission goes on as it is, the player told why.
        DisplayMessage(RefusedLoadText(save), kMessageFrames);
    } else {
        result = ReadSaveContent(saved, outcome == FileOutcome::kSealed, name, missionId);
    }
    // 8.
    mbZoomingIn = mbZoomingOut = mbStandingUp = mbCrouching = false;
    if (result) {
        // 10. The overlay follows the world; a resumed game opens with the pause menu.
        ResynchronizeAfterLoad();
        if (save->IsContinue()) mbMenuPending = true;
    } else {
        KXError(false, kSource, __LINE__, "The save '%s' could not be read: %s.", name.c_str(),
                mbWorldHalfRead ? "the mission is left" : "it is refused, the mission goes on as it was");
    }
    // 11. "Continue" follows (Start takes up the mission's start after a restart); the message.
    if (result) {
        if (save->IsRestart()) NameRestartStart(save);
        const std::wstring unfollowed = MakeContinueSaveGame(save);
        if (!save->IsRestart() && !save->IsElmswold())
            DisplayMessage(Followed(kLoadedText, kLoadedUnfollowedText, unfollowed), kMessageFrames);
    }
    return result;
}

bool VLGame::WriteSave(uint32_t missionId, VLSaveGame* save, const std::function<bool(KXReplacementSet&)>& more,
                       const std::function<void()>& undo, bool bTold) {
    mbWorldHalfRead = false;
    if (save == nullptr) return false;
    // 2. to 7. The save written into memory; 9. the thumbnail, the engine's snapshot picture. Then
    // both replace the save's file (sealed by its checksum record) and thumbnail, whole or not at
    // all: a save that cannot be written leaves the one it would replace as it was.
    VLSaveSnapshot written;
    const bool made = written.Write([&](KXFile& out) { return TransferSave(out, missionId); });
    // 8.
    mbZoomingIn = mbZoomingOut = mbStandingUp = mbCrouching = false;
    std::vector<uint8_t> thumbnail;
    KXPictureSixteen picture;
    picture.Clone(mpEngine->mSnapshot);
    // Without a picture (no snapshot taken) the save has no thumbnail.
    const bool pictured = KXMemoryFile::Write([&](KXFile& out) { return picture.SaveToStream(out); }, thumbnail);
    // The entries that name the save (a new save, a quick save's rotation) reach the disk before
    // it: an entry whose file is missing names nothing a load could take, while a file without its
    // entry would be lost to the player and written over. Profiles that cannot be written refuse
    // the save.
    // Why the write was refused, as the disk said it: this save's, never an earlier one's.
    KXReplacementSet::Refusal refusal;
    const bool named = made && (ActiveProfile() == nullptr || VLPlayerProfileManager::mInstance.Save({}, &refusal.miError));
    if (!named && refusal.miError == EEXIST) {
        // The profiles file's own name taken since the start, which sets such a file aside.
        const std::string profiles = VLPlayerProfileManager::GetProfilesFileName();
        refusal.meTaken = KXReplacementSet::JudgeName(profiles);
        if (refusal.meTaken != KXReplacementSet::Taken::kFree) refusal.mstrTaken = profiles;
    }
    // What Start takes up changes only in the set of the save it then names.
    const VLSaveGame::Companions companions = [&](KXReplacementSet& set) {
        return AddStartFile(set, save) && (!more || more(set));
    };
    const bool result = named && save->ReplaceFiles([&](KXFileReplacement& out) { return written.WriteTo(out); },
                                                    pictured ? VLSaveGame::BytesWriter(thumbnail) : VLSaveGame::Writer(),
                                                    companions, &refusal);
    mstrSaveStopped.clear();
    if (!result) {
        if (undo) undo();
        RefuseSave(save, refusal.miError, VLSaveGame::TakenWords(refusal));
        return false;
    }
    // The record brought up to date; 11. "Continue" follows; the message.
    save->SynchronizeWithFile();
    if (bTold && mpCampaignMap != nullptr) mpCampaignMap->SetAnnouncement(Toolbox::GetMenuText(kSavedText));
    const std::wstring unfollowed = MakeContinueSaveGame(save);
    if (bTold && !save->IsRestart() && !save->IsElmswold())
        DisplayMessage(Followed(kSavedText, kSavedUnfollowedText, unfollowed), kMessageFrames);
    return true;
}

std::wstring VLGame::RefusedSaveText(uint32_t text) const {
    const std::wstring refused = Toolbox::GetMenuText(text);
    return mstrSaveStopped.empty() ? refused : refused + L" " + mstrSaveStopped;
}

std::wstring VLGame::RefusedLoadText(const VLSaveGame* save) {
    if (save == nullptr) return Toolbox::GetMenuText(kRefusedLoadText);
    KXOwnFolders::OwnFolder held;
    if (save->IsHeld(held)) return Toolbox::GetMenuText(kHeldLoadText) + L" " + VLSaveGame::HeldFolderWords(held);
    // Its bytes may be whole: what stops them is told, and what the player can do.
    const int error = save->GetReadError();
    if (error == 0 || error == ENOENT) return Toolbox::GetMenuText(kRefusedLoadText);
    if (error == EISDIR || error == ENXIO || error == ELOOP)
        return Toolbox::FillWords(Toolbox::GetMenuText(kNoFileLoadText), {save->GetFileName()});
    return Toolbox::FillWords(Toolbox::GetMenuText(kUnreadLoadText), {std::strerror(error), save->GetFileName()});
}

std::wstring VLGame::HeldFolderRefusal(uint32_t text) {
    const VLPlayerProfile* profile = ActiveProfile();
    KXOwnFolders::OwnFolder held;
    if (profile == nullptr || !profile->IsFolderHeld(held)) return std::wstring();
    KXError(false, kSource, __LINE__, "Nothing is begun over the saves of the player %s: %s.",
            Toolbox::Convert(profile->GetName()).c_str(), held.Describe().c_str());
    return Toolbox::GetMenuText(text) + L" " + VLSaveGame::HeldFolderWords(held);
}

void VLGame::RefuseSave(VLSaveGame* save, int error, const std::wstring& taken) {
    VLSaveSnapshot::Log(kSource, __LINE__, "The save '%s' could not be written: the saves are as they were.",
                        save->GetFileName().c_str());
    // A player's folder the game may not write in, or a record of the save folder that cannot be
    // read, holds back every file of its folder: the player is told which, and why, for nothing
    // the game does changes it. Else a disk without room is told, with what frees it.
    mstrSaveStopped.clear();
    KXOwnFolders::OwnFolder held;
    if (save->IsHeld(held)) mstrSaveStopped = VLSaveGame::HeldFolderWords(held);
    std::string record;
    int unread = 0;
    for (const std::string& file : {VLPlayerProfileManager::GetProfilesFileName(), save->GetFileName(), save->GetThumbFileName()}) {
        if (!mstrSaveStopped.empty() || !KXReplacementSet::FindUnreadRecord(file, record, unread)) continue;
        mstrSaveStopped = Toolbox::FillWords(Toolbox::GetMenuText(kSaveStoppedText), {record, std::strerror(unread)});
    }
    if (mstrSaveStopped.empty()) mstrSaveStopped = taken;
    if (mstrSaveStopped.empty()) mstrSaveStopped = VLSaveGame::NoRoomWords(error);
    ForgetUnwrittenSave(save);
    const std::wstring text = RefusedSaveText(kSaveRefusedText);
    if (mpCampaignMap != nullptr) mpCampaignMap->SetAnnouncement(text);
    DisplayMessage(text, kMessageFrames);
}

void VLGame::ForgetUnwrittenSave(VLSaveGame* save) {
    // A save never written (a new name, a first quick save) leaves no entry without a file; one
    // that a set has yet to put in place keeps its entry.
    VLPlayerProfile* profile = ActiveProfile();
    if (profile == nullptr || KXFile::Exists(save->GetFileName()) || !KXReplacementSet::IsPlaceFree(save->GetFileName()) ||
        profile->GetSaveGame(save->GetLeafName()) != save)
        return;
    if (mgameOperation.mpSaveGame == save) mgameOperation.mpSaveGame = nullptr;
    profile->RemoveSaveGame(save->GetLeafName());
    VLPlayerProfileManager::mInstance.Save();
}

bool VLGame::Serialize(uint32_t missionId, const VLSaveSnapshot& save) {
    mbWorldHalfRead = false;
    const bool result = save.Read([&](KXFile& file) { return ReadSave(file, missionId); });
    mbZoomingIn = mbZoomingOut = mbStandingUp = mbCrouching = false;
    if (result) {
        ResynchronizeAfterLoad();
        const std::wstring refused = mstrPutBackText.empty() ? Toolbox::GetMenuText(kRefusedLoadText) : mstrPutBackText;
        DisplayMessage(refused, kMessageFrames);
    } else {
        KXError(false, kSource, __LINE__, "The mission kept in memory could not be read back.");
    }
    return result;
}

bool VLGame::TransferSave(KXFile& file, uint32_t missionId) {
    return TransferHeader(file, missionId) && TransferParts(file);
}

bool VLGame::TransferHeader(KXFile& file, uint32_t missionId) {
    VLSaveGame::Header header(missionId);
    if (!VLSaveGame::SerializeHeader(file, header)) return false;
    if (file.IsLoading() && header.mulMissionId != missionId) {
        KXError(false, kSource, __LINE__, "The save is one of mission %u, not of this mission (%u).",
                header.mulMissionId, missionId);
        return false;
    }
    return true;
}

bool VLGame::TransferParts(KXFile& file) {
    const bool bWrite = !file.IsLoading();
    // 3. The clock stands still while the file is transferred.
    SuspendPlayTimeRecording();
    // 4. and 5. The campaign as it was at the mission's start, then as it is.
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    bool result = campaign != nullptr;
    if (result && file.GetStreamVersion() > kBackupBlockVersion) {
        if (bWrite) {
            const uint32_t before = file.GetPosition();
            if (!campaign->CopyBackupTo(file)) {
                // Without a backup the block holds the campaign as it is, so that the file reads.
                result = file.GetPosition() == before && campaign->Serialize(file);
                if (result)
                    KXError(false, kSource, __LINE__, "The campaign backup is missing: the save holds the current campaign twice.");
            }
        } else {
            result = campaign->Serialize(file);
        }
    }
    if (result) result = campaign->Serialize(file);
    // 6. The world.
    if (result) result = mpEngine->Serialize(file);
    // 7. The clock again.
    StartPlayTimeRecording();
    return result;
}

bool VLGame::ReadSaveContent(const VLSaveSnapshot& saved, bool sealed, const std::string& name, uint32_t missionId,
                             std::shared_ptr<VLSaveSnapshot> before) {
    const bool read = saved.ReadFile([&](KXFile& in) { return ReadSave(in, missionId, before); }, name);
    if (!read && sealed && !mbWorldHalfRead)
        VLSaveSnapshot::Log(kSource, __LINE__,
                            "The save '%s' holds its checksum: its refusal is a fault of the game, not of the file (see %s).",
                            name.c_str(), KXRefusedReports::GetRecordFileName().c_str());
    return read;
}

bool VLGame::ReadSave(KXFile& file, uint32_t missionId, std::shared_ptr<VLSaveSnapshot> before) {
    if (before == nullptr) before = std::make_shared<VLSaveSnapshot>();
    const auto outcome = VLSaveSnapshot::ReadInPlace(
        file, *before, [&](KXFile& in) { return TransferHeader(in, missionId); },
        [&](KXFile& in) { return TransferParts(in) && VLSaveSnapshot::IsReadWhole(in); },
        [&](KXFile& kept) { return TransferSave(kept, missionId); });
    switch (outcome) {
        case VLSaveSnapshot::ReadOutcome::kRead:
            return true;
        case VLSaveSnapshot::ReadOutcome::kRefused:
            ResynchronizeAfterLoad();
            DisplayMessage(Toolbox::GetMenuText(kRefusedLoadText), kMessageFrames);
            return false;
        case VLSaveSnapshot::ReadOutcome::kHalfRead:
            mbWorldHalfRead = true;
            if (!before->IsEmpty()) mpFallback = std::move(before);
            return false;
    }
    return false;
}

bool VLGame::TryHandedLoad() {
    VLSaveGame* save = mgameOperation.mpSaveGame;
    const uint32_t missionId = GetMissionId();
    mpProvedSave = nullptr;
    mpProvedContent.reset();
    // A missing save or one of another mission is the first frame's to deal with.
    if (mpLoadSnapshot == nullptr &&
        (save == nullptr || !KXFile::Exists(save->GetFileName()) || save->GetMissionID() != missionId))
        return true;
    // A save file is read into memory once; a damaged one is refused here.
    std::shared_ptr<VLSaveSnapshot> saved;
    std::string name;
    bool sealed = false;
    if (mpLoadSnapshot == nullptr) {
        name = save->GetFileName();
        saved = std::make_shared<VLSaveSnapshot>();
        const VLSaveSnapshot::FileOutcome outcome = saved->ReadFrom(*save);
        if (outcome != VLSaveSnapshot::FileOutcome::kSealed && outcome != VLSaveSnapshot::FileOutcome::kUnsealed)
            return false;
        sealed = outcome == VLSaveSnapshot::FileOutcome::kSealed;
    }
    // Every load is tried, its checksum holding or not: a checksum tells that the file is as a
    // game wrote it, not that this game's readers take it. The fresh world, put back after the
    // trial, is also what a refused trial goes back to.
    auto fresh = std::make_shared<VLSaveSnapshot>();
    if (!fresh->Write([&](KXFile& out) { return TransferSave(out, missionId); })) return true;
    const bool read = saved != nullptr
                          ? ReadSaveContent(*saved, sealed, name, missionId, fresh)
                          : mpLoadSnapshot->Read([&](KXFile& file) { return ReadSave(file, missionId, fresh); });
    // A fresh world is no mission to go back to.
    mpFallback.reset();
    if (!read || mbWorldHalfRead) return false;
    // What was read whole is what the first frame reads.
    if (saved != nullptr) {
        mpProvedSave = save;
        mpProvedContent = std::move(saved);
    }
    // The fresh world again, for GameLoop to go on from.
    if (!PutBack(*fresh, missionId)) {
        mbWorldHalfRead = true;
        return false;
    }
    return true;
}

bool VLGame::PutBack(const VLSaveSnapshot& kept, uint32_t missionId) {
    return KXRefusedReports::Run([&] { return kept.Read([&](KXFile& in) { return TransferSave(in, missionId); }); });
}

bool VLGame::Serialize(KXFile& file) {
    bool* const fields[kBlockFlags] = {&mbMenToBlazonConversion,    &mbCampaignMapShown,        &mbCampaignMapOpen,
                                       &mbPostInitialized,          &mbStartMissionTempDisabled, &mbQuitMissionTempDisabled,
                                       &mbStartMissionEnabled,      &mbQuitMissionEnabled};
    bool flags[kBlockFlags];
    for (int i = 0; i < kBlockFlags; ++i) flags[i] = *fields[i];
    // While the mission-state window is out, the button it grew from is disabled until it goes
    // back; a game saved meanwhile is read without the window, so it holds that button as the
    // window will leave it: wanted (a win declined or not yet answered stays to be taken up).
    if (!file.IsLoading() && mpWindowMissionState != nullptr && mpWindowMissionState->IsEnabled()) {
        flags[mpWindowMissionState->GetButton() == &mbuttonQuitMission ? kQuitEnabledFlag : kStartEnabledFlag] = true;
    }
    if (!SerializeBlock(file, flags)) return false;
    for (int i = 0; i < kBlockFlags; ++i) *fields[i] = flags[i];
    return true;
}

bool VLGame::SerializeBlock(KXFile& file, bool (&flags)[kBlockFlags]) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLGame")) return false;
    const bool loading = file.IsLoading();
    if (loading && VLMessengerInterface::mpInstance != nullptr)
        VLMessengerInterface::mpInstance->ForwardMessage(VLMessageSimple(MSG_RESET_INPUT));
    // The flags present at this version: the first three always, then from versions 3, 7 and 9;
    // one byte each, any byte but 0 reading as true.
    const uint32_t version = file.GetStreamVersion();
    uint32_t count = 3;
    if (version > kPostInitializedVersion) count = 4;
    if (version > kTempDisabledVersion) count = 6;
    if (version > kEnabledVersion) count = 8;
    uint8_t bytes[kBlockFlags];
    for (int i = 0; i < kBlockFlags; ++i) bytes[i] = flags[i] ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (!fields.Value(bytes[i])) return false;
    if (!loading) return true;
    // Fields the version lacks: the post-initialisation keeps its value, the buttons' are false.
    for (uint32_t i = count; i < kBlockFlags; ++i) bytes[i] = i == 3 ? bytes[i] : 0;
    for (int i = 0; i < kBlockFlags; ++i) flags[i] = bytes[i] != 0;
    return true;
}

void VLGame::StartPlayTimeRecording() {
    if (mulPlayTimeStart == 0) {
        mulPlayTimeStart = KXClock::GetTicks();
        // 0 stands for "not recording".
        if (mulPlayTimeStart == 0) mulPlayTimeStart = 1;
    }
}

void VLGame::SuspendPlayTimeRecording() {
    if (mulPlayTimeStart == 0) return;
    const uint32_t seconds = (KXClock::GetTicks() - mulPlayTimeStart) / 1000;
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance)
        campaign->AddValue(VLCampaign::kPlayTime, static_cast<int32_t>(seconds));
    // Time at the camp is no mission's.
    if (!mbInElmswold) mulUncountedPlayTime += seconds;
    mulPlayTimeStart = 0;
}

void VLGame::CountPlayTime(bool write) {
    SuspendPlayTimeRecording();
    VLPlayerProfile* profile = ActiveProfile();
    if (profile == nullptr) return;
    profile->SynchronizeWithCampaign(mulUncountedPlayTime);
    mulUncountedPlayTime = 0;
    if (write) VLPlayerProfileManager::mInstance.Save();
}

uint32_t VLGame::GetCurrentPlayingTime() const {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    uint32_t seconds = campaign != nullptr ? static_cast<uint32_t>(campaign->GetValue(VLCampaign::kPlayTime)) : 0;
    if (mulPlayTimeStart != 0) seconds += (KXClock::GetTicks() - mulPlayTimeStart) / 1000;
    return seconds;
}

void VLGame::DisplayMessage(const std::wstring& text, uint32_t frames) {
    mstrMessage = text;
    mulMessageFrames = frames;
}

std::wstring VLGame::MakeContinueSaveGame(const VLSaveGame* from) {
    if (from == nullptr || from->IsContinue() || from->IsRestart()) return std::wstring();
    VLPlayerProfile* profile = ActiveProfile();
    if (profile == nullptr) return std::wstring();
    const std::wstring text = Toolbox::GetMenuText(vlgame::kContinueText);
    const bool known = profile->GetSaveGame(std::string(kContinueSave)) != nullptr;
    VLSaveGame* target = profile->CreateSaveGame(text, kContinueSave);
    if (target == nullptr || target == from) return std::wstring();
    // A new entry reaches the disk before its file, as every save's does.
    if (!known && !VLPlayerProfileManager::mInstance.Save()) return std::wstring();
    KXReplacementSet::Refusal refusal;
    profile->CreateCopy(
        from, target, text, [profile](KXReplacementSet& set) { return profile->NameStartSave(set, kContinueSave); },
        &refusal);
    VLPlayerProfileManager::mInstance.Save();
    return VLSaveGame::TakenWords(refusal);
}

bool VLGame::AddStartFile(KXReplacementSet& set, const VLSaveGame* save) const {
    VLPlayerProfile* profile = ActiveProfile();
    if (profile == nullptr || profile->GetSaveGame(save->GetLeafName()) != save) return true;
    if (save->IsContinue()) return profile->NameStartSave(set, kContinueSave);
    if (!save->IsRestart() || mpLoadSnapshot != nullptr) return true;
    // A mission's start: Start takes it up, unless a load is handed to the mission. Start then
    // takes up what it loads, "Continue" or "Restart" themselves (their own Start file names them
    // already, mostly); any other save is copied onto "Continue" once loaded, in the set that
    // names it, and a mission put back from memory saves nothing that Start could take up.
    if (mgameOperation.mulType != VLGameOperation::kLoad) return profile->NameStartSave(set, kRestartSave);
    const VLSaveGame* loaded = mgameOperation.mpSaveGame;
    if (loaded == nullptr || (!loaded->IsContinue() && !loaded->IsRestart())) return true;
    return profile->NameStartSave(set, loaded->GetLeafName());
}

void VLGame::NameRestartStart(const VLSaveGame* save) {
    VLPlayerProfile* profile = ActiveProfile();
    if (profile == nullptr) return;
    KXReplacementSet set(profile->GetSaveGameDirectory());
    if (AddStartFile(set, save) && (set.IsEmpty() || set.Commit())) return;
    KXError(false, kSource, __LINE__,
            "The file %s could not name the mission's start after the restart: Start takes up what it named before.",
            profile->GetStartFileName().c_str());
}

bool VLGame::SerializeForRestart(bool bWrite) {
    if (mbInElmswold) return true;
    VLPlayerProfile* profile = ActiveProfile();
    if (profile == nullptr) return false;
    VLSaveGame* save = nullptr;
    if (bWrite) {
        save = profile->CreateSaveGame(Toolbox::GetMenuText(kRestartText), kRestartSave);
        mpEngine->PerformSnapshot();
        // A start that cannot be written leaves an earlier start's save, which no restart reads.
        mbRestartRefused = !Serialize(GetMissionId(), save, true);
        return !mbRestartRefused;
    }
    save = profile->GetSaveGame(std::string(kRestartSave));
    if (save == nullptr) return false;
    return Serialize(GetMissionId(), save, false);
}

bool VLGame::SerializeForElmswold() {
    if (!mbInElmswold) return true;
    VLPlayerProfile* profile = ActiveProfile();
    // Without a player there is no camp save to keep, and nothing is refused.
    if (profile == nullptr) return true;
    VLSaveGame* save = profile->CreateSaveGame(L"Elmswold", kCampSave);
    mpEngine->PerformSnapshot();
    return Serialize(GetMissionId(), save, true);
}
