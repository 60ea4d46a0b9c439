// A gang member of the campaign: its design record, whether it stands in the running level, and
// its status (VLPCStatus), the character's memory between missions. The campaign's character list
// owns the descriptions; a playable character of a level is built on one.
#pragma once

#include "orrinvale/campaign/VLPCStatus.h"
#include "orrinvale/elements/VLElementTypes.h"

class KXFile;
class VLCharacterProfile;

class VLPCDescription {
public:
    // Default status, no profile, not in the level (a description about to be loaded).
    VLPCDescription() = default;
    // The status made from the profile (with its first ammunition when asked).
    VLPCDescription(const VLCharacterProfile* profile, bool withAmmunition);

    // The action is one of the profile's three action slots.
    bool HasAction(VLaction action) const;
    // The status, the profile as its design-table index, the in-level flag; false at the first
    // failure.
    bool Serialize(KXFile& file);

    VLPCStatus mStatus;
    const VLCharacterProfile* mpProfile = nullptr;
    bool mbInLevel = false;
};
