// The view field drawn whole: cones over a uniform map at every zoom, look and format, raised
// floors seen from above and below, masks, the tint left by the last caller, the view sphere, and
// golden pictures of a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "tests/support/ViewFieldEngineDouble.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// The map view's part of the screen, where the cones are drawn.
constexpr uint16_t kViewWidth = 160;
// At zoom 0.5 this view covers 320 by 128 map pixels, at zoom 2 just 80 by 32, so the constants
// here also decide how far a cone reaches before the view cuts it.
constexpr uint16_t kViewHeight = 64;
constexpr uint16_t kScreenHeight = kViewHeight + 80;
// Both greys hold red 16 of 31, so one threshold on the red channel serves the two pixel formats.
constexpr uint16_t kGrey565 = 0x8410;
constexpr uint16_t kGrey555 = 0x4210;
// Stands for "not drawn". Its red is 0 in both formats, while white over the grey map gives red 16
// or more, so a tinted pixel there cannot be mistaken for it.
constexpr uint16_t kMarker = 0x0001;

// Shared fixture for the drawing tests. The order matters: OpenScreen, then obstacles, floors and
// masks, then Renderer, which closes the grid, then Draw, then Pixels. Tests tell drawn from
// untouched pixels by the kMarker fill of the target.
class ViewFieldDrawing : public levelmaptest::GeometryTest {
protected:
    // Returns void because ASSERT_TRUE needs it, so what it makes goes into members. Mode 15 has
    // to be forced before the screen opens; with any other value the manager's own choice stands
    // and is read as 565.
    void OpenScreen(uint16_t mode) {
        mpManager = std::make_unique<KXDrawManager>(false);
        if (mode == 15) mpManager->SetForcedPixelMode(15);
        ASSERT_TRUE(mpManager->OpenScreen(kViewWidth, kScreenHeight, 0));
        mulMode = mode;
        // Large enough for the widest view that the sweep below takes: corner (200, 150) plus 320
        // by 128 at zoom 0.5 ends at (520, 278).
        mEngine.mulBackgroundSurface = mpManager->CreateSurface(640, 320, 0, false);
        Fill(mEngine.mulBackgroundSurface, mode == 15 ? kGrey555 : kGrey565);
        mulTarget = mpManager->CreateSurface(kViewWidth, kViewHeight, 0, false);
        Fill(mulTarget, kMarker);
        MakeGrid(10, 5, 3);
    }
    // Releases in the reverse order of making: the renderer first, then what the base fixture
    // holds, then the manager they drew through. The instance is reset last so that the next test
    // can open its own screen.
    void TearDown() override {
        mpRenderer.reset();
        GeometryTest::TearDown();
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
    void Fill(uint32_t surface, uint16_t colour) { ASSERT_TRUE(mpManager->Fill(surface, nullptr, colour, 0)); }
    // The renderer, made once the grid is complete.
    VLShadowPolygon& Renderer(bool bPattern) {
        // Obstacles, floors and masks must be added before this call.
        mpGrid->Finalize();
        mpRenderer = std::make_unique<VLShadowPolygon>(&mEngine);
        // The ambiance and the pattern look are taken in here, so a test that needs another
        // ambiance sets it on mEngine beforehand or calls Initialize again.
        mpRenderer->Initialize(bPattern, kViewWidth, kScreenHeight);
        return *mpRenderer;
    }
    // The view box at the zoom from the map's corner.
    static KXGeoBoundingBox2D View(float zoom, KXGeoPoint2D origin = KXGeoPoint2D(0, 0)) {
        return KXGeoBoundingBox2D(origin.x, origin.y, origin.x + kViewWidth / zoom, origin.y + kViewHeight / zoom);
    }
    // The view starts at the map's corner, so a screen pixel divided by the zoom is its map point.
    // The half-angle is left as mParameters has it; InCone counts on 0.5 radians.
    void Draw(float zoom, KXGeoPoint3D eye, uint16_t radius = 120, KXGeoVector2D facing = KXGeoVector2D(1, 0)) {
        mParameters.mvFacing = facing;
        mParameters.musViewRadius = radius;
        mpRenderer->DisplayDebug(View(zoom), zoom, nullptr, eye, mParameters, mulTarget);
    }
    // Row by row from the top, so pixel (x, y) is at y * kViewWidth + x. The viewport has to be
    // released before the next drawing.
    std::vector<uint16_t> Pixels() {
        std::vector<uint16_t> pixels;
        KXDrawViewport view;
        EXPECT_TRUE(mpManager->GetSurfaceViewport(mulTarget, view, 0));
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) pixels.push_back(view.GetPixel(x, y));
        mpManager->ReleaseSurfaceViewport(view);
        return pixels;
    }
    // The red channel on 5 bits.
    uint32_t Red(uint16_t pixel) const { return mulMode == 15 ? (pixel >> 10) & 31 : pixel >> 11; }

    std::unique_ptr<KXDrawManager> mpManager;
    // The renderer keeps this object's address, so it is declared ahead of mpRenderer and outlives
    // it.
    ViewFieldEngineDouble mEngine;
    std::unique_ptr<VLShadowPolygon> mpRenderer;
    // Carried over from one draw to the next: what a draw does not set keeps its last value.
    VLviewParameters mParameters;
    uint32_t mulTarget = 0;
    // Red picks its shift by this.
    uint16_t mulMode = 16;
};

// Whether a map point lies in the cone from the eye along +x: within the half-angle on the ground
// and within the radius, both narrowed by the margin in pixels.
bool InCone(float x, float y, KXGeoPoint2D eye, float radius, float margin) {
    const float dx = x - eye.x;
    // Turns the screen's vertical distance into one on the ground, where the cone is a true circle
    // sector.
    const float dy = (y - eye.y) / MapYScale;
    // With a negative margin, points slightly behind the eye still count as inside.
    if (dx <= margin) return false;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(std::fabs(dy), dx);
    // The angle left to the edge times the distance is an arc length on the ground; MapYScale
    // brings it to screen pixels so that it can be compared with the margin.
    return distance <= radius - margin && (0.5f - angle) * distance * MapYScale > margin;
}

// Uniform grey map, cone along +x from (60, 50) at height 10: zoom, look and format.
class VLShadowPolygonConeTest : public ViewFieldDrawing,
                                public testing::WithParamInterface<std::tuple<float, bool, uint16_t>> {};

// Checks each screen pixel in both directions, drawn ones against a widened cone and untouched
// ones against a narrowed one, then walks along the facing to see the tint fade.
TEST_P(VLShadowPolygonConeTest, TintsTheWholeClippedGroundConeRampingFromTheEye) {
    const auto [zoom, bPattern, mode] = GetParam();
    OpenScreen(mode);
    Renderer(bPattern);
    const KXGeoPoint2D eye(60, 30);
    Draw(zoom, KXGeoPoint3D(eye.x, eye.y, 10));
    const std::vector<uint16_t> pixels = Pixels();
    const uint16_t grey = mode == 15 ? kGrey555 : kGrey565;
    // The eye's height shortens the reach on the ground: 14400 - 8.163265 * 100 is 13583.7, whose
    // root is about 116.5 instead of 120.
    const float dayRadius = std::sqrt(120.0f * 120.0f - 8.163265f * 100.0f);

    int32_t tinted = 0;
    // 0 means that no sample was taken yet. 99 is above any 5-bit red, so if the walk meets no
    // drawn pixel the comparison at the end fails.
    uint32_t nearestRed = 0, farthestRed = 99;
    for (uint16_t sy = 0; sy < kViewHeight; ++sy) {
        for (uint16_t sx = 0; sx < kViewWidth; ++sx) {
            const uint16_t pixel = pixels[sy * kViewWidth + sx];
            // The map pixel this screen pixel shows (the block's corner at zoom 2, the block's lower
            // right pixel at zoom 0.5).
            const float x = zoom == 0.5f ? 2 * sx + 1 : sx / zoom;
            const float y = zoom == 0.5f ? 2 * sy + 1 : sy / zoom;
            if (pixel != kMarker) {
                ++tinted;
                // A margin of -3 here and of 3 below leaves a band of about six pixels along the
                // edges unjudged, where rounding decides whether a pixel is drawn.
                EXPECT_TRUE(InCone(x, y, eye, dayRadius, -3.0f)) << "drawn outside at " << sx << ", " << sy;
                // The tint is white, so it can lighten the grey but never darken it.
                EXPECT_GE(Red(pixel), Red(grey));
            } else if (InCone(x, y, eye, dayRadius, 3.0f) && x < kViewWidth / zoom - 2) {
                // (The limit edges of a cone clipped by the view leave in its last column.)
                const int32_t rx = zoom == 0.5f ? 2 * sx : static_cast<int32_t>(x);
                // At zoom 2 the division makes the four screen pixels of a block share one map
                // pixel, hence one square of the pattern.
                const int32_t ry = zoom == 0.5f ? 2 * sy : static_cast<int32_t>(y);
                // The pattern may leave out map pixels whose x and y differ in parity: (70, 31)
                // may stay untouched, (70, 30) may not. At zoom 0.5 no gap is allowed, as the
                // half-size writer is not a pattern one.
                EXPECT_TRUE(bPattern && zoom != 0.5f && ((rx ^ ry) & 1) != 0) << "left out at " << sx << ", " << sy;
            }
        }
    }
    EXPECT_GT(tinted, 0);
    // Along the facing: strongest near the eye, faint at the far end.
    for (float x = eye.x + 4; x < eye.x + dayRadius - 4; x += 1) {
        const int32_t sx = zoom == 0.5f ? static_cast<int32_t>(x) / 2 : static_cast<int32_t>(x * zoom);
        const int32_t sy = zoom == 0.5f ? static_cast<int32_t>(eye.y) / 2 : static_cast<int32_t>(eye.y * zoom);
        // At zoom 2 the walk stops at map x 80, just 20 pixels from the eye, which is why the far
        // end is not tested for grey there.
        if (sx >= kViewWidth || sy >= kViewHeight) break;
        // Two rows, because at zoom 1 the pattern leaves out one of two pixels on top of each
        // other.
        for (int32_t dy = 0; dy < 2; ++dy) {
            const uint16_t pixel = pixels[(sy + dy) * kViewWidth + sx];
            if (pixel == kMarker) continue;
            // The first drawn sample stays as the nearest, while the farthest is overwritten until
            // the walk ends.
            if (nearestRed == 0) nearestRed = Red(pixel);
            farthestRed = Red(pixel);
        }
    }
    // White over grey: 3/4 of the way to white near the eye (less by day radius / R), grey far out.
    EXPECT_GE(nearestRed, 26u);
    // The bound of 26 comes from 16 + 0.75 * 15 = 27.25, or about 26.9 once scaled by 116.5 / 120,
    // with some room for the fading over the first 4 pixels.
    EXPECT_LT(farthestRed, nearestRed);
    if (zoom <= 1.0f) {
        EXPECT_LE(farthestRed, Red(grey) + 1);  // the far end is in view
    }
    EXPECT_FALSE(mEngine.mvectorPrepared.empty());
}

INSTANTIATE_TEST_SUITE_P(Aspects, VLShadowPolygonConeTest,
                         testing::Combine(testing::Values(1.0f, 2.0f, 0.5f), testing::Bool(),
                                          testing::Values(uint16_t{15}, uint16_t{16})),
                         [](const testing::TestParamInfo<std::tuple<float, bool, uint16_t>>& info) {
                             const float zoom = std::get<0>(info.param);
                             // Test names take letters and digits but no dot, hence ZoomHalf. Zoom
                             // 2 with the pattern in mode 15 becomes Zoom2PatternRGB555.
                             return std::string(zoom == 1.0f ? "Zoom1" : zoom == 2.0f ? "Zoom2" : "ZoomHalf") +
                                    (std::get<1>(info.param) ? "Pattern" : "Plain") +
                                    (std::get<2>(info.param) == 16 ? "RGB565" : "RGB555");
                         });

class VLShadowPolygonDisplayTest : public ViewFieldDrawing {};

TEST_F(VLShadowPolygonDisplayTest, ARaisedFloorIsTintedFullyFromAboveAndAtHalfFromBelow) {
    OpenScreen(16);
    levelrecords::SightObstacle record = levelmaptest::Block(100, 40, 130, 60, 0, 20);
    record.viewFieldFloor = true;
    VLSightObstacle* floor = AddFloor(record, 1);
    // Over black the red channel is the tint's strength itself, so the two pictures can be
    // compared as a ratio.
    Fill(mEngine.mulBackgroundSurface, 0x0000);
    VLShadowPolygon& renderer = Renderer(false);
    // Only the floor's slice of each call.
    const auto drawFloor = [&](float eyeHeight) {
        // Takes the renderer through one draw by hand, in place of DisplayDebug, so that single
        // slices can be left out.
        Fill(mulTarget, kMarker);
        KXGeoPoint3D eye(60, 50, eyeHeight);
        mParameters.mvFacing = KXGeoVector2D(1, 0);
        mParameters.musViewRadius = 120;
        renderer.InitializeDisplay(View(1), 1, nullptr, eye, mParameters);
        // DisplayDebug gets the target as an argument; on this path it has to be set before a
        // slice is displayed.
        renderer.mulDestinationSurface = mulTarget;
        renderer.CleanUp();
        renderer.GetProjectionAreas();
        renderer.ApplyMasks();
        for (int32_t i = 0; i < renderer.mlistProjectionAreas.GetSize(); ++i) {
            VLShadowPolygon::VLprojectionArea* area = renderer.mlistProjectionAreas[i];
            // The ground's slice would tint pixels around and under the floor, and the checks for
            // untouched pixels would fail.
            if (area->mpObstacle != floor) continue;
            renderer.CleanUpSlice();
            // Each slice goes through the same four steps in this order, starting with the slice
            // state left by the one before.
            EXPECT_TRUE(renderer.ProjectObstacles(area));
            renderer.PrepareSlice(area);
            renderer.DisplaySlice(area);
        }
        return Pixels();
    };
    // The eyes at 30 and at 10 are both 10 away from the floor's top at 20, so the reach on the
    // floor is the same and the tint differs by the view from below alone.
    const std::vector<uint16_t> above = drawFloor(30);
    const std::vector<uint16_t> below = drawFloor(10);
    int32_t inside = 0;
    for (uint16_t y = 0; y < kViewHeight; ++y) {
        for (uint16_t x = 0; x < kViewWidth; ++x) {
            const uint16_t full = above[y * kViewWidth + x], half = below[y * kViewWidth + x];
            // The floor as drawn: 100..130 across, 20..40 down.
            const bool bOnFloor = x >= 102 && x <= 128 && y >= 22 && y <= 38;
            // One pixel of slack outside and two inside: the floor's rim itself is not judged.
            const bool bOffFloor = x < 99 || x > 131 || y < 19 || y > 41;
            if (bOffFloor) {
                EXPECT_EQ(full, kMarker) << x << ", " << y;
                EXPECT_EQ(half, kMarker) << x << ", " << y;
            }
            if (bOnFloor && full != kMarker) {
                ++inside;
                ASSERT_NE(half, kMarker) << x << ", " << y;
                // Halving and then rounding to 5 bits can be off by one step.
                EXPECT_NEAR(double(half >> 11), (full >> 11) / 2.0, 1.0) << x << ", " << y;
            }
        }
    }
    // The floor's inner part has 27 * 17 = 459 pixels. This guards against passing because the
    // cone hardly touched it.
    EXPECT_GT(inside, 100);
}

TEST_F(VLShadowPolygonDisplayTest, AMaskOfTheSlicesLayerHidesTheCone) {
    OpenScreen(16);
    auto* mask = new VLMask();
    mask->mbox = KXGeoBoundingBox2D(64, 24, 96, 40);
    mask->meType = VLmaskTypeBox;
    std::vector<uint8_t> bitmap;
    // Three bytes for each of the 16 rows of the box, 48 in all.
    for (int i = 0; i < 16; ++i) bitmap.insert(bitmap.end(), {2, 0x84, 0xFF});
    mask->musBitmapLength = static_cast<uint16_t>(bitmap.size());
    mask->mpBitmap = std::make_unique<uint8_t[]>(bitmap.size());
    std::copy(bitmap.begin(), bitmap.end(), mask->mpBitmap.get());
    // Has to come before Renderer, which finalizes the grid.
    mpGrid->AddMask(mask, 0, true);
    Renderer(false);
    Draw(1, KXGeoPoint3D(60, 30, 10));
    const std::vector<uint16_t> pixels = Pixels();
    for (uint16_t y = 24; y < 40; ++y)
        for (uint16_t x = 64; x < 96; ++x) EXPECT_EQ(pixels[y * kViewWidth + x], kMarker) << x << ", " << y;
    // Straight ahead of the eye and past the mask's right edge at 96: the cone was drawn, and the
    // mask hides no more than its box.
    EXPECT_NE(pixels[30 * kViewWidth + 100], kMarker);
}

TEST_F(VLShadowPolygonDisplayTest, APlayersConeKeepsTheTintOfTheLastCone) {
    OpenScreen(16);
    // On black, a pure red tint leaves green and blue at 0, which the last check needs.
    Fill(mEngine.mulBackgroundSurface, 0x0000);
    VLShadowPolygon& renderer = Renderer(false);
    EXPECT_EQ(std::vector<uint16_t>({renderer.musTintRed, renderer.musTintGreen, renderer.musTintBlue}),
              std::vector<uint16_t>({255, 255, 255}));
    renderer.SetTint(255, 0, 0);  // an NPC's alert colour
    Draw(1, KXGeoPoint3D(60, 30, 10));
    Fill(mulTarget, kMarker);
    Draw(1, KXGeoPoint3D(60, 30, 10));  // a player's cone sets no tint
    const uint16_t pixel = Pixels()[30 * kViewWidth + 70];
    EXPECT_GT(pixel >> 11, 0);
    // These 11 bits are green and blue in 565. An untouched pixel would fail here too, since
    // kMarker has a blue bit set.
    EXPECT_EQ(pixel & 0x07FF, 0);
}

TEST_F(VLShadowPolygonDisplayTest, DarkAmbiancesLowerTheTintAtTheEye) {
    OpenScreen(16);
    mEngine.mulAmbiance = 4;
    EXPECT_EQ(Renderer(false).musAlphaMaximum, 120);
    EXPECT_TRUE(mpRenderer->mbFogOrNight);
    mEngine.mulAmbiance = 8;
    // The changed ambiance takes effect through a new Initialize; the same renderer is kept.
    mpRenderer->Initialize(false, kViewWidth, kScreenHeight);
    EXPECT_EQ(mpRenderer->musAlphaMaximum, 192);
}

TEST_F(VLShadowPolygonDisplayTest, TheAspectPicksTheWritersOnce) {
    OpenScreen(15);
    VLShadowPolygon& renderer = Renderer(true);
    EXPECT_EQ(renderer.mWriter, VLShadowPolygon::DrawVerticalLinePattern15);
    EXPECT_EQ(renderer.mWriterDouble, VLShadowPolygon::DrawVerticalLineDoublePattern15);
    // The half-size writer is the plain one even with the pattern on.
    EXPECT_EQ(renderer.mWriterHalf, VLShadowPolygon::DrawVerticalLineHalf15);
    // Switches the look without a new Initialize, and the 15-bit format stays.
    renderer.ChangeAspect(false);
    EXPECT_EQ(renderer.mWriter, VLShadowPolygon::DrawVerticalLine15);
    EXPECT_EQ(renderer.mWriterDouble, VLShadowPolygon::DrawVerticalLineDouble15);
}

TEST_F(VLShadowPolygonDisplayTest, TheSphereMarksTheEyesHeightAndTheGround) {
    OpenScreen(16);
    VLDrawManagerDouble drawing;
    VLShadowPolygon& renderer = Renderer(false);
    // DisplaySphere takes no arguments: it shows the eye and radius of this draw.
    Draw(1, KXGeoPoint3D(60, 30, 15), 100);
    renderer.DisplaySphere();
    // |10 k| below 35: k from -3 to 3, then the ground ring.
    ASSERT_EQ(drawing.mvectorEllipses.size(), 8u);
    // Rings lie 10 apart in height. At 35 the radius is gone, as 8.163265 * 35 * 35 is 10000, so k
    // = 4 has no ring. Index 3 is k = 0, the eye's own height: drawn at y = 30 - 15 with the full
    // radius.
    const auto& middle = drawing.mvectorEllipses[3];
    EXPECT_EQ(middle.colour, 0xFA00);
    EXPECT_EQ(middle.centre, KXGeoPoint2D(60, 15));
    EXPECT_EQ(middle.radius, 100);
    EXPECT_EQ(drawing.mvectorEllipses[0].colour, 0);
    // k = -3 lies 30 below the eye, at height -15, so it is drawn at y = 30 + 15; its radius is
    // the root of 2653, cut to 51.
    EXPECT_EQ(drawing.mvectorEllipses[0].centre, KXGeoPoint2D(60, 45));
    EXPECT_EQ(drawing.mvectorEllipses[0].radius, static_cast<uint16_t>(std::sqrt(10000.0f - 8.163265f * 900.0f)));
    const auto& ground = drawing.mvectorEllipses.back();
    EXPECT_EQ(ground.colour, 0xFFFF);
    EXPECT_EQ(ground.centre, KXGeoPoint2D(60, 30));
    // The ground is 15 below the eye: the root of 8163 is cut to 90.
    EXPECT_EQ(ground.radius, static_cast<uint16_t>(std::sqrt(10000.0f - 8.163265f * 225.0f)));
}

TEST_F(VLShadowPolygonDisplayTest, AViewLeftOfTheMapIsFatal) {
    OpenScreen(16);
    VLShadowPolygon& renderer = Renderer(false);
    KXGeoPoint3D eye(60, 30, 10);
    // Still 160 wide, so the left edge at -2 is what sets it apart from an ordinary view.
    const KXGeoBoundingBox2D view(-2, 0, 158, 64);
    EXPECT_FATAL_REPORT(renderer.DisplayDebug(view, 1, nullptr, eye, mParameters, mulTarget),
                        "Shadow polygon : unable to zoom in because of too small map !");
}

// A scene: a raised floor seen from above, a mask of the ground, a tint, at each zoom and look.
class VLShadowPolygonGoldenTest : public ViewFieldDrawing, public testing::WithParamInterface<uint16_t> {};

TEST_P(VLShadowPolygonGoldenTest, ASceneMatchesItsGoldenPictures) {
    OpenScreen(GetParam());
    // The floor's top is at 14 and the eye at 15, so it is seen from just above.
    levelrecords::SightObstacle record = levelmaptest::Block(70, 24, 100, 44, 0, 14);
    record.viewFieldFloor = true;
    AddFloor(record, 1);
    auto* mask = new VLMask();
    mask->mbox = KXGeoBoundingBox2D(48, 12, 64, 20);
    mask->meType = VLmaskTypeBox;
    const uint8_t rows[] = {2, 0x01, 0x3C, 0x00, 2, 0x01, 0x7E, 0x18};
    std::vector<uint8_t> bitmap;
    // Four times two alternating rows of four bytes: 32 bytes for the 8 rows of the box.
    for (int i = 0; i < 4; ++i) bitmap.insert(bitmap.end(), rows, rows + sizeof rows);
    mask->musBitmapLength = static_cast<uint16_t>(bitmap.size());
    mask->mpBitmap = std::make_unique<uint8_t[]>(bitmap.size());
    std::copy(bitmap.begin(), bitmap.end(), mask->mpBitmap.get());
    mpGrid->AddMask(mask, 0, true);
    // A gradient map, so that the tint law shows.
    KXDrawViewport map;
    ASSERT_TRUE(mpManager->GetSurfaceViewport(mEngine.mulBackgroundSurface, map, 0));
    // The pitch is in bytes and a pixel takes two, hence the halving; a row in memory may be
    // longer than the visible width.
    for (uint16_t y = 0; y < map.muHeight; ++y)
        for (uint16_t x = 0; x < map.muWidth; ++x)
            map.mpPixels[x + y * (map.mulPitch / 2)] = mpManager->CreateColor(x & 0xFF, (x + y) & 0xFF, y & 0xFF);
    mpManager->ReleaseSurfaceViewport(map);

    // Three shots in two formats make six pictures, for example viewfield-zoom1-565.tga.
    const std::string mode = GetParam() == 16 ? "-565" : "-555";
    const struct {
        const char* name;
        float zoom;
        bool bPattern;
    } shots[] = {
        {"viewfield-zoom1", 1, false}, {"viewfield-zoom2-pattern", 2, true}, {"viewfield-zoomhalf", 0.5f, false}};
    VLShadowPolygon& renderer = Renderer(false);
    for (const auto& shot : shots) {
        Fill(mulTarget, kMarker);
        renderer.ChangeAspect(shot.bPattern);
        // Three different channel values, so that swapped colours would show in the picture.
        renderer.SetTint(255, 200, 40);
        Draw(shot.zoom, KXGeoPoint3D(30, 16, 15), 110, KXGeoVector2D(1, 0.2f));
        zrtest::ExpectGoldenPicture(*mpManager, mulTarget,
                                    std::string("tests/orrinvale/pathfinding/golden/") + shot.name + mode + ".tga");
    }
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLShadowPolygonGoldenTest, testing::Values(uint16_t{15}, uint16_t{16}),
                         [](const testing::TestParamInfo<uint16_t>& info) {
                             return std::string(info.param == 16 ? "RGB565" : "RGB555");
                         });


// Shadows over a uniform map: each scene drawn with its obstacle and again with the obstacle no
// longer stopping sight, at each zoom and format.
class VLShadowPolygonShadowPixelTest : public ViewFieldDrawing,
                                       public testing::WithParamInterface<std::tuple<float, uint16_t>> {
protected:
    // The map point that the screen pixel shows.
    static KXGeoPoint2D MapPoint(int32_t sx, int32_t sy, float zoom) {
        // The half pixel aims at the middle of a map pixel instead of its corner: screen column 10
        // gives 20.5 here, and 5.25 at zoom 2.
        if (zoom == 0.5f) return KXGeoPoint2D(2.0f * sx + 0.5f, 2.0f * sy + 0.5f);
        return KXGeoPoint2D((sx + 0.5f) / zoom, (sy + 0.5f) / zoom);
    }
    // The cone drawn with the obstacle and without it.
    void DrawBoth(VLSightObstacle* obstacle, KXGeoPoint3D eye, uint16_t radius) {
        // The two pictures differ by the obstacle's shadow alone. The first draw relies on the
        // kMarker fill from OpenScreen.
        const float zoom = std::get<0>(GetParam());
        Draw(zoom, eye, radius);
        mvectorWith = Pixels();
        // The grid is not rebuilt, so the flag has to count at the time of drawing. It is set
        // again below to leave the obstacle as it was.
        obstacle->meType &= ~VLsightObstacleTypeStopsSight;
        Fill(mulTarget, kMarker);
        Draw(zoom, eye, radius);
        mvectorWithout = Pixels();
        obstacle->meType |= VLsightObstacleTypeStopsSight;
    }
    // The height at x = `across` of the ray from the eye through q.
    static float RayAt(KXGeoPoint2D eye, KXGeoPoint2D q, float across) {
        // A straight line, so q must not share the eye's x. From (10, 16) through (45, 26), the
        // ray crosses x = 27.5 at 16 + 10 * 17.5 / 35 = 21.
        return eye.y + (q.y - eye.y) * (across - eye.x) / (q.x - eye.x);
    }
    std::vector<uint16_t> mvectorWith;
    std::vector<uint16_t> mvectorWithout;
};

TEST_P(VLShadowPolygonShadowPixelTest, BehindABoxTallerThanTheEyeTheMapIsUntouched) {
    const auto [zoom, mode] = GetParam();
    OpenScreen(mode);
    // The top at 60 is above the eye at 20, so no ray passes over it and even a standing figure
    // behind it is hidden.
    VLSightObstacle* box = AddObstacle(levelmaptest::Block(25, 13, 30, 19, 0, 60));
    Renderer(false);
    const KXGeoPoint2D eye(10, 16);
    DrawBoth(box, KXGeoPoint3D(eye.x, eye.y, 20), 120);
    int32_t behind = 0, beside = 0;
    for (int32_t sy = 0; sy < kViewHeight; ++sy) {
        for (int32_t sx = 0; sx < kViewWidth; ++sx) {
            const size_t i = static_cast<size_t>(sy) * kViewWidth + sx;
            const KXGeoPoint2D q = MapPoint(sx, sy, zoom);
            if (q.x < 23) {
                EXPECT_EQ(mvectorWith[i], mvectorWithout[i]) << "in front at " << sx << ", " << sy;
                continue;
            }
            // From 23 to 33 lie the box and its rim, which are not judged.
            if (q.x < 33) continue;
            // Two pixels of raster error at q, seen from the box.
            const float margin = 1.5f + 2.0f * (27.5f - eye.x) / (q.x - eye.x) / std::min(zoom, 1.0f);
            const float ray = RayAt(eye, q, 27.5f);
            if (ray > 13 + margin && ray < 19 - margin && mvectorWithout[i] != kMarker) {
                ++behind;
                EXPECT_EQ(mvectorWith[i], kMarker) << "tinted behind at " << sx << ", " << sy;
            } else if (ray < 13 - margin || ray > 19 + margin) {
                beside += mvectorWithout[i] != kMarker ? 1 : 0;
                EXPECT_EQ(mvectorWith[i], mvectorWithout[i]) << "a missing ray differs at " << sx << ", " << sy;
            }
        }
    }
    // Without these counts the test would pass on a picture where neither region was reached.
    EXPECT_GT(behind, 0);
    EXPECT_GT(beside, 0);
}

TEST_P(VLShadowPolygonShadowPixelTest, BehindALowWallTheShadowIsAtHalfTintThenFullTintBeyond) {
    const auto [zoom, mode] = GetParam();
    OpenScreen(mode);
    // 30 high, seen from 60: its top's shadow falls twice as far from the eye as the wall.
    VLSightObstacle* wall = AddObstacle(levelmaptest::Block(25, 6, 27, 26, 0, 30));
    Renderer(false);
    const KXGeoPoint2D eye(10, 16);
    // From a height of 60 the radius must be large: 40000 - 8.163265 * 3600 leaves a reach of
    // about 103, whereas 120 would leave none.
    DrawBoth(wall, KXGeoPoint3D(eye.x, eye.y, 60), 200);
    // Map pixels per screen pixel. The half-tint zone tested is thus 30 to 38 at zoom 1 and 32 to
    // 36 at zoom 0.5.
    const float pixel = zoom == 0.5f ? 2.0f : 1.0f / zoom;
    int32_t half = 0, full = 0;
    for (int32_t sy = 0; sy < kViewHeight; ++sy) {
        for (int32_t sx = 0; sx < kViewWidth; ++sx) {
            const size_t i = static_cast<size_t>(sy) * kViewWidth + sx;
            const KXGeoPoint2D q = MapPoint(sx, sy, zoom);
            if (mvectorWithout[i] == kMarker) {
                EXPECT_EQ(mvectorWith[i], kMarker) << "outside the cone at " << sx << ", " << sy;
                continue;
            }
            // No ray is traced here, because the wall reaches 10 to either side of the eye's row
            // and the cone at its far face about 9.3 (17 * tan 0.5, before MapYScale).
            if (q.x < 25 - 2 * pixel) {
                EXPECT_EQ(mvectorWith[i], mvectorWithout[i]) << "in front at " << sx << ", " << sy;
            } else if (q.x > 28 + 2 * pixel && q.x < 40 - 2 * pixel) {
                ++half;
                EXPECT_NE(mvectorWith[i], kMarker) << "a head there is seen at " << sx << ", " << sy;
                // The ground is hidden but a head is not, so the tint is weaker, yet present.
                EXPECT_LT(Red(mvectorWith[i]), Red(mvectorWithout[i])) << "not at half at " << sx << ", " << sy;
            } else if (q.x > 44 + 2 * pixel) {
                // The top's far edge at 27 throws its shadow to 10 + 2 * 17 = 44; the near edge at
                // 25 throws it to 40. Between the two nothing is judged.
                ++full;
                EXPECT_EQ(mvectorWith[i], mvectorWithout[i]) << "beyond the shadow at " << sx << ", " << sy;
            }
        }
    }
    EXPECT_GT(half, 0);
    EXPECT_GT(full, 0);
}

INSTANTIATE_TEST_SUITE_P(Aspects, VLShadowPolygonShadowPixelTest,
                         testing::Combine(testing::Values(1.0f, 2.0f, 0.5f),
                                          testing::Values(uint16_t{15}, uint16_t{16})),
                         [](const testing::TestParamInfo<std::tuple<float, uint16_t>>& info) {
                             const float zoom = std::get<0>(info.param);
                             return std::string(zoom == 1.0f ? "Zoom1" : zoom == 2.0f ? "Zoom2" : "ZoomHalf") +
                                    (std::get<1>(info.param) == 16 ? "RGB565" : "RGB555");
                         });

// A seeded sweep of eyes, facings, heights and zooms over convex and concave obstacles and two
// raised floors: nothing is written outside the slices' union box.
TEST_F(VLShadowPolygonDisplayTest, ASeededSweepWritesNothingOutsideTheUnionBox) {
    OpenScreen(16);
    // The fixed seed makes a failure repeatable. Adding or moving a call to uniform shifts every
    // value drawn after it.
    std::mt19937 random(20261213);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int32_t k = 0; k < 12; ++k) {
        const float x = uniform(10, 600), y = uniform(10, 290), w = uniform(4, 30), h = uniform(4, 30);
        // Four of the twelve obstacles (k = 0, 3, 6, 9) may start above the ground, so that sight
        // can pass beneath them.
        const float bottom = k % 3 == 0 ? uniform(0, 30) : 0.0f;
        const float top = bottom + uniform(5, 90);
        if (k % 2 == 0) {
            AddObstacle(levelmaptest::Block(x, y, x + w, y + h, bottom, top));
        } else {
            // An L, the notch cut from its lower right.
            AddObstacle(levelmaptest::Prism(
                {{x, y}, {x + w, y}, {x + w, y + h / 3}, {x + w / 3, y + h / 3}, {x + w / 3, y + h}, {x, y + h}}, bottom,
                top));
        }
    }
    for (int32_t f = 0; f < 2; ++f) {
        const float x = uniform(40, 500), y = uniform(40, 250);
        levelrecords::SightObstacle record = levelmaptest::Block(x, y, x + 40, y + 30, 0, uniform(10, 40));
        record.viewFieldFloor = true;
        AddFloor(record, static_cast<uint16_t>(1 + f));
    }
    VLShadowPolygon& renderer = Renderer(false);
    const float zooms[] = {1.0f, 2.0f, 0.5f};
    int32_t drawn = 0, shadowed = 0, raised = 0;
    for (int32_t draw = 0; draw < 120; ++draw) {
        const float zoom = zooms[draw % 3];
        const KXGeoPoint2D origin(uniform(0, 200), uniform(0, 150));
        // The eye may stand up to 40 outside the view, below the ground or above the floors, whose
        // tops lie between 10 and 40.
        const KXGeoPoint3D eye(origin.x + uniform(-40, 200), origin.y + uniform(-40, 120), uniform(-20, 110));
        const float angle = uniform(0, 6.2831853f);
        // Above about 1.57 the cone is wider than a half-plane.
        mParameters.mfHalfAngle = uniform(0.1f, 1.8f);
        mParameters.mvFacing = KXGeoVector2D(std::cos(angle), std::sin(angle));
        mParameters.musViewRadius = static_cast<uint16_t>(uniform(20, 400));
        Fill(mulTarget, kMarker);
        // The renderer is handed a copy, and eye itself stays const.
        KXGeoPoint3D eyeCopy = eye;
        renderer.DisplayDebug(View(zoom, origin), zoom, nullptr, eyeCopy, mParameters, mulTarget);
        // Belongs to the draw just made and is read before the next one.
        const KXGeoBoundingBox2D& area = renderer.mboxUnion;
        const std::vector<uint16_t> pixels = Pixels();
        // Counts draws, not obstacles. Together with raised it proves that the sweep met shadows
        // and raised floors often enough to mean something.
        shadowed += renderer.mlistVisibleObstacles.GetSize() != 0 ? 1 : 0;
        raised += renderer.mlistProjectionAreas.GetSize() > 1 ? 1 : 0;
        for (int32_t sy = 0; sy < kViewHeight; ++sy) {
            for (int32_t sx = 0; sx < kViewWidth; ++sx) {
                if (pixels[static_cast<size_t>(sy) * kViewWidth + sx] == kMarker) continue;
                ++drawn;
                // The map pixel at the corner of what the screen pixel shows, moved by the view's
                // corner.
                const float x = origin.x + (zoom == 0.5f ? 2.0f * sx : sx / zoom);
                const float y = origin.y + (zoom == 0.5f ? 2.0f * sy : sy / zoom);
                // If no slice has a box, not one pixel may have been written.
                ASSERT_TRUE(area.IsSomewhere()) << "draw " << draw;
                // Two map pixels of slack, which is one screen pixel at zoom 0.5.
                ASSERT_TRUE(x >= area.GetTopLeft().x - 2 && x <= area.GetBottomRight().x + 2 &&
                            y >= area.GetTopLeft().y - 2 && y <= area.GetBottomRight().y + 2)
                    << "draw " << draw << " wrote " << sx << ", " << sy << " outside the union box";
            }
        }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(shadowed, 20);
    EXPECT_GT(raised, 0);
}

}  // namespace
