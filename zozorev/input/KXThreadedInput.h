// The input object: the queue of mouse and keyboard events between SDL and the main thread, the
// position of the software cursor and the box it is held in, and the software cursor itself with
// its effects. There is one queue and one cursor, so almost all state is class-wide.
//
// The queue is filled by the pump MainIteration, which the main thread calls once per pass of
// every frame loop, or by the thread that Run starts, which drains SDL's queue every 20 ms. The
// main thread empties it with GetNumberOfInputs and PopInput, or reads characters with GetChar.
//
// Locks: list_crit (a semaphore of count 1) guards the queue; mcriticalScreen guards the screen
// while the cursor is drawn and the page flipped. Take mcriticalScreen first. Operations named
// UTS, AddInput, InputLoop, CalculatePosition and the pump take no semaphore: their caller holds
// list_crit or is the only thread.
//
// Source files: KXThreadedInput.cpp (threads and the queue), KXThreadedInput_Cursor.cpp (the
// software cursor), KXThreadedInput_Filters.cpp (the cursor's pixel filters).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/input/KXThread.h"
#include "zozorev/input/KXThreadedInputElement.h"

class KXDrawManager;
class KXInput;
class KXResourceManager;
struct KXInputKeyboardState;
struct KXInputMouseState;
struct SDL_semaphore;

enum KXButton { kButtonLeft = 0, kButtonRight = 1, kButtonMiddle = 2 };

class KXThreadedInput : public KXThread {
public:
    using RandomDraw = int32_t (*)();

    // The side of the cursor's work surfaces, and of the alternate buffer.
    static constexpr uint16_t kWorkSize = 55;
    static constexpr uint16_t kAlternateSize = 110;
    // The shadow key of cursor pictures (pure blue).
    static constexpr uint16_t kShadowKey = 31;
    // Typed characters that GetChar answers for keys without one.
    static constexpr int32_t kCharUp = 257, kCharDown = 258, kCharLeft = 259, kCharRight = 260, kCharDelete = 261,
                             kCharInsert = 264;
    // The sniper lens's kernels: row 0 is sharp, row 6 the box blur shown while the lens moves.
    static const uint16_t gpFilters[12][5];

    // Sets the class-wide state to its start values, takes the device layer and the resource
    // manager from their statics, stores itself in mpInstance and hides SDL's own cursor.
    KXThreadedInput();
    // Ends and joins the thread, then deletes the cursor's work surfaces.
    ~KXThreadedInput() override;

    // Test seam: every class-wide value back to its start, the queue and the scripted events
    // emptied.
    static void ResetStatics();

    // ---- Threads ----
    // Builds the work surfaces and starts the thread on Main; answers whether it runs.
    bool Run();
    static int Main(void* argument);
    // Ends the thread's loop and joins it; safe before Run. Answers true.
    bool Destroy();
    // Holds list_crit from Suspend to Resume; the pump answers at once meanwhile.
    static bool Suspend();
    static bool Resume();

    // ---- The queue ----
    // Polls SDL's events into the queue; false on a quit request, leaving later events in SDL.
    static bool MainIteration();
    // Told at the start of every pump of the main thread, before SDL's queue is polled, so that
    // what it pushes (PushScriptedEvent) is seen by that pump (the input-script player of driven
    // runs). A suspended pump tells nobody. Null removes it; no reset touches it.
    using PumpObserver = std::function<void()>;
    static void SetPumpObserver(PumpObserver observer);
    // Driven runs: an event of the script's hands, taken by the next pump before SDL's queue (the
    // pump observer's are taken by the pump that told it), as a polled one would be.
    static void PushScriptedEvent(const SDL_Event& event);
    // While closed, the pump takes no keyboard or mouse event of the system's (the window's
    // pointer, focus and keys, the echo of a pointer warp, which differ with the video driver):
    // a driven run sees its script's events only. A quit request still ends the pump. No reset
    // touches it.
    static void SetSystemInputClosed(bool bClosed);
    static bool IsSystemInputClosed();
    // Appends the event as a keyboard (true) or mouse element; false for an unfilled event.
    static bool AddInput(bool bKeyboard, SDL_Event& event);
    static uint32_t GetNumberOfInputsUTS();
    // Decodes an element into the records without removing it (an element of another type is
    // removed).
    static bool RetrieveInputUTS(uint32_t index, KXInputMouseState& mouse, KXInputKeyboardState& keyboard);
    // Moves the cursor position to the mouse's and holds it in the clipping box.
    static bool InputLoop(const KXInputMouseState& mouse);
    static bool CalculatePosition();
    static uint32_t GetNumberOfInputs();
    // Removes the front element and applies it to the records; false when the queue is empty.
    static bool PopInput(KXInputMouseState& mouse, KXInputKeyboardState& keyboard);
    static bool CleanUpInputs();
    // Blocks until a key with a character is pressed; answers the character or a kChar code. A
    // quit request while it waits ends the process with exit code 0.
    static int32_t GetChar();

    // Synthetic input, each queued under list_crit. A key beyond SDL's key symbols is refused.
    static bool ReachPosition(const KXGeoPoint2D& point);
    static bool PushButton(KXButton button);
    static bool ReleaseButton(KXButton button);
    static bool PushKey(uint16_t key);
    static bool ReleaseKey(uint16_t key);

    // ---- Position and modes ----
    static bool Create(const KXGeoPoint2D& position, const KXGeoVector2D& hotSpot);
    static bool SetTheClippingBox(KXGeoBoundingBox2D box);
    // Switching the mouse back on empties the queue.
    static bool SetMouseEnabled(bool bEnabled);
    // 0 or 1 for locked motion beyond 20 one way or the other (and forgets it), else 2.
    static uint32_t GetDirection();
    // Jitters the cursor by a queued motion when the jerky mode is on.
    static bool ApplyJerky();
    // Where ApplyJerky draws its random numbers from, and their largest value.
    static void SetRandomDraw(RandomDraw draw, int32_t largest);

    // ---- The software cursor ----
    // The cursor pictures are "CUR " resources of the resource manager; without one nothing is
    // drawn.
    static bool SetCursor(uint16_t cursor, bool bSelfIncrement);
    // Creates the work surfaces when the thread does not run (Run creates them otherwise).
    bool BuildSurfaces();
    // Draws onto the surface of the handle; the clipping box becomes the screen.
    static bool AttachToDisplay(uint32_t handle);
    // With true, only answers whether the current frame has a picture; with false, draws the
    // cursor in its mode.
    static bool Refresh(bool bCheckOnly);
    static bool CalculateFrame();
    static bool SetProgression(float percent);
    // The menus' save-under: saves the screen under the cursor and draws it with its shadow, and
    // puts the saved pixels back.
    bool PushMouseBackground();
    bool PopMouseBackground(bool bUpdate);
    bool ClearBackgroundStack();
    // The current frame's size; 0 without a picture.
    static KXGeoVector2D GetSize();
    static uint16_t GetWidth();
    static uint16_t GetHeight();
    static bool IsSniperFocussed() { return mulFilter <= 1; }
    static bool SetInstantRefreshMode(bool bInstant) {
        mbInstantRefresh = bInstant;
        return true;
    }
    static bool IsInstantRefreshMode() { return mbInstantRefresh; }

    static uint16_t GetCurrentCursor() { return muwCurrentCursor; }
    static uint16_t GetCurrentFrame() { return muwCurrentFrame; }
    static const KXGeoVector2D& GetHotSpot() { return mvectorHotSpot; }
    static uint16_t GetPulseValue() { return muwValue; }
    static uint32_t GetLensFilter() { return mulFilter; }
    static int16_t GetLockedMotion() { return mswCalculus; }

    // ---- The cursor's pixel filters ----
    // Boxes are truncated to whole pixels; a box whose pixels (the filters' two extra taps
    // included) would leave its surface, or weights that sum to 0, are refused (false). The flags
    // have no effect.
    static bool BlitFilterX(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                            const KXGeoBoundingBox2D& destinationBox, uint32_t flags, const uint16_t* weights);
    static bool BlitFilterY(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                            const KXGeoBoundingBox2D& destinationBox, uint32_t flags, const uint16_t* weights);
    static bool BlitBlur(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                         const KXGeoBoundingBox2D& destinationBox, uint32_t flags, const uint16_t* weights);
    static bool BlitBlind(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                          const KXGeoBoundingBox2D& destinationBox, uint32_t flags);
    static bool BlitDouble(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                           const KXGeoBoundingBox2D& destinationBox, uint32_t flags);
    // Recolours the shadow-key pixels of the box (clipped to the surface) with a pulse colour.
    static void ChangeShadowIntoPulse(uint32_t surface, const KXGeoBoundingBox2D& box, uint16_t value);
    static void AccumulateColor16(uint16_t& red, uint16_t& green, uint16_t& blue, uint16_t pixel, uint16_t weight);
    static void AccumulateColor15(uint16_t& red, uint16_t& green, uint16_t& blue, uint16_t pixel, uint16_t weight);

    // ---- Class-wide state that the game and the menus read and write directly ----
    static SDL_semaphore* mcriticalScreen;
    static KXThreadedInput* mpInstance;
    static KXInput* mpInput;
    static KXList<KXThreadedInputElement> mlistInput;
    static KXGeoPoint2D mpointPosition;
    static KXGeoBoundingBox2D mboxClipping;
    static bool mbMouseEnabled;
    // Written by the main thread (the message bus), read by the input thread.
    static std::atomic<bool> mbMouseLocked;
    static bool mbJerkyMode;
    static uint16_t muwShadowKey;
    static uint16_t muwShadowLevel;
    static uint16_t muwShadowColor;
    static bool mbPulseMode;
    static const uint16_t* mpBlurVector;

private:
    // Drains SDL's mouse and keyboard events into the queue (the thread's slice); answers whether
    // anything came.
    static bool DrainSDLUTS();
    // The pump's handling of one event: a key or a mouse event is queued (the cursor follows the
    // mouse); answers whether it was one.
    static bool PumpEvent(SDL_Event& event);
    // Queues one synthetic element under list_crit.
    static bool QueueSynthetic(uint32_t kind, const SDL_Event& event);
    static bool QueueButton(KXButton button, bool bPressed);
    static bool QueueKey(uint16_t key, bool bPressed);
    // The surface of the current frame; false when there is none.
    static bool GetFrameSurface(uint32_t& handle);
    // The frame's box and its place on the screen, both trimmed to the screen.
    static void PlaceFrame(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox);
    static void DrawShadowed(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox);
    static void DrawBlurred(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox);
    static void DrawLens(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox);
    static void StepPulse();
    static void StepLensFocus();
    static bool CreateWorkSurfaces();
    static void DeleteWorkSurfaces();

    // Guards mlistInput.
    static SDL_semaphore* list_crit;
    static bool m_suspended;
    static std::atomic<bool> mbEnd;
    static int16_t mswCalculus;
    static RandomDraw mpRandomDraw;
    static int32_t mlRandomLargest;

    static KXDrawManager* mpHardwareSupport;
    static uint32_t mulRenderingSurface;
    static KXResourceManager* mpResourceManager;
    static uint16_t muwCurrentCursor;
    static uint16_t muwCurrentFrame;
    static uint32_t mulWait;
    static bool mbSelfIncrement;
    static KXGeoVector2D mvectorHotSpot;
    static uint16_t muwValue;
    static bool mbDirection;
    static uint32_t mulFilter;
    static uint32_t mulDestFilter;
    static bool mbDestFilterValid;
    static uint32_t mulTimeFilter;
    static bool mbSniperDirection;
    static bool mbInstantRefresh;
    static KXGeoPoint2D mpointLensPosition;
    static uint32_t mulSaveBuffer;
    static uint32_t mulWorkingSurface;
    static uint32_t mulWorkingSurface2;
    static uint32_t mulOddSurface;
    static uint32_t mulAlternateBuffer;

    // The menus' save-under: the screen box saved and the matching box of the odd surface; an
    // unset screen box means nothing is saved.
    KXGeoBoundingBox2D mboxSavedScreen;
    KXGeoBoundingBox2D mboxSavedOdd;
};
