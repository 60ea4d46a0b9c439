// The missing comrade: the checks a waypoint macro starts ('CheckFor', 'CheckForSync') with their
// fatal reports, the synchronisation's waypoint and arrival, the search along the comrade's route,
// the missed-soldier alert and its quiet time, the comrade seen by a checker, a seeker and an
// officer, and the seekers called off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tools/levelmap/WaypointMacroAssembler.h"

namespace soldiertest {
namespace {

// Follows one soldier, mpChecker, as he checks on a comrade, mpWendle, from the start of the check
// to the search, the alert or the meeting. InitializeFriendCheck takes the comrade's id, a time
// and a sync number, where 65535 stands for no synchronisation; it fills mpCheckpointWendle for a
// watch and mpSyncWendle for a wait. SearchWendle then works from the watched comrade, and a
// sees-Wendle stimulus ends the matter. Tests add further people before StartAll, give routes with
// OnRoute, and put the checker back into the macro substate before each new check, since a check
// moves him out of it.
constexpr uint16_t kNoSync = 65535;

// Holds the two soldiers every test shares. They are added in SetUp but the world is not started
// there, so a test can still place officers, characters or routes first.
class SoldierFriendCheckTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        AddRankedProfiles();
        mpChecker = AddSoldier(400, 420);
        mpWendle = AddSoldier(420, 300);
    }
    void StartAll() {
        Start();
        for (VLElementActorSoldier* soldier : {mpChecker, mpWendle}) soldier->KillTimer(false);
        // A check is a step of a waypoint macro, so the checker is marked as being inside one.
        mpChecker->mbInMacro = true;
    }
    // The comrade walks the mission's route (300,500), (450,500), (500,700).
    void OnRoute(VLElementActorSoldier& soldier) {
        // Init also takes a pointer to a waypoint list, and a bare 0 would fit both forms equally
        // well; the cast picks the route index.
        soldier.mPath.Init(static_cast<uint16_t>(0));
        soldier.mbOnRoute = true;
    }
    // Leaving out the sync number asks for a plain check. A time of 0 together with a sync number
    // asks for a pure synchronisation.
    void Check(uint16_t time, uint16_t sync = kNoSync) {
        mpChecker->InitializeFriendCheck(static_cast<uint16_t>(mpWendle->mulCreationId), time, sync);
    }
    uint32_t SeesWendle(VLElementActorSoldier& seer, VLElementActorSoldier& wendle) {
        VLStimulus stimulus = MakeStimulus(EVENT_SEES_WENDLE, &wendle);
        return seer.Think(stimulus);
    }
    // Copies the positions out of the checker's list of pointers, so the result stays valid when a
    // later search rebuilds that list.
    std::vector<VLposition> SearchRoute() const {
        std::vector<VLposition> route;
        for (int32_t i = 0; i < mpChecker->mlistWendleSearchPositions.GetSize(); ++i) {
            route.push_back(*mpChecker->mlistWendleSearchPositions[i]);
        }
        return route;
    }

    VLElementActorSoldier* mpChecker = nullptr;
    VLElementActorSoldier* mpWendle = nullptr;
};

// The fatal reports ------------------------------------------------------------------------------------

struct FatalRow {
    const char* mpWhy;
    // Any other number, such as the 4 of the last row, picks mpWendle, who has a post and no route
    // here.
    int32_t mlWhom;  // 0 himself, 1 an id past the table, 2 a character, 3 a comrade on a hidden post
    uint16_t muwSync;
    const char* mpMessage;
};

TEST_F(SoldierFriendCheckTest, DesignFaultsOfTheCheckEndTheProgramInTheSoldierBrainsName) {
    VLElementActorPC* character = AddCharacter(KXGeoPoint2D(500.0f, 300.0f));
    // A comrade whose post lies behind the wall.
    VLElementActorSoldier* hidden = AddSoldier(800, 400);
    StartAll();
    // The texts quote live coordinates: (400, 420) is where SetUp puts the checker and (800, 400)
    // is the hidden comrade's post. Moving either soldier means changing the messages too.
    const FatalRow rows[] = {
        {"himself", 0, kNoSync, "CheckFor at (400, 420) applied on yourself? Funny idea... "},
        {"an id past the element table", 1, kNoSync,
         "Waypoint command 'CheckFor' at (400, 420): Illegal ID for guy to check."},
        {"a character", 2, kNoSync, "Waypoint command 'CheckFor' at (400, 420): Can only check NPCs!"},
        {"a post out of sight", 3, kNoSync,
         "Waypoint command 'CheckFor' at (400, 420): The other guy's post at (800, 400) is not visible."},
        {"a sync with a post", 4, 3,
         "Waypoint command 'CheckForSynch' at (400, 420): Hey, you cannot synchronize with the path pf someone who "
         "has no path!"},
    };
    for (const FatalRow& row : rows) {
        SCOPED_TRACE(row.mpWhy);
        uint32_t id = 0;
        switch (row.mlWhom) {
        case 0: id = mpChecker->mulCreationId; break;
        // The creation counter's present value belongs to no element yet, which makes it an id
        // past the table.
        case 1: id = gulCreationCounter; break;
        case 2: id = character->mulCreationId; break;
        case 3: id = hidden->mulCreationId; break;
        default: id = mpWendle->mulCreationId; break;
        }
        // The time of 100 is the same for each row, so the person or the sync number alone decides
        // which report is raised.
        EXPECT_FATAL_REPORT(mpChecker->InitializeFriendCheck(static_cast<uint16_t>(id), 100, row.muwSync),
                            row.mpMessage);
        EXPECT_NE(zrtest::ReadDebugLog().find("Fatal Exception in File VLartificialmalignity"), std::string::npos);
    }
}

// The check ------------------------------------------------------------------------------------------------

TEST_F(SoldierFriendCheckTest, TheMacrosCheckForStartsTheCheckOfTheComradeItNames) {
    StartAll();
    const std::string source = "direction both branch 100 checkfor " + std::to_string(mpWendle->mulCreationId) + " 100";
    std::vector<std::string> words;
    // Cuts the source at its blanks. For the last word no blank is found, so next becomes the
    // size, at becomes the size plus one, and the loop ends.
    for (size_t at = 0, next = 0; at < source.size(); at = next + 1) {
        next = source.find(' ', at);
        if (next == std::string::npos) next = source.size();
        words.push_back(source.substr(at, next - at));
    }
    VLPath::Waypoints route;
    // The first waypoint is the checker's own place, so the reach-point event below fits the point
    // that carries the commands.
    for (int16_t x : {400, 500}) {
        auto* waypoint = new VLWaypoint();
        waypoint->msX = x;
        waypoint->msY = 420;
        waypoint->mpSector = mpChecker->mpSprite->mpSector;
        route.InsertLast(waypoint);
    }
    route[0]->mpucCommands = waypointmacro::AssembleWords(words);
    // The length is kept apart from the bytes and has to be set with them.
    route[0]->musDataLength = static_cast<uint16_t>(route[0]->mpucCommands.size());
    // StartAll marked him as in a macro; here the arrival itself must start it.
    mpChecker->mbInMacro = false;
    mpChecker->mPath.Init(&route);
    mpChecker->mbOnRoute = true;
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
    mpChecker->Think(reached);
    EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE);
    EXPECT_EQ(mpChecker->mpCheckpointWendle, mpWendle);
    // The time of 100 gives 100 / 10 + 1 = 11 ticks, which shows that the macro's last number
    // reached the check as its time.
    EXPECT_EQ(mpChecker->mubCheckTicks, 11);
    // The route is a local list, so the macro is broken off and the path detached while it still
    // exists.
    mpChecker->BreakMacro();
    mpChecker->mbOnRoute = false;
    mpChecker->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
}

TEST_F(SoldierFriendCheckTest, ACheckWatchesTheComradeAndLooksSidewaysForALengthClampedToItsTickCount) {
    StartAll();
    struct Row {
        uint16_t muwTime;
        uint8_t mubTicks;
        uint16_t muwIncrement;
    };
    // The ticks are time / 10 + 1, at most 255: 95 gives 9 + 1 = 10, 2540 gives exactly 255, and
    // 2550 would give 256, which no longer fits in a byte. The increment is 1000 / ticks in whole
    // numbers, so 10 ticks give 100 and 255 give 3. Short checks thus fill the missing-comrade
    // counter in large steps and long ones in small steps.
    for (const Row& row : {Row{0, 1, 1000}, Row{95, 10, 100}, Row{2540, 255, 3}, Row{2550, 255, 3}, Row{65535, 255, 3}}) {
        SCOPED_TRACE(row.muwTime);
        mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        Check(row.muwTime);
        EXPECT_EQ(mpChecker->mpCheckpointWendle, mpWendle);
        // The rows check the same comrade again and again, and the list still holds him once.
        EXPECT_EQ(mpChecker->mlistDetectables[DETECTABLE_WENDLE].GetSize(), 1) << "watched as a Wendle";
        EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE);
        EXPECT_EQ(mpChecker->mubCheckTicks, row.mubTicks);
        EXPECT_EQ(mpChecker->muwFriendCheckValue, row.muwIncrement);
        // Despite its name this field holds the waypoint to synchronise with, and 65535 when there
        // is none.
        EXPECT_EQ(mpChecker->muwFriendCheckCounter, kNoSync);
        EXPECT_EQ(mpChecker->mpSyncWendle, nullptr);
    }
}

TEST_F(SoldierFriendCheckTest, ARouteWithoutAVisibleWaypointIsReportedAndTheMacroGoesOn) {
    // The comrade's route lies behind the wall.
    mpWendle->mPath.Init(static_cast<uint16_t>(0));
    StartAll();
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    // Three waypoints at x = 900, none of them in the checker's sight. The test owns this list and
    // deletes it at the end.
    auto* far = new VLPath::Waypoints();
    for (int16_t y : {300, 400, 500}) {
        auto* waypoint = new VLWaypoint();
        waypoint->msX = 900;
        waypoint->msY = y;
        waypoint->mpSector = mpWendle->mpSprite->mpSector;
        far->InsertLast(waypoint);
    }
    mpWendle->mPath.Init(far);
    mpWendle->mbOnRoute = true;
    {
        zrtest::ReportLog reports;
        // Time 0 skips the watch only because a sync number comes with it; without one, the same 0
        // still gives a check of one tick.
        Check(0, 3);
        EXPECT_TRUE(reports.mvecReports.empty()) << "a pure synchronisation looks at nothing";
        EXPECT_EQ(mpChecker->mpSyncWendle, mpWendle);
        EXPECT_EQ(mpChecker->mpCheckpointWendle, nullptr);
    }
    {
        zrtest::ReportLog reports;
        mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        // With a time above 0 the comrade has to be looked for, so the route's visibility now
        // matters. An unseen route is merely reported, whereas an unseen post ends the program.
        Check(10, 3);
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        EXPECT_EQ(reports.mvecReports[0].mstrFile, "VLartificialmalignity");
        EXPECT_EQ(reports.mvecReports[0].mstrMessage,
                  "Waypoint command 'CheckFor' at (400, 420): No waypoint of the other guy's path is visible. Path begins "
                  "at (900, 300).");
        EXPECT_NE(mpChecker->mSubstate, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE) << "skipped";
        EXPECT_EQ(mpChecker->mpCheckpointWendle, nullptr);
    }
    // Detached before the delete, so the comrade's path does not point at a freed list.
    mpWendle->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
    delete far;
}

TEST_F(SoldierFriendCheckTest, TheSyncWaypointIsAnIndexUpTo500AndCountsFromHisOwnAbove) {
    StartAll();
    OnRoute(*mpWendle);
    OnRoute(*mpChecker);
    struct Row {
        uint16_t muwSync;
        uint16_t muwOwnIndex;
        uint16_t muwStored;
    };
    // Up to 500 the number is stored as it stands, even beyond the route's three waypoints. Above
    // that it is own index + number - 1000, held at 0 from below: 1001 from waypoint 1 gives 2,
    // 999 gives 0, and 998 would give -1 and is stored as 0. The smallest relative number, 501,
    // from waypoint 2 would give -497 and also ends at 0.
    for (const Row& row : {Row{2, 1, 2}, Row{500, 1, 500}, Row{1000, 2, 2}, Row{1001, 1, 2}, Row{999, 1, 0},
                           Row{998, 1, 0}, Row{501, 2, 0}}) {
        SCOPED_TRACE(row.muwSync);
        // Set before the check, because a relative number is resolved against the index he has at
        // that moment.
        mpChecker->mPath.SetCurrentWaypointIndex(row.muwOwnIndex);
        mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        Check(0, row.muwSync);
        EXPECT_EQ(mpChecker->muwFriendCheckCounter, row.muwStored);
    }
}

struct ArrivalRow {
    const char* mpWhy;
    uint16_t muwSync;
    uint16_t muwPartnerIndex;
    bool mbPartnerForward;
    bool mbOwnForward;
    bool mbArrived;
};

TEST_F(SoldierFriendCheckTest, ThePartnerArrivesByEqualityBelow500AndByDirectionFrom500) {
    StartAll();
    OnRoute(*mpWendle);
    OnRoute(*mpChecker);
    // Fixed for all rows, so that 1001 always means waypoint 1 + 1 = 2.
    mpChecker->mPath.SetCurrentWaypointIndex(1);
    // The number as given chooses the rule, not the index it resolves to: 1001 means waypoint 2,
    // yet a partner at 1 counts as arrived when both walk backwards, which equality would refuse.
    // When both walk forwards, standing at the waypoint is enough, so partner index 2 passes and 1
    // does not. 500 is an index for storing but already falls under the direction rule.
    const ArrivalRow rows[] = {
        {"at the waypoint", 2, 2, true, true, true},
        {"past it, below 500", 2, 1, true, true, false},
        {"500, both forwards, not beyond", 500, 2, true, true, false},
        {"500, both backwards, below it", 500, 2, false, false, true},
        {"relative 2, both forwards, beyond", 1001, 2, true, true, true},
        {"relative 2, both forwards, short of it", 1001, 1, true, true, false},
        {"relative 2, both backwards, short of it", 1001, 1, false, false, true},
        {"opposite ways, the checker forwards", 1001, 0, false, true, true},
        {"opposite ways, the checker backwards", 1001, 2, true, false, false},
    };
    for (const ArrivalRow& row : rows) {
        SCOPED_TRACE(row.mpWhy);
        // A row that ended in waiting leaves the checker on this list, which would spoil the count
        // of the next one.
        mpWendle->mlistSyncWaiters.Destroy();
        mpWendle->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        // Being in a macro is one of the ways a partner can count as arrived; without it the index
        // would not be looked at.
        mpWendle->mbInMacro = true;
        mpWendle->mPath.SetCurrentWaypointIndex(row.muwPartnerIndex);
        // Reverse flips the direction, and the direction lasts from row to row, so it is called
        // just when it differs from the one wanted.
        if (mpWendle->mPath.IsForward() != row.mbPartnerForward) mpWendle->mPath.Reverse();
        if (mpChecker->mPath.IsForward() != row.mbOwnForward) mpChecker->mPath.Reverse();
        mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        Check(0, row.muwSync);
        if (row.mbArrived) {
            EXPECT_NE(mpChecker->mSubstate, SUBSTATE_DEFAULT_SYNCHRONIZING) << "the macro goes on";
            EXPECT_EQ(mpWendle->mlistSyncWaiters.GetSize(), 0);
        } else {
            EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_DEFAULT_SYNCHRONIZING);
            ASSERT_EQ(mpWendle->mlistSyncWaiters.GetSize(), 1);
            EXPECT_EQ(mpWendle->mlistSyncWaiters[0], mpChecker);
        }
    }
    // Waiting twice lists him once; a partner neither in a macro nor walking his route has not
    // arrived; a partner out of duty lets the macro go on.
    mpWendle->mlistSyncWaiters.Destroy();
    mpWendle->mbInMacro = false;
    mpWendle->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    for (int i = 0; i < 2; ++i) {
        mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        Check(0, 0);
        EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_DEFAULT_SYNCHRONIZING);
    }
    EXPECT_EQ(mpWendle->mlistSyncWaiters.GetSize(), 1);
    // A partner who has left his duty may not come to the waypoint at all, so waiting for him
    // would hold up the macro.
    mpWendle->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1);
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    Check(0, 0);
    EXPECT_NE(mpChecker->mSubstate, SUBSTATE_DEFAULT_SYNCHRONIZING);
}

// The search and the alert ---------------------------------------------------------------------------------

struct SearchRow {
    const char* mpWhy;
    float mfX;
    float mfY;
    // The three waypoints differ in x, so x alone tells the order of the route.
    std::vector<int16_t> mvecFirstXs;
};

TEST_F(SoldierFriendCheckTest, TheSearchStartsAtTheNearestWaypointUnlessItLiesBehindHim) {
    StartAll();
    OnRoute(*mpWendle);
    // (450,500) is nearest each time; the route goes on to (500,700).
    const SearchRow rows[] = {
        {"ahead of him", 460.0f, 450.0f, {450, 500, 300}},
        {"behind him (negative dot product)", 450.0f, 560.0f, {500, 300, 450}},
        {"square to the route (zero dot product)", 410.0f, 510.0f, {450, 500, 300}},
    };
    for (const SearchRow& row : rows) {
        SCOPED_TRACE(row.mpWhy);
        Place(*mpChecker, KXGeoPoint2D(row.mfX, row.mfY), 0);
        mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE);
        mpChecker->SetCheckpointWendle(mpWendle);
        // Set for each row, so that finding it cleared afterwards proves the search left the
        // macro.
        mpChecker->mbInMacro = true;
        mpChecker->SearchWendle();
        EXPECT_TRUE(Said(*mpChecker, 21));
        EXPECT_EQ(mpChecker->mState, AISTATE_SEEKING);
        EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_SEEKING_WENDLE);
        EXPECT_EQ(mpChecker->mAlert, ALERT_YELLOW);
        EXPECT_FALSE(mpChecker->mbInMacro);
        EXPECT_EQ(mpChecker->muwCurrentTaskPriority, 4);
        const std::vector<VLposition> route = SearchRoute();
        ASSERT_EQ(route.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(route[i].mfX, row.mvecFirstXs[i]) << i;
        EXPECT_EQ(mpChecker->mLastGoToTarget.mfX, row.mvecFirstXs[0]) << "he walks to the first";
        // Both bits of the mask must be set. 0x0400 marks a point he passes through, and it is
        // missing below where the post is the sole goal.
        EXPECT_EQ(mpChecker->muwLastGoToFlags & 0x0401, 0x0401);
    }
    // A comrade on his post: the post is the route, walked to without passing through.
    mpWendle->mbOnRoute = false;
    mpChecker->SetCheckpointWendle(mpWendle);
    mpChecker->SearchWendle();
    ASSERT_EQ(SearchRoute().size(), 1u);
    EXPECT_EQ(SearchRoute()[0].mfX, mpWendle->mPost.mfX);
    EXPECT_EQ(mpChecker->muwLastGoToFlags & 0x0400, 0);
    // Without a watched comrade he returns to duty.
    mpChecker->SetCheckpointWendle(nullptr);
    mpChecker->SearchWendle();
    EXPECT_EQ(mpChecker->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierFriendCheckTest, AnOfficerRaisesTheAlertAtOnceAndNoCheckFollowsFor3000Frames) {
    // Beyond the wall, too far to call a plain soldier; the missing knight's post in his sight.
    VLElementActorSoldier* officer = AddSoldier(1100, 300, Officer);
    VLElementActorSoldier* knight = AddSoldier(1000, 350, Knight);
    StartAll();
    // Puts the clock well beyond 3000, so that taking 3000 frames from it below does not fall
    // under zero.
    Engine().mulFrameCounter = 5000;
    officer->KillTimer(false);
    officer->SetCheckpointWendle(knight);
    officer->SearchWendle();
    EXPECT_FALSE(Said(*officer, 21)) << "he does not walk the route";
    EXPECT_TRUE(Said(*officer, 22));
    EXPECT_EQ(officer->mReconnaissanceReport.mReportType, 3);
    EXPECT_EQ(officer->mReconnaissanceReport.mpMissingSoldier, knight);
    EXPECT_FALSE(officer->mReconnaissanceReport.mbMissingSoldierFound);
    const uint32_t alerted = VLArtificialIntelligence::UniversalFrame();
    // The alert is stamped in the same field as the last sighting of an enemy, so one quiet time
    // covers both.
    EXPECT_EQ(officer->mulLastViewReactionFrame, alerted);
    EXPECT_EQ(officer->mState, AISTATE_SEEKING) << "with nobody to call he searches himself";

    // A second check of the same missing comrade under 3000 frames later is skipped; at 3000 it runs.
    struct Row {
        uint32_t mulLater;
        bool mbChecks;
    };
    // 2999 and 3000 stand on either side of the limit: a check is skipped while fewer than 3000
    // frames have passed.
    for (const Row& row : {Row{1, false}, Row{2999, false}, Row{3000, true}}) {
        SCOPED_TRACE(row.mulLater);
        // Moves the stamp into the past instead of the clock forwards, which leaves everything
        // else in the world at the same frame.
        officer->mulLastViewReactionFrame = alerted - row.mulLater;
        officer->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        officer->mbInMacro = true;
        officer->InitializeFriendCheck(static_cast<uint16_t>(knight->mulCreationId), 100, kNoSync);
        // Comparing two truth values checks both outcomes in one line: the substate is entered
        // when the check runs and not entered when it is skipped.
        EXPECT_EQ(officer->mSubstate == SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE, row.mbChecks);
        EXPECT_EQ(officer->mpCheckpointWendle == knight, row.mbChecks);
    }
    // A comrade whose body he found is never checked again.
    mpChecker->mlistFriendsToCheck.InsertLast(mpWendle);
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    Check(100);
    EXPECT_EQ(mpChecker->mpCheckpointWendle, nullptr);
    EXPECT_NE(mpChecker->mSubstate, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE);
}

TEST_F(SoldierFriendCheckTest, ACheckSoonAfterAnEnemyWasSeenIsSkipped) {
    StartAll();
    Engine().mulFrameCounter = 5000;
    // 1000 frames before the clock, well inside the 3000 in which no check is started.
    mpChecker->mulLastViewReactionFrame = 4000;
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    Check(100);
    EXPECT_EQ(mpChecker->mpCheckpointWendle, nullptr);
    EXPECT_NE(mpChecker->mSubstate, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE);
}

// The comrade seen -----------------------------------------------------------------------------------------

TEST_F(SoldierFriendCheckTest, TheCheckerWhoSeesHisComradeEndsTheCheckAndWatchesHimAWhile) {
    StartAll();
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    Check(100);
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE);
    // A count above zero, so that the reset to 0 is visible.
    mpChecker->muwCheckCounter = 400;
    SeesWendle(*mpChecker, *mpWendle);
    EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_DEFAULT_DETECTED_WENDLE);
    EXPECT_EQ(mpChecker->mpCheckpointWendle, nullptr);
    EXPECT_EQ(mpChecker->muwCheckCounter, 0);
    EXPECT_EQ(mpChecker->mAlert, ALERT_GREEN);
    EXPECT_EQ(mpChecker->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(), 50u);
    EXPECT_FALSE(Said(*mpChecker, 23)) << "only seekers ask";
}

TEST_F(SoldierFriendCheckTest, AnOfficerSummonsAPlainComradeButNotOneAnotherOfficerSummoned) {
    VLElementActorSoldier* officer = AddSoldier(400, 460, Officer);
    StartAll();
    officer->KillTimer(false);
    officer->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    // The flag alone is set, without a change of substate, to show that it is enough to make the
    // officer leave him be.
    mpWendle->mbSummoned = true;
    SeesWendle(*officer, *mpWendle);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_SEEKPOINT) << "another officer summoned him";
    EXPECT_FALSE(Said(*officer, 23));

    mpWendle->mbSummoned = false;
    mpWendle->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    SeesWendle(*officer, *mpWendle);
    EXPECT_TRUE(Said(*officer, 23));
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE);
    EXPECT_EQ(officer->mpContact, mpWendle);
    EXPECT_EQ(mpWendle->mSubstate, SUBSTATE_SEEKING_WENDLE_SENT_TO_OFFICER) << "sent to the officer";
    EXPECT_EQ(mpWendle->mpContact, officer);
    // The flag that turned the officer away above is now set by his own summons, which keeps
    // another officer from calling the same man.
    EXPECT_TRUE(mpWendle->mbSummoned);
}

TEST_F(SoldierFriendCheckTest, ASeekerSentByAnOfficerSendsTheComradeAndCallsOffTheOthers) {
    VLElementActorSoldier* officer = AddSoldier(300, 300, Officer);
    VLElementActorSoldier* other = AddSoldier(440, 330);
    StartAll();
    for (VLElementActorSoldier* soldier : {officer, other}) soldier->KillTimer(false);
    // The other seeker looks for the same comrade at a seek point.
    other->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    other->SetCheckpointWendle(mpWendle);
    mpChecker->mpContact = officer;
    // Two flags, so the check below can show that the report to the officer is dropped while the
    // walk stays: the comrade goes to the officer himself.
    mpChecker->muwSeekFlags = VLArtificialMalignity::SeekReturnToOfficer | VLArtificialMalignity::SeekWalk;
    mpChecker->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    SeesWendle(*mpChecker, *mpWendle);
    EXPECT_EQ(mpChecker->mpElementOfInterest, mpWendle);
    EXPECT_EQ(mpChecker->muwSeekFlags, VLArtificialMalignity::SeekWalk) << "no report to the officer";
    EXPECT_TRUE(Said(*mpChecker, 23));
    EXPECT_EQ(other->mSubstate, SUBSTATE_SEEKING_LOOKING_RESURRECTED_WENDLE) << "called off";
    EXPECT_EQ(other->mpCheckpointWendle, nullptr);
    // His remarks end at once here (nobody hears them), and each end moves the talk on: he tells the
    // comrade that the officer wants him, and watches him go.
    EXPECT_TRUE(Said(*mpChecker, 24));
    EXPECT_EQ(mpWendle->mSubstate, SUBSTATE_SEEKING_WENDLE_SENT_TO_OFFICER);
    EXPECT_EQ(mpWendle->mpContact, officer);
    EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_SEEKING_LOOKING_RESURRECTED_WENDLE);

    // A comrade already on his way to the officer (and not summoned by another): the seeker goes
    // back to duty.
    mpWendle->mbSummoned = false;
    mpWendle->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE_GO_TO_OFFICER);
    mpChecker->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    SeesWendle(*mpChecker, *mpWendle);
    EXPECT_EQ(mpChecker->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierFriendCheckTest, AnotherSeekerWhoFindsHimSavesWhatHeDidAndWatchesHim) {
    StartAll();
    mpChecker->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE);
    mpChecker->SetCheckpointWendle(mpWendle);
    SeesWendle(*mpChecker, *mpWendle);
    EXPECT_TRUE(Said(*mpChecker, 23));
    EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_SEEKING_DETECTED_WENDLE);
    // What he was doing is kept as plain numbers beside the new substate, which is why the
    // expected values are cast.
    EXPECT_EQ(mpChecker->mulSavedState, static_cast<uint32_t>(AISTATE_SEEKING));
    EXPECT_EQ(mpChecker->mulSavedSubstate, static_cast<uint32_t>(SUBSTATE_SEEKING_WENDLE));
    EXPECT_EQ(mpChecker->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(), 50u);
}

TEST_F(SoldierFriendCheckTest, ASynchronisedCheckerWhoSeesHisComradeWaitsForThePartner) {
    StartAll();
    OnRoute(*mpWendle);
    OnRoute(*mpChecker);
    mpWendle->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    mpWendle->mbInMacro = true;
    // One short of the agreed waypoint 2. Below 500 equality is asked for, so the partner has not
    // arrived and there is something to wait for.
    mpWendle->mPath.SetCurrentWaypointIndex(1);
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
    // Time and sync number together set both the watched comrade and the partner; the sighting
    // ends the watch, and the synchronisation still has to follow.
    Check(100, 2);
    ASSERT_EQ(mpChecker->mpSyncWendle, mpWendle);
    mpChecker->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE);
    mpChecker->mbInMacro = true;
    SeesWendle(*mpChecker, *mpWendle);
    EXPECT_EQ(mpChecker->mSubstate, SUBSTATE_DEFAULT_SYNCHRONIZING);
    EXPECT_EQ(mpWendle->mlistSyncWaiters.GetSize(), 1);
    EXPECT_EQ(mpChecker->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(), 20u);
}

}  // namespace
}  // namespace soldiertest
