// The vector forms of the blending rules, compiled once per vector unit (Highway's foreach_target
// includes this file again for each) and chosen at run time. Every form works the scalar rule's
// own arithmetic on 16-bit lanes: with weights of at most 256 no product or sum leaves its lane
// where the rule keeps its bits, and a walk whose weights lie outside that range runs the scalar
// rule. The rows run a full vector at a time, then 8 pixels at a time, then pixel by pixel
// through the scalar rule, or by one 8-pixel vector that ends the row or, where the surfaces leave
// room past the row, starts it. Doubled rows take pairs of destination pixels as 32-bit lanes (a
// pixel widened and shifted into both halves is its pair); halved rows the even pixels of two
// vectors.
//
// The units: SSE4, AVX2 and AVX-512; a processor with none of them runs the scalar rules, from
// the baseline table (SCALAR, or EMU128 where the compiler builds it). Each unit compiles this
// file once more, so it holds the rule forms and nothing else.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#endif

#include "zozorev/render/KXVectorBlend.h"

#include <array>
#include <cstring>
#include <type_traits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "zozorev/render/KXVectorBlend.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "zozorev/render/KXVectorStores-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kxvector {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using kxstores::HWY_NAMESPACE::kMaskedStores;
using kxstores::HWY_NAMESPACE::StoreExcept;
// A lambda of a kernel's inner loop, which the compiler would otherwise call.
#define KX_ALWAYS_INLINE __attribute__((always_inline))
using kxstores::HWY_NAMESPACE::StoreFirst;
using kxstores::HWY_NAMESPACE::StoreWhere;

using Walk = void (*)(const void* rule, const KXBlendBlocks& blocks);

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
// Without a vector unit, the scalar rules.
template <class Rule>
void BlendWalk(const void* rule, const KXBlendBlocks& blocks) {
    KXBlendBlock(blocks.source, blocks.mask, blocks.destination, blocks.width, blocks.height,
                 *static_cast<const Rule*>(rule));
}

template <class Format, int Percent>
void Line(const uint16_t* source, uint16_t* destination, uint32_t pitch, uint32_t count, uint32_t colour,
          uint32_t weight) {
    KXAlphaConstantHorizontalLine<Format, Percent>(source, destination, pitch, count, colour, weight);
}

void Spread(const uint16_t* from, const int32_t* columns, int32_t width, const uint8_t*, uint16_t* to) {
    for (int32_t x = 0; x < width; ++x) to[x] = from[columns[x]];
}

void Halve(const uint16_t* from, int32_t width, uint16_t* to) {
    for (int32_t x = 0; x < width; ++x) to[x] = from[2 * x];
}

void Double(const uint16_t* from, int32_t width, uint16_t* to) {
    for (int32_t x = 0; x < width; ++x) to[x] = from[x / 2];
}

template <class Rows>
void DoubleKeyedRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, KXColumnDouble columns,
                     int32_t width, Rows rows, int32_t height, uint16_t key) {
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* from = source.Row(rows[y]);
        uint16_t* to = destination.Row(y);
        for (int32_t x = 0; x < width; ++x)
            if (from[columns[x]] != key) to[x] = from[columns[x]];
    }
}

template <class Rule>
void DoubleRowWalk(const Rule rule, const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count,
                   bool bLastAlone) {
    KXDoubleRowOf(rule, from, alpha, to, count, bLastAlone);
}

template <class Rule>
void HalveRowWalk(const Rule rule, const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count) {
    KXHalveRowOf(rule, from, alpha, to, count);
}
#else
// Each block of 8 destination pixels whose source pixels lie within 8 of its first one takes them
// with one byte shuffle of the 8 source pixels from there; the other blocks pixel by pixel.
void Spread(const uint16_t* from, const int32_t* columns, int32_t width, const uint8_t* plan, uint16_t* to) {
    const hn::Full128<uint8_t> bytes;
    const hn::Full128<uint16_t> d;
    int32_t x = 0;
    for (; x + 8 <= width; x += 8, plan += 16) {
        if (plan[0] == 0) {
            const auto window = hn::BitCast(bytes, hn::LoadU(d, from + columns[x]));
            hn::StoreU(hn::BitCast(d, hn::TableLookupBytes(window, hn::LoadU(bytes, plan))), d, to + x);
        } else {
            for (int32_t k = x; k < x + 8; ++k) to[k] = from[columns[k]];
        }
    }
    for (; x < width; ++x) to[x] = from[columns[x]];
}

// Destination pixels [x, x + lanes) take the even pixels of the two source vectors from 2x on.
// Neither vector may read past the last pixel taken, from[2 * (width - 1)]: a block runs only
// while at least one destination pixel follows it.
template <class D>
int32_t HalveBlocks(D d, const uint16_t* from, int32_t x, int32_t width, uint16_t* to) {
    const int32_t lanes = static_cast<int32_t>(hn::Lanes(d));
    for (; x + lanes < width; x += lanes) {
        const auto low = hn::LoadU(d, from + 2 * x);
        const auto high = hn::LoadU(d, from + 2 * x + lanes);
        hn::StoreU(hn::ConcatEven(d, high, low), d, to + x);
    }
    return x;
}

void Halve(const uint16_t* from, int32_t width, uint16_t* to) {
    int32_t x = HalveBlocks(hn::ScalableTag<uint16_t>(), from, 0, width, to);
    x = HalveBlocks(hn::Full128<uint16_t>(), from, x, width, to);
    for (; x < width; ++x) to[x] = from[2 * x];
}

// Each pixel twice: a vector of 32-bit lanes, each the pixel in both halves, is the pixels of the
// row that take it, in order.
template <class D32>
HWY_INLINE hn::VFromD<D32> Twice(D32 d32, hn::VFromD<hn::Rebind<uint16_t, D32> > pixels) {
    const auto wide = hn::PromoteTo(d32, pixels);
    return hn::Or(wide, hn::ShiftLeft<16>(wide));
}

// Whether a vector of 16-bit lanes doubles into two by interleaving it with itself (128- and
// 256-bit vectors; AVX-512's, which would take more moves across its blocks, widens its lanes).
template <class D16>
constexpr bool kInterleavesTwice = hn::MaxLanes(D16()) == 8 || hn::MaxLanes(D16()) == 16;

// The pixels of `pixels` each twice, in order: the first half's into `first`, the second half's
// into `second`. A 256-bit vector interleaves within its two 128-bit blocks, whose halves are then
// put in order.
template <class D16, class V = hn::VFromD<D16> >
HWY_INLINE void TwiceInTwo(D16 d16, V pixels, V& first, V& second) {
    const V low = hn::InterleaveLower(d16, pixels, pixels), high = hn::InterleaveUpper(d16, pixels, pixels);
    if constexpr (hn::MaxLanes(D16()) == 8) {
        first = low;
        second = high;
    } else {
        first = hn::ConcatLowerLower(d16, high, low);
        second = hn::ConcatUpperUpper(d16, high, low);
    }
}

// Destination pixels [x, x + 2 lanes) take the source pixels from x / 2 twice each.
template <class D32>
int32_t DoubleBlocks(D32 d32, const uint16_t* from, int32_t x, int32_t width, uint16_t* to) {
    const hn::Rebind<uint16_t, D32> d;
    const hn::Repartition<uint16_t, D32> dPairs;
    const int32_t pairs = static_cast<int32_t>(hn::Lanes(d32));
    for (; x + 2 * pairs <= width; x += 2 * pairs)
        hn::StoreU(hn::BitCast(dPairs, Twice(d32, hn::LoadU(d, from + x / 2))), dPairs, to + x);
    return x;
}

void Double(const uint16_t* from, int32_t width, uint16_t* to) {
    int32_t x = DoubleBlocks(hn::ScalableTag<uint32_t>(), from, 0, width, to);
    x = DoubleBlocks(hn::Full128<uint32_t>(), from, x, width, to);
    for (; x < width; ++x) to[x] = from[x / 2];
}

// Keyed: each source row doubled once for all the destination rows that take it (two, but where
// the copy is cut), its pairs and their key test made once, the pixels kept written over each row
// (StoreWhere: a masked store, or the row's vector loaded, chosen and stored whole). The whole copy
// is one loop: the key, the vector width and the row's cut are settled once per copy, not per row.
// A copy starting on the second pixel of a pair takes that one alone first; the whole pairs go a
// whole vector of source pixels at a time where it doubles into two by interleaving, then a
// vector of pairs at a time, the last vector ending on the last pair (the pairs both cover take
// the same values again); an odd last pixel alone. A pixel alone is chosen and stored, not
// branched on. The loop for two destination rows, the usual run, holds no test of their count.
template <class D32, class Rows>
void DoubleKeyedRowsOf(D32 d32, KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination,
                       KXColumnDouble columns, int32_t width, Rows rows, int32_t height, uint16_t key) {
    const hn::Rebind<uint16_t, D32> d;
    const hn::Repartition<uint16_t, D32> dPairs;
    using VPairs = hn::VFromD<decltype(dPairs)>;
    const auto keys = hn::Set(dPairs, key);
    const int32_t phase = columns.phase & 1, pairs = (width - phase) / 2, lanes = static_cast<int32_t>(hn::Lanes(d32));
    const bool bOddEnd = ((width - phase) & 1) != 0, bVectors = pairs >= lanes;
    const ptrdiff_t stride = destination.stride;
    for (int32_t y = 0, run = 1; y < height; y += run) {
        for (run = 1; y + run < height && rows[y + run] == rows[y];) ++run;
        const uint16_t* from = source.Row(rows[y]) + columns.first;
        uint16_t* to = destination.Row(y);
        const auto put = [&](uint16_t* at, uint16_t pixel) {
            const bool bDrawn = pixel != key;
            for (int32_t k = 0; k < run; ++k) at[k * stride] = bDrawn ? pixel : at[k * stride];
        };
        if (phase != 0) {
            put(to, from[0]);
            ++from;
            ++to;
        }
        // The row's vectors onto `count` destination rows, each taking the pixels but the key.
        const auto vectors = [&](auto count) KX_ALWAYS_INLINE {
            const auto block = [&](int32_t i) KX_ALWAYS_INLINE {
                const auto pixels = hn::BitCast(dPairs, Twice(d32, hn::LoadU(d, from + i)));
                const auto skipped = hn::Eq(pixels, keys);
                uint16_t* at = to + 2 * i;
                for (int32_t k = 0; k < count; ++k) StoreExcept(dPairs, pixels, skipped, at + k * stride);
            };
            int32_t i = 0;
            if constexpr (kInterleavesTwice<decltype(dPairs)>) {
                for (; i + 2 * lanes <= pairs; i += 2 * lanes) {
                    VPairs first, second;
                    TwiceInTwo(dPairs, hn::LoadU(dPairs, from + i), first, second);
                    const auto skippedFirst = hn::Eq(first, keys), skippedSecond = hn::Eq(second, keys);
                    uint16_t* at = to + 2 * i;
                    for (int32_t k = 0; k < count; ++k) {
                        StoreExcept(dPairs, first, skippedFirst, at + k * stride);
                        StoreExcept(dPairs, second, skippedSecond, at + k * stride + 2 * lanes);
                    }
                }
            }
            for (; i + lanes <= pairs; i += lanes) block(i);
            if (i < pairs) block(pairs - lanes);
        };
        if (bVectors) {
            if (run == 2)
                vectors(std::integral_constant<int32_t, 2>());
            else
                vectors(run);
        } else {
            for (int32_t i = 0; i < pairs; ++i) {
                put(to + 2 * i, from[i]);
                put(to + 2 * i + 1, from[i]);
            }
        }
        if (bOddEnd) put(to + 2 * pairs, from[pairs]);
    }
}

template <class Rows>
void DoubleKeyedRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, KXColumnDouble columns,
                     int32_t width, Rows rows, int32_t height, uint16_t key) {
    const hn::ScalableTag<uint32_t> d32;
    if ((width - (columns.phase & 1)) / 2 >= static_cast<int32_t>(hn::Lanes(d32)))
        DoubleKeyedRowsOf(d32, source, destination, columns, width, rows, height, key);
    else
        DoubleKeyedRowsOf(hn::Full128<uint32_t>(), source, destination, columns, width, rows, height, key);
}

// One channel of a format: its lowest bit and its width.
template <unsigned Shift, unsigned Max>
struct Channel {
    static constexpr unsigned kShift = Shift;
    static constexpr uint16_t kMax = Max;
    static constexpr unsigned kBits = Max == 63 ? 6 : 5;
    static constexpr uint16_t kMask = Max << Shift;
    // The bits a widened value keeps (0xF8, or 0xFC for a 6-bit green).
    static constexpr uint16_t kTop = static_cast<uint16_t>(0xFF & (0xFF << (8 - kBits)));
    // How far the channel moves down from its place to its widened place (up when negative).
    static constexpr int kDown = static_cast<int>(Shift) - static_cast<int>(8 - kBits);
    // A weighted widened channel, (c8 * w) >> 8 = (c * w) >> kBits, is the high half of the
    // 16-bit product (c << p) * (w << q) for p + q = 16 - kBits: the channel where it lies (or,
    // for the lowest one, moved to the top) times the weight moved up by kWeightShift.
    static constexpr bool kMovedUp = Shift == 0;
    static constexpr int kWeightShift = kMovedUp ? 0 : 16 - static_cast<int>(kBits) - static_cast<int>(Shift);
    static_assert(kWeightShift >= 0 && kWeightShift <= 7, "a weight of 256 moved up stays within 16 bits");

    template <class D, class V = hn::VFromD<D> >
    static HWY_INLINE V Widened(D d, V pixel) {
        if constexpr (kDown > 0)
            return hn::And(hn::ShiftRight<kDown>(pixel), hn::Set(d, kTop));
        else if constexpr (kDown < 0)
            return hn::And(hn::ShiftLeft<-kDown>(pixel), hn::Set(d, kTop));
        else
            return hn::And(pixel, hn::Set(d, kTop));
    }
    // The channel ready for Weighted, without its lowest bit when coarse.
    template <bool kCoarse, class D, class V = hn::VFromD<D> >
    static HWY_INLINE V Factor(D d, V pixel) {
        constexpr uint16_t kKept = kCoarse ? static_cast<uint16_t>(kMask & ~(1u << Shift)) : kMask;
        if constexpr (kMovedUp)
            return hn::ShiftLeft<16 - kBits>(kCoarse ? hn::And(pixel, hn::Set(d, kKept)) : pixel);
        else
            return hn::And(pixel, hn::Set(d, kKept));
    }
    // A weight of 0 to 256 for Weighted.
    template <class V>
    static HWY_INLINE V Weight(V weight) {
        return hn::ShiftLeft<kWeightShift>(weight);
    }
    // (c8 * w) >> 8, from Factor and Weight.
    template <class V>
    static HWY_INLINE V Weighted(V factor, V weight) {
        return hn::MulHigh(factor, weight);
    }
    // A widened value (only its low 8 bits count) back at the channel's place.
    template <class D, class V = hn::VFromD<D> >
    static HWY_INLINE V Narrowed(D d, V value) {
        const V kept = hn::And(value, hn::Set(d, kTop));
        if constexpr (kDown > 0)
            return hn::ShiftLeft<kDown>(kept);
        else if constexpr (kDown < 0)
            return hn::ShiftRight<-kDown>(kept);
        else
            return kept;
    }
    template <class D, class V = hn::VFromD<D> >
    static HWY_INLINE V Raw(D d, V pixel) {
        return hn::And(hn::ShiftRight<Shift>(pixel), hn::Set(d, static_cast<uint16_t>(Max)));
    }
};

template <class Format>
struct Channels {
    using Red = Channel<Format::kRedShift, Format::kRedMax>;
    using Green = Channel<Format::kGreenShift, Format::kGreenMax>;
    using Blue = Channel<Format::kBlueShift, Format::kBlueMax>;
};

// A weight of 0 to 256 moved up for each channel.
template <class V>
struct Weights {
    V red, green, blue;
};

template <class Format, class V>
HWY_INLINE Weights<V> WeightsOf(V weight) {
    using C = Channels<Format>;
    return {C::Red::Weight(weight), C::Green::Weight(weight), C::Blue::Weight(weight)};
}

// KXMix on two pixels: per channel ((to8 * toWeight) >> 8) + ((from8 * fromWeight) >> 8), each
// term cut to the channel's width first under field rounding; without a source only the first
// term. A coarse pixel's green is read without its lowest bit.
template <class Format, KXRounding rounding, bool kWithSource, bool kCoarseTo = false, bool kCoarseFrom = false,
          class D, class V = hn::VFromD<D> >
HWY_INLINE V Mix(D d, V to, const Weights<V>& toWeight, V from, const Weights<V>& fromWeight) {
    using C = Channels<Format>;
    const auto channel = [&](auto of, V toFactor, V toW, V fromFactor, V fromW) {
        using Of = decltype(of);
        const auto cut = [&](V term) {
            if constexpr (rounding == KXRounding::Field)
                return hn::And(term, hn::Set(d, Of::kTop));
            else
                return term;
        };
        V sum = cut(Of::Weighted(toFactor, toW));
        if constexpr (kWithSource) sum = hn::Add(sum, cut(Of::Weighted(fromFactor, fromW)));
        return Of::Narrowed(d, sum);
    };
    const auto factors = [&](auto of, bool bFrom) {
        using Of = decltype(of);
        return bFrom ? Of::template Factor < kCoarseFrom && Of::kBits == 6 > (d, from)
                     : Of::template Factor < kCoarseTo && Of::kBits == 6 > (d, to);
    };
    const auto one = [&](auto of, V toW, V fromW) {
        return channel(of, factors(of, false), toW, kWithSource ? factors(of, true) : to, fromW);
    };
    return hn::Or(hn::Or(one(typename C::Red{}, toWeight.red, fromWeight.red),
                         one(typename C::Green{}, toWeight.green, fromWeight.green)),
                  one(typename C::Blue{}, toWeight.blue, fromWeight.blue));
}

// do_alpha: per raw channel ((channel * weight) mod 65536 + term) >> 8, at the channel's width.
// The sum may wrap its lane; only its bits from 8 up to the channel's width are kept, and those
// the wrap leaves alone.
template <class Format, class D, class V = hn::VFromD<D> >
HWY_INLINE V Shade(D d, V pixel, V weight, V redTerm, V greenTerm, V blueTerm) {
    using C = Channels<Format>;
    const auto channel = [&](auto of, V term) {
        using Of = decltype(of);
        const V value = hn::ShiftRight<8>(hn::Add(hn::Mul(Of::Raw(d, pixel), weight), term));
        return hn::ShiftLeft<Of::kShift>(hn::And(value, hn::Set(d, Of::kMax)));
    };
    return hn::Or(hn::Or(channel(typename C::Red{}, redTerm), channel(typename C::Green{}, greenTerm)),
                  channel(typename C::Blue{}, blueTerm));
}

template <class D, class Key, class V = hn::VFromD<D> >
HWY_INLINE auto KeySkips(D d, const Key& key, V source) {
    if constexpr (Key::kOpaque)
        return hn::FirstN(d, 0);
    else
        return hn::Eq(source, hn::Set(d, key.key));
}

// The vector form of each rule: built from the scalar rule, Holds() when its weights lie within
// 0 to 256, and Apply(d, source, mask, destination) gives the new destination pixels.
template <class Rule>
struct VectorRule;

template <>
struct VectorRule<KXKeyedCopyRule> {
    const KXKeyedCopyRule& rule;
    bool Holds() const { return true; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V s, V, V to) const {
        return hn::IfThenElse(Skips(d, s), to, s);
    }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Skips(D d, V s) const {
        return hn::Eq(hn::And(s, hn::Set(d, rule.colorBits)), hn::Set(d, rule.key));
    }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Repeats(D d, V) const {
        return hn::Not(hn::FirstN(d, 0));
    }
};

// A rule that only chooses whether to write its source pixel (the keyed copy) writes the pixels it
// keeps by a masked store and never reads the destination, on a unit that has masked stores of
// 16-bit lanes (kMaskedStores); any other rule, and on the other units this one too, works out the
// destination's whole vector and stores it whole.
template <class Form>
constexpr bool kStoresSource = false;
template <>
constexpr bool kStoresSource<VectorRule<KXKeyedCopyRule> > = kMaskedStores;

// The form's pixels for source s (mask m) onto `to`, on the lanes of `lanes` only; the vector lies
// within the row.
template <class D, class Form, class V = hn::VFromD<D> >
HWY_INLINE void PutMasked(D d, const Form& form, V s, V m, hn::MFromD<D> lanes, uint16_t* to) {
    if constexpr (kStoresSource<Form>) {
        hn::BlendedStore(s, hn::AndNot(form.Skips(d, s), lanes), d, to);
    } else {
        const V before = hn::LoadU(d, to);
        StoreWhere(d, form.Apply(d, s, m, before), lanes, to);
    }
}

// The form's pixels for source s (mask m) onto the first `count` pixels at `to`, which the room
// past the row lets the vector read; nothing is written past them.
template <class D, class Form, class V = hn::VFromD<D> >
HWY_INLINE void PutFirst(D d, const Form& form, V s, V m, size_t count, uint16_t* to) {
    if constexpr (kStoresSource<Form>)
        hn::BlendedStore(s, hn::AndNot(form.Skips(d, s), hn::FirstN(d, count)), d, to);
    else
        StoreFirst(d, form.Apply(d, s, m, hn::LoadU(d, to)), count, to);
}

// The form's pixels for source s (mask m) onto `to`, on every lane.
template <class D, class Form, class V = hn::VFromD<D> >
HWY_INLINE void Put(D d, const Form& form, V s, V m, uint16_t* to) {
    if constexpr (kStoresSource<Form>)
        hn::BlendedStore(s, hn::Not(form.Skips(d, s)), d, to);
    else
        hn::StoreU(form.Apply(d, s, m, hn::LoadU(d, to)), d, to);
}

template <class Format>
struct VectorRule<KXKeyingStretchRule<Format> > {
    const KXKeyingStretchRule<Format>& rule;
    bool Holds() const { return rule.a <= 256; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V s, V, V to) const {
        const Weights<V> weight = WeightsOf<Format>(hn::Set(d, static_cast<uint16_t>(rule.a)));
        const V shade = Mix<Format, KXRounding::Field, false>(d, to, weight, to, weight);
        const V kept = hn::IfThenElse(hn::Eq(s, hn::Set(d, rule.keyColor)), shade, s);
        return hn::IfThenElse(Skips(d, s), to, kept);
    }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Skips(D d, V s) const {
        return hn::Eq(s, hn::Set(d, rule.transparent));
    }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Repeats(D d, V) const {
        return hn::Not(hn::FirstN(d, 0));
    }
};

template <class Format, class Key>
struct VectorRule<KXKeyingRule<Format, Key> > {
    const KXKeyingRule<Format, Key>& rule;
    bool Holds() const { return rule.Weight() <= 256; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V s, V, V to) const {
        const V shade = Shade<Format>(
            d, to, hn::Set(d, static_cast<uint16_t>(rule.Weight())), hn::Set(d, static_cast<uint16_t>(rule.RedTerm())),
            hn::Set(d, static_cast<uint16_t>(rule.GreenTerm())), hn::Set(d, static_cast<uint16_t>(rule.BlueTerm())));
        const V kept = hn::IfThenElse(KeySkips(d, rule.Transparent(), s), to, s);
        return hn::IfThenElse(hn::Eq(s, hn::Set(d, rule.KeyColor())), shade, kept);
    }
};

template <class Format>
struct VectorRule<KXColoredKeyingRule<Format> > {
    const KXColoredKeyingRule<Format>& rule;
    bool Holds() const { return rule.Weight() <= 256; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V s, V, V to) const {
        const Weights<V> weight = WeightsOf<Format>(hn::Set(d, static_cast<uint16_t>(rule.Weight())));
        const V darkened = Mix<Format, KXRounding::Field, false>(d, to, weight, to, weight);
        const V shade = hn::Add(darkened, hn::Set(d, rule.Tint()));
        const V kept = hn::IfThenElse(hn::Eq(s, hn::Set(d, rule.TransparentValue())), to, s);
        return hn::IfThenElse(hn::Eq(s, hn::Set(d, rule.KeyColor())), shade, kept);
    }
};

// Plain rounding leaves pixels already equal to the source; field rounding blends them too.
template <class Format, KXRounding rounding, class Key>
struct VectorRule<KXConstantAlphaRule<Format, rounding, Key> > {
    const KXConstantAlphaRule<Format, rounding, Key>& rule;
    bool Holds() const { return rule.a <= 256; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V s, V, V to) const {
        const V out = Mix<Format, rounding, true>(
            d, to, WeightsOf<Format>(hn::Set(d, static_cast<uint16_t>(256 - rule.a))), s,
            WeightsOf<Format>(hn::Set(d, static_cast<uint16_t>(rule.a))));
        if constexpr (rounding == KXRounding::Plain)
            return hn::IfThenElse(hn::Or(Skips(d, s), hn::Eq(s, to)), to, out);
        else
            return hn::IfThenElse(Skips(d, s), to, out);
    }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Skips(D d, V s) const {
        return KeySkips(d, rule.key, s);
    }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Repeats(D d, V) const {
        return hn::Not(hn::FirstN(d, 0));
    }
};

template <class Format, uint32_t Flags>
struct VectorRule<KXMaskAlphaRule<Format, Flags> > {
    using Rule = KXMaskAlphaRule<Format, Flags>;
    const Rule& rule;
    bool Holds() const { return true; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V s, V m, V to) const {
        using C = Channels<Format>;
        V a = Rule::kRed ? C::Red::Widened(d, m) : Rule::kGreen ? C::Green::Widened(d, m) : C::Blue::Widened(d, m);
        if constexpr (Rule::kCoarseAlpha) a = hn::And(a, hn::Set(d, 0xF8));
        if constexpr (Rule::kDoubled) a = hn::Min(hn::Add(a, a), hn::Set(d, 255));
        const Weights<V> alpha = WeightsOf<Format>(a);
        constexpr bool kTo = Rule::kCoarseDestination, kFrom = Rule::kCoarseSource;
        V out;
        if constexpr (Rule::kNoSource)
            out = Mix<Format, Rule::kRounding, false, kTo, kFrom>(d, to, alpha, s, alpha);
        else if constexpr (Rule::kInverse)
            out = Mix<Format, Rule::kRounding, true, kTo, kFrom>(d, to, alpha, s,
                                                                 WeightsOf<Format>(hn::Sub(hn::Set(d, 256), a)));
        else
            out = Mix<Format, Rule::kRounding, true, kTo, kFrom>(d, to, WeightsOf<Format>(hn::Sub(hn::Set(d, 256), a)),
                                                                 s, alpha);
        if constexpr (Rule::kCoarseDestination)
            out = hn::And(out, hn::Set(d, static_cast<uint16_t>(~(1u << Format::kGreenShift))));
        if constexpr (Rule::kTransparent) return hn::IfThenElse(hn::Eq(s, hn::Set(d, rule.key)), to, out);
        return out;
    }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Skips(D d, V s) const {
        if constexpr (Rule::kTransparent)
            return hn::Eq(s, hn::Set(d, rule.key));
        else
            return hn::FirstN(d, 0);
    }
    // A stretched run repeats what its first pixel wrote unless that equals the key.
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE auto Repeats(D d, V out) const {
        if constexpr (Rule::kTransparent)
            return hn::Ne(out, hn::Set(d, rule.key));
        else
            return hn::Not(hn::FirstN(d, 0));
    }
};

// One row from column x on, `D` wide at a time while a whole vector fits; the mask read where the
// rule reads one.
template <bool kUsesMask, class D, class Form>
HWY_INLINE int32_t Row(D d, const Form& form, const uint16_t* from, const uint16_t* alpha, uint16_t* to, int32_t x,
                       int32_t width) {
    const int32_t lanes = static_cast<int32_t>(hn::Lanes(d));
    for (; x + lanes <= width; x += lanes) {
        const auto s = hn::LoadU(d, from + x);
        Put(d, form, s, kUsesMask ? hn::LoadU(d, alpha + x) : s, to + x);
    }
    return x;
}

template <class Rule>
void BlendWalk(const void* pRule, const KXBlendBlocks& blocks) {
    // A copy of its own, which the rows written cannot alias: the rule's values are set into
    // vectors once, not again after every store.
    const Rule rule = *static_cast<const Rule*>(pRule);
    const VectorRule<Rule> form{rule};
    if (!form.Holds()) {
        KXBlendBlock(blocks.source, blocks.mask, blocks.destination, blocks.width, blocks.height,
                     *static_cast<const Rule*>(pRule));
        return;
    }
    const hn::ScalableTag<uint16_t> d;
    const hn::CappedTag<uint16_t, 8> d8;
    const int32_t width = blocks.width;
    // The last pixels of a row, fewer than 8: from the 8 that end the row where it has 8, their
    // first lanes already drawn and left alone; else from the 8 that start there, where the room
    // past the row allows it; else one by one.
    const int32_t rest = width % 8;
    const bool bBack = width >= 8, bForth = !bBack && blocks.room >= 8 - rest;
    const auto tail = hn::Not(hn::FirstN(d8, static_cast<size_t>(8 - rest)));
    const int32_t tailStart = bBack ? width - 8 : 0;
    for (int32_t y = 0; y < blocks.height; ++y) {
        const uint16_t* from = blocks.source.Row(y);
        const uint16_t* alpha = blocks.mask.Row(y);
        uint16_t* to = blocks.destination.Row(y);
        int32_t x = Row<Rule::kUsesMask>(d, form, from, alpha, to, 0, width);
        if (hn::Lanes(d) > 8) x = Row<Rule::kUsesMask>(d8, form, from, alpha, to, x, width);
        if (x == width) continue;
        if (bBack || bForth) {
            const uint16_t* s = from + tailStart;
            const uint16_t* m = alpha + tailStart;
            uint16_t* t = to + tailStart;
            if (bBack)
                PutMasked(d8, form, hn::LoadU(d8, s), hn::LoadU(d8, m), tail, t);
            else
                PutFirst(d8, form, hn::LoadU(d8, s), hn::LoadU(d8, m), static_cast<size_t>(rest), t);
        } else {
            for (; x < width; ++x) to[x] = rule(from[x], alpha[x], to[x]);
        }
    }
}

// A row of the doubled walk, a vector of pairs at a time: the pairs' first pixels against the
// source pixels, the second ones taking the value where the rule repeats it. A row whose last pair
// is cut leaves that pair to the scalar rule.
template <class Rule, class D32>
HWY_INLINE int64_t DoubleRowBlocks(D32 d32, const VectorRule<Rule>& form, const uint16_t* from,
                                   const uint16_t* alpha, uint16_t* to, int64_t i, int64_t whole) {
    const hn::Rebind<uint16_t, D32> d;
    const hn::Repartition<uint16_t, D32> dPairs;
    const int64_t lanes = static_cast<int64_t>(hn::Lanes(d32));
    for (; i + lanes <= whole; i += lanes) {
        const auto s = hn::LoadU(d, from + i);
        const auto m = Rule::kUsesMask ? hn::LoadU(d, alpha + i) : s;
        const auto pairs = hn::BitCast(d32, hn::LoadU(dPairs, to + 2 * i));
        const auto out = form.Apply(d, s, m, hn::TruncateTo(d, pairs));
        const auto second = hn::IfThenElse(hn::AndNot(form.Skips(d, s), form.Repeats(d, out)), out,
                                           hn::TruncateTo(d, hn::ShiftRight<16>(pairs)));
        const auto joined = hn::Or(hn::PromoteTo(d32, out), hn::ShiftLeft<16>(hn::PromoteTo(d32, second)));
        hn::StoreU(hn::BitCast(dPairs, joined), dPairs, to + 2 * i);
    }
    return i;
}

template <class Rule>
void DoubleRowWalk(const Rule rule, const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count,
                   bool bLastAlone) {
    const VectorRule<Rule> form{rule};
    int64_t i = 0;
    if (form.Holds()) {
        const int64_t whole = bLastAlone ? count - 1 : count;
        i = DoubleRowBlocks(hn::ScalableTag<uint32_t>(), form, from, alpha, to, i, whole);
        i = DoubleRowBlocks(hn::Full128<uint32_t>(), form, from, alpha, to, i, whole);
    }
    KXDoubleRowOf(rule, from + i, alpha + i, to + 2 * i, count - i, bLastAlone);
}

// Destination pixels [k, k + lanes) against the even pixels of the two source (and mask) vectors
// from 2k on. Neither vector may read past the last pixel taken, from[2 (count - 1)]: a block runs
// only while at least one destination pixel follows it.
template <class D, class Form>
HWY_INLINE int64_t HalveRowBlocks(D d, const Form& form, bool bMask, const uint16_t* from, const uint16_t* alpha,
                                  uint16_t* to, int64_t k, int64_t count) {
    const int64_t lanes = static_cast<int64_t>(hn::Lanes(d));
    for (; k + lanes < count; k += lanes) {
        const auto s = hn::ConcatEven(d, hn::LoadU(d, from + 2 * k + lanes), hn::LoadU(d, from + 2 * k));
        const auto m =
            bMask ? hn::ConcatEven(d, hn::LoadU(d, alpha + 2 * k + lanes), hn::LoadU(d, alpha + 2 * k)) : s;
        Put(d, form, s, m, to + k);
    }
    return k;
}

// The source (and mask) pixels of the last `lanes` destination pixels of a halved row: the odd
// pixels of the two vectors that end on the row's last source pixel, reading nothing past it.
template <class D>
HWY_INLINE hn::VFromD<D> HalveRowTail(D d, const uint16_t* from, int64_t count) {
    const int64_t lanes = static_cast<int64_t>(hn::Lanes(d));
    const int64_t start = 2 * (count - lanes) - 1;
    return hn::ConcatOdd(d, hn::LoadU(d, from + start + lanes), hn::LoadU(d, from + start));
}

// A halved row: vectors from its start, and one that ends it. A rule that blends works out the
// last vector before any pixel of the row is written, so that the pixels both cover take the same
// values; one that only stores its source pixels writes them the same either way. A row no wider
// than 8 pixels goes through the scalar rule.
template <class Rule>
void HalveRowWalk(const Rule rule, const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count) {
    const VectorRule<Rule> form{rule};
    if (form.Holds()) {
        const auto run = [&](auto d) {
            const int64_t lanes = static_cast<int64_t>(hn::Lanes(d));
            if (count <= lanes) return false;
            const auto s = HalveRowTail(d, from, count);
            const auto m = Rule::kUsesMask ? HalveRowTail(d, alpha, count) : s;
            uint16_t* last = to + count - lanes;
            if constexpr (kStoresSource<VectorRule<Rule> >) {
                HalveRowBlocks(d, form, Rule::kUsesMask, from, alpha, to, 0, count);
                Put(d, form, s, m, last);
            } else {
                const auto tail = form.Apply(d, s, m, hn::LoadU(d, last));
                HalveRowBlocks(d, form, Rule::kUsesMask, from, alpha, to, 0, count);
                hn::StoreU(tail, d, last);
            }
            return true;
        };
        // A row too narrow for the widest vector may still take half of it (AVX-512's 32-pixel
        // sprites halved take 256 bits).
        if (run(hn::ScalableTag<uint16_t>())) return;
        if constexpr (hn::MaxLanes(hn::ScalableTag<uint16_t>()) > 16)
            if (run(hn::CappedTag<uint16_t, 16>())) return;
        if (run(hn::Full128<uint16_t>())) return;
    }
    KXHalveRowOf(rule, from, alpha, to, count);
}

// The tinted line: per raw channel ((channel * weight) mod 65536 + (colour channel << width)) >> 8.
template <class Format, int Percent>
void Line(const uint16_t* source, uint16_t* destination, uint32_t pitch, uint32_t count, uint32_t colour,
          uint32_t weight) {
    using C = Channels<Format>;
    const auto tint = [&](auto d, auto s) {
        using V = decltype(s);
        const V w = hn::Set(d, static_cast<uint16_t>(weight));
        return Shade<Format>(d, s, w, hn::Set(d, static_cast<uint16_t>(((colour >> 16) & 0xFF) << C::Red::kBits)),
                             hn::Set(d, static_cast<uint16_t>(((colour >> 8) & 0xFF) << C::Green::kBits)),
                             hn::Set(d, static_cast<uint16_t>((colour & 0xFF) << C::Blue::kBits)));
    };
    uint32_t i = 0;
    if constexpr (Percent == 100) {
        const hn::ScalableTag<uint16_t> d;
        const uint32_t lanes = static_cast<uint32_t>(hn::Lanes(d));
        for (; i + lanes <= count; i += lanes) hn::StoreU(tint(d, hn::LoadU(d, source + i)), d, destination + i);
        KXAlphaConstantHorizontalLine<Format, 100>(source + i, destination + i, pitch, count - i, colour, weight);
    } else if constexpr (Percent == 200) {
        // Each result twice side by side, on the row and on the row below.
        const hn::CappedTag<uint16_t, 8> d;
        uint16_t* below = destination + (pitch & ~1u) / 2;
        for (; i + 8 <= count; i += 8) {
            const auto value = tint(d, hn::LoadU(d, source + i));
            const auto first = hn::InterleaveLower(d, value, value), second = hn::InterleaveUpper(d, value, value);
            hn::StoreU(first, d, destination + 2 * i);
            hn::StoreU(second, d, destination + 2 * i + 8);
            hn::StoreU(first, d, below + 2 * i);
            hn::StoreU(second, d, below + 2 * i + 8);
        }
        KXAlphaConstantHorizontalLine<Format, 200>(source + i, destination + 2 * i, pitch, count - i, colour, weight);
    } else {
        // Every second source pixel; the odd pixel after the last one read is never loaded, as it
        // may lie past the end of the row.
        const hn::ScalableTag<uint16_t> d;
        const uint32_t lanes = static_cast<uint32_t>(hn::Lanes(d));
        for (; i + lanes < count / 2; i += lanes) {
            const auto even = hn::ConcatEven(d, hn::LoadU(d, source + 2 * i + lanes), hn::LoadU(d, source + 2 * i));
            hn::StoreU(tint(d, even), d, destination + i);
        }
        KXAlphaConstantHorizontalLine<Format, 50>(source + 2 * i, destination + i, pitch, count - 2 * i, colour,
                                                  weight);
    }
}
#endif

template <class... Rules>
constexpr std::array<Walk, sizeof...(Rules)> Walks(KXRuleList<Rules...>) {
    return {&BlendWalk<Rules>...};
}

using StretchWalkFunction = void (*)(const void*, const KXSurfaceWindow&, const KXSurfaceWindow&,
                                     const KXSurfaceWindow&, uint32_t, uint32_t);

template <class Rule>
void DoubledWalkOf(const void* pRule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                   const KXSurfaceWindow& destination, uint32_t width, uint32_t height) {
    // A copy of its own, which the rows written cannot alias.
    const Rule rule = *static_cast<const Rule*>(pRule);
    KXDoubledWalk<Rule::kUsesMask>(
        source, mask, destination, width, height,
        [&](const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count, bool bLastAlone) {
            DoubleRowWalk(rule, from, alpha, to, count, bLastAlone);
        });
}

template <class Rule>
void HalvedWalkOf(const void* pRule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                  const KXSurfaceWindow& destination, uint32_t width, uint32_t height) {
    // A copy of its own, which the rows written cannot alias.
    const Rule rule = *static_cast<const Rule*>(pRule);
    KXHalvedWalk<Rule::kUsesMask>(
        source, mask, destination, width, height,
        [&](const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count) {
            HalveRowWalk(rule, from, alpha, to, count);
        });
}

template <class... Rules>
constexpr std::array<StretchWalkFunction, sizeof...(Rules)> DoubledWalks(KXRuleList<Rules...>) {
    return {&DoubledWalkOf<Rules>...};
}

template <class... Rules>
constexpr std::array<StretchWalkFunction, sizeof...(Rules)> HalvedWalks(KXRuleList<Rules...>) {
    return {&HalvedWalkOf<Rules>...};
}

void DoubledWalk(int index, const void* rule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                 const KXSurfaceWindow& destination, uint32_t width, uint32_t height) {
    static constexpr auto kWalks = DoubledWalks(KXStretchRules{});
    kWalks[static_cast<size_t>(index)](rule, source, mask, destination, width, height);
}

void HalvedWalk(int index, const void* rule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                const KXSurfaceWindow& destination, uint32_t width, uint32_t height) {
    static constexpr auto kWalks = HalvedWalks(KXStretchRules{});
    kWalks[static_cast<size_t>(index)](rule, source, mask, destination, width, height);
}

// The scaled copies' rows: each source row made once onto its first destination row and copied
// onto the further ones; keyed, written straight onto each. The rows are listed, or follow the
// rule of a halved or doubled axis.
template <class Rows, class Make>
void ScaledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t width, Rows rows,
                int32_t height, bool bKeyed, Make make) {
    for (int32_t y = 0, run = 1; y < height; y += run) {
        for (run = 1; y + run < height && rows[y + run] == rows[y];) ++run;
        const uint16_t* from = source.Row(rows[y]);
        if (bKeyed) {
            for (int32_t k = 0; k < run; ++k) make(from, destination.Row(y + k));
        } else {
            make(from, destination.Row(y));
            for (int32_t k = 1; k < run; ++k)
                std::memcpy(destination.Row(y + k), destination.Row(y), static_cast<size_t>(width) * sizeof(uint16_t));
        }
    }
}

template <class Rows>
void HalvedRowsOf(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                  int32_t width, Rows rows, int32_t height, bool bKeyed, uint16_t key) {
    if (width <= 0) return;
    const KXKeyedCopyRule rule{key, 0xFFFF};
    ScaledRows(source, destination, width, rows, height, bKeyed, [&](const uint16_t* from, uint16_t* to) {
        if (bKeyed)
            HalveRowWalk(rule, from + firstColumn, from + firstColumn, to, width);
        else
            Halve(from + firstColumn, width, to);
    });
}

template <class Rows>
void DoubledRowsOf(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, KXColumnDouble columns,
                   int32_t width, Rows rows, int32_t height, bool bKeyed, uint16_t key) {
    if (width <= 0) return;
    if (bKeyed) {
        DoubleKeyedRows(source, destination, columns, width, rows, height, key);
        return;
    }
    // A copy starting on the second pixel of a pair takes that one alone first.
    const int32_t phase = columns.phase & 1, rest = width - phase;
    ScaledRows(source, destination, width, rows, height, false, [&](const uint16_t* from, uint16_t* to) {
        from += columns.first;
        if (phase != 0) to[0] = from[0];
        if (rest > 0) Double(from + phase, rest, to + phase);
    });
}

void HalvedRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                int32_t width, const int32_t* rows, int32_t height, bool bKeyed, uint16_t key) {
    HalvedRowsOf(source, destination, firstColumn, width, rows, height, bKeyed, key);
}

void HalvedRuledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                     int32_t width, KXColumnHalf rows, int32_t height, bool bKeyed, uint16_t key) {
    HalvedRowsOf(source, destination, firstColumn, width, rows, height, bKeyed, key);
}

void DoubledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, KXColumnDouble columns,
                 int32_t width, const int32_t* rows, int32_t height, bool bKeyed, uint16_t key) {
    DoubledRowsOf(source, destination, columns, width, rows, height, bKeyed, key);
}

void DoubledRuledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, KXColumnDouble columns,
                      int32_t width, KXColumnDouble rows, int32_t height, bool bKeyed, uint16_t key) {
    DoubledRowsOf(source, destination, columns, width, rows, height, bKeyed, key);
}

void BlendBlock(int index, const void* rule, const KXBlendBlocks& blocks) {
    static constexpr auto kWalks = Walks(KXVectorRules{});
    kWalks[static_cast<size_t>(index)](rule, blocks);
}

void HorizontalLine(int index, const uint16_t* source, uint16_t* destination, uint32_t pitch, uint32_t count,
                    uint32_t colour, uint32_t weight) {
    static constexpr KXHorizontalLineKernel kLines[6] = {Line<KXPixel565, 200>, Line<KXPixel565, 100>,
                                                         Line<KXPixel565, 50>,  Line<KXPixel555, 200>,
                                                         Line<KXPixel555, 100>, Line<KXPixel555, 50>};
    kLines[index](source, destination, pitch, count, colour, weight);
}

const char* Target() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace kxvector
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kxvector {
HWY_EXPORT(BlendBlock);
HWY_EXPORT(HorizontalLine);
HWY_EXPORT(Target);
HWY_EXPORT(Spread);
HWY_EXPORT(Halve);
HWY_EXPORT(Double);
HWY_EXPORT(DoubledWalk);
HWY_EXPORT(HalvedWalk);
HWY_EXPORT(HalvedRows);
HWY_EXPORT(HalvedRuledRows);
HWY_EXPORT(DoubledRows);
HWY_EXPORT(DoubledRuledRows);

namespace {

template <class Rule>
void ScalarWalk(const void* rule, const KXBlendBlocks& blocks) {
    KXBlendBlock(blocks.source, blocks.mask, blocks.destination, blocks.width, blocks.height,
                 *static_cast<const Rule*>(rule));
}

template <class... Rules>
constexpr std::array<void (*)(const void*, const KXBlendBlocks&), sizeof...(Rules)> ScalarWalks(KXRuleList<Rules...>) {
    return {&ScalarWalk<Rules>...};
}

// The bytes a block spans, from its first pixel to the end of its last row.
struct Span {
    const uint16_t* first;
    const uint16_t* end;
};

template <class Pixel>
Span SpanOf(KXPixelBlock<Pixel> block, int64_t width, int64_t height) {
    return {block.pixels, block.pixels + (height - 1) * block.stride + width};
}

bool Overlap(Span a, Span b) { return a.first < b.end && b.first < a.end; }

}  // namespace
}  // namespace kxvector

void KXVectorBlendRun(int index, const void* rule, const KXBlendBlocks& blocks) {
    using kxvector::SpanOf;
    const kxvector::Span written = SpanOf(blocks.destination, blocks.width, blocks.height);
    // A destination that overlaps the source or mask reads pixels it has written: the scalar
    // walk's order decides what it sees.
    if (kxvector::Overlap(written, SpanOf(blocks.source, blocks.width, blocks.height)) ||
        kxvector::Overlap(written, SpanOf(blocks.mask, blocks.width, blocks.height))) {
        static constexpr auto kScalarWalks = kxvector::ScalarWalks(KXVectorRules{});
        kScalarWalks[static_cast<size_t>(index)](rule, blocks);
        return;
    }
    HWY_DYNAMIC_DISPATCH(kxvector::BlendBlock)(index, rule, blocks);
}

void KXVectorHorizontalLine(int index, const uint16_t* source, uint16_t* destination, uint32_t pitch, uint32_t count,
                            uint32_t colour, uint32_t weight) {
    const bool bDouble = index % 3 == 0, bHalf = index % 3 == 2;
    const uint32_t written = bDouble ? 2 * count : bHalf ? count / 2 : count;
    const uint16_t* below = destination + (bDouble ? (pitch & ~1u) / 2 : 0);
    const kxvector::Span read{source, source + count};
    if (kxvector::Overlap(read, {destination, destination + written}) ||
        kxvector::Overlap(read, {below, below + written})) {
        kHorizontalLineKernels[index](source, destination, pitch, count, colour, weight);
        return;
    }
    HWY_DYNAMIC_DISPATCH(kxvector::HorizontalLine)(index, source, destination, pitch, count, colour, weight);
}

void KXPlanSpread(const int32_t* columns, int32_t width, std::vector<uint8_t>& plan) {
    const int32_t blocks = width / 8;
    plan.resize(static_cast<size_t>(blocks) * 16);
    // The window of 8 pixels that a block loads must end inside the row: at or before the last
    // column the copy reads.
    const int32_t last = width > 0 ? columns[width - 1] : 0;
    for (int32_t block = 0; block < blocks; ++block) {
        const int32_t* from = columns + 8 * block;
        uint8_t* shuffle = plan.data() + 16 * block;
        bool bWindow = from[0] + 7 <= last;
        for (int32_t k = 1; k < 8; ++k) bWindow = bWindow && from[k] >= from[0] && from[k] - from[0] < 8;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t offset = bWindow ? from[k] - from[0] : 0;
            shuffle[2 * k] = static_cast<uint8_t>(2 * offset);
            shuffle[2 * k + 1] = static_cast<uint8_t>(2 * offset + 1);
        }
        if (!bWindow) shuffle[0] = 0x80;  // pixel by pixel
    }
}

void KXSpreadRow(const uint16_t* sourceRow, const int32_t* columns, int32_t width, const uint8_t* plan, uint16_t* to) {
    HWY_DYNAMIC_DISPATCH(kxvector::Spread)(sourceRow, columns, width, plan, to);
}

void KXHalveRow(const uint16_t* sourceRow, int32_t width, uint16_t* to) {
    HWY_DYNAMIC_DISPATCH(kxvector::Halve)(sourceRow, width, to);
}

void KXDoubleRow(const uint16_t* sourceRow, int32_t width, uint16_t* to) {
    HWY_DYNAMIC_DISPATCH(kxvector::Double)(sourceRow, width, to);
}

// The rows are written one after the other, the first doubled and the others copied from it while
// it is in the first-level cache: a vector written onto each row in turn, four rows side by side
// (the view's two and the screen's), ran at a third of this speed on a Zen 3.
void KXDoubleRowOnto(const uint16_t* sourceRow, int32_t width, uint16_t* const* rows, int32_t count) {
    if (count <= 0) return;
    HWY_DYNAMIC_DISPATCH(kxvector::Double)(sourceRow, width, rows[0]);
    for (int32_t k = 1; k < count; ++k) std::memcpy(rows[k], rows[0], static_cast<size_t>(width) * sizeof(uint16_t));
}

void KXVectorDoubledWalk(int index, const void* rule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                         const KXSurfaceWindow& destination, uint32_t width, uint32_t height) {
    HWY_DYNAMIC_DISPATCH(kxvector::DoubledWalk)(index, rule, source, mask, destination, width, height);
}

void KXVectorHalvedWalk(int index, const void* rule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                        const KXSurfaceWindow& destination, uint32_t width, uint32_t height) {
    HWY_DYNAMIC_DISPATCH(kxvector::HalvedWalk)(index, rule, source, mask, destination, width, height);
}

void KXVectorHalvedRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                        int32_t width, const int32_t* rows, int32_t height, bool bKeyed, uint16_t key) {
    HWY_DYNAMIC_DISPATCH(kxvector::HalvedRows)(source, destination, firstColumn, width, rows, height, bKeyed, key);
}

void KXVectorDoubledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination,
                         KXColumnDouble columns, int32_t width, const int32_t* rows, int32_t height, bool bKeyed,
                         uint16_t key) {
    HWY_DYNAMIC_DISPATCH(kxvector::DoubledRows)(source, destination, columns, width, rows, height, bKeyed, key);
}

void KXVectorHalvedRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                        int32_t width, KXColumnHalf rows, int32_t height, bool bKeyed, uint16_t key) {
    HWY_DYNAMIC_DISPATCH(kxvector::HalvedRuledRows)(source, destination, firstColumn, width, rows, height, bKeyed, key);
}

void KXVectorDoubledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination,
                         KXColumnDouble columns, int32_t width, KXColumnDouble rows, int32_t height, bool bKeyed,
                         uint16_t key) {
    HWY_DYNAMIC_DISPATCH(kxvector::DoubledRuledRows)(source, destination, columns, width, rows, height, bKeyed, key);
}

const char* KXVectorBlendTarget() { return HWY_DYNAMIC_DISPATCH(kxvector::Target)(); }
#endif
