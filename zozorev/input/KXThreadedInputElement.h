// One queued input event: its kind and the SDL event as received.
#pragma once

#include <SDL_events.h>

#include <cstdint>

struct KXThreadedInputElement {
    static constexpr uint32_t kMouse = 0;
    static constexpr uint32_t kKeyboard = 1;
    // The type byte of an event not yet filled.
    static constexpr uint8_t kNoEvent = 255;

    uint32_t mulKind = kMouse;
    SDL_Event mEvent;
};
