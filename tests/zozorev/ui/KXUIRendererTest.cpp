/*
 * Checks how the bitmap, shadow, alpha and text renderers size their box, answer hit tests and
 * draw a widget's state. A renderer is given its hardware, then a box, then a resource. Render
 * then draws one state and notes the result in the slot picked by SetFrame: a surface handle, 0
 * for nothing drawn, or kRedrawAll. GetLastSurface reads that note back, while GetWillBeRendered
 * answers for a state before it is drawn. The pixel checks rely on filling the screen with a known
 * value first, so that untouched pixels can be told from drawn ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zozorev/render/FontFixtures.h"
#include "tests/zozorev/ui/UIFixture.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXUIRendererAlphaConstant.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererText.h"

namespace {

using namespace uitest;

class KXUIRendererTest : public UIFixture {
protected:
    // The box must be set before the resource, since SetResource fails on a renderer without one.
    // The default box is empty, so it takes the picture's size from its corner: a 20 by 10 picture
    // ends up at 30,40 to 50,50, and screen pixel 35,45 is picture pixel 5,5.
    template <typename R>
    static void Place(R& renderer, int32_t resource, KXGeoBoundingBox2D box = KXGeoBoundingBox2D(30, 40, 30, 40)) {
        renderer.AttachHardware(0);
        renderer.SetPosition(box);
        renderer.SetResource(resource);
    }
    // The handle starts at 0, so a lookup that writes nothing compares equal to the "nothing
    // drawn" record.
    uint32_t Handle(int32_t id, uint32_t index) {
        uint32_t handle = 0;
        mpResources->GetSurfaceForResource(id, index, handle);
        return handle;
    }
};

// Only the width decides. The picture is 20 by 10: a box from 5 to 25 already matches, so its
// height of 3 survives, while a width of 30 or 0 is replaced and the box becomes 5,5 to 25,15.
TEST_F(KXUIRendererTest, SetResourceSizesTheBoxByItsWidth) {
    const struct {
        KXGeoBoundingBox2D box;
        KXGeoBoundingBox2D sized;
    } cases[] = {
        {KXGeoBoundingBox2D(5, 5, 25, 8), KXGeoBoundingBox2D(5, 5, 25, 8)},    // the right width keeps its height
        {KXGeoBoundingBox2D(5, 5, 35, 25), KXGeoBoundingBox2D(5, 5, 25, 15)},  // another width takes the size
        {KXGeoBoundingBox2D(5, 5, 5, 5), KXGeoBoundingBox2D(5, 5, 25, 15)},    // no width
    };
    for (const auto& c : cases) {
        // A new renderer for each case, so no size is carried over from the one before.
        KXUIRendererBitmap renderer;
        renderer.SetPosition(c.box);
        EXPECT_TRUE(renderer.SetResource(kButton));
        EXPECT_EQ(renderer.GetPosition(), c.sized);
    }
    KXUIRendererBitmap unset;
    EXPECT_FALSE(unset.SetResource(kButton));  // no box yet: the resource is recorded all the same
    EXPECT_FALSE(unset.GetPosition().IsSomewhere());
    EXPECT_EQ(unset.GetResource(), kButton);

    // Resource -1 means no picture: it is accepted and leaves the empty box empty, unlike an
    // unknown id, which fails.
    KXUIRendererBitmap none;
    none.SetPosition(KXGeoBoundingBox2D(1, 2, 1, 2));
    EXPECT_TRUE(none.SetResource(-1));
    EXPECT_EQ(none.GetPosition(), KXGeoBoundingBox2D(1, 2, 1, 2));
    EXPECT_FALSE(none.SetResource(999));  // unknown: "Unable to retrieve the size of a resource"
}

// A point moves the box and keeps its size. A box of no width keeps only its corner: 7,8 to 7,30
// is 22 high, yet becomes 20 by 10.
TEST_F(KXUIRendererTest, SetPositionMovesASizedBoxAndSizesAnEmptyOne) {
    KXUIRendererBitmap renderer;
    Place(renderer, kPicture);
    renderer.SetPosition(KXGeoPoint2D(100, 50));
    EXPECT_EQ(renderer.GetPosition(), KXGeoBoundingBox2D(100, 50, 120, 60));
    renderer.SetPosition(KXGeoBoundingBox2D(7, 8, 7, 30));
    EXPECT_EQ(renderer.GetPosition(), KXGeoBoundingBox2D(7, 8, 27, 18));
    renderer.SetPosition(KXGeoBoundingBox2D(0, 0, 40, 40));  // a box with a width is kept
    EXPECT_EQ(renderer.GetPosition(), KXGeoBoundingBox2D(0, 0, 40, 40));
}

// Points are relative to the picture, not the screen: 5,5 hits although the box starts at 30,40.
// The last pixel is 19,9, so 19.5,9.5 still hits after truncation, and 0.9 falls back into column
// 0, which is keyed out.
TEST_F(KXUIRendererTest, HitTestReadsThePictureOfTheLastState) {
    KXUIRendererBitmap renderer;
    Place(renderer, kButton);
    const struct {
        float x, y;
        bool bHit;
    } points[] = {
        {5, 5, true},        {0, 5, false},  // the key column
        {0.9f, 5, false},    {1, 0, true},   // truncated toward zero
        {19.5f, 9.5f, true}, {20, 5, false}, {5, 10, false},  // beyond the picture
        {-0.5f, 3, false},   {-3, 3, false}, {5000, 1, false},
    };
    for (const auto& point : points)
        EXPECT_EQ(renderer.IsRealPoint(KXGeoPoint2D(point.x, point.y)), point.bHit) << point.x << "," << point.y;

    // No disabled picture: the hit test falls back on pictures 1 to 3, also for the state 255.
    KXUIRendererBitmap fallback;
    Place(fallback, kButtonNoDisabled);
    EXPECT_TRUE(fallback.IsRealPoint(KXGeoPoint2D(5, 5)));
    fallback.Render(KXResourceWidgetNone);
    EXPECT_TRUE(fallback.IsRealPoint(KXGeoPoint2D(5, 5)));

    KXUIRendererBitmap none;
    Place(none, -1);
    EXPECT_FALSE(none.IsRealPoint(KXGeoPoint2D(0, 0)));
}

TEST_F(KXUIRendererTest, BitmapRenderDrawsKeyedAndRecordsThePage) {
    KXUIRendererBitmap renderer;
    Place(renderer, kButton);
    FillScreen(0x0101);
    // Render records into slot 1 from here on; slot 0 must stay 0.
    renderer.SetFrame(1);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(2)));
    EXPECT_EQ(Pixel(31, 45), StateColor(kButton, 2));
    EXPECT_EQ(Pixel(30, 45), 0x0101);  // the key column is not drawn
    EXPECT_EQ(renderer.GetLastSurface(1), Handle(kButton, 2));
    EXPECT_EQ(renderer.GetLastSurface(0), 0u);
    EXPECT_EQ(renderer.GetWillBeRendered(KXResourceWidgetID(3)), Handle(kButton, 3));

    // 255 draws nothing; a state beyond the pictures is reported and leaves the page alone.
    EXPECT_FALSE(renderer.Render(KXResourceWidgetNone));
    EXPECT_EQ(renderer.GetLastSurface(1), 0u);
    // Puts a handle in the slot first, so that the failing call after it can be seen to leave the
    // slot alone. The state itself is recorded even on failure.
    renderer.Render(KXResourceWidgetID(1));
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(9)));
    EXPECT_EQ(renderer.GetLastSurface(1), Handle(kButton, 1));
    EXPECT_EQ(renderer.GetLastState(), KXResourceWidgetID(9));

    // A state without picture is no failure: nothing drawn, 0 recorded.
    KXUIRendererBitmap partial;
    Place(partial, kButtonNoDisabled);
    EXPECT_TRUE(partial.Render(KXResourceWidgetID(0)));
    EXPECT_EQ(partial.GetLastSurface(0), 0u);

    KXUIRendererBitmap none;
    Place(none, -1);
    EXPECT_FALSE(none.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(none.GetWillBeRendered(KXResourceWidgetID(1)), 0u);
}

TEST_F(KXUIRendererTest, ShadowAsksForEraseWhenItsPictureChanges) {
    KXUIRendererShadow renderer;
    Place(renderer, kButton);
    FillScreen(0x0101);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(Pixel(35, 45), StateColor(kButton, 1));
    EXPECT_EQ(renderer.GetWillBeRendered(KXResourceWidgetID(1)), Handle(kButton, 1));
    // State 1 was drawn last, so asking for it again gives its plain handle, while another picture
    // gives kRedrawAll.
    EXPECT_EQ(renderer.GetWillBeRendered(KXResourceWidgetID(2)), KXUIRenderer::kRedrawAll);

    KXUIRendererShadow none;
    Place(none, -1);
    EXPECT_FALSE(none.Render(KXResourceWidgetID(1)));
    EXPECT_EQ(none.GetLastSurface(0), 0u);
}

TEST_F(KXUIRendererTest, SlidingAlphaSteps) {
    // Collects the value returned by each step. The number of steps must be enough to end the
    // slide, or the check on IsSlideDone fails.
    const auto slide = [](uint16_t target, bool bRising, int16_t start, int16_t delay, int steps) {
        KXUIRendererAlphaConstant renderer;
        renderer.SetSlidingAlphaLevel(target, bRising, start, delay);
        std::vector<uint16_t> levels;
        for (int i = 0; i < steps; ++i) levels.push_back(renderer.IncrementSliding());
        EXPECT_TRUE(renderer.IsSlideDone());
        return levels;
    };
    // Rising adds 9 a step: the eleventh gives 99 and the twelfth, 108, is cut to 100.
    EXPECT_EQ(slide(100, true, 0, 0, 13), (std::vector<uint16_t>{9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 100, 100}));
    // Falling takes off 7 a step: 93 first, 100 - 14 * 7 = 2 at index 13, then -5, returned as 0.
    const std::vector<uint16_t> falling = slide(0, false, 100, 0, 15);
    EXPECT_EQ(falling.front(), 93);
    EXPECT_EQ(falling[13], 2);
    EXPECT_EQ(falling.back(), 0);
    // A delay of 3 returns the start level three times before the first step; the last step, 56,
    // is cut to the target of 50.
    EXPECT_EQ(slide(50, true, 20, 3, 7), (std::vector<uint16_t>{20, 20, 20, 29, 38, 47, 50}));
    // The current level may run out of 0..100; only the value returned is clamped.
    EXPECT_EQ(slide(0, false, 3, 0, 2), (std::vector<uint16_t>{0, 0}));
}

TEST_F(KXUIRendererTest, AlphaConstantDrawsOpaqueOnlyAtFullLevel) {
    KXUIRendererAlphaConstant renderer;
    Place(renderer, kPicture);
    FillScreen(0);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(0)));
    EXPECT_EQ(renderer.GetLastSurface(0), Handle(kPicture, 0));
    EXPECT_EQ(Pixel(35, 45), 0x6000);

    FillScreen(0);
    // Start and target are both 60, which holds the level there without any stepping. A blended
    // picture depends on what lies beneath it, and kRedrawAll is recorded in place of its handle.
    renderer.SetSlidingAlphaLevel(60, true, 60, 0);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(0)));
    EXPECT_EQ(renderer.GetLastSurface(0), KXUIRenderer::kRedrawAll);
    const uint16_t blended = Pixel(35, 45);
    EXPECT_NE(blended, 0x6000);
    EXPECT_NE(blended, 0);

    // At level 0 the renderer no longer takes hits, even inside its picture.
    renderer.SetSlidingAlphaLevel(0, false, 0, 0);
    renderer.IncrementSliding();
    EXPECT_FALSE(renderer.IsRealPoint(KXGeoPoint2D(5, 5)));
}

TEST_F(KXUIRendererTest, AlphaConstantCrossFadesThroughItsOwnSurface) {
    KXUIRendererAlphaConstant renderer;
    // The flag has to be set before the resource changes, because SetResource is what starts the
    // mixing, and only when there was a resource before.
    renderer.SetFlags(KXUIRendererAlphaConstant::kCrossFade);
    Place(renderer, kButton);
    EXPECT_FALSE(renderer.IsMixing());  // nothing fades in from no resource
    renderer.SetResource(kToggle);
    ASSERT_TRUE(renderer.IsMixing());
    FillScreen(0);
    ASSERT_TRUE(renderer.Render(KXResourceWidgetID(1)));
    const uint32_t mixing = renderer.GetMixingSurface();
    ASSERT_NE(mixing, KXDrawManager::kInvalidHandle);
    // The mix level stays at 100: the previous resource's picture shows until ClearMixing.
    EXPECT_EQ(Pixel(35, 45), StateColor(kButton, 1));
    EXPECT_EQ(renderer.GetLastSurface(0), mixing);
    renderer.ClearMixing();
    renderer.Render(KXResourceWidgetID(1));
    EXPECT_EQ(Pixel(35, 45), StateColor(kToggle, 1));
    {
        KXUIRendererAlphaConstant copy(renderer);  // a copy owns no surface of its own
        EXPECT_EQ(copy.GetMixingSurface(), KXDrawManager::kInvalidHandle);
    }
    // The block above has destroyed the copy by now; had it released the original's surface, this
    // handle would be dead.
    EXPECT_NE(mpManager->GetWidth(mixing), 0);  // still alive after the copy went
}

TEST_F(KXUIRendererTest, TextRendererFontsCodesAndLayout) {
    // Declared before the renderer, so the fonts outlive the pointers it holds to them.
    fonttest::FixedFont normal, focus;
    KXUIRendererText renderer;
    Place(renderer, -1, KXGeoBoundingBox2D(50, 20, 50, 20));
    EXPECT_EQ(renderer.GetNeededHeight(), 0u);
    renderer.SetFont(nullptr, &normal, &focus, nullptr);
    // The four fonts belong to states 0 to 3. A state with a font gives its number plus 1, so
    // state 1 gives 2; one without a font gives 0.
    const uint32_t expected[] = {0, 2, 3, 0, 0, 0};  // states 0 to 3, then 5 and 255
    const KXResourceWidgetID states[] = {KXResourceWidgetID(0), KXResourceWidgetID(1), KXResourceWidgetID(2),
                                         KXResourceWidgetID(3), KXResourceWidgetID(5), KXResourceWidgetNone};
    for (size_t i = 0; i < std::size(states); ++i) EXPECT_EQ(renderer.GetWillBeRendered(states[i]), expected[i]) << i;
    renderer.mbAlwaysRedraw = true;
    EXPECT_EQ(renderer.GetWillBeRendered(KXResourceWidgetID(1)), KXUIRenderer::kRedrawAll);
    renderer.mbAlwaysRedraw = false;

    // A box without width: one line anchored on its corner by the layout flags.
    renderer.SetText(L"abcd");  // 20 pixels
    std::vector<float> starts;
    for (const uint32_t flags : {KXSimpleTextRenderer::kLeft, KXSimpleTextRenderer::kCenter, KXSimpleTextRenderer::kRight}) {
        // Emptied for each pass, so that front() is the first letter placed under the current
        // flags.
        normal.mPlaced.clear();
        renderer.mulLayoutFlags = flags;
        EXPECT_EQ(renderer.Render(&normal, false), 1u);
        ASSERT_FALSE(normal.mPlaced.empty());
        starts.push_back(normal.mPlaced.front().x);
    }
    // Centring moves the start left by half of the 20 pixels, right alignment by all of them.
    // Comparing differences keeps the test free of the absolute position.
    EXPECT_EQ(starts[0] - starts[1], 10);
    EXPECT_EQ(starts[0] - starts[2], 20);

    // The state picks the font; no font draws nothing and records 0.
    focus.mPlaced.clear();
    renderer.SetFrame(0);
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(2)));
    EXPECT_FALSE(focus.mPlaced.empty());
    // A state without a font still counts as success, whereas KXResourceWidgetNone returns false.
    EXPECT_TRUE(renderer.Render(KXResourceWidgetID(0)));
    EXPECT_EQ(renderer.GetLastSurface(0), 0u);
    EXPECT_FALSE(renderer.Render(KXResourceWidgetNone));

    // In a box: lines of the font's height; the rest of a text that does not fit is kept.
    renderer.SetPosition(KXGeoBoundingBox2D(0, 0, 30, 20));
    renderer.mulLayoutFlags = KXSimpleTextRenderer::kLeft;
    renderer.SetText(L"aaaa bbbb cccc dddd");
    // Two lines of 10 fill the box. The sixteen letters alone take 80 pixels at 5 each, more than
    // the 60 that two lines of 30 offer, so some text must be left over. No Render is needed for
    // that to be known.
    EXPECT_EQ(renderer.GetNeededHeight(), 20u);
    EXPECT_FALSE(renderer.GetUnrenderedText().empty());
}

}  // namespace
