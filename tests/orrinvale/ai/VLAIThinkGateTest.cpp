// The brain's think frame: the gate every stimulus passes (the script's filter, the locks and the
// queue, the substate filters, concussion, the timer of an abandoned substate, death, knock-out,
// wasp and net), the end of a think with the pipeline's answers by the depth of the open thinks,
// the script's lock, and the script's forcing of a state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "zozorev/core/Toolbox.h"

namespace {

using zrtest::TestNPC;

// Each test begins with one soldier at (400, 400) in a running world. A test either hands the
// brain a stimulus directly through Verdict or Think, or lets Tick run frames in which queued
// stimuli and timers arrive, and then reads what the TestNPC recorded.
class VLAIThinkGateTest : public zrtest::AIWorld {
protected:
    // The NPC joins the world before Start, and the timer is killed after it, so that a timer
    // launched during the start is caught too.
    void SetUp() override {
        AIWorld::SetUp();
        mpNPC = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
        Start();
        // No bored timer in the way.
        mpNPC->KillTimer(false);
    }

    // Thinks a stimulus of the type (about nothing); what the gate said: -1 when the brain
    // handled it, else the code of the refusal it logged (-2 for none).
    int32_t Verdict(VLstimulusType type) { return Verdict(MakeStimulus(type)); }
    // A handled stimulus is recognised by mvecThought growing during the call. Otherwise the
    // answer is read from the last log line, so Think must have left at least one line: on an
    // empty log the index would be -1. The parameter is a copy, so a caller's stimulus stays as it
    // was.
    int32_t Verdict(VLStimulus stimulus) {
        const size_t handled = mpNPC->mvecThought.size();
        mpNPC->Think(stimulus);
        if (mpNPC->mvecThought.size() > handled) return -1;
        const VLAILog& log = mpNPC->mLog;
        const VLlogLine& last = log[log.GetSize() - 1];
        return last.meType == LOG_REFUSAL ? last.muwValue : -2;
    }
    // The list grows over a whole test unless the test clears it, so a later comparison names the
    // earlier stimuli as well and checks order and count at once.
    std::vector<uint32_t> Thought() const {
        std::vector<uint32_t> types;
        for (const VLStimulus& stimulus : mpNPC->mvecThought) types.push_back(stimulus.meType);
        return types;
    }

    TestNPC* mpNPC = nullptr;
};

TEST_F(VLAIThinkGateTest, AScriptLockWithoutQueueingDropsWhatComesAndItsEndReturnsToDuty) {
    // An enemy standing still behind the NPC: neither seen nor heard.
    VLDetectable enemy;
    enemy.mpElement = AddCharacter(KXGeoPoint2D(400.0f, 700.0f));
    enemy.meKind = DETECTABLE_HUMAN;
    // Both flags start true, so finding them false after the unlock shows that the unlock cleared
    // them.
    enemy.mbDetected = true;
    enemy.mbVisible = true;
    mpNPC->mlistDetectables[DETECTABLE_HUMAN].InsertLast(enemy);
    mpNPC->mbInMacro = true;
    // The argument decides what becomes of refused stimuli: with false the hearing below is
    // refused and lost, with true it would go into mlistStimuli.
    mpNPC->ScriptLockAI(false);
    EXPECT_TRUE(mpNPC->IsScriptLockedAI());
    EXPECT_FALSE(mpNPC->mbInMacro) << "the lock breaks the macro";
    EXPECT_EQ(Verdict(EVENT_HEAR), VLArtificialIntelligence::RefusedScriptLocked);
    EXPECT_EQ(mpNPC->mlistStimuli.GetSize(), 0) << "dropped";

    mpNPC->ScriptUnlockAI();
    EXPECT_FALSE(mpNPC->IsScriptLockedAI());
    // The vector gets one entry for each return to duty, holding its argument; here there was
    // exactly one, with 0.
    EXPECT_EQ(mpNPC->mvecReturnsToDuty, std::vector<uint16_t>{0});
    EXPECT_FALSE(mpNPC->mlistDetectables[DETECTABLE_HUMAN][0].mbDetected) << "every enemy is seen anew";
    EXPECT_FALSE(mpNPC->mlistDetectables[DETECTABLE_HUMAN][0].mbVisible);
    // A queued hearing is thought within one frame of the unlock, as the next test shows, so two
    // frames are enough to prove that none was kept.
    Tick(2);
    EXPECT_EQ(Thought(), std::vector<uint32_t>{}) << "the hearing is gone";
}

TEST_F(VLAIThinkGateTest, AScriptLockThatQueuesGivesBackAHearAfterItsEndButNeverAReachPointOrDone) {
    mpNPC->ScriptLockAI(true);
    EXPECT_EQ(Verdict(EVENT_HEAR), VLArtificialIntelligence::RefusedScriptLocked);
    EXPECT_EQ(Verdict(EVENT_REACHPOINT), VLArtificialIntelligence::RefusedScriptLocked);
    EXPECT_EQ(Verdict(EVENT_DONE), VLArtificialIntelligence::RefusedScriptLocked);
    // Three stimuli were refused but one was kept: a reach-point and a done are turned away
    // without being queued even by a lock that queues. The rest of the test needs this one entry,
    // hence the ASSERT.
    ASSERT_EQ(mpNPC->mlistStimuli.GetSize(), 1);
    Tick(3);
    EXPECT_EQ(Thought(), std::vector<uint32_t>{}) << "locked, it waits";

    mpNPC->ScriptUnlockAI();
    // The hearing waiting in the queue does not hold back the return to duty; the next test shows
    // a stimulus that does.
    EXPECT_EQ(mpNPC->mvecReturnsToDuty.size(), 1u);
    Tick();
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_HEAR});
    EXPECT_EQ(mpNPC->mlistStimuli.GetSize(), 0);
}

TEST_F(VLAIThinkGateTest, TheUnlockReturnsToDutyUnlessAnAfterScriptGoOnWaitsOrTheNPCSleeps) {
    mpNPC->ScriptLockAI(true);
    // The verdict is ignored, as the call is there to put the stimulus into the queue. The unlock
    // looks for it there and then leaves out the return to duty.
    Verdict(EVENT_AFTER_SCRIPT_GO_ON);
    mpNPC->ScriptUnlockAI();
    EXPECT_TRUE(mpNPC->mvecReturnsToDuty.empty());
    Tick();
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_AFTER_SCRIPT_GO_ON});

    mpNPC->ScriptLockAI(false);
    // The state is written directly, so that nothing but the sleeping state differs when the
    // unlock decides about the return.
    mpNPC->mState = AISTATE_SLEEPING;
    mpNPC->ScriptUnlockAI();
    EXPECT_TRUE(mpNPC->mvecReturnsToDuty.empty()) << "asleep";
    // The state goes back to default before the flag is set; otherwise sleep would still explain
    // the missing return and the concussion would go untested.
    mpNPC->mState = AISTATE_DEFAULT;
    mpNPC->mbUnconscious = true;
    mpNPC->ScriptLockAI(false);
    mpNPC->ScriptUnlockAI();
    // The vector is not cleared in this test, so its being empty here covers all three unlocks.
    EXPECT_TRUE(mpNPC->mvecReturnsToDuty.empty()) << "concussed";
}

TEST_F(VLAIThinkGateTest, AWorldLockQueuesEverythingTheFrameHandsBackOnceFree) {
    mpNPC->NonScriptLockAI(TestNPC::kTestLock);
    // The script's queueing lock turns a reach-point away for good, whereas this lock keeps it:
    // the refusal has another code, and the queue grows.
    EXPECT_EQ(Verdict(EVENT_REACHPOINT), VLArtificialIntelligence::RefusedLocked);
    EXPECT_EQ(Verdict(MakeStimulus(EVENT_SEESBODY, mpNPC)), VLArtificialIntelligence::RefusedLocked);
    EXPECT_EQ(mpNPC->mlistStimuli.GetSize(), 2);
    Tick(2);
    // Frames that pass under the lock neither hand out nor lose the two entries.
    EXPECT_EQ(mpNPC->mlistStimuli.GetSize(), 2);
    // Setting the brain flags to 0 takes kTestLock off. ScriptUnlockAI is not involved, so the
    // queue is emptied by the frame alone.
    mpNPC->SetBrainFlags(0);
    Tick();
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_REACHPOINT, EVENT_SEESBODY})) << "oldest first, in one frame";
}

TEST_F(VLAIThinkGateTest, ATimerLaunchedInASubstateSinceLeftIsRefusedAndAnyStimulusKillsIt) {
    // The timer belongs to the substate in which it was launched. The change of substate on the
    // next line makes it an abandoned one, though it still runs to its end.
    mpNPC->LaunchTimer(10);
    mpNPC->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS);
    Tick(10);
    // The timer is used up even though its event was refused, so it does not come again in later
    // frames.
    EXPECT_FALSE(mpNPC->mbTimer);
    EXPECT_EQ(Thought(), std::vector<uint32_t>{});
    // The refusal happened inside a frame and not in a call of Verdict, so the last log line is
    // read by hand.
    const VLlogLine& last = mpNPC->mLog[mpNPC->mLog.GetSize() - 1];
    EXPECT_EQ(last.meType, LOG_REFUSAL);
    EXPECT_EQ(last.muwValue, VLArtificialIntelligence::RefusedAbandonedTimer);

    // This timer starts in the looking-sidewards substate, which is left at once for the post. The
    // hearing then arrives before the 10 frames are over.
    mpNPC->LaunchTimer(10);
    mpNPC->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_EQ(Verdict(EVENT_HEAR), -1);
    EXPECT_FALSE(mpNPC->mbTimer) << "killed by the hearing";
    // Twelve frames are more than the timer's 10, so a timer that was still alive would have left
    // a second refusal or a thought by now.
    Tick(12);
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_HEAR});

    // No change of substate comes between launch and end this time, so the gate lets the timer
    // through and the brain thinks it after the earlier hearing.
    mpNPC->LaunchTimer(10);
    Tick(10);
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_HEAR, EVENT_TIMER})) << "in its own substate it fires";
}

TEST_F(VLAIThinkGateTest, LosingConsciousnessPassesTheFiltersPutsTheNPCToSleepGreenAndGoesNoFurther) {
    mpNPC->SetAlertStatus(ALERT_YELLOW, 0);
    mpNPC->SetTransientEmoticon(EMOTICON_PANIC, 50);
    // In this substate a hearing is refused with code 4, and the unconscious flag on the next line
    // has a refusal of its own. The knock-out must get past both, or the NPC would stay in the
    // wasp's substate while unconscious.
    mpNPC->mSubstate = SUBSTATE_WONDERING_WASP_IN_ARMOUR;
    mpNPC->mbUnconscious = true;
    // The gate does the whole work itself and logs its code in a refusal line. Verdict therefore
    // gives that code and not -1, and mvecThought stays empty.
    EXPECT_EQ(Verdict(EVENT_LOSE_CONSCIOUSNESS), VLArtificialIntelligence::HandledKnockOut);
    EXPECT_EQ(mpNPC->mEmoticon, EMOTICON_NONE);
    EXPECT_FALSE(mpNPC->mbTransientEmoticon);
    EXPECT_EQ(mpNPC->mState, AISTATE_SLEEPING);
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_SLEEPING_UNCONSCIOUS);
    EXPECT_EQ(mpNPC->mAlert, ALERT_GREEN);
    EXPECT_EQ(mpNPC->mView.mucViewStatus, VLviewParameters::StatusClosing);
    EXPECT_TRUE(mpNPC->mvecThought.empty());
    EXPECT_EQ(mpNPC->mulClearAttentiveMode, 1u) << "a soldier leaves his attentive mode";
    // The counter depends on the substate the NPC was in before the knock-out; the brawl in the
    // next test raises it to 1.
    EXPECT_EQ(mpNPC->mulForgetAllNearbyCoins, 0u) << "not in a money substate";
    // The check reads the last sound call, so the music must be changed after any other sound of
    // the knock-out.
    EXPECT_EQ(mSound.mCalls.back(), "ForceMusicMode(0)") << "the alert music stops at once";
}

TEST_F(VLAIThinkGateTest, ASoldierKnockedOutOverMoneyForgetsTheCoinsACivilianHasNoAttentiveMode) {
    // The brawl counts as a money substate. It has to be set before the knock-out, which
    // overwrites it with the unconscious one.
    mpNPC->mSubstate = SUBSTATE_WONDERING_BRAWL_HITTING;
    Verdict(EVENT_LOSE_CONSCIOUSNESS);
    EXPECT_EQ(mpNPC->mulForgetAllNearbyCoins, 1u);

    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(300.0f, 300.0f));
    // The net's filter, which refuses a view with code 5, does not stop the knock-out either.
    civilian->mSubstate = SUBSTATE_WONDERING_UNDER_NET;
    VLStimulus knockOut = MakeStimulus(EVENT_LOSE_CONSCIOUSNESS);
    civilian->Think(knockOut);
    EXPECT_EQ(civilian->mSubstate, SUBSTATE_SLEEPING_UNCONSCIOUS);
    // The soldier's count is still the 1 from his own knock-out above, so the civilian's has not
    // touched it.
    EXPECT_EQ(mpNPC->mulClearAttentiveMode, 1u);
    EXPECT_EQ(civilian->mulClearAttentiveMode, 0u) << "only the soldier's";
}

// A stimulus thought in a substate, and the gate's verdict.
struct GateRow {
    const char* mpWhy;
    VLsubstate meSubstate;
    VLstimulusType meType;
    // This is what Verdict returns: -1 for a handled stimulus, else the refusal's code. The rows
    // give the codes as plain numbers, so renumbering them in the enumeration fails here.
    int32_t mlVerdict;
};

TEST_F(VLAIThinkGateTest, EachSubstateFilterAndConditionHasItsCode) {
    const GateRow rows[] = {
        {"wasp in the armour", SUBSTATE_WONDERING_WASP_IN_ARMOUR, EVENT_HEAR, 4},
        {"the wasp goes", SUBSTATE_WONDERING_WASP_IN_ARMOUR, EVENT_WASP_AWAY, -1},
        {"under a net", SUBSTATE_WONDERING_UNDER_NET, EVENT_VIEW, 5},
        {"the net goes", SUBSTATE_WONDERING_UNDER_NET, EVENT_NET_AWAY, -1},
        {"leaving the map", SUBSTATE_FLEEING_BAND_MAN_LEAVE_MAP, EVENT_DONE, 6},
        {"leaving the map arrives", SUBSTATE_FLEEING_BAND_MAN_LEAVE_MAP, EVENT_REACHPOINT, -1},
        {"unconscious", SUBSTATE_SLEEPING_UNCONSCIOUS, EVENT_HEAR, 11},
        {"waking", SUBSTATE_SLEEPING_UNCONSCIOUS, EVENT_FITAGAIN, -1},
        {"waking from a nap", SUBSTATE_SLEEPING_NAPPING, EVENT_FITAGAIN, -1},
        {"fit again while awake", SUBSTATE_DEFAULT_ONPOST, EVENT_FITAGAIN, 12},
        {"a call", SUBSTATE_DEFAULT_ONPOST, VLstimulusType(34), -1},
        {"the wasp", SUBSTATE_DEFAULT_ONPOST, EVENT_WASP, 14},
        {"the net", SUBSTATE_DEFAULT_ONPOST, EVENT_NET, 15},
    };
    for (const GateRow& row : rows) {
        // The substate is written anew for each row because the gate itself may change it. The
        // wasp row leaves the NPC with the wasp in its armour, and without this line the net of
        // the last row would be thought there and not on post.
        mpNPC->mSubstate = row.meSubstate;
        EXPECT_EQ(Verdict(row.meType), row.mlVerdict) << row.mpWhy;
    }
    mpNPC->mSubstate = SUBSTATE_DEFAULT_ONPOST;
    // The wasp gives a refusal code, 14, and yet has an effect: the gate sets substate, emoticon
    // and view itself and keeps the stimulus from the handler. The net with 15 works alike.
    Verdict(EVENT_WASP);
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_WONDERING_WASP_IN_ARMOUR);
    EXPECT_EQ(mpNPC->mEmoticon, EMOTICON_STRUGGLING);
    EXPECT_EQ(mpNPC->mView.mucViewStatus, VLviewParameters::StatusClosed);
    // The NPC must be out of the wasp's substate again before the net comes, so that the net meets
    // it on post.
    mpNPC->mSubstate = SUBSTATE_DEFAULT_ONPOST;
    Verdict(EVENT_NET);
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_WONDERING_UNDER_NET);

    mpNPC->mSubstate = SUBSTATE_DEFAULT_ONPOST;
    mpNPC->mbUnconscious = true;
    EXPECT_EQ(Verdict(EVENT_HEAR), VLArtificialIntelligence::RefusedConcussed);
    // A fit-again normally wakes an unconscious NPC. In posture 7 it is refused, with a code
    // different from the one the hearing got.
    mpNPC->mpSprite->mulPosture = VLposture(7);
    EXPECT_EQ(Verdict(EVENT_FITAGAIN), VLArtificialIntelligence::RefusedConcussedInPosture7);
    // The concussion is lifted first, so that the refusal after it can come from the life points
    // alone.
    mpNPC->mbUnconscious = false;
    mpNPC->StoreLifePoints(0);
    EXPECT_EQ(Verdict(EVENT_HEAR), VLArtificialIntelligence::RefusedDead);
    // Life is given back before the freeze is tried, or the NPC would be refused as dead and log a
    // line for it.
    mpNPC->StoreLifePoints(100);

    AI().mbFreeze = true;
    mpNPC->mLog.Clear();
    // The size is read after the clearing, so the check below holds whatever number of lines a
    // cleared log starts with.
    const int32_t lines = mpNPC->mLog.GetSize();
    EXPECT_EQ(Verdict(EVENT_HEAR), -2) << "frozen: dropped without a line of its own";
    EXPECT_EQ(mpNPC->mLog.GetSize(), lines + 1) << "only the event's";
}

TEST_F(VLAIThinkGateTest, TheElementOfAnElementStimulusIsRemembered) {
    VLStimulus seen = MakeStimulus(EVENT_VIEW, mpNPC);
    mpNPC->Think(seen);
    EXPECT_EQ(mpNPC->mpLastStimulusElement, mpNPC);
    VLStimulus pair = MakeStimulus(EVENT_OBJECT_AWAY);
    // The pair carries a null first element. If the gate remembered elements for this kind too,
    // the pointer kept from the view would turn null.
    pair.mlInfoKind = VLStimulus::InfoElementPair;
    pair.mInfo.mpElement = nullptr;
    mpNPC->Think(pair);
    EXPECT_EQ(mpNPC->mpLastStimulusElement, mpNPC) << "only element-kind stimuli";
}

// An open think at a depth, a pipeline answer pending, and what EndThink makes of it.
TEST_F(VLAIThinkGateTest, EndThinkThinksTheAnswerAt99ReturnsToDutyAt100To110AndDropsItAbove) {
    // The rows sit on both sides of each limit: at 99 the answer is still thought, at 100 and 110
    // a return to duty takes its place, and at 111 neither happens. This is what stops answers
    // that keep causing new answers.
    const struct {
        uint8_t mubDepth;
        bool mbThought;
        bool mbReturned;
    } rows[] = {{1, true, false}, {99, true, false}, {100, false, true}, {110, false, true}, {111, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mubDepth));
        mpNPC->mvecThought.clear();
        mpNPC->mvecReturnsToDuty.clear();
        // StartThink adds one to the depth, so it is set one lower first: for the row of 100 it
        // starts at 99 and the open think stands at 100.
        AI().mubThinkMethodRecursionDepth = static_cast<uint8_t>(row.mubDepth - 1);
        ASSERT_EQ(mpNPC->StartThink(MakeStimulus(EVENT_HEAR)), 1u);
        EXPECT_EQ(AI().mubThinkMethodRecursionDepth, row.mubDepth);
        mpNPC->mbPendingDone = true;
        mpNPC->EndThink();
        // The pending answer is cleared in all five rows, also where it is dropped, so it cannot
        // turn up at the end of a later think.
        EXPECT_FALSE(mpNPC->mbPendingDone);
        EXPECT_EQ(Thought() == std::vector<uint32_t>{EVENT_DONE}, row.mbThought);
        EXPECT_EQ(mpNPC->mvecReturnsToDuty.size(), row.mbReturned ? 1u : 0u);
        EXPECT_EQ(AI().mubThinkMethodRecursionDepth, row.mubDepth - 1) << "the think is closed";
    }
}

TEST_F(VLAIThinkGateTest, TheAnswersComeCouldntReachFirstAndEveryThinkIsClosed) {
    // EndThink thinks the couldn't-reach answer, and this handler leaves a pending reach-point
    // during it. The end of that inner think then answers the reach-point, one level deeper.
    mpNPC->mHandler = [this](VLStimulus& stimulus) -> uint32_t {
        // The first answer's think reaches a point of its own.
        if (stimulus.meType == EVENT_COULDNT_REACHPOINT) mpNPC->mbPendingReachPoint = true;
        return 1;
    };
    ASSERT_EQ(mpNPC->StartThink(MakeStimulus(EVENT_HEAR)), 1u);
    mpNPC->mbPendingCouldntReach = true;
    mpNPC->EndThink();
    // The hearing is missing because StartThink passes the gate without calling the handler; only
    // the two answers were thought.
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_COULDNT_REACHPOINT, EVENT_REACHPOINT}));
    EXPECT_EQ(AI().mubThinkMethodRecursionDepth, 0);
}

// The script of a filtering NPC: "FilterAIEvent" counts its calls, keeps the event and the
// element's handle, and answers what Answer was set to (1 at first).
const char* const kFilter = R"(
class Filter
member int calls
member int answer
member int event
member int element
function Initialize
 BeginFunction
 Affect0ConstantInteger answer, 1
 Return
function FilterAIEvent who what
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd calls, calls, one
 GetParam element, who
 GetParam event, what
 ReturnVal answer
function SetAnswer a
 BeginFunction
 GetParam answer, a
 Return
function Calls
 BeginFunction
 ReturnVal calls
function Event
 BeginFunction
 ReturnVal event
function Element
 BeginFunction
 ReturnVal element
)";

// ScriptsOn is a plain function and can't capture anything, so the test turns the scripts on and
// off through this global.
bool gScriptsOn = true;
bool ScriptsOn() { return gScriptsOn; }

TEST_F(VLAIThinkGateTest, TheScriptsFilterSeesTheEventAndTheElementAndMayRefuse) {
    zrtest::ScriptTest::Load(kFilter);
    // A global keeps its value from one test to the next in the same process, so it is set here
    // and not left to its initial value.
    gScriptsOn = true;
    Toolbox::SetScriptsSwitch(&ScriptsOn);
    mpNPC->InitializeScript("Filter");
    int sentinel = 0;
    // The address of a local stands for whichever object's script was current before. The filter's
    // call has to make the NPC current and restore this pointer afterwards, or an outer script
    // would go on with the wrong object.
    mScriptSide.mpScriptThis = &sentinel;

    EXPECT_EQ(Verdict(MakeStimulus(EVENT_SEESBODY, mpNPC)), -1);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*mpNPC, "Calls", {}), 1u);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*mpNPC, "Event", {}), 8u) << "the script's number of EVENT-SEESBODY";
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*mpNPC, "Element", {}), mScriptSide.GetElementHandle(mpNPC));
    EXPECT_EQ(mScriptSide.mpScriptThis, &sentinel) << "the current object is put back";

    zrtest::ScriptTest::CallWith(*mpNPC, "SetAnswer", {0});
    EXPECT_EQ(Verdict(EVENT_HEAR), VLArtificialIntelligence::RefusedByScript);
    // The refused hearing still reached the filter, which overwrote the handle of the earlier
    // element with 0.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*mpNPC, "Element", {}), 0u) << "no element for a stimulus about none";

    gScriptsOn = false;
    EXPECT_EQ(Verdict(EVENT_HEAR), -1) << "scripts off: nobody asked";
    // The two calls are the body seen and the refused hearing. The third stimulus passed without a
    // call, although the script's answer was still 0.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*mpNPC, "Calls", {}), 2u);

    gScriptsOn = true;
    // This soldier gets no InitializeScript, so with the scripts on there is still no filter to
    // ask.
    TestNPC* unbound = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(200.0f, 200.0f));
    VLStimulus hear = MakeStimulus(EVENT_HEAR);
    unbound->Think(hear);
    EXPECT_EQ(unbound->mvecThought.size(), 1u) << "no script: nobody asked";
}

TEST_F(VLAIThinkGateTest, TheScriptForcesDefaultSeekingAndFleeingThroughTheGate) {
    mpNPC->SetAIState(AISTATE_DEFAULT, false);
    EXPECT_EQ(mpNPC->mvecReturnsToDuty, std::vector<uint16_t>{0});
    // The second argument tells the two default states apart: false returns to duty, true puts the
    // NPC in the macro substate without another return.
    mpNPC->SetAIState(AISTATE_DEFAULT, true);
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_DEFAULT_INMACRO);

    mpNPC->SetAIState(AISTATE_SEEKING, false);
    EXPECT_EQ(mpNPC->mvecSearchRadii, std::vector<uint16_t>{300});
    EXPECT_TRUE(mpNPC->mvecThought.empty()) << "the forced state passes the gate only";
    // Fleeing: a red panic of 7 runs in the open (no door), the first run started by a reach-point.
    CloseEveryDoor();
    mpNPC->SetAIState(AISTATE_FLEEING, false);
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_FLEEING_PANIC);
    EXPECT_EQ(mpNPC->mAlert, ALERT_RED);
    EXPECT_EQ(mpNPC->mubPanicRuns, 8);
    // The forced state itself is not recorded as a thought. The one entry is the reach-point by
    // which fleeing gets its first run going.
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_REACHPOINT});
    EXPECT_EQ(AI().mubThinkMethodRecursionDepth, 0) << "each gate is closed";
    mpNPC->SetAIState(AISTATE_ATTACKING, false);
    mpNPC->SetAIState(AISTATE_MENACING, false);
    // Attacking and menacing change nothing here: the one return dates from the first call of this
    // test and the one thought from the fleeing.
    EXPECT_EQ(mpNPC->mvecReturnsToDuty.size(), 1u);
    EXPECT_EQ(mpNPC->mvecThought.size(), 1u) << "nothing more";
}

}  // namespace
