// The gauges of two pictures: the horizontal one of the portrait panels' life scroll and the
// upright translucent one, on the test screen over the game's gauge skins (39 the first pictures,
// 40 the second, 40 x 10).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "orrinvale/menus/VLUIRendererAlphaConstantCustom.h"
#include "orrinvale/menus/VLUIRendererCustom.h"
#include "tests/orrinvale/menus/GameWidgetFixture.h"

namespace menutest {
namespace {

using uitest::kBackground;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class VLUIRendererCustomTest : public GameWidgetFixture {
protected:
    // The gauge at (20, 30), 40 x 10.
    template <typename R>
    R& Place(R& renderer) {
        renderer.AttachHardware(0);
        renderer.SetPosition(KXGeoBoundingBox2D(20, 30, 20, 30));
        renderer.SetResource(kGaugeFirst);
        renderer.mlSecondResource = kGaugeSecond;
        return renderer;
    }
    // Along row 35 of the gauge: 'F' first picture, 'S' second, '.' neither.
    std::string Row(uint32_t state, uint16_t y = 35) {
        std::string row;
        for (uint16_t x = 20; x < 60; ++x) {
            const uint16_t pixel = Pixel(x, y);
            row += pixel == GameColor(kGaugeFirst, state) ? 'F' : pixel == GameColor(kGaugeSecond, state) ? 'S' : '.';
        }
        return row;
    }
    // Down column 40: the same.
    std::string Column(uint32_t state) {
        std::string column;
        for (uint16_t y = 30; y < 40; ++y) {
            const uint16_t pixel = Pixel(40, y);
            column += pixel == GameColor(kGaugeFirst, state) ? 'F' : pixel == GameColor(kGaugeSecond, state) ? 'S' : '.';
        }
        return column;
    }
    static std::string Split(int first, int total) { return std::string(first, 'F') + std::string(total - first, 'S'); }
};

TEST_F(VLUIRendererCustomTest, TheBorderSplitsTheGaugeAtValueOverMaximumOfItsWidth) {
    const struct {
        float value, maximum;
        int first;  // columns of the first picture, of 40
    } rows[] = {
        {0, 100, 0},      {100, 100, 40},    {50, 100, 20}, {25, 200, 5}, {3, 4, 30},
        // Kept inside the box: below 0 or not a number is empty, beyond the maximum full.
        {-20, 100, 0},    {250, 100, 40},    {kNaN, 100, 0}, {10, kNaN, 0}, {0, 0, 0},
        {5, 0, 40},       {-5, 0, 0},        {kInfinity, kInfinity, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " of " << row.maximum);
        FillScreen(kBackground);
        VLUIRendererCustom renderer;
        Place(renderer);
        renderer.mfValue = row.value;
        renderer.mfMaximum = row.maximum;
        EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
        EXPECT_EQ(Row(1), Split(row.first, 40));
        EXPECT_EQ(Pixel(19, 35), kBackground);
        EXPECT_EQ(Pixel(60, 35), kBackground);
    }
}

TEST_F(VLUIRendererCustomTest, ALevelWithoutMaximumKeepsThePreviousMaximum) {
    VLUIRendererCustom renderer;
    renderer.SetLevel(30, 60);
    EXPECT_EQ(renderer.mfValue, 30);
    EXPECT_EQ(renderer.mfMaximum, 60);
    renderer.SetLevel(45, 0);
    EXPECT_EQ(renderer.mfValue, 45);
    EXPECT_EQ(renderer.mfMaximum, 60);
    EXPECT_EQ(renderer.GetFillFraction(), 0.75f);
    VLUIRendererAlphaConstantCustom upright;
    upright.SetLevel(10, 40);
    upright.SetLevel(20, 0);
    EXPECT_EQ(upright.mfValue, 20);
    EXPECT_EQ(upright.mfMaximum, 40);
}

TEST_F(VLUIRendererCustomTest, AMissingPictureOfEitherResourceDrawsNothingThatRefresh) {
    zrtest::ReportLog reports;
    VLUIRendererCustom renderer;
    Place(renderer);
    renderer.mfValue = 50;
    FillScreen(kBackground);
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(2)));  // the second resource has no picture 2
    EXPECT_EQ(Row(2), std::string(40, '.'));
    EXPECT_EQ(renderer.GetLastState(), KXResourceWidgetID(2));
    EXPECT_FALSE(renderer.Render(KXResourceWidgetNone));  // no special case: missing too
    renderer.mlSecondResource = KXUIRenderer::kNoResource;
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Row(1), std::string(40, '.'));
    ASSERT_EQ(reports.mvecReports.size(), 3u);
    for (const zrtest::Report& report : reports.mvecReports) {
        EXPECT_FALSE(report.mbFatal);
        EXPECT_EQ(report.mstrFile, "VLUIRendererCustom");
        EXPECT_EQ(report.mstrMessage, "Unable to retrieve a resource for the custom renderer");
    }
    // The next refresh with the pictures there draws again.
    renderer.mlSecondResource = kGaugeSecond;
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(3)));
    EXPECT_EQ(Row(3), Split(20, 40));
}

TEST_F(VLUIRendererCustomTest, TheUprightGaugeSplitsAtItsHeightTheSecondPictureBelow) {
    const struct {
        float value, maximum;
        std::string column;  // top to bottom
    } rows[] = {
        {50, 100, "FFFFFSSSSS"},
        {100, 100, "SSSSSSSSSS"},
        {0, 100, "FFFFFFFFFF"},
        {30, 100, "FFFFFFFSSS"},
        {kNaN, 0, "FFFFFFFFFF"},
        {300, 100, "SSSSSSSSSS"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " of " << row.maximum);
        FillScreen(kBackground);
        VLUIRendererAlphaConstantCustom renderer;
        Place(renderer);
        renderer.mfValue = row.value;
        renderer.mfMaximum = row.maximum;
        EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
        // Drawn at the full level of the slide: the pictures' own colours.
        EXPECT_EQ(Column(1), row.column);
        EXPECT_EQ(Pixel(40, 29), kBackground);
        EXPECT_EQ(Pixel(40, 40), kBackground);
        EXPECT_EQ(renderer.GetMixingSurface(), 0xFFFFFFFFu);
    }
}

TEST_F(VLUIRendererCustomTest, TheUprightGaugeSlidesItsAlphaAndReportsAMissingPicture) {
    zrtest::ReportLog reports;
    VLUIRendererAlphaConstantCustom renderer;
    Place(renderer);
    renderer.mfValue = 50;
    renderer.SetSlidingAlphaLevel(100, true, 0, 0);
    FillScreen(0);
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    // The first step of the slide is 9 per cent over black: neither picture's own colour.
    EXPECT_EQ(Column(1), std::string(10, '.'));
    EXPECT_NE(Pixel(40, 31), 0);
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(2)));
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "VLUIRendererAlphaConstantCustom");
    EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Unable to retrieve a resource for the custom renderer");
}

TEST_F(VLUIRendererCustomTest, ACrossFadeDrawsTheGaugeOverThePreviousResourceThroughTheMixingSurface) {
    VLUIRendererAlphaConstantCustom renderer;
    renderer.AttachHardware(0);
    renderer.SetFlags(KXUIRendererAlphaConstant::kCrossFade);
    renderer.SetPosition(KXGeoBoundingBox2D(20, 30, 60, 40));
    renderer.SetResource(kFace);  // the previous resource, 20 x 10
    renderer.SetResource(kGaugeFirst);
    renderer.mlSecondResource = kGaugeSecond;
    renderer.mfValue = 50;
    ASSERT_TRUE(renderer.IsMixing());
    FillScreen(kBackground);
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    const uint32_t mixing = renderer.GetMixingSurface();
    ASSERT_NE(mixing, 0xFFFFFFFFu);
    EXPECT_NE(mixing, 0u);
    // At the start of a fade the gauge is blended at 0 over the previous picture: the face shows
    // where it covers the mixing surface, and nothing of the gauge.
    EXPECT_EQ(Pixel(25, 31), GameColor(kFace, 1));
    EXPECT_EQ(Pixel(25, 38), GameColor(kFace, 1));
    EXPECT_EQ(ScreenFixture::Pixel(mixing, 5, 1), GameColor(kFace, 1));
    EXPECT_EQ(Column(1), std::string(10, '.'));
    // Ended, the fade gives the gauge back.
    renderer.ClearMixing();
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Column(1), "FFFFFSSSSS");
    EXPECT_EQ(renderer.GetMixingSurface(), mixing);
}

}  // namespace
}  // namespace menutest
