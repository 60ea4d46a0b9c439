// The small texts over the map and the overlay: one line at a point or a text laid out in a box,
// in the "Titbits" font, plain or outlined by four passes of the "Background" font a pixel off
// diagonally. Every text is drawn on the screen through the manager's render context.
#include "orrinvale/game/VLTitbits.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/text/KXFont.h"

namespace {

// The outline passes, in their order.
const KXGeoVector2D kOutline[4] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
// One line from its left end.
constexpr uint32_t kLineFlags = KXSimpleTextRenderer::kLeft;
// A box's flag that asks for one line centred along its top edge.
constexpr uint32_t kTopLineFlag = 2;

}  // namespace

void VLTitbits::RenderText(const std::wstring& text, const KXGeoPoint2D& point) const {
    mTextRenderer.Render(mpFont.get(), text, point, kLineFlags);
}

void VLTitbits::RenderText(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t flags) const {
    mTextRenderer.Render(mpFont.get(), text, box, flags, 0, true);
}

void VLTitbits::RenderTextBackground(const std::wstring& text, const KXGeoPoint2D& point) const {
    if (mpBackgroundFont != nullptr) {
        for (const KXGeoVector2D& shift : kOutline)
            mTextRenderer.Render(mpBackgroundFont.get(), text, point + shift, kLineFlags);
    }
    mTextRenderer.Render(mpFont.get(), text, point, kLineFlags);
}

void VLTitbits::RenderTextBackground(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t flags) const {
    if ((flags & kTopLineFlag) != 0) {
        const float width = box.GetBottomRight().x - box.GetTopLeft().x;
        const float shift = (width - static_cast<float>(GetTextWidth(text))) / 2.0f;
        RenderTextBackground(text, KXGeoPoint2D(box.GetTopLeft().x + shift, box.GetTopLeft().y));
        return;
    }
    if (mpBackgroundFont != nullptr) {
        for (const KXGeoVector2D& shift : kOutline)
            mTextRenderer.Render(mpBackgroundFont.get(), text, box + shift, flags, 0, true);
    }
    mTextRenderer.Render(mpFont.get(), text, box, flags, 0, true);
}

uint32_t VLTitbits::GetTextWidth(const std::wstring& text) const { return mpFont->GetWidth(text); }

uint32_t VLTitbits::GetTextHeight() const { return mpFont->GetHeight(); }
