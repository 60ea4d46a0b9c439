// Drives the menus as a player would. Installed, it watches every pass of every menu screen's
// refresh loop, nested loops too (VLMenuScreen::SetPassObserver), and after each flip takes the
// next step of its script: move the pointer, press or release a mouse button or a key, wait some
// passes, compare the screen with a golden picture, or run a check. Buttons and keys go through
// the input queue, so the refresh loop pops them as it pops the player's; the pointer through a
// fake input source, and time through a driven clock (each pass sleeps its 20 ms through it), both
// installed for the driver's life.
//
// A watchdog fails the test once the passes exceed the limit and then ends every layer of each
// screen that passes, so that a menu that never closes cannot hang a test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "tests/support/ScriptedInput.h"
#include "zozorev/input/KXThreadedInput.h"

class VLMenuScreen;

namespace zrtest {

class MenuDriver {
public:
    using Action = std::function<void(VLMenuScreen&)>;

    explicit MenuDriver(uint32_t passLimit = 500);
    ~MenuDriver();
    MenuDriver(const MenuDriver&) = delete;
    MenuDriver& operator=(const MenuDriver&) = delete;

    // The script, one step a pass, in the order given.
    MenuDriver& Move(float x, float y);
    MenuDriver& Press(KXButton button = kButtonLeft);
    MenuDriver& Release(KXButton button = kButtonLeft);
    // A press and its release queued together: popped in two input passes of one iteration.
    MenuDriver& Click(KXButton button = kButtonLeft);
    MenuDriver& KeyDown(uint16_t key);
    MenuDriver& KeyUp(uint16_t key);
    // A key pressed and released, queued together.
    MenuDriver& Key(uint16_t key);
    MenuDriver& Wait(uint32_t passes);
    // Expects the screen (surface 0) to hold the golden picture (a path from the source tree).
    MenuDriver& Screenshot(const std::string& golden);
    // Runs the action on the screen of the pass (a check, or a move of the test's own).
    MenuDriver& Check(Action action);

    // The pointer's place, at once (before a menu runs, say).
    void MoveNow(float x, float y);
    uint32_t GetPasses() const { return mulPasses; }
    bool IsScriptDone() const { return mdequeSteps.empty(); }
    bool HasTimedOut() const { return mbTimedOut; }
    DrivenClock& GetClock() { return mClock; }
    FakeInputSource& GetSource() { return mSource; }

private:
    struct Step {
        enum Kind { kMove, kPress, kRelease, kClick, kKeyDown, kKeyUp, kKey, kWait, kScreenshot, kCheck };
        explicit Step(Kind kind) : meKind(kind) {}

        Kind meKind;
        float mfX = 0, mfY = 0;
        KXButton meButton = kButtonLeft;
        uint16_t muwKey = 0;
        uint32_t mulPasses = 0;
        std::string mstrGolden;
        Action mAction;
    };

    MenuDriver& Add(Step step);
    void OnPass(VLMenuScreen& screen);

    uint32_t mulPassLimit;
    uint32_t mulPasses = 0;
    bool mbTimedOut = false;
    std::deque<Step> mdequeSteps;
    FakeInputSource mSource;
    ScriptedInput mHands{mSource};
    DrivenClock mClock;
};

}  // namespace zrtest
