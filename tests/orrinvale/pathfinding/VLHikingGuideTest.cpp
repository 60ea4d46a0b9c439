// The hiking guide: the "RAIL" chunk read field by field, its bounds, doorway waypoints moved into
// houses, and the waypoints' save part with scripts on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLGate.h"
#include "tests/orrinvale/pathfinding/PatrolFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "tools/chunk/ChunkWriter.h"

namespace {

// A waypoint's script: "Initialize" marks that it ran; "Visits" counts a member kept in saves.
const char* const kRoundScript = R"(
class RoundEnd
member int started
member int visits
function Initialize
 BeginFunction
 Affect0ConstantInteger started, 1
 Affect0ConstantInteger visits, 7
 Return
function Started
 BeginFunction
 ReturnVal started
)";

// Toolbox is given the address of a plain function, which has no access to the fixture, so the
// flag it reads lives at file scope. SetUp clears it, and a test that wants scripts sets it before
// it loads a mission.
bool gScriptsOn = false;
bool ScriptsSwitch() { return gScriptsOn; }

class VLHikingGuideTest : public patroltest::PatrolTest {
protected:
    void SetUp() override {
        PatrolTest::SetUp();
        gScriptsOn = false;
        Toolbox::SetScriptsSwitch(&ScriptsSwitch);
    }
    // The virtual machine and the type serializers are global and would outlive the test. They are
    // undone here even when no script was loaded, before the base fixture takes the level down.
    void TearDown() override {
        KXSimpleVirtualMachine::Destroy();
        VMCore::ResetTypeSerializers();
        PatrolTest::TearDown();
    }
    // A file holding "RAIL" chunks of the paths, one chunk per list.
    static void WriteRails(const std::vector<std::vector<levelrecords::PatrolPath>>& chunks, const char* name = "rail.bin") {
        KXFile file(name, KXFile::ModeWrite);
        ChunkWriter out(file);
        // The chunks stand one behind another in a single file, so a test can keep the file open
        // and have each load read the next one. An empty list still writes a chunk, one that
        // counts no path.
        for (const auto& paths : chunks) {
            out.Begin("RAIL", 3);
            levelrecords::PutPatrolPaths(out, paths);
            out.End();
        }
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }
    levelrecords::Waypoint Scripted(const std::string& name) const {
        levelrecords::Waypoint waypoint = InYard(300, 300);
        waypoint.script = true;
        // With the script flag set, the data bytes are the name of the class rather than commands.
        waypoint.data = name;
        return waypoint;
    }
};

TEST_F(VLHikingGuideTest, TheChunkIsReadFieldByField) {
    levelrecords::Waypoint commands = InYard(-5, 620);
    // Layer and sector differ from those InYard fills in, so a reader that mixed up the fields or
    // fell back to defaults would show. The x of -5 does the same for a lost sign.
    commands.layer = 1;
    commands.sector = SectorOf("loft");
    commands.data = std::string("\x01\x02\xFF", 3);
    levelrecords::Waypoint none = InYard(10, 20);
    // 0xFFFF stands for no sector: the load accepts it and leaves the sector pointer null, while
    // other numbers the level lacks are fatal.
    none.sector = 0xFFFF;
    levelrecords::Waypoint emptyScript = InYard(30, 40);
    emptyScript.script = true;
    VLHikingGuide& guide =
        LoadPaths({{{commands, none}}, {}, {{emptyScript, Scripted("RoundEnd")}}});
    ASSERT_EQ(guide.GetPathCount(), 3);
    ASSERT_EQ(guide.GetPath(0)->GetSize(), 2);
    // A path without waypoints keeps its slot, so the paths behind it keep their index. Index 3,
    // one past the last, gives null.
    EXPECT_EQ(guide.GetPath(1)->GetSize(), 0);
    EXPECT_EQ(guide.GetPath(3), nullptr);

    const VLWaypoint& first = *(*guide.GetPath(0))[0];
    EXPECT_EQ(first.msX, -5);
    EXPECT_EQ(first.msY, 620);
    EXPECT_EQ(first.mpSector, mpLoader->GetGrid().GetSectorById(SectorOf("loft")));
    EXPECT_EQ(first.musLayer, 1);
    EXPECT_FALSE(first.mbIsScript);
    EXPECT_EQ(first.musDataLength, 3);
    EXPECT_EQ(first.mpucCommands, (std::vector<uint8_t>{1, 2, 255}));
    EXPECT_EQ((*guide.GetPath(0))[1]->mpSector, nullptr);
    // A record without data carries neither commands nor a script, whatever its flag.
    const VLWaypoint& empty = *(*guide.GetPath(2))[0];
    EXPECT_TRUE(empty.mbIsScript);
    EXPECT_TRUE(empty.mpucCommands.empty());
    EXPECT_TRUE(empty.mpcScriptClass.empty());
    // With scripts off the name is kept, not bound.
    const VLWaypoint& script = *(*guide.GetPath(2))[1];
    EXPECT_EQ(script.mpcScriptClass, "RoundEnd");
    EXPECT_FALSE(script.IsBound());

    EXPECT_EQ(guide.GetHikingPathIndex(guide.GetPath(2)), 2);
    // The search goes by address and not by content: this list is as empty as path 1, yet it
    // yields 0xFFFF, the answer for not found, instead of 1.
    VLPath::Waypoints stranger;
    EXPECT_EQ(guide.GetHikingPathIndex(&stranger), 0xFFFF);
}

TEST_F(VLHikingGuideTest, AnEmptyChunkLeavesNoPathAndASecondChunkReplacesTheFirst) {
    VLHikingGuide guide;
    // Three chunks of two, zero and one paths, read in turn by the three loads below from the same
    // open file.
    WriteRails({{{{InYard(1, 2), InYard(3, 4)}}, {{InYard(5, 6)}}}, {}, {{{InYard(7, 8)}}}});
    // The level has to be loaded first, because the waypoints' sector numbers are looked up in it.
    LoadPaths({});
    KXFile file("rail.bin", KXFile::ModeRead);
    guide.LoadAllPathesFromMissionStream(file);
    EXPECT_EQ(guide.GetPathCount(), 2);
    guide.LoadAllPathesFromMissionStream(file);
    EXPECT_EQ(guide.GetPathCount(), 0);
    EXPECT_EQ(guide.GetHikingPathIndex(nullptr), 0xFFFF);
    VLPath path;
    // Neither the local guide nor the loader's holds a path at this point, so index 0 is already
    // out of range and the path ends up without a waypoint list.
    path.Init(uint16_t{0});
    EXPECT_EQ(path.GetWaypoints(), nullptr);
    guide.LoadAllPathesFromMissionStream(file);
    ASSERT_EQ(guide.GetPathCount(), 1);
    EXPECT_EQ((*guide.GetPath(0))[0]->msX, 7);
}

TEST_F(VLHikingGuideTest, CountsTheChunkCannotHoldAndLongPathsAreFatal) {
    // Gives the reader a level to check sector numbers against; the loader's own guide then reads
    // the bad chunks.
    LoadPaths({});
    // One more than the 256 waypoints a path may have.
    const std::vector<levelrecords::Waypoint> many(257, InYard(1, 1));
    struct Case {
        std::vector<uint8_t> content;
        const char* message;
    } cases[] = {
        {{3, 0, 0, 0, 0, 0}, "Structural error in VLD, 3 patrol paths cannot fit in the patrol path chunk"},
        {{1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Structural error in VLD, 2 waypoints cannot fit in the patrol path chunk"},
        {{1, 0, 1, 1}, "Structural error in VLD, a path of 257 waypoints has more than 256"},
        {{1, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 9, 0}, "A waypoint record of 9 data bytes runs past its chunk"},
        {{1, 0, 1, 0, 1, 0, 2, 0, 0x40, 0, 0, 0, 0, 0, 0}, "A waypoint record names sector 64, which the level does not have"},
    };
    // Numbers are stored low byte first, so 1, 1 is 257. A path needs at least its two-byte count:
    // three need 6 bytes where 4 are left. A waypoint without data takes 11 bytes, the last two
    // being its data length: two need 22 where 11 are left. The fourth row announces 9 data bytes
    // with nothing behind them, and the fifth has 0x40, sector 64, right after x and y.
    for (const Case& row : cases) {
        {
            // The inner scope closes the file, so the chunk is completely on disk before it is
            // opened for reading.
            KXFile file("bad.bin", KXFile::ModeWrite);
            ChunkWriter out(file);
            out.Begin("RAIL", 3);
            out.PutBytes(row.content.data(), static_cast<uint32_t>(row.content.size()));
            out.End();
            ASSERT_TRUE(out.Finish());
        }
        EXPECT_FATAL_REPORT(
            {
                KXFile file("bad.bin", KXFile::ModeRead);
                mpLoader->GetHikingGuide().LoadAllPathesFromMissionStream(file);
            },
            row.message);
    }
    // The writer refuses what the reader would.
    levelrecords::PatrolPath longPath{many};
    std::string error;
    levelrecords::Mission mission;
    mission.paths = {longPath};
    EXPECT_FALSE(levelrecords::WriteMission("long.vlm", mission, error));
}

TEST_F(VLHikingGuideTest, WaypointsOnASideAOfAHouseDoorGoIntoTheHouse) {
    levelrecords::Waypoint onGate = InYard(590, 400);
    VLHikingGuide& guide =
        LoadPaths({{{InYard(150, 500), InYard(155, 495), InYard(160, 500), onGate}}, {{InYard(145, 505)}}});
    VLDoor* door = nullptr;
    for (int32_t g = 0; g < mpLoader->GetGrid().GetGates().GetSize(); ++g) {
        VLGate* gate = mpLoader->GetGrid().GetGates()[g];
        // The kind is tested before the cast, since only a gate of the door kind may be treated as
        // a VLDoor.
        if (gate->mulKind == VLgateKindDoor && static_cast<VLDoor*>(gate)->mulDoorKind == VLdoorKindBuilding)
            door = static_cast<VLDoor*>(gate);
    }
    ASSERT_NE(door, nullptr);
    // Side A half a unit off the waypoints' grid: 5 away on an axis moves, 5.5 does not.
    door->mpointA = KXGeoPoint2D(150.0f, 500.0f);
    // The target is cut to whole units and not rounded: 150.7 becomes 150 where rounding would
    // give 151, and 460.2 becomes 460.
    door->mpointB = KXGeoPoint2D(150.7f, 460.2f);
    // Each axis is measured on its own: (155, 495) is 5 off side A on both and moves, although it
    // lies about 7 away in a straight line. (160, 500) is 10 off in x and stays.
    guide.BeamDoorWaypointsIntoHouses();
    // This affects only the second call below; the checks in between still see the result of the
    // first.
    door->mpointA = KXGeoPoint2D(154.5f, 500.0f);
    const VLPath::Waypoints& path = *guide.GetPath(0);
    for (int w : {0, 1}) {
        EXPECT_EQ(path[w]->msX, 150) << w;
        EXPECT_EQ(path[w]->msY, 460) << w;
        EXPECT_EQ(path[w]->mpSector, door->mpSectorB);
        EXPECT_EQ(path[w]->musLayer, door->musLayerB);
    }
    // This waypoint, at (145, 505) before, belongs to the second path, so the move is not limited
    // to the first.
    EXPECT_EQ((*guide.GetPath(1))[0]->msX, 150);
    EXPECT_EQ(path[2]->msX, 160);
    // The garden gate is a door of another kind.
    EXPECT_EQ(path[3]->msX, 590);

    // Moved again from 154.5: the waypoint at 160 lies 5.5 away.
    guide.BeamDoorWaypointsIntoHouses();
    EXPECT_EQ(path[2]->msX, 160);
}

TEST_F(VLHikingGuideTest, AScriptWaypointBindsItsClassAndSavesItsMembers) {
    // Scripts must be on and the bytecode loaded before the mission, because a waypoint looks up
    // its class while it is being read.
    gScriptsOn = true;
    zrtest::ScriptTest::Load(kRoundScript);
    VLHikingGuide& guide = LoadPaths({{{InYard(1, 1), Scripted("RoundEnd")}}});
    VLWaypoint& waypoint = *(*guide.GetPath(0))[1];
    EXPECT_TRUE(waypoint.IsScripted());
    // Started returns the member that Initialize sets to 1, so binding the class has also run its
    // Initialize.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(waypoint, "Started", {}), 1u);

    const std::vector<uint8_t> bytes = Bytes([&](KXFile& file) { return guide.Serialize(file); });
    // The guide's tag, the first waypoint's tag, the second's tag and its members.
    EXPECT_GT(bytes.size(), 48u);
    // Serialize works in the direction the file was opened for. Writing once more after the read
    // must give the same bytes, so reading leaves the members at their saved values.
    ASSERT_TRUE(ReadBytes(bytes, [&](KXFile& file) { return guide.Serialize(file); }));
    EXPECT_EQ(Bytes([&](KXFile& file) { return guide.Serialize(file); }), bytes);

    // A class the bytecode lacks is fatal.
    EXPECT_FATAL_REPORT(LoadPaths({{{Scripted("Nowhere")}}}),
                        "Structural error in VLD, a Waypoint has got a script reference that does not exist !");
    // With scripts off every waypoint saves its tag only.
    gScriptsOn = false;
    // These 48 bytes are the tags of the guide and its two waypoints, the same amount the saved
    // members had to exceed above.
    EXPECT_EQ(Bytes([&](KXFile& file) { return guide.Serialize(file); }).size(), 48u);
}

}  // namespace
