// Scripted input for the tests that drive the window manager and the menus: the system's live
// state that the input layer reads (pointer, relative motion, key bytes) from a fake source, the
// buttons and keys through the input queue's synthetic events (popped as the frame loops pop
// them), and the engine clock driven by the test.
#pragma once

#include <cstdint>

#include "zozorev/core/KXClock.h"
#include "zozorev/input/KXInputSource.h"
#include "zozorev/input/KXThreadedInput.h"

namespace zrtest {

class FakeInputSource : public KXInputSource {
public:
    uint8_t GetMouseState(int32_t& px, int32_t& py) override {
        px = x;
        py = y;
        return buttons;
    }
    uint8_t GetRelativeMouseState(int32_t& dx, int32_t& dy) override {
        dx = relativeX;
        dy = relativeY;
        relativeX = relativeY = 0;
        return buttons;
    }
    const uint8_t* GetKeyState() override { return keys; }

    int32_t x = 0, y = 0, relativeX = 0, relativeY = 0;
    uint8_t buttons = 0;
    uint8_t keys[kKeyCount] = {};
};

// The engine clock at a time the test sets; it moves only when the test advances it, or when
// something sleeps through the clock (KXClock::Sleep). One at a time; installed for its life.
class DrivenClock {
public:
    explicit DrivenClock(uint32_t start = 100000) : mulNow(start) {
        mpInstalled = this;
        KXClock::SetSource([] { return mpInstalled->mulNow; }, [](uint32_t ms) { mpInstalled->mulNow += ms; });
    }
    ~DrivenClock() {
        KXClock::Reset();
        mpInstalled = nullptr;
    }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    void Advance(uint32_t milliseconds) { mulNow += milliseconds; }

    uint32_t mulNow;

private:
    inline static DrivenClock* mpInstalled = nullptr;
};

// The player's hands over a fake source (installed by whoever owns it): the pointer moves at once,
// buttons and keys are queued for the next pops.
class ScriptedInput {
public:
    explicit ScriptedInput(FakeInputSource& source) : mSource(source) {}

    // The pointer, as the window manager's mouse reads it.
    void MoveTo(float x, float y) {
        mSource.x = static_cast<int32_t>(x);
        mSource.y = static_cast<int32_t>(y);
    }
    static void Press(KXButton button = kButtonLeft) { KXThreadedInput::PushButton(button); }
    static void Release(KXButton button = kButtonLeft) { KXThreadedInput::ReleaseButton(button); }
    static void PressKey(uint16_t key) { KXThreadedInput::PushKey(key); }
    static void ReleaseKey(uint16_t key) { KXThreadedInput::ReleaseKey(key); }

private:
    FakeInputSource& mSource;
};

}  // namespace zrtest
