// The demo's list of fonts (demo/interface/Fonts/fonts.txt), one font a line: its name, its size
// in points, its styles (KXFont::kStyleBold, kStyleItalic) and its colour 0xBBGGRR, words apart;
// blank lines and lines starting with "#" are skipped. The demo's build makes each font with
// fontmake; tests make the same fonts through WriteFontList.
#pragma once

#include <string>
#include <vector>

#include "tools/font/BitmapFontBuilder.h"

struct FontListEntry {
    std::string mstrName;
    BitmapFontBuilder::Options mOptions;  // from DejaVu Sans ("arial.ttf"), named after the font
};

class FontList {
public:
    FontList() = delete;

    // False with the reason, which names the line, when the list cannot be read.
    static bool Read(const std::string& path, std::vector<FontListEntry>& fonts, std::string& error);
    // Writes every font of the list into the folder as <name>.fnt and <name>.ttt, as fontmake
    // does.
    static bool Write(const std::vector<FontListEntry>& fonts, const std::string& folder, std::string& error);
};
