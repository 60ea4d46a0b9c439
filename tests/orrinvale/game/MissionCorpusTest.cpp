// The seed corpora of the mission fuzz targets, one table: each mission's files (the test
// mission's, the demo mission's, the demo level's with soldiers), written by the project's writers,
// each after its u32 length, are the mission loading seed (fuzz/MissionLoading.cpp); followed by
// what a world loaded from them on no services (as the fuzz frames load it) saves, the world
// stream seed (fuzz/WorldStream.cpp); followed by that world's mission save with a campaign over
// empty tables and the game object's block (fuzz/MissionSave.h), the mission save seed and the
// save game load seed (fuzz/SaveGameLoad.cpp), beside which the demo mission's save with a byte of
// each block's tag changed seeds the save game load's refusals in every block (and one cut inside a
// path request the path finder's block counts). Run with
// ZR_WRITE_CORPUS=1 to write them again.
#include <algorithm>

#include "fuzz/MissionSave.h"
#include "fuzz/MissionWorld.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/DemoMission.h"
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

std::vector<char> Joined(std::vector<char> first, const std::vector<char>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class MissionCorpus : public MissionLoadTest {
public:
    // The files of the world as the fuzz frames load them: no team, no civilians, the map "Map".
    void WriteTestMission() {
        mvecCivilians.clear();
        mvecFilled = {nullptr, nullptr, nullptr};
        mvecTenants = {{{}, 1}};
        WriteFiles();
    }
    // The demo mission without what the fuzz frames cannot make: the scenery animations' and the
    // patch's sprites (no sprite scripts; the seed would stop at "FLIM"), the objects' and the
    // cart's, and the character to rescue (no design tables).
    void WriteDemoMission() {
        zrtest::DemoMissionFiles files;
        files.mstrName = "Test";
        files.mbBare = true;
        files.mstrMapName = "Map";
        files.mbPictures = false;
        levelgen::Mission mission;
        std::string error;
        ASSERT_TRUE(zrtest::WriteDemoMission(files, mission, error)) << error;
    }
    // The demo's level with soldiers of the fuzz world's small table (fuzz/MissionWorld.h): a guard
    // of each side, a VIP leading a rider, one on a raised floor.
    void WriteSoldierMission() {
        WriteOnDemoLevel("header Map 1 20261213 2048 1376\n"
                         "patrol yard-round\nwaypoint courtyard 150,600\nwaypoint courtyard 450,680\n"
                         "soldier gate-guard garden 680,400 12 0 alcohol 30 money 20\n"
                         "soldier band-man courtyard 300,600 4 1\n"
                         "soldier rider courtyard 220,480 0 3\n"
                         "soldier captain courtyard 450,480 8 2 subordinates rider route yard-round "
                         "alert yard-round mission reserve 100\n");
    }
    // The demo's level with a soldier living in the inn (a tenant of "CAVE") and one outside.
    void WriteTenantMission() {
        WriteOnDemoLevel("header Map 1 20261213 2048 1376\n"
                         "soldier gate-guard garden 680,400 12 0\n"
                         "soldier inn-guard courtyard 160,640 0 0\n"
                         "tenants inn arrows soldiers inn-guard\n");
    }
    // The demo's level with a soldier and a townsman living in the inn (tenants of "CAVE") and a
    // soldier outside.
    void WriteCivilianTenantMission() {
        WriteOnDemoLevel("header Map 1 20261213 2048 1376\n"
                         "soldier gate-guard garden 680,400 12 0\n"
                         "soldier inn-guard courtyard 160,640 0 0\n"
                         "civilian innkeeper courtyard 250,620 4 6 money 200\n"
                         "tenants inn arrows soldiers inn-guard civilians innkeeper\n");
    }
    void WriteOnDemoLevel(const char* missionSource) {
        std::string error;
        levelgen::Level level;
        ASSERT_TRUE(levelgen::ReadLevelSource(zrtest::ReadSourceText("demo/levels/thornbury.level"), level, error))
            << error;
        // Without the scenery animations and the patch, whose sprites the fuzz frame cannot make.
        level.records.animations.clear();
        level.records.patches.clear();
        ASSERT_TRUE(pathgraph::WriteLevelWithPathGraph("Data/Levels/Test.vlp", level.records, error)) << error;
        levelgen::Mission mission;
        ASSERT_TRUE(levelgen::ReadMissionSource(missionSource, level, mission, error)) << error;
        ASSERT_TRUE(levelrecords::WriteMission("Data/Levels/Test.vlm", mission.records, error)) << error;
    }
    // The demo's level with civilians of the fuzz world's small table: a man of the band's side with
    // coins, a child, a beggar (his ten groups empty), a hostile VIP and a hostile man on his route.
    void WriteCivilianMission() {
        WriteOnDemoLevel("header Map 1 20261213 2048 1376\n"
                         "patrol yard-round\nwaypoint courtyard 150,600\nwaypoint courtyard 450,680\n"
                         "civilian farmer courtyard 360,470 12 0 money 30\n"
                         "civilian child garden 760,560 8 3\n"
                         "civilian beggar courtyard 560,470 12 4 beggar\n"
                         "civilian abbot courtyard 450,480 8 5 action 3\n"
                         "civilian innkeeper courtyard 250,620 4 6 route yard-round\n");
    }

protected:
    // A world loaded from the files on no services, 200 frames on.
    void LoadOnNoServices() {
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
    }
    // What that world saves, with a script global set.
    std::vector<char> SavedWorld() {
        LoadOnNoServices();
        Engine().InitScriptGlobal(2, 5);
        const std::vector<uint8_t> bytes = Write([this](KXFile& file) { return Engine().Serialize(file); });
        return std::vector<char>(bytes.begin(), bytes.end());
    }
    // That world's mission save after 90 s of play; it reads back the same way.
    std::vector<char> SavedMission() {
        LoadOnNoServices();
        VLCampaign campaign(VLCampaign::EmptyTables{});
        campaign.SetValue(VLCampaign::kPlayTime, 90);
        const std::vector<uint8_t> bytes = Write(
            [&](KXFile& file) { return fuzzinput::TransferMissionSave(file, 0x3141, campaign, Engine()); });
        EXPECT_TRUE(Read(bytes, [&](KXFile& file) { return fuzzinput::TransferMissionSave(file, 0, campaign, Engine()); }));
        return std::vector<char>(bytes.begin(), bytes.end());
    }
};

struct SeedRow {
    const char* mpName;
    void (MissionCorpus::*mWrite)();
    // The seeds of the world stream and of the mission save are made too.
    bool mbSaves;
};

TEST_F(MissionCorpus, SeedsAreWhatTheWritersWrite) {
    zrtest::SeedCorpus loading("MissionLoading");
    zrtest::SeedCorpus stream("WorldStream");
    zrtest::SeedCorpus save("MissionSave");
    // The same saves, loaded by the read that puts a refused one back.
    zrtest::SeedCorpus load("SaveGameLoad");
    WritePicture("Data/Levels/Day/Map.map", 512, 384);
    WritePicture("Data/Levels/Day/Map.min", 32, 24);
    const SeedRow rows[] = {
        {"test-mission", &MissionCorpus::WriteTestMission, true},
        {"thornbury", &MissionCorpus::WriteDemoMission, true},
        // Soldiers: loaded by the fuzz frame's world with its soldier table; they are not saved yet.
        {"tenant", &MissionCorpus::WriteTenantMission, false},
        {"soldiers", &MissionCorpus::WriteSoldierMission, false},
        // Civilians: likewise, with its civilian table.
        {"civilians", &MissionCorpus::WriteCivilianMission, false},
        {"civilian-tenant", &MissionCorpus::WriteCivilianTenantMission, false},
    };
    for (const SeedRow& row : rows) {
        SCOPED_TRACE(row.mpName);
        (this->*row.mWrite)();
        const std::vector<char> files = Framed({"Data/Levels/Test.vlp", "Data/Levels/Test.vlm"});
        loading.CheckBytes(row.mpName, files);
        if (!row.mbSaves) continue;
        stream.CheckBytes(row.mpName, Joined(files, SavedWorld()));
        const std::vector<char> mission = Joined(files, SavedMission());
        save.CheckBytes(row.mpName, mission);
        load.CheckBytes(row.mpName, mission);
        if (std::string(row.mpName) != "thornbury") continue;
        // The save load's seeds refused in each block of the save: a byte of the block's tag
        // changed, so that the fuzzer starts from a refusal and its put-back in every block.
        std::vector<std::string> refused;
        for (const char* tag : {"VLCampaign", "VLShortBriefings", "VLSound", "VLMessenger", "VLGame", "VLElement",
                                "VLFastFindGrid", "VLHikingGuide", "VLMinimap", "VLSequenceManager", "VLGroundMark",
                                "VLTitbits", "VLPathFinder", "VLMissionStat"}) {
            const std::vector<uint8_t> written = Write([tag](KXFile& file) { return Toolbox::ValidateStream(file, tag) == 0; });
            const std::vector<char> digest(written.begin(), written.end());
            const auto found = std::search(mission.begin() + static_cast<std::ptrdiff_t>(files.size()), mission.end(),
                                           digest.begin(), digest.end());
            if (found == mission.end()) continue;
            std::vector<char> damaged = mission;
            damaged[static_cast<size_t>(found - mission.begin()) + 5] ^= 0x20;
            load.CheckBytes(std::string("thornbury-refused-in-") + tag, damaged);
            refused.push_back(tag);
            if (std::string(tag) != "VLPathFinder") continue;
            // The path finder's queue counted one request and the save cut inside it: the refusal
            // comes while a request read is held, which must be let go of.
            std::vector<char> cut(mission.begin(), found + 16 + 1 + 2 + 6);
            const size_t count = static_cast<size_t>(found - mission.begin()) + 16 + 1;
            ASSERT_EQ(cut[count], 0);
            ASSERT_EQ(cut[count + 1], 0);
            cut[count] = 1;
            load.CheckBytes("thornbury-cut-in-a-path-request", cut);
        }
        // The blocks of the services the fuzz frame's world has (no bus, sound, briefings, markers,
        // minimap or statistics are installed there).
        for (const char* tag : {"VLCampaign", "VLGame", "VLElement", "VLFastFindGrid", "VLHikingGuide", "VLSequenceManager",
                                "VLGroundMark", "VLPathFinder"})
            EXPECT_NE(std::find(refused.begin(), refused.end(), tag), refused.end()) << tag;
    }

    // Every soldier and civilian of the last two seeds is read by the fuzz frame's world.
    // One world at a time: the object masters are the loaded world's. The fuzz frame's world has
    // the engine's own makers, not the tests' civilian.
    mpEngine.reset();
    VLElementMakers::mpCivilian = nullptr;
    const struct {
        const char* mpName;
        int32_t mlNPCs;
    } npcs[] = {{"soldiers", 4}, {"civilians", 5}};
    for (const auto& seed : npcs) {
        KXFile file(zrtest::SourceTreePath(std::string("fuzz/corpus/MissionLoading/") + seed.mpName).c_str(),
                    KXFile::ModeRead);
        int32_t loaded = -1;
        fuzzinput::LoadMissionWorld(file, [&loaded](VLEngine& engine, KXFile&) { loaded = engine.marrayNPCs.GetSize(); });
        EXPECT_EQ(loaded, seed.mlNPCs) << "every NPC of the seed " << seed.mpName << " is read";
    }
    // The tenant seed's soldier lives in the inn.
    {
        const std::vector<char> tenant =
            zrtest::ReadFileBytes(zrtest::SourceTreePath("fuzz/corpus/MissionLoading/tenant"));
        KXFile file("tenant.seed", KXFile::ModeWrite);
        file.Serialize(static_cast<const void*>(tenant.data()), static_cast<int32_t>(tenant.size()));
    }
    KXFile tenantSeed("tenant.seed", KXFile::ModeRead);
    int32_t inside = -1;
    fuzzinput::LoadMissionWorld(tenantSeed, [&inside](VLEngine& engine, KXFile&) {
        inside = engine.mFastFindGrid.GetBuildings()[0]->mlistOccupants.GetSize();
    });
    EXPECT_EQ(inside, 1) << "the inn's tenant";
    // The civilian tenant seed's soldier and townsman both live in the inn, the soldier first.
    {
        KXFile file(zrtest::SourceTreePath("fuzz/corpus/MissionLoading/civilian-tenant").c_str(), KXFile::ModeRead);
        std::vector<uint32_t> codes;
        fuzzinput::LoadMissionWorld(file, [&codes](VLEngine& engine, KXFile&) {
            const auto& occupants = engine.mFastFindGrid.GetBuildings()[0]->mlistOccupants;
            for (int32_t i = 0; i < occupants.GetSize(); ++i) codes.push_back(occupants[i]->mulCode);
        });
        EXPECT_EQ(codes, (std::vector<uint32_t>{20, 4})) << "the inn's soldier and townsman";
    }

    loading.ExpectNothingElse();
    stream.ExpectNothingElse();
    save.ExpectNothingElse();
}

}  // namespace
}  // namespace worldtest
