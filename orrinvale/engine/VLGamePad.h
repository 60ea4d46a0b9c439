// A joystick driving a mission (the game pad option): the left stick walks the selected
// characters, the right stick moves the mouse cursor (or swings the sword during a fight), the hat
// scrolls and zooms, and the buttons select characters and actions, click, parry, crouch and run
// quick actions. Each frame's joystick state becomes the messages and engine calls the mouse and
// the keyboard make, so the ordinary input handling does the rest.
//
// Buttons (numbered by their place in the state's array; a button is pressed in the frame its
// byte turns nonzero, released in the frame it turns zero): 0, 1, 2 the second, first and third
// action (in a fight: the opponent to the left, from behind, to the right); 3 the right mouse
// button; 4 and 6 the previous and next character; 5 the modifier (zoom with the hat, every
// quick action); 7 a quick action (record, or run with the modifier); 10 crouch or stand up (in
// a fight, parry); 11 the left mouse button.
#pragma once

#include <cstdint>
#include <vector>

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/input/KXInputJoystickState.h"

class KXInput;
class VLElementActorHuman;
class VLEngine;
class VLMessengerInterface;
class VLPCInterface;

class VLGamePad {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLgamepad";

    // The right stick's readings at rest, as each frame's state starts (a stick without it never
    // moves the cursor), and the hat's.
    static constexpr int32_t kRightStickRestX = 32768;
    static constexpr int32_t kRightStickRestY = 32767;
    static constexpr uint32_t kHatCentred = 0xFFFFFFFF;
    // A deflection of the left stick longer than this runs.
    static constexpr float kRunLength = 28000.0f;
    // The wait for a second quick-action release, in milliseconds.
    static constexpr uint32_t kQuickActionWait = 250;

    // Keeps the input devices (KXInput::mpInput), the bus and the engine in use, and opens the
    // first joystick listed. With none (or one that will not open) it says so once, not fatally,
    // and ProcessGamepadInput does nothing.
    VLGamePad();
    // Closes the joystick.
    virtual ~VLGamePad();
    VLGamePad(const VLGamePad&) = delete;
    VLGamePad& operator=(const VLGamePad&) = delete;

    // One frame: the joystick's state, centred where the stick has no reading, through
    // ProcessState.
    void ProcessGamepadInput();
    // One frame's state: the hat, the left stick, the right stick, the quick actions, the
    // characters and the actions, in that order; the state then becomes the previous one.
    void ProcessState(const KXInputJoystickState& state);
    bool HasJoystick() const { return mubJoystick != kNoJoystick; }

    // The place in the engine's character array of the first selected character; 0xFF for none.
    uint8_t GetSelectedIndexPC() const;
    // On frames divisible by 5, the selection walks (runs) by the offset from the first selected
    // character when the place there can be walked on; whether it could.
    bool CheckValidityOfPosition(const KXGeoVector2D& offset, bool run);
    // The swing drawn with the right stick during a fight: a push forward, to a side, or circles.
    void RecognizeSwing();
    // Among the character's opponents after the principal one, the first lying in the direction
    // searched, turning by the step until one does, becomes the principal one.
    void ChooseOpponent(VLPCInterface* pc, uint16_t direction, int16_t step);

    const std::vector<KXGeoVector2D>& GetSwing() const { return mlistSwing; }

private:
    static constexpr uint8_t kNoJoystick = 255;

    void ManageScrollAxis(const KXInputJoystickState& state);
    void ManageMoveAxis(const KXInputJoystickState& state);
    void ManageMouseAxis(const KXInputJoystickState& state);
    void ManageQA(const KXInputJoystickState& state);
    void ManageCharacterSelect(const KXInputJoystickState& state);
    void ManageActionSelect(const KXInputJoystickState& state);

    bool IsPressed(const KXInputJoystickState& state, int32_t button) const {
        return state.buttons[button] != 0 && mPreviousState.buttons[button] == 0;
    }
    bool IsReleased(const KXInputJoystickState& state, int32_t button) const {
        return state.buttons[button] == 0 && mPreviousState.buttons[button] != 0;
    }
    // The first selected character, and it as a human in a sword fight (null when it is not).
    VLPCInterface* FirstSelected() const;
    VLElementActorHuman* Fighting(VLPCInterface* pc) const;
    void PostSimple(uint32_t subType);
    void PostPC(uint32_t subType, VLPCInterface* pc, uint32_t parameter);
    // A mouse message 3 with the button bits at the cursor.
    void PostButtons(uint32_t buttons);
    // The character is selected, and the camera follows it (unless told not to or it already does).
    void SelectAndFollow(VLPCInterface* pc, bool follow);

    KXInput* mpInput = nullptr;
    VLMessengerInterface* mpMessenger = nullptr;
    VLEngine* mpEngine = nullptr;
    uint8_t mubJoystick = kNoJoystick;
    KXInputJoystickState mPreviousState;
    bool mbQuickActionWaiting = false;
    uint32_t mulQuickActionPressTime = 0;
    std::vector<KXGeoVector2D> mlistSwing;
};
