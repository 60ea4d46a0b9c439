// A joystick's state, in the 80-byte layout the game pad code reads.
#pragma once

#include <cstdint>

struct KXInputJoystickState {
    static constexpr int32_t kButtonCount = 32;

    int32_t x = 0, y = 0, z = 0;
    int32_t rotationX = 0, rotationY = 0, rotationZ = 0;
    int32_t sliders[2] = {};
    uint32_t pointOfView[4] = {};  // hundredths of degrees: 0, 4500, ... 31500
    uint8_t buttons[kButtonCount] = {};
};

static_assert(sizeof(KXInputJoystickState) == 80, "the joystick record is 80 bytes");
