// What the sprite bank, the sprite scripts and the animated sprites read of the mission engine. The engine of the running mission implements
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
    // The mission's ambiance, one bit read from the mission's header: 1 day, 2 fog, 4 night,
    // 8 attack, 16 to 128 the custom ones. Level animations take their sprite scripts from its
    // folder.
    virtual uint32_t GetAmbiance() const = 0;
    // The world is frozen by the mission script: sprites do not advance their frames.
    virtual bool IsFrozen() const = 0;
    // The game is paused: the map is drawn but nothing on it moves on (ground marks hold their
    // frame).
    virtual bool IsPaused() const = 0;
};
