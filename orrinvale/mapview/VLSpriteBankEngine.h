// What the sprite bank reads of the mission engine. The engine of the running mission implements
// it and hands itself to the bank (VLFrameHolder::SetEngine) for the mission's life; tests use
// the shared double of tests/support.
#pragma once

#include <cstdint>

class VLSpriteBankEngine {
public:
    virtual ~VLSpriteBankEngine() = default;

    // The level's shadow colour, the engine's state 15: a 16-bit colour in the screen's pixel
    // format, chosen when the mission loads from its ambiance. Shadow pixels of the bank's frames
    // (the marker 0x001F) are drawn in it.
    virtual uint16_t GetShadowColor() const = 0;
};
