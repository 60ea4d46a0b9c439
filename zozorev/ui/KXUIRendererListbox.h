// Draws a list box: its rows of text, one per item, handed in turn by the list box widget
// (KXWidgetListBox), and a vertical scroll bar along the right edge whose knob shows the visible
// share of the list. It also answers the widget's geometry questions: row boxes, how many rows
// fit, where the bar and the knob are.
//
// The widget resource holds six pictures: 0, 1, 2 the top, middle (tiled) and bottom pieces of
// the bar; 3, 4, 5 the top, middle (stretched) and bottom pieces of the knob. The first Render
// composes the bar on a surface of its own, and the knob on another, composed again whenever its
// height changes; the renderer owns both surfaces and is not copied.
//
// Row flags: 0xF0 the highlight (0x00 default font, 0x10 selected, 0x20 focused, any other value
// skips the row), 0xF00 the alignment (left, right, centred, justified), 0x1000 an indented row,
// 0x2000 the alternate fonts.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXUIRenderer.h"

class KXFont;

class KXUIRendererListbox : public KXUIRenderer {
public:
    static constexpr const char* kSource = "zozorev/KXUIRendererListbox";
    static constexpr uint32_t kHighlightMask = 0xF0, kSelectedRow = 0x10, kFocusedRow = 0x20;
    static constexpr uint32_t kAlignMask = 0xF00, kAlignRight = 0x100, kAlignCenter = 0x200, kAlignJustify = 0x300;
    static constexpr uint32_t kIndentedRow = 0x1000, kAlternateRow = 0x2000;

    KXUIRendererListbox() = default;
    ~KXUIRendererListbox() override;
    KXUIRendererListbox(const KXUIRendererListbox&) = delete;
    KXUIRendererListbox& operator=(const KXUIRendererListbox&) = delete;

    // The default, focused and selected fonts, or their alternates. The three must be as high as
    // each other, the alternates each as its counterpart; a mismatch is reported and answers
    // false, the fonts staying set. Not owned.
    bool SetFont(KXFont* normal, KXFont* focused, KXFont* selected, bool bAlternate);
    // Records the resource and the current resource manager; the box keeps its size.
    bool SetResource(int32_t id);

    // Rows of the default font's height that fit in the box.
    uint16_t CalculateNumberOfDisplayableItem() const;
    // The knob's share and place for that first visible item of that many; a list that fits, or
    // that has no items, gets the full-height knob at the top.
    bool SetKnobParameters(uint16_t first, uint16_t count);
    // The pixels the knob moves per item: the whole run of the knob without items.
    int32_t GetKnobHeightForOneItem() const;
    // The bar's box; unset until the first Render composed the bar.
    KXGeoBoundingBox2D GetScrollbarPosition() const;
    KXGeoBoundingBox2D GetKnobPosition() const;
    // The box of that row (0 at the top) with its flags, left of the bar.
    KXGeoBoundingBox2D CalculateTextBox(uint16_t row, uint32_t flags) const;

    bool StartListRefresh() {
        muwRowCounter = 0;
        return true;
    }
    bool EndListRefresh() { return StartListRefresh(); }
    // Draws the next row; whether the row after it still fits in the box.
    bool RefreshItem(const std::wstring& text, uint32_t flags);
    // The bar and the knob; the rows are drawn by RefreshItem.
    bool Render(KXResourceWidgetID state);
    // The list box is redrawn whole whenever its widget asks.
    uint32_t GetLastRendered() const { return 0; }
    uint32_t GetWillBeRendered(KXResourceWidgetID) const { return kRedrawAll; }

    float GetKnobSize() const { return mfKnobSize; }
    float GetKnobPlace() const { return mfKnobPosition; }
    uint16_t GetItemCount() const { return muwItemCount; }
    uint16_t GetRowCounter() const { return muwRowCounter; }
    uint32_t GetKnobSurface() const { return mulKnobSurface; }
    uint32_t GetScrollbarSurface() const { return mulScrollbarSurface; }

    uint16_t muwIndent = 20;  // pixels, rows flagged kIndentedRow

protected:
    // The font of the row flags; null for a row not drawn.
    const KXFont* GetRowFont(uint32_t flags) const;
    float GetBarWidth() const;
    // The resource's picture and its size; handle 0 and size 0 when it has none.
    uint32_t Piece(uint32_t index, float& width, float& height) const;
    void ComposeScrollbar(uint16_t height);
    void ComposeKnob(float height);

    KXFont* mpDefaultFont = nullptr;
    KXFont* mpSelectedFont = nullptr;
    KXFont* mpFocusedFont = nullptr;
    KXFont* mpAlternateDefaultFont = nullptr;
    KXFont* mpAlternateSelectedFont = nullptr;
    KXFont* mpAlternateFocusedFont = nullptr;
    uint32_t mulKnobSurface = 0xFFFFFFFF;
    uint32_t mulScrollbarSurface = 0xFFFFFFFF;
    float mfKnobSize = 1;
    float mfKnobPosition = 0;
    uint16_t muwKnobPictureHeight = 0;
    uint16_t muwRowCounter = 0;
    uint16_t muwItemCount = 0;
    bool mbComposed = false;  // the first Render made the surfaces
    KXSimpleTextRenderer mLayout;
};
