// The view field's shadows: which obstacles cast them and from which faces, their silhouettes,
// the wedge tests, the projection of relative-height points, the passes of a slice; then whole
// cones with obstacles over a uniform map at every zoom and format, and a seeded sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "tests/support/ViewFieldEngineDouble.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

using Corner = VLShadowPolygon::VLboundaryIndex;
using Visible = VLShadowPolygon::VLvisibleObstacle;
using Area = VLShadowPolygon::VLprojectionArea;

// Corners written as in the outlines: "t3" the top of point 3, "b0" the bottom of point 0.
std::string Written(const KXList<Corner>& outline) {
    std::string text;
    for (int32_t i = 0; i < outline.GetSize(); ++i) {
        if (!text.empty()) text += ' ';
        text += (outline[i].mbTop ? "t" : "b") + std::to_string(outline[i].muwPoint);
    }
    return text;
}

class VLShadowPolygonShadowTest : public levelmaptest::GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        MakeGrid(16, 16, 3);
    }
    VLShadowPolygon& Cone(const KXGeoPoint3D& eye, KXGeoVector2D facing = KXGeoVector2D(1, 0), float halfAngle = 0.5f,
                          uint16_t radius = 400) {
        mpRenderer = std::make_unique<VLShadowPolygon>(nullptr);
        mParameters.mvFacing = facing;
        mParameters.mfHalfAngle = halfAngle;
        mParameters.musViewRadius = radius;
        mEye = eye;
        mpRenderer->InitializeDisplay(KXGeoBoundingBox2D(0, 0, 1000, 700), 1.0f, nullptr, mEye, mParameters);
        return *mpRenderer;
    }
    // The visible obstacles with their outlines, as the pipeline makes them.
    VLShadowPolygon& Casters(const KXGeoPoint3D& eye, KXGeoVector2D facing = KXGeoVector2D(1, 0)) {
        VLShadowPolygon& renderer = Cone(eye, facing);
        renderer.GetObstacles();
        renderer.BuildBoundaries();
        return renderer;
    }
    std::vector<std::string> Outlines(const Visible* visible) const {
        std::vector<std::string> outlines;
        for (int32_t i = 0; i < visible->mlistBoundaries.GetSize(); ++i)
            outlines.push_back(Written(*visible->mlistBoundaries[i]));
        return outlines;
    }

    std::unique_ptr<VLShadowPolygon> mpRenderer;
    VLviewParameters mParameters;
    KXGeoPoint3D mEye;
    std::unique_ptr<Area> mArea;
};

// The square (100, 100) to (120, 120), its corners clockwise on the screen from the top left.
levelrecords::SightObstacle Square(float bottom, float top) { return levelmaptest::Block(100, 100, 120, 120, bottom, top); }

TEST_F(VLShadowPolygonShadowTest, FaceFlagsAndOutlinesFollowTheEye) {
    VLSightObstacle* resting = AddObstacle(Square(0, 30));
    // An L: a notch cut out of its lower right.
    VLSightObstacle* ell = AddObstacle(
        levelmaptest::Prism({{300, 100}, {340, 100}, {340, 110}, {310, 110}, {310, 140}, {300, 140}}, 0, 30));
    VLSightObstacle* lifted = AddObstacle(levelmaptest::Block(500, 100, 520, 120, 20, 30));
    mpGrid->Finalize();

    const struct {
        const char* name;
        VLSightObstacle* obstacle;
        KXGeoPoint3D eye;
        KXGeoVector2D facing;
        bool bAboveTop, bBelowBottom, bAboveBottom, bBelowTopHead;
        std::vector<std::string> outlines;
    } rows[] = {
        // Level with the sides: the one wall facing the eye, the closing edge from point 3 to 0.
        {"level", resting, {50, 110, 15}, {1, 0}, false, false, true, true, {"t0 t3 b3 b0"}},
        // The run of the closing edge and edge 1 joined across point 0, the apart run's halves
        // around the closing edge's outline.
        {"across point 0", resting, {50, 50, 15}, {1, 1}, false, false, true, true,
         {"t1 t0 t0 t3 b3 b0 b0 b1"}},
        {"inside the footprint", resting, {110, 110, 15}, {1, 0}, false, false, true, true, {}},
        {"below the ground", resting, {50, 110, -5}, {1, 0}, false, false, true, true, {"t0 t3 b3 b0"}},
        // Above the top: the far walls by their tops, the near ones by their bottoms, at the back.
        {"above the top", resting, {50, 110, 100}, {1, 0}, true, false, true, false, {"t0 t1 t2 t3 b3 b0"}},
        {"head over the top", resting, {50, 110, 69}, {1, 0}, true, false, true, true, {"t0 t1 t2 t3 b3 b0"}},
        // Concave, level with its sides: the two walls of the notch facing the eye apart.
        {"concave", ell, {305, 150, 15}, {0, -1}, false, false, true, true, {"t3 t2 b2 b3", "t5 t4 b4 b5"}},
        // Under the bottom: the kinds exchanged, each corner put at the front.
        {"under the bottom", lifted, {450, 110, 10}, {1, 0}, false, true, false, true, {"t0 t3 b3 b2 b1 b0"}},
        {"between its faces", lifted, {450, 110, 25}, {1, 0}, false, false, true, true, {"t0 t3 b3 b0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VLShadowPolygon& renderer = Casters(row.eye, row.facing);
        const Visible* found = nullptr;
        for (int32_t i = 0; i < renderer.mlistVisibleObstacles.GetSize(); ++i)
            if (renderer.mlistVisibleObstacles[i]->mpObstacle == row.obstacle) found = renderer.mlistVisibleObstacles[i];
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->mbAboveTop, row.bAboveTop);
        EXPECT_EQ(found->mbBelowBottom, row.bBelowBottom);
        EXPECT_EQ(found->mbAboveBottom, row.bAboveBottom);
        EXPECT_EQ(found->mbBelowTopHead, row.bBelowTopHead);
        EXPECT_EQ(Outlines(found), row.outlines);
    }
}

TEST_F(VLShadowPolygonShadowTest, SeeingBothFacesOutlinesTheWallsFacingAway) {
    // A slab whose top plane is tilted away from its stored order cannot be seen from above and
    // below at once in the flat world: build the flags by hand.
    VLSightObstacle* slab = AddObstacle(levelmaptest::Block(500, 100, 520, 120, 20, 30));
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Cone({450, 110, 25});
    auto* visible = new Visible();
    visible->mpObstacle = slab;
    visible->mbAboveTop = true;
    visible->mbBelowBottom = true;
    renderer.mlistVisibleObstacles.InsertLast(visible);
    renderer.BuildBoundaries();
    // Edges 1, 2 and 3 face away from the eye at (450, 110); the closing edge faces it.
    EXPECT_EQ(Outlines(visible), std::vector<std::string>{"b3 b2 b1 b0 t0 t1 t2 t3"});
}

TEST_F(VLShadowPolygonShadowTest, TheWedgeTestsAreTwoHalfPlanes) {
    VLSightObstacle* square = AddObstacle(Square(0, 30));
    mpGrid->Finalize();
    KXList<Corner> outline;
    for (uint16_t k = 0; k < 4; ++k) outline.InsertLast(Corner{k, true});

    // In front of the eye, and behind it however large.
    EXPECT_TRUE(Cone({50, 110, 15}).IsBoundaryInsideField(&square->mlistPoints, &outline));
    EXPECT_FALSE(Cone({200, 110, 15}).IsBoundaryInsideField(&square->mlistPoints, &outline));
    VLShadowPolygon& behind = Cone({200, 110, 15});
    auto* visible = new Visible();
    visible->mpObstacle = square;
    visible->mlistBoundaries.InsertLast(new KXList<Corner>(outline));
    behind.mlistVisibleObstacles.InsertLast(visible);
    behind.ClipBoundaries();
    EXPECT_EQ(visible->mlistBoundaries.GetSize(), 0);

    // A cone wider than half a turn: straight behind the eye fails both half-planes' tests though
    // it lies inside the cone; straight ahead passes.
    EXPECT_FALSE(Cone({150, 110, 15}, {1, 0}, 2.0f).IsBoundaryInsideField(&square->mlistPoints, &outline));
    EXPECT_FALSE(mpRenderer->IsBoxInsideField(square->mboxGround));
    EXPECT_TRUE(Cone({50, 110, 15}, {1, 0}, 2.0f).IsBoundaryInsideField(&square->mlistPoints, &outline));
    EXPECT_TRUE(mpRenderer->IsBoxInsideField(square->mboxGround));
}

TEST_F(VLShadowPolygonShadowTest, PointsProjectFromTheEyeOntoTheReferencePlane) {
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Cone({0, 0, 60});
    const KXGeoPoint2D untouched(-7, -7);
    const struct {
        const char* name;
        float e;
        KXGeoPoint3D p;
        bool bDown;
        uint32_t code;
        KXGeoPoint2D out;
    } rows[] = {
        {"on the plane", 60, {100, 10, 0}, true, VLShadowPolygon::kProjectionFinite, {100, 10}},
        {"below the floor looking down", 60, {100, 10, -5}, true, VLShadowPolygon::kProjectionFinite, {100, 10}},
        {"halfway down", 60, {100, 10, 30}, true, VLShadowPolygon::kProjectionFinite, {200, 20}},
        {"just within 10000", 60, {100, 0, 59.39f}, true, VLShadowPolygon::kProjectionFinite, {0, 0}},
        {"farther than 10000", 60, {100, 0, 59.45f}, true, VLShadowPolygon::kProjectionFar, {0, 0}},
        {"near the eye's height", 60, {100, 10, 59.6f}, true, VLShadowPolygon::kProjectionEyeLevel, untouched},
        {"above the eye", 60, {100, 10, 70}, true, VLShadowPolygon::kProjectionBeyond, {-600, -60}},
        {"above the plane looking up", -20, {100, 10, 5}, false, VLShadowPolygon::kProjectionFinite, {100, 10}},
        {"halfway up", -20, {100, 10, -10}, false, VLShadowPolygon::kProjectionFinite, {200, 20}},
        {"below the eye looking up", -20, {100, 10, -30}, false, VLShadowPolygon::kProjectionBeyond, {-200, -20}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        renderer.mfEyeHeightOverFloor = row.e;
        KXGeoPoint2D out = untouched;
        EXPECT_EQ(renderer.ProjectPoint(row.p, out, true, row.bDown), row.code);
        // (The two rows about the 10000 limit check the code only.)
        if (row.out != KXGeoPoint2D(0, 0)) {
            EXPECT_NEAR(out.x, row.out.x, 1e-3);
            EXPECT_NEAR(out.y, row.out.y, 1e-3);
        }
    }
}

TEST_F(VLShadowPolygonShadowTest, FarPointsLieTenThousandToTheSide) {
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Cone({100, 100, 60});
    Area area;
    area.mboxMap = KXGeoBoundingBox2D(50, 50, 400, 300);
    renderer.mpCurrentArea = &area;
    KXGeoPoint2D far;
    EXPECT_EQ(renderer.ProjectInfinitePoint(far, {200, 100}, {1, 0.5f}), VLShadowPolygon::kSideRight);
    EXPECT_EQ(far.x, 10100.0f);
    EXPECT_NEAR(far.y, 100 + 0.5f * 9900, 0.5f);
    EXPECT_EQ(renderer.ProjectInfinitePoint(far, {200, 100}, {-1, 0}), VLShadowPolygon::kSideLeft);
    EXPECT_EQ(far, KXGeoPoint2D(-9900, 100));
    // Straight up or down: 100 past the slice's box.
    EXPECT_EQ(renderer.ProjectInfinitePoint(far, {200, 100}, {0, -3}), VLShadowPolygon::kSideTop);
    EXPECT_EQ(far, KXGeoPoint2D(200, -50));
    EXPECT_EQ(renderer.ProjectInfinitePoint(far, {200, 100}, {0, 1}), VLShadowPolygon::kSideBottom);
    EXPECT_EQ(far, KXGeoPoint2D(200, 400));
    // The vector form goes by the dominant axis, ties to the top or bottom.
    EXPECT_EQ(renderer.InfiniteProjectionSide(KXGeoVector2D(-3, 2)), VLShadowPolygon::kSideLeft);
    EXPECT_EQ(renderer.InfiniteProjectionSide(KXGeoVector2D(2, 2)), VLShadowPolygon::kSideBottom);
    EXPECT_EQ(renderer.InfiniteProjectionSide(KXGeoVector2D(2, -2)), VLShadowPolygon::kSideTop);
}

// A slice over the view with one relative-height outline of the given points.
class ProjectedOutline : public VLShadowPolygonShadowTest {
protected:
    void Project(std::initializer_list<KXGeoPoint3D> points, bool bDown) {
        mpGrid->Finalize();
        VLShadowPolygon& renderer = Cone({100, 100, 60});
        mSlice.mboxMap = KXGeoBoundingBox2D(0, 0, 600, 400);
        mSlice.mboxView = KXGeoBoundingBox2D(0, 0, 600, 400);
        renderer.CleanUpSlice();
        renderer.mpCurrentArea = &mSlice;
        renderer.mlFirstColumn = 0;
        renderer.mlLastColumn = 600;
        renderer.mlTopRow = 0;
        renderer.mlBottomRow = 400;
        renderer.mfEyeHeightOverFloor = bDown ? 60.0f : -20.0f;
        mVisible.mlistOutlines.InsertLast(new KXList<KXGeoPoint3D>());
        for (const KXGeoPoint3D& p : points) mVisible.mlistOutlines[0]->InsertLast(p);
        mpRenderer->msFirstCount = 1;
        mpRenderer->msSecondCount = 1;
        if (bDown) {
            EXPECT_TRUE(renderer.ProjectObstacleDown(&mVisible, nullptr, false));
        } else {
            EXPECT_TRUE(renderer.ProjectObstacleUp(&mVisible, nullptr));
        }
    }
    size_t Items() const { return mpRenderer->mvectorAllIterators.size() + mpRenderer->mvectorEvents.size(); }

    Area mSlice;
    Visible mVisible;
};

TEST_F(ProjectedOutline, AnOutlineOfFarPointsOnlyEmitsNothing) {
    Project({{200, 90, 70}, {220, 90, 70}, {220, 110, 60.2f}}, true);
    EXPECT_EQ(Items(), 0u);
    EXPECT_EQ(mpRenderer->msFirstCount, 1);
}

TEST_F(ProjectedOutline, AnOutlineThatStartsAndEndsFarIsClosedFromItsLastExitToItsFirstEntry) {
    // A wall taller than the eye: its top goes beyond, its foot stays. The walk from the last
    // point (far) enters at the foot and leaves at the other top.
    Project({{200, 90, 70}, {200, 90, 0}, {200, 110, 0}, {200, 110, 70}}, true);
    // The entry and the exit (the foot is vertical, an edge of no columns); the closing joint runs
    // along the top side of the slice, above it, so it only changes the counts of the columns it
    // spans.
    ASSERT_EQ(mpRenderer->mvectorAllIterators.size(), 2u);
    for (const auto* edge : mpRenderer->mvectorAllIterators) EXPECT_EQ(edge->mulSecondCount, 0u);
    bool bAlongTop = false;
    for (const auto* event : mpRenderer->mvectorEvents)
        bAlongTop = bAlongTop || event->mulKind == VLShadowPolygon::kEventCounter;
    EXPECT_TRUE(bAlongTop || mpRenderer->msFirstCount != 1);
}

TEST_F(ProjectedOutline, UpwardProjectionsChangeTheSecondCount) {
    Project({{200, 90, 5}, {200, 90, -10}, {200, 110, -10}, {200, 110, 5}}, false);
    ASSERT_FALSE(mpRenderer->mvectorAllIterators.empty());
    for (const auto* edge : mpRenderer->mvectorAllIterators) EXPECT_EQ(edge->mulSecondCount, 1u);
}

TEST_F(VLShadowPolygonShadowTest, RelativeHeightsKeepTheEyesSideOfTheReference) {
    VLSightObstacle* square = AddObstacle(Square(0, 30));
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Casters({50, 110, 15});
    Visible* visible = renderer.mlistVisibleObstacles[0];
    ASSERT_EQ(Outlines(visible), std::vector<std::string>{"t0 t3 b3 b0"});
    const auto points = [&]() {
        std::vector<std::tuple<float, float, float>> list;
        const KXList<KXGeoPoint3D>& outline = *visible->mlistOutlines[visible->mlistOutlines.GetSize() - 1];
        for (int32_t i = 0; i < outline.GetSize(); ++i) list.emplace_back(outline[i].x, outline[i].y, outline[i].z);
        return list;
    };
    using P = std::tuple<float, float, float>;
    renderer.SetRelativeHeightGround(visible);
    EXPECT_EQ(points(), (std::vector<P>{{100, 100, 30}, {100, 120, 30}, {100, 120, 0}, {100, 100, 0}}));
    // Down to the head plane: the tops 10 below it are dropped; the bottoms' vertical edges cross
    // it... only where the top reaches it, so nothing is left.
    renderer.SetRelativeHeightGroundHeadDown(visible);
    EXPECT_TRUE(points().empty());
    // Up from the head plane: everything lies below it.
    renderer.SetRelativeHeightGroundHeadUp(visible);
    EXPECT_EQ(points(), (std::vector<P>{{100, 100, -10}, {100, 120, -10}, {100, 120, -40}, {100, 100, -40}}));
    // Over a floor 20 high: the top 10 above, the bottoms' vertical edges cut at their feet.
    KXGeoPlane3D floor(KXGeoPoint3D(0, 0, 20), KXGeoPoint3D(1, 0, 20), KXGeoPoint3D(0, 1, 20));
    floor.InitializeAll();
    renderer.SetRelativeHeightDown(visible, &floor);
    EXPECT_EQ(points(), (std::vector<P>{{100, 100, 10}, {100, 120, 10}, {100, 120, 0}, {100, 100, 0}}));
    // Up against a floor 10 high (head plane 50): all kept, heights from 50.
    KXGeoPlane3D low(KXGeoPoint3D(0, 0, 10), KXGeoPoint3D(1, 0, 10), KXGeoPoint3D(0, 1, 10));
    low.InitializeAll();
    renderer.SetRelativeHeightUp(visible, &low);
    EXPECT_EQ(points(), (std::vector<P>{{100, 100, -20}, {100, 120, -20}, {100, 120, -50}, {100, 100, -50}}));
    // The head pass's down form keeps the part above a floor 0 + 40 of a taller obstacle: a 60
    // high square gives tops at 20 and feet at 0.
    square->mlistPoints[0].fTop = 60;
    square->mlistPoints[3].fTop = 60;
    KXGeoPlane3D ground(KXGeoPoint3D(0, 0, 0), KXGeoPoint3D(1, 0, 0), KXGeoPoint3D(0, 1, 0));
    ground.InitializeAll();
    renderer.SetRelativeHeightDownHead(visible, &ground);
    EXPECT_EQ(points(), (std::vector<P>{{100, 100, 20}, {100, 120, 20}, {100, 120, 0}, {100, 100, 0}}));
}

TEST_F(VLShadowPolygonShadowTest, UsefulnessTestsLookForOneCornerReachingThePlane) {
    VLSightObstacle* square = AddObstacle(Square(10, 30));
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Cone({50, 110, 15});
    KXGeoPlane3D floor(KXGeoPoint3D(0, 0, 25), KXGeoPoint3D(1, 0, 25), KXGeoPoint3D(0, 1, 25));
    floor.InitializeAll();
    EXPECT_TRUE(renderer.IsUsefulForGround(square));
    EXPECT_TRUE(renderer.IsUsefulForDown(square, &floor));
    EXPECT_FALSE(renderer.IsUsefulForHeadDown(square, &floor));
    EXPECT_FALSE(renderer.IsUsefulForHeadGroundDown(square));
    EXPECT_TRUE(renderer.IsUsefulForUp(square, &floor));
    EXPECT_TRUE(renderer.IsUsefulForHeadGroundUp(square));
    square->mlistPoints[2].fBottom = 41;
    square->mlistPoints[2].fTop = 50;
    EXPECT_TRUE(renderer.IsUsefulForHeadGroundDown(square));
    for (int32_t k = 0; k < 4; ++k) square->mlistPoints[k].fBottom = 70;
    EXPECT_FALSE(renderer.IsUsefulForUp(square, &floor));
    EXPECT_FALSE(renderer.IsUsefulForHeadGroundUp(square));
    for (int32_t k = 0; k < 4; ++k) square->mlistPoints[k].fTop = -1;
    EXPECT_FALSE(renderer.IsUsefulForGround(square));
}

TEST_F(VLShadowPolygonShadowTest, CutObstaclesKeepThePartAboveThePlane) {
    // A wedge: its top falls from 30 at x = 100 to 10 at x = 120.
    AddObstacle(levelmaptest::Prism({{100, 100}, {120, 100}, {120, 120}, {100, 120}}, 0, 30));
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Casters({50, 110, 15});
    Visible* visible = renderer.mlistVisibleObstacles[0];
    visible->mpObstacle->mlistPoints[1].fTop = 10;
    visible->mpObstacle->mlistPoints[2].fTop = 10;
    KXGeoPlane3D plane(KXGeoPoint3D(0, 0, 20), KXGeoPoint3D(1, 0, 20), KXGeoPoint3D(0, 1, 20));
    plane.InitializeAll();
    renderer.CutObstacles(&plane, false);
    ASSERT_NE(visible->mpCutObstacle, nullptr);
    const KXList<VLObstaclePoint>& cut = visible->mpCutObstacle->mlistPoints;
    // Point 0 kept with its bottom raised, a crossing at x = 110, another on the way back, point 3.
    ASSERT_EQ(cut.GetSize(), 4);
    EXPECT_EQ(cut[0], (VLObstaclePoint{100, 100, 30, 20}));
    EXPECT_EQ(cut[1], (VLObstaclePoint{110, 100, 20, 20}));
    EXPECT_EQ(cut[2], (VLObstaclePoint{110, 120, 20, 20}));
    EXPECT_EQ(cut[3], (VLObstaclePoint{100, 120, 30, 20}));
    KXGeoPlane3D high(KXGeoPoint3D(0, 0, 90), KXGeoPoint3D(1, 0, 90), KXGeoPoint3D(0, 1, 90));
    high.InitializeAll();
    renderer.CutObstacles(&high, false);
    EXPECT_EQ(visible->mpCutObstacle, nullptr);
}

TEST_F(VLShadowPolygonShadowTest, PassesOfASlice) {
    AddObstacle(Square(0, 30));
    // Floating from 30 to 50, across the head plane of an eye 40 high.
    AddObstacle(levelmaptest::Block(150, 100, 170, 120, 30, 50));
    levelrecords::SightObstacle record = levelmaptest::Block(300, 100, 340, 140, 0, 20);
    record.viewFieldFloor = true;
    VLSightObstacle* floor = AddFloor(record, 1);
    mpGrid->Finalize();
    const auto slice = [&](float eyeHeight, VLSightObstacle* own) -> VLShadowPolygon& {
        VLShadowPolygon& renderer = Casters({50, 110, eyeHeight});
        mArea = std::make_unique<Area>();
        mArea->mpObstacle = own;
        mArea->mboxMap = KXGeoBoundingBox2D(0, 0, 600, 400);
        mArea->mboxView = KXGeoBoundingBox2D(0, 0, 600, 400);
        renderer.ClipBoundaries();
        renderer.CleanUpSlice();
        EXPECT_TRUE(renderer.ProjectObstacles(mArea.get()));
        return renderer;
    };
    const auto counts = [](const VLShadowPolygon& renderer) {
        int32_t first = 0, second = 0;
        for (const auto* edge : renderer.mvectorAllIterators) (edge->mulSecondCount != 0 ? second : first)++;
        return std::make_pair(first, second);
    };
    // With the eye exactly 40 over the ground, the head pass runs with e = 0 and the floating
    // block casts a second-count shadow; the square's floor pass gives first-count edges; e is
    // restored after each obstacle.
    VLShadowPolygon& level = slice(40, nullptr);
    EXPECT_EQ(level.mfEyeHeightOverFloor, 40.0f);
    EXPECT_GT(counts(level).first, 0);
    EXPECT_GT(counts(level).second, 0);
    // From 100, both passes look down.
    VLShadowPolygon& high = slice(100, nullptr);
    EXPECT_GT(counts(high).first, 0);
    EXPECT_GT(counts(high).second, 0);
    // At or below the ground: one upward pass, e lowered by 40 for the rest of the slice.
    VLShadowPolygon& low = slice(0, nullptr);
    EXPECT_EQ(low.mfEyeHeightOverFloor, -40.0f);
    EXPECT_EQ(counts(low).first, 0);
    EXPECT_GT(counts(low).second, 0);

    // On the raised floor's own slice: from above, the floor's own walls cast nothing there (the
    // square stands outside the cone's reach of it, behind the eye's line to it, so only the own
    // obstacle could); from below they do.
    const auto own = [&](float eyeHeight) {
        VLShadowPolygon& renderer = Cone({250, 120, eyeHeight});
        renderer.GetObstacles();
        for (int32_t i = renderer.mlistVisibleObstacles.GetSize() - 1; i >= 0; --i) {
            if (renderer.mlistVisibleObstacles[i]->mpObstacle == floor) continue;
            delete renderer.mlistVisibleObstacles[i];
            renderer.mlistVisibleObstacles.Delete(i);
        }
        renderer.BuildBoundaries();
        mArea = std::make_unique<Area>();
        mArea->mpObstacle = floor;
        mArea->mboxMap = KXGeoBoundingBox2D(0, 0, 600, 400);
        mArea->mboxView = KXGeoBoundingBox2D(0, 0, 600, 400);
        renderer.CleanUpSlice();
        EXPECT_TRUE(renderer.ProjectObstacles(mArea.get()));
        return renderer.mvectorAllIterators.size() + renderer.mvectorEvents.size();
    };
    EXPECT_EQ(own(30), 0u);
    EXPECT_GT(own(10), 0u);
}

}  // namespace
