// The engine's glyph render context: bitmap font strips become surfaces of the draw manager once,
// and each glyph is one clipped copy from them onto the destination surface, blended through the
// coverage strip or, in the no-alpha mode, keyed by it.
#pragma once

#include <cstdint>
#include <map>

#include "zozorev/render/text/KXRenderContext.h"

class KXDrawManager;

class KXNativeRenderContext : public KXRenderContext {
public:
    // The two surfaces of a glyph set; the alpha surface is 0 in the no-alpha mode.
    struct GLYPHS {
        uint32_t mulGlyphSurface = 0;
        uint32_t mulAlphaSurface = 0;
    };

    // Draws onto that surface (0 is the screen) through the current draw manager.
    explicit KXNativeRenderContext(uint32_t surface);
    // Deletes the surfaces of every glyph set still loaded.
    ~KXNativeRenderContext() override;
    KXNativeRenderContext(const KXNativeRenderContext&) = delete;
    KXNativeRenderContext& operator=(const KXNativeRenderContext&) = delete;

    // The glyph sets stay.
    void SetSurface(uint32_t surface) { mulSurface = surface; }
    uint32_t GetSurface() const { return mulSurface; }

    // The source box is clipped to the strip and the destination box to the destination
    // surface, together. Off the screen: true, nothing drawn. An unknown glyph set: false.
    bool BlitGlyph(uint32_t glyphSet, const KXGeoBoundingBox2D& source, const KXGeoBoundingBox2D& destination) override;
    // Identifiers count from 1 and are never reused; 0 when a surface cannot be made.
    uint32_t LoadGlyphs(KXPicture& glyphs, KXPicture& alpha, bool noAlpha) override;
    uint32_t UnloadGlyphs(uint32_t glyphSet) override;
    // Turns every glyph pixel whose coverage is 0 into pure green and keys the glyph surface by it.
    void PrepareForNoAlpha(const GLYPHS& glyphs);
    const GLYPHS* GetGlyphs(uint32_t glyphSet) const;

    static uint16_t MakeRGB15(uint16_t r, uint16_t g, uint16_t b) {
        return static_cast<uint16_t>(((r << 7) & 0x7C00) | ((g << 2) & 0x03E0) | ((b >> 3) & 0x1F));
    }
    static uint16_t MakeRGB16(uint16_t r, uint16_t g, uint16_t b) {
        return static_cast<uint16_t>(((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | ((b >> 3) & 0x1F));
    }

private:
    void DeleteGlyphs(const GLYPHS& glyphs);

    KXDrawManager* mpDrawManager;
    uint32_t mulSurface;
    std::map<uint32_t, GLYPHS> mmapGlyphs;
    uint32_t mulLastGlyphSet = 0;
};
