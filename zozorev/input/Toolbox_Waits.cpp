// The waits that keep system events moving outside the window manager's own loop.
#include "zozorev/core/Toolbox.h"

#include <SDL.h>

#include <cstdlib>

#include "zozorev/core/KXError.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXThreadedInput.h"

int32_t active = 1;

namespace {

uint8_t (*gApplicationStateQuery)() = nullptr;

bool IsApplicationActive() {
    const uint8_t state = gApplicationStateQuery != nullptr ? gApplicationStateQuery() : SDL_GetAppState();
    return (state & SDL_APPACTIVE) != 0;
}

// Pumps system events into the input queue once; the user's quit request ends the process.
void PumpOrQuit() {
    if (!KXThreadedInput::MainIteration()) std::exit(0);
}

// Drains the queue into states that start cleared, until `bSatisfied` has once held after a
// drain. In the background it sleeps on system events until the platform reports the
// application active again.
template <typename Test>
void WaitUntil(Test bSatisfied) {
    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    bool bDone = false;
    for (;;) {
        while (KXThreadedInput::GetNumberOfInputs() != 0) KXThreadedInput::PopInput(mouse, keyboard);
        bDone = bDone || bSatisfied(mouse, keyboard);
        if (active != 1 && IsApplicationActive()) {
            active = 1;
        } else {
            if (active != 1) SDL_WaitEvent(nullptr);
            PumpOrQuit();
        }
        if (bDone) return;
    }
}

}  // namespace

void Toolbox::ProcessMessage() { PumpOrQuit(); }

void Toolbox::WaitAndProcessMessage() {
    if (IsApplicationActive()) {
        active = 1;
        return;
    }
    SDL_WaitEvent(nullptr);
    PumpOrQuit();
}

void Toolbox::WaitForAnyKey(uint32_t) {
    WaitUntil([](const KXInputMouseState& mouse, const KXInputKeyboardState& keyboard) {
        for (uint32_t key = 1; key <= 254; ++key) {
            if (keyboard[key] != 0) return true;
        }
        return mouse.left == 1;
    });
}

void Toolbox::WaitForKey(uint16_t key, uint32_t) {
    WaitUntil([key](const KXInputMouseState&, const KXInputKeyboardState& keyboard) {
        return key < KXInputKeyboardState::kKeyCount && keyboard[key] != 0;
    });
}

void Toolbox::FatalFileNotFound(const std::string& name) {
    if (KXInput::mpInput != nullptr) KXInput::mpInput->ApplicationIsActive(false);
    KXError(true, "Toolbox", __LINE__, "Fatal error : file '%s' not found !", name.c_str());
}

void Toolbox::SetApplicationStateQuery(uint8_t (*query)()) { gApplicationStateQuery = query; }
