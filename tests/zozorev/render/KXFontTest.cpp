// Bitmap and TrueType fonts: their files to the byte, the refusal of bad files, measuring,
// drawing through a render context, and the missing-character reports.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/zozorev/render/FontFixtures.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXTrueTypeFiles.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

using fonttest::MakeNativeFont;
using fonttest::RecordingContext;

using zrtest::ReadBytes;
using zrtest::WriteBytes;

// Puts the low byte first whatever the machine, so the offsets below may be unaligned. The last
// byte is widened to uint32_t before its shift: as an int, a byte of 0x80 or more moved up by 24
// would run into the sign bit. The four bytes must exist, as nothing here checks the length.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Overwrites four bytes in place, low byte first, and never lengthens the vector: value 256 at
// offset 6 leaves 00 01 00 00 there.
void PutU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A small font: " ab", 4 wide, 1 before, 2 after, 3 extra, 10 tall; its strips raw or, by
// default, in bzip2.
std::vector<uint8_t> SavedFont(uint32_t compression = KXPictureSixteen::kCompressionBzip2) {
    // The strips come out 12 pixels wide, with ' ' at column 0, 'a' at 4 and 'b' at 8. The tests
    // below rely on these positions.
    KXNativeFont font = MakeNativeFont("Small", L" ab", 4, 1, 2, 10, 3);
    font.GetPicture(KXNativeFont::PictureGlyphs).SetCompression(compression);
    font.GetPicture(KXNativeFont::PictureAlpha).SetCompression(compression);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
    // this one returns the bytes.
    EXPECT_TRUE(font.Save("small.fnt"));
    return ReadBytes("small.fnt");
}

// Pins the layout by offsets: a 70-byte header, then 18 bytes for each character, then the strips.
// Saving what was loaded must give the same bytes, so a field that the reader dropped or the
// writer made up would show.
TEST(KXNativeFont, WrittenAndReadBackIsIdenticalToTheByte) {
    const std::vector<uint8_t> written = SavedFont();
    // Fatal, since the offsets read below go up to byte 105 and U32At does not check them.
    ASSERT_GT(written.size(), 70u + 3 * 18);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 6), "KXFONT");
    EXPECT_EQ(U32At(written, 6), 512u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[10])), "Small");
    EXPECT_EQ(U32At(written, 42), 0xA5A5A5A5u);  // reserved, carried
    EXPECT_EQ(U32At(written, 50), 10u);          // height
    EXPECT_EQ(U32At(written, 58), 8u);           // baseline
    EXPECT_EQ(U32At(written, 62), 3u);           // characters
    EXPECT_EQ(U32At(written, 66), 3u);           // extra spacing
    // The second entry, 'a': code, x, width, before, after.
    EXPECT_EQ(written[70 + 18] | written[71 + 18] << 8, 'a');
    // Entry 1 starts at 70 + 18 = 88. Its two-byte code is followed at once by the four-byte
    // fields, with no filling between them: x at 90, width at 94, before at 98, after at 102.
    EXPECT_EQ(U32At(written, 72 + 18), 4u);
    EXPECT_EQ(U32At(written, 76 + 18), 4u);
    EXPECT_EQ(U32At(written, 80 + 18), 1u);
    EXPECT_EQ(U32At(written, 84 + 18), 2u);

    KXNativeFont loaded("small.fnt");
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.GetName(), "Small");
    EXPECT_EQ(loaded.GetExtraSpacing(), 3u);
    EXPECT_EQ(loaded.GetBaseLine(), 8u);
    ASSERT_NE(loaded.GetCharacterInfo(L'b'), nullptr);
    EXPECT_EQ(loaded.GetCharacterInfo(L'b')->mulX, 8u);
    // Index 5 is column 5 of the top row, inside 'a'. The fixture's glyph pixels there are 0x100
    // plus the column, so 0x105 shows that the strip was unpacked in the right order.
    EXPECT_EQ(loaded.GetPicture(KXNativeFont::PictureGlyphs).GetPixels16()[5], 0x105);
    ASSERT_TRUE(loaded.Save("again.fnt"));
    EXPECT_EQ(ReadBytes("again.fnt"), written);
}

// Makes a version 256 file out of a current one by cutting out the extra spacing, the last header
// field. The header then ends at 66, and the reader has to look for the entries there.
TEST(KXNativeFont, VersionWithoutSpacingLoadsAndSavesAsTheCurrentOne) {
    std::vector<uint8_t> bytes = SavedFont();
    bytes.erase(bytes.begin() + 66, bytes.begin() + 70);
    PutU32At(bytes, 6, 256);
    WriteBytes("old.fnt", bytes);

    KXNativeFont old("old.fnt");
    ASSERT_TRUE(old.IsValid());
    // The loaded font keeps the version it was read with, while Save writes 512 regardless.
    EXPECT_EQ(old.GetFileVersion(), 256u);
    EXPECT_EQ(old.GetExtraSpacing(), 0u);
    EXPECT_EQ(old.GetCharactersInfo().size(), 3u);
    ASSERT_TRUE(old.Save("new.fnt"));
    const std::vector<uint8_t> saved = ReadBytes("new.fnt");
    EXPECT_EQ(U32At(saved, 6), 512u);
    EXPECT_EQ(U32At(saved, 66), 0u);
    // The same 54 bytes of entries, now four bytes further on, behind the spacing field that was
    // written as 0.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 70, saved.begin() + 70 + 3 * 18),
              std::vector<uint8_t>(bytes.begin() + 66, bytes.begin() + 66 + 3 * 18));
}

TEST(KXNativeFont, BadFilesAreRefused) {
    // Raw strips, so a cut within the pixels must be noticed by the length checks and not by a
    // decompressor.
    const std::vector<uint8_t> good = SavedFont(KXPictureSixteen::kCompressionNone);
    // Every truncation.
    for (size_t length = 0; length < good.size(); ++length) {
        // Length 0 gives an empty file. The loop stops one byte short of the whole file, which
        // would load.
        WriteBytes("cut.fnt", std::vector<uint8_t>(good.begin(), good.begin() + length));
        EXPECT_FALSE(KXNativeFont("cut.fnt").IsValid()) << length << " bytes";
    }
    struct Patch {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each patch replaces four bytes of a fresh copy. The glyph row hits the x field of entry 2,
    // at 70 + 36 + 2 = 108: 11 + 4 = 15 lies past the strip's 12 columns. The tag row changes four
    // letters of six, leaving "KXTTNT".
    const Patch patches[] = {
        {"a count beyond the file", 62, 0xFFFFFFFF},
        {"a glyph beyond the strip", 72 + 36, 11},  // 'b' at 11, 4 wide, in a 12-pixel strip
        {"another tag", 0, 0x5454584B},             // "KXTT..."
    };
    for (const Patch& patch : patches) {
        std::vector<uint8_t> bytes = good;
        PutU32At(bytes, patch.at, patch.value);
        WriteBytes("bad.fnt", bytes);
        EXPECT_FALSE(KXNativeFont("bad.fnt").IsValid()) << patch.what;
    }
    EXPECT_FALSE(KXNativeFont("missing.fnt").IsValid());
}

TEST(KXNativeFont, WidthsAddSpacesAndExtraSpacing) {
    // The space before is negative, so the glyph reaches one pixel back over its predecessor. The
    // sums must therefore be signed: -1 + 4 + 2 = 5 for a character, and 8 with the extra spacing.
    const KXNativeFont font = MakeNativeFont("Widths", L"ab", 4, -1, 2, 10, 3);
    EXPECT_EQ(font.GetCharacterWidth(L'a'), 5u);  // without the extra spacing
    EXPECT_EQ(font.GetWidth(L"ab"), 2u * (-1 + 4 + 2 + 3));
    int32_t lead = 0;
    int32_t trail = 0;
    // This form takes the outer spaces off the total and hands them back: 16 - (-1) - 2 = 15. The
    // extra spacing after the last character stays in.
    EXPECT_EQ(font.GetWidth(L"ab", lead, trail), 2u * (-1 + 4 + 2 + 3) + 1 - 2);
    EXPECT_EQ(lead, -1);
    EXPECT_EQ(trail, 2);
    EXPECT_EQ(font.GetWidth(L""), 0u);
}

TEST(KXNativeFont, MissingCharacterStandsAsSpaceAndIsReportedOncePerFont) {
    // The reports are static, shared by the fonts of the whole process, so what earlier tests
    // reported has to go first.
    KXFont::ResetMissingChars();
    const KXNativeFont one = MakeNativeFont("One", L" a", 4, 0, 0);
    const KXNativeFont alsoOne = MakeNativeFont("One", L" a", 4, 0, 0);
    const KXNativeFont two = MakeNativeFont("Two", L" a", 4, 0, 0);
    // The lookup gives the space's own entry, the same pointer, and also files the report. That is
    // why the explicit report two lines down already finds 'Z' known.
    EXPECT_EQ(one.GetCharacterInfo(L'Z'), one.GetCharacterInfo(L' '));
    // The substitute is not entered in the table, so the font would not be saved with a character
    // it lacks.
    EXPECT_EQ(one.GetCharactersInfo().count(L'Z'), 0u);
    EXPECT_FALSE(one.ReportMissingChar(L'Z'));
    // Reports go by the font's name and not by the object: a second font called "One" adds
    // nothing, while "Two" starts its own set.
    EXPECT_FALSE(alsoOne.ReportMissingChar(L'Z'));
    EXPECT_TRUE(two.ReportMissingChar(L'Z'));
    EXPECT_EQ(KXFont::GetMissingChars().at("One"), std::set<wchar_t>{L'Z'});

    // Without a space the character measures 0 and is not drawn.
    const KXNativeFont bare = MakeNativeFont("Bare", L"a", 4, 0, 0);
    EXPECT_EQ(bare.GetWidth(L"Z"), 0u);
    KXGeoPoint2D pen(3, 4);
    EXPECT_FALSE(bare.Render(L'Z', pen, KXGeoBoundingBox2D(0, 0, 100, 100), false));
    // The unmoved pen tells a missing character from a present one that merely has no context,
    // which still advances the pen, as the end of the next test shows.
    EXPECT_EQ(pen, KXGeoPoint2D(3, 4));
    KXFont::ResetMissingChars();
}

TEST(KXNativeFont, RendersOneClippedCopyAndMovesThePen) {
    KXNativeFont font = MakeNativeFont("Draw", L" ab", 4, 1, 2, 10, 3);
    RecordingContext context;
    font.AttachToRenderContext(&context, 0);
    const KXGeoBoundingBox2D everywhere(0, 0, 100, 100);

    KXGeoPoint2D pen(10, 20);
    EXPECT_TRUE(font.Render(L'b', pen, everywhere, false));
    // The advance is before, width, after and extra spacing: 1 + 4 + 2 + 3 = 10.
    EXPECT_EQ(pen, KXGeoPoint2D(10 + 1 + 4 + 2 + 3, 20));
    ASSERT_EQ(context.mCopies.size(), 1u);
    EXPECT_EQ(context.mCopies[0].glyphSet, 1u);
    // Boxes are left, top, right, bottom, with right and bottom exclusive: 'b' takes strip columns
    // 8 to 11. Its destination starts at 11, as the space before is added first.
    EXPECT_EQ(context.mCopies[0].source, KXGeoBoundingBox2D(8, 0, 12, 10));
    EXPECT_EQ(context.mCopies[0].destination, KXGeoBoundingBox2D(11, 20, 15, 30));

    // Cut by the clip box's left edge: the right part shows at the edge.
    pen = KXGeoPoint2D(10, 20);
    EXPECT_TRUE(font.Render(L'b', pen, KXGeoBoundingBox2D(13, 0, 100, 25), false));
    // The clip box trims two columns on the left (11 to 13) and five rows at the bottom (30 to
    // 25). Source and destination must shrink by the same amounts, or the glyph would be shifted
    // or stretched.
    EXPECT_EQ(context.mCopies[1].source, KXGeoBoundingBox2D(10, 0, 12, 5));
    EXPECT_EQ(context.mCopies[1].destination, KXGeoBoundingBox2D(13, 20, 15, 25));

    // Wholly outside: not drawn, the pen moved by the space before only.
    pen = KXGeoPoint2D(10, 20);
    EXPECT_FALSE(font.Render(L'b', pen, KXGeoBoundingBox2D(50, 50, 60, 60), false));
    EXPECT_EQ(pen, KXGeoPoint2D(11, 20));

    // Silent: nothing drawn, the pen moved as when drawing.
    pen = KXGeoPoint2D(10, 20);
    EXPECT_TRUE(font.Render(L'b', pen, everywhere, true));
    EXPECT_EQ(pen, KXGeoPoint2D(20, 20));
    // The string form returns how many characters were placed, and the pen runs on from where the
    // call before left it: 20 + 2 * 10 = 40.
    EXPECT_EQ(font.Render(L"ab", pen, everywhere, true), 2u);
    EXPECT_EQ(pen, KXGeoPoint2D(40, 20));
    // Still the two copies from above: neither the glyph outside the box nor the silent calls
    // reached the context.
    EXPECT_EQ(context.mCopies.size(), 2u);

    // Drawing needs a context.
    font.DetachFromRenderContext();
    pen = KXGeoPoint2D(10, 20);
    EXPECT_FALSE(font.Render(L'b', pen, everywhere, false));
    // Without a context the call fails, yet the pen has moved by the full 10, so the layout of a
    // line does not depend on being attached.
    EXPECT_EQ(pen, KXGeoPoint2D(20, 20));
}

TEST(KXNativeFont, AttachingLoadsTheStripsAndDetachingUnloadsThem) {
    KXNativeFont font = MakeNativeFont("Attach", L" ab", 4, 0, 0);
    RecordingContext first;
    RecordingContext second;
    font.AttachToRenderContext(&first, 0);
    // The recorded flag is the no-alpha mode asked for: false for flags 0, true for the second
    // context.
    EXPECT_EQ(first.mLoads, std::vector<bool>{false});
    EXPECT_EQ(first.mGlyphWidth, 12);
    EXPECT_EQ(font.GetGlyphSet(), 1u);

    // Attaching while attached moves the font: the set held by the first context is unloaded
    // there, so the caller need not detach first.
    font.AttachToRenderContext(&second, KXNativeFont::kAttachNoAlpha);
    EXPECT_EQ(first.mUnloads, std::vector<uint32_t>{1});
    EXPECT_EQ(second.mLoads, std::vector<bool>{true});
    EXPECT_EQ(font.GetRenderContext(), &second);

    font.DetachFromRenderContext();
    // Also number 1, since each context counts its own glyph sets. A set number means nothing
    // without its context.
    EXPECT_EQ(second.mUnloads, std::vector<uint32_t>{1});
    EXPECT_EQ(font.GetRenderContext(), nullptr);
}

// Builds the font from headers in memory, without a description file. "Console" names the font
// itself, and trueTypeName the face to open. That name must fit mName with its terminator, as
// strcpy takes no length.
KXTrueTypeFont MakeTrueTypeFont(const char* trueTypeName, uint32_t styles) {
    KXFont::FONT_HEADER header;
    std::strcpy(header.mName, "Console");
    header.mulHeight = 14;
    header.mulStyles = styles;
    KXTrueTypeFont::TT_FONT_HEADER trueType;
    std::strcpy(trueType.mName, trueTypeName);
    trueType.mulColor = 0x00123456;
    return KXTrueTypeFont(header, trueType);
}

TEST(KXTrueTypeFont, DescriptionFileToTheByte) {
    KXTrueTypeFont font = MakeTrueTypeFont("arial", KXFont::kStyleBold | KXFont::kStyleItalic);
    ASSERT_TRUE(font.HasSystemObjects());
    EXPECT_EQ(font.GetSystemStyle(), 3);
    ASSERT_TRUE(font.Save("console.ttt"));
    const std::vector<uint8_t> bytes = ReadBytes("console.ttt");
    // The last field, the colour, starts at 86 and takes four bytes. Both names have 32-byte
    // fields, at 10 and 54.
    ASSERT_EQ(bytes.size(), 90u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "KXTTFT");
    EXPECT_EQ(U32At(bytes, 6), 256u);
    EXPECT_EQ(U32At(bytes, 46), 3u);
    EXPECT_EQ(U32At(bytes, 50), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[54])), "arial");
    EXPECT_EQ(U32At(bytes, 86), 0x00123456u);

    KXTrueTypeFont loaded("console.ttt");
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_FALSE(loaded.IsNativeFont());
    EXPECT_EQ(loaded.GetTrueTypeName(), "arial");
    EXPECT_EQ(loaded.GetColor(), 0x00123456u);
    EXPECT_TRUE(loaded.HasSystemObjects());
    EXPECT_GT(loaded.GetCharacterWidth(L'W'), 0u);
    EXPECT_GT(loaded.GetBaseLine(), 0u);

    // A bitmap font refuses it by its tag; a description cut short is refused.
    EXPECT_FALSE(KXNativeFont("console.ttt").IsValid());
    // One byte less cuts into the colour, the last field, so 89 bytes must be refused although
    // both names are complete.
    WriteBytes("cut.ttt", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    EXPECT_FALSE(KXTrueTypeFont("cut.ttt").IsValid());
}

TEST(KXTrueTypeFont, FaceThatCannotBeOpenedLeavesNoHandle) {
    KXTrueTypeFiles::SetFolder("/nonexistent/");
    KXTrueTypeFont font = MakeTrueTypeFont("arial", 0);
    // The folder is static and would carry over into other tests. Setting it once the font is
    // built also shows that the face is looked for at construction: the font below stays without a
    // handle.
    KXTrueTypeFiles::SetFolder("");
    EXPECT_FALSE(font.HasSystemObjects());
    EXPECT_EQ(font.GetCharacterWidth(L'W'), 0u);
    EXPECT_EQ(font.GetBaseLine(), 0u);
    // Without a native render context it draws nothing.
    RecordingContext context;
    font.AttachToRenderContext(&context, 0);
    KXGeoPoint2D pen(1, 2);
    EXPECT_FALSE(font.Render(L'W', pen, KXGeoBoundingBox2D(0, 0, 10, 10), false));
    EXPECT_EQ(pen, KXGeoPoint2D(1, 2));

    // A description that cannot be read names no face: no handle either.
    KXTrueTypeFont missing("missing.ttt");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.HasSystemObjects());
}

TEST(KXTrueTypeFont, NamesWithoutTheLowerCaseExtensionGetIt) {
    // Without the stand-ins only the working folder's files open.
    KXTrueTypeFiles::SetFolder("/nonexistent/");
    // Read by its full path, so the folder set above does not get in the way.
    const std::vector<uint8_t> face = ReadBytes(std::string(KXTrueTypeFiles::kFolder) + "DejaVuSans.ttf");
    ASSERT_FALSE(face.empty());
    WriteBytes("FACE.TTF.ttf", face);
    WriteBytes("plain.ttf", face);
    // An extension in capitals does not count as one, so ".ttf" is added and "FACE.TTF.ttf" is
    // opened.
    EXPECT_TRUE(MakeTrueTypeFont("FACE.TTF", 0).HasSystemObjects());
    EXPECT_TRUE(MakeTrueTypeFont("plain", 0).HasSystemObjects());
    // Here nothing may be added: "plain.ttf.ttf" does not exist, so a doubled extension would
    // fail.
    EXPECT_TRUE(MakeTrueTypeFont("plain.ttf", 0).HasSystemObjects());
    EXPECT_FALSE(MakeTrueTypeFont("other", 0).HasSystemObjects());
    KXTrueTypeFiles::SetFolder("");
}

TEST(KXTrueTypeFiles, SystemNamesResolveToDejaVu) {
    const std::string folder = KXTrueTypeFiles::kFolder;
    struct NameCase {
        const char* name;
        std::string path;
    };
    // The match ignores case and leading folders, as "ARIALBD.TTF" and the MERLINN path show. A
    // name without the extension, or with nothing before it, comes back unchanged.
    const NameCase cases[] = {
        {"arial.ttf", folder + "DejaVuSans.ttf"},
        {"ARIALBD.TTF", folder + "DejaVuSans-Bold.ttf"},
        {"cour.ttf", folder + "DejaVuSansMono.ttf"},
        {"Data/Interface/Fonts/MERLINN.TTF", folder + "DejaVuSans.ttf"},
        {"arial", "arial"},  // no TrueType file name
        {"Courier New", "Courier New"},
        {".ttf", ".ttf"},  // no face named
        {"", ""},
    };
    for (const NameCase& c : cases) EXPECT_EQ(KXTrueTypeFiles::Resolve(c.name), c.path) << c.name;

    // A file of the working folder is used as it is.
    std::ofstream("arial.ttf") << "x";
    // Checked after the table, whose first row expects no such file in the working folder. The
    // file holds a single letter, so being there is enough: its contents are not examined.
    EXPECT_EQ(KXTrueTypeFiles::Resolve("arial.ttf"), "arial.ttf");
}

}  // namespace
