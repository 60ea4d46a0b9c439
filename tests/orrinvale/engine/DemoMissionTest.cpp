// The demo mission, written by the level generator from its sources, loads into a world: the
// stamps agree, the beam-me slots take the team, the inn keeps its arrows.
#include <fstream>
#include <sstream>

#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/pathgraph/PathGraphCompiler.h"

namespace worldtest {
namespace {

std::string ReadSource(const char* relative) {
    std::ifstream in(zrtest::SourceTreePath(relative));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(MissionLoadTest, DemoMissionLoads) {
    std::string error;
    levelgen::Level level;
    ASSERT_TRUE(levelgen::ReadLevelSource(ReadSource("demo/levels/thornbury.level"), level, error)) << error;
    ASSERT_TRUE(pathgraph::WriteLevelWithPathGraph("Data/Levels/Thornbury.vlp", level.records, error)) << error;
    levelgen::Mission mission;
    ASSERT_TRUE(levelgen::ReadMissionSource(ReadSource("demo/levels/thornbury.mission"), level, mission, error)) << error;
    ASSERT_TRUE(levelrecords::WriteMission("Data/Levels/Thornbury.vlm", mission.records, error)) << error;
    ASSERT_TRUE(levelgen::WriteMapPictures("Data/Levels/Thornbury.vlm", mission, error)) << error;
    mCampaign.mstrProtoLevelName = "Thornbury";
    mCampaign.mstrMissionFileName = "Thornbury";
    // The generator loaded the level itself to compile its graph: a fresh world.
    NewEngine();

    // The level's scenery animations ("FLIM") read their sprite records.
    zrtest::ScriptedSprite::sbReadSceneryRecords = true;
    zrtest::ReportLog reports;
    ASSERT_TRUE(Engine().InitializeFromMission(nullptr));
    zrtest::ScriptedSprite::sbReadSceneryRecords = false;
    // The stamps agree and every chunk has its reader: the one report is the level's missing text.
    EXPECT_EQ(reports.Messages(),
              std::vector<std::string>{"Warning: unable to load the resource description for the mission '7'\n"});
    EXPECT_EQ(Engine().mfMapWidth, 1024.0f);
    EXPECT_EQ(Engine().mFastFindGrid.GetWidth(), 16u);
    EXPECT_EQ(Engine().muwSightRange, 400u);
    EXPECT_EQ(Engine().mulBeamMeCount, 3u);
    // The campaign double fills the first and third slots.
    ASSERT_EQ(Engine().marrayPCs.GetSize(), 2);
    EXPECT_EQ(mScriptSide.GetElementCount(), Engine().mulBeamMeScriptBase + 3);
    EXPECT_EQ(mScriptSide.GetElement(Engine().mulBeamMeScriptBase + 1), nullptr);
    EXPECT_TRUE(Engine().mFastFindGrid.GetBuildings()[0]->mbArrowReserve);
    // The patrol path and the script places of the level-map chunks are there.
    EXPECT_EQ(Engine().mFastFindGrid.GetScriptObjects().GetSize(), 4);
}

}  // namespace
}  // namespace worldtest
