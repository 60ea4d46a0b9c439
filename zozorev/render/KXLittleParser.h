// Cuts a line of the debug console's markup into runs of text with their attributes. Tags sit
// between "<" and ">": "BOLD", "ITALIC", "UNDERLINE" and their "/" forms switch the style bits;
// "COLOR=RRGGBB" (hexadecimal), "FONT=name" and "FONTSIZE=n" set the colour, the font file and the
// size. Any other tag is dropped and changes nothing. A tag ends the run before it.
//
// Runs keep at most 131 characters of text and font names 31; the rest is cut.
#pragma once

#include <cstdint>

#include "zozorev/core/KXList.h"

class KXLittleParser {
public:
    static constexpr uint16_t kStyleBold = 0x1;
    static constexpr uint16_t kStyleItalic = 0x2;
    static constexpr uint16_t kStyleUnderline = 0x4;

    // One run of text and its attributes.
    struct KXParserItem {
        char mText[132] = {};                        // zero-terminated
        char mFontName[32] = "Lucida Sans Console";  // zero-terminated
        uint16_t muStyle = 0;                        // the style bits above, as SDL_ttf's
        uint32_t mulColor = 0xFFFFFF;                // 0x00BBGGRR
        int32_t mlFontSize = 12;                     // points
    };

    KXLittleParser() = default;
    virtual ~KXLittleParser() = default;

    // Appends the runs of the text; the number of runs held. The last run follows the last tag,
    // even when empty.
    uint16_t Feed(const char* text);
    // Applies the tag that starts at `index` (just after its "<") to the run and moves the index
    // one past its ">" (or past the end of the text).
    void ParseCommand(const char* text, uint32_t& index, KXParserItem& run);
    // The run's font name, or "Courier New" when it is empty or there is no such run.
    const char* GetFontNameForGroup(uint16_t index) const;
    const KXList<KXParserItem>& GetItems() const { return mItems; }

private:
    KXList<KXParserItem> mItems;
};

// The value of the hexadecimal digits "0"-"9", "A"-"F" (any other character counts 0).
uint32_t ahtoi(const char* text);
