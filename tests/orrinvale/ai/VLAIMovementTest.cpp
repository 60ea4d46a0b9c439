// The brain's movement and gestures: going to places (arrived already, the flags, accessible
// places, failures, through gates, replacing a path still searched for), going near by the depth
// of the thinking, steps toward and away, keeping a ring around a point, facing and pointing,
// panic, the seek points to flee to, the route, the 3-D point of a place, the distances, stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <functional>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/support/AIWorld.h"

namespace {

using zrtest::TestNPC;
using AI = VLArtificialIntelligence;

// Drives one idle soldier at (400, 400), facing up the map, through the brain's movement calls. A
// test marks the sequence counter, makes a call, and then reads the sequence launched since, the
// fields that remember the last GoTo, and the stimuli the NPC has thought about. A call made
// inside a think puts off its results until the think ends, and InThink is there to show that
// difference. Nothing moves until the frames are ticked, so several calls in a row start from the
// same spot.
class VLAIMovementTest : public zrtest::AIWorld {
protected:
    // The NPC joins before Start so that the level start covers it. Its timer is then killed,
    // because a bored timer running out would add a stimulus to the ones the tests count.
    void SetUp() override {
        AIWorld::SetUp();
        mpNPC = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
        Start();
        mpNPC->KillTimer(false);
        // The NPC idles.
        Tick(2);
    }

    // A place of the field (or of whatever holds the point on layer 0).
    VLposition At(float x, float y) {
        VLposition place{x, y, nullptr, 0};
        const KXGeoPoint2D point(x, y);
        // The sector is filled in through the reference. A place built here is always on layer 0;
        // tests that need another layer change it afterwards.
        Engine().mFastFindGrid.GetSector(point, point, 0, place.mpSector);
        return place;
    }
    // The sequences launched after Mark: the last one, or null.
    void Mark() { mulMark = VLSequence::mulNextID; }
    VLSequence* Launched() {
        // The counter holds the number of the next sequence, so the last one launched is one less.
        // Marked at 7 and now at 8 means sequence 7; still at 7 means that nothing was launched.
        // Of several sequences just the last is seen, so a test marks again before a call that may
        // launch none.
        const uint32_t next = VLSequence::mulNextID;
        return next > mulMark ? Engine().mSequenceManager.GetSequenceByID(next - 1) : nullptr;
    }
    // The commands of the last sequence launched (empty for none).
    std::vector<uint32_t> LaunchedCommands() {
        std::vector<uint32_t> commands;
        if (VLSequence* sequence = Launched()) {
            for (int32_t i = 0; i < sequence->mlistElements.GetSize(); ++i) {
                commands.push_back(sequence->mlistElements[i]->meCommand);
            }
        }
        return commands;
    }
    // The first movement of the last sequence launched, or null.
    VLSequenceElementMovement* LaunchedMove() {
        VLSequence* sequence = Launched();
        for (int32_t i = 0; sequence != nullptr && i < sequence->mlistElements.GetSize(); ++i) {
            // Elements that are no movement are passed over, so commands put before the walk, such
            // as bending, do not hide it.
            if (auto* move = VLSequenceElementMovement::From(sequence->mlistElements[i])) return move;
        }
        return nullptr;
    }
    // The field 0 (a direction) of the generic element of that place in the last sequence.
    int32_t LaunchedDirection(int32_t index) {
        // There is no check here: a sequence must have been launched and the element at that index
        // must be a generic one.
        const auto* generic = static_cast<const VLSequenceElementGeneric*>(Launched()->mlistElements[index]);
        return generic->GetPropertyAsInteger(VLfield(0));
    }
    // Runs the action inside a think of the NPC (about a noise); what the brain had handled when
    // the action ran is kept in mvecDuring.
    void InThink(const std::function<void()>& action) {
        // The handler refers to the action by reference, so it is taken off again below before the
        // action goes out of scope.
        mpNPC->mHandler = [&](VLStimulus& stimulus) -> uint32_t {
            // The test of the type keeps a stimulus raised by the action from running the action a
            // second time.
            if (stimulus.meType == EVENT_HEAR) {
                action();
                // The copy is taken while the think is still going on, so a result that is put off
                // until later is missing from it.
                mvecDuring = Thought();
            }
            return 1;
        };
        VLStimulus hear = MakeStimulus(EVENT_HEAR);
        mpNPC->Think(hear);
        mpNPC->mHandler = nullptr;
    }
    std::vector<uint32_t> Thought() const {
        std::vector<uint32_t> types;
        for (const VLStimulus& stimulus : mpNPC->mvecThought) types.push_back(stimulus.meType);
        return types;
    }
    // Frames until the NPC stands idle again (at least one).
    void UntilIdle(uint32_t frames = 400) {
        // A frame passes before the first look, which gives a sequence just launched the chance to
        // begin. Running out of frames is no failure here; the caller's own check of the place or
        // direction must catch it.
        for (uint32_t i = 0; i < frames; ++i) {
            Tick();
            // The idle command alone is not enough, because the next element may be waiting for
            // its launch while the NPC looks idle between two of them.
            if (mpNPC->GetCommand() == kIdle && !Engine().mSequenceManager.SequenceElementIsAboutToBeLaunched(mpNPC, VLcommand(0))) {
                return;
            }
        }
    }
    KXGeoPoint2D Where() const { return mpNPC->mpSprite->mpointMap; }
    // Plain distance in map pixels, without the y scale that the NPC's own distances use.
    static float Gap(const KXGeoPoint2D& a, const KXGeoPoint2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    TestNPC* mpNPC = nullptr;
    uint32_t mulMark = 0;
    std::vector<uint32_t> mvecDuring;
};

TEST_F(VLAIMovementTest, AGoToFourPixelsFromAnIdleNPCArrivesWithoutMovingAtOnceOutsideAThinkAfterItInside) {
    ASSERT_EQ(mpNPC->GetCommand(), kIdle);
    VLposition near = At(404.0f, 400.0f);
    Mark();
    // Having arrived already counts as success, so the answer is true although no sequence is
    // launched. A caller waiting for the stimulus gets it before GoTo returns when no think is
    // going on.
    EXPECT_TRUE(mpNPC->GoTo(near, 0, 1.0f));
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_REACHPOINT}) << "at once";
    EXPECT_EQ(Launched(), nullptr);

    mpNPC->mvecThought.clear();
    InThink([&] { mpNPC->GoTo(near, 0, 1.0f); });
    EXPECT_EQ(mvecDuring, std::vector<uint32_t>{EVENT_HEAR}) << "nothing during the think";
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_HEAR, EVENT_REACHPOINT})) << "after it";
    EXPECT_EQ(Launched(), nullptr);
    // A few frames more show that the arrival was not followed by a late walk.
    Tick(5);
    EXPECT_EQ(Where(), KXGeoPoint2D(400.0f, 400.0f));

    // On a post held in posture 24 the NPC walks the four pixels.
    mpNPC->mvecThought.clear();
    // The flag switches the shortcut off, so the same four pixels need a real movement, and the
    // arrival comes when the walk is over.
    mpNPC->mbPostInPosture24 = true;
    EXPECT_TRUE(mpNPC->GoTo(near, 0, 1.0f));
    EXPECT_TRUE(Thought().empty());
    ASSERT_NE(LaunchedMove(), nullptr);
    EXPECT_EQ(LaunchedMove()->mptTarget, KXGeoPoint2D(404.0f, 400.0f));
    UntilIdle();
    EXPECT_LT(Gap(Where(), KXGeoPoint2D(404.0f, 400.0f)), 1.0f);
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_REACHPOINT}) << "the card of the walk";
}

TEST_F(VLAIMovementTest, AnApproachWithinItsDistanceOnTheNPCsLayerArrives) {
    // The distance is kept in the NPC, not passed to GoTo, so it has to be set before a call with
    // GoApproach. It is compared in unscaled pixels: 20 across and 20 down is 28, while with the y
    // scale it would be 40 and too far.
    mpNPC->muwApproachDistance = 30;
    VLposition place = At(420.0f, 420.0f);
    Mark();
    EXPECT_TRUE(mpNPC->GoTo(place, AI::GoApproach, 1.0f));
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_REACHPOINT}) << "28 away";
    place.muwLayer = 1;
    // The place is the same on the map but on layer 1, so the shortcut does not apply and no
    // second arrival is added. The answer is true all the same.
    EXPECT_TRUE(mpNPC->GoTo(place, AI::GoApproach, 1.0f));
    EXPECT_EQ(Thought().size(), 1u) << "another layer";
}

// With 200 asked for, depth 9 keeps the full 200, depth 50 leaves 100, and from depth 100 on
// nothing is left, so the NPC walks right up to the target.
TEST_F(VLAIMovementTest, GoingNearStopsCloserTheDeeperTheThinkingThatAsks) {
    const VLposition target = At(400.0f, 100.0f);
    struct Row {
        uint8_t mubDepth;
        uint16_t muwApproach;
    };
    for (const Row& row : {Row{9, 200}, Row{50, 100}, Row{100, 0}, Row{120, 0}}) {
        // The depth is set by hand to imitate nested thinking and put back at once, before any
        // frames run with it.
        AI().mubThinkMethodRecursionDepth = row.mubDepth;
        Mark();
        mpNPC->GoNear(target, 200, 0);
        AI().mubThinkMethodRecursionDepth = 0;
        EXPECT_EQ(mpNPC->muwApproachDistance, row.muwApproach) << +row.mubDepth;
        ASSERT_NE(LaunchedMove(), nullptr);
        EXPECT_EQ(LaunchedMove()->mfDistance, row.muwApproach);
        EXPECT_EQ(mpNPC->muwLastGoToFlags, AI::GoApproach);
    }
    EXPECT_TRUE(mpNPC->mbGoingNear);
    EXPECT_TRUE(mpNPC->mbGoingNearFlag);
    // The bit 0x40 in the last argument leaves mbGoingNearFlag unset, while the calls above with 0
    // set it.
    mpNPC->GoNear(target, 200, 0x40);
    EXPECT_FALSE(mpNPC->mbGoingNearFlag);

    // Asked at depth 50 the NPC stops 100 away; at depth 100 it walks up to the target.
    AI().mubThinkMethodRecursionDepth = 50;
    mpNPC->GoNear(target, 200, 0);
    AI().mubThinkMethodRecursionDepth = 0;
    UntilIdle();
    // The NPC starts 300 below the target and stops about 200 on; the tolerance of 6 allows for
    // the length of its last step.
    EXPECT_NEAR(Gap(Where(), KXGeoPoint2D(400.0f, 100.0f)), 100.0f, 6.0f);
    AI().mubThinkMethodRecursionDepth = 100;
    mpNPC->GoNear(target, 200, 0);
    AI().mubThinkMethodRecursionDepth = 0;
    UntilIdle();
    EXPECT_LT(Gap(Where(), KXGeoPoint2D(400.0f, 100.0f)), 5.0f);
}

// A GoTo's flags and what the walk becomes.
struct FlagRow {
    const char* mpWhy;
    uint32_t mulCode;
    uint16_t muwFlags;
    uint32_t mulAnimation;
    uint32_t mulMovementFlags;
};

// Walking gives animation 6, running 10 and the lance 290, and walking wins when it is asked
// together with running. GoKeepStep becomes movement flag 0x1, but not beside GoStraight. A
// civilian drops the lance, the backwards walk and the bits of 0x5800 before the movement is
// built.
TEST_F(VLAIMovementTest, TheFlagsChooseTheWalkAndItsMovementFlagsACivilianLosesTheSoldiersOnes) {
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(400.0f, 500.0f));
    const FlagRow rows[] = {
        {"walking", TestNPC::kSoldier, 0, 6, 0},
        {"running", TestNPC::kSoldier, AI::GoRun, 10, 0},
        {"walking wins", TestNPC::kSoldier, AI::GoRun | AI::GoWalk, 6, 0},
        {"the lance", TestNPC::kSoldier, AI::GoLance | AI::GoRun, 290, 0},
        {"a civilian runs", TestNPC::kCivilian, AI::GoLance | AI::GoRun, 10, 0},
        {"backwards", TestNPC::kSoldier, AI::GoBackwards, 6, 0x10},
        {"no civilian walks backwards", TestNPC::kCivilian, AI::GoBackwards, 6, 0},
        {"a straight step", TestNPC::kSoldier, AI::GoKeepStep, 6, 0x1},
        {"the level decides the straight line", TestNPC::kSoldier, AI::GoKeepStep | AI::GoStraight, 6, 0},
        {"through the waypoint", TestNPC::kCivilian, AI::GoPassThrough, 6, 0x40},
        {"bent", TestNPC::kSoldier, AI::GoBent, 6, 0x200},
        {"0x1000 and 0x4000", TestNPC::kSoldier, 0x5000, 6, 0x5000},
        {"not for civilians", TestNPC::kCivilian, 0x5800, 6, 0},
    };
    for (const FlagRow& row : rows) {
        TestNPC* npc = row.mulCode == TestNPC::kSoldier ? mpNPC : civilian;
        // The target is taken from where the NPC stands. No frame passes in this loop, so every
        // row begins from the same place.
        VLposition target = At(npc->mpSprite->mpointMap.x + 100.0f, npc->mpSprite->mpointMap.y);
        Mark();
        EXPECT_TRUE(npc->GoTo(target, row.muwFlags, 1.0f)) << row.mpWhy;
        const VLSequenceElementMovement* move = LaunchedMove();
        ASSERT_NE(move, nullptr) << row.mpWhy;
        EXPECT_EQ(move->meCommand, 20u) << row.mpWhy;
        EXPECT_EQ(move->meAnimation, row.mulAnimation) << row.mpWhy;
        EXPECT_EQ(move->mulFlags, row.mulMovementFlags) << row.mpWhy;
        // What is remembered is the request and not the filtered result: a civilian keeps the
        // lance bit here although the walk leaves it out.
        EXPECT_EQ(npc->muwLastGoToFlags, row.muwFlags) << row.mpWhy << ": as asked";
        EXPECT_EQ(npc->mLastGoToTarget, target) << row.mpWhy;
    }
    // Bent, a bending command first; the sword fight's and the shield's ends before the walk.
    VLposition target = At(600.0f, 400.0f);
    Mark();
    mpNPC->GoTo(target, AI::GoBent, 1.0f);
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{50, 20}));
    // State 8 is the bent one. A second bent walk then needs no command before it, while an
    // upright one must first leave the state with 51.
    mpNPC->mulActionState = VLactionState(8);
    Mark();
    mpNPC->GoTo(target, AI::GoBent, 1.0f);
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{20})) << "bent already";
    Mark();
    mpNPC->GoTo(target, 0, 1.0f);
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{51, 20}));
    mpNPC->mulActionState = VLactionState(15);
    Mark();
    mpNPC->GoTo(target, 0, 1.0f);
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{139, 20}));
    // Two preparations can come together: from state 13 the bending, 50, is put before 107, and
    // the walk is last.
    mpNPC->mulActionState = VLactionState(13);
    Mark();
    mpNPC->GoTo(target, AI::GoBent, 1.0f);
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{50, 107, 20}));
}

TEST_F(VLAIMovementTest, ACivilianToldToRunWithTheLanceBitRuns) {
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(300.0f, 600.0f));
    VLposition target = At(300.0f, 300.0f);
    // The run bit together with the lance bit. The table above checks the movement as it is built,
    // while this test lets it start and looks at the order that the NPC really carries out.
    civilian->GoTo(target, 0x8001, 1.0f);
    Tick(3);
    EXPECT_EQ(civilian->GetCommand(), 22u) << "a straight walk";
    ASSERT_NE(civilian->mpCurrentOrder, nullptr);
    EXPECT_EQ(civilian->mpCurrentOrder->meAnimation, 10u);
    EXPECT_LT(civilian->mpSprite->mpointMap.y, 600.0f);
}

TEST_F(VLAIMovementTest, TheAccessiblePlaceMovesTheCallersTargetTheLastGoToKeepsTheOneAsked) {
    VLposition target = At(588.0f, 400.0f);
    Mark();
    // The target is passed by reference and moved to a place the NPC can stand on. A caller who
    // still needs the point he asked for must copy it first or read it from mLastGoToTarget.
    EXPECT_TRUE(mpNPC->GoTo(target, AI::GoAccessible, 1.0f));
    EXPECT_LT(target.mfX, 586.0f) << "off the wall";
    EXPECT_EQ(target.mfY, 400.0f);
    EXPECT_EQ(mpNPC->mLastGoToTarget.mfX, 588.0f);
    EXPECT_EQ(mpNPC->muwLastGoToFlags, AI::GoAccessible);
    ASSERT_NE(LaunchedMove(), nullptr);
    EXPECT_EQ(LaunchedMove()->mptTarget.x, target.mfX);
}

// A GoTo that cannot be made.
struct FailureRow {
    const char* mpWhy;
    float mfX, mfY;
    // False takes the sector away again after At has found one, so the point itself is good and
    // the missing sector is the sole reason to fail.
    bool mbWithSector;
    uint16_t muwLayer;
    uint16_t muwFlags;
};

// All failures look alike to the brain: the answer is false, no sequence is launched, and the
// stimulus comes after the think. The last row fails because of GoStraight; without it the same
// point beyond the wall gets a path search, as the next test shows.
TEST_F(VLAIMovementTest, AGoToThatCannotBeMadeLeavesCouldntReachForTheEndOfTheThink) {
    const FailureRow rows[] = {
        {"off the map, left", 0.0f, 400.0f, true, 0, 0},
        {"off the map, below", 400.0f, 800.0f, true, 0, 0},
        {"without a sector", 500.0f, 400.0f, false, 0, 0},
        {"on a negative layer", 500.0f, 400.0f, true, 0xFFFF, 0},
        {"straight through the wall", 800.0f, 400.0f, true, 0, AI::GoStraight},
    };
    for (const FailureRow& row : rows) {
        mpNPC->mvecThought.clear();
        VLposition target = At(row.mfX, row.mfY);
        if (!row.mbWithSector) target.mpSector = nullptr;
        target.muwLayer = row.muwLayer;
        Mark();
        // Starts as true so that an action that never ran cannot pass for a refusal.
        bool answer = true;
        InThink([&] { answer = mpNPC->GoTo(target, row.muwFlags, 1.0f); });
        EXPECT_FALSE(answer) << row.mpWhy;
        EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_HEAR, EVENT_COULDNT_REACHPOINT})) << row.mpWhy;
        EXPECT_EQ(Launched(), nullptr) << row.mpWhy;
    }
}

TEST_F(VLAIMovementTest, ANewGoToReplacesAPathStillSearchedForAndAnotherSectorIsReachedThroughItsDoors) {
    // Round the wall: a path is searched for (the worker does not answer here).
    VLposition beyond = At(800.0f, 400.0f);
    mpNPC->GoTo(beyond, 0, 1.0f);
    Tick(2);
    // Command 23 is the wait for the path. The assertion makes sure that the second GoTo really
    // meets an unfinished search.
    ASSERT_EQ(mpNPC->GetCommand(), 23u);
    VLposition back = At(400.0f, 300.0f);
    EXPECT_TRUE(mpNPC->GoTo(back, 0, 1.0f));
    UntilIdle();
    EXPECT_LT(Gap(Where(), KXGeoPoint2D(400.0f, 300.0f)), 1.0f) << "the new way taken";
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_REACHPOINT}) << "the halted search says nothing";

    // Inside the hut: the walk to its door, the passage, in.
    VLposition inside = AI().marraySeekPoints[2]->mPosition;
    // The third seek point was moved into the hut at the level start. The test needs it there,
    // since it is the change of sector that brings in the door.
    ASSERT_TRUE(inside.mpSector != nullptr && inside.mpSector->IsOfType(VLsectorTypeBuilding));
    Mark();
    EXPECT_TRUE(mpNPC->GoTo(inside, 0, 1.0f));
    const std::vector<uint32_t> commands = LaunchedCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), 19u), commands.end()) << "the door's passage";
}

TEST_F(VLAIMovementTest, ToThePostTheNPCTurnsToItsFacingAndTakesItsStance) {
    mpNPC->mpSprite->musDirection = 6;
    // Stores the direction just set as that of the post. The order of these two lines decides that
    // the turn after the walk goes to 6.
    mpNPC->StoreInitialPositionParameters();
    VLposition post = At(450.0f, 400.0f);
    Mark();
    mpNPC->GoTo(post, AI::GoTakePost, 1.0f);
    // The walk comes first, then the turn, then the stance. An ordinary post ends with 122, one in
    // posture 24 with 144.
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{20, 26, 122}));
    EXPECT_EQ(LaunchedDirection(1), 6);
    mpNPC->mbPostInPosture24 = true;
    Mark();
    mpNPC->GoTo(post, AI::GoTakePost, 1.0f);
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{20, 26, 144}));
}

TEST_F(VLAIMovementTest, StepsTowardATargetNearerThan20ReachItStepsAwayWalkStraightBack) {
    // The target is 19 away, under the limit of 20, so the call counts as arrived although ten
    // steps were asked for.
    VLposition near = At(400.0f, 381.0f);
    Mark();
    InThink([&] { mpNPC->GoSomeStepsToward(near, 10, false); });
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_HEAR, EVENT_REACHPOINT}));
    EXPECT_EQ(Launched(), nullptr);

    VLposition far = At(400.0f, 280.0f);
    // A negative number leads away from the target: with the target above, 60 from y 400 gives
    // 460. The NPC walks backwards and so keeps its face towards it.
    mpNPC->GoSomeStepsToward(far, -60, true);
    ASSERT_NE(LaunchedMove(), nullptr);
    EXPECT_EQ(LaunchedMove()->mptTarget, KXGeoPoint2D(400.0f, 460.0f));
    EXPECT_EQ(LaunchedMove()->meAnimation, 6u) << "walking";
    EXPECT_EQ(LaunchedMove()->mulFlags, 0x10u) << "backwards";
    EXPECT_EQ(mpNPC->muwLastGoToFlags, 0x16);
    UntilIdle();
    EXPECT_LT(Gap(Where(), KXGeoPoint2D(400.0f, 460.0f)), 1.0f);

    Mark();
    mpNPC->GoSomeStepsToward(far, 30, true);
    EXPECT_EQ(mpNPC->muwLastGoToFlags, 0x15) << "running";
    // Now from y 460, 30 towards the target at 280 gives 430. The start is where the last walk
    // really ended, hence the comparison with a tolerance.
    EXPECT_NEAR(LaunchedMove()->mptTarget.y, 430.0f, 0.01f);
}

// Where Surround sends the NPC from (400, 400) with a ring of 50 to 100.
struct RingRow {
    const char* mpWhy;
    float mfCentreY;
    float mfToY;
    uint16_t muwFlags;
};

// Too near means out to the inner radius: with the centre at 430 the NPC is 30 away and goes to
// 380, which is 50 from it. Too far means in to the outer radius: with the centre at 600 it goes
// to 500, which is 100 from it. On the centre itself there is no direction to keep, and it goes 50
// down.
TEST_F(VLAIMovementTest, SurroundKeepsTheRingAroundTheCentreAndFacesItInside) {
    const RingRow rows[] = {
        {"at the centre", 400.0f, 450.0f, 0x16},
        {"beyond the ring", 600.0f, 500.0f, 0x14},
        {"inside the ring", 430.0f, 380.0f, 0x16},
    };
    for (const RingRow& row : rows) {
        Mark();
        mpNPC->Surround(At(400.0f, row.mfCentreY), 50, 100);
        ASSERT_NE(LaunchedMove(), nullptr) << row.mpWhy;
        EXPECT_EQ(LaunchedMove()->mptTarget, KXGeoPoint2D(400.0f, row.mfToY)) << row.mpWhy;
        EXPECT_EQ(mpNPC->muwLastGoToFlags, row.muwFlags) << row.mpWhy;
    }
    Mark();
    // At 70 from the centre the NPC is between 50 and 100 already, so it just turns.
    mpNPC->Surround(At(400.0f, 470.0f), 50, 100);
    EXPECT_EQ(LaunchedCommands(), std::vector<uint32_t>{26});
    EXPECT_EQ(LaunchedDirection(0), 8) << "down the map, at the centre";
}

TEST_F(VLAIMovementTest, FacingTheDirectionFacedAlreadyReportsDoneOtherwiseTheNPCTurns) {
    ASSERT_EQ(mpNPC->mpSprite->musDirection, 0);
    Mark();
    bool answer = false;
    // A direction that is already faced needs no turn and is answered like a finished one, with
    // EVENT_DONE after the think, so that a brain waiting for the turn goes on.
    InThink([&] { answer = mpNPC->FaceTo(uint16_t(0), false); });
    EXPECT_TRUE(answer);
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_HEAR, EVENT_DONE}));
    EXPECT_EQ(Launched(), nullptr);

    mpNPC->mulActionState = VLactionState(4);
    mpNPC->FaceTo(uint16_t(0), false);
    EXPECT_EQ(LaunchedCommands(), std::vector<uint32_t>{26}) << "with the bow in hand it turns anyway";
    mpNPC->mulActionState = VLactionState(0);

    Mark();
    // True asks for the turn at once, command 28, in place of the ordinary turn 26.
    mpNPC->FaceTo(uint16_t(4), true);
    EXPECT_EQ(LaunchedCommands(), std::vector<uint32_t>{28});
    EXPECT_EQ(LaunchedDirection(0), 4);
    UntilIdle();
    EXPECT_EQ(mpNPC->mpSprite->musDirection, 4);

    Mark();
    // Directions run clockwise in sixteenths from 0 up the map: a point straight down gives 8 and
    // one to the left 12.
    mpNPC->Face(KXGeoPoint2D(400.0f, 500.0f), false);
    EXPECT_EQ(LaunchedDirection(0), 8);
    Mark();
    mpNPC->Face(At(300.0f, 400.0f), -1, false);
    EXPECT_EQ(LaunchedDirection(0), 12);
    Mark();
    // The turn and the gesture carry the same direction, so the NPC faces the point before it
    // shows it.
    mpNPC->PointTo(At(400.0f, 300.0f));
    EXPECT_EQ(LaunchedCommands(), (std::vector<uint32_t>{26, 119}));
    EXPECT_EQ(LaunchedDirection(0), 0);
    EXPECT_EQ(LaunchedDirection(1), 0);
    UntilIdle();
    EXPECT_EQ(mpNPC->mpSprite->musDirection, 0);
    // Done: the faced direction, the turn at once, the turn that PointTo's replaced (stopped: it
    // counts as done) and the pointing; the halted turns say nothing.
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_HEAR, EVENT_DONE, EVENT_DONE, EVENT_DONE, EVENT_DONE}));
}

TEST_F(VLAIMovementTest, ASecondPanicOnlyRaisesTheRunsLeftUnlessTheNPCFacesTheNewSource) {
    mpNPC->mbBlip = false;
    // With a door open the panic would run into a house; closed doors bring out the runs that this
    // test counts.
    CloseEveryDoor();
    // Facing up the map; the source behind.
    mpNPC->Panic(KXGeoPoint2D(400.0f, 500.0f), 3, ALERT_YELLOW);
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_FLEEING_PANIC);
    // A new panic sets one run more than asked: 3 becomes 4, and further down 2 becomes 3.
    EXPECT_EQ(mpNPC->mubPanicRuns, 4);
    EXPECT_TRUE(mpNPC->mbPanicFromPoint) << "no door at all: the runs still flee the source";
    EXPECT_EQ(mpNPC->mEmoticon, EMOTICON_PANIC);
    EXPECT_EQ(mpNPC->mAlert, ALERT_YELLOW);
    EXPECT_EQ(mpNPC->mCurrentRemark, REMARK_ALLONS_CHERCHER_DES_SECOURS);
    EXPECT_EQ(Thought(), std::vector<uint32_t>{EVENT_REACHPOINT}) << "the first run";
    const size_t states = mpNPC->mvecStates.size();

    // While the panic lasts, the larger number wins and nothing is added: 4 and 6 give 6, then 6
    // and 2 stay at 6. The source is replaced, but the alert keeps its first colour.
    mpNPC->Panic(KXGeoPoint2D(450.0f, 500.0f), 6, ALERT_RED);
    EXPECT_EQ(mpNPC->mubPanicRuns, 6);
    mpNPC->Panic(KXGeoPoint2D(450.0f, 500.0f), 2, ALERT_RED);
    EXPECT_EQ(mpNPC->mubPanicRuns, 6);
    EXPECT_EQ(mpNPC->mvecStates.size(), states) << "the panic goes on";
    EXPECT_EQ(mpNPC->mAlert, ALERT_YELLOW);
    EXPECT_EQ(mpNPC->mPanicSource, KXGeoPoint2D(450.0f, 500.0f));
    EXPECT_EQ(Thought().size(), 1u);

    // A source in front starts it again.
    mpNPC->Panic(KXGeoPoint2D(420.0f, 300.0f), 2, ALERT_RED);
    EXPECT_EQ(mpNPC->mvecStates.size(), states + 1);
    EXPECT_EQ(mpNPC->mubPanicRuns, 3);
    EXPECT_EQ(mpNPC->mAlert, ALERT_RED);
    EXPECT_EQ(Thought().size(), 2u);

    // A civilian cries for help.
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(700.0f, 700.0f));
    civilian->mbBlip = false;
    // This form has no source point, so mbPanicFromPoint is false and the flight has no side to
    // avoid.
    civilian->Panic(2, false, ALERT_GREEN);
    EXPECT_EQ(civilian->mCurrentRemark, REMARK_A_L_AIDE);
    EXPECT_FALSE(civilian->mbPanicFromPoint);
    EXPECT_EQ(civilian->mubPanicRuns, 3);
}

TEST_F(VLAIMovementTest, TheSeekPointToFleeToIsTheNearestDearerInAnotherSectorAndTowardTheSource) {
    // West (300, 400), east (900, 300), and the hut's, taken inside.
    const KXArray<VLSeekPoint*>& points = AI().marraySeekPoints;
    ASSERT_EQ(points.GetSize(), 3);
    // The west point is 100 away and the east one about 510. The hut's point is in another sector
    // and so costs extra.
    EXPECT_EQ(mpNPC->GetNearestSeekPointToFlee(), points[0]);
    // The source is now to the left, beyond the west point. Going there would lead towards it, and
    // the extra cost makes the far east point the better one.
    mpNPC->mPanicSource = KXGeoPoint2D(200.0f, 400.0f);
    mpNPC->mbPanicFromPoint = true;
    EXPECT_EQ(mpNPC->GetNearestSeekPointToFlee(), points[1]) << "away from the source";
    mpNPC->mPanicSource = KXGeoPoint2D(400.0f, 0.0f);
    EXPECT_EQ(mpNPC->GetNearestSeekPointToFlee(), points[0]) << "square to the source, the west point counts plain";

    // Near seek points: within the distance from the NPC times the factor, plus the extra.
    VLposition place = At(320.0f, 400.0f);
    // The place is 80 from the NPC and 20 from the west point. Factor 1 allows 80 and succeeds,
    // factor 0.1 allows 8 and fails, and 8 with the extra 20 is 28 and succeeds again. On success
    // the place is overwritten with that of the seek point.
    EXPECT_TRUE(mpNPC->SetPosOnNearSeekPoint(place, 1.0f, 0));
    EXPECT_EQ(place, points[0]->mPosition);
    place = At(320.0f, 400.0f);
    EXPECT_FALSE(mpNPC->SetPosOnNearSeekPoint(place, 0.1f, 0));
    EXPECT_EQ(place.mfX, 320.0f) << "unchanged";
    EXPECT_TRUE(mpNPC->SetPosOnNearSeekPoint(place, 0.1f, 20));
}

TEST_F(VLAIMovementTest, TheRouteGoesOnToItsNextWaypointThroughItUnlessTheNPCStopsThere) {
    VLPath::Waypoints route;
    // The first waypoint is where the NPC stands, so going on means walking to the second, index
    // 1.
    for (const KXGeoPoint2D& point : {KXGeoPoint2D(400.0f, 400.0f), KXGeoPoint2D(400.0f, 250.0f)}) {
        auto* waypoint = new VLWaypoint();
        waypoint->msX = static_cast<int16_t>(point.x);
        waypoint->msY = static_cast<int16_t>(point.y);
        waypoint->mpSector = At(point.x, point.y).mpSector;
        route.InsertLast(waypoint);
    }
    mpNPC->mPath.Init(&route);
    mpNPC->muwPathWalkingFlags = AI::GoRun;
    Mark();
    mpNPC->ProceedOnPath();
    EXPECT_EQ(mpNPC->mSubstate, SUBSTATE_DEFAULT_ENROUTE);
    EXPECT_EQ(mpNPC->mPath.GetCurrentWaypointIndex(), 1);
    ASSERT_NE(LaunchedMove(), nullptr);
    EXPECT_EQ(LaunchedMove()->mptTarget, KXGeoPoint2D(400.0f, 250.0f));
    // The route's own flag is joined by two others: a straight step, and passing through the
    // waypoint instead of halting on it.
    EXPECT_EQ(mpNPC->muwLastGoToFlags, AI::GoRun | AI::GoKeepStep | AI::GoPassThrough);

    // New walking flags are taken on the way.
    mpNPC->mbOnRoute = true;
    Mark();
    mpNPC->SetPathWalkingFlags(AI::GoWalk);
    // A change on the way sends the NPC to the same waypoint again with the new flag, this time
    // without GoKeepStep.
    EXPECT_EQ(mpNPC->muwLastGoToFlags, AI::GoWalk | AI::GoPassThrough);
    EXPECT_EQ(LaunchedMove()->meAnimation, 6u);
    // Off the route the new flags are merely stored for the next time it is walked, and no
    // movement is launched.
    mpNPC->mSubstate = SUBSTATE_DEFAULT_ONPOST;
    Mark();
    mpNPC->SetPathWalkingFlags(AI::GoRun);
    EXPECT_EQ(Launched(), nullptr) << "not on its way";
    EXPECT_EQ(mpNPC->muwPathWalkingFlags, AI::GoRun);

    // A route of one waypoint is walked already.
    delete route[1];
    route.Delete(1);
    mpNPC->mPath.Init(&route);
    Mark();
    InThink([&] { mpNPC->ProceedOnPath(); });
    EXPECT_EQ(Thought(), (std::vector<uint32_t>{EVENT_HEAR, EVENT_REACHPOINT}));
    EXPECT_EQ(Launched(), nullptr);
    // The route is a local of this test, so the NPC's path is detached from it before it goes
    // away.
    mpNPC->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
}

TEST_F(VLAIMovementTest, StoppingEverythingHaltsWithoutACardAndBreaksTheMacroUnlessAWendleIsChecked) {
    mpNPC->FaceTo(uint16_t(8), false);
    // Two frames let the turn begin, so StopAll has something running to halt.
    Tick(2);
    ASSERT_EQ(mpNPC->GetCommand(), 26u);
    mpNPC->mbInMacro = true;
    mpNPC->StopAll();
    UntilIdle();
    EXPECT_TRUE(Thought().empty()) << "halted: no card";
    EXPECT_NE(mpNPC->mpSprite->musDirection, 8) << "the turn stopped";
    EXPECT_FALSE(mpNPC->mbHalt);
    EXPECT_FALSE(mpNPC->mbInMacro) << "the macro broke";

    for (VLsubstate substate : {SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE}) {
        mpNPC->mSubstate = substate;
        mpNPC->mbInMacro = true;
        // A checkpoint is set in both rounds, so that its being null afterwards is the work of
        // StopAll.
        mpNPC->SetCheckpointWendle(mpNPC);
        mpNPC->StopAll();
        EXPECT_EQ(mpNPC->mpCheckpointWendle, nullptr) << "the Wendle check ends";
        EXPECT_TRUE(mpNPC->mbInMacro) << "checking a Wendle, the macro stays";
    }
    // The macro is still on from the loop above, so this check shows that a third substate
    // protects it too.
    mpNPC->mSubstate = SUBSTATE_SEEKING_GROUP_GET_INSTRUCTED_BY_OFFICER;
    mpNPC->StopAll();
    EXPECT_TRUE(mpNPC->mbInMacro) << "instructed by the officer, the macro stays";
}

// Places and their 3-D points.
struct PointRow {
    const char* mpWhy;
    float mfX, mfY;
    // Null leaves the place without a sector; the height is then 0 even over the dais.
    const char* mpSector;
    float mfZ;
};

// The height is added to y as well as stored in z: a place at y 650 on the dais, 20 high, becomes
// y 670 and z 20. In a house the height comes from the floor at the door, and a place away from
// that door gets 0.
TEST_F(VLAIMovementTest, APlaceStandsOnTheFloorUnderItInAHouseOnTheFloorAtItsDoor) {
    VLSector* shed = Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("shed").sector));
    VLSector* hut = Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("hut").sector));
    ASSERT_NE(shed, nullptr);
    const PointRow rows[] = {
        {"the field's ground", 400.0f, 400.0f, "field", 0.0f},
        {"the dais", 950.0f, 650.0f, "field", 20.0f},
        {"no sector", 950.0f, 650.0f, nullptr, 0.0f},
        {"the shed by its door on the dais", 1005.0f, 665.0f, "shed", 20.0f},
        {"the shed away from its door", 1000.0f, 600.0f, "shed", 0.0f},
        {"the hut by its door on the ground", 150.0f, 660.0f, "hut", 0.0f},
    };
    for (const PointRow& row : rows) {
        VLposition place{row.mfX, row.mfY, nullptr, 0};
        if (row.mpSector != nullptr) {
            // The name is made a string because comparing the raw pointers would compare addresses
            // and not letters. Any name but those of the two houses leads to the sector found
            // under the point.
            const std::string name = row.mpSector;
            place.mpSector = name == "shed" ? shed : name == "hut" ? hut : At(row.mfX, row.mfY).mpSector;
        }
        const KXGeoVector3D point = VLArtificialIntelligence::PositionToPoint3D(place, true);
        EXPECT_EQ(point.x, row.mfX) << row.mpWhy;
        EXPECT_FLOAT_EQ(point.z, row.mfZ) << row.mpWhy;
        EXPECT_FLOAT_EQ(point.y, row.mfY + row.mfZ) << row.mpWhy;
    }
}

TEST_F(VLAIMovementTest, DistancesToAnElementMeasureTheGround) {
    TestNPC* other = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(430.0f, 440.0f));
    // 40 down the map is about 69.7 on the ground. With 30 across, the square is about 5763, the
    // distance about 75.9, and the max norm is the larger part, 69.7.
    const float dy = 40.0f * 1.7434468f;
    EXPECT_FLOAT_EQ(mpNPC->SquareDistance(other), 900.0f + dy * dy);
    EXPECT_FLOAT_EQ(mpNPC->Distance(other), std::sqrt(900.0f + dy * dy));
    EXPECT_FLOAT_EQ(mpNPC->MaxNormDistance(other), dy);
}

// The step from 200 to 100 is taken once for each full hundred: 99 gives none, 199 gives one and
// so 100. At 200 it is taken twice and the value goes past the second one, to 0.
TEST_F(VLAIMovementTest, AValueBetweenTakesTheWholeHundredsOfThePercentage) {
    struct Row {
        uint8_t mubPercent;
        uint16_t muwValue;
    };
    for (const Row& row : {Row{0, 200}, Row{50, 200}, Row{99, 200}, Row{100, 100}, Row{199, 100}, Row{200, 0}}) {
        EXPECT_EQ(VLArtificialIntelligence::ValueBetween(200, 100, row.mubPercent), row.muwValue) << +row.mubPercent;
    }
}

}  // namespace
