// The seed corpora of the fuzz targets of the mission's level map chunks (fuzz/MissionChunks.cpp)
// and of the level map's save stream (fuzz/GridSaveStream.cpp), made by the level generator, the
// mission writer and the grid's own save: a proto-level file, a mission file, and for the save
// stream the grid's part of a save after them. The test checks that the committed seeds are what
// the writers make; run it with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/levelmap/ProtoLevelFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/MissionSource.h"

namespace {

using levelrecords::Mission;

std::string SourceText(const char* path) {
    const std::vector<char> bytes = zrtest::ReadFileBytes(zrtest::SourceTreePath(path));
    return std::string(bytes.begin(), bytes.end());
}

// A level whose areas 0, 6 and 7 are walkable: the test level's jump pairs are built in it.
const char* const kTestLevel = R"(
layers 2
area start 0 40,40 600,40 600,600 40,600
block b1 start 50,50 60,50 60,60
block b2 start 70,50 80,50 80,60
block b3 start 90,50 100,50 100,60
block b4 start 110,50 120,50 120,60
block b5 start 130,50 140,50 140,60
area ledge 0 620,40 900,40 900,600 620,600
area roof 1 100,100 500,100 500,500 100,500
)";

const char* const kTestMission = R"(
reinforcement north start 300,300 0
ambush corner start 60,560
search court start 300,300 0 4 8 12
archery roofline roof 110,110 490,110 490,490 path 120,120 200,120 shoot 300,120
point mark ledge 700,100
scriptzone court-zone start 200,200 400,200 400,400 200,400 script Court
)";

class MissionCorpusTest : public levelmaptest::ProtoLevelTest {
protected:
    // The level's and the mission's files one after the other, then `more`, as the seed `name`.
    static void Concatenate(const std::string& name, const std::vector<std::string>& parts) {
        std::ofstream out(name, std::ios::binary);
        for (const std::string& part : parts) {
            const std::vector<char> bytes = zrtest::ReadFileBytes(part);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    static void WriteMission(const Mission& mission, const char* name) {
        std::string error;
        ASSERT_TRUE(levelrecords::WriteMission(name, mission, error)) << error;
    }
    static levelgen::Mission ReadMission(const levelgen::Level& level, const std::string& source) {
        levelgen::Mission mission;
        std::string error;
        EXPECT_TRUE(levelgen::ReadMissionSource(source, level, mission, error)) << error;
        return mission;
    }
};

TEST_F(MissionCorpusTest, ThePatrolPathsSeedsAreWhatTheWritersMake) {
    zrtest::SeedCorpus corpus("PatrolPaths");
    const levelgen::Level demo = Generate(SourceText("demo/levels/thornbury.level"));
    Write(demo.records, "demo.vlp");
    const Mission mission = ReadMission(demo, SourceText("demo/levels/thornbury.mission")).records;
    WriteMission(mission, "demo.vlm");
    Concatenate("thornbury", {"demo.vlp", "demo.vlm"});
    corpus.Check("thornbury");
    const struct {
        const char* name;
        void (*change)(Mission&);
    } changed[] = {
        {"waypoint-in-no-sector", [](Mission& m) { m.paths[0].waypoints[1].sector = 999; }},
        {"script-waypoint", [](Mission& m) {
             m.paths[0].waypoints[2].script = true;
             m.paths[0].waypoints[2].data = "Round";
         }},
        {"two-paths", [](Mission& m) { m.paths.push_back(m.paths[0]); }},
    };
    for (const auto& seed : changed) {
        Mission copy = mission;
        seed.change(copy);
        WriteMission(copy, "changed.vlm");
        Concatenate(seed.name, {"demo.vlp", "changed.vlm"});
        corpus.Check(seed.name);
    }
}

TEST_F(MissionCorpusTest, TheMissionChunksSeedsAreWhatTheWritersMake) {
    zrtest::SeedCorpus corpus("MissionChunks");
    const levelgen::Level demo = Generate(SourceText("demo/levels/thornbury.level"));
    Write(demo.records, "demo.vlp");
    WriteMission(ReadMission(demo, SourceText("demo/levels/thornbury.mission")).records, "demo.vlm");
    Concatenate("thornbury", {"demo.vlp", "demo.vlm"});
    corpus.Check("thornbury");

    const levelgen::Level test = Generate(kTestLevel);
    Write(test.records, "test.vlp");
    const Mission mission = ReadMission(test, kTestMission).records;
    WriteMission(mission, "test.vlm");
    Concatenate("test-level", {"test.vlp", "test.vlm"});
    corpus.Check("test-level");

    // Missions the readers refuse or report.
    const struct {
        const char* name;
        void (*change)(Mission&);
    } changed[] = {
        {"reinforcement-in-a-block", [](Mission& m) { m.reinforcements[0].sector = 1; }},
        {"shooting-at-the-path-end", [](Mission& m) { m.archeryZones[0].points.back().shooting = true; }},
        {"zone-of-two-points", [](Mission& m) { m.scriptZones[0].sector.vertices.resize(2); }},
        {"search-in-no-sector", [](Mission& m) { m.searches[0].sector = 999; }},
    };
    for (const auto& seed : changed) {
        Mission copy = mission;
        seed.change(copy);
        WriteMission(copy, "changed.vlm");
        Concatenate(seed.name, {"test.vlp", "changed.vlm"});
        corpus.Check(seed.name);
    }
    {
        KXFile file("unknown.vlm", KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("DUTY", 2);
        out.Begin("FOOT", 1);
        out.Put<uint32_t>(4);
        out.End();
        out.Begin("HIRN", 2);
        out.Put<uint16_t>(2);
        out.Begin("ZZZZ", 1);
        out.End();
        out.Begin("BUSH", 2);
        out.Put<uint16_t>(1);
        levelrecords::PutAmbushPoint(out, {{60, 60}, 0xFFFF, 0});
        out.End();
        out.End();
        ASSERT_TRUE(levelrecords::PutMissionChunk(out, mission, "GULP"));
        out.End();
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }
    Concatenate("unknown-chunks", {"test.vlp", "unknown.vlm"});
    corpus.Check("unknown-chunks");
    corpus.ExpectNothingElse();
}

TEST_F(MissionCorpusTest, TheGridSaveStreamSeedsAreWhatTheGridSaves) {
    zrtest::SeedCorpus corpus("GridSaveStream");
    bool (*scriptsOff)() = [] { return false; };
    Toolbox::SetScriptsSwitch(scriptsOff);
    // The demo level without its patch: a level loaded alone has no elements to name, and a patch
    // saves its element.
    levelgen::Level demo = Generate(SourceText("demo/levels/thornbury.level"));
    demo.records.patches.clear();
    Write(demo.records, "demo.vlp");
    WriteMission(ReadMission(demo, SourceText("demo/levels/thornbury.mission")).records, "demo.vlm");
    mLevel = demo;

    // The level as loaded, then after play changed it; and a save cut short.
    for (const bool played : {false, true}) {
        mpLoader.reset();
        mpLoader = std::make_unique<ProtoLevelLoader>(Options());
        mpLoader->Load("demo.vlp", "demo.vlm");
        VLFastFindGrid& grid = mpLoader->GetGrid();
        if (played) {
            auto* gate = dynamic_cast<VLDoor*>(grid.GetGates()[Id("garden-gate").index]);
            gate->SetLockedPC(false);
            gate->mpDoorSector->mbActive = false;
            dynamic_cast<VLSectorLift*>(grid.GetSectorById(static_cast<uint16_t>(Id("stairs").sector)))
                ->SetOccupiedDownwards(nullptr, true);
            VLPointScript place;
            place.x = 300;
            place.y = 300;
            grid.AddStaticRepulsivePoint(&place, 4.0f, 6.0f, 0xF);
        }
        {
            KXFile file("grid.sav", KXFile::ModeWrite);
            ASSERT_TRUE(grid.Serialize(file));
        }
        const char* name = played ? "thornbury-played" : "thornbury";
        Concatenate(name, {"demo.vlp", "demo.vlm", "grid.sav"});
        corpus.Check(name);
    }
    std::vector<char> cut = zrtest::ReadFileBytes("thornbury-played");
    cut.resize(cut.size() - 2);
    corpus.CheckBytes("thornbury-played-cut", cut);
    corpus.ExpectNothingElse();
    Toolbox::SetScriptsSwitch(nullptr);
}

}  // namespace
