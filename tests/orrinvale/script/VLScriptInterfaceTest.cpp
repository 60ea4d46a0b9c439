// The natives of the camera, the display and the interface, called as a script calls them on a
// world: zoom, scrolls and jumps, the minimap's dot codes, the outline display, short briefings,
// sounds and console, and the fade of the screen in both 16-bit modes.
#include "orrinvale/levelmap/VLPointScript.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// Every test here starts with a view of 640 by 480 on a map of 1000 by 800 and one script point at
// its centre, so expected camera positions can be worked out by hand.
class InterfaceNativesTest : public NativesTest {
protected:
    // The base SetUp runs first, and the sizes are written over whatever it leaves in the engine.
    void SetUp() override {
        NativesTest::SetUp();
        Engine().mfViewWidth = 640.0f;
        Engine().mfViewHeight = 480.0f;
        Engine().mfMapWidth = 1000.0f;
        Engine().mfMapHeight = 800.0f;
        mPoint.x = 500.0f;
        mPoint.y = 400.0f;
    }
    // The cast chooses the base whose pointer becomes the handle. With several bases, a pointer to
    // another part of the object may hold another address.
    VMHandle PointHandle() { return VLScript::GetScriptHandle(static_cast<VLObjectScript*>(&mPoint)); }

    // A member rather than a local, so the handles made from it stay good for the whole test.
    VLPointScript mPoint;
};

TEST_F(InterfaceNativesTest, JumpAndScrollTheCamera) {
    // Raised by hand so that the false below can come from nothing but the jump.
    Engine().mbCachedViewValid = true;
    EXPECT_EQ(Native("JumpCameraTo", {PointHandle()}), 1u);
    // The jump centres the point and stores the view's top left corner: 500 - 640 / 2 = 180 and
    // 400 - 480 / 2 = 160. The far edges, 820 and 640, still lie inside the map.
    EXPECT_EQ(Engine().mpointViewOrigin.x, 180.0f);
    EXPECT_EQ(Engine().mpointViewOrigin.y, 160.0f);
    EXPECT_FALSE(Engine().mbCachedViewValid);
    // A scroll goes along the ramp towards the point, a slow one at its speed.
    EXPECT_EQ(Native("ScrollCameraTo", {PointHandle()}), 1u);
    // A scroll stores the point itself as the wanted centre, not a corner as the jump does.
    EXPECT_EQ(Engine().mpointRequestedCentre.x, 500.0f);
    EXPECT_EQ(Engine().muwCameraSpeed, 0u);
    // The speed travels as the bit pattern of a float and ends up as the whole number 3.
    EXPECT_EQ(Native("ScrollCameraSlowlyTo", {PointHandle(), Bits(3.0f)}), 1u);
    EXPECT_EQ(Engine().muwCameraSpeed, 3u);
    EXPECT_TRUE(Reports().empty());
    // None, or a location that is no point: refused, the camera stays.
    Engine().mbCachedViewValid = true;
    // The flag has just been raised again, so a jump carried out by mistake would show as a
    // cleared one.
    EXPECT_EQ(Native("JumpCameraTo", {0}), 0u);
    EXPECT_EQ(Native("ScrollCameraTo", {Handle(Make<zrtest::TestPC>())}), 0u);
    EXPECT_TRUE(Engine().mbCachedViewValid);
    // Both refusals give the same text, so the expected list is that text twice.
    EXPECT_EQ(Reports(), std::vector<std::string>(
                             2, "JETZT GEHT'S LOS ! Script error : Trying to move the camera to NULL !"));
}

TEST_F(InterfaceNativesTest, OnlyThreeZoomLevels) {
    // The list ends on 1.0, so the refused 1.5 below must leave exactly that value. All three are
    // exact in binary, which lets the floats be compared with equality.
    for (float zoom : {0.5f, 2.0f, 1.0f}) {
        EXPECT_EQ(Native("SetZoomLevel", {Bits(zoom)}), 1u);
        EXPECT_EQ(Engine().mfTargetZoom, zoom);
    }
    EXPECT_EQ(Native("SetZoomLevel", {Bits(1.5f)}), 0u);
    EXPECT_EQ(Engine().mfTargetZoom, 1.0f);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Wanted zoom level is incorrect"});
}

TEST_F(InterfaceNativesTest, MinimapDotCodes) {
    // No screen is opened here; the manager serves to turn red into a 16-bit colour.
    KXDrawManager screen(false);
    Engine().mpDrawManager = &screen;
    auto* soldier = Make<zrtest::TestSoldier>();
    auto* animal = Make<zrtest::TestActor>(0);
    Native("CustomizeMinimapDisplay", {Handle(soldier), 222});
    EXPECT_EQ(soldier->muwMinimapDot, 222);
    const uint16_t red = screen.CreateColor(255, 0, 0);
    // A red of zero would also match colours that were left at zero, and the loop below would
    // prove nothing.
    ASSERT_NE(red, 0);
    for (uint16_t colour : soldier->mauwMinimapDotColors) EXPECT_EQ(colour, red);
    // 500 takes the code and leaves the colours.
    Native("CustomizeMinimapDisplay", {Handle(soldier), 500});
    EXPECT_EQ(soldier->muwMinimapDot, 500);
    EXPECT_EQ(soldier->mauwMinimapDotColors[0], red);
    EXPECT_TRUE(Reports().empty());
    // Three refusals in turn: an unknown code, a human's code on an actor that is not human, and
    // no actor at all. The dots checked below must not have moved.
    Native("CustomizeMinimapDisplay", {Handle(soldier), 103});
    Native("CustomizeMinimapDisplay", {Handle(animal), 222});
    Native("CustomizeMinimapDisplay", {0, 100});
    EXPECT_EQ(soldier->muwMinimapDot, 500);
    EXPECT_EQ(animal->muwMinimapDot, 1);
    // The first report prints the code in hexadecimal: 103 is 0x67.
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Trying to customize minimap display with illegal dot ID (67).",
                             "Script Error: Minimap display codes 111, 222, 333 only valid for humans.",
                             "Script Error: Trying to customize minimap display of invalid actor."}));
    // The manager is local to this test, so the engine must let go of it before it goes out of
    // scope.
    Engine().mpDrawManager = nullptr;
}

// The fade ends on the captured picture in both buffers, whatever the number of steps.
TEST_F(InterfaceNativesTest, FadeToBlackEndsOnThePicture) {
    KXDrawManager screen(false);
    // Checked before the static pointer is replaced, so a screen that fails to open leaves that
    // pointer as it was.
    ASSERT_TRUE(screen.OpenScreen(64, 48, 0));
    KXDrawManager* const previous = KXDrawManager::mpDrawManager;
    KXDrawManager::mpDrawManager = &screen;
    // The profile's screen size has to agree with the surface just opened.
    mProfile.mfScreenWidth = 64.0f;
    mProfile.mfScreenHeight = 48.0f;
    const auto paint = [&screen] {
        KXDrawViewport view;
        EXPECT_TRUE(screen.GetSurfaceViewport(0, view, 0));
        // The pitch counts bytes and the pixels take two each, hence the halving. The pattern
        // peaks at 63 * 977 + 47 * 31 = 63008, so it does not wrap and no two pixels are alike; a
        // shifted or swapped row would show.
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) view.mpPixels[y * view.mulPitch / 2 + x] = static_cast<uint16_t>(x * 977 + y * 31);
        screen.ReleaseSurfaceViewport(view);
    };
    // Copies the visible pixels without the row padding, so the result outlives the release of the
    // surface and two readings compare directly.
    const auto read = [&screen] {
        KXDrawViewport view;
        EXPECT_TRUE(screen.GetSurfaceViewport(0, view, 0));
        std::vector<uint16_t> pixels;
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) pixels.push_back(view.mpPixels[y * view.mulPitch / 2 + x]);
        screen.ReleaseSurfaceViewport(view);
        return pixels;
    };
    // Zero and negative step counts must also leave the picture whole.
    for (int32_t frames : {0, 1, 3, -2}) {
        SCOPED_TRACE(frames);
        paint();
        // Read back from the surface instead of being computed, so the comparison starts from what
        // the surface really holds.
        const std::vector<uint16_t> before = read();
        Native("FadeToBlack", {Bits(frames)});
        EXPECT_EQ(read(), before);
    }
    EXPECT_TRUE(Reports().empty());
    // The pointer is static and outlives the test, while the screen does not.
    KXDrawManager::mpDrawManager = previous;
}

TEST_F(InterfaceNativesTest, OutlineDisplayBriefingsAndSounds) {
    mBus.mvecSubscribers.clear();
    mBus.mbOutlineDisplay = true;
    EXPECT_EQ(Native("GetOutlineDisplay"), 1u);
    // Asking for the state already in force sends no message; the change to 0 below sends one.
    Native("SetOutlineDisplay", {1});
    EXPECT_TRUE(mBus.mvecMessages.empty());
    Native("SetOutlineDisplay", {0});
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_EQ(mBus.mvecMessages[0].mulSubType, 39u);

    zrtest::RecordingShortBriefings briefings;
    // Declared after the recorder, so it is destroyed before the object it points to.
    zrtest::Installed<VLShortBriefingsInterface> installed(&briefings);
    Native("AddShortBriefing", {12, 1});
    Native("DoneShortBriefing", {12});
    EXPECT_EQ(briefings.mCalls, (std::vector<std::string>{"AddShortBriefing(12, true)", "DoneShortBriefing(12)"}));
    zrtest::RecordingMinimap minimap;
    zrtest::Installed<VLMinimapInterface> installedMinimap(&minimap);
    EXPECT_EQ(Native("DisplayMap", {1}), 1u);
    // The script gives one argument; the second, false, comes from the native.
    EXPECT_EQ(minimap.mCalls, std::vector<std::string>{"DisplayMap(true, false)"});
    mSound.mCalls.clear();
    Native("PlayTrapJingle");
    // The script passes no number; the native itself chooses jingle 6.
    EXPECT_EQ(mSound.mCalls, std::vector<std::string>{"PlayJingle(6)"});
    Native("ChooseVictoryDefeatText", {7});
    EXPECT_EQ(Engine().mlVictoryDefeatText, 7);
    auto* civilian = Make<zrtest::TestCivilian>();
    Native("EnableViewCone", {Handle(civilian)});
    EXPECT_EQ(Engine().mpViewConeActor, civilian);
    // A player character is refused with a report, where the civilian was accepted.
    Native("EnableViewCone", {Handle(Make<zrtest::TestPC>())});
    EXPECT_EQ(Reports(), std::vector<std::string>{
                             "Script Error: Trying to enable the view cone of an element which is not a NPC."});
}

// The fade's pixel rule in both modes, on hand-made viewports.
TEST(VLScriptFade, ScalesEachFieldOfBothModes) {
    struct Case {
        uint16_t mode;
        uint16_t pixel;
        uint32_t step, steps;
        uint16_t expected;
    };
    // The fields are not masked, so a value above 31, or above 63 for the green of 5-6-5, would
    // spill into its neighbour.
    const auto rgb565 = [](uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); };
    const auto rgb555 = [](uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); };
    // Each field becomes field * step / steps, rounded down: 31 at 1 of 2 gives 15, and 30 at 2 of
    // 3 gives 20. In 5-6-5 green drops its low bit before the scaling: 3 becomes 2, and 2 / 3 is
    // 0, while 62 / 2 keeps its odd 31.
    for (const Case& c : {
             // Full brightness: green loses its lowest bit in 5-6-5.
             Case{16, rgb565(31, 63, 31), 1, 1, rgb565(31, 62, 31)},
             Case{16, rgb565(31, 62, 31), 1, 2, rgb565(15, 31, 15)},
             Case{16, rgb565(3, 3, 3), 1, 3, rgb565(1, 0, 1)},
             Case{16, rgb565(31, 63, 31), 0, 4, 0},
             // 5-5-5: each field scaled in place; red's low bit never reaches green.
             Case{15, rgb555(31, 31, 31), 1, 1, rgb555(31, 31, 31)},
             Case{15, rgb555(1, 0, 0), 1, 1, rgb555(1, 0, 0)},
             Case{15, rgb555(31, 31, 31), 1, 2, rgb555(15, 15, 15)},
             Case{15, rgb555(30, 3, 9), 2, 3, rgb555(20, 2, 6)},
         }) {
        SCOPED_TRACE(c.pixel);
        // Two rows with padded pitches: the second row lands at its pitch.
        uint16_t from[2 * 4] = {c.pixel, c.pixel, 0, 0, c.pixel, c.pixel, 0, 0};
        // 0x5555 marks the padding, and 0xAAAA the picture's pixels, a value that no case expects.
        uint16_t to[2 * 3] = {0xAAAA, 0xAAAA, 0x5555, 0xAAAA, 0xAAAA, 0x5555};
        KXDrawViewport picture;
        picture.muWidth = 2;
        picture.muHeight = 2;
        picture.mulPitch = 8;
        picture.mpPixels = from;
        picture.muPixelMode = c.mode;
        // Size and mode are shared; pitch and pixels must be replaced, or the scaling would write
        // into its own source.
        KXDrawViewport screen = picture;
        screen.mulPitch = 6;
        screen.mpPixels = to;
        VLScript::ScaleScreen(picture, screen, c.step, c.steps);
        // With a pitch of 6 bytes a row is 3 pixels long, so the second row starts at index 3.
        for (int i : {0, 1, 3, 4}) EXPECT_EQ(to[i], c.expected) << i;
        // The source's padding is 0, so a copy running past the width would overwrite the marks.
        EXPECT_EQ(to[2], 0x5555);
        EXPECT_EQ(to[5], 0x5555);
    }
}

}  // namespace
}  // namespace scripttest
