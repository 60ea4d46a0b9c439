// The officers' conversations: the officer waiting for a soldier he sent, the soldier who ran to an
// officer and reports (pointing only at news), the group the officer gathers and instructs, the
// soldier returning to an officer gone off duty, the civilian's report on the soldier's side, and
// a whole call of one soldier through the world's frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

// Plays the talks between officers, soldiers and a civilian one step at a time and checks the
// substate, timer, remarks and pointing after each step. Most tests put the actors straight into
// the middle of a talk with Into, link them through mpContact, and push events into Think by hand;
// a few let Tick run the world's frames until the talk is over. Start comes before the states are
// set, and a pair must point at each other for a step of one to move the other. Remarks and
// commands are compared by number, and the constant here is the command that Points counts.
constexpr uint32_t kPoint = 119;

class SoldierConversationsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        AddRankedProfiles();
    }
    VLSector* Field() { return Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector)); }
    VLposition At(float x, float y) { return VLposition{x, y, Field(), 0}; }
    // Into the substate, with its timer running (a timer of another substate is not taken).
    static void Into(VLElementActorSoldier& soldier, VLsubstate substate) {
        // The state comes first and the timer second, so that the timer belongs to the new
        // substate and its event is accepted.
        soldier.SetState(AISTATE_SEEKING, substate);
        soldier.LaunchTimer(5);
    }
    // The event has no sender. Calls whose sender matters, such as CALL_COORDINATE and
    // CALL_REPORT, are built in the tests with the sender as second argument.
    static uint32_t Event(VLElementActorSoldier& soldier, VLstimulusType type) {
        VLStimulus stimulus = MakeStimulus(type);
        return soldier.Think(stimulus);
    }
    // The timer stores the frame at which it ends, not the frames left: an end of 130 at frame 100
    // gives 30. The difference is unsigned, so an end already passed would give a huge number; ask
    // while the timer runs.
    static uint32_t TimerLeft(const VLElementActorSoldier& soldier) {
        return soldier.mulTimerEnd - VLArtificialIntelligence::UniversalFrame();
    }
    // The pointing commands in his sequences.
    static int32_t Points(VLElementActorSoldier& soldier) {
        // This counts over all sequences the soldier's manager holds, not just the latest. A test
        // that reuses a soldier must therefore take the count beforehand and compare the
        // difference.
        int32_t points = 0;
        const auto& sequences = soldier.mpSequenceManager->mlistSequences;
        for (int32_t s = 0; s < sequences.GetSize(); ++s) {
            for (int32_t i = 0; i < sequences[s]->mlistElements.GetSize(); ++i) {
                points += sequences[s]->mlistElements[i]->meCommand == kPoint;
            }
        }
        return points;
    }
    // The soldier stands far behind the officer, where he cannot see him.
    static void OutOfSight(VLElementActorSoldier& officer, VLElementActorSoldier& soldier) {
        // Only the 3D position is moved; the map point is not written here.
        soldier.mpSprite->mvPosition3D = officer.mpSprite->mvPosition3D + KXGeoVector3D(0.0f, 4000.0f, 0.0f);
    }

    // A route's waypoints (the missing comrade's), kept while the world lives.
    KXArrayAutoDelete<VLWaypoint*> mRoute;
    // Waypoints lie 20 apart from x 200 at y 300, so five of them have x 200, 220, 240, 260 and
    // 280. The array keeps them, and a path set up on it holds its address, so it must outlive
    // that path's use.
    void MakeRoute(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            auto* waypoint = new VLWaypoint();
            waypoint->msX = static_cast<int16_t>(200 + 20 * i);
            waypoint->msY = 300;
            waypoint->mpSector = Field();
            mRoute.InsertLast(waypoint);
        }
    }
};

TEST_F(SoldierConversationsTest, AnOfficerWaitingForAnUnseenSoldierCountsOnePerTimerAndPast100AlertsHimself) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* sent = AddSoldier(430, 400);
    VLElementActorSoldier* near = AddSoldier(400, 440);
    Start();
    OutOfSight(*officer, *sent);
    // The sent soldier is busy searching and out of sight, so the officer has nothing to go by but
    // his count.
    sent->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
    officer->mpContact = sent;
    officer->muwInstructionCount = 0;
    // A timer event for an unseen soldier adds one, keeps the substate and starts another wait of
    // 30 frames. The new timer is what lets the next event be accepted.
    for (uint16_t turn = 1; turn <= 3; ++turn) {
        Event(*officer, EVENT_TIMER);
        EXPECT_EQ(officer->muwInstructionCount, turn);
        EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
        ASSERT_TRUE(officer->mbTimer) << "he waits again";
        EXPECT_EQ(TimerLeft(*officer), 30u);
    }
    // Jumping to 100 saves a hundred turns. The count rises to 101 first and is then found past
    // the limit, so 100 itself is still a normal wait.
    officer->muwInstructionCount = 100;
    Event(*officer, EVENT_TIMER);
    EXPECT_EQ(officer->muwInstructionCount, 101);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP) << "he calls the soldiers near him";
    EXPECT_EQ(near->mSubstate, SUBSTATE_SEEKING_GROUP_CALLED_BY_OFFICER);
}

TEST_F(SoldierConversationsTest, PastTheCountWithNobodyToCallTheOfficerSearchesHimself) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* sent = AddSoldier(430, 400);
    Start();
    OutOfSight(*officer, *sent);
    // The only other soldier is fighting and refuses the call, so the officer's attempt to gather
    // a group finds nobody.
    sent->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
    officer->mpContact = sent;
    officer->muwInstructionCount = 101;
    Event(*officer, EVENT_TIMER);
    // What the search begins with is left open; it matters that he stops waiting and that no group
    // was made.
    EXPECT_NE(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
    EXPECT_EQ(officer->mlistCalledSoldiers.GetSize(), 0);
}

TEST_F(SoldierConversationsTest, AnOfficerWhoSeesHisSoldierWaitsWhileHeSearchesElseReturnsToDuty) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* sent = AddSoldier(400, 360);
    Start();
    officer->mpSprite->musDirection = 0;
    // This must hold, or the timer would take the branch for an unseen soldier and the test would
    // check the wrong thing.
    ASSERT_TRUE(officer->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(sent))) << "the world lets him see";
    sent->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
    officer->mpContact = sent;
    // Starting at 7 tells the branches apart: an unseen soldier would make it 8, a seen one who
    // still searches sets it back to 0.
    officer->muwInstructionCount = 7;
    Event(*officer, EVENT_TIMER);
    EXPECT_EQ(officer->muwInstructionCount, 0);
    EXPECT_EQ(TimerLeft(*officer), 30u);
    // The officer's timer was started again by the event before, so the next timer event is
    // accepted without another Into. Now the soldier he sees is back on his post, and the wait
    // ends.
    sent->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    Event(*officer, EVENT_TIMER);
    EXPECT_EQ(officer->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierConversationsTest, ASoldierWhoseReportIsNoNewsDoesNotPointAndEndsAtOnce) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* soldier = AddSoldier(440, 400);
    Start();
    struct Row {
        int32_t soldier;
        int32_t officer;
        bool worth;
    };
    // Being the higher number is not enough to be worth pointing: 4 to an officer who knows 1 is
    // news, but 4 to one who knows 2 is not. Pointing and the officer's way of listening are also
    // decided apart: for 1 to 0 the soldier points though it is no alerting report, and for 4 to 2
    // it is the other way round.
    for (const Row& row : {Row{3, 3, false}, Row{2, 2, false}, Row{0, 0, false}, Row{5, 3, true}, Row{1, 0, true},
                           Row{4, 1, true}, Row{4, 2, false}}) {
        SCOPED_TRACE(testing::Message() << row.soldier << " to " << row.officer);
        // The same two actors serve all rows, so both are stopped first and nothing of the last
        // talk runs into the next.
        soldier->StopAll();
        officer->StopAll();
        // The officer is made ready before the soldier's timer fires, because that one event moves
        // both of them.
        Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_ALERTING_SOLDIER);
        officer->mpContact = soldier;
        officer->mReconnaissanceReport.mReportType = VLreportType(row.officer);
        Into(*soldier, SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_START);
        soldier->mpContact = officer;
        soldier->mReconnaissanceReport.mReportType = VLreportType(row.soldier);
        soldier->mEventPosition = At(300.0f, 300.0f);
        soldier->mReconnaissanceReport.mPosition = soldier->mEventPosition;
        // Pointings of earlier rows may still be counted, so the checks below compare with this
        // number.
        const int32_t pointings = Points(*soldier);
        Event(*soldier, EVENT_TIMER);
        // The officer takes it as an alerting report when it is more than he knows, above 2.
        // Otherwise he hears him out (a remark of a hidden soldier ends at once: he may be back on duty).
        if (row.soldier > row.officer && row.soldier > 2) {
            EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_GET_ALERTING_REPORT_FROM_SOLDIER);
        } else {
            // Either outcome is accepted, since the end of the remark can carry the officer
            // through to duty within the same event.
            EXPECT_TRUE(officer->mSubstate == SUBSTATE_SEEKING_OFFICER_GET_REPORT_FROM_SOLDIER ||
                        officer->mState == AISTATE_DEFAULT);
        }
        if (row.worth) {
            EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_POINT);
            // His turn: "there, Sire", pointing.
            Event(*soldier, CALL_YOURTALK_1);
            EXPECT_TRUE(Said(*soldier, 17));
            EXPECT_EQ(Points(*soldier), pointings + 1);
        } else {
            // Without news the pointing step is skipped, and one timer of 30 frames leads from the
            // end of the talk back to duty.
            EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_SOLDIER_GIVE_ALERTING_REPORT_TO_OFFICER_END);
            EXPECT_EQ(TimerLeft(*soldier), 30u);
            EXPECT_EQ(Points(*soldier), pointings) << "no pointing";
            Event(*soldier, EVENT_TIMER);
            EXPECT_EQ(soldier->mState, AISTATE_DEFAULT);
        }
    }
}

TEST_F(SoldierConversationsTest, AMemberWhoLeftTheChainIsDroppedAtTheNextCheckAndTheOthersAreInstructed) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* fighter = AddSoldier(440, 400);
    VLElementActorSoldier* waiting = AddSoldier(440, 440);
    VLElementActorSoldier* coming = AddSoldier(360, 440);
    Start();
    officer->mEventPosition = At(420.0f, 420.0f);
    // A group is built by hand from three parts: the member's substate, his contact and his entry
    // in the officer's list. The two members changed after the loop keep the contact and the
    // entry, so only their state tells that one is still walking and one has left.
    for (VLElementActorSoldier* member : {fighter, waiting, coming}) {
        member->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER);
        member->mpContact = officer;
        officer->mlistCalledSoldiers.InsertLast(member);
    }
    coming->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GROUP_GO_TO_OFFICER);
    fighter->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP);
    Event(*officer, EVENT_TIMER);
    // The check goes by what the members do now. The fighter is struck off, and the walker stays
    // on the list but keeps the officer waiting.
    ASSERT_EQ(officer->mlistCalledSoldiers.GetSize(), 2) << "the fighter has left the group";
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP) << "one still comes";
    EXPECT_TRUE(officer->mbTimer) << "he looks again later";

    // The one coming turns to fight too: the next check drops him and instructs the last one.
    coming->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    // A member who reports his arrival starts the same check as the timer does. The walker has
    // turned to fight and is struck off, which leaves one member, and he is in place.
    VLStimulus arrived = MakeStimulus(CALL_COORDINATE, waiting);
    officer->Think(arrived);
    ASSERT_EQ(officer->mlistCalledSoldiers.GetSize(), 1);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_INSTRUCT_GROUP);
    EXPECT_EQ(TimerLeft(*officer), 10u);
    // The talk goes on by two different events: the timer starts the remark and the pointing, and
    // EVENT_DONE at their end hands out the instructions.
    Event(*officer, EVENT_TIMER);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_INSTRUCT_GROUP_POINTING);
    EXPECT_TRUE(Said(*officer, 68));
    EXPECT_EQ(Points(*officer), 1);
    Event(*officer, EVENT_DONE);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_GROUP);
    // 420 is the x of the officer's event position set at the start, which becomes the member's
    // place to search.
    EXPECT_EQ(waiting->mReportPosition.mfX, 420.0f) << "the search target";
    EXPECT_EQ(waiting->mOfficerPosition.mfX, VLArtificialIntelligence::Position(officer, true).mfX);
    // Remark 19 is what a lone soldier says when he comes back to his officer with nothing; a
    // member of a group has it forbidden.
    EXPECT_TRUE(waiting->IsRemarkForbidden(VLremark(19)));
    EXPECT_EQ(fighter->mSubstate, SUBSTATE_ATTACKING_REACTIONTIME) << "the one who left is not instructed";

    // Nobody left: back to duty.
    Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP);
    // Destroy empties the list but leaves the soldiers alive: the fighter is put back in at once.
    // He still fights, so the check strikes him off and the group is empty.
    officer->mlistCalledSoldiers.Destroy();
    officer->mlistCalledSoldiers.InsertLast(fighter);
    Event(*officer, EVENT_TIMER);
    EXPECT_EQ(officer->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierConversationsTest, TheGroupLookingForAMissingComradeIsSpreadOverHisRoute) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* missing = AddSoldier(200, 300);
    std::vector<VLElementActorSoldier*> members = {AddSoldier(440, 400), AddSoldier(440, 440), AddSoldier(360, 440)};
    Start();
    MakeRoute(5);
    // The path works on the fixture's own waypoints, which is why the route is made first.
    missing->mPath.Init(&mRoute);
    missing->mbOnRoute = true;
    officer->mReconnaissanceReport.mReportType = VLreportType(3);
    // The report has to name the missing soldier, since it is his route that is divided among the
    // members.
    officer->mReconnaissanceReport.mpMissingSoldier = missing;
    officer->mEventPosition = At(420.0f, 420.0f);
    struct Case {
        int32_t members;
        // The x expected for the members in the order of the officer's list. With three members
        // the second takes waypoint 2, at 200 + 20 * 2 = 240, and the third the last, at 280.
        std::vector<float> xs;
    };
    // Five waypoints: three members take 0, 2 and 4; one takes the first (no step to divide by).
    for (const Case& c : {Case{3, {200.0f, 240.0f, 280.0f}}, Case{1, {200.0f}}}) {
        SCOPED_TRACE(c.members);
        // The list is emptied between the cases; otherwise the lone member of the second case
        // would be added to the three of the first.
        officer->mlistCalledSoldiers.Destroy();
        for (int32_t i = 0; i < c.members; ++i) {
            members[i]->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER);
            members[i]->mpContact = officer;
            officer->mlistCalledSoldiers.InsertLast(members[i]);
        }
        // The wait for the group is skipped and the officer starts at the instruction, so he needs
        // a timer of this substate for the event that follows.
        officer->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_INSTRUCT_GROUP);
        officer->LaunchTimer(5);
        Event(*officer, EVENT_TIMER);
        EXPECT_TRUE(Said(*officer, 69)) << "find me that shirker";
        Event(*officer, EVENT_DONE);
        for (int32_t i = 0; i < c.members; ++i) EXPECT_EQ(members[i]->mReportPosition.mfX, c.xs[i]) << i;
    }
}

TEST_F(SoldierConversationsTest, ASoldierSentToAnOfficerGoneOffDutyReturnsToDutyAtTheNextPoint) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* soldier = AddSoldier(440, 400);
    Start();
    // The officer was left on his ordinary duty and does not wait for anyone. The soldier finds
    // this out when he reaches a point of his way.
    Into(*soldier, SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER);
    soldier->mpContact = officer;
    // Non-zero flags, so that the return to duty can be seen to clear them.
    soldier->muwSeekFlags = 0x12;
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT);
    EXPECT_EQ(soldier->mpContact, nullptr);
    EXPECT_EQ(soldier->muwSeekFlags, 0);

    // The officer waits: the soldier reports that there is nothing.
    Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
    Into(*soldier, SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER);
    soldier->mpContact = officer;
    // Now the officer must wait for this very soldier: both contacts are set, so the report finds
    // a listener and the turn can pass back.
    officer->mpContact = soldier;
    soldier->muwSeekFlags = 0x12;
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_SOLDIER_GIVE_REPORT_TO_OFFICER);
    EXPECT_TRUE(Said(*soldier, 19));
    // His remark ends at once (a hidden soldier's): his turn passes, the officer dismisses him.
    EXPECT_TRUE(Said(*officer, 64));
    EXPECT_EQ(officer->mState, AISTATE_DEFAULT);
    // The officer is already dismissed from the talk, and the soldier's own timer brings him back
    // to duty.
    Event(*soldier, EVENT_TIMER);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT) << "the flags cleared, he does not come back";
}

TEST_F(SoldierConversationsTest, ASoldierTakesACivilianReportOnlyWhenItIsNews) {
    VLElementActorSoldier* soldier = AddSoldier(400, 400);
    // No civilian actor yet: an NPC of the civilian's code stands in for him.
    zrtest::TestNPC* civilian = AddNPC(zrtest::TestNPC::kCivilian, KXGeoPoint2D(430.0f, 400.0f), 0, 0, 1);
    Start();
    civilian->SetState(AISTATE_SEEKING, VLsubstate(145));
    // Report type 1 is no news to the soldier, while the type 2 used further down is. The type
    // alone decides which of the two listening substates he enters.
    civilian->mReconnaissanceReport.mReportType = VLreportType(1);
    Into(*soldier, SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN);
    soldier->mpContact = civilian;
    // The timer only makes him look whether the civilian is still reporting. The wait ends with
    // the CALL_REPORT sent below.
    Event(*soldier, EVENT_TIMER);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN) << "the civilian still reports";
    VLStimulus report = MakeStimulus(CALL_REPORT, civilian);
    soldier->Think(report);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_GET_REPORT_FROM_CIVILIAN);
    Event(*soldier, EVENT_TIMER);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT);

    civilian->mReconnaissanceReport.mReportType = VLreportType(2);
    // The place must be in the civilian's report before the call arrives, because the soldier
    // takes his event position from it at that moment.
    civilian->mReconnaissanceReport.mPosition = At(300.0f, 350.0f);
    Into(*soldier, SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN);
    soldier->mpContact = civilian;
    // The same stimulus is sent again; it names the civilian as sender, and his report is read
    // afresh.
    soldier->Think(report);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN);
    EXPECT_EQ(soldier->mEventPosition.mfX, 300.0f);
    Event(*soldier, EVENT_TIMER);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN_LOOK);
    Event(*soldier, EVENT_TIMER);
    // What he does next is left open, so the test asks only that he has finished looking.
    EXPECT_NE(soldier->mSubstate, SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN_LOOK) << "he searches or alerts";
}

TEST_F(SoldierConversationsTest, TheMissingComradeBackAtTheOfficerIsLecturedAndBothReturnToDuty) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* comrade = AddSoldier(430, 400);
    Start();
    Into(*officer, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE);
    officer->mpContact = comrade;
    Into(*comrade, SUBSTATE_SEEKING_WENDLE_GO_TO_OFFICER_SEEN);
    comrade->mpContact = officer;
    // A coordination from anybody else is not his.
    VLStimulus stranger = MakeStimulus(CALL_COORDINATE, officer);
    officer->Think(stranger);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE);
    // The comrade's arrival is the one event given by hand; from here on the talk runs by itself
    // through the frames.
    Event(*comrade, EVENT_REACHPOINT);
    // The loop stops as soon as both are back on duty. The limit of 1000 frames keeps a stuck talk
    // from running forever, and the state checks after the loop then fail.
    for (int frame = 0; frame < 1000 && (officer->mState != AISTATE_DEFAULT || comrade->mState != AISTATE_DEFAULT);
         ++frame) {
        Tick();
    }
    EXPECT_EQ(officer->mState, AISTATE_DEFAULT);
    EXPECT_EQ(comrade->mState, AISTATE_DEFAULT);
    for (uint16_t remark : {70, 71, 64}) EXPECT_TRUE(Said(*officer, remark)) << remark;
    EXPECT_TRUE(Said(*comrade, 20));
    EXPECT_EQ(Points(*officer), 1) << "at the comrade's post";
}

TEST_F(SoldierConversationsTest, TheMissingComradesSeekerWalksHisPlacesThenWatchesOrGoesBackToDuty) {
    VLElementActorSoldier* seeker = AddSoldier(400, 400);
    VLElementActorSoldier* missing = AddSoldier(200, 300);
    Start();
    // The three places lie in the order in which he visits them. The positions are made on the
    // heap and handed to the list.
    for (float x : {300.0f, 320.0f, 340.0f}) seeker->mlistWendleSearchPositions.InsertLast(new VLposition(At(x, 400.0f)));
    Into(*seeker, SUBSTATE_SEEKING_WENDLE);
    // The checkpoint names whom he looks for, and decides at the end of the list whether he
    // watches or gives up.
    seeker->SetCheckpointWendle(missing);
    // Two left: through the next without stopping; one left: to it; none: he watches.
    Event(*seeker, EVENT_REACHPOINT);
    // Reaching a point strikes off the place just reached: from 300, 320 and 340 two remain, and
    // 320 is the next target.
    ASSERT_EQ(seeker->mlistWendleSearchPositions.GetSize(), 2);
    EXPECT_EQ(seeker->mLastGoToTarget.mfX, 320.0f);
    EXPECT_EQ(seeker->muwLastGoToFlags & 0x0401, 0x0401);
    Event(*seeker, EVENT_REACHPOINT);
    EXPECT_EQ(seeker->mLastGoToTarget.mfX, 340.0f);
    // The bit 0x0400 was set while a further place waited behind the target. For the last place it
    // is clear, so he comes to a stop there.
    EXPECT_EQ(seeker->muwLastGoToFlags & 0x0400, 0);
    Event(*seeker, EVENT_REACHPOINT);
    EXPECT_EQ(seeker->mSubstate, SUBSTATE_SEEKING_WENDLE_WATCHING);
    EXPECT_EQ(Looks(*seeker), 2) << "left, then right";
    // Still not found: he raises the missed-soldier alert and, with no officer to run to, searches.
    Event(*seeker, EVENT_DONE);
    EXPECT_TRUE(Said(*seeker, 22));
    EXPECT_EQ(seeker->mReconnaissanceReport.mpMissingSoldier, missing);
    // Only the state is checked, since where he begins to search is not settled here.
    EXPECT_EQ(seeker->mState, AISTATE_SEEKING);

    // Nobody watched any more: back to duty at the last place.
    seeker->mlistWendleSearchPositions.InsertLast(new VLposition(At(300.0f, 400.0f)));
    Into(*seeker, SUBSTATE_SEEKING_WENDLE);
    // Without anybody to look for, the end of the list leads back to duty instead of to the
    // watching seen above.
    seeker->SetCheckpointWendle(nullptr);
    Event(*seeker, EVENT_REACHPOINT);
    EXPECT_EQ(seeker->mState, AISTATE_DEFAULT);
}

// The seeker who watches the comrade come back (after sending him to the officer, or told by a
// comrade that he is back) waits for his timer alone, then goes back to duty; no other event moves
// him, and nothing reaches the families still to come.
TEST_F(SoldierConversationsTest, TheSeekerWatchingTheComradeComeBackReturnsToDutyAtHisTimer) {
    VLElementActorSoldier* seeker = AddSoldier(400, 400);
    VLElementActorSoldier* officer = AddSoldier(460, 400, Officer);
    VLElementActorSoldier* missing = AddSoldier(430, 400);
    Start();
    Into(*seeker, SUBSTATE_SEEKING_SEND_WENDLE_TO_OFFICER);
    seeker->mpContact = officer;
    seeker->mpElementOfInterest = missing;
    // The end of his second remark is what brings him from sending the comrade to watching him.
    Event(*seeker, EVENT_MYTALK_2);
    ASSERT_EQ(seeker->mSubstate, SUBSTATE_SEEKING_LOOKING_RESURRECTED_WENDLE);
    EXPECT_EQ(TimerLeft(*seeker), 100u);
    // These events mean something in other substates of a talk, so they show that this one passes
    // them over and does not move on by accident.
    for (const VLstimulusType other : {EVENT_REACHPOINT, EVENT_DONE, EVENT_MYTALK_1, CALL_YOURTALK_1}) {
        Event(*seeker, other);
        EXPECT_EQ(seeker->mSubstate, SUBSTATE_SEEKING_LOOKING_RESURRECTED_WENDLE) << other;
    }
    // The timer had 100 frames left, so 120 are enough for it to run out with some to spare, and
    // the loop ends at the frame in which he is back.
    for (int frame = 0; frame < 120 && seeker->mState != AISTATE_DEFAULT; ++frame) Tick();
    EXPECT_EQ(seeker->mState, AISTATE_DEFAULT) << "back to duty when the watch is over";
}

TEST_F(SoldierConversationsTest, AnOfficerCallsASoldierInstructsHimAndWaitsThroughTheWorldsFrames) {
    VLElementActorSoldier* officer = AddSoldier(400, 400, Officer);
    VLElementActorSoldier* soldier = AddSoldier(480, 400);
    Start();
    officer->mReportPosition = At(300.0f, 300.0f);
    officer->mpContact = soldier;
    // No timer is started here, since this substate is left by EVENT_DONE, the end of the
    // officer's call.
    officer->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_CALL_SOLDIER);
    Event(*officer, EVENT_DONE);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_SOLDIER);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_SOLDIER_CALLED_BY_OFFICER);
    EXPECT_EQ(soldier->mpContact, officer);
    // From here the walk, the remarks and the turns follow from the frames alone. If the talk gets
    // stuck, the loop ends after 1500 frames and the next check fails.
    for (int frame = 0; frame < 1500 && officer->mSubstate != SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER; ++frame) {
        Tick();
    }
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_INSTRUCTED_SOLDIER);
    EXPECT_TRUE(Said(*officer, 66)) << "go and look there";
    EXPECT_TRUE(Said(*soldier, 18));
    EXPECT_TRUE(Said(*soldier, 77));
    // The place comes from the officer's own report position, set before the call, and is handed
    // over with the instruction.
    EXPECT_EQ(soldier->mReportPosition.mfX, 300.0f);
    // He is on his way to search while the officer waits, so the state is checked and not the
    // substate, which may change along the way.
    EXPECT_EQ(soldier->mState, AISTATE_SEEKING);
}

}  // namespace
}  // namespace soldiertest
