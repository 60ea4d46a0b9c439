// The seed corpus of the font readers' fuzz target (fuzz/FontFile.cpp), made with the fonts' own
// writers. The test checks that the committed seeds are what the writers make and that each
// reads back; run it with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/FontFile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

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

struct Seed {
    const char* name;
    std::function<std::unique_ptr<KXFont>()> make;
};

const Seed kSeeds[] = {
    {"native-raw.fnt", [] { return Native(KXPictureSixteen::kCompressionNone); }},
    {"native-zlib.fnt", [] { return Native(KXPictureSixteen::kCompressionZlib); }},
    {"native-bzip2.fnt", [] { return Native(KXPictureSixteen::kCompressionBzip2); }},
    {"truetype.ttt", TrueType},
};

std::vector<char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FontFileCorpus, SeedsAreWhatTheWritersMake) {
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "fuzz" / "corpus" /
        "FontFile";
    const bool rewrite = std::getenv("ZR_WRITE_CORPUS") != nullptr;
    if (rewrite) std::filesystem::create_directories(corpus);
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        ASSERT_TRUE(seed.make()->Save(seed.name));
        const bool native = std::strstr(seed.name, ".fnt") != nullptr;
        EXPECT_TRUE(native ? KXNativeFont(seed.name).IsValid() : KXTrueTypeFont(seed.name).IsValid());
        if (rewrite)
            std::filesystem::copy_file(seed.name, corpus / seed.name, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(ReadBytes(seed.name), ReadBytes(corpus / seed.name))
            << "run with ZR_WRITE_CORPUS=1 to write the seeds again";
    }
}
