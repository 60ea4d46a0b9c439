// The device layer over SDL's keyboard, mouse and joysticks: how the keyboard and the mouse are
// read (queued events or instantaneous state), one event at a time for the input queue, joysticks
// enumerated and opened by name, and key symbols turned into characters.
//
// Failures never stop the program: they answer false (255 for a joystick slot) and leave a code
// in GetLastError; nothing is reported through KXError.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/core/KXList.h"

struct KXInputJoystickState;
struct KXInputKeyboardState;
struct KXInputMouseState;
struct _SDL_Joystick;
union SDL_Event;

enum ShiftBehaviour { kShiftKeep = 0, kShiftUpper = 1 };

class KXInput {
public:
    // Device selection flags, combined by or.
    static constexpr uint16_t kKeyboardBuffered = 0x1;
    static constexpr uint16_t kKeyboardImmediate = 0x2;
    static constexpr uint16_t kMouseBuffered = 0x4;
    static constexpr uint16_t kMouseImmediate = 0x8;

    // Last error codes.
    static constexpr uint8_t kErrorNone = 0;
    static constexpr uint8_t kErrorDeviceClash = 4;
    static constexpr uint8_t kErrorJoystickOpen = 12;
    static constexpr uint8_t kErrorJoystickUnknown = 15;
    static constexpr uint8_t kErrorNoEvent = 23;

    static constexpr uint32_t kMaxJoysticks = 16;
    static constexpr uint8_t kNoJoystick = 255;
    // What the two-argument Scan2Ascii may write, terminator included.
    static constexpr uint32_t kKeyNameCapacity = 32;

    // The instance the default constructor built last.
    static KXInput* mpInput;

    // Switches on SDL's Unicode translation of key events; selects no device.
    KXInput();
    // The same, then selects the devices of the flags and marks the application active.
    explicit KXInput(uint16_t flags);
    // Closes every open joystick.
    ~KXInput();
    KXInput(const KXInput&) = delete;
    KXInput& operator=(const KXInput&) = delete;

    static void ResetInstance() { mpInput = nullptr; }

    bool AllocateSystemDevices(uint16_t flags);
    bool DeAllocateSystemDevices(uint16_t flags);
    bool ApplicationIsActive(bool bActive);

    // Takes one keyboard (mouse) event out of SDL's queue. False, with code 23 and the event
    // untouched, when none waits; otherwise whether more such events wait, so a caller tells "none"
    // from "the last one" by presetting the event's type to 255.
    bool GetKeyboardData(SDL_Event& event);
    bool GetMouseData(SDL_Event& event);
    bool GetSystemMouseState(KXInputMouseState* state, bool* bMore);
    bool GetSystemKeyboardState(KXInputKeyboardState* state, bool* bMore);

    // Enumerates SDL's joysticks afresh (16 at most) and answers their names.
    KXList<std::string>& GetAllJoysticks();
    void AddJoystick(int32_t deviceIndex);
    // Opens the first joystick of that name and answers its slot, or 255.
    uint8_t AllocateJoystick(std::string name, uint16_t unused);
    bool DeAllocateJoystick(uint8_t slot);
    // Fills x, y, z (with more than two axes) and the first 32 buttons; answers false always.
    bool GetJoystickState(uint8_t slot, KXInputJoystickState* state, bool* bChanged);
    // The right stick and the hat, which GetJoystickState leaves alone: axis 3 into rotationZ and
    // axis 4 into sliders[0] (each 0 to 65535, centred at 32768) and the first hat into
    // pointOfView[0] (hundredths of a degree clockwise from up, kHatCentred when centred), each
    // only when the stick has it; fields it has not keep what the caller put there. False for a
    // slot above 15 or not open.
    bool GetJoystickStickAndHat(uint8_t slot, KXInputJoystickState* state);
    // The conversions of that call: an SDL axis value to 0..65535, an SDL hat position to
    // hundredths of a degree.
    static constexpr uint32_t kHatCentred = 0xFFFFFFFF;
    static int32_t AxisToUnsigned(int16_t axis) { return int32_t{axis} + 32768; }
    static uint32_t HatToPointOfView(uint8_t hat);

    // SDL's name of the key, terminated, cut to the capacity; answers its length.
    uint32_t Scan2Ascii(uint32_t key, uint16_t* buffer, uint32_t capacity = kKeyNameCapacity);
    // The key symbol as the character, upper-cased with kShiftUpper.
    bool Scan2Unicode(uint32_t key, uint16_t* buffer, uint32_t unused, ShiftBehaviour shift);
    // A one-character text for text entry, from the key's name and the shift keys of the array.
    bool Scan2Unicode(uint32_t key, uint16_t* buffer, const uint8_t* keyState, uint32_t length);
    uint32_t Scan2Virtual(uint32_t key) const { return key; }

    uint8_t GetLastError() const { return mucLastError; }
    const std::string& GetLastErrorText() const { return mstrLastError; }
    uint32_t GetJoystickCount() const { return mulJoystickCount; }
    bool IsKeyboardSelected() const { return mbKeyboardSelected; }
    bool IsKeyboardBuffered() const { return mbKeyboardBuffered; }
    bool IsMouseSelected() const { return mbMouseSelected; }
    bool IsMouseBuffered() const { return mbMouseBuffered; }
    bool IsApplicationActive() const { return mbApplicationActive; }

private:
    // Takes one event of the mask; see GetKeyboardData.
    bool TakeEvent(SDL_Event& event, uint32_t mask);

    uint32_t mulJoystickCount = 0;
    KXList<std::string> mlistJoystickNames;
    uint32_t mulJoystickIndex[kMaxJoysticks] = {};
    _SDL_Joystick* mpJoystick[kMaxJoysticks] = {};
    bool mbKeyboardSelected = false;
    bool mbKeyboardBuffered = false;
    bool mbMouseSelected = false;
    bool mbMouseBuffered = false;
    bool mbApplicationActive = false;
    uint8_t mucLastError = kErrorNone;
    std::string mstrLastError;
};
