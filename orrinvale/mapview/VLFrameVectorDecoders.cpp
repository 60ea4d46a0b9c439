// The frame decoders on the vector unit, compiled once per vector unit (Highway's foreach_target
// includes this file again for each) and chosen at run time.
//
// Each colour rule of VLFrameColorRules.h has a vector form working the rule's own arithmetic on
// 16-bit lanes; a rule built from others (one spared colour, one rule then another) is built the
// same way from their forms (with AVX-512, the spared blend then the conversion to 5-5-5 has a form
// of its own, one table lookup per channel). The plain walk fills each row shown with the key a vector at a time,
// then writes the span pixels through the rule's form, a vector at a time, the last vector ending
// where the span ends. (Dictionary frames stay with their scalar walk: a gather of the entries is
// no faster than loading them one by one.)
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#endif

#include <algorithm>
#include <array>
#include <cstring>

#include "orrinvale/mapview/VLFrameDecoders.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "orrinvale/mapview/VLFrameVectorDecoders.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vldecoders {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using PlainWalk = bool (*)(const void*, const uint16_t*, uint16_t, uint16_t, const VLFrameTarget&, uint16_t);

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
// Without a vector unit the scalar decoders draw.
template <class Rule>
bool PlainRows(const void*, const uint16_t*, uint16_t, uint16_t, const VLFrameTarget&, uint16_t) {
    return false;
}
#else

// The vector form of each rule: Holds() when the form works the rule's arithmetic exactly, and
// Apply(d, pixels) the pixels the rule makes.
template <class Rule>
struct Form;

template <>
struct Form<vlcolor::Unchanged> {
    explicit Form(const vlcolor::Unchanged&) {}
    bool Holds() const { return true; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D, V c) const {
        return c;
    }
};

template <>
struct Form<vlcolor::Law> {
    const vlcolor::Law& rule;
    bool Holds() const { return true; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
        const V shadow = hn::Set(d, rule.muwShadow);
        const V moved = hn::IfThenElse(hn::Eq(c, shadow), hn::Set(d, static_cast<uint16_t>(rule.muwShadow + 1)), c);
        return hn::IfThenElse(hn::Eq(c, hn::Set(d, vlcolor::kMarker)), shadow, moved);
    }
};

template <>
struct Form<vlcolor::WipeShadow> {
    const vlcolor::WipeShadow& rule;
    bool Holds() const { return true; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
        return hn::IfThenElse(hn::Eq(c, hn::Set(d, rule.muwMarker)), hn::Zero(d), c);
    }
};

template <>
struct Form<vlcolor::IntoTheShadow> {
    const vlcolor::IntoTheShadow& rule;
    bool Holds() const { return true; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
        const V keyed = hn::IfThenElse(hn::Eq(c, hn::Set(d, rule.muwFrameKey)), hn::Set(d, rule.muwKey),
                                       hn::Set(d, rule.muwFill));
        return hn::IfThenElse(hn::Eq(c, hn::Set(d, rule.muwShadow)), c, keyed);
    }
};

template <>
struct Form<vlcolor::Fifteen> {
    const vlcolor::Fifteen& rule;
    bool Holds() const { return true; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
        const V changed = hn::Or(hn::And(hn::ShiftRight<1>(c), hn::Set(d, 0x7FE0)), hn::And(c, hn::Set(d, 0x001F)));
        return hn::IfThenElse(hn::Eq(c, hn::Set(d, rule.muwKeep)), c, changed);
    }
};

// Each channel times the strength, divided by 100 (exactly, as the high half of a product with
// 2^22 / 100 rounded up, shifted: the products stay below 43,000), plus the tint's share. With
// AVX-512 a whole vector looks each channel up instead: its 32 results, made by the rule itself,
// in one register, indexed by the channel's bits (the lookup reads the low 5 bits of an index).
template <>
struct Form<vlcolor::Blend565> {
    const vlcolor::Blend565& rule;
#if HWY_TARGET == HWY_AVX3
    alignas(64) uint16_t redTable[32], greenTable[32], blueTable[32];
    explicit Form(const vlcolor::Blend565& blend) : rule(blend) {
        for (uint16_t c = 0; c < 32; ++c) {
            redTable[c] = rule(static_cast<uint16_t>(c << 11)) & 0xF800;
            greenTable[c] = rule(static_cast<uint16_t>(c << 6)) & 0x07C0;
            blueTable[c] = rule(c) & 0x001F;
        }
    }
#else
    explicit Form(const vlcolor::Blend565& blend) : rule(blend) {}
#endif
    // Strengths above 100 give negative shares, whose division truncates towards zero.
    bool Holds() const { return rule.mlStrength >= 0 && rule.mlStrength <= 100; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
#if HWY_TARGET == HWY_AVX3
        if constexpr (hn::MaxLanes(D()) == 32) {
            const __m512i r = _mm512_permutexvar_epi16(_mm512_srli_epi16(c.raw, 11), _mm512_load_si512(redTable));
            const __m512i g = _mm512_permutexvar_epi16(_mm512_srli_epi16(c.raw, 6), _mm512_load_si512(greenTable));
            const __m512i b = _mm512_permutexvar_epi16(c.raw, _mm512_load_si512(blueTable));
            return V{_mm512_or_si512(_mm512_or_si512(r, g), b)};
        }
#endif
        const V strength = hn::Set(d, static_cast<uint16_t>(rule.mlStrength));
        const auto share = [&](V channel, int32_t tint) {
            const V hundredths = hn::ShiftRight<6>(hn::MulHigh(hn::Mul(channel, strength), hn::Set(d, 41944)));
            return hn::Add(hundredths, hn::Set(d, static_cast<uint16_t>(tint)));
        };
        const V red = share(hn::ShiftRight<11>(c), rule.mlRed);
        const V green = share(hn::And(hn::ShiftRight<5>(c), hn::Set(d, 0x3E)), rule.mlGreen);
        const V blue = share(hn::And(c, hn::Set(d, 0x1F)), rule.mlBlue);
        return hn::Or(hn::Or(hn::And(hn::ShiftLeft<11>(red), hn::Set(d, 0xF800)),
                             hn::And(hn::ShiftLeft<5>(green), hn::Set(d, 0x07C0))),
                      hn::And(blue, hn::Set(d, 0x001F)));
    }
};

template <class Rule>
struct Form<vlcolor::Sparing<Rule> > {
    const vlcolor::Sparing<Rule>& rule;
    Form<Rule> inner{rule.mRule};
    bool Holds() const { return inner.Holds(); }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
        const auto spared = hn::Or(hn::Eq(c, hn::Set(d, rule.muwFirst)), hn::Eq(c, hn::Set(d, rule.muwSecond)));
        return hn::IfThenElse(spared, c, inner.Apply(d, c));
    }
};

template <class First, class Second>
struct Form<vlcolor::Then<First, Second> > {
    const vlcolor::Then<First, Second>& rule;
    Form<First> first{rule.mFirst};
    Form<Second> second{rule.mSecond};
    bool Holds() const { return first.Holds() && second.Holds(); }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
        return second.Apply(d, first.Apply(d, c));
    }
};

#if HWY_TARGET == HWY_AVX3
// The spared blend then the conversion to 5-5-5, with AVX-512 in one step: each channel looked up
// in a table of the blend's results already converted (the conversion works channel by channel),
// the two spared colours taking their converted values. The blend never sets the lowest green
// bit, which the conversion drops, so a blended pixel is the colour the conversion keeps exactly
// when its conversion is that colour's and that colour's lowest green bit is clear. Narrower
// vectors run the same lookups in the low lanes of a whole register.
template <>
struct Form<vlcolor::Then<vlcolor::Sparing<vlcolor::Blend565>, vlcolor::Fifteen> > {
    using Rule = vlcolor::Then<vlcolor::Sparing<vlcolor::Blend565>, vlcolor::Fifteen>;
    alignas(64) uint16_t redTable[32], greenTable[32], blueTable[32];
    bool bHolds;
    // The converted colour a blended pixel kept as it is has (0x8000, which no conversion gives,
    // where no blended pixel can be that colour), that colour, and the spared colours with theirs.
    uint16_t keptConverted, kept, firstSpared, firstShown, secondSpared, secondShown;
    explicit Form(const Rule& rule) {
        const vlcolor::Blend565& blend = rule.mFirst.mRule;
        for (uint16_t c = 0; c < 32; ++c) {
            redTable[c] = vlcolor::ToFifteen(blend(static_cast<uint16_t>(c << 11)) & 0xF800);
            greenTable[c] = vlcolor::ToFifteen(blend(static_cast<uint16_t>(c << 6)) & 0x07C0);
            blueTable[c] = blend(c) & 0x001F;
        }
        bHolds = blend.mlStrength >= 0 && blend.mlStrength <= 100;  // as the blend's own form
        kept = rule.mSecond.muwKeep;
        keptConverted = (kept & 0x0020) == 0 ? vlcolor::ToFifteen(kept) : uint16_t{0x8000};
        firstSpared = rule.mFirst.muwFirst;
        firstShown = rule.mSecond(firstSpared);
        secondSpared = rule.mFirst.muwSecond;
        secondShown = rule.mSecond(secondSpared);
    }
    bool Holds() const { return bHolds; }
    template <class D, class V = hn::VFromD<D> >
    HWY_INLINE V Apply(D d, V c) const {
        if constexpr (hn::MaxLanes(D()) == 32) {
            return V{Whole(c.raw)};
        } else {
            static_assert(hn::MaxLanes(D()) == 8, "whole vectors and 8 pixels");
            return V{_mm512_castsi512_si128(Whole(_mm512_castsi128_si512(c.raw)))};
        }
    }
    HWY_INLINE __m512i Whole(__m512i c) const {
        const __m512i r = _mm512_permutexvar_epi16(_mm512_srli_epi16(c, 11), _mm512_load_si512(redTable));
        const __m512i g = _mm512_permutexvar_epi16(_mm512_srli_epi16(c, 6), _mm512_load_si512(greenTable));
        const __m512i b = _mm512_permutexvar_epi16(c, _mm512_load_si512(blueTable));
        const __m512i blended = _mm512_or_si512(_mm512_or_si512(r, g), b);
        __m512i out = _mm512_mask_mov_epi16(
            blended, _mm512_cmpeq_epi16_mask(blended, _mm512_set1_epi16(static_cast<short>(keptConverted))),
            _mm512_set1_epi16(static_cast<short>(kept)));
        out = _mm512_mask_mov_epi16(out, _mm512_cmpeq_epi16_mask(c, _mm512_set1_epi16(static_cast<short>(secondSpared))),
                                    _mm512_set1_epi16(static_cast<short>(secondShown)));
        return _mm512_mask_mov_epi16(out, _mm512_cmpeq_epi16_mask(c, _mm512_set1_epi16(static_cast<short>(firstSpared))),
                                     _mm512_set1_epi16(static_cast<short>(firstShown)));
    }
};
#endif

// Pixels [0, count) of a row, a vector at a time, the last vector ending at count where the row
// has one; write(d, at) writes the vector from `at`.
template <class D, class Write>
HWY_INLINE void Vectors(D d, uint32_t count, Write write) {
    const uint32_t lanes = static_cast<uint32_t>(hn::Lanes(d));
    uint32_t x = 0;
    for (; x + lanes <= count; x += lanes) write(d, x);
    if (x < count && count >= lanes) write(d, count - lanes);
}

template <class Rule>
bool PlainRows(const void* pRule, const uint16_t* src, uint16_t width, uint16_t height, const VLFrameTarget& target,
               uint16_t key) {
    // A copy of its own, which the rows written cannot alias: its colours stay in registers.
    const Rule rule = *static_cast<const Rule*>(pRule);
    const Form<Rule> form{rule};
    if (!form.Holds()) return false;
    const hn::ScalableTag<uint16_t> d;
    const hn::CappedTag<uint16_t, 8> d8;
    const uint32_t shownWidth = std::min(width, target.muWidth);
    const uint32_t shownHeight = std::min(height, target.muHeight);
    // The pixels [0, count) through the widest vectors that fit, then 8 at a time, then one by one.
    const auto each = [&](uint32_t count, auto write, auto one) {
        if (count >= hn::Lanes(d)) {
            Vectors(d, count, write);
        } else if (count >= 8) {
            Vectors(d8, count, write);
        } else {
            for (uint32_t x = 0; x < count; ++x) one(x);
        }
    };
    uint16_t* row = target.mpPixels;
    for (uint32_t y = 0; y < shownHeight; ++y, row += target.mulStride) {
        const uint32_t first = src[0], last = src[1];
        src += 2;
        // The whole row the key, then the span over it.
        each(
            shownWidth, [&](auto dx, uint32_t x) { hn::StoreU(hn::Set(dx, key), dx, row + x); },
            [&](uint32_t x) { row[x] = key; });
        if (last == 0xFFFF) continue;
        const uint32_t before = std::min(first, shownWidth);
        const uint32_t spanEnd = std::max(before, std::min(last + 1, shownWidth));
        const uint16_t* from = src;
        uint16_t* to = row + before;
        each(
            spanEnd - before,
            [&](auto dx, uint32_t x) { hn::StoreU(form.Apply(dx, hn::LoadU(dx, from + x)), dx, to + x); },
            [&](uint32_t x) { to[x] = rule(from[x]); });
        src += last - first + 1;
    }
    return true;
}

#endif

template <class... Rules>
constexpr std::array<PlainWalk, sizeof...(Rules)> PlainWalks(VLColorRuleList<Rules...>) {
    return {&PlainRows<Rules>...};
}

bool Plain(int index, const void* rule, const uint16_t* src, uint16_t width, uint16_t height,
           const VLFrameTarget& target, uint16_t key) {
    static constexpr auto kWalks = PlainWalks(VLVectorColorRules{});
    return kWalks[static_cast<size_t>(index)](rule, src, width, height, target, key);
}

}  // namespace HWY_NAMESPACE
}  // namespace vldecoders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vldecoders {
HWY_EXPORT(Plain);
}  // namespace vldecoders

bool VLVectorDecodePlainRows(int index, const void* rule, const uint16_t* src, uint16_t width, uint16_t height,
                             const VLFrameTarget& target, uint16_t key) {
    return HWY_DYNAMIC_DISPATCH(vldecoders::Plain)(index, rule, src, width, height, target, key);
}
#endif

