// The picture composer: each drawing pixel for pixel, the caption's blending, its mistakes, and a
// composed picture with a colour-keyed hole read back through a resource file by the game.
#include "tools/picture/PictureComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/zozorev/render/ResourceFixture.h"
#include "tools/ManifestText.h"
#include "tools/resource/ResourceManifest.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPixelFormat.h"

namespace {

// Flattens the picture to width times height pixels. The pitch is in bytes, so it is halved to
// step in 16-bit pixels, and any padding at the end of a row is dropped. The tests index the
// result as y * width + x and rely on this.
std::vector<uint16_t> Pixels(const KXPicture& picture) {
    std::vector<uint16_t> pixels;
    for (uint32_t y = 0; y < picture.GetHeight(); ++y)
        for (uint32_t x = 0; x < picture.GetWidth(); ++x) pixels.push_back(picture.GetPixels16()[y * picture.GetPitch() / 2 + x]);
    return pixels;
}

// For compositions expected to succeed: a mistake in the text throws ManifestError out of here and
// fails the test.
std::vector<uint16_t> Compose(const std::string& text) {
    const std::unique_ptr<KXPicture> picture = PictureComposer::Compose(text);
    EXPECT_EQ(picture->GetPixelFormat(), KXPicturePixelRGB565);
    return Pixels(*picture);
}

// Gives the reason of the mistake. Text that composes after all yields "composed", which matches
// none of the expected reasons, so such a row fails instead of passing unnoticed.
std::string Failure(const std::string& text) {
    try {
        PictureComposer::Compose(text);
    } catch (const ManifestError& failure) {
        return failure.mstrReason;
    }
    return "composed";
}

// Worked out from 08 per component: 8 >> 3 is 1 for red and blue and 8 >> 2 is 2 for green, so 1
// << 11 | 2 << 5 | 1 is 0x0841.
constexpr uint16_t B = 0x0841;  // the background of the small canvases, 080808
constexpr uint16_t C = 0xF800;  // the drawing colour, ff0000
// L and D are the light and dark of the frame rows, and K is the key colour. K has green 62 of 63,
// one step below pure green at 0x07E0.
constexpr uint16_t L = 0xFFFF, D = 0x0001, K = 0x07C0;

// The colour over the pixel at the opacity (0 to 255), on 8-bit components widened exactly.
uint16_t Over(uint16_t below, uint16_t color, unsigned alpha) {
    // Repeats the top bits in the low ones, so the ends of the range stay exact: 5-bit 31 becomes
    // 255 and 16 becomes 128 | 4, which is 132.
    const auto widen = [](unsigned value, unsigned bits) { return (value << (8 - bits)) | (value >> (2 * bits - 8)); };
    // Adding 127 before the division rounds to the nearest: 0 to 255 at opacity 128 is (32640 +
    // 127) / 255, which is 128.
    const auto mix = [alpha](unsigned a, unsigned b) { return (a * (255 - alpha) + b * alpha + 127) / 255; };
    return KXPixel565::Pack(mix(widen(KXPixel565::Red(below), 5), widen(KXPixel565::Red(color), 5)),
                            mix(widen(KXPixel565::Green(below), 6), widen(KXPixel565::Green(color), 6)),
                            mix(widen(KXPixel565::Blue(below), 5), widen(KXPixel565::Blue(color), 5)));
}

TEST(PictureComposer, EachDrawingSetsExactlyItsPixels) {
    // The pixel lists follow from pixel centres. The disc fills the box from 0 to 4, so the fifth
    // column and row stay background; its corner centre at 0.5,0.5 is 4.5 in squared distance from
    // 2,2, over the squared radius 4. In the triangle, the centre 3.5,0.5 lies on the slanted edge
    // and is left out. The gradient down moves by quarters: red gets 7.75, 15.5 and 23.25 of 31,
    // rounded to 8, 16 and 23.
    const struct {
        const char* name;
        const char* text;
        std::vector<uint16_t> pixels;
    } rows[] = {
        {"the canvas, on the key colour without a colour", "size 2 1", {K, K}},
        {"a rectangle clipped to the canvas", "size 3 2 080808\nrect 1 -1 5 2 ff0000", {B, C, C, B, B, B}},
        {"a disc: the ellipse of the square around its centre",
         "size 5 5 080808\ndisc 2 2 2 ff0000",
         {B, C, C, B, B,  //
          C, C, C, C, B,  //
          C, C, C, C, B,  //
          B, C, C, B, B,  //
          B, B, B, B, B}},
        {"a gradient down, every field rounded to the nearest",
         "size 1 5\ngradient 0 0 1 5 000000 ffffff",
         {0x0000, KXPixel565::Compose(8, 16, 8), KXPixel565::Compose(16, 32, 16), KXPixel565::Compose(23, 47, 23), 0xFFFF}},
        {"a gradient across", "size 3 1\ngradient 0 0 3 1 0x0000 0x001e across", {0x0000, 0x000F, 0x001E}},
        {"a gradient of one row is its first colour", "size 2 1\ngradient 0 0 2 1 ff0000 0x0000", {C, C}},
        {"a bevelled frame: light top and left, dark bottom and right, light on the corner diagonals",
         "size 5 4 080808\nframe 0 0 5 4 1 0xffff 0x0001",
         {L, L, L, L, L,  //
          L, B, B, B, D,  //
          L, B, B, B, D,  //
          L, D, D, D, D}},
        {"a thick frame meets itself in the middle",
         "size 4 4 080808\nframe 0 0 4 4 2 0xffff 0x0001",
         {L, L, L, L,  //
          L, L, L, D,  //
          L, L, D, D,  //
          L, D, D, D}},
        {"a polygon: the pixels whose centres lie inside",
         "size 5 5 080808\npolygon ff0000 0,0 4,0 0,4",
         {C, C, C, B, B,  //
          C, C, B, B, B,  //
          C, B, B, B, B,  //
          B, B, B, B, B,  //
          B, B, B, B, B}},
        {"a concave polygon by the even-odd rule",
         "size 5 3 080808\npolygon ff0000 0,0 5,0 5,3 4,3 4,1 1,1 1,3 0,3",
         {C, C, C, C, C,  //
          C, B, B, B, C,  //
          C, B, B, B, C}},
        {"key colour and shadow, and drawings in order over each other",
         "size 3 1 080808\nrect 0 0 3 1 shadow\nellipse 1 0 1 1 key",
         {0x001F, K, 0x001F}},
    };
    for (const auto& row : rows) {
        // Puts the row's name into a failure message, as the comparison alone would show two lists
        // of numbers.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Compose(row.text), row.pixels);
    }
}

TEST(PictureComposer, SmoothedShapesCoverTheirInsideAndBlendTheirEdges) {
    // The glow's box has its centre at 2.5,1.5 and radii 2.5 and 1.5. One pixel to the side is 1 /
    // 2.5 = 0.4 of the way out, so 200 falls to 120, and one pixel up is 0.67, giving 67. The
    // corners lie beyond 1 and get nothing. In the key colour row, green at 248 of 255 over black
    // comes to 248, which is 62 in six bits and so K itself; the result is moved one step down to
    // 0x07A0.
    const struct {
        const char* name;
        const char* text;
        std::vector<uint16_t> pixels;
    } rows[] = {
        {"an oval over the key colour: sharp, a pixel drawn when half its samples are inside",
         "size 4 4\noval 0 0 4 4 ff0000",
         {K, C, C, K,  //
          C, C, C, C,  //
          C, C, C, C,  //
          K, C, C, K}},
        {"a shade over the key colour leaves it keyed",
         "size 3 1 000000\nrect 2 0 1 1 key\nshade 0 0 2 1 ffffff 255\nshade 1 0 2 1 000000 0",
         {0xFFFF, 0xFFFF, K}},
        {"a shade at half opacity", "size 1 1 000000\nshade 0 0 1 1 ffffff 128", {Over(0, 0xFFFF, 128)}},
        {"a blend never lands on the key colour", "size 1 1 000000\nshade 0 0 1 1 00ff00 248", {0x07A0}},
        {"a glow: its opacity in the middle, fading linearly outward, nothing beyond its ellipse or on the key",
         "size 5 3 000000\nrect 4 1 1 1 key\nglow 0 0 5 3 ffffff 200",
         {0, Over(0, 0xFFFF, 45), Over(0, 0xFFFF, 67), Over(0, 0xFFFF, 45), 0,  //
          Over(0, 0xFFFF, 40), Over(0, 0xFFFF, 120), Over(0, 0xFFFF, 200), Over(0, 0xFFFF, 120), K,  //
          0, Over(0, 0xFFFF, 45), Over(0, 0xFFFF, 67), Over(0, 0xFFFF, 45), 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Compose(row.text), row.pixels);
    }

    // A ring across its middle row: its band full, its inside as it was, blended between.
    const std::vector<uint16_t> ring = Compose("size 8 1 080808\nring 0 -3 8 8 2 ff0000");
    // The box runs from -3 to 5, so this single row lies just above the centre at 4,1. The band
    // reaches from 2 to 4 away from it: pixels 0 and 1 are in it, 3 and 4 are inside the hole, and
    // the inner edge crosses pixel 2.
    EXPECT_EQ(ring[0], C);
    EXPECT_EQ(ring[1], C);
    EXPECT_EQ(ring[3], B);
    EXPECT_EQ(ring[4], B);
    // The ring is symmetric about x = 4, so pixel 2 mirrors pixel 5 and checking one of them for a
    // blend covers both.
    EXPECT_EQ(ring[2], ring[5]);
    EXPECT_NE(ring[2], B);
    EXPECT_NE(ring[2], C);
    EXPECT_EQ(ring[6], C);
    EXPECT_EQ(ring[7], C);

    // A line between two pixel centres: its row full from end to end, the ends blended by their
    // round caps, nothing beyond half its width.
    const std::vector<uint16_t> line = Compose("size 7 3 080808\nline 1 1 5 1 1 ff0000");
    // With rows of 7, indices 0 to 6 are the row above the line, 7 to 13 its own and 14 to 20 the
    // one below.
    for (uint32_t x = 0; x < 7; ++x) {
        EXPECT_EQ(line[x], B) << x;
        EXPECT_EQ(line[14 + x], B) << x;
    }
    EXPECT_EQ(line[7], B);
    EXPECT_EQ(line[13], B);
    for (uint32_t x = 2; x <= 4; ++x) EXPECT_EQ(line[7 + x], C) << x;
    for (const uint32_t x : {1u, 5u}) {
        EXPECT_NE(line[7 + x], C);
        // An end pixel is covered by half its square plus a half disc of radius 0.5, about 0.5 +
        // 0.39 = 0.89. That puts red near 28 of 31, and the bound of 24 leaves room for how the
        // edge is sampled.
        EXPECT_GT(KXPixel565::Red(line[7 + x]), 24u) << "mostly covered";
        // Red has no blue, so blending can only lower the background's.
        EXPECT_LE(KXPixel565::Blue(line[7 + x]), KXPixel565::Blue(B));
    }
    // A diagonal line of width 3 is symmetric about its diagonal, and thick.
    const std::vector<uint16_t> diagonal = Compose("size 9 9 080808\nline 1 1 7 7 3 ff0000");
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 9; ++x) EXPECT_EQ(diagonal[y * 9 + x], diagonal[x * 9 + y]) << x << ", " << y;
    // On the diagonal the line is full from one end's pixel to the other's.
    for (uint32_t k = 1; k <= 7; ++k) EXPECT_EQ(diagonal[k * 9 + k], C) << k;
    // The far corner of a neighbouring pixel is 2 / 1.414 = 1.41 from the diagonal, within the
    // half width of 1.5, so these are full too. The end pixels are left out because the round caps
    // cut into their neighbours.
    for (uint32_t k = 2; k <= 6; ++k) EXPECT_EQ(diagonal[k * 9 + k + 1], C) << k;
    // Indices 8 and 72 are the top right and bottom left corners, farthest from the line.
    EXPECT_EQ(diagonal[8], B);
    EXPECT_EQ(diagonal[72], B);

    // A radial gradient: its inner colour at the centre, the outer one beyond the ellipse, symmetric,
    // and growing darker outward.
    const std::vector<uint16_t> radial = Compose("size 8 8\nradial 0 0 8 8 ffffff 000000");
    // Each pixel is compared with its mirror image left to right and top to bottom.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(radial[y * 8 + x], radial[y * 8 + 7 - x]);
            EXPECT_EQ(radial[y * 8 + x], radial[(7 - y) * 8 + x]);
        }
    EXPECT_EQ(radial[0], 0x0000);
    // Row 3 from the left edge to the middle, where each pixel must be strictly brighter than the
    // one before.
    for (uint32_t x = 1; x < 4; ++x) EXPECT_LT(KXPixel565::Green(radial[3 * 8 + x - 1]), KXPixel565::Green(radial[3 * 8 + x]));
    // The centre falls between four pixels of an 8 by 8 box, so none of them shows the inner
    // colour whole; hence a bound and not 63.
    EXPECT_GT(KXPixel565::Green(radial[3 * 8 + 3]), 48u);
}

TEST(PictureComposer, NoiseIsSeededBoundedAndSmoothAtItsGrain) {
    // Ends in a line break so that a noise line can be appended. The keyed corner is there to show
    // that noise leaves the key colour alone.
    const std::string canvas = "size 64 64 808080\nrect 0 0 4 4 key\n";
    const std::vector<uint16_t> plain = Compose(canvas);
    const std::vector<uint16_t> fine = Compose(canvas + "noise 0 0 64 64 7 20");
    EXPECT_EQ(Compose(canvas + "noise 0 0 64 64 7 20"), fine) << "the same seed, the same pixels";
    EXPECT_NE(Compose(canvas + "noise 0 0 64 64 8 20"), fine);
    // An amount of 0 must leave the canvas as it was, whatever the seed.
    EXPECT_EQ(Compose(canvas + "noise 0 0 64 64 7 0"), plain);
    // The last number is the grain; the fine picture above leaves it out.
    const std::vector<uint16_t> coarse = Compose(canvas + "noise 0 0 64 64 7 20 8");
    const auto greenOf = [](uint16_t pixel) { return static_cast<int>(KXPixel565::Green(pixel)); };
    // The steps are the largest change of green between horizontal neighbours. Green is used
    // because its six bits show the finest differences.
    int fineStep = 0, coarseStep = 0;
    size_t changed = 0;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const size_t at = size_t{y} * 64 + x;
            if (x < 4 && y < 4) {
                EXPECT_EQ(fine[at], K);
                EXPECT_EQ(coarse[at], K);
                continue;
            }
            changed += fine[at] != plain[at];
            // 20 on 8 bits is 5 steps of green's 6 bits, give or take the rounding.
            EXPECT_LE(std::abs(greenOf(fine[at]) - greenOf(plain[at])), 6) << x << ", " << y;
            // Starts at 5 because the left neighbour of column 4 is the key colour in the top
            // rows, which would count as a huge step. It also keeps at - 1 within the row.
            if (x > 4) {
                fineStep = std::max(fineStep, std::abs(greenOf(fine[at]) - greenOf(fine[at - 1])));
                coarseStep = std::max(coarseStep, std::abs(greenOf(coarse[at]) - greenOf(coarse[at - 1])));
            }
        }
    // Outside the keyed corner there are 4096 - 16 = 4080 pixels, so roughly three quarters of
    // them have to differ.
    EXPECT_GT(changed, 3000u);
    EXPECT_GE(fineStep, 6);
    // Spread over a grain of 8 pixels, the same amount may change by at most half the step that
    // the fine noise has to reach.
    EXPECT_LE(coarseStep, 3);
}

TEST(PictureComposer, ACaptionBlendsDejaVuTextIntoItsBoxOnly) {
    const std::vector<uint16_t> plain = Compose("size 60 30 080808");
    const std::vector<uint16_t> text = Compose("size 60 30 080808\ncaption 10 5 40 20 14 ffff00 \"Wg\" bold");
    const uint16_t yellow = 0xFFE0;
    size_t inked = 0, full = 0;
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 60; ++x) {
            const uint16_t pixel = text[y * 60 + x];
            // Pixels equal to the plain canvas are skipped, so the checks below see just what the
            // caption touched.
            if (pixel == plain[y * 60 + x]) continue;
            // The box covers columns 10 to 49 and rows 5 to 24. The first pixel outside it ends
            // the test, sparing a flood of messages.
            ASSERT_TRUE(x >= 10 && x < 50 && y >= 5 && y < 25) << x << ", " << y;
            ++inked;
            full += pixel == yellow;
            // Between the background and the text colour on every field.
            EXPECT_GE(KXPixel565::Red(pixel), KXPixel565::Red(B));
            EXPECT_GE(KXPixel565::Green(pixel), KXPixel565::Green(B));
            EXPECT_LE(KXPixel565::Blue(pixel), KXPixel565::Blue(B));
        }
    // Without these counts a caption that drew nothing would pass the loop above. Full pixels are
    // counted too, since text made of blended edges alone would be too faint.
    EXPECT_GT(inked, 40u);
    EXPECT_GT(full, 10u);
    // Text too large for its box is cut at the box.
    const std::vector<uint16_t> cut = Compose("size 30 30 080808\ncaption 5 5 10 10 40 ffffff \"MM\"");
    // The box covers 5 to 14 both ways; the pixels around it must be plain background.
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 30; ++x)
            if (x < 5 || x >= 15 || y < 5 || y >= 15) {
                EXPECT_EQ(cut[y * 30 + x], B) << x << ", " << y;
            }
}

TEST(PictureComposer, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* reason;
    } rows[] = {
        {"rect 0 0 1 1 ff0000", "line 1: the first line is the size"},
        {"size 2 2\nsize 2 2", "line 2: the size is given once, first"},
        {"size 0 2", "line 1: not a number in range: '0'"},
        {"size 2 2\nblur 1", "line 2: unknown drawing 'blur'"},
        {"size 2 2\nline 0 0 1 1 ff0000", "line 2: a line is two ends, a width and a colour"},
        {"size 2 2\nring 0 0 2 2 ff0000", "line 2: a ring is a box, a thickness and a colour"},
        {"size 2 2\noval 0 0 2 2 1 ff0000", "line 2: an oval is a box and a colour"},
        {"size 2 2\nshade 0 0 2 2 ff0000 256", "line 2: not a number in range: '256'"},
        {"size 2 2\nradial 0 0 2 2 ff0000", "line 2: a radial gradient is a box and two colours"},
        {"size 2 2\nglow 0 0 2 2 ff0000", "line 2: a glow is a box, a colour and an opacity"},
        {"size 2 2\nnoise 0 0 2 2 1", "line 2: a noise is a box, a seed, an amount and a grain"},
        {"size 2 2\nnoise 0 0 2 2 1 10 0", "line 2: not a number in range: '0'"},
        {"size 2 2\n\npolygon ff0000 0,0 1,1", "line 3: a polygon is a colour and three corners or more"},
        {"size 2 2\npolygon ff0000 0,0 1;1 2,2", "line 2: a corner is <x>,<y>: '1;1'"},
        {"size 2 2\ngradient 0 0 2 2 000000 ffffff sideways", "line 2: a gradient runs down or across"},
        {"size 2 2\nframe 0 0 2 2 0 000000 ffffff", "line 2: not a number in range: '0'"},
        {"size 2 2\ndisc 1 1 1 purple", "line 2: a colour is key, shadow, RRGGBB or 0xHHHH: 'purple'"},
        {"size 2 2\ncaption 0 0 2 2 10 ffffff \"x\" italic",
         "line 2: a caption is a box, a size in points, a colour, a text and bold or nothing"},
        {"# nothing but a comment", "at the end: a composition gives its size"},
    };
    for (const auto& row : rows) EXPECT_EQ(Failure(row.text), row.reason) << row.text;
}

// Gives these tests a suite name of their own on top of ResourceFixture's manager and resources.
class ComposedResourceTest : public ResourceFixture {};

TEST_F(ComposedResourceTest, AComposedPictureWithAKeyedHoleLoadsThroughTheResourceFile) {
    std::filesystem::create_directories("art/pictures");
    std::ofstream("art/pictures/window.txt") << "# a window with a hole\nsize 4 3 ff0000\nrect 1 1 2 1 key\n";
    // The path after "compose:" is taken from the manifest's folder, so this names the file
    // written to art/pictures above.
    std::ofstream("art/interface.txt") << "PIC 147 compose:pictures/window.txt\n";
    std::string error;
    // Building must succeed before the file is attached, and attaching before Handle(147, 0) can
    // stand for the picture.
    ASSERT_TRUE(ResourceManifest::Build("art/interface.txt", "interface.res", error)) << error;
    ASSERT_TRUE(mpResources->AttachResourceFile("interface.res"));

    // Copied with the key left out onto a blue surface, the hole shows the blue.
    const uint32_t target = mpManager->CreateSurface(4, 3, 0, false);
    mpManager->Fill(target, nullptr, 0x001F, 0);
    ASSERT_TRUE(mpManager->Blit(Handle(147, 0), nullptr, target, nullptr, KXDrawManager::kBlitKeyed));
    // In rows of 4, the hole at columns 1 and 2 of row 1 is indices 5 and 6.
    EXPECT_EQ(Read(target), (std::vector<uint16_t>{C, C, C, C, C, 0x001F, 0x001F, C, C, C, C, C}));

    // A mistake in the composition names the file and its line within the manifest's line.
    std::ofstream("art/pictures/window.txt") << "size 4 3\nrect 1 1\n";
    // The manifest is unchanged and just the composition is replaced, so the first line number
    // belongs to the manifest and the second to the composition.
    EXPECT_FALSE(ResourceManifest::Build("art/interface.txt", "interface.res", error));
    EXPECT_EQ(error, "line 1: art/pictures/window.txt: line 2: a shape is a box (x, y, width, height) and a colour");
}

TEST_F(ComposedResourceTest, SmoothedShapesShadesAndNoiseLoadThroughTheResourceFileAsComposed) {
    // A plaque on a keyed ground: its smoothed oval edge over the key stays sharp, so the game's
    // keyed copy shows the surface's blue exactly where the composer left the key colour.
    const std::string text =
        "size 40 30\noval 2 2 36 26 c8a060\nradial 6 6 28 18 f0d8a0 8a6a3a\nnoise 0 0 40 30 11 12 4\n"
        "ring 2 2 36 26 3 5a3a1a\nline 10 15 30 15 3 3a2410\nshade 0 0 20 30 000000 64\n";
    std::filesystem::create_directories("art/pictures");
    std::ofstream("art/pictures/plaque.txt") << text;
    std::ofstream("art/interface.txt") << "PIC 147 compose:pictures/plaque.txt\n";
    std::string error;
    ASSERT_TRUE(ResourceManifest::Build("art/interface.txt", "interface.res", error)) << error;
    ASSERT_TRUE(mpResources->AttachResourceFile("interface.res"));

    const uint32_t target = mpManager->CreateSurface(40, 30, 0, false);
    // Blue is the marker for what the keyed copy left out, and the expected pixels below use the
    // same value.
    mpManager->Fill(target, nullptr, 0x001F, 0);
    ASSERT_TRUE(mpManager->Blit(Handle(147, 0), nullptr, target, nullptr, KXDrawManager::kBlitKeyed));
    // The same text is composed directly, and its key pixels are turned into the blue of the
    // surface. Equality then shows that building, loading and copying changed no pixel.
    std::vector<uint16_t> expected = Compose(text);
    size_t keyed = 0;
    for (uint16_t& pixel : expected)
        if (pixel == K) pixel = 0x001F, ++keyed;
    // The oval covers about 3.14 * 18 * 13 = 735 of the 1200 pixels, leaving some 465 keyed. The
    // bounds make sure that the picture has both a keyed ground and a plaque, so the comparison
    // below tests both.
    EXPECT_GT(keyed, 40u);
    EXPECT_LT(keyed, 600u);
    EXPECT_EQ(Read(target), expected);
}

}  // namespace
