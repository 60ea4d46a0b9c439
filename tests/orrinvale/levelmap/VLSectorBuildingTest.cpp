// Buildings: the record, tenants, entering and leaving, who is inside, and the save part.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/levelmap/PassageRecordWriter.h"

namespace {

using levelmaptest::Human;
using levelmaptest::PC;

// Drives one building through its doors, its occupants and its save part, and reads the results
// from its public lists and from the actors and their sprites. The fixture enters the building in
// the grid twice, as a sector of layer 2 and in the building list, and lays a street on layer 0
// for the outer ends of the doors. InitOccupant, Enter and Leave change both mlistOccupants and
// the actors' mbActive, so the tests compare the two side by side. The save test puts its actors
// into the engine's element array before it saves and loads them.
class VLSectorBuildingTest : public levelmaptest::LevelMapActorTest {
protected:
    void SetUp() override {
        LevelMapActorTest::SetUp();
        MakeGrid(8, 8, 3);
        mpStreet = AddArea(0, {{0, 0}, {300, 0}, {300, 300}, {0, 300}});
        mpBuilding = new VLSectorBuilding();
        // Set by hand, since no record gives it: the tests read this same 2 back from side B of
        // the doors and from a tenant's sprite.
        mpBuilding->musLayer = 2;
        mpGrid->AddSector(mpBuilding, 2, true);
        mpGrid->GetBuildings().InsertLast(mpBuilding);
    }

    // The occupants by creation id.
    std::vector<uint32_t> Occupants() const {
        // The ids keep the order of the list and its repeats, so a comparison also catches a wrong
        // order or an actor listed twice.
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < mpBuilding->mlistOccupants.GetSize(); ++i)
            ids.push_back(mpBuilding->mlistOccupants[i]->mulCreationId);
        return ids;
    }

    VLSectorMotionArea* mpStreet = nullptr;
    VLSectorBuilding* mpBuilding = nullptr;
};

// Side A, at y 100, falls inside the 300 by 300 street for both x values used, 50 and 150. Sectors
// and layers are not filled in here.
levelrecords::Door BuildingDoor(int16_t x) {
    levelrecords::Door door;
    door.kind = 1;
    door.sideA = {x, 100};
    door.middle = {x, 90};
    door.sideB = {x, 80};
    return door;
}

TEST_F(VLSectorBuildingTest, TheRecordGivesTheBuildingItsDoors) {
    // These three values hold before any record is read.
    EXPECT_EQ(mpBuilding->meType, 0x2003u);
    EXPECT_EQ(mpBuilding->musCapacity, 0xFFFF);
    EXPECT_FALSE(mpBuilding->mbArrowReserve);
    levelrecords::Building record;
    record.doors = {BuildingDoor(50), BuildingDoor(150)};
    // A kind unlike the first door's, so that the check on gates[1] shows each door keeps its own.
    record.doors[1].kind = 2;
    auto file =
        levelmaptest::WriteAndOpen("building.bin", [&](DataWriter& out) { EXPECT_TRUE(PutBuilding(out, record)); });
    // The return value is the number of bytes read. Matching the file size means nothing of the
    // record is left over.
    EXPECT_EQ(mpBuilding->InitializeFromProtoStream(*file, mpGrid.get()), std::filesystem::file_size("building.bin"));
    KXArray<VLGate*>& gates = mpGrid->GetGates();
    ASSERT_EQ(gates.GetSize(), 2);
    ASSERT_EQ(mpBuilding->mlistGates.GetSize(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        // Each door stands in the grid's gate table and in the building's own list, as the same
        // object and in record order.
        EXPECT_EQ(mpBuilding->mlistGates[i], gates[i]);
        // The flag is false for the sector on side B of a gate, which is where the building
        // stands.
        EXPECT_FALSE(mpBuilding->mlistGateFlags[i]);
        EXPECT_EQ(gates[i]->mpSectorB, mpBuilding);
        EXPECT_EQ(gates[i]->musLayerB, 2);
        EXPECT_EQ(gates[i]->mpSectorA, mpStreet);
    }
    EXPECT_EQ(dynamic_cast<VLDoor*>(gates[1])->mulDoorKind, 2u);
}

TEST_F(VLSectorBuildingTest, ATenantIsPutInsideAtTheFirstDoor) {
    auto* first = new VLDoor();
    first->mpointB = KXGeoPoint2D(70, 40);
    auto* second = new VLDoor();
    // The inner points of the two doors differ, so the tenant's position tells which door was
    // taken.
    second->mpointB = KXGeoPoint2D(10, 10);
    for (VLDoor* door : {first, second}) {
        // The doors go into both the gate table and the building's list, the state that reading a
        // record leaves behind.
        mpGrid->GetGates().InsertLast(door);
        mpBuilding->AddGate(door, false);
    }
    Human tenant(20);
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(tenant);
    sprite.mboxMove = KXGeoBoundingBox2D(-5, -3, 5, 3);
    mpBuilding->InitOccupant(&tenant);
    EXPECT_EQ(Occupants(), std::vector<uint32_t>{tenant.mulCreationId});
    EXPECT_EQ(sprite.musLayer, 2);
    EXPECT_EQ(sprite.mpSector, mpBuilding);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(70, 40));
    // The sprite's own box moved by the door's inner point: x from 70 - 5 to 70 + 5, y from 40 - 3
    // to 40 + 3.
    EXPECT_EQ(sprite.mboxMoveMap, KXGeoBoundingBox2D(65, 37, 75, 43));
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidMap);
    EXPECT_FALSE(tenant.mbActive);

    // Without a door there is no place inside: reported, the actor stays outside.
    VLSectorBuilding shed;
    Human outside(4);
    // A known position, to show afterwards that the failed call did not move the actor.
    zrtest::ScriptedSprite::Of(outside).mpointMap = KXGeoPoint2D(3, 4);
    zrtest::ReportLog reports;
    shed.InitOccupant(&outside);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ(shed.mlistOccupants.GetSize(), 0);
    EXPECT_TRUE(outside.mbActive);
    EXPECT_EQ(zrtest::ScriptedSprite::Of(outside).musLayer, 0xFFFF);
    EXPECT_EQ(zrtest::ScriptedSprite::Of(outside).mpointMap, KXGeoPoint2D(3, 4));
}

TEST_F(VLSectorBuildingTest, EnteringHidesAndLeavingShowsOnceForEachEntry) {
    Human soldier(20);
    mpBuilding->Enter(&soldier);
    // Enter does not look for an earlier entry: the second call lists the soldier again.
    mpBuilding->Enter(&soldier);
    EXPECT_EQ(Occupants(), (std::vector<uint32_t>{soldier.mulCreationId, soldier.mulCreationId}));
    EXPECT_FALSE(soldier.mbActive);
    // One of the two entries goes, yet the soldier is active again: a remaining entry does not
    // keep him hidden.
    mpBuilding->Leave(&soldier);
    EXPECT_EQ(Occupants(), std::vector<uint32_t>{soldier.mulCreationId});
    EXPECT_TRUE(soldier.mbActive);

    // Leaving a building one is not in only shows the actor.
    Human stranger(4);
    stranger.mbActive = false;
    mpBuilding->Leave(&stranger);
    EXPECT_TRUE(stranger.mbActive);
    // The one entry left is the soldier's second; the stranger's leaving took nothing from the
    // list.
    EXPECT_EQ(mpBuilding->mlistOccupants.GetSize(), 1);
}

TEST_F(VLSectorBuildingTest, APlayableCharacterCarriesItsBodyInAndSeesTheBodiesInside) {
    Human dead(20), knockedOut(4), carriedElsewhere(4), alive(20);
    dead.mbDead = true;
    knockedOut.mbConcussed = true;
    PC porter;
    carriedElsewhere.mbDead = true;
    // The porter never enters. The carrier link alone must keep this body hidden when a playable
    // character comes in.
    carriedElsewhere.mpCarrier = &porter;
    for (Human* occupant : {&dead, &knockedOut, &carriedElsewhere, &alive}) mpBuilding->Enter(occupant);

    PC hero, friendPC;
    Human body(20);
    body.mbDead = true;
    body.mpCarrier = &hero;
    // Carrying is linked from both ends, and the test has to set and clear both itself.
    hero.mpCarriedBody = &body;
    mpBuilding->Enter(&hero);
    // The carried body is listed ahead of its carrier.
    EXPECT_EQ(Occupants(), (std::vector<uint32_t>{dead.mulCreationId, knockedOut.mulCreationId,
                                                  carriedElsewhere.mulCreationId, alive.mulCreationId,
                                                  body.mulCreationId, hero.mulCreationId}));
    EXPECT_TRUE(dead.mbActive);
    EXPECT_TRUE(knockedOut.mbActive);
    EXPECT_FALSE(carriedElsewhere.mbActive);
    EXPECT_FALSE(alive.mbActive);
    EXPECT_FALSE(body.mbActive);  // still carried
    EXPECT_FALSE(hero.mbActive);

    // The bodies show until the last of two playable characters leaves.
    mpBuilding->Enter(&friendPC);
    // The body is put down before the hero leaves. Still linked, it would go out with him, as the
    // sack does below.
    hero.mpCarriedBody = nullptr;
    body.mpCarrier = nullptr;
    mpBuilding->Leave(&hero);
    EXPECT_TRUE(hero.mbActive);
    // The second playable character is still inside, so the hero's leaving hides no body.
    EXPECT_TRUE(dead.mbActive);
    mpBuilding->Leave(&friendPC);
    EXPECT_FALSE(dead.mbActive);
    EXPECT_FALSE(knockedOut.mbActive);
    EXPECT_FALSE(body.mbActive);
    EXPECT_EQ(Occupants(), (std::vector<uint32_t>{dead.mulCreationId, knockedOut.mulCreationId,
                                                  carriedElsewhere.mulCreationId, alive.mulCreationId,
                                                  body.mulCreationId}));

    // A character carrying a body out takes it along.
    Human sack(4);
    sack.mbDead = true;
    hero.mpCarriedBody = &sack;
    sack.mpCarrier = &hero;
    mpBuilding->Enter(&hero);
    EXPECT_FALSE(sack.mbActive);
    // Leave takes out two entries here, the sack's and the hero's, which brings the list back to
    // the five from before.
    mpBuilding->Leave(&hero);
    EXPECT_TRUE(sack.mbActive);
    EXPECT_TRUE(hero.mbActive);
    EXPECT_EQ(Occupants(), (std::vector<uint32_t>{dead.mulCreationId, knockedOut.mulCreationId,
                                                  carriedElsewhere.mulCreationId, alive.mulCreationId,
                                                  body.mulCreationId}));
}

TEST_F(VLSectorBuildingTest, TheKindOfTheLivingInside) {
    uint16_t count = 99;
    EXPECT_EQ(mpBuilding->GetKindOfOccupants(count), 2u);
    // An empty building answers 2 without writing the count, so a caller has to set it beforehand.
    EXPECT_EQ(count, 99);

    Human soldier(20), deadSoldier(20), civilian(4), otherCivilian(4);
    deadSoldier.mbDead = true;
    PC pc;
    // One living soldier is enough for kind 0, and the count is then of living soldiers; without
    // one, living civilians give kind 1 and their number. The dead and playable characters count
    // for neither, which leaves kind 2 with a count of 0.
    const struct {
        std::vector<VLElement*> inside;
        uint32_t kind;
        uint16_t count;
    } rows[] = {
        {{&deadSoldier, &pc}, 2, 0},
        {{&civilian, &deadSoldier, &otherCivilian}, 1, 2},
        {{&civilian, &soldier, &otherCivilian, &deadSoldier}, 0, 1},
        {{&pc}, 2, 0},
    };
    for (const auto& row : rows) {
        mpBuilding->mlistOccupants.Destroy();
        // The list is filled directly rather than through Enter, so the actors' mbActive plays no
        // part.
        for (VLElement* occupant : row.inside) mpBuilding->mlistOccupants.InsertLast(occupant);
        // Reset for each row, so that a 0 written by the call differs from a count left alone.
        count = 99;
        EXPECT_EQ(mpBuilding->GetKindOfOccupants(count), row.kind) << row.inside.size();
        EXPECT_EQ(count, row.count) << row.inside.size();
    }
}

TEST_F(VLSectorBuildingTest, TheBuildingSavesItsOccupantsAsElements) {
    Human first(20), second(4);
    // The engine holds the two in the opposite order to their entering, so the order after loading
    // has to come from the save.
    mEngine.marrayElements.InsertLast(&second);
    mEngine.marrayElements.InsertLast(&first);
    mpBuilding->Enter(&first);
    mpBuilding->Enter(&second);
    mpBuilding->mbArrowReserve = true;
    {
        KXFile file("building.sav", KXFile::ModeWrite);
        EXPECT_TRUE(mpBuilding->Serialize(file));
    }
    // 26 bytes, of which the last 8 are four for each of the two occupants.
    EXPECT_EQ(std::filesystem::file_size("building.sav"), 16u + 2 + 2 * 4);
    VLSectorBuilding loaded;
    // Loading has to replace this entry: the list must hold two occupants afterwards, not three.
    Human stale(4);
    loaded.mlistOccupants.InsertLast(&stale);
    {
        KXFile file("building.sav", KXFile::ModeRead);
        EXPECT_TRUE(loaded.Serialize(file));
    }
    ASSERT_EQ(loaded.mlistOccupants.GetSize(), 2);
    EXPECT_EQ(loaded.mlistOccupants[0], &first);
    EXPECT_EQ(loaded.mlistOccupants[1], &second);
    EXPECT_FALSE(loaded.mbArrowReserve);  // the mission file brings it back

    // 23 bytes hold the first occupant whole and one byte of the second. Serialize fails with a
    // report that is not fatal, and the occupant already read stays in the list.
    std::filesystem::resize_file("building.sav", 16 + 2 + 4 + 1);
    zrtest::ReportLog reports;
    KXFile file("building.sav", KXFile::ModeRead);
    EXPECT_FALSE(loaded.Serialize(file));
    EXPECT_EQ(loaded.mlistOccupants.GetSize(), 1);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
}

}  // namespace
