// The mouse as popped events leave it.
#pragma once

#include <cstdint>

struct KXInputMouseState {
    int16_t x = 0;      // the relative motion of the last motion event
    int16_t y = 0;
    int16_t wheel = 0;  // -1 after a step up, +1 after a step down
    int32_t left = 0;   // flags: the button is down
    int32_t right = 0;
    int32_t middle = 0;
};
