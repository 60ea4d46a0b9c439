// Draws the widget's text in one of four fonts, one per state, over an optional background
// picture drawn as the shadow renderer draws it. The fonts are not owned; they draw through the
// render context they are attached to.
//
// States: 0 the disabled font, 2 the focus font, 3 the pushed font, any other the normal font.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXUIRendererShadow.h"

class KXFont;

class KXUIRendererText : public KXUIRendererShadow {
public:
    bool SetFont(KXFont* disabled, KXFont* normal, KXFont* focus, KXFont* pushed);

    // The background picture when there is a resource, then the text in the state's font. The
    // last surface of the page is the background's, or 0.
    bool Render(KXResourceWidgetID state);
    // Lays the text out with the font: in the box when it has a width, else as one line anchored
    // on the box's top-left corner by the layout flags. The number of lines.
    uint32_t Render(const KXFont* font, bool bSilent) const;
    // -1 with always redraw; else state + 1 for a state 0 to 3 whose font is set, 0 otherwise.
    uint32_t GetWillBeRendered(KXResourceWidgetID state) const;
    // The height the text needs in the box with the normal font; 0 without one.
    uint32_t GetNeededHeight() const;
    const std::wstring& GetUnrenderedText() const { return mstrUnrendered; }
    KXFont* GetFont(KXResourceWidgetID state) const;

    uint32_t mulLayoutFlags = KXSimpleTextRenderer::kCenter;
    uint16_t muwLineOverlap = 0;
    bool mbAlwaysRedraw = false;

private:
    KXFont* mpNormalFont = nullptr;
    KXFont* mpDisabledFont = nullptr;
    KXFont* mpFocusFont = nullptr;
    KXFont* mpPushedFont = nullptr;
    // Kept so that laying the text out allocates nothing once warmed up.
    mutable KXSimpleTextRenderer mLayout;
    mutable std::wstring mstrUnrendered;
};
