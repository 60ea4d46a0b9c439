/*
 * Drives KXInput with events and device state supplied through the fixture, then checks the
 * results, the filled records and the last error. The selection flags decide whether a device is
 * buffered, where a state call takes one queued event, or immediate, where it copies the current
 * system state. The records belong to the caller and are filled in place, so several tests preset
 * them to see what a failing call leaves alone. The other tests cover joystick slots, axis and hat
 * conversion, and turning key symbols into text.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "tests/zozorev/input/InputFixture.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXInputJoystickState.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXStructure.h"

namespace {

class KXInputTest : public InputFixture {
protected:
    void TearDown() override {
        // Constructing a KXInput registers it in the static mpInput. The test's own object is
        // already destroyed by now, so the static state is reset here to keep it from reaching the
        // next test.
        KXInput::ResetInstance();
        InputFixture::TearDown();
    }
};

TEST_F(KXInputTest, DeviceSelectionKeepsTheEarlierChoiceOnAClash) {
    KXInput input;
    EXPECT_EQ(KXInput::mpInput, &input);
    EXPECT_FALSE(input.IsKeyboardSelected());

    // Bits 0x1 and 0x2 ask for the keyboard buffered and immediate at once; 0x4 and 0x8 are the
    // same pair for the mouse. With 0x3 the keyboard itself clashes, so nothing is selected. The
    // 0x0D below is 0x1 | 0x4 | 0x8.
    EXPECT_FALSE(input.AllocateSystemDevices(0x3));
    EXPECT_EQ(input.GetLastError(), KXInput::kErrorDeviceClash);
    EXPECT_FALSE(input.IsKeyboardSelected());
    EXPECT_FALSE(input.IsMouseSelected());

    // The keyboard is taken, then the mouse clashes.
    EXPECT_FALSE(input.AllocateSystemDevices(0x0D));
    EXPECT_EQ(input.GetLastError(), KXInput::kErrorDeviceClash);
    EXPECT_TRUE(input.IsKeyboardSelected());
    EXPECT_TRUE(input.IsKeyboardBuffered());
    EXPECT_FALSE(input.IsMouseSelected());

    // A request without flags succeeds and changes nothing: the buffered keyboard taken by the
    // failed call is still selected.
    EXPECT_TRUE(input.AllocateSystemDevices(0));
    EXPECT_TRUE(input.IsKeyboardBuffered());
    EXPECT_FALSE(input.IsMouseSelected());

    // Start-up's flags: bit 0x40 has no effect.
    EXPECT_TRUE(input.AllocateSystemDevices(0x2 | 0x8 | 0x40));
    // The clash error does not outlast the successful calls, and 0x2 has switched the selected
    // keyboard from buffered to immediate.
    EXPECT_EQ(input.GetLastError(), KXInput::kErrorNone);
    EXPECT_FALSE(input.IsKeyboardBuffered());
    EXPECT_TRUE(input.IsMouseSelected());
    EXPECT_FALSE(input.IsMouseBuffered());

    EXPECT_TRUE(input.DeAllocateSystemDevices(0x8));
    EXPECT_FALSE(input.IsMouseSelected());
    EXPECT_TRUE(input.IsKeyboardSelected());
    EXPECT_FALSE(input.IsMouseBuffered());  // the buffered flags stay as they were
}

TEST_F(KXInputTest, TheStartUpConstructorSelectsAndActivates) {
    // 0x45 is 0x40 | 0x4 | 0x1, so both devices are buffered.
    KXInput input(0x45);
    EXPECT_TRUE(input.IsKeyboardBuffered());
    EXPECT_TRUE(input.IsMouseBuffered());
    EXPECT_TRUE(input.IsApplicationActive());
    // The result is not the new state: it is true although the call makes the application
    // inactive.
    EXPECT_TRUE(input.ApplicationIsActive(false));
    EXPECT_FALSE(input.IsApplicationActive());
}

TEST_F(KXInputTest, FetchingAnEventTellsWhetherMoreWait) {
    KXInput input(0x45);
    SDL_Event event;
    // 255 serves as a marker. A false result can mean an empty queue or the last event, and the
    // marker tells whether the record was filled.
    event.type = 255;
    EXPECT_FALSE(input.GetKeyboardData(event));
    EXPECT_EQ(event.type, 255);  // untouched
    EXPECT_EQ(input.GetLastError(), KXInput::kErrorNoEvent);

    PushKey(SDL_KEYDOWN, SDLK_a);
    PushMotion(3, 4);  // a mouse event between them is not taken by the keyboard fetch
    PushKey(SDL_KEYUP, SDLK_b);
    EXPECT_TRUE(input.GetKeyboardData(event));
    EXPECT_EQ(event.type, SDL_KEYDOWN);
    EXPECT_EQ(event.key.keysym.sym, SDLK_a);
    event.type = 255;
    // The mouse motion is still queued here, yet the result is false: the keyboard fetch counts
    // keyboard events alone as waiting.
    EXPECT_FALSE(input.GetKeyboardData(event));  // the last one: filled, and false
    EXPECT_EQ(event.type, SDL_KEYUP);
    EXPECT_EQ(event.key.keysym.sym, SDLK_b);

    event.type = 255;
    EXPECT_FALSE(input.GetMouseData(event));
    EXPECT_EQ(event.type, SDL_MOUSEMOTION);
}

TEST_F(KXInputTest, BufferedStatesFollowTheEvents) {
    KXInput input(0x45);
    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    bool bMore = true;
    // Unlike the raw fetches, a state call returns whether it got a state and reports waiting
    // events through bMore.
    EXPECT_FALSE(input.GetSystemMouseState(&mouse, &bMore));

    PushMotion(-5, 7);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    // Each call applies one event, so the motion and the two button presses take three calls, and
    // bMore turns false on the third.
    EXPECT_TRUE(input.GetSystemMouseState(&mouse, &bMore));
    EXPECT_TRUE(bMore);
    EXPECT_EQ(mouse.x, -5);
    EXPECT_EQ(mouse.y, 7);
    EXPECT_TRUE(input.GetSystemMouseState(&mouse, &bMore));
    EXPECT_TRUE(input.GetSystemMouseState(&mouse, &bMore));
    EXPECT_FALSE(bMore);
    // Buttons add up in the caller's record: right is still 1 after the later event for the middle
    // button.
    EXPECT_EQ(mouse.right, 1);
    EXPECT_EQ(mouse.middle, 1);
    EXPECT_EQ(mouse.left, 0);

    PushKey(SDL_KEYDOWN, SDLK_z);
    EXPECT_TRUE(input.GetSystemKeyboardState(&keyboard, &bMore));
    EXPECT_EQ(keyboard[SDLK_z], 1);
    PushKey(SDL_KEYUP, SDLK_z);
    EXPECT_TRUE(input.GetSystemKeyboardState(&keyboard, &bMore));
    EXPECT_EQ(keyboard[SDLK_z], 0);
}

TEST_F(KXInputTest, ImmediateStatesReadTheSystemState) {
    KXInput input(0x2 | 0x8);
    mSource.relativeX = 12;
    mSource.relativeY = -3;
    // SDL_BUTTON(n) is bit n - 1, so left and right give the mask 0x5 and the middle bit stays
    // clear.
    mSource.buttons = SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_RIGHT);
    mSource.keys[SDLK_q] = 1;
    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    bool bMore = true;
    EXPECT_TRUE(input.GetSystemMouseState(&mouse, &bMore));
    EXPECT_FALSE(bMore);
    EXPECT_EQ(mouse.x, 12);
    EXPECT_EQ(mouse.y, -3);
    EXPECT_EQ(mouse.left, 1);
    EXPECT_EQ(mouse.right, 1);
    EXPECT_EQ(mouse.middle, 0);
    // Set back to true so that the check below shows the keyboard call writes the flag too.
    bMore = true;
    EXPECT_TRUE(input.GetSystemKeyboardState(&keyboard, &bMore));
    EXPECT_FALSE(bMore);
    EXPECT_EQ(keyboard[SDLK_q], 1);
    EXPECT_EQ(keyboard[SDLK_w], 0);
}

TEST_F(KXInputTest, JoysticksAreListedUpToSixteenAndUnknownNamesRefused) {
    KXInput input;
    // Twenty indices are offered and four are dropped, as the list holds sixteen.
    for (int32_t i = 0; i < 20; ++i) input.AddJoystick(i);
    EXPECT_EQ(input.GetJoystickCount(), 16u);
    EXPECT_EQ(input.GetAllJoysticks().GetSize(), SDL_NumJoysticks());  // a fresh list, not appended

    EXPECT_EQ(input.AllocateJoystick("No such stick", 0), KXInput::kNoJoystick);
    EXPECT_EQ(input.GetLastError(), KXInput::kErrorJoystickUnknown);
    // Slot 0 exists but is not open, while 200 lies beyond the slots; both are refused alike.
    EXPECT_FALSE(input.DeAllocateJoystick(0));
    EXPECT_FALSE(input.DeAllocateJoystick(200));

    KXInputJoystickState state;
    // The preset values show that a refused read touches neither the record nor bChanged, so a
    // caller must check the result before using either.
    state.pointOfView[0] = 9000;
    bool bChanged = true;
    EXPECT_FALSE(input.GetJoystickState(0, &state, &bChanged));
    EXPECT_FALSE(input.GetJoystickState(99, &state, &bChanged));
    EXPECT_EQ(state.pointOfView[0], 9000u);
    EXPECT_EQ(state.x, 0);
    EXPECT_TRUE(bChanged);
}

TEST_F(KXInputTest, TheRightStickAndTheHatComeInTheGamePadsRanges) {
    // The signed axis is shifted up by 32768, which puts the centre at 32768 instead of 0.
    EXPECT_EQ(KXInput::AxisToUnsigned(-32768), 0);
    EXPECT_EQ(KXInput::AxisToUnsigned(0), 32768);
    EXPECT_EQ(KXInput::AxisToUnsigned(32767), 65535);
    // Angles run clockwise from up, 4500 for an eighth of a turn, so right is 2 * 4500 = 9000.
    // Opposite directions pressed together have no angle and count as centred.
    const struct {
        uint8_t hat;
        uint32_t pointOfView;
    } hats[] = {{SDL_HAT_UP, 0},           {SDL_HAT_RIGHTUP, 4500},   {SDL_HAT_RIGHT, 9000},
                {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},     {SDL_HAT_LEFTDOWN, 22500},
                {SDL_HAT_LEFT, 27000},      {SDL_HAT_LEFTUP, 31500},   {SDL_HAT_CENTERED, KXInput::kHatCentred},
                {SDL_HAT_UP | SDL_HAT_DOWN, KXInput::kHatCentred}};
    // The braces widen the 8-bit hat to int so that a failure prints a number rather than a
    // character.
    for (const auto& row : hats) EXPECT_EQ(KXInput::HatToPointOfView(row.hat), row.pointOfView) << int{row.hat};

    // A slot that is not open leaves the record as the caller filled it.
    KXInput input;
    KXInputJoystickState state;
    state.rotationZ = 7;
    state.pointOfView[0] = KXInput::kHatCentred;
    EXPECT_FALSE(input.GetJoystickStickAndHat(0, &state));
    EXPECT_FALSE(input.GetJoystickStickAndHat(99, &state));
    EXPECT_EQ(state.rotationZ, 7);
    EXPECT_EQ(state.pointOfView[0], KXInput::kHatCentred);
}

TEST_F(KXInputTest, AListedJoystickThatCannotOpenKeepsSDLsReason) {
    KXInput input;
    input.AddJoystick(40);  // no such device: SDL gives no name and cannot open it
    // The error tells two refusals apart: this one comes from opening the device, not from looking
    // up its name. Listing an index therefore does not prove that the device exists.
    EXPECT_EQ(input.AllocateJoystick("", 0), KXInput::kNoJoystick);
    EXPECT_EQ(input.GetLastError(), KXInput::kErrorJoystickOpen);
    EXPECT_FALSE(input.GetLastErrorText().empty());
}

TEST_F(KXInputTest, KeysBecomeTextForTheInputField) {
    KXInput input;
    uint8_t keys[KXInputKeyboardState::kKeyCount] = {};
    uint8_t shifted[KXInputKeyboardState::kKeyCount] = {};
    shifted[SDLK_RSHIFT] = 1;

    struct Case {
        uint32_t key;
        const uint8_t* state;
        bool bResult;
        uint16_t character;
    };
    // Shift raises the letter but leaves the digit 5 as it is. Return yields no character, so its
    // first cell must keep the marker.
    const Case cases[] = {
        {SDLK_a, keys, true, 'a'},
        {SDLK_a, shifted, true, 'A'},
        {SDLK_5, shifted, true, '5'},
        {SDLK_SPACE, keys, true, ' '},  // its name is longer than one character
        {SDLK_RETURN, keys, false, 0xEEEE},
    };
    for (const Case& c : cases) {
        // With a length of 3 the second cell receives the terminator even when the key is refused,
        // and the third stays as it was.
        uint16_t text[3] = {0xEEEE, 0xEEEE, 0xEEEE};
        EXPECT_EQ(input.Scan2Unicode(c.key, text, c.state, 3), c.bResult) << c.key;
        EXPECT_EQ(text[0], c.character) << c.key;
        EXPECT_EQ(text[1], 0) << c.key;
        EXPECT_EQ(text[2], 0xEEEE) << c.key;
    }

    uint16_t text[2] = {0xEEEE, 0xEEEE};
    EXPECT_TRUE(input.Scan2Unicode(SDLK_a, text, keys, 1));
    EXPECT_EQ(text[0], 'a');
    EXPECT_EQ(text[1], 0xEEEE);  // a length of 1 writes only the character
    text[0] = 0xEEEE;
    // A length of 0 leaves no room for the character, so the call fails even for a key that has
    // one.
    EXPECT_FALSE(input.Scan2Unicode(SDLK_a, text, keys, 0));
    EXPECT_EQ(text[0], 0xEEEE);
}

TEST_F(KXInputTest, KeyNamesAndSymbols) {
    KXInput input;
    uint16_t name[KXInput::kKeyNameCapacity];
    // The count leaves out the terminator. The string built below depends on that terminator,
    // since the buffer starts uninitialised.
    EXPECT_EQ(input.Scan2Ascii(SDLK_SPACE, name), 5u);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), u"space");
    uint16_t small[3];
    EXPECT_EQ(input.Scan2Ascii(SDLK_SPACE, small, 3), 2u);  // cut to the buffer, terminated
    EXPECT_EQ(small[2], 0);

    uint16_t character = 0;
    EXPECT_TRUE(input.Scan2Unicode(SDLK_b, &character, 0, kShiftUpper));
    EXPECT_EQ(character, 'B');
    EXPECT_TRUE(input.Scan2Unicode(SDLK_b, &character, 0, kShiftKeep));
    EXPECT_EQ(character, 'b');
    // The up arrow has no capital, so its code passes through unchanged even with kShiftUpper.
    EXPECT_TRUE(input.Scan2Unicode(SDLK_UP, &character, 0, kShiftUpper));
    EXPECT_EQ(character, SDLK_UP);
    for (uint32_t key : {0u, 97u, 273u, 322u}) EXPECT_EQ(input.Scan2Virtual(key), key);

    EXPECT_TRUE(KXStructure{} < KXStructure{});
    EXPECT_TRUE(KXStructure{} > KXStructure{});
}

}  // namespace
