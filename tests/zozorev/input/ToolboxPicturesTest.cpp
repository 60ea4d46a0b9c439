#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/zozorev/input/ScreenFixture.h"
#include "tools/screens/SlideShowWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kMark = 0x1234;
constexpr uint16_t kScreenWidth = 16, kScreenHeight = 12;

// A picture whose pixel (x, y) is 1 + x + y * width.
KXPictureSixteen Numbered(uint16_t width, uint16_t height) {
    KXPictureSixteen picture;
    picture.Clone(KXPicture(width, height, KXPicturePixelRGB565));
    for (uint32_t i = 0; i < uint32_t{width} * height; ++i) picture.GetPixels16()[i] = static_cast<uint16_t>(i + 1);
    return picture;
}

class ToolboxPicturesTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        OpenScreen(kScreenWidth, kScreenHeight);
        std::filesystem::create_directories("Data/Interface");
    }

    void Mark() { ASSERT_TRUE(mpManager->Fill(0, nullptr, kMark, 0)); }

    // Writes a slide show of solid slides into "Data/Interface/<name>".
    static void WriteShow(const std::string& name, const std::vector<uint16_t>& colours,
                          uint16_t width = kScreenWidth, uint16_t height = kScreenHeight) {
        KXFile file;
        ASSERT_EQ(file.Open("Data/Interface/" + name, KXFile::ModeWrite), 0);
        SlideShowWriter writer(file);
        for (uint16_t colour : colours) {
            KXPictureSixteen slide = SlideShowWriter::Gradient(width, height, colour, colour);
            writer.Add(slide);
        }
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
};

TEST_F(ToolboxPicturesTest, DisplayPictureFillsTheScreenWithThePictureCutAtItsCentre) {
    const struct {
        uint16_t width, height;
        int cornerX, cornerY;
    } cases[] = {
        {16, 12, 0, 0},  // the screen's size: copied whole
        {18, 14, 1, 1},  // (18 - 16 + 1) / 2 = 1
        {19, 15, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        KXPictureSixteen picture = Numbered(c.width, c.height);
        ASSERT_TRUE(picture.SaveToFile("start.sxt"));
        Mark();
        Toolbox::DisplayPicture("start.sxt", false);
        for (uint16_t y = 0; y < kScreenHeight; y += 11) {
            for (uint16_t x = 0; x < kScreenWidth; x += 5) {
                EXPECT_EQ(Pixel(0, x, y), 1 + (x + c.cornerX) + (y + c.cornerY) * c.width) << x << "," << y;
            }
        }
    }
}

TEST_F(ToolboxPicturesTest, APictureNotCutToTheScreensSizeShowsABlankScreen) {
    // Smaller, or larger along one side only (the cut keeps the other side, so its size differs).
    for (const auto& size : {std::pair<uint16_t, uint16_t>{10, 8}, {20, 10}, {12, 30}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        KXPictureSixteen picture = Numbered(size.first, size.second);
        ASSERT_TRUE(picture.SaveToFile("start.sxt"));
        Mark();
        Toolbox::DisplayPicture("start.sxt", false);
        EXPECT_EQ(Pixel(0, 0, 0), 0);
        EXPECT_EQ(Pixel(0, kScreenWidth - 1, kScreenHeight - 1), 0);
    }
}

TEST_F(ToolboxPicturesTest, DisplayPictureLeavesTheScreenAloneWhenThePictureDoesNotLoad) {
    std::FILE* file = std::fopen("bad.sxt", "wb");
    std::fputs("not a picture at all", file);
    std::fclose(file);
    for (const char* name : {"missing.sxt", "bad.sxt"}) {
        SCOPED_TRACE(name);
        Mark();
        zrtest::ReportLog reports;
        Toolbox::DisplayPicture(name, false);
        EXPECT_EQ(Pixel(0, 3, 3), kMark);
        ASSERT_FALSE(reports.mvecReports.empty());
        const zrtest::Report& report = reports.mvecReports.back();
        EXPECT_FALSE(report.mbFatal);
        EXPECT_EQ(report.mstrFile + ":" + std::to_string(report.mlLine), "Toolbox:1058");
        EXPECT_EQ(report.mstrMessage, "Unable to load picture from pak file");
    }
}

TEST_F(ToolboxPicturesTest, DisplayPictureConvertsToA15BitScreen) {
    mpManager.reset();
    OpenScreen(kScreenWidth, kScreenHeight, 15);
    KXPictureSixteen picture = SlideShowWriter::Gradient(kScreenWidth, kScreenHeight, kRed, kBlue);
    ASSERT_TRUE(picture.SaveToFile("start.sxt"));
    Toolbox::DisplayPicture("start.sxt", false);
    EXPECT_EQ(Pixel(0, 0, 0), 0x7C00);
    EXPECT_EQ(Pixel(0, 0, kScreenHeight - 1), 0x001F);
}

TEST_F(ToolboxPicturesTest, DisplayPictureWithWaitReturnsAfterAKeyPress) {
    KXPictureSixteen picture = Numbered(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(picture.SaveToFile("start.sxt"));
    PushKey(SDL_KEYDOWN, SDLK_a, 'a');
    Toolbox::DisplayPicture("start.sxt", true);
    EXPECT_EQ(Pixel(0, 0, 0), 1);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
}

// What a slide show puts on the screen, seen through the engine's clock: each time the show reads
// the clock, the probe notes the colour at the screen's corner, lets time pass, and may push an
// input event.
class SlideShowTest : public ToolboxPicturesTest {
protected:
    using Push = void (*)();

    void SetUp() override {
        ToolboxPicturesTest::SetUp();
        msSeen.clear();
        msPushes.clear();
        msNow = 0;
        KXClock::SetSource(&Read);
    }

    // Plays the show; the n-th push is made at the second clock read of the n-th slide (its first
    // check), so the next check pops it.
    static std::vector<uint16_t> Play(const std::string& name, uint16_t seconds, uint32_t step,
                                      std::vector<Push> pushes = {}) {
        msStep = step;
        msPushes = std::move(pushes);
        Toolbox::PlaySlide(name, seconds);
        return msSeen;
    }

    static std::vector<uint16_t> Repeat(std::initializer_list<std::pair<uint16_t, int>> runs) {
        std::vector<uint16_t> seen;
        for (const auto& [colour, count] : runs) seen.insert(seen.end(), count, colour);
        return seen;
    }

    static uint32_t Read() {
        msSeen.push_back(Pixel(0, 0, 0));
        // Reads of the slide on screen so far, and which slide it is.
        size_t run = 1, slide = 0;
        while (run < msSeen.size() && msSeen[msSeen.size() - 1 - run] == msSeen.back()) ++run;
        for (size_t i = 1; i < msSeen.size(); ++i) slide += msSeen[i] != msSeen[i - 1];
        if (run == 2 && slide < msPushes.size() && msPushes[slide] != nullptr) msPushes[slide]();
        const uint32_t now = msNow;
        msNow += msStep;
        return now;
    }

    static inline std::vector<uint16_t> msSeen;
    static inline std::vector<Push> msPushes;
    static inline uint32_t msNow = 0, msStep = 0;
};

TEST_F(SlideShowTest, EachSlideStaysForMoreThanItsSecondsFromWhenItIsShown) {
    WriteShow("Slideshow_in.pak", {kRed, kGreen, kBlue});
    // 250 ms between checks: 1.0 s is not more than one second, 1.25 s is; the first read of
    // each slide is its start.
    EXPECT_EQ(Play("Slideshow_in.pak", 1, 250), Repeat({{kRed, 6}, {kGreen, 6}, {kBlue, 6}}));
}

TEST_F(SlideShowTest, AKeyOrALeftOrRightClickMovesOnAndEscapeEndsTheShow) {
    WriteShow("show.pak", {kRed, kGreen, kBlue});
    const std::vector<Push> moves = {[] { KXThreadedInput::PushKey(SDLK_a); },
                                     [] { KXThreadedInput::PushButton(kButtonLeft); },
                                     [] { KXThreadedInput::PushButton(kButtonRight); }};
    // Time stands still: only the events move the show on.
    EXPECT_EQ(Play("show.pak", 60, 0, moves), Repeat({{kRed, 3}, {kGreen, 3}, {kBlue, 3}}));

    msSeen.clear();
    EXPECT_EQ(Play("show.pak", 60, 0, {[] { KXThreadedInput::PushKey(SDLK_ESCAPE); }}), Repeat({{kRed, 3}}));
    EXPECT_EQ(Pixel(0, 0, 0), kRed);
}

TEST_F(SlideShowTest, AReleaseOrAMiddleClickDoesNotMoveOnAndEachSlideStartsWithClearedStates) {
    WriteShow("show.pak", {kRed, kGreen, kBlue});
    const std::vector<Push> pushes = {[] {
                                          KXThreadedInput::ReleaseKey(SDLK_a);
                                          KXThreadedInput::PushButton(kButtonMiddle);
                                      },
                                      [] { KXThreadedInput::PushKey(SDLK_b); }};
    // The key pressed during the second slide is still held during the third, which waits for
    // its time all the same.
    EXPECT_EQ(Play("show.pak", 1, 250, pushes), Repeat({{kRed, 6}, {kGreen, 3}, {kBlue, 6}}));
}

TEST_F(SlideShowTest, ASmallerSlideLeavesTheEdgesOfTheOneBefore) {
    {
        KXFile file;
        ASSERT_EQ(file.Open("Data/Interface/show.pak", KXFile::ModeWrite), 0);
        SlideShowWriter writer(file);
        KXPictureSixteen large = SlideShowWriter::Gradient(kScreenWidth, kScreenHeight, kRed, kRed);
        KXPictureSixteen small = SlideShowWriter::Gradient(8, 6, kGreen, kGreen);
        ASSERT_TRUE(writer.Add(large) && writer.Add(small));
    }
    Play("show.pak", 1, 600);
    EXPECT_EQ(Pixel(0, 7, 5), kGreen);
    EXPECT_EQ(Pixel(0, 8, 5), kRed);
    EXPECT_EQ(Pixel(0, kScreenWidth - 1, kScreenHeight - 1), kRed);
}

TEST_F(SlideShowTest, ADamagedRecordEndsTheShow) {
    WriteShow("show.pak", {kRed, kGreen, kBlue});
    const uintmax_t size = std::filesystem::file_size("Data/Interface/show.pak");
    std::filesystem::resize_file("Data/Interface/show.pak", size - 3);
    EXPECT_EQ(Play("show.pak", 1, 600), Repeat({{kRed, 3}, {kGreen, 3}}));

    // A record whose picture is too large to be had, after three good ones.
    WriteShow("show.pak", {kRed, kGreen, kBlue});
    std::FILE* file = std::fopen("Data/Interface/show.pak", "ab");
    const uint8_t header[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    std::fwrite(header, 1, sizeof header, file);
    std::fclose(file);
    msSeen.clear();
    EXPECT_EQ(Play("show.pak", 1, 600), Repeat({{kRed, 3}, {kGreen, 3}, {kBlue, 3}}));
}

TEST_F(SlideShowTest, UnderADrivenClockTheShowSleepsThroughTheClockAndEndsOnItsOwn) {
    // A clock that moves only by the sleeps made through it, as a driven run's does: each check's
    // wait must go through the clock, or the slides would never time out.
    WriteShow("show.pak", {kRed, kGreen});
    static uint32_t now = 0;
    now = 0;
    KXClock::SetSource([] { return now; }, [](uint32_t milliseconds) { now += milliseconds; });
    Toolbox::PlaySlide("show.pak", 4);
    EXPECT_GT(now, 8000u);
    EXPECT_LE(now, 8000u + 2 * 20u);
    EXPECT_EQ(Pixel(0, 0, 0), kGreen);
}

TEST_F(SlideShowTest, AMissingShowIsFatalAndAQuitRequestEndsTheProcess) {
    EXPECT_FATAL_REPORT(Toolbox::PlaySlide("none.pak", 4), "Unable to open the specified slide show file");
    EXPECT_THAT(zrtest::ReadDebugLog(), testing::HasSubstr("Fatal Exception in File Toolbox, Line 1165:\n"));

    WriteShow("show.pak", {kRed, kGreen});
    EXPECT_EXIT(
        {
            PushQuit();
            Toolbox::PlaySlide("show.pak", 60);
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
