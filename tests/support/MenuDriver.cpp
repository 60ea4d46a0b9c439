/*
 * Plays a queued script against running menus, one step for each observed pass. The builder
 * methods each append a step and return the driver for chaining; nothing happens until a menu's
 * refresh loop calls the observer, which runs the front step and removes it. Passes are counted
 * across all screens, and going over the limit takes precedence over the script.
 */
#include "tests/support/MenuDriver.h"

#include <gtest/gtest.h>

#include "orrinvale/menus/VLMenuScreen.h"
#include "tests/support/GoldenPicture.h"
#include "zozorev/render/KXDrawManager.h"

namespace zrtest {

// The observer and the input source both hold pointers into this object, so it must stay in place
// while installed.
MenuDriver::MenuDriver(uint32_t passLimit) : mulPassLimit(passLimit) {
    KXInputSource::Set(&mSource);
    VLMenuScreen::SetPassObserver([this](VLMenuScreen& screen) { OnPass(screen); });
}

// Both hooks are removed here because the members they point to are destroyed right after this
// body.
MenuDriver::~MenuDriver() {
    VLMenuScreen::SetPassObserver(nullptr);
    KXInputSource::Reset();
}

MenuDriver& MenuDriver::Add(Step step) {
    mdequeSteps.push_back(std::move(step));
    return *this;
}

MenuDriver& MenuDriver::Move(float x, float y) {
    Step step(Step::kMove);
    step.mfX = x;
    step.mfY = y;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::Press(KXButton button) {
    Step step(Step::kPress);
    step.meButton = button;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::Release(KXButton button) {
    Step step(Step::kRelease);
    step.meButton = button;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::Click(KXButton button) {
    Step step(Step::kClick);
    step.meButton = button;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::KeyDown(uint16_t key) {
    Step step(Step::kKeyDown);
    step.muwKey = key;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::KeyUp(uint16_t key) {
    Step step(Step::kKeyUp);
    step.muwKey = key;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::Key(uint16_t key) {
    Step step(Step::kKey);
    step.muwKey = key;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::Wait(uint32_t passes) {
    Step step(Step::kWait);
    step.mulPasses = passes;
    // A zero count is never queued: the decrement in OnPass would wrap it to 4294967295 passes.
    return passes == 0 ? *this : Add(std::move(step));
}

MenuDriver& MenuDriver::Screenshot(const std::string& golden) {
    Step step(Step::kScreenshot);
    step.mstrGolden = golden;
    return Add(std::move(step));
}

MenuDriver& MenuDriver::Check(Action action) {
    Step step(Step::kCheck);
    step.mAction = std::move(action);
    return Add(std::move(step));
}

void MenuDriver::MoveNow(float x, float y) {
    mHands.MoveTo(x, y);
    // Set directly as well as through the source, so a reader of this field sees the new place at
    // once.
    KXThreadedInput::mpointPosition = KXGeoPoint2D(x, y);
}

void MenuDriver::OnPass(VLMenuScreen& screen) {
    // With a limit of 500, passes 1 to 500 run steps and the 501st fails the test. The failure is
    // reported once, but the exit is repeated on each later pass for whichever screen is running.
    if (++mulPasses > mulPassLimit) {
        if (!mbTimedOut) ADD_FAILURE() << "the menus ran past " << mulPassLimit << " passes";
        mbTimedOut = true;
        screen.EmergencyExit();
        return;
    }
    if (mdequeSteps.empty()) return;
    Step& step = mdequeSteps.front();
    switch (step.meKind) {
        case Step::kMove: MoveNow(step.mfX, step.mfY); break;
        case Step::kPress: ScriptedInput::Press(step.meButton); break;
        case Step::kRelease: ScriptedInput::Release(step.meButton); break;
        case Step::kClick:
            ScriptedInput::Press(step.meButton);
            ScriptedInput::Release(step.meButton);
            break;
        case Step::kKeyDown: ScriptedInput::PressKey(step.muwKey); break;
        case Step::kKeyUp: ScriptedInput::ReleaseKey(step.muwKey); break;
        case Step::kKey:
            ScriptedInput::PressKey(step.muwKey);
            ScriptedInput::ReleaseKey(step.muwKey);
            break;
        case Step::kWait:
            // Wait(3) counts 3 to 2 to 1 to 0 over three passes, leaving the step at the front
            // until the last, so the next step runs on the fourth.
            if (--step.mulPasses != 0) return;
            break;
        case Step::kScreenshot: ExpectGoldenPicture(*KXDrawManager::mpDrawManager, 0, step.mstrGolden); break;
        case Step::kCheck: {
            // The action may add steps: take it off the script first.
            const Action action = std::move(step.mAction);
            mdequeSteps.pop_front();
            action(screen);
            // The step is already off the queue; reaching the pop below would drop the following
            // step or pop an empty deque.
            return;
        }
    }
    mdequeSteps.pop_front();
}

}  // namespace zrtest
