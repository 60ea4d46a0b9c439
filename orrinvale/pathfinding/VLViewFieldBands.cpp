// The band walk of the view field, compiled once per vector unit (Highway's foreach_target
// includes this file again for each) and chosen at run time.
//
// A band's lanes are its columns. Each lane holds at most one run at a time; the walk goes down
// the rows from one change to the next (a run starting, a run ending), and between two changes it
// draws every row of the band's lanes, a vector or a few side by side: the background and the
// stencil of the row read, the law worked on 16-bit lanes (every bit it keeps of its 32-bit sums
// lies in their low halves), the pixels stored where a run is, the stencil lets through and
// (checkered) the row has the column's parity (at zoom 2 the destination's vectors loaded, chosen
// and stored whole where the unit has no masked store: zozorev/render/KXVectorStores-inl.h). Alpha
// steps once a row, as a 32-bit word in two halves. Lanes past `vectorLanes`, which a vector may
// not read or write, take the scalar law one pixel at a time.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#endif

#include "orrinvale/pathfinding/VLViewFieldBands.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "orrinvale/pathfinding/VLViewFieldBands.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "zozorev/render/KXVectorStores-inl.h"

HWY_BEFORE_NAMESPACE();
namespace vlbands {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
// Without a vector unit the writers draw their runs themselves.
bool Draw(VLbandKind, const VLbandJob&) { return false; }
#else

constexpr int kZoomOne = 1, kZoomDouble = 2, kZoomHalf = 0;

// The lanes' runs: alpha at the row and its step a row, each as its high and low 16 bits, the
// tint, whether a run holds the lane, and where its run ends. The running sums of the law are
// alpha's: red = tint red x alpha, ..., beta = 2^24 - alpha, all wrapping as 32-bit words.
struct Lanes {
    static constexpr int kCount = 32;
    alignas(64) uint16_t alphaHigh[kCount], alphaLow[kCount], stepHigh[kCount], stepLow[kCount];
    alignas(64) uint16_t red[kCount], green[kCount], blue[kCount], active[kCount];
    int32_t end[kCount];

    uint32_t Alpha(int32_t lane) const { return uint32_t{alphaHigh[lane]} << 16 | alphaLow[lane]; }
    void SetAlpha(int32_t lane, uint32_t alpha) {
        alphaHigh[lane] = static_cast<uint16_t>(alpha >> 16);
        alphaLow[lane] = static_cast<uint16_t>(alpha);
    }
};

// The law on 16-bit lanes, from alpha's high and low halves. Every bit the law keeps of a channel's
// sum, (tint x alpha) >> 16 + (channel x beta) >> shift, lies in its low 16 bits, so the sums are
// worked modulo 2^16: (t x alpha) >> 16 is t x high + (t x low) >> 16, and (c x beta) >> shift the
// same with c moved up by 16 - shift, beta's halves following from alpha's.
template <int Bits, class D, class V = hn::VFromD<D> >
HWY_INLINE V Law(D d, V red, V green, V blue, V alphaHigh, V alphaLow, V background) {
    // (t x alpha) >> 16, modulo 2^16.
    const auto tinted = [&](V tint) { return hn::Add(hn::Mul(tint, alphaHigh), hn::MulHigh(tint, alphaLow)); };
    // beta = 2^24 - alpha: its low half -low, its high one 256 - high, less one unless low is 0.
    const V betaLow = hn::Sub(hn::Zero(d), alphaLow);
    const V betaHigh = hn::Sub(hn::Sub(hn::Set(d, uint16_t{255}), alphaHigh),
                               hn::VecFromMask(d, hn::Eq(alphaLow, hn::Zero(d))));
    // (c x beta) >> shift, modulo 2^16, for `moved` = c << (16 - shift).
    const auto shaded = [&](V moved) { return hn::Add(hn::Mul(moved, betaHigh), hn::MulHigh(moved, betaLow)); };
    // Blue: (b5 x beta) >> 13, its bits 11 to 15 the pixel's.
    const V blueMoved = hn::And(hn::ShiftLeft<3>(background), hn::Set(d, uint16_t{0x00F8}));
    const V blueBits = hn::ShiftRight<11>(hn::Add(tinted(blue), shaded(blueMoved)));
    if constexpr (Bits == 16) {
        const V redMoved = hn::And(hn::ShiftRight<8>(background), hn::Set(d, uint16_t{0x00F8}));  // r5 << 3
        const V greenMoved = hn::And(hn::ShiftRight<3>(background), hn::Set(d, uint16_t{0x00FC}));  // g6 << 2
        const V redBits = hn::And(hn::Add(tinted(red), shaded(redMoved)), hn::Set(d, uint16_t{0xF800}));
        const V greenBits =
            hn::And(hn::ShiftRight<5>(hn::Add(tinted(green), shaded(greenMoved))), hn::Set(d, uint16_t{0x07E0}));
        return hn::Or(hn::Or(redBits, greenBits), blueBits);
    } else {
        // r5 is the pixel's top six bits here, as the scalar law reads it.
        const V redMoved = hn::And(hn::ShiftRight<7>(background), hn::Set(d, uint16_t{0x01F8}));
        const V greenMoved = hn::And(hn::ShiftRight<2>(background), hn::Set(d, uint16_t{0x00F8}));  // g5 << 3
        const V redBits =
            hn::And(hn::ShiftRight<1>(hn::Add(tinted(red), shaded(redMoved))), hn::Set(d, uint16_t{0x7C00}));
        const V greenBits =
            hn::And(hn::ShiftRight<6>(hn::Add(tinted(green), shaded(greenMoved))), hn::Set(d, uint16_t{0x03E0}));
        return hn::Or(hn::Or(redBits, greenBits), blueBits);
    }
}

// Where a lane's pixels lie at a walk row.
template <int Zoom>
struct Layout {
    // Destination pixels from one walk row to the next, in screen pitches, and from lane to lane.
    static constexpr ptrdiff_t kDestinationRows = Zoom == kZoomDouble ? 2 : 1;
    static constexpr ptrdiff_t kDestinationLane = Zoom == kZoomDouble ? 2 : 1;
    static constexpr ptrdiff_t kSourceLane = Zoom == kZoomHalf ? 2 : 1;
};

// body(0), body(1) ... one call per group, unrolled.
template <class Body, size_t... kGroup>
HWY_INLINE void ForEachGroup(const Body& body, std::index_sequence<kGroup...>) {
    (body(kGroup), ...);
}

#define VL_BANDS_INLINE __attribute__((always_inline))

// The cache lines of the `count` elements `ahead` elements past `at` asked for (to be written
// when bWrite): its first and its last, as the elements of a band's row span at most two lines.
// Worked out on the addresses, as the rows ahead may lie past the walk's end.
template <bool bWrite, class T>
HWY_INLINE void Prefetch(const T* at, ptrdiff_t ahead, ptrdiff_t count) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(at) + static_cast<uintptr_t>(ahead * sizeof(T));
    __builtin_prefetch(reinterpret_cast<const void*>(first), bWrite ? 1 : 0);
    __builtin_prefetch(reinterpret_cast<const void*>(first + static_cast<uintptr_t>((count - 1) * sizeof(T))),
                       bWrite ? 1 : 0);
}

// Rows [row, end) of the lanes [first, first + kGroups vectors of d), a row at a time: the groups
// of a row side by side, as the row's pixels share cache lines (a group after the other down the
// whole band would bring every line of the band's column in once per group).
template <int Bits, int Zoom, bool Pattern, size_t kGroups, class D>
HWY_INLINE void DrawGroups(D d, const VLbandJob& job, Lanes& lanes, int32_t first, int32_t row, int32_t end) {
    using L = Layout<Zoom>;
    const hn::RebindToSigned<D> di;
    const hn::Rebind<int8_t, D> d8;
    using V = hn::VFromD<D>;
    using M = hn::MFromD<D>;
    const size_t n = hn::Lanes(d);
    V alphaHigh[kGroups], alphaLow[kGroups], stepHigh[kGroups], stepLow[kGroups];
    V red[kGroups], green[kGroups], blue[kGroups];
    // The lanes drawn on this row and the next: with the checkered look, those whose raster
    // column has the row's parity.
    M drawnHere[kGroups], drawnNext[kGroups];
    const auto each = [](auto body) VL_BANDS_INLINE { ForEachGroup(body, std::make_index_sequence<kGroups>()); };
    each([&](size_t g) VL_BANDS_INLINE {
        const size_t lane = static_cast<size_t>(first) + g * n;
        alphaHigh[g] = hn::Load(d, lanes.alphaHigh + lane);
        alphaLow[g] = hn::Load(d, lanes.alphaLow + lane);
        // The low halves' carry is added as one less than itself (see the step below).
        stepHigh[g] = hn::Add(hn::Load(d, lanes.stepHigh + lane), hn::Set(d, uint16_t{1}));
        stepLow[g] = hn::Load(d, lanes.stepLow + lane);
        red[g] = hn::Load(d, lanes.red + lane);
        green[g] = hn::Load(d, lanes.green + lane);
        blue[g] = hn::Load(d, lanes.blue + lane);
        const M active = hn::Ne(hn::Load(d, lanes.active + lane), hn::Zero(d));
        if constexpr (Pattern) {
            const V parity = hn::And(hn::Iota(d, static_cast<uint16_t>(job.firstColumn + static_cast<int32_t>(lane))),
                                     hn::Set(d, uint16_t{1}));
            const M even = hn::Eq(parity, hn::Set(d, static_cast<uint16_t>(row & 1)));
            drawnHere[g] = hn::And(active, even);
            drawnNext[g] = hn::AndNot(even, active);
        } else {
            drawnHere[g] = drawnNext[g] = active;
        }
    });
    const auto layer = hn::Set(di, static_cast<int16_t>(job.layer));
    // Rows ahead asked for; the pixels of the lanes on a row.
    constexpr ptrdiff_t kAhead = 8;
    constexpr ptrdiff_t kSourceSpan = static_cast<ptrdiff_t>(kGroups * hn::MaxLanes(D())) * L::kSourceLane;
    constexpr ptrdiff_t kDestinationSpan = static_cast<ptrdiff_t>(kGroups * hn::MaxLanes(D())) * L::kDestinationLane;
    const ptrdiff_t sourceRow = job.sourceRow, stencilRow = job.stencilRow, pitch = job.destinationPitch;
    const ptrdiff_t destinationRow = L::kDestinationRows * pitch;
    const uint16_t* source = job.source + row * sourceRow + first * L::kSourceLane;
    const int8_t* stencil = job.stencil + row * stencilRow + first;
    uint16_t* destination = job.destination + row * destinationRow + first * L::kDestinationLane;
    for (; row < end; ++row, source += sourceRow, stencil += stencilRow, destination += destinationRow) {
        // Each row lies on other pages than the one before: the rows a few ahead are asked for
        // now, which the processor's own prefetchers do not do across pages.
        Prefetch<false>(source, kAhead * sourceRow, kSourceSpan);
        Prefetch<false>(stencil, kAhead * stencilRow, 1);
        Prefetch<true>(destination, kAhead * destinationRow, kDestinationSpan);
        if constexpr (Zoom == kZoomDouble) Prefetch<true>(destination, kAhead * destinationRow + pitch, kDestinationSpan);
        each([&](size_t g) VL_BANDS_INLINE {
            V background;
            if constexpr (Zoom == kZoomHalf) {
                // Every second pixel (the lower right one of each raster block).
                const uint16_t* from = source + 2 * g * n;
                background = hn::ConcatEven(d, hn::LoadU(d, from + n), hn::LoadU(d, from));
            } else {
                background = hn::LoadU(d, source + g * n);
            }
            const M below = hn::RebindMask(d, hn::Lt(hn::PromoteTo(di, hn::LoadU(d8, stencil + g * n)), layer));
            const M drawn = hn::And(drawnHere[g], below);
            const V pixel = Law<Bits>(d, red[g], green[g], blue[g], alphaHigh[g], alphaLow[g], background);
            uint16_t* at = destination + g * n * L::kDestinationLane;
            if constexpr (Zoom == kZoomDouble) {
                // Each pixel twice along the row (a 32-bit lane holding it in both halves), on both
                // rows of the block.
                const hn::Half<D> dh;
                const hn::RepartitionToWide<D> dw;
                const hn::RepartitionToWide<hn::RebindToSigned<D> > dwi;
                const auto twice = [&](auto half) VL_BANDS_INLINE {
                    const auto wide = hn::PromoteTo(dw, half);
                    return hn::Or(wide, hn::ShiftLeft<16>(wide));
                };
                // A lane's mask widened to its 32-bit lane (sign extension keeps it whole).
                const hn::Half<decltype(di)> dhi;
                const auto lanesOf = [&](auto half) VL_BANDS_INLINE {
                    return hn::MaskFromVec(hn::BitCast(dw, hn::PromoteTo(dwi, hn::BitCast(dhi, half))));
                };
                const V kept = hn::VecFromMask(d, drawn);
                const auto left = twice(hn::LowerHalf(dh, pixel)), right = twice(hn::UpperHalf(dh, pixel));
                const auto leftDrawn = lanesOf(hn::LowerHalf(dh, kept)), rightDrawn = lanesOf(hn::UpperHalf(dh, kept));
                uint32_t* top = reinterpret_cast<uint32_t*>(at);
                uint32_t* bottom = reinterpret_cast<uint32_t*>(at + pitch);
                const size_t half = n / 2;
                kxstores::HWY_NAMESPACE::StoreWhere(dw, left, leftDrawn, top);
                kxstores::HWY_NAMESPACE::StoreWhere(dw, right, rightDrawn, top + half);
                kxstores::HWY_NAMESPACE::StoreWhere(dw, left, leftDrawn, bottom);
                kxstores::HWY_NAMESPACE::StoreWhere(dw, right, rightDrawn, bottom + half);
            } else {
                hn::StoreU(hn::IfThenElse(drawn, pixel, hn::LoadU(d, at)), d, at);
            }
            // alpha steps as a 32-bit word: the low halves wrap, and the high ones take the carry,
            // which is where the saturated sum of the low halves differs from the wrapped one
            // (the step was given one more, and the mask of "no carry" is -1).
            const V low = hn::Add(alphaLow[g], stepLow[g]);
            const M noCarry = hn::Eq(hn::SaturatedAdd(alphaLow[g], stepLow[g]), low);
            alphaHigh[g] = hn::Add(hn::Add(alphaHigh[g], stepHigh[g]), hn::VecFromMask(d, noCarry));
            alphaLow[g] = low;
            if constexpr (Pattern) std::swap(drawnHere[g], drawnNext[g]);
        });
    }
    each([&](size_t g) VL_BANDS_INLINE {
        const size_t lane = static_cast<size_t>(first) + g * n;
        hn::Store(alphaHigh[g], d, lanes.alphaHigh + lane);
        hn::Store(alphaLow[g], d, lanes.alphaLow + lane);
    });
}

// Rows [row, end) of one lane, pixel by pixel.
template <int Bits, int Zoom, bool Pattern>
void DrawLane(const VLbandJob& job, Lanes& lanes, int32_t lane, int32_t row, int32_t end) {
    using L = Layout<Zoom>;
    if (lanes.active[lane] == 0) return;  // its alpha is set anew when a run takes it
    const int32_t parity = (job.firstColumn + lane) & 1;
    const uint32_t step = uint32_t{lanes.stepHigh[lane]} << 16 | lanes.stepLow[lane];
    uint32_t alpha = lanes.Alpha(lane);
    for (; row < end; ++row, alpha += step) {
        const bool bDrawn = job.stencil[row * job.stencilRow + lane] < job.layer &&
                            (!Pattern || (row & 1) == parity);
        if (bDrawn) {
            const uint16_t pixel = VLViewFieldTint<Bits>(
                lanes.red[lane] * alpha, lanes.green[lane] * alpha, lanes.blue[lane] * alpha, 16777216u - alpha,
                job.source[row * job.sourceRow + lane * L::kSourceLane]);
            uint16_t* destination = job.destination + row * L::kDestinationRows * job.destinationPitch +
                                    lane * L::kDestinationLane;
            destination[0] = pixel;
            if constexpr (Zoom == kZoomDouble) {
                destination[1] = pixel;
                destination[job.destinationPitch] = pixel;
                destination[job.destinationPitch + 1] = pixel;
            }
        }
    }
    lanes.SetAlpha(lane, alpha);
}

template <int Bits, int Zoom, bool Pattern>
bool Walk(const VLbandJob& job) {
    // A whole band in one vector, or in several side by side; a band cut short 8 lanes at a time
    // and the lanes after those one by one.
    const hn::CappedTag<uint16_t, Lanes::kCount> d;
    const hn::CappedTag<uint16_t, 8> d8;
    constexpr size_t kGroups = Lanes::kCount / hn::MaxLanes(decltype(d)());
    constexpr size_t kPasses = kGroups > 2 ? kGroups / 2 : 1;
    constexpr int32_t kPass = Lanes::kCount / static_cast<int32_t>(kPasses);
    const int32_t vectorLanes = std::min(job.vectorLanes, job.lanes);
    const bool bWhole = vectorLanes == Lanes::kCount;
    const int32_t grouped = bWhole ? Lanes::kCount : vectorLanes / 8 * 8;
    Lanes lanes;
    std::fill_n(lanes.active, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.alphaHigh, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.alphaLow, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.stepHigh, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.stepLow, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.red, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.green, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.blue, Lanes::kCount, uint16_t{0});
    std::fill_n(lanes.end, Lanes::kCount, INT32_MIN);

    uint32_t next = 0;
    int32_t row = job.count > 0 ? job.runs[0].start : 0;
    while (true) {
        // Runs that ended above the row leave their lanes; runs starting on it take theirs.
        for (int32_t lane = 0; lane < job.lanes; ++lane)
            if (lanes.active[lane] != 0 && lanes.end[lane] < row) lanes.active[lane] = 0;
        for (; next < job.count && job.runs[next].start == row; ++next) {
            const VLbandRun& run = job.runs[next];
            const int32_t lane = run.lane;
            lanes.active[lane] = 0xFFFF;
            lanes.end[lane] = run.end;
            lanes.SetAlpha(lane, run.alpha);
            lanes.stepHigh[lane] = static_cast<uint16_t>(run.step >> 16);
            lanes.stepLow[lane] = static_cast<uint16_t>(run.step);
            lanes.red[lane] = run.red;
            lanes.green[lane] = run.green;
            lanes.blue[lane] = run.blue;
        }
        // The rows until the next change.
        int32_t end = next < job.count ? job.runs[next].start : INT32_MAX;
        bool bAny = false;
        for (int32_t lane = 0; lane < job.lanes; ++lane) {
            if (lanes.active[lane] == 0) continue;
            bAny = true;
            end = std::min(end, lanes.end[lane] + 1);
        }
        if (!bAny) {
            if (next >= job.count) break;
            row = job.runs[next].start;
            continue;
        }
        if (bWhole)
            for (int32_t first = 0; first < Lanes::kCount; first += kPass)
                DrawGroups<Bits, Zoom, Pattern, kGroups / kPasses>(d, job, lanes, first, row, end);
        else
            for (int32_t first = 0; first < grouped; first += 8)
                DrawGroups<Bits, Zoom, Pattern, 1>(d8, job, lanes, first, row, end);
        for (int32_t lane = grouped; lane < job.lanes; ++lane) DrawLane<Bits, Zoom, Pattern>(job, lanes, lane, row, end);
        row = end;
    }
    return true;
}

bool Draw(VLbandKind kind, const VLbandJob& job) {
    using Kernel = bool (*)(const VLbandJob&);
    static constexpr Kernel kKernels[] = {
        Walk<16, kZoomOne, false>,    Walk<16, kZoomOne, true>,    Walk<15, kZoomOne, false>,
        Walk<15, kZoomOne, true>,     Walk<16, kZoomDouble, false>, Walk<16, kZoomDouble, true>,
        Walk<15, kZoomDouble, false>, Walk<15, kZoomDouble, true>, Walk<16, kZoomHalf, false>,
        Walk<15, kZoomHalf, false>,
    };
    return kKernels[kind](job);
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace vlbands
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vlbands {
HWY_EXPORT(Draw);
}  // namespace vlbands

bool VLDrawBandRows(VLbandKind kind, const VLbandJob& job) { return HWY_DYNAMIC_DISPATCH(vlbands::Draw)(kind, job); }
#endif
