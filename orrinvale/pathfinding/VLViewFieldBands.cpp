// The band walk of the view field, compiled once per vector unit (Highway's foreach_target
// includes this file again for each) and chosen at run time.
//
// A band's lanes are its columns. Each lane holds at most one run at a time; the walk goes down
// the rows from one change to the next (a run starting, a run ending), and between two changes it
// draws every row of each group of lanes a vector wide: the background and the stencil of the row
// read, the law worked on 32-bit lanes (its products wrap as the scalar law's words do), the
// pixels stored where a run is, the stencil lets through and (checkered) the row has the column's
// parity. The running sums of the lanes step once a row. Lanes past `vectorLanes`, which a vector
// may not read or write, take the scalar law one pixel at a time.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#endif

#include "orrinvale/pathfinding/VLViewFieldBands.h"

#include <algorithm>
#include <climits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "orrinvale/pathfinding/VLViewFieldBands.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vlbands {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
// Without a vector unit the writers draw their runs themselves.
bool Draw(VLbandKind, const VLbandJob&) { return false; }
#else

constexpr int kZoomOne = 1, kZoomDouble = 2, kZoomHalf = 0;

// The lanes' running sums and their steps, and where each lane's run ends.
struct Lanes {
    static constexpr int kCount = 16;
    alignas(64) uint32_t red[kCount], green[kCount], blue[kCount], beta[kCount];
    alignas(64) uint32_t redStep[kCount], greenStep[kCount], blueStep[kCount], betaStep[kCount];
    alignas(64) uint32_t active[kCount];
    int32_t end[kCount];
};

// The law on 32-bit lanes.
template <int Bits, class D, class V = hn::VFromD<D> >
HWY_INLINE V Law(D d, V red, V green, V blue, V beta, V background) {
    const V b5 = hn::And(background, hn::Set(d, 31u));
    const V blueBits = hn::And(
        hn::ShiftRight<11>(hn::Add(hn::ShiftRight<16>(blue), hn::ShiftRight<13>(hn::Mul(b5, beta)))),
        hn::Set(d, 0x001Fu));
    if constexpr (Bits == 16) {
        const V r5 = hn::ShiftRight<11>(background);
        const V g6 = hn::And(hn::ShiftRight<5>(background), hn::Set(d, 63u));
        const V redBits =
            hn::And(hn::Add(hn::ShiftRight<16>(red), hn::ShiftRight<13>(hn::Mul(r5, beta))), hn::Set(d, 0xF800u));
        const V greenBits = hn::And(
            hn::ShiftRight<5>(hn::Add(hn::ShiftRight<16>(green), hn::ShiftRight<14>(hn::Mul(g6, beta)))),
            hn::Set(d, 0x07E0u));
        return hn::Or(hn::Or(redBits, greenBits), blueBits);
    } else {
        const V r5 = hn::ShiftRight<10>(background);
        const V g5 = hn::And(hn::ShiftRight<5>(background), hn::Set(d, 31u));
        const V redBits = hn::And(
            hn::ShiftRight<1>(hn::Add(hn::ShiftRight<16>(red), hn::ShiftRight<13>(hn::Mul(r5, beta)))),
            hn::Set(d, 0x7C00u));
        const V greenBits = hn::And(
            hn::ShiftRight<6>(hn::Add(hn::ShiftRight<16>(green), hn::ShiftRight<13>(hn::Mul(g5, beta)))),
            hn::Set(d, 0x03E0u));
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

// Rows [row, end) of the lanes [first, first + lanes of d) a vector at a time.
template <int Bits, int Zoom, bool Pattern, class D>
HWY_INLINE void DrawGroup(D d, const VLbandJob& job, Lanes& lanes, int32_t first, int32_t row, int32_t end) {
    using L = Layout<Zoom>;
    const hn::Rebind<uint16_t, D> d16;
    const hn::Rebind<int8_t, D> d8;
    const hn::RebindToSigned<D> di;
    using V = hn::VFromD<D>;
    V red = hn::Load(d, lanes.red + first), green = hn::Load(d, lanes.green + first);
    V blue = hn::Load(d, lanes.blue + first), beta = hn::Load(d, lanes.beta + first);
    const V redStep = hn::Load(d, lanes.redStep + first), greenStep = hn::Load(d, lanes.greenStep + first);
    const V blueStep = hn::Load(d, lanes.blueStep + first), betaStep = hn::Load(d, lanes.betaStep + first);
    const auto active = hn::Ne(hn::Load(d, lanes.active + first), hn::Zero(d));
    // The parity of each lane's raster column, for the checkered rows.
    const V parity = hn::And(hn::Iota(d, static_cast<uint32_t>(job.firstColumn + first)), hn::Set(d, 1u));
    const auto layer = hn::Set(di, job.layer);
    for (; row < end; ++row) {
        const uint16_t* source = job.source + row * job.sourceRow + first * L::kSourceLane;
        V background;
        if constexpr (Zoom == kZoomHalf) {
            // Every second pixel (the lower right one of each raster block): the low halves of
            // the 32-bit words of twice as many pixels.
            const hn::Repartition<uint16_t, D> dWide;
            background = hn::And(hn::BitCast(d, hn::LoadU(dWide, source)), hn::Set(d, 0xFFFFu));
        } else {
            background = hn::PromoteTo(d, hn::LoadU(d16, source));
        }
        const int8_t* stencil = job.stencil + row * job.stencilRow + first;
        auto drawn = hn::And(active, hn::RebindMask(d, hn::Lt(hn::PromoteTo(di, hn::LoadU(d8, stencil)), layer)));
        if constexpr (Pattern) drawn = hn::And(drawn, hn::Eq(parity, hn::Set(d, static_cast<uint32_t>(row & 1))));
        const V pixel = Law<Bits>(d, red, green, blue, beta, background);
        uint16_t* destination = job.destination + row * L::kDestinationRows * job.destinationPitch +
                                first * L::kDestinationLane;
        if constexpr (Zoom == kZoomDouble) {
            // Each pixel twice along the row, on both rows of the block.
            const V twice = hn::Or(pixel, hn::ShiftLeft<16>(pixel));
            hn::BlendedStore(twice, drawn, d, reinterpret_cast<uint32_t*>(destination));
            hn::BlendedStore(twice, drawn, d, reinterpret_cast<uint32_t*>(destination + job.destinationPitch));
        } else {
            const V kept = hn::PromoteTo(d, hn::LoadU(d16, destination));
            hn::StoreU(hn::TruncateTo(d16, hn::IfThenElse(drawn, pixel, kept)), d16, destination);
        }
        red = hn::Add(red, redStep);
        green = hn::Add(green, greenStep);
        blue = hn::Add(blue, blueStep);
        beta = hn::Sub(beta, betaStep);
    }
    hn::Store(red, d, lanes.red + first);
    hn::Store(green, d, lanes.green + first);
    hn::Store(blue, d, lanes.blue + first);
    hn::Store(beta, d, lanes.beta + first);
}

// Rows [row, end) of one lane, pixel by pixel.
template <int Bits, int Zoom, bool Pattern>
void DrawLane(const VLbandJob& job, Lanes& lanes, int32_t lane, int32_t row, int32_t end) {
    using L = Layout<Zoom>;
    if (lanes.active[lane] == 0) return;  // its sums are set anew when a run takes it
    const int32_t parity = (job.firstColumn + lane) & 1;
    for (; row < end; ++row) {
        const bool bDrawn = job.stencil[row * job.stencilRow + lane] < job.layer &&
                            (!Pattern || (row & 1) == parity);
        if (bDrawn) {
            const uint16_t pixel = VLViewFieldTint<Bits>(lanes.red[lane], lanes.green[lane], lanes.blue[lane],
                                                         lanes.beta[lane],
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
        lanes.red[lane] += lanes.redStep[lane];
        lanes.green[lane] += lanes.greenStep[lane];
        lanes.blue[lane] += lanes.blueStep[lane];
        lanes.beta[lane] -= lanes.betaStep[lane];
    }
}

template <int Bits, int Zoom, bool Pattern>
bool Walk(const VLbandJob& job) {
    const hn::CappedTag<uint32_t, Lanes::kCount> d;
    const int32_t width = static_cast<int32_t>(hn::Lanes(d));
    // Whole groups a vector wide; the lanes after them one by one.
    const int32_t grouped = std::min(job.vectorLanes, job.lanes) / width * width;
    Lanes lanes;
    std::fill_n(lanes.active, Lanes::kCount, 0u);
    std::fill_n(lanes.red, Lanes::kCount, 0u);
    std::fill_n(lanes.green, Lanes::kCount, 0u);
    std::fill_n(lanes.blue, Lanes::kCount, 0u);
    std::fill_n(lanes.beta, Lanes::kCount, 0u);
    std::fill_n(lanes.redStep, Lanes::kCount, 0u);
    std::fill_n(lanes.greenStep, Lanes::kCount, 0u);
    std::fill_n(lanes.blueStep, Lanes::kCount, 0u);
    std::fill_n(lanes.betaStep, Lanes::kCount, 0u);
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
            lanes.active[lane] = ~0u;
            lanes.end[lane] = run.end;
            lanes.red[lane] = run.red * run.alpha;
            lanes.green[lane] = run.green * run.alpha;
            lanes.blue[lane] = run.blue * run.alpha;
            lanes.beta[lane] = 16777216u - run.alpha;
            lanes.redStep[lane] = run.red * run.step;
            lanes.greenStep[lane] = run.green * run.step;
            lanes.blueStep[lane] = run.blue * run.step;
            lanes.betaStep[lane] = run.step;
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
        for (int32_t first = 0; first < grouped; first += width)
            DrawGroup<Bits, Zoom, Pattern>(d, job, lanes, first, row, end);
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
