/*
 * Turns successive snapshots of key bytes into key states, timing releases and repeats by the
 * clock. Refresh compares each byte with the last call's: a changed byte sets the state at once,
 * an unchanged one goes to AdvanceUnchanged, which runs the repeat phase and ends release states.
 * The new bytes are stored after the loop, which still needs the old ones.
 */
#include "zozorev/ui/KXUIKeyboard.h"

#include <algorithm>

#include "zozorev/core/KXClock.h"
#include "zozorev/input/KXInputKeyboardState.h"

static_assert(KXUIKeyboard::kKeyCount == KXInputKeyboardState::kKeyCount, "one state per key byte");

KXUIKeyboard::KXUIKeyboard(uint32_t doublePressDelay) : mulDoublePressDelay(doublePressDelay) {}

bool KXUIKeyboard::Refresh(const KXInputKeyboardState& keyboard) {
    if (!mbInitialised) {
        std::copy_n(keyboard.keys, kKeyCount, mucKeys.begin());
        mbInitialised = true;
        return false;
    }
    mulPreviousState = mulState;
    mbChanged = false;
    for (uint16_t key = 0; key < kKeyCount; ++key) {
        const bool bDown = keyboard.keys[key] != 0;
        if (keyboard.keys[key] == mucKeys[key]) {
            AdvanceUnchanged(key, bDown);
            continue;
        }
        const uint32_t now = KXClock::GetTicks();
        mbChanged = true;
        // A key recorded as down by the first call is still kUp here, so letting it go gives no
        // release state.
        if (bDown) {
            mulState[key] = kHeld;
            mulPressTime[key] = now;
            mulRepeat[key] = 0;
        } else if (mulState[key] == kHeld) {
            // The release time stays at the release that opened the window, so every release
            // within it is a double press.
            if (now - mulReleaseTime[key] <= mulDoublePressDelay) {
                // With a delay of 300, after a single release at 1000 those at 1200 and 1300 are
                // double, while one at 1301 is single again.
                mulState[key] = kDoubleReleased;
            } else {
                mulState[key] = kReleased;
                mulReleaseTime[key] = now;
            }
        }
    }
    std::copy_n(keyboard.keys, kKeyCount, mucKeys.begin());
    return true;
}

void KXUIKeyboard::AdvanceUnchanged(uint16_t key, bool bDown) {
    uint32_t& repeat = mulRepeat[key];
    if (bDown) {
        const auto elapsed = [&](uint32_t delay) {
            const uint32_t now = KXClock::GetTicks();
            if (now - mulPressTime[key] <= delay) return false;
            mulPressTime[key] = now;
            return true;
        };
        // Pressed at 1000 and refreshed every 16 ms, a key first ticks at 1416 and next at 1480,
        // since the delay restarts at the tick.
        switch (repeat) {
            case 0: repeat = 1; break;
            case 1: if (elapsed(kFirstRepeatDelay)) repeat = 2; break;
            case 2: repeat = 3; break;
            default: if (elapsed(kRepeatDelay)) repeat = 2; break;
        }
    } else {
        repeat = 0;
    }
    // The byte is unchanged but the state moves, so this counts as a change too.
    if (mulState[key] == kReleased || mulState[key] == kDoubleReleased) {
        mulState[key] = kUp;
        mbChanged = true;
    }
}

void KXUIKeyboard::Reset() {
    mbChanged = true;
    mulReleaseTime.fill(0);
    mulPressTime.fill(0);
}
