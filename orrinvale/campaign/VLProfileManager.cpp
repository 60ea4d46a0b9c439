/*
 * Keeps the design tables' records reachable by name, by place and through one shared instance,
 * and turns record pointers into places and back for save streams. A manager built over a folder
 * fills its tables first and then becomes the instance; one built without a folder starts empty.
 * Saving looks a pointer up in its table and writes the place; loading reads the place and takes
 * the pointer from the same table, so both sides need the tables in the same order. Missions added
 * in play go at the end, which leaves the earlier places as they were.
 */
#include "orrinvale/campaign/VLProfileManager.h"

#include <cstdarg>
#include <cstdio>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

// Compares addresses, not contents: a copy of a record is not found and gives -1, as null does.
template <typename Record>
int32_t IndexIn(const KXArray<Record*>& table, const Record* profile) {
    if (profile == nullptr) return -1;
    for (int32_t i = 0; i < table.GetSize(); ++i) {
        if (table[i] == profile) return i;
    }
    return -1;
}

}  // namespace

VLProfileManager::VLProfileManager() { mpInstance = this; }

// The instance is set only after the tables are filled, so a GetInstance call made while they load
// does not reach this manager.
VLProfileManager::VLProfileManager(const std::string& folder) {
    LoadOrBuildCache(folder);
    mpInstance = this;
}

VLProfileManager::~VLProfileManager() {
    // A manager built later may have taken over as the instance; destroying this one must not
    // forget that one.
    if (mpInstance == this) mpInstance = nullptr;
}

VLProfileManager* VLProfileManager::GetInstance() {
    if (mpInstance == nullptr) {
        // An earlier manager made here may still be held, though no longer the instance; it goes
        // before its successor is built. The new one's constructor sets mpInstance, so the return
        // below is not null.
        mpMadeOnFirstUse.reset();
        mpMadeOnFirstUse = std::make_unique<VLProfileManager>();
    }
    return mpInstance;
}

void VLProfileManager::ResetInstance() {
    mpMadeOnFirstUse.reset();
    mpInstance = nullptr;
}

void VLProfileManager::Clear() {
    mvecWarnings.clear();
    marrayCharacters.Destroy();
    marraySoldiers.Destroy();
    marrayHtHWeapons.Destroy();
    marrayBows.Destroy();
    marrayMissions.Destroy();
    marrayCivilians.Destroy();
}

const VLCharacterProfile* VLProfileManager::GetCharacterProfile(const std::string& name) const {
    for (int32_t i = 0; i < marrayCharacters.GetSize(); ++i) {
        if (marrayCharacters[i]->mstrName == name) return marrayCharacters[i];
    }
    return marrayCharacters.GetSize() > 0 ? marrayCharacters[0] : nullptr;
}

int32_t VLProfileManager::GetProfileIndex(const VLCharacterProfile* profile) const {
    return IndexIn<VLCharacterProfile>(marrayCharacters, profile);
}
int32_t VLProfileManager::GetProfileIndex(const VLHtHWeaponProfile* profile) const {
    return IndexIn<VLHtHWeaponProfile>(marrayHtHWeapons, profile);
}
int32_t VLProfileManager::GetProfileIndex(const VLBowProfile* profile) const {
    return IndexIn<VLBowProfile>(marrayBows, profile);
}
int32_t VLProfileManager::GetProfileIndex(const VLMissionProfile* profile) const {
    return IndexIn<VLMissionProfile>(marrayMissions, profile);
}

template <typename Record, typename Pointer>
bool VLProfileManager::SerializePointer(KXFile& file, Pointer& profile, const KXArray<Record*>& table,
                                        const char* kind) const {
    // When saving, a record outside the table is written as -1 and so comes back as null; the
    // third record is written as 2.
    int32_t index = file.IsLoading() ? -1 : IndexIn<Record>(table, profile);
    if (file.Serialize(&index, 4) < 0) {
        KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    if (!file.IsLoading()) return true;
    if (index == -1) {
        profile = nullptr;
        return true;
    }
    // Since -1 was handled above, this refuses other negatives and places past the end: a table of
    // 5 accepts 0 to 4.
    if (index < 0 || index >= table.GetSize()) {
        KXError(false, kSource, __LINE__, "The saved %s profile %d is not in its table of %d", kind, index,
                table.GetSize());
        return false;
    }
    profile = table[index];
    return true;
}

bool VLProfileManager::SerializeProfilePointer(KXFile& file, const VLCharacterProfile*& profile) const {
    return SerializePointer(file, profile, marrayCharacters, "character");
}
bool VLProfileManager::SerializeProfilePointer(KXFile& file, const VLHtHWeaponProfile*& profile) const {
    return SerializePointer(file, profile, marrayHtHWeapons, "hand-to-hand weapon");
}
bool VLProfileManager::SerializeProfilePointer(KXFile& file, const VLBowProfile*& profile) const {
    return SerializePointer(file, profile, marrayBows, "bow");
}
bool VLProfileManager::SerializeProfilePointer(KXFile& file, VLMissionProfile*& profile) const {
    return SerializePointer(file, profile, marrayMissions, "mission");
}

VLMissionProfile* VLProfileManager::FindMission(const std::string& levelName, const std::string& missionName) const {
    for (int32_t i = 0; i < marrayMissions.GetSize(); ++i) {
        if (marrayMissions[i]->IsNamed(levelName, missionName)) return marrayMissions[i];
    }
    return nullptr;
}

// No search is made for a mission of the same names; if one exists, FindMission keeps returning
// the earlier record.
VLMissionProfile* VLProfileManager::AddForcedMission(const std::string& levelName, const std::string& missionName,
                                                     const std::string& thirdName) {
    KXError(false, kSource, __LINE__, "ACHTUNG : Adding a forced mission profile !");
    auto* mission = new VLMissionProfile();
    mission->mstrMissionName = missionName;
    mission->mstrLevelName = levelName;
    mission->mstrThirdName = thirdName;
    // The bonus mission at the end of the campaign leads to phase 11 whatever its outcome.
    if (missionName == "ElmswoldOutro") {
        mission->mcAresOnWin = 11;
        mission->mcAresOnLoss = 11;
    }
    marrayMissions.InsertLast(mission);
    return mission;
}

void VLProfileManager::AddWarning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    // Measuring uses up an argument list, hence the copy. The length leaves out the terminator:
    // "row %d" with 12 measures 6, and the second call is given 7. A format that fails (negative
    // length) still appends an empty warning.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string warning(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(warning.data(), warning.size() + 1, format, arguments);
    va_end(arguments);
    mvecWarnings.push_back(std::move(warning));
}
