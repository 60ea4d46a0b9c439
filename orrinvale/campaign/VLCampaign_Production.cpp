/*
 * Builds the campaign's production sectors, passes mission data to and from them, and prints the
 * campaign's state for diagnosis. CreateProductionSectors has to run first, since the two transfer
 * methods walk the vector it fills and do nothing while it is empty. LogReport changes no member
 * of the campaign, and the mission selection calls it when it finds no candidate.
 */
#include "orrinvale/campaign/VLCampaign.h"

#include <cstdio>

#include "orrinvale/campaign/VLPCDescription.h"
#include "zozorev/core/KXError.h"

void VLCampaign::CreateProductionSectors() {
    // Clearing first lets this run again without doubling the sectors. They are built in type
    // order from 0, so a sector's index in the vector equals its type.
    mvecProductionSectors.clear();
    std::fprintf(stderr, "Creating %d sectors...", static_cast<int>(VLSectorProduction::TypeCount));
    for (uint32_t type = 0; type < VLSectorProduction::TypeCount; ++type) {
        mvecProductionSectors.emplace_back(VLSectorProduction::Type(type));
    }
    std::fprintf(stderr, "Ok.\n");
}

// The names cross over: the campaign's "get" calls each sector's "set", and the method below does
// the reverse. This one hands over the previous mission, which DetermineNextMission updates.
void VLCampaign::GetDataFromProductionSector() {
    for (VLSectorProduction& sector : mvecProductionSectors) {
        sector.SetDataToCurrentMission(mpPreviousMission);
    }
}

void VLCampaign::SetDataToProductionSector() {
    for (VLSectorProduction& sector : mvecProductionSectors) {
        sector.GetDataFromCurrentMission();
        // Detaching comes last, so each sector makes its exchange with the current mission while
        // still attached.
        sector.DetachFromScriptSector();
    }
}

void VLCampaign::LogReport() const {
    HDU::HercPrintf("\n");
    HDU::HercPrintf("\n");
    HDU::HercPrintf(" ---------- \n");
    HDU::HercPrintf("| Campaign |\n");
    HDU::HercPrintf(" ---------- \n");
    HDU::HercPrintf(" - Ransom : %d\n", GetValue(kMoney));
    HDU::HercPrintf(" - Gang size : %d\n", static_cast<int>(mvecGang.size()));
    HDU::HercPrintf(" - ARES : %d\n", static_cast<int>(mcARES));
    HDU::HercPrintf("\n");
    HDU::HercPrintf("\n");
    HDU::HercPrintf(" ---------- \n");
    HDU::HercPrintf("| Missions |\n");
    HDU::HercPrintf(" ---------- \n");
    int index = 0;
    for (const VLMission& mission : mdequeMissions) {
        // An empty profile replaces a null one, so the line below can print its names without a
        // test for each.
        static const VLMissionProfile kNoProfile;
        const VLMissionProfile& profile = mission.mpProfile != nullptr ? *mission.mpProfile : kNoProfile;
        const char* state = mission.mulState == VLMission::Won    ? "WON"
                            : mission.mulState == VLMission::Lost ? "LOST"
                                                                  : "AVAILABLE";
        std::string reason;
        const bool accessible = mission.IsAccessible(reason);
        // The printed index is the mission's position in mdequeMissions, so entry 0 is the camp.
        HDU::HercPrintf(" - Mission[ %d ] \"%s\" (%s,%s) : %s - %s (%s)\n", index++, profile.mstrThirdName.c_str(),
                        profile.mstrMissionName.c_str(), profile.mstrLevelName.c_str(), state,
                        accessible ? "ACCESSIBLE" : "NOT ACCESSIBLE", reason.c_str());
    }
    HDU::HercPrintf("\n");
    HDU::HercPrintf("\n");
    HDU::HercPrintf(" -------------- \n");
    HDU::HercPrintf("| Orrin's gang |\n");
    HDU::HercPrintf(" -------------- \n");
    index = 0;
    for (const VLPCDescription* member : mvecGang) {
        HDU::HercPrintf(" - Gang member[ %d ] \"%ls\" (%s)\n", index++, member->mStatus.mstrName.c_str(),
                        member->mpProfile != nullptr ? member->mpProfile->mstrName.c_str() : "");
    }
}
