// The PNG writer of the README's pictures: pictures of few colours as a palette, others as RGB,
// each read back through zlib to the same pixels, and the game's 16-bit TGA screenshots converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"
#include "tools/png/PngWriter.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

// A picture whose pixels take `colours` colours, in stripes and gradients that give every row
// filter something to do.
std::vector<uint8_t> Picture(uint32_t width, uint32_t height, uint32_t colours) {
    std::vector<uint8_t> rgb(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t n = (x / 3 + y * 7 + x * y) % colours;
            uint8_t* p = &rgb[(size_t{y} * width + x) * 3];
            p[0] = static_cast<uint8_t>(n * 37), p[1] = static_cast<uint8_t>(n >> 3), p[2] = static_cast<uint8_t>(255 - n);
        }
    }
    return rgb;
}

TEST(PngWriter, PicturesReadBackToTheirPixelsAsPaletteOrRGB) {
    struct Case {
        uint32_t width, height, colours;
        uint8_t type;
    };
    const Case cases[] = {{1, 1, 1, 3}, {37, 11, 5, 3}, {64, 48, 256, 3}, {64, 48, 257, 2}, {101, 29, 4000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.colours));
        const std::vector<uint8_t> rgb = Picture(c.width, c.height, c.colours);
        const std::vector<uint8_t> file = EncodePng(rgb.data(), rgb.size(), c.width, c.height);
        zrtest::PngPicture picture;
        std::string error;
        ASSERT_TRUE(zrtest::ReadPng(file, picture, error)) << error;
        EXPECT_EQ(picture.mulWidth, c.width);
        EXPECT_EQ(picture.mulHeight, c.height);
        EXPECT_EQ(picture.mucColourType, c.type);
        EXPECT_TRUE(picture.mvecRGB == rgb);
        // A flipped byte anywhere after the signature spoils a chunk's CRC.
        std::vector<uint8_t> spoiled = file;
        spoiled[spoiled.size() / 2] ^= 0x10;
        EXPECT_FALSE(zrtest::ReadPng(spoiled, picture, error));
    }
    // Nothing to write, or fewer bytes than the size says.
    const std::vector<uint8_t> rgb = Picture(4, 4, 3);
    EXPECT_TRUE(EncodePng(rgb.data(), rgb.size(), 0, 4).empty());
    EXPECT_TRUE(EncodePng(rgb.data(), rgb.size() - 1, 4, 4).empty());
    EXPECT_TRUE(EncodePng(nullptr, 0, 4, 4).empty());
}

class Shot : public KXPictureTarga {
public:
    bool Make(uint16_t width, uint16_t height) { return Allocate(KXPicturePixelRGB555, width, height); }
};

TEST(PngWriter, AScreenshotConvertsToThePNGOfItsPixels) {
    // A 5-5-5 picture as the game's screenshots are, rows of every red and blue level.
    Shot targa;
    ASSERT_TRUE(targa.Make(40, 32));
    for (uint16_t y = 0; y < 32; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(targa.GetDataPointer() + y * targa.GetPitch());
        for (uint16_t x = 0; x < 40; ++x) row[x] = static_cast<uint16_t>((x % 32) << 10 | (y % 32) << 5 | (31 - y));
    }
    ASSERT_TRUE(targa.SaveToFile("shot.tga"));
    std::string error;
    ASSERT_TRUE(ConvertTargaToPng("shot.tga", "shot.png", error)) << error;

    KXPictureTarga expected;
    ASSERT_TRUE(expected.LoadFromFile("shot.tga"));
    ASSERT_TRUE(expected.SetPixelFormat(KXPicturePixelRGB24));
    zrtest::PngPicture picture;
    ASSERT_TRUE(zrtest::ReadPngFile("shot.png", picture, error)) << error;
    ASSERT_EQ(picture.mulWidth, 40u);
    ASSERT_EQ(picture.mulHeight, 32u);
    for (uint32_t y = 0; y < 32; ++y) {
        const uint8_t* row = expected.GetDataPointer() + y * expected.GetPitch();
        ASSERT_TRUE(std::equal(row, row + 120, picture.mvecRGB.begin() + y * 120)) << "row " << y;
    }
    // The top-left pixel: no red, no green, full blue.
    EXPECT_EQ(picture.mvecRGB[0], 0);
    EXPECT_EQ(picture.mvecRGB[2], 0xF8);

    EXPECT_FALSE(ConvertTargaToPng("none.tga", "none.png", error));
    EXPECT_EQ(error, "cannot read the picture none.tga");
    EXPECT_FALSE(ConvertTargaToPng("shot.tga", "no/such/folder/shot.png", error));
    EXPECT_EQ(error, "cannot write no/such/folder/shot.png");
    char program[] = "pngmake", one[] = "shot.tga";
    char* few[] = {program, one};
    EXPECT_EQ(PngWriterMain(2, few), 2);
}

}  // namespace
