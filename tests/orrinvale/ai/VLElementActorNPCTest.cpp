// The NPC actor's frame: the phases of the sixteenth-frame work, the timers that a lock holds
// back, the frozen world, the NPC walking without orders, the queue handed back, the log; its
// death and its drawing; where the brain takes an element to be.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ScriptedSprite.h"

namespace {

using zrtest::TestNPC;

class VLElementActorNPCTest : public zrtest::AIWorld {
protected:
    // The point comes before the code here, the other way round than in AddNPC, so that a test can
    // give just a place and get a soldier.
    TestNPC* AddIdleNPC(const KXGeoPoint2D& point = KXGeoPoint2D(400.0f, 400.0f), uint32_t code = TestNPC::kSoldier) {
        TestNPC* npc = AddNPC(code, point);
        return npc;
    }
    // The frames at which the NPC handled a stimulus of the type.
    static std::vector<uint32_t> FramesOf(const std::vector<std::pair<uint32_t, uint32_t>>& handled,
                                          VLstimulusType type) {
        // An empty result means that the NPC handled no stimulus of this type, and the frames come
        // in the order of handling.
        std::vector<uint32_t> frames;
        for (const auto& [frame, handledType] : handled) {
            if (handledType == type) frames.push_back(frame);
        }
        return frames;
    }
};

TEST_F(VLElementActorNPCTest, ConsecutiveNPCsTakeConsecutivePhasesAndThe17thSharesTheFirstsSixteenthFrames) {
    std::vector<TestNPC*> npcs;
    for (int i = 0; i < 17; ++i) npcs.push_back(AddIdleNPC(KXGeoPoint2D(100.0f + 30.0f * i, 300.0f)));
    Start();
    EXPECT_EQ(npcs[0]->muwRegisterNumber, 0);
    EXPECT_EQ(npcs[16]->muwRegisterNumber, 16);
    // The phase is a single byte and wraps. The subtraction is done in int, so phases 0 and 255
    // would give -255, and the cast brings that back to 1.
    EXPECT_EQ(static_cast<uint8_t>(npcs[0]->GetPhase() - npcs[1]->GetPhase()), 1);
    EXPECT_EQ(static_cast<uint8_t>(npcs[0]->GetPhase() - npcs[16]->GetPhase()), 16) << "the same sixteenth";
    // Forty frames hold two whole rounds of sixteen and half of a third. Register 0 works at 4, 20
    // and 36, and its next turn would be 52.
    Tick(40);
    EXPECT_EQ(npcs[0]->mvecSixteenthFrames, (std::vector<uint32_t>{4, 20, 36})) << "register 0: 100 - 96";
    EXPECT_EQ(npcs[0]->mvecSixteenthFrames, npcs[16]->mvecSixteenthFrames);
    EXPECT_NE(npcs[0]->mvecSixteenthFrames, npcs[1]->mvecSixteenthFrames);
    EXPECT_EQ(npcs[1]->mvecSixteenthFrames[0], npcs[0]->mvecSixteenthFrames[0] + 1) << "the next one a frame later";
    // The first NPC (register 0) has phase 0 when the counter's low byte is 100.
    for (uint32_t frame : npcs[0]->mvecSixteenthFrames) EXPECT_EQ((frame - 100) & 15, 0u);
}

TEST_F(VLElementActorNPCTest, AnNPCWhoseRegisterIs100BehindTheCounterHasPhase0AndWorksThatFrame) {
    TestNPC* npc = AddIdleNPC();
    Start();
    // This stops one frame short, so that the next single tick is the hundredth.
    Tick(99);
    ASSERT_EQ(Frame() & 0xFF, 99u);
    // The NPC has had its turn several times on the way to frame 99, and those entries must not be
    // taken for the one at 100.
    npc->mvecSixteenthFrames.clear();
    Tick();
    EXPECT_EQ(npc->GetPhase(), 0);
    EXPECT_EQ(npc->mvecSixteenthFrames, std::vector<uint32_t>{100});
    npc->StoreLifePoints(0);
    // Sixteen more frames lead to 116, the next frame in which this NPC would have had its turn if
    // it were alive.
    Tick(16);
    EXPECT_EQ(npc->mvecSixteenthFrames.size(), 1u) << "the dead do not";
}

TEST_F(VLElementActorNPCTest, ATimerLaunchedIntoLockedFramesFiresAsManyUnlockedFramesLater) {
    TestNPC* npc = AddIdleNPC();
    Start();
    // A timer left over from the start would also arrive as EVENT_TIMER, so it is removed before
    // the test counts its own.
    npc->KillTimer(false);
    std::vector<std::pair<uint32_t, uint32_t>> handled;
    npc->mHandler = [&](VLStimulus& stimulus) -> uint32_t {
        handled.emplace_back(Frame(), stimulus.meType);
        return 1;
    };
    Tick(3);
    const uint32_t launched = Frame();
    // The timer would be due at launched + 10. Each of the 40 locked frames pushes the end back by
    // one, so it fires at launched + 50, ten unlocked frames after its launch.
    npc->LaunchTimer(10);
    npc->NonScriptLockAI(TestNPC::kTestLock);
    Tick(40);
    EXPECT_TRUE(FramesOf(handled, EVENT_TIMER).empty());
    npc->SetBrainFlags(0);
    Tick(20);
    EXPECT_EQ(FramesOf(handled, EVENT_TIMER), std::vector<uint32_t>{launched + 50});

    // Without a lock it fires ten frames after its launch; 0 frames count as one.
    handled.clear();
    npc->LaunchTimer(0);
    Tick();
    EXPECT_EQ(FramesOf(handled, EVENT_TIMER).size(), 1u);
    // The timer's line is the last but one, because another line has been logged after it.
    EXPECT_EQ(npc->mLog[npc->mLog.GetSize() - 2].meType, LOG_TIMER);
}

TEST_F(VLElementActorNPCTest, ATimerSetBeforeTheCounterWrappedIsDue) {
    TestNPC* npc = AddIdleNPC();
    Start();
    Tick(2);
    // The timer is set up by hand, since the case needs an end that no ordinary launch would give.
    // Its substate must be the current one, so that the timer still belongs to what the NPC is
    // doing.
    npc->mbTimer = true;
    npc->mTimerSubstate = npc->mSubstate;
    // After the tick the end still lies 1000001 frames ahead. A distance like that is taken as a
    // leftover from before the counter wrapped, and the timer fires at once instead of waiting for
    // it.
    npc->mulTimerEnd = Frame() + 1000002;
    Tick();
    EXPECT_FALSE(npc->mbTimer);
    ASSERT_EQ(npc->mvecThought.size(), 1u);
    EXPECT_EQ(npc->mvecThought[0].meType, EVENT_TIMER);
}

TEST_F(VLElementActorNPCTest, AFrozenWorldAnimatesItsNPCsButTheyNeitherSeeThinkNorCountDown) {
    TestNPC* npc = AddIdleNPC();
    Start();
    // This value and the ones below are chosen so that a normal frame would change them. Finding
    // them as they were, apart from the concussion, shows which part of the update the freeze
    // leaves out.
    npc->muwFriendsValue = 5;
    npc->KillTimer(false);
    npc->muwConcussionHealingSpeed = 1;
    npc->muwConcussion = 50;
    npc->mbKnockedOutByPC = true;
    Engine().mbFrozenByScript = true;
    // The head follows a turn of the body only in the NPC's sight refresh.
    npc->mpSprite->musDirection = 4;
    npc->LaunchTimer(5);
    const uint32_t end = npc->mulTimerEnd;
    Tick(20);
    EXPECT_LT(npc->muwConcussion, 50) << "the human's update goes on";
    EXPECT_EQ(npc->mwLastFacing, 0) << "no sight";
    EXPECT_TRUE(npc->mbKnockedOutByPC) << "nobody is told";
    EXPECT_EQ(npc->muwFriendsValue, 5);
    EXPECT_TRUE(npc->mbTimer);
    // The end moves along by one for each of the 20 frozen frames, so the five frames the timer
    // had left are still left afterwards.
    EXPECT_EQ(npc->mulTimerEnd, end + 20) << "the timer waits";
    EXPECT_TRUE(npc->mvecThought.empty());
    EXPECT_TRUE(npc->mvecSixteenthFrames.empty());

    Engine().mbFrozenByScript = false;
    // A single frame after the thaw catches up on everything held back: the knock-out is told, the
    // friends' value falls to 0 and the head turns to 4.
    Tick();
    EXPECT_FALSE(npc->mbKnockedOutByPC);
    EXPECT_EQ(npc->muwFriendsValue, 0) << "the others told of a body";
    EXPECT_EQ(npc->mwLastFacing, 4);
}

TEST_F(VLElementActorNPCTest, AnNPCWalkingWithoutOrdersFor26FramesReturnsToDuty) {
    TestNPC* npc = AddIdleNPC();
    Start();
    npc->KillTimer(false);
    // The posture is one of movement, but no order goes with it. That mismatch is what the stuck
    // counter counts.
    npc->mpSprite->mulPosture = VLposture(4);
    // At 25 the counter has not yet run over. The next frame sends the NPC back to duty and starts
    // the count again from 0.
    Tick(25);
    EXPECT_TRUE(npc->mvecReturnsToDuty.empty());
    EXPECT_EQ(npc->muwStuckCounter, 25);
    Tick();
    EXPECT_EQ(npc->mvecReturnsToDuty, std::vector<uint16_t>{0});
    EXPECT_EQ(npc->muwStuckCounter, 0);
    EXPECT_EQ(npc->GetBrainFlags() & VLArtificialIntelligence::LockBusy, VLArtificialIntelligence::LockBusy)
        << "walking a ladder's posture, it is very busy";

    npc->mpSprite->mulPosture = VLposture(1);
    Tick();
    EXPECT_EQ(npc->GetBrainFlags(), 0) << "no longer busy";
    npc->mpSprite->mulPosture = VLposture(4);
    // The counter has to be above 0 before the script's lock is set, or finding 0 afterwards would
    // prove nothing.
    Tick(10);
    npc->mbScriptLock = true;
    Tick();
    EXPECT_EQ(npc->muwStuckCounter, 0) << "a script's lock holds it";
}

TEST_F(VLElementActorNPCTest, TwoQueuedStimuliAreThoughtInOneFrameUnlessTheFirstLocksTheBrain) {
    TestNPC* npc = AddIdleNPC();
    Start();
    npc->KillTimer(false);
    // With the brain locked, Think puts both stimuli in the queue instead of handling them, so
    // they wait together for the same frame.
    npc->NonScriptLockAI(TestNPC::kTestLock);
    VLStimulus hear = MakeStimulus(EVENT_HEAR);
    VLStimulus body = MakeStimulus(EVENT_SEESBODY);
    npc->Think(hear);
    npc->Think(body);
    npc->SetBrainFlags(0);
    // The handler locks the brain again while the first stimulus is being handled, which has to
    // stop the queue before the second is taken.
    npc->mHandler = [npc](VLStimulus&) -> uint32_t {
        npc->NonScriptLockAI(TestNPC::kTestLock);
        return 1;
    };
    Tick();
    ASSERT_EQ(npc->mvecThought.size(), 1u);
    EXPECT_EQ(npc->mvecThought[0].meType, EVENT_HEAR);
    EXPECT_EQ(npc->mlistStimuli.GetSize(), 1) << "the rest waits";
    // The handler goes first and then the lock it set. If it stayed, the brain would be locked
    // again by the second stimulus.
    npc->mHandler = nullptr;
    npc->SetBrainFlags(0);
    Tick();
    ASSERT_EQ(npc->mvecThought.size(), 2u);
    EXPECT_EQ(npc->mvecThought[1].meType, EVENT_SEESBODY);
}

TEST_F(VLElementActorNPCTest, TheLogKeepsTheLast26Lines) {
    TestNPC* npc = AddIdleNPC();
    Start();
    npc->mLog.Clear();
    Tick(5);
    // Values 0 to 26 make 27 lines for 26 places. The oldest falls out, so index 0 holds value 1
    // and index 25 holds value 26.
    for (uint16_t value = 0; value < 27; ++value) npc->RegisterLogLine(LOG_DECISION, value);
    ASSERT_EQ(npc->mLog.GetSize(), 26);
    EXPECT_EQ(npc->mLog[0].muwValue, 1) << "the first is gone";
    EXPECT_EQ(npc->mLog[25].muwValue, 26);
    EXPECT_EQ(npc->mLog[25].meType, LOG_DECISION);
    EXPECT_EQ(npc->mLog[25].mulFrame, Frame());
}

TEST_F(VLElementActorNPCTest, DeathSendsTheNPCToSleepGreenClosesItsEyesAndTellsWhoKnockedItOut) {
    TestNPC* npc = AddIdleNPC();
    TestNPC* watcher = AddIdleNPC(KXGeoPoint2D(600.0f, 400.0f));
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    Start();
    // The watcher knows the NPC under two kinds, and death has to take it out of both lists.
    watcher->AddDetectable(npc, DETECTABLE_SOLDIER);
    watcher->AddDetectable(npc, DETECTABLE_WENDLE);
    // Without this check the lookups after the death could also fail because the NPC was never
    // listed.
    ASSERT_TRUE(watcher->FindDetectable(npc, DETECTABLE_SOLDIER));
    // The alert, the distance flag and the emoticon are all set away from their resting values, so
    // that each reset at death can be seen.
    npc->SetAlertStatus(ALERT_RED, 0);
    npc->mbFriendsDistance = true;
    npc->SetEmoticon(EMOTICON_PANIC);
    npc->Kill(pc);
    EXPECT_EQ(npc->mEmoticon, EMOTICON_NONE);
    EXPECT_EQ(npc->mvecStates.back().meState, AISTATE_SLEEPING);
    EXPECT_EQ(npc->mvecStates.back().meSubstate, SUBSTATE_SLEEPING_FOREVER);
    EXPECT_EQ(npc->mAlert, ALERT_GREEN);
    EXPECT_EQ(mSound.mCalls.back(), "ForceMusicMode(0)");
    EXPECT_EQ(npc->mView.mucViewStatus, VLviewParameters::StatusClosing);
    EXPECT_TRUE(npc->mView.mbViewChanged);
    EXPECT_TRUE(npc->mbKnockedOutByPC);
    EXPECT_FALSE(npc->mbFriendsDistance);
    EXPECT_FALSE(watcher->FindDetectable(npc, DETECTABLE_SOLDIER)) << "out of the soldier and Wendle lists";
    EXPECT_FALSE(watcher->FindDetectable(npc, DETECTABLE_WENDLE));

    // The counterpart has its eyes closed beforehand and is killed by an NPC. It must not go back
    // to closing them, and no player character may be credited.
    TestNPC* sleeper = AddIdleNPC(KXGeoPoint2D(500.0f, 400.0f));
    sleeper->CloseEyes();
    sleeper->Kill(npc);
    EXPECT_EQ(sleeper->mView.mucViewStatus, VLviewParameters::StatusClosed) << "closed eyes stay closed";
    EXPECT_FALSE(sleeper->mbKnockedOutByPC) << "killed by an NPC";
}

TEST_F(VLElementActorNPCTest, TheNPCIsDrawnInTheLevelsLookWithItsOutlineOrOnlyItsHighlight) {
    TestNPC* npc = AddIdleNPC(KXGeoPoint2D(400.0f, 400.0f));
    Start();
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*npc);
    const KXGeoBoundingBox2D view(KXGeoPoint2D(0.0f, 0.0f), KXGeoPoint2D(1000.0f, 700.0f));

    // The request holds for a single drawing: Refresh uses it and clears it, and an outline wanted
    // for longer has to be asked for again each frame.
    npc->mbOutlineRequested = true;
    npc->mpSprite->mulPosture = VLposture(9);
    npc->ShowDoubleStatusBar();
    EXPECT_TRUE(npc->IsStatusBarShown());
    npc->Refresh(0, 1.0f, view, 0);
    EXPECT_EQ(sprite.mLastRendering.mulFlags, VLspriteRenderingInfo::EdgeMap) << "outlined";
    EXPECT_EQ(sprite.mLastRendering.mlMaskSource, VLspriteRenderingInfo::MasksOfProjectileUnder) << "in flight";
    EXPECT_FALSE(npc->mbOutlineRequested) << "used up";
    EXPECT_FALSE(npc->IsStatusBarShown()) << "drawn once";

    npc->mpSprite->mulPosture = VLposture(1);
    // Nothing is requested this time, so the flags fall back to 0, and with an ordinary posture
    // the masks are those of a character again.
    npc->Refresh(0, 1.0f, view, 0);
    EXPECT_EQ(sprite.mLastRendering.mulFlags, 0u);
    EXPECT_EQ(sprite.mLastRendering.mlMaskSource, VLspriteRenderingInfo::MasksOfCharacter);

    // A highlight outlines the NPC and fades while it is drawn.
    npc->StartHulk(VLElement::OutlineColorName(0), 2, true, 1.0f);
    // The length of the highlight is read back rather than assumed, so the loop below fits
    // whatever StartHulk sets.
    const uint32_t countdown = npc->mulHulkCountdown;
    npc->Refresh(0, 1.0f, view, 0);
    EXPECT_EQ(sprite.mLastRendering.mulFlags, VLspriteRenderingInfo::EdgeMap);
    EXPECT_EQ(npc->mulHulkCountdown, countdown - 1);
    // The loop starts at 1 because one drawing has already been counted. With a countdown of 3,
    // two more drawings bring it to 0.
    for (uint32_t frame = 1; frame < countdown; ++frame) npc->Refresh(0, 1.0f, view, 0);
    EXPECT_EQ(npc->mulHulkCountdown, 0u) << "it ends";
    npc->Refresh(0, 1.0f, view, 0);
    EXPECT_EQ(sprite.mLastRendering.mulFlags, 0u);

    // Off the view nothing is decoded; hidden, only the sprite's box is brought up to date.
    sprite.mCalls.clear();
    // The NPC stands at (400, 400), far outside this box of 10 by 10, so the sprite must not be
    // called at all.
    npc->Refresh(0, 1.0f, KXGeoBoundingBox2D(KXGeoPoint2D(0.0f, 0.0f), KXGeoPoint2D(10.0f, 10.0f)), 0);
    EXPECT_TRUE(sprite.mCalls.empty()) << testing::PrintToString(sprite.mCalls);
    npc->mbActive = false;
    // The pending position shows that a hidden NPC still has its box moved. Refresh hands back no
    // drawing, yet it settles the position.
    npc->mbPendingMapPosition = true;
    EXPECT_EQ(npc->Refresh(0, 1.0f, view, 0), nullptr);
    EXPECT_EQ(sprite.mCalls, std::vector<std::string>{"UpdateBoundingBox"});
    EXPECT_FALSE(npc->mbPendingMapPosition);
}

TEST_F(VLElementActorNPCTest, TheBrainTakesACarriedCharacterToBeWhereItsCarrierIsAndADoorPasserBeyondTheDoor) {
    VLElementActorPC* carrier = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    VLElementActorPC* carried = AddCharacter(KXGeoPoint2D(320.0f, 310.0f));
    carried->mpCarrier = carrier;
    carried->mpSprite->mulPosture = VLposture(16);
    const VLposition there = VLArtificialIntelligence::Position(carried, false);
    EXPECT_EQ(there.mfX, 300.0f);
    EXPECT_EQ(there.mfY, 300.0f);
    EXPECT_EQ(VLArtificialIntelligence::LastKnownPosition(carried).mfX, 320.0f) << "its own record stays";
    // The carrier is still set here. Once the posture is no longer that of a carried character,
    // its own place counts again, so the pointer alone does not decide.
    carried->mpSprite->mulPosture = VLposture(1);
    EXPECT_EQ(VLArtificialIntelligence::Position(carried, false).mfX, 320.0f);

    TestNPC* npc = AddIdleNPC(KXGeoPoint2D(150.0f, 705.0f));
    auto* door = dynamic_cast<VLDoor*>(Engine().mFastFindGrid.GetGates()[LevelObject("hut-door").index]);
    ASSERT_NE(door, nullptr);
    // The test owns this element and the NPC only points to it, so the pointer is cleared below
    // before the element goes away.
    auto passage = std::make_unique<VLSequenceElement>(1, VLcommand(19), npc);
    npc->mpCurrentElement = passage.get();
    npc->mpSprite->mpGate = door;
    // The flag picks the end of the passage: true gives side B at y 660, false the other side at y
    // 700. The NPC itself stands at 705.
    npc->mbDoorSide = true;
    const VLposition inside = VLArtificialIntelligence::Position(npc, true);
    EXPECT_EQ(inside, (VLposition{150.0f, 660.0f, door->mpSectorB, door->musLayerB})) << "the side it goes to";
    npc->mbDoorSide = false;
    EXPECT_EQ(VLArtificialIntelligence::Position(npc, true).mfY, 700.0f);
    EXPECT_EQ(VLArtificialIntelligence::Position(npc, false).mfY, 705.0f) << "not through doors";
    npc->mpCurrentElement = nullptr;

    // As a signed 16-bit number 0xFFFF is -1. Position turns it into layer 0 for the brain, while
    // LastKnownPosition passes the sprite's value on unchanged.
    npc->mpSprite->musLayer = 0xFFFF;
    EXPECT_EQ(VLArtificialIntelligence::Position(npc, false).muwLayer, 0) << "a negative layer is 0";
    EXPECT_EQ(VLArtificialIntelligence::LastKnownPosition(npc).muwLayer, 0xFFFF);
}

TEST_F(VLElementActorNPCTest, FriendsAreOfTheNPCsCamp) {
    // Both soldiers are put into the same camp, and the player's character serves as the one who
    // does not belong to it.
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f), 0, 0, 1);
    TestNPC* comrade = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(420.0f, 400.0f), 0, 0, 1);
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    EXPECT_TRUE(npc->IsFriend(comrade));
    EXPECT_FALSE(npc->IsFriend(pc));
}

TEST_F(VLElementActorNPCTest, AnNPCCountsOnlyItsArrowsAndTakesItsPostWhereItStands) {
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 420.0f), 4);
    EXPECT_EQ(npc->GetAmmoAmount(VLaction(1)), 20);
    // An action whose ammunition is not counted answers 0xFFFF, so this value must not be taken
    // for a real stock.
    EXPECT_EQ(npc->GetAmmoAmount(VLaction(2)), 0xFFFF);
    npc->SetAmmoAmount(VLaction(1), 3);
    // Taking 5 from 3 stops at 0. The amount is unsigned, so a plain subtraction would wrap round
    // to a huge stock.
    npc->DecreaseAmmoAmount(VLaction(1), 5, false);
    EXPECT_EQ(npc->GetAmmoAmount(VLaction(1)), 0);
    npc->IncreaseAmmoAmount(VLaction(1), 4);
    // Adding to an action that is not counted must leave the arrows alone, which is why they are
    // still 4 afterwards.
    npc->IncreaseAmmoAmount(VLaction(3), 4);
    EXPECT_EQ(npc->GetAmmoAmount(VLaction(1)), 4);

    npc->StoreInitialPositionParameters();
    EXPECT_EQ(npc->mPost.mfX, 400.0f);
    EXPECT_EQ(npc->mPost.mfY, 420.0f);
    EXPECT_EQ(npc->mPost.mpSector, npc->mpSprite->mpSector);
    // The direction is worked out from the facing in floating point, so it is compared with a
    // small tolerance instead of exactly.
    EXPECT_NEAR(npc->mvPostDirection.x, 1.0f, 1e-6f) << "facing 4 is along x";
    EXPECT_NEAR(npc->mvPostDirection.y, 0.0f, 1e-6f);
    EXPECT_EQ(mTitbits.Count("AddTitbit"), 1u);
    EXPECT_NE(std::find(mTitbits.mCalls.begin(), mTitbits.mCalls.end(),
                        "AddTitbit((0, 0, 0), 0, 9, ptr, 0, null, false, 4294967295)"),
              mTitbits.mCalls.end())
        << "its own marker, of kind 9, the next running id";
}

}  // namespace
