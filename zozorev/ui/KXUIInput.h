// What one input loop of the window manager hands down to every window and widget, by const
// reference; nothing keeps it past the loop.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXUI;
class KXUIKeyboard;

// The UI mouse flags of one loop (KXUIInput::muwButtonState and KXUIMouse::muwButtonState).
enum KXUIMouseFlag : uint16_t {
    KXUIMouseLeftClick = 0x0001,     // left released, no left double-click window open
    KXUIMouseRightClick = 0x0002,
    KXUIMouseMiddleClick = 0x0004,
    KXUIMouseLeftDouble = 0x0008,    // left released within the window a left click opened; closes it
    KXUIMouseRightDouble = 0x0010,   // the right window stays open
    KXUIMouseMiddleDouble = 0x0020,  // the middle window stays open
    KXUIMouseLeftHeld = 0x0040,      // every loop while the left button is down
    KXUIMouseRightHeld = 0x0080,
    KXUIMouseMiddlePressed = 0x0100,  // only in the loop where the middle button went down
};

struct KXUIInput {
    KXGeoPoint2D mpointPosition;  // the UI mouse, clamped to the screen
    int16_t mswWheel = 0;         // -1, +1, or 0 when the wheel did not move
    uint16_t muwButtonState = 0;  // KXUIMouseFlag bits
    const KXUIKeyboard* mpKeyboard = nullptr;  // refreshed for this loop
    // The manager running the loop: widgets that capture the mouse set its exclusive widget.
    KXUI* mpUI = nullptr;

    bool Has(uint16_t flags) const { return (muwButtonState & flags) != 0; }
};
