// The view field's geometry: the cone set up for a call, the floor slices it reaches, the slice
// set-up of the raster and the radius of the cone on each floor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace {

using Area = VLShadowPolygon::VLprojectionArea;

class VLShadowPolygonGeometryTest : public levelmaptest::GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        MakeGrid(16, 16, 3);
    }
    // The renderer after the grid is complete, set up for a cone from the eye along +x.
    VLShadowPolygon& Cone(const KXGeoPoint3D& eye, uint16_t radius, uint32_t mode = 0,
                          KXGeoVector2D facing = KXGeoVector2D(1, 0), float zoom = 1.0f,
                          KXGeoBoundingBox2D view = KXGeoBoundingBox2D(0, 0, 1000, 700)) {
        mpRenderer = std::make_unique<VLShadowPolygon>(nullptr);
        mParameters.mulViewMode = mode;
        mParameters.mvFacing = facing;
        mParameters.musViewRadius = radius;
        mEye = eye;
        mpRenderer->InitializeDisplay(view, zoom, nullptr, mEye, mParameters);
        return *mpRenderer;
    }
    VLSightObstacle* Floor(float x0, float y0, float x1, float y1, float top, uint16_t layer) {
        levelrecords::SightObstacle record = levelmaptest::Block(x0, y0, x1, y1, 0, top);
        record.viewFieldFloor = true;
        return AddFloor(record, layer);
    }
    std::vector<VLSightObstacle*> SliceFloors() const {
        std::vector<VLSightObstacle*> floors;
        for (int32_t i = 0; i < mpRenderer->mlistProjectionAreas.GetSize(); ++i)
            floors.push_back(mpRenderer->mlistProjectionAreas[i]->mpObstacle);
        return floors;
    }

    std::unique_ptr<VLShadowPolygon> mpRenderer;
    VLviewParameters mParameters;
    KXGeoPoint3D mEye;
};

TEST_F(VLShadowPolygonGeometryTest, TheConeTurnsFromTheFacingAndIsSquashedByTheTilt) {
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Cone(KXGeoPoint3D(500, 500, 10), 400, 0, KXGeoVector2D(0, 0));
    EXPECT_EQ(renderer.mvFacing.x, 1.0f);
    EXPECT_EQ(renderer.mvFacing.y, 0.0f);
    EXPECT_NEAR(renderer.mvFirstEdge.x, std::cos(0.5f), 1e-6);
    EXPECT_NEAR(renderer.mvFirstEdge.y, -std::sin(0.5f) * MapYScale, 1e-6);
    EXPECT_NEAR(renderer.mvSecondEdge.y, std::sin(0.5f) * MapYScale, 1e-6);
    // floor(1 / (90 / 400)) = 4 inner rays, a fifth of the cone apart.
    ASSERT_EQ(renderer.mpolygonCone.Size(), 7u);
    EXPECT_EQ(renderer.mpolygonCone.Get(0), KXGeoPoint2D(500, 500));
    EXPECT_NEAR(renderer.mpolygonCone.Get(2).y, -std::sin(0.3f) * MapYScale, 1e-6);
    EXPECT_NEAR(renderer.mboxCone.GetBottomRight().x, 500 + 400 * std::cos(0.1f), 1e-3);
    EXPECT_EQ(renderer.mboxView, KXGeoBoundingBox2D(0, 0, 999, 699));

    VLShadowPolygon& blind = Cone(KXGeoPoint3D(500, 500, 10), 0);
    ASSERT_EQ(blind.mpolygonCone.Size(), 3u);
    EXPECT_EQ(blind.mboxCone, KXGeoBoundingBox2D(KXGeoPoint2D(500, 500)));
}

TEST_F(VLShadowPolygonGeometryTest, TheGroundSliceNeedsTheConeInViewAndWithinReach) {
    mpGrid->Finalize();
    Cone(KXGeoPoint3D(500, 500, 10), 400).GetProjectionAreas();
    ASSERT_EQ(SliceFloors(), std::vector<VLSightObstacle*>{nullptr});
    const Area* ground = mpRenderer->mlistProjectionAreas[0];
    EXPECT_EQ(mpRenderer->mboxUnion, ground->mboxScreen);
    EXPECT_EQ(ground->mboxView, ground->mboxScreen);  // the view starts at the map's corner
    EXPECT_NEAR(ground->mfDayRadius, std::sqrt(400.0f * 400.0f - 8.163265f * 100.0f), 1e-3);

    // The cone's box misses the view.
    Cone(KXGeoPoint3D(500, 500, 10), 400, 0, KXGeoVector2D(1, 0), 1.0f, KXGeoBoundingBox2D(0, 0, 300, 300))
        .GetProjectionAreas();
    EXPECT_TRUE(SliceFloors().empty());
    EXPECT_FALSE(mpRenderer->mboxUnion.IsSomewhere());
    // An eye higher than 0.35 R.
    Cone(KXGeoPoint3D(500, 500, 141), 400).GetProjectionAreas();
    EXPECT_TRUE(SliceFloors().empty());
}

TEST_F(VLShadowPolygonGeometryTest, FloorsFollowTheGroundByLayerKeepingTheGridsOrder) {
    VLSightObstacle* second = Floor(600, 480, 650, 520, 20, 2);
    VLSightObstacle* firstA = Floor(700, 480, 750, 520, 20, 1);
    VLSightObstacle* firstB = Floor(800, 470, 850, 530, 20, 1);
    Floor(600, 100, 650, 150, 20, 1);  // outside the wedge
    mpGrid->Finalize();
    Cone(KXGeoPoint3D(500, 500, 10), 400).GetProjectionAreas();
    EXPECT_EQ(SliceFloors(), (std::vector<VLSightObstacle*>{nullptr, firstA, firstB, second}));

    const Area* raised = mpRenderer->mlistProjectionAreas[3];
    EXPECT_EQ(raised->mpolygonCone.Get(0), KXGeoPoint2D(500, 480));  // the eye on the floor's plane
    EXPECT_TRUE(second->mboxScreen.IsInside(raised->mboxScreen));
    KXGeoBoundingBox2D all;
    for (int32_t i = 0; i < 4; ++i) all.Expand(mpRenderer->mlistProjectionAreas[i]->mboxScreen);
    EXPECT_EQ(mpRenderer->mboxUnion, all);
}

TEST_F(VLShadowPolygonGeometryTest, TheWedgeTestRejectsBoxesBeyondEitherEdge) {
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Cone(KXGeoPoint3D(500, 500, 10), 400);
    EXPECT_TRUE(renderer.IsBoxInsideField(KXGeoBoundingBox2D(600, 490, 620, 510)));
    EXPECT_TRUE(renderer.IsBoxInsideField(KXGeoBoundingBox2D(400, 400, 600, 600)));  // around the eye
    EXPECT_FALSE(renderer.IsBoxInsideField(KXGeoBoundingBox2D(600, 100, 650, 150)));  // beyond the first edge
    EXPECT_FALSE(renderer.IsBoxInsideField(KXGeoBoundingBox2D(600, 800, 650, 850)));  // beyond the second
}

TEST_F(VLShadowPolygonGeometryTest, ASliceSetsItsBoundsCountsAndEyeHeight) {
    VLSightObstacle* floor = Floor(600, 480, 650, 520, 20, 1);
    mpGrid->Finalize();
    VLShadowPolygon& renderer = Cone(KXGeoPoint3D(500, 500, 50), 400, 0, KXGeoVector2D(1, 0), 0.5f,
                                     KXGeoBoundingBox2D(100, 100, 1100, 800));
    Area ground;
    ground.mboxView = KXGeoBoundingBox2D(3.5f, 7.9f, 20.2f, 31);
    ASSERT_TRUE(renderer.ProjectObstacles(&ground));
    EXPECT_EQ(std::vector<int32_t>({renderer.mlFirstColumn, renderer.mlLastColumn, renderer.mlTopRow,
                                    renderer.mlBottomRow}),
              std::vector<int32_t>({4, 20, 8, 30}));
    EXPECT_EQ(renderer.msFirstCount, 1);
    EXPECT_EQ(renderer.mfEyeHeightOverFloor, 50.0f);
    EXPECT_EQ(renderer.mpCurrentArea, &ground);
    renderer.mpointEye.z = 0;  // an eye on the ground counts as above it
    ASSERT_TRUE(renderer.ProjectObstacles(&ground));
    EXPECT_TRUE(renderer.mbEyeAboveFloor);
    renderer.mpointEye.z = 50;

    Area raised;
    raised.mpObstacle = floor;
    raised.mboxView = KXGeoBoundingBox2D(2, 2, 10, 10);
    ASSERT_TRUE(renderer.ProjectObstacles(&raised));
    EXPECT_EQ(renderer.msSecondCount, 2);
    EXPECT_EQ(renderer.mfEyeHeightOverFloor, 30.0f);
    EXPECT_TRUE(renderer.mbEyeAboveFloor);

    // One odd pixel wide at zoom 0.5: nothing left.
    Area sliver;
    sliver.mboxView = KXGeoBoundingBox2D(3, 2, 3.9f, 10);
    EXPECT_FALSE(renderer.ProjectObstacles(&sliver));

    KXGeoPoint2D out;
    renderer.SetScreenCoords(out, KXGeoPoint2D(620, 500), &floor->mplaneTop);
    EXPECT_EQ(out, KXGeoPoint2D(520, 380));
    renderer.SetScreenCoords(out, KXGeoPoint2D(620, 500), nullptr);
    EXPECT_EQ(out, KXGeoPoint2D(520, 400));
}

TEST_F(VLShadowPolygonGeometryTest, TheRadiusOnAFloorFollowsTheFlattenedSphere) {
    VLSightObstacle* low = Floor(600, 480, 650, 520, 60, 1);
    VLSightObstacle* lower = Floor(800, 480, 850, 520, 42.5f, 1);
    VLSightObstacle* high = Floor(700, 480, 750, 520, 200, 1);
    mpGrid->Finalize();
    Area ground, onLow, onHigh, onLower;
    onLow.mpObstacle = low;
    onLower.mpObstacle = lower;
    onHigh.mpObstacle = high;
    struct Row {
        float eyeHeight;
        uint32_t mode;
        const Area* area;
        float radius;
        uint16_t viewRadius = 400;
    };
    // At 0.35 R of 450 the single precision formula leaves a sliver of the ground.
    const float sliver = std::sqrt(450.0f * 450.0f - 8.163265f * 157.5f * 157.5f);
    const Row rows[] = {
        {0, 0, &ground, 400},
        {157.5f, 0, &ground, sliver, 450},  // 0.35 R above the ground: a sliver
        {141, 0, &ground, 0},
        {200, 0, &onLow, 0},
        {200, 0, &onLower, 0, 450},  // a floor exactly 0.35 R below the eye gets nothing
        {199, 0, &onLow, std::sqrt(400.0f * 400.0f - 8.163265f * 139.0f * 139.0f)},
        {100, 0, &onHigh, std::sqrt(400.0f * 400.0f - 8.163265f * 100.0f * 100.0f)},  // seen from below
        {50, 3, &ground, 40},  // the second rule: 0.8 h
        {500, 3, &ground, 0},
        {100, 3, &onLow, 32},
        {100, 3, &onHigh, 0},  // a floor above the eye
    };
    for (const Row& row : rows) {
        VLShadowPolygon& renderer = Cone(KXGeoPoint3D(500, 500, row.eyeHeight), row.viewRadius, row.mode);
        EXPECT_NEAR(renderer.ComputeRadius(row.area), row.radius, 1e-2) << row.eyeHeight << " mode " << row.mode;
    }
    EXPECT_GT(sliver, 0.0f);
}

TEST_F(VLShadowPolygonGeometryTest, LightsBringTheNightRadiusTowardsFourHundred) {
    // A wall between the eye and the light at (660, 560), which only an actor's cone respects.
    levelmaptest::Human actor(4);
    struct Row {
        float x, y;
        bool bActor;
        float radius;
    };
    const Row rows[] = {
        {605, 500, false, 400},  // within 10 of the middle sample
        {605, 500, true, 400},
        {660, 500, false, 300},  // 60 away: half-way from 200
        {710, 500, false, 200},  // 110 away: no gain
        {800, 800, false, 200},  // outside the search box
        {660, 560, true, 200},   // behind the wall
        {660, 560, false, 0},    // the same light without an actor: counted
    };
    for (const Row& row : rows) {
        MakeGrid(16, 16, 3);
        AddObstacle(levelmaptest::Block(640, 520, 645, 600, 0, 100));
        auto* light = levelmaptest::MakeSector<VLSectorShadow>(
            VLsectorTypeShadow,
            {{row.x - 5, row.y - 5}, {row.x + 5, row.y - 5}, {row.x + 5, row.y + 5}, {row.x - 5, row.y + 5}});
        mpGrid->AddSector(light, 0, true);
        mpGrid->Finalize();
        light->Initialize();
        VLShadowPolygon& renderer = Cone(KXGeoPoint3D(500, 500, 0), 300);
        renderer.mpActor = row.bActor ? &actor : nullptr;
        Area ground;
        const float radius = renderer.ComputeNightRadius(200, &ground);
        if (row.radius == 0) {
            EXPECT_GT(radius, 200.0f) << row.x << ", " << row.y;
        } else {
            EXPECT_NEAR(radius, row.radius, 0.5f) << row.x << ", " << row.y << (row.bActor ? " actor" : "");
        }
    }
}

}  // namespace
