// The camp report after a return to the camp: what each production sector of the campaign made,
// trained or healed, then the player's standing.
#pragma once

#include <string>

#include "orrinvale/campaign/VLDebriefingStat.h"

class VLSectorProduction;

class VLElmswoldStat : public VLDebriefingStat {
public:
    std::wstring GetText() const override;
    // An ammunition sector (types 0 to 8): what it made, its occupants, its specialist and
    // whether its stock is full; nothing when it made nothing.
    static void GetProductionText(const VLSectorProduction* sector, std::wstring& text);
    // A training or healing sector (types 9 to 11): its occupants, the specialist apart.
    static void GetTrainHealText(const VLSectorProduction* sector, std::wstring& text);
    // The sector's menu text with what it made.
    static std::wstring GetAmmoText(const VLSectorProduction* sector);
    // The active profile's score, spared share and play time.
    static void GetScoreText(std::wstring& text);
};
