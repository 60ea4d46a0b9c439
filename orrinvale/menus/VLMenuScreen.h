// The host of every menu. A caller that wants to ask the player something creates a menu screen
// on its stack, builds its menu window with it (VLMenuWindow) and calls the window's Show(true,
// true), which returns only once the window has closed itself: meanwhile the menu screen's own
// refresh loop is the program's main loop. It pops the input queue, runs its window manager's
// input loop, hands the interface events to the windows of its top layer, fires its timers,
// repaints what changed and flips.
//
// The screen owns a whole window manager (KXUI) and a screen-sized background: a copy of the
// screen, tinted for the menus of a mission, or a picture centred on a fill for the front end.
// Windows stand in a stack of layers: a modal window opens a layer and disables the layer below;
// closing the window that heads a layer removes the whole layer and enables the one below. A
// refresh loop runs until the number of layers changes, so modal windows nest, each Show running
// its own loop inside the handler that opened it. An emergency exit (a key of the game's key
// translator that restarts, leaves or loads) removes every layer at once and every nested Show
// returns; the caller then asks HasEmergencyEnded.
//
// Source files: VLMenuScreen.cpp (construction, layers, timers, fonts), VLMenuScreen_Loop.cpp
// (the refresh loop and the delivery of events), VLMenuScreen_Backgrounds.cpp (backgrounds and
// the tint).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/render/text/KXNativeRenderContext.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIEvent.h"

class KXFont;
class KXGeoBoundingBox2D;
class KXThreadedInput;
class VLGameInputTranslator;
class VLMenuWindow;

class VLMenuScreen {
public:
    // A running timer: it fires once its period has passed since it last fired (or started).
    struct Timer {
        uint32_t mulId;
        uint32_t mulPeriod;  // milliseconds
        uint32_t mulStart;   // ticks of the engine clock
    };
    // What is told of every pass of every refresh loop, right after its flip; tests drive the
    // menus through it.
    using PassObserver = std::function<void(VLMenuScreen&)>;

    // The cursor the refresh loop selects.
    static constexpr uint16_t kCursor = 17;
    // The tooltip delay of the menus, in input loops.
    static constexpr uint32_t kTooltipDelay = 25;
    // A pass of the refresh loop takes at least this long: the rest is slept through the clock.
    static constexpr uint32_t kPassTime = 20;
    // The tint of the menus of a mission: the hue, and the factor of green and blue (red takes
    // twice as much).
    static constexpr uint16_t kTintHue = 150;
    static constexpr float kTintFactor = 0.2f;

    // Over a copy of `source` (CreateBkgndColorized); drawing on `display`.
    VLMenuScreen(uint32_t display, uint32_t source, bool bTint, bool bRedraw, KXUI* previous);
    // Over the picture centred on a fill of the raw 16-bit colour (CreateBkgndTextured).
    VLMenuScreen(uint32_t display, int32_t picture, uint16_t colour, KXUI* previous);
    // Frees the background and the fonts, gives the input object its two modes back and, with a
    // previous UI, puts that UI's mouse at the cursor. Windows still registered vanish with the UI.
    ~VLMenuScreen();
    VLMenuScreen(const VLMenuScreen&) = delete;
    VLMenuScreen& operator=(const VLMenuScreen&) = delete;

    // ---- Windows and layers ----
    // A modal window disables the top layer and opens a layer of its own; another joins the top
    // layer (with no layer, nothing: false). Answers KXUI::AddWindow's answer.
    bool RegisterWindow(VLMenuWindow* window, bool bModal);
    // Registers, centres when asked, and for a modal window runs the refresh loop until its layer
    // is gone. After an emergency exit a modal window is not shown: the call returns at once.
    void DisplayWindow(VLMenuWindow* window, bool bModal, bool bCentre);
    // The head of a layer closes the layer (and every layer above it); another window leaves its
    // layer alone. A window that no layer holds changes nothing.
    void CloseWindow(VLMenuWindow* window);
    static void EnableWindow(VLMenuWindow* window);
    static void DisableWindow(VLMenuWindow* window);
    bool IsWindowDisplayed(VLMenuWindow* window) const;
    // Whether some layer holds the window.
    bool IsWindowInLayers(const VLMenuWindow* window) const;
    // Moves the window's top-left corner to half the screen (whole pixels) less half its size.
    void CenterWindow(VLMenuWindow* window);
    // Removes every layer, top first, and marks the screen as ended.
    void EmergencyExit();
    bool HasEmergencyEnded() const { return mbEmergencyEnded; }
    size_t GetLayerCount() const { return mdequeLayers.size(); }
    const std::vector<VLMenuWindow*>& GetLayer(size_t index) const { return mdequeLayers[index]; }

    // ---- Loop, events and drawing ----
    void RefreshLoop();
    // Every record of the chain, in order, to each window of (a copy of) the top layer in turn.
    void HandleEvents(KXUIEvent* chain);
    void HandlePreRefresh();
    // Repaints the background and every window on both pages (flipping), the frame counter + 2.
    void Restore();
    void Restore(KXGeoBoundingBox2D& box);
    KXUI& GetUI() { return mui; }
    KXUI* GetPreviousUI() const { return mpPreviousUI; }
    uint32_t GetFrameCounter() const { return mulFrame; }
    uint32_t GetBackgroundSurface() const { return mulBackground; }

    // ---- The game's key translator ----
    // From now on each input pass hands the keyboard to the translator with the mask of key
    // groups (also 0: the keys it always translates).
    void EnableGameInputTranslator(uint32_t mask);
    uint32_t GetGameInputTranslatorFlags() const { return mulTranslatorMask; }

    // ---- Timers ----
    // A periodic timer from now on; identifiers count up from 0 on each screen.
    uint32_t CreateTimer(uint32_t period);
    // The first timer of the identifier goes; an unknown one changes nothing.
    void DeleteTimer(uint32_t id);
    // Once a pass: the timers due, in creation order, as one chain of timer events (code 4096, the
    // identifier in the widget field), delivered even when empty.
    void RefreshTimers();
    const std::vector<Timer>& GetTimers() const { return mvecTimers; }
    // Whether the event is the timer's.
    static bool IsTimerEvent(const KXUIEvent* event, uint32_t id);

    // ---- Fonts ----
    // The screen's font of the name, made by the font manager on first use and bound to the
    // screen's render context; null for a name the font manager does not know (asked again on
    // the next call).
    KXFont* GetFont(const std::string& name);
    void RemoveAllFonts();

    // ---- Backgrounds and colours ----
    // A screen-sized copy of the source, after the mission has drawn a fresh frame (unflipped)
    // when asked, tinted when asked.
    static uint32_t CreateBkgndColorized(uint32_t source, bool bTint, bool bRedraw);
    // A screen-sized surface filled with the colour with the picture centred on it: a larger
    // picture shows its centre, a smaller one is framed by the fill.
    static uint32_t CreateBkgndTextured(int32_t picture, uint16_t colour);
    // Every pixel takes the hue, its saturation and value kept after scaling red by twice the
    // factor and green and blue by the factor. False, nothing changed, when the surface cannot be
    // locked.
    static bool ColorizeSurface(uint32_t surface, uint16_t hue, float factor);
    // One pixel of that colouring in the layout of the pixel depth (16: 5-6-5, else 5-5-5), in
    // single precision; ColorizeSurface reads it from a table made once per hue, factor and depth.
    static uint16_t ColorizePixel(uint16_t pixel, uint16_t hue, float factor, uint16_t depth);

    // Test seam: the observer of every pass (null for none).
    static void SetPassObserver(PassObserver observer) { mPassObserver = std::move(observer); }

    // The menu screens alive, in the order they were made: each nests in the loop of the one
    // before it, so the last one is the screen the player sees.
    static const std::vector<const VLMenuScreen*>& GetOpenScreens() { return mvecOpenScreens; }

private:
    // What one delivery works on: copies of the top layer and of the chain, one set per nesting
    // depth so that a handler's nested loop leaves its caller's copies alone.
    struct Delivery {
        std::vector<VLMenuWindow*> mvecWindows;
        std::vector<KXUIEvent> mvecEvents;
    };

    void Initialize(uint32_t display);
    // Draws the software cursor into the page, flips, takes it out, and tells the observer.
    void FlipUnderCursor();
    // Gives the UI's mouse the cursor's position and hot spot.
    void PlaceMouseAtCursor(KXUI& ui) const;
    // One iteration of the loop of `layers` layers; the full-repaint flag carries over.
    void Iterate(size_t layers, bool& bRepaint);
    // Removes the layers from the top one down to `layer`, their windows off the UI.
    void PopLayersDownTo(size_t layer);
    Delivery& EnterDelivery();
    void LeaveDelivery() { --mulDeliveryDepth; }
    // The top layer copied into the delivery; false with no layer, or after an emergency exit.
    bool CopyTopLayer(Delivery& delivery) const;

    KXUI* mpPreviousUI;
    VLGameInputTranslator* mpTranslator = nullptr;
    uint32_t mulTranslatorMask = 0;
    uint32_t mulBackground = 0;
    // The tooltip's fonts, kept past the UI that draws with them.
    std::unique_ptr<KXFont> mpTooltipFont;
    std::unique_ptr<KXFont> mpTooltipShadowFont;
    KXUI mui;
    KXInputMouseState mmouse;
    KXInputKeyboardState mkeyboard;
    uint32_t mulFrame = 0;
    KXThreadedInput* mpThreadedInput;
    std::deque<std::vector<VLMenuWindow*>> mdequeLayers;
    KXNativeRenderContext mrenderContext;
    std::map<std::string, KXFont*> mmapFonts;
    bool mbEmergencyEnded = false;
    bool mbSavedInstantRefresh = false;
    bool mbSavedMouseEnabled = false;
    std::vector<Timer> mvecTimers;
    uint32_t mulNextTimerId = 0;
    // The timers' chain of the pass, and the deliveries under way.
    std::vector<KXUIEvent> mvecTimerEvents;
    std::deque<Delivery> mdequeDeliveries;
    size_t mulDeliveryDepth = 0;

    inline static PassObserver mPassObserver;
    inline static std::vector<const VLMenuScreen*> mvecOpenScreens;
};
