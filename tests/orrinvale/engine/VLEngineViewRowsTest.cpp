// The map view's full redraws and scrolled frames, which copy the cached view onto the screen row
// by row where they can, against the view worked out pixel by pixel from the map picture: odd
// and even view sizes, every zoom, scrolls in every direction by odd and even steps, diagonal
// ones, one as wide as the view and wider, views against each edge of the map, and a map smaller
// than the view (drawn by the blits); in both pixel modes. Odd views at zoom 2 show their last
// column and row too, and are drawn anew when they scroll.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "tests/orrinvale/engine/ViewFixture.h"

namespace {

// A view size and zoom.
struct ViewCase {
    float width, height, zoom;
};
constexpr ViewCase kViewCases[] = {
    {1024, 768, 0.5f}, {1024, 768, 1.0f}, {1024, 768, 2.0f}, {1023, 767, 0.5f},
    {1023, 767, 1.0f}, {101, 161, 1.0f},  {102, 162, 2.0f},  {101, 161, 0.5f},
    {1023, 767, 2.0f}, {101, 162, 2.0f},  {102, 161, 2.0f},
};

class ViewRows : public viewtest::ViewTest {
protected:
    // A view of width x height screen pixels (the map part 80 rows less) over a map picture.
    void Open(uint16_t mode, float width, float height, uint16_t mapWidth, uint16_t mapHeight, float zoom) {
        OpenView(mode, mapWidth, mapHeight);
        Engine().mfViewWidth = width;
        Engine().mfViewHeight = height;
        Engine().mfZoom = zoom;
        Engine().muwZoomLevel = zoom == 0.5f ? 0 : zoom == 1.0f ? 1 : 2;
        mMapWidth = mapWidth;
        mMapHeight = mapHeight;
        mvecPicture = Pixels(Engine().mulBackgroundPicture, 0, 0, mapWidth, mapHeight);
    }

    // Both the cached view and the screen's map part show the picture at the engine's origin and
    // zoom: screen pixel (x, y) is map pixel origin + (x, y) / zoom, rounded down. Pixels off the
    // map are only compared between the two surfaces.
    void ExpectView(const std::string& step) {
        SCOPED_TRACE(step);
        const int width = static_cast<int>(Engine().mfViewWidth);
        const int height = static_cast<int>(Engine().mfViewHeight) - 80;
        const float zoom = Engine().mfZoom;
        const int left = static_cast<int>(Engine().mpointViewOrigin.x);
        const int top = static_cast<int>(Engine().mpointViewOrigin.y);
        ASSERT_TRUE(Engine().mbCachedViewValid);
        const std::vector<uint16_t> cached = Pixels(Engine().mulCachedViewSurface, 0, 0, width, height);
        const std::vector<uint16_t> shown = Pixels(0, 0, 0, width, height);
        ASSERT_EQ(shown, cached);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int mapX = left + static_cast<int>(std::floor(x / zoom));
                const int mapY = top + static_cast<int>(std::floor(y / zoom));
                if (mapX < 0 || mapY < 0 || mapX >= mMapWidth || mapY >= mMapHeight) continue;
                const uint16_t expected = mvecPicture[static_cast<size_t>(mapY) * mMapWidth + mapX];
                const uint16_t drawn = cached[static_cast<size_t>(y) * width + x];
                if (drawn != expected && wrong++ == 0)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << drawn << ", map pixel (" << mapX << ", "
                                  << mapY << ") is " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    void FullRedraw(float x, float y) {
        Engine().SetPointView(KXGeoPoint2D(x, y));
        Engine().mbCachedViewValid = false;
        Engine().Draw();
    }
    // One frame scrolled by (dx, dy) screen pixels, kept on the map as the scroll keys are.
    void Scroll(float dx, float dy) {
        Engine().mvScroll = KXGeoVector2D(dx / Engine().mfZoom, dy / Engine().mfZoom);
        Engine().SetOperation(2);
        Engine().Draw();
    }

    int mMapWidth = 0, mMapHeight = 0;
    std::vector<uint16_t> mvecPicture;
};

// The pixel mode and the place of the view case in kViewCases.
class ViewRowsTest : public ViewRows, public testing::WithParamInterface<std::tuple<uint16_t, int>> {};

TEST_P(ViewRowsTest, RedrawsAndScrollsShowThePicture) {
    const ViewCase& c = kViewCases[std::get<1>(GetParam())];
    Open(std::get<0>(GetParam()), c.width, c.height, 2400, 1600, c.zoom);
    FullRedraw(300.0f, 100.0f);
    ExpectView("full redraw");
    // Screen pixels a frame: odd and even, each way, diagonal, as wide as the view and wider.
    const float steps[][2] = {{16, 0}, {-16, 0},  {0, 16},  {0, -16},  {7, 0},     {-3, 0},
                              {0, 5},  {0, -9},   {14, 6},  {-6, 14},  {12, -4},   {-11, -13},
                              {1, 1},  {-1, -1},  {c.width, 0}, {0, c.height - 80}, {-c.width - 7, 0},
                              {0, -c.height}};
    for (const auto& step : steps) {
        Scroll(step[0], step[1]);
        ExpectView("scrolled by " + std::to_string(static_cast<int>(step[0])) + ", " +
                   std::to_string(static_cast<int>(step[1])));
    }
    // Against each edge of the map: the scroll stops there and draws the last strips.
    const float far = 4000.0f * c.zoom;
    const float edges[][2] = {{far, 0.0f}, {0.0f, far}, {-far, 0.0f}, {0.0f, -far}, {far, far}};
    for (const auto& edge : edges) {
        Scroll(edge[0], edge[1]);
        ExpectView("at the edge " + std::to_string(edge[0]) + ", " + std::to_string(edge[1]));
        Scroll(-edge[0] / 250.0f, -edge[1] / 250.0f);
        ExpectView("back from the edge");
    }
    FullRedraw(Engine().mpointViewOrigin.x, Engine().mpointViewOrigin.y);
    ExpectView("full redraw near the corner");
}

class SmallMapRowsTest : public ViewRows, public testing::WithParamInterface<uint16_t> {};

TEST_P(SmallMapRowsTest, AMapSmallerThanTheViewIsDrawnByTheBlits) {
    Open(GetParam(), 1023, 767, 900, 600, 1.0f);
    FullRedraw(-60.0f, -40.0f);
    ExpectView("full redraw");
    Scroll(16.0f, 8.0f);
    ExpectView("scrolled");
}

TEST_P(SmallMapRowsTest, AnOddViewAtZoomTwoAboveTheMapIsDrawnByTheBlitsToItsLastColumn) {
    Open(GetParam(), 1023, 767, 600, 300, 2.0f);
    FullRedraw(0.0f, -40.0f);
    ExpectView("full redraw");
    Scroll(16.0f, 8.0f);
    ExpectView("scrolled");
}

INSTANTIATE_TEST_SUITE_P(PixelModesAndViews, ViewRowsTest,
                         testing::Combine(testing::Values(uint16_t{15}, uint16_t{16}),
                                          testing::Range(0, static_cast<int>(std::size(kViewCases)))));
INSTANTIATE_TEST_SUITE_P(PixelModes, SmallMapRowsTest, testing::Values(uint16_t{15}, uint16_t{16}));

}  // namespace
