// SDL's event queue on the dummy driver, emptied before each test, and the fake of the system
// state the input layer reads (tests/support/ScriptedInput.h), installed for the test's length.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "tests/support/ScriptedInput.h"
#include "zozorev/input/KXInputSource.h"

using FakeInputSource = zrtest::FakeInputSource;

class InputFixture : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once; the test body is then skipped, but TearDown
        // still runs.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Flush();
        KXInputSource::Set(&mSource);
    }
    void TearDown() override {
        // The input layer was given a pointer to a member of this fixture, so it has to let go
        // before the fixture is destroyed.
        KXInputSource::Reset();
        Flush();
    }

    static void Flush() {
        SDL_Event event;
        // Pumping first moves pending system input into the queue, so that the loop drains it as
        // well.
        SDL_PumpEvents();
        while (SDL_PollEvent(&event)) {
        }
    }

    static SDL_Event KeyEvent(uint8_t type, uint32_t key, uint16_t unicode = 0) {
        SDL_Event event;
        // The event is a union; clearing it first leaves the fields not set below at zero instead
        // of stack garbage.
        std::memset(&event, 0, sizeof event);
        event.type = type;
        // The state is derived from the type, so the two cannot disagree.
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = static_cast<SDLKey>(key);
        event.key.keysym.unicode = unicode;
        return event;
    }
    static SDL_Event MotionEvent(int16_t dx, int16_t dy, uint16_t x = 0, uint16_t y = 0) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    static SDL_Event ButtonEvent(uint8_t type, uint8_t button) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }

    // A failed push is fatal only to this helper: the calling test is marked as failed but runs
    // on.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }
    static void PushKey(uint8_t type, uint32_t key, uint16_t unicode = 0) { Push(KeyEvent(type, key, unicode)); }
    static void PushMotion(int16_t dx, int16_t dy, uint16_t x = 0, uint16_t y = 0) {
        Push(MotionEvent(dx, dy, x, y));
    }
    static void PushButton(uint8_t type, uint8_t button) { Push(ButtonEvent(type, button)); }
    static void PushQuit() {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_QUIT;
        Push(event);
    }

    FakeInputSource mSource;
};
