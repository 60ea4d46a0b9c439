// Fuzzes the campaign's records in a save stream: a mission (its class tag, age, blazon price,
// state, reserved bytes and its record's place in the design tables, here two records) followed by
// a camp production sector (tag, type, rate, stock, last production, full flag and its occupants,
// each naming a description of the campaign, here two), then a whole campaign block read into a
// campaign of its own over the same tables; then asks what was read the questions the campaign
// asks of them.
#include "fuzz/FuzzInput.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPCDescription.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Two mission records and two character records, with a description of each.
void AddTables(VLCampaign* made) {
    for (uint32_t i = 0; i < 2; ++i) {
        auto* mission = new VLMissionProfile();
        mission->mulMissionId = 0x3041 + i;
        mission->meType = VLmissionType(i == 0 ? 4 : 1);
        mission->muwAgeLimit = 5;
        mission->mvecRequiredPlayed = {0x3041};
        made->mProfiles.marrayMissions.InsertLast(mission);
        auto* character = new VLCharacterProfile();
        character->mstrName = i == 0 ? "Orrin des champs" : "Peasant";
        character->maeActions[0] = VLaction(1 + i);
        made->mProfiles.marrayCharacters.InsertLast(character);
        auto* description = new VLPCDescription();
        description->mpProfile = character;
        made->AddToCharacters(description);
    }
}

VLCampaign& Campaign() {
    static VLCampaign* campaign = [] {
        auto* made = new VLCampaign(VLCampaign::EmptyTables{});
        AddTables(made);
        return made;
    }();
    VLCampaignInterface::mpInstance = campaign;
    return *campaign;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VLMission mission;
    VLSectorProduction sector;
    // The block's campaign reads over tables like the records'; it goes with this input.
    VLCampaign block{VLCampaign::EmptyTables{}};
    AddTables(&block);
    bool blockRead = false;
    VLCampaign& campaign = Campaign();
    fuzzinput::ReadInput(data, size, [&](KXFile& file) {
        if (mission.Serialize(file) && sector.Serialize(file)) {
            VLCampaignInterface::mpInstance = &block;
            blockRead = block.Serialize(file);
            VLCampaignInterface::mpInstance = &campaign;
        }
    });
    VLCampaignInterface::mpInstance = &block;
    if (blockRead) {
        block.GetProgression();
        block.GetNumberOfMissionsDone();
        block.IsMissionTeamValid();
    }
    VLCampaignInterface::mpInstance = &campaign;
    std::string reason;
    mission.IsAccessible(reason);
    mission.RequireBlazons();
    mission.ProduceBlazons();
    campaign.CanConvertMissionToBlazons(&mission);
    VLSectorProduction::ConvertTypeToAction(sector.GetType());
    sector.GetSpecialist();
    sector.IsOccupantValid(nullptr);
    for (const VLSectorProduction::Occupant& occupant : sector.mvecOccupants) {
        campaign.GetDescriptionIndex(occupant.mpDescription);
    }
    return 0;
}
