// Line crossing: the lines of one step applied in order (elevation lines in chain order, twins
// reported, grazing lines left), patch lines switching patches for playable characters, zone
// lines, material lines; standing and carried actors trigger nothing.
#include <gtest/gtest.h>

#include <memory>

#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLinePatch.h"
#include "orrinvale/levelmap/VLLineScript.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using actortest::ActorTest;

// A soldier that counts the roll updates of the crossing check.
struct RollingSoldier : zrtest::TestSoldier {
    // The override counts and nothing more: the base method is not called, so a test sees how
    // often the roll was asked for but no lean is worked out.
    void UpdateRoll() override { ++mulRollUpdates; }
    uint32_t mulRollUpdates = 0;
};

// Lines are built by Bond or Edge, handed to the grid, and take part once the test has called
// Finalize; Step then moves an actor over them. Expected results are read from the sprite
// (obstacle, ground material) or from the patch or zone the line points to.
class LineCrossingTest : public ActorTest {
protected:
    // The base set-up comes first because Grid() reaches into the engine. The default ground is 3
    // and the floors are 0, so a ground read from the level can be told from one read from a
    // floor.
    void SetUp() override {
        ActorTest::SetUp();
        Grid().SetLayerCount(1);
        Grid().SetDefaultMaterial(3);
        for (auto* floor : {&mFloorA, &mFloorB, &mFloorC}) {
            floor->mulMaterial = 0;
        }
    }
    VLFastFindGrid& Grid() { return Engine().mFastFindGrid; }

    // A vertical elevation line at x between two floors, registered on layer 0.
    VLElevationLine* Bond(float x, VLSightObstacle* a, VLSightObstacle* b, bool reversed = false) {
        // The test keeps no ownership of the line after AddLine. The order of the two areas does
        // not say which side they lie on: Bond(200, A, B) has its first area on the left in one
        // test, Bond(220, C, B) has it on the right in another.
        auto* line = new VLElevationLine();
        // A reversed line runs from (x, 400) to (x, 0). It covers the same ground as the plain one
        // with its end points exchanged, which is how the twin test makes two bonds that differ in
        // direction alone.
        line->SetFirstPoint(KXGeoPoint2D(x, reversed ? 400.0f : 0.0f));
        line->SetSecondPoint(KXGeoPoint2D(x, reversed ? 0.0f : 400.0f));
        line->mpAreaA = a;
        line->mpAreaB = b;
        Grid().AddLine(line, 0, true);
        return line;
    }
    // A vertical line of the kind at x.
    template <typename Line = VLLine>
    Line* Edge(float x, VLlineType type) {
        auto* line = new Line();
        // The kind is added to the bits the constructor of Line has set, not put in their place.
        // The caller fills in what the line points to (mpPatch, mpZone or mpOwner) on the returned
        // pointer.
        line->meType |= type | VLlineTypeCrossing;
        line->SetFirstPoint(KXGeoPoint2D(x, 0.0f));
        line->SetSecondPoint(KXGeoPoint2D(x, 400.0f));
        Grid().AddLine(line, 0, true);
        return line;
    }

    // One step of the actor from `from` to `to`, then its crossing check.
    static void Step(VLElementActor& actor, const KXGeoPoint2D& from, const KXGeoPoint2D& to) {
        VLSpriteInterface& sprite = *actor.mpSprite;
        // A step is the pair of old point (mpointAuxiliaryB) and new point (mpointMap). Both are
        // written here, so a step need not start where the last one ended. The map point is the
        // one marked valid, and the other positions are brought up to date before the check runs.
        sprite.mpointAuxiliaryB = from;
        sprite.mpointMap = to;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
        actor.CheckForLineCrossing();
    }

    // The bonds and sprites hold plain pointers to these floors, so they are members and outlive
    // the body of each test.
    VLSightObstacle mFloorA{VLsightObstacleTypeFloor};
    VLSightObstacle mFloorB{VLsightObstacleTypeFloor};
    VLSightObstacle mFloorC{VLsightObstacleTypeFloor};
};

// The end point of a step counts as crossed and its start point does not. 190 to 200 changes A to
// B, and 200 to 210 changes nothing, so a walk that pauses on the line still crosses it once.
TEST_F(LineCrossingTest, AStepEndingOnABondCrossesItAndTheNextStepFromItDoesNot) {
    Bond(200.0f, &mFloorA, &mFloorB);
    Grid().Finalize();
    auto* soldier = MakeActor<RollingSoldier>(KXGeoPoint2D(190.0f, 100.0f));
    soldier->mpSprite->SetObstacle(&mFloorA);
    zrtest::ReportLog reports;
    Step(*soldier, {190.0f, 100.0f}, {200.0f, 100.0f});
    EXPECT_EQ(soldier->mpSprite->mpObstacle, &mFloorB);
    EXPECT_EQ(soldier->mulRollUpdates, 1u) << "a human leans with the new floor";
    Step(*soldier, {200.0f, 100.0f}, {210.0f, 100.0f});
    EXPECT_EQ(soldier->mpSprite->mpObstacle, &mFloorB) << "grazing: not crossed back";
    // Standing on the line, or standing still: nothing.
    Step(*soldier, {200.0f, 100.0f}, {200.0f, 100.0f});
    EXPECT_EQ(soldier->mpSprite->mpObstacle, &mFloorB);
    // A body carried by a playable character: its carrier crosses for it.
    auto* carrier = MakeActor<zrtest::TestPC>();
    soldier->mpCarrier = carrier;
    Step(*soldier, {210.0f, 100.0f}, {190.0f, 100.0f});
    EXPECT_EQ(soldier->mpSprite->mpObstacle, &mFloorB);
    // The same step is repeated without a carrier and now changes B back to A, which shows that
    // being carried was what held the crossing back.
    soldier->mpCarrier = nullptr;
    Step(*soldier, {210.0f, 100.0f}, {190.0f, 100.0f});
    EXPECT_EQ(soldier->mpSprite->mpObstacle, &mFloorA);
    EXPECT_TRUE(reports.Messages().empty());
}

TEST_F(LineCrossingTest, BondsListedInReverseAreCrossedInChainOrder) {
    // Registered far one first: the grid lists them C|B then B|A.
    Bond(220.0f, &mFloorC, &mFloorB);
    // Rightwards from A the bonds must be taken as 200 (A to B), then 220 (B to C). In listed
    // order C|B would come first, while the actor is still on A, which that bond does not join.
    // Leftwards the listed order is already the right one.
    Bond(200.0f, &mFloorB, &mFloorA);
    Grid().Finalize();
    auto* actor = MakeActor(KXGeoPoint2D(190.0f, 100.0f));
    actor->mpSprite->SetObstacle(&mFloorA);
    zrtest::ReportLog reports;
    Step(*actor, {190.0f, 100.0f}, {230.0f, 100.0f});
    EXPECT_EQ(actor->mpSprite->mpObstacle, &mFloorC);
    EXPECT_TRUE(reports.Messages().empty()) << "no illegal bond crossing";
    Step(*actor, {230.0f, 100.0f}, {190.0f, 100.0f});
    EXPECT_EQ(actor->mpSprite->mpObstacle, &mFloorA);
}

// The two bonds join the same floors at the same place. The actor must end on B as with a single
// bond, and the pair must give one report, not one for each line.
TEST_F(LineCrossingTest, TwinBondsAreReportedOnceAndCrossedOnce) {
    Bond(200.0f, &mFloorA, &mFloorB);
    Bond(200.0f, &mFloorA, &mFloorB, true);
    Grid().Finalize();
    auto* actor = MakeActor(KXGeoPoint2D(190.0f, 100.0f));
    actor->mpSprite->SetObstacle(&mFloorA);
    zrtest::ReportLog reports;
    Step(*actor, {190.0f, 100.0f}, {210.0f, 100.0f});
    EXPECT_EQ(actor->mpSprite->mpObstacle, &mFloorB);
    ASSERT_EQ(reports.Messages().size(), 1u);
    // The text names the twin added second, its first point before its second, so 400 stands
    // before 0.
    EXPECT_EQ(reports.Messages()[0], "Double bond : (200.000000,400.000000) - (200.000000,0.000000) !\n");
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "VLelementactor");
}

TEST_F(LineCrossingTest, APatchIsSwitchedOnByTheFirstCharacterInAndOffByTheLastOut) {
    // The patch is a local and the line in the grid keeps a pointer to it, so steps over the line
    // belong inside this test.
    VLPatch patch;
    patch.mbUsable = true;
    patch.mpTriggerArea = levelmaptest::MakeSector<VLSectorPatch>(VLsectorTypePatch,
                                                                  {{200, 0}, {400, 0}, {400, 400}, {200, 400}});
    Edge<VLLinePatch>(200.0f, VLlineTypePatch)->mpPatch = &patch;
    Grid().Finalize();
    auto* first = MakeActor<zrtest::TestPC>(KXGeoPoint2D(190.0f, 100.0f));
    auto* second = MakeActor<zrtest::TestPC>(KXGeoPoint2D(190.0f, 100.0f));
    auto* npc = MakeActor(KXGeoPoint2D(190.0f, 100.0f));
    Step(*npc, {190.0f, 100.0f}, {210.0f, 100.0f});
    EXPECT_FALSE(patch.mbOn) << "only playable characters switch patches";
    Step(*first, {190.0f, 100.0f}, {210.0f, 100.0f});
    EXPECT_TRUE(patch.mbOn);
    Step(*second, {190.0f, 100.0f}, {210.0f, 100.0f});
    EXPECT_TRUE(patch.mbOn);
    // Both playable characters are listed, and the one who walked in earlier is not in the list
    // twice. The patch goes off when this list runs empty, not at the first exit.
    EXPECT_EQ(patch.mlistOccupants.GetSize(), 2);
    Step(*first, {210.0f, 100.0f}, {190.0f, 100.0f});
    EXPECT_TRUE(patch.mbOn) << "one is still inside";
    Step(*second, {210.0f, 100.0f}, {190.0f, 100.0f});
    EXPECT_FALSE(patch.mbOn);
    // A patch that is not usable does not listen.
    patch.mbUsable = false;
    Step(*first, {190.0f, 100.0f}, {210.0f, 100.0f});
    EXPECT_FALSE(patch.mbOn);
    EXPECT_EQ(patch.mlistOccupants.GetSize(), 0);
}

TEST_F(LineCrossingTest, ZoneLinesTellTheZoneAndMaterialLinesChangeTheGround) {
    auto zone = std::make_unique<VLSectorScript>();
    levelmaptest::Shape(*zone, {{200, 0}, {400, 0}, {400, 400}, {200, 400}});
    // One side of the zone, x = 200, gets a line. Entering and leaving are therefore noticed there
    // and not at the zone's other three sides, which the steps keep clear of.
    Edge<VLLineScript>(200.0f, VLlineTypeScript)->mpZone = zone.get();
    auto marsh = std::unique_ptr<VLSectorMaterial>(
        levelmaptest::MakeSector<VLSectorMaterial>(VLsectorTypeMaterial, {{300, 0}, {400, 0}, {400, 400}, {300, 400}}));
    marsh->mulMaterial = 5;
    Edge(300.0f, VLlineTypeMaterial)->mpOwner = marsh.get();
    Grid().Finalize();
    auto* actor = MakeActor(KXGeoPoint2D(190.0f, 100.0f));
    Step(*actor, {190.0f, 100.0f}, {210.0f, 100.0f});
    EXPECT_TRUE(zone->IsOccupant(actor));
    Step(*actor, {210.0f, 100.0f}, {190.0f, 100.0f});
    EXPECT_FALSE(zone->IsOccupant(actor));
    // Two lines in one step, both applied.
    Step(*actor, {190.0f, 100.0f}, {310.0f, 100.0f});
    EXPECT_TRUE(zone->IsOccupant(actor));
    // The step from 190 to 310 passes x = 200 (zone) and x = 300 (marsh). Stopping after the first
    // line would leave the ground at 3 instead of 5.
    EXPECT_EQ(actor->mpSprite->mulMaterial, 5u);
    Step(*actor, {310.0f, 100.0f}, {290.0f, 100.0f});
    EXPECT_EQ(actor->mpSprite->mulMaterial, 3u) << "off the marsh: the level's default ground";
    // With an obstacle set, leaving the marsh takes the floor's material in place of the level's
    // default: 5 on the way in, then 1 and not 3 on the way out.
    actor->mpSprite->SetObstacle(&mFloorB);
    mFloorB.mulMaterial = 1;
    Step(*actor, {290.0f, 100.0f}, {310.0f, 100.0f});
    Step(*actor, {310.0f, 100.0f}, {290.0f, 100.0f});
    EXPECT_EQ(actor->mpSprite->mulMaterial, 1u) << "off the marsh onto a raised floor: the floor's";
}

}  // namespace
