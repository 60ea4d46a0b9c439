// The overlays of the map view: the status bars, the actor displays, the level displays, the noises
// and thunderbolts, the free view-field probe, and the order in which the refresh calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/mapview/VLDrawManager.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/orrinvale/engine/ViewFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Opens a 16-bit view whose origin is map (100, 100), so at zoom 1 a screen pixel is the map
// position less 100: map (300, 200) shows at (200, 100). At zoom 2 the difference doubles and the
// same point shows at (400, 200). Most pixel checks below rest on this sum; the tests that move
// the view to (0, 0) read map and screen positions alike.
class OverlayTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenView(16, 2400, 1600);
        Engine().SetPointView(KXGeoPoint2D(100.0f, 100.0f));
    }
    // The gates hold plain pointers to doors that mvecDoors owns, so they are emptied before the
    // members of this class are destroyed. The two statics outlive the engine of a test and would
    // carry into the next one.
    void TearDown() override {
        Engine().mFastFindGrid.GetGates().Destroy();
        VLAIInterface::mbAttributeDisplay = false;
        VLEngine::muwRippleRadius = 0;
        ViewTest::TearDown();
    }
    // The view box of the refresh at the engine's origin and zoom.
    KXGeoBoundingBox2D View() const {
        const KXGeoPoint2D& o = mpEngine->mpointViewOrigin;
        const float zoom = mpEngine->mfZoom;
        // Screen sizes divided by the zoom give map units, so zoom 2 halves the box. The lowest 80
        // screen rows are left out. The result follows mfZoom, so a test has to set the zoom
        // before it calls this.
        return KXGeoBoundingBox2D(o.x, o.y, o.x + kScreenWidth / zoom, o.y + (kScreenHeight - 80) / zoom);
    }
    // Colours go through the manager so that they come out in the same 16-bit form as the pixels
    // read back, and can be compared exactly.
    uint16_t Colour(uint8_t r, uint8_t g, uint8_t b) { return mpManager->CreateColor(r, g, b); }
    uint16_t Pixel(int x, int y) { return Pixels(0, x, y, 1, 1).at(0); }
    // 0x1234 is the background the pixel tests look for where nothing may have been drawn.
    void ClearScreen() { mpManager->Fill(0, nullptr, 0x1234, 0); }
    // Lightning strikes the point now, as the engine's lightning does.
    void Strike(const KXGeoPoint2D& target) { Engine().mlistThunders.push_front(VLEngine::VLthunder{4, target}); }
    // A door of the kind with its side points and middle, in the grid's gates.
    VLDoor* Door(uint32_t kind, KXGeoPoint2D a, KXGeoPoint2D middle, KXGeoPoint2D b) {
        mvecDoors.push_back(std::make_unique<VLDoor>());
        VLDoor* door = mvecDoors.back().get();
        door->mulDoorKind = VLdoorKind(kind);
        door->mpointA = a;
        door->mpointMiddle = middle;
        door->mpointB = b;
        Engine().mFastFindGrid.GetGates().InsertLast(door);
        return door;
    }
    // Every display switch of the console, the AI's and the thunderbolt option.
    void SetEverySwitch(bool on) {
        VLEngine& e = Engine();
        for (uint32_t* flag : {&e.mulDisplayShadow, &e.mulDisplayElevation, &e.mulDisplayObstacles,
                               &e.mulDisplayMotionLines, &e.mulDisplayMotionDoors, &e.mulDisplayPathGraph,
                               &e.mulDisplayProjection, &e.mulDisplayCompanies, &e.mulDisplayAnimationLines,
                               &e.mulDisplayLight, &e.mulDisplayScriptZones, &e.mulDisplayNoise}) {
            *flag = on ? 1 : 0;
        }
        e.mbDisplayElementInfo = on;
        e.mbDisplayRailroad = on;
        VLAIInterface::mbAttributeDisplay = on;
        mOptions.mbWrath = on;
    }
    std::vector<std::unique_ptr<VLDoor>> mvecDoors;
    zrtest::RecordingTitbits mTitbits;
    // Declared after mTitbits, so it is constructed later and destroyed earlier than the recorder
    // it points to.
    zrtest::Installed<VLTitbitsInterface> mInstalledTitbits{&mTitbits};
};

// Status bars --------------------------------------------------------------------------------------

TEST_F(OverlayTest, StatusBarsShowLifeInRedAndStrikeFatigueLeftInBlue) {
    // The double is never handed to the engine, yet its vectors fill with the boxes drawn. It only
    // has to be alive during the display call. Its boxes are in map units, before origin and zoom
    // are applied.
    VLDrawManagerDouble primitives;
    struct Case {
        const char* name;
        uint32_t code;
        // Codes 20 and 12 get both bars, code 4 the red one alone.
        int16_t life;
        // The blue fill is the share of 100 not yet used up, on a bar 20 wide: fatigue 30 leaves
        // 70, which is 14. At 100 it is empty, and 250 must stop at 0 instead of going negative.
        uint16_t fatigue;
        // Life as a share of the maximum on a width of 20: 50 gives 10 and 25 gives 5, while 150
        // is held at the full 20.
        float red;   // the width of the red fill
        float blue;  // the width of the blue fill, -1 without the bar
    };
    const Case cases[] = {
        {"dead soldier", 20, 0, 0, 0.0f, 20.0f},
        {"wounded character", 12, 50, 30, 10.0f, 14.0f},
        {"over its maximum", 20, 150, 100, 20.0f, 0.0f},
        {"worn out beyond 100", 12, 100, 250, 20.0f, 0.0f},
        {"civilian", 4, 25, 50, 5.0f, -1.0f},
    };
    const uint16_t black = Colour(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        primitives.mvectorBoxes.clear();
        zrtest::TestHuman human(c.code);
        human.mwLifePoints = c.life;
        human.muwFatigue = c.fatigue;
        // The fractions show that the position is cut down to whole units: 300.7 becomes 300 and
        // the bar starts 10 to its left at 290. Rounding would have put it at 291.
        human.mpSprite->mpointMap = KXGeoPoint2D(300.7f, 200.2f);
        Engine().DisplayDoubleStatusBar(&human);
        // Each bar is three boxes in a fixed order: the black ground at full width, the bright
        // upper row, then the darker rows below. Indices 0 to 2 are therefore the red bar and 3 to
        // 5 the blue one.
        ASSERT_EQ(primitives.mvectorBoxes.size(), c.blue < 0.0f ? 3u : 6u);
        // Red at +8 under the position, its upper row full colour and the rest halved.
        EXPECT_EQ(primitives.mvectorBoxes[0].box, KXGeoBoundingBox2D(290, 208, 310, 211));
        EXPECT_EQ(primitives.mvectorBoxes[0].colour, black);
        EXPECT_EQ(primitives.mvectorBoxes[1].box, KXGeoBoundingBox2D(290, 208, 290 + c.red, 209));
        EXPECT_EQ(primitives.mvectorBoxes[1].colour, Colour(255, 0, 0));
        EXPECT_EQ(primitives.mvectorBoxes[2].box, KXGeoBoundingBox2D(290, 209, 290 + c.red, 211));
        EXPECT_EQ(primitives.mvectorBoxes[2].colour, Colour(127, 0, 0));
        if (c.blue < 0.0f) continue;
        EXPECT_EQ(primitives.mvectorBoxes[3].box, KXGeoBoundingBox2D(290, 212, 310, 215));
        // The width comes from a fraction computed in floating point, hence the tolerance here and
        // not on the whole-number corners.
        EXPECT_NEAR(primitives.mvectorBoxes[4].box.GetBottomRight().x, 290 + c.blue, 1e-3);
        EXPECT_EQ(primitives.mvectorBoxes[4].colour, Colour(3, 205, 255));
        EXPECT_EQ(primitives.mvectorBoxes[5].colour, Colour(1, 102, 127));
    }
}

// A human whose design gives it no life at all.
class LifelessSoldier : public zrtest::TestSoldier {
public:
    int16_t GetMaxLifePoints() override { return 0; }
};

// With a maximum of 0 there is no ratio of life to maximum to take. Both bars must still be drawn,
// six boxes in all, with the red fill ending where it starts.
TEST_F(OverlayTest, WithoutAMaximumTheLifeBarIsEmpty) {
    VLDrawManagerDouble primitives;
    LifelessSoldier soldier;
    Engine().DisplayDoubleStatusBar(&soldier);
    ASSERT_EQ(primitives.mvectorBoxes.size(), 6u);
    EXPECT_EQ(primitives.mvectorBoxes[1].box.GetBottomRight().x, primitives.mvectorBoxes[1].box.GetTopLeft().x);
}

TEST_F(OverlayTest, AtZoomTwoTheBarsDoubleOnTheScreen) {
    // The real draw manager is used here, not the double, because the test is about how map units
    // become screen pixels.
    VLDrawManager primitives(mpManager.get());
    zrtest::TestPC human;
    human.mpSprite->mpointMap = KXGeoPoint2D(200.0f, 150.0f);
    // The zoom goes in before SetView, since View() divides by it.
    Engine().mfZoom = 2.0f;
    primitives.SetView(0, View(), 2.0f, Engine().mulBackgroundPicture);
    ClearScreen();
    Engine().DisplayDoubleStatusBar(&human);
    // The red bar from map (190, 158) is 40 x 6 screen pixels from (180, 116).
    EXPECT_EQ(Pixel(180, 116), Colour(255, 0, 0));
    // The bar covers columns 180 to 219, so this is its last one and 220 is background again. One
    // map row is two screen rows: 116 and 117 are bright, 118 to 121 dark.
    EXPECT_EQ(Pixel(219, 117), Colour(255, 0, 0));
    EXPECT_EQ(Pixel(219, 118), Colour(127, 0, 0));
    EXPECT_EQ(Pixel(219, 121), Colour(127, 0, 0));
    EXPECT_EQ(Pixel(220, 116), 0x1234);
    EXPECT_EQ(Pixel(180, 124), Colour(3, 205, 255)) << "the blue bar at +12";
}

// Actor displays ---------------------------------------------------------------------------------------

TEST_F(OverlayTest, CompanyNumbersNeedTheirWholeBoxInTheView) {
    // At zoom 2 this soldier shows at screen (400, 200), and its text box reaches 40 pixels to
    // either side and 40 down, well inside the view.
    auto* inside = Make<zrtest::TestSoldier>();
    inside->muwCompanyNumber = 7;
    Sprite(*inside).mpointMap = KXGeoPoint2D(300.0f, 200.0f);
    // This one shows at screen x 20, so a box reaching 40 to the left would begin at -20. It must
    // be dropped altogether, not clipped.
    auto* edge = Make<zrtest::TestSoldier>();
    edge->muwCompanyNumber = 8;
    Sprite(*edge).mpointMap = KXGeoPoint2D(110.0f, 300.0f);  // its centre shows, its box does not
    Engine().mfZoom = 2.0f;
    Engine().DisplayCompanyNumbers(0, View(), 2.0f);
    ASSERT_EQ(mTitbits.mvecBoxedTexts.size(), 1u);
    EXPECT_EQ(mTitbits.mvecBoxedTexts[0].mText, L"7");
    EXPECT_EQ(mTitbits.mvecBoxedTexts[0].mBox, KXGeoBoundingBox2D(360, 200, 440, 240));
    EXPECT_EQ(mTitbits.mvecBoxedTexts[0].mulFlags, 2u);
}

TEST_F(OverlayTest, TheTrajectoryLaysAMarkAtOnceThenEveryElevenRefreshes) {
    VLElementProjectile& preview = *Engine().mpTrajectoryProjectile;
    preview.mObjectType = VLobjectType(1);
    preview.ComputeTrajectoryJump(KXGeoPoint3D(300, 300, 0), KXGeoPoint3D(400, 300, 0));
    // The low bit is set as well, so the expected layer 0 shows that the whole value is replaced.
    // Masking off 0x8000 alone would leave 1.
    preview.mpSprite->musLayer = 0x8001;
    Engine().mbValidTrajectory = true;
    ASSERT_TRUE(Engine().IsTrajectoryShown());
    std::vector<size_t> marks;
    // Marks fall on refreshes 0, 11 and 22, so 23 rounds are the fewest that show the interval
    // twice.
    for (int refresh = 0; refresh < 23; ++refresh) {
        Engine().DisplayTrajectory(0, View(), 1.0f);
        marks.push_back(static_cast<size_t>(Engine().mGroundMark.GetMarks().GetSize()));
    }
    EXPECT_EQ(marks[0], 1u);
    EXPECT_EQ(marks[10], 1u);
    EXPECT_EQ(marks[11], 2u);
    EXPECT_EQ(marks[22], 3u);
    EXPECT_EQ(Engine().mGroundMark.GetMarks()[0].muwLayer, 0u) << "a layer with bit 0x8000 counts as 0";
}

TEST_F(OverlayTest, AnArrowShowsItsTrajectoryOnlyWhenItMisses) {
    VLElementProjectile& preview = *Engine().mpTrajectoryProjectile;
    // Type 5 is treated as an arrow: a valid trajectory is not enough to show it,
    // mbTrajectoryCrumpled has to be set too.
    preview.mObjectType = VLobjectType(5);
    preview.mpDrawManager = mpManager.get();  // the engine was made before the screen opened
    preview.ComputeTrajectoryJump(KXGeoPoint3D(300, 300, 0), KXGeoPoint3D(500, 300, 0));
    Engine().mbValidTrajectory = true;
    EXPECT_FALSE(Engine().IsTrajectoryShown()) << "an arrow that will hit";
    Engine().mbTrajectoryCrumpled = true;
    ASSERT_TRUE(Engine().IsTrajectoryShown());
    mBus.mbGestureArmed = true;
    EXPECT_FALSE(Engine().IsTrajectoryShown()) << "not while a stroke is drawn";
    mBus.mbGestureArmed = false;
    ClearScreen();
    Engine().DisplayTrajectory(0, View(), 1.0f);
    // The test does not fix where the curve runs. It asks that some pixel of the map part has the
    // colour of a miss and that none has the other trajectory colour.
    const std::vector<uint16_t> row = MapPart(0);
    const uint16_t missing = Colour(255, 100, 150);
    EXPECT_NE(std::count(row.begin(), row.end(), missing), 0);
    EXPECT_EQ(std::count(row.begin(), row.end(), Colour(0, 231, 191)), 0);
}

TEST_F(OverlayTest, TheNPCLogShowsForANonPlayerViewConeActorOnly) {
    auto* pc = Make<zrtest::TestPC>();
    auto* soldier = Make<zrtest::TestSoldier>();
    // The first call comes before the test sets a view-cone actor and the second has a player
    // character as one. Neither may reach the soldier's log, although the soldier exists in the
    // engine.
    Engine().DisplayNPCInfo(0, View(), 1.0f);
    Engine().mpViewConeActor = pc;
    Engine().DisplayNPCInfo(0, View(), 1.0f);
    EXPECT_EQ(soldier->mulLogsShown, 0u);
    Engine().mpViewConeActor = soldier;
    Engine().DisplayNPCInfo(0, View(), 1.0f);
    EXPECT_EQ(soldier->mulLogsShown, 1u);
}

TEST_F(OverlayTest, ActorInformationDrawsRepulsiveRadiiUnlessTheActorIgnoresCollisions) {
    VLDrawManagerDouble primitives;
    auto* pc = Make<zrtest::TestPC>();
    Sprite(*pc).mpointMap = KXGeoPoint2D(300.0f, 200.0f);
    // The second character stands for the exception: both circles recorded below belong to the
    // first, a smaller one in 0xFFFF and then a larger one in 0xDDDD.
    auto* ghost = Make<zrtest::TestPC>();
    ghost->mbAnticollisionDisabled = true;
    // The circles end up in the double, but the facing line is drawn on the real surface, which is
    // why the screen is cleared for a test that also records.
    ClearScreen();
    Engine().DisplayActorInfo(0, View(), 1.0f);
    ASSERT_EQ(primitives.mvectorCircles.size(), 2u);
    EXPECT_EQ(primitives.mvectorCircles[0].colour, 0xFFFF);
    EXPECT_EQ(primitives.mvectorCircles[1].colour, 0xDDDD);
    EXPECT_LT(primitives.mvectorCircles[0].radius, primitives.mvectorCircles[1].radius);
    // The facing (direction 0, up the map) is a black line of 10 x 0.57 above the position.
    EXPECT_EQ(Pixel(200, 96), 0x0000);
}

// Level displays -------------------------------------------------------------------------------------

TEST_F(OverlayTest, DoorsOfKindZeroHaveOneLineAndTwoBoxesTheOthersTwoAndThree) {
    Engine().mfZoom = 2.0f;
    Door(0, KXGeoPoint2D(150, 150), KXGeoPoint2D(170, 150), KXGeoPoint2D(190, 150));
    // The middle lies 10 units off the straight line between the sides. Two lines by way of the
    // middle pass screen (140, 280), while a direct one would cross (140, 300), so the pixels tell
    // them apart.
    Door(1, KXGeoPoint2D(150, 250), KXGeoPoint2D(170, 240), KXGeoPoint2D(190, 250));
    ClearScreen();
    // The surface argument is 7, yet the pixels are read from surface 0: this display draws on the
    // screen whatever it is given, unlike DisplayBadPolyLines below.
    Engine().DisplayDoors(7, View(), 2.0f);
    // Boxes of 4 x 4 map units are 8 x 8 on the screen.
    const std::vector<uint16_t> a = Pixels(0, 96, 96, 8, 8);
    // Side A at map (150, 150) shows at (100, 100), so its box covers 96 to 103 both ways. All 64
    // pixels must have the colour, and column 95 must not.
    EXPECT_EQ(std::count(a.begin(), a.end(), 0x0CC0), 64);
    EXPECT_EQ(Pixel(95, 100), 0x1234);
    const std::vector<uint16_t> b = Pixels(0, 176, 96, 8, 8);
    EXPECT_EQ(std::count(b.begin(), b.end(), 0xFA00), 64);
    EXPECT_EQ(Pixel(140, 100), 0x00FF) << "the line between the sides";
    EXPECT_EQ(Pixel(140, 300), 0x1234) << "the plain door has no middle box";
    const std::vector<uint16_t> m = Pixels(0, 136, 276, 8, 8);
    EXPECT_EQ(std::count(m.begin(), m.end(), 0xFFFF), 64) << "the others mark their middle";
}

TEST_F(OverlayTest, BadPolylinesAreThickLinesOnTheSurfaceArgument) {
    // The waypoints are made with new and not deleted in the test; the array takes them over.
    KXArrayAutoDelete<VLWaypoint*> path;
    for (int16_t x : {150, 300}) {
        auto* waypoint = new VLWaypoint;
        waypoint->msX = x;
        waypoint->msY = 200;
        path.InsertLast(waypoint);
    }
    Engine().AddBadPathToDisplay(path, 0);
    Engine().AddBadBoxToDisplay(KXGeoBoundingBox2D(400, 300, 420, 320));
    // The second surface is filled with 0 and the screen with 0x1234, so a line drawn on the wrong
    // one shows up on both sides of the check.
    const uint32_t surface = mpManager->CreateSurface(kScreenWidth, kScreenHeight, 0, false);
    mpManager->Fill(surface, nullptr, 0x0000, 0);
    ClearScreen();
    Engine().DisplayBadPolyLines(surface, View(), 1.0f);
    // The leg runs along screen row 100 and the left side of the box along column 300. Three
    // pixels across each line are read and one changed pixel is enough, so the exact thickness
    // stays open.
    EXPECT_NE(Pixels(surface, 120, 99, 1, 3), (std::vector<uint16_t>{0, 0, 0})) << "the bad leg";
    EXPECT_NE(Pixels(surface, 299, 210, 3, 1), (std::vector<uint16_t>{0, 0, 0})) << "a side of the box";
    EXPECT_EQ(Pixel(120, 100), 0x1234) << "nothing on the screen";
    mpManager->DeleteSurface(surface);
}

TEST_F(OverlayTest, AfterATeleportTheWarningShowsOnEveryFrame) {
    Engine().DisplayCheatWarnings();
    EXPECT_TRUE(mTitbits.mvecBoxedTexts.empty());
    Engine().mulCheatFlags |= 1;
    Engine().DisplayCheatWarnings();
    // The second call without any change of state shows that the warning does not use itself up:
    // each call adds a text.
    Engine().DisplayCheatWarnings();
    ASSERT_EQ(mTitbits.mvecBoxedTexts.size(), 2u);
    EXPECT_EQ(mTitbits.mvecBoxedTexts[1].mText, L"Warning: The teleport cheat may mess up scripts!");
    EXPECT_EQ(mTitbits.mvecBoxedTexts[1].mBox, KXGeoBoundingBox2D(0, 0, 1024, 30));
    EXPECT_EQ(mTitbits.mvecBoxedTexts[1].mulFlags, 2u);
}

// Noises ----------------------------------------------------------------------------------------------

TEST_F(OverlayTest, RecordedNoisesSweepOutByTheirRangeAndGo) {
    VLDrawManagerDouble primitives;
    VLnoise noise;
    noise.mPosition.mfX = 300.0f;
    noise.mPosition.mfY = 300.0f;
    Engine().AddNoiseToDisplay(&noise);
    EXPECT_TRUE(Engine().mvecDisplayedNoises.empty()) << "nothing is kept while the display is off";
    Engine().mulDisplayNoise = 1;
    struct Case {
        uint16_t volume;
        size_t shownRefreshes;
    };
    // The same noise is recorded again with a new volume for each case. The loop runs until the
    // list is empty, so no case sees the remains of the one before.
    for (const Case& c : {Case{0, 1}, Case{100, 2}, Case{140, 3}}) {
        SCOPED_TRACE(c.volume);
        noise.muwVolume = c.volume;
        Engine().AddNoiseToDisplay(&noise);
        size_t refreshes = 0;
        // The bound of 10 ends the loop if a noise were never removed; the count would then fail
        // the check instead of hanging the test.
        while (!Engine().mvecDisplayedNoises.empty() && refreshes < 10) {
            Engine().DisplayNoises(View(), 1.0f);
            ++refreshes;
        }
        // The extra refresh is the one that finds the noise past its range and drops it. Volume
        // 100 is thus shown on two refreshes and gone on the third.
        EXPECT_EQ(refreshes, c.shownRefreshes + 1) << "kept while its age is within its range";
    }
}

TEST_F(OverlayTest, ANoiseIsGroundRingsAndTheSlicesOfItsSphereDownToTheGround) {
    VLDrawManagerDouble primitives;
    VLnoise noise;
    noise.mPosition.mfX = 300.0f;
    noise.mPosition.mfY = 300.0f;
    noise.muwVolume = 50;
    // With ripple radius 5 and volume 50 the rings on the ground lie 20 apart, at 5, 25 and 45;
    // the next, 65, would be past the volume. The slices also step by 20, and their height shows
    // as the upward shift of their centre from y 300.
    Engine().DisplayNoise(&noise, 5, View(), 1.0f);
    std::vector<uint16_t> rings, slices;
    for (const auto& ellipse : primitives.mvectorEllipses) {
        if (ellipse.colour == 0xFFFF) rings.push_back(ellipse.radius);
        if (ellipse.colour == 0x000A) slices.push_back(static_cast<uint16_t>(300.0f - ellipse.centre.y));
    }
    EXPECT_EQ(rings, (std::vector<uint16_t>{5, 25, 45}));
    EXPECT_EQ(slices, (std::vector<uint16_t>{49, 29, 9})) << "at height 0 the slices stop above the ground";
    primitives.mvectorEllipses.clear();
    // Raising the noise by 40 puts the ground 40 below its centre, so the slices go on past the
    // middle to -11 and -31. A further one at -51 would be under the ground.
    noise.muwHeight = 40;
    Engine().DisplayNoise(&noise, 5, View(), 1.0f);
    std::vector<uint16_t> radii;
    // The first three ellipses are the ground rings, so the slices start at index 3. Each radius
    // is that of a sphere of 50 cut at the slice's height, with the fraction dropped: at 29 it is
    // the root of 2500 - 841, about 40.7, kept as 40.
    for (size_t i = 3; i < primitives.mvectorEllipses.size(); ++i) radii.push_back(primitives.mvectorEllipses[i].radius);
    EXPECT_EQ(radii, (std::vector<uint16_t>{9, 40, 49, 48, 39})) << "at 49, 29, 9, -11 and -31 from the top of 50";
}

TEST_F(OverlayTest, TheRippleRadiusStepsBySevenModuloTwenty) {
    Engine().mulDisplayNoise = 1;
    std::vector<uint16_t> radii;
    for (int i = 0; i < 8; ++i) {
        // The radius is read before each call, so the first entry is the starting value. After 14
        // comes 21, which wraps to 1, so the rings of one round do not repeat those of the last.
        radii.push_back(VLEngine::muwRippleRadius);
        Engine().DisplayNoises(View(), 1.0f);
    }
    EXPECT_EQ(radii, (std::vector<uint16_t>{0, 7, 14, 1, 8, 15, 2, 9}));
    // 13 + 7 is exactly 20 and has to wrap to 0, not stay at 20.
    VLEngine::muwRippleRadius = 13;
    Engine().DisplayNoises(View(), 1.0f);
    EXPECT_EQ(VLEngine::muwRippleRadius, 0u);
}

TEST_F(OverlayTest, ACharacterOnWaterWithoutAMaterialSectorDrawsAPointDiamond) {
    VLDrawManagerDouble primitives;
    Engine().mulDisplayNoise = 1;
    auto* pc = Make<zrtest::TestPC>();
    Sprite(*pc).mpointMap = KXGeoPoint2D(300.0f, 200.0f);
    Sprite(*pc).mulMaterial = VLmaterial(5);
    Engine().DisplayNoises(View(), 1.0f);
    // The diamond has four sides. With no material sector to give it an extent, each side begins
    // and ends at the character's own map position.
    ASSERT_EQ(primitives.mvectorSegments.size(), 4u);
    for (const auto& segment : primitives.mvectorSegments) {
        EXPECT_EQ(segment.segment.GetFirstPoint(), KXGeoPoint2D(300, 200));
        EXPECT_EQ(segment.segment.GetSecondPoint(), KXGeoPoint2D(300, 200));
        EXPECT_EQ(segment.colour, 0x001F);
    }
}

TEST_F(OverlayTest, DeafnessIsARingOfSixteenBlackSegments) {
    Engine().mulDisplayNoise = 1;
    auto* soldier = Make<zrtest::TestSoldier>();
    Sprite(*soldier).mpointMap = KXGeoPoint2D(400.0f, 300.0f);
    ClearScreen();
    Engine().DisplayNoises(View(), 1.0f);
    EXPECT_EQ(Pixel(340, 200), 0x1234) << "no ring without deafness";
    // The soldier shows at (300, 200), so deafness 60 puts the ring at x 360 on the right and,
    // flattened, 60 x 0.57 = 34.2 higher at row 166. The centre keeps the background, as the
    // segments join points of the ring and do not run inwards.
    soldier->mulDeafness = 60;
    Engine().DisplayNoises(View(), 1.0f);
    // Direction 4 (right) lies 60 to the right, direction 0 (up) 60 x 0.57 above.
    EXPECT_EQ(Pixel(360, 200), 0x0000);
    EXPECT_EQ(Pixel(300, 166), 0x0000);
    EXPECT_EQ(Pixel(300, 200), 0x1234);
}

// Thunderbolts ----------------------------------------------------------------------------------------

// The draws a run of the generator took: the next draw's place in a fresh sequence.
size_t DrawsTaken(uint32_t seed) {
    // Takes one more draw, then seeds again and counts how many draws come before the same value.
    // After two draws the next is the third of the sequence, found when taken is 2. The seed must
    // be the one used before the run, and the value must not occur earlier in the sequence. The
    // call itself moves the generator, so it can be asked once per run; 1000 means no match.
    const int32_t next = KXRandom::Draw();
    KXRandom::Seed(seed);
    for (size_t taken = 0; taken < 1000; ++taken) {
        if (KXRandom::Draw() == next) return taken;
    }
    return 1000;
}

TEST_F(OverlayTest, ThunderboltsNeedThirtyUnitsForTheFineBoltAndSixtyForTheCoarseOne) {
    Engine().SetPointView(KXGeoPoint2D(0.0f, 0.0f));
    struct Case {
        float y;
        size_t draws;  // a start per pass, two per point between start and target
    };
    // Both passes draw a start even when they have no leg, which is the 2 at heights 29 and 30.
    // Height 59 adds one point between, 60 adds two and 90 adds five, both bolts together, at two
    // draws each: 2 + 5 x 2 = 12.
    for (const Case& c : {Case{29, 2}, Case{30, 2}, Case{59, 4}, Case{60, 6}, Case{90, 12}}) {
        SCOPED_TRACE(c.y);
        // A bolt lasts several refreshes, so the one from the last case is still in the list and
        // would add its own draws.
        Engine().mlistThunders.clear();
        Strike(KXGeoPoint2D(300.0f, c.y));
        KXRandom::Seed(99);
        ClearScreen();
        Engine().DisplayThunderBolts(0, View(), 1.0f);
        EXPECT_EQ(DrawsTaken(99), c.draws);
        const std::vector<uint16_t> screen = MapPart(0);
        // One comparison checks both directions: no white pixel below 30, and at least one from 30
        // on.
        EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xFFFF) == 0, c.y < 30.0f) << "drawn from 30 on";
    }
}

TEST_F(OverlayTest, AThunderboltIsDrawnOnFiveRefreshesToItsTarget) {
    Engine().SetPointView(KXGeoPoint2D(0.0f, 0.0f));
    Strike(KXGeoPoint2D(300.0f, 45.0f));  // the fine bolt of two legs, no coarse one
    for (int refresh = 0; refresh < 5; ++refresh) {
        // The size is checked before each draw, so the bolt must survive four refreshes and go
        // with the fifth. Clearing the screen each time makes sure the white pixels come from the
        // current refresh.
        ASSERT_EQ(Engine().mlistThunders.size(), 1u) << refresh;
        ClearScreen();
        Engine().DisplayThunderBolts(0, View(), 1.0f);
        const std::vector<uint16_t> end = Pixels(0, 297, 40, 7, 6);
        EXPECT_NE(std::count(end.begin(), end.end(), 0xFFFF), 0) << "the last leg ends on the target";
    }
    EXPECT_TRUE(Engine().mlistThunders.empty());
}

// The free view-field probe --------------------------------------------------------------------------

TEST_F(OverlayTest, TheFreeProbeDrawsItsVerticalAndTheGroundUnderIt) {
    // The grid gets its size and layers and is finalized before the view field is set up on it;
    // the test with an obstacle keeps the same order.
    Engine().mFastFindGrid.SizeMap(640, 640);
    Engine().mFastFindGrid.SetLayerCount(1);
    Engine().mFastFindGrid.Finalize();
    Engine().InitializeViewField();
    Engine().mpointFreeTest = KXGeoPoint3D(300.0f, 300.0f, 50.0f);
    Engine().mFreeViewParameters.musViewRadius = 100;
    Engine().mFreeViewParameters.mvFacing = KXGeoVector2D(0.0f, 1.0f);
    ClearScreen();
    Engine().DisplayFreeShadowPolygon(View(), 1.0f);
    // The ground point shows at (200, 200). Row 170 is 30 above it, still below the probe's height
    // of 50, so it lies on the vertical.
    EXPECT_EQ(Pixel(200, 170), 0xFFFF) << "nothing above: a white vertical";
    const std::vector<uint16_t> ground = Pixels(0, 197, 197, 6, 6);
    // The box reaches from 197 to 202 both ways around the ground point, and all 6 x 6 = 36 pixels
    // have to be filled.
    EXPECT_EQ(std::count(ground.begin(), ground.end(), 0x00FF), 36) << "the impact on the ground";
}

TEST_F(OverlayTest, TheTeleportPlacesTheProbeAndTheScrollKeysMoveIt) {
    Engine().mFastFindGrid.SizeMap(640, 640);
    Engine().mFastFindGrid.SetLayerCount(1);
    Engine().mFastFindGrid.Finalize();
    Engine().mpointFreeTest = KXGeoPoint3D(1.0f, 2.0f, 3.0f);
    // With mulDisplayShadow off the teleport must leave the probe alone. The same call is repeated
    // below with the switch on.
    Engine().ManageInputProcessTeleport(KXGeoPoint2D(300.0f, 200.0f));
    const auto probe = [&] {
        const KXGeoPoint3D& p = Engine().mpointFreeTest;
        return std::vector<float>{p.x, p.y, p.z};
    };
    EXPECT_EQ(probe(), (std::vector<float>{1, 2, 3})) << "only while the probe shows";
    Engine().mulDisplayShadow = 1;
    Engine().ManageInputProcessTeleport(KXGeoPoint2D(300.0f, 200.0f));
    EXPECT_EQ(probe(), (std::vector<float>{300, 200, 45})) << "45 over the ground";
    // Kept from before the key messages, to show at the end that they moved the probe and not the
    // map.
    const KXGeoPoint2D origin = Engine().mpointViewOrigin;
    Engine().Process_MSG_SCROLL_LEFT(nullptr);
    Engine().Process_MSG_SCROLL_UP(nullptr);
    EXPECT_EQ(probe(), (std::vector<float>{299, 199, 45}));
    // With the modifier held the same keys change meaning: up and down move the height, left and
    // right turn the facing.
    mBus.mbModifierAdd = true;
    Engine().Process_MSG_SCROLL_UP(nullptr);
    EXPECT_EQ(Engine().mpointFreeTest.z, 46.0f);
    // Started at the lower limit, so a single step down is enough to show that it holds.
    Engine().mpointFreeTest.z = 1.0f;
    Engine().Process_MSG_SCROLL_DOWN(nullptr);
    EXPECT_EQ(Engine().mpointFreeTest.z, 1.0f) << "never below 1";
    Engine().mFreeViewParameters.mvFacing = KXGeoVector2D(1.0f, 0.0f);
    Engine().Process_MSG_SCROLL_RIGHT(nullptr);
    // One press turns the facing by 0.01 radians. The sign of y is left out of the check, so the
    // test does not fix which way it turns.
    EXPECT_NEAR(Engine().mFreeViewParameters.mvFacing.x, std::cos(0.01f), 1e-6);
    EXPECT_NEAR(std::fabs(Engine().mFreeViewParameters.mvFacing.y), std::sin(0.01f), 1e-6);
    EXPECT_EQ(Engine().mvScroll, KXGeoVector2D(0.0f, 0.0f)) << "the view stays";
    EXPECT_EQ(Engine().mpointViewOrigin, origin);
}

TEST_F(OverlayTest, AFloorAboveTheProbeTurnsItsVerticalOrangeAndIsOutlined) {
    Engine().mFastFindGrid.SizeMap(640, 640);
    Engine().mFastFindGrid.SetLayerCount(1);
    // The obstacle goes in after the layers exist and before Finalize. It covers 280 to 320 both
    // ways with heights 0 to 80, so a probe at (300, 300, 50) has its top above it.
    Engine().mFastFindGrid.AddObstacle(levelmaptest::ReadObstacle(levelmaptest::Block(280, 280, 320, 320, 0, 80)), 0, true);
    Engine().mFastFindGrid.Finalize();
    Engine().InitializeViewField();
    Engine().mpointFreeTest = KXGeoPoint3D(300.0f, 300.0f, 50.0f);
    ClearScreen();
    Engine().DisplayFreeShadowPolygon(View(), 1.0f);
    EXPECT_EQ(Pixel(200, 170), 0xFA00) << "a floor lies above the probe";
    const std::vector<uint16_t> ground = Pixels(0, 197, 197, 6, 6);
    EXPECT_EQ(std::count(ground.begin(), ground.end(), 0x00FF), 0) << "no impact box then";
    // Column 180 is the block's left side at map x 280. The strip covers map rows 190 to 329,
    // enough for the side both on the ground and raised by its height of 80.
    const std::vector<uint16_t> edge = Pixels(0, 180, 90, 1, 140);
    EXPECT_NE(std::count(edge.begin(), edge.end(), 0xFA00), 0) << "the obstacle's outline";
}

// One scene for several displays, compared with a stored picture. The view sits at (0, 0) so that
// the shapes fall into the 128 x 96 corner copied at the end; the last waypoint, (120, 100), lies
// just below it.
TEST_F(OverlayTest, TheLevelDisplaysLookAsTheyDid) {
    Engine().SetPointView(KXGeoPoint2D(0.0f, 0.0f));
    VLDrawManager primitives(mpManager.get());
    primitives.SetView(0, View(), 1.0f, Engine().mulBackgroundPicture);
    ClearScreen();
    Door(0, KXGeoPoint2D(10, 20), KXGeoPoint2D(30, 20), KXGeoPoint2D(50, 20));
    Door(1, KXGeoPoint2D(10, 50), KXGeoPoint2D(30, 40), KXGeoPoint2D(50, 50));
    Engine().DisplayDoors(0, View(), 1.0f);
    KXArrayAutoDelete<VLWaypoint*> path;
    for (int16_t point : {60, 90, 120}) {
        auto* waypoint = new VLWaypoint;
        waypoint->msX = point;
        waypoint->msY = static_cast<int16_t>(point - 20);
        path.InsertLast(waypoint);
    }
    Engine().AddBadPathToDisplay(path, 1);
    Engine().AddBadBoxToDisplay(KXGeoBoundingBox2D(70, 8, 110, 30));
    Engine().DisplayBadPolyLines(0, View(), 1.0f);
    Strike(KXGeoPoint2D(100.0f, 75.0f));
    // The shape of the bolt comes from random draws, so the picture can only be repeated from a
    // fixed seed, set right before the display.
    KXRandom::Seed(7);
    Engine().DisplayThunderBolts(0, View(), 1.0f);
    zrtest::TestSoldier soldier;
    soldier.mwLifePoints = 60;
    soldier.muwFatigue = 25;
    soldier.mpSprite->mpointMap = KXGeoPoint2D(30.0f, 70.0f);
    Engine().DisplayDoubleStatusBar(&soldier);
    const uint32_t picture = mpManager->CreateSurface(128, 96, 0, false);
    KXGeoBoundingBox2D box(0, 0, 128, 96);
    ASSERT_TRUE(mpManager->Blit(0, &box, picture, &box, 0));
    zrtest::ExpectGoldenPicture(*mpManager, picture, "tests/orrinvale/engine/golden/overlays-565.tga");
    mpManager->DeleteSurface(picture);
}

// The refresh's order --------------------------------------------------------------------------------

TEST_F(OverlayTest, WithEverySwitchOnTheOverlaysComeInTheirOrder) {
    Engine().mFastFindGrid.SizeMap(640, 640);
    // Two layers make the displays that run per layer appear twice in the list, with 0 and then 1
    // as first argument.
    Engine().mFastFindGrid.SetLayerCount(2);
    auto* pc = Make<zrtest::TestPC>();
    // The index comes back as the argument of DisplayPathFindGraph(3), which shows that the graph
    // drawn is that of this character.
    Sprite(*pc).musPathFinderIndex = 3;
    SetEverySwitch(true);
    std::vector<std::string> calls;
    // The engine writes into a local vector from here on. The pointer is set back to null in the
    // last line, before the vector goes out of scope and TearDown runs.
    Engine().mpOverlayCalls = &calls;
    Engine().mbMapHasFocus = false;
    Engine().PerformRefreshAllElements(0);
    // The comparison is on the whole list, so a display added, dropped or moved fails it. Order
    // matters on the screen, as a later overlay covers an earlier one.
    const std::vector<std::string> expected = {
        "DisplayFreeShadowPolygon",
        "DisplayNoises",
        "DisplaySectors(0, 0x10, 0x00AF)",
        "DisplayScriptZones",
        "DisplaySectors(0, 0x8, 0xF000)",
        "DisplayElevation",
        "DisplayLines(0, 0x4, 0xDFF0)",
        "DisplayLines(1, 0x4, 0xDFF0)",
        "DisplayActorInfo",
        "DisplayNPCInfo",
        "DisplayCheatWarnings",
        "DisplayObstacles(0x2, 0xFFFF)",
        "DisplayLines(0, 0x2, 0xDFF0)",
        "DisplayLines(1, 0x2, 0xDFF0)",
        "DisplayPathFindGraph(3)",
        "DisplayDoors",
        "DisplayObstacles(0x4, 0xFFFF)",
        "DisplaySectors(0, 0x20, 0x07D0)",
        "DisplaySectors(1, 0x20, 0x07D0)",
        "DisplayCompanyNumbers",
        "DisplayAnimationLines",
        "DisplayThunderBolts",
        "DisplaySectors(0, 0x10000, 0xFFFF)",
        "DisplayLines(0, 0x1000, 0xFA00)",
        "DisplayLightZones",
        "DisplaySectors(0, 0x4000, 0xFFFF)",
        "DisplaySectors(1, 0x4000, 0xFFFF)",
    };
    EXPECT_EQ(calls, expected);
    // Counted before the second refresh: the graph and its nodes are each drawn once, for the
    // single path-finder index in use.
    EXPECT_EQ(PathFinder().Count("DrawGraph"), 1u);
    EXPECT_EQ(PathFinder().Count("DrawNodes"), 1u);
    // Without the switches only the displays that test their own condition run.
    SetEverySwitch(false);
    // The engine appends to the list, so the calls of the first refresh have to go before the
    // second is compared.
    calls.clear();
    Engine().PerformRefreshAllElements(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"DisplayNoises", "DisplayScriptZones", "DisplayCheatWarnings"}));
    Engine().mpOverlayCalls = nullptr;
}

}  // namespace
