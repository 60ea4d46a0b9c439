#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXBlendKernels.h"

namespace {

void PrintFormat(const char*, int32_t, const char* format) { std::fputs(format, stderr); }

using Pixels = std::map<std::pair<int, int>, uint16_t>;

class KXDrawManagerBlendTest : public DrawManagerFixture {
protected:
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
    Pixels Changed(uint32_t handle, uint16_t background) {
        Pixels changed;
        const std::vector<uint16_t> pixels = Read(handle);
        const int width = mpManager->GetWidth(handle);
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != background) changed[{static_cast<int>(i % width), static_cast<int>(i / width)}] = pixels[i];
        return changed;
    }
};

// The written rule of a partial pixel: the colour at weight w and the pixel at weight pw, on
// channels widened to 8 bits, each product shifted right by 8, narrowed again.
uint16_t Mixed(uint16_t mode, uint16_t color, uint16_t pixel, unsigned w, unsigned pw) {
    const unsigned greenBits = mode == 15 ? 5 : 6;
    const unsigned redShift = 5 + greenBits;
    const auto widen = [](unsigned channel, unsigned bits) { return channel << (8 - bits); };
    const auto mix = [&](unsigned shift, unsigned bits) {
        const unsigned max = (1u << bits) - 1;
        const unsigned c = widen((color >> shift) & max, bits), d = widen((pixel >> shift) & max, bits);
        return ((((c * w) >> 8) + ((d * pw) >> 8)) >> (8 - bits)) << shift;
    };
    return static_cast<uint16_t>(mix(redShift, 5) | mix(5, greenBits) | mix(0, 5));
}

uint16_t Covered(uint16_t mode, uint16_t color, uint16_t pixel, unsigned coverage) {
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
        uint32_t flags;     // mask blits and keyed blits
        uint16_t source, mask, destination;
        uint16_t alpha;     // constant and keyed blits, in percent
        uint16_t key;       // keyed blits: the key colour
        uint16_t tint;
        bool bStretched;    // drawn at twice the size: all four pixels take the first one's blend
        uint16_t expected;
    };
    const Case cases[] = {
        // Worked values.
        {"red keyed 15, mask red 8", 15, Op::Mask, 0x101, 0x7FFF, 8 << 10, 0x0000, 0, 0, 0, false, 0x3DEF},
        {"red keyed 15, mask red 16 doubles past 255", 15, Op::Mask, 0x101, 0x7FFF, 16 << 10, 0x0000, 0, 0, 0, false, 0x7BDE},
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
        {"keying without 0x1 copies the default key", 16, Op::Keying, 0, 0x07C0, 0, 0xFFFF, 20, 0x001F, 0, false, 0x07C0},
        {"keying with 0x1 skips the default key", 16, Op::Keying, 1, 0x07C0, 0, 0xFFFF, 20, 0x001F, 0, false, 0xFFFF},
        {"tinted over black", 16, Op::ColoredKeying, 0, 0x001F, 0, 0x0000, 50, 0x001F, 0xF800, false, 0x7800},
        {"tinted over white", 16, Op::ColoredKeying, 0, 0x001F, 0, 0xFFFF, 50, 0x001F, 0xF800, false, 0xF3EF},
        {"tinted skips the default key", 16, Op::ColoredKeying, 0, 0x07C0, 0, 0x1111, 50, 0x001F, 0xF800, false, 0x1111},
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
        mpManager.reset();
        Open(mode);
        for (const Case& c : cases) {
            if (c.mode != mode) continue;
            SCOPED_TRACE(c.name);
            const uint32_t source = Solid(1, 1, c.source);
            ASSERT_TRUE(mpManager->SetColorKeyingForSurface(source, 0x0001));  // keyed mask blits skip 0x0001
            const uint32_t mask = Solid(1, 1, c.mask);
            const uint32_t destination = Solid(2, 2, c.destination);
            KXGeoBoundingBox2D box(0, 0, c.bStretched ? 2 : 1, c.bStretched ? 2 : 1);
            bool bDrawn = false;
            switch (c.op) {
            case Op::Mask:
                bDrawn = mpManager->BlitAlpha(source, nullptr, destination, &box, mask, c.flags);
                break;
            case Op::Constant: {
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
            const uint16_t rest = c.bStretched ? c.expected : c.destination;
            EXPECT_EQ(Read(destination), (std::vector<uint16_t>{c.expected, rest, rest, rest}));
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
    const std::vector<LineCase> lines = {
        {"half over black", 1, 2, 0xFF0000, 128, {0, 0}, {0x7800, 0x7800, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"full alpha is the colour", 1, 1, 0xFF0000, 256, {0x1234}, {0xF800, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"no alpha is the source", 1, 1, 0xFF0000, 0, {0x1234}, {0x1234, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"mixed 16", 1, 1, 0x3C8AF0, 100, {0x5736}, {0x45F9, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"mixed 15", 4, 1, 0x3C8AF0, 100, {0x5736}, {0x3EB9, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"200 % writes 2 x 2 blocks", 0, 3, 0, 0, {1, 2, 3}, {1, 1, 2, 2, 3, 3, o, o, 1, 1, 2, 2, 3, 3, o, o}},
        {"200 % 15", 3, 3, 0, 0, {1, 2, 3}, {1, 1, 2, 2, 3, 3, o, o, 1, 1, 2, 2, 3, 3, o, o}},
        {"50 % reads every second pixel", 2, 5, 0, 0, {1, 2, 3, 4, 5}, {1, 3, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"50 % of one pixel writes nothing", 5, 1, 0, 0, {1}, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
        {"no pixels", 1, 0, 0, 0, {1}, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}},
    };
    for (const LineCase& line : lines) {
        SCOPED_TRACE(line.name);
        std::vector<uint16_t> destination(16, o);
        // The kernels take the colour premultiplied by alpha and the source's weight.
        uint32_t premultiplied = 0;
        for (int shift : {16, 8, 0}) premultiplied |= (((line.colour >> shift) & 0xFF) * line.alpha >> 8) << shift;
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
        Pixels expected;
    };
    const auto line = [](float x0, float y0, float x1, float y1, uint16_t color) -> Draw {
        return [=](KXDrawManager& m, uint32_t h) { return m.DrawLine(h, {x0, y0}, {x1, y1}, color); };
    };
    const auto set = [](std::vector<std::pair<int, int>> points, uint16_t value) {
        Pixels pixels;
        for (const auto& point : points) pixels[point] = value;
        return pixels;
    };
    std::vector<Case> cases = {
        {"line flat", 16, line(0, 0, 4, 2, 7), set({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}, 7)},
        {"line rising", 16, line(0, 2, 4, 0, 7), set({{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 7)},
        {"line of one point", 16, line(0, 0, 0, 0, 7), set({{0, 0}}, 7)},
        {"line steep", 16, line(3, 5, 1, 0, 7), set({{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}, 7)},
        {"line crossing the right edge", 16, line(60, 1, 68, 1, 7), set({{60, 1}, {61, 1}, {62, 1}, {63, 1}}, 7)},
    };

    // Anti-aliased lines: along a row, between two rows, and steep with a running fraction.
    for (uint16_t mode : {15, 16}) {
        Pixels row, between, steep, running;
        const uint16_t color = mode == 15 ? 0x7FFF : 0xFFFF;
        for (int x = 0; x <= 10; ++x) row[{x, 5}] = color;
        for (int x = 0; x <= 10; ++x) between[{x, 5}] = between[{x, 6}] = Covered(mode, color, kBackground, 128);
        for (int y = 0; y <= 8; ++y) {
            steep[{3, y}] = Covered(mode, color, kBackground, 256 - 8 * y);
            if (y > 0) steep[{4, y}] = Covered(mode, color, kBackground, 8 * y);
        }
        // Opacity 0 to 256 over four steps: the near pixel at (255 * alpha) >> 8, the far one untouched.
        for (int x = 1; x <= 4; ++x) {
            const unsigned w = (255u * 64 * x) >> 8;
            running[{x, 5}] = Mixed(mode, color, kBackground, w, 256 - (w & 255));
        }
        cases.push_back({"anti-aliased along a row", mode,
                         [color](KXDrawManager& m, uint32_t h) { return m.DrawAntiAliasedLine(h, {10, 5}, {0, 5}, color); },
                         row});
        cases.push_back(
            {"anti-aliased between rows", mode,
             [color](KXDrawManager& m, uint32_t h) { return m.DrawAntiAliasedLine(h, {0, 5.5f}, {10, 5.5f}, color); },
             between});
        cases.push_back(
            {"anti-aliased steep", mode,
             [color](KXDrawManager& m, uint32_t h) { return m.DrawAntiAliasedLine(h, {3.25f, 8}, {3, 0}, color); },
             steep});
        cases.push_back({"running opacity", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawAlphaAntiAliasedLine(h, {4, 5}, 256, {0, 5}, 0, color);
                         },
                         running});
        cases.push_back({"no opacity at either end", mode,
                         [color](KXDrawManager& m, uint32_t h) {
                             return m.DrawAlphaAntiAliasedLine(h, {0, 5}, 0, {9, 7}, 0, color);
                         },
                         {}});

        // Thick lines of width 3: a vertical one on whole and on half pixels, a horizontal one.
        Pixels vertical, shifted, horizontal;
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
    Pixels outline, noTopLeft, noLeft;
    for (int x = 10; x < 30; ++x) outline[{x, 20}] = outline[{x, 40}] = 9;
    for (int y = 20; y < 40; ++y) outline[{10, y}] = outline[{30, y}] = 9;
    for (int x = 0; x < 30; ++x) noTopLeft[{x, 40}] = 9;
    for (int y = 0; y < 40; ++y) noTopLeft[{30, y}] = 9;
    for (int x = 10; x < 30; ++x) noLeft[{x, 20}] = noLeft[{x, 40}] = 9;
    for (int y = 20; y < 40; ++y) noLeft[{30, y}] = 9;
    const auto box = [](float x0, float y0, float x1, float y1) -> Draw {
        return [=](KXDrawManager& m, uint32_t h) { return m.DrawBoundingBox(h, {x0, y0, x1, y1}, 9, 0); };
    };
    cases.push_back({"box", 16, box(10, 20, 30, 40), outline});
    cases.push_back({"box over the top-left corner", 16, box(-5, -5, 30, 40), noTopLeft});
    cases.push_back({"box with a fractional left edge", 16, box(10.5f, 20, 30, 40), noLeft});
    cases.push_back({"box reaching the screen's far edges", 16, box(10, 20, 64, 48), [] {
                         Pixels pixels;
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
        Pixels expected = c.expected;  // a blend may leave the background as it was
        for (auto it = expected.begin(); it != expected.end();) it = it->second == kBackground ? expected.erase(it) : ++it;
        EXPECT_EQ(Changed(handle, kBackground), expected);
    }
}

// Polygon spans at zoom 1, 2 and 4. With alpha 0 the fill writes the source pixels themselves, so
// each written pixel tells which source pixel it came from.
TEST_F(KXDrawManagerBlendTest, PolygonSpans) {
    struct Case {
        const char* name;
        std::vector<KXGeoPoint2D> points;
        uint32_t zoom, originX, originY;
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> written;  // destination <- source
    };
    const std::vector<KXGeoPoint2D> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> same, doubled, halved, triangle, moved;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x <= 4; ++x) {
            same.push_back({{x, y}, {x, y}});
            for (int k = 0; k < 4; ++k) doubled.push_back({{2 * x + k % 2, 2 * y + k / 2}, {x, y}});
            if (x <= 4 - y) triangle.push_back({{x, y}, {x, y}});
            if (x >= 2 && y >= 1) moved.push_back({{x - 2, y - 1}, {x, y}});
        }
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
            const uint32_t source = Numbered(8, 6, 0x100);
            const uint32_t destination = Solid(12, 10, 0);
            KXList<KXGeoPoint2D> points;
            for (const KXGeoPoint2D& point : c.points) points.InsertLast(point);
            EXPECT_TRUE(mpManager->FillAlphaConstantPolygon(source, destination, points, c.zoom, c.originX, c.originY,
                                                            0xFFFFFF, 0));
            Pixels expected;
            for (const auto& [to, from] : c.written)
                expected[to] = static_cast<uint16_t>(0x100 + from.first + from.second * 8);
            EXPECT_EQ(Changed(destination, 0), expected);
        }

        // Tinted toward a colour, and onto the surface the pixels come from.
        const uint32_t canvas = Solid(8, 8, 0);
        KXList<KXGeoPoint2D> points;
        for (const KXGeoPoint2D& point : square) points.InsertLast(point);
        EXPECT_TRUE(mpManager->FillAlphaConstantPolygon(canvas, canvas, points, 2, 0, 0, 0xFF0000, 128));
        const uint16_t red = mode == 15 ? 0x3C00 : 0x7800;
        EXPECT_EQ(Pixel(canvas, 4, 3), red);
        EXPECT_EQ(Pixel(canvas, 0, 4), 0);

        // Polygons that cannot be filled draw nothing.
        KXList<KXGeoPoint2D> flat, single;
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

}  // namespace
