/*
 * Lays out and draws a scrolling list from the box, the default font's height and the item count.
 * A refresh starts by resetting the row counter, then each RefreshItem draws one row and moves the
 * counter on. SetKnobParameters stores the knob's place and size as fractions of the list, which
 * GetKnobPosition turns into pixels. Render composes the surfaces on its first call, and until
 * then the bar has no width, so rows span the whole box.
 */
#include "zozorev/ui/KXUIRendererListbox.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/text/KXFont.h"

namespace {
constexpr uint32_t kInvalid = 0xFFFFFFFF;
constexpr uint16_t kKnobKey = 31;
constexpr uint16_t kKnobAlpha = 20;

float Height(const KXGeoBoundingBox2D& box) {
    return box.GetBottomRight().y - box.GetTopLeft().y;
}
}  // namespace

KXUIRendererListbox::~KXUIRendererListbox() {
    // Only while the draw manager that made them is still the current one.
    if (mpDrawManager == nullptr || mpDrawManager != KXDrawManager::mpDrawManager) return;
    for (const uint32_t surface : {mulKnobSurface, mulScrollbarSurface})
        if (surface != kInvalid) mpDrawManager->DeleteSurface(surface);
}

// The fonts are stored before the heights are compared, so a mismatch leaves them in use.
// Alternates are compared with the main fonts held at that moment, so the main ones have to be set
// first. A null font counts as height 0.
bool KXUIRendererListbox::SetFont(KXFont* normal, KXFont* focused, KXFont* selected, bool bAlternate) {
    const auto height = [](const KXFont* font) { return font != nullptr ? font->GetHeight() : 0; };
    if (bAlternate) {
        mpAlternateDefaultFont = normal;
        mpAlternateFocusedFont = focused;
        mpAlternateSelectedFont = selected;
        if (height(normal) != height(mpDefaultFont) || height(focused) != height(mpFocusedFont) ||
            height(selected) != height(mpSelectedFont)) {
            KXError(false, kSource, __LINE__, "Inconsistency in alternate font.");
            return false;
        }
        return true;
    }
    mpDefaultFont = normal;
    mpFocusedFont = focused;
    mpSelectedFont = selected;
    if (height(normal) != height(focused) || height(normal) != height(selected)) {
        KXError(false, kSource, __LINE__, "Inconsistency in font.");
        return false;
    }
    return true;
}

bool KXUIRendererListbox::SetResource(int32_t id) {
    mpResourceManager = KXResourceManager::mpResourceManager;
    mlResource = id;
    return true;
}

// A box 100 high with rows of 16 gives 6. Without a font, or with one of height 0, the answer is 0
// and the division is skipped.
uint16_t KXUIRendererListbox::CalculateNumberOfDisplayableItem() const {
    const uint32_t rowHeight = mpDefaultFont != nullptr ? mpDefaultFont->GetHeight() : 0;
    if (rowHeight == 0) return 0;
    return static_cast<uint16_t>(KXFloatToInt<int32_t>(Height(mboxPosition) / static_cast<float>(rowHeight)));
}

// With 40 items, 10 rows and 5 as the first item, the place is 0.125 and the size 0.25. The rows
// are counted at this call, so a later change of box or font reaches the knob only when it is
// called again.
bool KXUIRendererListbox::SetKnobParameters(uint16_t first, uint16_t count) {
    muwItemCount = count;
    const uint16_t rows = CalculateNumberOfDisplayableItem();
    if (rows > count || count == 0) {
        mfKnobPosition = 0;
        mfKnobSize = 1;
    } else {
        mfKnobPosition = static_cast<float>(first) / count;
        mfKnobSize = static_cast<float>(rows) / count;
    }
    return true;
}

int32_t KXUIRendererListbox::GetKnobHeightForOneItem() const {
    // The 2 pixels are the margins GetKnobPosition leaves above and below the knob: a box 102 high
    // with 20 items gives 5 per item.
    const float run = Height(mboxPosition) - 2;
    return KXFloatToInt<int32_t>(muwItemCount == 0 ? run : run / muwItemCount);
}

float KXUIRendererListbox::GetBarWidth() const {
    if (mulScrollbarSurface == kInvalid || mpDrawManager == nullptr) return 0;
    return mpDrawManager->GetWidth(mulScrollbarSurface);
}

KXGeoBoundingBox2D KXUIRendererListbox::GetScrollbarPosition() const {
    if (mulScrollbarSurface == kInvalid) return KXGeoBoundingBox2D();
    const KXGeoPoint2D& bottomRight = mboxPosition.GetBottomRight();
    return KXGeoBoundingBox2D(bottomRight.x - GetBarWidth(), mboxPosition.GetTopLeft().y, bottomRight.x, bottomRight.y);
}

// The knob stays one pixel inside the top, right and bottom edges. With the box's top at 0, a
// height of 102, a place of 0.125 and a size of 0.25, it runs from 13.5 to 38.5.
KXGeoBoundingBox2D KXUIRendererListbox::GetKnobPosition() const {
    const float run = Height(mboxPosition) - 2;
    const float knobWidth = mulKnobSurface != kInvalid && mpDrawManager != nullptr ? mpDrawManager->GetWidth(mulKnobSurface) : 0;
    const float right = mboxPosition.GetBottomRight().x - 1;
    const float top = mboxPosition.GetTopLeft().y + 1;
    return KXGeoBoundingBox2D(right - knobWidth, top + run * mfKnobPosition, right, top + run * (mfKnobPosition + mfKnobSize));
}

// Built relative to the box, then moved to its corner: row 2 with a height of 16 covers 32 to 48.
// The indent moves only the left edge, so an indented row is narrower.
KXGeoBoundingBox2D KXUIRendererListbox::CalculateTextBox(uint16_t row, uint32_t flags) const {
    const float rowHeight = mpDefaultFont != nullptr ? static_cast<float>(mpDefaultFont->GetHeight()) : 0;
    const float width = mboxPosition.GetBottomRight().x - mboxPosition.GetTopLeft().x - GetBarWidth();
    const float left = (flags & kIndentedRow) != 0 ? muwIndent : 0;
    return KXGeoBoundingBox2D(left, rowHeight * row, width, rowHeight * (row + 1)) +
           KXGeoVector2D(mboxPosition.GetTopLeft());
}

const KXFont* KXUIRendererListbox::GetRowFont(uint32_t flags) const {
    const bool bAlternate = (flags & kAlternateRow) != 0;
    const KXFont* font = nullptr;
    switch (flags & kHighlightMask) {
        case 0: font = bAlternate ? mpAlternateDefaultFont : mpDefaultFont; break;
        case kSelectedRow: font = bAlternate ? mpAlternateSelectedFont : mpSelectedFont; break;
        case kFocusedRow: font = bAlternate ? mpAlternateFocusedFont : mpFocusedFont; break;
        default: return nullptr;
    }
    // A font that was not set falls back to the plain default, also for alternate rows.
    return font != nullptr ? font : mpDefaultFont;
}

bool KXUIRendererListbox::RefreshItem(const std::wstring& text, uint32_t flags) {
    const KXGeoBoundingBox2D box = CalculateTextBox(muwRowCounter, flags);
    uint32_t alignment = KXSimpleTextRenderer::kLeft;
    switch (flags & kAlignMask) {
        case kAlignRight: alignment = KXSimpleTextRenderer::kRight; break;
        case kAlignCenter: alignment = KXSimpleTextRenderer::kCenter; break;
        case kAlignJustify: alignment = KXSimpleTextRenderer::kJustify; break;
        default: break;
    }
    if (const KXFont* font = GetRowFont(flags)) mLayout.Render(font, text, box, alignment, 0, true);
    // Advances even when the flags skip the drawing, so a skipped row keeps its empty place. With
    // rows of 16 in a box 100 high, the sixth call answers false, as the next row would end at
    // 112.
    ++muwRowCounter;
    return mboxPosition.IsInside(CalculateTextBox(muwRowCounter, flags));
}

// Uses the draw manager unchecked, so callers must have one; Render returns early without it.
uint32_t KXUIRendererListbox::Piece(uint32_t index, float& width, float& height) const {
    uint32_t handle = 0;
    width = height = 0;
    if (GetStatePicture(mlResource, KXResourceWidgetID(index), handle) && handle != 0) {
        width = mpDrawManager->GetWidth(handle);
        height = mpDrawManager->GetHeight(handle);
    }
    return handle;
}

void KXUIRendererListbox::ComposeScrollbar(uint16_t height) {
    float w0, h0, w1, h1, w2, h2;
    const uint32_t top = Piece(0, w0, h0), middle = Piece(1, w1, h1), bottom = Piece(2, w2, h2);
    mulScrollbarSurface = mpDrawManager->CreateSurface(static_cast<uint16_t>(w0), height, 0, false);
    if (mulScrollbarSurface == kInvalid) return;
    const float barHeight = height;
    KXGeoBoundingBox2D box(0, 0, w0, h0);
    mpDrawManager->Blit(top, nullptr, mulScrollbarSurface, &box, 0);
    // A middle piece without height would never reach the bottom piece: it is left out.
    if (h1 > 0) {
        // With a height of 100, end pieces of 10 and a middle of 20, tiles start at 10, 30, 50 and
        // 70, and the last ends at 90. A middle of another height can run into the bottom piece's
        // place, which is why that piece is drawn last.
        for (float y = h0;; y += h1) {
            box = KXGeoBoundingBox2D(0, y, w2, y + h1);
            mpDrawManager->Blit(middle, nullptr, mulScrollbarSurface, &box, 0);
            if (y + h1 >= barHeight - h2) break;
        }
    }
    box = KXGeoBoundingBox2D(0, barHeight - h2, w2, barHeight);
    mpDrawManager->Blit(bottom, nullptr, mulScrollbarSurface, &box, 0);
}

void KXUIRendererListbox::ComposeKnob(float height) {
    float w3, h3, w4, h4, w5, h5;
    const uint32_t top = Piece(3, w3, h3), middle = Piece(4, w4, h4), bottom = Piece(5, w5, h5);
    KXGeoBoundingBox2D box(0, 0, w3, h3);
    mpDrawManager->Blit(top, nullptr, mulKnobSurface, &box, 0);
    box = KXGeoBoundingBox2D(0, height - h5, w5, height);
    mpDrawManager->Blit(bottom, nullptr, mulKnobSurface, &box, 0);
    // The middle is stretched over what the ends leave: a knob 50 high with ends of 10 gets it
    // from 10 to 40, one 15 high gets none.
    if (height - h5 > h3) {
        box = KXGeoBoundingBox2D(0, h3, w5, height - h5);
        mpDrawManager->Blit(middle, nullptr, mulKnobSurface, &box, 0);
    }
}

bool KXUIRendererListbox::Render(KXResourceWidgetID) {
    if (mpDrawManager == nullptr) return false;
    if (!mbComposed) {
        // Set before the surfaces are created, so a failed creation is not tried again on later
        // draws.
        mbComposed = true;
        const uint16_t height = static_cast<uint16_t>(KXFloatToInt<int32_t>(Height(mboxPosition)));
        float knobWidth, knobHeight;
        Piece(3, knobWidth, knobHeight);
        // As high as the whole box, so a knob of any share fits and a new height needs no new
        // surface.
        mulKnobSurface = mpDrawManager->CreateSurface(static_cast<uint16_t>(knobWidth), height, 0, false);
        // The knob is at least 2 pixels shorter than the box, so this value differs from its
        // height and makes the first pass compose it below.
        muwKnobPictureHeight = height;
        ComposeScrollbar(height);
    }
    if (mulScrollbarSurface != kInvalid) {
        KXGeoBoundingBox2D bar = GetScrollbarPosition();
        mpDrawManager->Blit(mulScrollbarSurface, nullptr, mulSurface, &bar, KXDrawManager::kBlitKeyed);
    }

    if (mulKnobSurface == kInvalid) return true;
    KXGeoBoundingBox2D knob = GetKnobPosition();
    const float knobHeight = Height(knob);
    const uint16_t whole = static_cast<uint16_t>(KXFloatToInt<int32_t>(knobHeight));
    // Scrolling alone changes the place, not the height, so the composed picture is reused.
    if (whole != muwKnobPictureHeight) {
        muwKnobPictureHeight = whole;
        ComposeKnob(knobHeight);
    }
    // Only the composed upper part is copied; what lies below may remain from a taller knob.
    KXGeoBoundingBox2D source(0, 0, mpDrawManager->GetWidth(mulKnobSurface), knobHeight);
    mpDrawManager->BlitAlphaKeying(mulKnobSurface, &source, mulSurface, &knob, kKnobKey, kKnobAlpha, KXDrawManager::kBlitKeyed);
    return true;
}
