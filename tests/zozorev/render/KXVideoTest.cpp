#include "zozorev/render/KXVideo.h"

#include <gtest/gtest.h>

#include <vector>

#include "DrawManagerFixture.h"

namespace {

class KXVideoTest : public DrawManagerFixture {
protected:
    std::vector<uint16_t> Frame(const KXVideo& video) {
        return std::vector<uint16_t>(video.GetFrame(), video.GetFrame() + video.GetFrameCapacity());
    }
};

TEST_F(KXVideoTest, SamplesEveryFactorPixelsBottomRowFirst) {
    Open(15);
    const uint32_t surface = Numbered(640, 480);
    KXVideo video;
    ASSERT_TRUE(video.InitializeVideoStream("capture", KXVideoCompressionNone, surface, 2));
    ASSERT_EQ(video.GetFrameCapacity(), 240u * 320u);
    ASSERT_TRUE(video.CompressFrame());

    const std::vector<uint16_t> frame = Frame(video);
    bool same = true;
    for (uint32_t row = 0; row < 240; ++row)
        for (uint32_t column = 0; column < 320; ++column)
            same = same && frame[row * 320 + column] == static_cast<uint16_t>(1 + 2 * column + (479 - 2 * row) * 640);
    EXPECT_TRUE(same);
    // In 5-5-5 the filter copies the pixels too.
    ASSERT_TRUE(video.FilterAndCompressFrame());
    EXPECT_EQ(Frame(video), frame);
}

TEST_F(KXVideoTest, ConvertsAndAveragesFrom565) {
    Open(16);
    // Rows top to bottom; the filter of the bottom-left sample takes 0xF800, 0x07E0, 0x001F, 0xFFFF.
    const uint32_t surface = Surface(2, 2, {0x001F, 0xFFFF,
                                            0xF800, 0x07E0});
    KXVideo video;
    ASSERT_TRUE(video.InitializeVideoStream("capture", KXVideoCompressionNone, surface, 2));
    ASSERT_TRUE(video.CompressFrame());
    EXPECT_EQ(Frame(video), (std::vector<uint16_t>{0x7C00}));  // red stays red

    Write(surface, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    ASSERT_TRUE(video.CompressFrame());
    EXPECT_EQ(Frame(video), (std::vector<uint16_t>{0x7FDF}));
    ASSERT_TRUE(video.FilterAndCompressFrame());
    EXPECT_EQ(Frame(video), (std::vector<uint16_t>{0x7FDF}));

    Write(surface, {0x001F, 0xFFFF, 0xF800, 0x07E0});
    ASSERT_TRUE(video.FilterAndCompressFrame());
    // Reds 31 + 31, greens 62 + 62 (lowest bit dropped), blues 31 + 31, each summed over four.
    const uint16_t average = ((62 << 9) & 0xF800) | ((124 << 3) & 0x07C0) | ((62 >> 2) & 0x1F);
    EXPECT_EQ(Frame(video), (std::vector<uint16_t>{static_cast<uint16_t>(((average >> 1) & 0x7FC0) | (average & 0x1F))}));
}

TEST_F(KXVideoTest, TheFilterStaysInsideTheFrame) {
    Open(16);
    // With factor 1 every pixel is sampled, the last column and the top row included: their
    // missing neighbours are the edge pixels themselves, so a plain frame averages to itself.
    const uint32_t surface = Surface(3, 3, std::vector<uint16_t>(9, 0x8410));
    KXVideo video;
    ASSERT_TRUE(video.InitializeVideoStream("capture", KXVideoCompressionNone, surface, 0));
    EXPECT_EQ(video.GetFactor(), 1);
    ASSERT_TRUE(video.FilterAndCompressFrame());
    EXPECT_EQ(Frame(video), std::vector<uint16_t>(9, 0x4210));
}

TEST_F(KXVideoTest, RowsAreWidthOverFactorApart) {
    Open(15);
    // Five wide with factor 2: three samples a row, two apart, the third overwritten by the next
    // row's first, except on the last row.
    const uint32_t surface = Numbered(5, 3);
    KXVideo video;
    ASSERT_TRUE(video.InitializeVideoStream("capture", KXVideoCompressionNone, surface, 2));
    ASSERT_EQ(video.GetFrameCapacity(), KXVideo::SamplesFor(5, 3, 2));
    ASSERT_TRUE(video.CompressFrame());
    EXPECT_EQ(Frame(video), (std::vector<uint16_t>{11, 13, 1, 3, 5}));
}

TEST_F(KXVideoTest, CapturesOnlyWithAFrameBuffer) {
    Open(16);
    KXVideo video;
    EXPECT_TRUE(video.EndVideoStream());
    EXPECT_FALSE(video.CompressFrame());
    EXPECT_FALSE(video.FilterAndCompressFrame());
    EXPECT_FALSE(video.InitializeVideoStream("capture", KXVideoCompressionNone, 999, 1));
    EXPECT_EQ(video.GetFrame(), nullptr);

    ASSERT_TRUE(video.InitializeVideoStream("capture", KXVideoCompressionNone, Numbered(4, 4), 1));
    EXPECT_TRUE(video.CompressFrame());
    EXPECT_TRUE(video.EndVideoStream());
    EXPECT_TRUE(video.EndVideoStream());
    EXPECT_FALSE(video.CompressFrame());
}

}  // namespace
