// The event record that widgets and windows hand up from ProcessInput. Every emitter embeds its
// own record and returns its address; a chain is built by rewriting mpNext in place, so nothing is
// allocated and a chain is valid only until the next input loop rewrites the records.
#pragma once

#include <cstdint>

// Event codes. Each widget kind decides when it emits which; the meanings are shared.
enum KXUIMsg : uint32_t {
    KXUIMsgFocus = 0,                // the mouse is over the widget, or a button is held on it
    KXUIMsgDefault = 1,              // the mouse left the widget, back to its default state
    KXUIMsgSelect = 2,               // activated: click, hot-key release, row double click
    KXUIMsgDoubleSelect = 3,         // double click or hot-key double press
    KXUIMsgUnselect = 4,             // right click on a button, a toggle or a selected radio button
    KXUIMsgAlreadyUnselected = 5,    // right click on an unselected radio button
    KXUIMsgReAlreadyUnselected = 6,  // right double click on a radio button
    KXUIMsgReselect = 7,             // a selection right after a selection of the same widget
    KXUIMsgEdit = 8,                 // an input field entered edit mode
    KXUIMsgEditEnd = 9,              // an input field left edit mode
    KXUIMsgTextChanged = 10,         // an input field's text or caret changed
    KXUIMsgWindow = 11,              // the mouse is inside the window; heads the window's chain
    KXUIMsgScrollForward = 12,       // a list box's first visible row moved forward
    KXUIMsgScrollBack = 13,          // a list box's first visible row moved back
    KXUIMsgRowFocus = 14,            // the list row under the mouse changed (argument: item, 65535 none)
    KXUIMsgSelectionChanged = 15,    // the list selection changed (argument: item, 65535 none)
    KXUIMsgSliderPosition = 16,      // the position under the mouse of a focused or dragged slider
    KXUIMsgPortraitAction = 17,      // an action of the game's portrait window (a window event)
    KXUIMsgDisabledHover = 18,       // the mouse is over a disabled widget
    KXUIMsgTimer = 4096,             // never emitted here: the menu host's timer events
};

struct KXUIEvent {
    // Fills the record as a lone event: the chain's links are the caller's to make.
    KXUIEvent* Set(KXUIMsg msg, void* emitter, uint32_t param = 0) {
        mMsg = msg;
        mpWidget = emitter;
        mpParam = param;
        mpNext = nullptr;
        return this;
    }

    KXUIMsg mMsg = KXUIMsgFocus;
    // The emitter: a KXWidget, or the KXFrameWnd itself for the window codes 11 and 17. Handlers
    // compare it with the addresses of their own widgets and windows.
    void* mpWidget = nullptr;
    // The event's argument, 32 bits: the row of codes 14 and 15, the toggle's new selected flag
    // for codes 2 and 7; 0 otherwise.
    uint32_t mpParam = 0;
    KXUIEvent* mpNext = nullptr;
};
