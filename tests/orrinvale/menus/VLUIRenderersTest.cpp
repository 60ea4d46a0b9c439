// The menus' and the overlay's renderers on their own, drawing on the test screen: the shifting
// renderer and its titbit variant, the blinking renderer, the picture renderer and the menu text
// button's caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/menus/VLUIRendererBlinking.h"
#include "orrinvale/menus/VLUIRendererMenuTextButton.h"
#include "orrinvale/menus/VLUIRendererPicture.h"
#include "orrinvale/menus/VLUIRendererShiftingTitbit.h"
#include "tests/orrinvale/menus/GameWidgetFixture.h"
#include "tests/zozorev/render/FontFixtures.h"

namespace menutest {
namespace {

using uitest::kBackground;

class VLUIRenderersTest : public GameWidgetFixture {
protected:
    // The renderer over the resource, drawing on the screen in the box from the point.
    template <typename R>
    R& Place(R& renderer, int32_t resource, float x, float y) {
        renderer.AttachHardware(0);
        renderer.SetPosition(KXGeoBoundingBox2D(x, y, x, y));
        renderer.SetResource(resource);
        return renderer;
    }
    // The columns of row y from x0 to x1 (excluded) that show the colour.
    std::vector<int> Columns(uint16_t color, uint16_t y, uint16_t x0 = 0, uint16_t x1 = 160) {
        std::vector<int> columns;
        for (uint16_t x = x0; x < x1; ++x)
            if (Pixel(x, y) == color) columns.push_back(x);
        return columns;
    }
    static std::vector<int> Span(int from, int to) {
        std::vector<int> span;
        for (int x = from; x < to; ++x) span.push_back(x);
        return span;
    }
};

TEST_F(VLUIRenderersTest, TheShiftingRendererDrawsItsFaceShiftedRight) {
    const struct {
        uint16_t shift;
        int from;
    } rows[] = {{0, 30}, {10, 40}, {75, 105}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shift);
        FillScreen(kBackground);
        VLUIRendererShifting renderer;
        Place(renderer, kFace, 30, 20);
        renderer.muwShift = row.shift;
        EXPECT_TRUE(renderer.Render(KXResourceWidgetID(2)));
        EXPECT_EQ(Columns(GameColor(kFace, 2), 25), Span(row.from, row.from + 20));
        EXPECT_EQ(Columns(GameColor(kFace, 2), 30), std::vector<int>{});  // the box's height only
        EXPECT_NE(renderer.GetLastSurface(), 0u);
        EXPECT_EQ(renderer.GetLastState(), KXResourceWidgetID(2));
    }
}

TEST_F(VLUIRenderersTest, PictureNoneDrawsNothingAndClearsThePagesSurface) {
    VLUIRendererShifting renderer;
    Place(renderer, kFace, 30, 20);
    for (uint32_t frame : {0u, 1u}) {
        renderer.SetFrame(frame);
        renderer.Render(KXResourceWidgetID(1));
    }
    const uint32_t other = renderer.GetLastSurface(0);
    ASSERT_NE(other, 0u);
    FillScreen(kBackground);
    renderer.SetFrame(1);
    EXPECT_FALSE(renderer.Render(KXResourceWidgetNone));
    EXPECT_EQ(renderer.GetLastSurface(1), 0u);
    EXPECT_EQ(renderer.GetLastSurface(0), other);  // the other page keeps what it shows
    EXPECT_EQ(Columns(kBackground, 25, 30, 50), Span(30, 50));
}

TEST_F(VLUIRenderersTest, AStateTheResourceLacksIsReportedAsTheBitmapRenderersFailure) {
    zrtest::ReportLog reports;
    VLUIRendererShifting shifting;
    Place(shifting, uitest::kButtonNoDisabled, 30, 20);
    FillScreen(kBackground);
    EXPECT_FALSE(shifting.Render(KXResourceWidgetID(0)));  // an empty slot: nothing, no report
    EXPECT_TRUE(reports.mvecReports.empty());
    EXPECT_FALSE(shifting.Render(KXResourceWidgetID(7)));  // beyond the pictures
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    const zrtest::Report& report = reports.mvecReports[0];
    EXPECT_FALSE(report.mbFatal);
    EXPECT_EQ(report.mstrFile, "VLUIRendererShifting");
    EXPECT_EQ(report.mlLine, 36);
    EXPECT_EQ(report.mstrMessage, "Unable to retrieve a resource for the bitmap renderer");
    EXPECT_EQ(Columns(kBackground, 25, 30, 50), Span(30, 50));
}

TEST_F(VLUIRenderersTest, TheTitbitSitsCentredInItsFrameOnTheShiftedFace) {
    const uint16_t titbit = GameColor(kTitbits, 1), frame = GameColor(kTitbits, 0);
    const struct {
        const char* name;
        int32_t picture;
        bool bShown, bDoubled;
        uint16_t shift;
        std::vector<int> titbitColumns;  // on row 20 + 4 + 2 + 1
        std::vector<int> frameColumns;
    } rows[] = {
        {"no titbit: the face only", -1, true, false, 0, {}, {}},
        {"hidden: the face only", 1, false, false, 0, {}, {}},
        {"a small titbit centred in the frame's size, 4 in from the corner", 1, true, false, 0, Span(37, 41), {}},
        {"moved with the face", 1, true, false, 10, Span(47, 51), {}},
        {"doubled, 3 further right", 1, true, true, 0, {37, 38, 39, 40, 41, 42, 43}, {}},
        {"the frame's own picture fills the frame", 0, true, false, 0, {}, Span(34, 44)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FillScreen(kBackground);
        VLUIRendererShiftingTitbit renderer;
        Place(renderer, kFace, 30, 20);
        renderer.mlTitbit = row.picture;
        renderer.mbTitbitShown = row.bShown;
        renderer.mbDoubled = row.bDoubled;
        renderer.muwShift = row.shift;
        EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
        EXPECT_EQ(Columns(titbit, 27), row.titbitColumns);
        EXPECT_EQ(Columns(frame, 27), row.frameColumns);
        // The face is there around it.
        EXPECT_EQ(Pixel(30 + row.shift, 21), GameColor(kFace, 1));
    }
}

TEST_F(VLUIRenderersTest, AMissingTitbitIsReportedAfterTheFace) {
    zrtest::ReportLog reports;
    FillScreen(kBackground);
    VLUIRendererShiftingTitbit renderer;
    Place(renderer, kFace, 30, 20);
    renderer.mlTitbit = 5;
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Pixel(35, 25), GameColor(kFace, 1));
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "VLUIRendererShiftingTitbit");
    EXPECT_EQ(reports.mvecReports[0].mlLine, 37);
    // A face not drawn draws no titbit either, and reports nothing more.
    EXPECT_FALSE(renderer.Render(KXResourceWidgetNone));
    EXPECT_EQ(reports.mvecReports.size(), 1u);
}

// The pictures a blinking renderer draws over a run of renders of the states.
std::vector<uint32_t> Blinks(VLUIRendererBlinking& renderer, const std::vector<uint32_t>& states) {
    std::vector<uint32_t> drawn;
    for (uint32_t state : states) {
        EXPECT_TRUE(renderer.Render(KXResourceWidgetID(state)));
        drawn.push_back(renderer.GetLastState());
    }
    return drawn;
}

TEST_F(VLUIRenderersTest, ABlinkAlternatesItsPicturesByItsPeriodWhileThePictureIsShown) {
    VLUIRendererBlinking renderer;
    Place(renderer, kFace, 30, 20);
    renderer.SetBlinking(KXResourceWidgetID(1), KXResourceWidgetID(1), KXResourceWidgetID(2), 25);
    // Period 25: the first picture for 25 frames, the second for the next 25.
    std::vector<uint32_t> expected(25, 1);
    expected.insert(expected.end(), 25, 2);
    expected.insert(expected.end(), 25, 1);
    EXPECT_EQ(Blinks(renderer, std::vector<uint32_t>(75, 1)), expected);
    EXPECT_EQ(Pixel(35, 25), GameColor(kFace, 1));
    // Another picture without entry is drawn as it is; the blink goes on where it was, into
    // its fourth period.
    EXPECT_EQ(Blinks(renderer, {3, 1}), (std::vector<uint32_t>{3, 2}));
    EXPECT_EQ(renderer.GetFrameCount(), 75u);
    EXPECT_TRUE(renderer.IsBlinking());
}

TEST_F(VLUIRenderersTest, AChangedBlinkActsInTheNextFrameWithoutRestartingTheCount) {
    VLUIRendererBlinking renderer;
    Place(renderer, kFace, 30, 20);
    renderer.SetBlinking(KXResourceWidgetID(1), KXResourceWidgetID(1), KXResourceWidgetID(2), 4);
    EXPECT_EQ(Blinks(renderer, {1, 1, 1}), (std::vector<uint32_t>{1, 1, 1}));
    // Count 3 next: in period 2, 3 / 2 is odd.
    renderer.SetBlinking(KXResourceWidgetID(1), KXResourceWidgetID(3), KXResourceWidgetID(0), 2);
    EXPECT_EQ(Blinks(renderer, {1, 1, 1, 1}), (std::vector<uint32_t>{0, 3, 3, 0}));
    // A picture with its own entry starts its blink from 0.
    renderer.SetBlinking(KXResourceWidgetID(2), KXResourceWidgetID(3), KXResourceWidgetID(1), 1);
    EXPECT_EQ(Blinks(renderer, {2, 2, 2}), (std::vector<uint32_t>{3, 1, 3}));
    EXPECT_EQ(renderer.GetBlinkingPicture(), KXResourceWidgetID(2));
    // Removed, the entry starts nothing; the running blink runs on.
    renderer.RemoveBlinking(KXResourceWidgetID(1));
    EXPECT_EQ(Blinks(renderer, {1, 2}), (std::vector<uint32_t>{1, 1}));
}

TEST_F(VLUIRenderersTest, ABlinkOfPeriodZeroShowsItsFirstPicture) {
    VLUIRendererBlinking renderer;
    Place(renderer, kFace, 30, 20);
    renderer.SetBlinking(KXResourceWidgetID(1), KXResourceWidgetID(3), KXResourceWidgetID(2), 0);
    EXPECT_EQ(Blinks(renderer, {1, 1, 1, 1}), (std::vector<uint32_t>{3, 3, 3, 3}));
}

TEST_F(VLUIRenderersTest, AnAlternatePictureStandsInForTheResourcesPicture) {
    VLUIRendererPicture renderer;
    Place(renderer, kFace, 30, 20);
    const uint32_t thumbnail = mpManager->CreateSurface(30, 16, 0, false);
    mpManager->Fill(thumbnail, nullptr, 0x1234, 0);

    renderer.SetFrame(0);
    FillScreen(kBackground);
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Columns(GameColor(kFace, 1), 25), Span(30, 50));
    const uint32_t face = renderer.GetWillBeRendered(KXResourceWidgetID(1));

    renderer.SetAlternatePicture(thumbnail);
    EXPECT_EQ(renderer.GetPosition(), KXGeoBoundingBox2D(30, 20, 60, 36));
    EXPECT_EQ(renderer.GetLastSurface(0), KXUIRenderer::kRedrawAll);
    EXPECT_EQ(renderer.GetWillBeRendered(KXResourceWidgetID(1)), thumbnail);
    FillScreen(kBackground);
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Columns(0x1234, 35), Span(30, 60));
    EXPECT_EQ(renderer.GetLastSurface(0), thumbnail);

    // Back to the resource: the box keeps the thumbnail's size, which scales the face into it.
    renderer.ResetAlternatePicture();
    EXPECT_EQ(renderer.GetLastSurface(0), KXUIRenderer::kRedrawAll);
    EXPECT_EQ(renderer.GetWillBeRendered(KXResourceWidgetID(1)), face);
    FillScreen(kBackground);
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Columns(GameColor(kFace, 1), 35), Span(30, 60));
    // The resource's size again with no alternate picture.
    renderer.SetAlternatePicture(VLUIRendererPicture::kNoPicture);
    EXPECT_EQ(renderer.GetPosition(), KXGeoBoundingBox2D(30, 20, 50, 30));
}

TEST_F(VLUIRenderersTest, AMenuButtonsCaptionIsOneLineCentredOnItsPictureInTheStatesFont) {
    // Captions 5 pixels a letter, 10 high: "Quit" is 20 wide.
    fonttest::FixedFont enabled, disabled;
    const struct {
        const char* name;
        uint32_t state;
        bool bFonts;
        bool bDrawn;
        std::string enabledWords, disabledWords;
    } rows[] = {
        {"the enabled font centred on the face (40 x 10 at (30, 20))", 2, true, true, "Quit@40,20", ""},
        {"the disabled font on the disabled picture", 0, true, true, "", "Quit@40,20"},
        {"no fonts: the picture without caption", 1, false, true, "", ""},
        {"nothing drawn, no caption", 255, true, false, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        enabled.mPlaced.clear();
        disabled.mPlaced.clear();
        FillScreen(kBackground);
        VLUIRendererMenuTextButton renderer;
        Place(renderer, kGaugeFirst, 30, 20);
        renderer.SetText(L"Quit");
        if (row.bFonts) renderer.SetFont(&enabled, &disabled);
        EXPECT_EQ(renderer.Render(KXResourceWidgetID(row.state)), row.bDrawn);
        EXPECT_EQ(enabled.Words(), row.enabledWords);
        EXPECT_EQ(disabled.Words(), row.disabledWords);
        if (row.bDrawn) {
            EXPECT_EQ(Pixel(31, 21), GameColor(kGaugeFirst, row.state));
        }
    }
    // Without a screen the renderer keeps no fonts.
    VLUIRendererMenuTextButton renderer;
    renderer.Initialize(nullptr);
    EXPECT_EQ(renderer.GetEnabledFont(), nullptr);
    EXPECT_EQ(renderer.GetDisabledFont(), nullptr);
}

}  // namespace
}  // namespace menutest
