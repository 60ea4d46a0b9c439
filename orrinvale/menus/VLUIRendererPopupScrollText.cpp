/*
 * Lays a label's text out in two boxes, a shortened one beside a reserved top-right rectangle and
 * a full-width one below it. One working string passes through both: each layout takes what it
 * placed off the front, and the remainder is kept for a further page. With no rectangle set,
 * drawing and leftover text both come from the plain text renderer.
 */
#include "orrinvale/menus/VLUIRendererPopupScrollText.h"

#include <algorithm>
#include <cmath>

#include "zozorev/render/text/KXFont.h"

void VLUIRendererPopupScrollText::SetDroppedInitialDimensions(uint32_t width, uint32_t height) {
    mvDroppedInitial = KXGeoVector2D(static_cast<float>(width), static_cast<float>(height));
}

bool VLUIRendererPopupScrollText::Render(KXResourceWidgetID state) {
    if (!HasDroppedInitial()) return KXUIRendererText::Render(state);
    if (state == KXResourceWidgetNone) {
        mulLastSurface[GetPage()] = 0;
        return false;
    }
    const KXFont* font = GetFont(state);
    if (font == nullptr) {
        mulLastSurface[GetPage()] = 0;
        return true;
    }
    if (GetBoxWidth() <= 0) return false;
    InternalRender(font);
    return true;
}

uint32_t VLUIRendererPopupScrollText::GetDroppedLineCount(const KXFont* font) const {
    const float lineHeight = static_cast<float>(font->GetHeight()) - static_cast<float>(muwLineOverlap);
    // An overlap as large as the font's height leaves no advance from line to line, and dividing
    // by it would give no usable count.
    if (!(lineHeight > 0.0f)) return 0;
    const float lines = mvDroppedInitial.y / lineHeight;
    const float whole = std::floor(lines);
    // With a font height of 20 and an overlap of 2, lines are 18 apart; a rectangle 50 high spans
    // 2.78 of them, so 3 lines are shortened.
    return static_cast<uint32_t>(lines > whole ? whole + 1.0f : whole);
}

KXGeoBoundingBox2D VLUIRendererPopupScrollText::BuildTextPosition(const KXFont* font, bool bFirst) const {
    const KXGeoPoint2D& topLeft = mboxPosition.GetTopLeft();
    const KXGeoPoint2D& bottomRight = mboxPosition.GetBottomRight();
    const float lineHeight = static_cast<float>(font->GetHeight()) - static_cast<float>(muwLineOverlap);
    const float split = topLeft.y + static_cast<float>(GetDroppedLineCount(font)) * lineHeight +
                        static_cast<float>(muwLineOverlap);
    if (bFirst) {
        // A rectangle wider than the label is cut to the label's width, which gives a box of width
        // 0 rather than a negative one.
        const float narrowed = std::min(mvDroppedInitial.x, bottomRight.x - topLeft.x);
        return KXGeoBoundingBox2D(topLeft.x, topLeft.y, bottomRight.x - narrowed, split);
    }
    return KXGeoBoundingBox2D(topLeft.x, split, bottomRight.x, bottomRight.y);
}

void VLUIRendererPopupScrollText::LayOut(const KXFont* font, std::wstring& text, const KXGeoBoundingBox2D& box) {
    // The layout places a first line in any box; a box without room for one places nothing, so
    // that a rectangle as wide or as tall as the label leaves the text whole.
    const float width = box.GetBottomRight().x - box.GetTopLeft().x;
    const float height = box.GetBottomRight().y - box.GetTopLeft().y;
    if (text.empty() || !(width > 0.0f) || height < static_cast<float>(font->GetHeight())) return;
    mulRenderedLines += mLayout.Render(font, text, box, mulLayoutFlags, muwLineOverlap, true);
    mulRenderedCharacters += mLayout.GetRenderedCharacterNumber();
    // The remainder becomes the input of the next box, so the text goes on where this one stopped.
    text = mLayout.GetUnrenderedText();
}

void VLUIRendererPopupScrollText::InternalRender(const KXFont* font) {
    // Layout consumes the string, so it works on a copy and the label's own text stays whole for
    // the next drawing.
    mstrWork = mstrText;
    mulRenderedCharacters = 0;
    mLayout.SetSilentMode(false);
    // The lines beside the rectangle.
    if (GetDroppedLineCount(font) > 0) LayOut(font, mstrWork, BuildTextPosition(font, true));
    // The rest below it, from exactly n lines under the top.
    KXGeoBoundingBox2D rest = BuildTextPosition(font, false);
    // Moved up by the overlap, the lower box starts at 54 in the example of 18-pixel lines, so the
    // spacing stays even across the split.
    rest.Set(KXGeoPoint2D(rest.GetTopLeft().x, rest.GetTopLeft().y - static_cast<float>(muwLineOverlap)),
             rest.GetBottomRight());
    LayOut(font, mstrWork, rest);
    mstrTextLeft = mstrWork;
}

const std::wstring& VLUIRendererPopupScrollText::GetTextLeft() const {
    return HasDroppedInitial() ? mstrTextLeft : GetUnrenderedText();
}
