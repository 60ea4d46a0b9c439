// The small texts over the map and the overlay: one line at a point, a text laid out in a box, or
// the game's message wrapped upwards from the foot of an area, in the "Titbits" font, plain or
// outlined by four passes of the "Background" font a pixel off diagonally. Every text is drawn on
// the screen through the manager's render context.
#include <algorithm>
#include <cmath>

#include "orrinvale/game/VLTitbits.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/render/text/KXTextFitting.h"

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

bool VLTitbits::RenderMessage(const std::wstring& text, const KXGeoBoundingBox2D& area) const {
    const float left = area.GetTopLeft().x;
    const float width = area.GetBottomRight().x - left;
    // Each line keeps the text renderer's margin on either side.
    const float margin = static_cast<float>(mTextRenderer.GetMargin());
    const uint32_t room = width > 2.0f * margin ? static_cast<uint32_t>(width - 2.0f * margin) : 0;
    const float height = static_cast<float>(GetTextHeight());
    const float areaHeight = area.GetBottomRight().y - area.GetTopLeft().y;
    const size_t fit = height > 0.0f && areaHeight > 0.0f ? static_cast<size_t>(areaHeight / height) : 0;
    if (text != mstrMessage || room != mulMessageRoom || fit != mulMessageFit) {
        mstrMessage = text;
        mulMessageRoom = room;
        mulMessageFit = fit;
        // A path, or a name, too long for the area is shortened in its middle, as little as the
        // area needs: the words around it are told whole.
        mstrMessageShown = KXTextFitting::FitWords(
            text,
            [this, room, fit](const std::wstring& fitted) {
                mstrMessageShown = fitted;
                BreakMessage(room);
                return mvecMessageLines.size() <= fit;
            },
            room / 3, [this](const std::wstring& piece) { return GetTextWidth(piece); }, KXTextFitting::kEllipsis);
        WrapMessage(room);
    }
    const size_t lines = std::min(mvecMessageLines.size(), fit);
    float y = area.GetBottomRight().y - static_cast<float>(lines) * height;
    for (size_t i = 0; i < lines; ++i, y += height) {
        const std::wstring& line = mvecMessageLines[i];
        const float used = static_cast<float>(GetTextWidth(line)) + 2.0f * margin;
        RenderOutlinedLine(line, KXGeoPoint2D(std::floor(left + (width - used) / 2.0f) + margin, y));
    }
    return lines == mvecMessageLines.size();
}

void VLTitbits::BreakMessage(uint32_t room) const {
    mvecMessageLines.clear();
    const std::wstring& text = mstrMessageShown;
    std::wstring line, longer;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == L'\n') {
            mvecMessageLines.push_back(line);
            line.clear();
        }
        if (text[at] == L' ' || text[at] == L'\n') {
            ++at;
            continue;
        }
        const size_t end = std::min(text.find_first_of(L" \n", at), text.size());
        longer = line;
        if (!longer.empty()) longer.push_back(L' ');
        longer.append(text, at, end - at);
        if (GetTextWidth(longer) <= room) {
            line.swap(longer);
            at = end;
            continue;
        }
        if (!line.empty()) {
            // The word begins the next line.
            mvecMessageLines.push_back(line);
            line.clear();
            continue;
        }
        // A word wider than a whole line is cut where the line ends (a character at least).
        size_t cut = at + 1;
        while (cut < end && mpFont->GetWidth(text.data() + at, cut + 1 - at) <= room) ++cut;
        mvecMessageLines.emplace_back(text, at, cut - at);
        at = cut;
    }
    if (!line.empty()) mvecMessageLines.push_back(line);
}

void VLTitbits::WrapMessage(uint32_t room) const {
    BreakMessage(room);
    const size_t count = mvecMessageLines.size();
    if (count < 2) return;
    // As even as that many lines can be: the narrowest width that still needs no more of them.
    uint32_t low = 0, high = room;
    while (high - low > 1) {
        const uint32_t middle = low + (high - low) / 2;
        BreakMessage(middle);
        (mvecMessageLines.size() == count ? high : low) = middle;
    }
    BreakMessage(high);
}

void VLTitbits::RenderOutlinedLine(const std::wstring& line, const KXGeoPoint2D& start) const {
    const float height = static_cast<float>(GetTextHeight());
    const float width = static_cast<float>(GetTextWidth(line));
    const KXGeoBoundingBox2D clip(start.x - 1.0f, start.y - 1.0f, start.x + width + 1.0f, start.y + height + 1.0f);
    // Each letter's outline under the letter itself, whatever the two fonts' advances: the pen
    // moves by the text's letters, the outline is drawn at each of their places first.
    if (mpBackgroundFont != nullptr) {
        KXGeoPoint2D pen = start;
        for (const wchar_t c : line) {
            for (const KXGeoVector2D& shift : kOutline) {
                KXGeoPoint2D at = pen + shift;
                mpBackgroundFont->Render(c, at, clip, false);
            }
            mpFont->Render(c, pen, clip, true);
        }
    }
    KXGeoPoint2D pen = start;
    mpFont->Render(line, pen, clip, false);
}

uint32_t VLTitbits::GetTextWidth(const std::wstring& text) const { return mpFont->GetWidth(text); }

uint32_t VLTitbits::GetTextHeight() const { return mpFont->GetHeight(); }
