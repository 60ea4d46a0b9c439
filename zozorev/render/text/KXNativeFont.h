// A bitmap font: every glyph sits at its own x position in two strips one font height tall, the
// colours and the coverage (alpha). Its file is the common part ("KXFONT", version 512), a
// 12-byte header (reserved, baseline, character count), the extra spacing (version 512 only),
// the character table (18 bytes each: 16-bit code, x, body width, space before, space after) and
// both strips in the engine's own 16-bit picture format.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/text/KXFont.h"

class KXNativeFont : public KXFont {
public:
    static constexpr uint32_t kVersion = 512;
    // Attach flag: draw keyed by the coverage instead of blending through it.
    static constexpr uint32_t kAttachNoAlpha = 0x1;

    struct NATIVE_FONT_HEADER {
        uint32_t mulReserved = 0;
        uint32_t mulBaseLine = 0;        // pixels from the top of a line
        uint32_t mulCharacterCount = 0;  // entries of the character table
    };
    struct SPACING_FONT_HEADER {
        uint32_t mulExtraSpacing = 0;  // pixels added after every character
    };
    struct CharacterInfo {
        uint32_t mulX = 0;      // where the glyph starts in the strips
        uint32_t mulWidth = 0;  // its body width
        int32_t mlBefore = 0;   // space before the body
        int32_t mlAfter = 0;    // space after the body
    };
    enum PictureName { PictureGlyphs = 0, PictureAlpha = 1 };
    using CharacterMap = std::map<wchar_t, CharacterInfo>;

    // An empty font, then Load.
    explicit KXNativeFont(const std::string& fileName);
    // A copy of every part; the character count is the table's.
    KXNativeFont(const FONT_HEADER& header, const NATIVE_FONT_HEADER& nativeHeader,
                 const SPACING_FONT_HEADER& spacingHeader, const CharacterMap& characters, const KXPicture& glyphs,
                 const KXPicture& alpha);
    ~KXNativeFont() override = default;

    uint32_t GetImplementationVersion() const override { return kVersion; }
    void GetImplementationTag(char (&tag)[kTagLength]) const override;

    // Loads both strips into the context as one glyph set.
    void AttachToRenderContext(KXRenderContext* context, uint32_t flags) override;
    void DetachFromRenderContext() override;

    using KXFont::GetCharacterWidth;
    using KXFont::Render;
    uint32_t GetBaseLine() const override { return mNativeHeader.mulBaseLine; }
    uint32_t GetCharacterWidth(wchar_t c, int32_t& before, int32_t& after) const override;
    uint32_t GetExtraSpacing() const override { return mSpacingHeader.mulExtraSpacing; }
    bool Render(wchar_t c, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip, bool silent) const override;

    // Refuses a table whose glyphs lie outside the strips, or strips of different sizes.
    bool LoadFromStream(KXFile& file) override;
    bool SaveToStream(KXFile& file) override;

    // The character's entry; a missing character is reported and takes the space's entry, or
    // none when the font has no space.
    const CharacterInfo* GetCharacterInfo(wchar_t c) const;
    const CharacterMap& GetCharactersInfo() const { return mCharacters; }
    KXPictureSixteen& GetPicture(PictureName name) { return mPictures[name]; }
    const NATIVE_FONT_HEADER& GetNativeHeader() const { return mNativeHeader; }
    uint32_t GetGlyphSet() const { return mulGlyphSet; }

private:
    // The entry itself, without the space's stand-in and the report.
    const CharacterInfo* Find(wchar_t c) const;
    void IndexCharacters();
    bool AreGlyphsInStrips() const;

    NATIVE_FONT_HEADER mNativeHeader;
    SPACING_FONT_HEADER mSpacingHeader;
    CharacterMap mCharacters;
    std::array<KXPictureSixteen, 2> mPictures;
    uint32_t mulGlyphSet = 0;
    // The entries of the first 256 codes, straight from their code, so that laying out Latin
    // text looks nothing up in the map.
    std::array<const CharacterInfo*, 256> mLatinIndex{};
};
