/*
 * Checks 16-bit and 24-bit pictures pixel by pixel: building, format conversion, two ways of
 * resizing, cropping, median filtering, copying, and exchange with draw surfaces. Most tests fill
 * a small picture with Picture16, run an operation that changes it in place, and compare the raw
 * words or bytes with values worked out by hand. A 24-bit picture is obtained by converting a
 * 16-bit one, since the constructor leaves a 24-bit picture without pixels. The surface tests run
 * once in 16-bit and once in 15-bit mode, because the screen's format decides what the picture is
 * converted to.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXPicture.h"

namespace {

// A 16-bit picture holding the pixels, row by row.
KXPicture Picture16(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels,
                    KXPicturePixel format = KXPicturePixelRGB565) {
    // The format changes before the words are copied in, so they land exactly as given; converting
    // afterwards would alter them. The caller must pass width times height pixels, since the copy
    // length comes from the vector and not from the picture.
    KXPicture picture(width, height, KXPicturePixelRGB565);
    if (format == KXPicturePixelRGB555) picture.SetPixelFormat(KXPicturePixelRGB555);
    std::memcpy(picture.GetDataPointer(), pixels.data(), pixels.size() * 2);
    return picture;
}

// Copies GetSize() bytes, so a wrong size after a conversion shows up as a vector of the wrong
// length.
std::vector<uint8_t> BytesOf(const KXPicture& picture) {
    return std::vector<uint8_t>(picture.GetDataPointer(), picture.GetDataPointer() + picture.GetSize());
}

TEST(KXPictureTest, Construction) {
    const KXPicture empty;
    EXPECT_EQ(empty.GetPixelFormat(), KXPicturePixelNone);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetDataPointer(), nullptr);

    // Two bytes per pixel and no padding: the pitch is 5 * 2 = 10 and the size 10 * 3 = 30.
    const KXPicture sixteen(5, 3, KXPicturePixelRGB565);
    EXPECT_TRUE(sixteen.IsValid());
    EXPECT_EQ(sixteen.GetSize(), 30u);
    EXPECT_EQ(sixteen.GetPitch(), 10u);

    // A 24-bit request records the format but leaves the width 0 and the picture invalid. Code
    // that needs 24 bits has to build a 16-bit picture and convert it.
    const KXPicture other(5, 3, KXPicturePixelRGB24);
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(other.GetPixelFormat(), KXPicturePixelRGB24);
    EXPECT_EQ(other.GetWidth(), 0);
}

TEST(KXPictureTest, ConversionsTruncate) {
    KXPicture own = Picture16(2, 1, {0x1234, 0x1234});
    // Asking for the format the picture already has returns false, so a false result does not by
    // itself mean that the picture is unusable.
    EXPECT_FALSE(own.SetPixelFormat(KXPicturePixelRGB565));
    EXPECT_EQ(Pixels16(own), (std::vector<uint16_t>{0x1234, 0x1234}));

    // 24 bits to each 16-bit format, and back.
    const std::vector<uint8_t> rgb = {255, 255, 255, 0x12, 0x34, 0x56};
    struct Case {
        KXPicturePixel format;
        std::vector<uint16_t> packed;
        std::vector<uint8_t> back;
    };
    // Low bits are dropped, not rounded. For 0x12, 0x34, 0x56 in 5-6-5 the fields are 2, 13 and
    // 10, which pack to 0x1000 + 0x01A0 + 0x000A = 0x11AA. Going back shifts them up with zeros
    // below, giving 0x10, 0x34, 0x50, so full white returns as 248, 252, 248. In 5-5-5 green keeps
    // only five bits: 0x34 becomes 6 and returns as 0x30.
    for (const Case& c : {Case{KXPicturePixelRGB565, {0xFFFF, 0x11AA}, {248, 252, 248, 0x10, 0x34, 0x50}},
                          Case{KXPicturePixelRGB555, {0x7FFF, 0x08CA}, {248, 248, 248, 0x10, 0x30, 0x50}}}) {
        SCOPED_TRACE(c.format);
        KXPicture picture = Picture16(2, 1, {0, 0});
        // This has to be an assertion that stops the test: the next copy writes 6 bytes, and the
        // picture held only 4 before the conversion.
        ASSERT_TRUE(picture.SetPixelFormat(KXPicturePixelRGB24));
        std::memcpy(picture.GetDataPointer(), rgb.data(), rgb.size());
        ASSERT_TRUE(picture.SetPixelFormat(c.format));
        EXPECT_EQ(picture.GetSize(), 4u);
        EXPECT_EQ(picture.GetPitch(), 4u);
        EXPECT_EQ(Pixels16(picture), c.packed);
        ASSERT_TRUE(picture.SetPixelFormat(KXPicturePixelRGB24));
        EXPECT_EQ(picture.GetSize(), 6u);
        EXPECT_EQ(picture.GetPitch(), 6u);
        EXPECT_EQ(BytesOf(picture), c.back);
    }

    // Between the 16-bit formats: 5-5-5 goes up and back unchanged; 5-6-5 loses its low green bit.
    KXPicture fifteen = Picture16(3, 1, {0x7FFF, 0x0421, 0x5A5A}, KXPicturePixelRGB555);
    ASSERT_EQ(fifteen.GetPixelFormat(), KXPicturePixelRGB555);
    ASSERT_TRUE(fifteen.SetPixelFormat(KXPicturePixelRGB565));
    // Green doubles from five bits to six with a zero low bit. 0x0421 holds 1, 1, 1 and becomes 1,
    // 2, 1, which is 0x0841; full green 31 becomes 62, so white turns into 0xFFDF and not 0xFFFF.
    EXPECT_EQ(Pixels16(fifteen), (std::vector<uint16_t>{0xFFDF, 0x0841, 0xB49A}));
    ASSERT_TRUE(fifteen.SetPixelFormat(KXPicturePixelRGB555));
    EXPECT_EQ(Pixels16(fifteen), (std::vector<uint16_t>{0x7FFF, 0x0421, 0x5A5A}));

    // 0x0020 is green 1 of 63, the very bit that 5-5-5 cannot hold, so it comes back black.
    KXPicture green = Picture16(2, 1, {0x0020, 0xFFFF});
    ASSERT_TRUE(green.SetPixelFormat(KXPicturePixelRGB555));
    ASSERT_TRUE(green.SetPixelFormat(KXPicturePixelRGB565));
    EXPECT_EQ(Pixels16(green), (std::vector<uint16_t>{0x0000, 0xFFDF}));

    KXPicture none;
    EXPECT_FALSE(none.SetPixelFormat(KXPicturePixelRGB565));

    // An erased picture keeps its width and height but has no pixels to convert.
    KXPicture erased(4, 2, KXPicturePixelRGB565);
    erased.Erase();
    for (KXPicturePixel format : {KXPicturePixelRGB555, KXPicturePixelRGB24, KXPicturePixelRGB565}) {
        // The result is left unchecked on purpose of the loop: what counts is that no format, 24
        // bits included, makes the erased picture valid again.
        erased.SetPixelFormat(format);
        EXPECT_FALSE(erased.IsValid());
    }
}

// Each colour field is averaged by itself, with the fraction cut off. Averaging the whole words
// instead would give 0x57E0 / 4 = 0x15F8, where remainders of red spill into green and blue.
TEST(KXPictureTest, NiceResizeAveragesBlocksFieldByField) {
    // Red 1, 2, 3, 4 and green 0, 0, 0, 63 average to red 2 and green 15.
    KXPicture picture = Picture16(2, 2, {0x0800, 0x1000, 0x1800, 0x27E0});
    ASSERT_TRUE(picture.OperatorSetSize(KXGeoVector2D(1, 1), KXPictureReSizeNice));
    EXPECT_EQ(Pixels16(picture), (std::vector<uint16_t>{0x11E0}));
    EXPECT_EQ(picture.GetPitch(), 2u);

    KXPicture fifteen = Picture16(2, 1, {0x0400, 0x001F}, KXPicturePixelRGB555);
    ASSERT_TRUE(fifteen.OperatorSetSize(KXGeoVector2D(1, 1), KXPictureReSizeNice));
    EXPECT_EQ(Pixels16(fifteen), (std::vector<uint16_t>{0x000F}));  // red 1/2 = 0, blue 31/2 = 15

    // The same size keeps every pixel; growing picks the pixel up and to the left.
    const std::vector<uint16_t> pattern = {1, 2, 3, 4, 5, 6};
    KXPicture same = Picture16(3, 2, pattern);
    ASSERT_TRUE(same.OperatorSetSize(KXGeoVector2D(3, 2), KXPictureReSizeNice));
    EXPECT_EQ(Pixels16(same), pattern);
    // Each target pixel looks back to its source by integer division: columns 0 to 3 map to x * 2
    // / 4 = 0, 0, 1, 1, and both rows map to row 0.
    KXPicture grown = Picture16(2, 1, {0x0001, 0x0002});
    ASSERT_TRUE(grown.OperatorSetSize(KXGeoVector2D(4, 2), KXPictureReSizeNice));
    EXPECT_EQ(Pixels16(grown), (std::vector<uint16_t>{1, 1, 2, 2, 1, 1, 2, 2}));

    // A screen copy to a thumbnail: 6.4 source pixels per thumbnail pixel, 6 x 6 blocks.
    KXPicture screen(1024, 768, KXPicturePixelRGB565);
    // With one colour throughout, every block must average to that same colour. A sum divided by
    // anything but the number of pixels added would change it, and a field too narrow for a sum of
    // 36 pixels would too.
    std::vector<uint16_t> uniform(1024 * 768, 0x39E7);
    std::memcpy(screen.GetDataPointer(), uniform.data(), uniform.size() * 2);
    ASSERT_TRUE(screen.OperatorSetSize(KXGeoVector2D(160, 120), KXPictureReSizeNice));
    EXPECT_EQ(screen.GetSize(), 160u * 120 * 2);
    EXPECT_EQ(Pixels16(screen), std::vector<uint16_t>(160 * 120, 0x39E7));
}

// The fast way walks the source and writes each pixel to its scaled place. From 4 x 4 to 2 x 2,
// pixels 0, 1, 4 and 5 all land on target 0, so 5 remains. When growing, source 1 lands on column
// 2 and nothing reaches columns 1 and 3.
TEST(KXPictureTest, FastResizeMapsSourcePixelsForward) {
    std::vector<uint16_t> pixels(16);
    for (uint16_t i = 0; i < 16; ++i) pixels[i] = i;
    KXPicture shrunk = Picture16(4, 4, pixels);
    ASSERT_TRUE(shrunk.OperatorSetSize(KXGeoVector2D(2, 2), KXPictureReSizeFast));
    EXPECT_EQ(Pixels16(shrunk), (std::vector<uint16_t>{5, 7, 13, 15}));  // the last pixel to land wins

    KXPicture grown = Picture16(2, 1, {7, 8});
    ASSERT_TRUE(grown.OperatorSetSize(KXGeoVector2D(4, 1), KXPictureReSizeFast));
    EXPECT_EQ(Pixels16(grown), (std::vector<uint16_t>{7, 0, 8, 0}));  // unreached pixels are black

    // Refused calls: a hint that is neither fast nor nice, a zero width, and, once the picture has
    // 24 bits, both resizing and expanding.
    EXPECT_FALSE(grown.OperatorSetSize(KXGeoVector2D(2, 2), static_cast<KXPictureReSizeHint>(2)));
    EXPECT_FALSE(grown.OperatorSetSize(KXGeoVector2D(0, 2), KXPictureReSizeFast));
    ASSERT_TRUE(grown.SetPixelFormat(KXPicturePixelRGB24));
    EXPECT_FALSE(grown.OperatorSetSize(KXGeoVector2D(2, 2), KXPictureReSizeFast));
    EXPECT_FALSE(grown.OperatorExpand(KXGeoVector2D(8, 8), KXPictureExpandDefault));
}

TEST(KXPictureTest, Cropping) {
    KXPicture big(1280, 960, KXPicturePixelRGB565);
    uint16_t* pixels = big.GetPixels16();
    // The step of 7 makes neighbouring pixels differ, and pixels one row apart too, so a crop that
    // is off by a column or a row is noticed even though the values wrap at 16 bits.
    for (uint32_t i = 0; i < 1280u * 960; ++i) pixels[i] = static_cast<uint16_t>(i * 7);
    const std::unique_ptr<KXPicture> cropped = big.GetCroppedPicture(KXGeoPoint2D(128, 96), KXGeoVector2D(1024, 768));
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->GetPitch(), 2048u);
    EXPECT_EQ(cropped->GetSize(), 2048u * 768);
    EXPECT_EQ(cropped->GetPixelFormat(), KXPicturePixelRGB565);
    EXPECT_EQ(cropped->GetPixels16()[0], pixels[96 * 1280 + 128]);
    // The last cropped pixel comes from row 96 + 768 - 1 = 863 and column 128 + 1024 - 1 = 1151.
    // Reading through the old pointer relies on GetCroppedPicture leaving the source picture and
    // its buffer alone.
    EXPECT_EQ(cropped->GetPixels16()[1024 * 768 - 1], pixels[863 * 1280 + 1151]);
    EXPECT_EQ(big.GetWidth(), 1280);

    // A rectangle that leaves the picture is refused, not clipped: 300 + 1000 = 1300 exceeds the
    // width of 1280.
    EXPECT_EQ(big.GetCroppedPicture(KXGeoPoint2D(300, 0), KXGeoVector2D(1000, 10)), nullptr);
    EXPECT_EQ(big.GetCroppedPicture(KXGeoPoint2D(-1, 0), KXGeoVector2D(10, 10)), nullptr);
    EXPECT_FALSE(big.OperatorCrop(KXGeoPoint2D(0, 0), KXGeoVector2D(0, 10)));

    // OperatorCrop changes the picture itself, here with three bytes per pixel. Row 1 from column
    // 1 holds 5 and 6. These small values sit in the blue field alone and survive the trip through
    // 24 bits, as 5 becomes 40 and then 5 again.
    KXPicture rgb = Picture16(3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(rgb.SetPixelFormat(KXPicturePixelRGB24));
    ASSERT_TRUE(rgb.OperatorCrop(KXGeoPoint2D(1, 1), KXGeoVector2D(2, 1)));
    EXPECT_EQ(rgb.GetWidth(), 2);
    EXPECT_EQ(rgb.GetHeight(), 1);
    EXPECT_EQ(rgb.GetPitch(), 6u);
    ASSERT_TRUE(rgb.SetPixelFormat(KXPicturePixelRGB565));
    EXPECT_EQ(Pixels16(rgb), (std::vector<uint16_t>{5, 6}));
}

TEST(KXPictureTest, MedianFilter) {
    // One bright pixel in a black field goes; at the corners the outside counts as black.
    std::vector<uint16_t> field(25, 0);
    field[12] = 0xFFFF;
    KXPicture spot = Picture16(5, 5, field);
    ASSERT_TRUE(spot.FilterMedian(3, 3));
    EXPECT_EQ(Pixels16(spot), std::vector<uint16_t>(25, 0));

    KXPicture white = Picture16(3, 3, std::vector<uint16_t>(9, 0xFFFF));
    ASSERT_TRUE(white.FilterMedian(3, 3));
    // A corner window has 4 pixels inside and 5 black ones outside, so its fifth value is black.
    // At an edge 6 of the 9 are white, and white wins.
    EXPECT_EQ(Pixels16(white), (std::vector<uint16_t>{0, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0}));

    // A 3 x 1 window keeps the middle value of a row of three.
    KXPicture row = Picture16(3, 1, {0x0010, 0x0008, 0x001F});
    ASSERT_TRUE(row.FilterMedian(3, 1));
    // Only the middle pixel is checked, since the windows at both ends reach outside the row.
    EXPECT_EQ(Pixels16(row)[1], 0x0010);

    EXPECT_FALSE(row.FilterMedian(0, 3));
    ASSERT_TRUE(row.SetPixelFormat(KXPicturePixelRGB24));
    EXPECT_FALSE(row.FilterMedian(3, 3));

    // The brightness orders weigh the fields differently.
    EXPECT_TRUE(CompareRGB16(0x07E0, 0xF800));
    // Red and blue tie in the 16-bit order: neither comes before the other. In the 15-bit order
    // red does come before blue, so the two comparisons cannot stand in for each other.
    EXPECT_FALSE(CompareRGB16(0xF800, 0x001F));
    EXPECT_FALSE(CompareRGB16(0x001F, 0xF800));
    EXPECT_TRUE(CompareRGB15(0x7C00, 0x001F));
    EXPECT_FALSE(CompareRGB15(0x03E0, 0x001F));
}

TEST(KXPictureTest, CopiesAreDeep) {
    KXPicture original = Picture16(2, 1, {1, 2});
    KXPicture copy(original);
    KXPicture assigned;
    assigned = original;
    KXPicture cloned;
    cloned.Clone(original);
    // The write comes after all three copies were made. A shared buffer would show 9 in place of
    // 1.
    original.GetPixels16()[0] = 9;
    for (const KXPicture* picture : {&copy, &assigned, &cloned}) {
        EXPECT_EQ(Pixels16(*picture), (std::vector<uint16_t>{1, 2}));
        EXPECT_EQ(picture->GetPitch(), 4u);
        EXPECT_EQ(picture->GetPixelFormat(), KXPicturePixelRGB565);
    }
}

// A suite of its own is needed because GoogleTest does not allow TEST and TEST_F under one suite
// name.
class KXPictureSurfaceTest : public DrawManagerFixture {};

TEST_F(KXPictureSurfaceTest, MovesToAndFromSurfaces) {
    for (uint16_t mode : {16, 15}) {
        SCOPED_TRACE(mode);
        Open(mode);
        const uint32_t handle = Numbered(3, 2);
        KXPicture fromSurface(mpManager.get(), handle);
        EXPECT_EQ(fromSurface.GetPixelFormat(), mode == 16 ? KXPicturePixelRGB565 : KXPicturePixelRGB555);
        EXPECT_EQ(Pixels16(fromSurface), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));

        // A 24-bit picture is converted to the screen's format on the way.
        KXPicture white = Picture16(3, 2, std::vector<uint16_t>(6, 0xFFFF));
        ASSERT_TRUE(white.SetPixelFormat(KXPicturePixelRGB24));
        // Saving converts the caller's picture itself, so its format differs afterwards. In 15-bit
        // mode the white pixel goes from 248, 252, 248 to 0x7FFF.
        ASSERT_TRUE(white.SaveToSurface(mpManager.get(), handle));
        EXPECT_EQ(white.GetPixelFormat(), mode == 16 ? KXPicturePixelRGB565 : KXPicturePixelRGB555);
        EXPECT_EQ(Read(handle), std::vector<uint16_t>(6, mode == 16 ? 0xFFFF : 0x7FFF));

        // Another size is refused before any conversion.
        KXPicture other = Picture16(2, 2, std::vector<uint16_t>(4, 0));
        // Only the 15-bit screen can show this: in 16-bit mode the picture already has the
        // screen's format, and a conversion would leave no trace.
        if (mode == 15) {
            EXPECT_FALSE(other.SaveToSurface(mpManager.get(), handle));
            EXPECT_EQ(other.GetPixelFormat(), KXPicturePixelRGB565);
        }
        // A failed load must leave the picture as it was, so the width is still 2.
        EXPECT_FALSE(other.LoadFromSurface(mpManager.get(), 99));
        EXPECT_EQ(other.GetWidth(), 2);

        // An erased picture of the surface's size has nothing to put there.
        KXPicture erased(3, 2, KXPicturePixelRGB565);
        erased.Erase();
        EXPECT_FALSE(erased.SaveToSurface(mpManager.get(), handle));
        EXPECT_EQ(Read(handle), std::vector<uint16_t>(6, mode == 16 ? 0xFFFF : 0x7FFF));
        // The manager goes at the end of each pass, and with it the surfaces behind this pass's
        // handles, before the next mode is opened.
        mpManager.reset();
    }
}

}  // namespace
