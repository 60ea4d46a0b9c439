// The gate graph's search: the open list's order, the ways it finds between sectors and into
// doors, the doors an actor may not pass, and the longest way it gives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"

using levelmaptest::PC;

namespace {

class VLGateSearchTest : public levelmaptest::LevelMapActorTest {
protected:
    void SetUp() override {
        LevelMapActorTest::SetUp();
        MakeGrid(64, 8, 1);
        mpPC = std::make_unique<PC>();
    }
    void TearDown() override {
        mpPC.reset();
        LevelMapActorTest::TearDown();
    }

    // A square area of layer 0 with its top-left corner at the point.
    VLSectorMotionArea* Area(float x, float y, float size = 100.0f) {
        return AddArea(0, {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
    }

    // A plain door from area a (side A, at point pa) to area b (side B, at pb), in the gate table
    // and the gate lists of both areas; its length is the distance between its sides plus 50.
    VLDoor* Door(VLSectorMotionArea* a, const KXGeoPoint2D& pa, VLSectorMotionArea* b, const KXGeoPoint2D& pb) {
        auto* door = new VLDoor();
        door->mpSectorA = a;
        door->mpSectorB = b;
        door->mpointA = pa;
        door->mpointB = pb;
        door->mpointMiddle = KXGeoPoint2D((pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f);
        door->mfLength = (pb - pa).Norm(1.0f) + 50.0f;
        a->AddGate(door, true);
        b->AddGate(door, false);
        mpGrid->GetGates().InsertLast(door);
        return door;
    }

    // Three areas in a row, the start, the middle and the goal, joined by a door from each to the
    // next.
    struct Row {
        VLSectorMotionArea* start;
        VLSectorMotionArea* middle;
        VLSectorMotionArea* goal;
        VLDoor* first;
        VLDoor* second;
    };
    Row MakeRow() {
        Row row{Area(0, 0), Area(110, 0), Area(220, 0), nullptr, nullptr};
        row.first = Door(row.start, {95, 50}, row.middle, {115, 50});
        row.second = Door(row.middle, {205, 50}, row.goal, {225, 50});
        return row;
    }

    // The gates of a way, first to last.
    static std::vector<VLGate*> Gates(const KXList<VLGate*>& list) {
        std::vector<VLGate*> gates;
        for (int32_t i = 0; i < list.GetSize(); ++i) gates.push_back(list[i]);
        return gates;
    }

    // The open list, first to last.
    std::vector<VLGate*> Open() const { return Gates(mpGrid->GetOpenGates()); }

    // The walker (its sprite needs the fixture's factory).
    std::unique_ptr<PC> mpPC;
};

TEST_F(VLGateSearchTest, TheOpenListKeepsTotalsAscendingAndTheLatestOfEqualTotalsFirst) {
    VLGate a, b, c, d;
    a.mfTotal = 5.0f;
    b.mfTotal = 10.0f;
    const struct {
        const char* what;
        float total;
        std::vector<VLGate*> expected;
    } rows[] = {
        {"below every entry", 1.0f, {&c, &a, &b}},
        {"between", 7.0f, {&a, &c, &b}},
        {"equal to an entry: before it", 10.0f, {&a, &c, &b}},
        {"above every entry", 20.0f, {&a, &b, &c}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mpGrid->ResetGraphGates();
        mpGrid->AddToListOpenGates(&a);
        mpGrid->AddToListOpenGates(&b);
        c.mfTotal = row.total;
        mpGrid->AddToListOpenGates(&c);
        EXPECT_EQ(Open(), row.expected);
    }

    // A gate made cheaper goes in again before the entries it now beats; its older entry stays.
    mpGrid->ResetGraphGates();
    d.mfTotal = 20.0f;
    mpGrid->AddToListOpenGates(&a);
    mpGrid->AddToListOpenGates(&d);
    d.mfTotal = 3.0f;
    mpGrid->AddToListOpenGates(&d);
    EXPECT_EQ(Open(), (std::vector<VLGate*>{&d, &a, &d}));
    // The first entry is never compared with the gate; stepping onto the gate inserts nothing.
    mpGrid->ResetGraphGates();
    d.mfTotal = 8.0f;
    mpGrid->AddToListOpenGates(&d);
    mpGrid->AddToListOpenGates(&d);
    EXPECT_EQ(Open(), (std::vector<VLGate*>{&d, &d}));
    mpGrid->ResetGraphGates();
    mpGrid->AddToListOpenGates(&a);
    mpGrid->AddToListOpenGates(&d);
    mpGrid->AddToListOpenGates(&d);
    EXPECT_EQ(Open(), (std::vector<VLGate*>{&a, &d}));
    mpGrid->ResetGraphGates();
}

TEST_F(VLGateSearchTest, AStartGateLeadingIntoTheGoalIsAWayOfOne) {
    VLSectorMotionArea* start = Area(0, 0);
    VLSectorMotionArea* goal = Area(110, 0);
    VLDoor* door = Door(start, {95, 50}, goal, {115, 50});
    mpGrid->Finalize();
    KXList<VLGate*> way;
    EXPECT_TRUE(mpGrid->FindPathGates(way, mpPC.get(), {10, 50}, start, 0, {180, 50}, goal, 0, false));
    EXPECT_EQ(Gates(way), (std::vector<VLGate*>{door}));
    EXPECT_EQ(door->mulDirection, 1u);
    // Crossed the other way, from side B.
    KXList<VLGate*> back;
    EXPECT_TRUE(mpGrid->FindPathGates(back, mpPC.get(), {180, 50}, goal, 0, {10, 50}, start, 0, false));
    EXPECT_EQ(Gates(back), (std::vector<VLGate*>{door}));
    EXPECT_EQ(door->mulDirection, 0u);
}

TEST_F(VLGateSearchTest, OfEqualTotalsTheGateInsertedLaterIsExpandedFirst) {
    VLSectorMotionArea* start = Area(0, 0);
    VLSectorMotionArea* goal = Area(110, 0);
    // Two doors mirrored about the line from the start to the goal.
    Door(start, {95, 30}, goal, {115, 30});
    VLDoor* later = Door(start, {95, 70}, goal, {115, 70});
    mpGrid->Finalize();
    KXList<VLGate*> way;
    EXPECT_TRUE(mpGrid->FindPathGates(way, mpPC.get(), {10, 50}, start, 0, {180, 50}, goal, 0, false));
    EXPECT_EQ(Gates(way), (std::vector<VLGate*>{later}));
}

TEST_F(VLGateSearchTest, TheGoalIsTestedWhenAGateIsTakenNotWhenItIsReached) {
    // A long door straight into the goal, made first, and a cheaper way through the middle area.
    VLSectorMotionArea* start = Area(0, 0);
    VLSectorMotionArea* goal = Area(220, 0);
    VLDoor* direct = Door(start, {50, 95}, goal, {270, 600});
    VLSectorMotionArea* middle = Area(110, 0);
    VLDoor* first = Door(start, {95, 50}, middle, {115, 50});
    VLDoor* second = Door(middle, {205, 50}, goal, {225, 50});
    mpGrid->Finalize();
    KXList<VLGate*> way;
    EXPECT_TRUE(mpGrid->FindPathGates(way, mpPC.get(), {50, 50}, start, 0, {260, 50}, goal, 0, false));
    EXPECT_EQ(Gates(way), (std::vector<VLGate*>{first, second}));
    EXPECT_TRUE(direct->mbReached);
}

TEST_F(VLGateSearchTest, ALockedDoorOnTheOnlyWayIsPassedOnceUnlocked) {
    const Row row = MakeRow();
    row.second->SetLockedPC(true);
    mpGrid->Finalize();
    KXList<VLGate*> way;
    EXPECT_FALSE(mpGrid->FindPathGates(way, mpPC.get(), {50, 50}, row.start, 0, {260, 50}, row.goal, 0, false));
    EXPECT_EQ(way.GetSize(), 0);
    // Refused, it was reached all the same.
    EXPECT_TRUE(row.second->mbReached);
    row.second->SetLockedPC(false);
    EXPECT_TRUE(mpGrid->FindPathGates(way, mpPC.get(), {50, 50}, row.start, 0, {260, 50}, row.goal, 0, false));
    EXPECT_EQ(Gates(way), (std::vector<VLGate*>{row.first, row.second}));
}

TEST_F(VLGateSearchTest, NoStartGateLettingTheActorThroughLeavesTheListAlone) {
    VLSectorMotionArea* start = Area(0, 0);
    VLSectorMotionArea* goal = Area(110, 0);
    VLDoor* door = Door(start, {95, 50}, goal, {115, 50});
    door->SetLockedPC(true);
    mpGrid->Finalize();
    VLGate marker;
    KXList<VLGate*> way;
    way.InsertLast(&marker);
    EXPECT_FALSE(mpGrid->FindPathGates(way, mpPC.get(), {10, 50}, start, 0, {180, 50}, goal, 0, false));
    EXPECT_EQ(Gates(way), (std::vector<VLGate*>{&marker}));
    EXPECT_FALSE(door->mbReached);
    KXList<VLGate*> intoDoor;
    EXPECT_FALSE(mpGrid->FindPathIntoDoor(intoDoor, mpPC.get(), {10, 50}, start, 0, door, false));
    EXPECT_EQ(intoDoor.GetSize(), 0);
}

TEST_F(VLGateSearchTest, TheWayToADoorEndsInFrontOfIt) {
    VLSectorMotionArea* start = Area(0, 0);
    VLSectorMotionArea* middle = Area(110, 0);
    VLSectorMotionArea* goal = Area(220, 0);
    VLDoor* first = Door(start, {95, 50}, middle, {115, 50});
    VLDoor* target = Door(goal, {225, 50}, middle, {205, 50});
    mpGrid->Finalize();

    KXList<VLGate*> into;
    EXPECT_TRUE(mpGrid->FindPathIntoDoor(into, mpPC.get(), {50, 50}, start, 0, target, false));
    EXPECT_EQ(Gates(into), (std::vector<VLGate*>{first, target}));

    KXList<VLGate*> before;
    KXGeoPoint2D point;
    VLSector* sector = nullptr;
    uint16_t layer = 9;
    EXPECT_TRUE(mpGrid->FindPathToDoor(before, point, sector, layer, mpPC.get(), {50, 50}, start, 0, target, false));
    EXPECT_EQ(Gates(before), (std::vector<VLGate*>{first}));
    // Reached from the middle area, its side B.
    EXPECT_EQ(point, KXGeoPoint2D(205, 50));
    EXPECT_EQ(sector, middle);
    EXPECT_EQ(layer, 0);

    // A door of the start sector: no gate before it, and the side in the start sector.
    for (const auto& [from, side] : {std::make_pair(start, KXGeoPoint2D(95, 50)), std::make_pair(middle, KXGeoPoint2D(115, 50))}) {
        KXList<VLGate*> none;
        EXPECT_TRUE(mpGrid->FindPathToDoor(none, point, sector, layer, mpPC.get(), {40, 50}, from, 0, first, false));
        EXPECT_EQ(none.GetSize(), 0);
        EXPECT_EQ(point, side);
        EXPECT_EQ(sector, from);
    }
}

TEST_F(VLGateSearchTest, AWayOfMoreThan102GatesIsRefused) {
    // A row of 104 areas, each joined to the next by a door.
    std::vector<VLSectorMotionArea*> areas;
    std::vector<VLDoor*> doors;
    for (int i = 0; i < 104; ++i) areas.push_back(Area(36.0f * i, 0, 30));
    for (int i = 0; i + 1 < 104; ++i)
        doors.push_back(Door(areas[i], {36.0f * i + 28, 15}, areas[i + 1], {36.0f * (i + 1) + 2, 15}));
    mpGrid->Finalize();

    KXList<VLGate*> longest;
    EXPECT_TRUE(mpGrid->FindPathGates(longest, mpPC.get(), {15, 15}, areas[0], 0, {36 * 102 + 15, 15}, areas[102], 0, false));
    EXPECT_EQ(Gates(longest), std::vector<VLGate*>(doors.begin(), doors.begin() + 102));

    KXList<VLGate*> tooLong;
    EXPECT_FALSE(mpGrid->FindPathGates(tooLong, mpPC.get(), {15, 15}, areas[0], 0, {36 * 103 + 15, 15}, areas[103], 0, false));
    // The gates inserted before the search gave up stay.
    EXPECT_EQ(Gates(tooLong), std::vector<VLGate*>(doors.begin() + 1, doors.end()));

    // Into a door, the way has no such limit.
    KXList<VLGate*> into;
    EXPECT_TRUE(mpGrid->FindPathIntoDoor(into, mpPC.get(), {15, 15}, areas[0], 0, doors.back(), false));
    EXPECT_EQ(into.GetSize(), 103);
}

}  // namespace
