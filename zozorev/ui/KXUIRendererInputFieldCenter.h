// The input field renderer with its text centred in the text box, without scrolling, vertical
// offset or trailing text. The caret is placed from the text box's left edge, as the plain
// renderer places it.
#pragma once

#include "zozorev/ui/KXUIRendererInputField.h"

class KXUIRendererInputFieldCenter : public KXUIRendererInputField {
public:
    bool Render(KXResourceWidgetID state);
};
