// The one-to-one walks of the blending rules, the keyed copy, the tinted line kernels of the
// polygon fill, the rows of the stretch walk at ratios 2 and 1/2 (KXStretchWalks.h) and the halved
// and doubled copies, run on the widest vector unit the processor has (chosen at run time). They
// write the same bytes as the scalar walks and kernels of KXBlendKernels.h, which stay the reference:
// each rule's scalar form draws the pixels of a row that no vector may cover, and the whole walk
// runs scalar where the machine has no vector unit that the walks are built for, where a weight
// lies outside 0 to 256, or where the destination overlaps what the walk reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "zozorev/render/KXBlendKernels.h"
#include "zozorev/render/KXPixelFormat.h"
#include "zozorev/render/KXPixelKernels.h"
#include "zozorev/render/KXStretchWalks.h"

template <class... Rules>
struct KXRuleList {};

// The mask-channel kernels of the same-size blit that a format draws with.
template <class Format>
using KXMaskAlphaRules =
    KXRuleList<KXMaskAlphaRule<Format, 0x101>, KXMaskAlphaRule<Format, 0x201>, KXMaskAlphaRule<Format, 0x401>,
               KXMaskAlphaRule<Format, 0x1401>, KXMaskAlphaRule<Format, 0x2401>>;

template <class... Lists>
struct KXJoinRules;
template <class... Rules>
struct KXJoinRules<KXRuleList<Rules...>> {
    using Type = KXRuleList<Rules...>;
};
template <class... First, class... Second, class... Rest>
struct KXJoinRules<KXRuleList<First...>, KXRuleList<Second...>, Rest...> {
    using Type = typename KXJoinRules<KXRuleList<First..., Second...>, Rest...>::Type;
};

template <class Format>
using KXFormatRules = KXRuleList<KXKeyingRule<Format, KXKeyNone>, KXKeyingRule<Format, KXKeyColor>,
                                 KXColoredKeyingRule<Format>, KXConstantAlphaRule<Format, KXRounding::Plain, KXKeyNone>,
                                 KXConstantAlphaRule<Format, KXRounding::Plain, KXKeyColor>>;

// Every rule with a vector walk; a rule's place in the list numbers its walk.
using KXVectorRules = typename KXJoinRules<
    KXRuleList<KXKeyedCopyRule, KXMaskAlphaRule<KXPixel565, 0x100>, KXMaskAlphaRule<KXPixel565, 0x200>>,
    KXFormatRules<KXPixel555>, KXFormatRules<KXPixel565>, KXMaskAlphaRules<KXPixel555>,
    KXMaskAlphaRules<KXPixel565>>::Type;

// The mask-channel kernels of the stretched blit that a format draws with (besides 5-6-5's plain
// green 0x8200).
template <class Format>
using KXStretchMaskRules =
    KXRuleList<KXMaskAlphaRule<Format, 0x8100>, KXMaskAlphaRule<Format, 0x8101>, KXMaskAlphaRule<Format, 0x8201>,
               KXMaskAlphaRule<Format, 0x8401>, KXMaskAlphaRule<Format, 0x9401>, KXMaskAlphaRule<Format, 0xA401>>;

// Every rule with vector rows for the walks at ratios 2 and 1/2 (KXDoubledWalk, KXHalvedWalk); a
// rule's place in the list numbers its rows.
using KXStretchRules = typename KXJoinRules<
    KXRuleList<KXKeyedCopyRule, KXKeyingStretchRule<KXPixel555>, KXKeyingStretchRule<KXPixel565>,
               KXConstantAlphaRule<KXPixel555, KXRounding::Field, KXKeyColor>,
               KXConstantAlphaRule<KXPixel565, KXRounding::Field, KXKeyColor>, KXMaskAlphaRule<KXPixel565, 0x8200>>,
    KXStretchMaskRules<KXPixel555>, KXStretchMaskRules<KXPixel565>>::Type;

// The place of Rule in the list, or -1.
template <class Rule, class List>
struct KXRuleIndex;
template <class Rule, class... Rules>
struct KXRuleIndex<Rule, KXRuleList<Rules...>> {
    static constexpr int value = [] {
        int index = 0, found = -1;
        ((found = found < 0 && std::is_same_v<Rule, Rules> ? index : found, ++index), ...);
        return found;
    }();
};

// The blocks of a one-to-one walk (the mask is the source for a rule that reads none), and how
// many pixels past its end every row of the three may be read: the room their surfaces leave to
// their right. Rows narrower than a vector are drawn by the vector unit only with that room.
struct KXBlendBlocks {
    KXPixelBlock<const uint16_t> source, mask;
    KXPixelBlock<uint16_t> destination;
    int32_t width, height;
    int64_t room;
};

// Runs the walk of rule number `index` of KXVectorRules, `rule` pointing to that rule.
void KXVectorBlendRun(int index, const void* rule, const KXBlendBlocks& blocks);

// The one-to-one walk of KXBlendBlock, on the vector unit where the rule has a vector form;
// `room` as in KXBlendBlocks.
template <class Rule>
void KXVectorBlendBlock(KXPixelBlock<const uint16_t> source, KXPixelBlock<const uint16_t> mask,
                        KXPixelBlock<uint16_t> destination, int32_t width, int32_t height, const Rule& rule,
                        int64_t room = 0) {
    constexpr int kIndex = KXRuleIndex<Rule, KXVectorRules>::value;
    if constexpr (kIndex < 0)
        KXBlendBlock(source, mask, destination, width, height, rule);
    else if (width > 0 && height > 0)
        KXVectorBlendRun(kIndex, &rule,
                         KXBlendBlocks{source, Rule::kUsesMask ? mask : source, destination, width, height, room});
}

// The doubled and halved walks (KXDoubledWalk, KXHalvedWalk) of rule number `index` of
// KXStretchRules, `rule` pointing to that rule, their rows on the vector unit. The destination
// may not overlap the source or the mask.
void KXVectorDoubledWalk(int index, const void* rule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                         const KXSurfaceWindow& destination, uint32_t width, uint32_t height);
void KXVectorHalvedWalk(int index, const void* rule, const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                        const KXSurfaceWindow& destination, uint32_t width, uint32_t height);

// The stretch walk of KXStretchWalk, its rows on the vector unit at ratios of exactly 2 or 1/2
// each way for the rules that have vector rows, where the destination is another surface than
// the source and the mask.
template <class Rule>
void KXVectorStretchWalk(const KXSurfaceWindow& source, const KXSurfaceWindow& mask,
                         const KXSurfaceWindow& destination, uint32_t width, uint32_t height, float rx, float ry,
                         const Rule& rule) {
    constexpr int kIndex = KXRuleIndex<Rule, KXStretchRules>::value;
    if constexpr (kIndex >= 0) {
        const bool bApart =
            source.pixels != destination.pixels && (!Rule::kUsesMask || mask.pixels != destination.pixels);
        if (bApart && rx == 2.0f && ry == 2.0f) {
            KXVectorDoubledWalk(kIndex, &rule, source, mask, destination, width, height);
            return;
        }
        if (bApart && rx == 0.5f && ry == 0.5f) {
            KXVectorHalvedWalk(kIndex, &rule, source, mask, destination, width, height);
            return;
        }
    }
    KXStretchWalk(source, mask, destination, width, height, rx, ry, rule);
}

// Plans how a scaled copy spreads its source rows over its destination rows, destination pixel x
// taking source column columns[x] (non-decreasing): 16 bytes for every 8 destination pixels.
void KXPlanSpread(const int32_t* columns, int32_t width, std::vector<uint8_t>& plan);
// Spreads one source row by the plan made for these columns.
void KXSpreadRow(const uint16_t* sourceRow, const int32_t* columns, int32_t width, const uint8_t* plan, uint16_t* to);
// Halves one source row: destination pixel x takes source pixel 2x, for x below `width`; reads
// nothing past source pixel 2 (width - 1).
void KXHalveRow(const uint16_t* sourceRow, int32_t width, uint16_t* to);
// Doubles one source row: destination pixel x takes source pixel x / 2, for x below `width`;
// reads nothing past source pixel (width - 1) / 2.
void KXDoubleRow(const uint16_t* sourceRow, int32_t width, uint16_t* to);
// The same onto each of `count` destination rows (the doubled rows of a view and of its copy): the
// source row read and doubled once, onto the first, which the others copy.
void KXDoubleRowOnto(const uint16_t* sourceRow, int32_t width, uint16_t* const* rows, int32_t count);

// The row walk of a scaled copy between blocks that do not overlap, destination row y taking
// source row rows[y]: each source row is made once by makeRow(sourceRow, to) onto its first
// destination row (the further ones are copies), or, keyed, onto a scratch row that goes onto
// every destination row taking it through the keyed copy's walk.
template <class Key, class MakeRow>
void KXVectorScaledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t width,
                        const int32_t* rows, int32_t height, Key key, std::vector<uint16_t>& scratch,
                        MakeRow makeRow) {
    if (width <= 0) return;
    if (!Key::kOpaque && scratch.size() < static_cast<size_t>(width)) scratch.resize(static_cast<size_t>(width));
    for (int32_t y = 0, run = 1; y < height; y += run) {
        for (run = 1; y + run < height && rows[y + run] == rows[y];) ++run;
        const uint16_t* from = source.Row(rows[y]);
        uint16_t* to = destination.Row(y);
        if constexpr (Key::kOpaque) {
            makeRow(from, to);
            for (int32_t k = 1; k < run; ++k)
                std::memcpy(destination.Row(y + k), to, static_cast<size_t>(width) * sizeof(uint16_t));
        } else {
            makeRow(from, scratch.data());
            const KXPixelBlock<const uint16_t> spread{scratch.data(), 0};
            KXVectorBlendBlock(spread, spread, KXPixelBlock<uint16_t>{to, destination.stride}, width, run,
                               KXKeyedCopyRule{key.key, 0xFFFF});
        }
    }
}

// The mapped copy of KXPixelKernels.h over a column map, for source and destination blocks that
// do not overlap: each source row is spread by a plan of vector shuffles.
template <class Key>
void KXVectorMappedCopy(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, const int32_t* columns,
                        int32_t width, const int32_t* rows, int32_t height, Key key, std::vector<uint8_t>& plan,
                        std::vector<uint16_t>& scratch) {
    if (width <= 0) return;
    KXPlanSpread(columns, width, plan);
    KXVectorScaledRows(source, destination, width, rows, height, key, scratch,
                       [&](const uint16_t* from, uint16_t* to) { KXSpreadRow(from, columns, width, plan.data(), to); });
}

// The scaled copies over every second source column from `firstColumn` (KXColumnHalf) and over
// the doubled columns of KXColumnDouble, for blocks that do not overlap, keyed by `key` when
// bKeyed: each source row halved or doubled by vector shuffles, once and copied onto the further
// rows that take it, or, keyed, straight onto every destination row that takes it. The source
// rows are listed, or follow the rule of the halved or doubled axis (every second source row, or
// each one twice), which spares the caller a list.
void KXVectorHalvedRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                        int32_t width, const int32_t* rows, int32_t height, bool bKeyed, uint16_t key);
void KXVectorHalvedRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                        int32_t width, KXColumnHalf rows, int32_t height, bool bKeyed, uint16_t key);
void KXVectorDoubledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination,
                         KXColumnDouble columns, int32_t width, const int32_t* rows, int32_t height, bool bKeyed,
                         uint16_t key);
void KXVectorDoubledRows(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination,
                         KXColumnDouble columns, int32_t width, KXColumnDouble rows, int32_t height, bool bKeyed,
                         uint16_t key);

template <class Key, class Rows>
void KXVectorHalvedCopy(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, int32_t firstColumn,
                        int32_t width, Rows rows, int32_t height, Key key) {
    if constexpr (Key::kOpaque)
        KXVectorHalvedRows(source, destination, firstColumn, width, rows, height, false, 0);
    else
        KXVectorHalvedRows(source, destination, firstColumn, width, rows, height, true, key.key);
}

template <class Key, class Rows>
void KXVectorDoubledCopy(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination,
                         KXColumnDouble columns, int32_t width, Rows rows, int32_t height, Key key) {
    if constexpr (Key::kOpaque)
        KXVectorDoubledRows(source, destination, columns, width, rows, height, false, 0);
    else
        KXVectorDoubledRows(source, destination, columns, width, rows, height, true, key.key);
}

// Kernel number `index` of kHorizontalLineKernels, on the vector unit.
void KXVectorHorizontalLine(int index, const uint16_t* source, uint16_t* destination, uint32_t pitch, uint32_t count,
                            uint32_t colour, uint32_t weight);

// The name of the vector unit the walks run on ("AVX2", "SSE4"...); "EMU128" or "SCALAR" when
// they run the scalar rules.
const char* KXVectorBlendTarget();
