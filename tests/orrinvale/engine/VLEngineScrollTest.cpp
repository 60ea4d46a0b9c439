// The map view's coordinates and the input that moves it: the speed tables, the scroll keys with
// their acceleration, reversal and glide, the clamping of the view and of a frame's scroll, map
// and screen points, the zoom keys and queries, the camera's placing, and a new resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/script/VLScript.h"
#include "tests/orrinvale/engine/ViewFixture.h"

namespace {

// Drives the engine's view through its scroll and zoom message handlers and checks the resulting
// origin, steps and flags. A key handler only changes the step and marks the key as seen; the
// following Draw finishes the frame, so Frame always pairs the two and measures the origin across
// both. Tests of single rules set the view's fields directly and call one clamp or conversion. The
// record tests below write the view's state to bytes, read it into a new engine and place the
// camera again after a load.
class ScrollTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // A large map (the picture is smaller: every blit is clipped to it), the first frame drawn.
        OpenView(16, 1600, 1200);
        // Set after OpenView, so the limits in these tests come from 8000 x 6000 and not from the
        // 1600 x 1200 picture. With 1024 x 688 of map on the screen at zoom 1, the largest origin
        // is (6976, 5312).
        Engine().mfMapWidth = 8000.0f;
        Engine().mfMapHeight = 6000.0f;
        // Far enough from every edge that the scroll tests which count on the speed table are not
        // clamped: the longest run moves 229 to the right.
        Engine().SetPointView(KXGeoPoint2D(1000.0f, 1000.0f));
        Engine().Draw();
    }
    // One frame with the key held (0 up, 1 left, 2 right, 3 down, -1 none): how far the origin
    // moved.
    KXGeoVector2D Frame(int key) {
        // A copy taken before the handler runs, so the difference covers the handler and the Draw
        // together.
        const KXGeoPoint2D before = Engine().mpointViewOrigin;
        switch (key) {
        case 0: Engine().Process_MSG_SCROLL_UP(nullptr); break;
        case 1: Engine().Process_MSG_SCROLL_LEFT(nullptr); break;
        case 2: Engine().Process_MSG_SCROLL_RIGHT(nullptr); break;
        case 3: Engine().Process_MSG_SCROLL_DOWN(nullptr); break;
        default: break;
        }
        // Needed even with no key: the glide after a release happens here, and the marks of the
        // keys seen in this frame are cleared for the next one.
        Engine().Draw();
        return Engine().mpointViewOrigin - before;
    }
    // Searches everything the bus has kept, so it tells that a message was posted at some time,
    // not that it was the last one. Subtype and parameter must both match.
    bool Posted(uint32_t subType, uint32_t parameter) {
        for (const auto& m : mBus.mvecMessages)
            if (m.Is(VLtypeMessageSimple, subType) && m.mulParameter == parameter) return true;
        return false;
    }
};

TEST_F(ScrollTest, TheSpeedTablesAreTheDocumentedOnes) {
    // Steps 0 to 31: 0, then 6 (1-4), 8 (5-6), 10 (7-8), 12 (9-10), 14, 16 (12-13), 18, 20, ...
    const float expected[32] = {0, 6, 6, 6, 6, 8, 8, 10, 10, 12, 12, 14, 16, 16, 18, 20,
                                22, 24, 26, 28, 30, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    // Both axes share one set of values. The top speed 32 is reached at step 21 and repeated up to
    // step 31, the last index.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(Engine().mafScrollSpeedH[i], expected[i]) << i;
        EXPECT_EQ(Engine().mafScrollSpeedV[i], expected[i]) << i;
    }
}

// The first frame is already at step 1, so it moves 6 / 2 = 3; the fifth moves 8 / 2 = 4 and the
// 21st 32 / 2 = 16. Dividing by the zoom keeps the speed on the screen the same at each zoom.
TEST_F(ScrollTest, AHeldKeyAcceleratesAlongTheTableDividedByTheZoom) {
    Engine().mfZoom = 2.0f;
    Engine().muwZoomLevel = 2;
    const std::vector<float> expected = {3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16, 16, 16, 16};
    std::vector<float> moved;
    // 25 frames go past step 21, so the last five show that the speed stays at its top.
    for (int frame = 0; frame < 25; ++frame) {
        const KXGeoVector2D d = Frame(2);
        EXPECT_EQ(d.y, 0.0f);
        moved.push_back(d.x);
    }
    EXPECT_EQ(moved, expected);
}

TEST_F(ScrollTest, AReversalMovesNothingThatFrameAndAReleasedKeyGlidesToRest) {
    // Leaves the horizontal step at 6, so that the reversal has an acceleration to lose.
    for (int frame = 0; frame < 6; ++frame) Frame(2);
    EXPECT_EQ(Engine().muwHorizontalScrollStep, 6u);
    EXPECT_EQ(Frame(1).x, 0.0f) << "the reversal restarts at step 0";
    EXPECT_EQ(Frame(1).x, -6.0f);
    EXPECT_EQ(Frame(1).x, -6.0f);
    // Released at step 2: the glide moves by the lower steps, down to 0.
    EXPECT_EQ(Frame(-1).x, -6.0f);
    // The step has gone from 2 to 1 and now to 0, whose speed in the table is 0.
    EXPECT_EQ(Frame(-1).x, 0.0f);
    EXPECT_EQ(Engine().muwHorizontalScrollStep, 0u);
    // A further frame without a key must leave the unsigned step at 0 and not count below it.
    EXPECT_EQ(Frame(-1).x, 0.0f);
    // The first up key of a mission reverses the initial downward direction.
    EXPECT_EQ(Frame(0).y, 0.0f);
    // The second up frame is at step 1, so it moves by the table's first speed above 0.
    EXPECT_EQ(Frame(0).y, -6.0f);
}

TEST_F(ScrollTest, AKeySeenTwiceInAFrameOrDuringACameraMoveCountsOnce) {
    Frame(2);
    // The Draw in Frame has cleared the mark of the first key, so this one counts and takes the
    // step from 1 to 2. The next call finds the mark set and changes nothing.
    Engine().Process_MSG_SCROLL_RIGHT(nullptr);
    Engine().Process_MSG_SCROLL_RIGHT(nullptr);
    EXPECT_EQ(Engine().muwHorizontalScrollStep, 2u);
    EXPECT_FALSE(Engine().IsEngineReadyToScroll(2));
    // The marks are kept for each direction: a right key already seen does not block the left one.
    EXPECT_TRUE(Engine().IsEngineReadyToScroll(1));
    Engine().Draw();
    // Set after the Draw has cleared the marks, so the refusals below can only come from the
    // target differing from the view's place.
    Engine().mpointCameraTarget = KXGeoPoint2D(1500.0f, 1000.0f);
    EXPECT_FALSE(Engine().IsEngineReadyToScroll(1));
    Engine().Process_MSG_SCROLL_RIGHT(nullptr);
    EXPECT_EQ(Engine().muwHorizontalScrollStep, 2u) << "the camera move refuses the key";
    // A refused key leaves no mark either, so it is as if it had not been pressed.
    EXPECT_FALSE(Engine().mabScrollKeySeen[2]);
}

TEST_F(ScrollTest, TheScrollOfAFrameStaysOnTheMap) {
    struct Case {
        const char* name;
        KXGeoPoint2D origin;
        KXGeoVector2D scroll, clamped;
        bool free;
    };
    // 8000 x 6000 map, 1024 x 688 of map on the screen at zoom 1.
    const Case cases[] = {
        {"inside", {100, 100}, {-32, 32}, {-32, 32}, true},
        {"left edge", {10, 100}, {-32, 0}, {-10, 0}, false},
        {"top edge", {100, 5}, {0, -32}, {0, -5}, false},
        {"right edge", {6960, 100}, {32, 0}, {16, 0}, false},
        {"bottom edge", {100, 5300}, {0, 32}, {0, 12}, false},
    };
    // Each edge row lets through just the distance left: at the right 8000 - 1024 - 6960 = 16, at
    // the bottom 6000 - 688 - 5300 = 12. The result is true only if neither axis was cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine().mpointViewOrigin = c.origin;
        Engine().mvScroll = c.scroll;
        // Any step above 0 will do; it shows which axis is reset.
        Engine().muwHorizontalScrollStep = Engine().muwVerticalScrollStep = 9;
        EXPECT_EQ(Engine().PerformCheckScroll(), c.free);
        EXPECT_EQ(Engine().mvScroll, c.clamped);
        // Only the axis that was cut loses its acceleration; the other keeps its step, so the view
        // can go on sliding along an edge.
        EXPECT_EQ(Engine().muwHorizontalScrollStep == 0, c.scroll.x != c.clamped.x);
        EXPECT_EQ(Engine().muwVerticalScrollStep == 0, c.scroll.y != c.clamped.y);
    }
}

TEST_F(ScrollTest, ViewOriginsAreClampedToTheMap) {
    struct Case {
        const char* name;
        float mapWidth, mapHeight;
        KXGeoPoint2D origin, clamped;
        bool negative;
    };
    const Case cases[] = {
        {"inside", 8000, 6000, {300, 200}, {300, 200}, false},
        {"negative", 8000, 6000, {-5, -7}, {0, 0}, true},
        {"past the right and bottom", 8000, 6000, {7500, 5500}, {6976, 5312}, false},
        {"narrow map, negative x", 800, 6000, {-5, 10}, {0, 0}, true},
        {"narrow map", 800, 6000, {5, 10}, {-224, 10}, false},
    };
    // The limit on the right is 8000 - 1024 = 6976, and for the narrow map 800 - 1024 = -224. The
    // result tells whether the origin given was negative, not the one returned: (5, 10) becomes
    // (-224, 10) and still gives false. With a negative x, the narrow map's y of 10 goes to 0 as
    // well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine().mfMapWidth = c.mapWidth;
        Engine().mfMapHeight = c.mapHeight;
        // ClipPoint changes its argument, so it gets a copy of the constant row.
        KXGeoPoint2D origin = c.origin;
        EXPECT_EQ(Engine().ClipPoint(origin), c.negative);
        EXPECT_EQ(origin, c.clamped);
    }
}

TEST_F(ScrollTest, MapAndScreenPointsConvertAtEachZoom) {
    Engine().mpointViewOrigin = KXGeoPoint2D(100.0f, 50.0f);
    Engine().mfZoom = 2.0f;
    KXGeoPoint2D screen, map;
    // The screen point is the distance from the origin times the zoom: (150 - 100) * 2 = 100 and
    // (400 - 50) * 2 = 700. 700 lies below the 688 rows that show the map, yet it is accepted.
    EXPECT_TRUE(Engine().MapToScreen({150, 400}, screen));
    EXPECT_EQ(screen, KXGeoPoint2D(100, 700)) << "the bottom band is still the screen";
    // x 50 is left of the origin at 100, which gives a negative screen x.
    EXPECT_FALSE(Engine().MapToScreen({50, 60}, screen));
    EXPECT_TRUE(Engine().ScreenToMap({100, 700}, map));
    EXPECT_EQ(map, KXGeoPoint2D(150, 400));
    Engine().mpointViewOrigin = KXGeoPoint2D(0.0f, 0.0f);
    EXPECT_FALSE(Engine().ScreenToMap({0, 0}, map)) << "the map's corner fails the strict test";
}

TEST_F(ScrollTest, ZoomingOutNeedsAMapTwiceTheView) {
    struct Case {
        float zoom, mapWidth, mapHeight;
        bool possible;
    };
    const Case cases[] = {
        {1.0f, 2048, 1376, true}, {1.0f, 2047, 6000, false}, {1.0f, 8000, 1375, false},
        {2.0f, 1024, 688, true},  {0.5f, 8000, 6000, false},
    };
    // The map must measure at least 2 * 1024 / zoom by 2 * 688 / zoom, equality included: 2048 x
    // 1376 at zoom 1 and 1024 x 688 at zoom 2. The row at 0.5 would pass that test with 4096 x
    // 2752, so half size is refused as the lowest zoom.
    for (const Case& c : cases) {
        Engine().mfZoom = c.zoom;
        Engine().mfMapWidth = c.mapWidth;
        Engine().mfMapHeight = c.mapHeight;
        EXPECT_EQ(Engine().IsZoomDownPossible(), c.possible) << c.zoom << " " << c.mapWidth << "x" << c.mapHeight;
    }
}

TEST_F(ScrollTest, AZoomKeyWaitsWhileTheViewGlidesAndTheCameraPostsItLater) {
    // Two frames give step 2, so the view is still moving when the zoom key arrives. The key is
    // then only remembered, and the level does not change yet.
    Frame(2);
    Frame(2);
    Engine().Process_MSG_ZOOM_UP(nullptr);
    EXPECT_TRUE(Engine().mbDeferredZoomUp);
    EXPECT_FALSE(Engine().mbZoomUpRunning);
    EXPECT_EQ(Engine().muwZoomLevel, 1u);
    // The glide ends, then the camera posts the zoom again: it starts.
    for (int frame = 0; frame < 3 && !Engine().mbZoomUpRunning; ++frame) Frame(-1);
    EXPECT_TRUE(Posted(MSG_ZOOM_UP, 0));
    EXPECT_FALSE(Engine().mbDeferredZoomUp);
}

TEST_F(ScrollTest, ZoomKeysRaiseOrLowerTheLevelOnce) {
    Engine().Process_MSG_ZOOM_UP(nullptr);
    EXPECT_TRUE(Engine().mbZoomUpRunning);
    EXPECT_EQ(Engine().muwZoomLevel, 2u);
    EXPECT_EQ(Engine().mucViewOperation, 3u);
    EXPECT_FALSE(Engine().IsZoomPossible());
    // Nothing else while it runs.
    Engine().Process_MSG_ZOOM_DOWN(nullptr);
    Engine().Process_MSG_ZOOM_UP(nullptr);
    EXPECT_EQ(Engine().muwZoomLevel, 2u);
    EXPECT_FALSE(Engine().mbZoomDownRunning);

    // Ends the zoom by hand, without drawing it. The level stays at 2, which is why the accepted
    // key below brings it to 1.
    Engine().mbZoomUpRunning = false;
    Engine().mucViewOperation = 1;
    // Just under the 2 * 1024 = 2048 that zoom 1 needs.
    Engine().mfMapWidth = 2000.0f;  // too small to zoom out
    Engine().Process_MSG_ZOOM_DOWN(nullptr);
    EXPECT_FALSE(Engine().mbZoomDownRunning);
    Engine().mfMapWidth = 8000.0f;
    // The parameter 1 asks for a zoom about the centre; the calls with a null message carry no
    // such request.
    VLMessageSimple aboutCentre(MSG_ZOOM_DOWN, 1);
    Engine().Process_MSG_ZOOM_DOWN(&aboutCentre);
    EXPECT_TRUE(Engine().mbZoomDownRunning);
    EXPECT_TRUE(Engine().mbZoomAboutCentre);
    EXPECT_EQ(Engine().muwZoomLevel, 1u);
}

TEST_F(ScrollTest, TheCameraIsPlacedOnTheMapAroundAPoint) {
    struct Case {
        const char* name;
        float zoom;
        KXGeoPoint2D point, origin;
        float zoomAfter;
    };
    // A 1000 x 800 map seen on 640 x 480.
    const Case cases[] = {
        {"centred", 1.0f, {500, 400}, {180, 160}, 1.0f},
        {"top left", 1.0f, {10, 10}, {0, 0}, 1.0f},
        {"bottom right, the band is no map", 1.0f, {990, 790}, {360, 400}, 1.0f},
        {"double size", 2.0f, {362.5f, 280.5f}, {202, 160}, 2.0f},
    };
    // Replaces the fixture's view size, as the expected origins are worked out for 640 x 480.
    Engine().mfViewWidth = 640.0f;
    Engine().mfViewHeight = 480.0f;
    Engine().mfMapWidth = 1000.0f;
    Engine().mfMapHeight = 800.0f;
    // The origin is the point less half the view divided by the zoom, then clamped and cut to
    // whole numbers. Centred: 500 - 320 = 180 and 400 - 240 = 160. Double size: 362.5 - 160 =
    // 202.5, which gives 202. At the bottom the 80 rows of the band show no map, so the limit is
    // 800 - (480 - 80) = 400.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine().mfZoom = c.zoom;
        EXPECT_EQ(VLScript::CheckLocationIsValidForCamera(c.point), c.origin);
        EXPECT_EQ(Engine().mfZoom, c.zoomAfter);
    }
    // At half size an odd origin goes down to the even one below.
    Engine().mfMapWidth = 4000.0f;
    Engine().mfMapHeight = 4000.0f;
    Engine().mfZoom = 0.5f;
    Engine().muwZoomLevel = 0;
    // Half the view is 640 x 480 map points here: 821 - 640 = 181 becomes 180, and 641 - 480 = 161
    // becomes 160.
    EXPECT_EQ(VLScript::CheckLocationIsValidForCamera({821, 641}), KXGeoPoint2D(180, 160));
    // A map narrower than the view: the corner, and zoom 1 again.
    Engine().mfMapWidth = 600.0f;
    // Despite its name the call changes the engine: it sets the zoom and its level together when
    // the map cannot fill the view.
    EXPECT_EQ(VLScript::CheckLocationIsValidForCamera({300, 400}), KXGeoPoint2D(0, 0));
    EXPECT_EQ(Engine().mfZoom, 1.0f);
    EXPECT_EQ(Engine().muwZoomLevel, 1u);
}

TEST_F(ScrollTest, ANewResolutionRecentresTheViewAndLeavesHalfSizeWhenTheMapNoLongerCoversIt) {
    Engine().mfMapWidth = 2500.0f;
    Engine().mfMapHeight = 2000.0f;
    Engine().mfZoom = 0.5f;
    Engine().muwZoomLevel = 0;
    Engine().mpointViewOrigin = KXGeoPoint2D(100.0f, 100.0f);
    // Set by hand to show that Resize drops the cached view, which was drawn for the old size.
    Engine().mbCachedViewValid = true;
    EXPECT_EQ(Engine().Resize(), 1u);
    EXPECT_EQ(Engine().mfZoom, 0.5f) << "2048 x 1376 still fits in 2500 x 2000";
    EXPECT_FALSE(Engine().mbCachedViewValid);
    // (100, 100) + (512, 384): centred at half size, even.
    EXPECT_EQ(Engine().mpointViewOrigin, KXGeoPoint2D(0, 0));

    // Resize takes the new size from the profile. At half size 1280 would show 2560 map points,
    // more than the 2500 there are.
    mProfile.mfScreenWidth = 1280.0f;
    mProfile.mfScreenHeight = 1024.0f;
    Engine().mpointViewOrigin = KXGeoPoint2D(200.0f, 300.0f);
    Engine().Resize();
    EXPECT_EQ(Engine().mfViewWidth, 1280.0f);
    EXPECT_EQ(Engine().mfZoom, 1.0f) << "2560 is wider than the map";
    EXPECT_EQ(Engine().muwZoomLevel, 1u);
    // The centre is the origin plus half the new view, (200 + 640, 300 + 512), not divided by the
    // old zoom. Taking the same half off again at zoom 1 gives the origin back.
    EXPECT_EQ(Engine().mpointViewOrigin, KXGeoPoint2D(200, 300));
}

TEST_F(ScrollTest, TheDefaultVariantFollowsTheAmbiance) {
    const uint32_t ambiances[] = {1, 2, 4, 8};
    const uint16_t variants[] = {0, 2, 1, 0};
    // The order matters: ambiance 2 gives variant 2 and ambiance 4 gives variant 1, while 1 and 8
    // share variant 0.
    for (int i = 0; i < 4; ++i) {
        Engine().mulAmbiance = ambiances[i];
        EXPECT_EQ(static_cast<uint16_t>(Engine().GetDefaultVariant()), variants[i]);
    }
}

}  // namespace

namespace {

// Without the large map of ScrollTest: a test that needs a map opens its own.
class ViewRecordTest : public viewtest::ViewTest {};

TEST_F(ViewRecordTest, TheViewRecordIsItsFieldsLittleEndianPaddedTo336Bytes) {
    VLEngine& engine = Engine();
    engine.mvScroll = KXGeoVector2D(-6.0f, 3.0f);
    // 258 serves twice: its two bytes differ, which shows the byte order, and it lies past the
    // table, which shows the limit applied on reading.
    engine.muwHorizontalScrollStep = 0x0102;
    engine.muwVerticalScrollStep = 7;
    engine.mbScrollLeft = true;
    engine.mabScrollKeySeen[2] = true;
    engine.muwZoomLevel = 2;
    engine.mbDeferredZoomUp = true;
    engine.mvZoomAnchor = KXGeoVector2D(1.5f, -2.0f);
    engine.mpointPreviousOrigin = KXGeoPoint2D(40.0f, 80.0f);
    engine.mfPreviousZoom = 2.0f;
    engine.mucViewOperation = 2;
    engine.mulZoomScratchSurface = 77;
    bool written = false;
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return engine.SerializeViewRecord(file); }, &written);
    ASSERT_TRUE(written);
    ASSERT_EQ(bytes.size(), 336u);
    // The scroll vector, then the steps, little-endian.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12)),
              (std::vector<uint8_t>{0x00, 0x00, 0xC0, 0xC0, 0x00, 0x00, 0x40, 0x40, 0x02, 0x01, 0x07, 0x00}));
    EXPECT_EQ(bytes[12], 1);  // left
    // The four key marks start at byte 14, so index 2 is byte 16.
    EXPECT_EQ(bytes[16], 1);  // the right key seen
    // The first speed table begins at byte 18: 0, then 6.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 26)),
              (std::vector<uint8_t>{0x00, 0x00, 0xC0, 0x40}));
    EXPECT_TRUE(std::all_of(bytes.end() - 13, bytes.end(), [](uint8_t b) { return b == 0; })) << "zero padding";

    // A new engine, so the values below can only come from the bytes. The reference taken at the
    // start of the test must not be used after this.
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    VLEngine& loaded = Engine();
    loaded.mulZoomScratchSurface = 12;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return loaded.SerializeViewRecord(file); }));
    EXPECT_EQ(loaded.mvScroll, KXGeoVector2D(-6.0f, 3.0f));
    EXPECT_EQ(loaded.muwHorizontalScrollStep, 31u) << "a step past the table is the last one";
    EXPECT_EQ(loaded.muwVerticalScrollStep, 7u);
    EXPECT_TRUE(loaded.mbScrollLeft);
    EXPECT_TRUE(loaded.mabScrollKeySeen[2]);
    EXPECT_EQ(loaded.muwZoomLevel, 2u);
    EXPECT_TRUE(loaded.mbDeferredZoomUp);
    EXPECT_EQ(loaded.mvZoomAnchor, KXGeoVector2D(1.5f, -2.0f));
    EXPECT_EQ(loaded.mpointPreviousOrigin, KXGeoPoint2D(40.0f, 80.0f));
    EXPECT_EQ(loaded.mucViewOperation, 2u);
    // Neither the 77 of the writer nor the 12 set before reading survives: a surface number means
    // nothing in another run, so a load leaves none.
    EXPECT_EQ(loaded.mulZoomScratchSurface, VLEngine::kNoSurface);
    EXPECT_EQ(loaded.mafScrollSpeedH[21], 32.0f);

    // A cut record fails with a report.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 100);
    EXPECT_FALSE(Read(cut, [&](KXFile& file) { return loaded.SerializeViewRecord(file); }));
}

TEST_F(ViewRecordTest, ASaveEndsARunningTransitionAndALoadPutsTheCameraBackOnTheMap) {
    OpenView(16, 2400, 1600);
    Engine().Draw();
    Engine().Process_MSG_ZOOM_UP(nullptr);
    Engine().Draw();
    // Read while the transition runs, as ending it releases the surface and the number is needed
    // to check that.
    const uint32_t scratch = Engine().mulZoomScratchSurface;
    ASSERT_TRUE(Engine().mbTransitionRunning);
    Engine().EndZoomTransitionForSave();
    EXPECT_FALSE(Engine().mbTransitionRunning);
    EXPECT_FALSE(Engine().mbZoomUpRunning);
    EXPECT_EQ(mpManager->GetSurface(scratch), nullptr);
    EXPECT_EQ(Engine().mucViewOperation, 5u);
    Engine().Draw();
    EXPECT_EQ(MapPart(0), FreshBackground());

    // A view saved on a larger map part comes back inside this map, at the loaded zoom's level.
    Engine().mfZoom = 0.5f;
    // At zoom 0.5 the view covers 2048 x 1376, so the largest origin is (2400 - 2048, 1600 - 1376)
    // = (352, 224). The target is clamped as well, here only in x.
    Engine().mpointViewOrigin = KXGeoPoint2D(900.0f, 700.0f);
    Engine().mpointCameraTarget = KXGeoPoint2D(-500.0f, 20.0f);
    Engine().mpointPreviousOrigin = KXGeoPoint2D(8.0f, 16.0f);
    Engine().PlaceCameraAfterLoad();
    EXPECT_EQ(Engine().muwZoomLevel, 0u);
    EXPECT_EQ(Engine().mpointViewOrigin, KXGeoPoint2D(352.0f, 224.0f));
    EXPECT_EQ(Engine().mpointCameraTarget, KXGeoPoint2D(0.0f, 20.0f));
    EXPECT_FALSE(Engine().mbCachedViewValid);
    // The previous origin stays as it was read (a world saved again keeps its bytes); the next
    // frame draws the view whole and records the origin it drew.
    EXPECT_EQ(Engine().mpointPreviousOrigin, KXGeoPoint2D(8.0f, 16.0f));
    Engine().Draw();
    EXPECT_EQ(Engine().mpointPreviousOrigin, KXGeoPoint2D(352.0f, 224.0f));
    EXPECT_TRUE(Engine().mbCachedViewValid);
}

}  // namespace
