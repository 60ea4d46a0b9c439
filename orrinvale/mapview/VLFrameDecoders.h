// The two codings of the sprite bank's packed frames and their decoders.
//
// Plain coding, per row of the frame, top to bottom: u16 first, u16 last (the row's span of
// columns; both 0xFFFF for a row without any visible pixel), then the last - first + 1 pixels of
// the span. Columns outside the span are the key colour.
// Vector coding, per row: width / 4 codes, each naming an entry of four pixels of the frame's
// palette dictionary.
//
// A decoder writes the frame at the top left of its target, clipped to the target's width and
// height, and touches no pixel outside that rectangle. Each plain decoder is one walk over the
// rows, templated over what a span pixel becomes (a rule of VLFrameColorRules.h); the key pixels
// around the spans are written as one given value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "orrinvale/mapview/VLFrameColorRules.h"

// Where a decoder writes: the first pixel, the distance between rows in pixels, and the room
// there is (the frame is clipped to it).
struct VLFrameTarget {
    uint16_t* mpPixels = nullptr;
    uint32_t mulStride = 0;
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
};

// Whether packed plain rows describe a frame of that size within `words` words: every row is
// either empty (first = last = 0xFFFF) or has first <= last < width, and its pixels are there.
bool VLIsValidPlainFrame(const uint16_t* data, uint32_t words, uint16_t width, uint16_t height);
// Whether a vector frame of that size can be decoded with a dictionary of `entries` entries: its
// width is a multiple of 4, every code of its rows is there and below the count.
bool VLIsValidVectorFrame(const uint16_t* data, uint32_t words, uint16_t width, uint16_t height, uint16_t entries);

// Writes `count` pixels through the rule, eight at a time where it can (a block of eight the
// compiler turns into vector instructions), then the rest one by one.
template <class Rule>
inline void VLWriteSpan(const uint16_t* __restrict src, uint16_t* __restrict dst, uint32_t count, const Rule& rule) {
    for (; count >= 8; count -= 8, src += 8, dst += 8)
        for (uint32_t i = 0; i < 8; ++i) dst[i] = rule(src[i]);
    for (uint32_t i = 0; i < count; ++i) dst[i] = rule(src[i]);
}

// Decodes valid plain rows pixel by pixel: span pixels through `rule`, the rest of each row as
// `key`.
template <class Rule>
void VLDecodePlainRows(const uint16_t* src, uint16_t width, uint16_t height, const VLFrameTarget& target,
                       uint16_t key, const Rule& rule) {
    const uint32_t shownWidth = std::min(width, target.muWidth);
    const uint32_t shownHeight = std::min(height, target.muHeight);
    uint16_t* row = target.mpPixels;
    for (uint32_t y = 0; y < shownHeight; ++y, row += target.mulStride) {
        const uint32_t first = src[0], last = src[1];
        src += 2;
        if (last == 0xFFFF) {
            std::fill_n(row, shownWidth, key);
            continue;
        }
        const uint32_t before = std::min(first, shownWidth);
        const uint32_t spanEnd = std::max(before, std::min(last + 1, shownWidth));
        std::fill_n(row, before, key);
        VLWriteSpan(src, row + before, spanEnd - before, rule);
        std::fill(row + spanEnd, row + shownWidth, key);
        src += last - first + 1;
    }
}

template <class... Rules>
struct VLColorRuleList {};

// The rules the frames are decoded with: the day's copy and colour law, the looks of night and fog
// (a spared blend, then the 15-bit conversion), the black shadow (in 5-5-5 too) and the silhouette. A rule's place
// in the list numbers its vector walk.
using VLSparedBlend = vlcolor::Sparing<vlcolor::Blend565>;
using VLVectorColorRules =
    VLColorRuleList<vlcolor::Unchanged, vlcolor::Law, vlcolor::WipeShadow, vlcolor::IntoTheShadow, VLSparedBlend,
                    vlcolor::Then<VLSparedBlend, vlcolor::Fifteen>, vlcolor::Then<vlcolor::Unchanged, vlcolor::Fifteen>,
                    vlcolor::Then<vlcolor::Law, VLSparedBlend>,
                    vlcolor::Then<vlcolor::Law, vlcolor::Then<VLSparedBlend, vlcolor::Fifteen>>,
                    vlcolor::Then<vlcolor::Law, vlcolor::Then<vlcolor::Unchanged, vlcolor::Fifteen>>,
                    vlcolor::Then<vlcolor::Law, vlcolor::Unchanged>,
                    vlcolor::Then<vlcolor::WipeShadow, vlcolor::Fifteen>>;

// The place of Rule in the list, or -1.
template <class Rule, class List>
struct VLColorRuleIndex;
template <class Rule, class... Rules>
struct VLColorRuleIndex<Rule, VLColorRuleList<Rules...>> {
    static constexpr int value = [] {
        int index = 0, found = -1;
        ((found = found < 0 && std::is_same_v<Rule, Rules> ? index : found, ++index), ...);
        return found;
    }();
};

// Decodes valid plain rows on the vector unit with the walk of rule number `index` of
// VLVectorColorRules, `rule` pointing to that rule; false, with nothing written, on a machine
// without a vector unit the walks are built for or for a rule whose arithmetic they do not hold
// (a blend stronger than 100).
bool VLVectorDecodePlainRows(int index, const void* rule, const uint16_t* src, uint16_t width, uint16_t height,
                             const VLFrameTarget& target, uint16_t key);

// Decodes valid plain rows on the vector unit where it can, else pixel by pixel.
template <class Rule>
void VLDecodePlain(const uint16_t* src, uint16_t width, uint16_t height, const VLFrameTarget& target, uint16_t key,
                   const Rule& rule) {
    constexpr int kIndex = VLColorRuleIndex<Rule, VLVectorColorRules>::value;
    if constexpr (kIndex >= 0)
        if (VLVectorDecodePlainRows(kIndex, &rule, src, width, height, target, key)) return;
    VLDecodePlainRows(src, width, height, target, key, rule);
}

// Decodes valid vector rows with a dictionary's 4n colours.
void VLDecodeVectorRows(const uint16_t* src, uint16_t width, uint16_t height, const VLFrameTarget& target,
                        const uint16_t* entries);

// Fills the frame's rectangle, clipped to the target, with one colour.
void VLFillFrame(uint16_t width, uint16_t height, const VLFrameTarget& target, uint16_t color);

// The four row decoders over trusted data, the frame written whole: `skip` is the number of bytes
// from the end of one row to the start of the next (pitch - 2 x width, rounded down to even).
// Span pixels are copied; or given the colour law; or with the marker turned black; or made a
// silhouette of `fill`, keeping pixels of the shadow and the key colour.
void AsmUncompressFrame(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                        uint16_t key);
void AsmUncompressFrameOstrelLaw(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                                 uint16_t key, uint16_t shadow);
void AsmUncompressFrameWipeShadow(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                                  uint16_t key, uint16_t marker);
void AsmUncompressFrameIntoTheShadow(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width,
                                     uint16_t height, uint16_t key, uint16_t shadow, uint16_t fill);
