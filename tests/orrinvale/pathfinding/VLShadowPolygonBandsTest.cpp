// The band writers against the writers they stand for: every kept run drawn by the band writer
// leaves the very pixels its writer leaves drawing the runs one by one, in their order: whole
// bands a vector wide, bands at a surface's right edge, runs of several rows of one column, tints
// halved, alphas wrapping, the stencil, and the bands the rows cannot take; on each vector unit
// the processor has, and without one.
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLViewFieldBands.h"

namespace {

struct BandCase {
    const char* name;
    VLShadowPolygon::Writer writer;
    VLShadowPolygon::SpanWriter bandWriter;
    int bits;  // 15 or 16
    int zoom;  // 1, 2, or 0 for the half writers
};

const BandCase kBands[] = {
    {"Line16", VLShadowPolygon::DrawVerticalLine16, VLShadowPolygon::DrawSpans16, 16, 1},
    {"LinePattern16", VLShadowPolygon::DrawVerticalLinePattern16, VLShadowPolygon::DrawSpansPattern16, 16, 1},
    {"Line15", VLShadowPolygon::DrawVerticalLine15, VLShadowPolygon::DrawSpans15, 15, 1},
    {"LinePattern15", VLShadowPolygon::DrawVerticalLinePattern15, VLShadowPolygon::DrawSpansPattern15, 15, 1},
    {"Double16", VLShadowPolygon::DrawVerticalLineDouble16, VLShadowPolygon::DrawSpansDouble16, 16, 2},
    {"DoublePattern16", VLShadowPolygon::DrawVerticalLineDoublePattern16, VLShadowPolygon::DrawSpansDoublePattern16,
     16, 2},
    {"Double15", VLShadowPolygon::DrawVerticalLineDouble15, VLShadowPolygon::DrawSpansDouble15, 15, 2},
    {"DoublePattern15", VLShadowPolygon::DrawVerticalLineDoublePattern15, VLShadowPolygon::DrawSpansDoublePattern15,
     15, 2},
    {"Half16", VLShadowPolygon::DrawVerticalLineHalf16, VLShadowPolygon::DrawSpansHalf16, 16, 0},
    {"Half15", VLShadowPolygon::DrawVerticalLineHalf15, VLShadowPolygon::DrawSpansHalf15, 15, 0},
};

// A kept run: column, rows, alpha and step, and whether it takes half the tint.
struct KeptRun {
    int32_t x, y0, y1, alpha, step;
    bool bHalfTint;
};

// A screen, its stencil and a map picture with an offset, in two copies: one drawn by the writer
// run by run, one by the band writer.
class Surfaces {
public:
    static constexpr uint32_t kWidth = 100;  // screen and stencil
    static constexpr uint32_t kHeight = 64;
    static constexpr uint32_t kSourceWidth = 215;
    static constexpr uint32_t kSourceHeight = 140;
    static constexpr uint32_t kOffsetX = 7;
    static constexpr uint32_t kOffsetY = 5;

    explicit Surfaces(int bits) {
        mSource.resize(kSourceWidth * kSourceHeight);
        // Scrambled pixels of the format (5-5-5 leaves the top bit clear).
        const uint32_t mask = bits == 15 ? 0x7FFF : 0xFFFF;
        for (uint32_t i = 0; i < mSource.size(); ++i) mSource[i] = static_cast<uint16_t>((i * 2654435761u >> 7) & mask);
        for (VLShadowPolygon* renderer : {&mByRuns, &mByBands}) {
            renderer->Resize(kWidth, kHeight);
            renderer->mpSourcePixels = mSource.data();
            renderer->mulSourcePitch = kSourceWidth;
            renderer->mulSourceXOffset = kOffsetX;
            renderer->mulSourceYOffset = kOffsetY;
            renderer->mulDestinationPitch = kWidth;
            renderer->SetTint(200, 100, 37);
        }
        mRuns.assign(kWidth * kHeight, 0x1234);
        mBands = mRuns;
        mByRuns.mpDestinationPixels = mRuns.data();
        mByBands.mpDestinationPixels = mBands.data();
    }

    // Layer `layer` in the stencil cell, in both.
    void Stencil(uint32_t cell, int8_t layer) {
        mByRuns.mpStencil[cell] = layer;
        mByBands.mpStencil[cell] = layer;
    }

    // Draws the runs with the writer, then with the band writer on each vector unit the processor
    // has and without one, each time over the screen as it was.
    void Draw(const BandCase& c, uint16_t level, const std::vector<KeptRun>& runs, const char* what) {
        const std::vector<uint16_t> before = mRuns;
        for (const KeptRun& run : runs) {
            const int shift = run.bHalfTint ? 1 : 0;
            mByRuns.SetTint(static_cast<uint8_t>(200 >> shift), static_cast<uint8_t>(100 >> shift),
                            static_cast<uint8_t>(37 >> shift));
            (mByRuns.*c.writer)(level, run.x, run.y0, run.y1, run.alpha, run.step);
        }
        EXPECT_GT(Written(), 0) << what;
        std::vector<int64_t> units;
        for (const int64_t unit : {HWY_AVX3, HWY_AVX2, HWY_SSE4})
            if (hwy::SupportedTargets() & unit) units.push_back(unit);
        units.push_back(HWY_SCALAR);
        for (const int64_t unit : units) {
            hwy::SetSupportedTargetsForTest(unit);
            hwy::GetChosenTarget().Update(hwy::SupportedTargets());
            mBands = before;
            for (const KeptRun& run : runs) mByBands.AddSpan(run.x, run.y0, run.y1, run.alpha, run.step, run.bHalfTint);
            (mByBands.*c.bandWriter)(level);
            EXPECT_TRUE(mByBands.mvectorSpans.empty());
            EXPECT_EQ(mBands, mRuns) << what << " on " << hwy::TargetName(unit);
        }
        hwy::SetSupportedTargetsForTest(0);
        hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    }

    int32_t Written() const {
        int32_t count = 0;
        for (uint16_t pixel : mRuns) count += pixel != 0x1234;
        return count;
    }

    VLShadowPolygon mByRuns{nullptr}, mByBands{nullptr};
    std::vector<uint16_t> mSource, mRuns, mBands;
};

class VLShadowPolygonBandsTest : public testing::TestWithParam<BandCase> {
protected:
    Surfaces mSurfaces{GetParam().bits};
    // The raster columns and rows a run may take at the case's zoom, and its column step.
    int32_t Columns() const { return GetParam().zoom == 2 ? 50 : GetParam().zoom == 0 ? 200 : 100; }
    int32_t Rows() const { return GetParam().zoom == 2 ? 32 : GetParam().zoom == 0 ? 128 : 64; }
    int32_t Step() const { return GetParam().zoom == 0 ? 2 : 1; }
};

TEST_P(VLShadowPolygonBandsTest, WholeColumnsOfEveryBandLeaveTheWritersPixels) {
    std::vector<KeptRun> runs;
    for (int32_t x = 0; x < Columns(); x += Step())
        runs.push_back({x, 0, Rows() - 1, 192 << 16, -((188 << 16) / Rows()), false});
    mSurfaces.Draw(GetParam(), 0, runs, "whole columns");
}

TEST_P(VLShadowPolygonBandsTest, ScatteredRunsLeaveTheWritersPixels) {
    // Several runs down each column with gaps, some of one or two rows, some at half tint, alphas
    // outside 0 to 2^24 that wrap; a stencil of layers 0 to 3 drawn at level 2.
    std::mt19937 random(62);
    for (uint32_t cell = 0; cell < Surfaces::kWidth * Surfaces::kHeight; ++cell)
        mSurfaces.Stencil(cell, static_cast<int8_t>(static_cast<int32_t>(random() % 5) - 1));
    std::vector<KeptRun> runs;
    for (int32_t x = 0; x < Columns(); x += Step()) {
        for (int32_t y = static_cast<int32_t>(random() % 6); y < Rows();) {
            const int32_t length = static_cast<int32_t>(random() % 20);
            const int32_t last = std::min(Rows() - 1, y + length);
            const int32_t alpha = static_cast<int32_t>(random() % (1u << 25)) - (1 << 23);
            const int32_t step = static_cast<int32_t>(random() % (1u << 20)) - (1 << 19);
            // At zoom 0.5 the column walk keeps even rows.
            const int32_t first = GetParam().zoom == 0 ? y & ~1 : y;
            runs.push_back({x, first, GetParam().zoom == 0 ? last & ~1 : last, alpha, step, random() % 3 == 0});
            y = last + 1 + static_cast<int32_t>(random() % 4) + (GetParam().zoom == 0 ? 1 : 0);
        }
    }
    mSurfaces.Draw(GetParam(), 2, runs, "scattered runs");
}

TEST_P(VLShadowPolygonBandsTest, BandsAtTheRightEdgeLeaveTheWritersPixels) {
    // The last columns, whose lanes no vector may read past the screen's row.
    std::vector<KeptRun> runs;
    for (int32_t x = Columns() - 11 * Step(); x < Columns(); x += Step())
        runs.push_back({x, 3, Rows() - 5, 1 << 23, 1 << 14, x % 3 == 0});
    mSurfaces.Draw(GetParam(), 0, runs, "right edge");
}

TEST_P(VLShadowPolygonBandsTest, RunsTheRowsCannotTakeGoThroughTheWriter) {
    // Two runs of one column that meet, the later one drawn over the earlier; and, at zoom 0.5,
    // a run on an odd row and one on an odd column.
    std::vector<KeptRun> runs = {{4, 2, 20, 1 << 23, 1 << 16, false}, {4, 10, 30, 1 << 20, -(1 << 15), true}};
    if (GetParam().zoom == 0) runs = {{8, 3, 21, 1 << 23, 1 << 16, false}, {11, 4, 30, 1 << 20, 0, false}};
    mSurfaces.Draw(GetParam(), 0, runs, "meeting runs");
}

TEST_P(VLShadowPolygonBandsTest, RunsOutOfColumnOrderLeaveTheWritersPixels) {
    // Kept far apart and back again: each stretch of neighbours is a band of its own.
    const std::vector<KeptRun> runs = {{2 * Step(), 0, 9, 1 << 22, 0, false},
                                   {40 * Step(), 0, 9, 1 << 23, 0, false},
                                   {3 * Step(), 4, 12, 1 << 21, 1 << 12, true},
                                   {2 * Step(), 12, 20, 1 << 22, 0, false}};
    mSurfaces.Draw(GetParam(), 0, runs, "out of order");
}

// The walk's law on each unit against the scalar law, pixel by pixel, over every kind of value:
// alphas and steps anywhere in 32 bits (the sums wrap), any 16-bit tint, backgrounds with every bit
// pattern (5-5-5 ones with the top bit set too), on a whole band and on one cut short.
TEST(VLViewFieldBandsLawTest, EveryUnitDrawsTheScalarLawOverAnyValues) {
    constexpr int32_t kLanes = VLShadowPolygon::kBandColumns, kRowCount = 40;
    std::mt19937 random(158);
    std::vector<uint16_t> source(kLanes * kRowCount);
    std::vector<int8_t> stencil(kLanes * kRowCount, 0);
    std::vector<VLbandRun> runs;
    for (int32_t lane = 0; lane < kLanes; ++lane) {
        const uint32_t alpha = lane < 4 ? (lane == 0 ? 0u : lane == 1 ? 0xFFFFFFFFu : lane == 2 ? 1u << 24 : 0xFFFFu)
                                        : static_cast<uint32_t>(random());
        const uint32_t step = lane < 4 ? (lane == 3 ? 1u : 0xFFFFu) : static_cast<uint32_t>(random());
        runs.push_back({lane, 0, kRowCount - 1, alpha, step, static_cast<uint16_t>(random()),
                        static_cast<uint16_t>(random()), static_cast<uint16_t>(random())});
    }
    for (uint16_t& pixel : source) pixel = static_cast<uint16_t>(random());
    std::vector<int64_t> units;
    for (const int64_t unit : {HWY_AVX3, HWY_AVX2, HWY_SSE4})
        if (hwy::SupportedTargets() & unit) units.push_back(unit);
    for (const int bits : {16, 15}) {
        for (const int32_t vectorLanes : {kLanes, kLanes - 5}) {
            // The law's pixels, lane by lane down the rows.
            std::vector<uint16_t> expected(source.size());
            for (const VLbandRun& run : runs) {
                uint32_t alpha = run.alpha;
                for (int32_t row = 0; row < kRowCount; ++row, alpha += run.step) {
                    const uint16_t background = source[row * kLanes + run.lane];
                    expected[row * kLanes + run.lane] =
                        bits == 16 ? VLViewFieldTint<16>(run.red * alpha, run.green * alpha, run.blue * alpha,
                                                         16777216u - alpha, background)
                                   : VLViewFieldTint<15>(run.red * alpha, run.green * alpha, run.blue * alpha,
                                                         16777216u - alpha, background);
                }
            }
            for (const int64_t unit : units) {
                SCOPED_TRACE(hwy::TargetName(unit));
                hwy::SetSupportedTargetsForTest(unit);
                hwy::GetChosenTarget().Update(hwy::SupportedTargets());
                std::vector<uint16_t> screen(source.size(), 0x1234);
                VLbandJob job;
                job.runs = runs.data();
                job.count = static_cast<uint32_t>(runs.size());
                job.lanes = kLanes;
                job.vectorLanes = vectorLanes;
                job.destination = screen.data();
                job.destinationPitch = kLanes;
                job.source = source.data();
                job.sourceRow = kLanes;
                job.stencil = stencil.data();
                job.stencilRow = kLanes;
                job.layer = 1;
                EXPECT_TRUE(VLDrawBandRows(bits == 16 ? kBandLine16 : kBandLine15, job));
                EXPECT_EQ(screen, expected) << bits << " bits, " << vectorLanes << " lanes a vector may take";
            }
            hwy::SetSupportedTargetsForTest(0);
            hwy::GetChosenTarget().Update(hwy::SupportedTargets());
        }
    }
}

std::string BandName(const testing::TestParamInfo<BandCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Writers, VLShadowPolygonBandsTest, testing::ValuesIn(kBands), BandName);

}  // namespace
