/*
 * Draws a button's picture through the shadow renderer, then a one-line caption over it.
 * Initialize or SetFont supplies the two fonts beforehand, and Render picks one by the state.
 */
#include "orrinvale/menus/VLUIRendererMenuTextButton.h"

#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/render/text/KXFont.h"

void VLUIRendererMenuTextButton::Initialize(VLMenuScreen* screen) {
    if (screen == nullptr) return;
    mpEnabledFont = screen->GetFont("MenuButtonEnabled");
    mpDisabledFont = screen->GetFont("MenuButtonDisabled");
}

bool VLUIRendererMenuTextButton::Render(KXResourceWidgetID state) {
    if (!KXUIRendererShadow::Render(state) || GetLastSurface() == 0) return false;
    const KXFont* font = state == KXResourceWidgetID(0) ? mpDisabledFont : mpEnabledFont;
    if (font == nullptr) return true;
    // One line centred in the box's height.
    const float height = static_cast<float>(font->GetHeight());
    // In a box 40 high, a font 16 high starts 12 below the top. A font taller than the box sticks
    // out equally above and below.
    const float top = mboxPosition.GetTopLeft().y + (mboxPosition.GetBottomRight().y - mboxPosition.GetTopLeft().y - height) * 0.5f;
    const KXGeoBoundingBox2D line(mboxPosition.GetTopLeft().x, top, mboxPosition.GetBottomRight().x, top + height);
    mLayout.SetSilentMode(false);
    mLayout.Render(font, mstrText, line, KXSimpleTextRenderer::kCenter, 0, true);
    return true;
}
