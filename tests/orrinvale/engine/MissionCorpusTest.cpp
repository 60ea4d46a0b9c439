// The seed corpora of the mission loading and world stream fuzz targets (fuzz/MissionLoading.cpp,
// fuzz/WorldStream.cpp): the test mission's files and the demo mission's, written by the project's
// writers, each after its u32 length; the world stream seeds add what a world loaded from them on
// no services (as the fuzz frame loads it) saves. Run with ZR_WRITE_CORPUS=1 to write them again.
#include "fuzz/MissionWorld.h"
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

class MissionCorpus : public MissionLoadTest {
protected:
    // The files of the world as the fuzz frame loads it: no team, no civilians, the map "Map".
    void WriteTestMission() {
        mvecCivilians.clear();
        mvecFilled = {nullptr, nullptr, nullptr};
        mvecTenants = {{{}, 1}};
        WriteFiles();
    }
    void WriteDemoMission() {
        std::string error;
        levelgen::Level level;
        ASSERT_TRUE(levelgen::ReadLevelSource(ReadSource("demo/levels/thornbury.level"), level, error)) << error;
        // The fuzz frame has no sprite scripts: the scenery animations' sprites could not be made,
        // and the seed would stop at "FLIM".
        level.records.animations.clear();
        ASSERT_TRUE(pathgraph::WriteLevelWithPathGraph("Data/Levels/Test.vlp", level.records, error)) << error;
        levelgen::Mission mission;
        ASSERT_TRUE(levelgen::ReadMissionSource(ReadSource("demo/levels/thornbury.mission"), level, mission, error))
            << error;
        mission.records.header.mapName = "Map";
        // Nor can it make the objects' and the cart's sprites, nor has it design tables for the
        // character to rescue.
        mission.records.rescues.clear();
        mission.records.targets.clear();
        mission.records.scrolls.clear();
        mission.records.bonuses.clear();
        mission.records.carts.clear();
        ASSERT_TRUE(levelrecords::WriteMission("Data/Levels/Test.vlm", mission.records, error)) << error;
    }
    // The demo's level with soldiers of the fuzz world's small table (fuzz/MissionWorld.h): a guard
    // of each side, a VIP leading a rider, one on a raised floor.
    void WriteSoldierMission() {
        std::string error;
        levelgen::Level level;
        ASSERT_TRUE(levelgen::ReadLevelSource(ReadSource("demo/levels/thornbury.level"), level, error)) << error;
        level.records.animations.clear();
        ASSERT_TRUE(pathgraph::WriteLevelWithPathGraph("Data/Levels/Test.vlp", level.records, error)) << error;
        levelgen::Mission mission;
        ASSERT_TRUE(levelgen::ReadMissionSource("header Map 1 20261213 2048 1376\n"
                                                "patrol yard-round\nwaypoint courtyard 150,600\nwaypoint courtyard 450,680\n"
                                                "soldier gate-guard garden 680,400 12 0 alcohol 30 money 20\n"
                                                "soldier band-man courtyard 300,600 4 1\n"
                                                "soldier rider courtyard 220,480 0 3\n"
                                                "soldier captain courtyard 450,480 8 2 subordinates rider route yard-round "
                                                "alert yard-round mission reserve 100\n",
                                                level, mission, error))
            << error;
        ASSERT_TRUE(levelrecords::WriteMission("Data/Levels/Test.vlm", mission.records, error)) << error;
    }
    // What a world loaded from the files on no services saves.
    std::vector<char> SavedWorld() {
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
        Engine().InitScriptGlobal(2, 5);
        const std::vector<uint8_t> bytes = Write([this](KXFile& file) { return Engine().Serialize(file); });
        return std::vector<char>(bytes.begin(), bytes.end());
    }
};

TEST_F(MissionCorpus, SeedsAreWhatTheWritersWrite) {
    zrtest::SeedCorpus loading("MissionLoading");
    zrtest::SeedCorpus stream("WorldStream");
    WritePicture("Data/Levels/Day/Map.map", 512, 384);
    WritePicture("Data/Levels/Day/Map.min", 32, 24);

    WriteTestMission();
    const std::vector<char> test = Framed({"Data/Levels/Test.vlp", "Data/Levels/Test.vlm"});
    loading.CheckBytes("test-mission", test);
    std::vector<char> testWorld = test;
    const std::vector<char> testSave = SavedWorld();
    testWorld.insert(testWorld.end(), testSave.begin(), testSave.end());
    stream.CheckBytes("test-mission", testWorld);

    WriteDemoMission();
    const std::vector<char> demo = Framed({"Data/Levels/Test.vlp", "Data/Levels/Test.vlm"});
    loading.CheckBytes("thornbury", demo);
    std::vector<char> demoWorld = demo;
    const std::vector<char> demoSave = SavedWorld();
    demoWorld.insert(demoWorld.end(), demoSave.begin(), demoSave.end());
    stream.CheckBytes("thornbury", demoWorld);

    // Soldiers: loaded by the fuzz frame's world with its soldier table.
    WriteSoldierMission();
    const std::vector<char> soldiers = Framed({"Data/Levels/Test.vlp", "Data/Levels/Test.vlm"});
    loading.CheckBytes("soldiers", soldiers);
    {
        KXFile seed("soldiers.seed", KXFile::ModeWrite);
        seed.Serialize(static_cast<const void*>(soldiers.data()), static_cast<int32_t>(soldiers.size()));
    }
    KXFile seed("soldiers.seed", KXFile::ModeRead);
    int32_t loaded = -1;
    fuzzinput::LoadMissionWorld(seed, [&loaded](VLEngine& engine, KXFile&) { loaded = engine.marraySoldiers.GetSize(); });
    EXPECT_EQ(loaded, 4) << "every soldier of the seed is read";

    loading.ExpectNothingElse();
    stream.ExpectNothingElse();
}

}  // namespace
}  // namespace worldtest
