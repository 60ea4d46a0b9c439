/*
 * Runs the Toolbox waits on real queues and judges them by what they leave behind. A test puts
 * input in KXThreadedInput's queue or in SDL's, calls one wait, then counts the inputs still
 * queued. Whether the application is in front comes from a query function each test installs, and
 * the outcome shows in the global `active`. Waits that must end the process run in a child process
 * of their own.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "tests/support/FatalReport.h"
#include "tests/zozorev/input/ScreenFixture.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

class ToolboxWaitsTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // `active` is shared by the whole program and several tests set it to 0, so it is put back
        // on both sides of each test.
        active = 1;
        msQueries = 0;
    }
    void TearDown() override {
        // The query is program-wide state: left installed, it would go on answering for later
        // tests.
        Toolbox::SetApplicationStateQuery(nullptr);
        active = 1;
        ScreenFixture::TearDown();
    }

    // The platform's answers: in the background, in the foreground, and in the background at
    // the first question only.
    static uint8_t Background() { return ++msQueries, SDL_APPMOUSEFOCUS; }
    // The comma operator counts the question first, then returns the state. Only SDL_APPACTIVE
    // tells this answer's window state from Background's, which has mouse focus alone.
    static uint8_t Foreground() { return ++msQueries, SDL_APPACTIVE | SDL_APPINPUTFOCUS; }
    static uint8_t ComingBack() { return ++msQueries == 1 ? SDL_APPMOUSEFOCUS : SDL_APPACTIVE; }

    // Two more key presses waiting in SDL's queue: a wait that ends at its first drain leaves
    // them in the input queue (the pump after the drain moved them there); one that needed a
    // second drain has taken them.
    static void QueueTwoLaterPresses() {
        PushKey(SDL_KEYDOWN, SDLK_x);
        PushKey(SDL_KEYDOWN, SDLK_y);
    }

    static inline int msQueries = 0;
};

// `queue` is a plain function pointer, so its lambdas can't capture. The fake source comes as an
// argument for the cases that hold a key down.
struct WaitCase {
    const char* name;
    void (*queue)(FakeInputSource&);
    bool bEndsAtOnce;
};

// Goes straight into the input queue, past SDL, so the wait's first drain finds it.
void Press(uint16_t key) { KXThreadedInput::PushKey(key); }

TEST_F(ToolboxWaitsTest, WaitForAnyKeyEndsOnAKeyFrom1To254OrALeftPress) {
    // SDL numbers the arrows, function keys and modifiers above 254 (up arrow is 273, F1 282, left
    // Shift 304), which is why those presses don't end the wait.
    const WaitCase cases[] = {
        {"a letter", [](FakeInputSource&) { Press(SDLK_a); }, true},
        {"key code 1", [](FakeInputSource&) { Press(1); }, true},
        {"key code 254", [](FakeInputSource&) { Press(254); }, true},
        {"Escape", [](FakeInputSource&) { Press(SDLK_ESCAPE); }, true},
        {"left press", [](FakeInputSource&) { KXThreadedInput::PushButton(kButtonLeft); }, true},
        {"left press then release", [](FakeInputSource&) {
             // Both events arrive in the same drain, so the button is up again by the time the
             // wait looks.
             KXThreadedInput::PushButton(kButtonLeft);
             KXThreadedInput::ReleaseButton(kButtonLeft);
         }, false},
        {"up arrow", [](FakeInputSource&) { Press(SDLK_UP); }, false},
        {"F1", [](FakeInputSource&) { Press(SDLK_F1); }, false},
        {"left Shift", [](FakeInputSource&) { Press(SDLK_LSHIFT); }, false},
        {"right press", [](FakeInputSource&) { KXThreadedInput::PushButton(kButtonRight); }, false},
        {"middle press", [](FakeInputSource&) { KXThreadedInput::PushButton(kButtonMiddle); }, false},
        {"left press with Ctrl", [](FakeInputSource& source) {
             source.keys[SDLK_RCTRL] = 1;
             KXThreadedInput::PushButton(kButtonLeft);
         }, false},
        {"press and release in one drain", [](FakeInputSource&) {
             Press(SDLK_a);
             KXThreadedInput::ReleaseKey(SDLK_a);
         }, false},
        {"release of a key held before", [](FakeInputSource&) { KXThreadedInput::ReleaseKey(SDLK_a); }, false},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake source keeps its key states from case to case; Ctrl held by one would spoil the
        // left press of another.
        mSource.keys[SDLK_RCTRL] = 0;
        c.queue(mSource);
        QueueTwoLaterPresses();
        Toolbox::WaitForAnyKey(0);
        // For "a letter" the first drain takes the letter and x and y remain: 2. For "up arrow"
        // the second drain takes x and y: 0.
        EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), c.bEndsAtOnce ? 2u : 0u);
        // Leftover x and y would otherwise be found by the next case's first drain and end its
        // wait.
        KXThreadedInput::CleanUpInputs();
    }
}

TEST_F(ToolboxWaitsTest, WaitForKeyEndsOnlyOnThatKey) {
    const WaitCase cases[] = {
        {"the key", [](FakeInputSource&) { Press(SDLK_RETURN); }, true},
        {"another key", [](FakeInputSource&) { Press(SDLK_a); }, false},
        {"left press", [](FakeInputSource&) { KXThreadedInput::PushButton(kButtonLeft); }, false},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.queue(mSource);
        PushKey(SDL_KEYDOWN, SDLK_x);
        // Return has to be among the later presses, or the cases that don't end at once would wait
        // forever.
        PushKey(SDL_KEYDOWN, SDLK_RETURN);
        Toolbox::WaitForKey(SDLK_RETURN, 0);
        EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), c.bEndsAtOnce ? 2u : 0u);
        KXThreadedInput::CleanUpInputs();
    }
}

TEST_F(ToolboxWaitsTest, WaitAndProcessMessageComesBackToTheForegroundOrPumpsOnce) {
    PushKey(SDL_KEYDOWN, SDLK_a);
    active = 0;
    Toolbox::SetApplicationStateQuery(Foreground);
    Toolbox::WaitAndProcessMessage();
    EXPECT_EQ(active, 1);
    // The press is still in SDL's queue: back in the foreground, the call returned without
    // pumping. That same press is the event the second half waits for.
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);

    // In the background: it waits for the next event (one is there) and pumps once.
    active = 0;
    Toolbox::SetApplicationStateQuery(Background);
    Toolbox::WaitAndProcessMessage();
    EXPECT_EQ(active, 0);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 1u);
}

TEST_F(ToolboxWaitsTest, AKeyWaitInTheBackgroundSleepsOnEventsUntilTheApplicationIsBack) {
    active = 0;
    Toolbox::SetApplicationStateQuery(ComingBack);
    PushKey(SDL_KEYDOWN, SDLK_a);
    Toolbox::WaitForAnyKey(0);
    EXPECT_EQ(active, 1);
    // The first answer sends the wait to sleep on events, the second, after the key press, brings
    // it back. The key that woke it also ends the wait, so no input remains.
    EXPECT_EQ(msQueries, 2);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
}

TEST_F(ToolboxWaitsTest, AQuitRequestEndsTheProcessWithExitCode0) {
    const struct {
        const char* name;
        void (*wait)();
    } waits[] = {
        {"ProcessMessage", [] { Toolbox::ProcessMessage(); }},
        {"WaitAndProcessMessage", [] { Toolbox::WaitAndProcessMessage(); }},
        {"WaitForAnyKey", [] { Toolbox::WaitForAnyKey(0); }},
        {"WaitForKey", [] { Toolbox::WaitForKey(SDLK_a, 0); }},
    };
    // In the foreground WaitAndProcessMessage may return without pumping and would not see the
    // quit request; in the background it has to read it.
    Toolbox::SetApplicationStateQuery(Background);
    active = 0;
    for (const auto& w : waits) {
        SCOPED_TRACE(w.name);
        // The child process has its own copy of SDL's queue, so the quit request does not reach
        // the next case. A wait that returns exits with 3, not 0.
        EXPECT_EXIT(
            {
                PushQuit();
                w.wait();
                std::fprintf(stderr, "returned");
                std::exit(3);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST_F(ToolboxWaitsTest, AMissingFileIsFatalAfterTheApplicationIsMarkedInactive) {
    const auto devices = std::make_unique<KXInput>(KXInput::kKeyboardBuffered | KXInput::kMouseBuffered);
    // Without this, "marked inactive" below would prove nothing.
    ASSERT_TRUE(devices->IsApplicationActive());
    // The name is an argument, never the format.
    EXPECT_FATAL_REPORT(Toolbox::FatalFileNotFound("Data/%s%d.dat"), "Fatal error : file 'Data/%s%d.dat' not found !");
    EXPECT_EXIT(
        {
            SetTerminationCallback([](const char*, int32_t, const char*) {
                // Runs in the child while it terminates, so it reports the state as it is at that
                // moment.
                std::fprintf(stderr, KXInput::mpInput->IsApplicationActive() ? "still active" : "marked inactive");
            });
            Toolbox::FatalFileNotFound("Start.sxt");
        },
        testing::ExitedWithCode(255), "marked inactive");
    KXInput::ResetInstance();
}

}  // namespace
