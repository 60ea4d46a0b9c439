#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zozorev/core/KXClock.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/ui/KXUIKeyboard.h"

namespace {

uint32_t gNow = 0;

class KXUIKeyboardTest : public testing::Test {
protected:
    static constexpr uint16_t kA = 97;

    void SetUp() override {
        gNow = 10000;
        KXClock::SetSource([] { return gNow; });
    }
    void TearDown() override { KXClock::Reset(); }

    // Sets the key's byte, moves the clock on and refreshes; the key's state after it.
    uint32_t Refresh(bool bDown, uint32_t elapsed = 40, uint16_t key = kA) {
        gNow += elapsed;
        mState[key] = bDown ? 1 : 0;
        mKeyboard.Refresh(mState);
        return mKeyboard.GetStateOfKey(key);
    }

    KXInputKeyboardState mState;
    KXUIKeyboard mKeyboard{500};
};

TEST_F(KXUIKeyboardTest, PressReleaseAndDoublePressStates) {
    EXPECT_FALSE(mKeyboard.Refresh(mState));  // priming
    // Down, up, down, up within 500 ms, then a pause and another press and release.
    const std::vector<bool> downs = {true, true, false, false, true, false, false, true, false, false};
    const std::vector<uint32_t> elapsed = {40, 40, 40, 40, 40, 40, 40, 40, 40, 900};
    std::string states;
    for (size_t i = 0; i < downs.size(); ++i) states += std::to_string(Refresh(downs[i], elapsed[i]));
    EXPECT_EQ(states, "1120130130");
    // A release long after the last one opens a new window and reads 2.
    EXPECT_EQ(Refresh(true), 1u);
    EXPECT_EQ(Refresh(false, 600), 2u);
}

TEST_F(KXUIKeyboardTest, AKeyHeldWhilePrimingIsNoPress) {
    mState[kA] = 1;
    EXPECT_FALSE(mKeyboard.Refresh(mState));
    EXPECT_EQ(Refresh(true), 0u);
    EXPECT_EQ(Refresh(false), 0u);  // released without a press
    EXPECT_EQ(Refresh(true), 1u);
    EXPECT_TRUE(mKeyboard.HasChanged());
    EXPECT_TRUE(mKeyboard.HasKeyChanged(kA));
    EXPECT_EQ(Refresh(true), 1u);
    EXPECT_FALSE(mKeyboard.HasChanged());
}

TEST_F(KXUIKeyboardTest, ResetForgetsTheReleaseTime) {
    mKeyboard.Refresh(mState);
    Refresh(true);
    EXPECT_EQ(Refresh(false), 2u);
    Refresh(true);
    mKeyboard.Reset();
    EXPECT_TRUE(mKeyboard.HasChanged());
    EXPECT_EQ(mKeyboard.GetStateOfKey(kA), 1u);  // states stay
    EXPECT_EQ(Refresh(false), 2u);              // not 3: no double press spans the reset
}

TEST_F(KXUIKeyboardTest, ReleaseTimesStartAtZero) {
    gNow = 100;
    mKeyboard.Refresh(mState);
    Refresh(true);
    EXPECT_EQ(Refresh(false), 3u);
}

TEST_F(KXUIKeyboardTest, AutoRepeatPhases) {
    mKeyboard.Refresh(mState);
    std::string phases, typed;
    // Pressed, then held in 40 ms steps for a second.
    for (int i = 0; i < 26; ++i) {
        Refresh(true);
        phases += std::to_string(mKeyboard.mulRepeat[kA]);
        typed += mKeyboard.IsKeyTyped(kA) ? 'x' : '.';
    }
    // Phase 2 first more than 400 ms after the press (the 12th step, 440 ms), then every
    // second step once more than 50 ms have passed since the last tick.
    EXPECT_EQ(phases, "01111111111232323232323232");
    EXPECT_EQ(typed, "x..........x.x.x.x.x.x.x.x");
    // The phase falls back to 0 in the first refresh after the release.
    Refresh(false);
    EXPECT_EQ(mKeyboard.mucKeys[kA], 0);
    Refresh(false);
    EXPECT_EQ(mKeyboard.mulRepeat[kA], 0u);
}

TEST_F(KXUIKeyboardTest, KeysBeyondTheTableReadUp) {
    EXPECT_EQ(mKeyboard.GetStateOfKey(60000), 0u);
    EXPECT_FALSE(mKeyboard.HasKeyChanged(KXUIKeyboard::kKeyCount));
    EXPECT_FALSE(mKeyboard.IsKeyTyped(KXUIKeyboard::kKeyCount));
}

}  // namespace
