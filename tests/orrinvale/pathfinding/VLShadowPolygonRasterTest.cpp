// The view field's raster: edges and their column events, the event order, and the stencil of
// the masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace {

using Iterator = VLShadowPolygon::VLdrawIterator;
using Event = VLShadowPolygon::VLdrawEvent;

// The fixture fills in by hand what ProjectObstacles would otherwise set for a slice, so the edge
// and event code runs without a grid, a cone or obstacles. The tests read the renderer's lists
// directly.
class VLShadowPolygonRasterTest : public testing::Test {
protected:
    VLShadowPolygon mRenderer{nullptr};

    void SetUp() override { Bounds(0, 99, 0, 99); }
    // CleanUpSlice comes first because a test may change its bounds midway and then expects only
    // the iterators made afterwards. Both counts start at 1, so a step of one in either direction
    // shows up.
    void Bounds(int32_t first, int32_t last, int32_t top, int32_t bottom) {
        mRenderer.CleanUpSlice();
        mRenderer.mlFirstColumn = first;
        mRenderer.mlLastColumn = last;
        mRenderer.mlTopRow = top;
        mRenderer.mlBottomRow = bottom;
        mRenderer.msFirstCount = 1;
        mRenderer.msSecondCount = 1;
    }
    // (kind, action, column) of every event in list order.
    std::vector<std::vector<int32_t>> Events() const {
        // In these triples kind 0 belongs to an edge with an iterator of its own, kind 1 to a bare
        // change of the counts. Action 3 stands at the left column of a span and action 4 at its
        // right, whichever way the edge was given.
        std::vector<std::vector<int32_t>> events;
        for (const Event* event : mRenderer.mvectorEvents) {
            events.push_back({int32_t(event->mulKind), int32_t(event->mulAction), event->lColumn});
        }
        return events;
    }
};

TEST_F(VLShadowPolygonRasterTest, AVerticalEdgeMakesNothing) {
    // Both ends fall in column 10, so the edge spans no column and must leave neither an iterator
    // nor an event, in all three forms.
    mRenderer.CreateIterator(KXGeoPoint2D(10.2f, 5), KXGeoPoint2D(10.9f, 50), false);
    mRenderer.CreateLimitIterator(KXGeoPoint2D(10.2f, 5), KXGeoPoint2D(10.9f, 50));
    mRenderer.CreateAlphaIterator(KXGeoPoint2D(10.2f, 5), 4, KXGeoPoint2D(10.9f, 50), 4);
    EXPECT_TRUE(mRenderer.mvectorAllIterators.empty());
    EXPECT_TRUE(mRenderer.mvectorEvents.empty());
}

TEST_F(VLShadowPolygonRasterTest, AnEdgeAboveTheTopRowChangesTheCountsOfItsColumns) {
    Bounds(0, 99, 20, 99);
    // Left to right: +1 from column 10, back at column 30.
    mRenderer.CreateIterator(KXGeoPoint2D(10, 5), KXGeoPoint2D(30, 8), false);
    EXPECT_TRUE(mRenderer.mvectorAllIterators.empty());
    EXPECT_EQ(Events(), (std::vector<std::vector<int32_t>>{{1, 3, 10}, {1, 4, 30}}));
    // Right to left on the second count, starting left of the slice: -1 at once, +1 at column 40.
    mRenderer.CreateIterator(KXGeoPoint2D(40, 20), KXGeoPoint2D(-5, 3), true);
    EXPECT_EQ(mRenderer.msSecondCount, 0);
    EXPECT_EQ(mRenderer.msFirstCount, 1);
    EXPECT_EQ(mRenderer.mvectorEvents.back()->lColumn, 40);
    EXPECT_EQ(mRenderer.mvectorEvents.back()->mulAction, VLShadowPolygon::kActionBegin);
    EXPECT_EQ(mRenderer.mvectorEvents.back()->mulSecondCount, 1u);
}

TEST_F(VLShadowPolygonRasterTest, AnEdgeEndingInTheLastColumnStaysActive) {
    Bounds(0, 50, 0, 99);
    // The right end is the last column, so no end event is made: no later column would need the
    // edge removed. The next edge ends one column earlier, at 49, and does get one.
    mRenderer.CreateIterator(KXGeoPoint2D(10, 30), KXGeoPoint2D(50, 60), false);
    EXPECT_EQ(Events(), (std::vector<std::vector<int32_t>>{{0, 3, 10}}));
    mRenderer.CreateIterator(KXGeoPoint2D(49, 30), KXGeoPoint2D(12, 60), false);
    EXPECT_EQ(Events(), (std::vector<std::vector<int32_t>>{{0, 3, 10}, {0, 3, 12}, {0, 4, 49}}));

    const Iterator* edge = mRenderer.mvectorAllIterators.back();
    EXPECT_EQ(edge->mulDirection, 1u);  // given from right to left
    EXPECT_EQ(edge->Sign(), -1);
    // Iterators are stored from left to right, here from (12, 60) to (49, 30), so the slope is -30
    // rows over 37 columns in 16.16 fixed point, cut towards zero to -53137. The start row is that
    // of the left end, 60, although the call gave that end last.
    EXPECT_EQ(edge->slope, (-30 * 65536) / 37);
    EXPECT_EQ(edge->y, 60 * 65536);
}

TEST_F(VLShadowPolygonRasterTest, AnEdgeStartingLeftOfTheSliceIsActiveAtOnceAtTheFirstColumn) {
    Bounds(20, 99, 0, 99);
    mRenderer.CreateIterator(KXGeoPoint2D(10, 30), KXGeoPoint2D(50, 70), true);
    ASSERT_EQ(mRenderer.mvectorActiveIterators.size(), 1u);
    // The edge rises one row per column, so ten columns past its start at (10, 30) it has reached
    // row 40 at column 20.
    EXPECT_EQ(mRenderer.mvectorActiveIterators[0]->y, 40 * 65536);
    EXPECT_EQ(mRenderer.mvectorActiveIterators[0]->mulSecondCount, 1u);
    // A limit edge given the same way counts with the opposite sign.
    mRenderer.CreateLimitIterator(KXGeoPoint2D(10, 30), KXGeoPoint2D(50, 70));
    // Both edges have row 40 and the same slope, so this also fixes the order of a tie: the later
    // one goes in front, which makes index 0 the limit edge.
    EXPECT_EQ(mRenderer.mvectorActiveIterators[0]->Sign(), -1);
    EXPECT_EQ(mRenderer.mvectorActiveIterators[1]->Sign(), 1);
}

TEST_F(VLShadowPolygonRasterTest, ANewEventGoesJustBeforeTheSameColumnEventItsSearchMeets) {
    // The size is fixed before the loop because the renderer's list keeps pointers to these
    // elements; growing the vector could move them.
    std::vector<Event> events(6);
    const int32_t columns[] = {1, 3, 3, 3, 5};
    for (int32_t i = 0; i < 5; ++i) {
        events[i] = Event{0, 0, 0, nullptr, columns[i]};
        mRenderer.mvectorEvents.push_back(&events[i]);
    }
    events[5] = Event{0, 0, 0, nullptr, 3};
    // The middle of the five events is index 2, a column 3, where a halving search looks first.
    // The new event lands there, not at either end of the run of equal columns.
    mRenderer.AddEvent(&events[5]);
    EXPECT_EQ(mRenderer.mvectorEvents[2], &events[5]);  // between the first and the second 3
    EXPECT_EQ(mRenderer.mvectorEvents[1], &events[1]);

    // These three cover an insertion at the back, at the front and in a gap between unequal
    // columns.
    Event last{0, 0, 0, nullptr, 9}, first{0, 0, 0, nullptr, 0}, middle{0, 0, 0, nullptr, 4};
    for (Event* event : {&last, &first, &middle}) mRenderer.AddEvent(event);
    std::vector<int32_t> order;
    for (const Event* event : mRenderer.mvectorEvents) order.push_back(event->lColumn);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 3, 3, 3, 3, 4, 5, 9}));
}

TEST_F(VLShadowPolygonRasterTest, ARiseBeyondTheFixedPointIsSplitAtRowZero) {
    // From (10, -20000) to (30, 20000): laid along row 0 from 10 to 20, then a rise of 20000.
    mRenderer.CreateIterator(KXGeoPoint2D(10, -20000), KXGeoPoint2D(30, 20000), false);
    ASSERT_EQ(mRenderer.mvectorAllIterators.size(), 1u);
    const Iterator* edge = mRenderer.mvectorAllIterators[0];
    EXPECT_EQ(std::vector<int32_t>({edge->x0, edge->y0, edge->x1, edge->y1}), std::vector<int32_t>({20, 0, 30, 20000}));
    EXPECT_EQ(Events(), (std::vector<std::vector<int32_t>>{{1, 3, 10}, {0, 3, 20}, {1, 4, 20}, {0, 4, 30}}));
    // Below row 1000 the rest is dropped.
    Bounds(0, 99, 0, 2000);
    // The slope is 100 rows per column, so row 1000 comes five columns after row 500. The bottom
    // row is 2000 here, so the cut at 1000 does not come from the slice's bounds.
    mRenderer.CreateIterator(KXGeoPoint2D(0, 500), KXGeoPoint2D(400, 40500), false);
    ASSERT_EQ(mRenderer.mvectorAllIterators.size(), 1u);
    edge = mRenderer.mvectorAllIterators[0];
    EXPECT_EQ(std::vector<int32_t>({edge->x0, edge->y0, edge->x1, edge->y1}), std::vector<int32_t>({0, 500, 5, 1000}));
}

TEST_F(VLShadowPolygonRasterTest, TheActiveListIsOrderedByRowThenSlope) {
    Iterator a{}, b{}, c{};
    a.y = 10 << 16;
    a.slope = 5;
    b.y = 10 << 16;
    b.slope = 2;
    c.y = 3 << 16;
    for (Iterator* edge : {&a, &b, &c}) mRenderer.AddToActiveIterators(edge);
    // c leads with row 3. a and b share row 10, and b goes first because its smaller slope puts it
    // above a from the next column on.
    EXPECT_EQ(mRenderer.mvectorActiveIterators, (std::vector<Iterator*>{&c, &b, &a}));
    mRenderer.RemoveFromActiveIterators(&b);
    EXPECT_EQ(mRenderer.mvectorActiveIterators, (std::vector<Iterator*>{&c, &a}));
}

// The stencil ------------------------------------------------------------------------------------

class VLShadowPolygonStencilTest : public levelmaptest::GeometryTest {
protected:
    // The width is deliberately no multiple of four: rounding a span up to 32 would reach two
    // cells into the next row.
    static constexpr uint32_t kWidth = 30;
    static constexpr uint32_t kHeight = 10;

    void SetUp() override {
        GeometryTest::SetUp();
        mpRenderer = std::make_unique<VLShadowPolygon>(nullptr);
        mpRenderer->Resize(kWidth, kHeight);
        // The tests write -1, 0, 1, 2, 3 and 7, so a cell still holding 5 was not touched.
        std::memset(mpRenderer->mpStencil.get(), 5, kWidth * kHeight);
    }
    int8_t Cell(uint32_t x, uint32_t y) const { return mpRenderer->mpStencil[y * kWidth + x]; }
    // A mask over the box whose rows are all `row`.
    static std::unique_ptr<VLMask> Mask(const KXGeoBoundingBox2D& box, const std::vector<uint8_t>& row, int rows) {
        auto mask = std::make_unique<VLMask>();
        mask->mbox = box;
        mask->meType = VLmaskTypeBox;
        std::vector<uint8_t> bitmap;
        for (int i = 0; i < rows; ++i) {
            // Each row starts with its length in bytes, not counting this byte, so `row` must stay
            // under 256 bytes. musBitmapLength below does include the length bytes.
            bitmap.push_back(static_cast<uint8_t>(row.size()));
            bitmap.insert(bitmap.end(), row.begin(), row.end());
        }
        mask->musBitmapLength = static_cast<uint16_t>(bitmap.size());
        mask->mpBitmap = std::make_unique<uint8_t[]>(bitmap.size());
        std::memcpy(mask->mpBitmap.get(), bitmap.data(), bitmap.size());
        return mask;
    }
    std::unique_ptr<VLShadowPolygon> mpRenderer;
};

TEST_F(VLShadowPolygonStencilTest, ClearingRoundsToFourCellsButStopsAtTheRowsEnd) {
    // The left edge 5 rounds down to 4, and the bottom edge 3 is exclusive. An overrun from row 1
    // or 2 would show as -1 in cells 0 and 1 of the row below.
    mpRenderer->ClearStencilBuffer(KXGeoBoundingBox2D(5, 1, 29.5f, 3));  // rounds up to 32
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const bool bCleared = (y == 1 || y == 2) && x >= 4;
            EXPECT_EQ(Cell(x, y), bCleared ? -1 : 5) << x << ", " << y;
        }
    }
}

TEST_F(VLShadowPolygonStencilTest, AMaskClippedOnItsLeftReadsFromTheRightBit) {
    // Three literal groups; only pixel 13 (bit 0x04 of the second group) and the third group set.
    const auto mask = Mask(KXGeoBoundingBox2D(0, 0, 24, 2), {0x03, 0x00, 0x04, 0xFF}, 2);
    // Cell x shows mask pixel x + 11, since cell 2 takes pixel 13. Reading therefore starts inside
    // the second group, past its five high bits. Clear bits leave the cell as it was.
    mpRenderer->ApplyMaskToStencilBuffer(mask.get(), KXGeoBoundingBox2D(2, 3, 13, 4), 13, 1, 7);
    std::vector<int8_t> row;
    for (uint32_t x = 0; x < kWidth; ++x) row.push_back(Cell(x, 3));
    std::vector<int8_t> expected(kWidth, 5);
    expected[2] = 7;  // pixel 13
    for (uint32_t x = 5; x < 13; ++x) expected[x] = 7;  // pixels 16 to 23
    EXPECT_EQ(row, expected);
    EXPECT_EQ(Cell(2, 4), 5);

    // The same through repeat runs: 0x04 repeated over two groups, then 0xFF.
    const auto repeated = Mask(KXGeoBoundingBox2D(0, 0, 24, 1), {0x82, 0x04, 0x81, 0xFF}, 1);
    mpRenderer->ApplyMaskToStencilBuffer(repeated.get(), KXGeoBoundingBox2D(0, 6, 11, 7), 13, 0, 2);
    row.clear();
    for (uint32_t x = 0; x < kWidth; ++x) row.push_back(Cell(x, 6));
    expected.assign(kWidth, 5);
    for (uint32_t x = 3; x < 11; ++x) expected[x] = 2;
    expected[0] = 2;
    EXPECT_EQ(row, expected);
}

TEST_F(VLShadowPolygonStencilTest, AtHalfZoomAnOddCornerMovesByOne) {
    // Every pixel set; raster box from x 3 (odd: from 4) to 9, rows 1 (odd: from 2) to 5.
    const auto mask = Mask(KXGeoBoundingBox2D(0, 0, 16, 8), {0x82, 0xFF}, 8);
    // Raster columns 4, 6 and 8 become cells 2 to 4, and rows 2 and 4 become cells 1 and 2.
    mpRenderer->ApplyMaskToStencilBufferHalf(mask.get(), KXGeoBoundingBox2D(3, 1, 9, 5), 0, 0, 3);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const bool bSet = (y == 1 || y == 2) && x >= 2 && x <= 4;
            EXPECT_EQ(Cell(x, y), bSet ? 3 : 5) << x << ", " << y;
        }
    }
}

TEST_F(VLShadowPolygonStencilTest, MasksOfTheSlicesLayersFillTheWorkBoxOnly) {
    MakeGrid(2, 2, 2);
    VLMask* ground = Mask(KXGeoBoundingBox2D(100, 50, 108, 52), {0x81, 0xF0}, 2).release();
    mpGrid->AddMask(ground, 0, true);
    VLMask* upper = Mask(KXGeoBoundingBox2D(104, 51, 112, 52), {0x81, 0xFF}, 1).release();
    mpGrid->AddMask(upper, 1, true);
    mpGrid->Finalize();
    // A renderer of its own, built once the grid is final; the fixture's was made in SetUp before
    // any grid. Cell() reads the fixture's stencil, so the loop below indexes this one directly.
    VLShadowPolygon renderer(nullptr);
    renderer.Resize(kWidth, kHeight);
    std::memset(renderer.mpStencil.get(), 5, kWidth * kHeight);
    // Cell (0, 0) is map point (96, 48), and the inclusive box gives exactly the 30 by 10 cells of
    // the stencil.
    renderer.mboxView = KXGeoBoundingBox2D(96, 48, 125, 57);
    renderer.mfZoom = 1.0f;
    renderer.mboxUnion = KXGeoBoundingBox2D(99.5f, 49.2f, 110.4f, 52.7f);  // snapped to 99, 49 .. 111, 53
    // With no obstacle set, this slice stands for the ground and takes the masks of layer 0; the
    // raised one takes the layer of its floor.
    auto* slice = new VLShadowPolygon::VLprojectionArea();
    VLSightObstacle floor;
    floor.musLayer = 1;
    auto* raised = new VLShadowPolygon::VLprojectionArea();
    raised->mpObstacle = &floor;
    renderer.mlistProjectionAreas.InsertLast(slice);
    renderer.mlistProjectionAreas.InsertLast(raised);
    renderer.ApplyMasks();

    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const int32_t mapX = int32_t(x) + 96, mapY = int32_t(y) + 48;
            int8_t expected = 5;
            // The left edge 99 is cell 3 and rounds down to 0, map 96; the right edge 111 is cell
            // 15 and rounds up to 16, map 112.
            if (mapX >= 96 && mapX < 112 && mapY >= 49 && mapY < 53) expected = -1;  // the work box, by 4
            if (mapX >= 100 && mapX < 104 && mapY >= 50 && mapY < 52) expected = 0;
            // The upper mask reaches to 112, but filling stops at the unrounded work box, so
            // column 111 is cleared and keeps -1.
            if (mapX >= 104 && mapX < 111 && mapY == 51) expected = 1;
            EXPECT_EQ(renderer.mpStencil[y * kWidth + x], expected) << mapX << ", " << mapY;
        }
    }
}

}  // namespace
