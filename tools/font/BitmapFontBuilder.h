// Makes the game's bitmap fonts: rasterises the characters of a TrueType face through SDL_ttf into
// the glyph strip (the text colour) and the alpha strip (the coverage, grey) of a KXNativeFont,
// which writes the "KXFONT" file itself.
//
// Each character gets a cell as wide as its advance, widened to hold ink that reaches outside it;
// the widening becomes a negative space before or after, so laying characters side by side
// advances the pen exactly as SDL_ttf does. The strips are the face's height tall, the baseline
// at its ascent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class KXNativeFont;

class BitmapFontBuilder {
public:
    struct Options {
        std::string mTrueTypeName = "arial.ttf";  // a system name, resolved by KXTrueTypeFiles
        std::string mFontName;                    // the name field of the font file (31 characters kept)
        uint32_t mulPointSize = 12;
        uint32_t mulStyles = 0;          // KXFont::kStyleBold, KXFont::kStyleItalic
        uint32_t mulColor = 0xFFFFFF;    // 0x00BBGGRR
        uint32_t mulExtraSpacing = 0;
        std::wstring mCharacters = DefaultCharacters();  // characters the face lacks are left out
    };

    BitmapFontBuilder() = delete;

    // Printable ASCII, Latin-1 and the typographic marks of the game's texts.
    static std::wstring DefaultCharacters();

    // Null with the reason in `error` when the face cannot be opened or has none of the characters.
    static std::unique_ptr<KXNativeFont> Build(const Options& options, std::string& error);
    // Build, then save to the path.
    static bool Write(const Options& options, const std::string& path, std::string& error);
    // The TrueType font description ("KXTTFT") of the same options: the face's name (31
    // characters kept), the point size, the styles and the colour.
    static bool WriteTrueTypeDescription(const Options& options, const std::string& path, std::string& error);
};

// fontmake [-t] <TrueType name> <points> <output> [font name] [styles] [colour 0xBBGGRR] [extra spacing]:
// writes a bitmap font, or with -t a TrueType font description. Answers 0, 1 on failure, 2 on
// bad arguments.
int BitmapFontBuilderMain(int argc, char** argv);
