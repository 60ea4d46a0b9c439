// The soldier's expected events in battle and flight: the approach to a new enemy that keeps
// running until in reach, the wait at a ladder's foot, the sword fight's steps (strike, parade,
// step back, quitting), the observer's stance, the reserve that looks up together, the sleeping
// enemy, the guard over a character, the panic's view counter and the walk off the map.
#include <gtest/gtest.h>

#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/SwordDuel.h"

namespace soldiertest {
namespace {

// Puts one soldier straight into a chosen state and substate, hands him a single event through
// Think and reads back what he did: his new substate, the frames left on his timer, the point he
// was sent to and the orders in his sequences. The fixture builds the world first, then the
// soldier, then an outlaw placed relative to him and made his primary target, so that order
// matters. No frames are run between an event and its checks. Tests that loop over rows mostly
// reuse the same soldier, so whatever a row depends on is set again before its event.
class SoldierBattleEventsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        zrtest::ScriptDuelSword(*mProfiles.marrayHtHWeapons[0]);
        mpSoldier = AddSoldier(400, 400);
        Start();
        // Starting may leave a timer running; without this it could be mistaken for one set by the
        // event under test.
        mpSoldier->KillTimer(false);
        mpOutlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
        PlaceAt(*mpOutlaw, 100.0f, 0.0f, 12);
        mpSoldier->mpPrimaryTarget = mpOutlaw;
    }

    // Offsets count from where mpSoldier stands now, so he must be set first; a test that replaces
    // him moves the origin too.
    void PlaceAt(VLElement& element, float dx, float dy, uint16_t facing = 0) {
        const KXGeoPoint2D& at = mpSoldier->mpSprite->mpointMap;
        Place(element, KXGeoPoint2D(at.x + dx, at.y + dy), facing);
        // The 3-D position gets the same offset at the soldier's own height, so distances measured
        // in 3-D and on the map agree.
        element.mpSprite->mvPosition3D = mpSoldier->mpSprite->mvPosition3D + KXGeoVector3D(dx, dy, 0.0f);
    }
    // The soldier in the state and substate gets the event.
    void Send(VLElementActorSoldier& soldier, VLaIState state, VLsubstate substate, VLstimulusType event) {
        // The fields are written directly, so nothing that entering the state would normally do
        // has happened before the event.
        soldier.mState = state;
        soldier.mSubstate = substate;
        // A timer is taken only in the substate that launched it.
        if (event == EVENT_TIMER) soldier.mTimerSubstate = substate;
        VLStimulus stimulus = MakeStimulus(event);
        soldier.Think(stimulus);
    }
    void Send(VLsubstate substate, VLstimulusType event, VLaIState state = AISTATE_ATTACKING) {
        Send(*mpSoldier, state, substate, event);
    }
    // The timer's end is an absolute frame, hence the subtraction. It is unsigned: an end already
    // past would wrap to a huge number and fail against the small values expected.
    uint32_t TimerLeft() const { return mpSoldier->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(); }
    // Looks through each sequence the soldier's manager holds, without regard to the element's
    // actor or the event that added it, so an order left from an earlier event is found as well.
    static bool HasLaunched(VLElementActorSoldier& soldier, uint32_t command) {
        const auto& sequences = soldier.mpSequenceManager->mlistSequences;
        for (int32_t s = 0; s < sequences.GetSize(); ++s) {
            for (int32_t i = 0; i < sequences[s]->mlistElements.GetSize(); ++i) {
                if (sequences[s]->mlistElements[i]->meCommand == command) return true;
            }
        }
        return false;
    }

    VLElementActorSoldier* mpSoldier = nullptr;
    VLElementActorPC* mpOutlaw = nullptr;
};

// With a range of 25 the limit is 35: at 36 he goes on running, at 34.9 he enters the sword fight.
TEST_F(SoldierBattleEventsTest, ASwordsmanReachingANewEnemyBeyondHisRangePlus10KeepsRunning) {
    const uint16_t range = mpSoldier->SwordRange();
    // The distances in the rows are chosen around this value; if the scripted sword changes, this
    // stops the test before they mislead.
    ASSERT_EQ(range, 25);
    const struct {
        float dx;
        bool running;
    } rows[] = {{36.0f, true}, {60.0f, true}, {34.9f, false}, {20.0f, false}};
    for (const auto& row : rows) {
        PlaceAt(*mpOutlaw, row.dx, 0.0f, 12);
        // Cleared for each row, so a run flag found afterwards comes from this event's order.
        mpSoldier->muwLastGoToFlags = 0;
        Send(SUBSTATE_ATTACKING_APPROACHING_NEW_ENEMY, EVENT_REACHPOINT);
        if (row.running) {
            EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_APPROACHING_NEW_ENEMY) << row.dx;
            EXPECT_NE(mpSoldier->muwLastGoToFlags & VLArtificialIntelligence::GoRun, 0) << row.dx;
            EXPECT_NEAR(mpSoldier->mLastGoToTarget.mfX, mpOutlaw->mpSprite->mpointMap.x, 0.01f);
        } else {
            EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_SWORDFIGHT) << row.dx;
            EXPECT_EQ(TimerLeft(), 20u) << row.dx;
            // Not his opponent yet: he is engaged by the stance.
            EXPECT_TRUE(HasLaunched(*mpSoldier, 50)) << row.dx;
        }
    }
}

TEST_F(SoldierBattleEventsTest, AtALaddersFootHeWaitsInStepsOf20FramesUntilTheEnemyLeavesIt) {
    VLSectorLift lift;
    // Kept to be put back: the lift lives on this test's stack and is gone before the fixture is
    // torn down, so the outlaw must not still point to it.
    VLSector* ground = mpOutlaw->mpSprite->mpSector;
    mpOutlaw->mpSprite->mpSector = &lift;
    PlaceAt(*mpOutlaw, 0.0f, -60.0f, 8);
    // Set again after placing, so that he stands on the lift whatever sector the placing gave him.
    mpOutlaw->mpSprite->mpSector = &lift;
    Send(SUBSTATE_ATTACKING_RUNNING_TO_LADDER, EVENT_REACHPOINT);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_WAITING_AT_LADDER);
    // The first look at the ladder comes after a single frame; only the later ones are 20 apart.
    EXPECT_EQ(TimerLeft(), 1u);
    for (int step = 0; step < 3; ++step) {
        Send(SUBSTATE_ATTACKING_WAITING_AT_LADDER, EVENT_TIMER);
        EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_WAITING_AT_LADDER);
        EXPECT_EQ(TimerLeft(), 20u);
    }
    // Off the ladder: the approach goes on.
    mpOutlaw->mpSprite->mpSector = ground;
    Send(SUBSTATE_ATTACKING_WAITING_AT_LADDER, EVENT_TIMER);
    EXPECT_NE(mpSoldier->mSubstate, SUBSTATE_ATTACKING_WAITING_AT_LADDER);
    EXPECT_EQ(mpSoldier->mState, AISTATE_ATTACKING);
}

TEST_F(SoldierBattleEventsTest, TheSwordFightsStepsEndBackInTheFightAndQuittingWaitsForTheStance) {
    const struct {
        VLsubstate substate;
        VLstimulusType event;
        // The soldier's action state when the event arrives. It alone separates the two parade
        // rows, and the two quitting rows.
        uint32_t actionState;
        VLsubstate expected;
        // A 0 here, or in the launched column, means the row does not check it, not that there is
        // no timer or order.
        uint32_t timer;
        uint32_t launched;
    } rows[] = {
        {SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE, EVENT_DONE, 7, SUBSTATE_ATTACKING_SWORDFIGHT, 20, 0},
        {SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE, EVENT_TIMER, 7, SUBSTATE_ATTACKING_SWORDFIGHT, 20, 0},
        // Still on guard when the parade's time is up: the guard order.
        {SUBSTATE_ATTACKING_SWORDFIGHT_PARADE, EVENT_TIMER, 10, SUBSTATE_ATTACKING_SWORDFIGHT, 20, 54},
        {SUBSTATE_ATTACKING_SWORDFIGHT_PARADE, EVENT_TIMER, 7, SUBSTATE_ATTACKING_SWORDFIGHT, 20, 0},
        {SUBSTATE_ATTACKING_SWORDFIGHT_STEP_BACK, EVENT_REACHPOINT, 7, SUBSTATE_ATTACKING_SWORDFIGHT, 20, 0},
        // Quitting in the stance: it is left (he still has an opponent) and he waits 3 frames.
        {SUBSTATE_ATTACKING_QUITTING_SWORDFIGHT, EVENT_TIMER, 8, SUBSTATE_ATTACKING_QUITTING_SWORDFIGHT, 3, 51},
        // Out of it: a new look at the battle.
        {SUBSTATE_ATTACKING_QUITTING_SWORDFIGHT, EVENT_TIMER, 0, SUBSTATE_ATTACKING_OVERVIEW_LOOK_LEFT, 0, 0},
    };
    PlaceAt(*mpOutlaw, 20.0f, 0.0f, 12);
    // Entered on both sides and once for all rows; the quitting row in the stance relies on this
    // opponent.
    mpSoldier->AddOpponent(mpOutlaw, nullptr);
    mpOutlaw->AddOpponent(mpSoldier, nullptr);
    for (const auto& row : rows) {
        // Orders of the row before that have not started are stopped, so they do not carry over
        // into this one.
        mpSoldier->mpSequenceManager->StopNotYetLaunchedSequenceElements(mpSoldier, VLpriority(0));
        mpSoldier->mulActionState = VLactionState(row.actionState);
        // Several rows expect the same 20 frames, so the previous row's timer must not pass for
        // this one's.
        mpSoldier->KillTimer(false);
        Send(row.substate, row.event);
        EXPECT_EQ(mpSoldier->mSubstate, row.expected) << row.substate << " " << row.event;
        if (row.timer != 0) {
            EXPECT_EQ(TimerLeft(), row.timer) << row.substate;
        }
        if (row.launched != 0) {
            EXPECT_TRUE(HasLaunched(*mpSoldier, row.launched)) << row.substate << " " << row.launched;
        }
    }
}

TEST_F(SoldierBattleEventsTest, TheApproachToObserveEndsInTheWatchingStanceFacingTheEnemy) {
    PlaceAt(*mpOutlaw, 0.0f, 120.0f, 0);
    // He starts turned away from the enemy, who stands straight along growing y, so the 8 expected
    // below proves that he turned.
    mpSoldier->mpSprite->musDirection = 4;
    Send(SUBSTATE_ATTACKING_APPROACH_TO_OBSERVE, EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_OBSERVE);
    EXPECT_EQ(mpSoldier->mpSprite->musDirection, 8u);
    EXPECT_EQ(TimerLeft(), 50u);
    EXPECT_TRUE(HasLaunched(*mpSoldier, 50));
}

TEST_F(SoldierBattleEventsTest, TheReserveLooksUpTogether) {
    VLElementActorSoldier* other = AddSoldier(380, 420);
    VLElementActorSoldier* busy = AddSoldier(420, 380);
    other->mState = AISTATE_ATTACKING;
    other->mSubstate = SUBSTATE_ATTACKING_RESERVE;
    busy->mState = AISTATE_ATTACKING;
    busy->mSubstate = SUBSTATE_ATTACKING_OBSERVE;
    // The list is emptied first so that it holds exactly these three: himself, one of the reserve
    // and one observer.
    mpSoldier->mlistNearbyFighters.Destroy();
    for (VLElementActorSoldier* fighter : {mpSoldier, other, busy}) mpSoldier->mlistNearbyFighters.InsertLast(fighter);
    Send(SUBSTATE_ATTACKING_RESERVE, EVENT_TIMER);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_RESERVE_OVERVIEW);
    EXPECT_EQ(TimerLeft(), 20u);
    // No event was sent to this one; his change comes wholly from the first soldier's timer.
    EXPECT_EQ(other->mSubstate, SUBSTATE_ATTACKING_RESERVE_OVERVIEW) << "called to coordinate";
    EXPECT_EQ(busy->mSubstate, SUBSTATE_ATTACKING_OBSERVE) << "not of the reserve";
}

// Faced at the end of an approach, a sleeping enemy within 40 is finished. Farther, he is run to
// again, unless he lies within the soldier's longest sword reach: then the approach could bring the
// soldier no nearer (the places nearer are taken), and another would leave him there for ever.
TEST_F(SoldierBattleEventsTest, ASleepingEnemyWithin40OrTheSwordsReachIsFinishedAndFartherIsRunTo) {
    // Lengthens one of the sword's ranges to 60, which sets the rows apart: 30 is within 40, 55
    // only within the sword's reach, 80 beyond both.
    mProfiles.marrayHtHWeapons[0]->muwRange[3] = 60;
    const struct {
        float distance;
        bool finished;
    } rows[] = {{30.0f, true}, {55.0f, true}, {80.0f, false}};
    VLElementActorSoldier* sleeper = nullptr;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.distance);
        // A soldier of his own for each distance, the sleeper east of him.
        const auto y = static_cast<uint16_t>(200 + 100 * (&row - rows));
        // Replaces the fixture's soldier, so PlaceAt, the short Send and the checks below all work
        // on the new one. The rows stand at y 200, 300 and 400.
        mpSoldier = AddSoldier(400, y);
        // On the Royalist side the other soldier counts as his enemy. The reach is checked after
        // this, as the profile has changed.
        mpSoldier->mpProfile = &ProfileAt(Royalist);
        ASSERT_EQ(mpSoldier->GetSwordRange(3), 60.0f);
        sleeper = AddSoldier(static_cast<uint16_t>(400 + row.distance), y);
        sleeper->mbUnconscious = true;
        PlaceAt(*sleeper, row.distance, 0.0f);
        mpSoldier->mpPrimaryTarget = sleeper;
        Send(SUBSTATE_ATTACKING_APPROACHING_SLEEPING_ENEMY, EVENT_DONE);
        EXPECT_EQ(mpSoldier->mSubstate, row.finished ? SUBSTATE_ATTACKING_KILLING_SLEEPING_ENEMY
                                                     : SUBSTATE_ATTACKING_APPROACHING_SLEEPING_ENEMY);
        // HasLaunched would not do here: the blow must also have this soldier as its actor.
        bool blow = false;
        const auto& sequences = mpSoldier->mpSequenceManager->mlistSequences;
        for (int32_t q = 0; q < sequences.GetSize(); ++q) {
            for (int32_t e = 0; e < sequences[q]->mlistElements.GetSize(); ++e) {
                const VLSequenceElement* element = sequences[q]->mlistElements[e];
                blow = blow || (element->meCommand == 69 && element->mpActor == mpSoldier);
            }
        }
        EXPECT_EQ(blow, row.finished);
        if (!row.finished) EXPECT_NEAR(mpSoldier->mLastGoToTarget.mfX, sleeper->mpSprite->mpointMap.x, 0.01f);
    }
    // Awake again: a new look at the battle; once finished, the remark.
    sleeper->mbUnconscious = false;
    // The soldier and sleeper are still the last row's pair, 80 apart, so waking him is what ends
    // the approach.
    Send(SUBSTATE_ATTACKING_APPROACHING_SLEEPING_ENEMY, EVENT_DONE);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_OVERVIEW_LOOK_LEFT);
    // Cleared so that an earlier remark does not stand as the current one when the blow is done.
    mpSoldier->mCurrentRemark = REMARK_NONE;
    Send(SUBSTATE_ATTACKING_KILLING_SLEEPING_ENEMY, EVENT_DONE);
    EXPECT_TRUE(Said(*mpSoldier, 10));
}

TEST_F(SoldierBattleEventsTest, TheGuardOverACharacterLastsWhileHeLiesInAComaNearBy) {
    // The outlaw was never put in a coma, so the first timer already ends the guard.
    Send(SUBSTATE_MENACING_PC_IN_COMA, EVENT_TIMER, AISTATE_MENACING);
    EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT) << "not in a coma: back to duty";
}

TEST_F(SoldierBattleEventsTest, APanicWithoutRunsLeftClearsTheFleeingViewCounter) {
    for (const uint8_t runs : {uint8_t{0}, uint8_t{3}}) {
        // Set again for each row, since the row with 0 runs clears it; with 3 runs left it must
        // stay 7.
        mpSoldier->muwFleeingViewCounter = 7;
        mpSoldier->mubPanicRuns = runs;
        mpSoldier->mPanicSource = KXGeoPoint2D(500.0f, 400.0f);
        Send(SUBSTATE_FLEEING_PANIC, EVENT_REACHPOINT, AISTATE_FLEEING);
        // The cast makes a failure print the number of runs instead of a character.
        EXPECT_EQ(mpSoldier->muwFleeingViewCounter, runs == 0 ? 0 : 7) << int{runs};
    }
}

TEST_F(SoldierBattleEventsTest, ABandManAtHisDoorWalksOffTheMapAndLeavesTheWorld) {
    VLGate door;
    // Side A lies 5 from the soldier and is also his last target below, so the event finds him at
    // the door he ran for.
    door.mpointA = KXGeoPoint2D(405.0f, 400.0f);
    door.mpointB = KXGeoPoint2D(405.0f, 380.0f);
    door.mpSectorA = mpSoldier->mpSprite->mpSector;
    door.mpSectorB = mpSoldier->mpSprite->mpSector;
    mpSoldier->mpDestinationDoor = &door;
    mpSoldier->mLastGoToTarget = VLposition{405.0f, 400.0f, mpSoldier->mpSprite->mpSector, 0};
    Send(SUBSTATE_FLEEING_BAND_MAN_RUN_TO_LEAVE_MAP, EVENT_REACHPOINT, AISTATE_FLEEING);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_FLEEING_BAND_MAN_LEAVE_MAP);
    EXPECT_TRUE(HasLaunched(*mpSoldier, 20));
    // The second event is sent without a door, and the soldier keeps no pointer to one that ends
    // with this test.
    mpSoldier->mpDestinationDoor = nullptr;
    Send(SUBSTATE_FLEEING_BAND_MAN_LEAVE_MAP, EVENT_REACHPOINT, AISTATE_FLEEING);
    // Having left, he carries lock bit 4 and is no longer active; both are checked.
    EXPECT_NE(mpSoldier->mubLockBits & 4, 0);
    EXPECT_FALSE(mpSoldier->mbActive);
}

}  // namespace
}  // namespace soldiertest
