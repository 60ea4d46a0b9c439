// The design tables: one record per playable character, soldier type, hand-to-hand weapon, bow,
// mission and civilian type, each table in the order of its file's rows. A record's place in its
// table, from 0, is its identity throughout the game (weapon numbers in character and soldier
// records are places plus one; save games store places; mission files name soldier and civilian
// records by place). The manager owns the records; everything else reads them.
//
// A single instance: the campaign builds it over the configuration folder at start-up, and every
// other part of the game reaches it through GetInstance, which makes an empty manager when none
// exists yet. Built over a folder, the manager reads the cache "profile.cpf" when it is there;
// otherwise it imports the six comma-separated tables (VLProfileManager_Import.cpp) and writes
// the cache from them at once (VLProfileManager_Cache.cpp). Missions learn their beam-me slots
// from their mission files (VLProfileManager_BeamMe.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLBowProfile.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "zozorev/core/KXArrayAutoDelete.h"

class KXFile;

class VLProfileManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLProfileManager";

    // The six tables' files, in import order, and the cache, all in the configuration folder.
    static constexpr const char* HandToHandWeaponFile = "Hand To Hand Weapon.csv";
    static constexpr const char* ShootWeaponFile = "Shoot Weapon.csv";
    static constexpr const char* CharactersFile = "characters.csv";
    static constexpr const char* SoldiersFile = "soldiers.csv";
    static constexpr const char* MissionsFile = "Missions.csv";
    static constexpr const char* CiviliansFile = "civilians.csv";
    static constexpr const char* CacheFile = "profile.cpf";

    // Empty tables; becomes the instance.
    VLProfileManager();
    // The tables of the configuration folder: from its cache, else imported from its six tables
    // and cached at once; a cache that fails to read is reported, emptied and rebuilt from the
    // tables. A table missing when it must be imported is a fatal report naming it. Becomes the
    // instance.
    explicit VLProfileManager(const std::string& folder);
    // Deletes every record; the instance is forgotten when it is this one.
    virtual ~VLProfileManager();
    VLProfileManager(const VLProfileManager&) = delete;
    VLProfileManager& operator=(const VLProfileManager&) = delete;

    // The instance; an empty one, made on first use, when there is none.
    static VLProfileManager* GetInstance();
    // Test seam: forgets the instance and deletes the one made on first use.
    static void ResetInstance();

    // The first character record of that name (byte for byte), else the table's first record
    // (null for an empty table).
    const VLCharacterProfile* GetCharacterProfile(const std::string& name) const;
    // A record's place in its table, -1 when it is not in it (or null).
    int32_t GetProfileIndex(const VLCharacterProfile* profile) const;
    int32_t GetProfileIndex(const VLHtHWeaponProfile* profile) const;
    int32_t GetProfileIndex(const VLBowProfile* profile) const;
    int32_t GetProfileIndex(const VLMissionProfile* profile) const;
    // A record pointer in a save stream: its place as a 32-bit word, -1 for none. A place that
    // lies outside the table when read is reported and fails the load (the pointer stays as it
    // was); a failed transfer reports "Serialize failed reason is %s". False after a report.
    bool SerializeProfilePointer(KXFile& file, const VLCharacterProfile*& profile) const;
    bool SerializeProfilePointer(KXFile& file, const VLHtHWeaponProfile*& profile) const;
    bool SerializeProfilePointer(KXFile& file, const VLBowProfile*& profile) const;
    bool SerializeProfilePointer(KXFile& file, VLMissionProfile*& profile) const;

    // The first mission record of that level and mission (names in any case), else null.
    VLMissionProfile* FindMission(const std::string& levelName, const std::string& missionName) const;
    // A mission that no row describes, made in play and never cached: type none, location none,
    // the three names; "ElmswoldOutro" sets the phase 11 on a win and on a loss.
    VLMissionProfile* AddForcedMission(const std::string& levelName, const std::string& missionName,
                                       const std::string& thirdName);
    // Appends a formatted message to the warning list.
    void AddWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Importing the comma-separated tables (VLProfileManager_Import.cpp) ---------------------------
    // The six files of the folder in their order; the warnings then go to the debug log. A missing
    // file is a fatal report that names it.
    void ImportFromDirectory(const std::string& folder);
    // One file by its path; each appends its rows' records to its table. A missing file throws
    // CSVFileError. The missions then read every mission's beam-me data.
    void ImportHandToHandWeapon(const std::string& path);
    void ImportShootWeapon(const std::string& path);
    void ImportCharacters(const std::string& path);
    void ImportSoldiers(const std::string& path);
    void ImportMissions(const std::string& path);
    void ImportCivilians(const std::string& path);

    // The cell converters. Keywords are compared without regard to case; those given a row and a
    // column warn about an unknown cell with that place and give their default.
    static bool ConvertToYesNo(const std::string& cell);
    VLaction ConvertToAction(const std::string& cell, int32_t row, int32_t column);
    uint32_t ConvertToTarget(const std::string& cell, int32_t row, int32_t column);
    uint32_t ConvertToThrust(const std::string& cell, int32_t row, int32_t column);
    static uint32_t ConvertToDirection(const std::string& cell);
    VLWeaponMaterial ConvertToWeaponMaterial(const std::string& cell, int32_t row, int32_t column);
    VLArmorMaterial ConvertToArmorMaterial(const std::string& cell, int32_t row, int32_t column);
    VLcivilianAttitude ConvertToAttitude(const std::string& cell, int32_t row, int32_t column);
    VLcivilianType ConvertToCivilianType(const std::string& cell, int32_t row, int32_t column);
    VLmissionType ConvertToMissionType(const std::string& cell, int32_t row, int32_t column);
    VLmissionLocation ConvertToMissionLocation(const std::string& cell, int32_t row, int32_t column);
    uint32_t ConvertToMissionID(const std::string& cell, int32_t row, int32_t column);
    static uint32_t ConvertToExclamationID(const std::string& cell);
    // The character record whose name matches without regard to case; null, with a warning, when
    // none does.
    const VLCharacterProfile* ConvertToCharacterProfile(const std::string& cell);

    // Beam-me data (VLProfileManager_BeamMe.cpp) ---------------------------------------------------
    // The mission file's slot count and the actions its slots ask for, added to the record. A
    // file that cannot be opened is reported and leaves the record unchanged.
    void ImportBeamMes(VLMissionProfile* mission);

    // The cache "profile.cpf" (VLProfileManager_Cache.cpp) -----------------------------------------
    // The six sections in the file's direction, whatever each answers; true when all succeed.
    bool Serialize(KXFile& file);
    // One section; false after a report. Reading empties the table first.
    bool SerializeHandToHandWeapon(KXFile& file);
    bool SerializeShootWeapon(KXFile& file);
    bool SerializeCharacters(KXFile& file);
    bool SerializeSoldiers(KXFile& file);
    bool SerializeMissions(KXFile& file);
    bool SerializeCivilians(KXFile& file);

    // Every record of the six tables deleted, the warnings forgotten.
    void Clear();

    // The warnings of the import, each one formatted message; the game shows none of them.
    std::vector<std::string> mvecWarnings;
    // The tables, owned, in their files' order.
    KXArrayAutoDelete<VLCharacterProfile*> marrayCharacters;
    KXArrayAutoDelete<VLSoldierProfile*> marraySoldiers;
    KXArrayAutoDelete<VLHtHWeaponProfile*> marrayHtHWeapons;
    KXArrayAutoDelete<VLBowProfile*> marrayBows;
    KXArrayAutoDelete<VLMissionProfile*> marrayMissions;
    KXArrayAutoDelete<VLCivilianProfile*> marrayCivilians;

    inline static VLProfileManager* mpInstance = nullptr;

private:
    template <typename Record, typename Pointer>
    bool SerializePointer(KXFile& file, Pointer& profile, const KXArray<Record*>& table, const char* kind) const;
    // The cache of the folder read, or the tables imported and the cache written.
    void LoadOrBuildCache(const std::string& folder);

    // The manager GetInstance made, owned here.
    inline static std::unique_ptr<VLProfileManager> mpMadeOnFirstUse;
};
