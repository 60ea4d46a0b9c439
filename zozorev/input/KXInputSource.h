// What the input layer reads of the system's live state: the mouse position and buttons, the
// relative mouse motion and the key-state array. SDL's own state is read unless a source has
// been installed; tests install one, since events pushed into SDL's queue change neither the
// key state nor the mouse position. The tick count goes through the engine clock (KXClock).
#pragma once

#include <cstdint>

class KXInputSource {
public:
    // The number of key symbols of the key-state array.
    static constexpr int32_t kKeyCount = 323;

    virtual ~KXInputSource() = default;

    // The pointer's position in screen pixels; answers SDL's button mask (bit 1 left, 2 middle, 4 right).
    virtual uint8_t GetMouseState(int32_t& x, int32_t& y) = 0;
    // The motion since the last call; answers the button mask.
    virtual uint8_t GetRelativeMouseState(int32_t& dx, int32_t& dy) = 0;
    // kKeyCount bytes, 1 while the key is down.
    virtual const uint8_t* GetKeyState() = 0;

    // The installed source, or SDL's.
    static KXInputSource& Get();
    // Installs a source (the caller keeps it alive while installed); null restores SDL's.
    static void Set(KXInputSource* source);
    static void Reset() { Set(nullptr); }

private:
    static KXInputSource* mpInstalled;
};
