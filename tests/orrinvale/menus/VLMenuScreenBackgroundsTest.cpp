// The menu screen's backgrounds: the tint pixel by pixel against its formula, a copy of the screen
// after the mission's fresh frame, and a picture centred on a fill.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/menus/VLMenuScreen.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/zozorev/render/ResourceFixture.h"

namespace {

// Checks the surfaces that menus are drawn on, with a small 64 x 48 display whose pixels can be
// compared whole. Each test first calls Start, which opens the display in the wanted pixel mode
// and then makes the resource manager. The test then fills a surface, the screen or a resource
// file, calls a static function of the menu screen and reads the result back. No menu screen
// object is made, so no loop, window or input takes part.
class VLMenuScreenBackgroundsTest : public ResourceFixture {
protected:
    using DrawManagerFixture::Write;
    using ResourceFixture::Write;
    // Empty on purpose: the display must not be opened before a test calls Start with its own
    // mode.
    void SetUp() override {}
    void Start(uint16_t mode) {
        Open(mode, 64, 48);
        mpResources = std::make_unique<KXResourceManager>();
    }
};

TEST_F(VLMenuScreenBackgroundsTest, TheTintOfWhiteRedAndBlack) {
    Start(16);
    const struct {
        uint16_t pixel, tinted;
    } rows[] = {{0x0000, 0x0000}, {0xFFFF, 0x3309}, {0xF800, 0x0306}};
    for (const auto& row : rows) {
        const uint32_t surface = Surface(2, 1, {row.pixel, row.pixel});
        ASSERT_TRUE(VLMenuScreen::ColorizeSurface(surface, VLMenuScreen::kTintHue, VLMenuScreen::kTintFactor));
        EXPECT_EQ(Read(surface), (std::vector<uint16_t>{row.tinted, row.tinted})) << std::hex << row.pixel;
    }
    // No surface was made under this number, and the tint has to answer false for it.
    EXPECT_FALSE(VLMenuScreen::ColorizeSurface(12345, 150, 0.2f));
}

TEST_F(VLMenuScreenBackgroundsTest, TheTintOfEverySixteenBitValueIsItsFormulaInBothDepths) {
    for (uint16_t mode : {16, 15}) {
        SCOPED_TRACE(mode);
        Start(mode);
        ASSERT_EQ(mpManager->GetPixelMode(), mode);
        std::vector<uint16_t> all(65536);
        for (uint32_t value = 0; value < all.size(); ++value) all[value] = static_cast<uint16_t>(value);
        // Two tints in turn: the table is made again for another hue and factor.
        for (const auto& [hue, factor] : {std::pair<uint16_t, float>{150, 0.2f}, {30, 0.7f}, {150, 0.2f}}) {
            // 256 x 256 gives 65536 pixels, one for each 16-bit value, so an index into the result
            // is also the value before the tint. A new surface for each tint keeps one tint from
            // working on the output of another.
            const uint32_t surface = Surface(256, 256, all);
            ASSERT_TRUE(VLMenuScreen::ColorizeSurface(surface, hue, factor));
            const std::vector<uint16_t> tinted = Read(surface);
            // Mismatches are counted, so a wrong table gives one failure for each tint instead of
            // thousands.
            size_t wrong = 0;
            for (uint32_t value = 0; value < all.size(); ++value)
                wrong += tinted[value] != VLMenuScreen::ColorizePixel(static_cast<uint16_t>(value), hue, factor, mode);
            EXPECT_EQ(wrong, 0u) << hue;
            if (mode == 15) {
                // 5-5-5: the top bit is never set; the input's top bit is ignored.
                for (uint32_t value = 0; value < 0x8000; ++value) {
                    EXPECT_EQ(tinted[value] & 0x8000, 0);
                    EXPECT_EQ(tinted[value], tinted[value | 0x8000]);
                }
            }
            mpManager->DeleteSurface(surface);
        }
        // Taken down in the reverse order of Start, so that the next pass can open the display
        // again in the other mode.
        mpResources.reset();
        KXResourceManager::ResetInstance();
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
}

TEST_F(VLMenuScreenBackgroundsTest, AFrozenBackgroundCopiesTheScreenAfterTheMissionsFreshFrame) {
    Start(16);
    zrtest::RecordingGame game;
    zrtest::Installed<VLGameInterface> installed(&game);
    // The old screen and the frame that mDraw writes differ in value, so the copy shows whether it
    // was taken before or after the redraw.
    Write(0, std::vector<uint16_t>(64 * 48, 0x1111));
    game.mDraw = [this] { Write(0, std::vector<uint16_t>(64 * 48, 0xFFFF)); };
    // One game serves all rows, so the refresh counts add up: 0, then 1, then 2. The last pixel is
    // the tint of white, 0x3309, as in the first test.
    const struct {
        bool bTint, bRedraw;
        uint16_t pixel;
        size_t refreshes;
    } rows[] = {{false, false, 0x1111, 0}, {false, true, 0xFFFF, 1}, {true, true, 0x3309, 2}};
    for (const auto& row : rows) {
        const uint32_t surface = VLMenuScreen::CreateBkgndColorized(0, row.bTint, row.bRedraw);
        EXPECT_EQ(mpManager->GetWidth(surface), 64);
        EXPECT_EQ(Read(surface), std::vector<uint16_t>(64 * 48, row.pixel));
        EXPECT_EQ(game.Count("Refresh"), row.refreshes);
        mpManager->DeleteSurface(surface);
    }
    EXPECT_EQ(game.mCalls.back(), "Refresh(false, false)");
}

TEST_F(VLMenuScreenBackgroundsTest, APictureIsCentredOnTheFillOrCutToTheScreenAroundItsCentre) {
    Start(16);
    // Picture 1 is 80 x 60, larger than the 64 x 48 screen; picture 2 is 20 x 10.
    std::vector<uint16_t> large(80 * 60), small(20 * 10, 0x7777);
    // Each pixel holds its own index, at most 4799, so no two are alike and a cut shifted by one
    // pixel is noticed.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint16_t>(i);
    KXPicture largePicture(80, 60, KXPicturePixelRGB565), smallPicture(20, 10, KXPicturePixelRGB565);
    std::copy(large.begin(), large.end(), largePicture.GetPixels16());
    std::copy(small.begin(), small.end(), smallPicture.GetPixels16());
    Write("pictures.res", [&](ResourceFileWriter& writer) {
        writer.AddPicture(1, largePicture);
        writer.AddPicture(2, smallPicture);
    });
    ASSERT_TRUE(mpResources->AttachResourceFile("pictures.res"));

    // The cut drops (80 - 64) / 2 = 8 columns and (60 - 48) / 2 = 6 rows on each side, so the
    // screen's first pixel is the picture's 6 * 80 + 8 = 488.
    const std::vector<uint16_t> cut = Read(VLMenuScreen::CreateBkgndTextured(1, 0x1234));
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) ASSERT_EQ(cut[y * 64 + x], large[(y + 6) * 80 + x + 8]) << x << ", " << y;

    const std::vector<uint16_t> framed = Read(VLMenuScreen::CreateBkgndTextured(2, 0x1234));
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            // The picture starts at (64 - 20) / 2 = 22 and (48 - 10) / 2 = 19 and ends before 42
            // and 29.
            const bool bInside = x >= 22 && x < 42 && y >= 19 && y < 29;
            ASSERT_EQ(framed[y * 64 + x], bInside ? 0x7777 : 0x1234) << x << ", " << y;
        }

    // Without its picture the fill alone.
    EXPECT_EQ(Read(VLMenuScreen::CreateBkgndTextured(99, 0x00FF)), std::vector<uint16_t>(64 * 48, 0x00FF));
}

}  // namespace
