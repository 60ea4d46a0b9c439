// A slider's position record: a first value, which nothing reads, and the position.
#pragma once

#include <cstdint>

struct KXUISlider {
    KXUISlider(int16_t first, int16_t position) : mswFirst(first), mswPosition(position) {}
    void SetPosition(int16_t position) { mswPosition = position; }

    int16_t mswFirst;
    int16_t mswPosition;
};
