// The soldier's search: the seek points a search area takes (how many, which, in what order), the
// cheapest insertion tour, the walk from point to point that skips a point another soldier walks
// to, and the house door an enemy could be behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

// Runs searches for one soldier standing at (400, 400) over a table of seek points that each test
// lays out itself, then reads back the tour he was given. A test places the other soldiers, calls
// Begin, adds its points and only then starts a search. AddPoint before Begin would be lost,
// because Begin empties the level's table. Two tests bypass the search as a whole and call the
// tour insertion and the door lookup directly.
class SoldierSearchTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mpSoldier = AddSoldier(400, 400);
    }
    // The AI's start (after the other soldiers are placed), with the level's seek points removed.
    void Begin() {
        Start();
        mpSoldier->KillTimer(false);
        AI().marraySeekPoints.Destroy();
    }

    VLSector* Field() { return Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector)); }
    VLposition At(float x, float y) { return VLposition{x, y, Field(), 0}; }
    // A fresh point of the level's table at the place.
    VLSeekPoint* AddPoint(float x, float y) {
        VLSeekPointDirection record;
        record.mPosition = At(x, y);
        auto* point = new VLSeekPoint(&record);
        // The size is read before the insertion, so the number equals the point's place in the
        // table. The eleventh point added is therefore marraySeekPoints[10].
        point->muwIndex = static_cast<uint16_t>(AI().marraySeekPoints.GetSize());
        AI().marraySeekPoints.InsertLast(point);
        return point;
    }
    // The current point and the tour after it.
    std::vector<VLSeekPoint*> Tour() const {
        // The point he is walking to is held apart from the list of those still to visit, so it
        // goes in front to give the full order. With no search under way both are empty and so is
        // the result.
        std::vector<VLSeekPoint*> tour;
        if (mpSoldier->mpCurrentSeekPoint != nullptr) tour.push_back(mpSoldier->mpCurrentSeekPoint);
        for (int32_t i = 0; i < mpSoldier->mlistSeekPointsToVisit.GetSize(); ++i) {
            tour.push_back(mpSoldier->mlistSeekPointsToVisit[i]);
        }
        return tour;
    }
    // How many of the tour's points lie within the radius of (400, 400).
    int32_t Within(float radius) const {
        int32_t count = 0;
        for (const VLSeekPoint* point : Tour()) {
            const float dx = point->mPosition.mfX - 400.0f;
            const float dy = point->mPosition.mfY - 400.0f;
            // The comparison adds 0 or 1. It is strict, so a point exactly on the radius counts as
            // outside.
            count += dx * dx + dy * dy < radius * radius;
        }
        return count;
    }

    VLElementActorSoldier* mpSoldier = nullptr;
};

// The table's point, only 20 from the soldier, must never show up. Bit 0x02 asks for the point
// with a direction (1111) and bit 0x01 for the centre (2222); with neither bit the centre is still
// visited, so the tour is not empty.
TEST_F(SoldierSearchTest, ARadiusOfZeroVisitsOnlyTheCentre) {
    Begin();
    AddPoint(420.0f, 400.0f);
    struct Row {
        uint16_t flags;
        std::vector<uint16_t> numbers;
    };
    const Row rows[] = {
        {0x00, {2222}},
        {0x02, {1111}},
        {0x03, {2222, 1111}},
        {0x01, {2222}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        // The same soldier searches again in each row, so a tour left over from the row before
        // would show up as extra numbers.
        mpSoldier->SeekArea(At(300.0f, 400.0f), 0, row.flags, 4);
        std::vector<uint16_t> numbers;
        for (const VLSeekPoint* point : Tour()) numbers.push_back(point->muwIndex);
        EXPECT_EQ(numbers, row.numbers);
        EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT) << "on his way to the first";
        EXPECT_TRUE(mpSoldier->mpCurrentSeekPoint->mbTaken);
    }
    // The point with a direction looks along it.
    mpSoldier->SeekArea(At(400.0f, 400.0f), 0, 0x02, 4);
    ASSERT_EQ(mpSoldier->mpCurrentSeekPoint->marrayDirections.GetSize(), 1);
    EXPECT_EQ(mpSoldier->mpCurrentSeekPoint->marrayDirections[0], 4);
}

TEST_F(SoldierSearchTest, TenFreshPointsInsideTheRadiusAreAllTakenThenTheNearestOutside) {
    Begin();
    for (int i = 0; i < 10; ++i) AddPoint(300.0f + 20.0f * static_cast<float>(i), 380.0f);
    // These lie 350 or more from the centre. The first, at (400, 750), is the nearest and has
    // index 10.
    for (int i = 0; i < 6; ++i) AddPoint(400.0f + 50.0f * static_cast<float>(i), 750.0f);
    mpSoldier->SeekArea(At(400.0f, 400.0f), 300, 0, 666);
    EXPECT_EQ(Tour().size(), 11u) << "M = 1 + 10";
    EXPECT_EQ(Within(300.0f), 10);
    int32_t nearestOutside = 0;
    for (const VLSeekPoint* point : Tour()) nearestOutside += point == AI().marraySeekPoints[10];
    EXPECT_EQ(nearestOutside, 1) << "the best scored of the others";
}

// Near and nearToo stand about 71 away and are alerted; calm is closer but not alerted, and far is
// alerted but 600 away. Counting one of those two as well would give 11 x 1.728, so 19 points
// instead of 15. The twenty points laid out leave room for that to show.
TEST_F(SoldierSearchTest, EachAlertedSoldierWithin500MakesTheSearchAFifthLarger) {
    VLElementActorSoldier* near = AddSoldier(450, 450);
    VLElementActorSoldier* nearToo = AddSoldier(350, 350);
    VLElementActorSoldier* calm = AddSoldier(420, 420);
    VLElementActorSoldier* far = AddSoldier(1000, 400);
    Begin();
    for (int i = 0; i < 10; ++i) AddPoint(300.0f + 20.0f * static_cast<float>(i), 380.0f);
    for (int i = 0; i < 10; ++i) AddPoint(100.0f + 50.0f * static_cast<float>(i), 750.0f);
    for (VLElementActorSoldier* alerted : {near, nearToo, far}) alerted->SetAlertStatus(ALERT_YELLOW, 0);
    (void)calm;
    mpSoldier->SeekArea(At(400.0f, 400.0f), 300, 0, 666);
    EXPECT_EQ(Tour().size(), 15u) << "11 x 1.44 = 15.84";
}

TEST_F(SoldierSearchTest, APointAnotherSoldierWalksToIsSkippedAndStaysHis) {
    Begin();
    VLSeekPoint* point = AddPoint(420.0f, 400.0f);
    // The only point is already claimed. Flags 0 with a radius above zero add no centre either, so
    // he has nowhere to go.
    point->mbTaken = true;
    mpSoldier->SeekArea(At(400.0f, 400.0f), 300, 0, 666);
    EXPECT_TRUE(point->mbTaken) << "still the other soldier's";
    EXPECT_EQ(mpSoldier->mpCurrentSeekPoint, nullptr);
    EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT) << "nothing left to search: back to duty";
    EXPECT_TRUE(Said(*mpSoldier, 45));
}

TEST_F(SoldierSearchTest, ACampZeroSoldierReturnsToDutyAtOnce) {
    VLElementActorSoldier* royalist = AddSoldier(500, 400, Royalist);
    Begin();
    AddPoint(420.0f, 400.0f);
    // He starts out wondering, so ending in the default state shows that the call itself sent him
    // back.
    royalist->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING);
    royalist->SeekArea(At(400.0f, 400.0f), 300, 0x03, 4);
    EXPECT_EQ(royalist->mState, AISTATE_DEFAULT);
    EXPECT_EQ(royalist->mlistSeekPointsToVisit.GetSize(), 0);
    EXPECT_EQ(royalist->mpCurrentSeekPoint, nullptr);
}

TEST_F(SoldierSearchTest, TheTourStartsAtTheCentreThenItsDirectionThenThePointInThatDirection) {
    Begin();
    AddPoint(300.0f, 400.0f);
    AddPoint(400.0f, 300.0f);
    VLSeekPoint* east = AddPoint(480.0f, 400.0f);  // direction 4 of the centre
    AddPoint(400.0f, 480.0f);
    mpSoldier->SeekArea(At(400.0f, 400.0f), 300, 0x03, 4);
    const std::vector<VLSeekPoint*> tour = Tour();
    ASSERT_GE(tour.size(), 3u);
    EXPECT_EQ(tour[0]->muwIndex, 2222);
    EXPECT_EQ(tour[1]->muwIndex, 1111);
    EXPECT_EQ(tour[2], east);
    // The point picked for its direction is also an ordinary candidate within the radius, so it
    // could be entered a second time.
    int32_t easts = 0;
    for (const VLSeekPoint* point : tour) easts += point == east;
    EXPECT_EQ(easts, 1) << "once in the tour";
}

// The point at (150, 10) adds about 51 + 51 - 100 = 2 between the first two, against 51 at the
// end. The one at (-50, 0) would add 250 at the end, so it goes to the front. The one upstairs
// adds 10 + 100 at the end, against about 20 + 400 just before the second.
TEST_F(SoldierSearchTest, APointGoesWhereItLengthensTheTourLeast) {
    Begin();
    mpSoldier->mSearchCentre = At(0.0f, 0.0f);
    const auto point = [this](float x, float y, uint16_t layer = 0) {
        VLposition place = At(x, y);
        place.muwLayer = layer;
        return new VLSeekPoint(&place);
    };
    // The list takes bare pointers and these points are not in the level's table, so the test owns
    // them.
    std::vector<std::unique_ptr<VLSeekPoint>> owned;
    const auto add = [&](VLSeekPoint* p) {
        owned.emplace_back(p);
        mpSoldier->AddToSeekPointList(p);
        return p;
    };
    mpSoldier->mlistSeekPointsToVisit.Destroy();
    VLSeekPoint* first = add(point(100.0f, 0.0f));
    VLSeekPoint* second = add(point(200.0f, 0.0f));
    VLSeekPoint* between = add(point(150.0f, 10.0f));
    VLSeekPoint* before = add(point(-50.0f, 0.0f));
    VLSeekPoint* upstairs = add(point(210.0f, 0.0f, 1));  // a detour costs 400 more, appending 100
    const std::vector<VLSeekPoint*> expected = {before, first, between, second, upstairs};
    std::vector<VLSeekPoint*> tour;
    for (int32_t i = 0; i < mpSoldier->mlistSeekPointsToVisit.GetSize(); ++i) tour.push_back(mpSoldier->mlistSeekPointsToVisit[i]);
    EXPECT_EQ(tour, expected);
    // Empties the soldier's list while the points still exist; they are freed when the test ends,
    // and he would otherwise keep pointers to them.
    mpSoldier->mlistSeekPointsToVisit.Destroy();
}

TEST_F(SoldierSearchTest, ASearchTowardsAHouseDoorMovesBehindIt) {
    Begin();
    struct Row {
        float x, y;
        uint16_t direction;
        bool moved;
    };
    const Row rows[] = {
        {150.0f, 500.0f, 8, true},    // the door 200 down the map
        {150.0f, 500.0f, 7, true},    // one sixteenth off still counts
        {150.0f, 500.0f, 0, false},   // the other way
        {150.0f, 380.0f, 8, false},   // 320 away
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.direction);
        // The lookup changes the position it is given, so each row needs a fresh one. Where no
        // door fits, place and sector must come back unchanged.
        VLposition centre = At(row.x, row.y);
        mpSoldier->FindDoorEnemyCouldBeBehind(centre, row.direction);
        if (row.moved) {
            EXPECT_FLOAT_EQ(centre.mfX, 150.0f);
            EXPECT_FLOAT_EQ(centre.mfY, 660.0f);
            EXPECT_NE(centre.mpSector, Field()) << "inside the hut";
        } else {
            EXPECT_FLOAT_EQ(centre.mfY, row.y);
            EXPECT_EQ(centre.mpSector, Field());
        }
    }
}

}  // namespace
}  // namespace soldiertest
