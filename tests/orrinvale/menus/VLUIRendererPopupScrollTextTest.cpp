// The parchment text's layout around a reserved top-right rectangle, with a font of fixed widths
// that records where each character went: the worked example of a 400 x 300 box, the rounding of
// the lines beside the rectangle, the line spacing, a rectangle wider than the box, the hidden
// state, and what is left over for the next page.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "orrinvale/menus/VLUIRendererPopupScrollText.h"
#include "tests/zozorev/render/FontFixtures.h"

namespace menutest {
namespace {

// Letters 5 pixels wide, the space 3, lines 20 tall.
class TallFont : public fonttest::FixedFont {
public:
    TallFont() { mHeader.mulHeight = 20; }
};

// Words of six letters (30 pixels), numbered: "w00000", "w00001", ...
std::wstring Words(int count, int first = 0) {
    std::wstring text;
    for (int i = first; i < first + count; ++i) {
        wchar_t word[8];
        std::swprintf(word, 8, L"w%05d", i);
        if (!text.empty()) text += L' ';
        text += word;
    }
    return text;
}

class PopupScrollTextTest : public testing::Test {
protected:
    // The label's box (50, 50)-(450, 350), justified, the rectangle W x H.
    void Place(uint32_t width, uint32_t height, uint16_t spacing = 0) {
        mRenderer.SetPosition(KXGeoBoundingBox2D(50, 50, 450, 350));
        mRenderer.SetFont(&mFont, &mFont, &mFont, &mFont);
        mRenderer.mulLayoutFlags = 4;
        mRenderer.muwLineOverlap = spacing;
        mRenderer.SetDroppedInitialDimensions(width, height);
    }
    // The tops of the lines drawn, and the right end of the widest line at each.
    std::set<float> LineTops() const {
        std::set<float> tops;
        for (const auto& placed : mFont.mPlaced) tops.insert(placed.y);
        return tops;
    }
    float RightEndAt(float y) const {
        float right = 0;
        for (const auto& placed : mFont.mPlaced)
            if (placed.y == y && placed.x + 5 > right) right = placed.x + 5;
        return right;
    }
    float LeftEndAt(float y) const {
        float left = 10000;
        for (const auto& placed : mFont.mPlaced)
            if (placed.y == y && placed.x < left) left = placed.x;
        return left;
    }

    TallFont mFont;
    VLUIRendererPopupScrollText mRenderer;
};

TEST_F(PopupScrollTextTest, TheWorkedExampleRunsNineShortLinesThenTheFullWidth) {
    Place(130, 170);
    EXPECT_EQ(mRenderer.GetDroppedLineCount(&mFont), 9u);  // 170 / 20 = 8.5
    const KXGeoBoundingBox2D first = mRenderer.BuildTextPosition(&mFont, true);
    const KXGeoBoundingBox2D rest = mRenderer.BuildTextPosition(&mFont, false);
    EXPECT_EQ(first.GetTopLeft(), KXGeoPoint2D(50, 50));
    EXPECT_EQ(first.GetBottomRight(), KXGeoPoint2D(320, 230));
    EXPECT_EQ(rest.GetTopLeft(), KXGeoPoint2D(50, 230));
    EXPECT_EQ(rest.GetBottomRight(), KXGeoPoint2D(450, 350));

    mRenderer.SetText(Words(300));
    EXPECT_TRUE(mRenderer.Render(KXResourceWidgetID(1)));
    const std::set<float> tops = LineTops();
    ASSERT_EQ(tops.size(), 15u);  // 9 beside the rectangle, 6 below it
    int line = 0;
    for (const float y : tops) {
        SCOPED_TRACE(y);
        EXPECT_EQ(y, 50.0f + 20.0f * static_cast<float>(line));
        EXPECT_EQ(LeftEndAt(y), 52.0f);  // the layout's margin of 2
        // Justified: each full line ends flush with its box's right edge less the margin.
        EXPECT_EQ(RightEndAt(y), line < 9 ? 318.0f : 448.0f);
        ++line;
    }
    // 8 words of 30 beside the rectangle (266 pixels), 12 below it (396 pixels).
    EXPECT_EQ(mRenderer.GetTextLeft(), Words(300 - 9 * 8 - 6 * 12, 9 * 8 + 6 * 12));
    EXPECT_EQ(mRenderer.GetRenderedLineNumber(), 15u);
    EXPECT_EQ(mRenderer.GetRenderedCharacterNumber(), mFont.mPlaced.size());

    // The lines only grow; the characters are the last drawing's.
    mFont.mPlaced.clear();
    mRenderer.SetText(Words(3));
    mRenderer.Render(KXResourceWidgetID(1));
    EXPECT_EQ(mRenderer.GetRenderedLineNumber(), 16u);
    EXPECT_EQ(mRenderer.GetRenderedCharacterNumber(), 18u);
    EXPECT_EQ(mRenderer.GetTextLeft(), L"");
}

TEST_F(PopupScrollTextTest, TheLinesBesideTheRectangleAreRoundedUpAndTheSpacingTakenOut) {
    const struct {
        uint32_t height;
        uint16_t spacing;
        uint32_t lines;       // n
        float firstBottom;    // y1 + n h + s
        float restTop;        // where the first full-width line is drawn: y1 + n h
    } rows[] = {
        {160, 0, 8, 210, 210},  // an exact multiple adds no line
        {161, 0, 9, 230, 230},
        {170, 0, 9, 230, 230},
        {48, 4, 3, 102, 98},    // h = 16: 3 lines of 16 and the spacing
        {32, 4, 2, 86, 82},     // an exact multiple of 16
        {10, 0, 1, 70, 70},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.height << " / " << row.spacing);
        mFont.mPlaced.clear();
        Place(130, row.height, row.spacing);
        EXPECT_EQ(mRenderer.GetDroppedLineCount(&mFont), row.lines);
        EXPECT_EQ(mRenderer.BuildTextPosition(&mFont, true).GetBottomRight().y, row.firstBottom);
        EXPECT_EQ(mRenderer.BuildTextPosition(&mFont, false).GetTopLeft().y, row.firstBottom);
        mRenderer.SetText(Words(300));
        mRenderer.Render(KXResourceWidgetID(1));
        const float step = 20.0f - row.spacing;
        for (uint32_t i = 0; i < row.lines; ++i) EXPECT_EQ(RightEndAt(50.0f + step * i), 318.0f) << i;
        EXPECT_EQ(RightEndAt(row.restTop), 448.0f);
        EXPECT_EQ(LineTops().count(row.restTop), 1u);
    }
}

TEST_F(PopupScrollTextTest, ARectangleWiderThanTheBoxSendsTheWholeTextBelowIt) {
    Place(500, 40);
    EXPECT_EQ(mRenderer.BuildTextPosition(&mFont, true).GetBottomRight().x, 50.0f);  // no width left
    mRenderer.SetText(Words(20));
    EXPECT_TRUE(mRenderer.Render(KXResourceWidgetID(1)));
    ASSERT_FALSE(mFont.mPlaced.empty());
    EXPECT_EQ(*LineTops().begin(), 90.0f);  // two lines down
    EXPECT_EQ(RightEndAt(90), 448.0f);
    EXPECT_EQ(mRenderer.GetTextLeft(), L"");
}

TEST_F(PopupScrollTextTest, ARectangleAsTallAsTheBoxPlacesNothingBelowIt) {
    Place(130, 300);
    mRenderer.SetText(Words(300));
    mRenderer.Render(KXResourceWidgetID(1));
    EXPECT_EQ(LineTops().size(), 15u);  // all beside it
    EXPECT_EQ(mRenderer.GetTextLeft(), Words(300 - 15 * 8, 15 * 8));
}

TEST_F(PopupScrollTextTest, TheHiddenStateAndAMissingFontDrawNothing) {
    Place(130, 170);
    mRenderer.SetText(Words(30));
    mRenderer.SetFrame(1);
    EXPECT_FALSE(mRenderer.Render(KXResourceWidgetNone));
    EXPECT_TRUE(mFont.mPlaced.empty());
    EXPECT_EQ(mRenderer.GetLastSurface(1), 0u);

    // State 0 takes the first font: none there succeeds without drawing.
    mRenderer.SetFont(nullptr, &mFont, &mFont, &mFont);
    EXPECT_TRUE(mRenderer.Render(KXResourceWidgetID(0)));
    EXPECT_TRUE(mFont.mPlaced.empty());
    // A box without width draws nothing.
    mRenderer.SetPosition(KXGeoBoundingBox2D(50, 50, 50, 350));
    EXPECT_FALSE(mRenderer.Render(KXResourceWidgetID(1)));
    EXPECT_TRUE(mFont.mPlaced.empty());
}

TEST_F(PopupScrollTextTest, WithoutARectangleThePlainRendererDrawsAndItsLeftOverIsTheTextLeft) {
    Place(0, 0);
    mRenderer.SetText(Words(300));
    EXPECT_TRUE(mRenderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(LineTops().size(), 15u);  // 300 pixels of 20
    EXPECT_EQ(RightEndAt(50), 448.0f);
    EXPECT_EQ(mRenderer.GetTextLeft(), mRenderer.GetUnrenderedText());
    EXPECT_EQ(mRenderer.GetTextLeft(), Words(300 - 15 * 12, 15 * 12));
    EXPECT_EQ(mRenderer.GetRenderedLineNumber(), 0u);
}

}  // namespace
}  // namespace menutest
