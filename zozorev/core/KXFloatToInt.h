// The one conversion from a floating-point value to an integer: truncates toward zero like a
// cast, but saturates at the integer's limits, and NaN gives the smallest integer.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

template <typename Int = int, typename Float>
constexpr Int KXFloatToInt(Float value) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    using Limits = std::numeric_limits<Int>;
    if (!(value == value)) return Limits::min();
    // Both limits are exact powers of two (minus one for the maximum), so comparing against the
    // power of two itself is exact in any floating-point type.
    constexpr long double maxPlusOne = static_cast<long double>(Limits::max() / 2 + 1) * 2;
    if (static_cast<long double>(value) >= maxPlusOne) return Limits::max();
    if (static_cast<long double>(value) <= static_cast<long double>(Limits::min()) - 1) return Limits::min();
    return static_cast<Int>(value);
}

// The low 16 bits of the value's saturated 32-bit integer.
constexpr uint16_t KXFloatToWhole16(float value) { return static_cast<uint16_t>(KXFloatToInt<int32_t>(value)); }
