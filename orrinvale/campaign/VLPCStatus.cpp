/*
 * Builds and stores the part of a gang member that lasts between missions. Construction draws a
 * name and fills the ammunition counters from the profile's three action slots, scaled by the
 * active profile's difficulty. Each access by action goes through one table that maps action
 * numbers to counters, so several actions can share a counter. Serialize runs the same code for
 * loading and saving, with the counters in a stream order of their own that differs from memory
 * order.
 */
#include "orrinvale/campaign/VLPCStatus.h"

#include <cstdio>
#include <cwctype>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The counter of each action 0 to 20; CounterCount for none.
constexpr VLPCStatus::Counter kCounterOfAction[21] = {
    VLPCStatus::CounterCount, VLPCStatus::Bow,          VLPCStatus::CounterCount, VLPCStatus::CounterCount,
    VLPCStatus::Purse,        VLPCStatus::Stone,        VLPCStatus::CounterCount, VLPCStatus::CounterCount,
    VLPCStatus::CounterCount, VLPCStatus::CounterCount, VLPCStatus::CounterCount, VLPCStatus::Apple,
    VLPCStatus::Ale,          VLPCStatus::Eat,          VLPCStatus::Eat,          VLPCStatus::CounterCount,
    VLPCStatus::Heal,         VLPCStatus::Net,          VLPCStatus::CounterCount, VLPCStatus::Wasp,
    VLPCStatus::CounterCount,
};

// The order of the counters in the save stream.
constexpr VLPCStatus::Counter kSavedOrder[VLPCStatus::CounterCount] = {
    VLPCStatus::Ale,   VLPCStatus::Apple, VLPCStatus::Bow,   VLPCStatus::Net,  VLPCStatus::Heal,
    VLPCStatus::Purse, VLPCStatus::Eat,   VLPCStatus::Stone, VLPCStatus::Wasp,
};

// The VIP profiles' names; the menu text of row i is 144 + i.
const char* const kVIPNames[] = {"Orrin des champs", "Orrin des villes", "Hal Redmayne", "Grand Piers",
                                 "Frere Amyas",      "Lady Elowenne",    "Pelham"};
constexpr uint32_t kFirstVIPText = 144;

bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        // The cast keeps bytes above 127 from reaching towlower as negative values where char is
        // signed.
        if (std::towlower(static_cast<unsigned char>(a[i])) != std::towlower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // The loop also stops when one text is only the start of the other, so both must have ended
    // here: "Pelha" does not match "Pelham".
    return i == a.size() && b[i] == '\0';
}

// The first amount of a slot on the active difficulty.
uint16_t AdjustForDifficulty(uint16_t amount) {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    // Without an active profile the amounts stay as the profile gives them, as on difficulty 1.
    const uint16_t difficulty = profile != nullptr ? profile->GetDifficulty() : 1;
    if (difficulty == 0) {
        return amount == 6 ? 8 : amount == 12 ? 15 : amount;
    }
    if (difficulty == 2) {
        return amount == 6 ? 4 : amount == 12 ? 9 : amount;
    }
    return amount;
}

}  // namespace

VLPCStatus::VLPCStatus(const VLCharacterProfile& profile, bool withAmmunition)
    : VLHumanStatus(profile), mstrName(GenerateName(profile)) {
    for (uint32_t slot = 0; slot < 3; ++slot) {
        // Slots are written in order 0 to 2: with action 13 at 5 in slot 0 and action 14 at 3 in
        // slot 2, the shared Eat counter ends at 3.
        SetAmmoAmount(profile.maeActions[slot], withAmmunition ? AdjustForDifficulty(profile.mauwAmmunition[slot]) : 0);
    }
}

uint16_t* VLPCStatus::GetAmmoCounter(VLaction action) {
    // The range test must come first, since it guards the read of the 21-entry table.
    if (action > 20 || kCounterOfAction[action] == CounterCount) {
        return nullptr;
    }
    return &mauwAmmunition[kCounterOfAction[action]];
}

const uint16_t* VLPCStatus::GetAmmoCounter(VLaction action) const {
    return const_cast<VLPCStatus*>(this)->GetAmmoCounter(action);
}

void VLPCStatus::SetAmmoAmount(VLaction action, uint16_t amount) {
    // Tested apart from GetAmmoCounter, whose null does not tell an unknown action from a known
    // one without a counter.
    if (action > 20) {
        std::fprintf(stderr, "Unknown action %u\n.", static_cast<uint32_t>(action));
        return;
    }
    if (uint16_t* counter = GetAmmoCounter(action)) {
        *counter = amount;
    }
}

void VLPCStatus::ResetAmmoAmounts() {
    for (uint16_t& counter : mauwAmmunition) {
        counter = 0;
    }
}

std::wstring VLPCStatus::GenerateName(const VLCharacterProfile& profile) {
    if (profile.mbVIP) {
        for (uint32_t row = 0; row < sizeof(kVIPNames) / sizeof(kVIPNames[0]); ++row) {
            if (SameIgnoringCase(profile.mstrName, kVIPNames[row])) {
                // The row in kVIPNames selects the text, so both must keep the same order: "Hal
                // Redmayne" is row 2 and gets text 146.
                return Toolbox::GetMenuText(kFirstVIPText + row);
            }
        }
        KXError(false, kSource, __LINE__, "VLPCStatus : unable to retrive the right VIP name for the profile '%s'",
                profile.mstrName.c_str());
        return L"Super Star !";
    }
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // First names are texts 100 to 121 and surnames 122 to 143, so 484 pairs exist; the limit ends
    // the search when draws keep hitting taken names. Without a campaign the first draw is
    // accepted, registered nowhere.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::wstring name = ChooseRandomMenuText(100, 22);
        name += L" ";
        name += ChooseRandomMenuText(122, 22);
        if (campaign == nullptr || campaign->RegisterPeasantName(name)) {
            return name;
        }
    }
    KXError(false, kSource, __LINE__, "PCStatus : unable to build a new PC name.");
    return L"Misteryman";
}

std::wstring VLPCStatus::ChooseRandomMenuText(uint32_t first, uint32_t count) {
    return Toolbox::GetMenuText(first + static_cast<uint32_t>(KXRandom::Below(static_cast<int32_t>(count))));
}

bool VLPCStatus::Serialize(KXFile& file) {
    if (!VLHumanStatus::Serialize(file)) {
        return false;
    }
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLPCStatus") || !fields.Value(mwLifePoints)) {
        return false;
    }
    uint8_t coma = mbInComa ? 1 : 0;
    if (!fields.Value(coma)) {
        return false;
    }
    // The flag travels as one byte; when loading, any nonzero value means coma, and when saving
    // this leaves it unchanged.
    mbInComa = coma != 0;
    for (Counter counter : kSavedOrder) {
        // A failure here leaves the counters already read in place, so a status whose load
        // answered false may be half filled.
        if (!fields.Value(mauwAmmunition[counter])) {
            return false;
        }
    }
    if (!fields.Value(mwLastCampSlot)) {
        return false;
    }
    Toolbox::SerializeWideString(file, mstrName);
    return true;
}
