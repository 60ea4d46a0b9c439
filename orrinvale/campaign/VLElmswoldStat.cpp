/*
 * Assembles the report as one wide string out of numbered menu texts. GetText walks the campaign's
 * production sectors and sends each by its type number to the production or the training and
 * healing helper. A helper appends one finished line to the string it is given, or leaves that
 * string as it was when the sector has nothing to report, so an empty result is what selects the
 * fallback text. The score lines come last and are read from the active profile.
 */
#include "orrinvale/campaign/VLElmswoldStat.h"

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLSectorProduction.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The menu text of each ammunition sector's output, and of each training or healing sector's.
constexpr uint32_t kAmmoTexts[9] = {89, 97, 94, 90, 95, 92, 93, 96, 91};
// Indexed by the sector type less 9, so type 10 takes text 68.
constexpr uint32_t kTrainHealTexts[3] = {69, 68, 70};

// The specialist must not be null; both callers test it first.
std::wstring SpecialistName(const VLPCDescription* specialist) { return specialist->mStatus.mstrName; }

}  // namespace

std::wstring VLElmswoldStat::GetText() const {
    std::wstring text = Toolbox::GetMenuText(72);
    // Gathered apart from the heading, so that emptiness tells whether any sector had a line.
    std::wstring sectors;
    if (const VLCampaign* campaign = VLCampaign::GetInstance()) {
        for (const VLSectorProduction& sector : campaign->GetProductionSectors()) {
            if (sector.GetType() <= VLSectorProduction::Type(8)) {
                GetProductionText(&sector, sectors);
            } else if (sector.GetType() < VLSectorProduction::Relics) {
                // Types from Relics upward get no line.
                GetTrainHealText(&sector, sectors);
            }
        }
    }
    if (!sectors.empty()) {
        // The sector lines end in their own line break, while the fallback below continues the
        // heading's line and has to add one.
        text += L"\n" + sectors;
    } else {
        text += L" " + Toolbox::GetMenuText(329) + L"\n";
    }
    text += L"\n";
    GetScoreText(text);
    return text;
}

std::wstring VLElmswoldStat::GetAmmoText(const VLSectorProduction* sector) {
    const uint32_t type = sector->GetType();
    // Keeps the index inside the nine entries of kAmmoTexts, whatever sector a caller passes.
    if (type >= 9) {
        return std::wstring();
    }
    return FormatMenuText(kAmmoTexts[type], kLineLimit, static_cast<uint32_t>(sector->GetProducedAmount()));
}

void VLElmswoldStat::GetProductionText(const VLSectorProduction* sector, std::wstring& text) {
    // Occupants of a sector that made nothing go unmentioned too.
    if (sector->GetProducedAmount() == 0) {
        return;
    }
    text += GetAmmoText(sector);
    const uint32_t occupants = sector->GetOccupantCount();
    if (occupants != 0) {
        text += L" " + Toolbox::GetMenuText(86) + L" " + std::to_wstring(occupants) + L" " +
                Toolbox::GetMenuText(occupants == 1 ? 98 : 99);
    }
    const VLPCDescription* specialist = sector->GetSpecialist();
    // A specialist working alone is counted as the one occupant but not named.
    if (specialist != nullptr && occupants > 1) {
        text += FormatMenuText(87, kLineLimit, SpecialistName(specialist).c_str());
    }
    if (sector->MaxAmountReached()) {
        text += L" " + Toolbox::GetMenuText(71);
    }
    text += L".\n";
}

void VLElmswoldStat::GetTrainHealText(const VLSectorProduction* sector, std::wstring& text) {
    const uint32_t type = sector->GetType();
    const uint32_t occupants = sector->GetOccupantCount();
    // The type test must come before the table lookup: type is unsigned, so type - 9 would wrap
    // for a smaller type.
    if (type < 9 || type > 11 || occupants == 0) {
        return;
    }
    const VLPCDescription* specialist = sector->GetSpecialist();
    // The specialist is named separately and so taken off the count: 4 occupants with one give 3,
    // a lone specialist gives 0. It cannot wrap, as occupants is at least 1 here.
    text += FormatMenuText(kTrainHealTexts[type - 9], kLineLimit, occupants - (specialist != nullptr ? 1 : 0));
    if (specialist != nullptr) {
        text += L" " + FormatMenuText(87, kLineLimit, SpecialistName(specialist).c_str());
    }
    text += L".\n";
}

void VLElmswoldStat::GetScoreText(std::wstring& text) {
    // Without an active profile the three lines still appear, with zeros.
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    const uint32_t score = profile != nullptr ? profile->GetScore() : 0;
    const uint32_t spared = profile != nullptr ? profile->GetSparedShare() : 0;
    const std::wstring time = FormatDuration(profile != nullptr ? profile->GetPlayTime() : 0);
    AppendLine(text, 79, kLineLimit, score);
    AppendLine(text, 81, kLineLimit, spared);
    AppendLine(text, 83, kLineLimit, time.c_str());
}
