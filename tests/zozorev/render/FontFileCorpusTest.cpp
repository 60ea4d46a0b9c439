// The seed corpus of the font readers' fuzz target (fuzz/FontFile.cpp), made with the fonts' own
// writers. The test checks that the committed seeds are what the writers make and that each
// reads back; run it with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/FontFile.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "tests/support/SeedCorpus.h"
#include "tests/zozorev/render/FontFixtures.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

std::unique_ptr<KXFont> Native(uint32_t compression) {
    std::unique_ptr<KXNativeFont> font = fonttest::NewNativeFont("Seed", L" AbcW\u00e9", 3, -1, 1, 6, 1);
    font->GetPicture(KXNativeFont::PictureGlyphs).SetCompression(compression);
    font->GetPicture(KXNativeFont::PictureAlpha).SetCompression(compression);
    return font;
}

std::unique_ptr<KXFont> TrueType() {
    KXFont::FONT_HEADER header;
    std::strcpy(header.mName, "Console");
    header.mulHeight = 14;
    header.mulStyles = KXFont::kStyleBold;
    KXTrueTypeFont::TT_FONT_HEADER trueType;
    std::strcpy(trueType.mName, "arial");
    trueType.mulColor = 0x00FFFFFF;
    return std::make_unique<KXTrueTypeFont>(header, trueType);
}

struct FontSeed {
    const char* name;
    std::function<std::unique_ptr<KXFont>()> make;
};

const FontSeed kFontSeeds[] = {
    {"native-raw.fnt", [] { return Native(KXPictureSixteen::kCompressionNone); }},
    {"native-zlib.fnt", [] { return Native(KXPictureSixteen::kCompressionZlib); }},
    {"native-bzip2.fnt", [] { return Native(KXPictureSixteen::kCompressionBzip2); }},
    {"truetype.ttt", TrueType},
};

}  // namespace

TEST(FontFileCorpus, SeedsAreWhatTheWritersMake) {
    zrtest::SeedCorpus corpus("FontFile");
    for (const FontSeed& seed : kFontSeeds) {
        SCOPED_TRACE(seed.name);
        ASSERT_TRUE(seed.make()->Save(seed.name));
        const bool native = std::strstr(seed.name, ".fnt") != nullptr;
        EXPECT_TRUE(native ? KXNativeFont(seed.name).IsValid() : KXTrueTypeFont(seed.name).IsValid());
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
