// The engine's view field: made with the engine, bound to the level and the profile's screen at
// mission load, and following the view's resolution and the graphic options.
#include <gtest/gtest.h>

#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "tests/orrinvale/engine/ViewFixture.h"

namespace {

// Opens a 16-bit view over a 1600 x 1200 map before each test. The tests change the profile or the
// engine first, then call the engine method that has to carry the change over to the view field,
// and read the result from the field itself.
class ViewFieldTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenView(16, 1600, 1200);
    }
    VLShadowPolygon& ViewField() { return *Engine().mpShadowPolygon; }
};

TEST_F(ViewFieldTest, TheMissionLoadBindsTheBackgroundTheProfilesScreenAndTheAmbiance) {
    ASSERT_NE(Engine().mpShadowPolygon, nullptr);
    EXPECT_EQ(ViewField().mpEngine, &Engine());
    // A blue of 3 here means that the 255 expected below has to come from InitializeViewField().
    ViewField().SetTint(1, 2, 3);
    Engine().mulAmbiance = 2;
    // The fraction shows that the width is cut to whole pixels, not rounded: 800.9 gives a stencil
    // 800 wide.
    mProfile.mfScreenWidth = 800.9f;
    mProfile.mfScreenHeight = 600.0f;
    mProfile.mGraphicConfig.mbViewConePattern = true;
    Engine().InitializeViewField();
    EXPECT_EQ(ViewField().mulSourceSurface, Engine().mulBackgroundPicture);
    EXPECT_EQ(ViewField().mulStencilWidth, 800u);
    EXPECT_EQ(ViewField().mulStencilSize, 800u * 600u);
    EXPECT_EQ(ViewField().musTintBlue, 255);
    EXPECT_EQ(ViewField().musAlphaMaximum, VLShadowPolygon::kAlphaMaximumDark);
    EXPECT_EQ(ViewField().mWriter, VLShadowPolygon::DrawVerticalLinePattern16);

    Engine().SetShadowPolygonPattern(false);
    EXPECT_EQ(ViewField().mWriter, VLShadowPolygon::DrawVerticalLine16);
}

TEST_F(ViewFieldTest, TheViewFieldFollowsTheResolutionAndTheGraphicOptions) {
    Engine().InitializeViewField();
    // Changed after the first binding, so the new stencil size can come only from Resize().
    mProfile.mfScreenWidth = 1280.0f;
    mProfile.mfScreenHeight = 1024.0f;
    Engine().Resize();
    EXPECT_EQ(ViewField().mulStencilWidth, 1280u);
    EXPECT_EQ(ViewField().mulStencilSize, 1280u * 1024u);

    mProfile.mGraphicConfig.mbViewConePattern = true;
    EXPECT_EQ(Engine().ChangeDetailLevel(), 1u);
    EXPECT_EQ(ViewField().mWriterDouble, VLShadowPolygon::DrawVerticalLineDoublePattern16);
    EXPECT_EQ(ViewField().mWriterHalf, VLShadowPolygon::DrawVerticalLineHalf16);
}

}  // namespace
