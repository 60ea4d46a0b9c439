// Fuzzes the font file readers: every input is read as a bitmap font and as a TrueType font
// description. A bitmap font that loads keeps every glyph inside its strips and measures and lays
// out each of its characters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

template <class Font>
bool Read(Font& font, const uint8_t* data, size_t size) {
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) return false;
    bool loaded = false;
    {
        KXFile file(stream, true);
        loaded = font.LoadFromStream(file);
    }
    std::fclose(stream);
    return loaded;
}

KXNativeFont& NativeFont() {
    static KXNativeFont font(KXFont::FONT_HEADER{}, KXNativeFont::NATIVE_FONT_HEADER{},
                             KXNativeFont::SPACING_FONT_HEADER{}, KXNativeFont::CharacterMap{},
                             KXPicture(1, 1, KXPicturePixelRGB565), KXPicture(1, 1, KXPicturePixelRGB565));
    return font;
}

KXTrueTypeFont& TrueTypeFont() {
    static KXTrueTypeFont font(KXFont::FONT_HEADER{}, KXTrueTypeFont::TT_FONT_HEADER{});
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXNativeFont& font = NativeFont();
    if (Read(font, data, size)) {
        const uint32_t stripWidth = font.GetPicture(KXNativeFont::PictureGlyphs).GetWidth();
        const KXGeoBoundingBox2D clip(0, 0, 640, 480);
        for (const auto& [c, info] : font.GetCharactersInfo()) {
            if (uint64_t{info.mulX} + info.mulWidth > stripWidth) std::abort();
            KXGeoPoint2D pen(0, 0);
            font.Render(c, pen, clip, true);
            volatile uint32_t width = font.GetCharacterWidth(c);
            (void)width;
        }
    }
    Read(TrueTypeFont(), data, size);
    return 0;
}
