#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zozorev/ui/UIFixture.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIMouse.h"

namespace {

using uitest::UIFixture;

class KXUIMouseTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        mMouseUI.Create(KXGeoPoint2D(0, 0), KXGeoVector2D(0, 0));
        mMouseUI.AttachToDisplay(0);
    }

    // Runs one loop per letter: L left down, R right down, M middle down, '.' all up. The flags
    // of each loop, in hex, comma-separated.
    std::string Script(const std::string& script) {
        std::string flags;
        for (const char c : script) {
            KXInputMouseState state;
            state.left = c == 'L';
            state.right = c == 'R';
            state.middle = c == 'M';
            mMouseUI.InputLoop(state);
            char text[8];
            std::snprintf(text, sizeof text, "%x", mMouseUI.muwButtonState);
            flags += (flags.empty() ? "" : ",") + std::string(text);
        }
        return flags;
    }

    KXUIMouse mMouseUI;
};

TEST_F(KXUIMouseTest, ButtonFlagsOverLoops) {
    struct Case {
        const char* script;
        const char* flags;
    };
    const Case cases[] = {
        // Held, released (click), released again within the window (double), a third time (click).
        {"LL.L.L.", "40,40,1,40,8,40,1"},
        // Right double clicks leave the window open: every further release is another one.
        {"R.R.R.", "80,2,80,10,80,10"},
        // Middle pressed only in the loop it went down; its release is a click.
        {"MMM.", "100,0,0,4"},
        // A second release after the 15-loop window is a click again.
        {"L..............L.", "40,1,0,0,0,0,0,0,0,0,0,0,0,0,0,40,1"},
        // 1 to 14 loops after the click it is still a double click.
        {"L.............L.", "40,1,0,0,0,0,0,0,0,0,0,0,0,0,40,8"},
    };
    for (const Case& c : cases) {
        mMouseUI.Reset();
        EXPECT_EQ(Script(c.script), c.flags) << c.script;
    }
}

TEST_F(KXUIMouseTest, ResetClosesTheDoubleClickWindows) {
    Script("L.");
    EXPECT_NE(mMouseUI.GetLeftCount(), 0);
    mMouseUI.Reset();
    EXPECT_EQ(mMouseUI.GetLeftCount(), 0);
    EXPECT_EQ(mMouseUI.muwButtonState, 0);
    EXPECT_EQ(Script("."), "0");  // the button counts as up before the reset
}

TEST_F(KXUIMouseTest, PositionIsReadAndClampedToTheScreen) {
    const struct {
        int32_t x, y;
        float cx, cy;
    } cases[] = {{50, 60, 50, 60}, {160, 120, 159, 119}, {-5, -1, 0, 0}, {500, 3, 159, 3}};
    for (const auto& c : cases) {
        mSource.x = c.x;
        mSource.y = c.y;
        mMouseUI.InputLoop(KXInputMouseState());
        EXPECT_EQ(mMouseUI.mpointPosition, KXGeoPoint2D(c.cx, c.cy)) << c.x << "," << c.y;
    }
}

TEST_F(KXUIMouseTest, DrawsAndAnimatesItsCursor) {
    const uint32_t first = mpManager->CreateSurface(4, 4, 0, false);
    const uint32_t second = mpManager->CreateSurface(4, 4, 0, false);
    mpManager->Fill(first, nullptr, 0x1234, 0);
    mpManager->Fill(second, nullptr, 0x4321, 0);
    KXList<uint32_t> frames, durations;
    frames.InsertLast(first);
    frames.InsertLast(second);
    durations.InsertLast(2);
    durations.InsertLast(1);
    EXPECT_FALSE(mMouseUI.Refresh());  // no cursor yet
    ASSERT_TRUE(mMouseUI.AddNormalCursor(frames, durations));
    mMouseUI.mpointPosition = KXGeoPoint2D(10, 10);
    mMouseUI.mvectorHotSpot = KXGeoVector2D(2, 2);
    std::string sequence;
    for (int i = 0; i < 4; ++i) {
        sequence += std::to_string(mMouseUI.GetCurrentFrame());
        ASSERT_TRUE(mMouseUI.Refresh());
    }
    EXPECT_EQ(sequence, "0010");
    EXPECT_EQ(Pixel(8, 8), 0x1234);  // the last frame drawn was the first one, at position - hot spot
    EXPECT_EQ(Pixel(7, 8), 0);
}

}  // namespace
