// Fonts for the text tests: a bitmap font built from headers with a regular character table, a
// font of fixed widths that records where each character was put, and a render context that
// records the glyph copies it is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXRenderContext.h"

namespace fonttest {

// The parts of a bitmap font whose characters sit side by side, each `width` wide with the
// spaces given, in strips `height` tall: glyph pixel (x, y) is 0x100 + x, coverage pixel 0xFFFF
// on even columns and 0 on odd ones.
struct NativeFontParts {
    NativeFontParts(const std::string& name, const std::wstring& characters, uint32_t width, int32_t before,
                    int32_t after, uint32_t height, uint32_t extraSpacing) {
        name.copy(header.mName, sizeof header.mName - 1);
        header.mulHeight = height;
        header.mulReserved = 0xA5A5A5A5;
        nativeHeader.mulBaseLine = height - 2;
        nativeHeader.mulReserved = 7;
        spacing.mulExtraSpacing = extraSpacing;
        uint32_t x = 0;
        for (const wchar_t c : characters) {
            table[c] = KXNativeFont::CharacterInfo{x, width, before, after};
            x += width;
        }
        const uint16_t stripWidth = static_cast<uint16_t>(x == 0 ? 1 : x);
        glyphs = KXPicture(stripWidth, static_cast<uint16_t>(height), KXPicturePixelRGB565);
        alpha = KXPicture(stripWidth, static_cast<uint16_t>(height), KXPicturePixelRGB565);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t column = 0; column < stripWidth; ++column) {
                glyphs.GetPixels16()[y * stripWidth + column] = static_cast<uint16_t>(0x100 + column);
                alpha.GetPixels16()[y * stripWidth + column] = column % 2 == 0 ? 0xFFFF : 0;
            }
        }
    }

    KXFont::FONT_HEADER header;
    KXNativeFont::NATIVE_FONT_HEADER nativeHeader;
    KXNativeFont::SPACING_FONT_HEADER spacing;
    KXNativeFont::CharacterMap table;
    KXPicture glyphs;
    KXPicture alpha;
};

inline KXNativeFont MakeNativeFont(const std::string& name, const std::wstring& characters, uint32_t width,
                                   int32_t before, int32_t after, uint32_t height = 10, uint32_t extraSpacing = 0) {
    const NativeFontParts p(name, characters, width, before, after, height, extraSpacing);
    return KXNativeFont(p.header, p.nativeHeader, p.spacing, p.table, p.glyphs, p.alpha);
}

inline std::unique_ptr<KXNativeFont> NewNativeFont(const std::string& name, const std::wstring& characters,
                                                   uint32_t width, int32_t before, int32_t after, uint32_t height = 10,
                                                   uint32_t extraSpacing = 0) {
    const NativeFontParts p(name, characters, width, before, after, height, extraSpacing);
    return std::make_unique<KXNativeFont>(p.header, p.nativeHeader, p.spacing, p.table, p.glyphs, p.alpha);
}

// Records every call; glyph sets count from 1.
class RecordingContext : public KXRenderContext {
public:
    struct Copy {
        uint32_t glyphSet;
        KXGeoBoundingBox2D source;
        KXGeoBoundingBox2D destination;
    };

    bool BlitGlyph(uint32_t glyphSet, const KXGeoBoundingBox2D& source, const KXGeoBoundingBox2D& destination) override {
        mCopies.push_back(Copy{glyphSet, source, destination});
        return true;
    }
    uint32_t LoadGlyphs(KXPicture& glyphs, KXPicture&, bool noAlpha) override {
        mLoads.push_back(noAlpha);
        mGlyphWidth = glyphs.GetWidth();
        return ++mLastSet;
    }
    uint32_t UnloadGlyphs(uint32_t glyphSet) override {
        mUnloads.push_back(glyphSet);
        return 1;
    }

    std::vector<Copy> mCopies;
    std::vector<bool> mLoads;
    std::vector<uint32_t> mUnloads;
    uint16_t mGlyphWidth = 0;
    uint32_t mLastSet = 0;
};

// Letters 5 pixels wide, the space 3, lines 10 tall with the baseline at 8. Records each
// character drawn with the pen where it went.
class FixedFont : public KXFont {
public:
    struct Placed {
        wchar_t c;
        float x;
        float y;
    };

    explicit FixedFont(uint32_t letter = 5, uint32_t space = 3) : mulLetter(letter), mulSpace(space) {
        mHeader.mulHeight = 10;
        mbValid = true;
    }

    uint32_t GetImplementationVersion() const override { return 1; }
    void GetImplementationTag(char (&tag)[kTagLength]) const override {
        for (char& c : tag) c = 'T';
    }
    uint32_t GetBaseLine() const override { return 8; }
    using KXFont::GetCharacterWidth;
    using KXFont::Render;
    uint32_t GetCharacterWidth(wchar_t c, int32_t& before, int32_t& after) const override {
        before = after = 0;
        return c == L' ' ? mulSpace : mulLetter;
    }
    uint32_t GetExtraSpacing() const override { return 0; }
    bool Render(wchar_t c, KXGeoPoint2D& pen, const KXGeoBoundingBox2D&, bool silent) const override {
        if (!silent) mPlaced.push_back(Placed{c, pen.x, pen.y});
        pen.x += static_cast<float>(GetCharacterWidth(c));
        return true;
    }

    // The words drawn, as "word@x,y" separated by spaces: a character that does not follow the
    // previous one on its line starts a new word.
    std::string Words() const {
        std::string words;
        for (size_t i = 0; i < mPlaced.size(); ++i) {
            const Placed& placed = mPlaced[i];
            words += static_cast<char>(placed.c);
            if (i + 1 < mPlaced.size() && Follows(placed, mPlaced[i + 1])) continue;
            size_t first = i;
            while (first > 0 && Follows(mPlaced[first - 1], mPlaced[first])) --first;
            words += "@" + std::to_string(static_cast<int>(mPlaced[first].x)) + "," +
                     std::to_string(static_cast<int>(mPlaced[first].y));
            if (i + 1 < mPlaced.size()) words += ' ';
        }
        return words;
    }

    mutable std::vector<Placed> mPlaced;

private:
    bool Follows(const Placed& a, const Placed& b) const {
        return b.y == a.y && b.x == a.x + static_cast<float>(GetCharacterWidth(a.c));
    }

    uint32_t mulLetter;
    uint32_t mulSpace;
};

}  // namespace fonttest
