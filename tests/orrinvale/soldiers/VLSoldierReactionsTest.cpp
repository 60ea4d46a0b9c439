// The soldier's reactions to what he sees and hears and to the calls of others: the fleeing
// soldier's panics, the enemy lost from sight, the impossible order, waking up, the postponed
// stimuli, the combat and officer's calls, noises, shadows, the height test, the run for arrows,
// and the body he claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"

namespace soldiertest {
namespace {

// Each test takes the soldier and the character placed in SetUp, calls Start, forces a state with
// SetState and gives the soldier a single stimulus through Think, mostly by way of Event or Hear.
// What it then reads is the soldier's own data: state and substate, remarks, log, timer, or the
// pointers he shares with a body. The height test and the run for arrows call the soldier's
// methods directly instead. SetUp leaves Start to the tests, so that one of them can add ranked
// soldiers first. Since a stimulus may move the soldier to another substate, the state is set
// again before the next case.
class SoldierReactionsTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        AddRankedProfiles();

        mpSoldier = AddSoldier(400, 400);
        mpHero = AddCharacter(KXGeoPoint2D(500.0f, 400.0f));
    }
    VLSector* Field() { return Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector)); }
    VLposition At(float x, float y) { return VLposition{x, y, Field(), 0}; }
    // Returns Think's own answer, which the tests of the calls compare with 0 and 1.
    uint32_t Event(VLElementActorSoldier& soldier, VLstimulusType type, VLElement* element = nullptr) {
        VLStimulus stimulus = element != nullptr ? MakeStimulus(type, element) : MakeStimulus(type);
        return soldier.Think(stimulus);
    }
    uint32_t Hear(VLnoiseType type) {
        VLStimulus heard = MakeStimulus(EVENT_HEAR);
        // The kind tells which member of mInfo is filled, so it has to agree with the mNoise set
        // below.
        heard.mlInfoKind = VLStimulus::InfoNoise;
        heard.mInfo.mNoise.meType = type;
        heard.mInfo.mNoise.mPosition = At(450.0f, 450.0f);
        return mpSoldier->Think(heard);
    }

    VLElementActorSoldier* mpSoldier = nullptr;
    VLElementActorPC* mpHero = nullptr;
};

TEST_F(SoldierReactionsTest, AFleeingSoldierPanicsTwentyTimesUntilHisReturnToDutyAHidingOneEveryTime) {
    Start();
    const KXGeoPoint2D nowhere(0.0f, 0.0f);
    // Counts the views that moved the panic source to the character's map point. The source is put
    // back to (0, 0), where he does not stand, before each view, so a view that leaves it alone
    // adds nothing.
    const auto panics = [&](VLsubstate substate, int views) {
        int count = 0;
        for (int i = 0; i < views; ++i) {
            mpSoldier->SetState(AISTATE_FLEEING, substate);
            mpSoldier->mPanicSource = nowhere;
            Event(*mpSoldier, EVENT_VIEW, mpHero);
            count += mpSoldier->mPanicSource == mpHero->mpSprite->mpointMap;
        }
        return count;
    };
    // Of the 25 views, five leave the source at (0, 0).
    EXPECT_EQ(panics(SUBSTATE_FLEEING_PANIC, 25), 20);
    // Asked while the twenty panics are used up, so the five here show that the limit does not
    // hold for hiding.
    EXPECT_EQ(panics(SUBSTATE_FLEEING_HIDING, 5), 5) << "hiding, every time";
    // Resets the view counter; with the twenty still used up, the three views below could not all
    // count.
    mpSoldier->ReturnToDuty(0);
    EXPECT_EQ(mpSoldier->muwFleeingViewCounter, 0);
    EXPECT_EQ(panics(SUBSTATE_FLEEING_PANIC, 3), 3) << "counted again after the return to duty";
    // Only three views have been counted since the reset, so it is the substate and not the limit
    // that keeps the source unchanged.
    EXPECT_EQ(panics(SUBSTATE_FLEEING_RUN_FOR_ARROW_RESERVES, 3), 0);
}

TEST_F(SoldierReactionsTest, ACharacterLostFromSightWithNobodyElseInSightIsSearchedForAroundWhereHeGoes) {
    Start();
    mpSoldier->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    mpSoldier->mpPrimaryTarget = mpHero;
    VLposition destination;
    uint16_t heading = 0;
    // Taken before the event, as the expected centre of the search. The heading is filled by the
    // same call but not checked.
    mpHero->ForecastDestinationForIA(destination, heading);
    Event(*mpSoldier, EVENT_OUTOFVIEW, mpHero);
    EXPECT_TRUE(Said(*mpSoldier, 4));
    EXPECT_EQ(mpSoldier->mState, AISTATE_SEEKING);
    EXPECT_FLOAT_EQ(mpSoldier->mSearchCentre.mfX, destination.mfX);
    EXPECT_FLOAT_EQ(mpSoldier->mSearchCentre.mfY, destination.mfY);
    // Both bits, 0x100 and 0x002, have to be set; other flags may be set as well.
    EXPECT_EQ(mpSoldier->muwSeekFlags & 0x102, 0x102);
    EXPECT_EQ(mpSoldier->mpLastSeenAdversary, mpHero);
    EXPECT_TRUE(mpSoldier->mbViewMemoryWord);

    // Another adversary still in sight: nothing more.
    mpSoldier->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    VLElementActorSoldier* other = AddSoldier(420, 420, Royalist);
    mpSoldier->AddDetectable(other, VLdetectableType(0));
    KXList<VLDetectable>& seen = mpSoldier->mlistDetectables[0];
    // Leaves the other adversary as the one visible entry of the list. The same event that sent
    // the soldier searching above now finds somebody still in sight.
    for (int32_t i = 0; i < seen.GetSize(); ++i) seen[i].mbVisible = seen[i].mpElement == other;
    Event(*mpSoldier, EVENT_OUTOFVIEW, mpHero);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_REACTIONTIME);
    mpSoldier->mlistThem.Destroy();
}

TEST_F(SoldierReactionsTest, AnImpossibleOrderIsADoneOutsideTheKillingOfASleeper) {
    Start();
    // The look sidewards ends with a done, so finding him back on his post shows that the
    // impossible order was taken for one.
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS);
    Event(*mpSoldier, EVENT_IMPOSSIBLE);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_ONPOST) << "as at the end of the look";
    mpSoldier->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_KILLING_SLEEPING_ENEMY);
    Event(*mpSoldier, EVENT_IMPOSSIBLE);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_OVERVIEW_LOOK_LEFT) << "a new look at the battle";
}

TEST_F(SoldierReactionsTest, AfterAMoneyFightHeReturnsToDutyAtOnceElseHeAwakensFor100Frames) {
    Start();
    for (const bool moneyFight : {false, true}) {
        SCOPED_TRACE(moneyFight);
        mpSoldier->SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_UNCONSCIOUS);
        // Set after SetState, so the value in force when he wakes is this round's, whatever the
        // change of state does to the flag.
        mpSoldier->mbMoneyFight = moneyFight;
        Event(*mpSoldier, EVENT_FITAGAIN);
        if (moneyFight) {
            EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT);
            // The flag is used up by the waking, so it does not carry over to a later one.
            EXPECT_FALSE(mpSoldier->mbMoneyFight);
        } else {
            EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SLEEPING_AWAKENING);
            // The timer's end is a frame number, so the frames left are the end less the current
            // frame.
            EXPECT_EQ(mpSoldier->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(), 100u);
        }
    }
}

TEST_F(SoldierReactionsTest, ThePostponedStimuliAreThoughtButAnotherGoOnIsDroppedAndALockedBrainKeepsThem) {
    Start();
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    // The queue holds a go-on and then a stop when a further go-on arrives directly.
    mpSoldier->mlistStimuli.InsertLast(MakeStimulus(EVENT_AFTER_SCRIPT_GO_ON));
    mpSoldier->mlistStimuli.InsertLast(MakeStimulus(EVENT_STOP));
    Event(*mpSoldier, EVENT_AFTER_SCRIPT_GO_ON);
    EXPECT_EQ(mpSoldier->mlistStimuli.GetSize(), 0);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_GOT_STOP_EVENT) << "the stop thought";
    int32_t goOns = 0;
    for (int32_t i = 0; i < mpSoldier->mLog.GetSize(); ++i) {
        // Adds one for each logged event that is a go-on. The direct one gives 1; had the queued
        // one been thought too, the sum would be 2.
        goOns += mpSoldier->mLog[i].meType == LOG_EVENT && mpSoldier->mLog[i].muwValue == EVENT_AFTER_SCRIPT_GO_ON;
    }
    EXPECT_EQ(goOns, 1) << "the queued one dropped, not thought";

    // Locked by the script, the brain keeps its queue and postpones the go-on itself.
    mpSoldier->mlistStimuli.InsertLast(MakeStimulus(EVENT_STOP));
    mpSoldier->ScriptLockAI(true);
    Event(*mpSoldier, EVENT_AFTER_SCRIPT_GO_ON);
    // An assertion that ends the test, as the next check reads the first entry. The stop was
    // queued before the go-on, so it stays in front.
    ASSERT_EQ(mpSoldier->mlistStimuli.GetSize(), 2);
    EXPECT_EQ(mpSoldier->mlistStimuli[0].meType, EVENT_STOP);
}

TEST_F(SoldierReactionsTest, TheCombatAlertIsAPlainSoldiersAndTheOfficerWaitingForHisSoldierAnswersOnce) {
    VLElementActorSoldier* officer = AddSoldier(300, 400, Officer);
    VLElementActorSoldier* knight = AddSoldier(300, 300, Knight);
    Start();
    VLStimulus alert = MakeStimulus(CALL_COMBAT_ALERT);
    alert.mlInfoKind = VLStimulus::InfoPosition;
    alert.mInfo.mPosition = At(450.0f, 400.0f);
    mpSoldier->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    // Think gets a fresh copy each time, so nothing it does to its stimulus can reach the next
    // soldier's alert.
    VLStimulus copy = alert;
    EXPECT_EQ(mpSoldier->Think(copy), 1u);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_REACTIONTIME) << "nothing changed";
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    copy = alert;
    EXPECT_EQ(mpSoldier->Think(copy), 1u);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_COMBAT_ALERT_REACTIONTIME);
    for (VLElementActorSoldier* ranked : {officer, knight}) {
        copy = alert;
        EXPECT_EQ(ranked->Think(copy), 0u);
        EXPECT_EQ(ranked->mState, AISTATE_DEFAULT);
    }

    // The silent case comes first: a remark 23 made earlier would spoil the check that he says
    // nothing here.
    officer->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE);
    EXPECT_EQ(Event(*officer, CALL_MR_OFFICER_I_AM_BACK, mpSoldier), 1u);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE);
    EXPECT_FALSE(Said(*officer, 23)) << "nothing else";
    officer->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_EQ(Event(*officer, CALL_MR_OFFICER_I_AM_BACK, mpSoldier), 1u);
    EXPECT_TRUE(Said(*officer, 23));
}

TEST_F(SoldierReactionsTest, NoisesOfType7NeverBringTheRemarkAndAShadowLeavesHimOnDutyButYellow) {
    Start();
    for (const VLaIState state : {AISTATE_DEFAULT, AISTATE_SEEKING}) {
        SCOPED_TRACE(state);
        mpSoldier->SetState(state, state == AISTATE_DEFAULT ? SUBSTATE_DEFAULT_ONPOST : SUBSTATE_SEEKING_SEEKPOINT);
        mpSoldier->muwCurrentTaskPriority = 0;
        // Emptied so that the remark brought by the type 3 noise in the first round is not found
        // in the second.
        mpSoldier->mLog = VLAILog();
        // A noise new to his patrol (the same noise again would count as dealt with).
        mpSoldier->mLastPatrolStimulus = VLStimulus();
        Hear(VLnoiseType(7));
        EXPECT_FALSE(Said(*mpSoldier, 47));
        EXPECT_EQ(mpSoldier->mState, AISTATE_SEEKING);
        // The first noise left him seeking, so state and priority are set back. The second comes
        // from the same place and differs only in its type.
        mpSoldier->SetState(state, state == AISTATE_DEFAULT ? SUBSTATE_DEFAULT_ONPOST : SUBSTATE_SEEKING_SEEKPOINT);
        mpSoldier->muwCurrentTaskPriority = 0;
        Hear(VLnoiseType(3));
        EXPECT_TRUE(Said(*mpSoldier, 47));
    }

    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    VLStimulus shadow = MakeStimulus(EVENT_SEES_SHADOW);
    shadow.mlInfoKind = VLStimulus::InfoPosition;
    shadow.mInfo.mPosition = At(450.0f, 400.0f);
    mpSoldier->Think(shadow);
    EXPECT_EQ(mpSoldier->mState, AISTATE_DEFAULT);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_DEFAULT_LOOKING_SHADOW);
    EXPECT_EQ(mpSoldier->mAlert, ALERT_YELLOW);
}

TEST_F(SoldierReactionsTest, AnEnemyIsBelowWhenWellBelowOrAsFarBelowAsAway) {
    Start();
    struct Row {
        float dx, dy, below;
        bool expected;
    };
    // The soldier stands at height 40. The row 30 away and 30 below puts the enemy at x 430 and
    // height 10: as far below as away, so true; at 31 away it is false. At 51 below, even 500 away
    // counts, while an enemy 10 higher does not, though no distance separates them on the ground.
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f, false},     {200.0f, 0.0f, 0.0f, false}, {500.0f, 0.0f, 51.0f, true},
        {20.0f, 0.0f, 30.0f, true},    {30.0f, 0.0f, 30.0f, true},  {31.0f, 0.0f, 30.0f, false},
        {0.0f, 17.0f, 30.0f, true},    {0.0f, 18.0f, 30.0f, false},  // 17 x 1.74 = 29.6, 18 x 1.74 = 31.4
        {0.0f, 0.0f, -10.0f, false},   {0.0f, 0.0f, 30.0f, true},    // right beneath him
        {0.0f, -17.0f, 30.0f, true},   {0.0f, -18.0f, 30.0f, false},
    };
    // The distances are those of the 3-D points (x and y on the ground); the map point of each is
    // its 3-D point raised by its height, as the position interface keeps them.
    VLSpriteInterface& own = *mpSoldier->mpSprite;
    VLSpriteInterface& theirs = *mpHero->mpSprite;
    own.mvPosition3D = KXGeoVector3D(400.0f, 440.0f, 40.0f);
    own.mpointMap = KXGeoPoint2D(400.0f, 400.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << " " << row.dy << " " << row.below);
        // The offset is positive downwards, so it is subtracted: -10 puts the enemy at height 50.
        theirs.mvPosition3D = KXGeoVector3D(own.mvPosition3D.x + row.dx, own.mvPosition3D.y + row.dy,
                                            own.mvPosition3D.z - row.below);
        // The enemy right beneath at 30 below has height 10 and map y 440 - 10 = 430, against the
        // soldier's 400. Measured between map points he would seem 30 away, though the ground
        // distance is 0.
        theirs.mpointMap = KXGeoPoint2D(theirs.mvPosition3D.x, theirs.mvPosition3D.y - theirs.mvPosition3D.z);
        EXPECT_EQ(mpSoldier->EnemyIsBelowMe(mpHero), row.expected);
    }
    // In this posture the heights no longer decide: the enemy is put 100 above him, and the answer
    // is still true.
    own.mulPosture = VLposture(19);
    theirs.mvPosition3D.z = own.mvPosition3D.z + 100.0f;
    EXPECT_TRUE(mpSoldier->EnemyIsBelowMe(mpHero)) << "from a wall, every one";
}

TEST_F(SoldierReactionsTest, WithoutADoorTheArcherOutOfArrowsOnlySaysSo) {
    Start();
    mpSoldier->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    // False tells the caller that no run began, and the substate checked below stays as it was.
    EXPECT_FALSE(mpSoldier->RunToGetNewArrows());
    EXPECT_TRUE(Said(*mpSoldier, 73));
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_REACTIONTIME);
}

TEST_F(SoldierReactionsTest, ASoldierClaimsTheBodyHeExaminesUntilHeReturnsToDutyOrTakesAnother) {
    Start();
    VLElementActorPC* other = AddCharacter(KXGeoPoint2D(460.0f, 430.0f));
    for (VLElementActorPC* body : {mpHero, other}) body->mbUnconscious = true;
    mpSoldier->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    Event(*mpSoldier, EVENT_SEESBODY, mpHero);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_SEEKING_BODY_REACTIONTIME);
    // The claim is held on both sides, the soldier pointing to the body and the body to the
    // soldier, and the two pointers have to change together.
    EXPECT_EQ(mpSoldier->mpBodyBeingExamined, mpHero);
    EXPECT_EQ(mpHero->mpClaimingSoldier, mpSoldier);
    EXPECT_TRUE(Said(*mpSoldier, 0));

    mpSoldier->SetBodyBeingExamined(other);
    EXPECT_EQ(mpHero->mpClaimingSoldier, nullptr) << "the old one released";
    EXPECT_EQ(other->mpClaimingSoldier, mpSoldier);
    mpSoldier->ReturnToDuty(0);
    EXPECT_EQ(other->mpClaimingSoldier, nullptr);
    EXPECT_EQ(mpSoldier->mpBodyBeingExamined, nullptr);

    mpSoldier->SetBodyBeingExamined(mpHero);
    // The change of state alone gives up the claim, with no event and no return to duty.
    mpSoldier->SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_UNCONSCIOUS);
    EXPECT_EQ(mpHero->mpClaimingSoldier, nullptr) << "knocked out, he lets go";
}

}  // namespace
}  // namespace soldiertest
