// A playable character's jumps across a pair of jump lines: where it jumps from and lands, which
// of climbing, dropping, leaping or a fighting hop it makes, and the frames of the jump
// animations up to the landing on the other side.
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/humans/PCOrdersFixture.h"

namespace {

using pctest::Element;
using pctest::List;
using pctest::PCOrdersTest;

// A pair of jump lines across a gap 60 wide: the start line from (100, 200) to (200, 200), whose
// clockwise normal points down the map to the landing line from (200, 260) to (100, 260) (the
// lines of a pair run opposite ways). The landing line's ends lie 10 and 30 high.
class PCJumpsTest : public PCOrdersTest {
protected:
    // The two lines point at each other because a pair is linked both ways, and the zone's line
    // and height go in at the same index. The landing heights of 10 and 30 sit on the landing line
    // itself, apart from the zone's height, so a test can change the kind of jump without moving
    // the point it lands on.
    void SetUp() override {
        PCOrdersTest::SetUp();
        mStart.SetFirstPoint(KXGeoPoint2D(100.0f, 200.0f));
        mStart.SetSecondPoint(KXGeoPoint2D(200.0f, 200.0f));
        mLanding.SetFirstPoint(KXGeoPoint2D(200.0f, 260.0f));
        mLanding.SetSecondPoint(KXGeoPoint2D(100.0f, 260.0f));
        mLanding.mfStartHeight = 10.0f;
        mLanding.mfEndHeight = 30.0f;
        mLanding.mpOwner = &mLandingArea;
        mLanding.musLayer = 0;
        mStart.mpOpposite = &mLanding;
        mLanding.mpOpposite = &mStart;
        mStart.mpZone = &mZone;
        mZone.marrayLines.InsertLast(&mStart);
        mZone.marrayHeights.InsertLast(0.0f);
    }

    // Overwrites the entry that SetUp inserted at index 0. It has to run before the jump is
    // translated, since the height picks the orders: 60 climbs, 59.9 leaps and -60 drops for a
    // standing character.
    void SetJumpHeight(float height) { mZone.marrayHeights[0] = height; }

    // Builds the element without starting it. It is allocated raw, so the caller has to pass it
    // on: Orders puts it into mvecOwned, the other tests pass it to Give.
    VLSequenceElementGeneric* Jump(VLElementActorPC& pc) {
        auto* jump = new VLSequenceElementGeneric(1, VLcommand(83), &pc);
        // The cast passes the lines as VLLine pointers, the base type, instead of as pointers to
        // the derived jump line.
        jump->SetProperty(VLfield(23), static_cast<VLLine*>(&mStart));
        jump->SetProperty(VLfield(24), static_cast<VLLine*>(&mLanding));
        return jump;
    }
    // The orders of the jump, translated alone.
    List Orders(VLElementActorPC& pc, VLSequenceElementGeneric*& jump) {
        jump = Jump(pc);
        mvecOwned.emplace_back(jump);
        // The element gets the sprite's posture by hand because it is translated here without
        // being started. A test that wants another posture therefore sets mulPosture before it
        // calls this.
        jump->mePosture = pc.mpSprite->mulPosture;
        return Translated(pc, jump);
    }
    List Orders(VLElementActorPC& pc) {
        VLSequenceElementGeneric* jump = nullptr;
        return Orders(pc, jump);
    }
    // The character runs its current element's orders until it ends (at most `frames` frames).
    void RunCurrent(VLElementActorPC& pc, const Element* element, int frames = 400) {
        // Stops as soon as the character has another current element or none. Running out of
        // frames is not reported here, so the expectations after the call have to show that the
        // jump really ended.
        for (int i = 0; i < frames && pc.mpCurrentElement == element; ++i) Tick(pc);
    }

    VLLineJump mStart;
    VLLineJump mLanding;
    VLSectorJump mZone;
    VLSectorMotionArea mLandingArea;
};

TEST_F(PCJumpsTest, TheJumpStartsFromTheClampedPointAndLandsAcross) {
    // At -80 the jump is a drop. The expected points do not contain the -80, because their heights
    // come from the landing line's ends.
    SetJumpHeight(-80.0f);
    const struct {
        float x;
        // The expected y is the landing line's map y plus the height there: 260 + 10 = 270, 260 +
        // 30 = 290 and 260 + 25 = 285. As the lines run opposite ways, x 125 is a quarter along
        // the start line but three quarters along the landing line, hence 10 + 0.75 * 20 = 25.
        KXGeoPoint3D landing;
    } rows[] = {// Past the end: from the end, onto the landing line's first point (10 high).
                {250.0f, KXGeoPoint3D(200.0f, 270.0f, 10.0f)},
                // Before the start: onto its second point (30 high).
                {40.0f, KXGeoPoint3D(100.0f, 290.0f, 30.0f)},
                // A quarter along: a quarter of the way between the heights.
                {125.0f, KXGeoPoint3D(125.0f, 285.0f, 25.0f)}};
    for (const auto& row : rows) {
        auto* pc = Character(KXGeoPoint2D(row.x, 190.0f));
        VLSequenceElementGeneric* jump = nullptr;
        EXPECT_EQ(Orders(*pc, jump), (List{13, 28, 29, 30, 18})) << row.x;
        // The third order, 29, is the one that carries the landing point of a drop.
        EXPECT_TRUE(pctest::Same(jump->mlistOrders[2]->mv3D, row.landing)) << row.x;
        for (int32_t i = 0; i < jump->mlistOrders.GetSize(); ++i) EXPECT_FALSE(jump->mlistOrders[i]->mbParam3);
    }
}

TEST_F(PCJumpsTest, AJumpOfSixtyIsVerticalAndFromTheShouldersOfAHundred) {
    const struct {
        uint32_t posture;
        float height;
        uint32_t first;
    } rows[] = {{1, 60.0f, 25}, {1, 59.9f, 31}, {1, -60.0f, 13}, {1, -59.9f, 31},
                {16, 100.0f, 131}, {16, 99.9f, 132}};
    // Both limits are inclusive and each is tested from its two sides. Standing, 60 and -60 are
    // vertical while 59.9 and -59.9 give the leap's 31; in posture 16 a height of 60 is not
    // enough, as 99.9 still gives 132 and 100 gives 131.
    for (const auto& row : rows) {
        SetJumpHeight(row.height);
        auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
        pc->mpSprite->mulPosture = VLposture(row.posture);
        const List orders = Orders(*pc);
        ASSERT_FALSE(orders.empty());
        EXPECT_EQ(orders[0], row.first) << row.posture << " " << row.height;
    }
    // The climb hangs 15 short of the edge, 60 below its height, then pulls up onto it.
    SetJumpHeight(80.0f);
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    VLSequenceElementGeneric* climb = nullptr;
    EXPECT_EQ(Orders(*pc, climb), (List{25, 26, 27, 18}));
    // The edge at x 150 is 20 high, halfway between 10 and 30. The y is 260 - 15 + 20 = 265 and
    // the z is 20 - 60 = -40, so the y includes the height of the edge and not that of the hanging
    // character.
    EXPECT_TRUE(pctest::Same(climb->mlistOrders[1]->mv3D, KXGeoPoint3D(150.0f, 245.0f + 20.0f, 20.0f - 60.0f)));
    // The last pull goes to a flat map point on the landing line, so no height is added to its y
    // of 260.
    EXPECT_EQ(climb->mlistOrders[2]->mptTarget, KXGeoPoint2D(150.0f, 260.0f));
    // The pair's leap flag makes every jump a leap.
    mStart.mbPairFlag = true;
    // The height is still the 80 that gave a climb starting with 25 above, so the change to 31
    // comes from the flag alone.
    EXPECT_EQ(Orders(*pc)[0], 31u);
}

TEST_F(PCJumpsTest, ACrouchedDropStaysCrouchedAndACrouchedClimbStandsFirst) {
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    pc->mpSprite->mulPosture = VLposture(10);
    SetJumpHeight(-80.0f);
    // A standing drop is 13, 28, 29, 30, 18. From posture 10 both the 13 in front and the 18 at
    // the end fall away, as the character is down already and stays so.
    EXPECT_EQ(Orders(*pc), (List{28, 29, 30}));
    SetJumpHeight(80.0f);
    // The 18 that closes a standing climb moves to the front here: the character has to be up
    // before 25, and is then not raised a second time.
    EXPECT_EQ(Orders(*pc), (List{18, 25, 26, 27}));
    // Into an area where characters may not act nobody stands up.
    pc->mpSprite->mulPosture = VLposture(1);
    mLandingArea.mbAreaFlag = true;
    // Compared with the usual lists, the area's flag takes away the closing 18 and nothing else;
    // the drop below keeps its opening 13.
    EXPECT_EQ(Orders(*pc), (List{25, 26, 27}));
    SetJumpHeight(-80.0f);
    EXPECT_EQ(Orders(*pc), (List{13, 28, 29, 30}));
}

TEST_F(PCJumpsTest, ALeapFollowsTheJumpPathPointByPoint) {
    SetJumpHeight(20.0f);
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    VLSequenceElementGeneric* leap = nullptr;
    const List orders = Orders(*pc, leap);
    // The expected flight is computed with the projectile's own trajectory code, so the test
    // checks that the orders follow that path and holds no copied list of points.
    VLElementProjectile path(VLaction(0), nullptr);
    // Take-off 15 towards the gap, at the start line's height (0 here); landing at Q, 20 high.
    path.ComputeTrajectoryJump(KXGeoPoint3D(150.0f, 205.0f, 0.0f), KXGeoPoint3D(150.0f, 280.0f, 20.0f));
    // One order per trajectory point, plus the 31 before them and the 33 after them. This shifts
    // the indices by one: point i belongs to order i + 1.
    ASSERT_EQ(orders.size(), path.mlistTrajectory.size() + 2);
    EXPECT_EQ(orders.front(), 31u);
    EXPECT_EQ(leap->mlistOrders[0]->mptTarget, KXGeoPoint2D(150.0f, 205.0f));
    for (size_t i = 0; i < path.mlistTrajectory.size(); ++i) {
        EXPECT_EQ(orders[i + 1], 32u);
        EXPECT_TRUE(pctest::Same(leap->mlistOrders[static_cast<int32_t>(i + 1)]->mv3D, path.mlistTrajectory[i].mptPoint)) << i;
    }
    EXPECT_EQ(orders.back(), 33u);
    // Crouched: up first, and crouched again on landing.
    pc->mpSprite->mulPosture = VLposture(10);
    const List crouched = Orders(*pc);
    EXPECT_EQ(crouched.front(), 18u);
    EXPECT_EQ(crouched[1], 31u);
    EXPECT_EQ(crouched.back(), 13u);
}

TEST_F(PCJumpsTest, AFightHopsALowEdgeAndQuitsForAHighOne) {
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(150.0f, 170.0f));
    // The fight is entered in both opponent lists by hand, without any strike. Both sides are
    // needed, because the end of the test checks that quitting clears the soldier's list as well
    // as the character's.
    pc->mlistOpponents.InsertLast({soldier, nullptr});
    soldier->mlistOpponents.InsertLast({pc, nullptr});
    SetJumpHeight(20.0f);
    VLSequenceElementGeneric* hop = nullptr;
    // At 20, below the limit of 60, the fighter gets orders of its own in place of 31, 32 and 33.
    // The first holds the take-off point and the second the landing point, the same two points as
    // for a leap.
    EXPECT_EQ(Orders(*pc, hop), (List{97, 99, 98}));
    EXPECT_EQ(hop->mlistOrders[0]->mptTarget, KXGeoPoint2D(150.0f, 205.0f));
    EXPECT_TRUE(pctest::Same(hop->mlistOrders[1]->mv3D, KXGeoPoint3D(150.0f, 280.0f, 20.0f)));
    EXPECT_EQ(pc->mlistOpponents.GetSize(), 1) << "the fight goes on";
    SetJumpHeight(80.0f);
    // No frame runs in this test, so it is the translation itself that ends the fight on both
    // sides. The hop has to be checked first, while the opponents are still there.
    EXPECT_EQ(Orders(*pc)[0], 25u);
    EXPECT_EQ(pc->mlistOpponents.GetSize(), 0) << "a vertical jump quits the fight";
    EXPECT_EQ(soldier->mlistOpponents.GetSize(), 0);
}

TEST_F(PCJumpsTest, AFlightShorterThanItsSpeedLastsOneFrameAndAZeroFlightStandsStill) {
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    const struct {
        float length;
        int frames;
    } rows[] = {{5.0f, 1}, {0.0f, 1}, {8.0f, 1}, {24.0f, 2}, {40.0f, 4}};
    for (const auto& row : rows) {
        auto* element = GenericCommand(*pc, 83);
        VLOrder* flight = AppendOrder(element, 32);
        // The same character flies each row and is not put back in between, so the target is
        // measured from where the previous flight left it.
        flight->mv3D = pc->mpSprite->mvPosition3D + KXGeoVector3D(row.length, 0.0f, 0.0f);
        pc->mpCurrentElement = element;
        pc->mbNewOrder = true;
        // Counting starts at 1 because the call that ends the flight is a frame too, although the
        // loop body does not run for it. A flight of 5 ends in its first call and counts 1; the
        // limit of 20 stops a flight that never ends.
        int frames = 1;
        const KXGeoPoint3D from = pc->mpSprite->mvPosition3D;
        while (pc->Execute(flight) == VLElementActor::StatusGoesOn && frames < 20) {
            pc->mbNewOrder = false;
            ++frames;
        }
        EXPECT_EQ(frames, row.frames) << row.length;
        const KXGeoVector3D moved = pc->mpSprite->mvPosition3D - from;
        // A flight of length 0 has no direction, and normalising it would divide 0 by 0. The NaN
        // check covers that row, while the check below allows an overshoot of at most 8.
        EXPECT_FALSE(std::isnan(moved.x)) << row.length;
        EXPECT_LE(std::fabs(moved.x), row.length + 8.0f) << row.length;
        pc->mpCurrentElement = nullptr;
    }
}

TEST_F(PCJumpsTest, ALeapRunsToTheLandingAndOnlyTheLastFlightChangesLayer) {
    // The landing is on layer 1, so the grid needs two layers before the leap starts.
    Engine().mFastFindGrid.SetLayerCount(2);
    mLanding.musLayer = 1;
    SetJumpHeight(20.0f);
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    VLSequenceElementGeneric* leap = Jump(*pc);
    Give(leap);
    ASSERT_EQ(pc->mpCurrentElement, leap);
    // Leaves out the take-off and the landing order. With a single flight there would be no
    // earlier one on which a wrong layer could show, hence the assertion that there are more.
    const int32_t flights = leap->mlistOrders.GetSize() - 2;
    ASSERT_GT(flights, 1);
    bool layerChangedEarly = false;
    for (int i = 0; i < 400 && pc->mpCurrentElement == leap; ++i) {
        const bool flying = pc->mpCurrentOrder != nullptr && pc->mpCurrentOrder->meAnimation == 32;
        // Orders that are done leave the front of the list, so index 1 is the next one. A flight
        // is the last when that next order is no longer a 32. The state is read before the frame
        // runs, so the change made during the last flight does not count as early.
        const bool lastFlight = flying && leap->mlistOrders.GetSize() > 1 && leap->mlistOrders[1]->meAnimation != 32;
        if (flying && !lastFlight && pc->mpSprite->musLayer != 0) layerChangedEarly = true;
        Tick(*pc);
    }
    EXPECT_FALSE(layerChangedEarly);
    EXPECT_NE(pc->mpCurrentElement, leap) << "the leap ended";
    EXPECT_EQ(pc->mpSprite->musLayer, 1u);
    EXPECT_EQ(pc->mpSprite->mpSector, &mLandingArea);
    EXPECT_TRUE(pctest::Same(pc->mpSprite->mvPosition3D, KXGeoPoint3D(150.0f, 280.0f, 20.0f)));
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    EXPECT_TRUE(pc->mpSprite->mbAntiCollision) << "set again on landing";
    EXPECT_EQ(PCMessages(32, pc), 1u) << "actions off at the take-off";
    EXPECT_EQ(PCMessages(33, pc), 1u) << "and on again at the landing";
    EXPECT_EQ(SimpleMessages(33), 1u);
}

TEST_F(PCJumpsTest, ALeapIntoAnAreaWithoutActionsEndsCrouchedWithTheActionsOff) {
    mLandingArea.mbAreaFlag = true;
    SetJumpHeight(20.0f);
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    VLSequenceElementGeneric* leap = Jump(*pc);
    Give(leap);
    // The flag adds a closing 13 to the leap, which is why it ends in posture 10 where an ordinary
    // leap ends in 1.
    ASSERT_EQ(Animations(leap).back(), 13u);
    RunCurrent(*pc, leap);
    EXPECT_EQ(PCMessages(33, pc), 0u);
    EXPECT_EQ(PCMessages(32, pc), 3u) << "at the take-off, at the landing and as it crouches there";
    EXPECT_EQ(pc->mpSprite->mulPosture, 10u);
}

TEST_F(PCJumpsTest, ADropFallsToTheFootAndLandsCrouchedThenStands) {
    SetJumpHeight(-80.0f);
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    pc->mpSprite->mvPosition3D = KXGeoPoint3D(150.0f, 190.0f, 0.0f);
    VLSequenceElementGeneric* drop = Jump(*pc);
    Give(drop);
    ASSERT_EQ(Animations(drop), (List{13, 28, 29, 30, 18}));
    // Set after the jump is given and before its first frame, so that the false at the end can
    // only come from the drop. A leap, in contrast, ends with it set.
    pc->mpSprite->mbAntiCollision = true;
    RunCurrent(*pc, drop);
    EXPECT_TRUE(pctest::Same(pc->mpSprite->mvPosition3D, KXGeoPoint3D(150.0f, 280.0f, 20.0f)));
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    EXPECT_FALSE(pc->mpSprite->mbAntiCollision) << "a drop's landing leaves it off";
    EXPECT_EQ(PCMessages(33, pc), 1u);
}

TEST_F(PCJumpsTest, AJumpNotAllowedFromTheLineIsGivenUpAtTheTakeOff) {
    SetJumpHeight(80.0f);
    mStart.mbRestricted = true;
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    VLSequenceElementGeneric* climb = Jump(*pc);
    Give(climb);
    Tick(*pc);
    EXPECT_NE(pc->mpCurrentElement, climb);
    // The climb is translated as usual and given up in its first frame. It ends as merged, and the
    // message 32 that a take-off sends is not sent.
    EXPECT_EQ(climb->meState, Element::StateMerged);
    EXPECT_EQ(PCMessages(32, pc), 0u);
}

TEST_F(PCJumpsTest, FromTheShouldersTheCompanionEndsItsHelp) {
    // Exactly the height from which posture 16 climbs, so the first order is 131.
    SetJumpHeight(100.0f);
    auto* carrier = Character(KXGeoPoint2D(150.0f, 190.0f));
    auto* pc = Character(KXGeoPoint2D(150.0f, 190.0f));
    pc->mpSprite->mulPosture = VLposture(16);
    pc->mpCarrier = carrier;
    carrier->mpCarriedBody = pc;
    carrier->mpSprite->mulPosture = VLposture(15);
    VLSequenceElementGeneric* climb = Jump(*pc);
    Give(climb);
    ASSERT_EQ(FrontAnimation(climb), 131u);
    Tick(*pc);
    EXPECT_EQ(pc->mpCarrier, nullptr);
    EXPECT_EQ(carrier->mpCarriedBody, nullptr);
    // The frame before undoes the pair on both sides, but the companion's own command 94 starts
    // when the manager runs, so this call has to come between the two checks.
    Manager().Hourglass();
    EXPECT_EQ(carrier->GetCommand(), 94u);
    const KXGeoPoint3D from = pc->mpSprite->mvPosition3D;
    while (pc->mpCurrentOrder != nullptr && pc->mpCurrentOrder->meAnimation == 131) Tick(*pc);
    // When 131 ends the character has not moved up yet: the raised position, 40 above where it
    // stood, is kept as pending. The test therefore compares the pending point and not the
    // sprite's.
    EXPECT_TRUE(pc->mbPending3DPosition) << "raised at the next frame";
    EXPECT_TRUE(pctest::Same(pc->mPending3DPosition, from + KXGeoVector3D(0.0f, 0.0f, 40.0f)));
}

}  // namespace
