// The refresh record that widgets hand up from ProbeRefresh: what the refresh loop must do with
// the widget's area this pass. Every widget embeds one; a window links them through mpNext.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"

class KXWidget;

struct KXUIRefresh {
    enum Code : uint32_t {
        kUnchanged = 0,    // the page already shows it
        kRedraw = 1,       // draw the widget over what is there
        kErase = 2,        // copy the area back from the background; the widget draws nothing
        kEraseRedraw = 3,  // both: the new picture cannot simply cover the old one
    };

    uint32_t mulCode = kUnchanged;
    KXGeoBoundingBox2D mboxArea;  // the drawn area in screen pixels
    KXWidget* mpWidget = nullptr;
    KXUIRefresh* mpNext = nullptr;
};
