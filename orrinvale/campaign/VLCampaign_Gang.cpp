/*
 * Moves character descriptions between the campaign's lists and answers what the gang, the mission
 * team and the blazon count allow. The gang, the reservists and the team hold plain pointers,
 * while the character list owns the descriptions, so taking someone out of a list here deletes
 * nothing. Recruiting either brings back a reservist or makes a new peasant, and both end in the
 * gang. The team is then drawn from the gang and checked against the selected mission's record.
 * The blazon checks weigh what the campaign holds against a mission's goal.
 */
#include "orrinvale/campaign/VLCampaign.h"

#include <algorithm>

#include "orrinvale/campaign/VLPCDescription.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

// A returning reservist's experience grows by half again; he comes back with at most this life.
constexpr float kReservistExperience = 1.5f;
// Typed int16_t to match mwLifePoints, since std::min takes both its arguments as one type.
constexpr int16_t kMostLife = 100;

// The actions that a record's slots can stand in for.
constexpr VLaction kHit = VLaction(2);
constexpr VLaction kHitHard = VLaction(3);
constexpr VLaction kEat = VLaction(13);
constexpr VLaction kGuzzle = VLaction(14);
constexpr VLaction kTallCarry = VLaction(25);
constexpr VLaction kFarmerCarry = VLaction(26);

// A description without a record is no VIP, so the counts and draws below treat it as a peasant.
bool IsVIP(const VLPCDescription* description) {
    return description->mpProfile != nullptr && description->mpProfile->mbVIP;
}

// Removes the first occurrence; true when there was one.
bool RemoveFirst(std::vector<VLPCDescription*>& list, const VLPCDescription* description) {
    const auto found = std::find(list.begin(), list.end(), description);
    if (found == list.end()) {
        return false;
    }
    // Erasing keeps the order of the rest, which matters for the gang: its first member is the one
    // AddToMissionTeam falls back on.
    list.erase(found);
    return true;
}

bool Contains(const std::vector<VLPCDescription*>& list, const VLPCDescription* description) {
    return std::find(list.begin(), list.end(), description) != list.end();
}

// The record can do the action: in a slot, or among its contextual actions, or through what
// stands in for it.
bool CanDo(const VLCharacterProfile& profile, VLaction action) {
    for (VLaction slot : profile.maeActions) {
        if (slot == action || (action == kHit && slot == kHitHard) || (action == kEat && slot == kGuzzle)) {
            return true;
        }
    }
    for (VLaction contextual : profile.maeContextualActions) {
        if (contextual == action || (action == kTallCarry && contextual == kFarmerCarry)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// --- The gang and the characters ------------------------------------------------------------------

void VLCampaign::AddToGang(VLPCDescription* description) {
    mvecGang.push_back(description);
    AdoptCharacter(description);
}

void VLCampaign::AdoptCharacter(VLPCDescription* description) {
    // A description the last read campaign replaced (a character of the running mission keeps
    // it) is owned by the characters again; one already there is not listed twice. Either way
    // the campaign deletes it once.
    RemoveFirst(mvecRetiredCharacters, description);
    if (!IsInCharacters(description)) {
        mvecCharacters.push_back(description);
    }
}

// Only the gang's entry goes. The description stays among the characters, and in the mission team
// if it was there, until it is taken out of that list too.
void VLCampaign::RemoveFromGang(VLPCDescription* description) { RemoveFirst(mvecGang, description); }

void VLCampaign::MoveFromGangToReservists(VLPCDescription* description) {
    // Checked first so that somebody outside the gang cannot slip into the reserves. His status is
    // left alone here; the changes come when he returns.
    if (Contains(mvecGang, description)) {
        mvecReservists.push_back(description);
        RemoveFirst(mvecGang, description);
    }
}

// The membership test also keeps the experience bonus from somebody who is not in reserve. A
// reservist earns it again at each return.
void VLCampaign::MoveFromReservistsToGang(VLPCDescription* description) {
    if (!Contains(mvecReservists, description)) {
        return;
    }
    VLPCStatus& status = description->mStatus;
    status.ScaleExperience(VLHumanStatus::Fighting, kReservistExperience);
    status.ScaleExperience(VLHumanStatus::Shooting, kReservistExperience);
    // This is a cap and not a healing: 130 points become 100, while 60 stay 60.
    status.mwLifePoints = std::min(status.mwLifePoints, kMostLife);
    status.ResetAmmoAmounts();
    // With a negative slot ReturnToCampPlaces passes him over, so he is placed at the camp like a
    // newcomer and not sent to the place he had before he left.
    status.mwLastCampSlot = -1;
    mvecGang.push_back(description);
    RemoveFirst(mvecReservists, description);
}

VLPCDescription* VLCampaign::AddNewPeasantToGang(uint16_t index) {
    // The empty test comes first, so the modulo below never divides by zero. When a reservist does
    // return, the index asked for is ignored.
    if (!mvecReservists.empty() && (KXRandom::Draw() & 1) == 1) {
        VLPCDescription* returning = mvecReservists[static_cast<size_t>(KXRandom::Draw()) % mvecReservists.size()];
        MoveFromReservistsToGang(returning);
        mbReservistReturned = true;
        return returning;
    }
    std::vector<const VLCharacterProfile*> peasants;
    for (int32_t i = 0; i < mProfiles.marrayCharacters.GetSize(); ++i) {
        if (!mProfiles.marrayCharacters[i]->mbVIP) {
            peasants.push_back(mProfiles.marrayCharacters[i]);
        }
    }
    if (peasants.empty()) {
        return nullptr;
    }
    // The index counts the records without the VIP mark, not the whole table: with a peasant, a
    // VIP and a peasant in the table, index 1 means the third record. An index past the end falls
    // back to a random peasant.
    size_t chosen = index;
    if (index == kAnyPeasant || chosen >= peasants.size()) {
        chosen = static_cast<size_t>(KXRandom::Draw()) % peasants.size();
    }
    // The new peasant's name is generated and registered as the description is made.
    auto* recruit = new VLPCDescription(peasants[chosen], false);
    AddToGang(recruit);
    return recruit;
}

// Members of the wanted record are preferred; another peasant is drawn only when none of them is
// free. Those already placed in the level are passed over, so the result can be null even while
// the gang has peasants.
VLPCDescription* VLCampaign::GetRandomPeasantFromGang(const VLCharacterProfile* profile) {
    std::vector<VLPCDescription*> ofProfile;
    std::vector<VLPCDescription*> others;
    for (VLPCDescription* member : mvecGang) {
        if (member->mbInLevel || IsVIP(member)) {
            continue;
        }
        (member->mpProfile == profile ? ofProfile : others).push_back(member);
    }
    const std::vector<VLPCDescription*>& pool = !ofProfile.empty() ? ofProfile : others;
    return pool.empty() ? nullptr : pool[static_cast<size_t>(KXRandom::Draw()) % pool.size()];
}

// Members placed in the level count too, unlike in GetRandomPeasantFromGang.
uint16_t VLCampaign::GetNumberOfPeasantsInGang() const {
    return static_cast<uint16_t>(
        std::count_if(mvecGang.begin(), mvecGang.end(), [](const VLPCDescription* member) { return !IsVIP(member); }));
}

void VLCampaign::AddToCharacters(VLPCDescription* description) { AdoptCharacter(description); }

bool VLCampaign::IsInCharacters(const VLPCDescription* description) const {
    return Contains(mvecCharacters, description);
}

// Several peasants can share one record; the first in the list is then returned.
VLPCDescription* VLCampaign::GetCharacter(const VLCharacterProfile* profile) {
    for (VLPCDescription* character : mvecCharacters) {
        if (character->mpProfile == profile) {
            return character;
        }
    }
    return nullptr;
}

// The index is a place in the character list, which SerializeAllCharacters writes and reads in
// order, so it names the same character after a load. GetDescriptionAt turns it back, and gives
// null for -1.
int32_t VLCampaign::GetDescriptionIndex(const VLPCDescription* description) const {
    const auto found = std::find(mvecCharacters.begin(), mvecCharacters.end(), description);
    return description != nullptr && found != mvecCharacters.end() ? static_cast<int32_t>(found - mvecCharacters.begin())
                                                                    : -1;
}

VLPCDescription* VLCampaign::GetDescriptionAt(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < mvecCharacters.size() ? mvecCharacters[index] : nullptr;
}

bool VLCampaign::IsInGang(const VLCharacterProfile* profile) const { return FindCharacter(profile, mvecGang); }

// A gang member placed in the level does not count. When two members share the record and only one
// is placed, the other still makes this true.
bool VLCampaign::IsInElmswold(const VLCharacterProfile* profile) const {
    return std::any_of(mvecGang.begin(), mvecGang.end(), [profile](const VLPCDescription* member) {
        return member->mpProfile == profile && !member->mbInLevel;
    });
}

bool VLCampaign::FindCharacter(const VLCharacterProfile* profile, const std::vector<VLPCDescription*>& list) {
    return std::any_of(list.begin(), list.end(),
                       [profile](const VLPCDescription* member) { return member->mpProfile == profile; });
}

// One able member is enough, and a member without a record can do nothing.
bool VLCampaign::FindAction(VLaction action, const std::vector<VLPCDescription*>& list) {
    return std::any_of(list.begin(), list.end(), [action](const VLPCDescription* member) {
        return member->mpProfile != nullptr && CanDo(*member->mpProfile, action);
    });
}

bool VLCampaign::IsPeasantNameRegistered(const std::wstring& name) const {
    return std::find(mvecRegisteredNames.begin(), mvecRegisteredNames.end(), name) != mvecRegisteredNames.end();
}

// False means the name is already taken and the list is unchanged. Names are compared exactly, so
// a difference in case makes a new name.
bool VLCampaign::RegisterPeasantName(const std::wstring& name) {
    if (IsPeasantNameRegistered(name)) {
        return false;
    }
    mvecRegisteredNames.push_back(name);
    return true;
}

// --- The mission team -----------------------------------------------------------------------------

void VLCampaign::AddToMissionTeam(VLPCDescription* description) {
    // Null is a request to reset: the team becomes the first gang member alone, or stays empty
    // when the gang is empty.
    if (description == nullptr) {
        mvecMissionTeam.clear();
        if (!mvecGang.empty()) {
            mvecMissionTeam.push_back(mvecGang.front());
        }
    } else if (!IsInMissionTeam(description)) {
        mvecMissionTeam.push_back(description);
    }
}

void VLCampaign::RemoveFromMissionTeam(VLPCDescription* description) { RemoveFirst(mvecMissionTeam, description); }

void VLCampaign::AddAllToMissionTeam() { mvecMissionTeam = mvecGang; }

void VLCampaign::AddAllVIPsToMissionTeam() {
    // copy_if appends, so without this the earlier team would remain in front of the VIPs.
    mvecMissionTeam.clear();
    std::copy_if(mvecGang.begin(), mvecGang.end(), std::back_inserter(mvecMissionTeam), IsVIP);
}

bool VLCampaign::IsInMissionTeam(const VLPCDescription* description) const {
    return Contains(mvecMissionTeam, description);
}

// With no mission selected there is nothing to fail. Each required action is looked for
// separately, so one member can cover several: slots holding 3 and 14 satisfy the required actions
// 2 and 13.
bool VLCampaign::IsMissionTeamValid() const {
    if (mpSelectedMission == nullptr || mpSelectedMission->mpProfile == nullptr) {
        return true;
    }
    const VLMissionProfile& profile = *mpSelectedMission->mpProfile;
    for (const VLCharacterProfile* required : profile.mvecRequiredCharacters) {
        if (required != nullptr && !FindCharacter(required, mvecMissionTeam)) {
            return false;
        }
    }
    return std::all_of(profile.mvecRequiredActions.begin(), profile.mvecRequiredActions.end(),
                       [this](VLaction action) { return FindAction(action, mvecMissionTeam); });
}

// --- Blazons --------------------------------------------------------------------------------------

uint16_t VLCampaign::GetMaxNumberOfBlazons() const {
    // Without a separate blazon mission the current one's full total is the limit. Otherwise the
    // blazon mission's own grants are taken off: a total of 8 with 3 granted leaves 5.
    if (mpBlazonMission == nullptr || mpBlazonMission == mpCurrentMission) {
        return mpCurrentMission != nullptr ? mpCurrentMission->GetBlazonTotal() : 0;
    }
    return static_cast<uint16_t>(mpBlazonMission->GetBlazonTotal() - mpBlazonMission->GetBlazonsGranted());
}

namespace {

// The blazons held fall short of the mission's goal less the blazons it grants.
bool BlazonsMissing(const VLCampaign& campaign, const VLMission& mission) {
    // Subtracted as signed numbers, so grants above the total give a goal below zero: 2 less 3 is
    // -1, and holding 0 is then not short. Holding exactly the goal is not short either.
    return campaign.GetValue(VLCampaign::kBlazonsHeld) <
           static_cast<int32_t>(mission.GetBlazonTotal()) - static_cast<int32_t>(mission.GetBlazonsGranted());
}

}  // namespace

bool VLCampaign::CanConvertBandMenToBlazons(const VLMission* mission) const {
    // The gang's peasants must suffice for at least one blazon: at 5 for each, 4 peasants are
    // refused.
    return mission != nullptr && BlazonsMissing(*this, *mission) &&
           GetNumberOfPeasantsInGang() >= mission->GetPeasantsPerBlazon();
}

bool VLCampaign::CanConvertMissionToBlazons(const VLMission* mission) const {
    if (mission == nullptr || mvecPendingMissions.empty()) {
        return false;
    }
    // A mission about to age out cannot be given up for blazons; a pseudo mission does not age.
    const bool youngEnough = mission->GetType() == VLMission::TypePseudo || mission->muwAge + 1 < mission->GetAgeLimit();
    return youngEnough && BlazonsMissing(*this, *mission);
}

bool VLCampaign::CanConvertMoneyToBlazons(const VLMission* mission) const {
    // Money equal to the price is enough.
    return mission != nullptr && static_cast<int32_t>(mission->muwBlazonPrice) <= GetValue(kMoney) &&
           BlazonsMissing(*this, *mission);
}

uint16_t VLCampaign::GetNumberOfPeasantsToConvertToBlazons() const {
    if (mpSelectedMission == nullptr) {
        return 0;
    }
    const uint16_t quota = mpSelectedMission->GetPeasantsPerBlazon();
    if (quota == 0) {
        KXError(true, kSource, __LINE__,
                "ABSOLUT VERBOTEN : The peasant to blazon quotation is zero, this would lead to a division by zero !");
        return 0;
    }
    const auto missing = static_cast<uint16_t>(mpSelectedMission->GetBlazonTotal() -
                                               mpSelectedMission->GetBlazonsGranted() - GetValue(kBlazonsHeld));
    // Only whole groups convert. With a quota of 5 and 3 blazons missing, a team of 12 makes 2
    // groups and gives 10, while a team of 23 makes 4, is held to the 3 missing and gives 15.
    const auto whole = static_cast<uint16_t>(mvecMissionTeam.size() / quota);
    return static_cast<uint16_t>(std::min(whole, missing) * quota);
}
