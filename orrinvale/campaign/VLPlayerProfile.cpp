#include "orrinvale/campaign/VLPlayerProfile.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/KXReplacementSet.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The quick save, which a quick save finding it damaged keeps beside ("QuickSave.damaged" on), and
// "Continue", which Start keeps beside the same when it is damaged (and "Restart").
const char* const kQuickSaveFile = "QuickSave";
const char* const kContinueFile = "Continue";
// The saves the game names itself, beside the numbered ones.
const char* const kSpecialSaves[] = {"Continue", "Restart", kQuickSaveFile, "ExQuickSave", "Elmswold"};
// A numbered save's name: the prefix, then the count as "%03u" writes it.
const char* const kNumberedSave = "Savegame_";

// The diagnostic trail of a profile's transfer.
void Trace(const char* what, const KXFile& file) { std::fprintf(stderr, "%s %u\n", what, file.Tell()); }

// Whether the name is that of a save as the game names one: a special save, or "Savegame_" and
// the digits of a 32-bit count as GetNextSaveGameFileName writes them (three at least, no
// leading zero beyond those).
bool IsGameSaveName(const std::string& name) {
    for (const char* special : kSpecialSaves)
        if (name == special) return true;
    const size_t prefix = std::strlen(kNumberedSave);
    if (name.compare(0, prefix, kNumberedSave) != 0) return false;
    const std::string digits = name.substr(prefix);
    if (digits.size() < 3 || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long count = std::strtoull(digits.c_str(), nullptr, 10);
    if (count > UINT32_MAX) return false;
    char written[32];
    std::snprintf(written, sizeof written, "%s%03u", kNumberedSave, static_cast<unsigned>(count));
    return name == written;
}

// Whether the text is a count as a record's name holds one: decimal, from 1, no leading zero.
bool IsRecordCount(const std::string& text) {
    return !text.empty() && text[0] != '0' && text.find_first_not_of("0123456789") == std::string::npos;
}

// The mark of a write's unfinished file after the name it writes: ".<process>.<count>", eight
// hexadecimal digits each.
constexpr size_t kWriterDigits = 8;
constexpr size_t kWriterMark = 2 * (kWriterDigits + 1);

// Whether the text ends with a writer's mark.
bool HasWriterMark(const std::string& text) {
    constexpr size_t kDigits = kWriterDigits;
    if (text.size() <= kWriterMark) return false;
    const size_t at = text.size() - kWriterMark;
    const auto isHex = [&](size_t from) {
        for (size_t i = from; i < from + kDigits; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
        return true;
    };
    return text[at] == '.' && isHex(at + 1) && text[at + kDigits + 1] == '.' && isHex(at + kDigits + 2);
}

// Whether a leaf names one of the files `named` tells, or the record of a set of one (".<name>.commit",
// ".<name>.<n>.commit"), or the unfinished file of a write of one or of such a record
// (".<name>.<process>.<count>.writing").
bool IsNamedOrItsRecord(const std::string& leaf, const std::function<bool(const std::string&)>& named) {
    if (named(leaf)) return true;
    const auto recordOf = [&](const std::string& record) {
        if (!KXReplacementSet::IsRecordName(record)) return false;
        const std::string inner = record.substr(1, record.size() - 1 - std::strlen(KXReplacementSet::kRecordSuffix));
        if (named(inner)) return true;
        const size_t dot = inner.rfind('.');
        return dot != std::string::npos && IsRecordCount(inner.substr(dot + 1)) && named(inner.substr(0, dot));
    };
    if (recordOf(leaf)) return true;
    if (!KXFileReplacement::IsTemporaryName(leaf)) return false;
    const std::string inner = leaf.substr(1, leaf.size() - 1 - std::strlen(KXFileReplacement::kTemporarySuffix));
    if (!HasWriterMark(inner)) return false;
    const std::string written = inner.substr(0, inner.size() - kWriterMark);
    return named(written) || recordOf(written);
}

}  // namespace

VLPlayerProfile::VLPlayerProfile() = default;

VLPlayerProfile::VLPlayerProfile(uint32_t id, const std::wstring& name, DifficultyLevel difficulty, bool bMakeFolder)
    : mulID(id), meDifficulty(difficulty), mulMoney(100), mstrName(name) {
    if (bMakeFolder) CreateSaveGameDirectory();
}

std::string VLPlayerProfile::GetSaveGameDirectory() const { return GetSaveGameDirectory(mulID); }

std::string VLPlayerProfile::GetSaveGameDirectory(uint32_t id) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "/Profile_%03u", id);
    return VLPlayerProfileManager::GetProfilesDirectory() + leaf;
}

bool VLPlayerProfile::IsSaveGameDirectoryName(const std::string& leaf, uint32_t* id) {
    constexpr size_t kPrefix = 8;
    if (leaf.compare(0, kPrefix, "Profile_") != 0) return false;
    const std::string digits = leaf.substr(kPrefix);
    // Three digits at least, and as many as a 32-bit id has at most: every name the game gives.
    if (digits.size() < 3 || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const uint32_t number = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 10));
    // The very name the player of that id is given, leading zeros and all.
    if (GetSaveGameDirectory(number) != VLPlayerProfileManager::GetProfilesDirectory() + "/" + leaf) return false;
    if (id != nullptr) *id = number;
    return true;
}

void VLPlayerProfile::CreateSaveGameDirectory() const {
    VLPlayerProfileManager::UseSaveFolder();
    KXFile::CreateNewDirectory(GetSaveGameDirectory());
}

bool VLPlayerProfile::IsFolderHeld(KXOwnFolders::OwnFolder& held) const {
    VLPlayerProfileManager::UseSaveFolder();
    return KXOwnFolders::FindHeldFolder(VLPlayerProfileManager::GetPlayerFileName(mulID), held);
}

bool VLPlayerProfile::IsGameFileName(const std::string& leaf) {
    return IsNamedOrItsRecord(leaf, [](const std::string& name) {
        if (name == VLPlayerProfileManager::kPlayerFile || name == VLSaveGameManager::sSaveGameFileStart) return true;
        // A save and its thumbnail; a quick save kept beside as damaged, and a "Continue" or a
        // "Restart" that Start kept beside, with their thumbnails.
        const size_t suffix = VLSaveGame::ThumbNameOf(std::string()).size();
        const std::string save = name.size() > suffix ? name.substr(0, name.size() - suffix) : std::string();
        if (IsGameSaveName(name) || (IsGameSaveName(save) && VLSaveGame::ThumbNameOf(save) == name) ||
            VLSaveGame::IsKeptName(name, kQuickSaveFile) || VLSaveGame::IsKeptName(name, kContinueFile) ||
            VLSaveGame::IsKeptName(name, VLSaveGameManager::sSaveGameFileRestart))
            return true;
        // One of those a start kept beside a folder at its name.
        const std::string kept = KXReplacementSet::KeptFrom(name);
        return !kept.empty() && IsGameFileName(kept);
    });
}

bool VLPlayerProfile::IsOwnFileName(const std::string& leaf) const {
    if (IsGameFileName(leaf)) return true;
    // A save his profile lists by a name of another making (an older game's).
    return IsNamedOrItsRecord(leaf, [this](const std::string& name) {
        for (uint32_t i = 0; i < GetSaveGameCount(); ++i)
            if (name == GetSaveGame(i)->GetLeafName() || name == GetSaveGame(i)->GetThumbLeafName()) return true;
        return false;
    });
}

std::vector<std::string> VLPlayerProfile::GetOwnFiles() const {
    std::vector<std::string> files = {VLPlayerProfileManager::GetPlayerFileName(mulID)};
    for (uint32_t i = 0; i < GetSaveGameCount(); ++i) {
        files.push_back(GetSaveGame(i)->GetThumbFileName());
        files.push_back(GetSaveGame(i)->GetFileName());
    }
    return files;
}

bool VLPlayerProfile::DeleteSaveGameDirectory(std::vector<std::string>& left) const {
    // Only what the game wrote goes: in his own folder, or in the one his own link leads to;
    // another user's folder or link in its place, or a folder others may write in, is left as it
    // lies, and so is anything else of his, with the folder. His "Player" file, the mark of his
    // deletion, goes last: while a file of the game's stays, the next start finishes the deletion.
    VLPlayerProfileManager::UseSaveFolder();
    const std::string folder = GetSaveGameDirectory();
    int error = 0;
    KXOwnFolders::RemoveFolder(folder, [this](const std::string& leaf) { return IsOwnFileName(leaf); }, left, error,
                               VLPlayerProfileManager::kPlayerFile);
    if (error == 0) return true;
    KXError(false, kSource, __LINE__, "The folder %s of the player deleted is kept (%s).", folder.c_str(),
            error == EPERM        ? "it is none of his alone"
            : error == ENOTEMPTY ? "it holds files the game did not write, or could not remove"
                                 : std::strerror(error));
    return false;
}

std::wstring VLPlayerProfile::ConvertDifficultyLevelToWideString(DifficultyLevel difficulty) {
    switch (difficulty) {
        case Normal: return Toolbox::GetMenuText(35);
        case Hard: return Toolbox::GetMenuText(36);
        default: return Toolbox::GetMenuText(34);
    }
}

bool VLPlayerProfile::Serialize(KXFile& file) {
    if (!SerializeHead(file)) return false;
    if (file.IsLoading()) CreateSaveGameDirectory();
    if (!VLSaveGameManager::Serialize(file)) return false;
    const std::string narrow = Toolbox::Convert(mstrName).substr(0, 100);
    std::fprintf(stderr, "Serialize profile for <%s> completed at %u\n", narrow.c_str(), file.Tell());
    return true;
}

bool VLPlayerProfile::SerializeHead(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLPlayerProfile")) return false;
    Trace("Serializing profile datas...", file);
    if (!fields.Value(mulID) || !fields.Value(mulScore) || !fields.Value(mulMoney) || !fields.Value(mulSparedShare) ||
        !fields.Value(mulPlayTime) || !fields.Value(mulProgression)) {
        return false;
    }
    // The one big-endian number of the file.
    uint8_t difficulty[4] = {};
    const uint32_t level = meDifficulty;
    for (int i = 0; i < 4; ++i) difficulty[i] = static_cast<uint8_t>(level >> (24 - 8 * i));
    if (!fields.Bytes(difficulty, 4)) return false;
    meDifficulty = static_cast<DifficultyLevel>(uint32_t(difficulty[0]) << 24 | uint32_t(difficulty[1]) << 16 |
                                                uint32_t(difficulty[2]) << 8 | difficulty[3]);
    Trace("Serializing keys...", file);
    if (!mKeyConfig.Serialize(file)) return false;
    Trace("Serializing custom keys...", file);
    if (!mCustomKeyConfig.Serialize(file)) return false;
    Trace("Serializing sound...", file);
    if (!mSoundConfig.Serialize(file) || !mGraphicConfig.Serialize(file) || !fields.Point(mpointMinimap)) return false;
    Trace("Serializing player name...", file);
    return SerializeName(file);
}

bool VLPlayerProfile::SerializeName(KXFile& file) {
    VLSaveFields fields(file, kSource);
    uint32_t length = static_cast<uint32_t>(mstrName.size());
    if (!fields.Value(length)) return false;
    if (file.IsLoading()) {
        const uint32_t left = file.GetSize() > file.Tell() ? file.GetSize() - file.Tell() : 0;
        if (length > left / 2) {
            KXError(false, kSource, __LINE__, "The profile name counts %u characters with %u bytes left", length, left);
            return false;
        }
        mstrName.clear();
        mstrName.reserve(length);
    }
    for (uint32_t i = 0; i < length; ++i) {
        uint16_t code = file.IsLoading() ? 0 : static_cast<uint16_t>(mstrName[i]);
        if (!fields.Value(code)) return false;
        if (file.IsLoading()) mstrName.push_back(static_cast<wchar_t>(code));
    }
    return true;
}

void VLPlayerProfile::SynchronizeWithCampaign(uint32_t playedSeconds) {
    mulPlayTime += playedSeconds;
    const VLCampaign* campaign = VLCampaign::GetInstance();
    if (campaign == nullptr) return;
    mulScore = static_cast<uint32_t>(campaign->GetValue(VLCampaignInterface::kScore));
    mulMoney = static_cast<uint32_t>(campaign->GetValue(VLCampaignInterface::kMoney));
    mulProgression = campaign->GetProgression();
    mulSparedShare = SparedShare(campaign->GetValue(VLCampaignInterface::kSoldiersSpared),
                                 campaign->GetValue(VLCampaignInterface::kSoldiersKilled));
}

uint32_t VLPlayerProfile::SparedShare(int32_t alive, int32_t killed) {
    if (alive == 0 && killed == 0) return 0;
    const float spared = static_cast<float>(alive);
    return static_cast<uint32_t>(100.0 * spared / static_cast<double>(alive + killed));
}

bool VLPlayerProfile::SaveKeyProfileAsDefaultSetOne() {
    mKeyConfig.SetToPreset(0, true);
    return true;
}

bool VLPlayerProfile::SaveKeyProfileAsDefaultSetTwo() {
    mKeyConfig.SetToPreset(1, true);
    return true;
}
