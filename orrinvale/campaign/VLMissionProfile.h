// The design record of one mission ("Missions.csv"), completed from its mission file with the
// beam-me slots and the actions they ask for. Plain data; the profile manager owns the records
// and the rest of the game reads them and never changes them (a forced mission is appended in
// play).
#pragma once

#include <strings.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementTypes.h"

class VLCharacterProfile;

// 0 historical, 1 attack, 2 rescue, 3 ambush, 4 hq, 5 pseudo, 6 tactical, 7 none.
enum VLmissionType : uint32_t {};
// 1 to 3 the three crosses, 4 Wexley, 5 Harrowgate, 6 Farrowmere, 7 Brackenford, 8 Elmswold
// (the camp), 9 Tarn, 10 none.
enum VLmissionLocation : uint32_t {};

class VLMissionProfile {
public:
    static constexpr VLmissionType TypePseudo = VLmissionType(5);
    static constexpr VLmissionType TypeNone = VLmissionType(7);
    static constexpr VLmissionLocation LocationNone = VLmissionLocation(10);
    static constexpr uint32_t PhaseCount = 10;
    static constexpr uint32_t CampaignValueCount = 7;

    // Whether this is the mission of that level and mission name, in any case.
    bool IsNamed(const std::string& levelName, const std::string& missionName) const {
        return strcasecmp(mstrLevelName.c_str(), levelName.c_str()) == 0 &&
               strcasecmp(mstrMissionName.c_str(), missionName.c_str()) == 0;
    }

    // Two characters, the first in bits 0 to 7 and the second in bits 8 to 15 ("A1" is 0x3141):
    // other records name missions by it.
    uint32_t mulMissionId = 0;
    // The proto-level file's stem, the mission file's and script's stem, and a third name (a
    // forced mission's own name).
    std::string mstrLevelName;
    std::string mstrMissionName;
    std::string mstrThirdName;
    VLmissionType meType = TypeNone;
    // When it is the only accessible mission, play still goes to the camp to choose it.
    bool mbCampaignMapChoice = false;
    VLmissionLocation meLocation = LocationNone;
    // The ransom money the mission is accessible with (200000 at most means no upper limit).
    uint32_t mulMinMoney = 0;
    uint32_t mulMaxMoney = 0;
    // The gang members it is accessible with.
    uint16_t muwMinGang = 0;
    uint16_t muwMaxGang = 0;
    // Accessible while its age is below the limit.
    uint16_t muwAgeLimit = 0;
    // Per cent, for the selection; the tie-break among missions of one level.
    uint16_t muwAccessChance = 0;
    uint16_t muwPriority = 0;
    // The camp's production multiplier after the mission.
    uint16_t muwProductionTime = 0;
    // When set, the mission is accessible only in the phases whose flag is set.
    bool mbPhaseRestriction = false;
    bool mabAllowedInPhase[PhaseCount] = {};
    // Preferred by the selection; read as the flag of phase 10.
    bool mbObligatory = false;
    // The phases set when the mission is won, lost, or ages out.
    int8_t mcAresOnWin = 0;
    int8_t mcAresOnLoss = 0;
    int8_t mcAresWhenAged = 0;
    // New peasants minimum and maximum, blazon total, blazons granted, first blazon price, blazon
    // price step, peasants per blazon.
    uint16_t mauwCampaignValues[CampaignValueCount] = {};
    // The mission file's placement slots: 5 when the file is out of date, 0 when it was not read.
    uint16_t muwBeamMeSlots = 0;
    // The characters that must take part (a null entry is nobody), and the actions the slots ask
    // for, slot by slot.
    std::vector<const VLCharacterProfile*> mvecRequiredCharacters;
    std::vector<VLaction> mvecRequiredActions;
    // The identifiers of the missions that must have been played, and not played.
    std::vector<uint32_t> mvecRequiredPlayed;
    std::vector<uint32_t> mvecRequiredNotPlayed;
    // Always empty.
    std::vector<uint32_t> mvecFurtherMissions;
    // The music loops of the alert levels green, yellow and red.
    std::string mstrGreenMusicLoop;
    std::string mstrYellowMusicLoop;
    std::string mstrRedMusicLoop;

    // The phase flags side by side: -1 the restriction itself, 0 to 9 the phases, 10 the
    // obligatory flag; false for any other phase.
    bool GetPhaseFlag(int32_t phase) const {
        if (phase == -1) return mbPhaseRestriction;
        if (phase >= 0 && phase < static_cast<int32_t>(PhaseCount)) return mabAllowedInPhase[phase];
        return phase == static_cast<int32_t>(PhaseCount) && mbObligatory;
    }
};
