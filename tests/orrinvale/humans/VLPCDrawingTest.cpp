// A playable character drawn on the screen (SDL's dummy driver, both pixel modes) by the game's own
// animated sprite: its refresh blits its frame, its selection outline is drawn two pixels outside
// its body from the frame the refresh decoded, and inside a building nothing shows.
#include <gtest/gtest.h>

#include <memory>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/humans/ManOnScreenFixture.h"

namespace {

const KXGeoBoundingBox2D kSmallView(0, 0, 96, 64);

class PCDrawingTest : public humantest::ManOnScreenTest {
protected:
    void SetUp() override {
        ManOnScreenTest::SetUp();
        mProfile.mstrKey = "Peasant";
        mProfile.mstrName = "Paysan B";
        mpDescription = std::make_unique<VLPCDescription>(&mProfile, false);
        mpPC = std::make_unique<VLElementActorPC>(mpDescription.get());
        PlaceMan(*mpPC, VLElement::OutlineColorName(0));
    }
    void TearDown() override {
        mpPC->mpSprite->mpSector = nullptr;
        mpPC.reset();
        ManOnScreenTest::TearDown();
    }
    void Frame() {
        mpPC->Refresh(0, 1.0f, kSmallView, 0);
        mpPC->ShowSelection(kSmallView, 1.0f);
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
