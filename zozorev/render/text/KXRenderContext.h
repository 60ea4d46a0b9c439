// What a bitmap font sees of the surface it draws on: its glyph strips are loaded once as a glyph
// set, and single glyphs are copied from the set onto the context's destination.
#pragma once

#include <cstdint>

class KXGeoBoundingBox2D;
class KXPicture;

class KXRenderContext {
public:
    virtual ~KXRenderContext() = default;
    // Draws the source box of the glyph set's strip onto the destination box.
    virtual bool BlitGlyph(uint32_t glyphSet, const KXGeoBoundingBox2D& source,
                           const KXGeoBoundingBox2D& destination) = 0;
    // Loads the colour and coverage strips; the glyph set's identifier (never 0 for a set
    // loaded). With noAlpha, the coverage becomes a colour key on the colour strip.
    virtual uint32_t LoadGlyphs(KXPicture& glyphs, KXPicture& alpha, bool noAlpha) = 0;
    // The number of sets removed.
    virtual uint32_t UnloadGlyphs(uint32_t glyphSet) = 0;
};
