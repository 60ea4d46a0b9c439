// The window manager's keyboard: once per input loop it turns the popped key bytes into per-key
// states with release, double-press and auto-repeat timing. Times are the engine clock's
// milliseconds (KXClock).
//
// A key reads 1 (held) from the refresh where it went down to the one where it went up, then 2
// (released) or 3 (released as a double press: within the double-press delay of the release
// before it) for exactly one refresh, then 0. Its repeat phase runs 0 (just pressed), 1, then 2
// for one refresh once more than 400 ms have passed since the press, then 3, and 2 again every
// time more than 50 ms have passed since the last 2: a held key counts as typed in the refreshes
// where its phase is 0 or 2 (IsKeyTyped).
#pragma once

#include <array>
#include <cstdint>

struct KXInputKeyboardState;

class KXUIKeyboard {
public:
    static constexpr uint16_t kKeyCount = 323;
    enum KeyState : uint32_t { kUp = 0, kHeld = 1, kReleased = 2, kDoubleReleased = 3 };

    explicit KXUIKeyboard(uint32_t doublePressDelay);
    virtual ~KXUIKeyboard() = default;

    // The first call only records the key bytes (keys down then count as held, not pressed) and
    // answers false; every later call advances every key and answers true.
    bool Refresh(const KXInputKeyboardState& keyboard);

    // 0 for a key code beyond the table.
    uint32_t GetStateOfKey(uint16_t key) const { return key < kKeyCount ? mulState[key] : kUp; }
    bool HasChanged() const { return mbChanged; }
    bool HasKeyChanged(uint16_t key) const { return key < kKeyCount && mulState[key] != mulPreviousState[key]; }
    // Held, and just pressed or at a repeat tick.
    bool IsKeyTyped(uint16_t key) const {
        return GetStateOfKey(key) == kHeld && (mulRepeat[key] == 0 || mulRepeat[key] == 2);
    }
    uint32_t GetDoublePressDelay() const { return mulDoublePressDelay; }
    void SetDoublePressDelay(uint32_t delay) { mulDoublePressDelay = delay; }
    // Forgets every press and release time, so that no double press spans the reset; the states,
    // repeat phases and key bytes stay.
    void Reset();

    // Read by the widgets and the menus' focus manager: the repeat phases, and the key bytes of
    // the last refresh (non-zero = down), which also give the modifiers.
    std::array<uint32_t, kKeyCount> mulRepeat{};
    std::array<uint8_t, kKeyCount> mucKeys{};

private:
    static constexpr uint32_t kFirstRepeatDelay = 400;
    static constexpr uint32_t kRepeatDelay = 50;

    // One refresh of a key whose byte did not change.
    void AdvanceUnchanged(uint16_t key, bool bDown);

    bool mbInitialised = false;
    bool mbChanged = false;
    std::array<uint32_t, kKeyCount> mulState{};
    std::array<uint32_t, kKeyCount> mulPreviousState{};
    std::array<uint32_t, kKeyCount> mulReleaseTime{};
    std::array<uint32_t, kKeyCount> mulPressTime{};
    uint32_t mulDoublePressDelay;
};
