/*
 * Drives the static input queue of KXThreadedInput from both ends and checks what comes out. Input
 * goes in directly, through AddInput and the push and release calls, or through SDL's own queue,
 * from which MainIteration or the input thread fetches it. PopInput then takes one element at a
 * time from the front and applies it to a mouse record and a keyboard record, which the tests
 * compare with the expected state. Cursor position, clipping box, locked motion and jerky steps
 * are static state as well, so the fixture has to reset them between tests.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "tests/zozorev/input/InputFixture.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

// The tests mostly call static functions; the mpInput object itself is used for running and
// destroying the thread. Since the queue and switches are static, they would carry over into the
// next test without the resets in TearDown.
class KXThreadedInputTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        mpDevices = std::make_unique<KXInput>(0x45);
        mpInput = std::make_unique<KXThreadedInput>();
        // The expected positions depend on this box: 640 is its right edge, so a cursor clipped
        // there ends at 639.
        KXThreadedInput::SetTheClippingBox(KXGeoBoundingBox2D(0, 0, 640, 480));
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, and resets the statics once both objects are gone.
        mpInput.reset();
        mpDevices.reset();
        KXThreadedInput::ResetStatics();
        KXInput::ResetInstance();
        InputFixture::TearDown();
    }

    // The SDL events still waiting.
    static int Waiting() { return SDL_PeepEvents(nullptr, 64, SDL_PEEKEVENT, SDL_ALLEVENTS); }

    std::unique_ptr<KXInput> mpDevices;
    std::unique_ptr<KXThreadedInput> mpInput;
    // Both records live for the whole test, so whatever one pop leaves untouched still shows after
    // the next.
    KXInputMouseState mMouse;
    KXInputKeyboardState mKeyboard;
};

TEST_F(KXThreadedInputTest, PoppingAnEmptyQueueChangesNothing) {
    // Values other than zero, so that a pop that cleared the records would be noticed.
    mMouse.x = 7;
    mMouse.left = 1;
    mKeyboard[SDLK_a] = 1;
    EXPECT_FALSE(KXThreadedInput::PopInput(mMouse, mKeyboard));
    EXPECT_EQ(mMouse.x, 7);
    EXPECT_EQ(mMouse.left, 1);
    EXPECT_EQ(mKeyboard[SDLK_a], 1);
}

TEST_F(KXThreadedInputTest, ALeftPressWithCtrlHeldPopsAsRight) {
    // Ctrl stays held across both the push and the pop, so the test does not settle which of the
    // two reads it.
    mSource.keys[SDLK_RCTRL] = 1;
    KXThreadedInput::PushButton(kButtonLeft);
    ASSERT_TRUE(KXThreadedInput::PopInput(mMouse, mKeyboard));
    EXPECT_EQ(mMouse.right, 1);
    EXPECT_EQ(mMouse.left, 0);

    // Released without Ctrl: it clears left, so right stays down until a right-button event.
    mSource.keys[SDLK_RCTRL] = 0;
    KXThreadedInput::ReleaseButton(kButtonLeft);
    ASSERT_TRUE(KXThreadedInput::PopInput(mMouse, mKeyboard));
    EXPECT_EQ(mMouse.right, 1);
    EXPECT_EQ(mMouse.left, 0);
    // Brings right back to 0, so that the 1 expected at the end can come just from the press with
    // the other Ctrl key.
    KXThreadedInput::ReleaseButton(kButtonRight);
    KXThreadedInput::PushButton(kButtonMiddle);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.right, 0);
    EXPECT_EQ(mMouse.middle, 1);

    mSource.keys[SDLK_LCTRL] = 1;
    KXThreadedInput::PushButton(kButtonLeft);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.right, 1);
}

TEST_F(KXThreadedInputTest, PoppedEventsUpdateTheRecords) {
    SDL_Event wheelUp, wheelDown;
    std::memset(&wheelUp, 0, sizeof wheelUp);
    wheelUp.type = SDL_MOUSEBUTTONDOWN;
    wheelUp.button.button = SDL_BUTTON_WHEELUP;
    wheelDown = wheelUp;
    wheelDown.button.button = SDL_BUTTON_WHEELDOWN;
    SDL_Event motion = MotionEvent(-4, 9);
    SDL_Event key = KeyEvent(SDL_KEYDOWN, SDLK_x, 'x');
    // The first argument tells the kinds apart: false goes with a mouse event, true with a
    // keyboard event.
    KXThreadedInput::AddInput(false, wheelUp);
    KXThreadedInput::AddInput(false, motion);
    KXThreadedInput::AddInput(false, wheelDown);
    KXThreadedInput::AddInput(true, key);
    KXThreadedInput::ReleaseKey(SDLK_x);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 5u);

    KXThreadedInput::PopInput(mMouse, mKeyboard);
    // Wheel up counts as -1 and wheel down as 1.
    EXPECT_EQ(mMouse.wheel, -1);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.x, -4);
    EXPECT_EQ(mMouse.y, 9);
    EXPECT_EQ(mMouse.wheel, -1);  // the caller resets the wheel itself
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.x, 0);  // every mouse element clears the motion first
    // The wheel is set, not summed: adding 1 to the -1 still in the record would give 0.
    EXPECT_EQ(mMouse.wheel, 1);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mKeyboard[SDLK_x], 1);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mKeyboard[SDLK_x], 0);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);

    // A copy of a motion that was accepted above, with just the type changed, so the type must be
    // what gets it refused.
    SDL_Event unfilled = motion;
    unfilled.type = KXThreadedInputElement::kNoEvent;
    EXPECT_FALSE(KXThreadedInput::AddInput(false, unfilled));
    // A synthetic key beyond the key-state record is refused.
    EXPECT_FALSE(KXThreadedInput::PushKey(60000));
    // kKeyCount is the first code past the end of the record, which makes the limit exclusive.
    EXPECT_FALSE(KXThreadedInput::ReleaseKey(KXInputKeyboardState::kKeyCount));
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
}

// While the mouse is locked, a motion adds dx - dy to a running total instead of moving the
// record: 15 - (-10) = 25. GetDirection turns a total above 20 into 0 and one below -20 into 1,
// and clears it; otherwise it answers 2 and keeps the total.
TEST_F(KXThreadedInputTest, LockedMotionAccumulatesADirection) {
    KXThreadedInput::mbMouseLocked = true;
    SDL_Event motion = MotionEvent(15, -10);
    KXThreadedInput::AddInput(false, motion);
    KXThreadedInput::RetrieveInputUTS(0, mMouse, mKeyboard);
    EXPECT_EQ(KXThreadedInput::GetLockedMotion(), 25);
    EXPECT_EQ(mMouse.x, 0);
    EXPECT_TRUE(KXThreadedInput::PopInput(mMouse, mKeyboard));
    EXPECT_EQ(mMouse.x, 0);  // a locked motion leaves the popped motion at 0
    EXPECT_EQ(mMouse.y, 0);
    EXPECT_EQ(KXThreadedInput::GetDirection(), 0u);
    EXPECT_EQ(KXThreadedInput::GetLockedMotion(), 0);

    struct Case {
        int16_t dx, dy;
        uint32_t direction;
        int16_t left;
    };
    // The cases sit on both sides of the limits: totals of -20 and 20 give no direction and
    // remain, while -21 and 21 give one and leave 0.
    for (const Case& c : {Case{-10, 10, 2, -20}, Case{0, 21, 1, 0}, Case{20, 0, 2, 20}, Case{21, 0, 0, 0}}) {
        KXThreadedInput::CleanUpInputs();
        KXThreadedInput::GetDirection();
        SDL_Event step = MotionEvent(c.dx, c.dy);
        KXThreadedInput::AddInput(false, step);
        KXThreadedInput::RetrieveInputUTS(0, mMouse, mKeyboard);
        EXPECT_EQ(KXThreadedInput::GetDirection(), c.direction) << c.dx << "," << c.dy;
        EXPECT_EQ(KXThreadedInput::GetLockedMotion(), c.left) << c.dx << "," << c.dy;
    }
}

TEST_F(KXThreadedInputTest, ThePositionIsHeldInTheClippingBox) {
    struct Case {
        float in, out;
    };
    // A value at the far edge or beyond goes to the edge minus 1, but 639.5 is still inside and is
    // neither rounded nor pulled back to 639.
    for (const Case& c : {Case{640, 639}, Case{-3, 0}, Case{639.5f, 639.5f}, Case{0, 0}}) {
        KXThreadedInput::mpointPosition = KXGeoPoint2D(c.in, 100);
        KXThreadedInput::CalculatePosition();
        EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(c.out, 100)) << c.in;
    }
    KXThreadedInput::mpointPosition = KXGeoPoint2D(10, 900);
    // Setting a box clips the current position at once, without a call to CalculatePosition: y
    // goes from 900 to 200 - 1 = 199.
    KXThreadedInput::SetTheClippingBox(KXGeoBoundingBox2D(0, 0, 320, 200));
    EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(10, 199));
}

TEST_F(KXThreadedInputTest, ReachingAPositionQueuesTheTruncatedStep) {
    // The fractions make the truncation visible: 640 - 100.5 = 539.5 queues 539, and 480 - 200.75
    // = 279.25 queues 279.
    KXThreadedInput::Create(KXGeoPoint2D(100.5f, 200.75f), KXGeoVector2D());
    EXPECT_TRUE(KXThreadedInput::ReachPosition(KXGeoPoint2D(640, 480)));  // edges count as inside
    EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(640, 480));
    ASSERT_TRUE(KXThreadedInput::PopInput(mMouse, mKeyboard));
    EXPECT_EQ(mMouse.x, 539);
    EXPECT_EQ(mMouse.y, 279);
    // The step is 630.5 - 640 = -9.5; rounding down would give -10.
    EXPECT_TRUE(KXThreadedInput::ReachPosition(KXGeoPoint2D(630.5f, 480)));
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.x, -9);  // towards zero

    // A target outside the box is refused as a whole and queues no step, not even a clipped one.
    EXPECT_FALSE(KXThreadedInput::ReachPosition(KXGeoPoint2D(641, 10)));
    EXPECT_FALSE(KXThreadedInput::ReachPosition(KXGeoPoint2D(10, -1)));
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
}

TEST_F(KXThreadedInputTest, ThePumpQueuesInputMovesTheCursorAndStopsAtAQuit) {
    mSource.x = 700;
    mSource.y = 30;
    // The fixture's own PushKey, PushMotion and PushButton feed SDL's queue; the functions of the
    // same name in KXThreadedInput bypass it.
    PushKey(SDL_KEYDOWN, SDLK_k);
    PushMotion(5, 6, 700, 30);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    SDL_Event other;
    std::memset(&other, 0, sizeof other);
    other.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&other), 0);  // dropped
    PushQuit();
    PushKey(SDL_KEYUP, SDLK_k);

    // False reports the quit. The three elements are the key, the motion and the button, and x =
    // 700 is held at 639.
    EXPECT_FALSE(KXThreadedInput::MainIteration());
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 3u);
    EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(639, 30));
    EXPECT_EQ(Waiting(), 1);  // the key behind the quit stays in SDL's queue

    // The next call carries on behind the quit and adds the key release as the fourth element.
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 4u);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mKeyboard[SDLK_k], 1);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.x, 5);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.left, 1);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mKeyboard[SDLK_k], 0);
}

TEST_F(KXThreadedInputTest, TheDisabledMouseLeavesTheCursorAndReenablingEmptiesTheQueue) {
    KXThreadedInput::Create(KXGeoPoint2D(50, 50), KXGeoVector2D());
    // Disabling stops the cursor from following, yet the motion is still queued.
    KXThreadedInput::SetMouseEnabled(false);
    mSource.x = 300;
    PushMotion(1, 1, 300, 0);
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(50, 50));
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 1u);
    // Repeating the current setting must not empty the queue; the change back to enabled does.
    KXThreadedInput::SetMouseEnabled(false);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 1u);
    KXThreadedInput::SetMouseEnabled(true);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
}

TEST_F(KXThreadedInputTest, SuspendedThePumpAnswersAtOnce) {
    KXThreadedInput::Suspend();
    KXThreadedInput::Suspend();  // holds the semaphore once
    PushKey(SDL_KEYDOWN, SDLK_k);
    // True here means just that no quit was met: the key is still waiting in SDL's queue, to be
    // fetched after Resume.
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    EXPECT_EQ(Waiting(), 1);
    KXThreadedInput::Resume();
    KXThreadedInput::Resume();
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 1u);
}

// Elements that give no character are removed on the way, which is why the queue ends up empty. In
// the exit check, code 3 would mean that GetChar returned instead of ending the process.
TEST_F(KXThreadedInputTest, GetCharSkipsWhatIsNotATypedCharacter) {
    KXThreadedInput::PushButton(kButtonLeft);
    KXThreadedInput::PushKey(SDLK_LSHIFT);  // no character
    SDL_Event release = KeyEvent(SDL_KEYUP, SDLK_q, 'q');
    KXThreadedInput::AddInput(true, release);
    KXThreadedInput::PushKey(SDLK_LEFT);
    SDL_Event typed = KeyEvent(SDL_KEYDOWN, SDLK_e, 0xE9);
    KXThreadedInput::AddInput(true, typed);
    KXThreadedInput::PushKey(SDLK_INSERT);
    EXPECT_EQ(KXThreadedInput::GetChar(), KXThreadedInput::kCharLeft);
    // Must come back as 233; passed through a signed 8-bit char it would turn negative.
    EXPECT_EQ(KXThreadedInput::GetChar(), 0xE9);
    EXPECT_EQ(KXThreadedInput::GetChar(), KXThreadedInput::kCharInsert);
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);

    // With the queue empty it pumps SDL's events.
    PushKey(SDL_KEYDOWN, SDLK_DELETE);
    EXPECT_EQ(KXThreadedInput::GetChar(), KXThreadedInput::kCharDelete);

    // The user's quit while it waits ends the process, even with a key pressed behind it.
    EXPECT_EXIT(
        {
            PushQuit();
            PushKey(SDL_KEYDOWN, SDLK_a, 'a');
            KXThreadedInput::GetChar();
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

// SetRandomDraw is given a plain function without arguments, so the scripted numbers and their
// index have to be globals. The index wraps after eight draws.
int32_t gDraws[8];
int gDrawIndex = 0;
int32_t ScriptedDraw() { return gDraws[gDrawIndex++ % 8]; }

TEST_F(KXThreadedInputTest, JerkyModeQueuesARandomStep) {
    KXThreadedInput::Create(KXGeoPoint2D(100, 100), KXGeoVector2D());
    KXThreadedInput::ApplyJerky();
    EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);  // off: nothing

    // Steps: 2 * draw / largest, negated when the next draw is even.
    const int32_t draws[8] = {100, 3, 60, 4, 99, 1, 0, 1};
    std::memcpy(gDraws, draws, sizeof draws);
    gDrawIndex = 0;
    KXThreadedInput::SetRandomDraw(&ScriptedDraw, 100);
    KXThreadedInput::mbJerkyMode = true;
    // Takes four draws, x before y. 2 * 100 / 100 = 2 stays positive because 3 is odd; 2 * 60 /
    // 100 = 1 is negated because 4 is even. The cursor moves along, to (102, 99).
    KXThreadedInput::ApplyJerky();
    ASSERT_TRUE(KXThreadedInput::PopInput(mMouse, mKeyboard));
    EXPECT_EQ(mMouse.x, 2);
    EXPECT_EQ(mMouse.y, -1);
    EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(102, 99));
    // Uses the other four draws: 2 * 99 / 100 is cut to 1, and a draw of 0 gives no step.
    KXThreadedInput::ApplyJerky();
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mMouse.x, 1);
    EXPECT_EQ(mMouse.y, 0);

    // The default generator's largest number does not overflow the doubling.
    KXThreadedInput::SetRandomDraw(nullptr, 0);
    for (int i = 0; i < 50; ++i) KXThreadedInput::ApplyJerky();
    for (int i = 0; i < 50; ++i) {
        KXThreadedInput::PopInput(mMouse, mKeyboard);
        // The numbers are random here, so just the range is checked; a step of 2 needs a draw
        // equal to the largest number.
        EXPECT_LE(std::abs(mMouse.x), 2);
        EXPECT_LE(std::abs(mMouse.y), 2);
    }
}

TEST_F(KXThreadedInputTest, TheThreadDrainsSDLsQueueAndIsJoinedOnDestroy) {
    EXPECT_TRUE(mpInput->Destroy());  // before Run: nothing to end
    ASSERT_TRUE(mpInput->Run());
    // Held while both arrive, so that the thread drains them in one slice.
    KXThreadedInput::Suspend();
    PushKey(SDL_KEYDOWN, SDLK_j);
    PushMotion(2, 3);
    KXThreadedInput::Resume();
    // Limits the wait, so a thread that never delivers fails the count below instead of hanging
    // the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (KXThreadedInput::GetNumberOfInputs() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Joining the thread before the pops means nothing else touches the queue while it is checked.
    EXPECT_TRUE(mpInput->Destroy());
    EXPECT_FALSE(mpInput->IsRunning());
    ASSERT_EQ(KXThreadedInput::GetNumberOfInputs(), 2u);
    // Mouse events of a slice are queued before its keyboard events.
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    // The motion arrived after the key but comes out first, unlike with MainIteration, where the
    // order of arrival is kept.
    EXPECT_EQ(mMouse.x, 2);
    KXThreadedInput::PopInput(mMouse, mKeyboard);
    EXPECT_EQ(mKeyboard[SDLK_j], 1);
}

}  // namespace
