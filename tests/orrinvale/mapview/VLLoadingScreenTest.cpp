// The loading screen on the dummy driver in both pixel modes: the sand between the two pictures
// by the height field, the pictures cut to the screen, the data file chosen, and the background
// wait.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/mapview/VLLoadingScreen.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/screens/SlideShowWriter.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"

namespace {

constexpr uint16_t kScreenWidth = 32;
constexpr uint16_t kScreenHeight = 24;
// 5-6-5 colours that both modes show exactly: red and blue at 5 bits.
constexpr uint16_t kFirst = 0xF800;
constexpr uint16_t kSecond = 0x001F;

// A 5-6-5 picture whose pixels the function gives.
template <typename Pixel>
KXPictureSixteen Picture(uint16_t width, uint16_t height, Pixel pixel) {
    KXPictureSixteen picture;
    picture.Clone(KXPicture(width, height, KXPicturePixelRGB565));
    uint16_t* pixels = picture.GetPixels16();
    for (uint16_t y = 0; y < height; ++y)
        for (uint16_t x = 0; x < width; ++x) pixels[y * width + x] = pixel(x, y);
    return picture;
}

// A grey of that level (0 to 31 on each channel).
uint16_t Grey(uint32_t level) { return static_cast<uint16_t>(level << 11 | level << 6 | level); }

// Radial heights: grey from the centre (dark) to the corners (light).
uint16_t Radial(uint16_t x, uint16_t y) {
    // The corner at 0, 0 is exactly 20 away from the centre at 16, 12, so it gets 20 * 31 / 20 =
    // 31, the lightest grey, and the centre gets 0.
    const float dx = x - kScreenWidth / 2.0f, dy = y - kScreenHeight / 2.0f;
    return Grey(static_cast<uint32_t>(std::sqrt(dx * dx + dy * dy) * 31.0f / 20.0f) & 31);
}

uint8_t Foreground() { return SDL_APPACTIVE | SDL_APPINPUTFOCUS; }
int gQueries = 0;
// Answers that the application is inactive on the first query and active from the second on. The
// counter is global, so a test has to set it to 0 before installing this.
uint8_t ComingBack() { return ++gQueries == 1 ? 0 : SDL_APPACTIVE; }

// The loading screen, the active flag and the state query are globals that outlive a test, so
// SetUp puts them in a known state and TearDown restores them. WritePak has to come before
// Initialize, which opens the file.
class VLLoadingScreenTest : public DrawManagerFixture, public testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Interface");
        std::filesystem::create_directories("Data/Levels/04");
        KXErrorTesting::ReopenLogs();
        Open(GetParam(), kScreenWidth, kScreenHeight);
        Toolbox::SetApplicationStateQuery(Foreground);
        active = 1;
    }
    void TearDown() override {
        // The loading screen is closed while the draw manager is still open, ahead of the base
        // class's TearDown.
        gLoadingScreen.Close();
        VLFontManager::ResetInstance();
        Toolbox::SetApplicationStateQuery(nullptr);
        active = 1;
        DrawManagerFixture::TearDown();
        KXErrorTesting::Reset();
    }

    // A 5-6-5 colour as the screen holds it.
    uint16_t Screen(uint16_t colour) const {
        if (GetParam() == 16) return colour;
        // The 5-5-5 form drops the lowest bit of green and moves red and green down by one: 0xF800
        // becomes 0x7C00 and 0x07E0 becomes 0x03E0.
        return static_cast<uint16_t>((colour >> 11 & 0x1F) << 10 | (colour >> 6 & 0x1F) << 5 | (colour & 0x1F));
    }
    // Writes the three pictures at the path, as the demo's data is written.
    static void WritePak(const std::string& path, KXPictureSixteen heights, uint16_t first = kFirst) {
        KXFile file(path, KXFile::ModeWrite);
        // The order of the Add calls is the file's format: the picture shown first, the one that
        // replaces it, then the heights.
        SlideShowWriter writer(file);
        KXPictureSixteen one = Picture(kScreenWidth, kScreenHeight, [&](uint16_t, uint16_t) { return first; });
        KXPictureSixteen two = Picture(kScreenWidth, kScreenHeight, [](uint16_t, uint16_t) { return kSecond; });
        writer.Add(one);
        writer.Add(two);
        writer.Add(heights);
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    static KXPictureSixteen RadialHeights() { return Picture(kScreenWidth, kScreenHeight, Radial); }

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::RecordingCampaign mCampaign;
    // Declared after the two objects it and the next member point to, so they are built before
    // being installed and outlive the installation.
    zrtest::Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
    zrtest::Installed<VLCampaignInterface> mInstalledCampaign{&mCampaign};
};

TEST_P(VLLoadingScreenTest, TheSandTurnsTheFirstPictureIntoTheSecondByHeight) {
    WritePak("Data/Interface/Loading.pak", RadialHeights());
    gLoadingScreen.Initialize(nullptr, 1, 80.0f);
    ASSERT_NE(gpHeightField, nullptr);
    // Stretched to 0..255: the centre is lowest, some corner highest.
    EXPECT_EQ(*std::min_element(gpHeightField, gpHeightField + kScreenWidth * kScreenHeight), 0);
    EXPECT_EQ(*std::max_element(gpHeightField, gpHeightField + kScreenWidth * kScreenHeight), 255);

    // Nothing has set the progress yet, and no pixel is high enough to show the second picture.
    gLoadingScreen.Refresh();
    for (uint16_t pixel : Read(0)) ASSERT_EQ(pixel, Screen(kFirst));

    // Half way the threshold is 64: the pixels above it show the second picture.
    gLoadingScreen.mfProgress = 40.0f;
    gLoadingScreen.Refresh();
    std::vector<uint16_t> screen = Read(0);
    for (size_t i = 0; i < screen.size(); ++i)
        ASSERT_EQ(screen[i], Screen(gpHeightField[i] > 64 ? kSecond : kFirst)) << i;

    gLoadingScreen.mfProgress = 80.0f;
    gLoadingScreen.Refresh();
    screen = Read(0);
    int firsts = 0;
    for (size_t i = 0; i < screen.size(); ++i) {
        // At full progress the threshold is 0 and the comparison is strict, so the lowest pixels
        // keep the first picture. The stretch guarantees at least one such pixel, hence the count
        // below.
        ASSERT_EQ(screen[i], Screen(gpHeightField[i] > 0 ? kSecond : kFirst)) << i;
        firsts += screen[i] == Screen(kFirst);
    }
    EXPECT_GT(firsts, 0);
    gLoadingScreen.Close();
    EXPECT_EQ(gpHeightField, nullptr);
    EXPECT_FALSE(gLoadingScreen.IsOpen());
}

TEST_P(VLLoadingScreenTest, AHeightPictureOfOneGreyGivesAllHeightsZero) {
    // With one grey the lowest and highest values are equal and there is no range to stretch over
    // 0 to 255. The result has to be 0 everywhere, not the grey itself.
    WritePak("Data/Interface/Loading.pak", Picture(kScreenWidth, kScreenHeight, [](uint16_t, uint16_t) { return Grey(12); }));
    gLoadingScreen.Initialize(nullptr, 1, 80.0f);
    ASSERT_NE(gpHeightField, nullptr);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) ASSERT_EQ(gpHeightField[i], 0) << i;
}

TEST_P(VLLoadingScreenTest, LargerPicturesAreCentredAndCutOnlyWhereTheyAreLarger) {
    // Red carries x, blue carries y, so a pixel tells where it came from.
    auto numbered = [](uint16_t x, uint16_t y) { return static_cast<uint16_t>((x & 31) << 11 | (y & 31)); };
    // The offset is half the excess, with a half rounded up: 35 - 32 = 3 gives 2, and 29 - 24 = 5
    // gives 3. A side that is not larger than the screen gets 0, so a small picture sits at the
    // top left and is not centred.
    const struct {
        uint16_t width, height;
        uint16_t left, top;
    } rows[] = {{35, 27, 2, 2}, {36, 24, 2, 0}, {32, 29, 0, 3}, {40, 10, 4, 0}, {20, 10, 0, 0}};
    WritePak("Data/Interface/Loading.pak", RadialHeights());
    gLoadingScreen.Initialize(nullptr, 1, 80.0f);
    for (const auto& row : rows) {
        {
            KXFile out("one.pak", KXFile::ModeWrite);
            SlideShowWriter writer(out);
            KXPictureSixteen picture = Picture(row.width, row.height, numbered);
            writer.Add(picture);
            ASSERT_TRUE(writer.Finish());
        }
        KXFile file("one.pak", KXFile::ModeRead);
        const uint32_t surface = gLoadingScreen.CreateSurfaceForPicture(file);
        ASSERT_NE(surface, VLLoadingScreen::kNoSurface);
        const std::vector<uint16_t> pixels = Read(surface);
        // Only the part that the picture covers is compared. The index steps by the screen's width
        // even for the picture 20 wide, because the surface is as wide as the screen.
        const uint16_t shown = std::min(row.height, kScreenHeight);
        for (uint16_t y = 0; y < shown; ++y)
            for (uint16_t x = 0; x < std::min(row.width, kScreenWidth); ++x)
                ASSERT_EQ(pixels[y * kScreenWidth + x], Screen(numbered(x + row.left, y + row.top)))
                    << row.width << "x" << row.height << " at " << x << "," << y;
        // The surface belongs to the caller, who has to delete it.
        mpManager->DeleteSurface(surface);
    }
    // A file with no picture left is reported and gives no surface.
    KXFile empty("one.pak", KXFile::ModeRead);
    // Moves to the end of the file, so no picture is left to read.
    empty.Skip(0, KXFile::FromEnd);
    EXPECT_EQ(gLoadingScreen.CreateSurfaceForPicture(empty), VLLoadingScreen::kNoSurface);
}

TEST_P(VLLoadingScreenTest, TheMissionsOwnFileComesFirstThenLoadingPak) {
    // The address serves only as a key for looking up the identifier in the campaign. No mission
    // lives there, so nothing may read through this pointer.
    VLMission* mission = reinterpret_cast<VLMission*>(&mCampaign);
    mCampaign.mmapMissionIdentifiers[mission] = "Thornbury";
    EXPECT_FATAL_REPORT(gLoadingScreen.GetDataFile(mission, 4), "Loading screen : Unable to find a loading screen data file.");
    WritePak("Data/Interface/Loading.pak", RadialHeights());
    EXPECT_EQ(gLoadingScreen.GetDataFile(mission, 4), "Data/Interface/Loading.pak");
    // Green as the first picture, where Loading.pak has red, so the last check can tell which of
    // the two files was really opened.
    WritePak("Data/Levels/04/Thornbury.pak", RadialHeights(), 0x07E0);
    EXPECT_EQ(gLoadingScreen.GetDataFile(mission, 4), "Data/Levels/04/Thornbury.pak");
    // The same mission on level 1 falls back, since its file exists only in the folder of level
    // 04.
    EXPECT_EQ(gLoadingScreen.GetDataFile(mission, 1), "Data/Interface/Loading.pak");
    // An identifier that is no bare name is never joined to the folder.
    mCampaign.mmapMissionIdentifiers[mission] = "../04/Thornbury";
    // Joined to the folder, this identifier would lead back to the Thornbury.pak that exists.
    // Getting Loading.pak therefore shows that the name was refused, not that the file was
    // missing.
    EXPECT_EQ(gLoadingScreen.GetDataFile(mission, 4), "Data/Interface/Loading.pak");
    mCampaign.mmapMissionIdentifiers[mission] = "Thornbury";
    gLoadingScreen.Initialize(mission, 4, 80.0f);
    gLoadingScreen.Refresh();
    EXPECT_EQ(Read(0)[0], Screen(0x07E0));
}

TEST_P(VLLoadingScreenTest, InTheBackgroundRefreshWaitsAndDrawsNothing) {
    WritePak("Data/Interface/Loading.pak", RadialHeights());
    gLoadingScreen.Initialize(nullptr, 1, 80.0f);
    // A value that neither picture contains, so a single drawn pixel would be noticed.
    mpManager->Fill(0, nullptr, 0x1234, 0);
    active = 0;
    gQueries = 0;
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    // The event is queued before Refresh so that a wait on the event queue has something to wake
    // it; nothing else in this test would send one.
    SDL_PushEvent(&event);
    Toolbox::SetApplicationStateQuery(ComingBack);
    EXPECT_EQ(gLoadingScreen.Refresh(), 1u);
    // Refresh itself sets the flag back to 1 once the query says the application is active, which
    // takes at least two queries here. It still draws nothing in that call.
    EXPECT_EQ(active, 1);
    EXPECT_GE(gQueries, 2);
    for (uint16_t pixel : Read(0)) ASSERT_EQ(pixel, 0x1234);
    // Any other value of the flag draws nothing either.
    active = 2;
    // Only the value 1 lets Refresh draw, so the flag can't be treated as a plain true or false.
    gLoadingScreen.Refresh();
    for (uint16_t pixel : Read(0)) ASSERT_EQ(pixel, 0x1234);
}

INSTANTIATE_TEST_SUITE_P(Modes, VLLoadingScreenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) {
                             return std::string(info.param == 16 ? "RGB565" : "RGB555");
                         });

}  // namespace
