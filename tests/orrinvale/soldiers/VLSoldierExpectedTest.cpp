// The soldier's expected events: the substates that take only some events, the duty substates
// handed to the shared brain, the looking scheme, the seek point's directions and the waiting
// patrol member.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

// Sends single stimuli to one soldier and checks where each leaves him: his state and substate,
// the frames left on his timer and the sequences ordered. SetUp places him, starts the world and
// stops his timer, so that a test decides itself whether one runs. A test then moves him with
// Into, delivers an event through Think and compares; it does not advance the frame clock in
// between, so a timer just launched still shows its whole length. Seek points and a chief hung on
// the soldier are unhooked before the test body ends.
class SoldierExpectedTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mpSoldier = AddSoldier(400, 400);
        Start();
        mpSoldier->KillTimer(false);
    }
    // The subtraction is unsigned, so an end already passed would wrap to a huge number; a range
    // check needs its upper bound as well as its lower one.
    uint32_t TimerLeft() const { return mpSoldier->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(); }
    uint32_t Event(VLstimulusType type) {
        VLStimulus stimulus = MakeStimulus(type);
        return mpSoldier->Think(stimulus);
    }
    // Into the substate, with its timer running when asked.
    void Into(VLaIState state, VLsubstate substate, bool timer) {
        // State first, then timer: whatever the change does to a running timer, the one launched
        // here comes after it.
        mpSoldier->SetState(state, substate);
        if (timer) mpSoldier->LaunchTimer(5);
    }

    VLElementActorSoldier* mpSoldier = nullptr;
};

TEST_F(SoldierExpectedTest, ATimerInASubstateThatWaitsForItsDoneIsIgnored) {
    for (const auto& [state, substate] : {std::pair{AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS},
                                          std::pair{AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1_SIDEWARDS}}) {
        SCOPED_TRACE(substate);
        Into(state, substate, true);
        // Counted after Into, so that orders given by the change of state itself stay out of the
        // comparison.
        const int32_t sequences = SequenceCount(*mpSoldier);
        EXPECT_EQ(Event(EVENT_TIMER), 0u);
        EXPECT_EQ(mpSoldier->mSubstate, substate);
        EXPECT_EQ(SequenceCount(*mpSoldier), sequences) << "no order";
    }
}

TEST_F(SoldierExpectedTest, OnPostTheSharedBrainAnswersAndTheEndOfTheLookStartsTheBoredTimer) {
    Into(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST, true);
    EXPECT_EQ(Event(EVENT_TIMER), 1u) << "the shared routine's answer";
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS) << "bored, he looks about";
    EXPECT_EQ(Event(EVENT_DONE), 0u);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_ONPOST);
    // Checked before the frames are read, because an old end frame says nothing once no timer
    // runs.
    ASSERT_TRUE(mpSoldier->mbTimer);
    EXPECT_GE(TimerLeft(), 70u);
    EXPECT_LE(TimerLeft(), 139u);
}

TEST_F(SoldierExpectedTest, TheLookingSchemeLooksBothWaysTurnsFiveSixteenthsAndEndsOnDuty) {
    Into(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1, true);
    Event(EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_WONDERING_LOOKING_1_SIDEWARDS);
    const std::vector<uint32_t> look = LastSequence(*mpSoldier);
    ASSERT_FALSE(look.empty());
    EXPECT_TRUE(look[0] == 135 || look[0] == 136) << "both ways: " << look[0];
    // Facing 14 makes the turn wrap: 14 + 5 = 19, and 19 mod 16 = 3. From 10 or below the sum
    // would stay under 16 and the modulo would go untested.
    mpSoldier->mpSprite->musDirection = 14;
    Event(EVENT_DONE);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_WONDERING_LOOKING_2);
    EXPECT_GE(TimerLeft(), 30u);
    EXPECT_LE(TimerLeft(), 37u);
    const std::vector<uint32_t> turn = LastSequence(*mpSoldier);
    ASSERT_FALSE(turn.empty());
    EXPECT_EQ(turn[0], 26u) << "a turn to (14 + 5) mod 16";

    // Jumps straight to the end of the third look. No timer is needed, since the done event is
    // what closes a sideways look.
    Into(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_3_SIDEWARDS, false);
    Event(EVENT_DONE);
    EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT) << "back to duty";
}

TEST_F(SoldierExpectedTest, AtASeekPointOfferingOnlyTheWayBackHeWalksOnAtOnce) {
    VLSeekPointDirection record;
    record.mPosition = VLArtificialIntelligence::Position(mpSoldier, true);
    VLSeekPoint point(&record);
    // The next point of his tour, away from here.
    VLSeekPointDirection nextRecord = record;
    nextRecord.mPosition.mfX -= 100.0f;
    VLSeekPoint next(&nextRecord);
    mpSoldier->mpSprite->musDirection = 4;  // he came from direction 12
    point.marrayDirections.Destroy();
    // The way back is (4 + 8) mod 16 = 12. It and its neighbours 11 and 13 are passed over, so
    // nothing is left to look along.
    for (const uint16_t direction : {11, 12, 13}) point.marrayDirections.InsertLast(direction);
    mpSoldier->mpCurrentSeekPoint = &point;
    mpSoldier->mlistSeekPointsToVisit.InsertLast(&next);
    Into(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT, false);
    Event(EVENT_REACHPOINT);
    EXPECT_EQ(mpSoldier->mpCurrentSeekPoint, &next) << "on to the next point";
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT);

    // Two more ways: he looks along each in turn, then walks on.
    mpSoldier->mpCurrentSeekPoint = &point;
    // The first half has already used this point, so it is made free again and given an interest
    // before it is offered a second time.
    next.mbTaken = false;
    next.SetInterest(100);
    mpSoldier->mlistSeekPointsToVisit.InsertLast(&next);
    point.marrayDirections.InsertLast(uint16_t(2));
    point.marrayDirections.InsertLast(uint16_t(6));
    Event(EVENT_REACHPOINT);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT_WATCHING);
    // Of the five directions 11, 12, 13, 2 and 6, two are worth a look. The first is taken off the
    // list as he turns to it, which leaves one.
    EXPECT_EQ(mpSoldier->mlistDirectionsToLook.GetSize(), 1);
    EXPECT_EQ(TimerLeft(), 20u);
    Event(EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT_WATCHING_SIDEWARDS);
    Event(EVENT_DONE);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT_WATCHING);
    EXPECT_EQ(mpSoldier->mlistDirectionsToLook.GetSize(), 0);
    // Skips the second look's timer. With the list empty, the end of this look has to send him on
    // instead of to another direction.
    mpSoldier->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_WATCHING_SIDEWARDS);
    Event(EVENT_DONE);
    EXPECT_EQ(mpSoldier->mpCurrentSeekPoint, &next);
    EXPECT_FALSE(point.mbTaken) << "the point left is free again";
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_SEEKPOINT);
    // Both seek points are locals of this body and die before the world is torn down, so the
    // soldier must not keep pointers to them.
    mpSoldier->mpCurrentSeekPoint = nullptr;
    mpSoldier->mlistSeekPointsToVisit.Destroy();
}

TEST_F(SoldierExpectedTest, AWaitingPatrolMemberWaitsWhileHisChiefIsOnDutyOrWonderingElseReturnsToDuty) {
    // Behind the wall: back on duty he would not go to his chief but to his post.
    VLElementActorSoldier* chief = AddSoldier(700, 400);
    mpSoldier->mpPatrolChief = chief;
    const std::pair<VLaIState, bool> rows[] = {{AISTATE_DEFAULT, true},
                                               {AISTATE_WONDERING, true},
                                               {AISTATE_SEEKING, false},
                                               {AISTATE_ATTACKING, false},
                                               {AISTATE_FLEEING, false}};
    for (const auto& [chiefState, waits] : rows) {
        SCOPED_TRACE(chiefState);
        // Written directly instead of through SetState, so that just the value his follower asks
        // for changes.
        chief->mState = chiefState;
        // Starts each row with a timer of 5, so the 200 read below can only come from a new wait.
        Into(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING, true);
        Event(EVENT_TIMER);
        if (waits) {
            EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
            EXPECT_EQ(TimerLeft(), 200u);
        } else {
            EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_ONPOST) << "back to duty";
        }
    }
    // Arrived at his place, he takes the instructed facing and waits.
    mpSoldier->muwInstructedPatrolDirection = 8;
    Into(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE, false);
    // The chief is still fleeing from the last row, yet arrival leads to waiting: his state is
    // weighed when the wait's timer ends, not here.
    Event(EVENT_REACHPOINT);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
    EXPECT_EQ(TimerLeft(), 200u);
    mpSoldier->mpPatrolChief = nullptr;
}

TEST_F(SoldierExpectedTest, TheMissingComradesCounterGrowsByTheFriendCheckValueUntilTheSearch) {
    Into(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE, true);
    mpSoldier->muwFriendCheckValue = 0;
    mpSoldier->muwCheckCounter = 0;
    for (int i = 0; i < 50; ++i) {
        // Set again each round, because the timer event may have moved him to another substate.
        mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE);
        mpSoldier->LaunchTimer(1);
        Event(EVENT_TIMER);
    }
    EXPECT_FALSE(Said(*mpSoldier, 21)) << "a value of 0 never starts the search";
    mpSoldier->muwFriendCheckValue = 300;
    // The counter runs 300, 600, 900, 1200, so the fourth round is the first to pass 1000; three
    // would not be enough.
    for (int i = 0; i < 4; ++i) {
        mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE);
        mpSoldier->LaunchTimer(1);
        Event(EVENT_TIMER);
    }
    EXPECT_TRUE(Said(*mpSoldier, 21)) << "above 1000 he asks where the comrade is";
    EXPECT_EQ(mpSoldier->muwCheckCounter, 0);
}

}  // namespace
}  // namespace soldiertest
