// Draws an input field: the state picture of its "NPTF" resource as the shadow renderer draws it,
// the visible slice of the text model (KXUIInputFieldText) inside the text box, and the caret,
// picture 5 of the resource, while the model shows it. The text scrolls left so that the caret
// stays inside the box. The renderer owns neither the model nor the fonts.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXUIRendererShadow.h"

class KXFont;
class KXUIInputFieldText;

class KXUIRendererInputField : public KXUIRendererShadow {
public:
    static constexpr const char* kSource = "zozorev/KXUIRendererInputField";
    static constexpr uint32_t kCaretPicture = 5;

    // Moves the text box with the renderer's box, at the same offset from its top-left corner.
    void SetPosition(const KXGeoBoundingBox2D& box) override;
    using KXUIRendererShadow::SetPosition;

    // Takes the model and its two fonts; call it once the model's fonts are set.
    void AttachToInputFieldText(const KXUIInputFieldText* text);
    // The box is relative to the renderer box's top-left corner and must lie inside that box;
    // else it is reported and refused.
    bool SetTextFieldBox(const KXGeoBoundingBox2D& box);
    const KXGeoBoundingBox2D& GetTextFieldBox() const { return mboxText; }

    // The background, then, when enabled, the text and the caret. False when the background was
    // not drawn, when disabled, and when the caret picture is missing.
    bool Render(KXResourceWidgetID state);

    // Drawn right-aligned in the text box while the caret is hidden, when shown.
    std::wstring mstrTrailingText;
    bool mbTrailingTextShown = false;
    // The widget's enabled flag, copied before each draw: 0 draws the background only.
    uint32_t mulEnabled = 1;
    // Added to the caret picture's box.
    KXGeoVector2D mvectorCaretOffset;

protected:
    // The font of the enabled value, or null when the renderer draws no text now: after the
    // background, false when the background was not drawn or the field is disabled.
    bool RenderBackground(KXResourceWidgetID state, const KXFont*& font);
    // The caret picture at `offset` pixels into the text box, when the model shows it.
    bool RenderCaret(float offset, int32_t line);

    const KXFont* mpTextFont = nullptr;
    const KXFont* mpAlternateFont = nullptr;
    const KXUIInputFieldText* mpText = nullptr;
    KXGeoBoundingBox2D mboxText;
    // Kept so that a redraw allocates nothing once warmed up.
    KXSimpleTextRenderer mLayout;
    std::wstring mstrVisible;
};
