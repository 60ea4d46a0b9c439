// The selection mark in both pixel modes on the dummy driver: its two rows of nine pictures made
// by the resource writer, the shared animation stepped by the world's ticks, the sword-fight row,
// the off-screen mark, and the marks drawn on the ground against their golden picture.
#include "orrinvale/game/VLSelectionMark.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSprite.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ReportLog.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr uint16_t kKey = 0x07C0;

// Mark picture k of a row (16 x 8): an ellipse of the row's colour on the key colour, brighter
// towards its middle column k so that each frame tells itself apart.
KXPicture MarkPicture(int k, uint16_t colour) {
    KXPicture picture(16, 8, KXPicturePixelRGB565);
    uint16_t* pixels = picture.GetPixels16();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const int dx = 2 * x + 1 - 16, dy = 2 * y + 1 - 8;
            const bool inside = dx * dx * 64 + dy * dy * 256 <= 16384;
            pixels[y * 16 + x] = !inside ? kKey : x == k ? 0xFFFF : colour;
        }
    return picture;
}

class VLSelectionMarkTest : public spritetest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        LoadBank();
        std::vector<KXPicture> plain, fight;
        for (int k = 0; k < 9; ++k) {
            plain.push_back(MarkPicture(k, 0x47E8));
            fight.push_back(MarkPicture(k, 0xF904));
        }
        {
            KXFile file("DEFAULT.RES", KXFile::ModeWrite);
            ResourceFileWriter writer(file);
            for (const auto& [id, pictures] : {std::make_pair(6, &plain), std::make_pair(69, &fight)}) {
                std::vector<const KXPicture*> collection;
                for (const KXPicture& picture : *pictures) collection.push_back(&picture);
                writer.AddPictureCollection(id, collection);
            }
            ASSERT_TRUE(writer.Finish()) << writer.GetError();
        }
        mpResources = std::make_unique<KXResourceManager>();
        ASSERT_TRUE(mpResources->AttachResourceFile("DEFAULT.RES"));
        mpMark = std::make_unique<VLSelectionMark>(&mLevelEngine);
        mpMark->LoadFromResource();
    }
    void TearDown() override {
        mpMark.reset();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        DrawingTest::TearDown();
    }

    uint32_t View() {
        const uint32_t view = Surface(96, 64);
        mpManager->Fill(view, nullptr, mpManager->CreateColor(90, 120, 60), 0);
        return view;
    }
    // Draws one mark at the tick, in view, and answers the frame it shows.
    uint16_t DrawAtTick(uint32_t tick, bool fighting = false) {
        mLevelEngine.mulFrameCounter = tick;
        mpMark->DrawAt(mulView, 1.0f, KXGeoBoundingBox2D(0, 0, 96, 64), KXGeoPoint2D(40, 30), 0, false, fighting);
        return mpMark->GetSprite().GetCurrentFrame();
    }

    std::unique_ptr<KXResourceManager> mpResources;
    std::unique_ptr<VLSelectionMark> mpMark;
    uint32_t mulView = 0;
};

TEST_P(VLSelectionMarkTest, TwoRowsOfNinePicturesCentredOnTheMark) {
    const VLSprite& sprite = mpMark->GetSprite();
    ASSERT_EQ(sprite.GetNumberOfFrameForSprite(0), 9);
    ASSERT_EQ(sprite.GetNumberOfFrameForSprite(1), 9);
    EXPECT_EQ(sprite.GetWaitTime(1, 8), 2);
    EXPECT_EQ(mpManager->GetWidth(mpMark->GetSurface()), 16);
    EXPECT_EQ(mpManager->GetHeight(mpMark->GetSurface()), 8);
    EXPECT_EQ(sprite.mvSpriteOffset, KXGeoVector2D(8, 4));
    EXPECT_EQ(sprite.GetMoveBox(VLposture(1)), KXGeoBoundingBox2D(-8, -4, 8, 4));
}

TEST_P(VLSelectionMarkTest, TheFramesRunUpAndDownOneStepEveryThreeTicks) {
    mulView = View();
    std::vector<uint16_t> frames;
    for (uint32_t tick = 0; tick <= 3 * 19; tick += 3) frames.push_back(DrawAtTick(tick));
    // Tick 0 is the step the mark starts on; 24 ticks take it to 8, the ninth step holds 8, eight
    // more bring it back to 0, the next holds 0.
    EXPECT_EQ(frames, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 1}));
    // Within a step every mark shows the same frame; the world standing still holds it.
    EXPECT_EQ(DrawAtTick(58), 1);
    EXPECT_EQ(DrawAtTick(59), 1);
    EXPECT_EQ(DrawAtTick(59), 1);
    EXPECT_EQ(DrawAtTick(60), 2);
}

TEST_P(VLSelectionMarkTest, AFighterTakesTheSecondRowAtOnceOnTheSameFrame) {
    mulView = View();
    DrawAtTick(3);
    DrawAtTick(6);
    EXPECT_EQ(mpMark->GetSprite().GetCurrentRow(), 0);
    EXPECT_EQ(DrawAtTick(6, true), 2);
    EXPECT_EQ(mpMark->GetSprite().GetCurrentRow(), 1);
    EXPECT_EQ(DrawAtTick(6), 2);
    EXPECT_EQ(mpMark->GetSprite().GetCurrentRow(), 0);
}

TEST_P(VLSelectionMarkTest, AMarkOffScreenDrawsNothingButTheAnimationGoesOn) {
    mulView = View();
    const std::vector<uint16_t> before = Read(mulView);
    for (uint32_t tick = 3; tick <= 12; tick += 3) {
        mLevelEngine.mulFrameCounter = tick;
        mpMark->DrawAt(mulView, 1.0f, KXGeoBoundingBox2D(0, 0, 96, 64), KXGeoPoint2D(300, 200), 0, false, false);
    }
    EXPECT_EQ(mpMark->GetFrame(), 4);
    EXPECT_EQ(Read(mulView), before);
    EXPECT_EQ(DrawAtTick(15), 5);
    EXPECT_NE(Read(mulView), before);
}

TEST_P(VLSelectionMarkTest, WithoutPicturesTheMarkDrawsNothing) {
    zrtest::ReportLog reports;
    mpResources.reset();
    KXResourceManager::ResetInstance();
    VLSelectionMark bare(&mLevelEngine);
    bare.LoadFromResource();
    EXPECT_EQ(reports.Messages().size(), 1u);
    mulView = View();
    const std::vector<uint16_t> before = Read(mulView);
    mLevelEngine.mulFrameCounter = 3;
    bare.DrawAt(mulView, 1.0f, KXGeoBoundingBox2D(0, 0, 96, 64), KXGeoPoint2D(40, 30), 0, false, false);
    EXPECT_EQ(Read(mulView), before);
    EXPECT_EQ(bare.GetFrame(), 1);
}

// A plain mark at full size, a fighter's at double zoom, one frame apart.
TEST_P(VLSelectionMarkTest, MarksOnTheGroundMatchTheirGoldenPicture) {
    mulView = View();
    DrawAtTick(12);
    mLevelEngine.mulFrameCounter = 15;
    mpMark->DrawAt(mulView, 2.0f, KXGeoBoundingBox2D(40, 0, 88, 32), KXGeoPoint2D(70, 20), 0, false, true);
    zrtest::ExpectGoldenPicture(*mpManager, mulView,
                                std::string("tests/orrinvale/game/golden/selectionmarks") +
                                    (GetParam() == 16 ? "-565" : "-555") + ".tga");
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLSelectionMarkTest, testing::Values(uint16_t{15}, uint16_t{16}),
                         VLSelectionMarkTest::ModeName);

}  // namespace
