// The level generator's missions: the source's faults named by line, the demo mission written and
// loaded through the checker, and its identifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/orrinvale/levelmap/ProtoLevelFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/LevelCheck.h"
#include "tools/levelgen/MissionSource.h"

namespace {

// The names matter to the fault rows below: 'yard' is the area the records are placed in, 'well'
// is a block and so no place for an ambush, and 'loft' is a name already taken. No area may be
// called 'garden', since one row expects that name to be missing.
const char* const kLevel = R"(
layers 2
area yard 0 40,40 600,40 600,600 40,600
block well yard 280,380 340,380 340,440 280,440
area loft 1 100,100 400,100 400,300 100,300
building inn
)";

// Calls a tool's main function in this process. The arguments come by value because argv needs
// writable strings, and the copies live until main returns. The first argument stands for the
// program's name, as in a real argv.
template <typename Main>
int RunTool(Main main, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // The loop variable must be a reference: a pointer into a copy would dangle after each round.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return main(static_cast<int>(argv.size()), argv.data());
}

class MissionGenTest : public levelmaptest::ProtoLevelTest {};

TEST_F(MissionGenTest, SourceFaultsNameTheirLine) {
    const levelgen::Level level = Generate(kLevel);
    const struct {
        std::string source;
        std::string error;
    } rows[] = {
        {"patch p yard\n", std::string("line 1: ") + levelgen::kPatchRefusal},
        {"ambush a garden 1,1\n", "line 1: the level has no area named 'garden'"},
        {"ambush a well 1,1\n", "line 1: 'well' names a block of the level, not an area"},
        {"point p yard@3 1,1\n", "line 1: not a number in range: '3'"},
        {"reinforcement r yard 1,1 16\n", "line 1: not a number in range: '16'"},
        {"ambush loft 1,1\n", "line 1: 'loft' names an object of the level already"},
        {"ambush a yard 1,1\nambush a yard 2,2\n", "line 2: 'a' is named twice"},
        {"search s yard 1,1\n", "line 1: missing a direction"},
        {"archery z yard 0,0 10,0 10,10 20,20\n", "line 1: an archery zone's path follows 'path'"},
        {"archery z yard 0,0 10,0 10,10 path 1,1 shoot 2,2\n",
         "line 1: a path's first and last points are not shooting points"},
        {"archery z yard 0,0 10,0 10,10 path shoot\n", "line 1: 'shoot' follows a path point"},
        {"scriptzone z outside 0,0 10,0 10,10\n", "line 1: a script zone lies in an area of the level"},
        {"scriptzone z yard 0,0 10,0\n", "line 1: a polygon needs 3 points or more"},
        {"scriptzone z yard 0,0 10,0 10,10 script\n", "line 1: missing script"},
        {"fountain f yard\n", "line 1: unknown record 'fountain'"},
    };
    // Mission and error are new for each row, so names read from one source cannot count as
    // duplicates in the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        levelgen::Mission mission;
        std::string error;
        EXPECT_FALSE(levelgen::ReadMissionSource(row.source, level, mission, error));
        EXPECT_EQ(error, row.error);
    }
    // The level source reader must refuse a patch with the same text. The line is 2 here because
    // 'layers 1' comes first.
    levelgen::Level withPatch;
    std::string error;
    EXPECT_FALSE(levelgen::ReadLevelSource("layers 1\npatch p\n", withPatch, error));
    EXPECT_EQ(error, std::string("line 2: ") + levelgen::kPatchRefusal);
}

TEST_F(MissionGenTest, TheDemoMissionIsWrittenTheSameEveryTimeAndLoadsThroughTheChecker) {
    const std::string level = zrtest::SourceTreePath("demo/levels/thornbury.level").string();
    const std::string source = zrtest::SourceTreePath("demo/levels/thornbury.mission").string();
    // The level must be written before the checker runs below, which loads Thornbury.vlp. The
    // mission generator is given the level's source text instead.
    ASSERT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "Thornbury.vlp", level}), 0);
    testing::internal::CaptureStdout();
    // Only this run passes --ids. Comparing its file with that of the plain run shows both that
    // the output repeats and that the option leaves the mission file alone.
    ASSERT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "first.vlm", source, "--level", level, "--ids"}), 0);
    const std::string ids = testing::internal::GetCapturedStdout();
    ASSERT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "Thornbury.vlm", source, "--level", level}), 0);
    EXPECT_EQ(zrtest::ReadFileBytes("first.vlm"), zrtest::ReadFileBytes("Thornbury.vlm"));
    // After the level's 19 sectors and 5 gates.
    EXPECT_NE(ids.find("reinforcement east-road: gate 5 sector 3 layer 0\n"), std::string::npos) << ids;
    // Numbers run on from the level's: its sectors are 0 to 18, so the first new one is 19. The
    // next free sector is 22, so the mission adds three (19 to 21), and one gate, number 5.
    EXPECT_NE(ids.find("archery loft-archers: index 0 sector 19 layer 1\n"), std::string::npos) << ids;
    // Script points and script zones share one count of locations: this point has 1 and the
    // garden-beds zone has 3, which fits the 4 locations in the checker's report.
    EXPECT_NE(ids.find("point stairs-top: location 1 layer 1\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("scriptzone garden-beds: location 3 sector 21 layer 0\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("next sector 22, gates 6\n"), std::string::npos) << ids;

    testing::internal::CaptureStdout();
    const int status = RunTool(levelgen::LevelCheckMain,
                               {"levelcheck", "Thornbury.vlp", "--mission", "Thornbury.vlm", "--map", "16", "12"});
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_NE(report.find("gates 6 (doors 5, jump gates 1)"), std::string::npos) << report;
    EXPECT_NE(report.find("patches 0, reinforcement doors 1, locations 4 (script points 2, script zones 2)\n"),
              std::string::npos)
        << report;
    // The exit status tells the failures apart: 2 for an option the tool does not know, 1 for a
    // level file that cannot be read.
    EXPECT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "x.vlm", source, "--levels", level}), 2);
    EXPECT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "x.vlm", source, "--level", "missing.level"}), 1);
}

}  // namespace
