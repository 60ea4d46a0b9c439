/*
 * Judges whether a mission may be offered, orders missions for sorting and saves their state. The
 * accessibility check sets the campaign's current money, gang and phase against the limits in the
 * mission's design record, and asks the campaign for the other missions that the record names. A
 * missing campaign or record is replaced by default values, so the rules run unchanged. The blazon
 * price and the age belong to the mission and are saved with it; the record itself is shared and
 * saved as a reference.
 */
#include "orrinvale/campaign/VLMission.h"

#include <cstring>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLSaveFields.h"

namespace {

// The place of the first blazon's price in mauwCampaignValues, the same one GetFirstBlazonPrice
// reads.
constexpr uint32_t kBlazonPrice = 4;

}  // namespace

VLMission::VLMission(VLMissionProfile* profile)
    : mpProfile(profile), muwBlazonPrice(profile != nullptr ? profile->mauwCampaignValues[kBlazonPrice] : 0) {}

bool VLMission::IsAccessible() const {
    std::string reason;
    return IsAccessible(reason);
}

bool VLMission::IsAccessible(std::string& reason) const {
    const VLCampaign* campaign = VLCampaign::GetInstance();
    const uint32_t money = campaign != nullptr ? static_cast<uint32_t>(campaign->GetValue(VLCampaign::kMoney)) : 0;
    const uint32_t gang = campaign != nullptr ? static_cast<uint32_t>(campaign->GetGang().size()) : 0;
    // For phase -1 GetPhaseFlag answers the restriction flag itself, which is true whenever the
    // phase rule asks, so without a campaign that rule cannot fail.
    const int32_t phase = campaign != nullptr ? campaign->GetARES() : -1;
    // The empty record has an age limit of 0, which every age reaches, so a mission without a
    // record is never accessible.
    static const VLMissionProfile kNoProfile;
    const VLMissionProfile& profile = mpProfile != nullptr ? *mpProfile : kNoProfile;

    // The first rule that fails decides.
    if (money < profile.mulMinMoney) {
        reason = "Not enough money";
    } else if (profile.mulMaxMoney != NoMoneyLimit && money > profile.mulMaxMoney) {
        // Both bounds are inclusive: a maximum of 5000 admits 5000 and refuses 5001.
        reason = "Too much money";
    } else if (gang < profile.muwMinGang) {
        reason = "Not enough gang members";
    } else if (gang > profile.muwMaxGang) {
        reason = "Too many gang members";
    } else if (muwAge >= profile.muwAgeLimit) {
        // A limit of 3 admits the ages 0, 1 and 2.
        reason = "Age limit exceeded";
    } else if (profile.mbPhaseRestriction && !profile.GetPhaseFlag(phase)) {
        reason = "Incompatible with ARES state";
    } else if (!AreRequiredMissionStatusValid(true)) {
        reason = "Some missions are required to be played";
    } else if (!AreRequiredMissionStatusValid(false)) {
        reason = "Some missions are required not to be played";
    } else {
        reason = "OK";
        return true;
    }
    return false;
}

bool VLMission::AreRequiredMissionStatusValid(bool played) const {
    if (mpProfile == nullptr) {
        return true;
    }
    const VLCampaign* campaign = VLCampaign::GetInstance();
    for (uint32_t id : played ? mpProfile->mvecRequiredPlayed : mpProfile->mvecRequiredNotPlayed) {
        const VLMission* required = campaign != nullptr ? campaign->GetMission(id) : nullptr;
        // A lost mission counts as finished just like a won one, so it satisfies the played list
        // and breaks the not-played list.
        const bool finished = required != nullptr && required->mulState != NotFinished;
        if (finished != played) {
            return false;
        }
    }
    // An empty list holds.
    return true;
}

bool VLMission::RequireBlazons() const {
    const VLmissionType type = GetType();
    return type == TypeAttack || type == TypePseudo;
}

bool VLMission::ProduceBlazons() const {
    const VLmissionType type = GetType();
    return type == TypeAttack || type == TypeTactical;
}

// Two missions of equal obligation compare false both ways, as a sort predicate must. A missing
// record counts as not obligatory, but the missions themselves must not be null.
bool VLMission::CompareByObligation(const VLMission* first, const VLMission* second) {
    const bool firstObligatory = first->mpProfile != nullptr && first->mpProfile->mbObligatory;
    const bool secondObligatory = second->mpProfile != nullptr && second->mpProfile->mbObligatory;
    return firstObligatory && !secondObligatory;
}

bool VLMission::CompareByLocationAndPriority(const VLMission* first, const VLMission* second) {
    // Both missions must have a record here. Case counts in the order, unlike in IsNamed: "Zeta"
    // comes before "alpha".
    const int order = std::strcmp(first->mpProfile->mstrLevelName.c_str(), second->mpProfile->mstrLevelName.c_str());
    if (order != 0) {
        return order < 0;
    }
    return first->mpProfile->muwPriority < second->mpProfile->muwPriority;
}

void VLMission::WinEmptyPseudoMission(VLMission* mission) {
    VLCampaign* campaign = VLCampaign::GetInstance();
    if (mission != nullptr && campaign != nullptr && mission->GetType() == TypePseudo && mission->GetBlazonTotal() == 0) {
        campaign->SetMissionDone(true, mission);
    }
}

bool VLMission::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    uint32_t reserved = 0;
    // The order is the layout of the save. The first failure ends the transfer, and fields already
    // loaded keep their new values.
    if (!fields.Tag("VLMission") || !fields.Value(muwAge) || !fields.Value(muwBlazonPrice) ||
        !fields.Value(mulState) || !fields.Value(reserved)) {
        return false;
    }
    return VLProfileManager::GetInstance()->SerializeProfilePointer(file, mpProfile);
}
