// The sword gesture: the strokes the trail's shapes are classified as, the fading of the trail,
// and the streak drawn from the brush's colour rows in both screen modes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orrinvale/engine/VLMessenger.h"
#include "tests/support/CallLog.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/resource/ResourceManifest.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

using Points = std::vector<KXGeoPoint2D>;

// Points are appended in the order they were drawn, and that order matters: Arc(0, 330) is stroke
// 9, while the same points reversed are stroke 10.
KXGeoPolyLine2DList Trail(const Points& points) {
    KXGeoPolyLine2DList trail;
    for (const KXGeoPoint2D& point : points) trail.AddLast(point);
    return trail;
}

// Points of a circle of radius 50 around (100, 100) from `from` to `to` degrees, every 10 degrees;
// on the screen (y down) growing angles turn clockwise.
Points Arc(int32_t from, int32_t to) {
    Points points;
    const int32_t step = from < to ? 10 : -10;
    // The comparison turns round with the sign of the step, so an arc can run either way with both
    // ends included: Arc(180, 360) gives 19 points, and Arc(180, 0) gives 19 along the other half
    // of the circle.
    for (int32_t degrees = from; step > 0 ? degrees <= to : degrees >= to; degrees += step) {
        const double radians = degrees * 3.14159265358979 / 180.0;
        points.emplace_back(static_cast<float>(100 + 50 * std::cos(radians)),
                            static_cast<float>(100 + 50 * std::sin(radians)));
    }
    return points;
}

TEST(VLMessengerGestures, TrailShapesGiveTheirStrokes) {
    struct Row {
        const char* mpShape;
        Points mPoints;
        KXGeoVector2D mvReference;
        uint32_t mulStroke;
    };
    const KXGeoVector2D down(0, 1);
    // The rows around 10 pin the smallest box that counts: 9 by 9 gives 0, while 10 in one
    // direction is enough for stroke 1. The three-point diagonals lie exactly 45 degrees from
    // their reference, so neither the along nor the across test takes them and size alone decides
    // between 0 and 1.
    const Row rows[] = {
        {"nothing", {}, down, 0},
        {"one point", {{5, 5}}, down, 0},
        {"two points in a small box", {{0, 0}, {9, 9}}, down, 0},
        {"two points 10 wide", {{0, 0}, {10, 3}}, down, 1},
        {"two points 10 high", {{0, 0}, {-2, -10}}, down, 1},
        {"a straight stroke at 45 degrees, 9 by 9", {{0, 0}, {4.5f, 4.5f}, {9, 9}}, {1, 0}, 0},
        {"the same 10 wide", {{0, 0}, {5, 5}, {10, 10}}, {1, 0}, 1},
        {"along the facing", {{0, 0}, {1, 10}, {0, 20}}, down, 3},
        {"against the facing", {{0, 20}, {-1, 10}, {0, 0}}, down, 2},
        {"across the facing, rightwards", {{0, 0}, {10, 1}, {20, 1}}, down, 6},
        {"across the facing, leftwards", {{20, 0}, {10, 1}, {0, 1}}, down, 5},
        {"an arc bulging to the left of its way", Arc(180, 360), down, 7},
        {"an arc bulging to the right of its way", Arc(180, 0), down, 8},
        {"a loop drawn clockwise", Arc(0, 330), down, 9},
        {"the loop drawn counter-clockwise", Arc(330, 0), down, 10},
        {"a loop against the facing is a loop", Arc(90, 420), {1, 0}, 9},
        {"a crossing stroke through the four corners in turn", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, down, 4},
        {"the same the other way round", {{0, 100}, {100, 0}, {100, 100}, {0, 0}}, down, 4},
        {"a crossing that is no thrust: its loop", {{0, 0}, {100, 100}, {0, 100}, {60, 0}}, down, 10},
    };
    VLMessenger bus;
    for (const Row& row : rows) {
        // SetMouseWay replaces the former trail, so one bus serves all the rows; otherwise the
        // size checked below would grow from row to row.
        bus.SetMouseWay(Trail(row.mPoints));
        EXPECT_EQ(bus.EvaluateMouseWay(KXGeoPoint2D(500, 500), row.mvReference), row.mulStroke) << row.mpShape;
        EXPECT_EQ(bus.mMouseWay.Size(), row.mPoints.size()) << "the trail is kept";
    }
}

TEST(VLMessengerGestures, TheTestsAnswerAtTheirSinglePrecisionLimits) {
    // The limits are strict: a stroke exactly at 45 degrees to the facing is neither along nor
    // across it.
    const KXGeoVector2D right(1, 0);
    EXPECT_EQ(VLMessenger::CheckThrustAB(right, KXGeoPoint2D(0, 0), KXGeoPoint2D(9, 9)), 0u);
    EXPECT_EQ(VLMessenger::CheckThrustDE(right, KXGeoPoint2D(0, 0), KXGeoPoint2D(9, 9)), 0u);
    // 8.9 over 9 is about 44.7 degrees, just inside the limit for a stroke along the facing. 9.1
    // over 9 in the next check is about 45.3 degrees, just outside it, and counts as across.
    EXPECT_EQ(VLMessenger::CheckThrustAB(right, KXGeoPoint2D(0, 0), KXGeoPoint2D(9, 8.9f)), 3u);
    EXPECT_EQ(VLMessenger::CheckThrustDE(right, KXGeoPoint2D(0, 0), KXGeoPoint2D(9, 9.1f)), 5u);
    // For a stroke across, leaning backwards makes no difference, only the side does. With the
    // facing to the right, growing y (clockwise of the facing on the screen) is 5 and falling y is
    // 6; the same rule makes a leftward stroke 5 when the facing is down.
    EXPECT_EQ(VLMessenger::CheckThrustDE(right, KXGeoPoint2D(0, 0), KXGeoPoint2D(-9, 9.1f)), 5u);
    EXPECT_EQ(VLMessenger::CheckThrustDE(right, KXGeoPoint2D(0, 0), KXGeoPoint2D(-9, -9.1f)), 6u);
    // An arc needs a bulge of more than 0.3 of its chord on one side only.
    const KXGeoPoint2D a(0, 0), b(100, 0);
    // The chord is 100 long, so the limit is a bulge of 30, and exactly 30 does not pass it. The
    // first number is the bulge to the left of the way, the second the one to the right.
    EXPECT_EQ(VLMessenger::CheckThrustFG(a, b, 30.0f, 0.0f), 0u);
    EXPECT_EQ(VLMessenger::CheckThrustFG(a, b, 30.5f, 30.0f), 7u);
    EXPECT_EQ(VLMessenger::CheckThrustFG(a, b, 30.0f, 30.5f), 8u);
    EXPECT_EQ(VLMessenger::CheckThrustFG(a, b, 31.0f, 31.0f), 0u);
    // A loop's ends must be seen from the centre of its box within a right angle.
    EXPECT_EQ(VLMessenger::CheckThrustHI(KXGeoPoint2D(10, 0), KXGeoPoint2D(0, 10), KXGeoPoint2D(0, 0), 0, 0, 0, 0), 0u);
    // Seen from (0, 0) these ends are about 84 degrees apart; the pair above stands at exactly 90
    // and gives 0.
    EXPECT_EQ(VLMessenger::CheckThrustHI(KXGeoPoint2D(10, 0), KXGeoPoint2D(1, 10), KXGeoPoint2D(0, 0), 0, 2, 1, 3), 9u);
    // The corners' order read cyclically.
    EXPECT_EQ(VLMessenger::CheckThrustC(2, 3, 0, 1), 4u);
    EXPECT_EQ(VLMessenger::CheckThrustC(3, 2, 1, 0), 4u);
    // Going from 1 to 3 skips a corner, so these are not in turn, whereas 2, 3, 0, 1 only wraps
    // round after 3.
    EXPECT_EQ(VLMessenger::CheckThrustC(1, 3, 0, 2), 0u);
}

TEST(VLMessengerGestures, TheTrailCrossesItselfWhenItsPolylineSaysSo) {
    // Trails on a small grid of whole points: many segments touch, overlap or share an end.
    KXRandom::Seed(33);
    VLMessenger bus;
    uint32_t crossing = 0;
    for (int32_t trail = 0; trail < 400; ++trail) {
        Points points;
        const int32_t count = 2 + KXRandom::Below(12);
        for (int32_t i = 0; i < count; ++i) {
            points.emplace_back(static_cast<float>(KXRandom::Below(6)), static_cast<float>(KXRandom::Below(6)));
        }
        bus.SetMouseWay(Trail(points));
        const bool expected = bus.mMouseWay.IsSelfIntersecting();
        EXPECT_EQ(bus.IsTrailCrossingItself(), expected) << "trail " << trail;
        crossing += expected ? 1 : 0;
    }
    // Both answers must turn up often, with 51 to 349 crossing trails out of 400. Otherwise a bus
    // that gave one fixed answer could agree with the polyline throughout.
    EXPECT_GT(crossing, 50u);
    EXPECT_LT(crossing, 350u);
}

TEST(VLMessengerGestures, APointFadesOverThirtyFramesOnceDrawn) {
    VLMessenger bus;
    // Points and intensities are two lists kept side by side, so adding a point by hand takes one
    // entry in each.
    bus.mMouseWay.AddLast(KXGeoPoint2D(1, 1));
    bus.mlistTrailIntensity.InsertLast(VLMessenger::kNewPointIntensity);
    // Entry n is the intensity after n calls of DisplayMouseWay. It loses 1 a frame from 112.5 to
    // 99.5, then the loss grows: about 3.0 in the next frame and 11.5 from 26.0134 to 14.4809. The
    // second 0 at the end shows that the value stops there.
    const float expected[] = {112.5f,  111.5f,  110.5f,  109.5f,  108.5f,  107.5f,  106.5f,  105.5f,
                              104.5f,  103.5f,  102.5f,  101.5f,  100.5f,  99.5f,   96.4849f, 93.3756f,
                              90.1628f, 86.8355f, 83.3807f, 79.7827f, 76.0225f, 72.0763f, 67.9141f, 63.4967f,
                              58.7721f, 53.6676f, 48.0776f, 41.8377f, 34.6671f, 26.0134f, 14.4809f, 0.0f,
                              0.0f};
    for (uint32_t frame = 0; frame < std::size(expected); ++frame) {
        EXPECT_NEAR(bus.mlistTrailIntensity[0], expected[frame], 0.0001f) << "frame " << frame;
        // This test opens no screen, so the fading happens in the call itself and does not wait
        // for a streak to be drawn.
        bus.DisplayMouseWay(0xFFFF);
    }
}

// A screen of the draw manager, filled with one colour, with the bus under test.
class TrailDrawing : public DrawManagerFixture {
protected:
    void Open(uint16_t mode, uint16_t width = 64, uint16_t height = 64) {
        DrawManagerFixture::Open(mode, width, height);
        // The streak is cut at the profile's height as well as at the surface's, so both start out
        // equal; a test that wants them apart changes the profile after Open.
        mProfile.mfScreenHeight = height;
    }
    // The bus with a brush of one row per strength.
    std::unique_ptr<VLMessenger> Bus(const std::vector<uint16_t>& strengths) {
        std::vector<uint16_t> column;
        // The brush column holds 31 minus the strength: strength 31 is stored as 0 and strength 0
        // as 31.
        for (uint16_t strength : strengths) column.push_back(static_cast<uint16_t>(31 - strength));
        auto bus = std::make_unique<VLMessenger>();
        // The colours are worked out for the manager's pixel mode, so Open must come before a bus
        // is made here.
        bus->BuildTrailTables(column, mpManager->GetPixelMode());
        return bus;
    }
    void Fill(uint16_t colour) {
        mpManager->GetSurfaceViewport(0, mView, 0);
        // The pitch is in bytes and a pixel takes two, so half of it is the step from one row to
        // the next.
        for (uint16_t y = 0; y < mView.muHeight; ++y)
            for (uint16_t x = 0; x < mView.muWidth; ++x) mView.mpPixels[x + y * (mView.mulPitch / 2)] = colour;
        mpManager->ReleaseSurfaceViewport(mView);
    }
    uint16_t Pixel(uint16_t x, uint16_t y) {
        mpManager->GetSurfaceViewport(0, mView, 0);
        const uint16_t pixel = mView.GetPixel(x, y);
        mpManager->ReleaseSurfaceViewport(mView);
        return pixel;
    }
    void Draw(VLMessenger& bus, const KXGeoPoint2D& point, uint16_t intensity) {
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(mpManager->GetSurfaceViewport(0, mView, 0));
        bus.DrawMouseTrailPattern(point, intensity, mView);
        mpManager->ReleaseSurfaceViewport(mView);
    }
    // The pixels of the screen that differ from the colour, as "x,y".
    std::vector<std::string> Changed(uint16_t colour) {
        std::vector<std::string> changed;
        mpManager->GetSurfaceViewport(0, mView, 0);
        // With rows as the outer loop the list runs from top to bottom, then left to right, and
        // the expected lists have to be written in that order.
        for (uint16_t y = 0; y < mView.muHeight; ++y)
            for (uint16_t x = 0; x < mView.muWidth; ++x)
                if (mView.GetPixel(x, y) != colour) changed.push_back(std::to_string(x) + "," + std::to_string(y));
        mpManager->ReleaseSurfaceViewport(mView);
        return changed;
    }

    KXDrawViewport mView;
    zrtest::ActiveProfileDouble mProfile;
    // Declared after mProfile so that it is destroyed first, while the profile it points to still
    // exists.
    zrtest::Installed<VLActiveProfileInterface> mInstalledProfile{&mProfile};
};

TEST_F(TrailDrawing, TheColourRowsAndTheirGlowAreExactInBothModes) {
    struct Row {
        uint16_t muwMode;
        uint16_t muwBackground;
        uint16_t muwIntensity;
        uint16_t mauwColours[3];  // strengths 0, 16, 31 at the intensity's level
        uint16_t mauwPixels[3];   // those rows drawn over the background
    };
    // Weaker rows are added to the background channel by channel and stop at the maximum. In the
    // first row 0x7A40 is 15, 18, 0 and the background 0x8410 is 16, 32, 16, which makes 31, 50,
    // 16, or 0xFE50. The strongest row nearly covers what is below instead: 0xF440 is 30, 34, 0
    // and ends as 31, 36, 1.
    const Row rows[] = {
        {16, 0x8410, 100, {0x0000, 0x7A40, 0xF440}, {0x8410, 0xFE50, 0xFC81}},
        {16, 0x8410, 50, {0x0000, 0x3920, 0x7200}, {0x8410, 0xBD30, 0xF610}},
        {16, 0x8410, 3, {}, {0x8410, 0x8410, 0x8410}},
        {16, 0xFFFF, 112, {0x0000, 0x7A40, 0xF440}, {0xFFFF, 0xFFFF, 0xFCA1}},
        {15, 0x4210, 100, {0x0000, 0x3D20, 0x7A20}, {0x4210, 0x7F30, 0x7E41}},
        {15, 0x4210, 50, {0x0000, 0x1C80, 0x3900}, {0x4210, 0x5E90, 0x7B10}},
        {15, 0x7FFF, 100, {0x0000, 0x3D20, 0x7A20}, {0x7FFF, 0x7FFF, 0x7E41}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.muwMode) + " intensity " + std::to_string(row.muwIntensity));
        Open(row.muwMode);
        std::unique_ptr<VLMessenger> bus = Bus({0, 16, 31});
        ASSERT_EQ(bus->GetTrailProfileLength(), 3);
        // Intensities map to 32 levels: 50 gives 16, 112 would give 35 and is held at 32, and 3
        // gives 0, for which the table has no colours and nothing is drawn.
        const uint32_t level = std::min<uint32_t>(row.muwIntensity * 32u / 100u, 32);
        for (uint32_t i = 0; i < 3 && level > 0; ++i) {
            EXPECT_EQ(bus->GetTrailColours()[(level - 1) * 3 + i], row.mauwColours[i]) << "row " << i;
        }
        Fill(row.muwBackground);
        // The fractions are dropped, so the brush starts at column 7, row 10.
        Draw(*bus, KXGeoPoint2D(7.9f, 10.5f), row.muwIntensity);
        for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(Pixel(7, 10 + i), row.mauwPixels[i]) << "row " << i;
        EXPECT_EQ(Pixel(7, 13), row.muwBackground);
        EXPECT_EQ(Pixel(8, 11), row.muwBackground);
        // The tables belong to one pixel mode, so the bus and the manager both go before the next
        // row opens a screen in its own mode.
        bus.reset();
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
}

TEST_F(TrailDrawing, AColumnStaysOnTheScreen) {
    Open(16, 64, 48);
    std::unique_ptr<VLMessenger> bus = Bus(std::vector<uint16_t>(32, 31));
    Fill(0);
    Draw(*bus, KXGeoPoint2D(3, 40), 100);
    std::vector<std::string> column;
    for (int32_t y = 40; y < 48; ++y) column.push_back("3," + std::to_string(y));
    EXPECT_EQ(Changed(0), column) << "cut at the screen's last row";

    // The profile's screen is shorter than the surface: cut at its height.
    Fill(0);
    mProfile.mfScreenHeight = 44;
    Draw(*bus, KXGeoPoint2D(3, 40), 100);
    column.resize(4);
    EXPECT_EQ(Changed(0), column);

    // Taller than the surface, or points beside it: nothing outside is written.
    Fill(0);
    mProfile.mfScreenHeight = 768;
    Draw(*bus, KXGeoPoint2D(5, 30), 100);
    Draw(*bus, KXGeoPoint2D(64, 10), 100);
    Draw(*bus, KXGeoPoint2D(-3, 10), 100);
    Draw(*bus, KXGeoPoint2D(6, -30), 100);
    column.clear();
    // The brush is 32 rows high. From row -30 only its last two rows reach the screen, 0 and 1;
    // from row 30 it is cut after row 47. The columns at x 64 and -3 leave no mark.
    for (int32_t y = 0; y < 48; ++y) {
        if (y < 2) column.push_back("6," + std::to_string(y));
        if (y >= 30) column.push_back("5," + std::to_string(y));
    }
    EXPECT_EQ(Changed(0), column);
}

TEST_F(TrailDrawing, SteepSegmentsAreSampledEverySixteenRowsShallowOnesEveryPixel) {
    Open(16, 64, 64);
    std::unique_ptr<VLMessenger> bus = Bus({31});
    const auto draw = [&](const Points& points) {
        Fill(0);
        bus->SetMouseWay(Trail(points));
        // Displaying fades the intensities, so each drawing starts again with one fresh 100 per
        // point.
        bus->mlistTrailIntensity.Destroy();
        for (size_t i = 0; i < points.size(); ++i) bus->mlistTrailIntensity.InsertLast(100.0f);
        bus->DisplayMouseWay(0xFFFF);
        return Changed(0);
    };
    using Pixels = std::vector<std::string>;
    // The brush has a single row, so each sample shows as one pixel. The columns follow the line
    // with the fraction dropped: row 16 is at 10.8 and row 32 at 11.6. The pixel at 12,40 is the
    // last point's own.
    EXPECT_EQ(draw({{10, 0}, {12, 40}}), (Pixels{"10,0", "10,16", "11,32", "12,40", "12,48"}))
        << "downwards from the upper point, one more column past the end";
    EXPECT_EQ(draw({{12, 40}, {10, 0}}), (Pixels{"10,0", "10,1", "10,17", "11,33", "12,49"}))
        << "from below: from the upper point's next row to the lower one's, and one past it";
    EXPECT_EQ(draw({{5, 5}, {9, 6}}), (Pixels{"5,5", "6,5", "7,5", "8,5", "9,6"}));
    EXPECT_EQ(draw({{9, 6}, {5, 5}}), (Pixels{"5,5", "6,5", "7,5", "8,5", "9,5"}))
        << "from the left point's next column to the right one's";
    // A height of 16 still counts as near, and the repeated last point falls on the same pixel.
    EXPECT_EQ(draw({{20, 20}, {21, 36}, {21, 36}}), (Pixels{"20,20", "21,36"})) << "near points: one column each";
}

TEST_F(TrailDrawing, TheBusReadsItsBrushFromTheDemosInterfaceResources) {
    for (uint16_t mode : {16, 15}) {
        Open(mode);
        std::string error;
        ASSERT_TRUE(ResourceManifest::Build(zrtest::SourceTreePath("demo/interface/DEFAULT.txt").string(), "DEFAULT.RES",
                                            error))
            << error;
        {
            KXResourceManager resources;
            ASSERT_TRUE(resources.AttachResourceFile("DEFAULT.RES"));
            // The constructor reads the brush, so the screen must be open and the resource file
            // attached by now.
            const VLMessenger bus;
            ASSERT_EQ(bus.GetTrailProfileLength(), 32);
            const std::vector<uint16_t> profile(bus.GetTrailProfile(), bus.GetTrailProfile() + 32);
            EXPECT_EQ(profile, (std::vector<uint16_t>{0,  1,  2,  4,  6,  8,  11, 14, 17, 20, 23, 25, 27, 29, 30, 31,
                                                      31, 30, 29, 27, 25, 23, 20, 17, 14, 11, 8,  6,  4,  2,  1,  0}));
            // Level 32 of a middle row, strength 31.
            EXPECT_EQ(bus.GetTrailColours()[31 * 32 + 15], mode == 16 ? 0xF440 : 0x7A20);
        }
        KXResourceManager::ResetInstance();
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
    const VLMessenger none;
    EXPECT_EQ(none.GetTrailProfileLength(), 0) << "without a draw manager, no brush";
}

}  // namespace
