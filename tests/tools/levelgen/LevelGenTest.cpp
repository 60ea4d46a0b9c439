// The level generator and checker: the source's faults named by line, the identifiers replayed
// against what the game's readers make of the file, and the demo level loaded and walked; the
// mission sources and the demo mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/levelmap/VLSectorAssociated.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/orrinvale/levelmap/ProtoLevelFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/LevelCheck.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/levelmap/CartMacroAssembler.h"
#include "tools/levelmap/WaypointMacroAssembler.h"

namespace {

// Level and mission texts are turned into records, written as the game's binary files and read
// back by the game's own loader, by single element readers or by the checker tool. ReadLevelSource
// and ReadMissionSource do the parsing, and a mission is parsed against a level that was generated
// before it, because it uses that level's names and goes on from its counters. Tests that load
// files share the fixture's mLevel, where identifiers are looked up by name, and mpLoader, which
// holds the loaded objects. The tool tests run the mains instead and compare exit status, printed
// text and file bytes.
const std::string kDemo = "demo/levels/thornbury.level";

std::string ReadText(const std::filesystem::path& path) {
    const std::vector<char> bytes = zrtest::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs a tool's main with the arguments.
template <typename Main>
int RunTool(Main main, std::vector<std::string> arguments) {
    // The pointers lead into the strings of the by-value parameter, which live until the tool
    // returns, so a tool may write to its arguments without touching the caller's. No null pointer
    // follows the last one: a tool has to go by the count.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return main(static_cast<int>(argv.size()), argv.data());
}

// Adds nothing to the fixture; it gives the tests of this file a suite name of their own.
class LevelGenTest : public levelmaptest::ProtoLevelTest {};

TEST_F(LevelGenTest, SourceFaultsNameTheirLine) {
    const char* const kArea = "area a 0 0,0 100,0 100,100\n";
    // The messages are compared whole, line number included. Some faults show up after the line
    // itself was read, such as a lift area without its lift line or a jump zone without its jump
    // line; they still name the line that declared the object. Layers count from 0, so with two
    // layers the number 2 is already out of range.
    const struct {
        std::string source;
        const char* error;
    } rows[] = {
        {"layers 1\naera a 0 0,0 1,0 1,1\n", "line 2: unknown record 'aera'"},
        {kArea, "line 1: the layer count ('layers') comes first"},
        {"# nothing\n", "line 1: the source gives no layer count ('layers')"},
        {std::string("layers 1\n") + kArea + kArea, "line 3: 'a' is named twice"},
        {"layers 1\nblock b x 0,0 1,0 1,1\n", "line 2: no object named 'x' above"},
        {"layers 1\nmaterial m wood 0,0 1,0 1,1\nblock b m 0,0 1,0 1,1\n", "line 3: 'm' names a material, not: area"},
        {"layers 2\narea a 2 0,0 1,0 1,1\n", "line 2: not a number in range: '2'"},
        {"layers 1\narea a 0 0,0 1,0\n", "line 2: a polygon needs 3 points or more"},
        {"layers 1\narea a 0 0,0 1,0 1,1 wide\n", "line 2: unknown word 'wide'"},
        {"layers 1\narea a 0 0,0 1,0 40000,1\n", "line 2: not a number in range: '40000'"},
        {"layers 2\narea a 0 0,0 100,0 100,100\narea c 1 0,0 1,0 1,1 lift\n", "line 3: lift area 'c' has no lift line"},
        {std::string("layers 1\n") + kArea + "lift a stairs 0\n", "line 3: 'a' is no lift area"},
        {std::string("layers 1\n") + kArea + "zone z 0 a 0,0 1,0 1,1\n", "line 3: jump zone 'z' has no jump line"},
        {std::string("layers 1\n") + kArea + "area b 0 0,0 1,0 1,1\ndoor d building a 0,0 b 1,1\n",
         "line 4: side B of a building door is a building"},
        {std::string("layers 1\n") + kArea + "building inn\ndoor d gate a 0,0 inn 1,1\n",
         "line 4: only building doors lead into buildings"},
        {std::string("layers 1\n") + kArea + "door d 9 a 0,0 outside 1,1\n",
         "line 3: a door's kind is plain, gate, passage, building, house, lift-down, lift or lift-far"},
        {"layers 0\nbuilding inn\n", "line 2: a building needs a layer to lie on"},
        {std::string("layers 1\n") + kArea + "sight s 0,0,0,1 1,0,0,1\n", "line 3: a sight obstacle needs 3 corners or more"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        // A new level for each row, so that names taken by a refused source cannot clash with
        // those of the next.
        levelgen::Level level;
        std::string error;
        EXPECT_FALSE(levelgen::ReadLevelSource(row.source, level, error));
        EXPECT_EQ(error, row.error);
    }
}

TEST_F(LevelGenTest, TheDemoLevelsIdentifiersAreThoseTheReadersGive) {
    // At night, so that the lantern stays.
    VLFastFindGrid& grid = GenerateAndLoad(ReadText(zrtest::SourceTreePath(kDemo)), Options(4));
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(mLevel.ids.size(), 20u);
    for (const levelgen::LevelId& id : mLevel.ids) {
        SCOPED_TRACE(id.kind + " " + id.name);
        // A negative number in an identifier means that the object has none, so it must be tested
        // before the cast to uint16_t.
        const VLSector* sector = id.sector >= 0 ? grid.GetSectorById(static_cast<uint16_t>(id.sector)) : nullptr;
        if (id.kind == "door") {
            // Doors and jump gates stand in one list and id.index is the place in that list; the
            // cast shows whether the right kind stands there.
            const auto* door = dynamic_cast<VLDoor*>(grid.GetGates()[id.index]);
            ASSERT_NE(door, nullptr);
            // A door without a passage polygon took its id all the same.
            EXPECT_EQ(static_cast<const VLSector*>(door->mpDoorSector), sector);
            if (sector != nullptr) {
                EXPECT_EQ(sector->GetId(), id.sector);
                EXPECT_EQ(sector->meType, id.sectorType);
            }
        } else if (id.kind == "jump") {
            EXPECT_NE(dynamic_cast<VLGateJump*>(grid.GetGates()[id.index]), nullptr);
        } else if (id.kind == "sight") {
            // An obstacle has two numbers: its place in the grid's list and the number it carries
            // itself. The demo's loft-floor is obstacle 1 at index 0.
            EXPECT_EQ(grid.GetSightObstacles()[id.index]->mulNumber, static_cast<uint32_t>(id.number));
        }
        // Doors were dealt with above, where a missing sector is allowed; for the other objects a
        // sector type means that the sector must exist.
        if (id.sectorType != 0 && id.kind != "door") {
            ASSERT_NE(sector, nullptr);
            EXPECT_EQ(sector->GetId(), id.sector);
            EXPECT_EQ(sector->meType, id.sectorType);
            // The area outside the map has a sector but no layer, so there is nothing to compare
            // for it.
            if (id.layer >= 0) {
                EXPECT_EQ(sector->musLayer, id.layer);
            }
        }
        if (id.kind == "lift") {
            // A lift owns two sectors, the lift area and an associated one. For the demo's stairs
            // these are 5 and 10.
            const auto* lift = dynamic_cast<const VLSectorLift*>(sector);
            ASSERT_NE(lift, nullptr);
            EXPECT_EQ(lift->mpAssociated->GetId(), id.second);
            EXPECT_EQ(lift->mpAssociated->meType, id.secondType);
        }
        // An obstacle with a floor has a plane sector as its second number, as loft-floor has 9.
        // Without a floor the second number is negative.
        if (id.kind == "sight" && id.second >= 0) {
            const VLSector* plane = grid.GetSectorById(static_cast<uint16_t>(id.second));
            ASSERT_NE(plane, nullptr);
            EXPECT_EQ(plane->meType, id.secondType);
            EXPECT_EQ(static_cast<const VLSector*>(grid.GetSightObstacles()[id.index]->mpSectorPlane), plane);
        }
        // Every area's index in the path graph is its place among its layer's areas.
        if (const auto* area = dynamic_cast<const VLSectorMotionArea*>(sector); area != nullptr && id.layer >= 0 &&
                                                                             (id.kind == "area" || id.kind == "lift")) {
            // Checks the link both ways: the area's index must be the one converted from its
            // sector id, and the layer's entry at that index must point back to the same area.
            EXPECT_EQ(area->musAreaIndex, VLPathFinder::ConvertSector(area->GetId()));
            const KXArray<VLmotionArea*>& areas = *VLPathFinder::GetMoveLayers()[id.layer];
            ASSERT_LT(area->musAreaIndex, areas.GetSize());
            EXPECT_EQ(areas[area->musAreaIndex]->mpArea, area);
        }
    }
    // The counters stand where the generator says the next writers go on.
    // The patches' sectors come after the level's own, as the mission's generator counts them.
    EXPECT_EQ(gswTotalNumberOfSectors,
              mLevel.nextSector + levelgen::kPatchSectors * static_cast<uint32_t>(mLevel.records.patches.size()));
    // Obstacles and gates are counted on across files, so a mission written for this level starts
    // from these values. If they were off, its identifiers would not fit the loaded objects.
    EXPECT_EQ(gulTotalNumberOfSightObstacles, mLevel.nextObstacle);
    EXPECT_EQ(static_cast<uint32_t>(grid.GetGates().GetSize()), mLevel.gates);
    ASSERT_EQ(grid.GetLayer(0)->mMasks.musCount, 2);
    // Compares pointers: the mask must refer to the very obstacle in the grid, not to an equal
    // one.
    EXPECT_EQ(grid.GetLayer(0)->mMasks.mpObjects[Id("loft-rail").index]->marrayObstacles[0],
              grid.GetSightObstacles()[Id("loft-floor").index]);
}

TEST_F(LevelGenTest, APlayableCharactersWayThroughTheLockedGateIsFoundOnceUnlocked) {
    VLFastFindGrid& grid = GenerateAndLoad(ReadText(zrtest::SourceTreePath(kDemo)));
    levelmaptest::PC pc;
    VLSector* courtyard = grid.GetSectorById(static_cast<uint16_t>(Id("courtyard").sector));
    VLSector* garden = grid.GetSectorById(static_cast<uint16_t>(Id("garden").sector));
    auto* gate = dynamic_cast<VLDoor*>(grid.GetGates()[Id("garden-gate").index]);
    ASSERT_NE(gate, nullptr);
    KXList<VLGate*> way;
    // The garden gate is loaded locked for playable characters, so no way exists from the
    // courtyard to the garden.
    EXPECT_FALSE(grid.FindPathGates(way, &pc, {100, 600}, courtyard, 0, {800, 300}, garden, 0, false));
    // Lifts the lock for playable characters and changes nothing else, so the way found next is
    // due to this gate.
    gate->SetLockedPC(false);
    EXPECT_TRUE(grid.FindPathGates(way, &pc, {100, 600}, courtyard, 0, {800, 300}, garden, 0, false));
    ASSERT_EQ(way.GetSize(), 1);
    EXPECT_EQ(way[0], gate);
    // Up the stairs into the loft: through both lift doors.
    KXList<VLGate*> up;
    // The loft is on layer 1, so the search has to change layers. The gates are listed in walking
    // order, the foot of the stairs before the head.
    VLSector* loft = grid.GetSectorById(static_cast<uint16_t>(Id("loft").sector));
    EXPECT_TRUE(grid.FindPathGates(up, &pc, {100, 600}, courtyard, 0, {200, 200}, loft, 1, false));
    ASSERT_EQ(up.GetSize(), 2);
    EXPECT_EQ(up[0], grid.GetGates()[Id("stairs-foot").index]);
    EXPECT_EQ(up[1], grid.GetGates()[Id("stairs-head").index]);
}

TEST_F(LevelGenTest, TheDemoLevelLoadsThroughTheChecker) {
    const std::string source = zrtest::SourceTreePath(kDemo).string();
    ASSERT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "Thornbury.vlp", source}), 0);
    // Capturing starts after the generator has run, so the report holds the checker's output
    // alone. It is ended before the checks, so that their own messages are not swallowed.
    testing::internal::CaptureStdout();
    const int status = RunTool(levelgen::LevelCheckMain, {"levelcheck", "Thornbury.vlp", "--map", "16", "12", "--route",
                                                      "100,600,0", "800,300,0"});
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // The map size comes from the command line, which is why 16 x 12 appears here.
    EXPECT_NE(report.find("level: 2 layers, map 16 x 12 cells, ambiance 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("gates 5 (doors 4, jump gates 1), buildings 1, sizes 2\n"), std::string::npos) << report;
    // The checker's walker has the civilians' rights: the gate locked for the outlaws lets it by.
    EXPECT_NE(report.find("route from sector 0 to sector 3: 1 gates\n  gate 3: door of kind 3, sector 0 to sector 3\n"),
              std::string::npos)
        << report;
    // --map takes two numbers; with one of them missing the command line is refused with status 2.
    EXPECT_EQ(RunTool(levelgen::LevelCheckMain, {"levelcheck", "Thornbury.vlp", "--map", "16"}), 2);
}

TEST_F(LevelGenTest, TheDemoLevelCutByOneByteEndsInAFatalReport) {
    const std::string source = zrtest::SourceTreePath(kDemo).string();
    ASSERT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "whole.vlp", source}), 0);
    const std::vector<char> bytes = zrtest::ReadFileBytes("whole.vlp");
    // Writes all bytes but the last. The stream is a temporary and closes with the statement, so
    // the cut file is complete on disk before the checker opens it.
    std::ofstream("cut.vlp", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 1));
    // The fatal report ends the process, so the checker runs in a child process and its exit
    // status, 255, is what gets compared.
    EXPECT_EXIT(RunTool(levelgen::LevelCheckMain, {"levelcheck", "cut.vlp", "--map", "16", "12"}), testing::ExitedWithCode(255),
                "");
}

TEST_F(LevelGenTest, TheGeneratorWritesTheSameBytesEveryTimeAndPrintsItsIdentifiers) {
    const std::string source = zrtest::SourceTreePath(kDemo).string();
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "first.vlp", source, "--ids"}), 0);
    const std::string ids = testing::internal::GetCapturedStdout();
    // This run goes without --ids, so the comparison also shows that printing the identifiers does
    // not change the file.
    ASSERT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "second.vlp", source}), 0);
    // Equal bytes mean that nothing in the file depends on the run, such as memory that was not
    // set or an order that varies.
    EXPECT_EQ(zrtest::ReadFileBytes("first.vlp"), zrtest::ReadFileBytes("second.vlp"));
    EXPECT_NE(ids.find("area courtyard: sector 0 layer 0\n"), std::string::npos) << ids;
    // The associated sector is numbered well after the lift's own 5: the sources' areas and the
    // sectors made for them are not numbered side by side.
    EXPECT_NE(ids.find("lift stairs: sector 5 layer 1 associated sector 10\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("sight loft-floor: obstacle 1 index 0 layer 1 plane sector 9\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("door garden-gate: gate 3 sector 15\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("area outside: sector 6\n"), std::string::npos) << ids;
    // These are the first free numbers, which a mission takes up: its first gate becomes gate 5.
    EXPECT_NE(ids.find("next sector 19, next sight obstacle 3, gates 5\n"), std::string::npos) << ids;

    std::ofstream("bad.level") << "layers 1\narea a 0 0,0 1,0\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "bad.vlp", "bad.level"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "levelgen: bad.level: line 2: a polygon needs 3 points or more\n");
    // Without a source the command line itself is wrong, hence 2 and not 1.
    EXPECT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "only.vlp"}), 2);
}

// A level for the missions of the tests below.
const char* const kMissionLevel = R"(
layers 2
area yard 0 40,40 600,40 600,600 40,600
block well yard 280,380 340,380 340,440 280,440
area loft 1 100,100 400,100 400,300 100,300
building inn
)";

TEST_F(LevelGenTest, MissionSourceFaultsNameTheirLine) {
    // One level serves all rows. Reading a mission takes it as const, so a refused source cannot
    // change it for the next.
    const levelgen::Level level = Generate(kMissionLevel);
    // Lines are counted in the mission's text, not the level's. Names are checked for their kind
    // as well as for being there: 'well' exists but is a block, so it serves neither as a mask nor
    // as an area. The level has layers 0 and 1, so "yard@3" is out of range, and a path with one
    // waypoint can start at 0 but not at 1.
    const struct {
        std::string source;
        std::string error;
    } rows[] = {
        {"patch p 0 fire day 1,1\n", "line 1: a patch has a trigger area"},
        {"patch p 0 fire day 1,1 trigger 0,0 9,0 9,9 on well\n",
         "line 1: 'well' names a block, not a mask"},
        {"patch p 0 fire day 1,1 trigger 0,0 9,0 9,9 doors inn\n", "line 1: 'inn' names a building, not a door"},
        {"patrol p\nwaypoint yard 1,1 cart direction both branch 10 hop\n", "line 2: unknown cart command: hop"},
        {"cart c lane 0,0 9,0 9,9\n", "line 1: no patrol path named 'lane' above"},
        {"patrol p\ncart c p 0,0 9,0 9,9\n", "line 2: a cart's patrol path has waypoints above it"},
        {"patrol p\nwaypoint yard 1,1\ncart c p 0,0 9,0 9,9 start 1\n", "line 3: not a number in range: '1'"},
        {"cartpart wagon day 0,0\n", "line 1: a 'cartpart' line follows its 'cart' line"},
        {"patrol p\nwaypoint yard 1,1\ncart c p 0,0 9,0 9,9\ncartsight 0,0,0,1 1,0,0,1\n",
         "line 4: a sight obstacle has 3 corners or more"},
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
        {"waypoint yard 1,1\n", "line 1: a waypoint follows its 'patrol' line"},
        {"patrol p\nwaypoint yard 1,1 commands 1 script Round\n",
         "line 2: a waypoint has patrol commands, a patrol macro, cart commands or a script, one of them"},
        {"patrol p\nwaypoint yard 1,1 commands 256\n", "line 2: not a number in range: '256'"},
        {"patrol p\nwaypoint yard 1,1 macro direction both branch 100 turn 16\n", "line 2: a direction is 0 to 15"},
        {"patrol p\nwaypoint yard 1,1 macro direction both branch 100 fly\n", "line 2: unknown waypoint command: fly"},
        {"patrol p\nwaypoint well 1,1\n", "line 2: 'well' names a block of the level, not an area"},
        {"patrol p\n" + [] {
             std::string lines;
             for (int i = 0; i < 257; ++i) lines += "waypoint yard 1,1\n";
             return lines;
         }(),
         "line 258: a patrol path holds at most 256 waypoints"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        // A fresh mission for each row, since names given before a fault would otherwise count as
        // taken.
        levelgen::Mission mission;
        std::string error;
        EXPECT_FALSE(levelgen::ReadMissionSource(row.source, level, mission, error));
        EXPECT_EQ(error, row.error);
    }
    // A macro is the assembler's block.
    {
        levelgen::Mission mission;
        std::string error;
        ASSERT_TRUE(levelgen::ReadMissionSource("patrol p\nwaypoint yard 1,1 macro direction both branch 100 wait 5 post\n",
                                                level, mission, error))
            << error;
        // The same words go through the assembler directly, so the test holds no copy of the
        // block's bytes and follows the assembler if its format changes.
        const std::vector<uint8_t> block =
            waypointmacro::AssembleWords({"direction", "both", "branch", "100", "wait", "5", "post"});
        const std::string& data = mission.records.paths.back().waypoints.back().data;
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), block);
        // The data string holds either raw commands or the name of a script class; this flag is
        // what tells a reader which.
        EXPECT_FALSE(mission.records.paths.back().waypoints.back().script);
    }
    levelgen::Level withPatch;
    std::string error;
    // A level source takes patches and animations too. The trigger here has two points, and in the
    // next source the mask runs from x 5 back to x 1.
    EXPECT_FALSE(levelgen::ReadLevelSource("layers 1\npatch p 0 fire day 1,1 trigger 0,0 9,0\n", withPatch, error));
    EXPECT_EQ(error, "line 2: 'trigger' takes a polygon of 3 points or more");
    EXPECT_FALSE(levelgen::ReadLevelSource("layers 1\nanimation a fire day 1,1 mask 5,5 1,1\n", withPatch, error));
    EXPECT_EQ(error, "line 2: an animation's mask goes left to right");
}

TEST_F(LevelGenTest, PatrolPathsAreWrittenAsTheHikingGuideReadsThem) {
    mLevel = Generate(kMissionLevel);
    // Leaves level.vlp on disk, which the loader opens below together with the mission. The
    // mission is read against the same mLevel, so the sector ids in both files agree.
    Write(mLevel.records);
    levelgen::Mission mission;
    std::string error;
    ASSERT_TRUE(levelgen::ReadMissionSource("patrol round\n"
                                            "waypoint yard 100,120 commands 3 0 255\n"
                                            "waypoint loft 150,160\n"
                                            "waypoint outside -20,700 script Round\n"
                                            "patrol empty\n"
                                            "patrol short\n"
                                            "waypoint yard@1 5,6\n",
                                            mLevel, mission, error))
        << error;
    ASSERT_TRUE(levelrecords::WriteMission("mission.vlm", mission.records, error)) << error;
    // The path without waypoints still takes number 1, so the one after it is 2. Leaving it out
    // would shift the paths that other records name by number.
    EXPECT_EQ(mission.Find("short")->index, 2);
    EXPECT_NE(levelgen::FormatMissionIds(mission).find("patrol empty: path 1\n"), std::string::npos);

    // Scripts are switched off while the files load, because the third waypoint names a script
    // class and this test supplies none. The null after the load takes the replacement away again.
    Toolbox::SetScriptsSwitch([] { return false; });
    // The loader is kept in the fixture, since the guide and the grid used below are references
    // into it.
    mpLoader = std::make_unique<ProtoLevelLoader>(Options());
    mpLoader->Load("level.vlp", "mission.vlm");
    Toolbox::SetScriptsSwitch(nullptr);
    const VLHikingGuide& guide = mpLoader->GetHikingGuide();
    ASSERT_EQ(guide.GetPathCount(), 3);
    ASSERT_EQ(guide.GetPath(0)->GetSize(), 3);
    EXPECT_EQ(guide.GetPath(1)->GetSize(), 0);
    const VLFastFindGrid& grid = mpLoader->GetGrid();
    const struct {
        int path, index;
        int16_t x, y;
        const char* area;
        // Usually the layer of the waypoint's area, but "yard@1" sets it apart: the yard is on
        // layer 0 and that waypoint on layer 1.
        uint16_t layer;
        bool script;
        // The commands 3 0 255 are expected as three bytes. The length is given with the literal
        // because the second byte is zero and would otherwise end the string after one character.
        std::string data;
    } rows[] = {
        {0, 0, 100, 120, "yard", 0, false, std::string("\x03\x00\xFF", 3)},
        {0, 1, 150, 160, "loft", 1, false, ""},
        {0, 2, -20, 700, "outside", 0, true, "Round"},
        {2, 0, 5, 6, "yard", 1, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.path) + "/" + std::to_string(row.index));
        // GetPath gives a pointer to a list of waypoint pointers, hence the two dereferences
        // around the index.
        const VLWaypoint& waypoint = *(*guide.GetPath(static_cast<uint16_t>(row.path)))[row.index];
        EXPECT_EQ(waypoint.msX, row.x);
        EXPECT_EQ(waypoint.msY, row.y);
        EXPECT_EQ(waypoint.mpSector, grid.GetSectorById(static_cast<uint16_t>(Id(row.area).sector)));
        // Without this check the comparison above would also pass if neither side had found a
        // sector.
        EXPECT_NE(waypoint.mpSector, nullptr);
        EXPECT_EQ(waypoint.musLayer, row.layer);
        EXPECT_EQ(waypoint.mbIsScript, row.script);
        EXPECT_EQ(waypoint.musDataLength, row.data.size());
        // Takes the class name or the command bytes, as the flag says, and brings both to a string
        // so that one column serves for either.
        EXPECT_EQ(row.script ? waypoint.mpcScriptClass : std::string(waypoint.mpucCommands.begin(), waypoint.mpucCommands.end()),
                  row.data);
    }
    // 3 waypoints on the first path, none on the second and 1 on the third make 4.
    EXPECT_NE(levelgen::FormatLevelCounts(mpLoader->GetGrid()).find("patrol paths 3 (waypoints 4)\n"), std::string::npos);
}

// The level's scenery animations ("FLIM") and patches ("TUPO"), a mission's patch ("POUF") and a
// cart's waypoint macro, read back by the game's readers.
TEST_F(LevelGenTest, AnimationsPatchesAndCartMacrosAreWrittenAsTheReadersReadThem) {
    // The patch's 'on' list names a mask and an obstacle together; the generator sorts them by
    // kind, which the checks on bridge's lists show. The mask roof and the polygon after off-block
    // are there to be told apart from them.
    mLevel = Generate(R"(
layers 1
area yard 0 40,40 600,40 600,600 40,600
sight wall 300,100,0,40 350,100,0,40 350,150,0,40
mask roof 0 100,420 120,60 character 100,480 220,480
mask eaves 0 300,420 120,60 character 300,480 420,480
door gate gate yard 590,400 outside 650,400 passage 600,380 640,380 640,420 600,420
patch bridge 0 bridge day 400,400 trigger 380,380 420,380 420,420 on eaves wall off-block 390,390 410,390 410,410 doors gate restore shown-on
animation mill mill day 200,300 height 5 always mask 190,310 230,305
animation fire fire night 50,60 untinted inactive
)");
    Write(mLevel.records);
    levelgen::Mission mission;
    // The mission's patch comes after the level's in the grid's list and in the element list,
    // although it is read from another file.
    std::string error;
    ASSERT_TRUE(levelgen::ReadMissionSource("patch sluice 0 sluice day 100,100 trigger 90,90 110,90 110,110 unusable\n"
                                            "patrol cartway\n"
                                            "waypoint yard 100,100 cart direction both branch 100 speed 3\n",
                                            mLevel, mission, error))
        << error;
    ASSERT_TRUE(levelrecords::WriteMission("mission.vlm", mission.records, error)) << error;

    // A static switch, so it must be set before the load makes its sprites. The names and profiles
    // compared below come from the records that the sprites then read.
    zrtest::ScriptedSprite::sbReadSceneryRecords = true;
    // Patches make their elements through this pointer. It has to be set before the load and is
    // put back right after it, so that later tests do not meet it.
    VLPatchElementInterface::mpFactory = &VLElementFX::MakeForPatch;
    Toolbox::SetScriptsSwitch([] { return false; });
    ProtoLevelLoader::Options options = Options();
    // The loader has to be told to make the level's animations; mill and fire below are those
    // elements.
    options.sceneryAnimations = true;
    mpLoader = std::make_unique<ProtoLevelLoader>(options);
    mpLoader->Load("level.vlp", "mission.vlm");
    Toolbox::SetScriptsSwitch(nullptr);
    VLPatchElementInterface::ResetFactory();

    // The elements: the level's patch's, the two animations, the mission's patch's.
    const KXList<VLElement*>& elements = mpLoader->GetElements();
    ASSERT_EQ(elements.GetSize(), 4);
    std::vector<const VLElementFX*> fx;
    for (int32_t i = 0; i < elements.GetSize(); ++i) fx.push_back(dynamic_cast<const VLElementFX*>(elements[i]));
    // The casts are checked in a loop of their own, so that fx can be used below without testing
    // for null.
    for (const VLElementFX* element : fx) ASSERT_NE(element, nullptr);
    const auto& mill = *fx[1];
    EXPECT_EQ(zrtest::ScriptedSprite::Of(mill).mstrName, "mill");
    EXPECT_EQ(mill.mpSprite->mpointMap, KXGeoPoint2D(200.0f, 300.0f));
    // The height goes into z alone; the point on the map stays at 200,300.
    EXPECT_EQ(mill.mpSprite->mvPosition3D.z, 5.0f);
    EXPECT_TRUE(mill.mbAlwaysShown);
    // Tinting is on unless the source says "untinted", as it does for the fire.
    EXPECT_TRUE(mill.mbShadowTint);
    ASSERT_EQ(mill.mpolyMask.Size(), 2u);
    // The mask's points have the y values 310 and 305. Its top is the smaller one, 305, as y grows
    // downwards on the map.
    EXPECT_EQ(mill.mfMaskTop, 305.0f);
    const auto& fire = *fx[2];
    EXPECT_EQ(zrtest::ScriptedSprite::Of(fire).mstrProfile, "night");
    EXPECT_FALSE(fire.mbShadowTint);
    EXPECT_FALSE(fire.mbActive);

    VLFastFindGrid& grid = mpLoader->GetGrid();
    ASSERT_EQ(grid.GetPatches().GetSize(), 2);
    const VLPatch& bridge = *grid.GetPatches()[0];
    // The patch must hold the same element object that stands in the loader's list, not a second
    // one.
    EXPECT_EQ(bridge.mpElement->GetElement(), fx[0]);
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*fx[0]).mstrName, "bridge");
    ASSERT_EQ(bridge.mlistMasksOn.GetSize(), 1);
    // The first point of the character line identifies the mask: eaves starts at 300,480, while
    // roof would give 100,480.
    EXPECT_EQ(bridge.mlistMasksOn[0]->mCharacterLine.Get(0), KXGeoPoint2D(300.0f, 480.0f));  // eaves
    ASSERT_EQ(bridge.mlistObstaclesOn.GetSize(), 1);
    // The off-block polygon does not count as a sight obstacle, so this list stays empty.
    EXPECT_EQ(bridge.mlistObstaclesOff.GetSize(), 0);
    ASSERT_EQ(bridge.marrayDoors.GetSize(), 1);
    EXPECT_EQ(static_cast<const VLGate*>(bridge.marrayDoors[0]), grid.GetGates()[Id("gate").index]);
    EXPECT_TRUE(bridge.mbBackgroundRestoration);
    EXPECT_TRUE(bridge.mbElementWhenOn);
    // "shown-on" sets the flag for the on state and leaves the one for the off state clear.
    EXPECT_FALSE(bridge.mbElementWhenOff);
    EXPECT_TRUE(bridge.mbUsable);
    const VLPatch& sluice = *grid.GetPatches()[1];
    EXPECT_EQ(sluice.mpElement->GetElement(), fx[3]);
    EXPECT_FALSE(sluice.mbUsable);

    // The cart's commands reach the waypoint as the assembler made them, byte for byte.
    const VLWaypoint& waypoint = *(*mpLoader->GetHikingGuide().GetPath(0))[0];
    const std::vector<uint8_t> macro = cartmacro::AssembleWords({"direction", "both", "branch", "100", "speed", "3"});
    EXPECT_EQ(waypoint.mpucCommands, macro);
}

// A mission's cart ("TING", after "RAIL") read by the cart itself, its footprint's sector id and
// its obstacle's number those the generator gives.
TEST_F(LevelGenTest, CartsAreWrittenAsTheCartReadsThem) {
    mLevel = Generate(kMissionLevel);
    Write(mLevel.records);
    levelgen::Mission mission;
    std::string error;
    // Path "lane" has to be given before the cart that runs on it, and the cartpart and cartsight
    // lines belong to the cart above them. The script zone takes a sector too, so the cart's
    // footprint is not the first one the mission numbers.
    ASSERT_TRUE(levelgen::ReadMissionSource("scriptzone pond yard 50,50 90,50 90,90\n"
                                            "patrol lane\n"
                                            "waypoint yard 100,100\n"
                                            "waypoint yard 300,100 cart direction both branch 100 speed 4\n"
                                            "cart wagon lane -20,-20 20,-20 20,20 -20,20 start 1 clickable 5,5\n"
                                            "cartpart wagon day 3,-2 height 2\n"
                                            "cartsight -10,-10,0,20 10,-10,0,20 10,10,0,20 soft\n",
                                            mLevel, mission, error))
        << error;
    ASSERT_TRUE(levelrecords::WriteMission("mission.vlm", mission.records, error)) << error;
    Toolbox::SetScriptsSwitch([] { return false; });
    // The whole level is loaded first because the cart, read on its own below, needs a grid to
    // work in.
    mpLoader = std::make_unique<ProtoLevelLoader>(Options());
    mpLoader->Load("level.vlp", "mission.vlm");
    Toolbox::SetScriptsSwitch(nullptr);

    zrtest::ScriptedSprite::sbReadSceneryRecords = true;
    // A global pointer into the loader's grid, so it must be set before the cart is read and
    // mpLoader must stay alive while the cart is in use.
    VLElementLinks::mCurrent.mpGrid = &mpLoader->GetGrid();
    KXFile file("mission.vlm", KXFile::ModeRead);
    // The mission file is opened a second time and walked by hand: into the DUTY chunk, then past
    // its inner chunks until TING comes up. The assertion in the loop ends the test if a chunk
    // cannot be skipped, so a file without TING does not keep it running.
    Toolbox::ChunkStart(file, "DUTY", 2);
    while (Toolbox::GetNextChunk(file) != "TING") ASSERT_EQ(Toolbox::SkipChunk(file), KXFile::NoError);
    Toolbox::ChunkStart(file, "TING", 3);
    // The chunk begins with a 16-bit count, which has to be taken off the stream before the first
    // cart's record.
    uint16_t count = 0;
    file.Serialize(&count, 2);
    ASSERT_EQ(count, 1);
    VLElementMobile cart;
    cart.InitializeFromMissionStream(file);
    Toolbox::ChunkEnd(file);
    const levelgen::LevelId& id = *mission.Find("wagon");
    EXPECT_EQ(cart.mSector.GetId(), id.sector);
    // The cart's footprint took the last sector number, so the next free one follows it directly.
    EXPECT_EQ(id.sector + 1, static_cast<int32_t>(mission.nextSector));
    ASSERT_EQ(cart.marrayObstacles.GetSize(), 1);
    EXPECT_EQ(static_cast<int32_t>(cart.marrayObstacles[0]->mulNumber), id.number);
    // The obstacle was given as "soft", so it must not have the solid type.
    EXPECT_FALSE(cart.marrayObstacles[0]->IsOfType(VLsightObstacleTypeSolid));
    // "start 1" puts the cart on the second waypoint, 300,100. The points of the cart's own lines
    // are offsets from there.
    EXPECT_EQ(cart.mpSprite->mpointMap, KXGeoPoint2D(300.0f, 100.0f));
    // The footprint runs from -20 to 20 both ways: 300 - 20 is 280, 300 + 20 is 320, and 100 gives
    // 80 and 120.
    EXPECT_EQ(cart.mSector.mbox, KXGeoBoundingBox2D(280.0f, 80.0f, 320.0f, 120.0f));
    ASSERT_EQ(cart.marrayParts.GetSize(), 1);
    // The part's offset 3,-2 gives 303,98. Its height of 2 is not worked into the map point.
    EXPECT_EQ(cart.marrayParts[0]->mpSprite->mpointMap, KXGeoPoint2D(303.0f, 98.0f));
    EXPECT_TRUE(cart.mbStopped);
    // "clickable 5,5" is an offset as well: 300 + 5 and 100 + 5.
    EXPECT_EQ(cart.mptAnchor, KXGeoPoint2D(305.0f, 105.0f));
    EXPECT_EQ(cart.mfSpeed, 4.0f);  // the start waypoint's macro ran
    // The cart stands on waypoint 1, the end of a path of two, and the path has already gone on to
    // waypoint 0.
    EXPECT_EQ(cart.mpPath->GetCurrentWaypointIndex(), 0);
    // The part was made while the cart was read and is freed here by hand, after its last use; the
    // cart itself is a local object.
    delete cart.marrayParts[0];
}

TEST_F(LevelGenTest, TheDemoMissionIsWrittenTheSameEveryTimeAndLoadsThroughTheChecker) {
    const std::string level = zrtest::SourceTreePath("demo/levels/thornbury.level").string();
    const std::string source = zrtest::SourceTreePath("demo/levels/thornbury.mission").string();
    ASSERT_EQ(RunTool(levelgen::LevelGenMain, {"levelgen", "Thornbury.vlp", level}), 0);
    testing::internal::CaptureStdout();
    // The generator gets the level's text and not the binary file, since names such as those of
    // areas are in the text.
    ASSERT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "first.vlm", source, "--level", level, "--ids"}), 0);
    const std::string ids = testing::internal::GetCapturedStdout();
    ASSERT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "Thornbury.vlm", source, "--level", level}), 0);
    // One run printed the identifiers and the other did not; the files must be equal all the same.
    EXPECT_EQ(zrtest::ReadFileBytes("first.vlm"), zrtest::ReadFileBytes("Thornbury.vlm"));
    // After the level's 19 sectors, its patch's 6 and its 5 gates.
    EXPECT_NE(ids.find("reinforcement east-road: gate 5 sector 3 layer 0\n"), std::string::npos) << ids;
    // 19 sectors of the level and 6 of its patch take the numbers 0 to 24, so the mission's first
    // sector is 25.
    EXPECT_NE(ids.find("archery loft-archers: index 0 sector 25 layer 1\n"), std::string::npos) << ids;
    // Script points and script zones share one count of locations, points first, which is why the
    // zone below can be location 3 when the mission has just two points.
    EXPECT_NE(ids.find("point stairs-top: location 1 layer 1\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("scriptzone garden-beds: location 3 sector 27 layer 0\n"), std::string::npos) << ids;
    // The cart's footprint after the zones; creation ids after the masters (1 to 30) and the
    // level's patch and two animations: the targets, the character to rescue, the soldiers, the
    // civilians, the scrolls, the bonuses (chunk order), the cart and its part.
    EXPECT_NE(ids.find("cart wagon: index 0 sector 29 creation 54\n"), std::string::npos) << ids;
    // The first 30 ids belong to the masters and the next three to the patch and the two
    // animations, 31 to 33, so the first target is 34. From there the ids run on without a gap,
    // kind after kind.
    EXPECT_NE(ids.find("target bell-rope: index 0 layer 0 creation 34\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("target stocks: index 1 layer 0 creation 35\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("rescue piers-in-the-stocks: index 0 layer 0 creation 36\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("soldier gate-guard: index 0 layer 0 creation 37\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("soldier round-sergeant: index 3 layer 0 creation 40\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("soldier inn-footman: index 4 layer 0 creation 41\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("civilian farmer: index 0 layer 0 creation 42\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("civilian innkeeper: index 4 layer 0 creation 46\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("scroll wife-letter: index 2 layer 0 creation 49\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("bonus well-arrows: index 0 layer 0 creation 50\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("bonus inn-clover: index 3 layer 0 creation 53\n"), std::string::npos) << ids;
    // The cart has sector 29, so 30 is free. It has creation id 54 and its part 55, so 56 comes
    // next.
    EXPECT_NE(ids.find("next sector 30, gates 6, next creation 56\n"), std::string::npos) << ids;

    testing::internal::CaptureStdout();
    const int status = RunTool(levelgen::LevelCheckMain,
                               {"levelcheck", "Thornbury.vlp", "--mission", "Thornbury.vlm", "--map", "16", "12"});
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    // The reinforcement's gate is added to the level's four doors and one jump gate.
    EXPECT_NE(report.find("gates 6 (doors 5, jump gates 1)"), std::string::npos) << report;
    // The well's lid, its scenery element read on the checker's own sprites.
    EXPECT_NE(report.find("patches 1, reinforcement doors 1, locations 5 (script points 2, script zones 3)\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("patrol paths 4 (waypoints 10)\n"), std::string::npos) << report;
    EXPECT_NE(ids.find("patrol yard-round: path 0\n"), std::string::npos) << ids;
    // "--levels" is no option, which makes it a wrong command line, status 2. A level file that
    // cannot be read is a failed run, status 1.
    EXPECT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "x.vlm", source, "--levels", level}), 2);
    EXPECT_EQ(RunTool(levelgen::MissionGenMain, {"levelgen", "x.vlm", source, "--level", "missing.level"}), 1);
}

}  // namespace

namespace {

TEST_F(LevelGenTest, ObjectRecordsTakeTheLevelsAreasFloorsAndClasses) {
    // Adds two sight obstacles to the shared level, one plain and one that is the floor of the
    // loft, so that objects can be put "on" them.
    const levelgen::Level level = Generate(std::string(kMissionLevel) +
                                           "sight wall 500,500,0,40 560,500,0,40 560,560,0,40\n"
                                           "sight deck 100,100,0,20 400,100,0,20 400,300,0,20 100,300,0,20 floor loft\n");
    levelgen::Mission mission;
    std::string error;
    ASSERT_TRUE(levelgen::ReadMissionSource("bonus gold ransom 3 yard 120,130 4\n"
                                            "bonus crown crown 1 loft 200,200 0 on deck\n"
                                            "scroll note outside 300,20 9 absent 0 2 shown script Note\n"
                                            "target lever yard 60,70 2 57 lever \"Lever 01\" 0x214 height 15 "
                                            "map 62,90 on wall mask 50,80 70,75 tint script Lever\n",
                                            level, mission, error))
        << error;
    ASSERT_EQ(mission.bonuses.size(), 2u);
    // The kind is written as a number; the source's word ransom becomes 9 and crown becomes 14.
    EXPECT_EQ(mission.bonuses[0].kind, 9);
    EXPECT_EQ(mission.bonuses[0].quantity, 3);
    EXPECT_EQ(mission.bonuses[0].x, 120);
    EXPECT_EQ(mission.bonuses[0].direction, 4u);
    EXPECT_EQ(mission.bonuses[0].sector, level.Find("yard")->sector);
    // 0xFFFF stands for no obstacle: this bonus has no "on" and lies on the ground of its area.
    EXPECT_EQ(mission.bonuses[0].obstacle, 0xFFFF);
    EXPECT_EQ(mission.bonuses[1].kind, 14);
    EXPECT_EQ(mission.bonuses[1].layer, 1);
    // The record refers to the obstacle by its place in the grid's list, not by the number the
    // obstacle carries.
    EXPECT_EQ(mission.bonuses[1].obstacle, level.Find("deck")->index);
    ASSERT_EQ(mission.scrolls.size(), 1u);
    const levelrecords::ScrollRecord& scroll = mission.scrolls[0];
    // Outside the level's areas there is no sector to name, and 0xFFFF is written instead.
    EXPECT_EQ(scroll.sector, 0xFFFF);
    EXPECT_EQ(scroll.facing, 9u);
    // The scroll is present unless told otherwise: "absent 0 2" clears the first and the third
    // entry and leaves the second set.
    EXPECT_FALSE(scroll.present[0]);
    EXPECT_TRUE(scroll.present[1]);
    EXPECT_FALSE(scroll.present[2]);
    EXPECT_TRUE(scroll.shown);
    EXPECT_FALSE(scroll.alternativeLook);
    EXPECT_EQ(scroll.script, "Note");
    ASSERT_EQ(mission.targets.size(), 1u);
    const levelrecords::TargetRecord& target = mission.targets[0];
    EXPECT_EQ(target.animation, 57u);
    EXPECT_EQ(target.scriptName, "lever");
    // The quotes in the source keep the blank inside one word; they are not part of the name.
    EXPECT_EQ(target.profileName, "Lever 01");
    EXPECT_EQ(target.filter, 0x214u);
    EXPECT_EQ(target.z, 15);
    // "map" gives a map point of its own, 62,90, beside the target's position of 60,70.
    EXPECT_EQ(target.mapX, 62);
    EXPECT_EQ(target.mapY, 90);
    EXPECT_EQ(target.obstacle, level.Find("wall")->index);
    EXPECT_EQ(target.mask.size(), 2u);
    EXPECT_TRUE(target.shadowTint);
    EXPECT_EQ(target.script, "Lever");
    EXPECT_EQ(mission.Find("lever")->index, 0);

    // The yard exists but is an area, so asking for it as an obstacle reports it as not found. A
    // filter may be written in hexadecimal: 0x214 was accepted above, while 0x800 is beyond the
    // range.
    const struct {
        const char* source;
        const char* error;
    } faults[] = {
        {"bonus b gems 1 yard 1,1 0\n", "line 1: unknown bonus kind 'gems'"},
        {"bonus b shield 6 yard 1,1 0\n", "line 1: not a number in range: '6'"},
        {"bonus b apples 2 yard 1,1 0 on yard\n", "line 1: the level has no sight obstacle named 'yard'"},
        {"scroll s yard 1,1 0 absent 3\n", "line 1: not a number in range: '3'"},
        {"target t yard 1,1 0 57 lever Lever 0x800\n", "line 1: not a number in range: '0x800'"},
        {"target t yard 1,1 0 57 lever Lever 1 mask 5,5 4,4\n", "line 1: a mask's x increases"},
    };
    for (const auto& fault : faults) {
        // A separate mission, so the names read above cannot cause a fault of their own.
        levelgen::Mission failed;
        EXPECT_FALSE(levelgen::ReadMissionSource(fault.source, level, failed, error)) << fault.source;
        EXPECT_EQ(error, fault.error) << fault.source;
    }
}

}  // namespace

namespace {

TEST_F(LevelGenTest, CiviliansAreWrittenAfterTheSoldiersWithABeggarsScrollGroups) {
    const levelgen::Level level = Generate(kMissionLevel);
    levelgen::Mission mission;
    std::string error;
    // The scrolls stand above the beggar because his line refers to them, and a scroll must be
    // known by then. The civilians are numbered after the soldier for their kind, not for their
    // place in the text.
    ASSERT_TRUE(levelgen::ReadMissionSource("patrol round\nwaypoint yard 100,100\nwaypoint yard 200,100\n"
                                            "scroll note yard 300,300 0\nscroll letter yard 320,300 0\n"
                                            "soldier guard yard 120,140 4 2\n"
                                            "civilian farmer yard 150,160 12 0 action 3 material 2 money 30 route round "
                                            "script Farmer\n"
                                            "civilian beggar yard 180,160 4 4 scrolls letter,note - note\n"
                                            "civilian poor yard 200,160 4 4 beggar\n",
                                            level, mission, error))
        << error;
    ASSERT_EQ(mission.civilians.size(), 3u);
    const levelrecords::CivilianRecord& farmer = mission.civilians[0];
    EXPECT_EQ(farmer.x, 150);
    EXPECT_EQ(farmer.facing, 12u);
    EXPECT_EQ(farmer.initialAction, 3u);
    EXPECT_EQ(farmer.material, 2u);
    EXPECT_EQ(farmer.money, 30u);
    EXPECT_EQ(farmer.route, 0);
    EXPECT_EQ(farmer.script, "Farmer");
    EXPECT_FALSE(farmer.beggar);
    const levelrecords::CivilianRecord& beggar = mission.civilians[1];
    EXPECT_TRUE(beggar.beggar);
    // A comma joins the scrolls of one group and a dash is an empty group. The letter is scroll 1
    // and the note scroll 0, so "letter,note - note" gives {1, 0}, {} and {0}. A scroll may be in
    // more than one group, and the order within a group is kept.
    EXPECT_EQ(beggar.scrollGroups,
              (std::vector<std::vector<uint16_t>>{{1, 0}, {}, {0}})) << "the scrolls' places among the mission's";
    // The word "beggar" makes a beggar without scrolls, where the farmer above is none at all.
    EXPECT_TRUE(mission.civilians[2].beggar);
    EXPECT_TRUE(mission.civilians[2].scrollGroups.empty());
    EXPECT_EQ(mission.Find("farmer")->creation, mission.Find("guard")->creation + 1);
    EXPECT_EQ(mission.Find("note")->creation, mission.Find("poor")->creation + 1) << "the scrolls after them";

    ASSERT_TRUE(levelrecords::WriteMission("civilians.vlm", mission.records, error)) << error;
    std::ifstream in("civilians.vlm", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The search for the record starts from the chunk's name, so that equal bytes earlier in the
    // file cannot be taken for it.
    const size_t oile = bytes.find("OILE");
    ASSERT_NE(oile, std::string::npos);
    EXPECT_LT(bytes.find("BORG"), oile);
    // The beggar's ten groups: 2 (1, 0), 0, 1 (0), then seven empty ones, then no script.
    const std::string groups("\x02\x00\x01\x00\x00\x00\x00\x00\x01\x00\x00\x00"
                             "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                             27);
    // The three groups take 6, 2 and 4 bytes, a 16-bit count with 16-bit places behind it. Seven
    // empty groups add 14 and the missing script 1, which makes 27. The length has to be given
    // because the bytes are full of zeros.
    EXPECT_NE(bytes.find(groups, oile), std::string::npos);

    // The second source lists the scroll eleven times, one group each, which is one more than a
    // beggar has room for.
    const struct {
        const char* source;
        const char* error;
    } faults[] = {
        {"civilian c yard 1,1 0 4 scrolls nothing\n", "line 1: no scroll named 'nothing' above"},
        {"scroll s yard 5,5 0\ncivilian c yard 1,1 0 4 scrolls s s s s s s s s s s s\n",
         "line 2: a beggar has at most ten scroll groups"},
    };
    for (const auto& fault : faults) {
        levelgen::Mission bad;
        EXPECT_FALSE(levelgen::ReadMissionSource(fault.source, level, bad, error));
        EXPECT_EQ(error, fault.error);
    }
}

TEST_F(LevelGenTest, SoldiersAreWrittenInTheActorChunkAfterTheCharactersToRescue) {
    const levelgen::Level level = Generate(std::string(kMissionLevel) +
                                           "sight deck 100,100,0,20 400,100,0,20 400,300,0,20 100,300,0,20 floor loft\n");
    levelgen::Mission mission;
    std::string error;
    // The sergeant's line uses nearly every option a soldier takes, and the guard's uses none, so
    // the guard shows the defaults. The guard, both paths and the deck must be known before the
    // sergeant refers to them.
    ASSERT_TRUE(levelgen::ReadMissionSource("patrol round\nwaypoint yard 100,100\nwaypoint yard 200,100\n"
                                            "patrol flight\nwaypoint yard 300,300\n"
                                            "rescue lady yard 300,320 0 3\n"
                                            "soldier guard yard 120,140 4 2\n"
                                            "soldier sergeant loft 200,210 8 5 action 159 material 3 on deck mission "
                                            "reserve 100 alcohol 40 money 30 subordinates guard route round "
                                            "alert flight script Sergeant\n",
                                            level, mission, error))
        << error;
    ASSERT_EQ(mission.soldiers.size(), 2u);
    const levelrecords::SoldierRecord& guard = mission.soldiers[0];
    EXPECT_EQ(guard.x, 120);
    EXPECT_EQ(guard.y, 140);
    EXPECT_EQ(guard.facing, 4u);
    EXPECT_EQ(guard.profile, 2u);
    EXPECT_EQ(guard.initialAction, 0u);
    EXPECT_FALSE(guard.missionFlag);
    // 0xFFFF means no path here, since 0 is a valid one: the sergeant's route is path 0.
    EXPECT_EQ(guard.route, 0xFFFF);
    EXPECT_EQ(guard.alertPath, 0xFFFF);
    EXPECT_TRUE(guard.subordinates.empty());
    const levelrecords::SoldierRecord& sergeant = mission.soldiers[1];
    EXPECT_EQ(sergeant.initialAction, 159u);
    EXPECT_EQ(sergeant.material, 3u);
    EXPECT_EQ(sergeant.layer, 1);
    EXPECT_EQ(sergeant.sector, level.Find("loft")->sector);
    EXPECT_EQ(sergeant.obstacle, level.Find("deck")->index);
    EXPECT_TRUE(sergeant.missionFlag);
    EXPECT_EQ(sergeant.reserveRank, 100u);
    EXPECT_EQ(sergeant.bloodAlcohol, 40u);
    EXPECT_EQ(sergeant.money, 30u);
    // Subordinates are kept as places among the mission's soldiers, and the guard is the first, 0.
    EXPECT_EQ(sergeant.subordinates, std::vector<uint16_t>{0});
    EXPECT_EQ(sergeant.route, 0);
    EXPECT_EQ(sergeant.alertPath, 1);
    EXPECT_EQ(sergeant.script, "Sergeant");
    // The soldiers also have to be in the records, because WriteMission is given those and not the
    // mission.
    EXPECT_EQ(mission.records.soldiers.size(), 2u);
    // Made after the characters to rescue, in file order.
    EXPECT_EQ(mission.Find("guard")->creation, mission.Find("lady")->creation + 1);
    // Creation ids follow the order in the file: the lady first, then the guard, then the
    // sergeant, two after her.
    EXPECT_EQ(mission.Find("sergeant")->creation, mission.Find("lady")->creation + 2);
    EXPECT_EQ(mission.Find("sergeant")->index, 1);
    EXPECT_NE(levelgen::FormatMissionIds(mission).find("soldier sergeant: index 1"), std::string::npos);

    ASSERT_TRUE(levelrecords::WriteMission("soldiers.vlm", mission.records, error)) << error;
    std::ifstream in("soldiers.vlm", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t borg = bytes.find("BORG");
    ASSERT_NE(borg, std::string::npos);
    // The characters to rescue are stored ahead of the soldiers, which is what gives them the
    // earlier creation ids.
    EXPECT_LT(bytes.find("TOTO"), borg);
    // The count of two soldiers, then the guard's position: 0x78 is 120 and 0x8C is 140, low byte
    // first.
    EXPECT_NE(bytes.find(std::string("\x02\x00", 2) + std::string("\x78\x00\x8C\x00", 4), borg), std::string::npos);
    // A script is a byte 1, a 16-bit length and the name without an ending zero: 1 + 2 + 8 is 11
    // bytes. The literal works because S is no hexadecimal digit; a name starting with A to F
    // would be drawn into the escape before it.
    EXPECT_NE(bytes.find(std::string("\x01\x08\x00Sergeant", 11), borg), std::string::npos);

    const struct {
        const char* source;
        const char* error;
    } faults[] = {
        {"soldier s yard 1,1 0 0 subordinates nobody\n", "line 1: no soldier named 'nobody' above"},
        {"soldier s yard 1,1 0 0 route nowhere\n", "line 1: no patrol path named 'nowhere' above"},
        {"soldier s yard 1,1 0 0 material 10\n", "line 1: not a number in range: '10'"},
    };
    for (const auto& fault : faults) {
        // The filled mission is used again here; the outcome and the message are the things
        // compared, and not its contents.
        EXPECT_FALSE(levelgen::ReadMissionSource(fault.source, level, mission, error)) << fault.source;
        EXPECT_EQ(error, fault.error);
    }
}

TEST_F(LevelGenTest, TenantsNameSoldiersDeclaredAnywhereAndAreWrittenAsTheirElementPlaces) {
    const levelgen::Level level = Generate(kMissionLevel);
    levelgen::Mission mission;
    std::string error;
    // The tenants line comes before the soldiers it names; the first element read from the files
    // stands at place 0 of the engine's element list.
    ASSERT_TRUE(levelgen::ReadMissionSource("tenants inn arrows soldiers cook sergeant\n"
                                            "rescue lady yard 300,320 0 3\n"
                                            "soldier guard yard 120,140 4 2\n"
                                            "soldier cook yard 130,140 4 2\n"
                                            "soldier sergeant yard 140,140 4 2\n",
                                            level, mission, error))
        << error;
    ASSERT_EQ(mission.records.tenants.size(), 1u);
    // A place is the creation id less the first id given to an element from the files. The lady
    // has place 0, the guard 1, the cook 2 and the sergeant 3.
    const uint32_t first = levelgen::kFirstFileCreationId;
    EXPECT_EQ(mission.records.tenants[0].elements,
              (std::vector<uint16_t>{static_cast<uint16_t>(mission.Find("cook")->creation - first),
                                     static_cast<uint16_t>(mission.Find("sergeant")->creation - first)}));
    EXPECT_EQ(mission.records.tenants[0].elements[0], 2) << "after the lady and the guard";
    // The word "arrows" in the source sets this flag, which follows the places in the file.
    EXPECT_EQ(mission.records.tenants[0].flag, 1);
    ASSERT_TRUE(levelrecords::WriteMission("tenants.vlm", mission.records, error)) << error;
    std::ifstream in("tenants.vlm", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t cave = bytes.find("CAVE");
    ASSERT_NE(cave, std::string::npos);
    // One building: two tenants, places 2 and 3, the arrows flag.
    EXPECT_NE(bytes.find(std::string("\x01\x00\x02\x00\x02\x00\x03\x00\x01", 9), cave), std::string::npos);

    // The tenants' names are looked up once the soldiers are known, so a missing name cannot be
    // reported as soon as its own line is read. The message is searched for its main part.
    EXPECT_FALSE(levelgen::ReadMissionSource("tenants inn soldiers nobody\n", level, mission, error));
    EXPECT_NE(error.find("no soldier named 'nobody' for the tenants"), std::string::npos) << error;
}

// Civilians live in houses too: named on the same line, written after the soldiers whatever the
// line's order, at their places after every soldier (the civilians' chunk follows the soldiers').
TEST_F(LevelGenTest, TenantsNameCiviliansAfterTheSoldiersAtTheirElementPlaces) {
    const levelgen::Level level = Generate(kMissionLevel);
    levelgen::Mission mission;
    std::string error;
    ASSERT_TRUE(levelgen::ReadMissionSource("civilian keeper yard 150,160 4 0\n"
                                            "tenants inn civilians keeper maid soldiers cook\n"
                                            "soldier guard yard 120,140 4 2\n"
                                            "soldier cook yard 130,140 4 2\n"
                                            "civilian maid yard 160,160 4 1\n",
                                            level, mission, error))
        << error;
    // One record for the inn holds both kinds of tenant, although the line lists them under
    // separate words.
    ASSERT_EQ(mission.records.tenants.size(), 1u);
    // The guard 0, the cook 1, the keeper 2, the maid 3.
    EXPECT_EQ(mission.records.tenants[0].elements, (std::vector<uint16_t>{1, 2, 3}));
    // The keeper is the first object in the source and still gets place 2, because both soldiers
    // are created before the first civilian.
    EXPECT_EQ(mission.Find("keeper")->creation - static_cast<int32_t>(levelgen::kFirstFileCreationId), 2);
    // Without the word "arrows" the flag stays 0.
    EXPECT_EQ(mission.records.tenants[0].flag, 0);
    ASSERT_TRUE(levelrecords::WriteMission("tenants.vlm", mission.records, error)) << error;
    std::ifstream in("tenants.vlm", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t cave = bytes.find("CAVE");
    ASSERT_NE(cave, std::string::npos);
    // One building: three tenants, places 1, 2 and 3, no arrows.
    EXPECT_NE(bytes.find(std::string("\x01\x00\x03\x00\x01\x00\x02\x00\x03\x00\x00", 11), cave), std::string::npos);

    // Each name must be of its own kind.
    const struct {
        const char* mpSource;
        // A part of the message, since the rows leave out where the fault lies.
        const char* mpError;
    } bad[] = {
        {"soldier cook yard 130,140 4 2\ntenants inn civilians cook\n", "no civilian named 'cook' for the tenants"},
        {"civilian maid yard 160,160 4 1\ntenants inn soldiers maid\n", "no soldier named 'maid' for the tenants"},
        {"tenants inn civilians\n", "'civilians' takes one word or more"},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.mpSource);
        EXPECT_FALSE(levelgen::ReadMissionSource(row.mpSource, level, mission, error));
        EXPECT_NE(error.find(row.mpError), std::string::npos) << error;
    }
}

TEST_F(LevelGenTest, CharactersToRescueAreWrittenInTheActorChunkAfterTheTargets) {
    const levelgen::Level level = Generate(std::string(kMissionLevel) +
                                           "sight deck 100,100,0,20 400,100,0,20 400,300,0,20 100,300,0,20 floor loft\n");
    levelgen::Mission mission;
    std::string error;
    // The monk carries the options and the lady none, so she shows the defaults. The target above
    // them takes the creation id just before the monk's.
    ASSERT_TRUE(levelgen::ReadMissionSource("target lever yard 60,70 2 57 lever Lever 1\n"
                                            "rescue monk loft 200,210 6 4 animation 134 material 2 on deck "
                                            "script Monk\n"
                                            "rescue lady yard 300,320 0 3\n",
                                            level, mission, error))
        << error;
    ASSERT_EQ(mission.rescues.size(), 2u);
    const levelrecords::RescueRecord& monk = mission.rescues[0];
    EXPECT_EQ(monk.x, 200);
    EXPECT_EQ(monk.y, 210);
    EXPECT_EQ(monk.facing, 6u);
    EXPECT_EQ(monk.profile, 4u);
    EXPECT_EQ(monk.animation, 134u);
    EXPECT_EQ(monk.material, 2u);
    EXPECT_EQ(monk.layer, 1);
    EXPECT_EQ(monk.sector, level.Find("loft")->sector);
    EXPECT_EQ(monk.obstacle, level.Find("deck")->index);
    EXPECT_EQ(monk.script, "Monk");
    // The lady's line names no animation, and the record then holds 3.
    EXPECT_EQ(mission.rescues[1].animation, 3u);
    EXPECT_EQ(mission.rescues[1].obstacle, levelrecords::kNoObstacle);
    EXPECT_EQ(mission.records.rescues.size(), 2u);
    // The characters are made right after the targets, before the scrolls and bonuses.
    EXPECT_EQ(mission.Find("monk")->creation, mission.Find("lever")->creation + 1);
    // The index counts the characters to rescue alone, so the target before them does not shift
    // it.
    EXPECT_EQ(mission.Find("lady")->index, 1);

    // The actor chunk holds "BOOM" then "TOTO" 2 with its count; each record is 30 bytes and the
    // script reference.
    ASSERT_TRUE(levelrecords::WriteMission("rescue.vlm", mission.records, error)) << error;
    std::ifstream in("rescue.vlm", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t toto = bytes.find("TOTO");
    ASSERT_NE(toto, std::string::npos);
    EXPECT_LT(bytes.find("BOOM"), toto);
    // The count of two, then the monk's position: 0xC8 is 200 and 0xD2 is 210, each as two bytes
    // with the low one first.
    EXPECT_NE(bytes.find(std::string("\x02\x00", 2) + std::string("\xC8\x00\xD2\x00", 4), toto), std::string::npos);
    // The script is a byte 1, the length 4 in two bytes and the four letters, 7 bytes together.
    EXPECT_NE(bytes.find(std::string("\x01\x04\x00Monk", 7), toto), std::string::npos);

    // The monk's animation 134 was accepted above; 300 is past the range and is refused with its
    // line.
    EXPECT_FALSE(levelgen::ReadMissionSource("rescue r yard 1,1 0 4 animation 300\n", level, mission, error));
    EXPECT_EQ(error, "line 1: not a number in range: '300'");
}

}  // namespace
