// The input object's threads and its event queue.
#include "zozorev/input/KXThreadedInput.h"

#include <SDL.h>
#include <SDL_mutex.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXInputSource.h"
#include "zozorev/input/KXSemaphoreHold.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr uint8_t kNoEvent = KXThreadedInputElement::kNoEvent;
constexpr uint32_t kThreadSliceMs = 20;
// Locked motion within this many pixels either way gives no direction yet.
constexpr int16_t kDirectionDeadZone = 20;

// Looks at the keys as they are now, not as they were when the button event was queued.
bool IsCtrlHeld() {
    const uint8_t* keys = KXInputSource::Get().GetKeyState();
    return keys[SDLK_LCTRL] != 0 || keys[SDLK_RCTRL] != 0;
}

// A button event's effect on the mouse record; with bCtrlSwaps, a left press or release with Ctrl
// held acts on the right button.
void ApplyButton(const SDL_MouseButtonEvent& event, KXInputMouseState& mouse, bool bCtrlSwaps) {
    const int32_t pressed = event.state == SDL_PRESSED;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        (bCtrlSwaps && IsCtrlHeld() ? mouse.right : mouse.left) = pressed;
        break;
    case SDL_BUTTON_RIGHT: mouse.right = pressed; break;
    case SDL_BUTTON_MIDDLE: mouse.middle = pressed; break;
    case SDL_BUTTON_WHEELUP: mouse.wheel = -1; break;
    case SDL_BUTTON_WHEELDOWN: mouse.wheel = 1; break;
    default: break;
    }
}

void ApplyKey(const SDL_KeyboardEvent& event, KXInputKeyboardState& keyboard) {
    // A symbol of 323 or more has no byte in the record and would be written past its end.
    if (event.keysym.sym < KXInputKeyboardState::kKeyCount) keyboard[event.keysym.sym] = event.state == SDL_PRESSED;
}

bool IsKeyEvent(uint8_t type) { return type == SDL_KEYDOWN || type == SDL_KEYUP; }
bool IsMouseEvent(uint8_t type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP;
}

// The character GetChar answers for a key press, or 0.
int32_t CharacterOf(const SDL_KeyboardEvent& event) {
    switch (event.keysym.sym) {
    case SDLK_UP: return KXThreadedInput::kCharUp;
    case SDLK_DOWN: return KXThreadedInput::kCharDown;
    case SDLK_LEFT: return KXThreadedInput::kCharLeft;
    case SDLK_RIGHT: return KXThreadedInput::kCharRight;
    case SDLK_DELETE: return KXThreadedInput::kCharDelete;
    case SDLK_INSERT: return KXThreadedInput::kCharInsert;
    default: return event.keysym.unicode;
    }
}

SDL_Event BlankEvent(uint8_t type) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    return event;
}

uint8_t SDLButton(KXButton button) {
    switch (button) {
    case kButtonRight: return SDL_BUTTON_RIGHT;
    case kButtonMiddle: return SDL_BUTTON_MIDDLE;
    default: return SDL_BUTTON_LEFT;
    }
}

int32_t DrawRandom() { return KXRandom::Draw(); }

// The script's events for the next pump, and whether the system's own input is shut out.
std::vector<SDL_Event>& ScriptedEvents() {
    static std::vector<SDL_Event> events;
    return events;
}
bool gbSystemInputClosed = false;

}  // namespace

// Both semaphores are created before start-up runs and kept for the life of the process.
SDL_semaphore* KXThreadedInput::mcriticalScreen = SDL_CreateSemaphore(1);
// With a count of 1 this works as a lock that does not know its holder: a thread taking it twice
// waits for itself, so nothing holding it may call PopInput, CleanUpInputs, GetNumberOfInputs or
// QueueSynthetic.
SDL_semaphore* KXThreadedInput::list_crit = SDL_CreateSemaphore(1);
KXThreadedInput* KXThreadedInput::mpInstance = nullptr;
KXInput* KXThreadedInput::mpInput = nullptr;
KXList<KXThreadedInputElement> KXThreadedInput::mlistInput;
KXGeoPoint2D KXThreadedInput::mpointPosition;
KXGeoBoundingBox2D KXThreadedInput::mboxClipping;
bool KXThreadedInput::mbMouseEnabled = true;
std::atomic<bool> KXThreadedInput::mbMouseLocked{false};
bool KXThreadedInput::mbJerkyMode = false;
bool KXThreadedInput::m_suspended = false;
std::atomic<bool> KXThreadedInput::mbEnd{false};
int16_t KXThreadedInput::mswCalculus = 0;
KXThreadedInput::RandomDraw KXThreadedInput::mpRandomDraw = &DrawRandom;
int32_t KXThreadedInput::mlRandomLargest = KXRandom::kLargest;

// The queue, position, box and flags are static, so building an object wipes what an earlier one
// left, scripted events included. The KXInput has to exist by now, since its instance is picked up
// here.
KXThreadedInput::KXThreadedInput() {
    ResetStatics();
    mpInput = KXInput::mpInput;
    mpResourceManager = KXResourceManager::mpResourceManager;
    mpInstance = this;
    SDL_ShowCursor(0);
}

KXThreadedInput::~KXThreadedInput() {
    const bool bThreadStarted = IsStarted();
    // The thread is ended before the work surfaces go, and before the base destructor, whose join
    // alone would not stop the loop.
    Destroy();
    DeleteWorkSurfaces();
    if (bThreadStarted) SDL_QuitSubSystem(SDL_INIT_EVENTTHREAD);
    if (mpInstance == this) mpInstance = nullptr;
}

void KXThreadedInput::ResetStatics() {
    // A suspended queue's semaphore is given back first.
    Resume();
    // This takes list_crit, which a suspended queue still holds; without the Resume above it would
    // wait for ever.
    CleanUpInputs();
    ScriptedEvents().clear();
    mpInstance = nullptr;
    mpInput = nullptr;
    mpointPosition = KXGeoPoint2D();
    mboxClipping = KXGeoBoundingBox2D();
    mboxClipping.Reset();
    mbMouseEnabled = true;
    mbMouseLocked = false;
    mbJerkyMode = false;
    mswCalculus = 0;
    mbEnd = false;
    mpRandomDraw = &DrawRandom;
    mlRandomLargest = KXRandom::kLargest;

    mpHardwareSupport = nullptr;
    mpResourceManager = nullptr;
    mulRenderingSurface = 0;
    muwCurrentCursor = 0;
    muwCurrentFrame = 0;
    mulWait = 0;
    mbSelfIncrement = true;
    mvectorHotSpot = KXGeoVector2D();
    muwShadowKey = kShadowKey;
    muwShadowLevel = 50;
    muwShadowColor = 0;
    mbPulseMode = false;
    muwValue = 0;
    mbDirection = true;
    mpBlurVector = nullptr;
    mulFilter = 0;
    mulDestFilter = 0;
    mbDestFilterValid = false;
    mulTimeFilter = 0;
    mbSniperDirection = false;
    mbInstantRefresh = true;
    mpointLensPosition = KXGeoPoint2D();
}

bool KXThreadedInput::Run() {
    SDL_InitSubSystem(SDL_INIT_EVENTTHREAD);
    CreateWorkSurfaces();
    // Cleared before the thread starts: the true that an earlier Destroy left would end Main's
    // loop at its first test.
    mbEnd = false;
    return StartThread(&KXThreadedInput::Main);
}

int KXThreadedInput::Main(void*) {
    std::printf("Entro nel thread di input...\n");
    if (mpInput != nullptr) mpInput->ApplicationIsActive(true);
    while (!mbEnd) {
        SDL_Delay(kThreadSliceMs);
        bool bCame;
        {
            // This scope ends before the screen semaphore is taken, so the loop itself never holds
            // both at once.
            KXSemaphoreHold hold(list_crit);
            bCame = DrainSDLUTS();
        }
        if (bCame) {
            KXSemaphoreHold hold(mcriticalScreen);
            Refresh(true);
        }
    }
    return 1;
}

// Runs with list_crit held by Main. The waiting mouse events are queued before the keyboard ones,
// so the order between the two devices is not kept, unlike in MainIteration.
bool KXThreadedInput::DrainSDLUTS() {
    if (mpInput == nullptr) return false;
    bool bCame = false;
    KXInputMouseState scratchMouse;
    KXInputKeyboardState scratchKeyboard;
    SDL_Event event;
    bool bMore;
    do {
        // Preset each round because false means both none and the last one. With two events
        // waiting the calls answer true, then false, and both are queued; with none the type stays
        // kNoEvent and AddInput refuses it.
        event.type = kNoEvent;
        bMore = mpInput->GetMouseData(event);
        if (mbMouseEnabled && AddInput(false, event)) {
            // Reads the element just queued without taking it out, so that locked motion is summed
            // now; it still waits for PopInput.
            RetrieveInputUTS(GetNumberOfInputsUTS() - 1, scratchMouse, scratchKeyboard);
            InputLoop(scratchMouse);
        }
        bCame |= event.type != kNoEvent;
        scratchMouse.x = scratchMouse.y = scratchMouse.wheel = 0;
    } while (bMore);
    do {
        event.type = kNoEvent;
        bMore = mpInput->GetKeyboardData(event);
        AddInput(true, event);
        bCame |= event.type != kNoEvent;
    } while (bMore);
    return bCame;
}

bool KXThreadedInput::Destroy() {
    // Must come before Join, which would otherwise wait for a loop that never ends.
    mbEnd = true;
    Join();
    return true;
}

// Keeps list_crit until Resume, so the thread's drain, PopInput, GetChar and the Queue functions
// wait meanwhile. The flag keeps a second call from waiting on the semaphore already held.
bool KXThreadedInput::Suspend() {
    if (!m_suspended) {
        SDL_SemWait(list_crit);
        m_suspended = true;
    }
    return true;
}

bool KXThreadedInput::Resume() {
    if (m_suspended) {
        m_suspended = false;
        SDL_SemPost(list_crit);
    }
    return true;
}

namespace {

KXThreadedInput::PumpObserver& PumpObserverSlot() {
    static KXThreadedInput::PumpObserver observer;
    return observer;
}

}  // namespace

void KXThreadedInput::SetPumpObserver(PumpObserver observer) { PumpObserverSlot() = std::move(observer); }

void KXThreadedInput::PushScriptedEvent(const SDL_Event& event) { ScriptedEvents().push_back(event); }

void KXThreadedInput::SetSystemInputClosed(bool bClosed) { gbSystemInputClosed = bClosed; }

bool KXThreadedInput::IsSystemInputClosed() { return gbSystemInputClosed; }

bool KXThreadedInput::PumpEvent(SDL_Event& event) {
    if (IsKeyEvent(event.type)) {
        AddInput(true, event);
        return true;
    }
    if (!IsMouseEvent(event.type)) return false;
    // Queued even while the mouse is disabled; SetMouseEnabled empties the queue when it is
    // switched on again.
    AddInput(false, event);
    if (mbMouseEnabled) {
        KXInputMouseState scratchMouse;
        KXInputKeyboardState scratchKeyboard;
        RetrieveInputUTS(GetNumberOfInputsUTS() - 1, scratchMouse, scratchKeyboard);
        InputLoop(scratchMouse);
    }
    return true;
}

// False means a quit request and nothing else. While suspended it answers true and leaves both the
// scripted and SDL's events where they are.
bool KXThreadedInput::MainIteration() {
    if (m_suspended) return true;
    // Called before the scripted events are collected, so those it pushes are handled in this same
    // pump.
    if (PumpObserverSlot()) PumpObserverSlot()();
    bool bCame = false;
    // Taken out first: a pump that ends on a quit request leaves none behind for the next one.
    std::vector<SDL_Event> scripted;
    scripted.swap(ScriptedEvents());
    for (SDL_Event& event : scripted) bCame |= PumpEvent(event);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Tested ahead of the closed check, so a quit gets through even with the system's input
        // shut out. Events behind it stay in SDL's queue.
        if (event.type == SDL_QUIT) return false;
        if (gbSystemInputClosed && (IsKeyEvent(event.type) || IsMouseEvent(event.type))) continue;
        bCame |= PumpEvent(event);
    }
    if (bCame) Refresh(true);
    return true;
}

bool KXThreadedInput::AddInput(bool bKeyboard, SDL_Event& event) {
    if (event.type == kNoEvent) return false;
    KXThreadedInputElement element;
    element.mulKind = bKeyboard ? KXThreadedInputElement::kKeyboard : KXThreadedInputElement::kMouse;
    element.mEvent = event;
    mlistInput.InsertLast(element);
    return true;
}

uint32_t KXThreadedInput::GetNumberOfInputsUTS() {
    return static_cast<uint32_t>(mlistInput.GetSize());
}

// Looks at an element in place: key and mouse events stay queued for PopInput, other types are
// deleted. For an empty queue the callers' size minus 1 wraps to 4294967295, which the bound check
// refuses.
bool KXThreadedInput::RetrieveInputUTS(uint32_t index, KXInputMouseState& mouse, KXInputKeyboardState& keyboard) {
    if (index >= GetNumberOfInputsUTS()) return false;
    const SDL_Event& event = mlistInput[static_cast<int32_t>(index)].mEvent;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        std::fprintf(stderr, "Premuto %c\n", static_cast<char>(event.key.keysym.unicode & 0xFF));
        ApplyKey(event.key, keyboard);
        break;
    case SDL_MOUSEMOTION:
        if (!mbMouseLocked) {
            mouse.x = event.motion.xrel;
            mouse.y = event.motion.yrel;
        } else {
            // Right and up count as positive, since SDL's y grows downward: from 0, an xrel of 15
            // and a yrel of -10 make 25, enough for GetDirection to answer 0.
            mswCalculus = static_cast<int16_t>(mswCalculus + event.motion.xrel - event.motion.yrel);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The record is cleared first, so it shows this event's button alone; PopInput instead
        // keeps the other buttons as they were.
        mouse = KXInputMouseState();
        ApplyButton(event.button, mouse, false);
        break;
    default:
        mlistInput.Delete(static_cast<int32_t>(index));
        break;
    }
    return true;
}

bool KXThreadedInput::InputLoop(const KXInputMouseState&) {
    int32_t x = 0, y = 0;
    // The position comes from the live pointer, not from the event's motion, so a real mouse event
    // overrides what ReachPosition or ApplyJerky set.
    KXInputSource::Get().GetMouseState(x, y);
    mpointPosition = KXGeoPoint2D(static_cast<float>(x), static_cast<float>(y));
    return CalculatePosition();
}

bool KXThreadedInput::CalculatePosition() {
    // Without a box there is nothing to hold the position in.
    if (!mboxClipping.IsSomewhere()) return true;
    const KXGeoPoint2D& low = mboxClipping.GetTopLeft();
    const KXGeoPoint2D& high = mboxClipping.GetBottomRight();
    if (mpointPosition.x < low.x) mpointPosition.x = low.x;
    // The box is half open: between 0 and 640 a position of 700 becomes 639, while one of -5
    // becomes 0.
    if (mpointPosition.x >= high.x) mpointPosition.x = high.x - 1;
    if (mpointPosition.y < low.y) mpointPosition.y = low.y;
    if (mpointPosition.y >= high.y) mpointPosition.y = high.y - 1;
    return true;
}

uint32_t KXThreadedInput::GetNumberOfInputs() {
    KXSemaphoreHold hold(list_crit);
    return GetNumberOfInputsUTS();
}

// Takes the oldest event and updates the caller's records, so they have to be kept from call to
// call: a key stays 1 until its release is popped. True may still mean that nothing changed.
bool KXThreadedInput::PopInput(KXInputMouseState& mouse, KXInputKeyboardState& keyboard) {
    KXThreadedInputElement element;
    {
        KXSemaphoreHold hold(list_crit);
        if (mlistInput.GetSize() == 0) return false;
        element = mlistInput[0];
        mlistInput.DeleteFirst();
    }
    const SDL_Event& event = element.mEvent;
    if (element.mulKind == KXThreadedInputElement::kKeyboard) {
        ApplyKey(event.key, keyboard);
        return true;
    }
    // Motion belongs to one event, so each mouse event clears the last one's, while the buttons
    // and the wheel stay.
    mouse.x = mouse.y = 0;
    if (event.type == SDL_MOUSEMOTION) {
        if (!mbMouseLocked) {
            mouse.x = event.motion.xrel;
            mouse.y = event.motion.yrel;
        }
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        ApplyButton(event.button, mouse, true);
    }
    return true;
}

bool KXThreadedInput::CleanUpInputs() {
    KXSemaphoreHold hold(list_crit);
    mlistInput.Destroy();
    return true;
}

// Waits for a key press that has a character; mouse events, releases and presses without one are
// taken out and lost on the way.
int32_t KXThreadedInput::GetChar() {
    for (;;) {
        while (GetNumberOfInputs() == 0) {
            // With null SDL only waits and leaves the event queued for MainIteration to take.
            SDL_WaitEvent(nullptr);
            // The pump leaves a quit request in SDL's queue, so the wait would return at once
            // for ever: the user's quit ends the process, as it does in every other wait.
            if (!MainIteration()) std::exit(0);
        }
        KXThreadedInputElement element;
        {
            KXSemaphoreHold hold(list_crit);
            if (mlistInput.GetSize() == 0) continue;
            element = mlistInput[0];
            mlistInput.DeleteFirst();
        }
        if (element.mulKind == KXThreadedInputElement::kKeyboard && element.mEvent.type == SDL_KEYDOWN) {
            const int32_t character = CharacterOf(element.mEvent.key);
            if (character != 0) return character;
        }
    }
}

// Puts the event in this queue only, past SDL's: RetrieveInputUTS and InputLoop do not run for it,
// so ReachPosition moves mpointPosition itself.
bool KXThreadedInput::QueueSynthetic(uint32_t kind, const SDL_Event& event) {
    KXSemaphoreHold hold(list_crit);
    KXThreadedInputElement element;
    element.mulKind = kind;
    element.mEvent = event;
    mlistInput.InsertLast(element);
    return true;
}

bool KXThreadedInput::ReachPosition(const KXGeoPoint2D& point) {
    if (!mboxClipping.IsInside(point)) return false;
    SDL_Event event = BlankEvent(SDL_MOUSEMOTION);
    // Measured from the old position, so it has to come before the assignment below: from (100,
    // 80) to (130, 60) gives 30 and -20.
    event.motion.xrel = static_cast<Sint16>(KXFloatToInt<int32_t>(point.x - mpointPosition.x));
    event.motion.yrel = static_cast<Sint16>(KXFloatToInt<int32_t>(point.y - mpointPosition.y));
    mpointPosition = point;
    return QueueSynthetic(KXThreadedInputElement::kMouse, event);
}

bool KXThreadedInput::QueueButton(KXButton button, bool bPressed) {
    SDL_Event event = BlankEvent(bPressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    event.button.button = SDLButton(button);
    event.button.state = bPressed ? SDL_PRESSED : SDL_RELEASED;
    return QueueSynthetic(KXThreadedInputElement::kMouse, event);
}

bool KXThreadedInput::QueueKey(uint16_t key, bool bPressed) {
    // Only SDL's key symbols have a place in the keyboard record.
    if (key >= KXInputKeyboardState::kKeyCount) return false;
    SDL_Event event = BlankEvent(bPressed ? SDL_KEYDOWN : SDL_KEYUP);
    // The Unicode value stays 0, so GetChar passes over a synthetic letter but still answers the
    // arrows, Delete and Insert, which go by symbol.
    event.key.keysym.sym = static_cast<SDLKey>(key);
    event.key.state = bPressed ? SDL_PRESSED : SDL_RELEASED;
    return QueueSynthetic(KXThreadedInputElement::kKeyboard, event);
}

bool KXThreadedInput::PushButton(KXButton button) { return QueueButton(button, true); }
bool KXThreadedInput::ReleaseButton(KXButton button) { return QueueButton(button, false); }
bool KXThreadedInput::PushKey(uint16_t key) { return QueueKey(key, true); }
bool KXThreadedInput::ReleaseKey(uint16_t key) { return QueueKey(key, false); }

bool KXThreadedInput::Create(const KXGeoPoint2D& position, const KXGeoVector2D& hotSpot) {
    mpointPosition = position;
    mvectorHotSpot = hotSpot;
    return true;
}

bool KXThreadedInput::SetTheClippingBox(KXGeoBoundingBox2D box) {
    mboxClipping = box;
    return CalculatePosition();
}

bool KXThreadedInput::SetMouseEnabled(bool bEnabled) {
    const bool bWasEnabled = mbMouseEnabled;
    mbMouseEnabled = bEnabled;
    // Drops everything waiting, key events included, but only on a change from off to on.
    if (bEnabled && !bWasEnabled) CleanUpInputs();
    return true;
}

// Answers 0 for positive motion, 1 for negative and 2 for none yet. A sum of 15 answers 2 and is
// kept; 10 more make 25, which answers 0 and starts the sum afresh.
uint32_t KXThreadedInput::GetDirection() {
    const int16_t v = mswCalculus;
    if (v >= -kDirectionDeadZone && v <= kDirectionDeadZone) return 2;
    mswCalculus = 0;
    return v > 0 ? 0 : 1;
}

void KXThreadedInput::SetRandomDraw(RandomDraw draw, int32_t largest) {
    mpRandomDraw = draw != nullptr ? draw : &DrawRandom;
    // ApplyJerky divides by this, so a bound of 0 or less falls back to the built-in one, as does
    // a null draw.
    mlRandomLargest = draw != nullptr && largest > 0 ? largest : KXRandom::kLargest;
}

bool KXThreadedInput::ApplyJerky() {
    KXSemaphoreHold hold(list_crit);
    if (!mbJerkyMode) return true;
    // 0 or 1, and 2 only for the largest number itself; negated on an even further draw.
    const auto step = [] {
        // Widened so that doubling cannot overflow. With a largest number of 100, draws of 49, 50
        // and 100 give 0, 1 and 2.
        int32_t value = static_cast<int32_t>(int64_t{2} * mpRandomDraw() / mlRandomLargest);
        // A second draw decides the sign, so each step uses two, x before y, and a call uses four.
        if (mpRandomDraw() % 2 == 0) value = -value;
        return static_cast<int16_t>(value);
    };
    SDL_Event event = BlankEvent(SDL_MOUSEMOTION);
    event.motion.xrel = step();
    event.motion.yrel = step();
    // AddInput is used and not QueueSynthetic, which would wait for the list_crit held here.
    AddInput(false, event);
    mpointPosition += KXGeoVector2D(event.motion.xrel, event.motion.yrel);
    return CalculatePosition();
}
