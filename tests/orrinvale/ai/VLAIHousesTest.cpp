// Houses, doors and local alarms: the nearest door to flee into or fetch arrows from, the fight
// before the door when enemies meet in a house, the civilians who panic around an NPC, and the
// soldiers an NPC may report to.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"

namespace {

using zrtest::TestNPC;

// Checks how NPCs choose doors, fight in front of a house, spread panic and pick whom to report
// to, all over the level of the AI world. Two doors of that level are found by their outside
// points, and further doors and houses are built by the tests and put in the engine's gate list by
// raw pointer. A test adds its NPCs and characters, calls Start, and then shuts the level's doors
// if its own are to compete alone. The outcome is read from the NPC's recorded door fights, from
// its thoughts and lists, or from the sequences that the shared manager holds.
class VLAIHousesTest : public zrtest::AIWorld {
protected:
    // The gate list holds raw pointers, so a door is taken out of it before being freed; otherwise
    // the engine would be left with a dangling gate when the base class takes the level down.
    void TearDown() override {
        // The test's own doors leave the level before it goes.
        KXArray<VLGate*>& gates = Engine().mFastFindGrid.GetGates();
        for (VLDoor* door : mvecOwnDoors) {
            const int32_t at = gates.Find(door, true);
            // A negative index means the list does not hold the door. Delete is then skipped, but
            // the door is still freed, because the fixture owns it.
            if (at >= 0) gates.Delete(at);
            delete door;
        }
        // Houses go after the doors, whose mpSectorB points at them, and before the base TearDown.
        for (VLSectorBuilding* house : mvecOwnHouses) delete house;
        AIWorld::TearDown();
    }

    // The compare is exact, which works because the tests ask for whole coordinates that a float
    // holds without rounding. The cast down is unchecked, so the point must be that of a VLDoor.
    // With no match the answer is null, and Hut() and Field() would then dereference null.
    VLDoor* Gate(float x, float y) {
        KXArray<VLGate*>& gates = Engine().mFastFindGrid.GetGates();
        for (int32_t i = 0; i < gates.GetSize(); ++i) {
            if (gates[i]->mpointA.x == x && gates[i]->mpointA.y == y) return static_cast<VLDoor*>(gates[i]);
        }
        return nullptr;
    }
    VLDoor* HutDoor() { return Gate(150.0f, 700.0f); }
    VLDoor* ShedDoor() { return Gate(1000.0f, 700.0f); }
    VLSectorBuilding* Hut() { return static_cast<VLSectorBuilding*>(HutDoor()->mpSectorB); }
    // Side A is the outside of a door and side B the house, so the hut's door yields both the
    // field and the hut.
    VLSector* Field() { return HutDoor()->mpSectorA; }

    // A house door of the test, outside at the point in the sector and layer, into a new house.
    VLDoor* AddDoor(float x, float y, VLSector* sector, uint16_t layer = 0) {
        // A fresh house for each door lets a test set the occupants or the arrow reserve behind
        // one door without touching the other.
        auto* house = new VLSectorBuilding();
        mvecOwnHouses.push_back(house);
        auto* door = new VLDoor();
        door->mulDoorKind = VLdoorKindBuilding;
        door->mpointA = KXGeoPoint2D(x, y);
        door->mpSectorA = sector;
        door->musLayerA = layer;
        // The inside point lies 40 up the map from the outside one and the middle halfway: a door
        // at (450, 400) leads to (450, 360) by way of (450, 380).
        door->mpointB = KXGeoPoint2D(x, y - 40.0f);
        door->mpSectorB = house;
        door->mpointMiddle = KXGeoPoint2D(x, y - 20.0f);
        // The door is now known in two places: this vector owns it, the gate list below just
        // refers to it. TearDown needs both entries to undo the work of this method.
        mvecOwnDoors.push_back(door);
        Engine().mFastFindGrid.GetGates().InsertLast(door);
        return door;
    }
    static VLSectorBuilding* HouseBehind(VLDoor* door) { return static_cast<VLSectorBuilding*>(door->mpSectorB); }

    // The wait and facing of the character's last door fight (its sequence: wait 160, the move,
    // the turn 26); false when none was launched for it.
    static bool CharacterDoorFight(VLElementActorPC& pc, uint16_t& wait, uint16_t& facing) {
        const auto& sequences = VLSequenceManager::mpInstance->mlistSequences;
        // The search runs from the newest sequence back, so a character who was sent out twice is
        // judged by his last fight.
        for (int32_t s = sequences.GetSize() - 1; s >= 0; --s) {
            const auto& elements = sequences[s]->mlistElements;
            // The size is tested first because the rest of the condition reads elements[0].
            if (elements.GetSize() == 0 || elements[0]->GetActor() != &pc || elements[0]->meCommand != VLcommand(160)) {
                continue;
            }
            wait = static_cast<uint16_t>(static_cast<VLSequenceElementGeneric*>(elements[0])->GetPropertyAsInteger(VLfield(2)));
            for (int32_t i = 0; i < elements.GetSize(); ++i) {
                // The facing is written when a turn is found and otherwise keeps the caller's
                // value, while the method still answers true. Callers therefore set it before the
                // call.
                if (elements[i]->meCommand == VLcommand(26)) {
                    facing = static_cast<uint16_t>(
                        static_cast<VLSequenceElementGeneric*>(elements[i])->GetPropertyAsInteger(VLfield(0)));
                }
            }
            return true;
        }
        return false;
    }

    std::vector<VLDoor*> mvecOwnDoors;
    std::vector<VLSectorBuilding*> mvecOwnHouses;
};

// The nearest door ------------------------------------------------------------------------------------

TEST_F(VLAIHousesTest, AFleeingNPCNeverPicksItsOwnHousesDoorNorOneOnTheThreatsSide) {
    TestNPC* npc = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(300.0f, 500.0f), 0, 0, 0);
    Start();
    EXPECT_EQ(npc->GetNearestDoor(nullptr, false), HutDoor()) << "the nearest";
    // The threat is 100 left and 100 down of the NPC and the hut's door 150 left and 200 down, so
    // that door lies towards the threat. The farther shed, 700 to the right, is taken instead.
    KXGeoPoint2D towardsHut(200.0f, 600.0f);
    EXPECT_EQ(npc->GetNearestDoor(&towardsHut, false), ShedDoor()) << "away from the threat";
    KXGeoPoint2D towardsShed(700.0f, 550.0f);
    EXPECT_EQ(npc->GetNearestDoor(&towardsShed, false), HutDoor());
    // The threat is straight down and both doors are 200 further down than the NPC. There is no
    // fallback to the nearest door, so callers must expect null.
    KXGeoPoint2D between(300.0f, 800.0f);
    EXPECT_EQ(npc->GetNearestDoor(&between, false), nullptr) << "both doors on the threat's side";
    // Inside the hut: its own door never.
    Hut()->InitOccupant(npc);
    EXPECT_EQ(npc->GetNearestDoor(nullptr, false), ShedDoor());
}

// A pair of doors on the NPC's own height, y 400, so the distance is just the gap in x from 400.
// Winner 0 is the door added first, which is also first in the gate list.
struct CostRow {
    const char* mpWhy;
    float mfFirstX;
    bool mbFirstElsewhere;
    uint16_t muwFirstLayer;
    float mfSecondX;
    bool mbSecondElsewhere;
    uint16_t muwSecondLayer;
    int32_t mlWinner;
};

// In the first row the door at 600 costs 200 and the one at 410 costs 10 + 500 = 510. In the last
// row both cost 100, and the earlier door stays because a later one must be strictly cheaper.
TEST_F(VLAIHousesTest, TheCostIsTheMaxNormPlus500ForAnotherSectorAnd300ForAnotherLayer) {
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
    Start();
    CloseEveryDoor();
    const CostRow rows[] = {
        {"200 at home beats 10 elsewhere (510)", 600.0f, false, 0, 410.0f, true, 0, 0},
        {"10 on another layer (310) beats 350 at home", 750.0f, false, 0, 390.0f, false, 1, 1},
        {"290 at home beats 5 on another layer (305)", 690.0f, false, 0, 405.0f, false, 1, 0},
        {"a tie keeps the first", 500.0f, false, 0, 300.0f, false, 0, 0},
    };
    VLSectorBuilding elsewhere;
    for (const CostRow& row : rows) {
        SCOPED_TRACE(row.mpWhy);
        VLDoor* first = AddDoor(row.mfFirstX, 400.0f, row.mbFirstElsewhere ? &elsewhere : Field(), row.muwFirstLayer);
        VLDoor* second = AddDoor(row.mfSecondX, 400.0f, row.mbSecondElsewhere ? &elsewhere : Field(), row.muwSecondLayer);
        EXPECT_EQ(npc->GetNearestDoor(nullptr, false), row.mlWinner == 0 ? first : second);
        // The doors stay in the gate list until TearDown, so they are disabled to keep them out of
        // the next row. Left open, the first row's door at cost 200 would beat the second row's
        // winner at 310.
        first->mbEnabled = false;
        second->mbEnabled = false;
    }
}

TEST_F(VLAIHousesTest, TheHostileCampNeverHidesWithACharacterAndArchersFetchArrowsOnlyFromReserves) {
    // Both soldiers stand on the same point and differ in the last argument, the camp, so a
    // different answer can come from nothing else.
    TestNPC* hostile = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f), 0, 0, 1);
    TestNPC* friendly = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f), 0, 0, 0);
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(800.0f, 300.0f));
    Start();
    CloseEveryDoor();
    VLDoor* near = AddDoor(450.0f, 400.0f, Field());
    VLDoor* far = AddDoor(550.0f, 400.0f, Field());
    HouseBehind(near)->mlistOccupants.InsertLast(outlaw);
    EXPECT_EQ(hostile->GetNearestDoor(nullptr, false), far) << "a character is in the nearer house";
    EXPECT_EQ(friendly->GetNearestDoor(nullptr, false), near);

    // The second argument asks for arrows: a house then counts when its mbArrowReserve is set, and
    // having none gives null, not an ordinary house.
    EXPECT_EQ(hostile->GetNearestDoor(nullptr, true), nullptr) << "no house keeps arrows";
    HouseBehind(far)->mbArrowReserve = true;
    // With the character gone, the nearer house can be refused just for its missing arrows; the
    // last check shows that it is open again to someone who merely hides.
    HouseBehind(near)->mlistOccupants.Destroy();
    EXPECT_EQ(hostile->GetNearestDoor(nullptr, true), far);
    EXPECT_EQ(hostile->GetNearestDoor(nullptr, false), near);
}

TEST_F(VLAIHousesTest, APanicNowRunsIntoTheNearestHouse) {
    TestNPC* npc = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(300.0f, 500.0f), 0, 0, 0);
    Start();
    // The source is above the NPC and the hut's door below it, so the door is not on the side of
    // the threat. The target is the door's inside point, y 660, not the outside one at 700.
    npc->Panic(KXGeoPoint2D(300.0f, 400.0f), 3, ALERT_YELLOW);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_FLEEING_RUN_TO_DOOR);
    EXPECT_FLOAT_EQ(npc->mLastGoToTarget.mfX, 150.0f) << "into the hut";
    EXPECT_FLOAT_EQ(npc->mLastGoToTarget.mfY, 660.0f);
}

// Enemies in a house ----------------------------------------------------------------------------------

TEST_F(VLAIHousesTest, TwoCharactersStepOutFirstThreeSoldiersFollowAndTheCiviliansPanic) {
    std::vector<TestNPC*> soldiers;
    for (int i = 0; i < 3; ++i) soldiers.push_back(AddNPC(TestNPC::kSoldier, KXGeoPoint2D(300.0f + 20.0f * i, 500.0f)));
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(400.0f, 400.0f), 0, 0, 0);
    VLElementActorPC* first = AddCharacter(KXGeoPoint2D(700.0f, 300.0f));
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(750.0f, 300.0f));
    Start();
    // The civilian and the characters came in first, then the soldiers.
    for (VLElement* human : std::vector<VLElement*>{civilian, first, second, soldiers[0], soldiers[1], soldiers[2]}) {
        Hut()->InitOccupant(human);
    }
    // One soldier's alert settles the fight for the whole house, the other soldiers and the
    // characters included.
    soldiers[0]->EnemyInHouseAlert();

    EXPECT_EQ(civilian->mState, AISTATE_FLEEING) << "the civilian panics";
    EXPECT_EQ(civilian->mAlert, ALERT_RED);
    uint16_t wait = 0;
    uint16_t outward = 0;
    ASSERT_TRUE(CharacterDoorFight(*first, wait, outward));
    EXPECT_EQ(wait, 10);
    uint16_t secondFacing = 0;
    ASSERT_TRUE(CharacterDoorFight(*second, wait, secondFacing));
    EXPECT_EQ(wait, 20);
    const KXGeoPoint2D door(150.0f, 700.0f);
    const uint16_t delays[3] = {40, 50, 60};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(soldiers[i]->mvecDoorFights.size(), 1u);
        const TestNPC::DoorFight& fight = soldiers[i]->mvecDoorFights[0];
        EXPECT_EQ(fight.muwDelay, delays[i]);
        EXPECT_EQ(fight.mSpot.mpSector, Field()) << "outside";
        // The norm stretches y by the map's scale and so measures ground distance. The near spot
        // is at half of 30 to 93, that is 15 to 46.5, and the limits leave 0.1 for rounding.
        const float away = KXGeoVector2D(KXGeoPoint2D(fight.mSpot.mfX, fight.mSpot.mfY) - door).Norm(MapYScale);
        EXPECT_GE(away, 14.9f);
        EXPECT_LE(away, 46.6f) << "the near spot, half of 30 to 93 out";
        // Out of the hut's door, which opens down the map (direction 8): within three sixteenths.
        const int32_t turn = (fight.muwFacing - 8 + 16) % 16;
        EXPECT_TRUE(turn <= 3 || turn >= 13) << fight.muwFacing;
    }
    EXPECT_EQ(soldiers[0]->mvecDoorFights[0].mpOpponent, first);
    EXPECT_EQ(soldiers[1]->mvecDoorFights[0].mpOpponent, second);
    const VLElementActorHuman* drawn = soldiers[2]->mvecDoorFights[0].mpOpponent;
    EXPECT_TRUE(drawn == first || drawn == second) << "the third faces a drawn character";
    // Each character faces back towards the door from his far spot, opposite his soldier.
    EXPECT_EQ(outward, (soldiers[0]->mvecDoorFights[0].muwFacing + 8) % 16);
    EXPECT_EQ(secondFacing, (soldiers[1]->mvecDoorFights[0].muwFacing + 8) % 16);
}

// The sides swap roles when the soldier is outnumbered: he leaves at 10, and the characters follow
// from 10 + 20 = 30. Whoever steps out first is given no opponent, hence the null.
TEST_F(VLAIHousesTest, ALoneSoldierAgainstTwoCharactersStepsOutFirst) {
    TestNPC* soldier = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(300.0f, 500.0f));
    VLElementActorPC* first = AddCharacter(KXGeoPoint2D(700.0f, 300.0f));
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(750.0f, 300.0f));
    Start();
    for (VLElement* human : std::vector<VLElement*>{first, second, soldier}) Hut()->InitOccupant(human);
    soldier->EnemyInHouseAlert();
    ASSERT_EQ(soldier->mvecDoorFights.size(), 1u);
    EXPECT_EQ(soldier->mvecDoorFights[0].muwDelay, 10);
    EXPECT_EQ(soldier->mvecDoorFights[0].mpOpponent, nullptr);
    uint16_t wait = 0;
    uint16_t facing = 0;
    ASSERT_TRUE(CharacterDoorFight(*first, wait, facing));
    EXPECT_EQ(wait, 30);
    ASSERT_TRUE(CharacterDoorFight(*second, wait, facing));
    EXPECT_EQ(wait, 40);
}

TEST_F(VLAIHousesTest, NoFightWithoutBothSidesNorForASmallerSideOutsideAnyHouse) {
    TestNPC* soldier = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(300.0f, 500.0f));
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(400.0f, 400.0f), 0, 0, 0);
    TestNPC* outside = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(350.0f, 500.0f), 0, 0, 0);
    Start();
    Hut()->InitOccupant(civilian);
    Hut()->InitOccupant(soldier);
    soldier->EnemyInHouseAlert();
    EXPECT_TRUE(soldier->mvecDoorFights.empty());
    EXPECT_NE(civilian->mState, AISTATE_FLEEING) << "no enemy inside: nobody panics";
    // The smaller side's first member stands in no house.
    KXList<VLElementActorHuman*> fewer;
    KXList<VLElementActorHuman*> more;
    fewer.InsertLast(outside);
    more.InsertLast(soldier);
    // The lists are handed over directly, so the battle starts with a first member who never
    // entered a house. No door can be found for him, and neither side is sent anywhere.
    soldier->InitBattleBeforeDoor(fewer, more);
    EXPECT_TRUE(soldier->mvecDoorFights.empty());
    EXPECT_TRUE(outside->mvecDoorFights.empty());
}

// The civilians around -------------------------------------------------------------------------------

TEST_F(VLAIHousesTest, OnlyTheCiviliansInTheBoxWhoSeeTheNPCPanic) {
    TestNPC* soldier = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f), 0);
    struct Row {
        const char* mpWhy;
        KXGeoPoint2D mPoint;
        bool mbPanics;
    };
    // From the soldier at (400, 400) with a range of 300, the second civilian is 240 to the right
    // and within the box, so the wall alone spares him. The third is 320 down and outside it.
    const Row rows[] = {
        {"near, in sight", KXGeoPoint2D(450.0f, 420.0f), true},
        {"inside the box, behind the wall", KXGeoPoint2D(640.0f, 400.0f), false},
        {"outside the box, down the map", KXGeoPoint2D(400.0f, 720.0f), false},
    };
    std::vector<TestNPC*> civilians;
    for (const Row& row : rows) civilians.push_back(AddNPC(TestNPC::kCivilian, row.mPoint, 0, 0, 0));
    TestNPC* comrade = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(420.0f, 400.0f));
    Start();
    Engine().muwSightRange = 300;
    // A view radius of 600 reaches all three, even the third at about 558 on the ground (320 times
    // the y scale of 1.7434468). The radius thus cannot be the reason why one stays calm.
    for (TestNPC* npc : civilians) npc->mView.musViewRadius = 600;
    soldier->NearbyCiviliansPanic();
    for (size_t i = 0; i < civilians.size(); ++i) {
        SCOPED_TRACE(rows[i].mpWhy);
        const bool panicked = !civilians[i]->mvecThought.empty() && civilians[i]->mvecThought[0].meType == EVENT_PANIC;
        EXPECT_EQ(panicked, rows[i].mbPanics);
        if (panicked) {
            EXPECT_EQ(civilians[i]->mvecThought[0].mInfo.mpElement, soldier);
        }
    }
    EXPECT_TRUE(comrade->mvecThought.empty()) << "soldiers do not panic";
}

// Whom to report to -------------------------------------------------------------------------------------

TEST_F(VLAIHousesTest, EachRankMayAlertItsOwnRanksOfItsCamp) {
    TestNPC* plain = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(300.0f, 300.0f));
    TestNPC* officer = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(320.0f, 300.0f));
    TestNPC* knight = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(340.0f, 300.0f));
    TestNPC* plain2 = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(360.0f, 300.0f));
    TestNPC* royalist = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(380.0f, 300.0f), 0, 0, 0);
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(400.0f, 300.0f));
    officer->muwRank = 1;
    knight->muwRank = 2;
    Start();
    // Copies the elements in list order, because the order is part of what the tests compare.
    const auto listed = [](TestNPC* npc) {
        std::vector<VLElement*> soldiers;
        const auto& list = npc->mlistDetectables[DETECTABLE_SOLDIER];
        for (int32_t i = 0; i < list.GetSize(); ++i) soldiers.push_back(list[i].mpElement);
        return soldiers;
    };
    const VLposition at{500.0f, 500.0f, Field(), 0};
    // The list is built anew on each call: the officer's later lists do not contain the entries of
    // this one a second time.
    officer->CreateListOfSoldiersYouCanAlert(at, VLreportType(3));
    EXPECT_EQ(listed(officer), (std::vector<VLElement*>{plain, plain2})) << "an officer: plain soldiers";
    EXPECT_FLOAT_EQ(officer->mReportPosition.mfX, 500.0f);
    plain->CreateListOfSoldiersYouCanAlert(at, VLreportType(3));
    EXPECT_EQ(listed(plain), std::vector<VLElement*>{officer}) << "a soldier: officers";
    knight->CreateListOfSoldiersYouCanAlert(at, VLreportType(3));
    EXPECT_TRUE(listed(knight).empty()) << "a knight: nobody";
    civilian->CreateListOfSoldiersYouCanAlert(at, VLreportType(3));
    EXPECT_EQ(listed(civilian), (std::vector<VLElement*>{plain, officer, knight, plain2})) << "a civilian: his camp's, not the royalist";

    // A patrol's first follower comes first; the body examined stays only for a body report.
    officer->mlistPatrolFollowers.InsertLast(plain2);
    officer->mpBodyBeingExamined = royalist;
    // The follower moves from the end to the front and is not listed twice. Report type 2 leaves
    // the examined body alone, type 3 below drops it.
    officer->CreateListOfSoldiersYouCanAlert(at, VLreportType(2));
    EXPECT_EQ(listed(officer), (std::vector<VLElement*>{plain2, plain}));
    EXPECT_EQ(officer->mpBodyBeingExamined, royalist);
    // The claim is set by hand so that the next call has both ends of the link to release: the
    // officer's pointer to the body and the body's pointer to the officer.
    royalist->mpClaimingSoldier = officer;
    officer->CreateListOfSoldiersYouCanAlert(at, VLreportType(3));
    EXPECT_EQ(officer->mpBodyBeingExamined, nullptr);
    EXPECT_EQ(royalist->mpClaimingSoldier, nullptr) << "his claim on the body goes with it";
    officer->mlistPatrolFollowers.Destroy();
}

}  // namespace
