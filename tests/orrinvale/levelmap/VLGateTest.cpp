// Gates and doors: the door record, the rights, the animations of passing, the gate links and the
// save part of a door.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tools/levelmap/PassageRecordWriter.h"

namespace {

using levelmaptest::Animal;
using levelmaptest::Human;
using levelmaptest::PC;

// Builds a small grid of two layers, turns door records into bytes, reads them back into doors of
// that grid and checks what the doors hold and answer. Many tests take Record's plain door, change
// the fields they are about and pass it to Read, which writes the file, hands the door to the gate
// table and lets it parse itself. The tests of the rights, the lock setters and the save stream
// build a door directly instead. The link tests fill the gate table themselves and rely on the
// grid's Finalize to join the gates.
class VLGateTest : public levelmaptest::LevelMapActorTest {
protected:
    // Two layers of 8 x 8 cells: areas 0 (left) and 1 (right) on layer 0, area 2 on layer 1.
    void SetUp() override {
        LevelMapActorTest::SetUp();
        MakeGrid(8, 8, 2);
        // The order of these three calls gives the areas the ids 0, 1 and 2, which the records use
        // as sector numbers. An area added before them would shift the numbers and make Record
        // name the wrong sides. The first sector a test adds itself gets id 3.
        mpLeft = AddArea(0, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
        mpRight = AddArea(0, {{200, 0}, {400, 0}, {400, 200}, {200, 200}});
        mpUpper = AddArea(1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    }

    // A plain door record from the left area to the right one, 30 wide, with a passage sector.
    static levelrecords::Door Record() {
        // Kind, rights, layers and the enabled flag stay at the record's defaults. Both side
        // points lie 15 from the middle, so the way from A to B is 30, the number the length of a
        // plain door starts from.
        levelrecords::Door record;
        record.sector.vertices = {{190, 90}, {210, 90}, {210, 110}, {190, 110}};
        record.sideA = {185, 100};
        record.sectorA = 0;
        record.middle = {200, 100};
        record.sideB = {215, 100};
        record.sectorB = 1;
        return record;
    }

    // Reads the record into a door of the grid's gate table.
    VLDoor* Read(const levelrecords::Door& record, VLSectorBuilding* building = nullptr) {
        auto file = levelmaptest::WriteAndOpen("door.bin", [&](DataWriter& out) {
            EXPECT_TRUE(levelrecords::PutDoor(out, record));
        });
        auto* door = new VLDoor();
        // The door enters the gate table before it is read, so it already has an owner that
        // deletes it when the reading ends in a fatal report.
        mpGrid->GetGates().InsertLast(door);
        // The reader returns the number of bytes it consumed. Comparing that with the size of the
        // file shows a field on which writer and reader disagree, even where the values read
        // happen to look right.
        EXPECT_EQ(door->InitializeFromProtoStream(*file, building), std::filesystem::file_size("door.bin"));
        return door;
    }

    VLSectorMotionArea* mpLeft = nullptr;
    VLSectorMotionArea* mpRight = nullptr;
    VLSectorMotionArea* mpUpper = nullptr;
};

// Besides filling its own members, the door has to make itself known to both sides: a sector keeps
// a list of its gates and, at the same index, a flag that is true when the sector is the gate's
// side A.
TEST_F(VLGateTest, TheDoorRecordJoinsBothSidesAndRegistersItsSector) {
    levelrecords::Door record = Record();
    record.kind = 3;
    record.enabled = false;
    // The record does not keep the flags in the order of the door's rights: its third flag is the
    // villains' lock, which is the second member in the door. The alternate rights set only that
    // third flag, so a reader that copied by position would lock the civilians instead.
    record.rights = {true, true, false, true};
    record.alternate = {false, false, true, false};
    VLDoor* door = Read(record);
    EXPECT_EQ(door->mulKind, VLgateKindDoor);
    EXPECT_EQ(door->mulDoorKind, 3u);
    EXPECT_FALSE(door->mbEnabled);
    EXPECT_TRUE(door->mRights.mbLockedPC && door->mRights.mbUnlockable && door->mRights.mbLockedCivilians);
    EXPECT_FALSE(door->mRights.mbLockedVillains);
    EXPECT_TRUE(door->mAlternateRights.mbLockedVillains);
    EXPECT_FALSE(door->mAlternateRights.mbLockedPC || door->mAlternateRights.mbUnlockable ||
                 door->mAlternateRights.mbLockedCivilians);
    EXPECT_EQ(door->mpSectorA, mpLeft);
    EXPECT_EQ(door->mpSectorB, mpRight);
    EXPECT_EQ(door->mpointA, KXGeoPoint2D(185, 100));
    EXPECT_EQ(door->mpointMiddle, KXGeoPoint2D(200, 100));
    EXPECT_EQ(door->mpointB, KXGeoPoint2D(215, 100));
    // The 30 between the side points plus the 50 that this kind of door adds.
    EXPECT_EQ(door->mfLength, 80.0f);
    ASSERT_EQ(mpLeft->mlistGates.GetSize(), 1);
    EXPECT_EQ(mpLeft->mlistGates[0], door);
    EXPECT_TRUE(mpLeft->mlistGateFlags[0]);
    ASSERT_EQ(mpRight->mlistGates.GetSize(), 1);
    EXPECT_FALSE(mpRight->mlistGateFlags[0]);
    ASSERT_NE(door->mpDoorSector, nullptr);
    // The passage sector points back to its door and is registered in the grid under its own id,
    // so code that meets the sector can get to the door.
    EXPECT_EQ(door->mpDoorSector->mpOwner, door);
    EXPECT_EQ(mpGrid->GetSectorById(door->mpDoorSector->GetId()), door->mpDoorSector);

    // A record without a passage sector leaves the door without one.
    record.sector.vertices.clear();
    // Read adds a second door to the same two areas, so the gate counts checked above no longer
    // hold after this call.
    EXPECT_EQ(Read(record)->mpDoorSector, nullptr);
}

// The layer follows from the two layer numbers of the record, not from the sectors, which both lie
// on layer 0 here. From 0 to 1 it is B's 1. From 1 to 0 it stays A's 1, as B is lower. From 0 to 2
// it stays A's 0, because 2 is the extra plane above the grid's two floors.
TEST_F(VLGateTest, TheDoorSectorLiesOnSideBsLayerOnlyWhenItIsHigherAndAFloor) {
    const struct {
        uint16_t layerA, layerB, expected;
    } rows[] = {{0, 1, 1}, {1, 0, 1}, {0, 0, 0}, {0, 2, 0}};
    for (const auto& row : rows) {
        levelrecords::Door record = Record();
        record.layerA = row.layerA;
        record.layerB = row.layerB;
        VLDoor* door = Read(record);
        EXPECT_EQ(door->musLayerA, row.layerA);
        EXPECT_EQ(door->musLayerB, row.layerB);
        EXPECT_EQ(door->mpDoorSector->musLayer, row.expected) << row.layerA << " " << row.layerB;
    }
    mpGrid->Finalize();
    KXListUnique<VLSector*> found;
    // The first two rows put their sectors on layer 1 and the last two on layer 0, all with the
    // same outline. Two hits show that the grid files a sector under the layer the door reports,
    // beyond the door merely storing the number.
    mpGrid->GetSectors(found, 1, KXGeoBoundingBox2D(190, 90, 210, 110), VLsectorTypeDoor);
    EXPECT_EQ(found.GetSize(), 2);
}

// Reading a record can push side B's point further out, and the length is measured after that:
// kind 2 moves B from y 130 to 160, so its length is 160 - 70 + 100 = 190. Kinds 4 and 6 move the
// point only in front of the wall lift, to 160 and 165, while kind 5 leaves it at 130 even there.
TEST_F(VLGateTest, EachKindSetsItsAnimationsSideBPointAndLength) {
    // This has to be the first area the test adds: it then gets id 3, the number by which the wall
    // rows name their side B. The other rows lead to the right area, number 1.
    auto* wall = AddArea<VLSectorLift>(1, {{0, 200}, {100, 200}, {100, 300}}, 0x203);
    wall->mulKind = VLliftKindWall;
    const struct {
        uint8_t kind;
        uint16_t sectorB;
        // First and second animation from side A, then first and second from side B.
        uint32_t actions[4];
        float sideBy;  // after AdaptPoints; side B's record point is (200, 130), the middle (200, 100)
        // What the kind adds to the distance between the side points: 100 for the building kinds 1
        // and 2, 50 in the other rows.
        float added;
    } rows[] = {
        {0, 1, {6, 6, 6, 6}, 130, 50},  {1, 1, {6, 6, 6, 6}, 130, 100}, {2, 1, {6, 37, 36, 6}, 160, 100},
        {3, 1, {6, 6, 6, 6}, 130, 50},  {7, 1, {6, 37, 36, 6}, 130, 50}, {4, 1, {0, 0, 0, 0}, 130, 50},
        {4, 3, {0, 0, 0, 0}, 160, 50},  {5, 3, {0, 0, 0, 0}, 130, 50},   {6, 3, {0, 0, 0, 0}, 165, 50},
        {6, 1, {0, 0, 0, 0}, 130, 50},  {8, 1, {6, 6, 6, 6}, 130, 50},
    };
    for (const auto& row : rows) {
        levelrecords::Door record = Record();
        record.kind = row.kind;
        record.sideA = {200, 70};
        record.sideB = {200, 130};
        record.sectorB = row.sectorB;
        const VLDoor* door = Read(record);
        SCOPED_TRACE(std::to_string(row.kind) + " onto sector " + std::to_string(row.sectorB));
        EXPECT_EQ(door->mulActionA1, VLanimation(row.actions[0]));
        EXPECT_EQ(door->mulActionA2, VLanimation(row.actions[1]));
        EXPECT_EQ(door->mulActionB1, VLanimation(row.actions[2]));
        EXPECT_EQ(door->mulActionB2, VLanimation(row.actions[3]));
        EXPECT_EQ(door->mpointB, KXGeoPoint2D(200, row.sideBy));
        EXPECT_FLOAT_EQ(door->mfLength, row.sideBy - 70 + row.added);
    }
}

// With a building passed to the reader, side B comes from it and the record's own numbers for that
// side go unused. There is no sector and no layer 999, so looking either up would end in a fatal
// report. The layer becomes 1, the upper of the two, and the passage sector lies there too.
TEST_F(VLGateTest, ABuildingDoorLeadsIntoTheBuildingOnTheTopLayer) {
    auto* building = new VLSectorBuilding();
    mpGrid->AddSector(building, 1, true);
    levelrecords::Door record = Record();
    record.kind = 1;
    record.sectorB = 999;  // not read
    record.layerB = 999;
    const VLDoor* door = Read(record, building);
    EXPECT_EQ(door->mpSectorB, building);
    EXPECT_EQ(door->musLayerB, 1);
    EXPECT_EQ(door->mpDoorSector->musLayer, 1);
    // The building learns of the door like an area does, and the false flag marks it as side B.
    ASSERT_EQ(building->mlistGates.GetSize(), 1);
    EXPECT_FALSE(building->mlistGateFlags[0]);
}

// Ids are given out when a sector is constructed, not when the grid takes it. So a number can fail
// in three ways: 7 was not given out, 3 belongs to a sector the grid does not hold, and 4 is in
// the grid but is no motion area. Planes run from 0 to 2, which makes layer 3 the first one
// outside.
TEST_F(VLGateTest, ADoorRecordNamingWhatTheLevelLacksIsFatal) {
    // Constructed first to use up id 3. Exchanging this line with the next would exchange the two
    // numbers the rows rely on.
    const VLSector unregistered;  // id 3
    mpGrid->AddSector(new VLSector(), 0, false);  // id 4, no motion area
    const struct {
        void (*change)(levelrecords::Door&);
        const char* message;
    } rows[] = {
        {[](levelrecords::Door& r) { r.sectorA = 7; }, "A door record names sector 7, which the level does not have"},
        {[](levelrecords::Door& r) { r.sectorB = 3; }, "A door record names sector 3, which the level does not have"},
        {[](levelrecords::Door& r) { r.layerA = 3; }, "A door record names layer 3 of a level of 3 planes"},
        {[](levelrecords::Door& r) { r.sectorB = 4; }, "Door record names sector 4, which is no motion area"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // Each row starts from a good record and spoils one field, so the expected message can
        // come only from that field.
        levelrecords::Door record = Record();
        row.change(record);
        EXPECT_FATAL_REPORT(Read(record), row.message);
    }
    // The last row left its spoiled record in door.bin, so a good one is written again. The
    // missing last byte is then all that is wrong with the file, and the report must come from
    // running out of data.
    levelmaptest::WriteFile("door.bin", [&](DataWriter& out) { EXPECT_TRUE(levelrecords::PutDoor(out, Record())); });
    std::filesystem::resize_file("door.bin", std::filesystem::file_size("door.bin") - 1);
    EXPECT_FATAL_REPORT(
        {
            KXFile file("door.bin", KXFile::ModeRead);
            VLDoor().InitializeFromProtoStream(file, nullptr);
        },
        "Truncated door record");
}

// The actors of the rights table.
enum class Actor { PC, PCLockpick, PCClimber, Soldier, Rider, Civilian, CivilianRights, Species7, Species1 };
// What lies on side B.
enum class SideB { Area, FullBuilding, Stairs, Ladder, Wall };

// One question to a door and its answer. Kind, rights letters and side B describe the door; actor,
// direction and the reinforcements flag are what the caller of IsActorAutorized passes.
struct RightsRow {
    uint32_t kind;
    const char* rights;  // letters: P locked PC, U unlockable, V locked villains, C locked civilians,
                         // D disabled, S special authorisation
    SideB side;
    Actor actor;
    // True when the actor goes from side A to side B, which at a building door means entering.
    bool fromA;
    bool reinforcements;
    bool expected;
};

// Neighbouring rows show which condition decides. "PU" refuses a plain playable character but lets
// the one with the lockpick through; "P" alone refuses that one too, and so does "PUS", although
// "S" by itself does not close an open door. Kind 9 heeds the enabled flag but not the locks:
// "PVC" passes and "D" does not. The locks do not count at a lift door either, as the civilian on
// the stairs shows.
TEST_F(VLGateTest, TheRightsOfEachKindOfDoorForEachKindOfActor) {
    using A = Actor;
    using B = SideB;
    const RightsRow rows[] = {
        // Plain doors: the playable characters, locked and unlockable, pass with a lockpick.
        {0, "", B::Area, A::PC, true, false, true},
        {0, "P", B::Area, A::PC, true, false, false},
        {0, "PU", B::Area, A::PC, true, false, false},
        {0, "PU", B::Area, A::PCLockpick, true, false, true},
        {0, "P", B::Area, A::PCLockpick, true, false, false},
        {0, "PUS", B::Area, A::PCLockpick, true, false, false},
        {0, "S", B::Area, A::PC, true, false, true},
        {3, "C", B::Area, A::Civilian, true, false, false},
        {3, "V", B::Area, A::Civilian, true, false, true},
        {7, "V", B::Area, A::Soldier, false, false, false},
        {7, "C", B::Area, A::Soldier, false, false, true},
        {0, "C", B::Area, A::CivilianRights, true, false, false},
        {0, "V", B::Area, A::CivilianRights, true, false, true},
        {0, "", B::Area, A::Species7, true, false, true},
        {0, "C", B::Area, A::Species7, true, false, false},
        {0, "", B::Area, A::Species1, true, false, false},
        {0, "D", B::Area, A::Soldier, true, false, false},
        {0, "D", B::Area, A::PC, true, false, false},
        {9, "PVC", B::Area, A::Species1, true, false, true},
        {9, "D", B::Area, A::Species1, true, false, false},
        // Reinforcement doors only when the caller allows them.
        {8, "", B::Area, A::Soldier, true, false, false},
        {8, "", B::Area, A::PC, true, false, false},
        {8, "", B::Area, A::Soldier, true, true, true},
        {8, "V", B::Area, A::Soldier, true, true, false},
        // Building doors: a full building refuses non-player humans entering, not leaving.
        {1, "", B::FullBuilding, A::Soldier, true, false, false},
        {1, "", B::FullBuilding, A::Soldier, false, false, true},
        {1, "", B::FullBuilding, A::Civilian, true, false, false},
        {1, "", B::FullBuilding, A::PC, true, false, true},
        {1, "", B::Area, A::Civilian, true, false, true},
        {1, "C", B::Area, A::Civilian, false, false, false},
        {2, "", B::Area, A::Civilian, false, false, false},
        {2, "", B::Area, A::Soldier, true, false, true},
        {1, "", B::Area, A::Rider, true, false, false},
        {1, "", B::Area, A::Species7, true, false, false},
        // Lift doors ask the lift; riders never pass.
        {5, "PVC", B::Stairs, A::Civilian, true, false, true},
        {5, "", B::Stairs, A::Rider, true, false, false},
        {4, "", B::Stairs, A::Species1, true, false, true},
        {4, "", B::Stairs, A::Species7, true, false, false},
        {4, "", B::Ladder, A::Civilian, true, false, false},
        {4, "", B::Ladder, A::Species1, true, false, false},
        {4, "", B::Ladder, A::Soldier, true, false, true},
        {6, "", B::Ladder, A::PC, false, false, true},
        {6, "", B::Wall, A::PC, true, false, false},
        {6, "", B::Wall, A::PCClimber, true, false, true},
        {5, "", B::Wall, A::Soldier, true, false, false},
    };

    // Capacity 1 and one tenant inside make the building full. The rows then separate the
    // direction: the same soldier is refused when entering and let through when leaving, and a
    // playable character may enter regardless.
    auto* full = new VLSectorBuilding();
    mpGrid->AddSector(full, 1, true);
    full->musCapacity = 1;
    Human tenant(4);
    full->Enter(&tenant);
    VLSectorLift* lifts[3];
    // The indexing needs the lift kinds to be numbered from 1 in the order of the last three SideB
    // values. Then kind - 1 here and the side's number minus 2 further down pick the same lift.
    for (VLliftKind kind : {VLliftKindStairs, VLliftKindLadder, VLliftKindWall}) {
        lifts[kind - 1] = AddArea<VLSectorLift>(0, {{0, 300}, {50, 300}, {50, 350}}, 0x203);
        lifts[kind - 1]->mulKind = kind;
    }

    PC pc, lockpick, climber;
    // The playable characters differ by one bit of their contextual actions: bit 28 gets through a
    // door that is locked and unlockable, bit 21 through a wall lift's door. The plain one sets
    // neither.
    lockpick.mulContextualActions = 1u << 28;
    climber.mulContextualActions = 1u << 21;
    Human soldier(20), rider(20), civilian(4);
    rider.mbRider = true;
    // Not made as a Human, yet judged by the civilians' lock: the table expects "C" to stop it and
    // "V" to let it pass.
    zrtest::TestElement civilianRights(0x103);
    Animal species7(7), species1(1);
    // Listed in the order of the Actor enumeration, whose value is used as the index. A new actor
    // has to go to the same place in both, or rows ask about the wrong one.
    VLElement* actors[] = {&pc, &lockpick, &climber, &soldier, &rider, &civilian, &civilianRights, &species7, &species1};

    for (const RightsRow& row : rows) {
        // A fresh door for each row, as locks and special authorisation must not carry over from
        // the row before. It stays outside the gate table and gets only its side pointers.
        VLDoor door;
        door.mulDoorKind = row.kind;
        door.mpSectorA = mpLeft;
        const std::string rights = row.rights;
        // The members are locked PC, locked villains, locked civilians and unlockable, which is
        // not the order in which RightsRow lists the letters.
        door.mRights = {rights.find('P') != std::string::npos, rights.find('V') != std::string::npos,
                        rights.find('C') != std::string::npos, rights.find('U') != std::string::npos};
        door.mbEnabled = rights.find('D') == std::string::npos;
        if (rights.find('S') != std::string::npos) door.SpecialAutorisation(nullptr, false);
        // The casts bring the branches to one pointer type. Stairs, Ladder and Wall have the
        // values 2, 3 and 4 and so reach the lifts 0, 1 and 2.
        door.mpSectorB = row.side == SideB::Area           ? static_cast<VLSector*>(mpRight)
                         : row.side == SideB::FullBuilding ? static_cast<VLSector*>(full)
                                                           : lifts[static_cast<int>(row.side) - 2];
        EXPECT_EQ(door.IsActorAutorized(row.fromA, actors[static_cast<int>(row.actor)], true, false,
                                        row.reinforcements),
                  row.expected)
            << "kind " << row.kind << " '" << row.rights << "' side " << static_cast<int>(row.side) << " actor "
            << static_cast<int>(row.actor) << (row.fromA ? " from A" : " from B")
            << (row.reinforcements ? " with reinforcements" : "");
    }
}

// Unlocking a group also switches a disabled door on, while locking leaves it off. The flag is put
// back to false before each setter, because the one before has just raised it.
TEST_F(VLGateTest, ClearingALockEnablesTheDoorAndThePatchSwapsTheRights) {
    VLDoor door;
    door.mbEnabled = false;
    door.SetLockedPC(true);
    EXPECT_FALSE(door.mbEnabled);
    door.SetLockedVillains(false);
    EXPECT_TRUE(door.mbEnabled);
    door.mbEnabled = false;
    door.SetLockedCivilians(false);
    EXPECT_TRUE(door.mbEnabled);
    door.mbEnabled = false;
    door.SetLockedPC(false);
    EXPECT_TRUE(door.mbEnabled);

    // The two sets are opposites in each of the four members. A member missing from the swap would
    // keep its old value in mRights, where all four are checked afterwards.
    door.mRights = {true, false, true, false};
    door.mAlternateRights = {false, true, false, true};
    door.SwapRightsPatch();
    EXPECT_TRUE(!door.mRights.mbLockedPC && door.mRights.mbLockedVillains && !door.mRights.mbLockedCivilians &&
                door.mRights.mbUnlockable);
    EXPECT_TRUE(door.mAlternateRights.mbLockedPC && door.mAlternateRights.mbLockedCivilians);
    // The special authorisation is kept apart from both sets of rights, so swapping them grants
    // none.
    EXPECT_FALSE(door.HasSpecialAutorisation(nullptr, true));
}

// The door is read from a record because the reading fills the four animation fields these methods
// answer from. GetAction1 chooses between A1 and B1, GetAction2 between A2 and B2, by the side the
// actor comes from.
TEST_F(VLGateTest, TheAnimationsOfPassing) {
    // A stored 6 can give way to the actor's own movement; the other stored values stand. Kind 7
    // holds 6, 37, 36, 6, so with movement 10 the first animation is 10 from A and 36 from B.
    // Movement 16 replaces the 6 at kinds 0 and 3 but not at 7, movement 3 does not replace it at
    // kind 3, and the 0 of kind 4 stays with both movements tried.
    const struct {
        uint32_t kind;
        bool second, fromA;
        uint32_t movement, expected;
    } rows[] = {
        {7, false, true, 10, 10},  {7, false, false, 10, 36}, {7, true, true, 10, 37}, {7, true, false, 10, 10},
        {7, false, true, 16, 6},   {3, false, true, 16, 16},  {0, true, false, 16, 16}, {3, false, false, 3, 6},
        {2, true, true, 5, 37},    {1, false, false, 10, 10}, {4, false, true, 10, 0},  {4, false, true, 16, 0},
    };
    for (const auto& row : rows) {
        levelrecords::Door record = Record();
        record.kind = static_cast<uint8_t>(row.kind);
        const VLDoor* read = Read(record);
        const VLanimation movement = VLanimation(row.movement);
        EXPECT_EQ(row.second ? read->GetAction2(row.fromA, movement) : read->GetAction1(row.fromA, movement),
                  VLanimation(row.expected))
            << "kind " << row.kind << (row.second ? " second" : " first") << (row.fromA ? " from A" : " from B")
            << " movement " << row.movement;
    }
}

// The limit is included: 235 is exactly 20 from B's 215 and blocks, 235.1 does not. The sector
// must fit the side as well. A body on B's point but in the left area is measured against A's
// point, 30 away, and one on A's point but in the upper area fits neither side.
TEST_F(VLGateTest, ABodyWithin20OfASidesPointInItsSectorBlocksTheDoor) {
    VLDoor* door = Read(Record());  // side A (185, 100) in the left area, side B (215, 100) in the right one
    const struct {
        float x, y;
        VLSector* sector;
        bool expected;
    } rows[] = {
        {235, 100, mpRight, true}, {235.1f, 100, mpRight, false}, {215, 120, mpRight, true},
        {165, 100, mpLeft, true},  {164.9f, 100, mpLeft, false},  {215, 100, mpLeft, false},
        {185, 100, mpUpper, false},
    };
    for (const auto& row : rows) {
        VLposition position;
        position.mfX = row.x;
        position.mfY = row.y;
        position.mpSector = row.sector;
        EXPECT_EQ(door->ABodyThereWouldBlockThisDoor(position), row.expected) << row.x << ", " << row.y;
    }
}

// Two gates get one link for each sector they have in common, and its distance runs between the
// points they have on that sector. Reversed and first share the right area, where reversed has its
// A point (0, 0) and first its B point (30, 40), which gives 50. In the left area both points are
// (0, 0), so the distance is 0.
TEST_F(VLGateTest, LinksJoinGatesThroughEachSectorTheyShare) {
    VLSectorMotionArea* c = AddArea(0, {{0, 200}, {100, 200}, {100, 300}});
    // Makes a gate with sides and points but without links. Those are made by Finalize from the
    // gates in the table.
    auto gate = [](VLSector* a, VLSector* b, KXGeoPoint2D pa, KXGeoPoint2D pb) {
        auto* g = new VLGate();
        g->mpSectorA = a;
        g->mpSectorB = b;
        g->mpointA = pa;
        g->mpointB = pb;
        return g;
    };
    // Same sides: linked through B and through A. Reversed: B with A, then A with B. Apart: none.
    VLGate* first = gate(mpLeft, mpRight, {0, 0}, {30, 40});
    VLGate* same = gate(mpLeft, mpRight, {0, 10}, {30, 0});
    VLGate* reversed = gate(mpRight, mpLeft, {0, 0}, {0, 0});
    VLGate* apart = gate(mpUpper, c, {0, 0}, {0, 0});
    // The order of insertion decides the order of the links and also which gate of a link becomes
    // mpFirst: the later of the two.
    for (VLGate* g : {first, same, reversed, apart}) mpGrid->GetGates().InsertLast(g);
    mpGrid->Finalize();

    const struct {
        VLGate *firstGate, *secondGate;
        VLSector* sector;
        float distance;
    } expected[] = {
        {same, first, mpRight, 40},     {same, first, mpLeft, 10},      {reversed, first, mpRight, 50},
        {reversed, first, mpLeft, 0},   {reversed, same, mpRight, 30},  {reversed, same, mpLeft, 10},
    };
    // The list is global and not the grid's own, so exactly 6 also requires that it was empty
    // before. Stopping here on another size keeps the loop below from reading past its end.
    ASSERT_EQ(glistAllGateLinks.GetSize(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        const VLlinkGate* link = glistAllGateLinks[i];
        EXPECT_EQ(link->mpFirst, expected[i].firstGate) << i;
        EXPECT_EQ(link->mpSecond, expected[i].secondGate) << i;
        EXPECT_EQ(link->mpSector, expected[i].sector) << i;
        EXPECT_FLOAT_EQ(link->mfDistance, expected[i].distance) << i;
        EXPECT_EQ(link->GetOther(link->mpFirst), link->mpSecond);
    }
    // A gate files a link under the side on which the shared sector lies. The right area is B for
    // first but A for reversed, so link 2, the first one reversed has through that area, opens its
    // A list while first keeps the same link in its B list.
    EXPECT_EQ(first->mlistLinksB.GetSize(), 2);
    EXPECT_EQ(first->mlistLinksA.GetSize(), 2);
    EXPECT_EQ(reversed->mlistLinksA.GetSize(), 2);
    EXPECT_EQ(reversed->mlistLinksB.GetSize(), 2);
    EXPECT_EQ(reversed->mlistLinksA[0], glistAllGateLinks[2]);
    EXPECT_EQ(apart->mlistLinksA.GetSize() + apart->mlistLinksB.GetSize(), 0);

    // The grid deletes its gates and every link.
    mpGrid.reset();
    // The gate pointers of this test dangle once the grid is gone, so nothing that uses them may
    // follow.
    EXPECT_EQ(glistAllGateLinks.GetSize(), 0);
}

// The three gates share the left area as side A and differ on side B, so a pair has just one
// sector in common and gets one link. The null side B of the last gate does not keep it from being
// linked.
TEST_F(VLGateTest, FinalizeLinksEachPairOfGatesOnceInTableOrder) {
    for (VLSector* b : {static_cast<VLSector*>(mpRight), static_cast<VLSector*>(mpUpper), static_cast<VLSector*>(nullptr)}) {
        auto* gate = new VLGate();
        gate->mpSectorA = mpLeft;
        gate->mpSectorB = b;
        mpGrid->GetGates().InsertLast(gate);
    }
    // A plain gate lets nobody through and has no state to save.
    PC pc;
    // The base class refuses even with each flag argument set to true, so a gate that is to let
    // actors pass has to override the question, as the door does.
    EXPECT_FALSE(mpGrid->GetGates()[0]->IsActorAutorized(true, &pc, true, true, true));
    mpGrid->Finalize();
    KXArray<VLGate*>& gates = mpGrid->GetGates();
    const std::pair<int, int> pairs[] = {{0, 1}, {0, 2}, {1, 2}};
    ASSERT_EQ(glistAllGateLinks.GetSize(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // The pairs name the earlier gate first, while a link has the later one as mpFirst, hence
        // the crossed comparison.
        EXPECT_EQ(glistAllGateLinks[i]->mpSecond, gates[pairs[i].first]) << i;
        EXPECT_EQ(glistAllGateLinks[i]->mpFirst, gates[pairs[i].second]) << i;
    }
}

// Five flags of one byte each go into the stream: the four rights and the special authorisation.
// The alternate rights are all true in the saved door, so the false found after loading shows that
// they were not carried along.
TEST_F(VLGateTest, TheDoorSavesItsRightsAndLoadsThemBack) {
    VLDoor door;
    door.mRights = {true, false, true, true};
    door.mbSpecialAutorisation = true;
    door.mAlternateRights = {true, true, true, true};
    {
        // The inner scope closes the file before its size is taken and before it is opened again
        // for reading.
        KXFile file("door.sav", KXFile::ModeWrite);
        EXPECT_TRUE(door.Serialize(file));
    }
    EXPECT_EQ(std::filesystem::file_size("door.sav"), 16u + 5 + 4);
    VLDoor loaded;
    {
        KXFile file("door.sav", KXFile::ModeRead);
        EXPECT_TRUE(loaded.Serialize(file));
    }
    EXPECT_TRUE(loaded.mRights.mbLockedPC && loaded.mRights.mbLockedCivilians && loaded.mRights.mbUnlockable);
    EXPECT_FALSE(loaded.mRights.mbLockedVillains);
    EXPECT_TRUE(loaded.mbSpecialAutorisation);
    EXPECT_FALSE(loaded.mAlternateRights.mbLockedPC);  // not saved

    // A failed transfer is reported, not fatal; the fields after it stay.
    std::filesystem::resize_file("door.sav", 16 + 2);
    // Two of the five flag bytes are left, so the PC's lock still loads and the transfer breaks
    // off at a later flag. Loading is not all or nothing: after a false result a door can hold
    // loaded values next to old ones.
    VLDoor cut;
    cut.mRights.mbLockedCivilians = true;
    // Has to exist before the reading starts, so that the report ends up in it.
    zrtest::ReportLog reports;
    KXFile file("door.sav", KXFile::ModeRead);
    EXPECT_FALSE(cut.Serialize(file));
    EXPECT_TRUE(cut.mRights.mbLockedPC);
    EXPECT_TRUE(cut.mRights.mbLockedCivilians);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "orrinvale/VLGate");
    // Searching backwards from position 0 compares only the beginning of the message. The reason
    // that follows is left open.
    EXPECT_EQ(reports.mvecReports[0].mstrMessage.rfind("Serialize failed reason is ", 0), 0u);
}

}  // namespace
