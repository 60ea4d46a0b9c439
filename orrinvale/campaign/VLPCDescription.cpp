/*
 * Builds a gang member's description on a design record, looks up the actions that record grants,
 * and saves or loads the whole. A null record is accepted when building and in the lookup.
 */
#include "orrinvale/campaign/VLPCDescription.h"

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLSaveFields.h"

namespace {

const VLCharacterProfile& ProfileOrEmpty(const VLCharacterProfile* profile) {
    // Static, so the returned reference stays valid; mpProfile itself remains null.
    static const VLCharacterProfile empty;
    return profile != nullptr ? *profile : empty;
}

}  // namespace

VLPCDescription::VLPCDescription(const VLCharacterProfile* profile, bool withAmmunition)
    : mStatus(ProfileOrEmpty(profile), withAmmunition), mpProfile(profile) {}

bool VLPCDescription::HasAction(VLaction action) const {
    if (mpProfile == nullptr) {
        return false;
    }
    for (VLaction slotAction : mpProfile->maeActions) {
        if (slotAction == action) {
            return true;
        }
    }
    return false;
}

bool VLPCDescription::Serialize(KXFile& file) {
    if (!mStatus.Serialize(file) || !VLProfileManager::GetInstance()->SerializeProfilePointer(file, mpProfile)) {
        return false;
    }
    VLSaveFields fields(file, "VLPCDescription.cpp");
    // The flag travels as one byte, and any value but 0 loads as true.
    uint8_t inLevel = mbInLevel ? 1 : 0;
    if (!fields.Value(inLevel)) {
        return false;
    }
    mbInLevel = inLevel != 0;
    return true;
}
