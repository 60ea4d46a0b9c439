// Draws the state picture through alpha keying: its pixels of the key colour become a shade of
// what lies beneath. Since a shade blends with the pixels under it, a picture that changed must
// be erased from the background before it is drawn again (GetWillBeRendered asks for it).
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIRenderer.h"

class KXUIRendererShadow : public KXUIRenderer {
public:
    static constexpr uint16_t kDefaultKey = 0x001F;
    static constexpr uint16_t kDefaultAlpha = 50;

    // As the bitmap renderer's, and false without a resource.
    bool Render(KXResourceWidgetID state);
    // The state's picture while this page shows it already, else -1.
    uint32_t GetWillBeRendered(KXResourceWidgetID state);

    uint16_t muwShadowKey = kDefaultKey;
    uint16_t muwShadowAlpha = kDefaultAlpha;  // percent

protected:
    // Draws the state picture into the box, the box moved right by `shift` pixels.
    bool RenderShaded(KXResourceWidgetID state, float shift);
};
