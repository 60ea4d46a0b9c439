/*
 * Covers the editable text behind an input field: inserting and removing at a caret, moving the
 * caret, cutting out the text that fits a width, and undo. The caret is identified by the index of
 * the character before it, with kBeforeCaret for the start of the text, and its pixel position is
 * the sum of the widths up to there. Those widths come from the attached font, so expected pixels
 * are sums of 8 and 3. SetText puts the caret at the start, so tests move it before working
 * elsewhere.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/zozorev/render/FontFixtures.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/ui/KXUIInputFieldText.h"

namespace {

using Text = KXUIInputFieldText;

// Letters 8 pixels wide, spaces 3.
class KXUIInputFieldTextTest : public testing::Test {
protected:
    void SetUp() override { mText.mpTextFont = &mFont; }
    void SetText(const std::wstring& text) { mText.SetText(text); }

    fonttest::FixedFont mFont{8, 3};
    Text mText;
};

TEST_F(KXUIInputFieldTextTest, TheLimitCountsTheStartMarker) {
    // The start marker takes one of the 45 places, which leaves room for 44 characters.
    mText.mulCharacterLimit = 45;
    for (int i = 0; i < 44; ++i) ASSERT_TRUE(mText.InsertCharacter(L'a' + i % 26));
    const uint32_t caret = mText.GetCaretPosition();
    // A refused insertion must leave both the text and the caret as they were.
    EXPECT_FALSE(mText.InsertCharacter(L'z'));
    EXPECT_EQ(mText.GetNumberOfChar(), 44);
    EXPECT_EQ(mText.GetCaretPosition(), caret);
    EXPECT_FALSE(mText.InsertCharacter(0));

    SetText(std::wstring(60, L'x'));  // SetText ignores the limit
    EXPECT_EQ(mText.GetNumberOfChar(), 60);
    EXPECT_EQ(mText.GetCaretCharacterPosition(), Text::kBeforeCaret);  // caret at the start
}

TEST_F(KXUIInputFieldTextTest, InsertsAtTheCaretAndMeasuresEachCharacter) {
    SetText(L"ac");
    // The caret now stands between a and c. Each insertion moves it behind the new character, so
    // the space lands after b and not before it.
    mText.MoveCaret(Text::kNext);
    ASSERT_TRUE(mText.InsertCharacter(L'b'));
    ASSERT_TRUE(mText.InsertCharacter(L' '));
    EXPECT_EQ(mText.GetText(), L"ab c");
    EXPECT_EQ(mText.GetCaretCharacterPosition(), 2u);
    EXPECT_EQ(mText.GetCaretPosition(), 19u);  // 8 + 8 + 3
    EXPECT_EQ(static_cast<const std::wstring&>(mText), L"ab c");

    Text unmeasured;  // no font: every character is 0 wide
    unmeasured.InsertCharacter(L'q');
    EXPECT_EQ(unmeasured.GetCaretPosition(), 0u);
    EXPECT_EQ(unmeasured.GetText(), L"q");
}

TEST_F(KXUIInputFieldTextTest, RemovesBeforeTheCaretOrByIndex) {
    SetText(L"abc");
    mText.RemoveCharacter(Text::kBeforeCaret);  // caret at the start: nothing
    EXPECT_EQ(mText.GetText(), L"abc");
    // At the start this works because kBeforeCaret + 1 wraps around to index 0, so the same
    // expression serves at every caret position.
    mText.RemoveCharacter(mText.GetCaretCharacterPosition() + 1);  // "delete" at the start: the first
    EXPECT_EQ(mText.GetText(), L"bc");

    mText.MoveCaret(Text::kEnd);
    // The caret is after index 1, so this asks for index 2, one past the last character, and is
    // ignored.
    mText.RemoveCharacter(mText.GetCaretCharacterPosition() + 1);  // "delete" at the end: nothing
    EXPECT_EQ(mText.GetText(), L"bc");
    mText.RemoveCharacter(1);  // the caret's own character: the caret steps back first
    EXPECT_EQ(mText.GetText(), L"b");
    EXPECT_EQ(mText.GetCaretCharacterPosition(), 0u);
    mText.RemoveCharacter(Text::kBeforeCaret);
    EXPECT_EQ(mText.GetText(), L"");
    EXPECT_EQ(mText.GetCaretCharacterPosition(), Text::kBeforeCaret);
    mText.RemoveCharacter(5);
    EXPECT_EQ(mText.GetNumberOfChar(), 0);

    // A text of 65536 characters, whose 16-bit count reads 0, still removes by index.
    SetText(L"a" + std::wstring(65535, L'x'));
    mText.RemoveCharacter(0);
    EXPECT_EQ(mText.GetText(), std::wstring(65535, L'x'));
}

TEST_F(KXUIInputFieldTextTest, CaretMovesStopAtBothEnds) {
    SetText(L"ab");
    mText.MoveCaret(Text::kPrevious);
    EXPECT_EQ(mText.GetCaretCharacterPosition(), Text::kBeforeCaret);
    // Four steps over two letters: the extra ones are ignored and the caret stays behind index 1.
    for (int i = 0; i < 4; ++i) mText.MoveCaret(Text::kNext);
    EXPECT_EQ(mText.GetCaretCharacterPosition(), 1u);
    mText.MoveCaret(Text::kStart);
    EXPECT_EQ(mText.GetCaretPosition(), 0u);
    mText.ShowCaret(true);  // either way the caret goes to the end
    EXPECT_TRUE(mText.IsCaretShown());
    EXPECT_EQ(mText.GetCaretPosition(), 16u);
    mText.MoveCaret(Text::kStart);
    mText.ShowCaret(false);
    EXPECT_EQ(mText.GetCaretPosition(), 16u);
}

TEST_F(KXUIInputFieldTextTest, CaretFromAPixelOffset) {
    SetText(L"abc");
    const struct {
        float x;
        uint32_t after;  // character index before the caret
    } cases[] = {{0, Text::kBeforeCaret}, {-4, Text::kBeforeCaret}, {1, 0}, {8, 0}, {8.5f, 1}, {17, 2}, {500, 2}};
    for (const auto& c : cases) {
        mText.MoveCaret(KXGeoPoint2D(c.x, 3));
        EXPECT_EQ(mText.GetCaretCharacterPosition(), c.after) << c.x;
    }
}

TEST_F(KXUIInputFieldTextTest, TextFromCaretTakesWhatFitsOutwards) {
    SetText(L"abcdef");
    EXPECT_EQ(mText.GetTextFromCaret(Text::kLeftOfCaret, 100), L"");
    // Two letters take 16 of the 20 pixels and a third would need 24; partly fitting letters are
    // dropped.
    EXPECT_EQ(mText.GetTextFromCaret(Text::kRightOfCaret, 20), L"ab");
    mText.MoveCaret(Text::kEnd);
    EXPECT_EQ(mText.GetTextFromCaret(Text::kRightOfCaret, 100), L"");
    // An exact fit counts: three letters are 24 pixels, and one pixel less leaves two. Letters are
    // taken from the caret leftwards but returned in reading order.
    EXPECT_EQ(mText.GetTextFromCaret(Text::kLeftOfCaret, 24), L"def");
    EXPECT_EQ(mText.GetTextFromCaret(Text::kLeftOfCaret, 23), L"ef");
    mText.MoveCaret(Text::kPrevious);
    mText.MoveCaret(Text::kPrevious);
    // Two steps back from the end put the caret behind d, so the two sides meet there without
    // sharing or losing a letter.
    EXPECT_EQ(mText.GetTextFromCaret(Text::kLeftOfCaret, 1000) + L"|" + mText.GetTextFromCaret(Text::kRightOfCaret, 8),
              L"abcd|e");
}

TEST_F(KXUIInputFieldTextTest, UndoRestoresTheSavedText) {
    SetText(L"old");
    mText.SaveChanges();
    // Showing the caret moves it to the end, which is why the exclamation mark is appended and not
    // put in front.
    mText.ShowCaret(true);
    mText.InsertCharacter(L'!');
    mText.RemoveCharacter(0);
    EXPECT_EQ(mText.GetText(), L"ld!");
    mText.UndoChanges();
    EXPECT_EQ(mText.GetText(), L"old");
    // The caret is back at the start and not where the typing had left it.
    EXPECT_EQ(mText.GetCaretCharacterPosition(), Text::kBeforeCaret);
}

}  // namespace
