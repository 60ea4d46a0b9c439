// The stretch walk of KXBlendKernels.h at its two exact ratios, 2 and 1/2 each way, as row walks:
// the same pixels, each destination row drawn by one call, so that a row can be worked a vector at
// a time (KXVectorBlend.h). The rows through a pixel rule are here too.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXBlendKernels.h"

// The stretch walk at exactly twice the size each way (both ratios 2), drawing what KXStretchWalk
// draws there: source pixel i of a row is blended once, against destination pixel 2i, and the
// value written goes on 2i + 1 too where the rule repeats it and the surface holds that pixel;
// each drawn row is then copied onto the row below, over the box's columns inside the surface
// (copied even where the source row was not drawn). `row(from, alpha, to, count, bLastAlone)`
// draws `count` source pixels (and their mask pixels) onto the pairs from `to`; bLastAlone leaves
// the last pair's second pixel out.
template <bool kUsesMask, class Row>
void KXDoubledWalk(const KXSurfaceWindow& source, const KXSurfaceWindow& mask, const KXSurfaceWindow& destination,
                   uint32_t width, uint32_t height, Row row) {
    const int64_t columns = KXFloatToInt<uint32_t>(std::floor(static_cast<float>(width) / 2.0f)) & 0xFFFF;
    const int64_t rows = KXFloatToInt<uint32_t>(std::floor(static_cast<float>(height) / 2.0f)) & 0xFFFF;
    const int64_t destinationEnd = destination.width - destination.x;
    const int64_t destinationBottom = destination.height - destination.y;
    // The source pixels drawn: held by the source (and mask), their first destination pixel by the
    // destination (a ceiling halving, (n + 1) >> 1, for the destination's bounds).
    const int64_t heldEnd = std::min<int64_t>(destinationEnd, destination.columns);
    int64_t first = std::max({int64_t{0}, -source.x, (-destination.x + 1) >> 1});
    int64_t last = std::min({columns, source.columns, source.width - source.x, (heldEnd + 1) >> 1});
    if (kUsesMask) {
        first = std::max(first, -mask.x);
        last = std::min({last, mask.columns, mask.width - mask.x});
    }
    const bool bLastAlone = 2 * (last - 1) + 1 >= heldEnd;
    const int64_t copyFirst = std::max<int64_t>(0, -destination.x);
    const int64_t copyLast = std::min<int64_t>(width, destinationEnd);
    for (int64_t j = 0; j < rows && 2 * j < destinationBottom; ++j) {
        const bool bDrawn = source.HoldsRow(j) && destination.HoldsRow(2 * j) && (!kUsesMask || mask.HoldsRow(j));
        if (bDrawn && first < last) {
            const uint16_t* from = source.Row(j) + source.x + first;
            row(from, kUsesMask ? mask.Row(j) + mask.x + first : from,
                destination.Row(2 * j) + destination.x + 2 * first, last - first, bLastAlone);
        }
        if (2 * j + 1 < destinationBottom && copyFirst < copyLast && destination.HoldsRow(2 * j) &&
            destination.HoldsRow(2 * j + 1))
            std::memcpy(&destination.At(destination.Row(2 * j + 1), copyFirst),
                        &destination.At(destination.Row(2 * j), copyFirst),
                        static_cast<size_t>(copyLast - copyFirst) * sizeof(uint16_t));
    }
}

// The stretch walk at exactly half the size each way (both ratios 1/2), drawing what
// KXStretchWalk draws there: destination pixel p of row r blended once with source pixel 2p of
// row 2r. `row(from, alpha, to, count)` draws `count` destination pixels from `to`, taking every
// second source (and mask) pixel from `from`.
template <bool kUsesMask, class Row>
void KXHalvedWalk(const KXSurfaceWindow& source, const KXSurfaceWindow& mask, const KXSurfaceWindow& destination,
                  uint32_t width, uint32_t height, Row row) {
    const int64_t columns = KXFloatToInt<uint32_t>(std::floor(static_cast<float>(width) / 0.5f)) & 0xFFFF;
    const int64_t rows = KXFloatToInt<uint32_t>(std::floor(static_cast<float>(height) / 0.5f)) & 0xFFFF;
    const int64_t destinationBottom = destination.height - destination.y;
    const auto half = [](int64_t n) { return (n + 1) >> 1; };  // the p with 2p below n
    int64_t first = std::max({int64_t{0}, -destination.x, half(-source.x)});
    int64_t last = std::min({destination.width - destination.x, destination.columns, half(columns),
                             half(source.columns), half(source.width - source.x)});
    if (kUsesMask) {
        first = std::max(first, half(-mask.x));
        last = std::min({last, half(mask.columns), half(mask.width - mask.x)});
    }
    if (first >= last) return;
    for (int64_t r = 0; 2 * r < rows && r < destinationBottom; ++r) {
        if (!source.HoldsRow(2 * r) || !destination.HoldsRow(r) || (kUsesMask && !mask.HoldsRow(2 * r))) continue;
        const uint16_t* from = source.Row(2 * r) + source.x + 2 * first;
        row(from, kUsesMask ? mask.Row(2 * r) + mask.x + 2 * first : from, destination.Row(r) + destination.x + first,
            last - first);
    }
}

// The rows of the two walks above through a rule, pixel by pixel.
template <class Rule>
void KXDoubleRowOf(const Rule& rule, const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count,
                   bool bLastAlone) {
    for (int64_t i = 0; i < count; ++i) {
        const uint16_t s = from[i];
        if (rule.Skips(s)) continue;
        const uint16_t value = to[2 * i] = rule(s, Rule::kUsesMask ? alpha[i] : 0, to[2 * i]);
        if (rule.Repeats(value) && (i + 1 < count || !bLastAlone)) to[2 * i + 1] = value;
    }
}

template <class Rule>
void KXHalveRowOf(const Rule& rule, const uint16_t* from, const uint16_t* alpha, uint16_t* to, int64_t count) {
    for (int64_t k = 0; k < count; ++k) {
        const uint16_t s = from[2 * k];
        if (!rule.Skips(s)) to[k] = rule(s, Rule::kUsesMask ? alpha[2 * k] : 0, to[k]);
    }
}
