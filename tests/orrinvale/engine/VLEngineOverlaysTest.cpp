// The records of the bad-path display: one per patrol path however often its legs are reported,
// and the four sides of a bad box.
#include <gtest/gtest.h>

#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ElementDoubles.h"
#include "zozorev/core/KXArrayAutoDelete.h"

namespace {

// The fixture adds nothing of its own. The tests call the engine's adders and then read
// mvecDisplayPolyLines directly.
class VLEngineOverlaysTest : public worldtest::WorldTest {};

TEST_F(VLEngineOverlaysTest, APathHasOneRecordWhoseReportedLegsTurnRed) {
    // The record keeps the address of this array as its source, so the same object has to be
    // passed to all three calls.
    KXArrayAutoDelete<VLWaypoint*> path;
    const int16_t points[][2] = {{10, 20}, {30, 40}, {50, 60}, {70, 80}};
    for (const auto& point : points) {
        auto* waypoint = new VLWaypoint;
        waypoint->msX = point[0];
        waypoint->msY = point[1];
        path.InsertLast(waypoint);
    }
    Engine().AddBadPathToDisplay(path, 1);
    Engine().AddBadPathToDisplay(path, 1);
    ASSERT_EQ(Engine().mvecDisplayPolyLines.size(), 1u);
    EXPECT_EQ(Engine().mulDisplayPolyLineAdded, 1u);
    const VLdisplayPolyLine& record = *Engine().mvecDisplayPolyLines[0];
    EXPECT_EQ(record.mpSource, &path);
    // Four waypoints make three legs, leg i running from point i to point i + 1. Leg 1 is
    // therefore (30, 40) to (50, 60).
    ASSERT_EQ(record.marraySegments.GetSize(), 3);
    EXPECT_EQ(record.marraySegments[1].GetFirstPoint(), KXGeoPoint2D(30, 40));
    EXPECT_EQ(record.marraySegments[1].GetSecondPoint(), KXGeoPoint2D(50, 60));
    EXPECT_EQ(record.marrayColours[0], VLEngine::kFineColour);
    EXPECT_EQ(record.marrayColours[1], VLEngine::kBadColour);
    Engine().AddBadPathToDisplay(path, 2);
    EXPECT_EQ(Engine().mvecDisplayPolyLines.size(), 1u);
    EXPECT_EQ(record.marrayColours[2], VLEngine::kBadColour);
    EXPECT_EQ(record.marrayColours[0], VLEngine::kFineColour);
}

TEST_F(VLEngineOverlaysTest, ABadBoxIsItsFourSidesInRed) {
    // A box leaves the source null, so two equal boxes stay two records, unlike a path reported
    // twice.
    Engine().AddBadBoxToDisplay(KXGeoBoundingBox2D(1, 2, 5, 7));
    Engine().AddBadBoxToDisplay(KXGeoBoundingBox2D(1, 2, 5, 7));
    ASSERT_EQ(Engine().mvecDisplayPolyLines.size(), 2u);
    const VLdisplayPolyLine& record = *Engine().mvecDisplayPolyLines[0];
    EXPECT_EQ(record.mpSource, nullptr);
    // The first corner is repeated at the end so that side i is corners[i] to corners[i + 1]. Side
    // 3 then closes the box from (5, 2) back to (1, 2).
    const KXGeoPoint2D corners[] = {{1, 2}, {1, 7}, {5, 7}, {5, 2}, {1, 2}};
    ASSERT_EQ(record.marraySegments.GetSize(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(record.marraySegments[i].GetFirstPoint(), corners[i]);
        EXPECT_EQ(record.marraySegments[i].GetSecondPoint(), corners[i + 1]);
        EXPECT_EQ(record.marrayColours[i], VLEngine::kBadColour);
    }
}

TEST_F(VLEngineOverlaysTest, TheEngineMakesTheHikingGuide) {
    ASSERT_NE(Engine().mpHikingGuide, nullptr);
    EXPECT_EQ(VLHikingGuide::mpInstance, Engine().mpHikingGuide.get());
    // There is no playable character yet. The box starts with recognisable values to show that a
    // false answer leaves it as it was.
    KXGeoBoundingBox2D box(1, 1, 2, 2);
    EXPECT_FALSE(Engine().GetFirstPCMoveBox(box));
    EXPECT_EQ(box, KXGeoBoundingBox2D(1, 1, 2, 2));
    // The first playable character's box answers, whatever comes after it.
    zrtest::TestPC* first = Make<zrtest::TestPC>();
    first->mpSprite->mboxMove = KXGeoBoundingBox2D(-4, -2, 4, 2);
    // This box encloses the first one, so merging the two or taking the latest would give (-9, -9)
    // to (9, 9) and fail the check below.
    Make<zrtest::TestPC>()->mpSprite->mboxMove = KXGeoBoundingBox2D(-9, -9, 9, 9);
    ASSERT_TRUE(Engine().GetFirstPCMoveBox(box));
    EXPECT_EQ(box, KXGeoBoundingBox2D(-4, -2, 4, 2));
}

}  // namespace
