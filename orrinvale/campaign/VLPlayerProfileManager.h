// Every player profile of the installation, the active one among them, and the profiles file
// "Profiles" in the save folder that holds them all: "FORP", version 6, the next profile id, the
// count, each profile's record, then the active profile's index (-1 for none). There is one
// manager, mInstance, for the whole run; it is empty until Load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfile.h"

class VLPlayerProfileManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLPlayerProfileManager.cpp";

    static constexpr uint32_t kVersion = 6;

    VLPlayerProfileManager() = default;
    ~VLPlayerProfileManager();
    VLPlayerProfileManager(const VLPlayerProfileManager&) = delete;
    VLPlayerProfileManager& operator=(const VLPlayerProfileManager&) = delete;

    // Reads the profiles file; a missing one (or one without profiles) gives way to the default
    // profile, written at once. A damaged one (foreign, of another version, cut or with a record
    // that cannot be read) is reported and renamed "Profiles.damaged" (or the next free
    // "Profiles.damagedN") beside, GetKeptArchive names it, and the default profile replaces
    // every profile. True when the profiles are ready, read or made and written.
    bool Load();
    // Writes the profiles file; false with a report when it cannot be opened.
    bool Save() const;
    // "Orrin", difficulty 1, made active with the default-profiles flag set; then Save.
    bool CreateDefaultProfiles();

    // A new profile with the next id, appended; the resolution follows the active profile, else
    // the open screen, else 800 x 600. Neither made active nor saved.
    VLPlayerProfile* AddProfile(const std::wstring& name, VLPlayerProfile::DifficultyLevel difficulty);
    // Deletes the profile's folder and the profile; the archive is left to the caller to save.
    bool DeleteProfile(uint32_t index);
    bool DeleteProfile(VLPlayerProfile* profile);

    VLPlayerProfile* GetActiveProfile() const { return mpActiveProfile; }
    // An index not below the count leaves no active profile.
    void SetActiveProfile(uint32_t index);
    void SetActiveProfile(VLPlayerProfile* profile);
    VLPlayerProfile* GetProfile(uint32_t index) const;
    uint32_t GetProfileCount() const { return static_cast<uint32_t>(mvecProfiles.size()); }
    int32_t GetPlayerProfileIndex(const VLPlayerProfile* profile) const;
    bool HasProfile(const std::wstring& name) const;
    bool HasProfile(const VLPlayerProfile* profile) const;
    uint32_t GetNextProfileID() const { return mulNextProfileID; }

    // Set when the default profile has just been made; the intro menu asks for a name and clears it.
    bool HasDefaultProfiles() const { return mbDefaultProfiles; }
    void ClearDefaultProfiles() { mbDefaultProfiles = false; }
    // Where the last Load kept a damaged profiles file, empty when it kept none; the intro menu
    // tells the player and forgets it.
    const std::string& GetKeptArchive() const { return mstrKeptArchive; }
    void ForgetKeptArchive() { mstrKeptArchive.clear(); }

    // The save folder of the global options; the profiles file and the profiles' folders lie in it.
    static std::string GetProfilesDirectory();
    static std::string GetProfilesFileName() { return GetProfilesDirectory() + "/Profiles"; }

    // Test seam: forgets every profile (their folders stay) and starts the ids again.
    void Reset();

    static VLPlayerProfileManager mInstance;

private:
    // What reading the profiles file came to.
    enum Reading { kRead, kNone, kDamaged };
    // The names tried for a damaged file kept beside.
    static constexpr uint32_t kKeptNames = 1000;

    void Clear();
    Reading ReadArchive();
    void KeepDamagedArchive();

    uint32_t mulNextProfileID = 0;
    std::vector<std::unique_ptr<VLPlayerProfile>> mvecProfiles;
    VLPlayerProfile* mpActiveProfile = nullptr;
    bool mbDefaultProfiles = false;
    std::string mstrKeptArchive;
};
