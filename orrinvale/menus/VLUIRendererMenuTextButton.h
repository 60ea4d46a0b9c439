// The look of every text button of the menus: the state picture of the button's resource, drawn
// as the shadow renderer draws it, with the button's caption centred on it in one line, in the
// menu screen's "MenuButtonEnabled" font, or "MenuButtonDisabled" for the disabled picture (0).
// A button given no menu screen has no fonts and shows its picture without a caption.
#pragma once

#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXUIRendererShadow.h"

class KXFont;
class VLMenuScreen;

class VLUIRendererMenuTextButton : public KXUIRendererShadow {
public:
    // Takes the screen's two button fonts; with no screen, nothing changes.
    void Initialize(VLMenuScreen* screen);
    // The fonts of the enabled pictures and of the disabled one (0); not owned.
    void SetFont(KXFont* enabled, KXFont* disabled) {
        mpEnabledFont = enabled;
        mpDisabledFont = disabled;
    }
    // The picture, then the caption over it. False, and no caption, when no picture was drawn
    // (the state 255, a state without picture, no resource).
    bool Render(KXResourceWidgetID state);

    KXFont* GetEnabledFont() const { return mpEnabledFont; }
    KXFont* GetDisabledFont() const { return mpDisabledFont; }

private:
    KXFont* mpEnabledFont = nullptr;
    KXFont* mpDisabledFont = nullptr;
    // Kept so that drawing a caption allocates nothing once warmed up.
    KXSimpleTextRenderer mLayout;
};
