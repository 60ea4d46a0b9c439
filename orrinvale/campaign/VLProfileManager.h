// The design tables: one record per playable character, soldier type, hand-to-hand weapon and
// bow, each table in the order of its file's rows. A record's place in its table, from 0, is its
// identity throughout the game (weapon numbers in character and soldier records are places plus
// one; save games store places). The manager owns the records; everything else reads them.
//
// A single instance: the campaign builds it at start-up and every other part of the game reaches
// it through GetInstance, which makes an empty manager when none exists yet. Filling the tables
// from the design files is the campaign's import; tests fill them directly. The civilian and
// mission tables join with their records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orrinvale/campaign/VLBowProfile.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "zozorev/core/KXArrayAutoDelete.h"

class KXFile;

class VLProfileManager {
public:
    // Empty tables; becomes the instance.
    VLProfileManager();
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
    // A record pointer in a save stream: its place as a 32-bit word, -1 for none. A place that
    // lies outside the table when read is reported and fails the load (the pointer stays as it
    // was); a failed transfer reports "Serialize failed reason is %s". False after a report.
    bool SerializeProfilePointer(KXFile& file, const VLCharacterProfile*& profile) const;
    bool SerializeProfilePointer(KXFile& file, const VLHtHWeaponProfile*& profile) const;
    bool SerializeProfilePointer(KXFile& file, const VLBowProfile*& profile) const;

    // The tables, owned, in their files' order.
    KXArrayAutoDelete<VLCharacterProfile*> marrayCharacters;
    KXArrayAutoDelete<VLSoldierProfile*> marraySoldiers;
    KXArrayAutoDelete<VLHtHWeaponProfile*> marrayHtHWeapons;
    KXArrayAutoDelete<VLBowProfile*> marrayBows;

    inline static VLProfileManager* mpInstance = nullptr;

private:
    template <typename Record>
    bool SerializePointer(KXFile& file, const Record*& profile, const KXArray<Record*>& table, const char* kind) const;

    // The manager GetInstance made, owned here.
    inline static std::unique_ptr<VLProfileManager> mpMadeOnFirstUse;
};
