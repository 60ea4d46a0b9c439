// The seed corpus of the campaign records' fuzz target (fuzz/CampaignRecords.cpp): a mission
// followed by a camp production sector (and, in "block", a whole campaign block), written by the
// records and the campaign themselves over the target's tables. The test checks that the committed seeds are what the records write; run it with
// ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/CampaignRecords.
#include <gtest/gtest.h>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace {

TEST(CampaignRecordsCorpus, SeedsAreWhatTheRecordsWrite) {
    // The fuzz target's campaign: two mission records, two characters and their descriptions.
    VLCampaign campaign{VLCampaign::EmptyTables{}};
    for (uint32_t i = 0; i < 2; ++i) {
        auto* mission = new VLMissionProfile();
        mission->mulMissionId = 0x3041 + i;
        campaign.mProfiles.marrayMissions.InsertLast(mission);
        auto* character = new VLCharacterProfile();
        campaign.mProfiles.marrayCharacters.InsertLast(character);
        auto* description = new VLPCDescription();
        description->mpProfile = character;
        campaign.AddToCharacters(description);
    }
    zrtest::SeedCorpus corpus("CampaignRecords");
    const auto save = [](const char* name, VLMission& mission, VLSectorProduction& sector) {
        KXFile file(name, KXFile::ModeWrite);
        EXPECT_TRUE(mission.Serialize(file));
        EXPECT_TRUE(sector.Serialize(file));
    };

    VLMission fresh(campaign.mProfiles.marrayMissions[0]);
    VLSectorProduction empty(VLSectorProduction::Relics);
    save("fresh", fresh, empty);

    VLMission played(campaign.mProfiles.marrayMissions[1]);
    played.muwAge = 3;
    played.muwBlazonPrice = 150;
    played.mulState = VLMission::Lost;
    VLSectorProduction workshop(VLSectorProduction::ArcheryTraining);
    workshop.muwProductionRate = 500;
    workshop.muwAmount = 12;
    workshop.muwLastProduction = 3;
    workshop.mbFull = true;
    for (int32_t index : {1, 0, -1}) {
        VLSectorProduction::Occupant occupant;
        occupant.mpDescription = campaign.GetDescriptionAt(index);
        occupant.mPosition = KXGeoPoint2D(120.5f + static_cast<float>(index), 340.0f);
        occupant.muwProjectionArea = static_cast<uint16_t>(index == 0 ? 2 : 0xFFFF);
        workshop.mvecOccupants.push_back(occupant);
    }
    save("played", played, workshop);

    // A played campaign's block after a mission and an empty sector.
    campaign.Reset();
    campaign.AddToGang(new VLPCDescription(campaign.mProfiles.marrayCharacters[0], false));
    campaign.MoveFromGangToReservists(campaign.GetGang()[1]);
    campaign.SetARES(2);
    campaign.RegisterPeasantName(L"Alda Brook");
    campaign.GetAccessibleMissions() = {campaign.GetMission(0x3041)};
    campaign.ForceNextMission(campaign.GetMission(0x3042));
    campaign.DetermineNextMission();
    {
        KXFile file("block", KXFile::ModeWrite);
        EXPECT_TRUE(played.Serialize(file));
        EXPECT_TRUE(empty.Serialize(file));
        EXPECT_TRUE(campaign.Serialize(file));
    }

    corpus.Check("fresh");
    corpus.Check("played");
    corpus.Check("block");
    corpus.ExpectNothingElse();
}

}  // namespace
