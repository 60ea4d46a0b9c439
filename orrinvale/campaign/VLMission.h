// One mission of the campaign: the design record it was made from (VLMissionProfile) and what the
// campaign learns while playing it: how many selections it stayed offered without being chosen
// (its age), its price in money per blazon, and whether it was won or lost. The campaign holds one
// per mission record, in design-table order, the camp first; the rules that decide whether a
// mission may be offered are here, the choice among the offered ones is the campaign's
// (VLCampaign_Selection.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/campaign/VLMissionProfile.h"

class KXFile;

class VLMission {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLMission.cpp";

    // The mission's result.
    static constexpr uint32_t NotFinished = 0;
    static constexpr uint32_t Won = 1;
    static constexpr uint32_t Lost = 2;
    // The types the campaign tells apart.
    static constexpr VLmissionType TypeHistorical = VLmissionType(0);
    static constexpr VLmissionType TypeAttack = VLmissionType(1);
    static constexpr VLmissionType TypeAmbush = VLmissionType(3);
    static constexpr VLmissionType TypePseudo = VLmissionType(5);
    static constexpr VLmissionType TypeTactical = VLmissionType(6);
    // A maximum of money that means no upper limit.
    static constexpr uint32_t NoMoneyLimit = 200000;

    // No profile, age 0, price 0, not finished.
    VLMission() = default;
    // Of the record: age 0, not finished, the record's blazon price.
    explicit VLMission(VLMissionProfile* profile);

    // The accessibility rules hold (money, gang size, age, phase, missions required played and not
    // played, in this order); the second form also gives the reason of the first rule that fails,
    // or "OK". The campaign's money, gang and phase are read through VLCampaign::GetInstance (no
    // campaign: no money, no gang, no phase).
    bool IsAccessible() const;
    bool IsAccessible(std::string& reason) const;
    // With `played`, every mission of the record's missions-required-played list is finished;
    // without, every mission of its missions-required-not-played list is not. A required mission
    // that the campaign does not have counts as never played.
    bool AreRequiredMissionStatusValid(bool played) const;

    // Attack and pseudo missions require blazons; attack and tactical missions produce them.
    bool RequireBlazons() const;
    bool ProduceBlazons() const;
    static bool DoesRequireBlazons(const VLMission* mission) { return mission != nullptr && mission->RequireBlazons(); }

    // Obligatory missions first: the first is obligatory and the second is not.
    static bool CompareByObligation(const VLMission* first, const VLMission* second);
    // By level name (byte-wise), then by priority, both ascending.
    static bool CompareByLocationAndPriority(const VLMission* first, const VLMission* second);
    // A pseudo mission of no blazons is recorded won at once (VLCampaign::SetMissionDone);
    // another mission is left alone.
    static void WinEmptyPseudoMission(VLMission* mission);

    // The class tag, age, blazon price, state, four reserved bytes (zero when written) and the
    // record as its place in the design tables. Every transfer is checked: a failed one is
    // reported ("Serialize failed reason is %s") and answers false, as does a record place that
    // the tables lack (the record then stays as it was).
    bool Serialize(KXFile& file);

    // The record's fields the campaign reads (none without a record: 0, or the type and location
    // none).
    VLmissionType GetType() const { return mpProfile != nullptr ? mpProfile->meType : VLMissionProfile::TypeNone; }
    VLmissionLocation GetLocation() const {
        return mpProfile != nullptr ? mpProfile->meLocation : VLMissionProfile::LocationNone;
    }
    uint32_t GetMissionId() const { return mpProfile != nullptr ? mpProfile->mulMissionId : 0; }
    uint16_t GetAgeLimit() const { return mpProfile != nullptr ? mpProfile->muwAgeLimit : 0; }
    uint16_t GetNewPeasantsMin() const { return CampaignValue(0); }
    uint16_t GetNewPeasantsMax() const { return CampaignValue(1); }
    // Blazons needed, and blazons counted as held from the start.
    uint16_t GetBlazonTotal() const { return CampaignValue(2); }
    uint16_t GetBlazonsGranted() const { return CampaignValue(3); }
    // The price of the first blazon bought with money, and what each purchase adds to it.
    uint16_t GetFirstBlazonPrice() const { return CampaignValue(4); }
    uint16_t GetBlazonPriceStep() const { return CampaignValue(5); }
    // Team members converted into one blazon.
    uint16_t GetPeasantsPerBlazon() const { return CampaignValue(6); }

    VLMissionProfile* mpProfile = nullptr;
    uint16_t muwAge = 0;
    uint16_t muwBlazonPrice = 0;
    uint32_t mulState = NotFinished;

private:
    uint16_t CampaignValue(uint32_t index) const {
        return mpProfile != nullptr ? mpProfile->mauwCampaignValues[index] : 0;
    }
};
