// The seed corpus of the mission save fuzz target (fuzz/MissionSave.cpp): the test mission's
// files and the demo mission's, as the mission corpora hold them, each followed by the mission
// save that a world loaded from them on no services writes, with a campaign over empty tables and
// the game object's block (fuzz/MissionSave.h). Run with ZR_WRITE_CORPUS=1 to write them again.
#include "fuzz/MissionSave.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/pathgraph/PathGraphCompiler.h"

namespace worldtest {
namespace {

std::vector<char> Framed(const std::vector<const char*>& paths) {
    std::vector<char> bytes;
    for (const char* path : paths) {
        const std::vector<char> part = zrtest::ReadFileBytes(path);
        const uint32_t length = static_cast<uint32_t>(part.size());
        const char* raw = reinterpret_cast<const char*>(&length);
        bytes.insert(bytes.end(), raw, raw + 4);
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

class MissionSaveCorpus : public MissionLoadTest {
protected:
    // The files of the world as the fuzz frame loads it: no team, no civilians, the map "Map".
    void WriteTestMission() {
        mvecCivilians.clear();
        mvecFilled = {nullptr, nullptr, nullptr};
        mvecTenants = {{{}, 1}};
        WriteFiles();
    }
    // The demo mission without what the fuzz frame cannot make (sprite scripts, design tables).
    void WriteDemoMission() {
        std::string error;
        levelgen::Level level;
        ASSERT_TRUE(levelgen::ReadLevelSource(ReadSource("demo/levels/thornbury.level"), level, error)) << error;
        level.records.animations.clear();
        ASSERT_TRUE(pathgraph::WriteLevelWithPathGraph("Data/Levels/Test.vlp", level.records, error)) << error;
        levelgen::Mission mission;
        ASSERT_TRUE(levelgen::ReadMissionSource(ReadSource("demo/levels/thornbury.mission"), level, mission, error))
            << error;
        mission.records.header.mapName = "Map";
        mission.records.rescues.clear();
        mission.records.targets.clear();
        mission.records.scrolls.clear();
        mission.records.bonuses.clear();
        mission.records.carts.clear();
        ASSERT_TRUE(levelrecords::WriteMission("Data/Levels/Test.vlm", mission.records, error)) << error;
    }
    // The mission save of a world loaded from the files on no services, after some ticks.
    std::vector<char> SavedMission() {
        VLMessengerInterface::mpInstance = nullptr;
        VLScriptInterface::mpInstance = nullptr;
        VLAIInterface::mpInstance = nullptr;
        VLCampaignInterface::mpInstance = nullptr;
        VLGameInterface::mpInstance = nullptr;
        VLTitbitsInterface::mpInstance = nullptr;
        VLMinimapInterface::mpInstance = nullptr;
        VLShortBriefingsInterface::mpInstance = nullptr;
        VLMissionStatInterface::mpInstance = nullptr;
        NewEngine(false);
        KXFile proto("Data/Levels/Test.vlp", KXFile::ModeRead);
        KXFile duty("Data/Levels/Test.vlm", KXFile::ModeRead);
        EXPECT_TRUE(Engine().InitializeFromMissionFiles(proto, duty, nullptr));
        Engine().mulFrameCounter = 200;
        VLCampaign campaign(VLCampaign::EmptyTables{});
        campaign.SetValue(VLCampaign::kPlayTime, 90);
        const std::vector<uint8_t> bytes = Write(
            [&](KXFile& file) { return fuzzinput::TransferMissionSave(file, 0x3141, campaign, Engine()); });
        // The save reads back the same way.
        EXPECT_TRUE(Read(bytes, [&](KXFile& file) { return fuzzinput::TransferMissionSave(file, 0, campaign, Engine()); }));
        return std::vector<char>(bytes.begin(), bytes.end());
    }
};

TEST_F(MissionSaveCorpus, SeedsAreWhatTheWritersWrite) {
    zrtest::SeedCorpus seeds("MissionSave");
    WritePicture("Data/Levels/Day/Map.map", 512, 384);
    WritePicture("Data/Levels/Day/Map.min", 32, 24);
    for (const char* name : {"test-mission", "thornbury"}) {
        if (std::string(name) == "thornbury") {
            WriteDemoMission();
        } else {
            WriteTestMission();
        }
        std::vector<char> seed = Framed({"Data/Levels/Test.vlp", "Data/Levels/Test.vlm"});
        const std::vector<char> save = SavedMission();
        seed.insert(seed.end(), save.begin(), save.end());
        seeds.CheckBytes(name, seed);
    }
    seeds.ExpectNothingElse();
}

}  // namespace
}  // namespace worldtest
