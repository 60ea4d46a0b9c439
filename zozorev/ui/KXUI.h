// The window manager of one screen. It keeps a stack of windows (not owned), turns each input
// loop's popped mouse and keyboard states into the UI mouse and keyboard, hands the loop's input
// to the windows and returns their chain of events, redraws the windows, and shows a tooltip for
// the widget or window the mouse rests on.
//
// Two kinds of UI: without a background surface (the mission overlay, over a map view that
// redraws the whole screen) every refresh redraws every window; with one (the menus), the refresh
// loop redraws only what the widgets' refresh records ask for, erases from the background what
// disappeared, and keeps its bookkeeping per page of the flipping screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/text/KXNativeRenderContext.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXUIKeyboard.h"
#include "zozorev/ui/KXUIMouse.h"

class KXDrawManager;
class KXFont;
class KXFrameWnd;
class KXUIEventChain;
class KXWidget;
struct KXInputKeyboardState;
struct KXInputMouseState;
struct KXUIEvent;
struct KXUIInput;

class KXUI {
public:
    static constexpr uint32_t kDoublePressDelay = 500;
    static constexpr uint32_t kDefaultTooltipDelay = 75;

    KXUI();
    // Deletes the UI mouse and detaches the tooltip fonts from the UI's render context; the
    // windows are not touched.
    virtual ~KXUI();
    KXUI(const KXUI&) = delete;
    KXUI& operator=(const KXUI&) = delete;

    // Attaches every window, and the UI mouse, to the surface. Call it before the first AddWindow.
    bool AttachToDisplay(uint32_t surface);
    // On top with input on; false when the window is in the stack already.
    bool AddWindow(KXFrameWnd* window);
    // A window not in the stack is ignored; the others keep their order and input flags.
    void MoveToFront(KXFrameWnd* window);
    void MoveToBack(KXFrameWnd* window);
    // Null removes every window; false for a window not in the stack.
    bool RemoveWindow(KXFrameWnd* window);
    bool SetInputOnWindow(KXFrameWnd* window, bool bInput);
    // Whether a window above this one (later in the stack, enabled, its input on) shows a widget
    // at the point: a window that takes the mouse for itself leaves it there to that widget,
    // which is drawn over it.
    bool IsWidgetAbove(const KXFrameWnd* window, const KXGeoPoint2D& point) const;
    // The fonts are not owned: they must stay alive while set, or be replaced first (null
    // fonts draw no tooltip). Fonts replaced are detached from the UI's render context.
    void SetFontForTooltip(KXFont* font, KXFont* shadowFont);
    // Forgets the keyboard's press times and the mouse's buttons and double-click windows.
    void Reset();

    // One input loop: the keyboard and the mouse advance, and unless `bNoDispatch` the input goes
    // to the exclusive window, else the exclusive widget (then to the windows as well when it lets
    // go of the mouse during a press), else every window whose input is on, bottom first. The chain of their events, null for none; valid until the next loop.
    KXUIEvent* InputLoop(KXInputMouseState& mouse, KXInputKeyboardState& keyboard, bool bNoDispatch);
    // One refresh of the screen; `frame` goes to every window's probe.
    void RefreshLoop(uint32_t frame);
    // Repaints both pages from the background: the widgets forget what they drew, and two refresh
    // passes (frames f and f + 1, f read from `frame` or 0) draw them again, with a flip between.
    // The caller flips after. f + 2 is stored back.
    void Restore(uint32_t* frame);
    // Repaints the box on both pages: the background under it, then the widgets over it.
    void Restore(KXGeoBoundingBox2D& box);

    bool IsTooltipShown() const { return mbTooltipShown; }
    const std::wstring& GetTooltipText() const { return mstrTooltipText; }
    // Where the tooltip was last drawn on the page, and whether that page must erase it.
    const KXGeoBoundingBox2D& GetTooltipBox(uint32_t page) const { return mboxTooltip[page & 1]; }
    bool IsTooltipDrawn(uint32_t page) const { return mbTooltipDrawn[page & 1]; }
    uint32_t GetPageCounter() const { return mulPageCounter; }
    int32_t GetWindowCount() const { return marrayWindows.GetSize(); }
    KXFrameWnd* GetWindow(int32_t index) const { return marrayWindows[index]; }

    // Read and written by the loops that drive the UI.
    std::unique_ptr<KXUIMouse> mpMouse;  // made by the first input loop
    uint32_t mulTooltipDelay = kDefaultTooltipDelay;  // loops before the tooltip shows
    uint32_t mulBackgroundSurface = 0;  // 0 for none
    // When set, they alone take the input, the window first. Widgets that capture the mouse set
    // the exclusive widget to themselves and clear both when the capture ends.
    KXWidget* mpExclusiveWidget = nullptr;
    KXFrameWnd* mpExclusiveWindow = nullptr;

private:
    // Hands the input to every window whose input is on, bottom first, their events behind the
    // chain's.
    void DispatchToWindows(KXUIEventChain& chain, const KXUIInput& input);
    // Follows the tooltip's source over the loop's chain.
    void FollowTooltip(KXUIEvent* chain);
    // Draws the tooltip by the mouse, kept on the screen.
    void DrawTooltip(uint32_t page);
    // Copies the box from the background onto the screen.
    void RestoreBackground(KXGeoBoundingBox2D* box);
    // Flips, with the software cursor drawn over the page meanwhile.
    void FlipUnderCursor();
    // Detaches the tooltip fonts still attached to the UI's render context, which they must not
    // outlive attached.
    void DetachTooltipFonts();

    KXArray<KXFrameWnd*> marrayWindows;
    KXArray<int32_t> marrayInputOnWindow;  // parallel: 1 when the window takes input
    KXUIKeyboard mkeyboard;
    bool mbMouseHidden = false;
    KXDrawManager* mpDrawManager = nullptr;
    uint32_t mulSurface = 0;
    KXFont* mpTooltipFont = nullptr;
    KXFont* mpTooltipShadowFont = nullptr;
    const void* mpTooltipSource = nullptr;
    uint32_t mulTooltipCount = 0;
    bool mbTooltipShown = false;
    std::wstring mstrTooltipText;
    KXGeoBoundingBox2D mboxTooltip[2];
    bool mbTooltipDrawn[2] = {false, false};
    uint32_t mulPageCounter = 0;
    KXNativeRenderContext mrenderContext;
    KXSimpleTextRenderer mtooltipLayout;
};
