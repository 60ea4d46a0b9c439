// The frame of the camp's menus (the campaign map, its short descriptions, the briefings and the
// blazon purchase): the options fixture (a screen, the demo's interface, the player, the menu
// driver), a mission's engine, the game object's double, and a campaign over empty design tables
// whose offered missions the tests make from records of their own. Each test mission has a level
// description in "Data/Text", written through the description's editing calls as the engine reads
// a mission's: texts "<name>" (title), "<name> short" and "<name> long", the shield as its
// picture, and a won and a lost debriefing.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace menutest {

// A mission identifier of two characters, the first in the low byte.
constexpr uint32_t MissionId(char first, char second) {
    return static_cast<uint32_t>(static_cast<uint8_t>(first)) | static_cast<uint32_t>(static_cast<uint8_t>(second)) << 8;
}

class CampaignMenuFixture : public OptionsFixture {
public:
    static constexpr uint32_t kArchiveBase = 5000;
    // The missions with a level description.
    static constexpr uint32_t kAttack = MissionId('A', '1');
    static constexpr uint32_t kPseudo = MissionId('P', '1');
    static constexpr uint32_t kRescue = MissionId('R', '1');
    static constexpr uint32_t kTactical = MissionId('S', '1');

    void SetUp() override { StartCampaign(); }
    void StartCampaign(uint16_t mode = 16, uint16_t width = 640, uint16_t height = 480) {
        StartOptions(mode, width, height);
        WriteDescriptions();
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        mpCampaign = std::make_unique<VLCampaign>(VLCampaign::EmptyTables{});
    }
    void TearDown() override {
        mpCampaign.reset();
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        CResDataBase::RemoveAll();
        CResDataBase::SetBaseIdentifier(0);
        VLProfileManager::ResetInstance();
        OptionsFixture::TearDown();
    }

    void WriteDescriptions() {
        namespace fs = std::filesystem;
        fs::create_directories("Data/Text");
        CResDataBase::RemoveAll();
        CResDataBase::SetBaseIdentifier(kArchiveBase);
        MissionMenuFixture::WriteShield("shield.tga");
        CResDescrManager manager;
        const struct {
            uint32_t id;
            const wchar_t* name;
        } levels[] = {{kAttack, L"The tithe barn"}, {kPseudo, L"The sheriff's ransom"}, {kRescue, L"The stocks"},
                      {kTactical, L"The mill road"}};
        for (const auto& level : levels) {
            const std::wstring name = level.name;
            const std::wstring texts[3] = {name, name + L" short", name + L" long " + Chronicle(60)};
            ASSERT_TRUE(manager.SetMissionDescription(level.id, texts, L"shield.tga"));
            ASSERT_TRUE(manager.AddDebriefing(level.id, 0, true, name + L" won"));
            ASSERT_TRUE(manager.AddDebriefing(level.id, 0, false, name + L" lost"));
            ASSERT_TRUE(manager.AddShortBriefing(level.id, 0, name + L" briefing"));
            ASSERT_TRUE(manager.Save(level.id));
            std::string file;
            manager.GenerateFilename(file, level.id);
            fs::rename(file, "Data/Text/" + file);
        }
        ASSERT_TRUE(CResDataBase::Save("Data/Text/Level.res"));
        ASSERT_TRUE(mpResources->AttachResourceFile("Data/Text/Level.res"));
        mOptions.mstrTextPath = "Data/Text";
    }

    // A mission of a record of its own: offered at the location, age limit 10, age 0, blazons
    // (total, granted), first price and step, peasants per blazon.
    VLMission& AddMission(uint32_t id, uint32_t type, uint32_t location, uint16_t blazons = 0, uint16_t granted = 0,
                          uint16_t price = 0, uint16_t step = 0, uint16_t quota = 0) {
        VLMissionProfile& profile = mdequeProfiles.emplace_back();
        profile.mulMissionId = id;
        profile.meType = VLmissionType(type);
        profile.meLocation = VLmissionLocation(location);
        profile.muwAgeLimit = 10;
        profile.mauwCampaignValues[2] = blazons;
        profile.mauwCampaignValues[3] = granted;
        profile.mauwCampaignValues[4] = price;
        profile.mauwCampaignValues[5] = step;
        profile.mauwCampaignValues[6] = quota;
        return mdequeMissions.emplace_back(&profile);
    }
    // The mission joins the offered ones.
    VLMission& Offer(VLMission& mission) {
        Campaign().GetAccessibleMissions().push_back(&mission);
        return mission;
    }

    VLCampaign& Campaign() { return *mpCampaign; }
    void ExpectDone() {
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
    // The window at the head of the top layer of the screen.
    template <typename W>
    static W* Top(VLMenuScreen& screen) {
        return dynamic_cast<W*>(screen.GetLayer(screen.GetLayerCount() - 1)[0]);
    }
    // A point of a window of that size, centred on the screen.
    KXGeoPoint2D InWindow(float x, float y, float width, float height) const {
        return KXGeoPoint2D(x + static_cast<float>(mpManager->GetScreenWidth() / 2) - width * 0.5f,
                            y + static_cast<float>(mpManager->GetScreenHeight() / 2) - height * 0.5f);
    }
    zrtest::MenuDriver& ClickIn(const KXGeoPoint2D& point) { return mDriver.Move(point.x, point.y).Wait(kRest).Click(); }

    zrtest::RecordingGame mGame;
    zrtest::Installed<VLGameInterface> mInstalledGame{&mGame};
    std::unique_ptr<VLEngine> mpEngine;
    std::unique_ptr<VLCampaign> mpCampaign;
    std::deque<VLMissionProfile> mdequeProfiles;
    std::deque<VLMission> mdequeMissions;
};

}  // namespace menutest
