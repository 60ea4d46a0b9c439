// The level map's part of a save game: saved after play changed the level, loaded into the level
// rebuilt from its files, saved again byte for byte; the older block of early streams; and the
// pointer forms of sectors, lines and sight obstacles.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/orrinvale/levelmap/MissionFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"

namespace {

using levelmaptest::Human;
using levelmaptest::PC;


// Builds one small level with a gate patch, a trapdoor patch, a script zone and two people, and
// writes it to files, so that each test can build the same level several times. A test loads the
// level, lets Play change it, writes it with Save and hands the stream to Reload, which starts
// from the files again. What a test then finds in the grid beyond the files' state can only have
// come from the stream. The hero and the guard outlive a reload, because only SetUp makes them.
class VLGridSaveTest : public levelmaptest::MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // A gate with a switching animation in the yard, and a plain patch on the loft.
        levelrecords::Patch gate;
        gate.switchAnimation = true;
        gate.elementWhenOff = true;
        // The masks of off and on differ, so the two states of the gate are different in the level
        // and not just in a flag.
        gate.off.masks = {{0, 0}};
        gate.on.masks = {{0, 1}};
        gate.off.highlight = levelmaptest::SquareRecord(500, 300, 40);
        gate.on.highlight = levelmaptest::SquareRecord(500, 350, 40);
        gate.trigger = levelmaptest::SquareRecord(480, 280, 100);
        levelrecords::Patch trapdoor;
        trapdoor.on.obstacles = {1};
        trapdoor.on.blocking = levelmaptest::SquareRecord(150, 150, 30);
        trapdoor.trigger = levelmaptest::SquareRecord(140, 140, 50);
        trapdoor.layer = 1;
        mLevel = Generate(levelmaptest::kMissionLevel);
        // Set only after the level is generated, because the index comes from Id. Door() uses the
        // same index into GetGates(), so the patch and the tests mean the same door.
        gate.doors = {static_cast<uint16_t>(Id("gate").index)};
        // The order matters: Play and the tests take the gate as patch 0 and the trapdoor as patch
        // 1.
        mLevel.records.patches = {gate, trapdoor};
        // The patches were added to the records after Generate, so the files have to be written
        // here for a later load to see them.
        Write(mLevel.records);
        levelrecords::Mission mission;
        levelrecords::ScriptZone zone;
        zone.sector = levelmaptest::SquareRecord(60, 60, 100);
        zone.area = SectorOf("yard");
        // The only zone of the mission, which Zone() fetches as script object 0.
        mission.scriptZones = {zone};
        mission.reinforcements = {{{300, 200}, 12, 0, 0, SectorOf("yard"), 0}};
        WriteMission(mission);
        mpHero = std::make_unique<PC>();
        mpGuard = std::make_unique<Human>(20);
        // The engine's array gets plain pointers, while the fixture keeps ownership. Reload does
        // not make these two again, so the occupants in a stream are the same people when it is
        // saved and when it is loaded.
        mEngine.marrayElements.InsertLast(mpHero.get());
        mEngine.marrayElements.InsertLast(mpGuard.get());
    }

    // Changes the level as play does.
    void Play(VLFastFindGrid& grid) {
        VLPatch* gate = grid.GetPatches()[0];
        VLPatch* trapdoor = grid.GetPatches()[1];
        // The trapdoor has no switching animation, so one Apply is enough to turn it on.
        trapdoor->Apply();
        gate->Enter(mpHero.get());
        gate->Apply();
        // The end of the switching animation, done by hand: the flag is cleared and ApplyFinal
        // completes the change to on. The next Apply therefore starts a new switch, this time to
        // off, and the save catches the gate on and in the middle of switching.
        gate->mbSwitching = false;
        gate->ApplyFinal(false);
        gate->Apply();  // switching off
        // Locked only after both Apply calls, so neither of them meets a locked patch.
        gate->mbLocked = true;
        Door("gate", grid)->SetLockedCivilians(true);
        // The cast result is used at once, so the level must have a lift under the name "stairs",
        // just as the next line needs a building under "inn".
        dynamic_cast<VLSectorLift*>(grid.GetSectorById(SectorOf("stairs")))->SetOccupiedUpwards(mpGuard.get(), true);
        dynamic_cast<VLSectorBuilding*>(grid.GetSectorById(SectorOf("inn")))->Enter(mpGuard.get());
        Door("inn-door", grid)->mpDoorSector->mbActive = false;
        Zone(grid)->Enter(mpHero.get());
        VLPointScript place;
        place.x = 100;
        place.y = 50;
        place.musLayer = 1;
        // Both points share a place and a layer but differ in their radii and in the last
        // argument, so a test can tell them apart by the outer radius, 8 or 5.
        grid.AddStaticRepulsivePoint(&place, 2.0f, 8.0f, 0x1);
        grid.AddStaticRepulsivePoint(&place, 3.0f, 5.0f, 0x6);
    }
    VLDoor* Door(const std::string& name, VLFastFindGrid& grid) const {
        // Gives null when the gate at that index is not a VLDoor, and callers use the result
        // unchecked.
        return dynamic_cast<VLDoor*>(grid.GetGates()[Id(name).index]);
    }
    static VLSectorScript* Zone(VLFastFindGrid& grid) { return dynamic_cast<VLSectorScript*>(grid.GetScriptObjects()[0]); }

    // Saves the grid as the file; false when the grid answers false.
    static bool Save(VLFastFindGrid& grid, const char* name, uint32_t version = KXFile::CurrentStreamVersion) {
        KXFile file(name, KXFile::ModeWrite);
        // Must be set before Serialize, because the layout of the stream depends on the version.
        // Reload has to be given the same version as the save.
        file.SetStreamVersion(version);
        return grid.Serialize(file);
    }
    // The level and mission rebuilt from their files, then the save loaded into them.
    VLFastFindGrid& Reload(const char* name, uint32_t version = KXFile::CurrentStreamVersion) {
        // The old level goes before the new one is built. The tests do not touch the grid they
        // played on after this call, and new ones should not either.
        mpLoader.reset();
        VLFastFindGrid& grid = LoadMission();
        KXFile file(name, KXFile::ModeRead);
        file.SetStreamVersion(version);
        EXPECT_TRUE(grid.Serialize(file));
        // Serialize can answer true and still leave bytes behind when a block is skipped or read
        // too short, so the position is checked as well.
        EXPECT_EQ(file.Tell(), file.GetSize()) << "the whole stream read";
        return grid;
    }

    // Occupies the gate patch and the script zone in Play.
    std::unique_ptr<PC> mpHero;
    // Occupies the lift and the building in Play.
    std::unique_ptr<Human> mpGuard;
};

TEST_F(VLGridSaveTest, SaveLoadSaveIsByteIdenticalOnALevelRebuiltFromItsFiles) {
    VLFastFindGrid& played = LoadMission();
    Play(played);
    // Has to be saved before Reload, which drops the played level.
    ASSERT_TRUE(Save(played, "first.sav"));
    // Loading resets every patch first: the stream's state is played again from off.
    VLFastFindGrid& grid = Reload("first.sav");
    VLPatch* gate = grid.GetPatches()[0];
    VLPatch* trapdoor = grid.GetPatches()[1];
    EXPECT_TRUE(trapdoor->mbOn);
    EXPECT_TRUE(trapdoor->mlistSectorsOn[0]->mbActive);
    // On and switching together are right here: a patch that switches off stays on until its
    // animation has ended.
    EXPECT_TRUE(gate->mbOn);
    EXPECT_TRUE(gate->mbSwitching) << "its switch-off started again";
    EXPECT_TRUE(gate->mbLocked);
    EXPECT_EQ(gate->mlistOccupants.GetSize(), 1);
    EXPECT_FALSE(Door("gate", grid)->mRights.mbLockedVillains) << "the gate's doors have the rights of on";
    // Play set this lock on the door after the patch had already been applied, so playing the
    // patch again during the load must not wipe it out.
    EXPECT_TRUE(Door("gate", grid)->mRights.mbLockedCivilians);
    EXPECT_EQ(dynamic_cast<VLSectorLift*>(grid.GetSectorById(SectorOf("stairs")))->musOccupants, 1);
    EXPECT_EQ(dynamic_cast<VLSectorBuilding*>(grid.GetSectorById(SectorOf("inn")))->mlistOccupants.GetSize(), 1);
    EXPECT_FALSE(Door("inn-door", grid)->mpDoorSector->mbActive);
    EXPECT_EQ(Zone(grid)->mlistOccupants.GetSize(), 1);
    ASSERT_EQ(grid.GetStaticRepulsivePointArray().GetSize(), 2);
    EXPECT_EQ(grid.GetStaticRepulsivePointLayers()[1], 1);
    // Index 1 holds the point that Play added first, with the outer radius of 8, so the array does
    // not follow the order of adding.
    EXPECT_EQ(grid.GetStaticRepulsivePointArray()[1].mfOuter, 8.0f);

    ASSERT_TRUE(Save(grid, "second.sav"));
    // Covers whatever the checks above do not name: a value that is lost or changed by the load
    // shows up as a different byte in the second save.
    EXPECT_EQ(zrtest::ReadFileBytes("first.sav"), zrtest::ReadFileBytes("second.sav"));
}

TEST_F(VLGridSaveTest, AStreamOfVersionThreeHoldsAnOlderBlockBeforeTheStaticPoints) {
    VLFastFindGrid& played = LoadMission();
    Play(played);
    // Early streams hold no locked flag in their patches, and a save never writes the older block.
    ASSERT_TRUE(Save(played, "new.sav", 3));
    // The older block (a bool, a count of 2, two pairs of u32) goes before the points: a u32
    // count and two points of 49 bytes with their u16 layers.
    std::vector<char> bytes = zrtest::ReadFileBytes("new.sav");
    // 19 bytes, low byte first: the bool 1, the u16 count 2, then the pairs (1, 2) and (3, 4).
    const std::vector<char> older = {1, 2, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    // The static points end the stream and take 4 + 2 * 51 = 106 bytes, so the block goes in 106
    // bytes before the end. The 2 is the number of points added in Play; a third one there would
    // need a 3 here.
    bytes.insert(bytes.end() - (4 + 2 * (49 + 2)), older.begin(), older.end());
    {
        // The inner scope ends the writing before Reload opens the same file.
        KXFile out("old.sav", KXFile::ModeWrite);
        out.Serialize(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    VLFastFindGrid& grid = Reload("old.sav", 3);
    // If the load did not step over the older block, it would take bytes of that block for the
    // count of points.
    EXPECT_EQ(grid.GetStaticRepulsivePointArray().GetSize(), 2);
    EXPECT_TRUE(grid.GetPatches()[1]->mbOn);
    ASSERT_TRUE(Save(grid, "again.sav", 3));
    // Compared with new.sav and not with old.sav, because the block that was read is not written
    // again.
    EXPECT_EQ(zrtest::ReadFileBytes("again.sav"), zrtest::ReadFileBytes("new.sav"));
}

TEST_F(VLGridSaveTest, AFailedTransferEndsTheLoadWithFalse) {
    VLFastFindGrid& played = LoadMission();
    Play(played);
    ASSERT_TRUE(Save(played, "whole.sav"));
    std::vector<char> bytes = zrtest::ReadFileBytes("whole.sav");
    // The cut falls inside the 106 bytes of static points, so everything before them still reads
    // well and the failure comes at the very end.
    bytes.resize(bytes.size() - 3);
    {
        KXFile out("cut.sav", KXFile::ModeWrite);
        out.Serialize(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // Done by hand, because Reload expects the transfer to succeed.
    mpLoader.reset();
    VLFastFindGrid& grid = LoadMission();
    // Taken after the level is loaded, so that only ids used up by the failing Serialize could
    // change it.
    const uint32_t counter = VLRepulsivePoint::GetCounter();
    zrtest::ReportLog reports;
    KXFile file("cut.sav", KXFile::ModeRead);
    EXPECT_FALSE(grid.Serialize(file));
    EXPECT_EQ(reports.Messages().back(), "Serialize failed reason is read error");
    EXPECT_EQ(VLRepulsivePoint::GetCounter(), counter) << "points read into take no id";
}

// Needs no level files: each test puts together a small grid in memory and reads or writes single
// pointers, without a whole save around them.
class VLGridPointerFormsTest : public levelmaptest::LevelMapTest {};

TEST_F(VLGridPointerFormsTest, SectorsLinesAndObstaclesHaveTheirSavedForms) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 3);
    VLSector* area = AddArea(0, {{0, 0}, {100, 0}, {100, 100}});
    VLLine* lines[6] = {};
    for (int32_t i = 0; i < 6; ++i) {
        // With true as the last argument the grid lists the line in its layer and owns it. Line i
        // gets index i in the list of layer 2.
        lines[i] = new VLLine(KXGeoPoint2D(10.0f * i, 0), KXGeoPoint2D(10.0f * i, 50), VLlineTypeMotion);
        grid.AddLine(lines[i], 2, true);
    }
    // This projection area takes number 0, which makes the obstacle below number 1. Its saved form
    // is 0 all the same, its place in GetSightObstacles(), so the test would notice if the two
    // were mixed up.
    grid.GetProjectionAreas().InsertLast(new VLSightObstacle(VLsightObstacleTypeFloor));
    auto* obstacle = new VLSightObstacle();
    grid.AddObstacle(obstacle, 0, true);
    grid.GetSightObstacles().InsertLast(obstacle);
    grid.Finalize();
    EXPECT_EQ(obstacle->mulNumber, 1u);
    {
        KXFile file("forms.bin", KXFile::ModeWrite);
        VLSector* none = nullptr;
        VLLine* noLine = nullptr;
        ASSERT_TRUE(grid.SerializeSectorPointer(file, &none));
        ASSERT_TRUE(grid.SerializeSectorPointer(file, &area));
        ASSERT_TRUE(grid.SerializeLinePointer(file, lines[5]));
        ASSERT_TRUE(grid.SerializeLinePointer(file, noLine));
        ASSERT_TRUE(grid.SerializeSightObstaclePointer(file, &obstacle));
    }
    const std::vector<char> bytes = zrtest::ReadFileBytes("forms.bin");
    // Low byte first: two bytes for each sector, four for each line as layer and index, two for
    // the obstacle, 14 in all. There are no tags between them, so they must be read in the order
    // of writing.
    const std::vector<char> expected = {'\xFF', '\xFF', 0, 0, 2, 0, 5, 0, '\xFF', '\xFF', '\xFF', '\xFF', 0, 0};
    EXPECT_EQ(bytes, expected) << "none 0xFFFF, sector 0, line (2, 5), no line (0xFFFF, -1), obstacle 1 as 0";

    KXFile file("forms.bin", KXFile::ModeRead);
    // Starts as the area and not as null, so the first read has to set null itself to pass.
    VLSector* sector = area;
    VLLine* line = nullptr;
    VLSightObstacle* read = nullptr;
    EXPECT_TRUE(grid.SerializeSectorPointer(file, &sector));
    EXPECT_EQ(sector, nullptr);
    EXPECT_TRUE(grid.SerializeSectorPointer(file, &sector));
    EXPECT_EQ(sector, area);
    EXPECT_TRUE(grid.SerializeLinePointer(file, line));
    EXPECT_EQ(line, lines[5]);
    EXPECT_TRUE(grid.SerializeLinePointer(file, line));
    EXPECT_EQ(line, nullptr);
    EXPECT_TRUE(grid.SerializeSightObstaclePointer(file, &read));
    EXPECT_EQ(read, obstacle);
}

TEST_F(VLGridPointerFormsTest, ALineInNoListIsSavedAsNoneAndALinePlaceOutsideItsListFails) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 3);
    for (int32_t i = 0; i < 6; ++i)
        grid.AddLine(new VLLine(KXGeoPoint2D(10.0f * i, 0), KXGeoPoint2D(10.0f * i, 50), VLlineTypeMotion), 2, true);
    // Registered in the cells only: no layer's list holds it, and the grid does not own it.
    const auto owned = std::make_unique<VLLine>(KXGeoPoint2D(0, 60), KXGeoPoint2D(50, 60), VLlineTypeMotion);
    VLLine* unlisted = owned.get();
    grid.AddLine(unlisted, 1, false);
    grid.Finalize();
    {
        KXFile file("unlisted.bin", KXFile::ModeWrite);
        // A line without a place in a list is no error when saving; it is written as none and
        // would come back as null.
        ASSERT_TRUE(grid.SerializeLinePointer(file, unlisted));
    }
    EXPECT_EQ(zrtest::ReadFileBytes("unlisted.bin"), (std::vector<char>{'\xFF', '\xFF', '\xFF', '\xFF'}));

    // (layer, index): past the layer's list, a layer without lines, a layer beyond the map's,
    // a negative index other than none; then a cut stream.
    const int16_t places[][2] = {{2, 6}, {0, 0}, {3, 0}, {2, -2}};
    {
        KXFile file("places.bin", KXFile::ModeWrite);
        // Layer and index go out as two int16 values, the same four bytes that a saved line takes.
        for (const auto& place : places) file.Serialize(place, 4);
        // One byte where a line needs four, for the failing read at the end.
        file.Serialize("x", 1);
    }
    KXFile file("places.bin", KXFile::ModeRead);
    zrtest::ReportLog reports;
    VLLine* const before = grid.GetLayer(2)->mLines.mpObjects[0];
    // Runs once more than there are places; the extra turn meets the single byte.
    for (size_t i = 0; i <= std::size(places); ++i) {
        VLLine* line = before;
        EXPECT_FALSE(grid.SerializeLinePointer(file, line)) << i;
        EXPECT_EQ(line, before) << "left as it was";
    }
    // A refused place still uses up its four bytes, so each turn reads the next one. The message
    // names only the index, which is why the second and third look alike.
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"Serializing unknown line (6).", "Serializing unknown line (0).",
                                        "Serializing unknown line (0).", "Serializing unknown line (-2).",
                                        "Serialize failed reason is read error"}));
}

// One area leaves 0 as the only id in the table, so 1 is the first id past its end. A bounds check
// that let the size itself through would fail here.
TEST_F(VLGridPointerFormsTest, ASectorIdEqualToTheTablesSizeIsFatalBothWays) {
    VLFastFindGrid& grid = MakeGrid(4, 4, 1);
    AddArea(0, {{0, 0}, {100, 0}, {100, 100}});
    grid.Finalize();
    VLSector stranger;  // id 1, the table's size
    VLSector* pointer = &stranger;
    EXPECT_FATAL_REPORT(
        {
            KXFile file("stranger.bin", KXFile::ModeWrite);
            grid.SerializeSectorPointer(file, &pointer);
        },
        "VERBOTEN : Serializing unknown sector.");
    {
        // The id is written by hand, because SerializeSectorPointer refuses to save it.
        KXFile file("one.bin", KXFile::ModeWrite);
        uint16_t id = 1;
        file.Serialize(&id, 2);
    }
    EXPECT_FATAL_REPORT(
        {
            KXFile file("one.bin", KXFile::ModeRead);
            grid.SerializeSectorPointer(file, &pointer);
        },
        "VERBOTEN : Serializing unknown sector.");
}

}  // namespace
