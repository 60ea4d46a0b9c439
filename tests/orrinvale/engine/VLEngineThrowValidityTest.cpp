// The throw preview and the cursors of the chosen actions: when the flight is computed, which
// throws are valid, the arrow's and the net's crumpled flights, and the cursor rows that ask for
// them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/engine/MapInputFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Checks when a throw's flight is computed, which throws count as valid and which cursor the
// chosen action gets. ValidTo asks IsValidTrajectory directly, while CursorAt goes through
// UpdateMouseLocation and UpdateMouse. Both set the preview's type and clear mbValidTrajectory
// first, so a result kept from an earlier call can't answer for the new one. The still-frame
// count, the recording flag and the chosen action are read from mBus, and the tests steer the
// engine by changing them there.
class ThrowValidityTest : public worldtest::MapInputTest {
protected:
    void SetUp() override {
        MapInputTest::SetUp();
        mpA = Character("a", KXGeoPoint2D(100, 100));
        zrtest::ScriptedSprite::Of(*mpA).mpointCurrentFrame = KXGeoPoint2D(100, 100);
        Message(13, mpA);
        // The input state comes from the bus double from here on.
        Engine().mpMessenger = &mBus;
        // Two still frames is the count on which a flight is computed, so a test that leaves it
        // alone gets a flight worked out for its own point.
        mBus.mulStillFrames = 2;
    }
    // Hands out the engine's own projectile, so a type set or a trajectory cleared through it is
    // what the next query works on.
    VLElementProjectile& Preview() { return *Engine().mpTrajectoryProjectile; }
    // The preview of the type towards the ground point (its 3-D form on the flat map), computed
    // afresh.
    bool ValidTo(VLobjectType type, const KXGeoPoint2D& point, VLElement* target = nullptr) {
        Preview().SetObjectType(type);
        // A true left by the previous call would otherwise pass for this call's answer.
        Engine().mbValidTrajectory = false;
        // Drops the sector of an earlier UpdateMouseLocation, so the answer rests on the point
        // passed in. The jump test needs that sector and therefore doesn't use this helper.
        Engine().mpMouseSector = nullptr;
        return Engine().IsValidTrajectory(point, KXGeoPoint3D(point.x, point.y, 0.0f), target);
    }
    // The cursor of the chosen action at the point (the mouse location taken there first).
    uint16_t CursorAt(uint32_t action, const KXGeoPoint2D& point) {
        mBus.meChosenAction = VLaction(action);
        // The preview's kind, as choosing the action sets it.
        const std::map<uint32_t, uint32_t> kinds = {{1, 5}, {4, 7}, {5, 6}, {11, 4}, {17, 9}, {19, 11}};
        const auto kind = kinds.find(action);
        // Action 4 gives type 7, for example, and the tests then set bit 7 of mulInRangeTypes to
        // put it in range. An action without an entry, such as 0, gets type 0.
        Preview().SetObjectType(VLobjectType(kind != kinds.end() ? kind->second : 0));
        Engine().mbValidTrajectory = false;
        // This goes before UpdateMouse because it refreshes the sector under the mouse, which the
        // cursor choice depends on.
        Engine().UpdateMouseLocation(point);
        Engine().UpdateMouse(point);
        return KXThreadedInput::GetCurrentCursor();
    }
    InputSoldier* Soldier(const KXGeoPoint2D& at, VLSector* sector) {
        auto* soldier = Shown(Make<InputSoldier>());
        Stand(*soldier, at, sector);
        // The belt is set by hand 40 above the ground point: a soldier at (300, 100) has it at
        // (300, 100, 40).
        soldier->mBelt = KXGeoPoint3D(at.x, at.y, 40.0f);
        return soldier;
    }

    InputPC* mpA = nullptr;
};

// The point stays the same throughout and only the still-frame count changes: 1 gives no flight, 2
// computes one, 3 answers from the kept flag and 0 drops that flag.
TEST_F(ThrowValidityTest, TheFlightIsComputedOnTheSecondStillFrameAndThenKept) {
    Finalize();
    Preview().SetObjectType(VLElementProjectile::kApple);
    const KXGeoPoint2D point(300, 300);
    const KXGeoPoint3D ground(300, 300, 0);
    mBus.mulStillFrames = 1;
    EXPECT_FALSE(Engine().IsValidTrajectory(point, ground, nullptr));
    EXPECT_TRUE(Preview().mlistTrajectory.empty());
    mBus.mulStillFrames = 2;
    EXPECT_TRUE(Engine().IsValidTrajectory(point, ground, nullptr));
    ASSERT_FALSE(Preview().mlistTrajectory.empty());
    EXPECT_NEAR(Preview().mlistTrajectory.back().mptPoint.x, 300.0f, 1.0f);
    // Later frames answer without computing again.
    Preview().ClearTrajectory();
    // The list was emptied by hand just before, so a second computation would show up as new
    // points in it.
    mBus.mulStillFrames = 3;
    EXPECT_TRUE(Engine().IsValidTrajectory(point, ground, nullptr));
    EXPECT_TRUE(Preview().mlistTrajectory.empty());
    // A moving mouse loses it.
    mBus.mulStillFrames = 0;
    EXPECT_FALSE(Engine().IsValidTrajectory(point, ground, nullptr));
    // The return value alone wouldn't show that the kept result is gone, so the flag is checked as
    // well.
    EXPECT_FALSE(Engine().mbValidTrajectory);
}

TEST_F(ThrowValidityTest, WhileRecordingEveryThrowIsValidWithoutAFlight) {
    Finalize();
    mBus.mbRecordingQuickAction = true;
    // Without recording, a count of 0 would refuse every one of these throws.
    mBus.mulStillFrames = 0;
    for (uint32_t type : {0u, 1u, 2u, 7u, 10u}) {
        SCOPED_TRACE(type);
        // The point lies between the areas, where a purse is otherwise refused, and types 0, 2 and
        // 10 are otherwise refused even on good ground. Recording overrides both.
        EXPECT_TRUE(ValidTo(VLobjectType(type), KXGeoPoint2D(450, 100)));
        EXPECT_TRUE(Engine().mbValidTrajectory);
        EXPECT_TRUE(Preview().mlistTrajectory.empty());
    }
}

TEST_F(ThrowValidityTest, APurseNeedsALandingLayerAndSomeTypesAreNeverValid) {
    Finalize();
    EXPECT_TRUE(ValidTo(VLElementProjectile::kPurse, KXGeoPoint2D(300, 300)));
    EXPECT_FALSE(ValidTo(VLElementProjectile::kPurse, KXGeoPoint2D(450, 100))) << "between the areas";
    EXPECT_FALSE(ValidTo(VLElementProjectile::kPurse, KXGeoPoint2D(1500, 100))) << "off the map";
    // The apple, the wasp nest and the net accept the very point the purse has just been refused
    // at, since they need no layer to land on.
    EXPECT_TRUE(ValidTo(VLElementProjectile::kApple, KXGeoPoint2D(450, 100)));
    EXPECT_TRUE(ValidTo(VLElementProjectile::kWaspNest, KXGeoPoint2D(450, 100)));
    EXPECT_TRUE(ValidTo(VLElementProjectile::kNet, KXGeoPoint2D(450, 100)));
    EXPECT_FALSE(Engine().mbTrajectoryCrumpled) << "crumpled nets show on the easiest difficulty only";
    for (uint32_t type : {0u, 2u, 3u, 8u, 10u, 12u}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(ValidTo(VLobjectType(type), KXGeoPoint2D(300, 300)));
        // The flag must stay false too, or a later still frame would answer true from it.
        EXPECT_FALSE(Engine().mbValidTrajectory);
    }
    // Nobody to throw.
    Message(18, nullptr);
    // The double goes back in after the message, so the count of 2 still holds and the refusal
    // comes from the missing thrower.
    Engine().mpMessenger = &mBus;
    EXPECT_FALSE(ValidTo(VLElementProjectile::kApple, KXGeoPoint2D(300, 300)));
}

TEST_F(ThrowValidityTest, OnTheEasiestDifficultyANetLandingWhereItCannotSpreadIsCrumpled) {
    Finalize();
    // Difficulty 0 switches the crumpling on; the same throw to (450, 100) leaves the flag false
    // in the test above.
    mProfile.muwDifficulty = 0;
    EXPECT_TRUE(ValidTo(VLElementProjectile::kNet, KXGeoPoint2D(300, 300)));
    EXPECT_FALSE(Engine().mbTrajectoryCrumpled);
    EXPECT_FALSE(Preview().mlistTrajectory.empty()) << "the net's flight is copied";
    // Still valid: crumpling changes how the net lands, not whether it may be thrown.
    EXPECT_TRUE(ValidTo(VLElementProjectile::kNet, KXGeoPoint2D(450, 100)));
    EXPECT_TRUE(Engine().mbTrajectoryCrumpled) << "no floor under it";
    EXPECT_EQ(Preview().mpSprite->musLayer, 0xFFFF);
}

TEST_F(ThrowValidityTest, AnArrowThatReachesLeavesThePreviewEmptyAndOneThatFallsShortFillsIt) {
    // The block goes in before Finalize, like the jump zones elsewhere. Seen from above it covers
    // x 240 to 260 and y 250 to 350, so the line from (100, 100) to (300, 300) runs into it, while
    // the one to (300, 100) stays clear at y 100.
    Engine().mFastFindGrid.AddObstacle(levelmaptest::ReadObstacle(levelmaptest::Block(240, 250, 260, 350, 0, 500)), 0,
                                       true);
    Finalize();
    InputSoldier* open = Soldier(KXGeoPoint2D(300, 100), mpWest);
    InputSoldier* walled = Soldier(KXGeoPoint2D(300, 300), mpWest);
    EXPECT_TRUE(ValidTo(VLElementProjectile::kArrow, KXGeoPoint2D(300, 100), open));
    EXPECT_FALSE(Engine().mbTrajectoryCrumpled);
    // An empty list doesn't mean a refusal here: both shots are valid, and only the one that falls
    // short has a flight to show.
    EXPECT_TRUE(Preview().mlistTrajectory.empty());
    EXPECT_TRUE(ValidTo(VLElementProjectile::kArrow, KXGeoPoint2D(300, 300), walled));
    EXPECT_TRUE(Engine().mbTrajectoryCrumpled);
    ASSERT_FALSE(Preview().mlistTrajectory.empty());
    // The wall's far face is at x 260, and one unit is left for rounding.
    EXPECT_LT(Preview().mlistTrajectory.back().mptPoint.x, 261.0f) << "it stops at the wall";
}

TEST_F(ThrowValidityTest, AJumpPreviewFliesFromLineToLine) {
    JumpZones zones = MakeJumpZones();
    Finalize();
    // Bit 22 is what lets the character jump; clearing it below takes the jump away.
    mpA->mulContextualActions = 1u << 22;
    Preview().SetObjectType(VLElementProjectile::kJump);
    Engine().UpdateMouseLocation(KXGeoPoint2D(200, 300));
    // The jump is found through the sector under the mouse, so a wrong sector would make the rest
    // of the test meaningless.
    ASSERT_EQ(Engine().mpMouseSector, zones.mpWestZone);
    Engine().mbValidTrajectory = false;
    EXPECT_TRUE(Engine().IsValidTrajectory(KXGeoPoint2D(200, 300), KXGeoPoint3D(), nullptr));
    ASSERT_FALSE(Preview().mlistTrajectory.empty());
    // The flight ends at the landing line, x 510, and not at the mouse's x of 200.
    EXPECT_FLOAT_EQ(Preview().mlistTrajectory.back().mptPoint.x, 510.0f);
    // Nobody who can jump: no jump.
    mpA->mulContextualActions = 0;
    Engine().mbValidTrajectory = false;
    EXPECT_FALSE(Engine().IsValidTrajectory(KXGeoPoint2D(200, 300), KXGeoPoint3D(), nullptr));
}

// The cursor rows ----------------------------------------------------------------------------------

TEST_F(ThrowValidityTest, ThePurseCursorWantsAValidFlightOverGroundACharacterMayStandOn) {
    Finalize();
    // Bit 7 matches type 7, which CursorAt sets for action 4.
    mpA->mulInRangeTypes = 1u << 7;
    EXPECT_EQ(CursorAt(4, KXGeoPoint2D(300, 300)), 100);
    EXPECT_TRUE(Engine().mbValidTrajectory);
    // This point has a sector, unlike the next one, and is refused all the same.
    EXPECT_EQ(CursorAt(4, KXGeoPoint2D(450, 200)), 101) << "a door";
    EXPECT_FALSE(Engine().mbValidTrajectory);
    EXPECT_EQ(CursorAt(4, KXGeoPoint2D(450, 100)), 101) << "no sector";
    mpA->mulInRangeTypes = 0;
    EXPECT_EQ(CursorAt(4, KXGeoPoint2D(300, 300)), 101) << "out of range";
    mBus.mbRecordingQuickAction = true;
    EXPECT_EQ(CursorAt(4, KXGeoPoint2D(300, 300)), 100) << "recording needs no range";
    mBus.mbRecordingQuickAction = false;
    mpA->mulInRangeTypes = 1u << 7;
    // Range and ground are both good again, so only the missing flight can give 101.
    mBus.mulStillFrames = 1;
    EXPECT_EQ(CursorAt(4, KXGeoPoint2D(300, 300)), 101) << "not computed yet";
    // The net and the wasp nest likewise.
    mBus.mulStillFrames = 2;
    // One bit for each of the types that CursorAt sets for actions 17 and 19.
    mpA->mulInRangeTypes = 1u << 9 | 1u << 11;
    EXPECT_EQ(CursorAt(17, KXGeoPoint2D(300, 300)), 173);
    EXPECT_EQ(CursorAt(19, KXGeoPoint2D(300, 300)), 175);
    mpA->mulInRangeTypes = 0;
    EXPECT_EQ(CursorAt(17, KXGeoPoint2D(300, 300)), 174);
    EXPECT_EQ(CursorAt(19, KXGeoPoint2D(300, 300)), 176);
}

TEST_F(ThrowValidityTest, TheStoneCursorOnAnNPCItCanHitOutlinesItAndShowsItsBars) {
    Finalize();
    InputSoldier* soldier = Soldier(KXGeoPoint2D(300, 100), mpWest);
    // The soldier is under the mouse, but it answers to nothing yet and no range bit is set.
    EXPECT_EQ(CursorAt(5, KXGeoPoint2D(300, 100)), 180) << "nothing to hit";
    soldier->Answer(8);
    mpA->mulInRangeTypes = 1u << 6;
    EXPECT_EQ(CursorAt(5, KXGeoPoint2D(300, 100)), 179);
    EXPECT_TRUE(soldier->mbOutlineRequested);
    EXPECT_EQ(soldier->mulDoubleStatusBarRequests, 1u);
    // The apple outlines without the bars.
    soldier->mbOutlineRequested = false;
    soldier->Answer(7);
    mpA->mulInRangeTypes = 1u << 4;
    EXPECT_EQ(CursorAt(11, KXGeoPoint2D(300, 100)), 177);
    EXPECT_TRUE(soldier->mbOutlineRequested);
    // The count stays at the stone's single request, so the apple added none.
    EXPECT_EQ(soldier->mulDoubleStatusBarRequests, 1u);
}

TEST_F(ThrowValidityTest, TheBowCursorByRangeAndTarget) {
    Finalize();
    // A real draw manager is needed because the expected shadow colours are made with its
    // CreateColor.
    KXDrawManager screen(false);
    Engine().mpDrawManager = &screen;
    mBus.meChosenAction = VLaction(1);
    InputSoldier* soldier = Soldier(KXGeoPoint2D(300, 100), mpWest);
    soldier->Answer(4);
    // No bow: out of range.
    mpA->SetAmmoAmount(VLaction(1), 5);
    // The ammunition is there, so the missing bow alone puts the target out of range.
    EXPECT_EQ(CursorAt(1, KXGeoPoint2D(300, 100)), 275);
    EXPECT_EQ(KXThreadedInput::muwShadowColor, screen.CreateColor(255, 0, 0));
    EXPECT_EQ(KXThreadedInput::muwShadowLevel, 50u);
    // A VIP soldier in range.
    VLProfileManager profiles;
    ArmWithLongBow(profiles, *mpA);
    soldier->mbVIP = true;
    mpA->muwShootingLevel = 20;
    const uint16_t cursor = CursorAt(1, KXGeoPoint2D(300, 100));
    // Either cursor passes; the shadow's colour and the outline are what is pinned down.
    EXPECT_TRUE(cursor == 62 || cursor == 166) << cursor;
    EXPECT_EQ(KXThreadedInput::muwShadowColor, screen.CreateColor(170, 0, 255));
    EXPECT_TRUE(soldier->mbOutlineRequested);
    // The count runs on from the out-of-range call above, hence a lower bound.
    EXPECT_GE(soldier->mulDoubleStatusBarRequests, 1u);
    // Recording: 52 on a target, the shadow off.
    mBus.mbRecordingQuickAction = true;
    EXPECT_EQ(CursorAt(1, KXGeoPoint2D(300, 100)), 52);
    EXPECT_EQ(KXThreadedInput::muwShadowLevel, 0u);
    // The screen is a local of this test, and the engine lives on into TearDown, so its pointer is
    // cleared first.
    Engine().mpDrawManager = nullptr;
    VLProfileManager::ResetInstance();
}

TEST_F(ThrowValidityTest, AJumpLineGoingDownGives67AndOneGoingUpMarksTheLanding) {
    JumpZones zones = MakeJumpZones();
    Finalize();
    mpA->mulContextualActions = 1u << 22;
    // The single height decides the direction: -30 goes down and gives 67, and 20 further below
    // goes up and gives 66.
    zones.mpWestZone->marrayHeights.Destroy();
    zones.mpWestZone->marrayHeights.InsertLast(-30.0f);
    mBus.meChosenAction = VLaction(0);
    mTitbits.mCalls.clear();
    Engine().UpdateMouseLocation(KXGeoPoint2D(200, 300));
    Engine().UpdateMouse(KXGeoPoint2D(200, 300));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 67);
    // The test never sets the type itself; UpdateMouse chose it.
    EXPECT_EQ(Preview().mObjectType, 1u);
    // Jumping down marks nothing, so the one AddTitbit counted below belongs to the upward jump.
    EXPECT_TRUE(mTitbits.mCalls.empty());
    zones.mpWestZone->marrayHeights[0] = 20.0f;
    Engine().UpdateMouseLocation(KXGeoPoint2D(200, 300));
    Engine().UpdateMouse(KXGeoPoint2D(200, 300));
    EXPECT_EQ(KXThreadedInput::GetCurrentCursor(), 66);
    ASSERT_EQ(mTitbits.Count("AddTitbit"), 1u);
    EXPECT_NE(mTitbits.mCalls.back().find(", 12, null, "), std::string::npos) << mTitbits.mCalls.back();
}

}  // namespace
