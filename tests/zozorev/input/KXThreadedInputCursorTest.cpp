#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr uint16_t kKey = 31;           // the shadow key
constexpr uint16_t kClear = 0x07C0;     // the 5-6-5 transparent value
constexpr uint16_t kWidth = 64, kHeight = 48;

uint32_t gTicks = 0;
uint32_t Ticks() { return gTicks; }

// A "CUR " resource: its drawing mode, hot spot, frame length and frames of one picture each.
struct CursorSpec {
    int32_t id;
    uint16_t mode;
    uint16_t width, height;
    std::vector<uint16_t> pixels;
    int frames = 1;
    uint16_t hotX = 0, hotY = 0;
    uint16_t frameLength = 1;
};

class KXThreadedInputCursorTest : public DrawManagerFixture {
protected:
    void SetUp() override {
        gTicks = 1000;
        KXClock::SetSource(&Ticks);
        Open(16, kWidth, kHeight);
        // A screen of distinct values, none of them the key or the transparent value.
        mScreen.resize(kWidth * kHeight);
        for (size_t i = 0; i < mScreen.size(); ++i) mScreen[i] = static_cast<uint16_t>(0x1000 + i);
        Write(0, mScreen);
    }
    void TearDown() override {
        mpInput.reset();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        KXThreadedInput::ResetStatics();
        KXClock::Reset();
        DrawManagerFixture::TearDown();
    }

    // Writes the cursors into a resource file, attaches it, and readies the cursor as start-up
    // does: attached to the screen, its work surfaces built.
    void Start(const std::vector<CursorSpec>& cursors) {
        {
            KXFile file("cursors.res", KXFile::ModeWrite);
            ResourceFileWriter writer(file);
            writer.SetCompression(KXPictureSixteen::kCompressionNone);
            for (const CursorSpec& c : cursors) {
                KXPicture picture(c.width, c.height, KXPicturePixelRGB565);
                std::copy(c.pixels.begin(), c.pixels.end(), picture.GetPixels16());
                const std::vector<const KXPicture*> frames(c.frames, &picture);
                ASSERT_TRUE(writer.AddCursor(c.id, c.mode, c.hotX, c.hotY, c.frameLength, frames));
            }
            ASSERT_TRUE(writer.Finish());
        }
        mpResources = std::make_unique<KXResourceManager>();
        ASSERT_TRUE(mpResources->AttachResourceFile("cursors.res"));
        mpInput = std::make_unique<KXThreadedInput>();
        KXThreadedInput::AttachToDisplay(0);
        ASSERT_TRUE(mpInput->BuildSurfaces());
    }
    void Show(int32_t id, float x, float y) {
        KXThreadedInput::SetCursor(static_cast<uint16_t>(id), true);
        KXThreadedInput::mpointPosition = KXGeoPoint2D(x, y);
    }
    void Paint(int x, int y, uint16_t value) {
        mScreen[x + y * kWidth] = value;
        Write(0, mScreen);
    }
    // The screen as it was, where `draws` gives the pixels of a width by height box at (x, y).
    template <class Draws>
    std::vector<uint16_t> Expected(int x, int y, int width, int height, Draws draws) {
        std::vector<uint16_t> screen = mScreen;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const int sx = x + i, sy = y + j;
                if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
                uint16_t& pixel = screen[sx + sy * kWidth];
                pixel = draws(i, j, pixel);
            }
        return screen;
    }

    std::unique_ptr<KXResourceManager> mpResources;
    std::unique_ptr<KXThreadedInput> mpInput;
    std::vector<uint16_t> mScreen;
};

const std::vector<uint16_t> kFrame = {0x1111, 0x2222, 0x3333, 0x4444,  //
                                      0x5555, kKey,   kClear, 0x6666,  //
                                      0x7777, 0x8888, 0x9999, 0xAAAA};

TEST_F(KXThreadedInputCursorTest, APlainCursorIsCopiedAtThePositionLessTheHotSpot) {
    Start({{5, 1, 4, 3, kFrame, 1, 1, 1}});
    Show(5, 10, 5);
    EXPECT_EQ(KXThreadedInput::GetHotSpot(), KXGeoVector2D(1, 1));
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    EXPECT_EQ(Read(0), Expected(9, 4, 4, 3, [](int i, int j, uint16_t) { return kFrame[i + 4 * j]; }));
}

TEST_F(KXThreadedInputCursorTest, ACursorHalfOffTheLeftEdgeIsTrimmed) {
    Start({{5, 1, 4, 3, kFrame}});
    Show(5, -2, 0);
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    EXPECT_EQ(Read(0), Expected(-2, 0, 4, 3, [](int i, int j, uint16_t) { return kFrame[i + 4 * j]; }));
    // Wholly off the screen it draws nothing.
    Write(0, mScreen);
    Show(5, -10, -10);
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    EXPECT_EQ(Read(0), mScreen);
}

TEST_F(KXThreadedInputCursorTest, AShadowedCursorTintsItsShadowPixels) {
    Start({{6, 2, 4, 3, kFrame}});
    Show(6, 20, 10);
    Paint(21, 11, 0xFFFF);  // white under the shadow pixel
    KXThreadedInput::muwShadowColor = 0xF800;
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    // Half a red tint over white; transparent pixels leave the screen.
    EXPECT_EQ(Read(0), Expected(20, 10, 4, 3, [](int i, int j, uint16_t under) {
                  const uint16_t pixel = kFrame[i + 4 * j];
                  return pixel == kKey ? uint16_t{0xF3EF} : pixel == kClear ? under : pixel;
              }));

    // At a level of 100 the tint covers.
    Write(0, mScreen);
    KXThreadedInput::muwShadowLevel = 100;
    KXThreadedInput::Refresh(false);
    EXPECT_EQ(Read(0)[21 + 11 * kWidth], 0xF800);
}

TEST_F(KXThreadedInputCursorTest, ThePulseRunsUpAndDownOverTheDrawnFrames) {
    Start({{6, 2, 4, 3, kFrame}});
    Show(6, 20, 10);
    KXThreadedInput::mbPulseMode = true;
    std::vector<uint16_t> drawn;
    for (int i = 0; i < 21; ++i) {
        drawn.push_back(KXThreadedInput::GetPulseValue());
        Write(0, mScreen);
        EXPECT_TRUE(KXThreadedInput::Refresh(false));
        const uint16_t v = drawn.back();
        const uint16_t pulse = static_cast<uint16_t>((v * 31 / 100) << 11 | (v * 60 / 100) << 5 | (v * 19 / 100));
        ASSERT_EQ(Read(0), Expected(20, 10, 4, 3, [&](int x, int y, uint16_t under) {
                      const uint16_t pixel = kFrame[x + 4 * y];
                      return pixel == kKey ? pulse : pixel == kClear ? under : pixel;
                  })) << "value " << v;
    }
    EXPECT_EQ(drawn, (std::vector<uint16_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 90, 80, 70, 60, 50, 40, 30, 20,
                                            10, 0}));
    EXPECT_EQ(KXThreadedInput::GetPulseValue(), 10);
}

TEST_F(KXThreadedInputCursorTest, TheBlurredLensDrawsOnlyWithAKernelAndShowsTheScreenUnderDarkPixels) {
    std::vector<uint16_t> frame(12 * 12, 0xFFFF);
    frame[0] = 0;  // a dark pixel: the lens mask shows the screen there
    Start({{7, 3, 12, 12, frame, 2}});
    Show(7, 30, 20);
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    EXPECT_EQ(Read(0), mScreen);  // no kernel: nothing drawn...
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 0);
    gTicks += 100;
    KXThreadedInput::Refresh(false);
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 1);  // ...but the animation runs

    static const uint16_t kernel[5] = {1, 2, 4, 2, 1};
    KXThreadedInput::mpBlurVector = kernel;
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    const std::vector<uint16_t> screen = Read(0);
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 30 && x < 42 && y >= 20 && y < 32;
            if (!inside || (x == 30 && y == 20)) {
                ASSERT_EQ(screen[x + y * kWidth], mScreen[x + y * kWidth]) << x << "," << y;
            } else {
                changed += screen[x + y * kWidth] != mScreen[x + y * kWidth];
            }
        }
    EXPECT_GT(changed, 100);
}

TEST_F(KXThreadedInputCursorTest, TheSniperLensDefocusesWhenMovedAndRefocusesAtRest) {
    Start({{8, 4, 4, 3, kFrame}});
    Show(8, 20, 10);
    KXThreadedInput::Refresh(false);  // the lens starts at the origin: this is a move
    EXPECT_EQ(KXThreadedInput::GetLensFilter(), 6u);

    KXThreadedInput::mpointPosition = KXGeoPoint2D(24, 10);  // 4 pixels: defocus again
    KXThreadedInput::Refresh(false);
    EXPECT_EQ(KXThreadedInput::GetLensFilter(), 6u);
    std::vector<uint32_t> kernels;
    for (int i = 0; i < 3 * 17; ++i) {
        KXThreadedInput::Refresh(false);
        kernels.push_back(KXThreadedInput::GetLensFilter());
        EXPECT_EQ(KXThreadedInput::IsSniperFocussed(), kernels.back() <= 1);
    }
    // The first rest sets the destination; then one step every third refresh, up to the last
    // kernel, then down to the sharp one.
    const std::vector<uint32_t> steps = {6, 7, 8, 9, 10, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (size_t k = 0; k < steps.size(); ++k)
        for (size_t r = 3 * k; r < 3 * k + 3 && r < kernels.size(); ++r) EXPECT_EQ(kernels[r], steps[k]) << r;
    EXPECT_EQ(kernels.back(), 0u);

    // Exactly 3 pixels keeps focusing.
    KXThreadedInput::mpointPosition = KXGeoPoint2D(27, 7);
    KXThreadedInput::Refresh(false);
    EXPECT_EQ(KXThreadedInput::GetLensFilter(), 0u);

    // The frame goes on top: opaque pixels copied, shadow pixels in the key colour (alpha 0),
    // transparent ones show the lens. In a 4 x 3 box the filters have no inner pixels, and the
    // lens pixel (i, j) is the screen pixel (1 + i / 2, j / 2) of the box, a quarter in.
    Write(0, mScreen);
    KXThreadedInput::Refresh(false);
    EXPECT_EQ(Read(0), Expected(27, 7, 4, 3, [this](int i, int j, uint16_t) {
                  const uint16_t pixel = kFrame[i + 4 * j];
                  return pixel == kClear ? mScreen[(28 + i / 2) + (7 + j / 2) * kWidth] : pixel;
              }));
}

TEST_F(KXThreadedInputCursorTest, TheSniperLensShowsTheCentreOfTheScreenUnderItMagnified) {
    // A 12 x 12 lens, clear but for one opaque and one shadow pixel, over a square whose centre
    // half (from 3 to 8) has another colour than its edges.
    constexpr uint16_t kEdge = 0x2104, kCentre = 0x8410, kOpaque = 0x1234;
    std::vector<uint16_t> frame(12 * 12, kClear);
    frame[0] = kOpaque;
    frame[11 + 11 * 12] = kKey;
    Start({{8, 4, 12, 12, frame}});
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            mScreen[(20 + x) + (10 + y) * kWidth] = x >= 3 && x <= 8 && y >= 3 && y <= 8 ? kCentre : kEdge;
    Write(0, mScreen);
    Show(8, 20, 10);
    EXPECT_TRUE(KXThreadedInput::Refresh(false));

    const std::vector<uint16_t> screen = Read(0);
    // Inside the filters' reach the whole lens shows the centre, edges included.
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x) ASSERT_EQ(screen[(20 + x) + (10 + y) * kWidth], kCentre) << x << "," << y;
    EXPECT_EQ(screen[20 + 10 * kWidth], kOpaque);
    EXPECT_EQ(screen[31 + 21 * kWidth], kKey);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x < 20 || x >= 32 || y < 10 || y >= 22) {
                ASSERT_EQ(screen[x + y * kWidth], mScreen[x + y * kWidth]);
            }
        }
    }
}

TEST_F(KXThreadedInputCursorTest, FramesAdvanceByTimeAndSelectingTheSameCursorKeepsThem) {
    // A frame length of 4: more than 100 ms a frame.
    Start({{9, 1, 4, 3, kFrame, 3, 2, 1, 4}, {10, 1, 4, 3, kFrame, 1, 3, 2}});
    Show(9, 20, 10);
    std::vector<uint16_t> frames;
    for (int step = 0; step < 8; ++step) {
        gTicks += 60;
        KXThreadedInput::CalculateFrame();
        frames.push_back(KXThreadedInput::GetCurrentFrame());
    }
    // 60 and 120 ms: 120 > 100 advances and restarts the count.
    EXPECT_EQ(frames, (std::vector<uint16_t>{0, 1, 1, 2, 2, 0, 0, 1}));

    KXThreadedInput::SetCursor(9, true);
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 1);
    KXThreadedInput::SetCursor(10, false);
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 0);
    EXPECT_EQ(KXThreadedInput::GetHotSpot(), KXGeoVector2D(3, 2));
    gTicks += 1000;
    KXThreadedInput::Refresh(false);  // without self-increment the frame stays
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 0);

    KXThreadedInput::SetCursor(9, false);
    EXPECT_TRUE(KXThreadedInput::SetProgression(100));
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 2);
    KXThreadedInput::SetProgression(60);
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 1);
}

TEST_F(KXThreadedInputCursorTest, WhatDrawsNothing) {
    Start({{5, 1, 4, 3, kFrame, 2}, {12, 0x25, 4, 3, kFrame, 2}});  // 12: mode 5
    // No picture for the cursor shown.
    EXPECT_FALSE(KXThreadedInput::Refresh(true));
    EXPECT_FALSE(KXThreadedInput::Refresh(false));
    EXPECT_EQ(KXThreadedInput::GetSize(), KXGeoVector2D(0, 0));

    Show(5, 20, 10);
    EXPECT_EQ(KXThreadedInput::GetWidth(), 4);
    EXPECT_EQ(KXThreadedInput::GetHeight(), 3);
    gTicks += 100;
    EXPECT_TRUE(KXThreadedInput::Refresh(true));  // a check only
    EXPECT_EQ(Read(0), mScreen);
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 0);

    // The mouse disabled: nothing drawn, the animation holds.
    KXThreadedInput::mbMouseEnabled = false;
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    EXPECT_EQ(Read(0), mScreen);
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 0);

    // A mode outside 1 to 4 draws nothing but animates.
    KXThreadedInput::mbMouseEnabled = true;
    Show(12, 20, 10);
    gTicks += 100;
    EXPECT_TRUE(KXThreadedInput::Refresh(false));
    EXPECT_EQ(Read(0), mScreen);
    EXPECT_EQ(KXThreadedInput::GetCurrentFrame(), 1);
}

TEST_F(KXThreadedInputCursorTest, TheMenuSaveUnderRestoresTheScreenExactly) {
    // Cursor n draws in mode n: plain, shadowed, blurred and lens alike are drawn with their shadow.
    Start({{1, 1, 4, 3, kFrame}, {2, 2, 4, 3, kFrame}, {3, 3, 4, 3, kFrame}, {4, 4, 4, 3, kFrame}});
    Paint(41, 31, 0xFFFF);  // white under the shadow pixel
    for (const int32_t id : {1, 2, 3, 4}) {
        SCOPED_TRACE(id);
        Show(id, 40, 30);
        EXPECT_TRUE(mpInput->PushMouseBackground());
        // The shadow at half strength over white; transparent pixels leave the screen.
        EXPECT_EQ(Read(0), Expected(40, 30, 4, 3, [](int i, int j, uint16_t under) {
                      const uint16_t pixel = kFrame[i + 4 * j];
                      return pixel == kKey ? uint16_t{0x7BFF} : pixel == kClear ? under : pixel;
                  }));
        EXPECT_TRUE(mpInput->PopMouseBackground(false));
        EXPECT_EQ(Read(0), mScreen);
    }

    // Popping again restores again; after ClearBackgroundStack nothing is restored.
    const std::vector<uint16_t> black(kWidth * kHeight, 0);
    Write(0, black);
    mpInput->PopMouseBackground(true);
    EXPECT_EQ(Read(0)[40 + 30 * kWidth], mScreen[40 + 30 * kWidth]);
    EXPECT_EQ(Read(0)[39 + 30 * kWidth], 0);
    Write(0, black);
    mpInput->ClearBackgroundStack();
    mpInput->PopMouseBackground(false);
    EXPECT_EQ(Read(0), black);

    // Entirely off the screen: nothing drawn, nothing restored.
    Write(0, mScreen);
    Show(4, 100, 100);
    EXPECT_TRUE(mpInput->PushMouseBackground());
    EXPECT_EQ(Read(0), mScreen);
    Write(0, black);
    mpInput->PopMouseBackground(false);
    EXPECT_EQ(Read(0), black);
}

TEST_F(KXThreadedInputCursorTest, APictureLargerThanTheWorkSurfacesStaysInsideThem) {
    const uint16_t side = 60;
    std::vector<uint16_t> big(side * side, 0x4321);
    big[59 + 59 * side] = kKey;
    Start({{11, 2, side, side, big}, {13, 3, side, side, big}, {14, 4, side, side, big}});
    KXThreadedInput::mpBlurVector = KXThreadedInput::gpFilters[6];
    for (int32_t id : {11, 13, 14}) {
        Show(id, 2, 1);
        EXPECT_TRUE(KXThreadedInput::Refresh(false)) << id;
    }
    // The save-under covers, and restores, the part the work surfaces hold.
    Write(0, mScreen);
    Show(11, 2, 1);
    EXPECT_TRUE(mpInput->PushMouseBackground());
    // Placed at x = 2: screen column 56 shows the picture's column 54, the last one kept.
    EXPECT_EQ(Read(0)[56 + 5 * kWidth], 0x4321);
    EXPECT_EQ(Read(0)[57 + 5 * kWidth], mScreen[57 + 5 * kWidth]);
    mpInput->PopMouseBackground(false);
    EXPECT_EQ(Read(0), mScreen);
}

TEST_F(KXThreadedInputCursorTest, TheWorkSurfacesAreBuiltOnceAndNotWhileTheThreadRuns) {
    Start({});
    const uint32_t before = mpManager->CreateSurface(1, 1, 0, false);
    ASSERT_TRUE(mpInput->BuildSurfaces());  // replaces the first five
    const uint32_t after = mpManager->CreateSurface(1, 1, 0, false);
    EXPECT_EQ(after, before + 6);
    ASSERT_TRUE(mpInput->Run());
    EXPECT_FALSE(mpInput->BuildSurfaces());
    mpInput->Destroy();
    // The destructor deletes them through the draw manager.
    mpInput.reset();
    EXPECT_EQ(mpManager->GetWidth(after - 1), 0);
}

}  // namespace
