// The group move (the gathered and the spread formation, doors, lifts, recording, boxes that find
// no place), one character's move over a jump line, and the orientation towards a resting mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/engine/MapInputFixture.h"

namespace {

using Strings = std::vector<std::string>;
using Points = std::vector<KXGeoPoint2D>;

// Sends selected characters to a point with PerformGroupMove and checks where each one ends up,
// either in a launched sequence or in a recorded quick action. A test first adds its walls and
// sectors, then calls Finalize, creates and selects characters with Group, and moves them with
// MoveTo. Message 5 before the move starts a recording, and the recorded move ends it.
// OrientationTest builds on the same fixture with one character and a mouse at rest, and calls
// PerformOrientation once for each frame it wants to see.
class GroupMoveTest : public worldtest::MapInputTest {
protected:
    // Characters at the points, selected in that order.
    std::vector<InputPC*> Group(const Points& points) {
        // Names follow the place in the list, 'a' for the first, and start again at 'a' with each
        // call, so a second group in one test repeats them.
        std::vector<InputPC*> pcs;
        for (const KXGeoPoint2D& point : points) {
            pcs.push_back(Character(std::string(1, static_cast<char>('a' + pcs.size())), point));
            Message(15, pcs.back());
        }
        return pcs;
    }
    // The group sent to the target under the mouse.
    void MoveTo(const KXGeoPoint2D& target, bool recording = false, uint32_t animation = 6) {
        // The mouse comes first because the move depends on what lies under it: the jump zone
        // tests rely on mpMouseSector being set by this call.
        Engine().UpdateMouseLocation(target);
        Engine().PerformGroupMove(target, recording, VLanimation(animation), true);
    }
    // Where each character's launched sequence takes it: the target of its last movement.
    KXGeoPoint2D DestinationOf(const InputPC* pc) const {
        // Stays at (-1, -1) when the character has no movement, which a test uses to show that it
        // was left behind. Later movements overwrite earlier ones, so the last one counts.
        KXGeoPoint2D destination(-1, -1);
        for (const VLSequenceElementMovement* move : Movements()) {
            if (move->GetActor() == pc) destination = move->mptTarget;
        }
        return destination;
    }
    void ExpectAt(const InputPC* pc, const KXGeoPoint2D& expected) const {
        const KXGeoPoint2D destination = DestinationOf(pc);
        EXPECT_NEAR(destination.x, expected.x, 1e-4f) << mmapNames.at(pc);
        EXPECT_NEAR(destination.y, expected.y, 1e-4f) << mmapNames.at(pc);
    }
    // Where the character's last recorded move goes.
    static KXGeoPoint2D RecordedDestination(const InputPC* pc) {
        // (-1, -1) also stands for nothing recorded. The cast to a reference throws if the first
        // recorded element is not a movement, so a wrong kind of element fails the test.
        if (pc->mvecStored.empty() || pc->mvecStored.back().mpMain == nullptr) return KXGeoPoint2D(-1, -1);
        return dynamic_cast<const VLSequenceElementMovement&>(*pc->mvecStored.back().mpMain->mlistElements[0]).mptTarget;
    }
    size_t GroundMarks() const { return static_cast<size_t>(mpEngine->mGroundMark.GetMarks().GetSize()); }
    // A motion line of layer 0 from a to b.
    void Wall(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
        // The tests add their walls before they call Finalize.
        Engine().mFastFindGrid.AddLine(new VLLine(a, b, VLlineTypeMotion), 0, true);
    }
};

TEST_F(GroupMoveTest, JunctionKeysIgnoreTheOrderOfThePair) {
    std::list<uint32_t> junctions;
    EXPECT_TRUE(VLEngine::IsNotAnUsedJunction(1, 3, junctions));
    VLEngine::AddJunction(3, 1, junctions);
    // The smaller number goes into the upper 16 bits and the larger into the lower, so (3, 1) and
    // (1, 3) both give 65539 and a pair is found whichever way round it is asked for.
    EXPECT_EQ(junctions.front(), (1u << 16) | 3u);
    EXPECT_FALSE(VLEngine::IsNotAnUsedJunction(1, 3, junctions));
    EXPECT_FALSE(VLEngine::IsNotAnUsedJunction(3, 1, junctions));
    EXPECT_TRUE(VLEngine::IsNotAnUsedJunction(1, 2, junctions));
}

TEST_F(GroupMoveTest, OneCharacterGoesToItsBoxCentredOnTheTarget) {
    Finalize();
    const auto pcs = Group({{100, 100}});
    MoveTo(KXGeoPoint2D(300, 300));
    ExpectAt(pcs[0], KXGeoPoint2D(300, 300));
    ASSERT_EQ(Launched().size(), 1u);
    // The last four characters name the character and the command of the final element.
    EXPECT_EQ(Launched()[0].substr(Launched()[0].size() - 4), "a:81") << "the move ends with command 81";
    EXPECT_EQ(pcs[0]->mulPostureRecoveries, 1u);
    ASSERT_FALSE(pcs[0]->mvecSpoken.empty());
    EXPECT_EQ(pcs[0]->mvecSpoken.back().muwLine, 12u);
    EXPECT_EQ(GroundMarks(), 1u);
}

TEST_F(GroupMoveTest, TwoCharactersAlwaysTakeTheSpreadPlaces) {
    Finalize();
    const auto pcs = Group({{100, 100}, {100, 140}});
    MoveTo(KXGeoPoint2D(300, 300));
    // a stands farther from the place both want: it takes it; b gets the other.
    ExpectAt(pcs[0], KXGeoPoint2D(300, 277));
    ExpectAt(pcs[1], KXGeoPoint2D(300, 323));
    EXPECT_EQ(GroundMarks(), 2u);
}

TEST_F(GroupMoveTest, CharactersStandingOnAPlaceTakeItFirstComeAndThePassesEnd) {
    Finalize();
    // Both stand on the first place: the last to ask for it (first of its list) takes it, and
    // the other the next place in the next pass.
    const auto pcs = Group({{300, 277}, {300, 277}});
    // Starts a recording in slot 0: the move is then stored with each character instead of
    // launched, and nobody speaks.
    Message(5, nullptr, 0);
    MoveTo(KXGeoPoint2D(300, 300), true);
    EXPECT_EQ(RecordedDestination(pcs[1]), KXGeoPoint2D(300, 277));
    const KXGeoPoint2D other = RecordedDestination(pcs[0]);
    EXPECT_NEAR(other.x, 300.0f, 1e-4f);
    EXPECT_NEAR(other.y, 323.0f, 1e-4f);
    EXPECT_TRUE(pcs[0]->mvecSpoken.empty());
}

TEST_F(GroupMoveTest, AChainIsScatteredAndATriangleKeepsItsShape) {
    Finalize();
    const KXGeoPoint2D target(300, 300);
    // In a row the middle one has a neighbour on each side and the ends have one. This does not
    // count as a formation to keep, so all three get places on the circle of 23 around the target.
    const auto chain = Group({{100, 100}, {150, 100}, {200, 100}});
    MoveTo(target);
    for (const InputPC* pc : chain) {
        const KXGeoPoint2D at = DestinationOf(pc);
        EXPECT_NEAR(KXGeoVector2D(at.x - target.x, at.y - target.y).Norm(1.0f), 23.0f, 1e-3f) << mmapNames.at(pc);
    }
    // Clears the selection, so that the first three do not take part in the next move.
    Message(18, nullptr);
    // All three sides are 40 long. The middle of the group is (120, 211.547), so each one is
    // shifted by (180, 88.453) and a, for example, ends at (280, 288.453).
    const auto triangle = Group({{100, 200}, {140, 200}, {120, 234.641f}});
    MoveTo(target);
    const KXGeoVector2D shift(target.x - 120.0f, target.y - (200.0f + 200.0f + 234.641f) / 3.0f);
    ExpectAt(triangle[0], KXGeoPoint2D(100, 200) + shift);
    ExpectAt(triangle[1], KXGeoPoint2D(140, 200) + shift);
    ExpectAt(triangle[2], KXGeoPoint2D(120, 234.641f) + shift);
}

TEST_F(GroupMoveTest, OnlyTheNeighbourFoundIsMeasured) {
    Finalize();
    // The third and fourth stand 4 apart, but each finds a neighbour between 10 and 70 away.
    const auto pcs = Group({{100, 100}, {140, 100}, {120, 130}, {124, 130}});
    const KXGeoPoint2D target(300, 300);
    MoveTo(target);
    // (121, 115) is the mean of the four points, so the shift is (179, 185): a ends at (279, 285)
    // and d at (303, 315), still 4 to the right of c.
    const KXGeoVector2D shift(target.x - 121.0f, target.y - 115.0f);
    ExpectAt(pcs[0], KXGeoPoint2D(100, 100) + shift);
    ExpectAt(pcs[3], KXGeoPoint2D(124, 130) + shift);
    // Two standing 5 apart make the group scattered.
    Message(18, nullptr);
    // The third stands 40 and 35 from the others, within the range of the first half, yet the pair
    // 5 apart is enough to break up the whole group.
    const auto close = Group({{100, 200}, {105, 200}, {140, 200}});
    MoveTo(target);
    for (const InputPC* pc : close) {
        const KXGeoPoint2D at = DestinationOf(pc);
        EXPECT_NEAR(KXGeoVector2D(at.x - target.x, at.y - target.y).Norm(1.0f), 23.0f, 1e-3f) << mmapNames.at(pc);
    }
}

TEST_F(GroupMoveTest, ADoorSectorPlacesNoBoxAndMakesNoGroundMark) {
    // A wall across the door and across the west area: a box on it is pushed away, except on
    // the door.
    Wall(KXGeoPoint2D(0, 200), KXGeoPoint2D(500, 200));
    Finalize();
    const auto pcs = Group({{100, 100}});
    // Each recorded move ends its recording, so message 5 has to come again before the next one.
    Message(5, nullptr, 0);
    MoveTo(KXGeoPoint2D(300, 200), true);
    EXPECT_NE(RecordedDestination(pcs[0]).y, 200.0f) << "pushed off the wall";
    Message(5, nullptr, 0);
    // Emptied so that the first call in the list belongs to the move into the door.
    mTitbits.mCalls.clear();
    MoveTo(KXGeoPoint2D(450, 200), true);
    EXPECT_EQ(RecordedDestination(pcs[0]), KXGeoPoint2D(450, 200));
    ASSERT_EQ(mTitbits.mCalls.size(), 1u);
    // The search starts at position 0 and may not go further back, so this tests how the call
    // begins.
    EXPECT_EQ(mTitbits.mCalls[0].rfind("AddTitbit((450, 200, ", 0), 0u) << "the marker at the door's middle";
    // Into the door, launched: no ground mark.
    MoveTo(KXGeoPoint2D(450, 200));
    EXPECT_EQ(Launched().size(), 1u);
    EXPECT_EQ(GroundMarks(), 0u);
}

TEST_F(GroupMoveTest, TheLiftFlagUsesTheStandingMoveBox) {
    auto* lift = levelmaptest::MakeSector<VLSectorLift>(
        VLsectorTypeLift | VLsectorTypeWalkable | VLsectorTypeMotion | VLsectorTypeLayerGeometry,
        {{500, 500}, {700, 500}, {700, 700}, {500, 700}});
    lift->musLayer = 0;
    // The lift goes in before Finalize, like the walls. It spans 500 to 700 both ways, so (300,
    // 300) lies outside it and (600, 600) in its middle.
    Engine().mFastFindGrid.AddSector(lift, 0, true);
    Finalize();
    const auto pcs = Group({{100, 100}});
    // The move box kept for the map lies 10 to the right of the standing box.
    pcs[0]->mpSprite->mboxMoveMap = KXGeoBoundingBox2D(106, 98, 114, 102);
    Message(5, nullptr, 0);
    MoveTo(KXGeoPoint2D(300, 300), true);
    // Outside the lift the box kept for the map decides, and its 10 pixels to the right show up in
    // the result: 300 becomes 310. On the lift the standing box is used, and the character goes
    // exactly to the target.
    EXPECT_EQ(RecordedDestination(pcs[0]), KXGeoPoint2D(310, 300));
    Message(5, nullptr, 0);
    MoveTo(KXGeoPoint2D(600, 600), true);
    EXPECT_EQ(RecordedDestination(pcs[0]), KXGeoPoint2D(600, 600));
}

TEST_F(GroupMoveTest, RecordingGivesEachCharacterOneQuickActionAndEndsTheRecordingOnce) {
    Finalize();
    const auto pcs = Group({{100, 100}, {160, 100}});
    Message(5, nullptr, 2);
    Received();
    MoveTo(KXGeoPoint2D(300, 300), true, 10);
    for (const InputPC* pc : pcs) {
        ASSERT_EQ(pc->mvecStored.size(), 1u);
        const auto& stored = pc->mvecStored[0];
        // The slot is the one given with message 5, and the animation checked below is the one
        // passed to MoveTo.
        EXPECT_EQ(stored.muwSlot, 2u);
        EXPECT_NE(stored.mulMarker, 0xFFFFFFFFu);
        // A quick action has two parts: the main one starts with the movement, and the second
        // holds command 81, which ends a launched move.
        ASSERT_NE(stored.mpMain, nullptr);
        ASSERT_NE(stored.mpSecond, nullptr);
        const auto& move = dynamic_cast<const VLSequenceElementMovement&>(*stored.mpMain->mlistElements[0]);
        EXPECT_EQ(move.meCommand, 21u);
        EXPECT_EQ(move.meAnimation, 10u);
        EXPECT_EQ(stored.mpSecond->mlistElements[0]->GetCommand(), 81u);
    }
    // One marker for each character, while the loop below finds just one message 6 for the whole
    // group.
    EXPECT_EQ(mTitbits.Count("AddTitbit"), 2u);
    EXPECT_NE(mTitbits.mCalls[0].find(", 1, ptr, false, "), std::string::npos) << mTitbits.mCalls[0];
    EXPECT_TRUE(Launched().empty());
    EXPECT_EQ(GroundMarks(), 0u);
    size_t ends = 0;
    for (const std::string& message : PCMessages()) ends += message.rfind("P6:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(ends, 1u);
    EXPECT_FALSE(mBusUnderTest.IsRecordingQuickAction());
}

TEST_F(GroupMoveTest, ABoxWithoutAPlaceSaysLine14WhileTheOthersMove) {
    // A pen of walls 60 across around the target: a box 100 tall cannot sit in it.
    Wall(KXGeoPoint2D(170, 270), KXGeoPoint2D(230, 270));
    Wall(KXGeoPoint2D(230, 270), KXGeoPoint2D(230, 330));
    Wall(KXGeoPoint2D(230, 330), KXGeoPoint2D(170, 330));
    Wall(KXGeoPoint2D(170, 330), KXGeoPoint2D(170, 270));
    Finalize();
    const auto pcs = Group({{100, 300}, {100, 280}, {300, 300}});
    // The box is 8 wide and 100 tall around the character's own place. The pen is 60 high, so no
    // push can make it fit.
    pcs[1]->mpSprite->mboxMoveMap = KXGeoBoundingBox2D(96, 230, 104, 330);
    MoveTo(KXGeoPoint2D(200, 300));
    ASSERT_EQ(pcs[1]->mvecSpoken.size(), 1u);
    EXPECT_EQ(pcs[1]->mvecSpoken[0].muwLine, 14u);
    EXPECT_EQ(DestinationOf(pcs[1]).x, -1.0f) << "it stays";
    // The other two go on as if nothing had happened: places 23 from the target lie between 177
    // and 223 across and so within the walls.
    for (const InputPC* pc : {pcs[0], pcs[2]}) {
        const KXGeoPoint2D at = DestinationOf(pc);
        EXPECT_NEAR(KXGeoVector2D(at.x - 200.0f, at.y - 300.0f).Norm(1.0f), 23.0f, 1e-3f) << mmapNames.at(pc);
    }
}

TEST_F(GroupMoveTest, ClickingAJumpZoneWithoutTheJumpGoesToItsTarget) {
    VLSectorJump* zone = MakeJumpZones().mpWestZone;
    Finalize();
    // The character is given no jump, so the zone cannot be crossed and stands for the sector it
    // leads to.
    const auto pcs = Group({{100, 100}});
    Engine().UpdateMouseLocation(KXGeoPoint2D(200, 300));
    ASSERT_EQ(Engine().mpMouseSector, zone);
    // Recorded: the move aims at the zone's target, and no marker is made.
    Message(5, nullptr, 0);
    Engine().PerformGroupMove(KXGeoPoint2D(200, 300), true, VLanimation(6), true);
    ASSERT_EQ(pcs[0]->mvecStored.size(), 1u);
    EXPECT_EQ(pcs[0]->mvecStored[0].mulMarker, 0xFFFFFFFFu) << "names no marker";
    const auto& move = dynamic_cast<const VLSequenceElementMovement&>(*pcs[0]->mvecStored[0].mpMain->mlistElements[0]);
    // The goal is the sector on the far side, not the one under the mouse.
    EXPECT_EQ(move.mpSector, mpEast);
    EXPECT_EQ(mTitbits.Count("AddTitbit"), 0u);
}

TEST_F(GroupMoveTest, AJumperJumpsOverTheZonesNearestLine) {
    const JumpZones zones = MakeJumpZones();
    VLSectorJump* zone = zones.mpWestZone;
    VLLineJump* line = zones.mpWestLine;
    VLLineJump* opposite = zones.mpEastLine;
    Finalize();
    const auto pcs = Group({{100, 300}});
    // This bit gives the character the jump. It must be set before IsJumpable is asked, as
    // clearing it at the end of the test makes the same call return null.
    pcs[0]->mulContextualActions = 1u << 22;
    ASSERT_EQ(Engine().IsJumpable(zone, KXGeoPoint2D(600, 300)), line);
    MoveTo(KXGeoPoint2D(200, 300));
    ASSERT_EQ(Engine().mpMouseSector, zone);
    ASSERT_EQ(Launched().size(), 1u);
    const VLSequence& sequence = *Manager().mlistSequences[0];
    const int32_t count = sequence.mlistElements.GetSize();
    // The checks below count back from the end, so two elements must exist; whatever walk leads to
    // the line comes before them.
    ASSERT_GE(count, 2);
    const auto& jump = dynamic_cast<const VLSequenceElementGeneric&>(*sequence.mlistElements[count - 2]);
    EXPECT_EQ(jump.GetCommand(), 83u);
    EXPECT_EQ(jump.GetPropertyAsLine(VLfield(23)), line);
    EXPECT_EQ(jump.GetPropertyAsLine(VLfield(24)), opposite);
    const auto& landing = dynamic_cast<const VLSequenceElementMovement&>(*sequence.mlistElements[count - 1]);
    EXPECT_EQ(landing.GetCommand(), 20u);
    EXPECT_EQ(landing.mptTarget, KXGeoPoint2D(200, 300));
    // The landing waits for the jump because it stands one level later in the sequence.
    EXPECT_EQ(landing.GetLevel(), jump.GetLevel() + 1);
    // Without the jump the zone's target is the goal.
    pcs[0]->mulContextualActions = 0;
    EXPECT_EQ(Engine().IsJumpable(zone, KXGeoPoint2D(600, 300)), nullptr);
}

// Orientation --------------------------------------------------------------------------------------

class OrientationTest : public GroupMoveTest {
protected:
    void SetUp() override {
        GroupMoveTest::SetUp();
        Finalize();
        // The map is finalized here already, so these tests only place characters and the mouse.
        // East of the character is direction 4; further on, straight down the map is 8 and the
        // side away from the mouse is 12.
        mpA = Group({{100, 100}})[0];
        // The mouse rests east of the character.
        MouseAt(KXGeoPoint2D(200, 100));
        // Set last: one still frame is the least that lets a character turn, and the tests then
        // keep the mouse at rest.
        mBusUnderTest.mulStillFrames = 1;
    }
    // Writes the choice straight into the bus, so no message is needed to choose an action.
    void Choose(uint32_t action) { mBusUnderTest.muwChosenAction = static_cast<uint16_t>(action); }
    VLSpriteInterface& Sprite() { return *mpA->mpSprite; }

    InputPC* mpA = nullptr;
};

TEST_F(OrientationTest, AMovingMouseTurnsNobodyAndTheFirstStillFrameStartsTheTurn) {
    Choose(10);
    mBusUnderTest.mulStillFrames = 0;
    Engine().PerformOrientation();
    // The target direction is where the character wants to look and the direction is where it
    // looks now; both must stay untouched while the mouse moves.
    EXPECT_EQ(Sprite().musTargetDirection, 0u);
    EXPECT_EQ(Sprite().musDirection, 0u);
    mBusUnderTest.mulStillFrames = 1;
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 4u);
    EXPECT_EQ(Sprite().musDirection, 1u) << "one step a frame";
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musDirection, 2u);
    // The mouse on the character leaves its facing.
    MouseAt(KXGeoPoint2D(100, 100));
    // Set to the present direction, so that any change must come from the mouse. On the character
    // itself the mouse gives no direction to turn to.
    Sprite().musTargetDirection = 2;
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 2u);
    EXPECT_EQ(Sprite().musDirection, 2u);
}

TEST_F(OrientationTest, WhileRecordingOrWithAnotherActionNobodyTurns) {
    Choose(10);
    Message(5, nullptr, 0);
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 0u);
    // Ends the recording, so that only the chosen action can hold the turn back in the next check.
    Message(6, nullptr);
    Choose(9);
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 0u);
    // Begging turns a standing character only.
    Choose(18);
    // The same action is tried in two postures with nothing else changed, so the posture alone
    // decides.
    mpA->mpSprite->mulPosture = VLposture(10);
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 0u);
    mpA->mpSprite->mulPosture = VLposture(1);
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 4u);
}

TEST_F(OrientationTest, AHelperFacesAwayFromTheMouseWithoutTurning) {
    Choose(10);
    mpA->mpSprite->mulPosture = VLposture(15);
    Engine().PerformOrientation();
    // The mouse is at 4, and the opposite is 4 + 8 = 12. Only the target changes; the direction
    // takes no step, unlike for a standing character.
    EXPECT_EQ(Sprite().musTargetDirection, 12u);
    EXPECT_EQ(Sprite().musDirection, 0u);
    mpA->mpSprite->mulPosture = VLposture(14);
    // Reset because the helper's 12 would otherwise still be there and hide whether this posture
    // sets anything.
    Sprite().musTargetDirection = 0;
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 0u) << "the one climbing does not turn";
}

TEST_F(OrientationTest, AnArcherTurnsAndAimsOnlyWithHisBowDrawnAndNoShotPending) {
    Choose(1);
    VLOrder aiming;
    aiming.meAnimation = VLanimation(89);
    mpA->mpCurrentOrder = &aiming;
    struct Case {
        uint32_t state;
        bool pending;
        bool turns;
    };
    // State 5 appears with and without a pending shot, which shows that the shot alone blocks the
    // turn; state 0 blocks it even with nothing pending.
    const Case cases[] = {{4, false, true}, {0, false, false}, {5, true, false}, {5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.pending ? " pending" : ""));
        // Direction and aims are reset in each round, so that a turn from the round before cannot
        // pass for a new one.
        Sprite().musTargetDirection = 0;
        Sprite().musDirection = 0;
        mpA->mvecAims.clear();
        mpA->SetActionState(VLactionState(c.state));
        mpA->mbPendingShots = c.pending;
        Engine().PerformOrientation();
        EXPECT_EQ(Sprite().musTargetDirection, c.turns ? 4u : 0u);
        EXPECT_EQ(mpA->mvecAims.size(), c.turns ? 1u : 0u);
    }
    // A human target is aimed at at its belt.
    auto* soldier = Shown(Make<InputSoldier>());
    // The last case left state 5 and no pending shot, so the archer is still allowed to aim here.
    soldier->Answer(4);
    soldier->mBelt = KXGeoPoint3D(100, 200, 30);
    mpA->mvecAims.clear();
    Sprite().musTargetDirection = 0;
    Sprite().musDirection = 0;
    Engine().PerformOrientation();
    // The height of 30 can come only from the belt. So does the direction: the belt lies 100 below
    // the archer, while the mouse was last put to the east.
    ASSERT_EQ(mpA->mvecAims.size(), 1u);
    EXPECT_EQ(mpA->mvecAims[0].z, 30.0f);
    EXPECT_EQ(Sprite().musTargetDirection, 8u) << "straight down the map";
    // The order is a local variable, so the character must not keep pointing to it when the
    // fixture is taken down.
    mpA->mpCurrentOrder = nullptr;
}

TEST_F(OrientationTest, ThrowersFaceTheTargetUnlessTheyThrowAlready) {
    Choose(5);
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 4u);
    VLOrder throwing;
    throwing.meAnimation = VLanimation(168);
    mpA->mpCurrentOrder = &throwing;
    // The mouse goes below the character, to direction 8. While the throw runs the target stays at
    // 4, and once the order is gone the next call takes up the new place.
    MouseAt(KXGeoPoint2D(100, 200));
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 4u);
    mpA->mpCurrentOrder = nullptr;
    Engine().PerformOrientation();
    EXPECT_EQ(Sprite().musTargetDirection, 8u);
}

}  // namespace
