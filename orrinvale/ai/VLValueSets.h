// The small value tests the brains' tables are written with: a substate, command or animation
// among a few listed ones, or within a span of them.
#pragma once

#include <cstdint>
#include <initializer_list>

inline bool IsAnyOf(uint32_t value, std::initializer_list<uint32_t> values) {
    for (const uint32_t candidate : values) {
        if (candidate == value) return true;
    }
    return false;
}

inline bool InRange(uint32_t value, uint32_t first, uint32_t last) { return value >= first && value <= last; }
