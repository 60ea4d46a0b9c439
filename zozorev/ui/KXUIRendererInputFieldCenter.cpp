/*
 * Draws the background, the text centred as one string, then the caret, using the base renderer's
 * helpers for the first and last.
 */
#include "zozorev/ui/KXUIRendererInputFieldCenter.h"

#include "zozorev/render/text/KXFont.h"
#include "zozorev/ui/KXUIInputFieldText.h"

bool KXUIRendererInputFieldCenter::Render(KXResourceWidgetID state) {
    const KXFont* font = nullptr;
    if (!RenderBackground(state, font) || mpText == nullptr) return false;

    const float width = mboxText.GetBottomRight().x - mboxText.GetTopLeft().x;
    const uint32_t caret = mpText->GetCaretPosition();
    if (font != nullptr) {
        // The comparison comes first because converting a negative float to unsigned is undefined.
        const uint32_t rightRoom = width > static_cast<float>(caret) ? static_cast<uint32_t>(width - static_cast<float>(caret)) : 0;
        mstrVisible.clear();
        mpText->AppendTextFromCaret(KXUIInputFieldText::kLeftOfCaret, caret, mstrVisible);
        mpText->AppendTextFromCaret(KXUIInputFieldText::kRightOfCaret, rightRoom, mstrVisible);
        const float middle = (mboxText.GetTopLeft().x + mboxText.GetBottomRight().x) * 0.5f;
        // Half the measured width goes on each side: between 100 and 300 the middle is 200, and a
        // text 60 wide starts at 170.
        const KXGeoPoint2D left(middle - static_cast<float>(font->GetWidth(mstrVisible)) * 0.5f, mboxText.GetTopLeft().y);
        mLayout.Render(font, mstrVisible, left, KXSimpleTextRenderer::kLeft);
    }
    return RenderCaret(static_cast<float>(caret), __LINE__);
}
