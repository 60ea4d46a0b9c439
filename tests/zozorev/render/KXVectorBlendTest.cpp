// The vector walks against the scalar rules they stand for, byte for byte: every rule of
// KXVectorRules, every tinted line kernel, the scaled copies' row spreading and the stretch walks
// at ratios 2 and 1/2 over random pixels, masks, keys, weights and maps (the halved copy's too), at
// widths 1 to 67 and every start alignment up to 64 bytes, on every vector unit this machine has
// and on none (the dispatch forced through Highway's target mask); and the draw manager's keyed
// copy against SDL's own keyed blit.
#include <SDL.h>
#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXBlendKernels.h"
#include "zozorev/render/KXPixelKernels.h"
#include "zozorev/render/KXVectorBlend.h"

namespace {

constexpr int32_t kWidest = 67;
constexpr int32_t kAlignments = 32;  // pixels: every start within 64 bytes
constexpr int32_t kRows = 3;

// The pixel values a round draws with: rules skip or shade some of them, so the random pixels
// take them often, also with the top bit that 5-5-5 leaves unused.
struct Colours {
    uint16_t key, keyColor, transparent;
};

class Random {
public:
    explicit Random(uint32_t seed) : mEngine(seed) {}

    uint32_t Below(uint32_t limit) { return static_cast<uint32_t>(mEngine() % limit); }
    uint16_t Any() { return static_cast<uint16_t>(mEngine()); }
    Colours DrawColours() { return {Any(), Any(), Below(2) ? uint16_t{0x07C0} : uint16_t{0x03E0}}; }
    // 0 to 256, the ends and the half often.
    unsigned Weight() {
        static constexpr unsigned kEdges[] = {0, 1, 127, 128, 255, 256};
        return Below(3) == 0 ? kEdges[Below(6)] : Below(257);
    }
    uint16_t Pixel(const Colours& colours) {
        switch (Below(12)) {
        case 0: return colours.key;
        case 1: return colours.keyColor;
        case 2: return colours.transparent;
        case 3: return static_cast<uint16_t>(colours.key ^ 0x8000);
        default: return Any();
        }
    }

private:
    std::mt19937 mEngine;
};

template <class T>
struct Tag {};

template <class Key>
Key MakeKey(Tag<Key>, const Colours& colours);
KXKeyNone MakeKey(Tag<KXKeyNone>, const Colours&) { return {}; }
KXKeyColor MakeKey(Tag<KXKeyColor>, const Colours& colours) { return {colours.key}; }

KXKeyedCopyRule MakeRule(Tag<KXKeyedCopyRule>, const Colours& colours, Random& random) {
    const uint16_t bits = random.Below(2) ? 0x7FFF : 0xFFFF;
    return {static_cast<uint16_t>(colours.key & bits), bits};
}

template <class Format, class Key>
KXKeyingRule<Format, Key> MakeRule(Tag<KXKeyingRule<Format, Key>>, const Colours& colours, Random& random) {
    // The keying rules skip the transparent value.
    const Colours transparent{colours.transparent, colours.keyColor, colours.transparent};
    return {colours.keyColor, random.Weight(), MakeKey(Tag<Key>{}, transparent)};
}

template <class Format>
KXColoredKeyingRule<Format> MakeRule(Tag<KXColoredKeyingRule<Format>>, const Colours& colours, Random& random) {
    return {colours.keyColor, colours.transparent, random.Weight(), random.Any()};
}

template <class Format, KXRounding rounding, class Key>
KXConstantAlphaRule<Format, rounding, Key> MakeRule(Tag<KXConstantAlphaRule<Format, rounding, Key>>,
                                                    const Colours& colours, Random& random) {
    return {MakeKey(Tag<Key>{}, colours), random.Weight()};
}

template <class Format>
KXKeyingStretchRule<Format> MakeRule(Tag<KXKeyingStretchRule<Format>>, const Colours& colours, Random& random) {
    return {colours.keyColor, colours.transparent, random.Weight()};
}

template <class Format, uint32_t Flags>
KXMaskAlphaRule<Format, Flags> MakeRule(Tag<KXMaskAlphaRule<Format, Flags>>, const Colours& colours, Random&) {
    return {colours.key};
}

// A buffer of pixels that starts on a 64-byte boundary and ends `room` pixels after the walk's
// last row (exactly there by default), so that a read or write past that is an address error; its
// blocks start `alignment` pixels in.
class Pixels {
public:
    Pixels(Random& random, const Colours& colours, int32_t alignment, ptrdiff_t stride, int32_t width, int32_t room = 0)
        : mStride(stride),
          mAlignment(alignment),
          mStorage(static_cast<size_t>(alignment + (kRows - 1) * stride + width + room)) {
        for (uint16_t& pixel : mStorage) pixel = random.Pixel(colours);
    }
    Pixels(const Pixels& other) = default;
    Pixels& operator=(const Pixels&) = delete;

    KXPixelBlock<uint16_t> Block() { return {First(), mStride}; }
    KXPixelBlock<const uint16_t> ConstBlock() const { return {mStorage.data() + mAlignment, mStride}; }
    bool operator==(const Pixels& other) const { return mStorage == other.mStorage; }

    uint16_t* First() { return mStorage.data() + mAlignment; }

private:
    template <class T>
    struct Aligned {
        using value_type = T;
        Aligned() = default;
        template <class U>
        Aligned(const Aligned<U>&) {}
        T* allocate(size_t count) { return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{64})); }
        void deallocate(T* pointer, size_t) { ::operator delete (pointer, std::align_val_t{64}); }
        bool operator==(const Aligned&) const { return true; }
        bool operator!=(const Aligned&) const { return false; }
    };

    ptrdiff_t mStride;
    int32_t mAlignment;
    std::vector<uint16_t, Aligned<uint16_t>> mStorage;
};

// Every width and alignment of one rule, with fresh pixels and parameters each time; false after
// the first difference, which it reports.
template <class Rule>
bool WalksAgree(Random& random) {
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
            const Colours colours = random.DrawColours();
            const Rule rule = MakeRule(Tag<Rule>{}, colours, random);
            // Room for reading past the rows, up to a vector of 8, and as much between them.
            const int32_t room = static_cast<int32_t>(random.Below(9));
            const ptrdiff_t stride = width + 8 + random.Below(40);
            const Pixels source(random, colours, (alignment * 7 + 3) % kAlignments, stride, width, room);
            const Pixels mask(random, colours, (alignment * 13 + 5) % kAlignments, stride + 1, width, room);
            Pixels vector(random, colours, alignment, stride + 2, width, room);
            // Some destinations start as the source, which the constant blend leaves alone.
            if (random.Below(4) == 0)
                for (int32_t y = 0; y < kRows; ++y)
                    std::memcpy(vector.Block().Row(y), source.ConstBlock().Row(y), width * sizeof(uint16_t));
            Pixels scalar(vector);
            KXBlendBlock(source.ConstBlock(), mask.ConstBlock(), scalar.Block(), width, kRows, rule);
            KXVectorBlendBlock(source.ConstBlock(), mask.ConstBlock(), vector.Block(), width, kRows, rule, room);
            if (!(vector == scalar)) {
                ADD_FAILURE() << __PRETTY_FUNCTION__ << ": width " << width << ", alignment " << alignment << ", room "
                              << room;
                return false;
            }
        }
    }
    // A destination that overlaps the source or the mask reads what the walk wrote before.
    for (const int shift : {-17, -9, -3, -1, 0, 1, 3, 9, 17}) {
        const Colours colours = random.DrawColours();
        const Rule rule = MakeRule(Tag<Rule>{}, colours, random);
        Pixels vector(random, colours, 20, 60, 60);
        Pixels scalar(vector);
        const auto walk = [&](Pixels& pixels, auto run) {
            const KXPixelBlock<const uint16_t> moved{pixels.First() + shift, 60};
            run(moved, moved, KXPixelBlock<uint16_t>{pixels.First(), 60}, 40, kRows - 1, rule);
        };
        walk(scalar, [](auto... arguments) { KXBlendBlock(arguments...); });
        walk(vector, [](auto... arguments) { KXVectorBlendBlock(arguments...); });
        if (!(vector == scalar)) {
            ADD_FAILURE() << __PRETTY_FUNCTION__ << ": overlap shifted by " << shift;
            return false;
        }
    }
    return true;
}

template <class... Rules>
void EveryRuleAgrees(KXRuleList<Rules...>, Random& random) {
    (WalksAgree<Rules>(random), ...);
}

void LinesAgree(Random& random) {
    for (int index = 0; index < 6; ++index) {
        const bool bDouble = index % 3 == 0;
        for (uint32_t count = 0; count <= kWidest; ++count) {
            for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
                const Colours colours = random.DrawColours();
                const ptrdiff_t stride = 2 * kWidest + 3 + random.Below(9);
                // Any colour and weight; weights above 256 wrap as the scalar kernels' do.
                const uint32_t colour = random.Any() | uint32_t{random.Any()} << 16;
                const uint32_t weight = random.Below(2) ? random.Weight() : random.Any() | uint32_t{random.Any()} << 16;
                // The doubled kernel also on one row (a pitch of 0) and with an odd pitch.
                const uint32_t pitch = !bDouble               ? 0
                                       : random.Below(4) == 0 ? 0
                                                              : static_cast<uint32_t>(2 * stride + random.Below(2));
                // The source ends at the last pixel the kernel reads: the halving one skips the odd
                // pixel after it, which may lie past the end of a row.
                const uint32_t read = index % 3 == 2 ? (count / 2 == 0 ? 0 : 2 * (count / 2) - 1) : count;
                const Pixels source(random, colours, (alignment * 5 + 1) % kAlignments, 0, static_cast<int32_t>(read));
                Pixels vector(random, colours, alignment, stride, static_cast<int32_t>(2 * count));
                Pixels scalar(vector);
                kHorizontalLineKernels[index](source.ConstBlock().pixels, scalar.First(), pitch, count, colour, weight);
                KXVectorHorizontalLine(index, source.ConstBlock().pixels, vector.First(), pitch, count, colour, weight);
                if (!(vector == scalar)) {
                    ADD_FAILURE() << "line kernel " << index << ": count " << count << ", alignment " << alignment;
                    return;
                }
            }
        }
    }
    // A line that writes over its own source.
    for (int index = 0; index < 6; ++index) {
        for (const int shift : {-5, -1, 0, 1, 7}) {
            const Colours colours = random.DrawColours();
            Pixels vector(random, colours, 20, 200, 120);
            Pixels scalar(vector);
            const uint32_t pitch = index % 3 == 0 ? 400 : 0;
            kHorizontalLineKernels[index](scalar.First() + shift, scalar.First(), pitch, 41, 0x123456, 100);
            KXVectorHorizontalLine(index, vector.First() + shift, vector.First(), pitch, 41, 0x123456, 100);
            EXPECT_TRUE(vector == scalar) << "line kernel " << index << " over its source shifted by " << shift;
        }
    }
}

// The scaled copies' spread of source rows, keyed and not, against KXMappedCopy over random
// column maps that magnify, shrink or do both, and row maps that repeat rows.
template <class Key>
bool MappedCopiesAgree(Random& random) {
    std::vector<uint8_t> plan;
    std::vector<uint16_t> scratch;
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
            const uint32_t steps = random.Below(3);
            std::vector<int32_t> columns(static_cast<size_t>(width));
            int32_t column = static_cast<int32_t>(random.Below(5));
            for (int32_t& taken : columns) {
                taken = column;
                column += static_cast<int32_t>(steps == 0   ? random.Below(2)
                                               : steps == 1 ? 1 + random.Below(3)
                                                            : random.Below(4));
            }
            int32_t rows[kRows];
            for (int32_t y = 0, row = 0; y < kRows; ++y)
                rows[y] = row = std::min<int32_t>(kRows - 1, row + static_cast<int32_t>(random.Below(2)));
            const Colours colours = random.DrawColours();
            const Key key = MakeKey(Tag<Key>{}, colours);
            // The source rows end at the last column read.
            const int32_t sourceWidth = columns.back() + 1;
            const Pixels source(random, colours, (alignment * 3 + 2) % kAlignments, sourceWidth, sourceWidth);
            Pixels vector(random, colours, alignment, width + static_cast<ptrdiff_t>(random.Below(9)), width);
            Pixels scalar(vector);
            KXMappedCopy(source.ConstBlock(), scalar.Block(), KXColumnMap{columns.data()}, width, rows, kRows, key);
            KXVectorMappedCopy(source.ConstBlock(), vector.Block(), columns.data(), width, rows, kRows, key, plan,
                               scratch);
            if (!(vector == scalar)) {
                ADD_FAILURE() << __PRETTY_FUNCTION__ << ": width " << width << ", alignment " << alignment;
                return false;
            }
        }
    }
    return true;
}

// The halved copy, keyed and not, against KXMappedCopy over every second column: each row read
// ends at the last column taken, so the even pixels' vectors must not read the odd one after it.
template <class Key>
bool HalvedCopiesAgree(Random& random) {
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
            const int32_t first = static_cast<int32_t>(random.Below(5));
            const int32_t rows[kRows] = {0, 1 + static_cast<int32_t>(random.Below(2)), kRows - 1};
            const Colours colours = random.DrawColours();
            const Key key = MakeKey(Tag<Key>{}, colours);
            const int32_t sourceWidth = first + 2 * (width - 1) + 1;
            const Pixels source(random, colours, (alignment * 3 + 2) % kAlignments, sourceWidth, sourceWidth);
            Pixels vector(random, colours, alignment, width + static_cast<ptrdiff_t>(random.Below(9)), width);
            Pixels scalar(vector);
            KXMappedCopy(source.ConstBlock(), scalar.Block(), KXColumnHalf{first}, width, rows, kRows, key);
            KXVectorHalvedCopy(source.ConstBlock(), vector.Block(), first, width, rows, kRows, key);
            if (!(vector == scalar)) {
                ADD_FAILURE() << __PRETTY_FUNCTION__ << ": width " << width << ", alignment " << alignment;
                return false;
            }
        }
    }
    return true;
}

// The doubled row against KXMappedCopy's doubled columns, the source ending at the last pixel taken.
bool DoubledRowsAgree(Random& random) {
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
            const Colours colours = random.DrawColours();
            const int32_t sourceWidth = (width - 1) / 2 + 1;
            const Pixels source(random, colours, (alignment * 5 + 1) % kAlignments, sourceWidth, sourceWidth);
            Pixels vector(random, colours, alignment, width, width);
            Pixels scalar(vector);
            const int32_t rows[kRows] = {0, 1, 2};
            KXMappedCopy(source.ConstBlock(), scalar.Block(), KXColumnDouble{0, 0}, width, rows, kRows, KXKeyNone{});
            for (int32_t y = 0; y < kRows; ++y)
                KXDoubleRow(source.ConstBlock().Row(y), width, vector.Block().Row(y));
            if (!(vector == scalar)) {
                ADD_FAILURE() << "doubled row: width " << width << ", alignment " << alignment;
                return false;
            }
        }
    }
    return true;
}

// One source row doubled onto several destination rows at once against KXMappedCopy's doubled
// columns on each, the rows after the last one named left alone.
bool DoubledRowsOntoAgree(Random& random) {
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
            const Colours colours = random.DrawColours();
            const int32_t sourceWidth = (width - 1) / 2 + 1;
            const Pixels source(random, colours, (alignment * 5 + 1) % kAlignments, sourceWidth, sourceWidth);
            Pixels vector(random, colours, alignment, width + static_cast<ptrdiff_t>(random.Below(9)), width);
            Pixels scalar(vector);
            const int32_t count = 1 + static_cast<int32_t>(random.Below(kRows));
            const int32_t rows[kRows] = {0, 0, 0};
            KXMappedCopy(source.ConstBlock(), scalar.Block(), KXColumnDouble{0, 0}, width, rows, count, KXKeyNone{});
            uint16_t* const onto[kRows] = {vector.Block().Row(0), vector.Block().Row(1), vector.Block().Row(2)};
            KXDoubleRowOnto(source.ConstBlock().Row(0), width, onto, count);
            if (!(vector == scalar)) {
                ADD_FAILURE() << "doubled rows: width " << width << ", alignment " << alignment << ", rows " << count;
                return false;
            }
        }
    }
    return true;
}

// The stretch walk at ratios 2 and 1/2 of one rule, its rows on the vector unit, against the
// stretch walk itself: boxes of odd and even sizes cut by every edge of the three surfaces, the
// source box's own columns and rows, weights beyond 256 (which the vector rows leave to the rule);
// false after the first difference, which it reports.
template <class Rule>
bool StretchWalksAgree(Random& random) {
    for (int round = 0; round < 400; ++round) {
        const Colours colours = random.DrawColours();
        Rule rule = MakeRule(Tag<Rule>{}, colours, random);
        if constexpr (std::is_same_v<Rule, KXKeyingStretchRule<KXPixel555>> ||
                      std::is_same_v<Rule, KXKeyingStretchRule<KXPixel565>>)
            if (random.Below(8) == 0) rule.a = 257 + random.Below(100);
        const bool bDouble = random.Below(2) == 0;
        const auto surface = [&](int32_t width, int32_t height, ptrdiff_t stride) {
            std::vector<uint16_t> pixels(static_cast<size_t>(stride * (height - 1) + width));
            for (uint16_t& pixel : pixels) pixel = random.Pixel(colours);
            return pixels;
        };
        const int32_t sourceWidth = 8 + static_cast<int32_t>(random.Below(40));
        const int32_t sourceHeight = 4 + static_cast<int32_t>(random.Below(12));
        const ptrdiff_t sourceStride = sourceWidth + random.Below(5);
        const int32_t width = 24 + static_cast<int32_t>(random.Below(90));
        const int32_t height = 6 + static_cast<int32_t>(random.Below(20));
        const ptrdiff_t stride = width + random.Below(5);
        std::vector<uint16_t> source = surface(sourceWidth, sourceHeight, sourceStride);
        std::vector<uint16_t> mask = surface(sourceWidth, sourceHeight, sourceStride);
        std::vector<uint16_t> scalar = surface(width, height, stride), vector = scalar;
        const auto offset = [&](int32_t size) { return static_cast<int64_t>(random.Below(size + 16)) - 10; };
        KXSurfaceWindow from{source.data(), sourceStride, sourceWidth, sourceHeight, offset(sourceWidth),
                             offset(sourceHeight)};
        KXSurfaceWindow alpha{mask.data(), sourceStride, sourceWidth, sourceHeight, from.x, from.y};
        // The box's size on the destination, and the source box's columns and rows.
        const uint32_t boxWidth = 1 + random.Below(bDouble ? 2 * sourceWidth + 8 : width + 4);
        const uint32_t boxHeight = 1 + random.Below(bDouble ? 2 * sourceHeight + 4 : height + 4);
        from.columns = alpha.columns = bDouble ? (boxWidth + 1) / 2 : 2 * boxWidth - random.Below(2);
        from.rows = alpha.rows = bDouble ? (boxHeight + 1) / 2 : 2 * boxHeight - random.Below(2);
        const float ratio = bDouble ? 2.0f : 0.5f;
        const auto onto = [&](std::vector<uint16_t>& pixels) {
            return KXSurfaceWindow{pixels.data(), stride, width, height, offset(width), offset(height)};
        };
        KXSurfaceWindow toScalar = onto(scalar), toVector = toScalar;
        toVector.pixels = vector.data();
        KXStretchWalk(from, alpha, toScalar, boxWidth, boxHeight, ratio, ratio, rule);
        KXVectorStretchWalk(from, alpha, toVector, boxWidth, boxHeight, ratio, ratio, rule);
        if (scalar != vector) {
            ADD_FAILURE() << __PRETTY_FUNCTION__ << ": round " << round << (bDouble ? ", doubled " : ", halved ")
                          << boxWidth << " x " << boxHeight << " onto (" << toScalar.x << ", " << toScalar.y
                          << ") from (" << from.x << ", " << from.y << ")";
            return false;
        }
    }
    return true;
}

template <class... Rules>
void EveryStretchRuleAgrees(KXRuleList<Rules...>, Random& random) {
    (StretchWalksAgree<Rules>(random), ...);
}

// The doubled copy, keyed and not, against KXMappedCopy over the doubled columns, starting on the
// first or the second pixel of a pair, with repeated rows: each row read ends at the last column
// taken, and the destination rows at the last pixel written.
template <class Key>
bool DoubledCopiesAgree(Random& random) {
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
            const KXColumnDouble columns{static_cast<int32_t>(random.Below(5)), static_cast<int32_t>(random.Below(2))};
            int32_t rows[kRows];
            for (int32_t y = 0, row = 0; y < kRows; ++y)
                rows[y] = row = std::min<int32_t>(kRows - 1, row + static_cast<int32_t>(random.Below(2)));
            const Colours colours = random.DrawColours();
            const Key key = MakeKey(Tag<Key>{}, colours);
            const int32_t sourceWidth = columns[width - 1] + 1;
            const Pixels source(random, colours, (alignment * 3 + 2) % kAlignments, sourceWidth, sourceWidth);
            Pixels vector(random, colours, alignment, width + static_cast<ptrdiff_t>(random.Below(9)), width);
            Pixels scalar(vector);
            KXMappedCopy(source.ConstBlock(), scalar.Block(), columns, width, rows, kRows, key);
            KXVectorDoubledCopy(source.ConstBlock(), vector.Block(), columns, width, rows, kRows, key);
            if (!(vector == scalar)) {
                ADD_FAILURE() << __PRETTY_FUNCTION__ << ": width " << width << ", alignment " << alignment
                              << ", phase " << columns.phase;
                return false;
            }
        }
    }
    return true;
}

// Pixels in a mapping of their own whose last one ends a page that may not be read or written: a
// vector that reaches past them stops the test program there and then, even where it would write
// back the bytes it read.
class GuardedPixels {
public:
    explicit GuardedPixels(size_t count) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        mBytes = (count * sizeof(uint16_t) + page - 1) / page * page + page;
        void* mapped = mmap(nullptr, mBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) std::abort();
        mpBase = static_cast<char*>(mapped);
        if (mprotect(mpBase + mBytes - page, page, PROT_NONE) != 0) std::abort();
        mpFirst = reinterpret_cast<uint16_t*>(mpBase + mBytes - page) - count;
        mCount = count;
    }
    ~GuardedPixels() { munmap(mpBase, mBytes); }
    GuardedPixels(const GuardedPixels&) = delete;
    GuardedPixels& operator=(const GuardedPixels&) = delete;

    uint16_t* begin() { return mpFirst; }
    uint16_t* end() { return mpFirst + mCount; }
    std::vector<uint16_t> Copy() const { return std::vector<uint16_t>(mpFirst, mpFirst + mCount); }

private:
    char* mpBase = nullptr;
    size_t mBytes = 0;
    uint16_t* mpFirst = nullptr;
    size_t mCount = 0;
};

// The keyed doubled copy with the key in each place of a source row in turn, and with every pixel
// of the row but one the key, so that every lane of every vector (the last one that overlaps the
// vector before it included) both draws and skips; from either pixel of a pair, the row's end odd
// or even, each source row drawn twice, three times or once (the copy cut at its top or bottom).
// The source and the destination end on their last pixel, right before a page that may not be
// touched, and the gap between the destination's rows is compared too.
bool DoubledKeyedCopiesDrawAndSkipEveryLane(Random& random) {
    constexpr uint16_t kKey = 0x07C0;
    static const int32_t kRowLists[][kRows] = {{0, 0, 1}, {0, 1, 1}, {0, 0, 0}, {0, 1, 2}};
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (const int32_t phase : {0, 1}) {
            const KXColumnDouble columns{static_cast<int32_t>(random.Below(3)), phase};
            const int32_t sourceWidth = columns[width - 1] + 1;
            const ptrdiff_t stride = width + static_cast<ptrdiff_t>(random.Below(5));
            const size_t written = static_cast<size_t>((kRows - 1) * stride + width);
            GuardedPixels source(static_cast<size_t>(sourceWidth) * kRows), scalar(written), vector(written);
            for (int32_t place = columns.first; place < sourceWidth; ++place) {
                for (const bool bLoneKey : {true, false}) {
                    for (uint16_t* pixel = source.begin(); pixel != source.end(); ++pixel) {
                        const bool bAt = (pixel - source.begin()) % sourceWidth == place;
                        *pixel = bAt == bLoneKey ? kKey : static_cast<uint16_t>(random.Any() & 0xF7FF);
                    }
                    for (const auto& rows : kRowLists) {
                        for (uint16_t* pixel = scalar.begin(); pixel != scalar.end(); ++pixel) *pixel = random.Any();
                        std::copy(scalar.begin(), scalar.end(), vector.begin());
                        const KXPixelBlock<const uint16_t> from{source.begin(), sourceWidth};
                        KXMappedCopy(from, KXPixelBlock<uint16_t>{scalar.begin(), stride}, columns, width, rows, kRows,
                                     KXKeyColor{kKey});
                        KXVectorDoubledCopy(from, KXPixelBlock<uint16_t>{vector.begin(), stride}, columns, width,
                                            rows, kRows, KXKeyColor{kKey});
                        if (vector.Copy() != scalar.Copy()) {
                            ADD_FAILURE() << "keyed doubled copy: width " << width << ", phase " << phase
                                          << ", first column " << columns.first << ", "
                                          << (bLoneKey ? "the key alone at " : "the key everywhere but at ")
                                          << place << ", rows " << rows[0] << rows[1] << rows[2];
                            return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

// The halved and doubled copies over rows that follow their axis's rule (every second source row;
// each source row twice, from either pixel of a pair) against the same copies over the same rows
// listed, the scalar KXMappedCopy being the reference for both.
template <class Key>
bool RuledRowsAgree(Random& random) {
    for (int32_t width = 1; width <= kWidest; ++width) {
        for (int32_t alignment = 0; alignment < kAlignments; ++alignment) {
            const Colours colours = random.DrawColours();
            const Key key = MakeKey(Tag<Key>{}, colours);
            const bool bDouble = random.Below(2) == 0;
            const int32_t first = static_cast<int32_t>(random.Below(2));
            const KXColumnDouble doubled{first, static_cast<int32_t>(random.Below(2))};
            const KXColumnDouble columns{static_cast<int32_t>(random.Below(5)), static_cast<int32_t>(random.Below(2))};
            const int32_t halvedFirst = static_cast<int32_t>(random.Below(5));
            // The source holds three rows: a halved copy takes rows 0 and 2, or row 1 alone.
            const int32_t height = bDouble ? kRows : 1 + static_cast<int32_t>(first == 0);
            int32_t rows[kRows];
            for (int32_t y = 0; y < height; ++y) rows[y] = bDouble ? doubled[y] : KXColumnHalf{first}[y];
            const int32_t sourceWidth = bDouble ? columns[width - 1] + 1 : halvedFirst + 2 * (width - 1) + 1;
            const Pixels source(random, colours, (alignment * 3 + 2) % kAlignments, sourceWidth, sourceWidth);
            Pixels listed(random, colours, alignment, width + static_cast<ptrdiff_t>(random.Below(9)), width);
            Pixels ruled(listed), scalar(listed);
            if (bDouble) {
                KXMappedCopy(source.ConstBlock(), scalar.Block(), columns, width, doubled, height, key);
                KXVectorDoubledCopy(source.ConstBlock(), listed.Block(), columns, width, rows, height, key);
                KXVectorDoubledCopy(source.ConstBlock(), ruled.Block(), columns, width, doubled, height, key);
            } else {
                const KXColumnHalf halved{first};
                KXMappedCopy(source.ConstBlock(), scalar.Block(), KXColumnHalf{halvedFirst}, width, halved, height, key);
                KXVectorHalvedCopy(source.ConstBlock(), listed.Block(), halvedFirst, width, rows, height, key);
                KXVectorHalvedCopy(source.ConstBlock(), ruled.Block(), halvedFirst, width, halved, height, key);
            }
            if (!(ruled == scalar) || !(listed == scalar)) {
                ADD_FAILURE() << __PRETTY_FUNCTION__ << (bDouble ? ": doubled" : ": halved") << ", width " << width
                              << ", alignment " << alignment << ", first row " << first;
                return false;
            }
        }
    }
    return true;
}

// The vector units the walks are built for that this processor has, best first, then none.
std::vector<int64_t> UnitsHere() {
    std::vector<int64_t> units;
    for (const int64_t unit : {HWY_AVX3, HWY_AVX2, HWY_SSE4})
        if (hwy::SupportedTargets() & unit) units.push_back(unit);
    units.push_back(HWY_SCALAR);
    return units;
}

TEST(KXVectorBlendTest, EveryUnitWritesTheScalarRulesBytes) {
    for (const int64_t unit : UnitsHere()) {
        SCOPED_TRACE(hwy::TargetName(unit));
        hwy::SetSupportedTargetsForTest(unit);
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
        ASSERT_EQ(std::string(KXVectorBlendTarget()), hwy::TargetName(unit));
        Random random(static_cast<uint32_t>(unit >> 8));
        EveryRuleAgrees(KXVectorRules{}, random);
        LinesAgree(random);
        MappedCopiesAgree<KXKeyNone>(random);
        MappedCopiesAgree<KXKeyColor>(random);
        HalvedCopiesAgree<KXKeyNone>(random);
        HalvedCopiesAgree<KXKeyColor>(random);
        DoubledRowsAgree(random);
        DoubledRowsOntoAgree(random);
        DoubledCopiesAgree<KXKeyNone>(random);
        DoubledCopiesAgree<KXKeyColor>(random);
        DoubledKeyedCopiesDrawAndSkipEveryLane(random);
        RuledRowsAgree<KXKeyNone>(random);
        RuledRowsAgree<KXKeyColor>(random);
        EveryStretchRuleAgrees(KXStretchRules{}, random);
    }
    hwy::SetSupportedTargetsForTest(0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

// Without a vector unit the walks fall back to the scalar rules: the same blit gives the same
// bytes whichever unit draws it.
class KXVectorBlendDrawTest : public DrawManagerFixture {
protected:
    // Every blending blit the vector walks serve, over a screen of random pixels; the screen's bytes.
    std::vector<uint16_t> DrawEveryBlend(uint16_t mode) {
        mpManager.reset();
        Open(mode, 96, 40);
        Random random(mode);
        const Colours colours{0x001F, 0x001F, mode == 15 ? uint16_t{0x03E0} : uint16_t{0x07C0}};
        const auto pixels = [&](size_t count) {
            std::vector<uint16_t> drawn(count);
            for (uint16_t& pixel : drawn) pixel = random.Pixel(colours);
            return drawn;
        };
        const uint32_t source = Surface(96, 40, pixels(96 * 40)), mask = Surface(96, 40, pixels(96 * 40));
        mpManager->SetColorKeyingForSurface(source, colours.key);
        Write(0, pixels(96 * 40));
        KXGeoBoundingBox2D box(3, 2, 90, 37);
        for (const uint32_t flags : {0x101u, 0x201u, 0x401u, 0x1401u, 0x2401u})
            mpManager->BlitAlpha(source, &box, 0, &box, mask, flags);
        mpManager->BlitAlphaConstant(source, &box, 0, &box, 30, 1);
        mpManager->BlitAlphaKeying(source, &box, 0, &box, colours.keyColor, 65, 1);
        mpManager->BlitColoredAlphaKeying(source, &box, 0, &box, colours.keyColor, 40, 0x7A13, 0);
        mpManager->Blit(source, &box, 0, &box, KXDrawManager::kBlitKeyed);
        // Halved, plain and keyed, the second one cut by the screen's bottom edge.
        KXGeoBoundingBox2D twice(3, 2, 89, 36), half(1, 1, 44, 18), cut(50, 30, 93, 47);
        mpManager->Blit(mask, &twice, 0, &half, 0);
        mpManager->Blit(source, &twice, 0, &cut, KXDrawManager::kBlitKeyed);
        return Read(0);
    }
};

TEST_F(KXVectorBlendDrawTest, AMachineWithoutTheVectorUnitDrawsTheSameBytes) {
    for (const uint16_t mode : {15, 16}) {
        const std::string unit = KXVectorBlendTarget();
        const std::vector<uint16_t> vector = DrawEveryBlend(mode);
        hwy::SetSupportedTargetsForTest(HWY_SCALAR);
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
        EXPECT_STREQ(KXVectorBlendTarget(), "SCALAR");
        EXPECT_EQ(DrawEveryBlend(mode), vector) << "mode " << mode << ", against " << unit;
        hwy::SetSupportedTargetsForTest(0);
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
        EXPECT_EQ(KXVectorBlendTarget(), unit);
    }
}

// The keyed same-size copy is the draw manager's own; it leaves out what SDL's blitter leaves out,
// in both formats, 5-5-5 pixels with the unused top bit included.
TEST_F(KXVectorBlendDrawTest, KeyedCopiesDrawWhatSDLDraws) {
    for (const uint16_t mode : {15, 16}) {
        mpManager.reset();
        Open(mode, 80, 60);
        Random random(mode + 100u);
        for (int round = 0; round < 60; ++round) {
            const Colours colours = random.DrawColours();
            const auto pixels = [&](size_t count) {
                std::vector<uint16_t> drawn(count);
                for (uint16_t& pixel : drawn) pixel = random.Pixel(colours);
                return drawn;
            };
            const uint32_t source = Surface(70, 50, pixels(70 * 50));
            mpManager->SetColorKeyingForSurface(source, colours.key);
            const std::vector<uint16_t> background = pixels(80 * 60);
            const uint32_t drawn = Surface(80, 60, background), reference = Surface(80, 60, background);

            const int x = static_cast<int>(random.Below(70)), y = static_cast<int>(random.Below(50));
            const int width = 1 + static_cast<int>(random.Below(70 - x)),
                      height = 1 + static_cast<int>(random.Below(50 - y));
            const int dx = static_cast<int>(random.Below(80 - width + 1)),
                      dy = static_cast<int>(random.Below(60 - height + 1));
            KXGeoBoundingBox2D from(x, y, x + width, y + height), to(dx, dy, dx + width, dy + height);
            ASSERT_TRUE(mpManager->Blit(source, &from, drawn, &to, KXDrawManager::kBlitKeyed));
            SDL_Rect sdlFrom{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                             static_cast<Uint16>(height)};
            SDL_Rect sdlTo{static_cast<Sint16>(dx), static_cast<Sint16>(dy), 0, 0};
            SDL_UpperBlit(mpManager->GetSurface(source), &sdlFrom, mpManager->GetSurface(reference), &sdlTo);
            ASSERT_EQ(Read(drawn), Read(reference)) << "mode " << mode << ", round " << round;
            mpManager->DeleteSurface(source);
            mpManager->DeleteSurface(drawn);
            mpManager->DeleteSurface(reference);
        }
    }
}

}  // namespace
