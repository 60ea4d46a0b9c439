/*
 * Draws a widget's text over its background picture and measures it. The state picks a font, and
 * both drawing and measuring go through the same layout object, which places the string in the box
 * or on one line. Each layout pass with a font overwrites the kept unrendered text, so
 * GetNeededHeight also changes what GetUnrenderedText returns.
 */
#include "zozorev/ui/KXUIRendererText.h"

#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/render/text/KXFont.h"

bool KXUIRendererText::SetFont(KXFont* disabled, KXFont* normal, KXFont* focus, KXFont* pushed) {
    mpDisabledFont = disabled;
    mpNormalFont = normal;
    mpFocusFont = focus;
    mpPushedFont = pushed;
    return true;
}

KXFont* KXUIRendererText::GetFont(KXResourceWidgetID state) const {
    switch (static_cast<uint32_t>(state)) {
        case 0: return mpDisabledFont;
        case 2: return mpFocusFont;
        case 3: return mpPushedFont;
        default: return mpNormalFont;
    }
}

bool KXUIRendererText::Render(KXResourceWidgetID state) {
    // The background goes first so that the text lies on top of it.
    if (mlResource != 0) KXUIRendererShadow::Render(state);
    if (state == KXResourceWidgetNone) {
        mulLastSurface[GetPage()] = 0;
        return false;
    }
    const KXFont* font = GetFont(state);
    if (font == nullptr)
        mulLastSurface[GetPage()] = 0;
    else
        Render(font, false);
    return true;
}

uint32_t KXUIRendererText::Render(const KXFont* font, bool bSilent) const {
    if (font == nullptr) return 0;
    // Set on every call, because GetNeededHeight leaves the shared layout silent and the next draw
    // must show its text.
    mLayout.SetSilentMode(bSilent);
    const KXGeoPoint2D& corner = mboxPosition.GetTopLeft();
    if (GetBoxWidth() > 0) {
        const uint32_t lines = mLayout.Render(font, mstrText, mboxPosition, mulLayoutFlags, muwLineOverlap, true);
        mstrUnrendered = mLayout.GetUnrenderedText();
        return lines;
    }
    const uint32_t width = font->GetWidth(mstrText);
    KXGeoPoint2D anchor;  // (0, 0) for any other flags
    switch (mulLayoutFlags) {
        // The half width is a whole number: a text 101 wide at x 200 starts at 150.
        case KXSimpleTextRenderer::kCenter: anchor = KXGeoPoint2D(corner.x - static_cast<float>(width / 2), corner.y); break;
        case KXSimpleTextRenderer::kLeft: anchor = corner; break;
        case KXSimpleTextRenderer::kRight: anchor = KXGeoPoint2D(corner.x - static_cast<float>(width), corner.y); break;
        default: break;
    }
    // The anchor is already shifted by the text's width, so kLeft keeps the layout from shifting
    // it again.
    mLayout.Render(font, mstrText, anchor, KXSimpleTextRenderer::kLeft);
    mstrUnrendered = mLayout.GetUnrenderedText();
    return 1;
}

uint32_t KXUIRendererText::GetWillBeRendered(KXResourceWidgetID state) const {
    if (mbAlwaysRedraw) return kRedrawAll;
    return state <= 3 && GetFont(state) != nullptr ? state + 1 : 0;
}

uint32_t KXUIRendererText::GetNeededHeight() const {
    if (mpNormalFont == nullptr) return 0;
    return Render(mpNormalFont, true) * mpNormalFont->GetHeight();
}
