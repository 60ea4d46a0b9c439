// The demo's camp on Elmswold as the demo's data has it: the level and the mission written by the
// level generator from demo/levels/elmswold.level and .mission, the script assembled from
// demo/levels/elmswold.sasm. Its world has a beam-me slot for each of the demo's characters, and
// its script binds the thirteen production sectors to the level's zones and points; the game
// object over it leaves the camp for the chosen mission once the player confirms the start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLSectorProduction.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/script/VLScriptSide.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ReportLog.h"
#include "tools/ScriptAssembler.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

namespace gametest {
namespace {

constexpr uint32_t kCamp = 8;
// The demo's characters, each with a place at the camp.
constexpr int32_t kCharacters = 10;
// The sectors that store goods (types 0 to 8) have a point each.
constexpr uint32_t kStoringSectors = 9;

class DemoCampTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenScreen(640, 480);
        zrtest::WriteDemoTables("Data/Configuration");
        zrtest::DemoMissionFiles files;
        files.mstrName = "Elmswold";
        files.mstrSource = "elmswold";
        files.mbSoldiers = false;
        std::string error;
        ASSERT_TRUE(zrtest::WriteDemoMission(files, mIds, error)) << error;
        mpDesignTables = std::make_unique<VLProfileManager>("Data/Configuration");
        mCampaign.mstrProtoLevelName = "Elmswold";
        mCampaign.mstrMissionFileName = "Elmswold";
        for (uint32_t type = 0; type < VLSectorProduction::TypeCount; ++type)
            mCampaign.mvecProductionSectors.emplace_back(VLSectorProduction::Type(type));
        NewEngine();
    }
    void TearDown() override {
        mpDriver.reset();
        mpEngine.reset();
        scripttest::ForgetScripts();
        GameTest::TearDown();
    }

    // Binds the demo's script `source` (demo/levels) as the mission `name`'s and makes the world
    // from the mission file; mlOfferedSlots holds how many beam-me slots the campaign was offered.
    // False, with the failure added, when a step fails.
    bool StartScriptedWorld(const std::string& source, const std::string& name) {
        VLScriptSide::Install();
        // The script side knows the engine it is made with.
        NewEngine();
        ScriptAssembler assembler;
        assembler.DefineGameNatives();
        const std::string scripts = "Data/Levels/" + name + ".scb";
        if (!assembler.AssembleFile(zrtest::SourceTreePath("demo/levels/" + source).string(), scripts)) {
            ADD_FAILURE() << assembler.FormatErrors(source);
            return false;
        }
        if (!KXSimpleVirtualMachine::InitializeMission(name)) {
            ADD_FAILURE() << "the scripts of " << name << " are not bound";
            return false;
        }
        Toolbox::SetScriptsSwitch(&scripttest::ScriptsOn);
        mlOfferedSlots = 0;
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>&, std::vector<VLbeamMe>& offered) {
            mlOfferedSlots = static_cast<int32_t>(offered.size());
        };
        if (!Engine().InitializeFromMission(nullptr)) {
            ADD_FAILURE() << "the world of " << name << " is not made";
            return false;
        }
        return true;
    }

    levelgen::Mission mIds;
    std::unique_ptr<zrtest::MenuDriver> mpDriver;
    int32_t mlOfferedSlots = 0;
};

TEST_F(DemoCampTest, TheCampsScriptBindsEveryProductionSectorToItsZoneAndPoint) {
    zrtest::ReportLog reports;
    ASSERT_TRUE(StartScriptedWorld("elmswold.sasm", "Elmswold"));
    // The campaign is offered a slot for each character.
    EXPECT_EQ(mlOfferedSlots, kCharacters);
    Engine().Initialize();
    EXPECT_GE(Engine().marrayScriptGlobals.GetSize(), 1);
    if (Engine().marrayScriptGlobals.GetSize() >= 1) {
        EXPECT_EQ(Engine().marrayScriptGlobals[0], static_cast<int32_t>(VLSectorProduction::TypeCount));
    }
    std::vector<VLSectorScript*> zones;
    for (uint32_t type = 0; type < VLSectorProduction::TypeCount; ++type) {
        const VLSectorProduction& sector = mCampaign.mvecProductionSectors[type];
        EXPECT_NE(sector.mpScriptSector, nullptr) << "type " << type;
        EXPECT_EQ(sector.mvecPoints.size(), type < kStoringSectors ? 1u : 0u) << "type " << type;
        for (VLSectorScript* zone : zones) EXPECT_NE(zone, sector.mpScriptSector) << "type " << type;
        zones.push_back(sector.mpScriptSector);
    }
    for (const std::string& report : reports.Messages()) EXPECT_EQ(report.find("Script Error"), std::string::npos) << report;
}

TEST_F(DemoCampTest, ATeamIsChosenStartAsksAndYesEndsTheCampWithTheSelectedMissionNext) {
    VLMissionProfile next;
    next.meType = VLMission::TypeAttack;
    next.muwBeamMeSlots = 2;
    VLMission chosen(&next);
    mCampaign.mpSelectedMission = &chosen;
    mpEngine.reset();
    VLGame& game = Build(kCamp, 0);
    EXPECT_EQ(game.GetEngine()->mstrMissionName, "Elmswold");
    ASSERT_NE(game.mpWidgetRequirements, nullptr);
    // The team chosen: the start button follows it.
    VLPCDescription member;
    mCampaign.mvecMissionTeam.push_back(&member);
    game.UpdateMissionTeam();
    ASSERT_TRUE(game.mbuttonStartMission.mbEnabled);
    // Start asks the camp's question; the window grows and the player answers yes.
    game.DisplayMissionState(Toolbox::GetMenuText(253), VLsubTypeSimpleMessage(41), true);
    mpDriver = std::make_unique<zrtest::MenuDriver>();
    mpDriver->Wait(2).Key(VLFocusManager::kKeyReturn);
    mBus.mvecMessages.clear();
    uint32_t result = 0;
    for (int frame = 0; frame < 60 && !mpDriver->IsScriptDone(); ++frame) ASSERT_FALSE(game.Frame(result));
    ASSERT_TRUE(mpDriver->IsScriptDone());
    ASSERT_FALSE(mBus.mvecMessages.empty());
    EXPECT_TRUE(mBus.mvecMessages.back().Is(VLtypeMessageSimple, 41));
    // The camp's start the message asks for: the selected mission next, the camp ends with 4.
    mCampaign.mCalls.clear();
    game.CampStart();
    EXPECT_EQ(Calls(mCampaign, "SelectNextMission").size(), 1u);
    EXPECT_EQ(Calls(mCampaign, "SetDataToProductionSector").size(), 1u);
    EXPECT_TRUE(game.Frame(result));
    EXPECT_EQ(result, VLGame::kResultNextMission);
}

// The campaign's bonus mission stands on the camp's level: its world has the band's places and its
// script wins it at the first victory check.
TEST_F(DemoCampTest, TheBonusMissionOnTheCampsLevelIsWonAtOnce) {
    zrtest::DemoMissionFiles files;
    files.mstrName = "ElmswoldOutro";
    files.mstrSource = "elmswoldoutro";
    files.mstrLevelSource = "elmswold";
    files.mbSoldiers = false;
    std::string error;
    levelgen::Mission ids;
    ASSERT_TRUE(zrtest::WriteDemoMission(files, ids, error)) << error;
    mCampaign.mstrProtoLevelName = "ElmswoldOutro";
    mCampaign.mstrMissionFileName = "ElmswoldOutro";
    zrtest::ReportLog reports;
    ASSERT_TRUE(StartScriptedWorld("elmswoldoutro.sasm", "ElmswoldOutro"));
    EXPECT_EQ(mlOfferedSlots, kCharacters);
    Engine().Initialize();
    Engine().mbForceVictoryCheck = true;
    for (int frame = 0; frame < 50 && !Engine().mbMissionWon; ++frame) Engine().PerformHourglass();
    EXPECT_TRUE(Engine().mbMissionWon);
    for (const std::string& report : reports.Messages()) EXPECT_EQ(report.find("Script Error"), std::string::npos) << report;
}

}  // namespace
}  // namespace gametest
