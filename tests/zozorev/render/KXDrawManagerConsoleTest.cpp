// The debug console on a 640 x 480 screen with the game's console box: scrolling, the edit line,
// markup lines, and the shadowed screen prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/text/KXTrueTypeFiles.h"

namespace {

constexpr uint16_t kWidth = 640;
constexpr uint16_t kHeight = 480;

// The engine clock, moving a quarter of a second at every read: the console's start-up wait
// takes no real time.
uint32_t gNow = 0;
uint32_t Tick() { return gNow += 250; }

class KXDrawManagerConsoleTest : public DrawManagerFixture {
protected:
    void SetUp() override { KXClock::SetSource(Tick); }
    void TearDown() override {
        KXClock::Reset();
        DrawManagerFixture::TearDown();
    }

    void OpenConsole() {
        Open(16, kWidth, kHeight);
        ASSERT_TRUE(mpManager->InitConsole(KXGeoBoundingBox2D(0, 0, kWidth, kHeight)));
        mConsole = mpManager->GetConsoleHandle();
    }

    // Every pixel of row y holds y + 1.
    void FillRowNumbers() {
        std::vector<uint16_t> pixels(size_t{kWidth} * kHeight);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i / kWidth + 1);
        Write(mConsole, pixels);
    }

    static std::vector<uint16_t> Rows(const std::vector<uint16_t>& pixels, int first, int last) {
        return std::vector<uint16_t>(pixels.begin() + first * kWidth, pixels.begin() + (last + 1) * kWidth);
    }
    static bool AllAre(const std::vector<uint16_t>& pixels, uint16_t value) {
        return std::all_of(pixels.begin(), pixels.end(), [=](uint16_t p) { return p == value; });
    }
    static bool RowsHold(const std::vector<uint16_t>& pixels, int first, int last, int value) {
        for (int y = first; y <= last; ++y)
            if (!AllAre(Rows(pixels, y, y), static_cast<uint16_t>(value + y - first))) return false;
        return true;
    }

    uint32_t mConsole = 0;
};

TEST_F(KXDrawManagerConsoleTest, NothingBeforeTheConsoleAndOnlyOneConsole) {
    Open(16, kWidth, kHeight);
    EXPECT_FALSE(mpManager->PrintConsole("line"));
    EXPECT_FALSE(mpManager->PrintConsoleEx("line"));
    EXPECT_FALSE(mpManager->DisplayEditLineConsole(0, "line"));
    EXPECT_FALSE(mpManager->Print(0, 0, "no font yet"));

    // The console's font missing: reported, the surface made, the console not ready.
    KXTrueTypeFiles::SetFolder("/nonexistent/");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mpManager->InitConsole(KXGeoBoundingBox2D(0, 0, kWidth, kHeight)));
    KXTrueTypeFiles::SetFolder("");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to find default font arial.ttf\n");
    EXPECT_FALSE(mpManager->IsConsoleReady());
    const uint32_t first = mpManager->GetConsoleHandle();
    EXPECT_NE(first, KXDrawManager::kInvalidHandle);

    // The start waits a second of the engine clock.
    const uint32_t before = gNow;
    ASSERT_TRUE(mpManager->InitConsole(KXGeoBoundingBox2D(0, 0, kWidth, kHeight)));
    EXPECT_GE(gNow - before, 1000u + 250u);
    const uint32_t console = mpManager->GetConsoleHandle();
    EXPECT_NE(console, first);
    EXPECT_FALSE(mpManager->InitConsole(KXGeoBoundingBox2D(0, 0, 10, 10)));
    EXPECT_EQ(mpManager->GetConsoleHandle(), console);
}

TEST_F(KXDrawManagerConsoleTest, PrintingScrollsOneLineAndWritesAboveTheEditLine) {
    OpenConsole();
    FillRowNumbers();
    // Nothing to render: the line stays empty.
    EXPECT_TRUE(mpManager->PrintConsole("%s", ""));
    std::vector<uint16_t> pixels = Read(mConsole);
    EXPECT_TRUE(RowsHold(pixels, 0, 451, 15));  // rows 14 to 465 moved up to 0 to 451
    EXPECT_TRUE(AllAre(Rows(pixels, 452, 479), 0));

    EXPECT_TRUE(mpManager->PrintConsole("Hello %d", 42));
    pixels = Read(mConsole);
    EXPECT_TRUE(RowsHold(pixels, 0, 437, 29));
    EXPECT_FALSE(AllAre(Rows(pixels, 452, 465), 0));
    EXPECT_TRUE(AllAre(Rows(pixels, 466, 479), 0));

    // A formatted text past the buffer is cut, not overrun.
    EXPECT_TRUE(mpManager->PrintConsole("%s", std::string(2000, 'w').c_str()));

    // Shown, the console is flipped onto the screen at once.
    mpManager->DisplayConsole(true);
    EXPECT_TRUE(mpManager->PrintConsole("shown"));
    EXPECT_EQ(Read(0), Read(mConsole));
}

TEST_F(KXDrawManagerConsoleTest, EditLineHoldsTheTextAndAFixedCursorBlock) {
    OpenConsole();
    FillRowNumbers();
    EXPECT_TRUE(mpManager->DisplayEditLineConsole(12, "T%s", "ABLE"));
    const std::vector<uint16_t> pixels = Read(mConsole);
    EXPECT_TRUE(RowsHold(pixels, 0, 465, 1));
    EXPECT_FALSE(AllAre(Rows(pixels, 466, 476), 0));
    for (int y = 477; y <= 479; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool cursor = x >= 7 && x <= 14;
            if (cursor) {
                EXPECT_EQ(pixels[y * kWidth + x], 0xFFFF) << x << "," << y;
            }
        }
        EXPECT_EQ(pixels[y * kWidth + 15], 0) << y;
        EXPECT_EQ(pixels[y * kWidth + 6], 0) << y;
    }
}

TEST_F(KXDrawManagerConsoleTest, MarkupLinesScrollByTheTallestRun) {
    OpenConsole();
    FillRowNumbers();
    // No run rendered: a one-pixel step.
    EXPECT_TRUE(mpManager->PrintConsoleEx("%s", ""));
    std::vector<uint16_t> pixels = Read(mConsole);
    EXPECT_TRUE(RowsHold(pixels, 0, 477, 2));
    EXPECT_TRUE(AllAre(Rows(pixels, 478, 479), 0));

    // Runs side by side on the edit line's top, in their colours; a font that is no file falls
    // back to the console's.
    EXPECT_TRUE(mpManager->PrintConsoleEx("<FONT=arial><COLOR=FF0000>red<COLOR=0000FF><BOLD>blue"));
    pixels = Read(mConsole);
    const std::vector<uint16_t> line = Rows(pixels, 440, 465);
    EXPECT_GT(std::count(line.begin(), line.end(), 0xF800), 10);
    EXPECT_GT(std::count(line.begin(), line.end(), 0x001F), 10);
    EXPECT_TRUE(AllAre(Rows(pixels, 466, 479), 0));
    // The red run lies left of the blue one.
    int lastRed = 0;
    int firstBlue = kWidth;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == 0xF800) lastRed = std::max(lastRed, static_cast<int>(i % kWidth));
        if (line[i] == 0x001F) firstBlue = std::min(firstBlue, static_cast<int>(i % kWidth));
    }
    EXPECT_LT(lastRed, firstBlue);
}

TEST_F(KXDrawManagerConsoleTest, NicePrintsDrawAShadowOnePixelDownAndRight) {
    OpenConsole();
    const uint16_t grey = 0x8410;
    mpManager->Fill(0, nullptr, grey, 0);
    EXPECT_TRUE(mpManager->Print(10, 20, "I%d", 1));
    const std::vector<uint16_t> plain = Read(0);

    mpManager->Fill(0, nullptr, grey, 0);
    EXPECT_TRUE(mpManager->PrintNiceColored(10, 20, 0xFFFFFF, "I%d", 1));
    const std::vector<uint16_t> nice = Read(0);
    int white = 0;
    for (int y = 0; y + 1 < kHeight; ++y) {
        for (int x = 0; x + 1 < kWidth; ++x) {
            if (plain[y * kWidth + x] != 0xFFFF) continue;
            ++white;
            EXPECT_EQ(nice[y * kWidth + x], 0xFFFF);
            const uint16_t below = nice[(y + 1) * kWidth + x + 1];
            EXPECT_TRUE(below == 0 || below == 0xFFFF) << x << "," << y;
        }
    }
    EXPECT_GT(white, 5);
    EXPECT_GT(std::count(nice.begin(), nice.end(), 0), 5);
    EXPECT_EQ(KXDrawManager::Convert("abc"), L"abc");
}

}  // namespace
