#include "orrinvale/campaign/VLPlayerProfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The diagnostic trail of a profile's transfer.
void Trace(const char* what, const KXFile& file) { std::fprintf(stderr, "%s %u\n", what, file.Tell()); }

}  // namespace

VLPlayerProfile::VLPlayerProfile() = default;

VLPlayerProfile::VLPlayerProfile(uint32_t id, const std::wstring& name, DifficultyLevel difficulty)
    : mulID(id), meDifficulty(difficulty), mulMoney(100), mstrName(name) {
    CreateSaveGameDirectory();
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

void VLPlayerProfile::DeleteSaveGameDirectory() const {
    // Only what is the player's goes: his own folder's plain files and the folder, or his own link
    // alone (the folder it leads to keeps everything in it); another user's folder or link in its
    // place, or a folder others may write in, is left as it lies.
    VLPlayerProfileManager::UseSaveFolder();
    const std::string folder = GetSaveGameDirectory();
    int error = 0;
    KXOwnFolders::RemoveFolder(folder, error);
    if (error != 0)
        KXError(false, kSource, __LINE__, "The folder %s of the player deleted is left as it lies (%s).", folder.c_str(),
                error == EPERM ? "it is none of his alone" : std::strerror(error));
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
