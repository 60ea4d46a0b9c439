// The span writers of the view field: one pixel law (VLViewFieldBands.h) over the pixel format,
// the zoom and the look, each named variant an instantiation that ChangeAspect picks once, and
// walked two ways: down one run (the writers), or over the kept runs of a band of columns, row by
// row (the band writers). The tint products and 1 - alpha are running sums, one addition per
// channel and row; the screen's earlier pixel is never read.
#include "orrinvale/pathfinding/VLShadowPolygon.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <type_traits>

namespace {

// Zoom codes of the writers.
constexpr int kZoomOne = 1;
// The zoom values are codes to be compared, not factors to multiply by; half zoom is 0.
constexpr int kZoomDouble = 2;
constexpr int kZoomHalf = 0;

}  // namespace

// Draws rows y0 to y1, both included, yet a run with y1 equal to y0 draws nothing. Alpha and step
// are carried as unsigned numbers, so a negative step wraps around and the sums still come out
// right. The tint is read from the musTint members, which the caller must have set. Positions are
// raster pixels from the view's corner and are not checked against the buffers.
template <class Format, int Zoom, bool Pattern>
void VLShadowPolygon::DrawVerticalLine(uint16_t level, int32_t x, int32_t y0, int32_t y1, int32_t alpha,
                                       int32_t step) {
    constexpr int kBits = Format::value;
    if (y1 <= y0) return;
    uint32_t a = static_cast<uint32_t>(alpha);
    uint32_t d = static_cast<uint32_t>(step);
    int32_t rows = 0;
    uint16_t* destination = nullptr;
    const uint16_t* source = nullptr;
    const int8_t* stencil = nullptr;
    size_t destinationStep = 0;
    size_t sourceStep = 0;
    size_t stencilStep = 0;
    if constexpr (Zoom == kZoomHalf) {
        // The lower right pixel of each raster 2 x 2 block, onto one screen pixel.
        rows = (y1 - y0 + 2) / 2;
        destination = mpDestinationPixels + static_cast<size_t>(y0 >> 1) * mulDestinationPitch + (x >> 1);
        source = mpSourcePixels + static_cast<size_t>(y0 + 1 + mulSourceYOffset) * mulSourcePitch +
                 (x + 1 + mulSourceXOffset);
        stencil = mpStencil.get() + static_cast<size_t>(y0 >> 1) * mulStencilWidth + (x >> 1);
        destinationStep = mulDestinationPitch;
        sourceStep = 2 * static_cast<size_t>(mulSourcePitch);
        stencilStep = mulStencilWidth;
        // One screen row covers two raster rows, so alpha moves by two steps per row. For y0 = 4
        // and y1 = 9 the count is 3: raster rows 4, 6 and 8.
        d *= 2;
    } else {
        size_t rowStep = 1;
        if constexpr (Pattern) {
            // Only the rows of the column's parity: a checkered tint.
            if (((y0 ^ x) & 1) != 0) {
                // Column 3 with y0 = 4 starts at row 5 instead, and alpha moves along so that each
                // row keeps the value it has in an unpatterned run.
                ++y0;
                a += d;
            }
            // The shift may have left a single row, which is dropped like any other run of one
            // row.
            if (y1 <= y0) return;
            rows = (y1 - y0 + 2) / 2;
            rowStep = 2;
            d *= 2;
        } else {
            rows = y1 - y0 + 1;
        }
        if constexpr (Zoom == kZoomDouble) {
            destination = mpDestinationPixels + static_cast<size_t>(2 * y0) * mulDestinationPitch + 2 * x;
            // A raster row takes two screen rows, so the checkered look moves on by four screen
            // rows at a time.
            destinationStep = 2 * rowStep * mulDestinationPitch;
        } else {
            destination = mpDestinationPixels + static_cast<size_t>(y0) * mulDestinationPitch + x;
            destinationStep = rowStep * mulDestinationPitch;
        }
        source = mpSourcePixels + static_cast<size_t>(y0 + mulSourceYOffset) * mulSourcePitch + (x + mulSourceXOffset);
        stencil = mpStencil.get() + static_cast<size_t>(y0) * mulStencilWidth + x;
        sourceStep = rowStep * mulSourcePitch;
        stencilStep = rowStep * mulStencilWidth;
    }

    const int8_t layer = static_cast<int8_t>(level & 0xFF);
    uint32_t red = musTintRed * a;
    uint32_t green = musTintGreen * a;
    uint32_t blue = musTintBlue * a;
    // Beta starts as the rest up to kAlphaFull and falls by the same d by which alpha grows, so
    // the two always add up to it.
    uint32_t beta = static_cast<uint32_t>(kAlphaFull) - a;
    const uint32_t redStep = musTintRed * d;
    const uint32_t greenStep = musTintGreen * d;
    const uint32_t blueStep = musTintBlue * d;
    const size_t pitch = mulDestinationPitch;
    for (int32_t k = 0; k < rows; ++k) {
        // Strictly less: a mask of the slice's own layer holds the pixel back as well, while a
        // cleared cell of -1 lets it through. The sums below advance either way, or the gradient
        // would shift behind a mask.
        if (*stencil < layer) {
            const uint16_t pixel = VLViewFieldTint<kBits>(red, green, blue, beta, *source);
            destination[0] = pixel;
            // One raster pixel fills a block of two by two screen pixels.
            if constexpr (Zoom == kZoomDouble) {
                destination[1] = pixel;
                destination[pitch] = pixel;
                destination[pitch + 1] = pixel;
            }
        }
        destination += destinationStep;
        source += sourceStep;
        stencil += stencilStep;
        red += redStep;
        green += greenStep;
        blue += blueStep;
        beta -= d;
    }
}

// Keeps a run for DrawSpans instead of drawing it. The tint is stored with the run because the
// members may hold another one by the time it is drawn; halving rounds down per channel, 31 giving
// 15. Runs of a single row are dropped here as in the writer.
void VLShadowPolygon::AddSpan(int32_t x, int32_t first, int32_t last, int32_t alpha, int32_t step, bool bHalfTint) {
    if (last <= first) return;
    const int shift = bHalfTint ? 1 : 0;
    mvectorSpans.push_back(VLspan{x, first, last, alpha, step, static_cast<uint16_t>(musTintRed >> shift),
                                  static_cast<uint16_t>(musTintGreen >> shift),
                                  static_cast<uint16_t>(musTintBlue >> shift)});
}

// Consumes the kept runs: the list is empty afterwards. A band takes successive runs whose columns
// lie from its first run's column up to the band's width; a run further left or right opens the
// next band. At half zoom the width doubles, as only every second raster column becomes a lane.
template <class Format, int Zoom, bool Pattern>
void VLShadowPolygon::DrawSpans(uint16_t level) {
    // Bands of neighbouring columns, in the order kept.
    const int32_t width = kBandColumns * (Zoom == kZoomHalf ? 2 : 1);
    const size_t count = mvectorSpans.size();
    for (size_t first = 0, end = 0; first < count; first = end) {
        const int32_t x0 = mvectorSpans[first].x;
        for (end = first + 1; end < count && mvectorSpans[end].x >= x0 && mvectorSpans[end].x < x0 + width;) ++end;
        DrawBand<Format, Zoom, Pattern>(level, first, end);
    }
    mvectorSpans.clear();
}

// Prepares the band for the row-wise walk, and falls back to DrawVerticalLine for the whole band
// if the runs do not fit that walk or VLDrawBandRows returns false. Nothing is drawn before that
// decision, so each run is drawn by one way only.
template <class Format, int Zoom, bool Pattern>
void VLShadowPolygon::DrawBand(uint16_t level, size_t first, size_t end) {
    constexpr int kBits = Format::value;
    constexpr bool bHalf = Zoom == kZoomHalf;
    const int32_t x0 = mvectorSpans[first].x;

    // The runs as the walk takes them: in walk rows, checkered runs moved to the column's parity,
    // empty ones left out. Two runs of one column that meet, or odd rows or columns at zoom 0.5,
    // leave the band to the writer.
    std::vector<VLbandRun>& runs = mvectorBandRuns;
    runs.clear();
    int32_t lastRow[kBandColumns];
    // With the smallest number as last row, the first run of each lane is accepted wherever it
    // starts.
    std::fill_n(lastRow, kBandColumns, INT32_MIN);
    int32_t lanes = 0;
    bool bRows = !bHalf || (x0 & 1) == 0;
    for (size_t i = first; i < end && bRows; ++i) {
        const VLspan& span = mvectorSpans[i];
        int32_t y0 = span.first;
        uint32_t alpha = static_cast<uint32_t>(span.alpha);
        const uint32_t step = static_cast<uint32_t>(span.step);
        // Empty runs and parity are treated just as in DrawVerticalLine, so that both ways cover
        // the same rows.
        if (span.last <= y0) continue;
        if constexpr (Pattern) {
            if (((y0 ^ span.x) & 1) != 0) {
                ++y0;
                alpha += step;
            }
            if (span.last <= y0) continue;
        }
        VLbandRun run{};
        if constexpr (bHalf) {
            if (((span.x - x0) & 1) != 0 || (y0 & 1) != 0) {
                bRows = false;
                break;
            }
            // The end row is inclusive: raster rows 4 to 9 become walk rows 2 to 4, with alpha
            // moving by two raster steps per walk row.
            run = VLbandRun{(span.x - x0) / 2, y0 >> 1, (y0 >> 1) + (span.last - y0 + 2) / 2 - 1, alpha, 2 * step,
                            span.red, span.green, span.blue};
        } else {
            run = VLbandRun{span.x - x0, y0, span.last, alpha, step, span.red, span.green, span.blue};
        }
        // Within a lane, runs must come downwards and apart. Runs of rows 3 to 9 and 9 to 12 share
        // row 9, where the later one has to win; sorted and walked by rows that order would no
        // longer be certain, so the band goes to the writer.
        if (run.start <= lastRow[run.lane]) {
            bRows = false;
            break;
        }
        lastRow[run.lane] = run.end;
        lanes = std::max(lanes, run.lane + 1);
        runs.push_back(run);
    }

    // An insertion sort with a strict comparison, so runs that start on the same row stay in the
    // order in which they were kept.
    if (bRows && !runs.empty()) {
        // By start row, runs of one row keeping their order.
        for (size_t i = 1; i < runs.size(); ++i)
            for (size_t k = i; k > 0 && runs[k].start < runs[k - 1].start; --k) std::swap(runs[k], runs[k - 1]);
        // Signed 64-bit copies let the room below come out negative near an edge instead of
        // wrapping to a huge number.
        const int64_t destinationPitch = mulDestinationPitch, sourcePitch = mulSourcePitch;
        const int64_t stencilWidth = mulStencilWidth;
        const int64_t sourceX = int64_t{x0} + mulSourceXOffset;
        VLbandJob job;
        job.runs = runs.data();
        job.count = static_cast<uint32_t>(runs.size());
        job.firstColumn = x0;
        job.lanes = lanes;
        job.destinationPitch = static_cast<ptrdiff_t>(destinationPitch);
        job.stencilRow = static_cast<ptrdiff_t>(stencilWidth);
        job.layer = static_cast<int8_t>(level & 0xFF);
        int64_t room = 0;  // the lanes a vector may read and write on every row
        if constexpr (bHalf) {
            // All pointers stand at raster row 0 of the first lane, as the rows are given by the
            // runs. The source is one row and one column further on, matching the lower right
            // pixel that the writer reads.
            job.destination = mpDestinationPixels + x0 / 2;
            job.source = mpSourcePixels + (1 + int64_t{mulSourceYOffset}) * sourcePitch + sourceX + 1;
            job.sourceRow = static_cast<ptrdiff_t>(2 * sourcePitch);
            job.stencil = mpStencil.get() + x0 / 2;
            room = std::min({destinationPitch - x0 / 2, (sourcePitch - sourceX - 1) / 2, stencilWidth - x0 / 2});
        } else {
            job.destination = mpDestinationPixels + (Zoom == kZoomDouble ? 2 : 1) * int64_t{x0};
            job.source = mpSourcePixels + int64_t{mulSourceYOffset} * sourcePitch + sourceX;
            job.sourceRow = static_cast<ptrdiff_t>(sourcePitch);
            job.stencil = mpStencil.get() + x0;
            const int64_t destinationRoom =
                Zoom == kZoomDouble ? (destinationPitch - 2 * int64_t{x0}) / 2 : destinationPitch - x0;
            // The narrowest of the three buffers decides. At zoom 1 a pitch of 640 and first
            // column 636 leave 4 lanes; at double zoom a pitch of 1280 and column 638 leave (1280
            // - 1276) / 2 = 2.
            room = std::min({destinationRoom, sourcePitch - sourceX, stencilWidth - x0});
        }
        job.vectorLanes = static_cast<int32_t>(std::clamp<int64_t>(room, 0, kBandColumns));
        // Apart from half zoom, the kind is a sum: 4 for double zoom, 2 for 15 bits, 1 for the
        // checkered look, so all three together give 7. The order of the VLbandKind enumerators
        // must match this.
        constexpr VLbandKind kKind =
            bHalf ? (kBits == 16 ? kBandHalf16 : kBandHalf15)
                  : static_cast<VLbandKind>((Zoom == kZoomDouble ? 4 : 0) + (kBits == 16 ? 0 : 2) + (Pattern ? 1 : 0));
        if (VLDrawBandRows(kKind, job)) return;
    } else if (bRows) {
        return;  // every run was empty
    }

    // Run by run down its column, each with its own tint.
    const uint16_t red = musTintRed, green = musTintGreen, blue = musTintBlue;
    // DrawVerticalLine takes its tint from the members, so each run's own tint is put there for
    // the call. The saved values go back afterwards, since later AddSpan calls read them.
    for (size_t i = first; i < end; ++i) {
        const VLspan& span = mvectorSpans[i];
        musTintRed = span.red;
        musTintGreen = span.green;
        musTintBlue = span.blue;
        DrawVerticalLine<Format, Zoom, Pattern>(level, span.x, span.first, span.last, span.alpha, span.step);
    }
    musTintRed = red;
    musTintGreen = green;
    musTintBlue = blue;
}

namespace {
using Bits15 = std::integral_constant<int, 15>;
using Bits16 = std::integral_constant<int, 16>;
}  // namespace

// Taking these addresses is what instantiates the templates, whose bodies stand only in this file;
// a new combination of format, zoom and look therefore needs its own constant here.
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLine16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomOne, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLinePattern16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomOne, true>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLine15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomOne, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLinePattern15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomOne, true>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDouble16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomDouble, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDoublePattern16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomDouble, true>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDouble15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomDouble, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDoublePattern15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomDouble, true>;
// Half zoom has no checkered variant: its branch in the writer ignores Pattern, and there is no
// band kind for one.
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineHalf16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomHalf, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineHalf15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomHalf, false>;

// Each span writer has the same template arguments as the writer of matching name, and DrawBand
// falls back to exactly that one. A pair picked together must match, or runs drawn at once and
// runs kept for later would differ in look.
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpans16 = &VLShadowPolygon::DrawSpans<Bits16, kZoomOne, false>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansPattern16 =
    &VLShadowPolygon::DrawSpans<Bits16, kZoomOne, true>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpans15 = &VLShadowPolygon::DrawSpans<Bits15, kZoomOne, false>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansPattern15 =
    &VLShadowPolygon::DrawSpans<Bits15, kZoomOne, true>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansDouble16 =
    &VLShadowPolygon::DrawSpans<Bits16, kZoomDouble, false>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansDoublePattern16 =
    &VLShadowPolygon::DrawSpans<Bits16, kZoomDouble, true>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansDouble15 =
    &VLShadowPolygon::DrawSpans<Bits15, kZoomDouble, false>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansDoublePattern15 =
    &VLShadowPolygon::DrawSpans<Bits15, kZoomDouble, true>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansHalf16 =
    &VLShadowPolygon::DrawSpans<Bits16, kZoomHalf, false>;
const VLShadowPolygon::SpanWriter VLShadowPolygon::DrawSpansHalf15 =
    &VLShadowPolygon::DrawSpans<Bits15, kZoomHalf, false>;
