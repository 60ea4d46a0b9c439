/*
 * Reads keyboard, mouse and joysticks through SDL into the caller's state records.
 * AllocateSystemDevices chooses a mode for keyboard and mouse: buffered reads take one event per
 * call from SDL's queue, and immediate reads ask KXInputSource for the current state. Joysticks
 * are addressed by slot, so GetAllJoysticks must list them before AllocateJoystick can find one by
 * name, and the slot it returns serves the later reads. Failures leave a code in mucLastError.
 */
#include "zozorev/input/KXInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "zozorev/input/KXInputJoystickState.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXInputSource.h"

namespace {

// Presses and releases share one mask so that they are taken in the order they happened.
constexpr uint32_t kKeyboardMask = SDL_KEYDOWNMASK | SDL_KEYUPMASK;
constexpr uint32_t kMouseMask = SDL_MOUSEMOTIONMASK | SDL_MOUSEBUTTONDOWNMASK | SDL_MOUSEBUTTONUPMASK;

// The immediate read copies this many bytes and the buffered read checks its index against the
// same count.
static_assert(KXInputKeyboardState::kKeyCount == SDLK_LAST, "one keyboard byte per SDL key symbol");

// SDL's name of the key, never null.
const char* KeyName(uint32_t key) {
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(key));
    return name != nullptr ? name : "";
}

// toupper over the characters it is defined for; any other value stays.
int32_t Upper(int32_t character) {
    // The range check matters because std::toupper is undefined for other negative or large
    // values.
    return character >= 0 && character <= 255 ? std::toupper(character) : character;
}

}  // namespace

KXInput* KXInput::mpInput = nullptr;

KXInput::KXInput() {
    // Makes SDL fill in the translated character of key events.
    SDL_EnableUNICODE(1);
    mpInput = this;
}

KXInput::KXInput(uint16_t flags) : KXInput() {
    AllocateSystemDevices(flags);
    ApplicationIsActive(true);
}

KXInput::~KXInput() {
    for (_SDL_Joystick*& joystick : mpJoystick) {
        // Slots released earlier are null and are passed over, so no joystick is closed twice.
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
}

// A device with neither of its bits set keeps its earlier selection and mode. The keyboard is
// settled first, so a clash in the mouse bits answers false with the keyboard choice already in
// force.
bool KXInput::AllocateSystemDevices(uint16_t flags) {
    const uint16_t keyboard = flags & (kKeyboardBuffered | kKeyboardImmediate);
    if (keyboard == (kKeyboardBuffered | kKeyboardImmediate)) {
        mucLastError = kErrorDeviceClash;
        return false;
    }
    if (keyboard != 0) {
        mbKeyboardSelected = true;
        mbKeyboardBuffered = keyboard == kKeyboardBuffered;
        mucLastError = kErrorNone;
    }
    const uint16_t mouse = flags & (kMouseBuffered | kMouseImmediate);
    if (mouse == (kMouseBuffered | kMouseImmediate)) {
        mucLastError = kErrorDeviceClash;
        return false;
    }
    if (mouse != 0) {
        mbMouseSelected = true;
        mbMouseBuffered = mouse == kMouseBuffered;
        mucLastError = kErrorNone;
    }
    return true;
}

// Either mode bit of a device deselects it; the stored mode is left as it was.
bool KXInput::DeAllocateSystemDevices(uint16_t flags) {
    if (flags & (kMouseBuffered | kMouseImmediate)) mbMouseSelected = false;
    if (flags & (kKeyboardBuffered | kKeyboardImmediate)) mbKeyboardSelected = false;
    return true;
}

bool KXInput::ApplicationIsActive(bool bActive) {
    mucLastError = kErrorNone;
    mbApplicationActive = bActive;
    return true;
}

// Takes the first queued event that matches the mask and answers whether another one is waiting,
// not whether one was taken. With a single event queued, the event is filled in and the answer is
// false. SDL_PeepEvents does not pump, so the queue has to be filled by a pump elsewhere.
bool KXInput::TakeEvent(SDL_Event& event, uint32_t mask) {
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, mask) <= 0) {
        mucLastError = kErrorNoEvent;
        return false;
    }
    return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, mask) > 0;
}

bool KXInput::GetKeyboardData(SDL_Event& event) {
    return TakeEvent(event, kKeyboardMask);
}

bool KXInput::GetMouseData(SDL_Event& event) {
    return TakeEvent(event, kMouseMask);
}

// A buffered call writes only what its event carries: a motion sets x and y, a button sets its own
// field. The rest keeps the caller's values, so the same record should be passed from call to call
// to hold a full picture.
bool KXInput::GetSystemMouseState(KXInputMouseState* state, bool* bMore) {
    if (!mbMouseBuffered) {
        *bMore = false;
        int32_t dx = 0, dy = 0;
        const uint8_t buttons = KXInputSource::Get().GetRelativeMouseState(dx, dy);
        state->x = static_cast<int16_t>(dx);
        state->y = static_cast<int16_t>(dy);
        state->left = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
        state->middle = (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) != 0;
        state->right = (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
        return true;
    }
    SDL_Event event;
    // A marker that no mouse event has as its type. It is the only way to tell that nothing was
    // taken, since GetMouseData also answers false for the last event.
    event.type = 255;
    *bMore = GetMouseData(event);
    if (event.type == 255) return false;
    if (event.type == SDL_MOUSEMOTION) {
        state->x = event.motion.xrel;
        state->y = event.motion.yrel;
    } else {
        const int32_t pressed = event.button.state == SDL_PRESSED;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: state->left = pressed; break;
        case SDL_BUTTON_RIGHT: state->right = pressed; break;
        case SDL_BUTTON_MIDDLE: state->middle = pressed; break;
        // Other buttons, such as the wheel, which SDL 1.2 reports as buttons, change nothing, yet
        // the call still answers true because an event was consumed.
        default: break;
        }
    }
    return true;
}

// An immediate call replaces the whole key table, while a buffered call changes the one key its
// event names. The caller's record must therefore live on between buffered calls.
bool KXInput::GetSystemKeyboardState(KXInputKeyboardState* state, bool* bMore) {
    if (!mbKeyboardBuffered) {
        *bMore = false;
        std::memcpy(state->keys, KXInputSource::Get().GetKeyState(), KXInputKeyboardState::kKeyCount);
        return true;
    }
    SDL_Event event;
    event.type = 255;
    *bMore = GetKeyboardData(event);
    if (event.type == 255) return false;
    const uint32_t key = event.key.keysym.sym;
    // The check keeps an unexpected symbol from writing past the table; its event is still
    // consumed and answered with true.
    if (key < KXInputKeyboardState::kKeyCount) (*state)[key] = event.type == SDL_KEYDOWN;
    return true;
}

// Starts the list and the count afresh together, so names from an earlier call are gone. Joysticks
// already open stay open in their slots.
KXList<std::string>& KXInput::GetAllJoysticks() {
    mlistJoystickNames.Destroy();
    mulJoystickCount = 0;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) AddJoystick(index);
    return mlistJoystickNames;
}

// The name's place in the list and the index's place in the array are the same slot, so both are
// added together. A joystick without a name gets an empty one to keep them aligned, and those
// beyond kMaxJoysticks are dropped.
void KXInput::AddJoystick(int32_t deviceIndex) {
    if (mulJoystickCount >= kMaxJoysticks) return;
    const char* name = SDL_JoystickName(deviceIndex);
    mlistJoystickNames.InsertLast(name != nullptr ? name : "");
    mulJoystickIndex[mulJoystickCount++] = static_cast<uint32_t>(deviceIndex);
}

uint8_t KXInput::AllocateJoystick(std::string name, uint16_t) {
    const int32_t slot = mlistJoystickNames.Find(name, true);
    if (slot < 0) {
        mucLastError = kErrorJoystickUnknown;
        return kNoJoystick;
    }
    // The new handle is opened before the old one is closed, so a failed opening leaves the slot
    // with the joystick it had.
    _SDL_Joystick* joystick = SDL_JoystickOpen(static_cast<int>(mulJoystickIndex[slot]));
    if (joystick == nullptr) {
        mucLastError = kErrorJoystickOpen;
        mstrLastError = SDL_GetError();
        return kNoJoystick;
    }
    // Opening a slot again gives back the reference its earlier opening held.
    if (mpJoystick[slot] != nullptr) SDL_JoystickClose(mpJoystick[slot]);
    mpJoystick[slot] = joystick;
    mucLastError = kErrorNone;
    return static_cast<uint8_t>(slot);
}

bool KXInput::DeAllocateJoystick(uint8_t slot) {
    if (slot >= kMaxJoysticks || mpJoystick[slot] == nullptr) return false;
    SDL_JoystickClose(mpJoystick[slot]);
    // Clearing the slot makes a second release answer false and keeps the destructor from closing
    // the handle again.
    mpJoystick[slot] = nullptr;
    return true;
}

bool KXInput::GetJoystickState(uint8_t slot, KXInputJoystickState* state, bool*) {
    if (slot >= kMaxJoysticks || mpJoystick[slot] == nullptr) return false;
    _SDL_Joystick* joystick = mpJoystick[slot];
    // SDL answers with the values of its last joystick update; these calls do not poll the device.
    state->x = SDL_JoystickGetAxis(joystick, 0);
    state->y = SDL_JoystickGetAxis(joystick, 1);
    // Without a third axis, z keeps the value the caller passed in.
    if (SDL_JoystickNumAxes(joystick) > 2) state->z = SDL_JoystickGetAxis(joystick, 2);
    // The record holds 32 buttons; a stick with more reports only those.
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), int{KXInputJoystickState::kButtonCount});
    for (int i = 0; i < buttons; ++i) state->buttons[i] = SDL_JoystickGetButton(joystick, i);
    return false;
}

// Fills the fields GetJoystickState leaves alone. Each is written only if the device has that
// control: with four axes rotationZ is set and the slider keeps its old value.
bool KXInput::GetJoystickStickAndHat(uint8_t slot, KXInputJoystickState* state) {
    if (slot >= kMaxJoysticks || mpJoystick[slot] == nullptr) return false;
    _SDL_Joystick* joystick = mpJoystick[slot];
    const int axes = SDL_JoystickNumAxes(joystick);
    if (axes > 3) state->rotationZ = AxisToUnsigned(SDL_JoystickGetAxis(joystick, 3));
    if (axes > 4) state->sliders[0] = AxisToUnsigned(SDL_JoystickGetAxis(joystick, 4));
    if (SDL_JoystickNumHats(joystick) > 0) state->pointOfView[0] = HatToPointOfView(SDL_JoystickGetHat(joystick, 0));
    return true;
}

// Angles run clockwise from up in hundredths of a degree, so right, at 90 degrees, is 9000.
// Diagonals are separate cases because SDL reports them as two direction bits combined.
uint32_t KXInput::HatToPointOfView(uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kHatCentred;  // centred, or opposite directions at once
    }
}

// Writes the key's SDL name, not the character it types, and returns its length without the
// closing zero. The capacity counts that zero: with capacity 4, "return" is cut to "ret" and the
// result is 3.
uint32_t KXInput::Scan2Ascii(uint32_t key, uint16_t* buffer, uint32_t capacity) {
    // Must come first, as capacity - 1 would wrap to a huge number for 0.
    if (capacity == 0) return 0;
    const char* name = KeyName(key);
    const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(std::strlen(name)), capacity - 1);
    // The cast keeps bytes above 127 from being sign-extended into the 16-bit value.
    for (uint32_t i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(name[i]);
    buffer[length] = 0;
    return length;
}

// Takes the key symbol itself as the character: 97 gives 'a', or 'A' under kShiftUpper. The
// capacity is not consulted, so the buffer must have room for one value.
bool KXInput::Scan2Unicode(uint32_t key, uint16_t* buffer, uint32_t, ShiftBehaviour shift) {
    *buffer = static_cast<uint16_t>(shift == kShiftUpper ? Upper(static_cast<int32_t>(key)) : key);
    return true;
}

// Works from the key's name: a name of one character is the character. Shift only changes case, so
// '1' stays '1'. Keys with longer names answer false and leave the first element untouched.
bool KXInput::Scan2Unicode(uint32_t key, uint16_t* buffer, const uint8_t* keyState, uint32_t length) {
    const char* name = KeyName(key);
    // Read before the length is checked, so keyState must be valid even when length is 0.
    const bool bShift = keyState[SDLK_LSHIFT] != 0 || keyState[SDLK_RSHIFT] != 0;
    if (length == 0) return false;
    if (length > 1) buffer[1] = 0;
    if (name[0] != '\0' && name[1] == '\0') {
        const int character = static_cast<signed char>(name[0]);
        *buffer = static_cast<uint16_t>(bShift ? Upper(character) : character);
        return true;
    }
    // SDL names this key with a word, so the single-character test above misses it.
    if (key == SDLK_SPACE) {
        *buffer = ' ';
        return true;
    }
    return false;
}
