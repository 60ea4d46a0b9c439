#include <gtest/gtest.h>

#include <string>

#include "tests/zozorev/ui/ControlFixture.h"
#include "zozorev/ui/KXUIInputFieldText.h"
#include "zozorev/ui/KXUIRendererInputField.h"
#include "zozorev/ui/KXUIRendererInputFieldCenter.h"

namespace {

using namespace uitest;

// A field of 60 x 14 at (10, 20) with the text box (15, 22)-(55, 32), 40 wide; letters 5 wide,
// lines 10 tall on a baseline at 8, so the text sits 1 pixel below the box's top, and the one-line
// layout keeps a margin of 2 pixels before it.
class KXUIRendererInputFieldTest : public ControlFixture {
protected:
    template <typename R>
    void Place(R& renderer, int32_t resource = kField,
               const KXGeoBoundingBox2D& textBox = KXGeoBoundingBox2D(5, 2, 45, 12)) {
        mText.mpTextFont = &mFont;
        mText.mpAlternateFont = &mAlternate;
        renderer.AttachHardware(0);
        renderer.SetPosition(KXGeoBoundingBox2D(10, 20, 10, 20));
        renderer.SetResource(resource);
        renderer.AttachToInputFieldText(&mText);
        ASSERT_TRUE(renderer.SetTextFieldBox(textBox));
    }

    fonttest::FixedFont mFont, mAlternate;
    KXUIInputFieldText mText;
};

TEST_F(KXUIRendererInputFieldTest, DrawsThePictureThenTheTextFromTheStart) {
    KXUIRendererInputField renderer;
    Place(renderer);
    EXPECT_EQ(renderer.GetPosition(), KXGeoBoundingBox2D(10, 20, 70, 34));
    EXPECT_EQ(renderer.GetTextFieldBox(), KXGeoBoundingBox2D(15, 22, 55, 32));
    mText.SetText(L"abcdefghijkl");  // 60 pixels, caret at the start
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Pixel(12, 21), FieldColor(1));
    EXPECT_EQ(mFont.Words(), "abcdefgh@17,23");  // the 40 pixels right of the caret
    EXPECT_EQ(Pixel(15, 22), FieldColor(1));      // no caret while hidden
}

TEST_F(KXUIRendererInputFieldTest, ScrollsToKeepTheCaretAtTheRightEdge) {
    KXUIRendererInputField renderer;
    Place(renderer);
    mText.SetText(L"abcdefghijkl");
    mText.ShowCaret(true);  // caret after the last letter, at pixel 60 of a 40-pixel box
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(3)));
    EXPECT_EQ(mFont.Words(), "efghijkl@17,23");
    EXPECT_EQ(Pixel(55, 22), kCaretColor);  // the caret at the box's right edge
    EXPECT_EQ(Pixel(56, 29), kCaretColor);
    EXPECT_EQ(Pixel(54, 22), FieldColor(3));

    mFont.mPlaced.clear();
    renderer.mvectorCaretOffset = KXGeoVector2D(-1, 2);
    mText.MoveCaret(KXUIInputFieldText::kStart);
    mText.MoveCaret(KXUIInputFieldText::kNext);  // caret at pixel 5: no scrolling
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(3)));
    EXPECT_EQ(mFont.Words(), "abcdefgh@17,23");  // "a" and the 35 pixels right of the caret
    EXPECT_EQ(Pixel(19, 24), kCaretColor);
}

TEST_F(KXUIRendererInputFieldTest, DisabledShowsThePictureWithoutText) {
    KXUIRendererInputField renderer;
    Place(renderer);
    mText.SetText(L"abc");
    renderer.mulEnabled = 0;
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(0)));
    EXPECT_EQ(Pixel(40, 25), FieldColor(0));
    EXPECT_TRUE(mFont.mPlaced.empty());
    EXPECT_TRUE(mAlternate.mPlaced.empty());

    renderer.mulEnabled = 2;  // neither 0 nor 1: the alternate font
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(mAlternate.Words(), "abc@17,23");
}

TEST_F(KXUIRendererInputFieldTest, TrailingTextIsRightAlignedWhileTheCaretIsHidden) {
    KXUIRendererInputField renderer;
    Place(renderer);
    mText.SetText(L"ab");
    renderer.mstrTrailingText = L"xy";
    renderer.mbTrailingTextShown = true;
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(mFont.Words(), "ab@17,23 xy@47,23");
    mFont.mPlaced.clear();
    mText.ShowCaret(true);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(3)));
    EXPECT_EQ(mFont.Words(), "ab@17,23");
}

TEST_F(KXUIRendererInputFieldTest, MissingCaretPictureFailsAfterTheText) {
    KXUIRendererInputField renderer;
    Place(renderer, kButton, KXGeoBoundingBox2D(5, 2, 15, 8));  // four pictures, no caret
    mText.SetText(L"ab");
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    mText.ShowCaret(true);
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(mFont.Words(), "ab@17,21 ab@17,21");
}

TEST_F(KXUIRendererInputFieldTest, TextBoxMustFitAndMovesWithTheField) {
    KXUIRendererInputField renderer;
    Place(renderer);
    EXPECT_FALSE(renderer.SetTextFieldBox(KXGeoBoundingBox2D(5, 2, 61, 12)));  // one pixel out
    EXPECT_EQ(renderer.GetTextFieldBox(), KXGeoBoundingBox2D(15, 22, 55, 32));
    renderer.SetPosition(KXGeoBoundingBox2D(50, 60, 50, 60));
    EXPECT_EQ(renderer.GetPosition(), KXGeoBoundingBox2D(50, 60, 110, 74));
    EXPECT_EQ(renderer.GetTextFieldBox(), KXGeoBoundingBox2D(55, 62, 95, 72));
}

TEST_F(KXUIRendererInputFieldTest, CentredVariantCentresWithoutScrolling) {
    KXUIRendererInputFieldCenter renderer;
    Place(renderer);
    mText.SetText(L"ab");
    mText.ShowCaret(true);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(3)));
    EXPECT_EQ(mFont.Words(), "ab@32,22");  // middle 35 less half of 10, at the box's top
    EXPECT_EQ(Pixel(25, 22), kCaretColor);  // from the box's left edge
}

}  // namespace
