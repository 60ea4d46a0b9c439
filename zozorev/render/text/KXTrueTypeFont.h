// A font that SDL_ttf renders from a TrueType file. Its file ("KXTTFT", version 256) is the
// common part and a 36-byte description: the TrueType file name and the colour (0x00BBGGRR).
// The font's height is the point size. It draws only through a KXNativeRenderContext, straight
// onto the context's surface, rendering each character anew.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/text/KXFont.h"

struct _TTF_Font;

class KXTrueTypeFont : public KXFont {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "zozorev/KXTrueTypeFont";

    static constexpr uint32_t kVersion = 256;

    struct TT_FONT_HEADER {
        char mName[32] = {};   // the TrueType file, ".ttf" implied; zero-terminated within the field
        uint32_t mulColor = 0;  // 0x00BBGGRR

        bool Serialize(KXFile& file);
    };

    // An empty font, Load, then CreateSystemObjects.
    explicit KXTrueTypeFont(const std::string& fileName);
    KXTrueTypeFont(const FONT_HEADER& header, const TT_FONT_HEADER& trueTypeHeader);
    ~KXTrueTypeFont() override;

    uint32_t GetImplementationVersion() const override { return kVersion; }
    void GetImplementationTag(char (&tag)[kTagLength]) const override;

    // Opens the TrueType file at the point size, with the styles. A file that cannot be opened
    // is reported and leaves the font without a handle: it then measures 0 and draws nothing.
    void CreateSystemObjects();
    void DestroySystemObjects();
    bool HasSystemObjects() const { return mpFont != nullptr; }
    // SDL_ttf's style bits of the open font; 0 without one.
    int GetSystemStyle() const;

    using KXFont::GetCharacterWidth;
    using KXFont::Render;
    uint32_t GetBaseLine() const override;
    uint32_t GetCharacterWidth(wchar_t c, int32_t& before, int32_t& after) const override;
    uint32_t GetExtraSpacing() const override { return 0; }
    bool Render(wchar_t c, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip, bool silent) const override;

    // A description cut short is a failure.
    bool LoadFromStream(KXFile& file) override;
    bool SaveToStream(KXFile& file) override;

    // The width SDL_ttf gives the one-character text; 0 when it cannot measure it.
    uint32_t GetCharWidth(uint32_t c) const;
    uint32_t GetColor() const { return mTrueTypeHeader.mulColor; }
    std::string GetTrueTypeName() const;

private:
    TT_FONT_HEADER mTrueTypeHeader;
    _TTF_Font* mpFont = nullptr;
};
