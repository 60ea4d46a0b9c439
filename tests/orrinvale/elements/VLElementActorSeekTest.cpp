// Seeking: setting a seek up (command 21), planning it (RefreshSeek), one frame of it
// (PerformSeek), arrival, the seek services of the AI (GetFarestSeekPoint, TurnSprite), and the
// post-processing of a walk's orders (PostProcessPath, PostProcessPathToLine).
#include <gtest/gtest.h>

#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "tests/orrinvale/elements/ActorFixture.h"

namespace {

using actortest::ActorTest;
using actortest::Element;
using actortest::Movement;

// Gives the seek tests two actors in one sector, since the helper points both at the same mStreet,
// and a throwaway sequence whose identity can be followed from its maker to the actor and on to
// the manager.
class SeekTest : public ActorTest {
protected:
    // A sequence of one element for the actor: the post-seek sequence of a test.
    static VLSequence* Then(VLElementActor& actor) {
        // The helper keeps no hold on the new sequence. A test passes it to the actor or to a seek
        // element and afterwards only compares its address or asks the manager whether it exists.
        auto* sequence = new VLSequence();
        (new Element(1, VLcommand(18), &actor))->AppendToSequence(sequence);
        return sequence;
    }
    // Both in one sector.
    VLElementActor* InStreet(VLElementActor* actor) {
        actor->mpSprite->mpSector = &mStreet;
        return actor;
    }
    VLSectorMotionArea mStreet;
};

TEST_F(SeekTest, ASeekArrivesWithinOnePointZeroFiveOfItsDistanceInSinglePrecision) {
    struct Row {
        float dx;
        bool arrived;
    };
    // Guards the first row: after rounding to float, the square of 10.4995 must still lie below
    // 110.25, or the row would test the wrong side of the limit.
    ASSERT_LT(10.4995f * 10.4995f, 110.25f);
    for (const Row& row : {Row{10.4995f, true}, Row{10.5f, false}, Row{0.0f, true}}) {
        SCOPED_TRACE(row.dx);
        VLElementActor* seeker = InStreet(MakeActor(KXGeoPoint2D(100.0f, 100.0f)));
        VLElementActor* sought = InStreet(MakeActor(KXGeoPoint2D(100.0f + row.dx, 100.0f)));
        VLSequence* then = Then(*seeker);
        // From here to the countdown, the actor is put by hand into the state that command 21
        // leaves behind (sequence, target, target position, countdown 25), so that PerformSeek can
        // be called on its own for a single frame.
        seeker->SetPostSeekSequence(then);
        seeker->mpSeekTarget = sought;
        seeker->mSeekTargetPosition = sought->mpSprite->mpointMap;
        seeker->mlCountdown = 25;
        // The walk's goal lies 300 away while the sought actor is at most 10.5 away. Arrival in
        // this test can therefore only come from the distance to the sought actor, not from
        // reaching the target of the order.
        auto* move = new Movement(1, VLcommand(20), seeker, VLanimation(6), KXGeoPoint2D(400.0f, 100.0f), sought, 10.0f,
                                  0x4);
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(6);
        order->mptTarget = KXGeoPoint2D(400.0f, 100.0f);
        move->InsertOrderAsLast(order);
        seeker->mpCurrentElement = move;
        const uint32_t status = seeker->PerformSeek(order, nullptr, VLanimation(6), VLmotionMethod(1));
        // Arrival does three things at once: it returns StatusDone, hands the post-seek sequence
        // from the actor to the manager, and clears the target. Short of arrival, all of it stays
        // with the actor for the next frame.
        EXPECT_EQ(status, row.arrived ? VLElementActor::StatusDone : VLElementActor::StatusGoesOn);
        EXPECT_EQ(seeker->mpPostSeekSequence == nullptr, row.arrived);
        EXPECT_EQ(Manager().Exists(then), row.arrived);
        EXPECT_EQ(seeker->mpSeekTarget == nullptr, row.arrived);
        // The element was made current by hand and is deleted by the test, so the actor has to let
        // go of it first or it would keep a dangling pointer.
        seeker->mpCurrentElement = nullptr;
        delete move;
    }
}

// The planned walk does not use the actor's seek distance of 4 as it stands: it keeps 4 with both
// in state 0, takes half (2) when one or both are in state 2, and a quarter (1) with both in state
// 3. The speed factor is 1.2 when the sought actor is in state 2 or both are in state 3; a seeker
// in state 2 after one in state 3 stays at 1.0.
TEST_F(SeekTest, CommandTwentyOneTakesThePostSeekSequenceAndAimsByTheActionStates) {
    struct Row {
        uint32_t sought, seeker;
        float distance, speed;
    };
    // Seek distance 1.0 raised to 4.0 for an element.
    for (const Row& row : {Row{0, 0, 4.0f, 1.0f}, Row{2, 2, 2.0f, 1.2f}, Row{2, 3, 2.0f, 1.2f}, Row{3, 2, 2.0f, 1.0f},
                           Row{3, 3, 1.0f, 1.2f}}) {
        SCOPED_TRACE(std::to_string(row.sought) + " " + std::to_string(row.seeker));
        VLElementActor* seeker = InStreet(MakeActor(KXGeoPoint2D(100.0f, 100.0f)));
        VLElementActor* sought = InStreet(MakeActor(KXGeoPoint2D(300.0f, 100.0f)));
        seeker->mulActionState = VLactionState(row.seeker);
        sought->mulActionState = VLactionState(row.sought);
        auto* seek = new Movement(1, VLcommand(21), seeker, VLanimation(6), sought, 1.0f, 0);
        VLSequence* then = Then(*seeker);
        seek->mpPostSeekSequence = then;
        Give(seek);
        // The sequence moves rather than being shared: the actor has it and the element's pointer
        // is cleared, so the stopped seek cannot take along a sequence that the actor still needs.
        EXPECT_EQ(seeker->mpPostSeekSequence, then);
        EXPECT_EQ(seek->mpPostSeekSequence, nullptr);
        EXPECT_EQ(seek->meState, Element::StateStopped) << "replaced by the planned seek";
        EXPECT_FLOAT_EQ(seeker->mfSeekDistance, 4.0f);
        EXPECT_EQ(seeker->mlCountdown, 25);
        EXPECT_EQ(seeker->mpSeekTarget, sought);
        EXPECT_EQ(seeker->mSeekTargetPosition, sought->mpSprite->mpointMap);
        // The planned seek starts with the next tick of the manager.
        Manager().Hourglass();
        // These two are asserts because the cast below is valid only for an existing element of
        // the movement kind.
        ASSERT_NE(seeker->mpCurrentElement, nullptr);
        ASSERT_EQ(seeker->mpCurrentElement->mucKind, Element::KindMovement);
        const auto* walk = static_cast<const Movement*>(seeker->mpCurrentElement);
        EXPECT_NE(walk->mulFlags & 0x4, 0u);
        EXPECT_EQ(walk->mpTargetElement, sought);
        EXPECT_FLOAT_EQ(walk->mfDistance, row.distance);
        EXPECT_FLOAT_EQ(walk->mfSpeedFactor, row.speed);
    }
}

// The warning needs both the flag 0x40000 and a gap under the radius: 7.9 warns, 8.1 does not, and
// 7.9 without the flag does not either. It is looked for right after the seek is given, before any
// tick of the manager.
TEST_F(SeekTest, ASeekThatWarnsTellsASoughtSoldierOnceItComesWithinTheRadius) {
    struct Row {
        float gap;
        uint32_t flags;
        bool warned;
    };
    // Both running (action state 2), distance 4: the radius is 8.
    for (const Row& row : {Row{7.9f, 0x40000, true}, Row{8.1f, 0x40000, false}, Row{7.9f, 0, false}}) {
        SCOPED_TRACE(std::to_string(row.gap) + " " + std::to_string(row.flags));
        VLElementActor* seeker = InStreet(MakeActor(KXGeoPoint2D(100.0f, 100.0f)));
        auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(100.0f + row.gap, 100.0f));
        InStreet(soldier);
        seeker->mulActionState = VLactionState(2);
        soldier->mulActionState = VLactionState(2);
        Give(new Movement(1, VLcommand(21), seeker, VLanimation(6), soldier, 4.0f, row.flags));
        ASSERT_EQ(soldier->mvecStimuli.size(), row.warned ? 1u : 0u);
        if (row.warned) {
            EXPECT_EQ(soldier->mvecStimuli[0].meType, VLstimulusType(70));
            // The stimulus names no sender, so code that handles type 70 must cope with a null one
            // here.
            EXPECT_EQ(soldier->mvecStimuli[0].mpSender, nullptr);
        }
    }
}

TEST_F(SeekTest, ASeekOfAPointKeepsItsDistanceAndRemembersTheSector) {
    VLElementActor* seeker = InStreet(MakeActor(KXGeoPoint2D(100.0f, 100.0f)));
    auto* seek = new Movement(1, VLcommand(21), seeker, VLanimation(6), KXGeoPoint2D(300.0f, 100.0f), &mStreet, 0,
                              1.0f, 0);
    Give(seek);
    EXPECT_TRUE(seeker->mbSeekToPoint);
    EXPECT_FLOAT_EQ(seeker->mfSeekDistance, 1.0f);
    EXPECT_EQ(seeker->mpSeekSector, &mStreet);
    EXPECT_EQ(seeker->mpSeekTarget, nullptr);
    EXPECT_EQ(seek->meState, Element::StateStopped);
    Manager().Hourglass();
    ASSERT_NE(seeker->mpCurrentElement, nullptr);
    // Remembered to tell when the walk is no longer the current element. Once the frames run, only
    // the address is compared, because the element need not exist after the seek ends.
    Element* walk = seeker->mpCurrentElement;
    ASSERT_EQ(walk->mucKind, Element::KindMovement);
    EXPECT_NE(static_cast<Movement*>(walk)->mulFlags & 0x4, 0u);
    // Walking to the point, it arrives and the seek ends.
    for (int frame = 0; frame < 40 && seeker->mpCurrentElement == walk; ++frame) {
        Tick(*seeker);
    }
    // The loop gives up after 40 frames, so a walk that never arrives fails here instead of
    // hanging the test.
    EXPECT_NE(seeker->mpCurrentElement, walk);
    EXPECT_EQ(seeker->mpSprite->mpointMap, KXGeoPoint2D(300.0f, 100.0f));
}

TEST_F(SeekTest, SetPostSeekSequenceDeletesTheOneItReplaces) {
    // A sequence that tells when it is deleted.
    struct Watched : VLSequence {
        // The flag is held by reference and written in the destructor, so it must live longer than
        // the sequence.
        explicit Watched(bool& deleted) : mDeleted(deleted) {}
        ~Watched() override { mDeleted = true; }
        bool& mDeleted;
    };
    bool firstDeleted = false;
    bool secondDeleted = false;
    VLElementActor* actor = MakeActor();
    auto* first = new Watched(firstDeleted);
    actor->SetPostSeekSequence(first);
    // Giving the same pointer twice is the edge case: deleting the old sequence without comparing
    // first would leave the actor with a pointer to freed memory.
    actor->SetPostSeekSequence(first);
    EXPECT_FALSE(firstDeleted) << "given again, it is kept";
    actor->SetPostSeekSequence(new Watched(secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    // Cleared, the last one goes too (and the flags it writes to outlive it).
    actor->SetPostSeekSequence(nullptr);
    EXPECT_TRUE(secondDeleted);
}

// Command 21 counts as seeking by itself, command 20 only with flag 0x4, and command 22 not even
// with it. The overload that takes an actor also requires it to be the movement's target, which is
// why asking about the seeker itself is false in every row.
TEST_F(SeekTest, IsSeekingAsksTheCurrentMovementsCommandAndFlag) {
    VLElementActor* seeker = MakeActor();
    VLElementActor* sought = MakeActor();
    struct Row {
        uint32_t command, flags;
        bool seeking;
    };
    for (const Row& row : {Row{21, 0, true}, Row{20, 0x4, true}, Row{20, 0, false}, Row{22, 0x4, false}}) {
        Movement move(1, VLcommand(row.command), seeker, VLanimation(6), sought, 4.0f, row.flags);
        seeker->mpCurrentElement = &move;
        EXPECT_EQ(seeker->IsSeeking(), row.seeking);
        EXPECT_EQ(seeker->IsSeeking(static_cast<VLElementActor*>(sought)), row.seeking);
        EXPECT_FALSE(seeker->IsSeeking(seeker));
        // The movement lives on the stack for one turn of the loop, so the actor must drop it
        // before the turn ends.
        seeker->mpCurrentElement = nullptr;
    }
}

TEST_F(SeekTest, ASoughtActorPassingADoorIsNotSoughtAgainUntilItIsThrough) {
    VLElementActor* seeker = InStreet(MakeActor(KXGeoPoint2D(100.0f, 100.0f)));
    VLElementActor* sought = InStreet(MakeActor(KXGeoPoint2D(300.0f, 100.0f)));
    // Command 19 as the current element is what marks the sought actor as passing a door. While it
    // lasts, RefreshSeek returns without stopping the seeker's element or setting a target.
    Element passing(1, VLcommand(19), sought);
    sought->mpCurrentElement = &passing;
    Element current(1, VLcommand(20), seeker);
    // Set to running so that both outcomes show: untouched, it still runs; replanned, it is
    // stopped.
    current.meState = Element::StateRunning;
    seeker->mpCurrentElement = &current;
    seeker->RefreshSeek(sought, VLanimation(6));
    EXPECT_EQ(current.meState, Element::StateRunning);
    EXPECT_EQ(seeker->mpSeekTarget, nullptr);
    // Once through, the seek is planned.
    sought->mpCurrentElement = nullptr;
    seeker->RefreshSeek(sought, VLanimation(6));
    EXPECT_EQ(current.meState, Element::StateStopped);
    EXPECT_EQ(seeker->mpSeekTarget, sought);
    seeker->mpCurrentElement = nullptr;
}

// A point within the maximum is preferred: with 500, the one at 300 beats the one at 800. If none
// qualifies, the search widens, so 800 is found when the only other point is 5 away. Points 5 or
// 10 away are too near to count, and one at 20000 is beyond the last search.
TEST_F(SeekTest, TheFarthestSeekPointIsSearchedAgainUpToTenThousand) {
    struct Row {
        uint16_t maximum;
        std::vector<float> distances;
        float found;  // 0: none
    };
    for (const Row& row : {Row{500, {5.0f, 300.0f, 800.0f}, 300.0f}, Row{500, {5.0f, 800.0f}, 800.0f},
                           Row{500, {10.0f}, 0.0f}, Row{10000, {5.0f}, 0.0f}, Row{10000, {800.0f, 20000.0f}, 800.0f}}) {
        SCOPED_TRACE(row.maximum);
        // The points belong to the AI and not to the actor, so those of the previous row would
        // otherwise take part in this search.
        mAI.EmptySeekPoints();
        for (float distance : row.distances) {
            VLposition position;
            position.mfX = 100.0f + distance;
            position.mfY = 100.0f;
            mAI.marraySeekPoints.InsertLast(new VLSeekPoint(&position));
        }
        VLElementActor* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
        KXGeoPoint2D from(100.0f, 100.0f);
        VLSeekPoint* point = actor->GetFarestSeekPoint(from, row.maximum);
        if (row.found == 0.0f) {
            EXPECT_EQ(point, nullptr);
        } else {
            ASSERT_NE(point, nullptr);
            EXPECT_FLOAT_EQ(point->mPosition.mfX, 100.0f + row.found);
        }
    }
    mAI.EmptySeekPoints();
}

TEST_F(SeekTest, TurnSpriteSquashesTheWayOnTheScreen) {
    VLElementActor* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
    VLElementActor* other = MakeActor(KXGeoPoint2D(200.0f, 200.0f));
    // (100, 100) would face 6 (down right); with y x 0.57357645 it faces 5.
    actor->TurnSprite(other, nullptr);
    EXPECT_EQ(actor->mpSprite->musTargetDirection, 5u);
    KXGeoPoint2D up(100.0f, 0.0f);
    actor->TurnSprite(nullptr, &up);
    EXPECT_EQ(actor->mpSprite->musTargetDirection, 0u);
}

// The start transition depends on the walk, posture and action state: walk 6 in posture 1 starts
// with 5 from state 0 but with 11 from state 3, and in posture 8 with 160. Flag 0x40 leaves out
// the stop, as in {11, 6}. Walk 16 from posture 3 gets only a stop, and walk 7 gets neither.
TEST_F(SeekTest, PostProcessingFitsStartAndStopTransitionsOnAWalk) {
    struct Row {
        uint32_t walk, posture, state, flags;
        std::vector<uint32_t> animations;
    };
    for (const Row& row : {Row{10, 10, 0, 0, {84, 10, 12}}, Row{10, 1, 2, 0, {9, 10, 12}},
                           Row{10, 1, 12, 0x1000, {173, 10, 156}}, Row{6, 1, 0, 0, {5, 6, 8}},
                           Row{6, 1, 3, 0x40, {11, 6}}, Row{6, 8, 2, 0, {160, 6, 8}}, Row{16, 3, 2, 0, {16, 17}},
                           Row{7, 1, 0, 0, {7}}}) {
        SCOPED_TRACE(std::to_string(row.walk) + " " + std::to_string(row.posture) + " " + std::to_string(row.state));
        VLElementActor* actor = MakeActor(KXGeoPoint2D(100.0f, 100.0f));
        auto* move = new Movement(1, VLcommand(22), actor, VLanimation(row.walk), KXGeoPoint2D(300.0f, 100.0f),
                                  nullptr, 0.0f, row.flags);
        // Posture and action state are set on the movement and not on the actor, and the
        // transitions follow them there.
        move->mePosture = VLposture(row.posture);
        move->meActionState = VLactionState(row.state);
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(row.walk);
        order->mptTarget = KXGeoPoint2D(300.0f, 100.0f);
        move->InsertOrderAsLast(order);
        actor->PostProcessPath(move);
        EXPECT_EQ(Animations(move), row.animations);
        delete move;
    }
}

TEST_F(SeekTest, APathToALineEndsOnTheLineMeasuredFromWhereItComes) {
    VLLine line(KXGeoPoint2D(200.0f, 0.0f), KXGeoPoint2D(200.0f, 400.0f));
    // Builds a movement as it looks once a path has been found: command 23 with one order per path
    // point. The caller deletes it.
    auto path = [&](VLElementActor& actor, std::initializer_list<KXGeoPoint2D> points) {
        auto* move = new Movement(1, VLcommand(23), &actor, VLanimation(6), &line, 0.0f, 0);
        for (const KXGeoPoint2D& point : points) {
            auto* order = new VLOrder();
            order->meAnimation = VLanimation(6);
            order->mptTarget = point;
            move->InsertOrderAsLast(order);
        }
        return move;
    };
    auto targets = [](const Movement& move) {
        std::vector<KXGeoPoint2D> points;
        for (int32_t i = 0; i < move.mlistOrders.GetSize(); ++i) points.push_back(move.mlistOrders[i]->mptTarget);
        return points;
    };
    VLElementActor* actor = MakeActor(KXGeoPoint2D(100.0f, 150.0f));
    // One path order: from the actor.
    Movement* one = path(*actor, {{200.0f, 200.0f}});
    // The nearest point of the line x = 200 to the actor at (100, 150) is (200, 150), and it
    // replaces the path's own end (200, 200).
    actor->PostProcessPathToLine(one);
    EXPECT_EQ(targets(*one), std::vector<KXGeoPoint2D>{KXGeoPoint2D(200.0f, 150.0f)});
    delete one;
    // Several: from the second-to-last, and the orders that see the goal drop their followers,
    // down to two.
    Movement* many = path(*actor, {{120.0f, 150.0f}, {140.0f, 300.0f}, {160.0f, 320.0f}, {200.0f, 360.0f}});
    // The goal is measured from (160, 320), giving (200, 320) instead of (200, 360). With
    // everything reachable, the points at 140 and 160 are dropped, while the first one stays
    // because the list is not cut below two orders.
    actor->PostProcessPathToLine(many);
    EXPECT_EQ(targets(*many), (std::vector<KXGeoPoint2D>{{120.0f, 150.0f}, {200.0f, 320.0f}}));
    delete many;
    // A goal out of straight reach changes nothing.
    mLevel.mbReachable = false;
    Movement* blocked = path(*actor, {{200.0f, 200.0f}});
    actor->PostProcessPathToLine(blocked);
    EXPECT_EQ(targets(*blocked), std::vector<KXGeoPoint2D>{KXGeoPoint2D(200.0f, 200.0f)});
    delete blocked;
}

}  // namespace
