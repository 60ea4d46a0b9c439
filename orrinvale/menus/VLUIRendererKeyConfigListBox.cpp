/*
 * Draws one list row per call as two texts, an action and a key, in columns cut from the row's
 * box. The inherited row counter decides where a row lands, so the calls must come in list order.
 */
#include "orrinvale/menus/VLUIRendererKeyConfigListBox.h"

#include "zozorev/geometry/KXGeoBoundingBox2D.h"

const KXFont* VLUIRendererKeyConfigListBox::GetKeyRowFont(uint32_t state) const {
    const bool bAlternate = (state & kAlternateRow) != 0;
    const KXFont* font = nullptr;
    switch (state & kHighlightMask) {
        case 0: font = bAlternate ? mpAlternateDefaultFont : mpDefaultFont; break;
        case kSelectedRow: font = bAlternate ? mpAlternateSelectedFont : mpSelectedFont; break;
        case kFocusedRow: font = bAlternate ? mpAlternateFocusedFont : mpFocusedFont; break;
        default: break;
    }
    // A font missing from the alternate set also ends here, at the normal set's first font. That
    // one may be null too, so RefreshItem tests the result.
    return font != nullptr ? font : mpDefaultFont;
}

void VLUIRendererKeyConfigListBox::SplitRow(const std::wstring& text, std::wstring& action, std::wstring& key) {
    const size_t bar = text.find(L'|');
    if (bar == std::wstring::npos) {
        action = text;
        key.clear();
        return;
    }
    // Only the first bar splits: "Jump|Space" gives "Jump" and "Space", while "A|B|C" gives "A"
    // and "B|C".
    action = text.substr(0, bar);
    key = text.substr(bar + 1);
}

bool VLUIRendererKeyConfigListBox::RefreshItem(const std::wstring& text, uint32_t state) {
    const KXGeoBoundingBox2D row = CalculateTextBox(muwRowCounter, state);
    const KXGeoPoint2D& topLeft = row.GetTopLeft();
    const KXGeoPoint2D& bottomRight = row.GetBottomRight();
    // A row from x 100 to 300 is split at 240.
    const float split = topLeft.x + (bottomRight.x - topLeft.x) * kActionColumn;
    const KXGeoBoundingBox2D actionBox(topLeft.x, topLeft.y, split, bottomRight.y);
    const KXGeoBoundingBox2D keyBox(split, topLeft.y, bottomRight.x, bottomRight.y);
    std::wstring action, key;
    SplitRow(text, action, key);
    // Without a font the row stays blank but is still counted below, so later rows keep their
    // places.
    if (const KXFont* font = GetKeyRowFont(state)) {
        mLayout.Render(font, action + L" : ", actionBox, KXSimpleTextRenderer::kLeft, 0, true);
        mLayout.Render(font, key, keyBox, KXSimpleTextRenderer::kCenter, 0, true);
    }
    // Advanced before the test, so the box checked is that of the next row.
    ++muwRowCounter;
    return mboxPosition.IsInside(CalculateTextBox(muwRowCounter, state));
}
