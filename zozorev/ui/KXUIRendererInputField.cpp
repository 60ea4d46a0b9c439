/*
 * Draws the field in layers: the shaded background, then the slice of text around the caret, then
 * the caret picture on top. The text box is kept in the same coordinates as the renderer's box,
 * though callers give it relative to that box's corner. RenderBackground picks the font and
 * decides whether the layers above it are drawn, and RenderCaret reports a missing picture. A
 * model has to be attached before text or caret appears.
 */
#include "zozorev/ui/KXUIRendererInputField.h"

#include <algorithm>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/ui/KXUIInputFieldText.h"

namespace {
constexpr uint16_t kCaretKey = 31;
constexpr uint16_t kCaretAlpha = 65;
}  // namespace

// Offset and size are measured before the base class takes the new box, because afterwards the old
// corner is gone. With the box at (100, 50) and the text box from (110, 55) to (190, 75), the
// offset is (10, 5) and the size (80, 20); a move to (200, 50) puts the text box at (210, 55) to
// (290, 75).
void KXUIRendererInputField::SetPosition(const KXGeoBoundingBox2D& box) {
    const KXGeoVector2D offset(mboxPosition.GetTopLeft(), mboxText.GetTopLeft());
    const KXGeoVector2D size(mboxText.GetTopLeft(), mboxText.GetBottomRight());
    const bool bText = mboxText.IsSomewhere();
    KXUIRendererShadow::SetPosition(box);
    if (!bText) return;  // no text box yet: nothing to carry along
    mboxText = KXGeoBoundingBox2D(KXGeoPoint2D(offset.x, offset.y), KXGeoPoint2D(offset.x, offset.y) + size);
    SetTextFieldBox(mboxText);
}

// The font pointers are copied here, so a font changed in the model later is not seen until it is
// attached again. Null clears all three pointers, and Render then stops after the background.
void KXUIRendererInputField::AttachToInputFieldText(const KXUIInputFieldText* text) {
    mpText = text;
    mpTextFont = text != nullptr ? text->mpTextFont : nullptr;
    mpAlternateFont = text != nullptr ? text->mpAlternateFont : nullptr;
}

bool KXUIRendererInputField::SetTextFieldBox(const KXGeoBoundingBox2D& box) {
    // Computed in full before mboxText is assigned, since SetPosition passes mboxText itself as
    // the argument.
    const KXGeoBoundingBox2D moved = box + KXGeoVector2D(mboxPosition.GetTopLeft());
    if (!mboxPosition.IsInside(moved)) {
        KXError(false, kSource, __LINE__,
                "Unable to set the new text field box : the relative given box is not inside the widget bounding box");
        return false;
    }
    mboxText = moved;
    return true;
}

bool KXUIRendererInputField::RenderBackground(KXResourceWidgetID state, const KXFont*& font) {
    // Only the value 1 selects the normal font; 2, for instance, still draws text, in the
    // alternate font.
    font = mulEnabled == 1 ? mpTextFont : mpAlternateFont;
    if (!KXUIRendererShadow::Render(state)) return false;
    return mulEnabled != 0;
}

// A hidden caret counts as success. The line is the caller's, so that the report tells which
// Render failed.
bool KXUIRendererInputField::RenderCaret(float offset, int32_t line) {
    if (!mpText->IsCaretShown()) return true;
    uint32_t caret = 0;
    if (!GetStatePicture(mlResource, KXResourceWidgetID(kCaretPicture), caret) || caret == 0 || mpDrawManager == nullptr) {
        KXError(false, kSource, line, "Unable to retrieve a resource for the input field renderer");
        return false;
    }
    const KXGeoPoint2D corner(mboxText.GetTopLeft().x + offset, mboxText.GetTopLeft().y);
    KXGeoBoundingBox2D box(corner, corner + KXGeoVector2D(mpDrawManager->GetWidth(caret), mpDrawManager->GetHeight(caret)));
    box += mvectorCaretOffset;
    mpDrawManager->BlitAlphaKeying(caret, nullptr, mulSurface, &box, kCaretKey, kCaretAlpha, KXDrawManager::kBlitKeyed);
    return true;
}

bool KXUIRendererInputField::Render(KXResourceWidgetID state) {
    const KXFont* font = nullptr;
    if (!RenderBackground(state, font) || mpText == nullptr) return false;

    // While the caret lies beyond the right edge, the text scrolls left to keep it at the edge.
    const float width = mboxText.GetBottomRight().x - mboxText.GetTopLeft().x;
    const uint32_t caret = mpText->GetCaretPosition();
    // In a box 200 wide, a caret at 250 gives a shift of -50, so it is drawn at 200 with no room
    // to its right; a caret at 80 is not shifted and leaves 120. The room is held at 0 or more
    // because it is cast to unsigned below.
    const int32_t shift = static_cast<float>(caret) >= width ? KXFloatToInt<int32_t>(width - static_cast<float>(caret)) : 0;
    const int64_t inBox = static_cast<int64_t>(caret) + shift;
    const int64_t rightRoom = std::max<int64_t>(0, KXFloatToInt<int64_t>(width) - inBox);

    if (font != nullptr) {
        // Centres the base line height: a box 20 high with a base line of 12 moves the text down
        // by 4.
        const KXGeoVector2D offset(0, (mboxText.GetBottomRight().y - mboxText.GetTopLeft().y - font->GetBaseLine()) * 0.5f);
        mstrVisible.clear();
        mpText->AppendTextFromCaret(KXUIInputFieldText::kLeftOfCaret, static_cast<uint32_t>(inBox), mstrVisible);
        mpText->AppendTextFromCaret(KXUIInputFieldText::kRightOfCaret, static_cast<uint32_t>(rightRoom), mstrVisible);
        mLayout.Render(font, mstrVisible, mboxText.GetTopLeft() + offset, KXSimpleTextRenderer::kLeft);
        if (mbTrailingTextShown && !mpText->IsCaretShown()) {
            const KXGeoPoint2D end(mboxText.GetBottomRight().x - static_cast<float>(font->GetWidth(mstrTrailingText)),
                                   mboxText.GetTopLeft().y);
            mLayout.Render(font, mstrTrailingText, end + offset, KXSimpleTextRenderer::kLeft);
        }
    }
    // The scrolled position, not the model's, keeps the caret in step with the text.
    return RenderCaret(static_cast<float>(inBox), __LINE__);
}
