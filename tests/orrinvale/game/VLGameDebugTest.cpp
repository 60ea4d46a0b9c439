// The information display and the pause-menu call: nothing but the remarks with the switch off,
// the texts of the play time and the frame time, the music panel's bars in both pixel modes, and
// the pause menu shown again after a change of screen, its save written at once.
#include <memory>
#include <vector>

#include "orrinvale/sound/VLSound.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "zozorev/render/KXDrawViewport.h"

namespace gametest {
namespace {

// The fixture writes the mission but leaves opening the screen to each test, because the bar tests
// below need a pixel mode of their own.
class VLGameDebugTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
    }
    // Copies the whole surface row by row, so two calls can be compared pixel for pixel. The
    // result is empty if the viewport cannot be had. A viewport once obtained must be released
    // before returning.
    std::vector<uint16_t> Screen() {
        std::vector<uint16_t> pixels;
        KXDrawViewport view;
        if (!mpScreen->GetSurfaceViewport(0, view, 0)) return pixels;
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) pixels.push_back(view.GetPixel(x, y));
        mpScreen->ReleaseSurfaceViewport(view);
        return pixels;
    }
    // 0xDEAD stands for a failed read. It differs from each value the tests expect, so their
    // equality checks fail instead of passing on a missing surface.
    uint16_t Pixel(uint16_t x, uint16_t y) {
        KXDrawViewport view;
        if (!mpScreen->GetSurfaceViewport(0, view, 0)) return 0xDEAD;
        const uint16_t pixel = view.GetPixel(x, y);
        mpScreen->ReleaseSurfaceViewport(view);
        return pixel;
    }
};

TEST_F(VLGameDebugTest, WithTheSwitchOffNothingButTheRemarksIsDrawnAndThePendingMaximumStartsAgain) {
    OpenScreen(640, 480);
    VLGame& game = Build();
    // A fill other than black makes even black drawing show up in the comparison.
    mpScreen->Fill(0, nullptr, 0x1234, 0);
    const std::vector<uint16_t> before = Screen();
    // Any nonzero start would do: it proves that DisplayInfo resets the maximum even when it shows
    // nothing.
    VLGame::mlMaxPendingSounds = 17;
    mBus.mbShowInfo = false;
    game.DisplayInfo();
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(VLGame::mlMaxPendingSounds, 0);
}

TEST_F(VLGameDebugTest, ThePlayTimeShowsMinutesAndSecondsOfTheRunningTotal) {
    OpenScreen(640, 480);
    VLGame& game = Build();
    // 3725 seconds are 62 * 60 + 5. Minutes run on past 59 and are not carried into hours.
    mCampaign.malValues[6] = 3725;
    EXPECT_EQ(VLGame::FormatPlayTime(game.GetCurrentPlayingTime()), "62:05");
    game.StartPlayTimeRecording();
    // Only whole seconds count: 2500 ms add 2 to 3725, and 3727 gives 62:07.
    mClock.Advance(2500);
    EXPECT_EQ(VLGame::FormatPlayTime(game.GetCurrentPlayingTime()), "62:07");
    // The total wraps at 16 bits: 65597 leaves 61 seconds, which is 01:01.
    EXPECT_EQ(VLGame::FormatPlayTime(65536 + 61), "01:01");
}

TEST_F(VLGameDebugTest, TenFramesOf25MillisecondsShowFortyFramesASecond) {
    OpenScreen(640, 480);
    VLGame& game = Build();
    // Ten passes fill all ten entries of the frame times, so no older value is left in the result.
    // The tick is stored before the clock advances, making each frame 25 ms long, and 1000 / 25 is
    // 40.
    for (int frame = 0; frame < 10; ++frame) {
        game.mulLastFrameTicks = KXClock::GetTicks();
        mClock.Advance(25);
        game.DisplayInfo();
    }
    EXPECT_EQ(VLGame::FormatFrameTime(game.maulFrameTimes), "Time 025 -> FPS 40");
    // With no time measured the rate reads 00, so a sum of zero must not be divided by.
    const uint32_t zero[10] = {};
    EXPECT_EQ(VLGame::FormatFrameTime(zero), "Time 000 -> FPS 00");
}

struct BarRow {
    uint16_t mode;
    uint16_t colour;
};

class VLGameMusicBarTest : public VLGameDebugTest, public testing::WithParamInterface<BarRow> {};

TEST_P(VLGameMusicBarTest, Counters255And256GiveAnEmptyAndAFullBar) {
    OpenScreen(640, 480, GetParam().mode);
    VLGame& game = Build();
    VLSound sound;
    // The local sound lets the test set the counters directly. The game outlives it, so the
    // pointer has to be put back before the test body ends.
    game.mpSound = &sound;
    gGlobalOptions.mbSound = true;
    mBus.mbShowInfo = true;
    sound.mulQuietCounter = 256;
    sound.mulAlertCounter = 255;
    mpScreen->Fill(0, nullptr, 0, 0);
    game.DisplayInfo();
    const uint16_t x0 = 640 - 160;
    const uint16_t y0 = 480 - 200;
    // The quiet bar is 128 wide, the alert bar empty.
    EXPECT_EQ(Pixel(x0 + 1, y0 + 7), GetParam().colour);
    // The bar covers x0 + 1 to x0 + 128, here 481 to 608, so 609 is the first pixel beyond it.
    EXPECT_EQ(Pixel(x0 + 128, y0 + 7), GetParam().colour);
    EXPECT_NE(Pixel(x0 + 129, y0 + 7), GetParam().colour);
    EXPECT_EQ(Pixel(x0 + 2, y0 + 17), 0);
    EXPECT_EQ(VLGame::MusicBarWidth(255), 0u);
    EXPECT_EQ(VLGame::MusicBarWidth(256), 128u);
    // Sound off: no panel.
    gGlobalOptions.mbSound = false;
    // Cleared again, or the bar drawn before would still be there to be read.
    mpScreen->Fill(0, nullptr, 0, 0);
    game.DisplayInfo();
    EXPECT_EQ(Pixel(x0 + 1, y0 + 7), 0);
    game.mpSound = &mSound;
}

// Both values are one colour: red 18 and blue 12 in each, with green 62 of 6 bits in the first and
// 31 of 5 bits in the second.
INSTANTIATE_TEST_SUITE_P(Depths, VLGameMusicBarTest, testing::Values(BarRow{16, 0x97CC}, BarRow{15, 0x4BEC}),
                         [](const testing::TestParamInfo<BarRow>& info) {
                             return info.param.mode == 16 ? std::string("Mode565") : std::string("Mode555");
                         });

TEST_F(VLGameDebugTest, ThePauseMenuIsShownAgainAfterAChangeOfScreenAndItsSaveWrittenAtOnce) {
    OpenScreen(640, 480);
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    VLSaveGame* save = profile->CreateSaveGame(L"Mine", "Savegame_000");
    // One redisplay makes the first menu ask to be shown again, hence the two calls counted below.
    mMenus.mulRedisplays = 1;
    mMenus.mIngameOperation = VLGameOperation{VLGameOperation::kSave, save};
    // The options change the active profile's resolution.
    mMenus.mOnIngameMenu = [profile] { profile->mGraphicConfig.mpointResolution = KXGeoPoint2D(800.0f, 600.0f); };
    game.DisplayMenu();
    EXPECT_EQ(mMenus.Count("DisplayIngameMenu"), 2u);
    EXPECT_EQ(game.muwScreenWidth, 800);
    // The save was carried out inside DisplayMenu, without the mission loop, and its operation
    // cleared so that it is not left pending.
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kNone);
    EXPECT_TRUE(std::filesystem::exists(save->GetFileName()));
    // The play-time clock runs again.
    EXPECT_NE(game.mulPlayTimeStart, 0u);
}

}  // namespace
}  // namespace gametest
