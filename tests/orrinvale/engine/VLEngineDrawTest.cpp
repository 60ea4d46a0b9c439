// The map view's frames in both pixel modes: the cached view reused, shifted and redrawn, the
// zoom transitions about the mouse or the centre and near the map's edge, following an actor,
// the script's camera moves and zooms, and the cached view always equal to a fresh background.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "tests/orrinvale/engine/ViewFixture.h"
#include "tests/support/ElementDoubles.h"

namespace {

// Runs the engine frame by frame on a 2400 by 1600 map and compares what surface 0 shows with a
// background drawn afresh. SetUp opens the view in the pixel mode of the test's parameter and puts
// the view's top left corner on the map point (600, 400). A test then asks for scrolls, zooms or
// camera moves and lets Draw carry them out, so the number of frames is part of what is checked.
// Results are read from the engine's fields, from the pixels and from the messages gathered on
// mBus.
class DrawTest : public viewtest::ViewTest, public testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenView(GetParam(), 2400, 1600);
        Engine().SetPointView(KXGeoPoint2D(600.0f, 400.0f));
    }
    // Frames until the view rests (no transition, nothing to do).
    void Settle() {
        // A transition takes eight steps, so the limit of twenty frames matters only when one
        // never ends: the test then goes on to its checks instead of looping for ever.
        for (int frame = 0; frame < 20 && (Engine().mucViewOperation == 4 || Engine().mbTransitionRunning ||
                                           Engine().mbZoomUpRunning || Engine().mbZoomDownRunning);
             ++frame)
            Engine().Draw();
        // The last frame of a transition leaves the cached view invalid, so one more frame is
        // needed to draw the resting view.
        Engine().Draw();
    }
    // The map point shown at a screen point.
    KXGeoPoint2D Under(const KXGeoPoint2D& screen) {
        // Screen distances shrink by the zoom: with the origin at (600, 400) and zoom 2, the
        // screen point (300, 200) shows the map point (750, 500).
        return KXGeoPoint2D(Engine().mpointViewOrigin.x + screen.x / Engine().mfZoom,
                            Engine().mpointViewOrigin.y + screen.y / Engine().mfZoom);
    }
    uint32_t Count(uint32_t subType) {
        uint32_t count = 0;
        // No test here clears the list, so a count of 1 also proves that the message was not sent
        // twice.
        for (const auto& m : mBus.mvecMessages) count += m.Is(VLtypeMessageSimple, subType) ? 1 : 0;
        return count;
    }
};

TEST_P(DrawTest, AStillFrameBlitsTheCachedViewAndRedrawsOnlyTheElements) {
    auto* element = Make<zrtest::TestElement>(3);
    Engine().Draw();
    EXPECT_EQ(element->mulRefreshes, 1u);
    EXPECT_TRUE(Engine().mbCachedViewValid);
    const std::vector<uint16_t> shown = MapPart(0);
    EXPECT_EQ(shown, FreshBackground());
    // A changed picture does not show while the cache is reused.
    mpManager->Fill(Engine().mulBackgroundPicture, nullptr, 0x0000, 0);
    Engine().Draw();
    Engine().Draw();
    // One refresh a frame: one from the first frame and two from the frames that reuse the cache.
    EXPECT_EQ(element->mulRefreshes, 3u);
    EXPECT_EQ(MapPart(0), shown);
    // The background's change forces the full redraw.
    Engine().mbBackgroundValid = false;
    Engine().Draw();
    // The picture was filled with 0, so a frame of zeros proves that it was read again.
    EXPECT_EQ(MapPart(0), std::vector<uint16_t>(shown.size(), 0));
    EXPECT_TRUE(Engine().mbBackgroundValid);
}

TEST_P(DrawTest, TheCachedViewEqualsAFreshBackgroundAfterScrollsCameraMovesAndZooms) {
    Engine().Draw();
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // After a transition the cache may hold elements and is marked invalid; the comparison
        // holds only while the engine itself calls it valid.
        if (Engine().mbCachedViewValid) {
            EXPECT_EQ(MapPart(Engine().mulCachedViewSurface), FreshBackground());
            // The screen is compared as well as the cache, since a correct cache could still be
            // copied to the wrong place.
            EXPECT_EQ(MapPart(0), FreshBackground());
        }
    };
    const auto keys = [&](int frames, int key, const char* step) {
        for (int frame = 0; frame < frames; ++frame) {
            // A key of -1 matches none of the four and sends nothing, so those frames show only
            // what is still under way: the end of a scroll or a camera move.
            if (key == 0) Engine().Process_MSG_SCROLL_UP(nullptr);
            if (key == 1) Engine().Process_MSG_SCROLL_LEFT(nullptr);
            if (key == 2) Engine().Process_MSG_SCROLL_RIGHT(nullptr);
            if (key == 3) Engine().Process_MSG_SCROLL_DOWN(nullptr);
            Engine().Draw();
            check(step);
        }
    };
    keys(9, 2, "right");
    keys(7, 3, "down");
    keys(6, -1, "glide");
    keys(12, 1, "left to the edge");
    keys(20, 0, "up to the edge");
    keys(8, -1, "rest");
    Engine().StartCameraMove(KXGeoPoint2D(1500.0f, 1100.0f), 0);
    keys(60, -1, "camera move");
    // An x of -1 means that no camera move is running, so the 60 frames were enough to arrive.
    EXPECT_EQ(Engine().mpointCameraTarget.x, -1.0f);
    Engine().Process_MSG_ZOOM_UP(nullptr);
    Settle();
    check("zoomed in");
    EXPECT_EQ(Engine().mfZoom, 2.0f);
    keys(5, 2, "right at zoom 2");
    keys(5, 3, "down at zoom 2");
    keys(8, -1, "glide at zoom 2");
    // The message with 1 turns the zoom about the centre, while a null message stands for a key
    // zoom. The two steps go from 2 to 1 and from 1 to 0.5.
    VLMessageSimple aboutCentre(MSG_ZOOM_DOWN, 1);
    Engine().Process_MSG_ZOOM_DOWN(&aboutCentre);
    Settle();
    Engine().Process_MSG_ZOOM_DOWN(nullptr);
    Settle();
    check("zoomed out twice");
    EXPECT_EQ(Engine().mfZoom, 0.5f);
    // At zoom 0.5 the view spans 2048 by 1376 map pixels, which leaves just 352 by 224 to scroll
    // through, so these steps soon meet the edges.
    keys(6, 1, "left at zoom 0.5");
    keys(6, 3, "down at zoom 0.5");
    keys(10, -1, "glide at zoom 0.5");
    EXPECT_EQ(Engine().muwHorizontalScrollStep, 0u);
}

TEST_P(DrawTest, AKeyZoomKeepsThePointUnderTheMouseAndAScriptZoomTurnsAboutTheCentre) {
    Engine().Draw();
    mBus.mptMouse = KXGeoPoint2D(300.0f, 200.0f);
    // This is (900, 600). At zoom 2 the mouse is only 150 by 100 map pixels from the corner, so
    // the origin has to become (750, 500) to keep the point in place.
    const KXGeoPoint2D under = Under(mBus.mptMouse);
    Engine().Process_MSG_ZOOM_UP(nullptr);
    Engine().Draw();
    EXPECT_EQ(Count(7), 1u);
    EXPECT_EQ(Engine().GetState(VLstate(11)), 1u) << "the world is held while it runs";
    Settle();
    EXPECT_EQ(Count(9), 1u);
    EXPECT_EQ(Engine().mfZoom, 2.0f);
    EXPECT_NEAR(Under(mBus.mptMouse).x, under.x, 0.5f);
    EXPECT_NEAR(Under(mBus.mptMouse).y, under.y, 0.5f);
    EXPECT_EQ(MapPart(0), FreshBackground()) << "the last frame shows the new view";

    // The interface took the mouse this frame: about the centre.
    const KXGeoPoint2D centre = Under(KXGeoPoint2D(512.0f, 344.0f));
    // The centre now shows (1006, 672). Zooming out about it puts the origin at (494, 328) and not
    // back at (600, 400), which tells the two kinds of zoom apart.
    mBus.mbUIHasFocus = true;
    Engine().Process_MSG_ZOOM_DOWN(nullptr);
    // Exactly the eight frames of the transition, so that the flags are read before the next frame
    // makes the cache valid again.
    for (int frame = 0; frame < 8; ++frame) Engine().Draw();
    EXPECT_FALSE(Engine().mbTransitionRunning);
    EXPECT_FALSE(Engine().mbCachedViewValid) << "the elements were drawn into it";
    Engine().Draw();
    EXPECT_EQ(Engine().mfZoom, 1.0f);
    EXPECT_EQ(Under(KXGeoPoint2D(512.0f, 344.0f)), centre);
    EXPECT_EQ(Count(8), 1u);
    EXPECT_EQ(Count(10), 1u);
}

TEST_P(DrawTest, AZoomOutNearTheEdgeStartsFromTheOldViewAndEndsOnTheClampedOne) {
    Engine().SetPointView(KXGeoPoint2D(40.0f, 30.0f));
    Engine().Draw();
    mBus.mptMouse = KXGeoPoint2D(100.0f, 80.0f);
    const KXGeoPoint2D old = Engine().mpointViewOrigin;
    // The mouse is over (140, 110). Keeping that point in place at zoom 0.5 would need the origin
    // (-60, -50), which lies outside the map.
    Engine().Process_MSG_ZOOM_DOWN(nullptr);
    Engine().Draw();
    // Clamped into the map's corner; the first frame stretches the old view's place in the new.
    EXPECT_EQ(Engine().mpointViewOrigin, KXGeoPoint2D(0.0f, 0.0f));
    EXPECT_NE(Engine().mvZoomClampCorrection.x, 0.0f);
    // In the new picture the old view is half as large and starts at (20, 15), half of (40, 30).
    // The box has to take the clamping into account, or the first frame would jump.
    const KXGeoBoundingBox2D first = Engine().ZoomTransitionSourceBox(0);
    EXPECT_FLOAT_EQ(first.GetTopLeft().x, old.x * 0.5f);
    EXPECT_FLOAT_EQ(first.GetTopLeft().y, old.y * 0.5f);
    EXPECT_FLOAT_EQ(first.GetBottomRight().x - first.GetTopLeft().x, 512.0f);
    const KXGeoBoundingBox2D last = Engine().ZoomTransitionSourceBox(8);
    EXPECT_EQ(last, KXGeoBoundingBox2D(0.0f, 0.0f, 1024.0f, 688.0f)) << "the frames meet the final view";
    Settle();
    EXPECT_EQ(MapPart(0), FreshBackground());
}

TEST_P(DrawTest, ABackgroundChangeDuringATransitionEndsItAndDeletesItsSurface) {
    Engine().Draw();
    Engine().Process_MSG_ZOOM_UP(nullptr);
    Engine().Draw();
    Engine().Draw();
    // Copied because the field is reset when the transition ends, and the surface still has to be
    // looked up afterwards.
    const uint32_t scratch = Engine().mulZoomScratchSurface;
    ASSERT_NE(scratch, VLEngine::kNoSurface);
    Engine().mbBackgroundValid = false;
    Engine().Draw();
    // The message that ends a zoom in is sent even when the zoom is cut short after two frames.
    EXPECT_EQ(Count(9), 1u);
    EXPECT_FALSE(Engine().mbTransitionRunning);
    EXPECT_FALSE(Engine().mbZoomUpRunning);
    EXPECT_EQ(Engine().mulZoomScratchSurface, VLEngine::kNoSurface);
    EXPECT_EQ(mpManager->GetSurface(scratch), nullptr);
    EXPECT_EQ(MapPart(0), FreshBackground());
}

TEST_P(DrawTest, ANewResolutionDuringATransitionEndsItAndDeletesItsSurface) {
    Engine().Draw();
    Engine().Process_MSG_ZOOM_DOWN(nullptr);
    Engine().Draw();
    const uint32_t final = Engine().mulZoomFinalSurface;
    ASSERT_NE(final, VLEngine::kNoSurface);
    // The zoom must still be running here, or the checks after Resize would prove nothing.
    ASSERT_EQ(Engine().mucViewOperation, 4u);
    // Resize ends the zoom by itself; the checks come before any further Draw.
    Engine().Resize();
    EXPECT_FALSE(Engine().mbTransitionRunning);
    EXPECT_FALSE(Engine().mbZoomDownRunning);
    EXPECT_EQ(Engine().mulZoomFinalSurface, VLEngine::kNoSurface);
    EXPECT_EQ(mpManager->GetSurface(final), nullptr);
    Engine().Draw();
    EXPECT_EQ(MapPart(0), FreshBackground()) << "the next frame redraws the view whole";
}

TEST_P(DrawTest, AStillFollowedActorIsApproachedInBurstsThatHalveTheGap) {
    auto* actor = Make<zrtest::TestActor>();
    actor->mpSprite->mpointMap = KXGeoPoint2D(1000.0f, 700.0f);
    Engine().Draw();
    Engine().SelectFollowElement(actor);
    EXPECT_TRUE(Engine().mbFollowOn);
    // The anchor is the actor's place on the screen when it is chosen: 1000 - 600 and 700 - 400.
    EXPECT_EQ(Engine().mpointFollowAnchor, KXGeoPoint2D(400.0f, 300.0f));
    // 121 pixels right of its place: bursts of 15 frames at a thirtieth of the gap, rounded down
    // (0.0333333 is a little under a thirtieth: a gap of 120 would move 3 a frame).
    actor->mpSprite->mpointMap = KXGeoPoint2D(1121.0f, 700.0f);
    const float start = Engine().mpointViewOrigin.x;
    // The step is fixed at the start of each burst. A gap of 121 gives 4 a frame, so 60 after 15
    // frames; the 61 left give 2 a frame, so 90; the 31 left give 1 a frame, so 105.
    const float after[] = {60.0f, 90.0f, 105.0f};
    for (float moved : after) {
        for (int frame = 0; frame < 15; ++frame) Engine().Draw();
        EXPECT_EQ(Engine().mpointViewOrigin.x - start, moved);
    }
    EXPECT_EQ(Engine().mpointViewOrigin.y, 400.0f);
    Engine().SelectFollowElement(nullptr);
    EXPECT_FALSE(Engine().mbFollowOn);
    // Choosing nothing stops the following but keeps the actor, unlike the knock-out in the next
    // test, which clears the pointer as well.
    EXPECT_EQ(Engine().mpFollowedActor, actor);
}

TEST_P(DrawTest, FollowingANonPlayerHumanStopsWhenItIsKnockedOut) {
    auto* npc = Make<zrtest::TestCivilian>();
    npc->mpSprite->mpointMap = KXGeoPoint2D(1000.0f, 700.0f);
    // With life points left, the knock-out is the only thing that changes before the following
    // stops.
    npc->mwLifePoints = 50;
    Engine().Draw();
    Engine().SelectFollowElement(npc);
    ASSERT_TRUE(Engine().mbFollowOn);
    npc->mbUnconscious = true;
    Engine().Draw();
    EXPECT_FALSE(Engine().mbFollowOn);
    EXPECT_EQ(Engine().mpFollowedActor, nullptr);
    // Neither a knocked-out nor a dead one is followed.
    Engine().SelectFollowElement(npc);
    EXPECT_FALSE(Engine().mbFollowOn);
}

TEST_P(DrawTest, AScriptedMoveRampsUpAndReleasesItsCommandOnArrival) {
    Engine().SetPointView(KXGeoPoint2D(1000.0f, 500.0f));
    Engine().Draw();
    VLSequenceElementGeneric command(1, VLcommand(6), nullptr);
    Engine().mpCameraCommand = &command;
    Engine().StartCameraMove(KXGeoPoint2D(2000.0f, 884.0f), 0);
    // The target is the point to centre on, turned into an origin. 2000 - 512 is 1488, cut to 2400
    // - 1024 = 1376; 884 - 384 is 500, so the view moves only sideways.
    EXPECT_EQ(Engine().mpointCameraTarget, KXGeoPoint2D(1376.0f, 500.0f));
    std::vector<float> moves;
    for (int frame = 0; frame < 7; ++frame) {
        const float before = Engine().mpointViewOrigin.x;
        Engine().Draw();
        moves.push_back(Engine().mpointViewOrigin.x - before);
    }
    EXPECT_EQ(moves, (std::vector<float>{2, 6, 6, 6, 8, 8, 10}));
    for (int frame = 0; frame < 40 && Engine().mpointCameraTarget.x != -1.0f; ++frame) Engine().Draw();
    EXPECT_EQ(Engine().mpointViewOrigin, KXGeoPoint2D(1376.0f, 500.0f));
    // The command is a local variable, so the engine must have let go of it before the test
    // returns.
    EXPECT_EQ(Engine().mpCameraCommand, nullptr);
    EXPECT_EQ(command.GetState(), VLSequenceElement::StateFinished);
    EXPECT_EQ(Engine().mfCameraRampSpeed, 1.0f);
}

TEST_P(DrawTest, AnUnreachableTargetZoomReleasesItsCommandTheNextFrame) {
    Engine().mfMapWidth = 2000.0f;  // too narrow for half size on 1024
    Engine().Draw();
    VLSequenceElementGeneric command(1, VLcommand(8), nullptr);
    Engine().mpCameraCommand = &command;
    Engine().mfTargetZoom = 0.5f;
    Engine().Draw();
    // Half size needs 2048 map pixels and the map has 2000. The first frame replaces the target by
    // the current zoom, and the second finds it reached and finishes the command.
    EXPECT_EQ(Engine().mfTargetZoom, 1.0f);
    EXPECT_NE(command.GetState(), VLSequenceElement::StateFinished);
    Engine().Draw();
    EXPECT_EQ(Engine().mfTargetZoom, -1.0f);
    EXPECT_EQ(command.GetState(), VLSequenceElement::StateFinished);
    EXPECT_EQ(Count(MSG_ZOOM_DOWN), 0u);
}

TEST_P(DrawTest, AReachableTargetZoomTurnsAboutTheCentre) {
    Engine().Draw();
    const KXGeoPoint2D centre = Under(KXGeoPoint2D(512.0f, 344.0f));
    // The mouse is far from the centre on purpose: a zoom about it would bring the centre to (861,
    // 577) instead of keeping (1112, 744).
    mBus.mptMouse = KXGeoPoint2D(10.0f, 10.0f);
    Engine().mfTargetZoom = 2.0f;
    Engine().Draw();
    EXPECT_EQ(Count(MSG_ZOOM_UP), 1u);
    Settle();
    EXPECT_EQ(Engine().mfZoom, 2.0f);
    EXPECT_EQ(Under(KXGeoPoint2D(512.0f, 344.0f)), centre);
    // The target is cleared only by a frame that finds the zoom already reached.
    Engine().Draw();
    EXPECT_EQ(Engine().mfTargetZoom, -1.0f);
}

// Each test runs twice, and the value reaches OpenView through GetParam.
INSTANTIATE_TEST_SUITE_P(PixelModes, DrawTest, testing::Values(uint16_t{15}, uint16_t{16}));

}  // namespace
