// The outline highlight drawn on the screen (SDL's dummy driver, both pixel modes): a human of the
// game's own animated sprite, its frame decoded into its work surface, outlined and blended over
// the screen.
#include <gtest/gtest.h>

#include <memory>

#include "tests/orrinvale/humans/ManOnScreenFixture.h"
#include "tests/support/ElementDoubles.h"

namespace {

constexpr VLElement::OutlineColorName kColour = VLElement::OutlineColorName(3);

class HumanHulkTest : public humantest::ManOnScreenTest {
protected:
    void SetUp() override {
        ManOnScreenTest::SetUp();
        mpHuman = std::make_unique<zrtest::TestCivilian>();
        PlaceMan(*mpHuman, kColour);
    }
    void TearDown() override {
        mpHuman.reset();
        ManOnScreenTest::TearDown();
    }
    void Show(bool full) { mpHuman->ShowHulk(KXGeoBoundingBox2D(0, 0, 96, 64), 1.0f, full); }

    std::unique_ptr<zrtest::TestCivilian> mpHuman;
};

TEST_P(HumanHulkTest, TheOutlineIsDrawnTwoPixelsOutsideTheBodyOnlyWhileAHighlightRunsOrWhenAskedInFull) {
    Show(false);
    EXPECT_EQ(Row(20), "..................") << "no highlight";
    Show(true);
    EXPECT_EQ(Row(20), "....##......##....");
    EXPECT_EQ(Row(31), "....##......##....");
    EXPECT_EQ(Row(32), "..................");

    mpManager->Fill(0, nullptr, 0, 0);
    mpHuman->StartHulk(kColour, 2, true, 1.0f);
    mpHuman->RefreshHulk();
    ASSERT_EQ(mpHuman->muwHulkAlpha, 97u);
    Show(false);
    EXPECT_EQ(Row(25), "....++......++....") << "blended at the alpha of the count-down";
}

TEST_P(HumanHulkTest, WithoutItsWorkSurfacesAHumanDrawsNoHighlight) {
    mpHuman->mulOutlineSurface = VLElement::NoSurface;
    Show(true);
    EXPECT_EQ(Row(20), "..................");
}

INSTANTIATE_TEST_SUITE_P(PixelModes, HumanHulkTest, testing::Values(uint16_t{15}, uint16_t{16}),
                         spritetest::DrawingTest::ModeName);

}  // namespace
