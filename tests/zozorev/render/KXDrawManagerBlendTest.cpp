/*
 * Checks KXDrawManager's blending blits, anti-aliased shapes and polygon fills pixel by pixel, in
 * the 5-5-5 and 5-6-5 formats. Most tests open a small screen through DrawManagerFixture, make
 * surfaces of one colour or of numbered pixels, run one call and compare what Read or Changed
 * returns. Numbered pixels show which source pixel arrived where, while solid ones give blends
 * that can be worked out by hand. Expected values come from written constants, from the Mixed and
 * Covered formulas, or from the same drawing on a larger surface. Refused blits end the process,
 * so they run in a child whose log file is read afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/FatalReport.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXBlendKernels.h"

namespace {

// Runs `blit` in a death-test child and expects a fatal report whose message holds `text`.
template <typename Blit>
void ExpectRefused(Blit blit, const char* text) {
    // The old log goes first, so that text left by an earlier refusal cannot satisfy this one.
    std::remove(zrtest::DebugLogName());
    // The blit ends its process with code 255, so it runs in a child, which reopens the logs for
    // itself before drawing. The empty pattern accepts whatever is on the error stream; the
    // message is looked for in the log file, which the parent can read once the child is gone.
    EXPECT_EXIT(
        {
            KXErrorTesting::ReopenLogs();
            blit();
        },
        testing::ExitedWithCode(255), "");
    EXPECT_THAT(zrtest::ReadDebugLog(), testing::HasSubstr(text));
}

using PixelMap = std::map<std::pair<int, int>, uint16_t>;

class KXDrawManagerBlendTest : public DrawManagerFixture {
protected:
    // Returns 0 when the surface cannot be viewed, the same value as a black pixel, so a check for
    // 0 does not prove that the handle is good.
    uint16_t Pixel(uint32_t handle, int x, int y) {
        KXDrawViewport view;
        if (!mpManager->GetSurfaceViewport(handle, view, 0)) return 0;
        const uint16_t value = view.GetPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        mpManager->ReleaseSurfaceViewport(view);
        return value;
    }

    uint32_t Solid(uint16_t width, uint16_t height, uint16_t value) {
        return Surface(width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height, value));
    }

    // The pixels of the surface that differ from the background.
    PixelMap Changed(uint32_t handle, uint16_t background) {
        // Turns the running index of the row-by-row pixels back into a place: on a 64-pixel-wide
        // surface index 70 is (6, 1). A pixel drawn in the background's own value does not show
        // up.
        PixelMap changed;
        const std::vector<uint16_t> pixels = Read(handle);
        const int width = mpManager->GetWidth(handle);
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != background)
                changed[{static_cast<int>(i % width), static_cast<int>(i / width)}] = pixels[i];
        return changed;
    }
};

// The written rule of a partial pixel: the colour at weight w and the pixel at weight pw, on
// channels widened to 8 bits, each product shifted right by 8, narrowed again.
uint16_t Mixed(uint16_t mode, uint16_t color, uint16_t pixel, unsigned w, unsigned pw) {
    const unsigned greenBits = mode == 15 ? 5 : 6;
    const unsigned redShift = 5 + greenBits;
    // Widening shifts without repeating the high bits, so a full five-bit channel becomes 248 and
    // a full six-bit one 252, never 255.
    const auto widen = [](unsigned channel, unsigned bits) { return channel << (8 - bits); };
    const auto mix = [&](unsigned shift, unsigned bits) {
        const unsigned max = (1u << bits) - 1;
        const unsigned c = widen((color >> shift) & max, bits), d = widen((pixel >> shift) & max, bits);
        // The two products are shifted down separately and each may lose a fraction, so adding
        // them before the shift could give a different pixel. White over black at 128 in 5-6-5:
        // red and blue give 248 * 128 >> 8 = 124, then 15; green gives 252 * 128 >> 8 = 126, then
        // 31; together 0x7BEF.
        return ((((c * w) >> 8) + ((d * pw) >> 8)) >> (8 - bits)) << shift;
    };
    return static_cast<uint16_t>(mix(redShift, 5) | mix(5, greenBits) | mix(0, 5));
}

uint16_t Covered(uint16_t mode, uint16_t color, uint16_t pixel, unsigned coverage) {
    // Weights run to 256, not 255, so that full coverage gives the colour itself and coverage 0
    // leaves the pixel as it was.
    return Mixed(mode, color, pixel, coverage, 256 - coverage);
}

// Every blending blit and kernel, one pixel each, in both formats: the worked values, and for each
// kernel of the mask-alpha dispatch table a pixel whose result tells its recipe from its
// neighbours' (doubled alpha, a green read without its lowest bit, the field arithmetic).
TEST_F(KXDrawManagerBlendTest, WorkedValues) {
    enum class Op { Mask, Constant, Keying, ColoredKeying };
    struct Case {
        const char* name;
        uint16_t mode;
        Op op;
        uint32_t flags;  // mask blits and keyed blits
        uint16_t source, mask, destination;
        // For the constant blit this is the source's share: 100 gives the source and 0 the
        // destination. For a keyed blit at one to one it is the share of the destination that
        // stays under a key pixel: at 20, white keeps a red of 6 out of 31. Stretched, the same 20
        // keeps a red of 24 and adds nothing of the source's blue.
        uint16_t alpha;  // constant and keyed blits, in percent
        uint16_t key;    // keyed blits: the key colour
        uint16_t tint;
        bool bStretched;  // drawn at twice the size: all four pixels take the first one's blend
        uint16_t expected;
    };
    // Names that begin with 0x8, 0x9 or 0xA carry the 0x8000 of a stretching kernel, but their
    // rows pass the flags without it: the larger destination box selects that kernel. Two rows by
    // hand: mask red 8 widens to 64 and doubles to 128, so white over black gives 15 in each
    // channel, 0x3DEF. Mask red 16 would double to 256, but the weight stays below that, so the
    // channels reach 30 and the pixel is 0x7BDE.
    const Case cases[] = {
        // Worked values.
        {"red keyed 15, mask red 8", 15, Op::Mask, 0x101, 0x7FFF, 8 << 10, 0x0000, 0, 0, 0, false, 0x3DEF},
        {"red keyed 15, mask red 16 doubles past 255", 15, Op::Mask, 0x101, 0x7FFF, 16 << 10, 0x0000, 0, 0, 0, false,
         0x7BDE},
        {"blue keyed 15, mask blue 31", 15, Op::Mask, 0x401, 0x7FFF, 31, 0x0000, 0, 0, 0, false, 0x7BDE},
        {"red 16 plain arithmetic", 16, Op::Mask, 0x100, 0xFFFF, 16 << 11, 0xFFFF, 0, 0, 0, false, 0xFFFF},
        {"red 16 field arithmetic", 16, Op::Mask, 0x100, 0xFFFF, 16 << 11, 0xFFFF, 0, 0, 0, true, 0xF7DE},
        {"no source 15", 15, Op::Mask, 0x2401, 0x1234, 16, 0x7FFF, 0, 0, 0, false, 0x3DEF},
        {"inverse 15", 15, Op::Mask, 0x1401, 0x7FFF, 31, 0x0000, 0, 0, 0, false, 0x0000},
        {"constant 50 % 16", 16, Op::Constant, 0, 0xFFFF, 0, 0x0000, 50, 0, 0, false, 0x7BEF},
        {"constant 100 % 16", 16, Op::Constant, 0, 0x1234, 0, 0xF0F0, 100, 0, 0, false, 0x1234},
        {"constant 0 % 16", 16, Op::Constant, 0, 0x1234, 0, 0xF0F0, 0, 0, 0, false, 0xF0F0},
        {"constant stretched loses a unit 15", 15, Op::Constant, 0, 0x0421, 0, 0x0421, 50, 0, 0, true, 0x0000},
        {"keying 50 16", 16, Op::Keying, 1, 0x001F, 0, 0xFFFF, 50, 0x001F, 0, false, 0x7BFF},
        {"keying 50 16 stretched", 16, Op::Keying, 1, 0x001F, 0, 0xFFFF, 50, 0x001F, 0, true, 0x7BEF},
        {"keying 20 16", 16, Op::Keying, 1, 0x001F, 0, 0xFFFF, 20, 0x001F, 0, false, 0x319F},
        {"keying 20 16 stretched", 16, Op::Keying, 1, 0x001F, 0, 0xFFFF, 20, 0x001F, 0, true, 0xC658},
        {"keying copies other pixels", 16, Op::Keying, 1, 0x1234, 0, 0xFFFF, 20, 0x001F, 0, false, 0x1234},
        {"keying without 0x1 copies the default key", 16, Op::Keying, 0, 0x07C0, 0, 0xFFFF, 20, 0x001F, 0, false,
         0x07C0},
        {"keying with 0x1 skips the default key", 16, Op::Keying, 1, 0x07C0, 0, 0xFFFF, 20, 0x001F, 0, false, 0xFFFF},
        {"tinted over black", 16, Op::ColoredKeying, 0, 0x001F, 0, 0x0000, 50, 0x001F, 0xF800, false, 0x7800},
        {"tinted over white", 16, Op::ColoredKeying, 0, 0x001F, 0, 0xFFFF, 50, 0x001F, 0xF800, false, 0xF3EF},
        {"tinted skips the default key", 16, Op::ColoredKeying, 0, 0x07C0, 0, 0x1111, 50, 0x001F, 0xF800, false,
         0x1111},
        // Every mask-alpha kernel of the table.
        {"0x100 16", 16, Op::Mask, 0x100, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, false, 0xE6B4},
        {"0x101 15", 15, Op::Mask, 0x101, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, false, 0x6ED4},
        {"0x101 16", 16, Op::Mask, 0x101, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, false, 0xDE94},
        {"0x200 16", 16, Op::Mask, 0x200, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, false, 0xBEB4},
        {"0x201 15", 15, Op::Mask, 0x201, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, false, 0x5315},
        {"0x201 16", 16, Op::Mask, 0x201, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, false, 0xBED4},
        {"0x401 15", 15, Op::Mask, 0x401, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, false, 0x5715},
        {"0x401 16", 16, Op::Mask, 0x401, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, false, 0x5F15},
        {"0x1401 15", 15, Op::Mask, 0x1401, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, false, 0x72B4},
        {"0x1401 16", 16, Op::Mask, 0x1401, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, false, 0xE6B4},
        {"0x2401 15", 15, Op::Mask, 0x2401, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, false, 0x6E72},
        {"0x2401 16", 16, Op::Mask, 0x2401, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, false, 0xE632},
        {"0x8100 15", 15, Op::Mask, 0x100, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, true, 0x6EB3},
        {"0x8100 16", 16, Op::Mask, 0x100, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, true, 0xE693},
        {"0x8101 15", 15, Op::Mask, 0x101, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, true, 0x6AB4},
        {"0x8101 16", 16, Op::Mask, 0x101, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, true, 0xDEB3},
        {"0x8200 16", 16, Op::Mask, 0x200, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, true, 0xBEB3},
        {"0x8201 15", 15, Op::Mask, 0x201, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, true, 0x5315},
        {"0x8201 16", 16, Op::Mask, 0x201, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, true, 0x8ED4},
        {"0x8401 15", 15, Op::Mask, 0x401, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, true, 0x5315},
        {"0x8401 16", 16, Op::Mask, 0x401, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, true, 0x5715},
        {"0x9401 15", 15, Op::Mask, 0x1401, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, true, 0x7293},
        {"0x9401 16", 16, Op::Mask, 0x1401, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, true, 0xE693},
        {"0xA401 15", 15, Op::Mask, 0x2401, 0x5736, 0x12BE, 0x76B4, 0, 0, 0, true, 0x6E72},
        {"0xA401 16", 16, Op::Mask, 0x2401, 0x5736, 0x12BE, 0xF6B4, 0, 0, 0, true, 0xE632},
        // The constant and keyed blits in both formats.
        {"constant 30 % 15", 15, Op::Constant, 0, 0x5736, 0, 0x76B4, 30, 0, 0, false, 0x6AD4},
        {"constant 30 % 16", 16, Op::Constant, 0, 0x5736, 0, 0xF6B4, 30, 0, 0, false, 0xBED4},
        {"constant 30 % 15 stretched", 15, Op::Constant, 0, 0x5736, 0, 0x76B4, 30, 0, 0, true, 0x6AB4},
        {"constant 30 % 16 stretched", 16, Op::Constant, 0, 0x5736, 0, 0xF6B4, 30, 0, 0, true, 0xBEB4},
        {"keying 65 15", 15, Op::Keying, 1, 0x001F, 0, 0x76B4, 65, 0x001F, 0, false, 0x49B7},
        {"keying 65 16", 16, Op::Keying, 1, 0x001F, 0, 0xF6B4, 65, 0x001F, 0, false, 0x9C57},
        {"keying 65 15 stretched", 15, Op::Keying, 1, 0x001F, 0, 0x76B4, 65, 0x001F, 0, true, 0x28E6},
        {"keying 65 16 stretched", 16, Op::Keying, 1, 0x001F, 0, 0xF6B4, 65, 0x001F, 0, true, 0x5246},
        {"tinted 65 15", 15, Op::ColoredKeying, 0, 0x001F, 0, 0x76B4, 65, 0x001F, 0x22C5, false, 0x3EA9},
        {"tinted 65 16", 16, Op::ColoredKeying, 0, 0x001F, 0, 0xF6B4, 65, 0x001F, 0xA2C5, false, 0xBC09},
    };
    for (uint16_t mode : {15, 16}) {
        // Open builds the new manager before it lets go of the one in mpManager, so the old one is
        // destroyed first to keep two from being alive together.
        mpManager.reset();
        Open(mode);
        for (const Case& c : cases) {
            if (c.mode != mode) continue;
            SCOPED_TRACE(c.name);
            const uint32_t source = Solid(1, 1, c.source);
            ASSERT_TRUE(mpManager->SetColorKeyingForSurface(source, 0x0001));  // keyed mask blits skip 0x0001
            const uint32_t mask = Solid(1, 1, c.mask);
            // The destination is 2 x 2 even for a blit of one pixel, so that the three other
            // pixels show a write that goes too far.
            const uint32_t destination = Solid(2, 2, c.destination);
            KXGeoBoundingBox2D box(0, 0, c.bStretched ? 2 : 1, c.bStretched ? 2 : 1);
            bool bDrawn = false;
            switch (c.op) {
            case Op::Mask: bDrawn = mpManager->BlitAlpha(source, nullptr, destination, &box, mask, c.flags); break;
            case Op::Constant: {
                // The constant blit needs a source box as soon as the sizes differ; without one it
                // fails unless both surfaces agree, as ConstantAndKeyedBlits checks.
                KXGeoBoundingBox2D whole(0, 0, 1, 1);
                bDrawn = mpManager->BlitAlphaConstant(source, &whole, destination, &box, c.alpha, c.flags);
                break;
            }
            case Op::Keying:
                bDrawn = mpManager->BlitAlphaKeying(source, nullptr, destination, &box, c.key, c.alpha, c.flags);
                break;
            case Op::ColoredKeying:
                bDrawn = mpManager->BlitColoredAlphaKeying(source, nullptr, destination, &box, c.key, c.alpha, c.tint,
                                                           c.flags);
                break;
            }
            EXPECT_TRUE(bDrawn);
            // Stretched, the one source pixel covers the whole 2 x 2 surface, so all four must
            // match; otherwise the last three keep the background.
            const uint16_t rest = c.bStretched ? c.expected : c.destination;
            EXPECT_EQ(Read(destination), (std::vector<uint16_t>{c.expected, rest, rest, rest}));
            // Each case makes three surfaces, and deleting them keeps handles from piling up over
            // the whole table.
            for (uint32_t handle : {source, mask, destination}) mpManager->DeleteSurface(handle);
        }
    }

    // The tinted horizontal lines, called through their table.
    struct LineCase {
        const char* name;
        int kernel;  // index in the table: 5-6-5 at 200, 100, 50 %, then 5-5-5
        uint32_t count, colour, alpha;
        std::vector<uint16_t> source;
        std::vector<uint16_t> expected;  // two rows of 8 pixels, the destination starting at 0xAAAA
    };
    const uint16_t o = 0xAAAA;
    // A row of the destination is 8 pixels, so at 200 % the second line of each block starts at
    // index 8. At 50 % the count is halved downwards: five source pixels give two written ones, 1
    // and 3, and a single pixel gives none.
    const std::vector<LineCase> lines = {
        {"half over black", 1, 2, 0xFF0000, 128, {0, 0}, {0x7800, 0x7800, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"full alpha is the colour",
         1,
         1,
         0xFF0000,
         256,
         {0x1234},
         {0xF800, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"no alpha is the source", 1, 1, 0xFF0000, 0, {0x1234}, {0x1234, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"mixed 16", 1, 1, 0x3C8AF0, 100, {0x5736}, {0x45F9, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"mixed 15", 4, 1, 0x3C8AF0, 100, {0x5736}, {0x3EB9, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"200 % writes 2 x 2 blocks", 0, 3, 0, 0, {1, 2, 3}, {1, 1, 2, 2, 3, 3, o, o, 1, 1, 2, 2, 3, 3, o, o}},
        {"200 % 15", 3, 3, 0, 0, {1, 2, 3}, {1, 1, 2, 2, 3, 3, o, o, 1, 1, 2, 2, 3, 3, o, o}},
        {"50 % reads every second pixel",
         2,
         5,
         0,
         0,
         {1, 2, 3, 4, 5},
         {1, 3, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"50 % of one pixel writes nothing", 5, 1, 0, 0, {1}, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"no pixels", 1, 0, 0, 0, {1}, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
    };
    for (const LineCase& line : lines) {
        SCOPED_TRACE(line.name);
        std::vector<uint16_t> destination(16, o);
        // The kernels take the colour premultiplied by alpha and the source's weight.
        uint32_t premultiplied = 0;
        // Each channel is multiplied and shifted down on its own, then put back in place: 0xFF at
        // alpha 128 gives 127, so red becomes 0x7F0000 and ends as 15 in five bits, 0x7800. Alpha
        // 256 leaves the colour unchanged.
        for (int shift : {16, 8, 0}) premultiplied |= (((line.colour >> shift) & 0xFF) * line.alpha >> 8) << shift;
        // The 16 is the distance between rows in bytes, which is 8 pixels of two bytes. The last
        // argument is the source's weight, so alpha 256 leaves nothing of the source and alpha 0
        // leaves all of it.
        kHorizontalLineKernels[line.kernel](line.source.data(), destination.data(), 16, line.count, premultiplied,
                                            256 - line.alpha);
        EXPECT_EQ(destination, line.expected);
    }
}

// Lines, anti-aliased lines, thick lines, boxes and polygons: each case draws on a fresh 64 x 48
// surface of the background and lists every pixel that changed.
TEST_F(KXDrawManagerBlendTest, ShapePixelSets) {
    constexpr uint16_t kBackground = 0x0000;
    using Draw = std::function<bool(KXDrawManager&, uint32_t)>;
    struct Case {
        const char* name;
        uint16_t mode;
        Draw draw;
        PixelMap expected;
    };
    const auto line = [](float x0, float y0, float x1, float y1, uint16_t color) -> Draw {
        // Captures by value, because the drawing runs in the loop at the end of the test, long
        // after these parameters are gone.
        return [=](KXDrawManager& m, uint32_t h) { return m.DrawLine(h, {x0, y0}, {x1, y1}, color); };
    };
    const auto set = [](std::vector<std::pair<int, int>> points, uint16_t value) {
        PixelMap pixels;
        for (const auto& point : points) pixels[point] = value;
        return pixels;
    };
    // Both end points belong to a line. In the flat one y grows by a half per column, and a half
    // goes to the upper row: x = 1 lies at 0.5 and is drawn in row 0, x = 3 lies at 1.5 and is
    // drawn in row 1.
    std::vector<Case> cases = {
        {"line flat", 16, line(0, 0, 4, 2, 7), set({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}, 7)},
        {"line rising", 16, line(0, 2, 4, 0, 7), set({{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 7)},
        {"line of one point", 16, line(0, 0, 0, 0, 7), set({{0, 0}}, 7)},
        {"line steep", 16, line(3, 5, 1, 0, 7), set({{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}, 7)},
        {"line crossing the right edge", 16, line(60, 1, 68, 1, 7), set({{60, 1}, {61, 1}, {62, 1}, {63, 1}}, 7)},
    };

    // Anti-aliased lines: along a row, between two rows, and steep with a running fraction.
    for (uint16_t mode : {15, 16}) {
        PixelMap row, between, steep, running;
        const uint16_t color = mode == 15 ? 0x7FFF : 0xFFFF;
        for (int x = 0; x <= 10; ++x) row[{x, 5}] = color;
        // At y = 5.5 the line lies midway between two rows, so each of them gets half coverage,
        // 128 of 256.
        for (int x = 0; x <= 10; ++x) between[{x, 5}] = between[{x, 6}] = Covered(mode, color, kBackground, 128);
        for (int y = 0; y <= 8; ++y) {
            // The line moves a quarter pixel, 64 / 256, to the right over eight rows, which is 8 /
            // 256 per row. Column 3 therefore loses 8 of weight with every row and column 4 gains
            // it: in row 8 they stand at 192 and 64.
            steep[{3, y}] = Covered(mode, color, kBackground, 256 - 8 * y);
            if (y > 0) steep[{4, y}] = Covered(mode, color, kBackground, 8 * y);
        }
        // Opacity 0 to 256 over four steps: the near pixel at (255 * alpha) >> 8, the far one untouched.
        for (int x = 1; x <= 4; ++x) {
            // The opacity rises by 64 per column, so the weights are 63, 127, 191 and 255. The
            // last step has opacity 256 but weight 255, which leaves the background a weight of 1.
            // Column 0 has opacity 0 and is not listed.
            const unsigned w = (255u * 64 * x) >> 8;
            running[{x, 5}] = Mixed(mode, color, kBackground, w, 256 - (w & 255));
        }
        cases.push_back({"anti-aliased along a row", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             // The ends are given from right to left, so this case also shows that
                             // the direction does not change the pixels of a level line.
                             return m.DrawAntiAliasedLine(h, {10, 5}, {0, 5}, color);
                         },
                         row});
        cases.push_back({"anti-aliased between rows", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawAntiAliasedLine(h, {0, 5.5f}, {10, 5.5f}, color);
                         },
                         between});
        cases.push_back({"anti-aliased steep", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawAntiAliasedLine(h, {3.25f, 8}, {3, 0}, color);
                         },
                         steep});
        cases.push_back({"running opacity", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             // Each opacity belongs to the point before it, so this line, given
                             // from its opaque end, still has to fade towards x = 0.
                             return m.DrawAlphaAntiAliasedLine(h, {4, 5}, 256, {0, 5}, 0, color);
                         },
                         running});
        cases.push_back({"no opacity at either end",
                         mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawAlphaAntiAliasedLine(h, {0, 5}, 0, {9, 7}, 0, color);
                         },
                         {}});

        // Thick lines of width 3: a vertical one on whole and on half pixels, a horizontal one.
        PixelMap vertical, shifted, horizontal;
        // Pixel x covers the span from x to x + 1. A line of width 3 around x = 20 spans 18.5 to
        // 21.5: half of pixel 18, all of 19 and 20, and half of 21. Around 20.5 it spans 19 to 22,
        // three whole pixels with no soft edge.
        const uint16_t half = Covered(mode, color, kBackground, 128);
        for (int y = 10; y <= 30; ++y) {
            vertical[{18, y}] = vertical[{21, y}] = half;
            vertical[{19, y}] = vertical[{20, y}] = color;
            shifted[{19, y}] = shifted[{20, y}] = shifted[{21, y}] = color;
        }
        for (int x = 10; x <= 30; ++x) {
            horizontal[{x, 18}] = horizontal[{x, 21}] = half;
            horizontal[{x, 19}] = horizontal[{x, 20}] = color;
        }
        cases.push_back({"thick vertical", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawThickAntiAliasedLine(h, {20, 30}, {20, 10}, 3, color);
                         },
                         vertical});
        cases.push_back({"thick vertical on half pixels", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawThickAntiAliasedLine(h, {20.5f, 10}, {20.5f, 30}, 3, color);
                         },
                         shifted});
        cases.push_back({"thick horizontal", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawThickAntiAliasedLine(h, {10, 20}, {30, 20}, 3, color);
                         },
                         horizontal});
    }

    // Box outlines inside the 64 x 48 screen rectangle.
    PixelMap outline, noTopLeft, noLeft;
    // Sides stop one pixel before their far end, so the corner (30, 40) is in neither the bottom
    // side nor the right one.
    for (int x = 10; x < 30; ++x) outline[{x, 20}] = outline[{x, 40}] = 9;
    for (int y = 20; y < 40; ++y) outline[{10, y}] = outline[{30, y}] = 9;
    // With its top-left corner at (-5, -5), the top and left sides lie outside and are not drawn
    // at the edge instead; the other two start at 0.
    for (int x = 0; x < 30; ++x) noTopLeft[{x, 40}] = 9;
    for (int y = 0; y < 40; ++y) noTopLeft[{30, y}] = 9;
    // With the left edge at 10.5 the left side is missing, while the top and bottom still start in
    // column 10.
    for (int x = 10; x < 30; ++x) noLeft[{x, 20}] = noLeft[{x, 40}] = 9;
    for (int y = 20; y < 40; ++y) noLeft[{30, y}] = 9;
    const auto box = [](float x0, float y0, float x1, float y1) -> Draw {
        return [=](KXDrawManager& m, uint32_t h) { return m.DrawBoundingBox(h, {x0, y0, x1, y1}, 9, 0); };
    };
    cases.push_back({"box", 16, box(10, 20, 30, 40), outline});
    cases.push_back({"box over the top-left corner", 16, box(-5, -5, 30, 40), noTopLeft});
    cases.push_back({"box with a fractional left edge", 16, box(10.5f, 20, 30, 40), noLeft});
    // Coordinates 64 and 48 lie one past the last column and row, so the right and bottom sides
    // fall outside and the top and left ones remain.
    cases.push_back({"box reaching the screen's far edges", 16, box(10, 20, 64, 48), [] {
                         PixelMap pixels;
                         for (int x = 10; x < 64; ++x) pixels[{x, 20}] = 9;
                         for (int y = 20; y < 48; ++y) pixels[{10, y}] = 9;
                         return pixels;
                     }()});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpManager.reset();
        Open(c.mode);
        const uint32_t handle = Solid(64, 48, kBackground);
        EXPECT_TRUE(c.draw(*mpManager, handle));
        PixelMap expected = c.expected;  // a blend may leave the background as it was
        // erase returns the next element, and the loop needs that because the erased iterator can
        // no longer be advanced. In 5-5-5 the steep line's pixel (4, 1) is such a case: at weight
        // 8 white gives 248 * 8 >> 8 = 7, which narrows to 0, the background.
        for (auto it = expected.begin(); it != expected.end();)
            it = it->second == kBackground ? expected.erase(it) : ++it;
        EXPECT_EQ(Changed(handle, kBackground), expected);
    }
}

// Polygon spans at zoom 1, 2 and 4. With alpha 0 the fill writes the source pixels themselves, so
// each written pixel tells which source pixel it came from.
TEST_F(KXDrawManagerBlendTest, PolygonSpans) {
    struct Case {
        const char* name;
        std::vector<KXGeoPoint2D> points;
        // Zoom counts in halves: 2 is 100 %, 4 is 200 % and 1 is 50 %. The origin is the source
        // pixel that lands on the destination's (0, 0).
        uint32_t zoom, originX, originY;
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> written;  // destination <- source
    };
    const std::vector<KXGeoPoint2D> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> same, doubled, halved, triangle, moved;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x <= 4; ++x) {
            // A span includes both its end columns, but the polygon's last row is left out: a
            // square from 0 to 4 fills five columns and four rows.
            same.push_back({{x, y}, {x, y}});
            // At 200 % a source pixel becomes a 2 x 2 block; k % 2 is the column in the block and
            // k / 2 the row, so k = 3 is its lower right pixel.
            for (int k = 0; k < 4; ++k) doubled.push_back({{2 * x + k % 2, 2 * y + k / 2}, {x, y}});
            // The slanted side shortens the span by one pixel per row: row 0 ends at column 4 and
            // row 3 at column 1.
            if (x <= 4 - y) triangle.push_back({{x, y}, {x, y}});
            if (x >= 2 && y >= 1) moved.push_back({{x - 2, y - 1}, {x, y}});
        }
    // At 50 % the rows read are 1 and 3, and each five-pixel span gives two pixels, from columns 0
    // and 2, as the 50 % line kernels do with a count of five.
    halved = {{{0, 0}, {0, 1}}, {{1, 0}, {2, 1}}, {{0, 1}, {0, 3}}, {{1, 1}, {2, 3}}};
    const std::vector<Case> cases = {
        {"square at 100 %", square, 2, 0, 0, same},
        {"closed square at 100 %", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, 2, 0, 0, same},
        {"triangle", {{0, 0}, {4, 0}, {0, 4}}, 2, 0, 0, triangle},
        {"square at 200 %", square, 4, 0, 0, doubled},
        {"square at 50 %", square, 1, 0, 0, halved},
        {"square seen from (2, 1)", square, 2, 2, 1, moved},
    };
    for (uint16_t mode : {15, 16}) {
        mpManager.reset();
        Open(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Source pixel (x, y) holds 0x100 + x + 8 * y, so (3, 2) is 0x113. None of the values
            // is 0, so each copied pixel stands out from the destination's background.
            const uint32_t source = Numbered(8, 6, 0x100);
            const uint32_t destination = Solid(12, 10, 0);
            KXList<KXGeoPoint2D> points;
            for (const KXGeoPoint2D& point : c.points) points.InsertLast(point);
            EXPECT_TRUE(mpManager->FillAlphaConstantPolygon(source, destination, points, c.zoom, c.originX, c.originY,
                                                            0xFFFFFF, 0));
            PixelMap expected;
            for (const auto& [to, from] : c.written)
                expected[to] = static_cast<uint16_t>(0x100 + from.first + from.second * 8);
            EXPECT_EQ(Changed(destination, 0), expected);
        }

        // Tinted toward a colour, and onto the surface the pixels come from.
        const uint32_t canvas = Solid(8, 8, 0);
        KXList<KXGeoPoint2D> points;
        for (const KXGeoPoint2D& point : square) points.InsertLast(point);
        EXPECT_TRUE(mpManager->FillAlphaConstantPolygon(canvas, canvas, points, 2, 0, 0, 0xFF0000, 128));
        // The canvas is black, so the tint alone remains: 0xFF at 128 is 127, which narrows to 15,
        // placed at bit 10 in 5-5-5 and at bit 11 in 5-6-5.
        const uint16_t red = mode == 15 ? 0x3C00 : 0x7800;
        // (4, 3) is the last column of the last filled row, and (0, 4) lies in the row just below
        // the square.
        EXPECT_EQ(Pixel(canvas, 4, 3), red);
        EXPECT_EQ(Pixel(canvas, 0, 4), 0);

        // Polygons that cannot be filled draw nothing.
        KXList<KXGeoPoint2D> flat, single;
        // The points share one y, so the polygon has no height and no row to fill;
        // InitializePolygonBlit refuses the same list below.
        for (float x : {1.0f, 3.0f, 5.0f}) flat.InsertLast({x, 2});
        single.InsertLast({1, 1});
        EXPECT_FALSE(mpManager->FillAlphaConstantPolygon(canvas, canvas, flat, 2, 0, 0, 0xFF0000, 128));
        EXPECT_FALSE(mpManager->FillAlphaConstantPolygon(canvas, canvas, single, 2, 0, 0, 0xFF0000, 128));
        KXGeoVector2D offset(1, 1);
        EXPECT_FALSE(mpManager->InitializePolygonBlit(flat, offset));
        EXPECT_TRUE(mpManager->InitializePolygonBlit(points, offset));
        EXPECT_FALSE(mpManager->FillAlphaConstantPolygon(99, canvas, points, 2, 0, 0, 0, 0));
        EXPECT_FALSE(mpManager->FillAlphaConstantPolygon(canvas, 99, points, 2, 0, 0, 0, 0));
    }
}

// The mask blit's dispatch: refused combinations end the process with their kernel's name, unknown
// ones are reported and draw nothing, the glyphs' flags get the blue default, and the bits 0x8
// and 0x10 of the global flag word never reach the table.
TEST_F(KXDrawManagerBlendTest, MaskAlphaDispatch) {
    struct Refusal {
        uint16_t mode;
        uint32_t flags;
        bool bStretched;
        const char* text;
    };
    // Each text is part of the name of the kernel that the flags, the format and the stretching
    // select, so a refusal from a neighbouring entry of the table would not match.
    const Refusal refusals[] = {
        {15, 0x100, false, "Calling BlitRedAlpha15"},    {15, 0x200, false, "BlitGreenAlpha15"},
        {16, 0x400, false, "BlitBlueAlpha16"},           {15, 0x1201, false, "BlitGreenAlphaInvTransparent15"},
        {15, 0x200, true, "BlitGreenAlphaStretching15"}, {16, 0x1101, true, "BlitRedAlphaInvTransparentStretching16"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.text);
        mpManager.reset();
        Open(refusal.mode);
        const uint32_t source = Solid(2, 2, 0x1234), destination = Solid(4, 4, 0);
        KXGeoBoundingBox2D box(0, 0, refusal.bStretched ? 4 : 2, refusal.bStretched ? 4 : 2);
        // The blit ends only the child process, so the manager and its surfaces can still be used
        // here for the clipped blit that follows. That one has to name the same kernel whether or
        // not the box is stretched.
        ExpectRefused([&] { mpManager->BlitAlpha(source, nullptr, destination, &box, source, refusal.flags); },
                      refusal.text);
        // The clipped blit refuses every combination it knows.
        ExpectRefused(
            [&] { mpManager->BlitClippedAlpha(source, nullptr, destination, &box, source, 100, 0x101); },
            refusal.mode == 15 ? "BlitClippedRedAlphaTransparent15" : "BlitClippedRedAlphaTransparent16");
    }

    mpManager.reset();
    Open(16);
    const uint32_t source = Solid(2, 2, 0xFFFF), mask = Solid(2, 2, 31), destination = Solid(2, 2, 0);
    // 0x1400 is the known 0x1401 without its lowest bit. Unknown combinations return true although
    // they draw nothing, so the return value alone cannot tell them from a finished blit.
    for (uint32_t unknown : {0x4000u, 0x800u, 0x1400u, 0x8000u | 0x4000u}) {
        EXPECT_TRUE(mpManager->BlitAlpha(source, nullptr, destination, nullptr, mask, unknown));
        EXPECT_TRUE(mpManager->BlitClippedAlpha(source, nullptr, destination, nullptr, mask, 100, unknown));
    }
    EXPECT_EQ(Read(destination), std::vector<uint16_t>(4, 0));

    // Flags 0x1 alone are the keyed blue mask; the global word's 0x8 and 0x10 are dropped.
    ASSERT_TRUE(mpManager->SetState(KXDrawState::UpdateOn));
    ASSERT_TRUE(mpManager->SetState(KXDrawState::MarkOn));
    // Clearing surface 0 first matters for the check of its pixel (1, 1): the blit below draws
    // into surface 1 with kUpdateNow, and the blended value must then be found on surface 0 too.
    ASSERT_TRUE(mpManager->Fill(0, nullptr, 0, 0));
    EXPECT_TRUE(mpManager->BlitAlpha(source, nullptr, 1, nullptr, mask, 0x1 | KXDrawManager::kUpdateNow));
    EXPECT_TRUE(mpManager->BlitAlpha(source, nullptr, destination, nullptr, mask, 0x1));
    EXPECT_EQ(Read(destination), std::vector<uint16_t>(4, 0xF7BE));  // white at 248 / 256 over black
    EXPECT_EQ(Pixel(0, 1, 1), 0xF7BE);

    // Failures: surfaces that cannot be had, an empty destination box.
    KXGeoBoundingBox2D empty(0, 0, 0, 2), thin(0, 0, 2, 0.5f);
    // Handle 99 was never created; it takes the place of the source, the mask and the destination
    // in turn, since each surface is fetched separately. The thin box is half a pixel high and
    // holds no whole row, so it fails like the empty one.
    EXPECT_FALSE(mpManager->BlitAlpha(99, nullptr, destination, nullptr, mask, 0x1));
    EXPECT_FALSE(mpManager->BlitAlpha(source, nullptr, destination, nullptr, 99, 0x1));
    EXPECT_FALSE(mpManager->BlitAlpha(source, nullptr, 99, nullptr, mask, 0x1));
    EXPECT_FALSE(mpManager->BlitAlpha(source, nullptr, destination, &empty, mask, 0x1));
    EXPECT_FALSE(mpManager->BlitAlpha(source, nullptr, destination, &thin, mask, 0x1));
    EXPECT_FALSE(mpManager->BlitClippedAlpha(99, nullptr, destination, nullptr, mask, 100, 0x1));
    EXPECT_FALSE(mpManager->BlitClippedAlpha(source, nullptr, destination, nullptr, 99, 100, 0x1));

    // SetState touches only its own bit.
    const uint32_t global = mpManager->GetGlobalFlag();
    ASSERT_TRUE(mpManager->SetState(KXDrawState::UpdateOff));
    // UpdateOff clears 0x8 and MarkOff then clears 0x10 as well, hence 0x18 in the second check. A
    // value that is not a state is accepted and changes nothing.
    EXPECT_EQ(mpManager->GetGlobalFlag(), global & ~0x8u);
    ASSERT_TRUE(mpManager->SetState(KXDrawState::MarkOff));
    EXPECT_EQ(mpManager->GetGlobalFlag(), global & ~0x18u);
    EXPECT_TRUE(mpManager->SetState(static_cast<KXDrawState>(7)));
    EXPECT_EQ(mpManager->GetGlobalFlag(), global & ~0x18u);
}

// Stretched blits blend a source pixel once, against the first destination pixel of its run, and
// copy the rest of the run and the repeated rows.
TEST_F(KXDrawManagerBlendTest, StretchWalk) {
    Open(16);
    // 3 x 2 onto 6 x 4 over a varied background; source pixel (1, 0) is the key.
    const uint16_t key = 0x0001;
    const uint32_t source = Surface(3, 2, {0xF800, key, 0x001F, 0x07E0, 0xFFFF, 0x8410});
    ASSERT_TRUE(mpManager->SetColorKeyingForSurface(source, key));
    const uint32_t mask = Solid(3, 2, 16);  // alpha 128
    const uint32_t destination = Numbered(6, 4, 0x4000);
    const std::vector<uint16_t> background = Read(destination);
    KXGeoBoundingBox2D box(0, 0, 6, 4);
    ASSERT_TRUE(mpManager->BlitAlpha(source, nullptr, destination, &box, mask, 0x401));
    const std::vector<uint16_t> pixels = Read(destination);
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            SCOPED_TRACE(testing::Message() << "block " << bx << ", " << by);
            // The surface is 6 pixels wide and a block is two rows high, so the next row of blocks
            // starts 12 pixels later. Block (2, 1) starts at index 16 and covers 16, 17, 22 and
            // 23.
            const int corner = 2 * bx + 12 * by;
            if (bx == 1 && by == 0) {
                // The key leaves the first row; the second row receives a copy of it.
                EXPECT_EQ(pixels[corner], background[corner]);
                EXPECT_EQ(pixels[corner + 1], background[corner + 1]);
                EXPECT_EQ(pixels[corner + 6], background[corner]);
                EXPECT_EQ(pixels[corner + 7], background[corner + 1]);
                continue;
            }
            EXPECT_NE(pixels[corner], background[corner]);
            for (int k : {1, 6, 7}) EXPECT_EQ(pixels[corner + k], pixels[corner]);
        }

    // Which source column each destination column shows: keyed copies of numbered pixels.
    struct Walk {
        uint16_t sourceWidth, destinationWidth;
        std::vector<int> columns;  // -1: untouched
    };
    // Enlarging takes the nearest source column: for 4 onto 6 the places are 0, 0.67, 1.33, 2,
    // 2.67 and 3.33, which give 0, 1, 1, 2, 3, 3. An exact half goes down, as 3 onto 6 shows.
    // Shrinking steps by two whatever the ratio, so 10 columns supply five pixels and the sixth is
    // not written.
    const Walk walks[] = {
        {3, 6, {0, 0, 1, 1, 2, 2}},
        {4, 6, {0, 1, 1, 2, 3, 3}},
        {6, 3, {0, 2, 4}},
        {5, 3, {0, 2, 4}},             // any shrink is a halving
        {10, 6, {0, 2, 4, 6, 8, -1}},  // which walks only the source box
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(testing::Message() << walk.sourceWidth << " onto " << walk.destinationWidth);
        // The surface is wider than any of the source boxes, so a walk that ran past its box would
        // bring in a numbered pixel and be seen.
        const uint32_t from = Numbered(16, 1, 0x2000), onto = Solid(walk.destinationWidth, 1, 0);
        KXGeoBoundingBox2D sourceBox(0, 0, walk.sourceWidth, 1), destinationBox(0, 0, walk.destinationWidth, 1);
        // No pixel has the key 0xFFFF, so nothing is blended and the blit becomes a plain copy,
        // whatever the 50 % says.
        ASSERT_TRUE(mpManager->BlitAlphaKeying(from, &sourceBox, onto, &destinationBox, 0xFFFF, 50, 1));
        std::vector<uint16_t> expected;
        for (int column : walk.columns) expected.push_back(column < 0 ? 0 : static_cast<uint16_t>(0x2000 + column));
        EXPECT_EQ(Read(onto), expected);
    }

    // Halving both ways: 64 x 64 onto 32 x 32 shows the even columns of the even rows; 100 x 100
    // onto 60 x 60 is walked at one half too, over the source box only.
    for (const auto& [side, target] : {std::pair<int, int>{64, 32}, std::pair<int, int>{100, 60}}) {
        SCOPED_TRACE(side);
        // The source surface is 120 pixels wide, more than either box, so rows lie 120 values
        // apart: destination pixel (1, 1) shows 0x1000 + 2 + 240 = 0x10F2. For 100 onto 60 only
        // the first 50 columns and rows have a source, and the remaining ten stay 0.
        const uint32_t from = Numbered(120, 120, 0x1000), onto = Solid(target, target, 0);
        KXGeoBoundingBox2D sourceBox(0, 0, side, side), destinationBox(0, 0, target, target);
        ASSERT_TRUE(mpManager->BlitAlphaKeying(from, &sourceBox, onto, &destinationBox, 0xFFFF, 50, 1));
        std::vector<uint16_t> expected;
        for (int y = 0; y < target; ++y)
            for (int x = 0; x < target; ++x)
                expected.push_back(2 * x < side && 2 * y < side ? static_cast<uint16_t>(0x1000 + 2 * x + 2 * y * 120)
                                                                : 0);
        EXPECT_EQ(Read(onto), expected);
    }

    // A 100-pixel-wide box into a 50-pixel one halves the rows too, even of equal heights. The
    // inverse blue mask at alpha 0 copies the source exactly.
    const uint32_t from = Numbered(100, 4, 0x3000), zero = Solid(100, 4, 0), onto = Solid(50, 4, 0);
    // The flags include 0x1, which skips the surface's key, so the key is set to a value that none
    // of the numbered pixels has.
    ASSERT_TRUE(mpManager->SetColorKeyingForSurface(from, 0xFFFF));
    KXGeoBoundingBox2D half(0, 0, 50, 4);
    ASSERT_TRUE(mpManager->BlitAlpha(from, nullptr, onto, &half, zero, 0x1401));
    std::vector<uint16_t> expected(200, 0);
    // Two source rows of 100 pixels are passed for each written one, hence 200 * y. The four
    // source rows supply two, and the lower half of the destination stays 0.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 50; ++x) expected[x + 50 * y] = static_cast<uint16_t>(0x3000 + 2 * x + 200 * y);
    EXPECT_EQ(Read(onto), expected);
}

// The constant and keyed blits' own rules: keys, sizes, the flag word 0x800, failures.
TEST_F(KXDrawManagerBlendTest, ConstantAndKeyedBlits) {
    Open(16);
    const uint16_t entryKey = 0x1234, transparent = 0x07C0;
    const uint32_t source = Surface(2, 1, {entryKey, transparent});
    ASSERT_TRUE(mpManager->SetColorKeyingForSurface(source, entryKey));
    const uint32_t destination = Solid(4, 2, 0);
    KXGeoBoundingBox2D one(0, 0, 2, 1), two(0, 0, 4, 2), whole(0, 0, 2, 1);

    // One to one, 0x1 skips the entry's key; stretched, only the mode's transparent value.
    ASSERT_TRUE(mpManager->BlitAlphaConstant(source, nullptr, destination, &one, 100, 0x1));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{0, transparent, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(mpManager->Fill(destination, nullptr, 0, 0));
    ASSERT_TRUE(mpManager->BlitAlphaConstant(source, &whole, destination, &two, 100, 0));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{entryKey, entryKey, 0, 0, entryKey, entryKey, 0, 0}));

    // Without a source box the sizes must agree.
    ASSERT_TRUE(mpManager->Fill(destination, nullptr, 0, 0));
    EXPECT_FALSE(mpManager->BlitAlphaConstant(source, nullptr, destination, nullptr, 100, 0));
    // Exactly 0x800 draws nothing, for all three blits.
    EXPECT_TRUE(mpManager->BlitAlphaConstant(source, nullptr, destination, &one, 100, 0x800));
    EXPECT_TRUE(mpManager->BlitAlphaKeying(source, nullptr, destination, &one, entryKey, 50, 0x800));
    EXPECT_TRUE(mpManager->BlitColoredAlphaKeying(source, nullptr, destination, &one, entryKey, 50, 0xF800, 0x800));
    EXPECT_EQ(Read(destination), std::vector<uint16_t>(8, 0));

    // A keyed blit into an empty box fails; the tinted one covers only the common size.
    KXGeoBoundingBox2D empty(0, 0, 0, 1);
    EXPECT_FALSE(mpManager->BlitAlphaKeying(source, nullptr, destination, &empty, entryKey, 50, 1));
    // The box is 4 x 2 but the source is 2 x 1, and the tinted blit does not stretch, so at most
    // two pixels could change. The first is no key pixel and is copied; the second is the default
    // key 0x07C0 and is skipped.
    EXPECT_TRUE(mpManager->BlitColoredAlphaKeying(source, nullptr, destination, &two, 0x0001, 50, 0xF800, 0));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{entryKey, 0, 0, 0, 0, 0, 0, 0}));

    for (uint32_t bad : {99u}) {
        EXPECT_FALSE(mpManager->BlitAlphaConstant(bad, nullptr, destination, nullptr, 50, 0));
        EXPECT_FALSE(mpManager->BlitAlphaConstant(source, nullptr, bad, nullptr, 50, 0));
        EXPECT_FALSE(mpManager->BlitAlphaKeying(bad, nullptr, destination, nullptr, 0, 50, 0));
        EXPECT_FALSE(mpManager->BlitAlphaKeying(source, nullptr, bad, nullptr, 0, 50, 0));
        EXPECT_FALSE(mpManager->BlitColoredAlphaKeying(bad, nullptr, destination, nullptr, 0, 50, 0, 0));
        EXPECT_FALSE(mpManager->BlitColoredAlphaKeying(source, nullptr, bad, nullptr, 0, 50, 0, 0));
    }
}

// Shapes and blits reaching past a surface's edges draw exactly the part of what they draw on a
// larger surface that falls inside, and nothing outside; at a fixed place and at random ones.
TEST_F(KXDrawManagerBlendTest, ClippedToTheSurfaces) {
    // The large surface extends the small one by the margin on each side, so pixel (0, 0) of the
    // small one corresponds to (32, 32) of the large one.
    constexpr int kSmallWidth = 16, kSmallHeight = 12, kMargin = 32;
    using Draw = std::function<void(KXDrawManager&, uint32_t target, float dx, float dy)>;
    struct Case {
        const char* name;
        Draw draw;
        int step;  // the places tried are multiples of it, so that magnified runs start alike
    };
    Open(15);
    const uint32_t sprite = Numbered(12, 10, 0x0100);
    // 0x0105 is the sprite's sixth pixel in its first row, so the keyed cases have a hole that
    // must also stay in place when the sprite is clipped.
    ASSERT_TRUE(mpManager->SetColorKeyingForSurface(sprite, 0x0105));
    const uint32_t mask = Numbered(12, 10, 0x0003);
    const uint32_t map = Numbered(50, 48, 0x0200);
    // Takes a place and a size, while the box itself is made from two corners.
    const auto box = [](float x, float y, float w, float h) { return KXGeoBoundingBox2D(x, y, x + w, y + h); };
    const std::vector<Case> cases = {
        {"mask one to one",
         [&](KXDrawManager& m, uint32_t t, float dx, float dy) {
             KXGeoBoundingBox2D to = box(dx - 5, dy - 4, 12, 10);
             m.BlitAlpha(sprite, nullptr, t, &to, mask, 0x401);
         },
         1},
        {"mask stretched",
         [&](KXDrawManager& m, uint32_t t, float dx, float dy) {
             // 10 x 8 onto 20 x 16 is 200 %, so this case moves in steps of 2; the constant one
             // below, 6 x 5 onto 18 x 15, is 300 % and moves in steps of 3.
             KXGeoBoundingBox2D from = box(0, 0, 10, 8), to = box(dx + 6, dy + 4, 20, 16);
             m.BlitAlpha(sprite, &from, t, &to, mask, 0x101);
         },
         2},
        {"constant",
         [&](KXDrawManager& m, uint32_t t, float dx, float dy) {
             KXGeoBoundingBox2D to = box(dx + 9, dy + 7, 12, 10);
             m.BlitAlphaConstant(sprite, nullptr, t, &to, 40, 0x1);
         },
         1},
        {"constant stretched",
         [&](KXDrawManager& m, uint32_t t, float dx, float dy) {
             KXGeoBoundingBox2D from = box(0, 0, 6, 5), to = box(dx - 3, dy - 6, 18, 15);
             m.BlitAlphaConstant(sprite, &from, t, &to, 40, 0);
         },
         3},
        {"keyed halved",
         [&](KXDrawManager& m, uint32_t t, float dx, float dy) {
             KXGeoBoundingBox2D to = box(dx + 12, dy - 2, 6, 5);
             m.BlitAlphaKeying(sprite, nullptr, t, &to, 0x0107, 30, 1);
         },
         1},
        {"tinted",
         [&](KXDrawManager& m, uint32_t t, float dx, float dy) {
             KXGeoBoundingBox2D to = box(dx - 6, dy + 6, 12, 10);
             m.BlitColoredAlphaKeying(sprite, nullptr, t, &to, 0x0107, 30, 0x7C00, 0);
         },
         1},
        {"lines",
         [](KXDrawManager& m, uint32_t t, float dx, float dy) {
             m.DrawLine(t, {dx - 3, dy + 2}, {dx + 20, dy + 9}, 0x1111);
             m.DrawAntiAliasedLine(t, {dx + 2, dy - 3}, {dx + 9.5f, dy + 15}, 0x2222);
             m.DrawAlphaAntiAliasedLine(t, {dx + 15.5f, dy + 1}, 200, {dx + 19, dy + 11.25f}, 30, 0x3333);
             m.DrawThickAntiAliasedLine(t, {dx - 2, dy + 10}, {dx + 18, dy + 5}, 4, 0x4444);
             m.DrawThickAntiAliasedLine(t, {dx + 14, dy - 3}, {dx + 12.5f, dy + 14}, 3, 0x5555);
         },
         1},
        {"polygon",
         [&](KXDrawManager& m, uint32_t t, float dx, float dy) {
             KXList<KXGeoPoint2D> points;
             for (const KXGeoPoint2D& point : {KXGeoPoint2D(33, 33), KXGeoPoint2D(43, 35), KXGeoPoint2D(38, 41)})
                 points.InsertLast(point);
             // At 200 %, source pixel (38, 37) lands on (dx, dy).
             m.FillAlphaConstantPolygon(map, t, points, 4, static_cast<uint32_t>(38 - static_cast<int>(dx) / 2),
                                        static_cast<uint32_t>(37 - static_cast<int>(dy) / 2), 0x808080, 64);
         },
         2},
    };
    const uint32_t small = Surface(kSmallWidth, kSmallHeight);
    const uint32_t large = Surface(kSmallWidth + 2 * kMargin, kSmallHeight + 2 * kMargin);
    const uint32_t background = Numbered(kSmallWidth + 2 * kMargin, kSmallHeight + 2 * kMargin, 0x6000);
    KXGeoBoundingBox2D window(kMargin, kMargin, kMargin + kSmallWidth, kMargin + kSmallHeight);
    // The fixed seed gives the same places in every run, so a failure can be repeated from the
    // place in its trace.
    std::minstd_rand random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 40; ++round) {
            // The first place is the one the cases were written for.
            const auto place = [&] {
                // Gives places from -24 to 24. The cast to int comes before the subtraction, and
                // dividing and multiplying by the step rounds towards 0: with step 3, -20 becomes
                // -18.
                return round == 0 ? 0 : (static_cast<int>(random() % 49) - 24) / c.step * c.step;
            };
            const int x = place(), y = place();
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
            // Both surfaces start again from the same picture in each round, the small one with
            // the part under the window, so a difference can come only from the drawing.
            ASSERT_TRUE(mpManager->Blit(background, nullptr, large, nullptr, 0));
            ASSERT_TRUE(mpManager->Blit(background, &window, small, nullptr, 0));
            c.draw(*mpManager, small, static_cast<float>(x), static_cast<float>(y));
            // The same drawing is moved by the margin, which puts it over the window as it lies
            // over the small surface, but with room around it that the small one lacks.
            c.draw(*mpManager, large, static_cast<float>(x + kMargin), static_cast<float>(y + kMargin));
            KXGeoBoundingBox2D whole(0, 0, kSmallWidth, kSmallHeight);
            const uint32_t seen = Surface(kSmallWidth, kSmallHeight);
            // Cuts the window out of the large surface at its own size, so that the two results
            // can be compared as plain pixel lists.
            ASSERT_TRUE(mpManager->Blit(large, &window, seen, &whole, 0));
            EXPECT_EQ(Read(small), Read(seen));
            if (round == 0) {
                EXPECT_NE(Read(small), (Read(Numbered(kSmallWidth, kSmallHeight, 0x6000))));
            }
            mpManager->DeleteSurface(seen);
        }
    }
}

// Shapes: their failures and the box's clipping to the screen rectangle.
TEST_F(KXDrawManagerBlendTest, ShapeFailures) {
    Open(16);
    const uint32_t canvas = Solid(8, 8, 0);
    EXPECT_FALSE(mpManager->DrawLine(99, {0, 0}, {3, 3}, 1));
    EXPECT_FALSE(mpManager->DrawAntiAliasedLine(99, {0, 0}, {3, 3}, 1));
    EXPECT_FALSE(mpManager->DrawAlphaAntiAliasedLine(99, {0, 0}, 10, {3, 3}, 10, 1));
    EXPECT_FALSE(mpManager->DrawThickAntiAliasedLine(99, {0, 0}, {3, 3}, 2, 1));
    // A thick line without length is refused, while the thin anti-aliased one below reports
    // success and draws nothing.
    EXPECT_FALSE(mpManager->DrawThickAntiAliasedLine(canvas, {5, 5}, {5, 5}, 2, 1));
    EXPECT_FALSE(mpManager->DrawBoundingBox(99, {1, 1, 4, 4}, 1, 0));
    EXPECT_FALSE(mpManager->DrawBoundingBox(canvas, {70, 1, 80, 4}, 1, 0));  // off the 64 x 48 screen
    // A zero-length anti-aliased line draws nothing.
    EXPECT_TRUE(mpManager->DrawAntiAliasedLine(canvas, {2, 2}, {2, 2}, 0xFFFF));
    EXPECT_EQ(Read(canvas), std::vector<uint16_t>(64, 0));
    // A box larger than the surface is clipped to it; its far edges lie outside.
    EXPECT_TRUE(mpManager->DrawBoundingBox(canvas, {2, 3, 30, 40}, 5, 0));
    std::vector<uint16_t> expected(64, 0);
    for (int x = 2; x < 8; ++x) expected[x + 3 * 8] = 5;
    for (int y = 3; y < 8; ++y) expected[2 + y * 8] = 5;
    EXPECT_EQ(Read(canvas), expected);
}

// Random boxes, ratios, lines and polygons, reaching anywhere around the surfaces: every call
// draws only into its destination; the source and the mask stay as they were.
TEST_F(KXDrawManagerBlendTest, RandomCallsWriteOnlyTheirDestination) {
    for (uint16_t mode : {15, 16}) {
        mpManager.reset();
        Open(mode);
        // The three surfaces have different sizes, so a box clipped against the wrong one would
        // reach past another.
        const uint32_t source = Numbered(13, 11, 0x0100), mask = Numbered(9, 7, 0x0020);
        const uint32_t destination = Numbered(17, 15, 0x4000);
        const std::vector<uint16_t> sourcePixels = Read(source), maskPixels = Read(mask);
        std::minstd_rand random(mode);
        // Gives -30.0 to 50.0 in tenths, well past every side of a 17 x 15 surface and with
        // fractions. The cast to int is needed because an unsigned difference would wrap instead
        // of going below 0.
        const auto coordinate = [&] { return static_cast<float>(static_cast<int>(random() % 801) - 300) / 10.0f; };
        const auto box = [&] {
            // Sizes run from 0 to 39, so empty boxes occur as well. Such calls may be refused,
            // which is why the loop ignores the return values.
            const float x = coordinate(), y = coordinate();
            return KXGeoBoundingBox2D(x, y, x + static_cast<float>(random() % 40),
                                      y + static_cast<float>(random() % 40));
        };
        // These combinations have a kernel in both formats. One that is refused in either, such as
        // 0x100 in 5-5-5, would end the whole test process.
        const uint32_t maskFlags[] = {0x101, 0x201, 0x401, 0x1401, 0x2401, 0x8101, 0x8201, 0x8401, 0x9401, 0xA401};
        for (int round = 0; round < 400; ++round) {
            KXGeoBoundingBox2D from = box(), to = box();
            // About one call in four passes no source box, so that this path is mixed with the
            // random boxes.
            KXGeoBoundingBox2D* sourceBox = random() % 4 == 0 ? nullptr : &from;
            const uint16_t alpha = static_cast<uint16_t>(random() % 101);
            switch (random() % 8) {
            case 0: mpManager->BlitAlpha(source, sourceBox, destination, &to, mask, maskFlags[random() % 10]); break;
            case 1: mpManager->BlitAlphaConstant(source, sourceBox, destination, &to, alpha, random() % 2); break;
            case 2: mpManager->BlitAlphaKeying(source, sourceBox, destination, &to, 0x0105, alpha, random() % 2); break;
            case 3:
                mpManager->BlitColoredAlphaKeying(source, sourceBox, destination, &to, 0x0105, alpha, 0x1F, 0);
                break;
            case 4:
                mpManager->DrawLine(destination, {coordinate(), coordinate()}, {coordinate(), coordinate()}, 1);
                mpManager->DrawAntiAliasedLine(destination, {coordinate(), coordinate()}, {coordinate(), coordinate()},
                                               2);
                break;
            case 5:
                mpManager->DrawAlphaAntiAliasedLine(destination, {coordinate(), coordinate()}, alpha,
                                                    {coordinate(), coordinate()}, 256, 3);
                // The width runs from -10 to about 16.7, so widths of zero and below are tried
                // too.
                mpManager->DrawThickAntiAliasedLine(destination, {coordinate(), coordinate()},
                                                    {coordinate(), coordinate()}, coordinate() / 3, 4);
                break;
            case 6: mpManager->DrawBoundingBox(destination, to, 5, 0); break;
            default: {
                KXList<KXGeoPoint2D> points;
                // Makes 2 to 6 points. The count is drawn once, before the loop; two points
                // enclose no area, so polygons that cannot be filled are among them.
                for (uint32_t k = 0, count = 2 + random() % 5; k < count; ++k)
                    points.InsertLast({coordinate(), coordinate()});
                // The zoom runs from 0 to 4, beyond the 1, 2 and 4 that PolygonSpans checks, and
                // the alpha covers its full range up to 256.
                mpManager->FillAlphaConstantPolygon(source, destination, points, random() % 5, random() % 20,
                                                    random() % 20, 0x123456, random() % 257);
                break;
            }
            }
        }
        EXPECT_EQ(Read(source), sourcePixels);
        EXPECT_EQ(Read(mask), maskPixels);
        // After 400 calls the destination must differ from its starting picture; otherwise the two
        // checks above would also pass if nothing had been drawn at all.
        EXPECT_NE(Read(destination), Read(Numbered(17, 15, 0x4000)));
    }
}

}  // namespace
