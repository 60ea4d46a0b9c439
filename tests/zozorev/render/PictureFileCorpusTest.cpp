// The seed corpus of the picture readers' fuzz target (fuzz/PictureFile.cpp), made with the
// engine's own picture writers. The test checks that the committed seeds are what the writers
// make and that each reads back; run it with ZR_WRITE_CORPUS=1 to write them again into
// fuzz/corpus/PictureFile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/SeedCorpus.h"
#include "zozorev/render/KXPictureBitmap.h"
#include "zozorev/render/KXPictureJpeg.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

// A picture of any format, its bytes counting up from a seed.
class SamplePicture : public KXPicture {
public:
    SamplePicture(KXPicturePixel format, uint16_t width, uint16_t height) {
        Allocate(format, width, height);
        for (uint32_t i = 0; i < GetSize(); ++i) GetDataPointer()[i] = static_cast<uint8_t>(i * 5 / 3);
    }
};

struct PictureSeed {
    const char* name;
    std::function<std::unique_ptr<KXPicture>()> make;
};

template <class Picture>
std::unique_ptr<KXPicture> As(KXPicturePixel format, uint16_t width, uint16_t height) {
    auto picture = std::make_unique<Picture>();
    picture->Clone(SamplePicture(format, width, height));
    return picture;
}

std::unique_ptr<KXPicture> Sixteen(uint32_t compression) {
    auto picture = std::make_unique<KXPictureSixteen>();
    picture->Clone(SamplePicture(KXPicturePixelRGB565, 12, 7));
    picture->SetCompression(compression);
    return picture;
}

const PictureSeed kPictureSeeds[] = {
    {"sixteen-raw.pak", [] { return Sixteen(KXPictureSixteen::kCompressionNone); }},
    {"sixteen-zlib.pak", [] { return Sixteen(KXPictureSixteen::kCompressionZlib); }},
    {"sixteen-bzip2.pak", [] { return Sixteen(KXPictureSixteen::kCompressionBzip2); }},
    {"targa-16.tga", [] { return As<KXPictureTarga>(KXPicturePixelRGB565, 5, 3); }},
    {"targa-24.tga", [] { return As<KXPictureTarga>(KXPicturePixelRGB24, 5, 3); }},
    {"targa-32.tga", [] { return As<KXPictureTarga>(KXPicturePixel32, 3, 2); }},
    {"targa-8.tga", [] { return As<KXPictureTarga>(KXPicturePixelIndexed, 7, 2); }},
    {"bitmap-1.bmp", [] { return As<KXPictureBitmap>(KXPicturePixelMono, 13, 3); }},
    {"bitmap-24.bmp", [] { return As<KXPictureBitmap>(KXPicturePixelRGB24, 4, 3); }},
    {"jpeg.jpg", [] { return As<KXPictureJpeg>(KXPicturePixelRGB24, 16, 8); }},
};

}  // namespace

TEST(PictureFileCorpus, SeedsAreWhatTheWritersMake) {
    zrtest::SeedCorpus corpus("PictureFile");
    for (const PictureSeed& seed : kPictureSeeds) {
        SCOPED_TRACE(seed.name);
        std::unique_ptr<KXPicture> picture = seed.make();
        ASSERT_TRUE(picture->SaveToFile(seed.name));
        std::unique_ptr<KXPicture> back = seed.make();
        back->Erase();
        ASSERT_TRUE(back->LoadFromFile(seed.name));
        EXPECT_EQ(back->GetWidth(), picture->GetWidth());
        EXPECT_EQ(back->GetHeight(), picture->GetHeight());
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
