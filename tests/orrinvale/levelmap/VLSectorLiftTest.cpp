// Motion areas and lifts: gates of an area, the floor under a point, the lifts' users, animations,
// occupancy, records and save part.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorAssociated.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "tools/levelmap/PassageRecordWriter.h"

namespace {

using levelmaptest::Animal;
using levelmaptest::Human;
using levelmaptest::MakeSector;
using levelmaptest::PC;

// Covers motion areas and the lifts built on them. Ground and floor span the same square on layers
// 0 and 1, and the lift is a smaller rectangle on layer 2, so doors can join either area to it.
// Reading a lift record creates doors that enter the grid's gate table and the gate lists of the
// sectors on both sides. A lift's occupancy is shared state: SetOccupiedUpwards and
// SetOccupiedDownwards change the counts, direction flags and countdown, and the IsAutorized
// checks read them and run the countdown down.
class VLSectorLiftTest : public levelmaptest::LevelMapActorTest {
protected:
    void SetUp() override {
        LevelMapActorTest::SetUp();
        MakeGrid(8, 8, 3);
        // The order of these three calls matters: the records below name the areas as sectors 0, 1
        // and 2.
        mpGround = AddArea(0, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
        mpFloor = AddArea(1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
        mpLift = AddArea<VLSectorLift>(2, {{50, 50}, {80, 50}, {80, 120}, {50, 120}}, 0x203);
    }

    // A raised floor whose box spans the rectangle, whose plane sector is the `plane` rectangle
    // (the box when not given) and whose top lies at `top`.
    VLSightObstacle* Floor(KXGeoBoundingBox2D box, float top, KXGeoBoundingBox2D plane = {}) {
        // A default box is nowhere, which stands for a plane not given.
        if (!plane.IsSomewhere()) plane = box;
        // The fixture keeps the floors and planes through unique_ptr, so the pointers handed out
        // stay valid when the vectors grow.
        auto& floor = mvecFloors.emplace_back(std::make_unique<VLSightObstacle>(VLsightObstacleTypeFloor));
        floor->mboxGround = box;
        floor->mbox3D.zmax = top;
        const KXGeoPoint2D& a = plane.GetTopLeft();
        const KXGeoPoint2D& b = plane.GetBottomRight();
        auto& sector = mvecPlanes.emplace_back(
            MakeSector<VLSectorPlane>(VLsectorTypePlane, {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}));
        // Floor and plane sector refer to each other, so both links have to be set.
        sector->mpOwner = floor.get();
        floor->mpSectorPlane = sector.get();
        return floor.get();
    }

    // A door record from the ground onto the lift.
    static levelrecords::Door LiftDoor(uint8_t kind, int16_t y) {
        // The points run from x 40, left of the lift, over its edge at 50 to x 60 within its
        // width. Side A is the ground on layer 0 unless a test changes the record.
        levelrecords::Door door;
        door.kind = kind;
        door.sideA = {40, y};
        door.middle = {50, y};
        door.sideB = {60, y};
        door.sectorA = 0;
        door.sectorB = 2;
        door.layerB = 2;
        return door;
    }

    VLSectorMotionArea* mpGround = nullptr;
    VLSectorMotionArea* mpFloor = nullptr;
    VLSectorLift* mpLift = nullptr;
    std::vector<std::unique_ptr<VLSightObstacle>> mvecFloors;
    std::vector<std::unique_ptr<VLSectorPlane>> mvecPlanes;
};

TEST_F(VLSectorLiftTest, AnAreaKnowsItsGatesTheAreasTheyLeadToAndItsDoors) {
    VLGate jump;
    jump.mulKind = VLgateKindJump;
    jump.mpSectorA = mpGround;
    jump.mpSectorB = mpFloor;
    // Each area gets the gate with its own side: true for the ground on side A, false for the
    // floor on side B.
    mpGround->AddGate(&jump, true);
    mpFloor->AddGate(&jump, false);
    // The link is found from either end, whichever side the asking area is on.
    EXPECT_TRUE(mpGround->IsLinkedByGate(mpFloor));
    EXPECT_TRUE(mpFloor->IsLinkedByGate(mpGround));
    EXPECT_FALSE(mpGround->IsLinkedByGate(mpLift));
    // A jump gate in the list does not count as a door.
    EXPECT_FALSE(mpGround->HasDoor());
    EXPECT_EQ(mpFloor->mlistGateFlags.GetSize(), 1);
    EXPECT_FALSE(mpFloor->mlistGateFlags[0]);

    VLDoor door;
    door.mpSectorA = mpLift;
    door.mpSectorB = mpGround;
    mpGround->AddGate(&door, false);
    EXPECT_TRUE(mpGround->HasDoor());
    // The lift itself was never given this door. The ground's own gate list is enough to answer
    // for the ground.
    EXPECT_TRUE(mpGround->IsLinkedByGate(mpLift));
    EXPECT_EQ(mpGround->mlistGates[1], &door);
}

TEST_F(VLSectorLiftTest, DoorSectorsShowForEnabledDoorsOnly) {
    // Collects the polygons drawn, and has to exist before DisplayDoors is called.
    VLDrawManagerDouble drawing;
    auto* passage = MakeSector<VLSectorDoor>(0x1040, {{0, 0}, {10, 0}, {10, 10}});
    mpGrid->AddSector(passage, 0, true);
    // All but the bare door share one passage sector. The bare one has no sector and so nothing to
    // show.
    VLDoor shown, disabled, bare;
    shown.mpDoorSector = passage;
    disabled.mpDoorSector = passage;
    disabled.mbEnabled = false;
    VLDoor jumpKind;  // a door counted by the building only
    jumpKind.mpDoorSector = passage;
    jumpKind.mulKind = VLgateKindJump;
    // The casts give the list one element type, as the four are of type VLDoor while AddGate is
    // passed gates.
    for (VLGate* gate : {static_cast<VLGate*>(&shown), static_cast<VLGate*>(&disabled), static_cast<VLGate*>(&bare),
                         static_cast<VLGate*>(&jumpKind)})
        mpGround->AddGate(gate, true);
    mpGround->DisplayDoors(nullptr, 0, KXGeoBoundingBox2D(), 1.0f, 0);
    // Of the four, the area draws just the first: the others are disabled, without a sector, or of
    // the jump kind.
    ASSERT_EQ(drawing.mvectorAlphaPolygons.size(), 1u);
    EXPECT_EQ(drawing.mvectorAlphaPolygons[0].colour, 0x60D0u);
    EXPECT_EQ(drawing.mvectorAlphaPolygons[0].alpha, 0x60u);
    EXPECT_FALSE(drawing.mvectorAlphaPolygons[0].flag);

    VLSectorBuilding building;
    for (VLGate* gate : {static_cast<VLGate*>(&shown), static_cast<VLGate*>(&disabled), static_cast<VLGate*>(&bare),
                         static_cast<VLGate*>(&jumpKind)})
        building.AddGate(gate, false);
    building.DisplayDoors(nullptr, 0, KXGeoBoundingBox2D(), 1.0f, 0);
    // The count goes on from the area's one polygon. The building adds two, for the enabled door
    // and for the one of the jump kind, which the area skipped.
    EXPECT_EQ(drawing.mvectorAlphaPolygons.size(), 3u);
}

TEST_F(VLSectorLiftTest, TheFloorUnderAPoint) {
    const KXGeoPoint2D point(50, 50);
    const KXGeoBoundingBox2D around(0, 0, 100, 100);
    const KXGeoBoundingBox2D away(60, 60, 100, 100);
    struct FloorSpec {
        KXGeoBoundingBox2D box;
        float top;
        KXGeoBoundingBox2D plane;
    };
    // A floor qualifies when both its box and its plane sector hold the point. Among several that
    // qualify the highest top wins, and the earlier one on a tie. In "two, one floor holding it"
    // the top of 9 loses to the top of 1 because its plane lies elsewhere.
    const struct {
        const char* name;
        std::vector<FloorSpec> floors;
        int expected;  // index of the answer, -1 for none
    } rows[] = {
        {"none", {}, -1},
        {"one holding it", {{around, 5, {}}}, 0},
        {"one whose floor misses it", {{around, 5, away}}, -1},
        {"one whose box misses it", {{away, 5, around}}, -1},
        {"two, one boxing it", {{away, 5, {}}, {around, 1, {}}}, 1},
        {"two, the one boxing it has its floor elsewhere", {{away, 5, {}}, {around, 1, away}}, -1},
        {"two, one floor holding it", {{around, 9, away}, {around, 1, {}}}, 1},
        {"two holding it: the higher", {{around, 3, {}}, {around, 8, {}}}, 1},
        {"two holding it at equal tops: the first", {{around, 8, {}}, {around, 8, {}}}, 0},
        {"none above the ground: the first", {{around, 0, {}}, {around, -4, {}}}, 0},
        {"two boxing it, neither floor holding it", {{around, 3, away}, {around, 8, away}}, -1},
        {"three, the last highest", {{around, 3, {}}, {away, 20, {}}, {around, 8, {}}}, 2},
    };
    for (const auto& row : rows) {
        // A new area for each row, so the floors of earlier rows are not in its list.
        VLSectorMotionArea area;
        std::vector<VLSightObstacle*> floors;
        for (const FloorSpec& spec : row.floors) {
            floors.push_back(Floor(spec.box, spec.top, spec.plane));
            area.mlistProjectionAreas.InsertLast(floors.back());
        }
        EXPECT_EQ(area.GetProjectionArea(point), row.expected < 0 ? nullptr : floors[row.expected]) << row.name;
    }
}

TEST_F(VLSectorLiftTest, EachKindOfLiftHasItsUsers) {
    PC pc, climber;
    // Bit 21 is the contextual action that sets the climber apart from the other playable
    // character.
    climber.mulContextualActions = 1u << 21;
    Human soldier(20), civilian(4);
    Animal hare(1), dog(7);
    zrtest::TestElement thing(0x103);
    VLElement* actors[] = {&pc, &climber, &soldier, &civilian, &hare, &dog, &thing};
    // Read each string against the actors array: "1110000" lets in both playable characters and
    // the soldier, and "0100000" just the climber. Kind 1 turns away one actor, the animal made
    // with 7, while the one made with 1 may pass.
    const struct {
        VLliftKind kind;
        const char* users;  // one letter per actor above: 1 may use it
    } rows[] = {{0, "1111111"}, {1, "1111101"}, {2, "1110000"}, {3, "0100000"}, {4, "1111111"}};
    for (const auto& row : rows) {
        mpLift->mulKind = row.kind;
        std::string users;
        for (VLElement* actor : actors) users += mpLift->IsActorAutorized(actor) ? '1' : '0';
        EXPECT_EQ(users, row.users) << "kind " << row.kind;
    }
}

TEST_F(VLSectorLiftTest, EachKindOfLiftHasItsClimbingAnimations) {
    // The answer depends on the lift's kind and on the movement. Movement 10 gives 294 on kind 0,
    // but on kind 2 it gives 296 upwards and 297 downwards. The rows for kinds 0, 1 and 5 have one
    // answer for both ways; those for kinds 2 and 3 differ by direction.
    const struct {
        VLliftKind kind;
        uint32_t movement, up, down;
    } rows[] = {
        {0, 10, 294, 294}, {0, 3, 6, 6},      {1, 10, 10, 10},    {1, 143, 7, 7},     {2, 10, 296, 297},
        {2, 143, 228, 231}, {2, 4, 35, 38},   {3, 10, 298, 299},  {3, 143, 20, 21},   {5, 10, 7, 7},
    };
    for (const auto& row : rows) {
        mpLift->mulKind = row.kind;
        EXPECT_EQ(mpLift->GetActionUpwards(VLanimation(row.movement)), VLanimation(row.up))
            << row.kind << " " << row.movement;
        EXPECT_EQ(mpLift->GetActionDownwards(VLanimation(row.movement)), VLanimation(row.down))
            << row.kind << " " << row.movement;
    }
}

TEST_F(VLSectorLiftTest, ALiftUsedOneWayRefusesTheOtherWayUntilEmpty) {
    PC pc;
    Human soldier(20);
    // Asking does not occupy the lift; that takes a call to SetOccupiedDownwards or
    // SetOccupiedUpwards.
    ASSERT_TRUE(mpLift->IsAutorizedDownwards());
    mpLift->SetOccupiedDownwards(&pc, true);
    EXPECT_EQ(mpLift->musOccupants, 1);
    EXPECT_EQ(mpLift->musPCOccupants, 1);
    EXPECT_TRUE(mpLift->mbGoingDown);
    // The next 100 checks, either way, are refused and count down.
    for (int i = 0; i < 100; ++i) {
        // An entry downwards starts the countdown at 100. While it runs, even the lift's own
        // direction is refused, and each check in either direction takes one off.
        EXPECT_FALSE(i % 2 == 0 ? mpLift->IsAutorizedUpwards() : mpLift->IsAutorizedDownwards()) << i;
    }
    EXPECT_EQ(mpLift->mulCountdown, 0u);
    // With the countdown at 0 the direction decides: down is open to followers, up stays closed.
    EXPECT_TRUE(mpLift->IsAutorizedDownwards());
    EXPECT_FALSE(mpLift->IsAutorizedUpwards());
    mpLift->SetOccupiedDownwards(&soldier, true);
    // A further entry starts the countdown again in full.
    EXPECT_EQ(mpLift->mulCountdown, 100u);
    // Cleared by hand to spare another 100 refused checks.
    mpLift->mulCountdown = 0;
    EXPECT_EQ(mpLift->musOccupants, 2);
    EXPECT_EQ(mpLift->musPCOccupants, 1);

    // One leaves: still occupied. The last one leaves: everything is cleared.
    mpLift->SetOccupiedUpwards(&pc, false);
    EXPECT_EQ(mpLift->musOccupants, 1);
    EXPECT_EQ(mpLift->musPCOccupants, 0);
    // The countdown is 0 here, so the refusal comes from mbGoingDown, which stays set while the
    // soldier is on the lift.
    EXPECT_FALSE(mpLift->IsAutorizedUpwards());
    mpLift->SetOccupiedUpwards(&soldier, true);
    // An entry upwards starts at 80, not 100. It also leaves the other direction's flag standing,
    // so both are set.
    EXPECT_EQ(mpLift->mulCountdown, 80u);
    EXPECT_TRUE(mpLift->mbGoingUp && mpLift->mbGoingDown);
    mpLift->SetOccupiedDownwards(&pc, false);  // the PC count does not go below 0
    EXPECT_EQ(mpLift->musPCOccupants, 0);
    // The character's second leave still lowered the total from 2 to 1, so this call empties the
    // lift and clears the flags and the countdown of 80.
    mpLift->SetOccupiedDownwards(&soldier, false);
    EXPECT_EQ(mpLift->musOccupants, 0);
    EXPECT_EQ(mpLift->mulCountdown, 0u);
    EXPECT_FALSE(mpLift->mbGoingUp || mpLift->mbGoingDown);
    EXPECT_TRUE(mpLift->IsAutorizedUpwards());

    // A leave without an entry leaves the counts at 0.
    mpLift->SetOccupiedUpwards(&soldier, false);
    EXPECT_EQ(mpLift->musOccupants, 0);
    EXPECT_TRUE(mpLift->IsAutorizedDownwards());
}

TEST_F(VLSectorLiftTest, TheLiftRecordReadsItsAssociatedSectorAndDoors) {
    levelrecords::Lift record;
    // Kind 0 is the default lift, which reading reports and turns into stairs.
    record.kind = 0;
    record.associated.vertices = {{50, 0}, {80, 0}, {80, 30}};
    // Side A heights of 100, 130, 60, 130 and 60: both extremes occur twice, to show that the
    // first of equals is kept.
    record.doors = {LiftDoor(5, 100), LiftDoor(4, 130), LiftDoor(5, 60), LiftDoor(4, 130), LiftDoor(5, 60)};
    // This door alone starts on the floor, which gives the ground four gates and the floor one.
    record.doors[1].layerA = 1;
    record.doors[1].sectorA = 1;
    record.facing = 0x35;
    auto file = levelmaptest::WriteAndOpen("lift.bin", [&](DataWriter& out) { EXPECT_TRUE(PutLift(out, record)); });
    zrtest::ReportLog reports;
    EXPECT_EQ(mpLift->InitializeFromProtoStream(*file, mpGrid.get()), std::filesystem::file_size("lift.bin"));
    EXPECT_EQ(reports.Messages(),
              std::vector<std::string>{"DIE EU-GESUNDHEITSMINISTER WARNEN : default lifts are no longer supported, "
                                       "please use a simple motion area with \"square\"-doors !"});
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ(mpLift->mulKind, VLliftKindStairs);
    // The field keeps the whole value 0x35, while GetFacing answers 5.
    EXPECT_EQ(mpLift->mwFacing, 0x35);
    EXPECT_EQ(mpLift->GetFacing(), 5);

    // The associated sector stands for the lift; the lift keeps it, nothing registers it.
    ASSERT_NE(mpLift->mpAssociated, nullptr);
    EXPECT_TRUE(mpLift->mbOwnsAssociated);
    EXPECT_EQ(mpLift->mpAssociated->meType, 0x440u);
    EXPECT_EQ(mpLift->mpAssociated->mpOwner, mpLift);
    EXPECT_EQ(mpLift->mpAssociated->Size(), 3u);
    // The lift owns this sector, so it cannot be found through the grid; the older record below
    // does the opposite.
    EXPECT_EQ(mpGrid->GetSectorById(mpLift->mpAssociated->GetId()), nullptr);

    // The doors join the gate table; the first of the lowest and of the highest side A points.
    KXArray<VLGate*>& gates = mpGrid->GetGates();
    ASSERT_EQ(gates.GetSize(), 5);
    // Map y grows downwards, so the bottom door is the first at 130 and the top door the first at
    // 60.
    EXPECT_EQ(mpLift->mpBottomDoor, gates[1]);
    EXPECT_EQ(mpLift->mpTopDoor, gates[2]);
    EXPECT_EQ(mpLift->mlistGates.GetSize(), 5);
    EXPECT_EQ(mpGround->mlistGates.GetSize(), 4);
    EXPECT_EQ(mpFloor->mlistGates.GetSize(), 1);
}

TEST_F(VLSectorLiftTest, TheOlderLiftRecordMakesTwoDoorsAndRegistersItsAssociatedSector) {
    levelmaptest::WriteFile("old.bin", [&](DataWriter& out) {
        out.Put(uint8_t{2});
        // Two values for each door's side A: 0 and 0 put the first on the ground, 1 and 1 the
        // second on the floor.
        for (uint16_t value : {uint16_t{0}, uint16_t{0}, uint16_t{1}, uint16_t{1}}) out.Put(value);
        levelrecords::Sector associated;
        associated.vertices = {{50, 0}, {80, 0}, {80, 30}};
        levelrecords::PutSector(out, associated);
        // Six points, three for each door in the order side A, middle, side B: the first door at y
        // 120, the second at y 40.
        for (int16_t value : {40, 120, 50, 120, 60, 120, 40, 40, 50, 40, 60, 40}) out.Put(value);
        out.Put(int16_t{7});
    });
    KXFile file("old.bin", KXFile::ModeRead);
    // This reader returns 0 even on success, so the result is no byte count. The file position
    // shows that the whole record was read.
    EXPECT_EQ(mpLift->InitializeFromOldLevelFile(file, mpGrid.get()), 0u);
    EXPECT_EQ(file.Tell(), std::filesystem::file_size("old.bin"));
    EXPECT_EQ(mpLift->mulKind, VLliftKindLadder);
    EXPECT_EQ(mpLift->mwFacing, 7);
    KXArray<VLGate*>& gates = mpGrid->GetGates();
    ASSERT_EQ(gates.GetSize(), 2);
    const VLDoor* first = dynamic_cast<VLDoor*>(gates[0]);
    const VLDoor* second = dynamic_cast<VLDoor*>(gates[1]);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // The record holds no door kinds; the two doors get theirs by position.
    EXPECT_EQ(first->mulDoorKind, VLdoorKindLift);
    EXPECT_EQ(second->mulDoorKind, VLdoorKindLiftDown);
    EXPECT_EQ(first->mpSectorA, mpGround);
    EXPECT_EQ(second->mpSectorA, mpFloor);
    EXPECT_EQ(second->musLayerA, 1);
    EXPECT_EQ(first->mpSectorB, mpLift);
    EXPECT_EQ(first->musLayerB, 2);
    EXPECT_EQ(first->mpointA, KXGeoPoint2D(40, 120));
    EXPECT_EQ(second->mpointMiddle, KXGeoPoint2D(50, 40));
    EXPECT_EQ(second->mpointB, KXGeoPoint2D(60, 40));
    // The points span just 20, from x 40 to 60, so the length is not the plain distance.
    EXPECT_FLOAT_EQ(first->mfLength, 70.0f);
    EXPECT_EQ(mpLift->mlistGates.GetSize(), 2);
    EXPECT_FALSE(mpLift->mlistGateFlags[0]);
    ASSERT_EQ(mpGround->mlistGates.GetSize(), 1);
    EXPECT_TRUE(mpGround->mlistGateFlags[0]);

    // The associated sector is the grid's, in the layer list of the first door's layer only.
    VLSectorAssociated* associated = mpLift->mpAssociated;
    // Here the grid keeps the sector, and the lift must not claim it.
    EXPECT_FALSE(mpLift->mbOwnsAssociated);
    EXPECT_EQ(mpGrid->GetSectorById(associated->GetId()), associated);
    mpGrid->Finalize();
    // A unique list would count a sector found on both layers once, so the layers' own lists are
    // checked as well.
    KXListUnique<VLSector*> found;
    for (uint16_t layer : {0, 1}) mpGrid->GetSectors(found, layer, KXGeoBoundingBox2D(50, 0, 80, 30), 0x440);
    EXPECT_EQ(found.GetSize(), 1);
    const VLgridLayer* ground = mpGrid->GetLayer(0);
    EXPECT_EQ(std::count(ground->mSectors.begin(), ground->mSectors.end(), associated), 1);
    const VLgridLayer* floor = mpGrid->GetLayer(1);
    EXPECT_EQ(std::count(floor->mSectors.begin(), floor->mSectors.end(), associated), 0);
}

TEST_F(VLSectorLiftTest, TheLiftSavesItsOccupancy) {
    mpLift->musPCOccupants = 2;
    mpLift->musOccupants = 3;
    // Going down is set and going up is not, so a mix-up of the two flags would show after
    // loading.
    mpLift->mbGoingDown = true;
    mpLift->mulCountdown = 77;
    {
        KXFile file("lift.sav", KXFile::ModeWrite);
        EXPECT_TRUE(mpLift->Serialize(file));
    }
    // After the first 16 bytes come two counts of two bytes, two flags of one and the countdown of
    // four, 26 in all.
    EXPECT_EQ(std::filesystem::file_size("lift.sav"), 16u + 2 + 2 + 1 + 1 + 4);
    VLSectorLift loaded;
    {
        KXFile file("lift.sav", KXFile::ModeRead);
        EXPECT_TRUE(loaded.Serialize(file));
    }
    EXPECT_EQ(loaded.musPCOccupants, 2);
    EXPECT_EQ(loaded.musOccupants, 3);
    EXPECT_FALSE(loaded.mbGoingUp);
    EXPECT_TRUE(loaded.mbGoingDown);
    EXPECT_EQ(loaded.mulCountdown, 77u);

    // 19 bytes leave the first count whole and half of the second. The playable character count is
    // stored first, so it is still read before Serialize fails.
    std::filesystem::resize_file("lift.sav", 16 + 3);
    VLSectorLift cut;
    zrtest::ReportLog reports;
    KXFile file("lift.sav", KXFile::ModeRead);
    EXPECT_FALSE(cut.Serialize(file));
    EXPECT_EQ(cut.musPCOccupants, 2);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
}

// A cut level record ends in a fatal report, unlike the cut save above, which is reported and
// answered with false.
TEST_F(VLSectorLiftTest, ATruncatedLiftRecordIsFatal) {
    levelrecords::Lift record;
    record.doors = {LiftDoor(5, 100)};
    levelmaptest::WriteFile("lift.bin", [&](DataWriter& out) { EXPECT_TRUE(PutLift(out, record)); });
    // Just the last byte goes, so everything before it is still in place.
    std::filesystem::resize_file("lift.bin", std::filesystem::file_size("lift.bin") - 1);
    EXPECT_FATAL_REPORT(
        {
            KXFile file("lift.bin", KXFile::ModeRead);
            mpLift->InitializeFromProtoStream(file, mpGrid.get());
        },
        "Truncated lift record");
}

}  // namespace
