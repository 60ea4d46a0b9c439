/*
 * Runs a live KXDrawManager through its screen, handle and viewport calls, then checks the integer
 * box and vector types by themselves. Most tests open a 64 x 48 screen, make surfaces through the
 * fixture and compare raw 16-bit pixels or returned values. Handles 0 and 1 both name the screen,
 * so the first surface made gets 2, and several expected numbers depend on that count. Fatal paths
 * run in a child process, which leaves the parent's manager usable afterwards.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/FatalReport.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDisBox2D.h"
#include "zozorev/render/KXDisVector2D.h"

namespace {

class KXDrawManagerTest : public DrawManagerFixture {};

// Prints the format string without filling in its arguments, so the fatal tests match the literal
// text of the message on the child's standard error.
void PrintFormat(const char*, int32_t, const char* format) { std::fputs(format, stderr); }

TEST_F(KXDrawManagerTest, ScreenFormatChoosesPixelModeFlagsAndKeys) {
    struct Case {
        uint16_t forced;
        uint16_t mode;
        uint32_t globalFlag;
        uint16_t key;
        uint16_t white;
        uint16_t green;
    };
    // The first case forces nothing and gets 16 bits, with six bits of green. The second forces 15
    // bits, with five bits for each channel.
    for (const Case& c :
         {Case{0, 16, 0x20000, 0x07C0, 0xFFFF, 0x07E0}, Case{15, 15, 0x10000, 0x03E0, 0x7FFF, 0x03E0}}) {
        SCOPED_TRACE(c.mode);
        mpManager = std::make_unique<KXDrawManager>(false);
        // A new manager reports 16 before a screen exists, in both cases. The forced mode is given
        // before OpenScreen and shows in GetPixelMode after it.
        EXPECT_EQ(mpManager->GetPixelMode(), 16);
        EXPECT_EQ(KXDrawManager::mpDrawManager, mpManager.get());
        if (c.forced != 0) mpManager->SetForcedPixelMode(c.forced);
        ASSERT_TRUE(mpManager->OpenScreen(64, 48, 0));
        EXPECT_EQ(mpManager->GetPixelMode(), c.mode);
        EXPECT_EQ(mpManager->GetGlobalFlag(), c.globalFlag);
        // In 16-bit mode the key 0x07C0 is one green step below pure green 0x07E0, but in 15-bit
        // mode the key and pure green are the same value, 0x03E0.
        EXPECT_EQ(mpManager->GetColorKeyingForSurface(0), c.key);
        EXPECT_EQ(mpManager->GetColorKeyingForSurface(1), c.key);
        EXPECT_EQ(mpManager->GetColorKeyingForSurface(Surface(4, 4)), c.key);
        EXPECT_EQ(mpManager->CreateColor(255, 255, 255), c.white);
        EXPECT_EQ(mpManager->CreateColor(0, 255, 0), c.green);
        // Low bits are dropped, not rounded: 7 >> 3 is 0 for red and blue, and 3 gives 0 whether
        // green loses two bits or three.
        EXPECT_EQ(mpManager->CreateColor(7, 3, 7), 0);

        // Handle 1 is the screen's second name.
        EXPECT_EQ(mpManager->GetWidth(1), 64);
        EXPECT_EQ(mpManager->GetHeight(1), 48);
        EXPECT_EQ(mpManager->GetSurface(1), mpManager->GetSurface(0));
        EXPECT_EQ(mpManager->GetSurface(0)->format->Gmask, c.mode == 15 ? 0x03E0u : 0x07E0u);
        mpManager.reset();
        // The static pointer follows the manager's lifetime, so each pass must destroy its manager
        // before the next one is made.
        EXPECT_EQ(KXDrawManager::mpDrawManager, nullptr);
    }
}

TEST_F(KXDrawManagerTest, ForcedModeIsConvertedWhenShown) {
    // With 15 bits forced, handle 0 is a separate surface from SDL's video surface. Red tells the
    // formats apart, 0x7C00 becoming 0xF800, while blue is 0x001F in both.
    Open(15);
    const KXGeoBoundingBox2D left(0, 0, 32, 48);
    ASSERT_TRUE(mpManager->Fill(0, nullptr, 0x001F, 0));                        // blue
    ASSERT_TRUE(mpManager->Fill(0, &left, 0x7C00, KXDrawManager::kUpdateNow));  // red, shown at once
    SDL_Surface* video = SDL_GetVideoSurface();
    ASSERT_NE(video, mpManager->GetSurface(0));
    // The indices used below are columns of row 0, so the pitch does not matter. Column 0 lies in
    // the red half and column 40 outside it.
    const uint16_t* pixels = static_cast<const uint16_t*>(video->pixels);
    EXPECT_EQ(pixels[0], 0xF800);
    EXPECT_NE(pixels[40], 0x001F);  // not shown before the flip
    ASSERT_TRUE(mpManager->Flip());
    EXPECT_EQ(pixels[40], 0x001F);

    // A copy onto the screen with the update flag shows its rectangle at once.
    const uint32_t green = Surface(2, 2, std::vector<uint16_t>(4, 0x03E0));
    // The right edge is exclusive: columns 40 and 41 turn green and 42 stays blue. Full green
    // widens from 31 to 63, giving 0x07E0, where a bare shift would give 0x07C0.
    KXGeoBoundingBox2D at(40, 0, 42, 2);
    ASSERT_TRUE(mpManager->Blit(green, nullptr, 1, &at, KXDrawManager::kUpdateNow));
    EXPECT_EQ(pixels[41], 0x07E0);
    EXPECT_EQ(pixels[42], 0x001F);
}

TEST_F(KXDrawManagerTest, HandlesCountOnAndAreNeverGivenTwice) {
    Open();
    EXPECT_EQ(Surface(4, 4), 2u);
    EXPECT_EQ(Surface(4, 4), 3u);
    ASSERT_TRUE(mpManager->DeleteSurface(3));
    EXPECT_EQ(Surface(4, 4), 4u);

    // A failed creation takes no handle.
    EXPECT_EQ(mpManager->CreateSurface(65535, 65535, 0, false), KXDrawManager::kInvalidHandle);
    // An entry made directly is stepped over and never replaced.
    EXPECT_TRUE(mpManager->InternalCreateSurface(5, 2, 2, 0));
    // A handle in use is refused, the screen's included. The width of 2 read below shows that the
    // first surface 5 is still in place.
    EXPECT_FALSE(mpManager->InternalCreateSurface(5, 8, 8, 0));
    EXPECT_FALSE(mpManager->InternalCreateSurface(0, 8, 8, 0));
    EXPECT_EQ(mpManager->GetWidth(5), 2);
    // The last argument puts this surface in the list GetFlaggedHandles returns, which holds only
    // handle 6 at the end of the test.
    EXPECT_EQ(mpManager->CreateSurface(4, 4, 0, true), 6u);

    // Opening or switching the screen again keeps the count and the surfaces.
    ASSERT_TRUE(mpManager->OpenScreen(64, 48, 0));
    EXPECT_EQ(Surface(4, 4), 7u);
    // A depth of 32 is turned down with a false return, not a fatal error, and the 16-bit switch
    // after it still works.
    EXPECT_FALSE(mpManager->SwitchScreen(64, 48, 32));
    ASSERT_TRUE(mpManager->SwitchScreen(80, 60, 16));
    EXPECT_EQ(mpManager->GetWidth(0), 80);
    EXPECT_EQ(mpManager->GetHeight(1), 60);
    EXPECT_EQ(mpManager->GetWidth(7), 4);
    EXPECT_EQ(Surface(4, 4), 8u);
    EXPECT_EQ(mpManager->GetFlaggedHandles(), std::vector<uint32_t>{6});
}

TEST_F(KXDrawManagerTest, EveryNewModeStartsBlack) {
    for (const uint16_t mode : {16, 15}) {
        SCOPED_TRACE(mode);
        Open(mode);
        const std::vector<uint16_t> black(64 * 48, 0);
        EXPECT_EQ(Read(0), black);
        // A switch, even back to a size seen before, never shows what the last mode held.
        for (const uint16_t width : {80, 64}) {
            // The non-zero fill makes leftovers visible: if a switch handed back old pixels,
            // 0x1234 would show up in the read.
            ASSERT_TRUE(mpManager->Fill(0, nullptr, 0x1234, 0));
            ASSERT_TRUE(mpManager->SwitchScreen(width, 48, 16));
            EXPECT_EQ(Read(0), std::vector<uint16_t>(width * 48u, 0)) << width;
        }
        mpManager.reset();
    }
}

TEST_F(KXDrawManagerTest, DeletingSurfaces) {
    Open();
    const uint32_t handle = Surface(4, 4);
    EXPECT_TRUE(mpManager->DeleteSurface(handle));
    // A second delete is a plain failure, and queries on the missing handle answer 0 or null.
    EXPECT_FALSE(mpManager->DeleteSurface(handle));
    EXPECT_EQ(mpManager->GetWidth(handle), 0);
    EXPECT_EQ(mpManager->GetSurface(handle), nullptr);

    // In a window, handle 1 is only an entry: the screen stays reachable through it.
    EXPECT_TRUE(mpManager->DeleteSurface(1));
    EXPECT_EQ(mpManager->GetWidth(1), 64);
    // The key belongs to the entry and goes with it, so it reads 0, while size and drawing still
    // reach the screen.
    EXPECT_EQ(mpManager->GetColorKeyingForSurface(1), 0);
    EXPECT_TRUE(mpManager->Fill(1, nullptr, 0x1234, 0));
    EXPECT_EQ(Read(0)[0], 0x1234);
}

TEST_F(KXDrawManagerTest, DeletingTheScreenIsFatal) {
    Open();
    // The callback is set inside the statement, so it changes the child process only.
    EXPECT_EXIT(
        {
            SetTerminationCallback(PrintFormat);
            mpManager->DeleteSurface(0);
        },
        testing::ExitedWithCode(255), "You tried to delete the main surface and this is WRONG !");
    // Asking for handle 1 yields a viewport that carries handle 0, so deleting through the
    // viewport meets the same fatal check.
    KXDrawViewport screen;
    ASSERT_TRUE(mpManager->GetSurfaceViewport(1, screen, 0));
    EXPECT_EQ(screen.mulHandle, 0u);
    mpManager->ReleaseSurfaceViewport(screen);
    EXPECT_EXIT(
        {
            SetTerminationCallback(PrintFormat);
            mpManager->DeleteSurface(screen);
        },
        testing::ExitedWithCode(255), "delete the main surface");

    mpManager.reset();
    // With the fourth argument true, handle 1 is guarded like handle 0, and deleting it ends the
    // program.
    Open(16, 64, 48, true);
    EXPECT_EXIT(
        {
            SetTerminationCallback(PrintFormat);
            mpManager->DeleteSurface(1);
        },
        testing::ExitedWithCode(255), "delete the main surface");
}

TEST_F(KXDrawManagerTest, AVideoModeSDLCannotSetIsFatal) {
    mpManager = std::make_unique<KXDrawManager>(false);
    // Removing the old log first ensures that the text read back below was written by the child,
    // whose memory is gone once it exits.
    std::remove(zrtest::DebugLogName());
    EXPECT_EXIT(
        {
            KXErrorTesting::ReopenLogs();
            SetTerminationCallback(PrintFormat);
            mpManager->OpenScreen(65535, 65535, 0);
        },
        testing::ExitedWithCode(255), "Unable to set the video mode");
    // The report carries the mode asked for and SDL's own reason.
    EXPECT_THAT(zrtest::ReadDebugLog(),
                testing::ContainsRegex("\nUnable to set the video mode 65535x65535/16: [^\n]+\n"));
}

TEST_F(KXDrawManagerTest, ColorKeys) {
    Open();
    const uint32_t handle = Surface(4, 4);
    EXPECT_FALSE(mpManager->SetColorKeyingForSurface(0, 0x1234));
    EXPECT_FALSE(mpManager->SetColorKeyingForSurface(1, 0x1234));
    EXPECT_FALSE(mpManager->SetColorKeyingForSurface(99, 0x1234));
    EXPECT_EQ(mpManager->GetColorKeyingForSurface(99), 0);
    // A new surface already reports the default key, but SDL's own flag is set only once a key is
    // given explicitly.
    EXPECT_EQ(mpManager->GetSurface(handle)->flags & SDL_SRCCOLORKEY, 0u);  // recorded only
    ASSERT_TRUE(mpManager->SetColorKeyingForSurface(handle, 0x1234));
    EXPECT_EQ(mpManager->GetColorKeyingForSurface(handle), 0x1234);
    EXPECT_NE(mpManager->GetSurface(handle)->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(mpManager->GetColorKeyingForSurface(0), 0x07C0);
}

TEST_F(KXDrawManagerTest, ViewportsGiveThePixels) {
    Open();
    const uint32_t handle = Numbered(5, 3);
    ASSERT_TRUE(mpManager->SetColorKeyingForSurface(handle, 0x4321));
    KXDrawViewport view;
    ASSERT_TRUE(mpManager->GetSurfaceViewport(handle, view, 0));
    EXPECT_EQ(view.mulHandle, handle);
    EXPECT_EQ(view.muWidth, 5);
    EXPECT_EQ(view.muHeight, 3);
    // The pitch counts bytes: five 16-bit pixels need 10, and SDL may pad the row.
    EXPECT_GE(view.mulPitch, 10u);
    EXPECT_EQ(view.muPixelMode, 16);
    EXPECT_EQ(view.muColorKey, 0x4321);
    EXPECT_EQ(view.mulLocked, 1u);
    EXPECT_EQ(view.GetPixel(4, 2), 15);
    // Coordinates are truncated to column 3, row 1, which holds 1 * 5 + 3 + 1 = 9.
    EXPECT_EQ(*view[KXGeoPoint2D(3.9f, 1.2f)], 9);

    // Columns 1 and 2 of rows 1 and 2 are cleared, which removes 7, 8, 12 and 13. The bottom of 9
    // is cut to the surface's 3 rows.
    const KXGeoBoundingBox2D box(1.5f, 1.0f, 3.0f, 9.0f);  // reaches past the bottom
    EXPECT_TRUE(view.Clear(&box));
    ASSERT_TRUE(mpManager->ReleaseSurfaceViewport(view));
    EXPECT_EQ(view.mulLocked, 0u);
    EXPECT_EQ(Read(handle), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 0, 0, 9, 10, 11, 0, 0, 14, 15}));

    ASSERT_TRUE(mpManager->GetSurfaceViewport(handle, view, 0));
    EXPECT_TRUE(view.Clear(nullptr));
    mpManager->ReleaseSurfaceViewport(view);
    EXPECT_EQ(Read(handle), std::vector<uint16_t>(15, 0));

    EXPECT_FALSE(mpManager->GetSurfaceViewport(99, view, 0));
    EXPECT_FALSE(mpManager->ReleaseSurfaceViewport(99));
}

TEST_F(KXDrawManagerTest, SizesFlagsAndScreenQueries) {
    Open();
    // The starting value of -1 shows that an unknown handle leaves the output untouched.
    KXGeoVector2D size(-1, -1);
    mpManager->GetSize(99, size);
    EXPECT_EQ(size, KXGeoVector2D(-1, -1));
    mpManager->GetSize(Surface(7, 9), size);
    EXPECT_EQ(size, KXGeoVector2D(7, 9));

    // A 16-bit screen already holds 0x20000, and setting that value again returns false.
    EXPECT_FALSE(mpManager->SetGlobalFlag(0x20000));
    EXPECT_TRUE(mpManager->SetGlobalFlag(0x20008));
    EXPECT_EQ(mpManager->GetGlobalFlag(), 0x20008u);

    // Touching counts as on screen: this box meets the screen only at its corner (0, 0). Starting
    // at 64.5, past the right edge of 64, does not.
    EXPECT_TRUE(mpManager->IsOnScreen(KXGeoBoundingBox2D(-10, -10, 0, 0)));
    EXPECT_TRUE(mpManager->IsOnScreen(KXGeoBoundingBox2D(60, 40, 100, 100)));
    EXPECT_FALSE(mpManager->IsOnScreen(KXGeoBoundingBox2D(64.5f, 0, 100, 10)));
    EXPECT_TRUE(mpManager->SetTitle("Orrin Vale"));
    EXPECT_TRUE(mpManager->DisplayConsole(true));
    EXPECT_TRUE(mpManager->Flip());  // no console surface yet: nothing to show
}

TEST_F(KXDrawManagerTest, CloseScreenWritesOneLinePerEntry) {
    Open();
    Surface(2, 2);
    Surface(2, 2);
    Surface(2, 2);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(mpManager->CloseScreen());
    EXPECT_TRUE(mpManager->Restore());
    std::string expected;
    // Five lines stand for the two screen entries and the three surfaces made above.
    for (int i = 0; i < 5; ++i) expected += "KXDrawManager::CloseScreen NOT IMPLEMENTED\n";
    expected += "KXDrawManager::Restore NOT IMPLEMENTED\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(mpManager->GetWidth(4), 2);
}

TEST(KXDisBox2DTest, ConstructionGrowthAndClipping) {
    // Near edges are truncated, and far edges are truncated and then raised by one, even when
    // whole: 10.9 gives 11 and 20.0 gives 21.
    const KXDisBox2D fromFloats(KXGeoBoundingBox2D(1.7f, 2.2f, 10.9f, 20.0f));
    EXPECT_EQ(fromFloats.left, 1);
    EXPECT_EQ(fromFloats.right, 11);
    EXPECT_EQ(fromFloats.top, 2);
    EXPECT_EQ(fromFloats.bottom, 21);

    KXDisBox2D grown;
    // An empty box takes on exactly the one pixel, with exclusive far edges: 5 to 6 across and 7
    // to 8 down.
    grown.Expand(KXDisPoint2D{5, 7});
    EXPECT_EQ((std::vector<int32_t>{grown.left, grown.right, grown.top, grown.bottom}),
              (std::vector<int32_t>{5, 6, 7, 8}));
    // Only the left and bottom edges move, since column 2 is left of the box and row 9 is below
    // it.
    grown.Expand(2, 9);
    EXPECT_EQ((std::vector<int32_t>{grown.left, grown.right, grown.top, grown.bottom}),
              (std::vector<int32_t>{2, 6, 7, 10}));

    const KXDisBox2D a(0, 0, 10, 10), b(20, 5, 30, 8);
    KXDisBox2D both;
    a.Expand(both, b);
    EXPECT_EQ((std::vector<int32_t>{both.left, both.right, both.top, both.bottom}),
              (std::vector<int32_t>{0, 30, 0, 10}));
    KXDisBox2D none;
    a.Clip(none, b);
    // Clipping boxes that do not meet leaves the edges crossed, left 20 and right 10, and IsEmpty
    // accepts that form.
    EXPECT_LT(none.right, none.left);
    EXPECT_TRUE(none.IsEmpty());
    KXDisBox2D some = a;
    some.Clip(KXDisBox2D(5, -5, 15, 3));
    EXPECT_EQ((std::vector<int32_t>{some.left, some.right, some.top, some.bottom}),
              (std::vector<int32_t>{5, 10, 0, 3}));

    // Truncation goes toward zero, so -1.7 becomes -1, where rounding down would give -2.
    const KXDisVector2D truncated(KXGeoVector2D(-1.7f, 2.9f));
    EXPECT_EQ(truncated.x, -1);
    EXPECT_EQ(truncated.y, 2);
}

}  // namespace
