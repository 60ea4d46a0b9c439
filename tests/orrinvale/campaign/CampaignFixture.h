// The frame of the campaign tests: a campaign over design tables built in code (the campaign's own
// manager), menu texts that name every peasant apart, the draws seeded; helpers add character and
// mission records and reset the campaign onto them. CampaignRecords builds the records; the world
// tests (CampaignWorldFixture.h) use it too.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/CallLog.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/KXStringTableSource.h"
#include "zozorev/core/Toolbox.h"

namespace campaigntest {

// Menu text n reads "T<n>": peasants are named "T<first> T<surname>".
class MenuTexts : public KXStringTableSource {
public:
    bool GetStringForResource(int32_t, uint32_t index, std::wstring& text) override {
        text = L"T" + std::to_wstring(index);
        return true;
    }
};

// A mission identifier of two characters, the first in the low byte ("T1").
constexpr uint32_t Id(const char* name) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) | static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8;
}

// Records added to a campaign's design tables.
class CampaignRecords {
public:
    explicit CampaignRecords(VLCampaign& campaign) : mCampaign(campaign) {}

    // A character record with its three slot actions, their first ammunition and its contextual
    // actions; it fights with the first sword and shoots with the first bow when the tables have
    // them.
    VLCharacterProfile& Character(const std::string& name, bool vip, std::initializer_list<uint32_t> actions = {},
                                  std::initializer_list<uint16_t> ammunition = {},
                                  std::initializer_list<uint32_t> contextual = {}) {
        VLProfileManager& tables = mCampaign.mProfiles;
        auto* profile = new VLCharacterProfile();
        profile->mlNumber = tables.marrayCharacters.GetSize() - 1;
        profile->mstrKey = name;
        profile->mstrName = name;
        profile->mbVIP = vip;
        profile->mulHtHWeaponNumber = tables.marrayHtHWeapons.GetSize() > 0 ? 1 : 0;
        uint32_t slot = 0;
        for (uint32_t action : actions) profile->maeActions[slot++] = VLaction(action);
        slot = 0;
        for (uint16_t amount : ammunition) profile->mauwAmmunition[slot++] = amount;
        slot = 0;
        for (uint32_t action : contextual) profile->maeContextualActions[slot++] = VLaction(action);
        tables.marrayCharacters.InsertLast(profile);
        return *profile;
    }

    // A mission record offered whatever the money, gang and phase, at an age limit of 10, with an
    // access chance of 100, at a location and priority of its own (the camp's location 8 skipped).
    VLMissionProfile& Mission(uint32_t id, uint32_t type, const std::string& level = "Level") {
        auto* profile = new VLMissionProfile();
        profile->mulMissionId = id;
        profile->mstrLevelName = level;
        profile->mstrMissionName = level;
        profile->mstrThirdName = level;
        profile->meType = VLmissionType(type);
        profile->meLocation = VLmissionLocation(mulNextLocation);
        mulNextLocation = mulNextLocation == 7 ? 9 : mulNextLocation + 1;
        profile->mulMinMoney = 0;
        profile->mulMaxMoney = VLMission::NoMoneyLimit;
        profile->muwMinGang = 0;
        profile->muwMaxGang = 50;
        profile->muwAgeLimit = 10;
        profile->muwAccessChance = 100;
        profile->muwPriority = muwNextPriority++;
        profile->mcAresOnWin = -1;
        profile->mcAresOnLoss = -1;
        profile->mcAresWhenAged = -1;
        mCampaign.mProfiles.marrayMissions.InsertLast(profile);
        return *profile;
    }
    // The camp: the first mission record, at location 8, never offered by a rebuild.
    VLMissionProfile& Camp() {
        VLMissionProfile& camp = Mission(Id("E0"), 4, "Elmswold");
        camp.meLocation = VLCampaign::kCampLocation;
        camp.muwAgeLimit = 1000;
        return camp;
    }

    // The campaign's mission of a record's identifier.
    VLMission& MissionOf(uint32_t id) { return *mCampaign.GetMission(id); }

private:
    VLCampaign& mCampaign;
    uint32_t mulNextLocation = 1;
    uint16_t muwNextPriority = 1;
};

class CampaignTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
        KXRandom::Seed(KXRandom::kDefaultSeed);
        Toolbox::SetStringTableSource(&mTexts);
        mpCampaign = std::make_unique<VLCampaign>(VLCampaign::EmptyTables{});
        mpRecords = std::make_unique<CampaignRecords>(*mpCampaign);
    }
    void TearDown() override {
        mpRecords.reset();
        mpCampaign.reset();
        Toolbox::SetStringTableSource(nullptr);
        VLProfileManager::ResetInstance();
        KXErrorTesting::Reset();
    }

    VLCampaign& Campaign() { return *mpCampaign; }
    CampaignRecords& Records() { return *mpRecords; }
    VLMission& MissionOf(uint32_t id) { return mpRecords->MissionOf(id); }

    // The hero's two guises first (the gang starts with the second), then the records a test adds.
    void AddHeroes() {
        Records().Character("Orrin des champs", true, {1, 2, 4}, {6, 4, 3}, {21});
        Records().Character("Orrin des villes", true, {1, 2, 4}, {6, 4, 3}, {21});
    }

    MenuTexts mTexts;
    zrtest::ActiveProfileDouble mPlayer;
    zrtest::Installed<VLActiveProfileInterface> mInstalledPlayer{&mPlayer};
    std::unique_ptr<VLCampaign> mpCampaign;
    std::unique_ptr<CampaignRecords> mpRecords;
};

}  // namespace campaigntest
