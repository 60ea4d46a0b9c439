/*
 * Renders the characters of a TrueType face into a bitmap font. Build rasterises each character
 * into a Glyph, adds up the widths, then copies the cells side by side into two pictures of the
 * same size, one for the ink colour and one for the coverage, with a table of where each cell
 * lies. Write saves that font, while WriteTrueTypeDescription saves a description that only names
 * the face. The command line picks between the two with "-t".
 */
#include "tools/font/BitmapFontBuilder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <cstring>
#include <map>
#include <vector>

#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPixelFormat.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXTrueTypeFont.h"
#include "zozorev/render/text/KXTrueTypeFiles.h"

namespace {

void CopyName(char (&field)[32], const std::string& name) {
    // Keeps at most 31 bytes, so that the terminating zero fits; a longer name is cut.
    const size_t length = std::min(name.size(), sizeof field - 1);
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

// One rasterised character: its cell's metrics and its coverage, row by row.
struct Glyph {
    // The three add up to the pen's advance, and `before` or `after` is negative where the ink
    // reaches outside it.
    int32_t before = 0;
    int32_t width = 0;
    int32_t after = 0;
    std::vector<uint8_t> coverage;  // width x strip height
};

class OpenFace {
public:
    OpenFace(const std::string& path, uint32_t pointSize, uint32_t styles) {
        // SDL_ttf is started on first use and left running when the face closes. Any failure
        // leaves mpFont null, which the caller has to test through Get.
        if (TTF_WasInit() == 0 && TTF_Init() < 0) return;
        // The cap keeps a huge unsigned size from turning negative in the cast.
        mpFont = TTF_OpenFont(path.c_str(), static_cast<int>(std::min<uint32_t>(pointSize, 0x7FFF)));
        if (mpFont == nullptr) return;
        int style = TTF_STYLE_NORMAL;
        if ((styles & KXFont::kStyleBold) != 0) style |= TTF_STYLE_BOLD;
        if ((styles & KXFont::kStyleItalic) != 0) style |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(mpFont, style);
    }
    ~OpenFace() {
        if (mpFont != nullptr) TTF_CloseFont(mpFont);
    }
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
    TTF_Font* Get() const { return mpFont; }

private:
    TTF_Font* mpFont = nullptr;
};

// The character's cell and coverage in a strip `height` tall with the baseline at `ascent`;
// false when the face has no such character.
bool Rasterise(TTF_Font* font, Uint16 c, int32_t height, int32_t ascent, Glyph& glyph) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphIsProvided(font, c) == 0 || TTF_GlyphMetrics(font, c, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return false;
    const SDL_Color white{255, 255, 255, 0};
    const SDL_Color black{0, 0, 0, 0};
    // White on black makes the palette a ramp from 0 to 255, so that a colour's red value is the
    // coverage itself.
    SDL_Surface* ink = TTF_RenderGlyph_Shaded(font, c, white, black);
    // A character without a surface counts as 0 wide and still gets a blank cell for its advance.
    const int inkWidth = ink != nullptr ? ink->w : 0;
    const int32_t left = std::min(0, minX);
    // The cell covers both the advance and the ink, and left + 1 keeps it at least one pixel wide.
    // With minX -2, ink 10 wide and advance 7, left is -2 and right is 8: before -2, width 10,
    // after -1, which add up to 7.
    const int32_t right = std::max({advance, minX + inkWidth, left + 1});
    glyph.before = left;
    glyph.width = right - left;
    glyph.after = advance - right;
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * height, 0);
    if (ink == nullptr) return true;

    // SDL_ttf puts the glyph's pixmap at the pen plus minX, its top row maxY above the baseline.
    if (SDL_LockSurface(ink) == 0) {
        const SDL_Palette* palette = ink->format->palette;
        const auto* pixels = static_cast<const uint8_t*>(ink->pixels);
        for (int y = 0; y < ink->h; ++y) {
            // With the ascent at 20 and maxY 15, the top row of the ink lands on row 5. Rows
            // outside the strip are dropped, as they have no place in the coverage.
            const int row = ascent - maxY + y;
            if (row < 0 || row >= height) continue;
            for (int x = 0; x < ink->w; ++x) {
                // Surface rows may be padded, so they are stepped by pitch and not by width.
                const uint8_t index = pixels[y * ink->pitch + x];
                const uint8_t level = palette != nullptr && index < palette->ncolors ? palette->colors[index].r : index;
                // minX - left is the gap before the ink: 3 for a minX of 3, and 0 for a negative
                // one, where left equals minX. The ink cannot pass the cell's right edge, since
                // right is at least minX + inkWidth.
                glyph.coverage[static_cast<size_t>(row) * glyph.width + (minX - left) + x] = level;
            }
        }
        SDL_UnlockSurface(ink);
    }
    SDL_FreeSurface(ink);
    return true;
}

}  // namespace

std::wstring BitmapFontBuilder::DefaultCharacters() {
    std::wstring characters;
    // The two ranges leave out the control characters, 0x00 to 0x1F and 0x7F to 0x9F. The
    // characters added after them lie above 0xFF: typographic quotes, dashes, the euro sign and
    // the like.
    for (wchar_t c = 0x20; c < 0x7F; ++c) characters.push_back(c);
    for (wchar_t c = 0xA0; c <= 0xFF; ++c) characters.push_back(c);
    characters += L"\u0152\u0153\u0160\u0161\u0178\u017D\u017E\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2022"
                  L"\u2026\u20AC\u2122";
    return characters;
}

std::unique_ptr<KXNativeFont> BitmapFontBuilder::Build(const Options& options, std::string& error) {
    const std::string path = KXTrueTypeFiles::Resolve(options.mTrueTypeName);
    OpenFace face(path, options.mulPointSize, options.mulStyles);
    if (face.Get() == nullptr) {
        error = "Unable to open the TrueType face " + path;
        return nullptr;
    }
    const int32_t height = std::max(1, TTF_FontHeight(face.Get()));
    const int32_t ascent = TTF_FontAscent(face.Get());

    // The map sorts by character code, so the order of the cells in the strip does not depend on
    // the order in the options.
    std::map<wchar_t, Glyph> glyphs;
    // 64 bits wide, so that the sum cannot overflow before it is tested against the limit.
    int64_t stripWidth = 0;
    for (const wchar_t c : options.mCharacters) {
        // The glyph calls take 16-bit characters, so others are skipped. A repeated character must
        // not add its width twice.
        if (c < 0 || c > 0xFFFF || glyphs.count(c) != 0) continue;
        Glyph glyph;
        // A character the face lacks is left out without an error; the build fails only when none
        // remain.
        if (!Rasterise(face.Get(), static_cast<Uint16>(c), height, ascent, glyph)) continue;
        stripWidth += glyph.width;
        glyphs.emplace(c, std::move(glyph));
    }
    // Picture sizes are 16-bit, so a larger strip would be cut by the casts below.
    if (glyphs.empty() || stripWidth > 0xFFFF || height > 0xFFFF) {
        error = glyphs.empty() ? "The face holds none of the characters" : "The glyph strip is too wide";
        return nullptr;
    }

    KXPicture colours(static_cast<uint16_t>(stripWidth), static_cast<uint16_t>(height), KXPicturePixelRGB565);
    KXPicture alpha(static_cast<uint16_t>(stripWidth), static_cast<uint16_t>(height), KXPicturePixelRGB565);
    // The colour is 0xBBGGRR: red is the low byte, so 0x0000FF is pure red.
    const uint16_t ink = KXPixel565::Pack(options.mulColor & 0xFF, (options.mulColor >> 8) & 0xFF,
                                          (options.mulColor >> 16) & 0xFF);
    KXNativeFont::CharacterMap characters;
    uint32_t x = 0;
    for (const auto& [c, glyph] : glyphs) {
        // x is the left edge of the cell in the strip. The drawing loops and this table must walk
        // the same map, or the positions would not match the pixels.
        characters[c] = KXNativeFont::CharacterInfo{x, static_cast<uint32_t>(glyph.width), glyph.before, glyph.after};
        for (int32_t row = 0; row < height; ++row) {
            for (int32_t column = 0; column < glyph.width; ++column) {
                const uint8_t level = glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
                // Rows follow each other without padding, stripWidth pixels apart, in both
                // pictures.
                const size_t at = static_cast<size_t>(row) * stripWidth + x + column;
                // Ink wherever the packed coverage is not 0, as the no-alpha mode keys it.
                const uint16_t weight = KXPixel565::Pack(level, level, level);
                colours.GetPixels16()[at] = weight != 0 ? ink : 0;
                alpha.GetPixels16()[at] = weight;
            }
        }
        x += static_cast<uint32_t>(glyph.width);
    }

    KXFont::FONT_HEADER header;
    CopyName(header.mName, options.mFontName);
    header.mulStyles = options.mulStyles;
    header.mulHeight = static_cast<uint32_t>(height);
    KXNativeFont::NATIVE_FONT_HEADER nativeHeader;
    // A negative ascent would become a huge number in the unsigned field.
    nativeHeader.mulBaseLine = static_cast<uint32_t>(std::max(0, ascent));
    KXNativeFont::SPACING_FONT_HEADER spacing;
    spacing.mulExtraSpacing = options.mulExtraSpacing;
    return std::make_unique<KXNativeFont>(header, nativeHeader, spacing, characters, colours, alpha);
}

bool BitmapFontBuilder::Write(const Options& options, const std::string& path, std::string& error) {
    std::unique_ptr<KXNativeFont> font = Build(options, error);
    if (font == nullptr) return false;
    if (!font->Save(path)) {
        error = "Unable to write " + path;
        return false;
    }
    return true;
}

bool BitmapFontBuilder::WriteTrueTypeDescription(const Options& options, const std::string& path, std::string& error) {
    KXFont::FONT_HEADER header;
    CopyName(header.mName, options.mFontName);
    header.mulStyles = options.mulStyles;
    // This height is the size in points, whereas Build stores the strip's height in pixels.
    header.mulHeight = options.mulPointSize;
    KXTrueTypeFont::TT_FONT_HEADER trueTypeHeader;
    CopyName(trueTypeHeader.mName, options.mTrueTypeName);
    trueTypeHeader.mulColor = options.mulColor;
    if (!KXTrueTypeFont(header, trueTypeHeader).Save(path)) {
        error = "Unable to write " + path;
        return false;
    }
    return true;
}

int BitmapFontBuilderMain(int argc, char** argv) {
    const bool trueType = argc > 1 && std::string(argv[1]) == "-t";
    // Skips "-t" when given, so the arguments keep the same indices from `first` on in both modes.
    const int first = trueType ? 2 : 1;
    const int given = argc - first;
    if (given < 3 || given > 7) {
        std::cerr << "usage: fontmake [-t] <TrueType name> <points> <output> [font name] [styles] [colour 0xBBGGRR]"
                     " [extra spacing]\n";
        return 2;
    }
    auto number = [&](int index, uint32_t fallback) {
        // Base 0 takes decimal, 0x hexadecimal and octal after a leading 0 ("010" is 8). An
        // argument left out gets the fallback.
        return index < given ? static_cast<uint32_t>(std::strtoul(argv[first + index], nullptr, 0)) : fallback;
    };
    BitmapFontBuilder::Options options;
    options.mTrueTypeName = argv[first];
    options.mulPointSize = number(1, 0);
    options.mFontName = given > 3 ? argv[first + 3] : "";
    options.mulStyles = number(4, 0);
    options.mulColor = number(5, 0xFFFFFF);
    options.mulExtraSpacing = number(6, 0);
    // Text that is not a number reads as 0, so it is caught here as well.
    if (options.mulPointSize == 0) {
        std::cerr << "fontmake: the point size must be a positive number\n";
        return 2;
    }
    std::string error;
    const std::string output = argv[first + 2];
    if (!(trueType ? BitmapFontBuilder::WriteTrueTypeDescription(options, output, error)
                   : BitmapFontBuilder::Write(options, output, error))) {
        std::cerr << "fontmake: " << error << "\n";
        return 1;
    }
    return 0;
}
