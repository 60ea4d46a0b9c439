#include "orrinvale/campaign/VLPlayerProfileManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

const char kMagic[4] = {'F', 'O', 'R', 'P'};

}  // namespace

VLPlayerProfileManager VLPlayerProfileManager::mInstance;

VLPlayerProfileManager::~VLPlayerProfileManager() { Clear(); }

void VLPlayerProfileManager::Clear() {
    SetActiveProfile(nullptr);
    mvecProfiles.clear();
}

void VLPlayerProfileManager::Reset() {
    Clear();
    mulNextProfileID = 0;
    mbDefaultProfiles = false;
    mstrKeptArchive.clear();
}

std::string VLPlayerProfileManager::GetProfilesDirectory() {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options != nullptr ? options->GetSavegamePath() : "Data/Savegame";
}

bool VLPlayerProfileManager::Load() {
    mstrKeptArchive.clear();
    const uint32_t nextBefore = mulNextProfileID;
    const Reading reading = ReadArchive();
    if (reading == kRead) return true;
    if (reading == kDamaged) {
        // The player's profiles and save lists are in it: it is kept beside, never written over,
        // and the new player starts as with no archive. The kept players' folders hold their save
        // games: the new one takes the first id whose folder is free, so that nothing of theirs
        // is deleted when the intro menu replaces the default profile.
        KeepDamagedArchive();
        mulNextProfileID = nextBefore;
        struct stat info;
        while (stat(VLPlayerProfile::GetSaveGameDirectory(mulNextProfileID).c_str(), &info) == 0) ++mulNextProfileID;
    }
    return CreateDefaultProfiles();
}

VLPlayerProfileManager::Reading VLPlayerProfileManager::ReadArchive() {
    KXFile file;
    if (file.Open(GetProfilesFileName(), KXFile::ModeRead) != 0) {
        KXError(false, kSource, __LINE__, "Warning : no current player profile archive. Creating default player profiles.");
        return kNone;
    }
    char magic[4] = {};
    if (file.Serialize(static_cast<const void*>(magic), 4) != 0 || std::memcmp(magic, kMagic, 4) != 0) {
        KXError(false, kSource, __LINE__, "Warning : invalid profile archive file. Recreating the archive.");
        return kDamaged;
    }
    uint32_t version = 0;
    if (file.Serialize(&version, 4) != 0 || version != kVersion) {
        KXError(false, kSource, __LINE__, "Warning : invalid profile archive version. Recreating the archive.");
        return kDamaged;
    }
    Clear();
    VLSaveFields fields(file, kSource);
    uint32_t next = 0;
    uint32_t count = 0;
    if (!fields.Value(next) || !fields.Value(count)) return kDamaged;
    mulNextProfileID = next;
    std::fprintf(stderr, "Reading %u profiles\n", count);
    if (count == 0) return kNone;
    for (uint32_t i = 0; i < count; ++i) {
        auto profile = std::make_unique<VLPlayerProfile>();
        // A record damaged anywhere, its class tags included, fails its read instead of ending
        // the game.
        if (!KXRefusedReports::Run([&] { return profile->Serialize(file); })) {
            KXError(false, kSource, __LINE__, "The profile %u of %u cannot be read", i, count);
            Clear();
            return kDamaged;
        }
        // Ids name the folders: a new profile never takes one already held.
        mulNextProfileID = std::max(mulNextProfileID, profile->GetID() + 1);
        mvecProfiles.push_back(std::move(profile));
    }
    int32_t active = -1;
    if (!fields.Value(active)) {
        Clear();
        return kDamaged;
    }
    // An index past the list names no profile, as SetActiveProfile has it.
    if (active >= 0) SetActiveProfile(static_cast<uint32_t>(active));
    return kRead;
}

void VLPlayerProfileManager::KeepDamagedArchive() {
    const std::string archive = GetProfilesFileName();
    // The first free name, "Profiles.damaged" then "Profiles.damaged1" on; the last when all are taken.
    std::string kept;
    for (uint32_t n = 0; n < kKeptNames; ++n) {
        kept = archive + ".damaged" + (n == 0 ? std::string() : std::to_string(n));
        if (!KXFile::Exists(kept)) break;
    }
    if (std::rename(archive.c_str(), kept.c_str()) != 0) {
        KXError(false, kSource, __LINE__, "Warning : the damaged profile archive cannot be kept as %s", kept.c_str());
        return;
    }
    KXError(false, kSource, __LINE__, "Warning : the damaged profile archive is kept as %s", kept.c_str());
    mstrKeptArchive = kept;
}

bool VLPlayerProfileManager::Save() const {
    KXFile file;
    if (file.Open(GetProfilesFileName(), KXFile::ModeCreate) != 0) {
        KXError(false, kSource, __LINE__, "Unable to open the profile file");
        return false;
    }
    VLSaveFields fields(file, kSource);
    uint32_t version = kVersion;
    uint32_t next = mulNextProfileID;
    uint32_t count = GetProfileCount();
    if (!fields.Bytes(const_cast<char*>(kMagic), 4) || !fields.Value(version) || !fields.Value(next) || !fields.Value(count)) {
        return false;
    }
    for (const auto& profile : mvecProfiles) {
        if (!profile->Serialize(file)) return false;
    }
    int32_t active = GetPlayerProfileIndex(mpActiveProfile);
    return fields.Value(active);
}

bool VLPlayerProfileManager::CreateDefaultProfiles() {
    SetActiveProfile(AddProfile(L"Orrin", VLPlayerProfile::Normal));
    mbDefaultProfiles = true;
    mkdir(GetProfilesDirectory().c_str(), 0777);
    // The first profile's folder could not be made before its parent was.
    mpActiveProfile->CreateSaveGameDirectory();
    return Save();
}

VLPlayerProfile* VLPlayerProfileManager::AddProfile(const std::wstring& name, VLPlayerProfile::DifficultyLevel difficulty) {
    auto profile = std::make_unique<VLPlayerProfile>(mulNextProfileID++, name, difficulty);
    KXGeoPoint2D& resolution = profile->mGraphicConfig.mpointResolution;
    const KXDrawManager* draw = KXDrawManager::mpDrawManager;
    if (mpActiveProfile != nullptr) {
        resolution = mpActiveProfile->mGraphicConfig.mpointResolution;
    } else if (draw != nullptr && draw->IsScreenOpen()) {
        resolution = KXGeoPoint2D(draw->GetScreenWidth(), draw->GetScreenHeight());
    }
    mvecProfiles.push_back(std::move(profile));
    return mvecProfiles.back().get();
}

bool VLPlayerProfileManager::DeleteProfile(uint32_t index) { return DeleteProfile(GetProfile(index)); }

bool VLPlayerProfileManager::DeleteProfile(VLPlayerProfile* profile) {
    const auto found = std::find_if(mvecProfiles.begin(), mvecProfiles.end(),
                                    [profile](const auto& held) { return held.get() == profile; });
    if (found == mvecProfiles.end()) return false;
    profile->DeleteSaveGameDirectory();
    if (profile == mpActiveProfile) SetActiveProfile(nullptr);
    mvecProfiles.erase(found);
    return true;
}

void VLPlayerProfileManager::SetActiveProfile(uint32_t index) { SetActiveProfile(GetProfile(index)); }

void VLPlayerProfileManager::SetActiveProfile(VLPlayerProfile* profile) {
    if (VLActiveProfileInterface::mpInstance == mpActiveProfile && mpActiveProfile != nullptr) {
        VLActiveProfileInterface::mpInstance = nullptr;
    }
    mpActiveProfile = profile;
    if (profile != nullptr) VLActiveProfileInterface::mpInstance = profile;
}

VLPlayerProfile* VLPlayerProfileManager::GetProfile(uint32_t index) const {
    return index < mvecProfiles.size() ? mvecProfiles[index].get() : nullptr;
}

int32_t VLPlayerProfileManager::GetPlayerProfileIndex(const VLPlayerProfile* profile) const {
    for (size_t i = 0; i < mvecProfiles.size(); ++i) {
        if (mvecProfiles[i].get() == profile) return static_cast<int32_t>(i);
    }
    return -1;
}

bool VLPlayerProfileManager::HasProfile(const std::wstring& name) const {
    return std::any_of(mvecProfiles.begin(), mvecProfiles.end(), [&name](const auto& held) { return held->GetName() == name; });
}

bool VLPlayerProfileManager::HasProfile(const VLPlayerProfile* profile) const {
    return profile != nullptr && GetPlayerProfileIndex(profile) >= 0;
}
