// The console's markup: runs and their attributes, tags kept to their limits, hexadecimal colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zozorev/render/KXLittleParser.h"

namespace {

// Holds its strings by value, so the runs can outlive the parser they were copied from.
struct ParsedRun {
    std::string text;
    uint16_t style;
    uint32_t color;
    std::string font;
    int32_t size;

    bool operator==(const ParsedRun& other) const {
        return text == other.text && style == other.style && color == other.color && font == other.font &&
               size == other.size;
    }
};

// Lets a failed comparison print readable runs. Number bases stick to a stream, hence std::dec
// after the colour: without it a size of 20 would show as 14.
std::ostream& operator<<(std::ostream& out, const ParsedRun& run) {
    return out << '"' << run.text << "\" style " << run.style << " colour " << std::hex << run.color << std::dec
               << " font " << run.font << " size " << run.size;
}

// Uses a fresh parser for each text, because Feed appends to the runs it already holds and the
// style, colour and font should start from their defaults.
std::vector<ParsedRun> Runs(const std::string& text) {
    KXLittleParser parser;
    const uint16_t count = parser.Feed(text.c_str());
    std::vector<ParsedRun> runs;
    for (int32_t i = 0; i < parser.GetItems().GetSize(); ++i) {
        const KXLittleParser::KXParserItem& item = parser.GetItems()[i];
        runs.push_back(ParsedRun{item.mText, item.muStyle, item.mulColor, item.mFontName, item.mlFontSize});
    }
    EXPECT_EQ(count, runs.size());
    return runs;
}

const char* const kDefaultFont = "Lucida Sans Console";
constexpr uint32_t kWhite = 0xFFFFFF;

TEST(KXLittleParser, CutsTextIntoRunsAtTags) {
    struct FeedCase {
        std::string text;
        std::vector<ParsedRun> runs;
    };
    const std::string longTag(300, 'X');
    // Style bits are 1 bold, 2 italic and 4 underlined, so italic with underline is 6 and closing
    // italic leaves 4. Colours are written red first but kept with red in the low byte: FF4488
    // becomes 0x8844FF. A tag at the end opens an empty run, and a font size too large for its
    // type stops at INT32_MAX.
    const FeedCase cases[] = {
        {"ab<BOLD>cd</BOLD>ef",
         {{"ab", 0, kWhite, kDefaultFont, 12}, {"cd", 1, kWhite, kDefaultFont, 12}, {"ef", 0, kWhite, kDefaultFont, 12}}},
        {"Shadow enabled on NPC ..... <COLOR=FF4488>yes<COLOR=FFFFFF>",
         {{"Shadow enabled on NPC ..... ", 0, kWhite, kDefaultFont, 12},
          {"yes", 0, 0x8844FF, kDefaultFont, 12},
          {"", 0, kWhite, kDefaultFont, 12}}},
        // A tag at the start makes no empty run before it.
        {"<ITALIC><UNDERLINE>a</ITALIC>b", {{"a", 6, kWhite, kDefaultFont, 12}, {"b", 4, kWhite, kDefaultFont, 12}}},
        // An unknown tag splits the run and changes nothing.
        {"a<bold>b", {{"a", 0, kWhite, kDefaultFont, 12}, {"b", 0, kWhite, kDefaultFont, 12}}},
        // A text ending inside a tag.
        {"x<BOLD", {{"x", 0, kWhite, kDefaultFont, 12}, {"", 1, kWhite, kDefaultFont, 12}}},
        {"<FONT=arial><FONTSIZE=20>a<COLOR=ff>b",
         {{"a", 0, kWhite, "arial", 20}, {"b", 0, 0, "arial", 20}}},
        {"", {{"", 0, kWhite, kDefaultFont, 12}}},
        // Past the limits: a run keeps 131 characters, a font name 31, a long tag is skipped whole.
        {std::string(200, 'a'), {{std::string(131, 'a'), 0, kWhite, kDefaultFont, 12}}},
        {"<FONT=" + std::string(40, 'f') + ">a", {{"a", 0, kWhite, std::string(31, 'f'), 12}}},
        {"a<" + longTag + ">b", {{"a", 0, kWhite, kDefaultFont, 12}, {"b", 0, kWhite, kDefaultFont, 12}}},
        {"<FONTSIZE=99999999999>a", {{"a", 0, kWhite, kDefaultFont, INT32_MAX}}},
    };
    for (const FeedCase& c : cases) EXPECT_EQ(Runs(c.text), c.runs) << c.text;
}

TEST(KXLittleParser, FeedAppendsAndFontNamesFallBack) {
    KXLittleParser parser;
    EXPECT_EQ(parser.Feed("a<BOLD>b"), 2);
    // Feed returns the total and not the number added: two runs from the first call and one from
    // this.
    EXPECT_EQ(parser.Feed("<FONT=>c"), 3);
    EXPECT_STREQ(parser.GetFontNameForGroup(0), kDefaultFont);
    // Run 2 was given an empty font name and run 3 does not exist. Both get the fallback, so the
    // caller always has a usable name here.
    EXPECT_STREQ(parser.GetFontNameForGroup(2), "Courier New");
    EXPECT_STREQ(parser.GetFontNameForGroup(3), "Courier New");
}

TEST(KXLittleParser, HexadecimalDigitsInCapitalsOnly) {
    struct HexCase {
        const char* text;
        uint32_t value;
    };
    // A character that is no digit counts as 0 but still takes its place: "1G2" is 1 * 256 + 0 *
    // 16 + 2 = 0x102. That is also why "ff" gives 0.
    const HexCase cases[] = {{"FF4488", 0xFF4488}, {"", 0}, {"ff", 0}, {"1G2", 0x102}, {"0A9F", 0xA9F}};
    for (const HexCase& c : cases) EXPECT_EQ(ahtoi(c.text), c.value) << c.text;
}

}  // namespace
