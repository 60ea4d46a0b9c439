// The frame of the campaign tests that need a mission world: the actor tests' engine (on the
// service doubles, one layer with the default motion area) with the campaign installed over it,
// its design tables holding a sword and a bow, the mission statistics' double, recording portraits,
// sprites that play every animation, and the object masters of the bonuses and relics the camp
// lays out. The characters the campaign makes are real playable characters.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLLoadingScreen.h"
#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/orrinvale/elements/ActorFixture.h"

namespace campaigntest {

class CampaignWorldTest : public actortest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        VLElementLinks::mCurrent.mpSpriteFactory = &zrtest::ScriptedSprite::MakePlayingEverything;
        VLPortraitInterface::mpMaker = [](uint16_t, VLPCInterface*) -> VLPortraitInterface* {
            return new zrtest::RecordingPortrait();
        };
        Toolbox::SetStringTableSource(&mTexts);
        Grid().SetLayerCount(1);
        Grid().CreateDefaultMotionArea();
        mpCampaign = std::make_unique<VLCampaign>(VLCampaign::EmptyTables{});
        mpCampaign->mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
        mpCampaign->mProfiles.marrayBows.InsertLast(new VLBowProfile());
        mpRecords = std::make_unique<CampaignRecords>(*mpCampaign);
        // The bonuses of the workshops (arrows to wasp nests) and the seven relics.
        for (uint32_t type : {15u, 16u, 17u, 19u, 20u, 21u, 22u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 31u, 32u}) {
            auto* master = new VLElementObjectMaster(static_cast<uint16_t>(0x4000 + type), VLobjectType(type));
            VLElementObjectMaster::AddMasterObject(VLobjectType(type), master);
        }
        gLoadingScreen.mfProgress = 0.0f;
    }
    void TearDown() override {
        // The characters go with the engine, before the descriptions they stand on.
        mpEngine.reset();
        mpRecords.reset();
        mpCampaign.reset();
        VLElementObjectMaster::DeleteMasters();
        gLoadingScreen.mfProgress = 0.0f;
        Toolbox::SetStringTableSource(nullptr);
        VLPortraitInterface::ResetMaker();
        ActorTest::TearDown();
        VLProfileManager::ResetInstance();
    }

    VLFastFindGrid& Grid() { return Engine().mFastFindGrid; }
    VLCampaign& Campaign() { return *mpCampaign; }
    CampaignRecords& Records() { return *mpRecords; }
    VLMission& MissionOf(uint32_t id) { return mpRecords->MissionOf(id); }

    // The characters the campaign placed, in the order it made them, registered with the world.
    std::vector<VLElementActorPC*> Populate(std::vector<VLbeamMe>& slots) {
        KXArray<VLElement*> elements;
        Campaign().AddPlayableCharactersForThisLevel(elements, slots);
        std::vector<VLElementActorPC*> made;
        for (int32_t i = 0; i < elements.GetSize(); ++i) {
            Engine().AddElement(elements[i], false, true);
            made.push_back(dynamic_cast<VLElementActorPC*>(elements[i]));
        }
        return made;
    }

    MenuTexts mTexts;
    zrtest::RecordingMissionStat mStatistics;
    zrtest::Installed<VLMissionStatInterface> mInstalledStatistics{&mStatistics};
    std::unique_ptr<VLCampaign> mpCampaign;
    std::unique_ptr<CampaignRecords> mpRecords;
};

}  // namespace campaigntest
