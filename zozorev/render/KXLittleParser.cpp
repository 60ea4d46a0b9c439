/*
 * Splits marked-up text into runs that share one set of attributes. Feed walks the text with one
 * working run: plain characters collect in it, and a tag first stores it if it has text, then goes
 * to ParseCommand, which moves Feed's index and alters the run's attributes. Later text inherits
 * those attributes until another tag changes them. Each call of Feed starts again from the default
 * attributes, while its runs join those already held.
 */
#include "zozorev/render/KXLittleParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Tags stay below this many characters; a longer one is cut.
constexpr size_t kTagBuffer = 256;

// The value of a "COLOR=" tag, 0x00RRGGBB, as 0x00BBGGRR.
uint32_t SwapRedAndBlue(uint32_t rgb) { return (rgb & 0xFF00FF00u) | (rgb & 0xFF) << 16 | (rgb >> 16 & 0xFF); }

// The size must be at least 1, or size - 1 wraps around.
void CopyBounded(char* to, size_t size, const char* from) {
    const size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// atoi without its overflow: the number saturates at the 32-bit limits.
int32_t ToSize(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

}  // namespace

// Each character shifts in four bits, so only the last eight count, and an unknown one still takes
// up a place: "1G" gives 1 * 16 + 0 = 16.
uint32_t ahtoi(const char* text) {
    uint32_t value = 0;
    for (; *text != '\0'; ++text) {
        uint32_t digit = 0;
        if (*text >= '0' && *text <= '9')
            digit = static_cast<uint32_t>(*text - '0');
        else if (*text >= 'A' && *text <= 'F')
            digit = static_cast<uint32_t>(*text - 'A' + 10);
        value = value * 16 + digit;
    }
    return value;
}

uint16_t KXLittleParser::Feed(const char* text) {
    KXParserItem run;
    size_t length = 0;
    const size_t end = std::strlen(text);
    for (uint32_t i = 0; i < end;) {
        if (text[i] == '<') {
            if (length != 0) {
                mItems.InsertLast(run);
                // Only the text is cleared; style, colour, font and size carry over to the next
                // run.
                run.mText[0] = '\0';
                length = 0;
            }
            i += 1;
            ParseCommand(text, i, run);
        } else {
            if (length + 1 < sizeof run.mText) {
                run.mText[length++] = text[i];
                run.mText[length] = '\0';
            }
            ++i;
        }
    }
    mItems.InsertLast(run);
    return static_cast<uint16_t>(mItems.GetSize());
}

void KXLittleParser::ParseCommand(const char* text, uint32_t& index, KXParserItem& run) {
    char tag[kTagBuffer];
    size_t length = 0;
    const size_t end = std::strlen(text);
    // Without a closing bracket the rest of the text is swallowed and the index ends one past it,
    // which still stops Feed's loop.
    while (index < end && text[index] != '>') {
        if (length + 1 < sizeof tag) tag[length++] = text[index];
        ++index;
    }
    tag[length] = '\0';
    ++index;

    struct Switch {
        const char* tag;
        uint16_t bit;
        bool on;
    };
    static const Switch kSwitches[] = {
        {"BOLD", kStyleBold, true},           {"/BOLD", kStyleBold, false},
        {"ITALIC", kStyleItalic, true},       {"/ITALIC", kStyleItalic, false},
        {"UNDERLINE", kStyleUnderline, true}, {"/UNDERLINE", kStyleUnderline, false},
    };
    for (const Switch& entry : kSwitches) {
        if (std::strcmp(tag, entry.tag) != 0) continue;
        run.muStyle = static_cast<uint16_t>(entry.on ? run.muStyle | entry.bit : run.muStyle & ~entry.bit);
        return;
    }
    auto after = [&](const char* prefix) -> const char* {
        const size_t size = std::strlen(prefix);
        return std::strncmp(tag, prefix, size) == 0 ? tag + size : nullptr;
    };
    // "COLOR=FF8000" is read as 0xFF8000 and kept as 0x0080FF. "FONT=" cannot catch a "FONTSIZE="
    // tag, since the fifth character differs.
    if (const char* value = after("COLOR="))
        run.mulColor = SwapRedAndBlue(ahtoi(value));
    else if (const char* name = after("FONT="))
        CopyBounded(run.mFontName, sizeof run.mFontName, name);
    else if (const char* size = after("FONTSIZE="))
        run.mlFontSize = ToSize(size);
}

const char* KXLittleParser::GetFontNameForGroup(uint16_t index) const {
    if (index >= mItems.GetSize() || mItems[index].mFontName[0] == '\0') return "Courier New";
    return mItems[index].mFontName;
}
