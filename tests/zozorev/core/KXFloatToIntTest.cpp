/*
 * Checks that KXFloatToInt drops the fraction and clamps values outside the target type to its
 * nearest limit, with NaN giving the lowest value.
 */
#include "zozorev/core/KXFloatToInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(KXFloatToInt, TruncatesTowardZeroAndSaturates) {
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    const float Nan = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    struct Case { float value; int32_t expected; };
    // 2147483520 is the largest float below 2^31, so it must pass unchanged, while the next float,
    // 2147483648, is clamped.
    const Case cases[] = {
        {2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {-0.5f, 0},
        {2147483520.0f, 2147483520}, {2147483648.0f, Max}, {1e20f, Max}, {Inf, Max},
        {-2147483648.0f, Min}, {-1e20f, Min}, {-Inf, Min}, {Nan, Min},
    };
    for (const Case& c : cases) EXPECT_EQ(KXFloatToInt<int32_t>(c.value), c.expected) << c.value;
}

TEST(KXFloatToInt, OtherWidths) {
    EXPECT_EQ(KXFloatToInt<uint16_t>(70000.0f), 65535);
    EXPECT_EQ(KXFloatToInt<uint16_t>(-5.0f), 0);
    EXPECT_EQ(KXFloatToInt<uint16_t>(std::nan("")), 0);
    EXPECT_EQ(KXFloatToInt<int16_t>(-40000.0), -32768);
    EXPECT_EQ(KXFloatToInt<int64_t>(9.3e18), std::numeric_limits<int64_t>::max());
    // A double holds 4294967295 exactly, so the limit and the first value beyond it are both
    // tested.
    EXPECT_EQ(KXFloatToInt<uint32_t>(4294967295.0), 4294967295u);
    EXPECT_EQ(KXFloatToInt<uint32_t>(4294967296.0), 4294967295u);
    static_assert(KXFloatToInt<int32_t>(-7.5f) == -7);
}

}  // namespace
