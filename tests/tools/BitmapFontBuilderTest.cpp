// The bitmap font builder, checked by loading what it wrote with the game's bitmap font class.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/font/BitmapFontBuilder.h"
#include "tools/font/FontList.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXTrueTypeFiles.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

// Binary mode keeps line ends untranslated, which the byte for byte comparison needs. A file that
// cannot be opened gives an empty vector.
std::vector<char> ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

TEST(BitmapFontBuilder, RasterisesTheFaceIntoAFontTheGameLoads) {
    BitmapFontBuilder::Options options;
    options.mFontName = "Arial14";
    options.mulPointSize = 14;
    std::string error;
    // The file written here is what the rest of the test loads, so a failure stops the test and
    // prints the builder's reason.
    ASSERT_TRUE(BitmapFontBuilder::Write(options, "arial14.fnt", error)) << error;

    KXNativeFont font("arial14.fnt");
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.GetName(), "Arial14");

    // Metrics as SDL_ttf gives them for the face.
    TTF_Font* face = TTF_OpenFont(KXTrueTypeFiles::Resolve("arial.ttf").c_str(), 14);
    // SDL_ttf is called on this pointer straight away, so the test has to stop without a face.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(font.GetHeight(), static_cast<uint32_t>(TTF_FontHeight(face)));
    EXPECT_EQ(font.GetBaseLine(), static_cast<uint32_t>(TTF_FontAscent(face)));
    int32_t advances = 0;
    // The text mixes plain letters, accented ones and the euro sign, which lies outside Latin-1,
    // so the default character set has to reach beyond it.
    for (const wchar_t c : std::wstring(L"Hej, j\u00e9r\u00f4me \u20ac")) {
        int minX, maxX, minY, maxY, advance;
        // The advance is the one metric used; the box values are just received.
        ASSERT_EQ(TTF_GlyphMetrics(face, static_cast<Uint16>(c), &minX, &maxX, &minY, &maxY, &advance), 0);
        advances += advance;
        EXPECT_EQ(font.GetCharactersInfo().count(c), 1u) << static_cast<int>(c);
    }
    TTF_CloseFont(face);
    // The width must equal the bare sum of the advances, so kerning between pairs has no place in
    // it.
    EXPECT_EQ(font.GetWidth(L"Hej, j\u00e9r\u00f4me \u20ac"), static_cast<uint32_t>(advances));

    // Ink where the coverage is, in the text colour; none in the space.
    const KXPictureSixteen& glyphs = font.GetPicture(KXNativeFont::PictureGlyphs);
    const KXPictureSixteen& alpha = font.GetPicture(KXNativeFont::PictureAlpha);
    ASSERT_EQ(glyphs.GetWidth(), alpha.GetWidth());
    // Counts the covered pixels in the character's columns over the full height of the strip,
    // checking the colour of each on the way. Both pictures are indexed by the same x and y.
    auto inkIn = [&](wchar_t c) {
        const KXNativeFont::CharacterInfo* info = font.GetCharacterInfo(c);
        uint32_t ink = 0;
        for (uint32_t y = 0; y < alpha.GetHeight(); ++y) {
            for (uint32_t x = info->mulX; x < info->mulX + info->mulWidth; ++x) {
                const uint16_t coverage = alpha.GetPixels16()[y * alpha.GetWidth() + x];
                const uint16_t colour = glyphs.GetPixels16()[y * glyphs.GetWidth() + x];
                // Partly covered pixels carry the full text colour as well; how much they are
                // covered stands in the alpha picture alone.
                EXPECT_EQ(colour, coverage != 0 ? 0xFFFF : 0);
                ink += coverage != 0;
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(L'W'), 20u);
    EXPECT_EQ(inkIn(L' '), 0u);
    // The space has no ink but still needs columns of its own, or words would run together.
    EXPECT_GT(font.GetCharacterInfo(L' ')->mulWidth, 0u);

    // Read back and written again, to the byte.
    ASSERT_TRUE(font.Save("again.fnt"));
    // Saving what was loaded must lose nothing: the name, the metrics, the character table and
    // both pictures all come from the object in memory.
    EXPECT_EQ(ReadBytes("again.fnt"), ReadBytes("arial14.fnt"));
}

TEST(BitmapFontBuilder, StylesAndMissingFaces) {
    // The same options are reused below with one field changed at a time, so a difference between
    // two results comes from that field.
    BitmapFontBuilder::Options options;
    options.mCharacters = L"AB";
    options.mulStyles = KXFont::kStyleBold;
    std::string error;
    std::unique_ptr<KXNativeFont> bold = BitmapFontBuilder::Build(options, error);
    ASSERT_NE(bold, nullptr) << error;
    EXPECT_EQ(bold->GetStyles(), KXFont::kStyleBold);
    // Two characters asked for, two in the table: the builder adds none of its own.
    EXPECT_EQ(bold->GetCharactersInfo().size(), 2u);
    options.mulStyles = 0;
    std::unique_ptr<KXNativeFont> plain = BitmapFontBuilder::Build(options, error);
    ASSERT_NE(plain, nullptr) << error;
    // Both fonts have the same face, size and characters, so the extra width comes from the bold
    // style.
    EXPECT_GT(bold->GetWidth(L"AB"), plain->GetWidth(L"AB"));

    options.mTrueTypeName = "no such face";
    // A face that cannot be found gives a null font, and the message has to name the face that was
    // asked for.
    EXPECT_EQ(BitmapFontBuilder::Build(options, error), nullptr);
    EXPECT_NE(error.find("no such face"), std::string::npos);
}

TEST(BitmapFontBuilder, WritesTrueTypeDescriptionsAndRunsFromTheCommandLine) {
    // Writable arrays, because a main-style argument list takes char* and a string literal does
    // not convert to it.
    char program[] = "fontmake";
    char flag[] = "-t";
    char face[] = "arial.ttf";
    char points[] = "16";
    char bitmap[] = "title.fnt";
    char description[] = "title.ttt";
    char name[] = "Title";
    char styles[] = "2";
    char colour[] = "0x0000FF";
    char* bitmapArguments[] = {program, face, points, bitmap, name, styles, colour};
    // The count includes the program name, as in main: seven without the flag, eight with it.
    EXPECT_EQ(BitmapFontBuilderMain(7, bitmapArguments), 0);
    KXNativeFont font("title.fnt");
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.GetName(), "Title");
    EXPECT_EQ(font.GetStyles(), KXFont::kStyleItalic);
    // Red in 0x00BBGGRR, 5-6-5 in the strip.
    const KXPictureSixteen& glyphs = font.GetPicture(KXNativeFont::PictureGlyphs);
    EXPECT_NE(std::find(glyphs.GetPixels16(), glyphs.GetPixels16() + glyphs.GetWidth() * glyphs.GetHeight(), 0xF800),
              glyphs.GetPixels16() + glyphs.GetWidth() * glyphs.GetHeight());

    char* descriptionArguments[] = {program, flag, face, points, description, name, styles, colour};
    EXPECT_EQ(BitmapFontBuilderMain(8, descriptionArguments), 0);
    KXTrueTypeFont trueType("title.ttt");
    ASSERT_TRUE(trueType.IsValid());
    EXPECT_TRUE(trueType.HasSystemObjects());
    EXPECT_EQ(trueType.GetTrueTypeName(), "arial.ttf");
    EXPECT_EQ(trueType.GetHeight(), 16u);
    // The description keeps the colour as given, in 0x00BBGGRR, while the bitmap above holds it
    // reduced to 5-6-5.
    EXPECT_EQ(trueType.GetColor(), 0x0000FFu);

    char* tooFew[] = {program, face};
    // Too few arguments return 2, where success returns 0.
    EXPECT_EQ(BitmapFontBuilderMain(2, tooFew), 2);
}

TEST(FontList, EachFontOfTheListIsMadeAsFontmakeMakesIt) {
    // A comment line, a blank line and a comment after an entry are all in the text, yet two fonts
    // come out. The temporary stream closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream("fonts.txt") << "# name points styles colour\nSmall 12 0 0xFFFFFF\n\nTitle 20 1 0x3366CC  # gold\n";
    std::vector<FontListEntry> fonts;
    std::string error;
    ASSERT_TRUE(FontList::Read("fonts.txt", fonts, error)) << error;
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1].mstrName, "Title");
    EXPECT_EQ(fonts[1].mOptions.mulPointSize, 20u);
    // Changed after reading, so each font is made with two glyphs instead of the default set.
    fonts[0].mOptions.mCharacters = fonts[1].mOptions.mCharacters = L"Ab";
    ASSERT_TRUE(FontList::Write(fonts, "", error)) << error;
    KXNativeFont title("Title.fnt");
    ASSERT_TRUE(title.IsValid());
    EXPECT_EQ(title.GetName(), "Title");
    EXPECT_EQ(title.GetStyles(), KXFont::kStyleBold);
    KXTrueTypeFont description("Small.ttt");
    EXPECT_EQ(description.GetColor(), 0xFFFFFFu);

    const struct {
        const char* text;
        const char* reason;
    } rows[] = {
        {"Small 12 0\n", "line 1: a font is a name, a size in points, styles and a colour"},
        {"\nSmall 0 0 0\n", "line 2: not a number in range: '0'"},
        {"Small 12 4 0\n", "line 1: not a number in range: '4'"},
    };
    for (const auto& row : rows) {
        // Opening the stream truncates the file, so each row is read alone.
        std::ofstream("bad.txt") << row.text;
        EXPECT_FALSE(FontList::Read("bad.txt", fonts, error));
        EXPECT_EQ(error, row.reason);
    }
    EXPECT_FALSE(FontList::Read("absent.txt", fonts, error));
    fonts = {FontListEntry{"Odd", {}}};
    fonts[0].mOptions.mTrueTypeName = "absent-face.otf";
    EXPECT_FALSE(FontList::Write(fonts, "", error));
    // The message starts with the entry's name, which tells fonts of a list apart; the rest of the
    // text is left open.
    EXPECT_EQ(error.compare(0, 5, "Odd: "), 0) << error;
}

}  // namespace
