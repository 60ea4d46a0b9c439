// Patrol paths: walking back and forth, the leader's history and the followers' places, the check
// of a path's legs, and the walking state's save part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/orrinvale/pathfinding/PatrolFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using patroltest::PatrolTest;

// A path of `count` waypoints, owned by the test.
struct OwnPath {
    // Waypoint i lies at x = 100 * i, so a count of 4 gives x of 0, 100, 200 and 300. Only x is
    // set here, because the walking tests compare indices and pointers and don't measure
    // distances.
    explicit OwnPath(int count) {
        for (int i = 0; i < count; ++i) {
            auto* waypoint = new VLWaypoint;
            waypoint->msX = static_cast<int16_t>(100 * i);
            mWaypoints.InsertLast(waypoint);
        }
    }
    VLPath::Waypoints mWaypoints;
};

// Returns steps + 1 indices, the one the path stands on first and then one after each step. The
// path is taken by reference and stays where the last step left it, so callers can go on to check
// its direction and previous index.
std::vector<int> Walk(VLPath& path, int steps) {
    std::vector<int> visited{path.GetCurrentWaypointIndex()};
    for (int i = 0; i < steps; ++i) visited.push_back((++path).GetCurrentWaypointIndex());
    return visited;
}

TEST(VLPathWalkTest, FourWaypointsAreWalkedBackAndForthVisitingTheEndsOnce) {
    OwnPath own(4);
    VLPath path;
    path.Init(&own.mWaypoints);
    // A path initialised from a bare list has no number in the guide, and 0xFFFF stands for that.
    EXPECT_EQ(path.GetHikingPathIndex(), 0xFFFF);
    // A full round over 4 waypoints takes 2 * (4 - 1) = 6 steps, as the ends 3 and 0 are not
    // repeated. The seventh step is therefore the first of a new round, 0 to 1, which is why the
    // path walks forwards again with 0 as its previous index.
    EXPECT_EQ(Walk(path, 7), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
    EXPECT_TRUE(path.IsForward());
    EXPECT_EQ(path.GetPreviousWaypointIndex(), 0);

    // One step back from 1 while walking forwards reaches 0 and still walks forwards.
    VLPath back;
    back.Init(&own.mWaypoints);
    back.SetCurrentWaypointIndex(1);
    --back;
    EXPECT_EQ(back.GetCurrentWaypointIndex(), 0);
    EXPECT_EQ(back.GetPreviousWaypointIndex(), 1);
    EXPECT_TRUE(back.IsForward());
}

TEST(VLPathWalkTest, WithOneWaypointOrNoneAStepOnlySetsThePreviousIndex) {
    OwnPath one(1);
    for (VLPath::Waypoints* waypoints : {&one.mWaypoints, static_cast<VLPath::Waypoints*>(nullptr)}) {
        VLPath path;
        path.Init(waypoints);
        path.SetCurrentWaypointIndex(0);
        // Index 7 lies past both lists and is kept as given. The step then neither clamps nor
        // turns: it copies the current index to the previous one, and the direction stays forward.
        path.SetCurrentWaypointIndex(7);
        ++path;
        EXPECT_EQ(path.GetCurrentWaypointIndex(), 7);
        EXPECT_EQ(path.GetPreviousWaypointIndex(), 7);
        EXPECT_TRUE(path.IsForward());
    }
}

TEST(VLPathWalkTest, TheNextWaypointAndTheDirectionQueries) {
    OwnPath own(3), one(1);
    VLPath path;
    EXPECT_EQ(path.LookupNextWaypoint(), nullptr);
    path.Init(&one.mWaypoints);
    // With a single waypoint the next one is that waypoint itself, not null; null is the answer
    // only before Init here.
    EXPECT_EQ(path.LookupNextWaypoint(), one.mWaypoints[0]);
    path.Init(&own.mWaypoints);
    // Each row holds the index and the waypoint expected next. Index 1 occurs twice with different
    // answers, waypoint 2 on the way out and waypoint 0 on the way back, so the lookup has to
    // follow the direction. At 2 and at 0 it must already foresee the turn.
    const std::vector<std::pair<int, VLWaypoint*>> expected = {
        {0, own.mWaypoints[1]}, {1, own.mWaypoints[2]}, {2, own.mWaypoints[1]}, {1, own.mWaypoints[0]}, {0, own.mWaypoints[1]}};
    for (const auto& [index, next] : expected) {
        EXPECT_EQ(path.GetCurrentWaypointIndex(), index);
        EXPECT_EQ(path.LookupNextWaypoint(), next) << "at " << index;
        ++path;
    }
    // Walking forwards again after the turn at 0.
    EXPECT_TRUE(path.HasRightDirection(VLdirectionForward));
    EXPECT_FALSE(path.HasRightDirection(VLdirectionBackward));
    // Index 2 is the last of three, so the step from it turns the walk round and lands on 1 going
    // backwards.
    path.SetCurrentWaypointIndex(2);
    ++path;
    EXPECT_FALSE(path.HasRightDirection(VLdirectionForward));
    EXPECT_TRUE(path.HasRightDirection(VLdirectionBackward));
    // The values 0 and 3 restrict nothing: they are accepted even though the path is walking
    // backwards at this point.
    for (VLdirectionFlag other : {0u, 3u}) EXPECT_TRUE(path.HasRightDirection(other));
}

class VLPatrolTest : public PatrolTest {
protected:
    // Records one history entry per 10 map units with both ends included, so 60 to 250 gives 20
    // entries. The leader is left standing at x1, from which the followers' places are measured.
    void WalkEast(VLPath& path, zrtest::TestActor& leader, float y, int x0, int x1) {
        for (int x = x0; x <= x1; x += 10) {
            Move(leader, static_cast<float>(x), y);
            path.AddHistoryEntry(&leader);
        }
    }
    static std::vector<KXGeoPoint2D> Places(const KXList<VLposition>& positions) {
        std::vector<KXGeoPoint2D> places;
        for (int32_t i = 0; i < positions.GetSize(); ++i) places.emplace_back(positions[i].mfX, positions[i].mfY);
        return places;
    }
};

TEST_F(VLPatrolTest, AStillLeaderRecordsNothingAndDistancesShiftBackPast1000) {
    LoadPaths({});
    // Init is not called: the history is built from the leader's positions alone and needs no
    // waypoints.
    VLPath path;
    zrtest::TestActor& leader = Actor(100, 100);
    path.AddHistoryEntry(&leader);
    path.AddHistoryEntry(&leader);
    // Half a unit is still too small a move to count, so the history keeps its single entry.
    Move(leader, 100.5f, 100);
    path.AddHistoryEntry(&leader);
    ASSERT_EQ(path.GetHistory().GetSize(), 1);
    EXPECT_EQ(path.GetHistory()[0].msDistance, 0);

    // North by 57.357645 map units is 100 on the ground.
    Move(leader, 100, 100 - 57.357645f * 3, 0);
    path.AddHistoryEntry(&leader);
    // Distances add up along the trail in ground units: 172.07 map units north divided by
    // 0.57357645 is 300.
    EXPECT_EQ(path.GetHistory()[1].msDistance, 300);
    EXPECT_EQ(path.GetHistory()[1].mucFacing, 0);
    // Past 1000 the first entry's distance comes off every entry (it is already 0 here).
    Move(leader, 100 + 800, 100 - 57.357645f * 3, 4);
    path.AddHistoryEntry(&leader);
    Move(leader, 100 + 850, 100 - 57.357645f * 3, 4);
    path.AddHistoryEntry(&leader);
    // 300 north, then 800 and 50 east, make 1150. Taking off the first entry's 0 leaves the sum as
    // it is.
    EXPECT_EQ(path.GetHistory()[3].msDistance, 1150);
}

TEST_F(VLPatrolTest, FollowersWalkInPairsBehindTheLeaderAndTheOldHistoryGoes) {
    LoadPaths({});
    VLPath path;
    zrtest::TestActor& leader = Actor(60, 200);
    WalkEast(path, leader, 200, 60, 250);
    KXList<VLposition> positions;
    KXList<uint16_t> directions;
    path.ComputePatrolPositions(positions, directions, 3, &leader);
    // Facing east, the right is down the map: 20 ground units are 11.47 map units.
    const float side = 20.0f * 0.57357645f;
    // The leader stands at x 250. The first pair walks 30 behind it at 220, right follower before
    // left, and the odd third follower walks 60 behind at 190, on the trail itself with no side
    // offset.
    const std::vector<KXGeoPoint2D> expected = {{220, 200 + side}, {220, 200 - side}, {190, 200}};
    ASSERT_EQ(Places(positions).size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(Places(positions)[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(Places(positions)[i].y, expected[i].y, 1e-3) << i;
        EXPECT_EQ(directions[static_cast<int32_t>(i)], 4);
        EXPECT_EQ(positions[static_cast<int32_t>(i)].muwLayer, 0);
    }
    // The entries older than the last follower's are gone.
    ASSERT_EQ(path.GetHistory().GetSize(), 7);
    EXPECT_EQ(path.GetHistory()[0].mPosition.mfX, 190);

    // A history too short for the spacing gives the places it has, and keeps every entry.
    VLPath young;
    WalkEast(young, leader, 200, 60, 100);
    // The lists are emptied so that the size below counts only the places of the next call.
    positions.Destroy();
    directions.Destroy();
    young.ComputePatrolPositions(positions, directions, 4, &leader);
    // The trail from 60 to 100 is 40 long: enough for the pair 30 behind, too short for the pair
    // 60 behind, so 2 of the 4 places come out.
    EXPECT_EQ(positions.GetSize(), 2);
    EXPECT_EQ(young.GetHistory().GetSize(), 5);
}

TEST_F(VLPatrolTest, AWallBesideTheTrailDrawsTheLeftFollowerIn) {
    LoadPaths({});
    // The well's south wall runs along y = 440; the leader walks east below it. The left
    // follower's box (the leader's grown by 3: 5 above its point) would stand in the wall.
    const float side = 20.0f * 0.57357645f;
    // At y 454 the full offset of 11.47 puts the left follower at 442.53 and its box top at
    // 437.53, inside the wall. At 0.6 of the offset it stands at 447.12 with its top at 442.12,
    // which is free. At y 446 even 0.3 gives a top of 437.56, so the follower ends up on the trail
    // itself.
    const struct {
        float y;
        float fraction;
    } rows[] = {{470, 1.0f}, {454, 0.6f}, {450.5f, 0.3f}, {446, 0.0f}};
    for (const auto& row : rows) {
        VLPath path;
        zrtest::TestActor& leader = Actor(200, row.y);
        WalkEast(path, leader, row.y, 200, 330);
        KXList<VLposition> positions;
        KXList<uint16_t> directions;
        path.ComputePatrolPositions(positions, directions, 3, &leader);
        ASSERT_EQ(positions.GetSize(), 3);
        EXPECT_EQ(positions[1].mfX, 300);
        EXPECT_NEAR(positions[1].mfY, row.y - side * row.fraction, 1e-3) << "leader at y " << row.y;
        // The right follower is on the open side and keeps its full offset, so the two sides are
        // drawn in independently.
        EXPECT_NEAR(positions[0].mfY, row.y + side, 1e-3);
    }
}

TEST_F(VLPatrolTest, TheHistoryOfAPathStartsFromTheWaypointsPassed) {
    VLHikingGuide& guide = LoadPaths({{{InYard(100, 100), InYard(200, 100), InYard(200, 157)}}});
    VLPath path;
    // The cast is needed: Init also takes a pointer, and a plain literal 0 converts equally well
    // to a number and to a null pointer, so the call would be ambiguous.
    path.Init(uint16_t{0});
    EXPECT_EQ(path.GetWaypoints(), guide.GetPath(0));
    path.SetCurrentWaypointIndex(2);
    path.InitializeHistoryEntriesOnPath();
    // Waypoints 0 and 1 are behind the path and get an entry each; waypoint 2, the current one,
    // gets none. Each entry faces along the leg that leaves it: 4 for east, then 8 for south, as y
    // grows downwards.
    ASSERT_EQ(path.GetHistory().GetSize(), 2);
    EXPECT_EQ(path.GetHistory()[0].mucFacing, 4);
    EXPECT_EQ(path.GetHistory()[0].msDistance, 0);
    EXPECT_EQ(path.GetHistory()[1].mPosition.mfX, 200);
    EXPECT_EQ(path.GetHistory()[1].mucFacing, 8);
    EXPECT_EQ(path.GetHistory()[1].msDistance, 100);
    EXPECT_EQ(path.GetHistory()[1].mPosition.mpSector, mpLoader->GetGrid().GetSectorById(SectorOf("yard")));
    path.ResetHistory();
    EXPECT_EQ(path.GetHistory().GetSize(), 0);
}

class VLPathCheckTest : public PatrolTest {};

TEST_F(VLPathCheckTest, LegsThroughAWallOrTooNearItAreReportedAndDisplayed) {
    // InYard fills in the yard's sector, so it has to be replaced for the one waypoint that lies
    // in the inn.
    levelrecords::Waypoint inn = InYard(250, 500);
    inn.sector = SectorOf("inn");
    // Through the well; beside its south wall; free; into the inn (another sector).
    LoadPaths({{{InYard(250, 410), InYard(370, 410), InYard(370, 441), InYard(250, 441), InYard(250, 470), inn}}});
    VLPath path;
    path.Init(uint16_t{0});
    zrtest::ReportLog reports;
    zrtest::TestActor& walker = Actor(0, 0);
    // One call reports both bad legs, so the check goes on after the first failure. Leg 2 runs at
    // y 441, one unit below the wall: the line itself is clear, but the walker's box is not. The
    // last leg, which changes sector, brings no report.
    EXPECT_FALSE(path.TestIfPathIsFine(&walker));
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"Path intersects obstacle between waypoints (250, 410) and (370, 410).",
                                        "Path too near to obstacle between waypoints (370, 441) and (250, 441)."}));
    // The second number is the index of the waypoint at which the bad leg starts, here 0 and 2.
    EXPECT_EQ(mEngine.mCalls, (std::vector<std::string>{"AddBadPathToDisplay(6, 0)", "AddBadPathToDisplay(6, 2)"}));
    EXPECT_EQ(mEngine.mvecBadPaths[0], path.GetWaypoints());
}

TEST_F(VLPathCheckTest, ARidersLegThatACharacterCouldWalkGetsTheRiderText) {
    LoadPaths({{{InYard(250, 446), InYard(370, 446)}}});
    VLPath path;
    path.Init(uint16_t{0});
    zrtest::TestActor& rider = Actor(0, 0, 4, 0x103, KXGeoBoundingBox2D(-10, -8, 10, 8));
    zrtest::TestActor& soldier = Actor(0, 0, 4, 20, KXGeoBoundingBox2D(-10, -8, 10, 8));
    // The leg at y 446 is 6 below the wall. Both actors' boxes reach 8 up, to 438, and hit it,
    // while the player's box reaches only to 444. The rider's text therefore needs a player
    // character to compare with, and the soldier gets the plain text in both rounds.
    for (const bool pc : {false, true}) {
        mEngine.mbHasPC = pc;
        mEngine.mboxPCMove = KXGeoBoundingBox2D(-4, -2, 4, 2);
        zrtest::ReportLog reports;
        EXPECT_FALSE(path.TestIfPathIsFine(&rider));
        EXPECT_FALSE(path.TestIfPathIsFine(&soldier));
        const std::string near = "Path too near to obstacle between waypoints (250, 446) and (370, 446).";
        const std::string forRider = "Path too near to obstacle (for a rider) between waypoints (250, 446) and (370, 446).";
        EXPECT_EQ(reports.Messages(), (std::vector<std::string>{pc ? forRider : near, near}));
    }
    // A path that every leg passes is fine, and one without waypoints too.
    VLPath none;
    EXPECT_TRUE(none.TestIfPathIsFine(&rider));
}

TEST_F(VLPatrolTest, TheWalkingStateAndHistoryReadBackByteForByte) {
    LoadPaths({{{InYard(100, 100), InYard(200, 100)}}, {{InYard(100, 200), InYard(200, 200), InYard(300, 200)}}});
    VLPath path;
    path.Init(1);
    // Three steps over the three waypoints of path 1 go 0, 1, 2, 1. The saved path is thus walking
    // backwards, so a direction lost in saving would show.
    ++path;
    ++path;
    ++path;
    zrtest::TestActor& leader = Actor(60, 200);
    WalkEast(path, leader, 200, 60, 100);
    const std::vector<uint8_t> bytes = Bytes([&](KXFile& file) { return path.SerializeStatus(file); });

    VLPath loaded;
    // The loading path has had no Init: it finds its waypoints in the guide through the saved
    // index.
    ASSERT_TRUE(ReadBytes(bytes, [&](KXFile& file) { return loaded.SerializeStatus(file); }));
    EXPECT_EQ(loaded.GetWaypoints(), mpLoader->GetHikingGuide().GetPath(1));
    EXPECT_EQ(loaded.GetHikingPathIndex(), 1);
    EXPECT_EQ(loaded.GetCurrentWaypointIndex(), 1);
    EXPECT_FALSE(loaded.IsForward());
    EXPECT_EQ(loaded.GetHistory().GetSize(), 5);
    // Saving the loaded path again also covers what is not compared one by one, such as the
    // previous index and the contents of the history entries.
    EXPECT_EQ(Bytes([&](KXFile& file) { return loaded.SerializeStatus(file); }), bytes);

    // Without waypoints the path index is saved as none.
    VLPath lone;
    const std::vector<uint8_t> none = Bytes([&](KXFile& file) { return lone.SerializeStatus(file); });
    // The same object is used again while it still holds path 1, which shows that loading a status
    // without a path clears the waypoints and the index.
    ASSERT_TRUE(ReadBytes(none, [&](KXFile& file) { return loaded.SerializeStatus(file); }));
    EXPECT_EQ(loaded.GetWaypoints(), nullptr);
    EXPECT_EQ(loaded.GetHikingPathIndex(), 0xFFFF);

    // Cut anywhere, the load fails with a report.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A new log for each cut makes sure that the report found belongs to this length. Cut 0 is
        // an empty file.
        zrtest::ReportLog reports;
        VLPath partial;
        EXPECT_FALSE(ReadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)),
                          [&](KXFile& file) { return partial.SerializeStatus(file); }))
            << cut;
        EXPECT_FALSE(reports.Messages().empty()) << cut;
    }
}

TEST_F(VLPatrolTest, AStatusNamingAPathOrWaypointTheGuideLacksIsRefused) {
    LoadPaths({{{InYard(100, 100), InYard(200, 100)}}});
    VLPath path;
    path.Init(uint16_t{0});
    std::vector<uint8_t> bytes = Bytes([&](KXFile& file) { return path.SerializeStatus(file); });
    // After the 16-byte tag: current, previous, forward, the u16 path index.
    struct Case {
        size_t offset;
        uint8_t value;
        // The path has waypoints 0 and 1, so 2 is the lowest index to be refused. The message
        // gives the current index first and then the previous one. Offset 19 is the low byte of
        // the path index, whose high byte stays 0, so the value read is 5.
        const char* message;
    } cases[] = {{19, 5, "Serializing unknown patrol path (5)."},
                 {16, 2, "Serializing waypoints (2, 0) past a patrol path of 2."},
                 {17, 9, "Serializing waypoints (0, 9) past a patrol path of 2."}};
    for (const Case& row : cases) {
        // Each case starts from the intact bytes, so exactly one value is wrong and exactly one
        // message is expected.
        std::vector<uint8_t> changed = bytes;
        changed[row.offset] = row.value;
        zrtest::ReportLog reports;
        VLPath loaded;
        EXPECT_FALSE(ReadBytes(changed, [&](KXFile& file) { return loaded.SerializeStatus(file); }));
        EXPECT_EQ(reports.Messages(), std::vector<std::string>{row.message});
    }
}

}  // namespace
