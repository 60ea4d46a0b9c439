/*
 * Checks the pixel filters that KXThreadedInput runs on 16-bit surfaces: five-tap averages across
 * and down, the blur that joins them, doubling, the blind and the pulse colour. A surface test
 * first opens a 15- or 16-bit mode, because the mode decides the channel layout, then fills
 * surfaces, runs a filter over boxes and reads the pixels back. A marker value in the destination
 * shows which pixels were written. The blits refuse boxes or weights they cannot use, whereas the
 * pulse clips its box to the surface.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// Equal weights give a plain mean, because the filters divide by the sum of the weights, here 5.
constexpr uint16_t kBox[5] = {1, 1, 1, 1, 1};
constexpr uint16_t kSentinel = 0x1234;

// The channels are not masked: red and blue must stay within 31 and green within 63, or their bits
// run into the neighbouring channel.
uint16_t Pixel565(unsigned r, unsigned g, unsigned b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

class KXThreadedInputFiltersTest : public DrawManagerFixture {
protected:
    void TearDown() override {
        KXThreadedInput::ResetStatics();
        DrawManagerFixture::TearDown();
    }
    uint32_t Filled(uint16_t width, uint16_t height, uint16_t value) {
        return Surface(width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height, value));
    }
};

TEST_F(KXThreadedInputFiltersTest, TheHorizontalFilterAveragesFiveTaps) {
    Open(16);
    // A box five wide has one inner pixel, column 2, whose taps are the whole row. Red and blue
    // give (31 + 31) / 5 = 12. Green loses its lowest bit first, so it gives (62 + 62) / 5 = 24,
    // and together they make 0x630C.
    const uint32_t source = Surface(5, 1, {0xFFFF, 0xFFFF, 0, 0, 0});
    const uint32_t destination = Filled(5, 1, kSentinel);
    const KXGeoBoundingBox2D box(0, 0, 5, 1);
    EXPECT_TRUE(KXThreadedInput::BlitFilterX(source, box, destination, box, 0, kBox));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{kSentinel, kSentinel, 0x630C, kSentinel, kSentinel}));
}

TEST_F(KXThreadedInputFiltersTest, FiltersWriteOnlyTheInnerBox) {
    Open(16);
    const uint32_t source = Numbered(20, 20);
    const KXGeoBoundingBox2D box(0, 0, 20, 20);
    for (bool bAlongX : {true, false}) {
        const uint32_t destination = Filled(20, 20, kSentinel);
        if (bAlongX)
            EXPECT_TRUE(KXThreadedInput::BlitFilterX(source, box, destination, box, 0, KXThreadedInput::gpFilters[3]));
        else
            EXPECT_TRUE(KXThreadedInput::BlitFilterY(source, box, destination, box, 0, KXThreadedInput::gpFilters[3]));
        const std::vector<uint16_t> pixels = Read(destination);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // The taps reach two pixels to either side, so two pixels at each end are left
                // alone along the filter's axis, while the other axis is covered in full. The
                // numbered source stays far below the marker, so a written pixel cannot be
                // mistaken for it.
                const int along = bAlongX ? x : y;
                EXPECT_EQ(pixels[x + 20 * y] != kSentinel, along >= 2 && along <= 17) << x << "," << y << " " << bAlongX;
            }
    }
}

TEST_F(KXThreadedInputFiltersTest, WhiteStaysWhiteThroughEveryFilter) {
    struct Case {
        uint16_t mode, white, filtered;
    };
    // In 5-6-5 green drops its lowest bit, 63 becoming 62, so white comes out as 0xFFDF. In 5-5-5
    // white comes back whole.
    for (const Case& c : {Case{16, 0xFFFF, 0xFFDF}, Case{15, 0x7FFF, 0x7FFF}}) {
        Open(c.mode);
        const uint32_t source = Filled(12, 12, c.white);
        const KXGeoBoundingBox2D box(0, 0, 12, 12);
        const uint16_t* weights = KXThreadedInput::gpFilters[11];
        uint32_t destination = Filled(12, 12, 0);
        EXPECT_TRUE(KXThreadedInput::BlitFilterX(source, box, destination, box, 0, weights));
        // Pixel (6, 6) lies deep enough inside the box that its five taps fall on white in both
        // directions.
        EXPECT_EQ(Read(destination)[6 + 6 * 12], c.filtered) << c.mode;
        destination = Filled(12, 12, 0);
        EXPECT_TRUE(KXThreadedInput::BlitFilterY(source, box, destination, box, 0, weights));
        EXPECT_EQ(Read(destination)[6 + 6 * 12], c.filtered) << c.mode;
        // The blur's second pass also reads the destination's rows above the inner box.
        destination = Filled(12, 12, c.white);
        EXPECT_TRUE(KXThreadedInput::BlitBlur(source, box, destination, box, 0, weights));
        EXPECT_EQ(Read(destination)[6 + 6 * 12], c.filtered) << c.mode;
        // The manager and its static instance are both dropped so that the next pass can open the
        // other mode.
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
}

TEST_F(KXThreadedInputFiltersTest, TheBlurFiltersAcrossThenDownInPlace) {
    Open(16);
    // Rows 2 to 4 of the source are blue 10, 20, 30 across; the inner box is column 2, rows 2 to 4.
    std::vector<uint16_t> from(5 * 7, 0);
    for (int x = 0; x < 5; ++x) {
        from[x + 5 * 2] = 10;
        from[x + 5 * 3] = 20;
        from[x + 5 * 4] = 30;
    }
    const uint32_t source = Surface(5, 7, from);
    std::vector<uint16_t> to(5 * 7, kSentinel);
    // The downward pass reads these cells from the destination, outside the inner box, so they
    // hold chosen values instead of the marker. Row 6 shows that the last inner row is not
    // filtered: otherwise it would be (12 + 18 + 30 + 28 + 0) / 5 = 17, not 30.
    to[2 + 5 * 0] = 0;
    to[2 + 5 * 1] = 0;
    to[2 + 5 * 5] = 28;
    to[2 + 5 * 6] = 0;
    const uint32_t destination = Surface(5, 7, to);
    const KXGeoBoundingBox2D box(0, 0, 5, 7);
    EXPECT_TRUE(KXThreadedInput::BlitBlur(source, box, destination, box, 0, kBox));

    std::vector<uint16_t> expected = to;
    expected[2 + 5 * 2] = 12;  // (0 + 0 + 10 + 20 + 30) / 5
    expected[2 + 5 * 3] = 18;  // (0 + 12 + 20 + 30 + 28) / 5: the row above is already replaced
    expected[2 + 5 * 4] = 30;  // the last row keeps its first-pass value
    EXPECT_EQ(Read(destination), expected);
}

TEST_F(KXThreadedInputFiltersTest, DoublingMagnifiesFromTheSourceCorner) {
    Open(16);
    const uint32_t source = Numbered(12, 12);
    // The size is odd on purpose: ten doubled source pixels fill 20 columns and rows, and the last
    // of each keeps the marker.
    const uint32_t destination = Filled(21, 21, kSentinel);
    // The source box's size plays no part.
    EXPECT_TRUE(KXThreadedInput::BlitDouble(source, KXGeoBoundingBox2D(1, 1, 2, 2), destination,
                                            KXGeoBoundingBox2D(0, 0, 21, 21), 0));
    const std::vector<uint16_t> pixels = Read(destination);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            // The numbered source holds 1 + x + 12 * y. Destination (5, 2) reads source (3, 2),
            // which is 1 + 3 + 24 = 28.
            const uint16_t expected = x == 20 || y == 20 ? kSentinel : static_cast<uint16_t>(1 + (1 + x / 2) + 12 * (1 + y / 2));
            ASSERT_EQ(pixels[x + 21 * y], expected) << x << "," << y;
        }
}

TEST_F(KXThreadedInputFiltersTest, TheBlindMasksAndModulates) {
    Open(16);
    // The first source pixel has low blue and turns into the transparent value 0x07C0, although
    // the destination under it is white. The second is multiplied by channel: 8 * 10 / 4 = 20, 16
    // * 20 / 8 = 40 and 12 * 6 / 4 = 18. The third would overflow and is held at the channel
    // limits, with green at 62.
    const uint32_t source = Surface(3, 1, {Pixel565(31, 62, 5), Pixel565(8, 16, 12), 0xFFFF});
    const uint32_t destination = Surface(3, 1, {0xFFFF, Pixel565(10, 20, 6), 0xFFFF});
    const KXGeoBoundingBox2D box(0, 0, 3, 1);
    EXPECT_TRUE(KXThreadedInput::BlitBlind(source, box, destination, box, 0));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{0x07C0, Pixel565(20, 40, 18), 0xFFDF}));
}

TEST_F(KXThreadedInputFiltersTest, TheBlindUsesTheFiveFiveFiveKeyAndShifts) {
    Open(15);
    auto pixel = [](unsigned r, unsigned g, unsigned b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); };
    // Green has five bits in this mode, so its product is divided by 4 like the others: 16 * 6 / 4
    // = 24. The transparent value moves to 0x03E0.
    const uint32_t source = Surface(2, 1, {pixel(31, 31, 4), pixel(8, 16, 12)});
    const uint32_t destination = Surface(2, 1, {0x7FFF, pixel(10, 6, 6)});
    const KXGeoBoundingBox2D box(0, 0, 2, 1);
    EXPECT_TRUE(KXThreadedInput::BlitBlind(source, box, destination, box, 0));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{0x03E0, pixel(20, 24, 18)}));
}

TEST_F(KXThreadedInputFiltersTest, ThePulseRecoloursOnlyShadowPixels) {
    struct Case {
        uint16_t mode, value, color;
    };
    // The value is a percentage of a full colour and is capped at 100, so 150 gives the same as
    // 100. At 50 in 5-6-5 the full (31, 60, 19) becomes (15, 30, 9), rounded down.
    const Case cases[] = {
        {16, 100, Pixel565(31, 60, 19)}, {16, 150, Pixel565(31, 60, 19)}, {16, 50, Pixel565(15, 30, 9)},
        {16, 0, 0},                      {15, 100, 31 << 10 | 30 << 5 | 23}, {15, 50, 15 << 10 | 15 << 5 | 11},
    };
    for (const Case& c : cases) {
        Open(c.mode);
        // The value 31 marks a shadow pixel. The box covers columns 0 and 1, so the two 31s in
        // column 2 must survive the first call, as must the near miss 30.
        const uint32_t surface = Surface(3, 2, {31, 30, 31, 31, 0xFFFF, 31});
        KXThreadedInput::ChangeShadowIntoPulse(surface, KXGeoBoundingBox2D(0, 0, 2, 2), c.value);
        EXPECT_EQ(Read(surface), (std::vector<uint16_t>{c.color, 30, 31, c.color, 0xFFFF, 31})) << c.mode << " " << c.value;
        // A box beyond the surface is clipped to it.
        KXThreadedInput::ChangeShadowIntoPulse(surface, KXGeoBoundingBox2D(-5, -5, 50, 50), c.value);
        EXPECT_EQ(Read(surface)[5], c.color);
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
}

TEST_F(KXThreadedInputFiltersTest, BoxesLeavingTheirSurfacesAndZeroWeightsAreRefused) {
    Open(16);
    const uint32_t source = Filled(10, 10, 0xFFFF);
    const uint32_t destination = Filled(10, 10, kSentinel);
    // The surfaces are 10 x 10: one box is a column too wide, the other runs to 12 both ways.
    const KXGeoBoundingBox2D inside(0, 0, 10, 10), beyond(0, 0, 11, 10), shifted(2, 2, 12, 12);
    const uint16_t zero[5] = {0, 0, 0, 0, 0};
    EXPECT_FALSE(KXThreadedInput::BlitFilterX(source, inside, destination, beyond, 0, kBox));
    EXPECT_FALSE(KXThreadedInput::BlitFilterY(source, shifted, destination, inside, 0, kBox));
    EXPECT_FALSE(KXThreadedInput::BlitBlur(source, inside, destination, shifted, 0, kBox));
    EXPECT_FALSE(KXThreadedInput::BlitBlind(source, shifted, destination, inside, 0));
    // This source box fits its surface, but doubling into a box of 10 reads 5 pixels from column
    // 6, up to column 10, which is past the edge.
    EXPECT_FALSE(KXThreadedInput::BlitDouble(source, KXGeoBoundingBox2D(6, 6, 7, 7), destination, inside, 0));
    // Weights that add up to zero leave nothing to divide by, so the call is refused before it
    // writes.
    EXPECT_FALSE(KXThreadedInput::BlitFilterX(source, inside, destination, inside, 0, zero));
    EXPECT_FALSE(KXThreadedInput::BlitBlur(source, inside, destination, inside, 0, zero));
    EXPECT_EQ(Read(destination), std::vector<uint16_t>(100, kSentinel));
    EXPECT_FALSE(KXThreadedInput::BlitFilterX(source, inside, 999, inside, 0, kBox));  // no such surface
}

TEST(KXThreadedInputAccumulateTest, ChannelSumsWrapInSixteenBits) {
    uint16_t red = 0, green = 0, blue = 0;
    // Weight 3 on white adds 3 * 31 = 93 to red and blue and 3 * 62 = 186 to green. The second
    // pixel then adds 1, 2 and 3.
    KXThreadedInput::AccumulateColor16(red, green, blue, 0xFFFF, 3);
    KXThreadedInput::AccumulateColor16(red, green, blue, Pixel565(1, 2, 3), 1);
    EXPECT_EQ(red, 94);
    EXPECT_EQ(green, 188);
    EXPECT_EQ(blue, 96);
    red = green = blue = 0;
    // 31 * 3000 is 93000, which wraps to 27464. Green reaches the limit first, at 62 a unit, so
    // weights adding up to at most 1057 cannot wrap.
    KXThreadedInput::AccumulateColor16(red, green, blue, 0xFFFF, 3000);
    EXPECT_EQ(red, static_cast<uint16_t>(31 * 3000));
    red = green = blue = 0;
    KXThreadedInput::AccumulateColor15(red, green, blue, 0x7FFF, 2);
    EXPECT_EQ(red, 62);
    EXPECT_EQ(green, 62);
    EXPECT_EQ(blue, 62);
}

}  // namespace
