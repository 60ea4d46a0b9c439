#include <gtest/gtest.h>

#include <string>

#include "tests/zozorev/ui/ControlFixture.h"
#include "zozorev/ui/KXUIRendererListbox.h"

namespace {

using namespace uitest;

using Listbox = KXUIRendererListbox;

class KXUIRendererListboxTest : public ControlFixture {
protected:
    // The list box (10, 10)-(110, 110) with rows 10 pixels tall: 10 rows.
    void Place(Listbox& renderer, int32_t resource = kScrollbar,
               const KXGeoBoundingBox2D& box = KXGeoBoundingBox2D(10, 10, 110, 110)) {
        renderer.AttachHardware(0);
        renderer.SetPosition(box);
        renderer.SetResource(resource);
        ASSERT_TRUE(renderer.SetFont(&mFont, &mFont, &mFont, false));
    }

    fonttest::FixedFont mFont;
};

TEST_F(KXUIRendererListboxTest, KnobShowsTheVisibleShare) {
    Listbox renderer;
    TallFont rows(20);
    renderer.SetPosition(KXGeoBoundingBox2D(0, 0, 100, 200));
    ASSERT_TRUE(renderer.SetFont(&rows, &rows, &rows, false));
    EXPECT_EQ(renderer.CalculateNumberOfDisplayableItem(), 10);
    renderer.SetKnobParameters(5, 25);
    EXPECT_FLOAT_EQ(renderer.GetKnobPlace(), 0.2f);
    EXPECT_FLOAT_EQ(renderer.GetKnobSize(), 0.4f);
    const KXGeoBoundingBox2D knob = renderer.GetKnobPosition();
    EXPECT_FLOAT_EQ(knob.GetTopLeft().y, 40.6f);
    EXPECT_FLOAT_EQ(knob.GetBottomRight().y, 119.8f);
    EXPECT_EQ(renderer.GetKnobHeightForOneItem(), 7);  // 198 / 25

    // A list that fits, and a list without items, get the full-height knob at the top.
    for (const uint16_t count : {8, 0}) {
        renderer.SetKnobParameters(0, count);
        EXPECT_EQ(renderer.GetKnobPlace(), 0.f);
        EXPECT_EQ(renderer.GetKnobSize(), 1.f);
    }
    EXPECT_EQ(renderer.GetKnobHeightForOneItem(), 198);  // nothing to scroll

    // A box lower than one row with no items: 0 rows of 0 items.
    renderer.SetPosition(KXGeoBoundingBox2D(0, 0, 100, 15));
    EXPECT_EQ(renderer.CalculateNumberOfDisplayableItem(), 0);
    renderer.SetKnobParameters(0, 0);
    EXPECT_EQ(renderer.GetKnobSize(), 1.f);
    EXPECT_EQ(renderer.GetKnobPlace(), 0.f);
}

TEST_F(KXUIRendererListboxTest, FontHeightsMustAgree) {
    Listbox renderer;
    renderer.SetPosition(KXGeoBoundingBox2D(0, 0, 100, 160));
    TallFont sixteen(16), other(16), eighteen(18);
    EXPECT_FALSE(renderer.SetFont(&sixteen, &other, &eighteen, false));  // "Inconsistency in font."
    EXPECT_EQ(renderer.CalculateNumberOfDisplayableItem(), 10);        // set all the same
    EXPECT_FALSE(renderer.SetFont(&sixteen, &eighteen, &eighteen, true));  // "Inconsistency in alternate font."
    EXPECT_TRUE(renderer.SetFont(&sixteen, &other, &eighteen, true));
}

TEST_F(KXUIRendererListboxTest, RenderComposesTheBarAndTheKnob) {
    Listbox renderer;
    Place(renderer);
    EXPECT_FALSE(renderer.GetScrollbarPosition().IsSomewhere());  // no bar before the first Render
    FillScreen(0);
    renderer.SetKnobParameters(0, 25);  // the knob over the top 40 % of its run of 98
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(renderer.GetScrollbarPosition(), KXGeoBoundingBox2D(104, 10, 110, 110));
    EXPECT_EQ(renderer.GetKnobPosition().GetTopLeft(), KXGeoPoint2D(105, 11));
    EXPECT_EQ(Pixel(104, 10), kBarColors[0]);
    EXPECT_EQ(Pixel(104, 12), kBarColors[0]);
    EXPECT_EQ(Pixel(104, 13), kBarColors[1]);
    EXPECT_EQ(Pixel(104, 106), kBarColors[1]);
    EXPECT_EQ(Pixel(104, 107), kBarColors[2]);
    EXPECT_EQ(Pixel(104, 109), kBarColors[2]);
    EXPECT_EQ(Pixel(103, 50), 0);
    EXPECT_EQ(Pixel(105, 11), kKnobColors[0]);
    EXPECT_EQ(Pixel(108, 12), kKnobColors[0]);
    EXPECT_EQ(Pixel(106, 30), kKnobColors[1]);  // the middle piece stretched
    EXPECT_EQ(Pixel(106, 49), kKnobColors[2]);
    EXPECT_EQ(Pixel(106, 51), kBarColors[1]);
    EXPECT_EQ(Pixel(109, 30), kBarColors[1]);  // the knob's margin on the right

    // Scrolled: the knob moves and is composed again for its new height.
    const uint32_t knob = renderer.GetKnobSurface(), bar = renderer.GetScrollbarSurface();
    renderer.SetKnobParameters(15, 25);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Pixel(106, 30), kBarColors[1]);
    EXPECT_EQ(Pixel(106, 80), kKnobColors[1]);
    EXPECT_EQ(renderer.GetKnobSurface(), knob);
    EXPECT_EQ(renderer.GetScrollbarSurface(), bar);
}

TEST_F(KXUIRendererListboxTest, BarWithoutItsMiddlePieceStillEnds) {
    Listbox renderer;
    Place(renderer, kScrollbarFlatMiddle);
    FillScreen(0);
    renderer.SetKnobParameters(0, 0);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Pixel(104, 10), kBarColors[0]);
    EXPECT_EQ(Pixel(104, 109), kBarColors[2]);
    EXPECT_EQ(Pixel(106, 60), kKnobColors[1]);  // the full-height knob
}

TEST_F(KXUIRendererListboxTest, RowsAreDrawnWhileTheyFit) {
    Listbox renderer;
    Place(renderer);
    renderer.Render(KXResourceWidgetID(1));  // the bar's width narrows the rows
    EXPECT_EQ(renderer.CalculateTextBox(2, 0), KXGeoBoundingBox2D(10, 30, 104, 40));
    EXPECT_EQ(renderer.CalculateTextBox(0, Listbox::kIndentedRow | Listbox::kAlignJustify),
              KXGeoBoundingBox2D(30, 10, 104, 20));

    renderer.StartListRefresh();
    for (int row = 0; row < 9; ++row) EXPECT_TRUE(renderer.RefreshItem(L"ab", row == 3 ? 0x30 : 0)) << row;
    EXPECT_FALSE(renderer.RefreshItem(L"ab", 0));  // the tenth row fits, an eleventh would not
    EXPECT_EQ(renderer.GetRowCounter(), 10);
    EXPECT_EQ(mFont.mPlaced.size(), 18u);  // the row flagged 0x30 is counted, not drawn
    EXPECT_EQ(mFont.mPlaced[6].y, 50);      // row 4, after the skipped row 3
    EXPECT_EQ(mFont.mPlaced.back().y, 100);
    renderer.EndListRefresh();
    EXPECT_EQ(renderer.GetRowCounter(), 0);
}

TEST_F(KXUIRendererListboxTest, RowFontsFollowTheHighlightAndTheAlternateSet) {
    Listbox renderer;
    fonttest::FixedFont focused, selected, alternate;
    renderer.SetPosition(KXGeoBoundingBox2D(10, 10, 110, 110));
    renderer.SetFont(&mFont, &focused, &selected, false);
    renderer.SetFont(&alternate, nullptr, nullptr, true);
    renderer.StartListRefresh();
    for (const uint32_t flags : {0x00u, 0x10u, 0x20u, 0x2000u, 0x2010u}) renderer.RefreshItem(L"x", flags);
    EXPECT_EQ(mFont.mPlaced.size(), 2u);  // default, and the missing alternate selected font
    EXPECT_EQ(selected.mPlaced.size(), 1u);
    EXPECT_EQ(focused.mPlaced.size(), 1u);
    EXPECT_EQ(alternate.mPlaced.size(), 1u);
    EXPECT_EQ(alternate.mPlaced[0].y, 40);
}

}  // namespace
