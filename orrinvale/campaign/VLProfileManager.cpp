#include "orrinvale/campaign/VLProfileManager.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

const char* const kSource = "VLProfileManager";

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

VLProfileManager::~VLProfileManager() {
    if (mpInstance == this) mpInstance = nullptr;
}

VLProfileManager* VLProfileManager::GetInstance() {
    if (mpInstance == nullptr) {
        mpMadeOnFirstUse.reset();
        mpMadeOnFirstUse = std::make_unique<VLProfileManager>();
    }
    return mpInstance;
}

void VLProfileManager::ResetInstance() {
    mpMadeOnFirstUse.reset();
    mpInstance = nullptr;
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

template <typename Record>
bool VLProfileManager::SerializePointer(KXFile& file, const Record*& profile, const KXArray<Record*>& table,
                                        const char* kind) const {
    int32_t index = IndexIn(table, profile);
    if (file.Serialize(&index, 4) < 0) {
        KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    if (!file.IsLoading()) return true;
    if (index == -1) {
        profile = nullptr;
        return true;
    }
    if (index < 0 || index >= table.GetSize()) {
        KXError(false, kSource, __LINE__, "The saved %s profile %d is not in its table of %d", kind, index,
                table.GetSize());
        return false;
    }
    profile = table[index];
    return true;
}

bool VLProfileManager::SerializeProfilePointer(KXFile& file, const VLCharacterProfile*& profile) const {
    return SerializePointer<VLCharacterProfile>(file, profile, marrayCharacters, "character");
}
bool VLProfileManager::SerializeProfilePointer(KXFile& file, const VLHtHWeaponProfile*& profile) const {
    return SerializePointer<VLHtHWeaponProfile>(file, profile, marrayHtHWeapons, "hand-to-hand weapon");
}
bool VLProfileManager::SerializeProfilePointer(KXFile& file, const VLBowProfile*& profile) const {
    return SerializePointer<VLBowProfile>(file, profile, marrayBows, "bow");
}
