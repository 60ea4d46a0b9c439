// The soldier brain's frame: the dispatch of a stimulus with its task priority, the capacities by
// difficulty, the reaction delay, the ambush points, the questions; and its lifecycle: the change of
// state, the alert path, the return to duty, the bored look, the sixteenth frame, the looks.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"

namespace soldiertest {
namespace {

class SoldierBrainTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mpSoldier = AddSoldier(400, 400);
        Start();
        mpSoldier->KillTimer(false);
    }
    // The frames left on the AI timer.
    uint32_t TimerLeft() const { return mpSoldier->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(); }
    // How many stimuli of the type the soldier's log shows thought.
    int32_t Thought(VLstimulusType type) const {
        int32_t count = 0;
        for (int32_t i = 0; i < mpSoldier->mLog.GetSize(); ++i) {
            count += mpSoldier->mLog[i].meType == LOG_EVENT && mpSoldier->mLog[i].muwValue == type;
        }
        return count;
    }

    VLElementActorSoldier* mpSoldier = nullptr;
};

TEST_F(SoldierBrainTest, StimuliWithoutHandlerPassTheGateAndAnswerNothing) {
    const struct {
        uint32_t type;
        uint16_t priority;
    } rows[] = {{22, 8}, {37, 8}, {49, 5}, {50, 5}, {71, 5}};
    for (const auto& row : rows) {
        mpSoldier->muwNewTaskPriority = 5;
        VLStimulus stimulus = MakeStimulus(VLstimulusType(row.type));
        EXPECT_EQ(mpSoldier->Think(stimulus), 0u) << row.type;
        EXPECT_EQ(mpSoldier->muwNewTaskPriority, row.priority) << row.type;
    }
}

TEST_F(SoldierBrainTest, AHeardFightIsMoreUrgentThanAnyOtherNoiseAndGoesToTheAlertingHandler) {
    // The alerting handler offers a heard noise to the patrol first.
    VLStimulus heard = MakeStimulus(EVENT_HEAR);
    heard.mlInfoKind = VLStimulus::InfoNoise;
    heard.mInfo.mNoise.meType = NOISE_PC_FIGHTING;
    mpSoldier->Think(heard);
    EXPECT_EQ(mpSoldier->muwNewTaskPriority, 9);
    EXPECT_TRUE(mpSoldier->mLastPatrolStimulus == heard) << "offered to the patrol, which has nobody";
    heard.mInfo.mNoise.meType = NOISE_PC_MOVEMENT;
    mpSoldier->Think(heard);
    EXPECT_EQ(mpSoldier->muwNewTaskPriority, 2);
}

TEST_F(SoldierBrainTest, EachFamilyOfStimuliReachesItsHandler) {
    // Each handler reached shows by what it does: the shield raised against an arrow (alerting),
    // the way out of a place that cannot be reached (unexpected: a new look at the battle), the
    // battle family's steps (expected: the look left done, he looks right).
    VLElementActorPC* shooter = AddCharacter(KXGeoPoint2D(600.0f, 400.0f));
    mpSoldier->mState = AISTATE_ATTACKING;
    mpSoldier->mSubstate = SUBSTATE_ATTACKING_ADVANCING_WITH_SHIELD;
    for (const VLstimulusType type : {EVENT_ARROW_LAUNCHED, EVENT_COULDNT_REACHPOINT, EVENT_REACHPOINT, EVENT_DONE}) {
        for (int twice = 0; twice < 2; ++twice) {
            VLStimulus stimulus = MakeStimulus(type, shooter);
            mpSoldier->Think(stimulus);
            if (type == EVENT_ARROW_LAUNCHED) {
                EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD);
                EXPECT_EQ(mpSoldier->mpPrimaryTarget, shooter);
            }
        }
    }
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_OVERVIEW_LOOK_RIGHT);
}

TEST_F(SoldierBrainTest, TheDifficultyScalesAHostileSoldiersIQOnly) {
    const struct {
        uint16_t difficulty;
        uint32_t profile;
        uint16_t iq;
        uint16_t expected;
    } rows[] = {
        {0, Hostile, 61, 30}, {0, Hostile, 62, 31}, {2, Hostile, 60, 100}, {2, Hostile, 40, 80},
        {1, Hostile, 61, 61}, {0, Royalist, 61, 61}, {2, Royalist, 60, 60},
    };
    for (const auto& row : rows) {
        mProfile.muwDifficulty = row.difficulty;
        ProfileAt(row.profile).muwIQ = row.iq;
        mpSoldier->mpProfile = &ProfileAt(row.profile);
        EXPECT_EQ(mpSoldier->GetIQ(), row.expected) << row.difficulty << " " << row.iq;
    }
}

TEST_F(SoldierBrainTest, TheReactionDelayFollowsTheProfilesOwnIQ) {
    const struct {
        uint16_t difficulty;
        uint16_t iq;
        uint16_t reaction;
        uint32_t frames;
    } rows[] = {{1, 40, 25, 16}, {1, 100, 25, 1}, {1, 100, 250, 1}, {0, 40, 25, 31}, {2, 40, 25, 31},
                // An IQ above 100 counts as 100: the delay never wraps.
                {1, 150, 25, 1}};
    for (const auto& row : rows) {
        mProfile.muwDifficulty = row.difficulty;
        ProfileAt(Hostile).muwIQ = row.iq;
        mpSoldier->React(row.reaction);
        EXPECT_TRUE(mpSoldier->mbTimer);
        EXPECT_EQ(TimerLeft(), row.frames) << row.difficulty << " " << row.iq;
    }
}

TEST_F(SoldierBrainTest, AnAmbushSpotInSightOnEntryIsDealtWithUntilLeftAndTheResetIsOnce) {
    ASSERT_EQ(mpSoldier->marrayAmbushPointStatuses.GetSize(), 2);
    ProfileAt(Hostile).muwIQ = 60;
    mpSoldier->mSubstate = SUBSTATE_SEEKING_SEEKPOINT;
    mpSoldier->mState = AISTATE_SEEKING;
    // Into the open point's zone, the spot in plain sight: dealt with at once, no check.
    Place(*mpSoldier, KXGeoPoint2D(300.0f, 520.0f), 0);
    mpSoldier->RefreshAmbushPoints();
    EXPECT_EQ(mpSoldier->marrayAmbushPointStatuses[1], AMBUSH_DEALT_WITH);
    EXPECT_FALSE(mpSoldier->mbAmbushStatusesCleared);
    mpSoldier->RefreshAmbushPoints();
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT) << "no check of a spot seen on entry";
    // Out of the zone: outside again.
    Place(*mpSoldier, KXGeoPoint2D(300.0f, 700.0f), 0);
    mpSoldier->RefreshAmbushPoints();
    EXPECT_EQ(mpSoldier->marrayAmbushPointStatuses[1], AMBUSH_OUTSIDE);
    // Leaving the seek-point substates clears every status once.
    Place(*mpSoldier, KXGeoPoint2D(300.0f, 520.0f), 0);
    mpSoldier->RefreshAmbushPoints();
    mpSoldier->mSubstate = SUBSTATE_DEFAULT_ONPOST;
    mpSoldier->RefreshAmbushPoints();
    EXPECT_EQ(mpSoldier->marrayAmbushPointStatuses[1], AMBUSH_OUTSIDE);
    EXPECT_TRUE(mpSoldier->mbAmbushStatusesCleared);
    mpSoldier->marrayAmbushPointStatuses[1] = AMBUSH_INSIDE;
    mpSoldier->RefreshAmbushPoints();
    EXPECT_EQ(mpSoldier->marrayAmbushPointStatuses[1], AMBUSH_INSIDE) << "the reset is not repeated";

    // A dull soldier never looks at ambush points.
    mProfile.muwDifficulty = 0;
    mpSoldier->mSubstate = SUBSTATE_SEEKING_SEEKPOINT;
    mpSoldier->marrayAmbushPointStatuses[1] = AMBUSH_OUTSIDE;
    mpSoldier->RefreshAmbushPoints();
    EXPECT_EQ(mpSoldier->marrayAmbushPointStatuses[1], AMBUSH_OUTSIDE) << "IQ 30 on easy";
}

TEST_F(SoldierBrainTest, TwoPendingSpotsMakeHimWaitThenLookBothWays) {
    mpSoldier->mState = AISTATE_SEEKING;
    mpSoldier->mSubstate = SUBSTATE_SEEKING_SEEKPOINT;
    // Facing up the map (0): a spot to the west lies on his left, one to the east on his right.
    mpSoldier->mpSprite->musDirection = 0;
    VLAmbushPoint left;
    left.mPosition = VLArtificialIntelligence::Position(mpSoldier, true);
    left.mPosition.mfX -= 100.0f;
    VLAmbushPoint right = left;
    right.mPosition.mfX += 200.0f;

    mpSoldier->CheckAmbushPoint(&left, true);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_LEFT);
    EXPECT_TRUE(mpSoldier->mbTimer);
    EXPECT_EQ(TimerLeft(), 3u);
    EXPECT_EQ(Looks(*mpSoldier), 0) << "no look yet";
    mpSoldier->CheckAmbushPoint(&right, false);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT_CHECKING_AMBUSH_POINT);
    EXPECT_EQ(LastSequence(*mpSoldier), (std::vector<uint32_t>{135, 136})) << "left then right";

    // A single spot: one look to its side.
    mpSoldier->mSubstate = SUBSTATE_SEEKING_SEEKPOINT;
    mpSoldier->CheckAmbushPoint(&right, false);
    EXPECT_EQ(LastSequence(*mpSoldier), (std::vector<uint32_t>{136}));
}

TEST_F(SoldierBrainTest, ADrunkSoldierAnswersByTheBottleAndASoberOneByHisProfile) {
    mpSoldier->mbMissionFlag = false;
    mpSoldier->mubBloodAlcohol = 2;
    EXPECT_FALSE(mpSoldier->AnswerQuestion(VLquestion(2), false));
    EXPECT_TRUE(mpSoldier->AnswerQuestion(VLquestion(1), false));
    EXPECT_TRUE(mpSoldier->AnswerQuestion(VLquestion(7), false));
    EXPECT_FALSE(mpSoldier->AnswerQuestion(VLquestion(10), false));
    // At 1 he is sober enough.
    mpSoldier->mubBloodAlcohol = 1;
    EXPECT_TRUE(mpSoldier->AnswerQuestion(VLquestion(2), false));
    EXPECT_FALSE(mpSoldier->AnswerQuestion(VLquestion(1), false));
    mpSoldier->muwReserveRank = VLArtificialMalignity::kLastReserve;
    EXPECT_FALSE(mpSoldier->AnswerQuestion(VLquestion(2), false)) << "the last reserve";
    EXPECT_TRUE(mpSoldier->AnswerQuestion(VLquestion(1), false));
    // Off the map he stays out of it.
    mpSoldier->muwReserveRank = 0;
    mpSoldier->mbActive = false;
    EXPECT_TRUE(mpSoldier->AnswerQuestion(VLquestion(2), false));
    EXPECT_FALSE(mpSoldier->AnswerQuestion(VLquestion(7), false));
    EXPECT_FALSE(mpSoldier->AnswerQuestion(VLquestion(12), false));
    mpSoldier->mbActive = true;
    // Question 15: a lesser stimulus does not interrupt a seeking soldier.
    mpSoldier->mState = AISTATE_SEEKING;
    mpSoldier->muwCurrentTaskPriority = 8;
    mpSoldier->muwNewTaskPriority = 4;
    EXPECT_FALSE(mpSoldier->AnswerQuestion(VLquestion(15), false));
    mpSoldier->mState = AISTATE_DEFAULT;
    EXPECT_TRUE(mpSoldier->AnswerQuestion(VLquestion(15), false));
}

// Lifecycle -------------------------------------------------------------------------------------------

TEST_F(SoldierBrainTest, TheAlertFollowsTheNewStateAndTheSameSubstateStillCancelsTheTimer) {
    const struct {
        VLaIState state;
        uint32_t substate;
        VLalert alert;
        bool attentive;
    } rows[] = {
        {AISTATE_WONDERING, 58, ALERT_GREEN, false}, {AISTATE_WONDERING, 29, ALERT_YELLOW, true},
        {AISTATE_WONDERING, 30, ALERT_YELLOW, false}, {AISTATE_ATTACKING, 160, ALERT_RED, true},
        {AISTATE_ATTACKING, 191, ALERT_RED, false},   {AISTATE_SEEKING, 73, ALERT_YELLOW, true},
        {AISTATE_DEFAULT, 11, ALERT_GREEN, false},    {AISTATE_MENACING, 217, ALERT_YELLOW, true},
    };
    for (const auto& row : rows) {
        mpSoldier->LaunchTimer(50);
        mpSoldier->SetState(row.state, VLsubstate(row.substate));
        EXPECT_EQ(mpSoldier->mAlert, row.alert) << row.substate;
        EXPECT_EQ(mpSoldier->mbAttentiveMode, row.attentive) << row.substate;
        EXPECT_FALSE(mpSoldier->mbTimer) << "a change cancels the timer";
    }
    // The same substate again: the timer cancelled, mode and alert set again.
    mpSoldier->SetState(AISTATE_ATTACKING, VLsubstate(160));
    mpSoldier->LaunchTimer(50);
    mpSoldier->mbAttentiveMode = false;
    mpSoldier->SetState(AISTATE_ATTACKING, VLsubstate(160));
    EXPECT_FALSE(mpSoldier->mbTimer);
    EXPECT_TRUE(mpSoldier->mbAttentiveMode);
    EXPECT_EQ(mpSoldier->mAlert, ALERT_RED);
    // The script's forced stance holds in the calm states.
    mpSoldier->mbForcedAttentiveMode = true;
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_TRUE(mpSoldier->mbAttentiveMode);
}

TEST_F(SoldierBrainTest, TheAlertPathIsTakenAtTheFirstChangeOutOfDefaultOnly) {
    mpSoldier->muwAlertPathID = 0;
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_FALSE(mpSoldier->mbAlertPathTaken);
    mpSoldier->mbOnRoute = false;
    mpSoldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    EXPECT_TRUE(mpSoldier->mbAlertPathTaken);
    EXPECT_TRUE(mpSoldier->mbOnRoute);
    EXPECT_EQ(mpSoldier->mPath.GetHikingPathIndex(), 0);
    mpSoldier->mbOnRoute = false;
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    mpSoldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    EXPECT_FALSE(mpSoldier->mbOnRoute) << "once a level";

    // Without an alert path nothing changes.
    VLElementActorSoldier* other = AddSoldier(500, 400);
    other->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    EXPECT_FALSE(other->mbAlertPathTaken);
    EXPECT_EQ(other->mPath.GetHikingPathIndex(), 0xFFFF);
}

TEST_F(SoldierBrainTest, AtLevelStartHeWatchesTheOtherCampAndARouteTheLevelLacksIsFatal) {
    // Set up by Start: the ambush statuses, the level's flag of his camp, the watched enemies.
    EXPECT_TRUE(mpSoldier->mbAmbushStatusesCleared);
    EXPECT_TRUE(AI().mbThereAreMorvanistSoldiers);
    EXPECT_EQ(mpSoldier->mwLevelStartValue, 50);
    EXPECT_EQ(mpSoldier->maubLifePointsAtStart[0], 100);
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    VLElementActorSoldier* royalist = AddSoldier(500, 300, Royalist);
    mpSoldier->InitOneAI();
    EXPECT_TRUE(mpSoldier->FindDetectable(outlaw, DETECTABLE_HUMAN));
    EXPECT_TRUE(mpSoldier->FindDetectable(royalist, DETECTABLE_HUMAN));
    EXPECT_FALSE(mpSoldier->FindDetectable(mpSoldier, DETECTABLE_HUMAN));
    // A hostile soldier's life is scaled by the difficulty at level start (a VIP's is not).
    mProfile.muwDifficulty = 0;
    mpSoldier->StoreLifePoints(100);
    mpSoldier->InitOneAI();
    EXPECT_EQ(mpSoldier->GetLifePoints(), 50);

    mpSoldier->muwAlertPathID = 3;
    EXPECT_FATAL_REPORT(mpSoldier->InitOneAI(), "Assigned illegal path on point (400.000000,400.000000) !");
}

// A soldier given a route by his record sets off on it at level start when he starts upright on
// duty (initial actions 0, 1 and 3) or after an action the brain does not know; one who starts
// asleep, down, on a post in a posture of its own, or held by the script keeps that start.
TEST_F(SoldierBrainTest, AWalkerOfARouteSetsOffAtLevelStartUnlessHeStartsOtherwiseOrIsHeld) {
    const struct {
        uint32_t mulAction;
        bool mbScriptLocked;
        bool mbSetsOff;
    } cases[] = {{0, false, true},    {1, false, true},    {3, false, true},  {2, false, true},
                 {162, false, false}, {48, false, false},  {159, false, false}, {270, false, false},
                 {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "initial action " << c.mulAction << (c.mbScriptLocked ? ", held" : ""));
        levelrecords::SoldierRecord record = Record(250, 450);
        record.initialAction = c.mulAction;
        record.route = 0;
        VLElementActorSoldier* walker = AddSoldier(record);
        if (c.mbScriptLocked) walker->ScriptLockAI(false);
        {
            zrtest::ReportLog reports;
            walker->InitOneAI();
            EXPECT_EQ(reports.Messages().size(), c.mulAction == 2 ? 1u : 0u) << "only the unknown action is reported";
        }
        EXPECT_TRUE(walker->mbOnRoute);
        if (c.mbSetsOff) {
            EXPECT_EQ(walker->mState, AISTATE_DEFAULT);
            EXPECT_EQ(walker->mSubstate, SUBSTATE_DEFAULT_GOTOROUTE);
            EXPECT_FALSE(LastSequence(*walker).empty()) << "on his way to the route";
        } else {
            EXPECT_NE(walker->mSubstate, SUBSTATE_DEFAULT_GOTOROUTE);
        }
        walker->mbActive = false;
    }
}

TEST_F(SoldierBrainTest, AQuietReturnToDutySkipsTheErrandsButResetsTheSearch) {
    VLElementActorSoldier* officer = AddSoldier(450, 400);
    mpSoldier->mpContact = officer;
    mpSoldier->muwSeekFlags = VLArtificialMalignity::SeekReturnToOfficer | VLArtificialMalignity::SeekAlertOfficer;
    mpSoldier->muwBaseTaskPriority = 2;
    mpSoldier->muwCurrentTaskPriority = 9;
    mpSoldier->mlistSeenObjects.InsertLast(nullptr);
    mpSoldier->muwCheckCounter = 400;
    mpSoldier->ReturnToDuty(VLArtificialMalignity::ReturnQuiet);
    EXPECT_EQ(mpSoldier->muwSeekFlags, 0);
    EXPECT_EQ(mpSoldier->muwCheckCounter, 0) << "the suspicion his emoticon shows";
    EXPECT_EQ(mpSoldier->muwCurrentTaskPriority, 2);
    EXPECT_EQ(mpSoldier->mpContact, nullptr);
    EXPECT_NE(mpSoldier->mSubstate, SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER);
    EXPECT_EQ(mpSoldier->mlistSeenObjects.GetSize(), 1) << "no ale";
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_ONPOST) << "no run to an officer; the shared part takes him back to his post";

    // A loud one goes back to the officer first: to where the officer gave him his instruction.
    mpSoldier->mlistSeenObjects.Destroy();
    mpSoldier->mpContact = officer;
    mpSoldier->muwSeekFlags = VLArtificialMalignity::SeekReturnToOfficer;
    mpSoldier->mOfficerPosition = VLArtificialIntelligence::Position(officer, true);
    mpSoldier->mOfficerPosition.mfX = 340.0f;
    mpSoldier->ReturnToDuty(0);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER);
    EXPECT_EQ(TimerLeft(), 20u);
    EXPECT_FLOAT_EQ(mpSoldier->mLastGoToTarget.mfX, 340.0f) << "the officer's place, not where the officer stands now";
    EXPECT_FLOAT_EQ(mpSoldier->mLastGoToTarget.mfY, mpSoldier->mOfficerPosition.mfY);
}

TEST_F(SoldierBrainTest, AStillWalkerActsAtTheFourthCheckInARow) {
    mpSoldier->mState = AISTATE_DEFAULT;
    mpSoldier->mSubstate = SUBSTATE_DEFAULT_ENROUTE;
    mpSoldier->mLastGoToTarget.mpSector = nullptr;
    for (const uint8_t phase : {64, 128, 192}) mpSoldier->The16thFrame(phase);
    EXPECT_EQ(mpSoldier->muwIdleChecks, 3);
    EXPECT_EQ(Thought(EVENT_COULDNT_REACHPOINT), 0);
    mpSoldier->The16thFrame(16);
    EXPECT_EQ(mpSoldier->muwIdleChecks, 3) << "only every 64 frames";
    mpSoldier->The16thFrame(0);
    EXPECT_EQ(Thought(EVENT_COULDNT_REACHPOINT), 1) << "EVENT-COULDNT-REACHPOINT thought";
    EXPECT_EQ(mpSoldier->muwIdleChecks, 0);
    // Out of the walking substates the count starts again.
    mpSoldier->The16thFrame(64);
    mpSoldier->mSubstate = SUBSTATE_DEFAULT_ONPOST;
    mpSoldier->The16thFrame(128);
    EXPECT_EQ(mpSoldier->muwIdleChecks, 0);
    // With a goal on the map he walks to it again at the fourth check.
    mpSoldier->mSubstate = SUBSTATE_DEFAULT_ENROUTE;
    VLposition goal = VLArtificialIntelligence::Position(mpSoldier, true);
    goal.mfX += 200.0f;
    mpSoldier->mLastGoToTarget = goal;
    const int32_t before = SequenceCount(*mpSoldier);
    for (const uint8_t phase : {64, 128, 192}) mpSoldier->The16thFrame(phase);
    EXPECT_EQ(SequenceCount(*mpSoldier), before);
    mpSoldier->The16thFrame(0);
    EXPECT_EQ(SequenceCount(*mpSoldier), before + 1) << "the walk to his goal";
    EXPECT_EQ(mpSoldier->mLastGoToTarget.mfX, goal.mfX);
    EXPECT_EQ(Thought(EVENT_COULDNT_REACHPOINT), 1) << "nothing more thought";
}

TEST_F(SoldierBrainTest, ADrunkOnGreenSobersAPointEach256FramesTalkingAbove20) {
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    mpSoldier->mbBlip = false;
    mpSoldier->mubBloodAlcohol = 25;
    std::vector<bool> said;
    for (int32_t i = 0; i < 7; ++i) {
        mpSoldier->mCurrentRemark = REMARK_NONE;
        mpSoldier->mlistScriptForbiddenRemarks.Destroy();
        AI().mlistForbiddenRemarks.Destroy();
        mpSoldier->The16thFrame(0);
        said.push_back(mpSoldier->mCurrentRemark == VLremark(36));
    }
    EXPECT_EQ(said, (std::vector<bool>{true, true, true, true, true, false, false}));
    EXPECT_EQ(mpSoldier->mubBloodAlcohol, 18);
    // Asleep he only sobers.
    mpSoldier->mubBloodAlcohol = 25;
    mpSoldier->SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_NAPPING);
    mpSoldier->mCurrentRemark = REMARK_NONE;
    mpSoldier->The16thFrame(0);
    EXPECT_EQ(mpSoldier->mCurrentRemark, REMARK_NONE);
    EXPECT_EQ(mpSoldier->mubBloodAlcohol, 24);
}

TEST_F(SoldierBrainTest, ABoredGuardLooksAboutButNotWhilePlayingAnimation1) {
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    VLOrder playing;
    playing.meAnimation = VLanimation(1);
    mpSoldier->mpCurrentOrder = &playing;
    EXPECT_EQ(mpSoldier->DefaultBoredStandardProcedure(), 0u);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_ONPOST);
    mpSoldier->mpCurrentOrder = nullptr;
    std::set<std::vector<uint32_t>> looks;
    for (int32_t i = 0; i < 40; ++i) {
        mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        EXPECT_EQ(mpSoldier->DefaultBoredStandardProcedure(), 1u);
        EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS);
        looks.insert(LastSequence(*mpSoldier));
    }
    // Left, right, left then right, right then left: each of the four ways, and no other.
    const std::set<std::vector<uint32_t>> ways{{135}, {136}, {135, 136}, {136, 135}};
    EXPECT_EQ(looks, ways);
}

TEST_F(SoldierBrainTest, LooksSidewardsLaunchTheirCommandsAndAnUnknownOneAnEmptySequence) {
    const struct {
        uint32_t direction;
        std::vector<uint32_t> commands;
    } rows[] = {{0, {135}}, {1, {136}}, {2, {135, 136}}, {3, {136, 135}}, {4, {134}}, {5, {}}};
    for (const auto& row : rows) {
        const int32_t before = SequenceCount(*mpSoldier);
        mpSoldier->LookSidewards(VLlookDirection(row.direction));
        EXPECT_EQ(SequenceCount(*mpSoldier), before + 1) << row.direction;
        EXPECT_EQ(LastSequence(*mpSoldier), row.commands) << row.direction;
    }
}

}  // namespace
}  // namespace soldiertest
