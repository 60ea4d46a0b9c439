// The NPC's orders: its priorities, translations and transition masks, standing up from posture
// 8, its own animations, the commands carried out at once, the condolence card with the last real
// action and the halt, consciousness, the cry when hurt, the end of a remark, the release of a
// strangle's lock, the coin for a beggar, the scroll, ammunition, enemies and the band's men.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ScriptedSprite.h"

namespace {

using zrtest::TestNPC;
using Element = VLSequenceElement;

// Puts one idle soldier at (400, 400) into a running world and gives the tests three ways in. Run
// goes through the sequence manager, Play calls Execute directly, and Card hands over an element
// whose end state is set by hand. What the brain was told is read back from mvecThought. The same
// NPC serves a whole test, so its posture, locks and thoughts carry over from one step to the next
// unless the test resets them.
class VLAIOrdersTest : public zrtest::AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        mpNPC = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
        Start();
        mpNPC->KillTimer(false);
        mpNPC->mbBlip = false;
        Tick(2);
    }

    // The list grows over the whole test in order of arrival, so a later expectation must name the
    // earlier stimuli too, unless the test clears mvecThought.
    std::vector<uint32_t> Thought(const TestNPC& npc) const {
        std::vector<uint32_t> types;
        for (const VLStimulus& stimulus : npc.mvecThought) types.push_back(stimulus.meType);
        return types;
    }
    // Launches the element for its actor and runs the world until the actor idles again.
    void Run(Element* element, uint32_t frames = 200) {
        Engine().mSequenceManager.LaunchSequenceElement("", 0, element);
        auto* actor = static_cast<VLElementActor*>(element->mpActor);
        // The tick comes before the check because the actor may still show kIdle right after the
        // launch. For the same reason idling alone does not end the loop: an element about to be
        // launched for the actor counts as work left. After the given number of frames it gives up
        // without an error, and the caller's expectations have to notice.
        for (uint32_t i = 0; i < frames; ++i) {
            Tick();
            if (actor->GetCommand() == kIdle && !Engine().mSequenceManager.SequenceElementIsAboutToBeLaunched(actor, VLcommand(0))) {
                return;
            }
        }
    }
    // Plays an order (not launched) through the NPC's Execute until it ends; the results.
    std::vector<uint32_t> Play(VLOrder& order, uint32_t frames = 20) {
        std::vector<uint32_t> results;
        // The flag is up for the first Execute alone, so whatever an order does at its start
        // happens once. The final StatusDone is part of the results; an order that never ends
        // fills them with one entry per frame.
        mpNPC->mbNewOrder = true;
        for (uint32_t i = 0; i < frames; ++i) {
            results.push_back(mpNPC->Execute(&order));
            mpNPC->mbNewOrder = false;
            if (results.back() == VLElementActor::StatusDone) break;
        }
        return results;
    }
    // The stimulus the card of an element of the command ending in the state gives the brain (-1:
    // none); the element stands alone in its sequence.
    int32_t Card(uint32_t command, VLsequenceState state) {
        // Nothing is played here. The end state is written straight into the element, so any
        // pairing of command and state can be tried.
        VLSequence sequence;
        auto* element = new Element(1, VLcommand(command), mpNPC);
        element->AppendToSequence(&sequence);
        element->meState = state;
        // The count before tells a new thought from an old one. A stimulus that a lock holds back
        // in mlistStimuli does not raise it and therefore also reads as -1.
        const size_t before = mpNPC->mvecThought.size();
        mpNPC->SendCondolationCard(element);
        return mpNPC->mvecThought.size() > before ? static_cast<int32_t>(mpNPC->mvecThought.back().meType) : -1;
    }

    TestNPC* mpNPC = nullptr;
};

// A command, the priority an element of it is given, and the one decided.
struct PriorityRow {
    uint32_t mulCommand;
    uint32_t mulGiven;
    uint32_t mulDecided;
};

TEST_F(VLAIOrdersTest, TheNPCDecidesThePriorityOfItsOwnCommandsAndKeepsAGivenOne) {
    // A given 11 is the one value the NPC replaces with its own choice: 119 given 11 becomes 8,
    // while 119 given 5 stays 5. The last three rows have 11 as well and show that other commands
    // get a decided priority too.
    const PriorityRow rows[] = {
        {119, 11, 8}, {72, 11, 8},  {144, 11, 8}, {123, 11, 3}, {131, 11, 1}, {133, 11, 1},
        {119, 5, 5},  {144, 2, 2},  {123, 9, 9},  {29, 11, 1},  {20, 11, 8},  {161, 11, 10},
    };
    for (const PriorityRow& row : rows) {
        Element element(1, VLcommand(row.mulCommand), mpNPC);
        element.mePriority = VLpriority(row.mulGiven);
        EXPECT_EQ(mpNPC->DeterminePriority(&element), row.mulDecided) << row.mulCommand << " given " << row.mulGiven;
    }
}

// A command, the animation of its one order, and its action and posture masks.
struct OwnCommandRow {
    uint32_t mulCommand;
    uint32_t mulAnimation;
    uint32_t mulAction;
    uint32_t mulPosture;
};

TEST_F(VLAIOrdersTest, TheNPCsOwnCommandsBecomeOneOrderEachWithTheirMasks) {
    const OwnCommandRow rows[] = {
        {119, 206, 0x81, 0x1},
        {122, 158, 0x1, 0x1},
        {143, 267, 0x1, 0x1},
        {144, 268, 0x1, 0x20001},
    };
    for (const OwnCommandRow& row : rows) {
        Element element(1, VLcommand(row.mulCommand), mpNPC);
        // Command 0 as argument leaves the choice to the element's own command, unlike the 122
        // passed after the loop.
        mpNPC->Translate(&element, VLcommand(0));
        ASSERT_EQ(element.mlistOrders.GetSize(), 1) << row.mulCommand;
        EXPECT_EQ(element.mlistOrders[0]->meAnimation, row.mulAnimation) << row.mulCommand;
        EXPECT_FALSE(element.mlistOrders[0]->mbParam3) << row.mulCommand;
        // The 77 is a marker that no mask produces here; finding it again proves that the final
        // action is not written for these four commands.
        uint32_t action = 0, posture = 0, finalAction = 77;
        mpNPC->GetTransitionFlags(&element, action, posture, finalAction);
        EXPECT_EQ(action, row.mulAction) << row.mulCommand;
        EXPECT_EQ(posture, row.mulPosture) << row.mulCommand;
        EXPECT_EQ(finalAction, 77u) << row.mulCommand << ": untouched";
    }
    // The command argument wins; other commands are the human's.
    Element element(1, VLcommand(29), mpNPC);
    // The element holds 29 but is translated as 122, which gives the 158 of the table above.
    mpNPC->Translate(&element, VLcommand(122));
    EXPECT_EQ(element.mlistOrders[0]->meAnimation, 158u);
    uint32_t action = 0, posture = 0, finalAction = 0;
    // The masks go by the element's own command, so they are those of 29 and not of the 122 just
    // translated. This time the final action is written as well.
    mpNPC->GetTransitionFlags(&element, action, posture, finalAction);
    EXPECT_EQ(action, 0x10099u);
    EXPECT_EQ(posture, 0x40001u);
    EXPECT_EQ(finalAction, 0x80u);
}

TEST_F(VLAIOrdersTest, ASittingNPCStandsUpByItselfAndItsGestureFallsBackOn127) {
    TestNPC* sitter = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(500.0f, 300.0f));
    sitter->SetStates(VLposture(8), VLactionState(0));
    // The wait is started after posture 8 is set, so that its idle order is the sitting 159 and
    // not a standing one.
    sitter->Wait();
    Tick(3);
    ASSERT_EQ(sitter->mpSprite->mulPosture, 8u);
    ASSERT_NE(sitter->mpCurrentOrder, nullptr);
    EXPECT_EQ(sitter->mpCurrentOrder->meAnimation, 159u) << "sitting";
    EXPECT_EQ(sitter->mulStatus, VLElementActor::StatusGoesOn) << "a sitting never ends";

    // Without 0x1 in the mask the NPC stays seated; with it, it stands up first.
    Element idle(1, VLcommand(kIdle), sitter);
    // True does not mean that an order was added: with nothing to change, the call succeeds and
    // the list stays empty.
    EXPECT_TRUE(sitter->MakePostureTransition(0x0, &idle));
    EXPECT_EQ(idle.mlistOrders.GetSize(), 0);
    Element gesture(1, VLcommand(143), sitter);
    // This element is never launched, so its starting posture has to be filled in by hand for the
    // transition to see a seated NPC.
    gesture.mePosture = VLposture(8);
    EXPECT_TRUE(sitter->MakePostureTransition(0x1, &gesture));
    ASSERT_EQ(gesture.mlistOrders.GetSize(), 1);
    EXPECT_EQ(gesture.mlistOrders[0]->meAnimation, 160u);
    // The element's posture moves on to 1 together with the added 160, so that whatever is
    // appended next starts from standing.
    EXPECT_EQ(gesture.mePosture, 1u);

    // Its gesture: up, then 127 for the 267 its sprite lacks, and standing after it.
    zrtest::ScriptedSprite::Of(*sitter).RemoveAnimation(VLanimation(267));
    std::vector<uint32_t> played;
    Engine().mSequenceManager.LaunchSequenceElement("", 0, new Element(1, VLcommand(143), sitter));
    // Records changes, not frames: a run such as 159, 159, 160, 160, 127 is kept as 160, 127. The
    // 159 is skipped because the sitter goes on showing it until the launched element takes over.
    // Thirty frames are enough for the gesture and the idle orders behind it.
    for (int i = 0; i < 30; ++i) {
        Tick();
        const uint32_t now = sitter->mpSprite->GetCurrentAnimation();
        if (now != 159 && (played.empty() || played.back() != now)) played.push_back(now);
    }
    // Stood up, the gesture, and the idle wait's own orders (its hands' transition, 3 and 4, then
    // the stand).
    EXPECT_EQ(played, (std::vector<uint32_t>{160, 127, 3, 4, 0}));
    EXPECT_EQ(sitter->mpSprite->mulPosture, 1u);
    EXPECT_TRUE(Thought(*sitter).empty()) << "143 is no action of the card's table";
}

TEST_F(VLAIOrdersTest, TheNPCsOwnAnimationsLeaveItsPostureAsTheyEnd) {
    // Sitting down at the post (122 becomes 158): posture 8 once done, and a reach-point.
    Run(new Element(1, VLcommand(122), mpNPC));
    EXPECT_EQ(mpNPC->mpSprite->mulPosture, 8u);
    // The end of command 122 reaches the brain as EVENT_REACHPOINT, the same as a finished
    // movement, though the NPC has gone nowhere.
    EXPECT_EQ(Thought(*mpNPC), std::vector<uint32_t>{EVENT_REACHPOINT});

    // Pointing: turned to field 0, posture 1 once done.
    auto* point = new VLSequenceElementGeneric(1, VLcommand(119), mpNPC);
    // Field 0 may lie beyond the 16 directions; 22 - 16 gives the 6 expected below. The NPC starts
    // this command seated from the step before.
    point->SetProperty(VLfield(0), static_cast<uint32_t>(22));
    Run(point);
    EXPECT_EQ(mpNPC->mpSprite->musTargetDirection, 6) << "22 modulo 16";
    EXPECT_GT(mpNPC->mpSprite->musDirection, 0) << "turning";
    EXPECT_EQ(mpNPC->mpSprite->mulPosture, 1u);
    EXPECT_EQ(Thought(*mpNPC), (std::vector<uint32_t>{EVENT_REACHPOINT, EVENT_DONE}));

    // 160 stands up when done; 159 sits at its start and never ends.
    mpNPC->SetStates(VLposture(8), VLactionState(3));
    // The order is played without a launch. Action state 3 was set beforehand so that its return
    // to 0 shows that 160 resets the action state along with the posture.
    VLOrder stand;
    stand.meAnimation = VLanimation(160);
    EXPECT_EQ(Play(stand).back(), VLElementActor::StatusDone);
    EXPECT_EQ(mpNPC->mpSprite->mulPosture, 1u);
    EXPECT_EQ(mpNPC->mulActionState, 0u);
    VLOrder sit;
    sit.meAnimation = VLanimation(159);
    // The limit of 6 is what stops this loop, since 159 never reports StatusDone.
    const std::vector<uint32_t> sitting = Play(sit, 6);
    EXPECT_EQ(sitting, std::vector<uint32_t>(6, VLElementActor::StatusGoesOn));
    EXPECT_EQ(mpNPC->mpSprite->mulPosture, 8u);

    // 122 takes an NPC's money on its effect frame, standing.
    TestNPC* payer = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(430.0f, 400.0f));
    // The whole purse changes hands: 5 + 70 gives 75 and leaves the payer 0.
    payer->mulMoney = 70;
    mpNPC->mulMoney = 5;
    VLOrder take;
    // This 122 is an animation and has nothing to do with command 122, which is translated to
    // animation 158. The payer is handed over in the order's mpElement.
    take.meAnimation = VLanimation(122);
    take.mpElement = payer;
    Play(take);
    EXPECT_EQ(mpNPC->mulMoney, 75u);
    EXPECT_EQ(payer->mulMoney, 0u);
    EXPECT_EQ(mpNPC->mpSprite->mulPosture, 1u);
    // The payer stands 30 to the right at the same height, which is direction 4, a quarter of the
    // 16 steps round from 0.
    EXPECT_EQ(mpNPC->mpSprite->musTargetDirection, 4) << "turned to the payer";

    // While frozen, Execute answers StatusGoesOn whatever the order, so the order is held and not
    // lost. The flag is lowered again before the null order is tried, as otherwise the freeze
    // could decide that answer.
    mpNPC->FreezeExecution();
    EXPECT_EQ(mpNPC->Execute(&take), VLElementActor::StatusGoesOn) << "frozen";
    mpNPC->mbFrozen = false;
    EXPECT_EQ(mpNPC->Execute(nullptr), VLElementActor::StatusDone) << "no order";
}

TEST_F(VLAIOrdersTest, TheImmediateCommandsLockAndUnlockTheBrainRevealTheBlipAndSay) {
    Run(new Element(1, VLcommand(127), mpNPC));
    EXPECT_TRUE(mpNPC->IsScriptLockedAI());
    Run(new Element(1, VLcommand(128), mpNPC));
    EXPECT_FALSE(mpNPC->IsScriptLockedAI());
    // Unlocking does more than clear the lock: it also sends the NPC back to its duty, once, with
    // the argument 0.
    EXPECT_EQ(mpNPC->mvecReturnsToDuty, std::vector<uint16_t>{0});

    mpNPC->mbBlip = true;
    Run(new Element(1, VLcommand(129), mpNPC));
    EXPECT_FALSE(mpNPC->mbBlip);

    auto* say = new VLSequenceElementGeneric(1, VLcommand(146), mpNPC);
    // Field 15 carries the remark and field 16 its flags; both must be set before the launch
    // because the command is carried out within it.
    say->SetProperty(VLfield(15), static_cast<uint32_t>(REMARK_QUI_VA_LA));
    say->SetProperty(VLfield(16), static_cast<uint32_t>(VLArtificialIntelligence::RemarkInBuilding));
    // No tick follows, so the remark read next can only have been set inside the launch call.
    Engine().mSequenceManager.LaunchSequenceElement("", 0, say);
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_QUI_VA_LA) << "at once";
    EXPECT_EQ(mpNPC->muwCurrentRemarkFlags, VLArtificialIntelligence::RemarkInBuilding);
    EXPECT_TRUE(Thought(*mpNPC).empty()) << "no card for these";
}

// An element of the command ends in the state; what the brain hears (-1: nothing).
struct CardRow {
    uint32_t mulCommand;
    VLsequenceState meState;
    int32_t mlStimulus;
};

TEST_F(VLAIOrdersTest, TheCondolenceCardTellsTheBrainHowTheLastRealActionEnded) {
    // StateMerged serves as the failed ending throughout these tests.
    const VLsequenceState done = Element::StateFinished, failed = Element::StateMerged, stopped = Element::StateStopped;
    // The answer depends on command and state together. A stopped movement such as 20 stays
    // silent, while a stopped 26 counts as done. A failed 20 could not reach its point, a failed
    // 26 was impossible, and a failed 56 says nothing. For 137 failing and stopping come to the
    // same. 143 and 33 are silent even when they finish.
    const CardRow rows[] = {
        {20, done, EVENT_REACHPOINT},  {19, done, EVENT_REACHPOINT},          {122, done, EVENT_REACHPOINT},
        {22, stopped, -1},             {20, stopped, -1},                     {122, stopped, -1},
        {20, failed, EVENT_COULDNT_REACHPOINT},                               {26, done, EVENT_DONE},
        {26, stopped, EVENT_DONE},     {26, failed, EVENT_IMPOSSIBLE},        {63, failed, EVENT_IMPOSSIBLE},
        {141, done, EVENT_DONE},       {56, stopped, EVENT_DONE},             {56, failed, -1},
        {137, failed, EVENT_WASP_AWAY}, {137, stopped, EVENT_WASP_AWAY},      {kIdle, done, EVENT_DONE},
        {kIdle, stopped, -1},          {143, done, -1},                       {33, done, -1},
    };
    for (const CardRow& row : rows) {
        EXPECT_EQ(Card(row.mulCommand, row.meState), row.mlStimulus) << row.mulCommand << " ending " << row.meState;
    }
    // Failures among the rows leave no lock behind, because the NPC stands in an ordinary posture;
    // the next test shows the other case.
    EXPECT_EQ(mpNPC->GetBrainFlags(), 0);
}

TEST_F(VLAIOrdersTest, AMovementThatFailsInAPassageLocksTheBrainUntilTheNPCIsThrough) {
    // Posture 4 is written straight into the sprite, so the NPC is in the passage without having
    // walked there.
    mpNPC->mpSprite->mulPosture = VLposture(4);
    // The card locks the brain first and gives the stimulus afterwards. It therefore lands in
    // mlistStimuli and is not thought yet, which Card reports as -1.
    EXPECT_EQ(Card(20, Element::StateMerged), -1) << "queued by the lock";
    EXPECT_EQ(mpNPC->GetBrainFlags(), VLArtificialIntelligence::LockBusy);
    EXPECT_TRUE(mpNPC->mbWasVeryBusy);
    ASSERT_EQ(mpNPC->mlistStimuli.GetSize(), 1);
    EXPECT_EQ(mpNPC->mlistStimuli[0].meType, EVENT_COULDNT_REACHPOINT);
    mpNPC->mpSprite->mulPosture = VLposture(1);
    // One frame out of the passage is enough: the lock goes, and the waiting stimulus is delivered
    // late but not lost.
    Tick();
    EXPECT_EQ(mpNPC->GetBrainFlags(), 0);
    EXPECT_EQ(Thought(*mpNPC), std::vector<uint32_t>{EVENT_COULDNT_REACHPOINT});

    // Busy already the frame before: the frame's own lock holds it, the card adds none.
    mpNPC->mbWasVeryBusy = true;
    mpNPC->mpSprite->mulPosture = VLposture(4);
    EXPECT_EQ(Card(20, Element::StateMerged), EVENT_COULDNT_REACHPOINT);
    EXPECT_EQ(mpNPC->GetBrainFlags(), 0);
    mpNPC->mpSprite->mulPosture = VLposture(1);
}

TEST_F(VLAIOrdersTest, OnlyPlainMovementsAndIdleWaitsMayFollowTheLastRealActionAndTheHaltSendsNoCard) {
    struct Row {
        std::vector<uint32_t> mvecFollowers;
        bool mbPostponed;
        bool mbLast;
    };
    // Commands 2 and kIdle may follow in any number and order. A single 26 or 20 behind the
    // element is enough to make it not the last, and so is a postponed element even when nothing
    // follows in the sequence.
    const Row rows[] = {
        {{}, false, true},   {{2, kIdle}, false, true}, {{kIdle, 2, kIdle}, false, true},
        {{2, 26}, false, false}, {{20}, false, false},  {{}, true, false},
    };
    for (const Row& row : rows) {
        VLSequence sequence;
        auto* element = new Element(1, VLcommand(26), mpNPC);
        element->AppendToSequence(&sequence);
        uint16_t level = 2;
        // The element has level 1 and its followers 2, 3 and so on, which places them behind it in
        // the sequence.
        for (uint32_t command : row.mvecFollowers) (new Element(level++, VLcommand(command), mpNPC))->AppendToSequence(&sequence);
        std::unique_ptr<Element> waiting(row.mbPostponed ? new Element(1, VLcommand(26), mpNPC) : nullptr);
        element->mpPostponed = waiting.get();
        EXPECT_EQ(mpNPC->IsLastRealAction(element), row.mbLast) << row.mvecFollowers.size() << " " << row.mbPostponed;
        element->meState = Element::StateFinished;
        const size_t before = mpNPC->mvecThought.size();
        mpNPC->SendCondolationCard(element);
        // The card obeys the same answer: where IsLastRealAction is false, a finished 26 tells the
        // brain nothing.
        EXPECT_EQ(mpNPC->mvecThought.size() > before, row.mbLast);
        // The postponed element belongs to the unique_ptr, which is destroyed before the sequence
        // because it was declared later. Clearing the pointer keeps the element from referring to
        // freed memory when the sequence goes.
        element->mpPostponed = nullptr;
    }

    // A turn stopped by another's stop reports done; halted, nothing.
    mpNPC->mvecThought.clear();
    mpNPC->FaceTo(uint16_t(8), false);
    // The turn has to be the current command before it can be stopped, hence the two frames and
    // the check that 26 is running.
    Tick(2);
    ASSERT_EQ(mpNPC->GetCommand(), 26u);
    mpNPC->Stop(VLpriority(7));
    EXPECT_EQ(Thought(*mpNPC), std::vector<uint32_t>{EVENT_DONE});
    mpNPC->FaceTo(uint16_t(0), false);
    Tick(2);
    ASSERT_EQ(mpNPC->GetCommand(), 26u);
    // Halt stops the same kind of turn as Stop did, yet the number of thoughts stays at one. The
    // mbHalt flag is down again when the call returns, so later cards are not silenced.
    mpNPC->Halt();
    EXPECT_FALSE(mpNPC->mbHalt);
    EXPECT_EQ(mpNPC->GetCommand(), kIdle);
    EXPECT_EQ(Thought(*mpNPC).size(), 1u) << "halted";
}

TEST_F(VLAIOrdersTest, AKnockOutPutsTheBrainToSleepAndTheConcussionsEndWakesIt) {
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    // Suspicion is planted in all three places, the kind's own value, the top value and the most
    // urgent kind, to see that a knock-out clears them together.
    mpNPC->mauwSuspicion[DETECTABLE_BODY] = 300;
    mpNPC->muwTopSuspicion = 300;
    mpNPC->meMostUrgentKind = DETECTABLE_BODY;
    mpNPC->muwConcussionHealingSpeed = 1;
    // Knocked out by a character.
    mpNPC->SetConcussionOfTheBrain(100, pc, false);
    EXPECT_TRUE(mpNPC->mbUnconscious);
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_SLEEPING_UNCONSCIOUS);
    EXPECT_TRUE(mpNPC->mbKnockedOutByPC);
    EXPECT_EQ(mpNPC->mauwSuspicion[DETECTABLE_BODY], 0) << "the suspects forgotten";
    EXPECT_EQ(mpNPC->muwTopSuspicion, 0);
    EXPECT_EQ(mpNPC->meMostUrgentKind, DETECTABLE_NONE);
    // The brain's own handling of waking leaves substate 2.
    mpNPC->mHandler = [&](VLStimulus& stimulus) -> uint32_t {
        if (stimulus.meType == EVENT_FITAGAIN) mpNPC->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        return 1;
    };
    // A concussion of 0 wakes him at once, with no healing frames, and the stimulus must come
    // exactly once.
    mpNPC->SetConcussionOfTheBrain(0, nullptr, false);
    EXPECT_EQ(Thought(*mpNPC), std::vector<uint32_t>{EVENT_FITAGAIN}) << "the human's waking only";

    // A light blow leaves him on his feet and his mind awake: he neither sleeps nor wakes while
    // it heals. Knocked out later by an NPC, he sleeps, not knocked out by a character.
    TestNPC* other = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(600.0f, 700.0f));
    other->muwConcussionHealingSpeed = 1;
    const VLsubstate awake = other->mSubstate;
    // A concussion of 10 is too light to knock him out, where 100 did. At healing speed 1 it is
    // gone within the 25 frames below, and since he never slept no EVENT_FITAGAIN may follow.
    other->SetConcussionOfTheBrain(10, mpNPC, false);
    EXPECT_FALSE(other->mbUnconscious);
    EXPECT_EQ(other->mSubstate, awake);
    Tick(25);
    EXPECT_EQ(other->muwConcussion, 0);
    EXPECT_EQ(Thought(*other), std::vector<uint32_t>{});
    other->SetConcussionOfTheBrain(40, mpNPC, false);
    // He is already concussed when this blow falls. The sleep and the kind of attacker are checked
    // after it, and an NPC as attacker leaves mbKnockedOutByPC false.
    other->SetConcussionOfTheBrain(80, mpNPC, false);
    EXPECT_TRUE(other->mbUnconscious);
    EXPECT_EQ(other->mSubstate, SUBSTATE_SLEEPING_UNCONSCIOUS);
    EXPECT_FALSE(other->mbKnockedOutByPC) << "by an NPC";
}

// A speaker's cry.
struct CryRow {
    const char* mpWhy;
    uint32_t mulCode;
    bool mbVIP;
    bool mbDead;
    uint32_t mulRemark;
};

TEST_F(VLAIOrdersTest, TheCryOfAHurtNPCIsItsKindsAndHeardAsANoise) {
    // Without this the noises would not be listed in mvecDisplayedNoises, which is where the test
    // finds the cry.
    Engine().mulDisplayNoise = 1;
    // Each kind has a pair of remarks, the dead one's being one higher: 29 and 30, 84 and 85, 109
    // and 110. Being a VIP outweighs being a soldier or a civilian, so both kinds of VIP share the
    // last pair.
    const CryRow rows[] = {
        {"a soldier", TestNPC::kSoldier, false, false, 29},       {"a dead soldier", TestNPC::kSoldier, false, true, 30},
        {"a civilian", TestNPC::kCivilian, false, false, 84},     {"a dead civilian", TestNPC::kCivilian, false, true, 85},
        {"a VIP civilian", TestNPC::kCivilian, true, false, 109}, {"a dead VIP civilian", TestNPC::kCivilian, true, true, 110},
        {"a VIP soldier", TestNPC::kSoldier, true, false, 109},   {"a dead VIP soldier", TestNPC::kSoldier, true, true, 110},
    };
    float x = 100.0f;
    for (const CryRow& row : rows) {
        TestNPC* npc = AddNPC(row.mulCode, KXGeoPoint2D(x += 50.0f, 700.0f));
        npc->mbBlip = false;
        // Soldiers and civilians keep their VIP status in different flags, so the row's single
        // value is sent to the one that fits its kind.
        npc->mbVIP = row.mbVIP && row.mulCode == TestNPC::kSoldier;
        npc->mbCivilianVIP = row.mbVIP && row.mulCode == TestNPC::kCivilian;
        if (row.mbDead) npc->StoreLifePoints(0);
        const size_t noises = Engine().mvecDisplayedNoises.size();
        npc->SayOuch();
        EXPECT_EQ(npc->mCurrentRemark, row.mulRemark) << row.mpWhy;
        EXPECT_EQ(npc->muwCurrentRemarkFlags, VLArtificialIntelligence::RemarkInterrupts) << row.mpWhy;
        // Exactly one noise per cry; the count is taken afresh for each row because the list goes
        // on growing.
        ASSERT_EQ(Engine().mvecDisplayedNoises.size(), noises + 1) << row.mpWhy;
        EXPECT_EQ(Engine().mvecDisplayedNoises.back().mNoise.meType, NOISE_OUCH) << row.mpWhy;
    }

    // Over money the NPC keeps it to himself; knocked out, he only falls silent.
    mpNPC->mulSpeechID = 3;
    mpNPC->mSubstate = SUBSTATE_WONDERING_TAKING_MONEY;
    mpNPC->SayOuch();
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_NONE);
    // The money substate has to be left first, as it would go on suppressing the cry and hide what
    // unconsciousness does.
    mpNPC->mSubstate = SUBSTATE_DEFAULT_ONPOST;
    mpNPC->Say(REMARK_QUI_VA_LA, 0);
    mpNPC->mbUnconscious = true;
    // Drops the calls made by Say, so that the single StopExclamation expected below must come
    // from SayOuch.
    mSound.mCalls.clear();
    mpNPC->SayOuch();
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_NONE);
    EXPECT_EQ(mSound.mCalls, std::vector<std::string>{"StopExclamation(ptr)"});
}

TEST_F(VLAIOrdersTest, TheEndOfTheRemarksExclamationEndsItAndTellsTheBrain) {
    struct Row {
        uint32_t mulCode;
        bool mbVIP;
        VLremark meRemark;
        // The number SoundIsFinished must be called with for this remark to end.
        uint16_t muwExclamation;
    };
    const Row rows[] = {
        {TestNPC::kSoldier, false, REMARK_HALTE, 4},
        {TestNPC::kCivilian, false, REMARK_EH_LE_GARDE, 2},
        {TestNPC::kCivilian, true, REMARK_NOIR_TOUT_EST_SI_NOIR, 4},
        {TestNPC::kSoldier, true, REMARK_JE_VAIS_T_ECRASER, 2},
    };
    float x = 100.0f;
    for (const Row& row : rows) {
        TestNPC* npc = AddNPC(row.mulCode, KXGeoPoint2D(x += 60.0f, 700.0f));
        npc->mbBlip = false;
        // A voice is needed here: the remark then waits for its sound and does not run out by
        // itself.
        npc->mulSpeechID = 5;
        npc->mbVIP = row.mbVIP && row.mulCode == TestNPC::kSoldier;
        npc->mbCivilianVIP = row.mbVIP && row.mulCode == TestNPC::kCivilian;
        npc->Say(row.meRemark, VLArtificialIntelligence::RemarkMyTalk2);
        ASSERT_EQ(npc->mCurrentRemark, row.meRemark);
        // One number off, and the remark stays. A late report about some other sound must not cut
        // off what is being said now.
        npc->SoundIsFinished(static_cast<uint16_t>(row.muwExclamation + 1));
        EXPECT_EQ(npc->mCurrentRemark, row.meRemark) << "another exclamation";
        npc->SoundIsFinished(row.muwExclamation);
        EXPECT_EQ(npc->mCurrentRemark, REMARK_NONE) << row.meRemark;
        EXPECT_EQ(npc->muwCurrentRemarkFlags, 0);
        // The end of the speech is the last entry but one, since one more is logged after it.
        EXPECT_EQ(npc->mLog[npc->mLog.GetSize() - 2].meType, LOG_SPEECH_FINISHED);
        // The RemarkMyTalk2 flag given to Say decides which stimulus comes back, here
        // EVENT_MYTALK_2.
        EXPECT_EQ(Thought(*npc), std::vector<uint32_t>{EVENT_MYTALK_2}) << row.meRemark;
    }
}

TEST_F(VLAIOrdersTest, ARemarkWithoutAVoiceEnds100FramesAfterItBegan) {
    mpNPC->Say(REMARK_QUI_VA_LA, VLArtificialIntelligence::RemarkMyTalk1);
    // Pins the limit from both sides: after 99 frames the remark still stands and the brain has
    // heard nothing, and the next tick ends it and sends EVENT_MYTALK_1.
    Tick(99);
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_QUI_VA_LA);
    EXPECT_TRUE(Thought(*mpNPC).empty());
    Tick();
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_NONE);
    EXPECT_EQ(Thought(*mpNPC), std::vector<uint32_t>{EVENT_MYTALK_1});
    mpNPC->Say(REMARK_CONTROLE, 0);
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_CONTROLE) << "the next one is said";

    // A voice ends its remark with its sound, however long.
    mpNPC->mulSpeechID = 2;
    mpNPC->Say(REMARK_HALTE, VLArtificialIntelligence::RemarkInterrupts);
    // Well past the 100 frames that end a voiceless remark. No sound is reported as finished here,
    // so the remark must still be there.
    Tick(150);
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_HALTE);
}

TEST_F(VLAIOrdersTest, AStrangleLocksTheVictimsBrainUntilNoCharacterStrangles) {
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(380.0f, 400.0f));
    VLOrder strangle;
    strangle.meAnimation = VLanimation(244);
    strangle.mpElement = mpNPC;
    // The strangle is staged by pointing the character at a local order, which must be taken back
    // before that order goes out of scope.
    pc->mpCurrentOrder = &strangle;
    mpNPC->NonScriptLockAI(VLArtificialIntelligence::LockPCAction);
    // Hourglass is called on the NPC alone instead of ticking the world, so the character does not
    // play the staged order and the check sees it unchanged.
    mpNPC->Hourglass();
    EXPECT_EQ(mpNPC->GetBrainFlags(), VLArtificialIntelligence::LockPCAction) << "strangled";
    strangle.mpElement = pc;
    mpNPC->Hourglass();
    EXPECT_EQ(mpNPC->GetBrainFlags(), 0) << "the character strangles somebody else";
    pc->mpCurrentOrder = nullptr;
    // Two locks are set at once to show that releasing the strangle clears its own bit and not the
    // whole mask.
    mpNPC->NonScriptLockAI(VLArtificialIntelligence::LockPCAction | TestNPC::kTestLock);
    mpNPC->Hourglass();
    EXPECT_EQ(mpNPC->GetBrainFlags(), TestNPC::kTestLock) << "given up: the lock goes, the others stay";
}

// A beggar before a civilian walking down the map at (400, 400) with 205 in the purse; what is
// changed, and whether the civilian gives.
struct BeggarRow {
    const char* mpWhy;
    std::function<void(TestNPC&, VLElementActorPC&)> mChange;
    bool mbGives;
};

TEST_F(VLAIOrdersTest, AWalkingCivilianWithEnoughMoneyGivesOnceToABeggarFacingItsWay) {
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(700.0f, 400.0f), 8);
    VLElementActorPC* beggar = AddCharacter(KXGeoPoint2D(700.0f, 450.0f), 0);
    // Puts back everything a row may alter, so each row departs from a giving civilian in a single
    // respect and its reason is the one tested.
    const auto reset = [&] {
        civilian->mulMoney = 205;
        civilian->mbHasGivenMoney = false;
        civilian->mState = AISTATE_DEFAULT;
        civilian->mbSeenAnimation = false;
        civilian->mulCode = TestNPC::kCivilian;
        VLSpriteInterface& walker = *civilian->mpSprite;
        // Walking is judged from the last two positions. A previous one 2 higher up the map makes
        // the civilian a walker coming down towards the beggar, without a frame being run.
        walker.mvPreviousPosition3D = walker.mvPosition3D - KXGeoVector3D(0.0f, 2.0f, 0.0f);
        beggar->mpSprite->musDirection = 0;
        beggar->mpSprite->mpointMap = KXGeoPoint2D(700.0f, 450.0f);
        beggar->mpSprite->mpSector = civilian->mpSprite->mpSector;
    };
    // The facing may be one step off to either side, and the steps wrap round, so 15 is as good as
    // 1 while 2 is too far. The last two rows close in on the distance: 81.47 below the civilian
    // passes and 82 does not, so the 70 is not the plain map distance between the two.
    const BeggarRow rows[] = {
        {"as it is", [](TestNPC&, VLElementActorPC&) {}, true},
        {"199 in the purse", [](TestNPC& c, VLElementActorPC&) { c.mulMoney = 199; }, false},
        {"a soldier", [](TestNPC& c, VLElementActorPC&) { c.mulCode = TestNPC::kSoldier; }, false},
        {"not on duty", [](TestNPC& c, VLElementActorPC&) { c.mState = AISTATE_WONDERING; }, false},
        {"standing", [](TestNPC& c, VLElementActorPC&) { c.mpSprite->mvPreviousPosition3D = c.mpSprite->mvPosition3D; },
         false},
        {"seen playing the beggar", [](TestNPC& c, VLElementActorPC&) { c.mbSeenAnimation = true; }, false},
        {"given once", [](TestNPC& c, VLElementActorPC&) { c.mbHasGivenMoney = true; }, false},
        {"in another sector", [](TestNPC&, VLElementActorPC& b) { b.mpSprite->mpSector = nullptr; }, false},
        {"facing a step aside", [](TestNPC&, VLElementActorPC& b) { b.mpSprite->musDirection = 1; }, true},
        {"facing a step to the other side", [](TestNPC&, VLElementActorPC& b) { b.mpSprite->musDirection = 15; }, true},
        {"facing two steps aside", [](TestNPC&, VLElementActorPC& b) { b.mpSprite->musDirection = 2; }, false},
        {"70 from the spot", [](TestNPC&, VLElementActorPC& b) { b.mpSprite->mpointMap.y = 481.47f; }, true},
        {"more than 70 from the spot", [](TestNPC&, VLElementActorPC& b) { b.mpSprite->mpointMap.y = 482.0f; }, false},
    };
    for (const BeggarRow& row : rows) {
        reset();
        row.mChange(*civilian, *beggar);
        EXPECT_EQ(civilian->CanGiveMoneyToBeggar(beggar), row.mbGives) << row.mpWhy;
    }

    // The character's bid: one coin thrown, the purse 10 lighter, once.
    reset();
    // The count before the bid is also the index at which the new coin is expected.
    const int32_t elements = Engine().marrayElements.GetSize();
    beggar->BidForMoney();
    // 205 - 10 leaves 195, although the coin itself has a quantity of 1.
    EXPECT_EQ(civilian->mulMoney, 195u);
    EXPECT_TRUE(civilian->mbHasGivenMoney);
    ASSERT_EQ(Engine().marrayElements.GetSize(), elements + 1);
    auto* coin = dynamic_cast<VLElementCoin*>(Engine().marrayElements[elements]);
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->mbBeggarFlag);
    EXPECT_EQ(coin->muwQuantity, 1);
    EXPECT_EQ(coin->mposThrow.mfX, 700.0f);
    // By now two rules refuse: the civilian has given already, and 195 is below the 199 that was
    // too little in the table.
    beggar->BidForMoney();
    EXPECT_EQ(Engine().marrayElements.GetSize(), elements + 1) << "once";
    EXPECT_EQ(civilian->mulMoney, 195u);
}

TEST_F(VLAIOrdersTest, TheScrollTheNPCCarriesHasItsMarker) {
    auto* scroll = reinterpret_cast<VLElementScroll*>(mpNPC);  // only compared, never used
    mTitbits.mCalls.clear();
    mpNPC->AttachScroll(scroll);
    EXPECT_EQ(mpNPC->mpAttachedScroll, scroll);
    // The old marker is removed before the new one is added, even when there was none, so two
    // markers never pile up on one NPC.
    EXPECT_EQ(mTitbits.mCalls,
              (std::vector<std::string>{"RemoveTitbit(14, ptr)", "AddTitbit((0, 0, 0), 0, 14, ptr, 0, null, false, 4294967295)"}));
    mTitbits.mCalls.clear();
    mpNPC->AttachScroll(scroll);
    EXPECT_TRUE(mTitbits.mCalls.empty()) << "the same scroll";
    // Detaching removes the marker and adds nothing in its place.
    mpNPC->AttachScroll(nullptr);
    EXPECT_EQ(mpNPC->mpAttachedScroll, nullptr);
    EXPECT_EQ(mTitbits.mCalls, std::vector<std::string>{"RemoveTitbit(14, ptr)"});
}

TEST_F(VLAIOrdersTest, ArrowsAreTheOnlyAmmunitionEnemiesAreTheDetectedHumansTheBandsMenAreAtHome) {
    // Action 17 reports 65535 although nothing was ever set for it.
    EXPECT_EQ(mpNPC->GetAmmoAmount(VLaction(17)), 65535);
    mpNPC->SetAmmoAmount(VLaction(1), 3);
    // Taking 5 from 3 stops at 0 and does not wrap round to a huge amount.
    mpNPC->DecreaseAmmoAmount(VLaction(1), 5, false);
    EXPECT_EQ(mpNPC->GetAmmoAmount(VLaction(1)), 0);
    // Adding to action 17 must not spill into the arrows: action 1 goes from 0 to exactly the 4 it
    // is given next.
    mpNPC->IncreaseAmmoAmount(VLaction(17), 4);
    mpNPC->IncreaseAmmoAmount(VLaction(1), 4);
    EXPECT_EQ(mpNPC->GetAmmoAmount(VLaction(1)), 4);

    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    VLDetectable seen;
    seen.mpElement = pc;
    mpNPC->mlistDetectables[DETECTABLE_HUMAN].InsertLast(seen);
    EXPECT_EQ(mpNPC->GetEnemy(0), pc);
    // An index past the end of the detected humans gives null, so a caller can count upwards until
    // it gets one.
    EXPECT_EQ(mpNPC->GetEnemy(1), nullptr);

    EXPECT_FALSE(mpNPC->IsBandManForest()) << "camp 1";
    // Camp 0 and the engine's flag are both needed; changing the camp alone still gives false.
    mpNPC->mulCamp = 0;
    EXPECT_FALSE(mpNPC->IsBandManForest()) << "not the forest";
    Engine().mbBandManForest = true;
    EXPECT_TRUE(mpNPC->IsBandManForest());
}

}  // namespace
