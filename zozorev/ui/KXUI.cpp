/*
 * Runs the UI in two halves: an input loop that turns device states into one chain of events, and
 * a refresh loop that draws the windows, the tooltip and the pointer. Input reaches an exclusive
 * window or widget first, otherwise the window stack from bottom to top. The resulting chain then
 * drives the tooltip's state, which the next refresh reads. The window array and its input flags
 * are parallel, so each change of the stack must touch both at the same index. With a background
 * surface, drawing alternates between two pages, and each page remembers its own tooltip box.
 */
#include "zozorev/ui/KXUI.h"

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/ui/KXFrameWnd.h"
#include "zozorev/ui/KXUIEventChain.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIRefresh.h"
#include "zozorev/ui/KXWidget.h"

KXUI::KXUI() : mkeyboard(kDoublePressDelay), mrenderContext(0) {}

// The body runs before the members are destroyed, so the render context still exists while the
// fonts let go of it.
KXUI::~KXUI() { DetachTooltipFonts(); }

// Only a font whose current context is this UI's is detached; one attached to another context
// since then keeps that attachment.
void KXUI::DetachTooltipFonts() {
    for (KXFont* font : {mpTooltipFont, mpTooltipShadowFont})
        if (font != nullptr && font->GetRenderContext() == &mrenderContext) font->DetachFromRenderContext();
}

bool KXUI::AttachToDisplay(uint32_t surface) {
    mpDrawManager = KXDrawManager::mpDrawManager;
    mulSurface = surface;
    for (int32_t i = 0; i < marrayWindows.GetSize(); ++i) marrayWindows[i]->AttachToDisplay(surface);
    if (mpMouse != nullptr) mpMouse->AttachToDisplay(surface);
    return true;
}

// The window receives the surface stored by AttachToDisplay, which is 0 until that has been
// called.
bool KXUI::AddWindow(KXFrameWnd* window) {
    if (marrayWindows.Find(window, true) >= 0) return false;
    marrayWindows.InsertLast(window);
    marrayInputOnWindow.InsertLast(1);
    window->AttachToDisplay(mulSurface);
    return true;
}

void KXUI::MoveToFront(KXFrameWnd* window) {
    const int32_t index = marrayWindows.Find(window, true);
    if (index < 0) return;
    // The flag is read before the deletions, since afterwards the index belongs to another window.
    // Moving A in the stack A, B, C gives B, C, A, and A's flag travels with it.
    const int32_t input = marrayInputOnWindow[index] != 0 ? 1 : 0;
    marrayWindows.Delete(index);
    marrayInputOnWindow.Delete(index);
    marrayWindows.InsertLast(window);
    marrayInputOnWindow.InsertLast(input);
}

void KXUI::MoveToBack(KXFrameWnd* window) {
    const int32_t index = marrayWindows.Find(window, true);
    if (index < 0) return;
    // Insert is given an array to put in at an index, so the window and its flag each go into a
    // one-element array before they are placed at 0.
    KXArray<KXFrameWnd*> windows;
    KXArray<int32_t> inputs;
    windows.InsertLast(window);
    inputs.InsertLast(marrayInputOnWindow[index] != 0 ? 1 : 0);
    marrayWindows.Delete(index);
    marrayInputOnWindow.Delete(index);
    marrayWindows.Insert(windows, 0);
    marrayInputOnWindow.Insert(inputs, 0);
}

bool KXUI::IsWidgetAbove(const KXFrameWnd* window, const KXGeoPoint2D& point) const {
    const int32_t index = marrayWindows.Find(const_cast<KXFrameWnd*>(window), true);
    if (index < 0) return false;
    // The last entry is the topmost, so the search starts just after the window itself. A window
    // above counts only when the manager's flag, its own mbInput and its enabled state all agree.
    for (int32_t i = index + 1; i < marrayWindows.GetSize(); ++i) {
        KXFrameWnd* above = marrayWindows[i];
        if (marrayInputOnWindow[i] == 1 && above->mbInput && above->IsEnabled() && above->ShowsWidgetAt(point))
            return true;
    }
    return false;
}

bool KXUI::RemoveWindow(KXFrameWnd* window) {
    if (window == nullptr) {
        marrayWindows.Destroy();
        marrayInputOnWindow.Destroy();
        return true;
    }
    const int32_t index = marrayWindows.Find(window, true);
    if (index < 0) return false;
    marrayWindows.Delete(index);
    marrayInputOnWindow.Delete(index);
    return true;
}

bool KXUI::SetInputOnWindow(KXFrameWnd* window, bool bInput) {
    const int32_t index = marrayWindows.Find(window, true);
    if (index < 0) return false;
    marrayInputOnWindow[index] = bInput ? 1 : 0;
    return true;
}

void KXUI::SetFontForTooltip(KXFont* font, KXFont* shadowFont) {
    // The old fonts are detached before the pointers are overwritten; afterwards nothing here
    // could reach them to do it.
    DetachTooltipFonts();
    mpTooltipFont = font;
    mpTooltipShadowFont = shadowFont;
    if (font != nullptr) font->AttachToRenderContext(&mrenderContext, 0);
    if (shadowFont != nullptr) shadowFont->AttachToRenderContext(&mrenderContext, 0);
}

void KXUI::Reset() {
    mkeyboard.Reset();
    if (mpMouse != nullptr) mpMouse->Reset();
}

KXUIEvent* KXUI::InputLoop(KXInputMouseState& mouse, KXInputKeyboardState& keyboard, bool bNoDispatch) {
    mkeyboard.Refresh(keyboard);
    // The first loop makes the pointer at the origin and marks it hidden, so RefreshLoop does not
    // draw it. A mouse that was put in place beforehand skips this and stays visible.
    if (mpMouse == nullptr) {
        mpMouse = std::make_unique<KXUIMouse>();
        mpMouse->Create(KXGeoPoint2D(0, 0), KXGeoVector2D(0, 0));
        mpMouse->AttachToDisplay(0);
        mbMouseHidden = true;
    }
    mpMouse->InputLoop(mouse);

    KXUIInput input;
    input.mpointPosition = mpMouse->mpointPosition;
    input.mswWheel = mouse.wheel;
    input.muwButtonState = mpMouse->muwButtonState;
    input.mpKeyboard = &mkeyboard;
    input.mpUI = this;

    KXUIEventChain chain;
    if (!bNoDispatch) {
        if (mpExclusiveWindow != nullptr) {
            chain.Append(mpExclusiveWindow->ProcessInput(input));
        } else if (mpExclusiveWidget != nullptr) {
            // ProcessInput may clear mpExclusiveWidget, which is why the pointer is tested again
            // right after the call.
            chain.Append(mpExclusiveWidget->ProcessInput(input));
            // A widget that lets the mouse go while the left button is down (an input field whose
            // typing a press elsewhere ends) has not used the press: the windows take it, after
            // the pointer has arrived where it is (its events dropped), so that one click on a
            // button beside a field being typed in presses the button.
            if (mpExclusiveWidget == nullptr && mpExclusiveWindow == nullptr && input.Has(KXUIMouseLeftHeld)) {
                KXUIInput arrival = input;
                // Buttons, wheel and keyboard are blanked so that this first pass reports only the
                // position; the real pass below then delivers each of them to the windows once.
                arrival.muwButtonState = 0;
                arrival.mswWheel = 0;
                arrival.mpKeyboard = nullptr;
                KXUIEventChain dropped;
                DispatchToWindows(dropped, arrival);
                // The arrival pass may itself have made a window or widget exclusive, and then the
                // press is not handed to the whole stack.
                if (mpExclusiveWidget == nullptr && mpExclusiveWindow == nullptr) DispatchToWindows(chain, input);
            }
        } else {
            DispatchToWindows(chain, input);
        }
    }
    // This also runs when nothing was dispatched: the chain is then empty, and the tooltip is
    // dropped.
    FollowTooltip(chain.GetFirst());
    return chain.GetFirst();
}

void KXUI::DispatchToWindows(KXUIEventChain& chain, const KXUIInput& input) {
    // A window may remove windows while it handles the input.
    const int32_t count = marrayWindows.GetSize();
    // The count is taken once, so windows appended during the loop wait for the next one, while
    // the second bound stops the walk if the stack shrinks.
    for (int32_t i = 0; i < count && i < marrayWindows.GetSize(); ++i)
        if (marrayInputOnWindow[i] == 1) chain.Append(marrayWindows[i]->ProcessInput(input));
}

// Counts how long one emitter stays the tooltip's source. A new source starts at 0 and later
// records from it add one each. With a delay of 75 and one qualifying record per loop, the count
// reaches 76 and the tooltip shows on the 77th loop. A loop that neither qualifies nor keeps a
// shown tooltip clears everything.
void KXUI::FollowTooltip(KXUIEvent* chain) {
    bool bKept = false;
    for (const KXUIEvent* event = chain; event != nullptr; event = event->mpNext) {
        // The text of a record that qualifies: a widget's focus or disabled hover, or a window's
        // own record, from an emitter with a tooltip.
        const std::wstring* text = nullptr;
        if (event->mMsg == KXUIMsgFocus || event->mMsg == KXUIMsgDisabledHover) {
            const auto* widget = static_cast<const KXWidget*>(event->mpWidget);
            if (widget != nullptr && widget->mbTooltip) text = &widget->mstrTooltipText;
        } else if (event->mMsg == KXUIMsgWindow) {
            const auto* window = static_cast<const KXFrameWnd*>(event->mpWidget);
            if (window != nullptr && window->HasTooltip()) text = &window->mstrTooltipText;
        }
        if (text == nullptr) {
            // Once shown, the tooltip survives any other record of its source, such as a click;
            // before that, such a record does not keep the count alive.
            if (event->mpWidget == mpTooltipSource && mbTooltipShown) bKept = true;
            continue;
        }
        bKept = true;
        if (event->mpWidget != mpTooltipSource) {
            mpTooltipSource = event->mpWidget;
            mulTooltipCount = 0;
            mbTooltipShown = false;
        } else if (++mulTooltipCount > mulTooltipDelay) {
            mbTooltipShown = true;
            // The text is copied again on each qualifying record, so a tooltip already showing
            // follows changes to its source's text.
            mstrTooltipText = *text;
        }
    }
    if (!bKept) {
        mpTooltipSource = nullptr;
        mulTooltipCount = 0;
        mbTooltipShown = false;
    }
}

void KXUI::RestoreBackground(KXGeoBoundingBox2D* box) {
    // Source and destination use the same box, so the background surface must be laid out in
    // screen coordinates. Without a background this does nothing.
    if (mulBackgroundSurface != 0 && mpDrawManager != nullptr)
        mpDrawManager->Blit(mulBackgroundSurface, box, 0, box, 0);
}

void KXUI::RefreshLoop(uint32_t frame) {
    const int32_t count = marrayWindows.GetSize();
    uint32_t page = 0;
    if (mulBackgroundSurface == 0) {
        for (int32_t i = 0; i < count; ++i) marrayWindows[i]->Refresh();
    } else {
        // The counter's lowest bit picks the page: the first refresh works on page 1, the second
        // on page 0, the third on page 1 again. One refresh must go with one flip for the
        // bookkeeping to match the screen.
        page = ++mulPageCounter & 1;
        // The old tooltip is erased before the windows are probed, so that widgets redrawn below
        // come out over the restored background. The box is the one last drawn on this page, not
        // on the page shown before it.
        if (mbTooltipDrawn[page]) {
            mbTooltipDrawn[page] = false;
            KXGeoBoundingBox2D box = mboxTooltip[page];
            RestoreBackground(&box);
            for (int32_t i = 0; i < count; ++i) marrayWindows[i]->Restore(box);
        }
        for (int32_t i = 0; i < count; ++i) {
            for (KXUIRefresh* record = marrayWindows[i]->ProbeRefresh(frame); record != nullptr; record = record->mpNext) {
                // For a record that asks for both, the erase must come first or it would wipe out
                // the fresh drawing.
                if (record->mulCode == KXUIRefresh::kErase || record->mulCode == KXUIRefresh::kEraseRedraw)
                    RestoreBackground(&record->mboxArea);
                if (record->mulCode == KXUIRefresh::kRedraw || record->mulCode == KXUIRefresh::kEraseRedraw)
                    record->mpWidget->Refresh();
            }
        }
    }
    // The tooltip follows all windows and the pointer comes last, so each lies over what was drawn
    // before it.
    if (mbTooltipShown && mpTooltipFont != nullptr) DrawTooltip(page);
    if (mpMouse != nullptr && !mbMouseHidden) mpMouse->Refresh();
}

void KXUI::DrawTooltip(uint32_t page) {
    if (mpDrawManager == nullptr || mpMouse == nullptr) return;
    const float fontHeight = static_cast<float>(mpTooltipFont->GetHeight());
    const KXGeoPoint2D& mouse = mpMouse->mpointPosition;
    const KXGeoVector2D cursor = KXThreadedInput::GetSize();
    const float screenWidth = mpDrawManager->GetScreenWidth();
    const float screenHeight = mpDrawManager->GetScreenHeight();

    // The text's size as one line, and a pixel more each way for the shadow.
    mtooltipLayout.SetSilentMode(true);
    mtooltipLayout.Render(mpTooltipFont, mstrTooltipText, KXGeoPoint2D(0, 0), KXSimpleTextRenderer::kLeft);
    const KXGeoBoundingBox2D& needed = mtooltipLayout.GetNeededBox();
    const float width = needed.GetBottomRight().x - needed.GetTopLeft().x + 1;
    const float height = needed.GetBottomRight().y - needed.GetTopLeft().y + 1;
    KXGeoBoundingBox2D box(0, 0, width, height);

    // The preferred place is right of the cursor. With the mouse at (100, 100), a 32 by 32 cursor
    // and a 16 pixel font, the anchor is (132, 116). On an 800 pixel wide screen, a mouse at x 750
    // and a text 80 wide would end at 862, so the box goes left and starts at 670.
    KXGeoPoint2D anchor(mouse.x + cursor.x, mouse.y + cursor.y - fontHeight);
    if (anchor.x + width > screenWidth) {
        if (mouse.x - width > 0) {
            anchor = KXGeoPoint2D(mouse.x - width, mouse.y + cursor.y - fontHeight);
        } else {
            // No room on either side: up to three lines from the anchor to the screen's edge.
            box = KXGeoBoundingBox2D(anchor.x, anchor.y, screenWidth, anchor.y + 3 * fontHeight);
            // This box already holds screen coordinates, so the anchor is zeroed to make the shift
            // below leave it alone.
            anchor = KXGeoPoint2D(0, 0);
        }
    }
    box += KXGeoVector2D(anchor);
    const float excess = box.GetBottomRight().y - screenHeight;
    // A box that ends at 610 on a screen 600 high moves up by 10; its size is kept.
    if (excess > 0) box -= KXGeoVector2D(0, excess);

    mtooltipLayout.SetSilentMode(false);
    if (mpTooltipShadowFont != nullptr)
        mtooltipLayout.Render(mpTooltipShadowFont, mstrTooltipText, box + KXGeoVector2D(1, 1), KXSimpleTextRenderer::kLeft, 0,
                              true);
    mtooltipLayout.Render(mpTooltipFont, mstrTooltipText, box, KXSimpleTextRenderer::kLeft, 0, true);
    if (mulBackgroundSurface != 0) {
        mboxTooltip[page] = box;
        mbTooltipDrawn[page] = true;
    }
}

void KXUI::FlipUnderCursor() {
    if (mpDrawManager == nullptr) return;
    KXThreadedInput* input = KXThreadedInput::mpInstance;
    if (input != nullptr) input->PushMouseBackground();
    mpDrawManager->Flip();
    if (input != nullptr) input->PopMouseBackground(false);
}

// The widgets are told once to forget their drawing, then each page gets its own pass. Starting
// from frame 10, the passes use 10 and 11, and 12 is stored back.
void KXUI::Restore(uint32_t* frame) {
    const uint32_t first = frame != nullptr ? *frame : 0;
    for (int32_t i = 0; i < marrayWindows.GetSize(); ++i) marrayWindows[i]->Restore();
    RestoreBackground(nullptr);
    RefreshLoop(first);
    FlipUnderCursor();
    RestoreBackground(nullptr);
    RefreshLoop(first + 1);
    if (frame != nullptr) *frame = first + 2;
}

void KXUI::Restore(KXGeoBoundingBox2D& box) {
    // Two passes with a flip after each cover both pages and end on the page where they began.
    // RestoreBackground takes a pointer it could write through, so each pass hands it a fresh copy
    // of the box.
    for (int pass = 0; pass < 2; ++pass) {
        KXGeoBoundingBox2D area = box;
        RestoreBackground(&area);
        for (int32_t i = 0; i < marrayWindows.GetSize(); ++i) marrayWindows[i]->Restore(box);
        FlipUnderCursor();
    }
}
