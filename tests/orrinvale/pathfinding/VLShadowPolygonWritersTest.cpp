// The view field's span writers against a plain per-pixel statement of their law: placement by
// zoom, rows by look, the stencil test and the tint over the background.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/pathfinding/VLShadowPolygon.h"

namespace {

// One row per writer. The tests run over the table, and a row's bits and zoom choose the format
// used by Law and the placement used by Expected.
struct WriterCase {
    const char* name;
    VLShadowPolygon::Writer writer;
    int bits;     // 15 or 16
    int zoom;     // 1, 2, or 0 for the half writers
    bool bPattern;
};

// The order matters: the instantiations at the end pick the checkered writers as rows 1, 3, 5 and
// 7 and the half writers as rows 8 and 9. Add a row at the end, or adjust those indices.
const WriterCase kWriters[] = {
    {"Line16", VLShadowPolygon::DrawVerticalLine16, 16, 1, false},
    {"LinePattern16", VLShadowPolygon::DrawVerticalLinePattern16, 16, 1, true},
    {"Line15", VLShadowPolygon::DrawVerticalLine15, 15, 1, false},
    {"LinePattern15", VLShadowPolygon::DrawVerticalLinePattern15, 15, 1, true},
    {"Double16", VLShadowPolygon::DrawVerticalLineDouble16, 16, 2, false},
    {"DoublePattern16", VLShadowPolygon::DrawVerticalLineDoublePattern16, 16, 2, true},
    {"Double15", VLShadowPolygon::DrawVerticalLineDouble15, 15, 2, false},
    {"DoublePattern15", VLShadowPolygon::DrawVerticalLineDoublePattern15, 15, 2, true},
    {"Half16", VLShadowPolygon::DrawVerticalLineHalf16, 16, 0, false},
    {"Half15", VLShadowPolygon::DrawVerticalLineHalf15, 15, 0, false},
};

// The law for one pixel as the system states it, each product computed afresh.
uint16_t Law(int bits, uint32_t p, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t alpha) {
    // The two weights add up to 2^24, so alpha must stay within 0 to 16777216; above that the
    // unsigned difference wraps.
    const uint32_t beta = 16777216u - alpha;
    // Tint and background are cut to whole numbers separately before they are added, so a writer
    // must truncate at the same places to match bit for bit. With alpha 0 and a blue of 31: 31 x
    // 2^24 >> 13 = 63488, and >> 11 gives 31 again.
    const uint32_t blue = ((((tb * alpha) >> 16) + (((p & 31) * beta) >> 13)) >> 11) & 0x001F;
    if (bits == 16) {
        const uint32_t red = (((tr * alpha) >> 16) + (((p >> 11) * beta) >> 13)) & 0xF800;
        // Six-bit green is shifted by 14, not 13, to land on the same scale as the five-bit
        // fields: 63 x 2^24 >> 14 = 64512, and >> 5 gives 0x07E0.
        const uint32_t green = ((((tg * alpha) >> 16) + ((((p >> 5) & 63) * beta) >> 14)) >> 5) & 0x07E0;
        return static_cast<uint16_t>(red | green | blue);
    }
    const uint32_t red = ((((tr * alpha) >> 16) + (((p >> 10) * beta) >> 13)) >> 1) & 0x7C00;
    const uint32_t green = ((((tg * alpha) >> 16) + ((((p >> 5) & 31) * beta) >> 13)) >> 6) & 0x03E0;
    return static_cast<uint16_t>(red | green | blue);
}

// Owns the pixel memory that the renderer sees only as raw pointers, so neither vector may be
// reallocated while a writer can run.
class Buffers {
public:
    static constexpr uint32_t kWidth = 40;   // screen and stencil
    static constexpr uint32_t kHeight = 40;
    // Wider than the screen, so a writer that steps through the picture with the screen's pitch
    // reads the wrong pixels. The two offsets differ for the same reason: swapping x and y shows.
    static constexpr uint32_t kSourceWidth = 90;  // the map picture
    static constexpr uint32_t kSourceHeight = 90;
    static constexpr uint32_t kOffsetX = 7;
    static constexpr uint32_t kOffsetY = 5;

    Buffers(VLShadowPolygon& renderer, int bits) : mRenderer(renderer) {
        // 0x1234 marks a pixel as untouched; Written counts the pixels that no longer hold it.
        mDestination.assign(kWidth * kHeight, 0x1234);
        mSource.resize(kSourceWidth * kSourceHeight);
        // Scrambled pixels of the format (5-5-5 leaves the top bit clear).
        const uint32_t mask = bits == 15 ? 0x7FFF : 0xFFFF;
        // The product wraps modulo 2^32 on purpose, which spreads neighbouring indices over unlike
        // pixels, so reading one pixel off is noticed.
        for (uint32_t i = 0; i < mSource.size(); ++i) mSource[i] = static_cast<uint16_t>((i * 2654435761u >> 7) & mask);
        renderer.Resize(kWidth, kHeight);
        renderer.mpDestinationPixels = mDestination.data();
        renderer.mulDestinationPitch = kWidth;
        renderer.mpSourcePixels = mSource.data();
        renderer.mulSourcePitch = kSourceWidth;
        renderer.mulSourceXOffset = kOffsetX;
        renderer.mulSourceYOffset = kOffsetY;
    }

    // What the writer should leave: the raster rows it visits, each on its screen pixels.
    std::vector<uint16_t> Expected(const WriterCase& w, uint16_t level, int32_t x, int32_t y0, int32_t y1,
                                   int32_t a0, int32_t d) const {
        // Starts from the present screen, not a blank one, so several runs can follow each other
        // on the same buffers.
        std::vector<uint16_t> out = mDestination;
        // A run of a single row counts as empty, although the loop below includes y1 for longer
        // runs.
        if (y1 <= y0) return out;
        // A checkered run starts on the column's parity and then needs a row after its start.
        if (w.bPattern && y1 <= y0 + ((y0 ^ x) & 1)) return out;
        // Only the low byte of the level counts, and it is compared as a signed value with the
        // stencil.
        const int8_t layer = static_cast<int8_t>(level & 0xFF);
        // k counts the skipped rows too, so the weight follows the raster row and not the number
        // of pixels drawn: a half run from row 4 gives row 6 the weight a0 + 2d.
        for (int32_t y = y0, k = 0; y <= y1; ++y, ++k) {
            // Every second row is counted from y0, so a run that starts on an odd row stays on odd
            // rows.
            if (w.zoom == 0 && (y - y0) % 2 != 0) continue;
            if (w.bPattern && ((y ^ x) & 1) != 0) continue;
            const uint32_t alpha = static_cast<uint32_t>(a0 + k * d);
            const bool bHalf = w.zoom == 0;
            // At half zoom, raster pixel (6, 4) reads the picture at (6 + 1 + 7, 4 + 1 + 5) = (14,
            // 10) and lands on screen pixel (3, 2).
            const uint32_t sx = x + (bHalf ? 1 : 0) + kOffsetX, sy = y + (bHalf ? 1 : 0) + kOffsetY;
            // The stencil is indexed by raster position at zoom 1 and 2, and by the halved
            // position in the half writers. At zoom 2 it is therefore not doubled along with the
            // screen.
            const uint32_t cx = bHalf ? x / 2 : x, cy = bHalf ? y / 2 : y;
            if (mRenderer.mpStencil[cy * kWidth + cx] >= layer) continue;
            const uint16_t pixel = Law(w.bits, mSource[sy * kSourceWidth + sx], mRenderer.musTintRed,
                                       mRenderer.musTintGreen, mRenderer.musTintBlue, alpha);
            if (w.zoom == 2) {
                // Raster pixel (4, 2) fills columns 8 and 9 of rows 4 and 5.
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx) out[(2 * y + dy) * kWidth + 2 * x + dx] = pixel;
            } else {
                out[cy * kWidth + cx] = pixel;
            }
        }
        return out;
    }

    // Takes raster coordinates and adds only the picture's offset; for the half writers the caller
    // adds the extra 1.
    uint16_t Background(uint32_t x, uint32_t y) const { return mSource[(y + kOffsetY) * kSourceWidth + x + kOffsetX]; }

    VLShadowPolygon& mRenderer;
    std::vector<uint16_t> mDestination;
    std::vector<uint16_t> mSource;
};

class VLShadowPolygonWritersTest : public testing::TestWithParam<WriterCase> {
protected:
    VLShadowPolygon mRenderer{nullptr};
    // Must be declared after mRenderer: members are built in declaration order, and this
    // constructor already calls Resize on the renderer.
    Buffers mBuffers{mRenderer, GetParam().bits};

    void Run(uint16_t level, int32_t x, int32_t y0, int32_t y1, int32_t a0, int32_t d) {
        (mRenderer.*GetParam().writer)(level, x, y0, y1, a0, d);
    }
    void Check(uint16_t level, int32_t x, int32_t y0, int32_t y1, int32_t a0, int32_t d) {
        // Has to be computed before Run, since Expected copies the screen as it stands. Comparing
        // the whole screen also catches writes outside the run.
        const std::vector<uint16_t> expected = mBuffers.Expected(GetParam(), level, x, y0, y1, a0, d);
        Run(level, x, y0, y1, a0, d);
        EXPECT_EQ(mBuffers.mDestination, expected) << "x " << x << " rows " << y0 << "-" << y1 << " alpha " << a0
                                                   << " step " << d;
    }
    // Runs that fit every zoom: x and rows within 19.
    int32_t Written() const {
        int32_t count = 0;
        for (uint16_t pixel : mBuffers.mDestination) count += pixel != 0x1234;
        return count;
    }
};

TEST_P(VLShadowPolygonWritersTest, FollowTheLawOnTheirPixelsOnly) {
    // Three different tints, so that swapped channels do not go unnoticed.
    mRenderer.SetTint(200, 100, 37);
    struct Run {
        int32_t x, y0, y1, a0, d;
    };
    // Every ramp keeps its weight within 0 to 2^24 up to its last row: the first ends at (192 - 15
    // x 11) << 16 = 27 << 16, the third at 13 << 20. Row 19 doubles to rows 38 and 39, the last
    // ones of the screen.
    const Run runs[] = {
        {4, 2, 17, 192 << 16, -(11 << 16)},  // a ramp down from the eye's weight
        {5, 2, 17, 4 << 16, 3 << 16},        // odd column: the other parity
        {6, 3, 16, 0, 1 << 20},
        {8, 0, 19, 16777216, -(1 << 19)},
        {10, 7, 8, 1 << 23, 0},
    };
    for (const Run& run : runs) Check(0, run.x, run.y0, run.y1, run.a0, run.d);
}

TEST_P(VLShadowPolygonWritersTest, NoTintGivesTheBackgroundAndFullTintTheTintsTopBits) {
    mRenderer.SetTint(0xAB, 0xCD, 0xEF);
    // Column 4 and first row 2 have the same parity, so the checkered writers draw this pixel as
    // well.
    Run(0, 4, 2, 12, 0, 0);
    const WriterCase& w = GetParam();
    const uint32_t cx = w.zoom == 2 ? 8 : w.zoom == 0 ? 2 : 4;
    const uint32_t cy = w.zoom == 2 ? 4 : w.zoom == 0 ? 1 : 2;
    const uint32_t sx = w.zoom == 0 ? 5 : 4, sy = w.zoom == 0 ? 3 : 2;
    EXPECT_EQ(mBuffers.mDestination[cy * Buffers::kWidth + cx], mBuffers.Background(sx, sy));

    Run(0, 6, 2, 12, 16777216, 0);
    const uint32_t fx = w.zoom == 2 ? 12 : w.zoom == 0 ? 3 : 6;
    // At full weight the background drops out and each channel keeps its top bits: 0xAB >> 3 is
    // 21, and 21 << 11 is 0xA800.
    const uint16_t full = w.bits == 16 ? uint16_t(0xAB >> 3 << 11 | 0xCD >> 2 << 5 | 0xEF >> 3)
                                       : uint16_t(0xAB >> 3 << 10 | 0xCD >> 3 << 5 | 0xEF >> 3);
    EXPECT_EQ(mBuffers.mDestination[cy * Buffers::kWidth + fx], full);
}

TEST_P(VLShadowPolygonWritersTest, AnEmptyOrReversedRunWritesNothing) {
    Run(0, 4, 6, 6, 1 << 23, 0);
    Run(0, 4, 9, 3, 1 << 23, 0);
    EXPECT_EQ(Written(), 0);
}

using CheckeredWritersTest = VLShadowPolygonWritersTest;
// The alias names a second suite over the same fixture, so that it can be given only the checkered
// rows of the table.
TEST_P(CheckeredWritersTest, ATwoRowRunWritesOnePixelOrNoneByParity) {
    Run(0, 4, 2, 3, 1 << 23, 0);  // its first row has the column's parity
    EXPECT_EQ(Written(), GetParam().zoom == 2 ? 4 : 1);
    // Clears the pixels of the first run; the size is unchanged, so the renderer's pointer into
    // the vector still holds.
    mBuffers.mDestination.assign(mBuffers.mDestination.size(), 0x1234);
    Run(0, 4, 3, 4, 1 << 23, 0);  // only its last row has it
    EXPECT_EQ(Written(), 0);
}

TEST_P(VLShadowPolygonWritersTest, TheStencilHidesLayersUpToItsOwn) {
    // Column 4 (2 at zoom 0.5): cell rows hold -1 then 2.
    const uint32_t cell = GetParam().zoom == 0 ? 2 : 4;
    for (uint32_t y = 0; y < Buffers::kHeight; ++y) mRenderer.mpStencil[y * Buffers::kWidth + cell] = 2;
    // A pixel is drawn only where the stencil is below the level, so an equal level, here 2, is
    // hidden too.
    for (uint16_t level : {0, 1, 2}) {
        Run(level, 4, 2, 12, 1 << 23, 0);
        EXPECT_EQ(Written(), 0) << "level " << level;
    }
    Check(3, 4, 2, 12, 1 << 23, 0);
    // Guards the comparison above against passing because nothing was drawn at all.
    EXPECT_GT(Written(), 0);
    mRenderer.mpStencil[2 * Buffers::kWidth + 6] = -1;
    Check(0, 6, 2, 12, 1 << 23, 1000);
}

using HalfWritersTest = VLShadowPolygonWritersTest;
TEST_P(HalfWritersTest, ReadTheLowerRightPixelOfEachBlock) {
    mRenderer.SetTint(0, 0, 0);
    Run(0, 6, 4, 10, 0, 0);  // raster rows 4, 6, 8, 10 onto screen rows 2 to 5 of column 3
    for (uint32_t y = 2; y <= 5; ++y) {
        EXPECT_EQ(mBuffers.mDestination[y * Buffers::kWidth + 3], mBuffers.Background(7, 2 * y + 1)) << y;
    }
    EXPECT_EQ(Written(), 4);
}

// Googletest builds the test names from this, so the names in the table must be unique and made of
// letters, digits or underscores.
std::string WriterName(const testing::TestParamInfo<WriterCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Writers, VLShadowPolygonWritersTest, testing::ValuesIn(kWriters), WriterName);
INSTANTIATE_TEST_SUITE_P(Writers, CheckeredWritersTest,
                         testing::Values(kWriters[1], kWriters[3], kWriters[5], kWriters[7]), WriterName);
INSTANTIATE_TEST_SUITE_P(Writers, HalfWritersTest, testing::Values(kWriters[8], kWriters[9]), WriterName);

}  // namespace
