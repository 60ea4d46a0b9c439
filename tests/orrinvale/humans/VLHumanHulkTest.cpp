// The outline highlight drawn on the screen (SDL's dummy driver, both pixel modes): a human of the
// game's own animated sprite, its frame decoded into its work surface, outlined and blended over
// the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orrinvale/elements/VLElementLinks.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/support/ElementDoubles.h"

namespace {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;  // the bank's key colour
constexpr uint16_t kBlue = 0x001F;   // the outline: the same pixel in both modes
constexpr VLElement::OutlineColorName kColour = VLElement::OutlineColorName(3);

class HumanHulkTest : public spritetest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // A man of 10 x 12: his body in columns 2 to 7.
        std::vector<uint16_t> man(10 * 12, kGreen);
        for (int y = 0; y < 12; ++y)
            for (int x = 2; x <= 7; ++x) man[y * 10 + x] = kRed;
        SpriteBankWriter bank(spritetest::kStamp);
        std::string error;
        ASSERT_TRUE(bank.AddFrame("man", 10, 12, man, error)) << error;
        LoadBank(bank);
        WriteScript({spritetest::Profile("Man", {spritetest::Row(1, {{0, 1, 0, 0, 0, 0}})})});
        VLElementLinks::mCurrent.mpSpriteFactory = &VLSprite::Make;
        VLElementLinks::mCurrent.mpDrawManager = mpManager.get();
        mpHuman = std::make_unique<zrtest::TestCivilian>();
        VLSprite& sprite = static_cast<VLSprite&>(*mpHuman->mpSprite);
        sprite.LoadFrameInfo(spritetest::kCharacter, "test", "Man", false);
        sprite.muwRow = 0;
        sprite.mpointSprite = KXGeoPoint2D(20, 20);
        sprite.mpointMap = KXGeoPoint2D(25, 31);
        sprite.musLayer = 0;
        sprite.UpdateBoundingBox();
        mpHuman->mulSpriteSurface = Surface(16, 16);
        mpHuman->mulOutlineSurface = Surface(24, 16);
        mpHuman->mauwOutlineColors[kColour] = kBlue;
        mpHuman->mOutlineColor = kColour;
        mpManager->Fill(0, nullptr, 0, 0);
    }
    void TearDown() override {
        mpHuman.reset();
        VLElementLinks::Reset();
        DrawingTest::TearDown();
    }
    // Screen row y from x 16 to 33: "." black, "#" the outline, "+" a blend of it, "?" else.
    std::string Row(uint16_t y) {
        const std::vector<uint16_t> pixels = Read(0);
        std::string line;
        for (uint16_t x = 16; x < 34; ++x) {
            const uint16_t pixel = pixels[y * 96 + x];
            line += pixel == 0 ? '.' : pixel == kBlue ? '#' : (pixel & ~kBlue) == 0 ? '+' : '?';
        }
        return line;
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
