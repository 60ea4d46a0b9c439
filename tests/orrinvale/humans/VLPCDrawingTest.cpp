// A playable character drawn on the screen (SDL's dummy driver, both pixel modes) by the game's own
// animated sprite: its refresh blits its frame, its selection outline is drawn two pixels outside
// its body from the frame the refresh decoded, and inside a building nothing shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"

namespace {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;  // the bank's key colour
constexpr uint16_t kBlue = 0x001F;   // the outline: the same pixel in both modes
const KXGeoBoundingBox2D kView(0, 0, 96, 64);

class PCDrawingTest : public spritetest::DrawingTest {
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
        mProfile.mstrKey = "Peasant";
        mProfile.mstrName = "Paysan B";
        mpDescription = std::make_unique<VLPCDescription>(&mProfile, false);
        mpPC = std::make_unique<VLElementActorPC>(mpDescription.get());
        VLSprite& sprite = static_cast<VLSprite&>(*mpPC->mpSprite);
        sprite.LoadFrameInfo(spritetest::kCharacter, "test", "Man", false);
        sprite.muwRow = 0;
        sprite.mpointSprite = KXGeoPoint2D(20, 20);
        sprite.mpointMap = KXGeoPoint2D(25, 31);
        sprite.mulPositionValidity = VLPositionInterface::ValidAll;
        sprite.musLayer = 0;
        mpPC->mulSpriteSurface = Surface(16, 16);
        mpPC->mulOutlineSurface = Surface(24, 16);
        mpPC->mauwOutlineColors[0] = kBlue;
        mpManager->Fill(0, nullptr, 0, 0);
    }
    void TearDown() override {
        mpPC->mpSprite->mpSector = nullptr;
        mpPC.reset();
        VLElementLinks::Reset();
        DrawingTest::TearDown();
    }
    // Screen row y from x 16 to 33: "." black, "#" the outline, "R" the body, "?" else.
    std::string Row(uint16_t y) {
        const std::vector<uint16_t> pixels = Read(0);
        std::string line;
        for (uint16_t x = 16; x < 34; ++x) {
            const uint16_t pixel = pixels[y * 96 + x];
            line += pixel == 0 ? '.' : pixel == kBlue ? '#' : pixel == Red() ? 'R' : '?';
        }
        return line;
    }
    uint16_t Red() const { return GetParam() == 16 ? kRed : 0x7C00; }
    void Frame() {
        mpPC->Refresh(0, 1.0f, kView, 0);
        mpPC->ShowSelection(kView, 1.0f);
    }

    VLCharacterProfile mProfile;
    std::unique_ptr<VLPCDescription> mpDescription;
    std::unique_ptr<VLElementActorPC> mpPC;
};

TEST_P(PCDrawingTest, TheSelectionOutlineSurroundsTheBodyTheRefreshDrewOnlyWhileAsked) {
    Frame();
    EXPECT_EQ(Row(25), "......RRRRRR......") << "drawn, not outlined";
    EXPECT_TRUE(mpPC->mbOnScreen);

    mpPC->mbOutlineRequested = true;
    Frame();
    EXPECT_EQ(Row(20), "....##RRRRRR##....");
    EXPECT_EQ(Row(31), "....##RRRRRR##....");
    EXPECT_EQ(Row(32), "..................");
    EXPECT_FALSE(mpPC->mbOutlineRequested) << "asked again each frame";

    mpManager->Fill(0, nullptr, 0, 0);
    Frame();
    EXPECT_EQ(Row(25), "......RRRRRR......");
}

TEST_P(PCDrawingTest, InABuildingTheCharacterIsNotDrawn) {
    VLSector building;
    building.meType = VLsectorTypeBuilding;
    mpPC->mpSprite->mpSector = &building;
    Frame();
    for (uint16_t y = 18; y < 34; ++y) EXPECT_EQ(Row(y), "..................") << y;
}

INSTANTIATE_TEST_SUITE_P(PixelModes, PCDrawingTest, testing::Values(uint16_t{15}, uint16_t{16}),
                         spritetest::DrawingTest::ModeName);

}  // namespace
