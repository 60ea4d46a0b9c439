#pragma once

#include <cstdint>

// The argument of KXDrawManager::SetState: sets or clears one bit of the global flag word.
enum class KXDrawState : uint32_t {
    UpdateOn = 0,   // sets 0x8
    UpdateOff = 1,  // clears 0x8
    MarkOn = 2,     // sets 0x10
    MarkOff = 3,    // clears 0x10
};
