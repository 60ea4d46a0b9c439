// The engine clock's sleep: SDL's wait, or an installed source's advance.
#include "zozorev/core/KXClock.h"

#include <gtest/gtest.h>

#include "tests/support/ScriptedInput.h"

namespace {

uint32_t gFixed = 500;

TEST(KXClock, ASleepAdvancesAnInstalledSourceOrDoesNothingWithoutAnAdvance) {
    {
        zrtest::DrivenClock clock(1000);
        EXPECT_EQ(KXClock::GetTicks(), 1000u);
        KXClock::Sleep(20);
        EXPECT_EQ(KXClock::GetTicks(), 1020u);
        clock.Advance(5);
        EXPECT_EQ(KXClock::GetTicks(), 1025u);
    }
    KXClock::SetSource([] { return gFixed; });
    KXClock::Sleep(20);
    EXPECT_EQ(KXClock::GetTicks(), 500u);
    // A source taken away takes its advance with it: SDL's clock and wait again.
    KXClock::SetSource(nullptr, [](uint32_t) { gFixed = 0; });
    KXClock::Sleep(1);
    EXPECT_EQ(gFixed, 500u);
    KXClock::Reset();
}

}  // namespace
