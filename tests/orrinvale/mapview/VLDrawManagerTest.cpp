// The game layer's drawing primitives on real surfaces: dotted lines and their phase, ellipses
// and circles written into a viewport, clipped and zoomed segments, boxes and polylines, gauges,
// packed colours and translucent polygons over the background picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "orrinvale/mapview/VLDrawManager.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

namespace {

// Each test draws into an off-screen surface through the drawing manager and then reads the pixels
// back to compare them with places worked out by hand. The fixture opens a 16-bit screen, makes a
// zeroed target, builds the manager and sets a view at the origin with zoom 1; a test that needs
// another origin, zoom or background calls View again before drawing. Map points reach the target
// as (point - origin) x zoom. Ink stays on the target between calls, so a test that draws twice
// either clears the target or changes colour.
constexpr uint16_t kInk = 0x1234;
constexpr uint16_t kWidth = 64;
constexpr uint16_t kHeight = 48;

// The target starts at 0, so a pixel that reads 0 was not drawn on. The drawing manager works on
// the base fixture's manager through a raw pointer, which is why it is made after Open and
// destroyed before the base TearDown.
class DrawManagerTest : public DrawManagerFixture {
protected:
    void SetUp() override {
        Open(16, kWidth, kHeight);
        mulTarget = Surface(kWidth, kHeight, std::vector<uint16_t>(kWidth * kHeight, 0));
        mpDraw = std::make_unique<VLDrawManager>(mpManager.get());
        View(KXGeoPoint2D(0.0f, 0.0f), 1.0f);
    }
    void TearDown() override {
        mpDraw.reset();
        DrawManagerFixture::TearDown();
    }
    // The target shows the map from the origin at the zoom.
    void View(const KXGeoPoint2D& origin, float zoom) {
        // The box runs to the last pixel rather than one past it, hence the - 1. From origin 5 at
        // zoom 2 it spans x 5 to 36.5, and (36.5 - 5) x 2 = 63, the last column.
        mpDraw->SetView(mulTarget, KXGeoBoundingBox2D(origin.x, origin.y, origin.x + (kWidth - 1) / zoom,
                                                      origin.y + (kHeight - 1) / zoom),
                        zoom, mulBackground);
    }
    uint16_t At(int x, int y) { return Read(mulTarget)[static_cast<size_t>(x + y * kWidth)]; }
    // The points with exactly the ink colour, in row order. It reads the surface once, whereas At
    // reads it whole for each pixel.
    std::vector<std::pair<int, int>> Inked() {
        std::vector<std::pair<int, int>> inked;
        const std::vector<uint16_t> pixels = Read(mulTarget);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[static_cast<size_t>(x + y * kWidth)] == kInk) inked.emplace_back(x, y);
        return inked;
    }
    template <typename Draw>
    void WithViewport(Draw draw) {
        KXDrawViewport viewport;
        // A failed assertion leaves only this helper, not the calling test, so callers check
        // afterwards that ink was found. The viewport is released before anything reads the
        // target.
        ASSERT_TRUE(mpManager->GetSurfaceViewport(mulTarget, viewport, 0));
        draw(viewport);
        mpManager->ReleaseSurfaceViewport(viewport);
    }

    uint32_t mulTarget = 0;
    // View hands this to SetView, so a new background takes effect only at the next View call.
    uint32_t mulBackground = 0xFFFFFFFF;
    std::unique_ptr<VLDrawManager> mpDraw;
};

TEST_F(DrawManagerTest, TheInstanceIsTheRunningOneWhileItLives) {
    EXPECT_EQ(VLDrawManagerInterface::mpDrawManager, mpDraw.get());
    mpDraw.reset();
    EXPECT_EQ(VLDrawManagerInterface::mpDrawManager, nullptr);
}

TEST_F(DrawManagerTest, DottedLinesKeepTheirPhaseFromPieceToPiece) {
    // The offset is the distance from the start of a piece to its first dot; after the call it
    // holds what remains for the next piece. In the first case dots fall at 0, 4 and 8, the next
    // would be at 12, and 12 - 10 leaves 2. A piece shorter than the offset only uses it up: 5 - 3
    // = 2.
    struct Case {
        const char* name;
        KXGeoPoint2D from, to;
        float offset, spacing;
        std::vector<int> dots;  // x of the dots on row 10
        float offsetAfter;
    };
    const Case cases[] = {
        {"three dots, two left", {0, 10}, {10, 10}, 0.0f, 4.0f, {0, 4, 8}, 2.0f},
        {"shorter than the offset", {0, 10}, {3, 10}, 5.0f, 4.0f, {}, 2.0f},
        {"no length, pending offset", {6, 10}, {6, 10}, 3.0f, 4.0f, {}, 3.0f},
        {"no length, offset 0: one dot at from", {6, 10}, {6, 10}, 0.0f, 4.0f, {6}, 4.0f},
        {"first dot at the offset", {0, 10}, {20, 10}, 3.0f, 8.0f, {3, 11, 19}, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(mulTarget, std::vector<uint16_t>(kWidth * kHeight, 0));
        float offset = c.offset;
        mpDraw->DrawDottedLine(c.from, c.to, offset, c.spacing, 1.0f, kInk);
        EXPECT_FLOAT_EQ(offset, c.offsetAfter);
        // As many dots as runs of ink on the row, each centre inked.
        int runs = 0;
        // A dot may be more than one pixel wide, so a run is counted once, at its left end.
        for (int x = 0; x < kWidth; ++x)
            if (At(x, 10) == kInk && (x == 0 || At(x - 1, 10) != kInk)) ++runs;
        EXPECT_EQ(runs, static_cast<int>(c.dots.size()));
        for (int x : c.dots) EXPECT_EQ(At(x, 10), kInk) << x;
    }
}

TEST_F(DrawManagerTest, PiecesOfAPathContinueTheSpacing) {
    float offset = 0.0f;
    mpDraw->DrawDottedLine({0, 10}, {10, 10}, offset, 4.0f, 1.0f, kInk);
    // The first piece leaves an offset of 2, so this one starts its dots at 10 + 2 = 12. Starting
    // afresh at 10 would put dots on 14 and 18, which must stay empty.
    mpDraw->DrawDottedLine({10, 10}, {30, 10}, offset, 4.0f, 1.0f, kInk);
    for (int x : {12, 16, 20, 24, 28}) EXPECT_EQ(At(x, 10), kInk) << x;
    for (int x : {14, 18, 22, 26, 30}) EXPECT_EQ(At(x, 10), 0) << x;
    EXPECT_FLOAT_EQ(offset, 2.0f);
}

TEST_F(DrawManagerTest, SegmentsAreClippedThenMovedAndZoomed) {
    View(KXGeoPoint2D(5.0f, 5.0f), 2.0f);
    // With origin 5 and zoom 2 the ends land on (10 - 5) x 2 = 10 and (20 - 5) x 2 = 30, and both
    // end pixels are drawn.
    mpDraw->DrawSegment(KXGeoSegment2D({10, 10}, {20, 10}), kInk);
    EXPECT_EQ(At(10, 10), kInk);
    EXPECT_EQ(At(30, 10), kInk);
    EXPECT_EQ(At(9, 10), 0);
    EXPECT_EQ(At(31, 10), 0);
    // Outside the view, or touching it in a single point: nothing.
    mpDraw->DrawSegment(KXGeoSegment2D({0, 0}, {4, 40}), 0x4321);
    // This one meets the view only at its corner (5, 5). The second colour tells these segments
    // from the ink already there.
    mpDraw->DrawSegment(KXGeoSegment2D({0, 0}, {5, 5}), 0x4321);
    for (const auto& pixel : Read(mulTarget)) EXPECT_NE(pixel, 0x4321);
}

TEST_F(DrawManagerTest, PolylinesNeedTwoPointsAndDrawEachPiece) {
    KXGeoPolyLine2DList one;
    one.AddLast({10, 10});
    mpDraw->DrawPolyLine(one, kInk);
    EXPECT_TRUE(Inked().empty());

    KXGeoPolyLine2DList three;
    three.AddLast({10, 10});
    three.AddLast({20, 10});
    three.AddLast({20, 30});
    mpDraw->DrawPolyLine(three, kInk);
    EXPECT_EQ(At(15, 10), kInk);
    EXPECT_EQ(At(20, 20), kInk);
    EXPECT_EQ(At(20, 30), kInk);
    // (15, 20) is the middle of the line from the last point back to the first, so it shows that
    // the polyline is not closed.
    EXPECT_EQ(At(15, 20), 0);
}

TEST_F(DrawManagerTest, BoxesAreClippedToTheView) {
    View(KXGeoPoint2D(10.0f, 10.0f), 1.0f);
    // Clipping leaves x 10 to 14 and y 10 to 13, which moves to the target's top left corner. The
    // checks stay off the box's far edge.
    mpDraw->FillBox(KXGeoBoundingBox2D(0, 0, 14, 13), kInk);
    EXPECT_EQ(At(0, 0), kInk);
    EXPECT_EQ(At(3, 2), kInk);
    EXPECT_EQ(At(5, 5), 0);
    mpDraw->FillBox(KXGeoBoundingBox2D(0, 0, 5, 5), 0x4321);
    for (const auto& pixel : Read(mulTarget)) EXPECT_NE(pixel, 0x4321);
}

TEST_F(DrawManagerTest, AnEllipseIsTheGroundCircleAtTheMapsTilt) {
    WithViewport([&](KXDrawViewport& viewport) { mpDraw->DrawEllipse(viewport, {32, 24}, 20, kInk); });
    const auto inked = Inked();
    ASSERT_FALSE(inked.empty());
    int top = kHeight, left = kWidth, right = 0, bottom = 0;
    for (const auto& [x, y] : inked) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
        // Every point lies on the ellipse of semi-axes 20 and 20 x sin 35 degrees, within a pixel.
        const double u = (x - 32) / 20.0, v = (y - 24) / (20.0 * 0.573576436351046);
        // The distance is in units of the radius, so 0.1 allows 2 pixels across and about 1.1
        // down.
        EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, 0.1) << x << "," << y;
        // Mirrored both ways.
        EXPECT_EQ(At(64 - x, y), kInk);
        EXPECT_EQ(At(x, 48 - y), kInk);
    }
    // 20 x 0.5736 is 11.47, so the outermost rows lie 11 from the centre.
    EXPECT_EQ(top, 24 - 11);
    EXPECT_EQ(bottom, 24 + 11);
    EXPECT_EQ(left, 12);
    EXPECT_EQ(right, 52);
}

TEST_F(DrawManagerTest, CirclesAndEllipsesFollowTheViewAndSkipPixelsOffTheViewport) {
    // Radius 0: the centre only.
    WithViewport([&](KXDrawViewport& viewport) { mpDraw->DrawEllipse(viewport, {7, 9}, 0, kInk); });
    EXPECT_EQ(Inked(), (std::vector<std::pair<int, int>>{{7, 9}}));

    // A circle at the zoom: centre (12 - 2) x 2, radius 10 x 2, cut by the viewport's left edge.
    Write(mulTarget, std::vector<uint16_t>(kWidth * kHeight, 0));
    View(KXGeoPoint2D(2.0f, 2.0f), 2.0f);
    WithViewport([&](KXDrawViewport& viewport) { mpDraw->DrawCircle(viewport, {12, 14}, 10, kInk); });
    const auto inked = Inked();
    ASSERT_FALSE(inked.empty());
    for (const auto& [x, y] : inked) EXPECT_NEAR(std::hypot(x - 20.0, y - 24.0), 20.0, 1.0) << x << "," << y;
    // The centre lands on (20, 24) with radius 20, so the extremes are x 0 and 40, and y 4 and 44.
    EXPECT_EQ(At(40, 24), kInk);
    EXPECT_EQ(At(0, 24), kInk);
    EXPECT_EQ(At(20, 4), kInk);
    EXPECT_EQ(At(20, 44), kInk);
}

TEST_F(DrawManagerTest, ColoursArePackedForTheScreensMode) {
    EXPECT_EQ(mpDraw->GetPackedColor(0xFFFFFF), 0xFFFF);
    EXPECT_EQ(mpDraw->GetPackedColor(0xFF0000), 0xF800);
    EXPECT_EQ(mpDraw->GetPackedColor(0x00FF00), 0x07E0);
    // The screen is closed by hand so that one of 15 bits can be opened. The fixture's TearDown
    // runs the same two steps again at the end, so both must bear being repeated.
    mpDraw.reset();
    DrawManagerFixture::TearDown();
    Open(15, kWidth, kHeight);
    VLDrawManager fifteen(mpManager.get());
    EXPECT_EQ(fifteen.GetPackedColor(0xFFFFFF), 0x7FFF);
    EXPECT_EQ(fifteen.GetPackedColor(0xFF0000), 0x7C00);
    // Five bits are kept of each channel: 0x60 >> 3 = 12 and 0xD0 >> 3 = 26, and 12 << 5 | 26 =
    // 0x019A.
    EXPECT_EQ(fifteen.GetPackedColor(0x0060D0), 0x019A);
}

TEST_F(DrawManagerTest, AGaugeFillsItsShareAndRoundsItsPercentage) {
    // Rounding goes to the nearest: 99.6 gives 100 and 99.4 gives 99, where cutting off would give
    // 99 for both.
    EXPECT_EQ(VLDrawManager::GaugePercent(0.996f), 100);
    EXPECT_EQ(VLDrawManager::GaugePercent(0.0f), 0);
    EXPECT_EQ(VLDrawManager::GaugePercent(0.5f), 50);
    EXPECT_EQ(VLDrawManager::GaugePercent(0.994f), 99);

    mpDraw->DisplayGauge({10, 20}, 0.25f, 0x0101, kInk);
    EXPECT_EQ(At(10, 20), kInk);
    // The checks leave a margin around the borders: the fill ends between columns 25 and 27, and
    // the gauge between rows 33 and 35.
    EXPECT_EQ(At(25, 33), kInk);
    EXPECT_EQ(At(27, 20), 0x0101);
    EXPECT_EQ(At(62, 33), 0x0101) << "up to the view's right edge";
    EXPECT_EQ(At(9, 20), 0);
    EXPECT_EQ(At(10, 35), 0);
}

TEST_F(DrawManagerTest, TranslucentPolygonsTintTheBackgroundWhereTheyLieInTheView) {
    // Set before View, which passes it on. It is twice the target's size, so the view moved to (8,
    // 4) still lies within it.
    mulBackground = Numbered(kWidth * 2, kHeight * 2, 0x0400);
    View(KXGeoPoint2D(8.0f, 4.0f), 1.0f);
    KXGeoPolygon2DList outside;
    for (KXGeoPoint2D p : {KXGeoPoint2D(0, 0), KXGeoPoint2D(6, 0), KXGeoPoint2D(6, 3)}) outside.AddLast(p);
    // The triangle ends at x 6 and y 3, left of and above the view's origin, so the target must
    // stay as it was.
    mpDraw->DrawAlphaConstantPolygon(outside, 0x0060D0, 96, false);
    EXPECT_EQ(Read(mulTarget), std::vector<uint16_t>(kWidth * kHeight, 0));

    KXGeoPolygon2DList square;
    for (KXGeoPoint2D p : {KXGeoPoint2D(10, 10), KXGeoPoint2D(30, 10), KXGeoPoint2D(30, 30), KXGeoPoint2D(10, 30)})
        square.AddLast(p);
    mpDraw->DrawAlphaConstantPolygon(square, 0x0060D0, 96, false);
    const std::vector<uint16_t> drawn = Read(mulTarget);

    // The same as the renderer's own fill from the background, the closed list moved by the view.
    const uint32_t expected = Surface(kWidth, kHeight, std::vector<uint16_t>(kWidth * kHeight, 0));
    KXList<KXGeoPoint2D> points;
    for (KXGeoPoint2D p : {KXGeoPoint2D(10, 10), KXGeoPoint2D(10, 10), KXGeoPoint2D(30, 10), KXGeoPoint2D(30, 30),
                           KXGeoPoint2D(10, 30)})
        points.InsertLast(p);
    mpManager->FillAlphaConstantPolygon(mulBackground, expected, points, 2, 8, 4, 0x0060D0, 96);
    EXPECT_EQ(drawn, Read(expected));
    // The moved square covers x 2 to 22 and y 6 to 26, so this pixel is inside it. Without this
    // check two blank pictures would pass as equal.
    EXPECT_NE(drawn[static_cast<size_t>(10 + 10 * kWidth)], 0);
}

}  // namespace
