// Draws the state picture with its colour key, scaled into the box when their sizes differ.
#pragma once

#include "zozorev/ui/KXUIRenderer.h"

class KXUIRendererBitmap : public KXUIRenderer {
public:
    // False for the state 255 and for a state beyond the resource's pictures (reported); true
    // otherwise, drawing nothing for a state without picture.
    bool Render(KXResourceWidgetID state);
};
