// The look of the parchment texts (the pop-up scroll, the dialogue's sentences, the mission's long
// description): the label's text wrapped in its box as the text renderer lays it out, with a
// rectangle in the box's top-right corner left free for a picture or a portrait (the dropped
// initial). The lines beside the rectangle are shortened by its width; the rest runs the full
// width below it. What did not fit is kept, so that a window can show it on a further page.
//
// Without a rectangle the label draws as the plain text renderer draws it (background and text),
// and what did not fit is the plain renderer's.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXUIRendererText.h"

class KXFont;

class VLUIRendererPopupScrollText : public KXUIRendererText {
public:
    // The reserved top-right rectangle, in pixels; (0, 0) for none.
    void SetDroppedInitialDimensions(uint32_t width, uint32_t height);
    const KXGeoVector2D& GetDroppedInitialDimensions() const { return mvDroppedInitial; }

    // Without a rectangle, the plain renderer's drawing. With one: nothing for the hidden state
    // (false, the page's record cleared), nothing but success without a font for the state,
    // false for a box without width, else the two-box layout drawn (true). The state's font as
    // the text renderer picks it. Only the text is drawn, no background picture.
    bool Render(KXResourceWidgetID state);
    // Lays the text out beside the rectangle, then the rest below it, and keeps what is left.
    void InternalRender(const KXFont* font);
    // The box of the lines beside the rectangle (bFirst) or of those below it. With the label's
    // box (x1, y1)-(x2, y2), the line height h = font height - line spacing s, and the rectangle
    // W x H: n = H / h in single precision, rounded up; the first box is (x1, y1)-(x2 - min(W,
    // x2 - x1), y1 + n h + s), the second (x1, y1 + n h + s)-(x2, y2).
    KXGeoBoundingBox2D BuildTextPosition(const KXFont* font, bool bFirst) const;
    // The lines beside the rectangle: n above.
    uint32_t GetDroppedLineCount(const KXFont* font) const;

    // What the last drawing left unplaced, from the first word that did not fit; without a
    // rectangle, what the plain renderer left.
    const std::wstring& GetTextLeft() const;
    // The characters placed by the last two-box drawing, and the lines placed by all of them.
    uint32_t GetRenderedCharacterNumber() const { return mulRenderedCharacters; }
    uint32_t GetRenderedLineNumber() const { return mulRenderedLines; }

private:
    bool HasDroppedInitial() const { return mvDroppedInitial.x != 0.0f || mvDroppedInitial.y != 0.0f; }
    // Lays `text` out in the box when a whole line fits in it, adds to the counters and leaves
    // in `text` what was not placed.
    void LayOut(const KXFont* font, std::wstring& text, const KXGeoBoundingBox2D& box);

    KXGeoVector2D mvDroppedInitial;
    std::wstring mstrTextLeft;
    uint32_t mulRenderedCharacters = 0;
    uint32_t mulRenderedLines = 0;
    // Kept so that laying the text out allocates nothing once warmed up.
    KXSimpleTextRenderer mLayout;
    std::wstring mstrWork;
};

#include "zozorev/ui/KXWidgetLabel.h"

// The parchment label, compiled once in VLWidgetInstances.cpp.
extern template class KXWidgetLabel<VLUIRendererPopupScrollText>;
