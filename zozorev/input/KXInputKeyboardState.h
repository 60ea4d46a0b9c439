// The keyboard as popped events leave it: one byte per SDL key symbol, 1 while the key is down.
#pragma once

#include <cstdint>

struct KXInputKeyboardState {
    static constexpr int32_t kKeyCount = 323;

    uint8_t& operator[](uint32_t key) { return keys[key]; }
    uint8_t operator[](uint32_t key) const { return keys[key]; }

    uint8_t keys[kKeyCount] = {};
};
