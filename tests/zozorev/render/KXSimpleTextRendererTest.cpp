// Text layout with a font whose letters are 5 pixels wide and whose space is 3, lines 10 tall and
// the margin 2: the words drawn are compared as "word@x,y".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zozorev/render/FontFixtures.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/render/text/KXTextSpliter.h"

namespace {

using fonttest::FixedFont;
using R = KXSimpleTextRenderer;

// One row feeds both parameterised tests below, so its expectations must hold for a fresh renderer
// and for a reused one.
struct LayoutCase {
    const char* name;
    const wchar_t* text;
    // Left, top, right and bottom edges. The margin comes off both sides: a box 59 wide leaves 55
    // pixels for words.
    KXGeoBoundingBox2D box;
    uint32_t flags;
    // When true, a word wider than its line is drawn letter by letter from the box edge, without
    // the margin; when false it stays whole on a line of its own, even past the right edge.
    bool checkLongWords;
    // The value Render returns; it is 1 even for an empty text.
    uint16_t lines;
    const char* words;
    // What is left over when the box is full. The line feed at which the layout stopped is not
    // part of it.
    const wchar_t* unrendered;
};

// Positions follow from the font's sizes. In the 59 pixel box "aaa bbb ccc" takes 51 of 55 pixels
// and would fit, yet "ccc" moves down so that "dd" does not stand alone. Right aligned, "aa bb" is
// 23 wide and starts at 40 - 2 - 23 = 15. Centred, "aaa" leaves 22 - 4 - 15 = 3 pixels free,
// halved to 1, so it starts at 2 + 1 = 3.
const LayoutCase kLayoutCases[] = {
    // 3 words with 10 pixels to spare: share 3, extra 1; the last word flush right, the
    // paragraph's last line left-aligned.
    {"JustifiedFirstGap", L"aaa bbb ccc dddddd", {0, 0, 65, 30}, R::kJustify, false, 2,
     "aaa@2,0 bbb@24,0 ccc@48,0 dddddd@2,10", L""},
    {"ShortLastWordTakesThePreviousOne", L"aaa bbb ccc dd", {0, 0, 59, 30}, R::kLeft, false, 2,
     "aaa@2,0 bbb@20,0 ccc@2,10 dd@20,10", L""},
    {"ShortWordBeforeALineFeed", L"aaa bbb ccc dd\neee", {0, 0, 59, 30}, R::kLeft, false, 3,
     "aaa@2,0 bbb@20,0 ccc@2,10 dd@20,10 eee@2,20", L""},
    {"LongWordCharacterByCharacter", L"aaaaaaaaaaaaaaaaaaaa bb", {0, 0, 50, 10}, R::kLeft, true, 1,
     "aaaaaaaaaa@0,0", L"aaaaaaaaaa bb"},
    {"LongWordAloneWhenNotChecked", L"aaaaaaaaaaaaaaaaaaaa bb", {0, 0, 50, 20}, R::kLeft, false, 2,
     "aaaaaaaaaaaaaaaaaaaa@2,0 bb@2,10", L""},
    {"CentredOddFreeWidth", L"aaa", {0, 0, 22, 10}, R::kCenter, false, 1, "aaa@3,0", L""},
    {"RightAligned", L"aa bb", {0, 0, 40, 10}, R::kRight, false, 1, "aa@15,0 bb@28,0", L""},
    {"LineFeedLineIsNotJustified", L"aaa bbb\nccc", {0, 0, 100, 20}, R::kJustify, false, 2,
     "aaa@2,0 bbb@20,0 ccc@2,10", L""},
    {"TwoSpacesTwoWidths", L"aaa  bbb", {0, 0, 100, 10}, R::kLeft, false, 1, "aaa@2,0 bbb@23,0", L""},
    {"OneLineBoxKeepsTheRest", L"aaa\nbbb\nccc", {0, 0, 100, 10}, R::kLeft, false, 1, "aaa@2,0", L"bbb\nccc"},
    {"EmptyText", L"", {0, 0, 100, 10}, R::kLeft, false, 1, "", L""},
    {"SingleLineCentredVertically", L"aa bb", {0, 0, 100, 30}, R::kLeft | R::kSingleLineCentered, false, 1,
     "aa@2,11 bb@15,11", L""},
    {"CarriageReturnAndTabAreSpaces", L"aa\rbb\tcc", {0, 0, 100, 10}, R::kLeft, false, 1,
     "aa@2,0 bb@15,0 cc@28,0", L""},
};

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, LaysOutAsExpected) {
    const LayoutCase& c = GetParam();
    FixedFont font;
    R renderer;
    EXPECT_EQ(renderer.Render(&font, c.text, c.box, c.flags, 0, c.checkLongWords), c.lines);
    EXPECT_EQ(font.Words(), c.words);
    EXPECT_EQ(renderer.GetUnrenderedText(), c.unrendered);
}

TEST_P(LayoutTable, RendererReusedAfterOtherTextsGivesTheSame) {
    const LayoutCase& c = GetParam();
    R renderer;
    FixedFont scratch;
    // Long words are checked here for every text, whatever its row says, so the letter-by-letter
    // layout has also run on this renderer before the measured call. Lines, words or leftover text
    // surviving from it would show below.
    for (const LayoutCase& other : kLayoutCases) renderer.Render(&scratch, other.text, other.box, other.flags, 0, true);
    // A separate font keeps the words drawn by the loop out of the comparison.
    FixedFont font;
    EXPECT_EQ(renderer.Render(&font, c.text, c.box, c.flags, 0, c.checkLongWords), c.lines);
    EXPECT_EQ(font.Words(), c.words);
    EXPECT_EQ(renderer.GetUnrenderedText(), c.unrendered);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(KXSimpleTextRenderer, LayoutTable, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(KXSimpleTextRenderer, NeededBoxAndCountCoverTheLinesAndMargins) {
    FixedFont font;
    R renderer;
    EXPECT_EQ(renderer.Render(&font, L"aa bb", KXGeoBoundingBox2D(10, 20, 200, 100), R::kLeft, 0, false), 1);
    // Spaces are not counted: two letters and two letters.
    EXPECT_EQ(renderer.GetRenderedCharacterNumber(), 4u);
    EXPECT_EQ(renderer.GetNeededBox(), KXGeoBoundingBox2D(10, 20, 10 + 2 + 23 + 2, 30));

    // Lines 10 - 3 apart: the needed box grows by 7 per line.
    FixedFont second;
    EXPECT_EQ(renderer.Render(&second, L"aa\nbbbb\nc", KXGeoBoundingBox2D(10, 20, 200, 100), R::kLeft, 3, false), 3);
    // 2 + 4 + 1 letters, without the line feeds; the 4 of the call before are not added, as each
    // Render counts anew.
    EXPECT_EQ(renderer.GetRenderedCharacterNumber(), 7u);
    // The widest line sets the width, "bbbb" with 20 pixels; the height is 3 * 7 = 21, from 20 to
    // 41.
    EXPECT_EQ(renderer.GetNeededBox(), KXGeoBoundingBox2D(10, 20, 10 + 2 + 20 + 2, 41));
    EXPECT_EQ(second.Words(), "aa@12,20 bbbb@12,27 c@12,34");
}

TEST(KXSimpleTextRenderer, SilentModeMeasuresLikeDrawing) {
    const std::wstring text = L"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk";
    // 40 wide, so 36 between the margins: two words take 33 and a third does not fit. Three lines
    // hold at most six of the eleven words, which leaves text unrendered.
    const KXGeoBoundingBox2D box(5, 5, 45, 35);
    FixedFont drawn;
    R drawing;
    const uint16_t lines = drawing.Render(&drawn, text, box, R::kJustify, 0, true);

    FixedFont measured;
    R silent;
    silent.SetSilentMode(true);
    EXPECT_EQ(silent.Render(&measured, text, box, R::kJustify, 0, true), lines);
    EXPECT_TRUE(measured.mPlaced.empty());
    // Together with the unrendered text checked last, this keeps the comparisons from passing on
    // two empty results.
    EXPECT_FALSE(drawn.mPlaced.empty());
    EXPECT_EQ(silent.GetNeededBox(), drawing.GetNeededBox());
    EXPECT_EQ(silent.GetRenderedCharacterNumber(), drawing.GetRenderedCharacterNumber());
    EXPECT_EQ(silent.GetUnrenderedText(), drawing.GetUnrenderedText());
    EXPECT_FALSE(silent.GetUnrenderedText().empty());
}

TEST(KXSimpleTextRenderer, PointFormPlacesTheLineByItsFlags) {
    struct PointCase {
        uint32_t flags;
        float x;
        const char* words;
    };
    // Left adds the margin, 10 + 2 = 12; right takes off margin and word, 200 - 2 - 15 = 183. A
    // point gives no width to fill, so justified text lands where centred text does.
    const PointCase cases[] = {
        {R::kLeft, 10, "aaa@12,50"},
        {R::kCenter, 100, "aaa@93,50"},   // half the width (7) and the margin to the left
        {R::kJustify, 100, "aaa@93,50"},
        {R::kRight, 200, "aaa@183,50"},  // ends at 200 - margin
    };
    for (const PointCase& c : cases) {
        FixedFont font;
        R renderer;
        EXPECT_TRUE(renderer.Render(&font, L"aaa", KXGeoPoint2D(c.x, 50), c.flags));
        EXPECT_EQ(font.Words(), c.words) << "flags " << c.flags;
    }

    // The line ends at the first line feed.
    FixedFont font;
    R renderer;
    EXPECT_TRUE(renderer.Render(&font, L"aa\nbb", KXGeoPoint2D(0, 0), R::kLeft));
    EXPECT_EQ(font.Words(), "aa@2,0");
    // The line feed itself is dropped from the rest.
    EXPECT_EQ(renderer.GetUnrenderedText(), L"bb");
}

TEST(KXSimpleTextRenderer, OverLongTokenIsNotALongWord) {
    FixedFont font;
    R renderer;
    const std::wstring text = std::wstring(257, L'a') + L" bb";
    // Capturing has to start before Render, which writes the message; reading it back ends the
    // capture.
    testing::internal::CaptureStderr();
    // A checked layout with a 257-character word lays the text out in lines all the same.
    EXPECT_EQ(renderer.Render(&font, text, KXGeoBoundingBox2D(0, 0, 50, 20), R::kLeft, 0, true), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error in splitted words\n");
    // Starting at the margin shows that the word was laid out as a line: the letter-by-letter
    // layout would start at 0.
    EXPECT_EQ(font.mPlaced.front().x, 2);
}

// Each separator character cuts once, so leading, trailing and doubled ones give empty tokens, and
// an empty text gives one empty token. Separator i stands between tokens i and i + 1.
TEST(KXTextSpliter, TokensAreOneMoreThanSeparators) {
    struct SplitCase {
        std::wstring text;
        std::vector<std::wstring> tokens;
        std::vector<std::wstring> separators;
    };
    const SplitCase cases[] = {
        {L"", {L""}, {}},
        {L"one", {L"one"}, {}},
        {L" ab  c", {L"", L"ab", L"", L"c"}, {L" ", L" ", L" "}},
        {L"a\nb\t", {L"a", L"b", L""}, {L"\n", L"\t"}},
    };
    for (const SplitCase& c : cases) {
        KXTextSpliter<wchar_t> spliter(c.text, L" \n\r\t");
        EXPECT_EQ(*spliter.GetTokensPtr(), c.tokens);
        EXPECT_EQ(*spliter.GetSeparatorsPtr(), c.separators);

        // The span form cuts the same way.
        std::vector<KXTextSpliter<wchar_t>::Span> spans;
        // Here the separators are collected in one string, a character each, so its length is
        // their number.
        std::wstring separators;
        KXTextSpliter<wchar_t>::Split(c.text, L" \n\r\t", spans, separators);
        // Stops the test on a mismatch, since the loop below indexes the expected tokens by span.
        ASSERT_EQ(spans.size(), c.tokens.size());
        // A span is only an offset and a length, so it is read through the text it was cut from.
        for (size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(c.text.substr(spans[i].mFirst, spans[i].mLength), c.tokens[i]);
        EXPECT_EQ(separators.size(), c.separators.size());
    }

    KXTextSpliter<char> narrow("a;b;;c", ";");
    EXPECT_EQ(narrow.GetTokens(), (std::vector<std::string>{"a", "b", "", "c"}));
}

}  // namespace
