// The debug console and the formatted screen prints, in TrueType text from SDL_ttf.
#include "zozorev/render/KXDrawManager.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXLittleParser.h"
#include "zozorev/render/text/KXTrueTypeFiles.h"

namespace {

const char* const kConsoleFont = "arial.ttf";
constexpr uint16_t kConsoleFontSize = 14;
// Formatted texts are cut to this many bytes, terminator included.
constexpr size_t kFormatBuffer = 512;
// Markup runs are drawn at sizes in this range.
constexpr int32_t kLargestRunSize = 256;
// InitConsole waits this long, in milliseconds of the engine clock, sleeping in steps.
constexpr uint32_t kConsoleStartDelay = 1000;
constexpr uint32_t kConsoleStartStep = 10;

// A formatted text, cut to the buffer.
class Formatted {
public:
    Formatted(const char* format, va_list arguments) { std::vsnprintf(mText, sizeof mText, format, arguments); }
    // The pointer stays valid only while this object lives. The objects that KX_FORMAT_ARGUMENTS
    // declares last until the printing function returns, so the text must not be kept beyond that.
    const char* Get() const { return mText; }

private:
    char mText[kFormatBuffer];
};

// Declares `text`, the variadic arguments of the enclosing function formatted by `format`.
#define KX_FORMAT_ARGUMENTS(text, format)          \
    va_list text##Arguments;                       \
    va_start(text##Arguments, format);             \
    const Formatted text(format, text##Arguments); \
    va_end(text##Arguments)

// Red sits in the lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The top byte
// is ignored.
SDL_Color ToSDLColor(uint32_t color) {
    return SDL_Color{static_cast<Uint8>(color & 0xFF), static_cast<Uint8>(color >> 8 & 0xFF),
                     static_cast<Uint8>(color >> 16 & 0xFF), 0};
}

Sint16 ToSint16(float value) { return static_cast<Sint16>(KXFloatToInt<int32_t>(value)); }
// The narrowing keeps the low 16 bits, so 70000 would become 4464. Callers have to pass values
// that fit an SDL_Rect.
Uint16 ToUint16(float value) { return static_cast<Uint16>(KXFloatToInt<int32_t>(value)); }

// Copies rendered text with its background (pixel 0) left out, and frees it.
void BlitText(SDL_Surface* text, SDL_Surface* destination, int32_t x, int32_t y) {
    // Solid text is an 8-bit surface with the background at index 0 and the letters at index 1.
    // The key is therefore an index and not a colour, which is why black letters, such as the
    // shadow's, are still drawn.
    SDL_SetColorKey(text, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(text, nullptr, destination, &at);
    SDL_FreeSurface(text);
}

}  // namespace

bool KXDrawManager::InitConsole(const KXGeoBoundingBox2D& box) {
    // A repeated call leaves the working console alone, but its false looks the same to the caller
    // as a font that could not be opened.
    if (mbConsoleReady) return false;
    // A second of the engine clock, never more than a second of sleep: a clock that tests
    // drive ends the wait at once, and one that they hold still cannot stretch it.
    const uint32_t start = KXClock::GetTicks();
    for (uint32_t slept = 0; slept < kConsoleStartDelay && KXClock::GetTicks() - start < kConsoleStartDelay;
         slept += kConsoleStartStep)
        SDL_Delay(kConsoleStartStep);
    // The surface has the size of the whole screen even if the box is smaller, so box coordinates
    // serve directly as surface coordinates.
    mulConsoleHandle = CreateSurface(muScreenWidth, muScreenHeight, 0, false);
    mConsoleTopLeft = box.GetTopLeft();
    mConsoleBottomRight = box.GetBottomRight();
    muConsoleFontSize = kConsoleFontSize;
    if (mpConsoleFont != nullptr) TTF_CloseFont(mpConsoleFont);
    mpConsoleFont = TTF_OpenFont(KXTrueTypeFiles::Resolve(kConsoleFont).c_str(), kConsoleFontSize);
    if (mpConsoleFont == nullptr) {
        std::fprintf(stderr, "Unable to find default font %s\n", kConsoleFont);
        return false;
    }
    TTF_SetFontStyle(mpConsoleFont, TTF_STYLE_NORMAL);
    // Set only once the font is open. The console printers test this flag and then use
    // mpConsoleFont without checking it for null.
    mbConsoleReady = true;
    return true;
}

bool KXDrawManager::core_print(uint32_t color, uint16_t x, uint16_t y, const char* text) {
    // Text is drawn only while the print target is handle 0; with another target nothing is drawn
    // and the caller gets false.
    if (mulPrintTarget != 0) return false;
    const KXDrawSurfaceInfo* target = Find(mulPrintTarget);
    if (target == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to output text without any surfaces");
        return false;
    }
    if (mpConsoleFont == nullptr) return false;
    SDL_Surface* rendered = TTF_RenderText_Solid(mpConsoleFont, text, ToSDLColor(color));
    // SDL_ttf also returns null for a text of zero width, so printing an empty string gives false.
    if (rendered == nullptr) return false;
    BlitText(rendered, target->mpSurface, x, y);
    return true;
}

bool KXDrawManager::Print(uint16_t x, uint16_t y, const char* format, ...) {
    KX_FORMAT_ARGUMENTS(text, format);
    return core_print(kWhite, x, y, text.Get());
}

bool KXDrawManager::Print(uint32_t color, uint16_t x, uint16_t y, const char* format, ...) {
    KX_FORMAT_ARGUMENTS(text, format);
    return core_print(color, x, y, text.Get());
}

bool KXDrawManager::PrintNice(uint16_t x, uint16_t y, const char* format, ...) {
    KX_FORMAT_ARGUMENTS(text, format);
    return PrintShadowed(x, y, kWhite, text.Get());
}

bool KXDrawManager::PrintNiceColored(uint16_t x, uint16_t y, uint32_t color, const char* format, ...) {
    KX_FORMAT_ARGUMENTS(text, format);
    return PrintShadowed(x, y, color, text.Get());
}

bool KXDrawManager::PrintShadowed(uint16_t x, uint16_t y, uint32_t color, const char* text) {
    // The black copy goes first, one pixel right and down, so that the coloured text covers it
    // where they overlap. If the shadow fails, the text itself is not attempted.
    return core_print(0, static_cast<uint16_t>(x + 1), static_cast<uint16_t>(y + 1), text) &&
           core_print(color, x, y, text);
}

std::wstring KXDrawManager::Convert(const char* text) {
    // The first call only measures. Decoding follows the current C locale, and a byte sequence
    // invalid there yields an empty string, just as an empty text does.
    const size_t length = std::mbstowcs(nullptr, text, 0);
    if (length == static_cast<size_t>(-1)) return std::wstring();
    std::wstring wide(length, L'\0');
    std::mbstowcs(wide.data(), text, length);
    return wide;
}

SDL_Surface* KXDrawManager::PrepareConsole() {
    const KXDrawSurfaceInfo* console = Find(mulConsoleHandle);
    if (console == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to output text without any surfaces");
        return nullptr;
    }
    // Copied onto itself when scrolling, so wholly.
    if ((console->mpSurface->flags & SDL_SRCCOLORKEY) != 0) SDL_SetColorKey(console->mpSurface, 0, 0);
    return console->mpSurface;
}

// With a box 100 high and a step of 14, kept is 72: rows 14 to 85 move to 0 to 71, and rows 72 to
// 99 are cleared. The top 14 rows are lost and the edit line is wiped too, until
// DisplayEditLineConsole draws it again. A box no taller than two steps is simply cleared.
void KXDrawManager::ScrollConsole(SDL_Surface* console, uint16_t step) {
    const Sint16 x = ToSint16(mConsoleTopLeft.x);
    const Sint16 y = ToSint16(mConsoleTopLeft.y);
    const Uint16 width = ToUint16(mConsoleBottomRight.x - mConsoleTopLeft.x);
    const int32_t height = KXFloatToInt<int32_t>(mConsoleBottomRight.y - mConsoleTopLeft.y);
    // The rows above the freed line and the edit line move up by the step.
    const int32_t kept = std::max(0, height - 2 * step);
    SDL_Rect from{x, static_cast<Sint16>(y + step), width, static_cast<Uint16>(kept)};
    SDL_Rect to{x, y, 0, 0};
    if (kept > 0) SDL_BlitSurface(console, &from, console, &to);
    SDL_Rect cleared{x, static_cast<Sint16>(y + kept), width, static_cast<Uint16>(std::min(height, 2 * step))};
    SDL_FillRect(console, &cleared, 0);
}

// The first parameter is ignored. This method does not flip, so the caller or a later flip has to
// bring the new line to the screen.
bool KXDrawManager::DisplayEditLineConsole(uint16_t, const char* format, ...) {
    if (!mbConsoleReady) return false;
    KX_FORMAT_ARGUMENTS(text, format);
    SDL_Surface* console = PrepareConsole();
    if (console == nullptr) return false;

    const float line = muConsoleFontSize;
    const KXGeoBoundingBox2D editLine(mConsoleTopLeft.x, mConsoleBottomRight.y - line, mConsoleBottomRight.x,
                                      mConsoleBottomRight.y);
    Fill(mulConsoleHandle, &editLine, 0, 0);
    SDL_Surface* rendered = TTF_RenderText_Solid(mpConsoleFont, text.Get(), ToSDLColor(kWhite));
    if (rendered == nullptr) return false;
    BlitText(rendered, console, KXFloatToInt<int32_t>(mConsoleTopLeft.x),
             KXFloatToInt<int32_t>(mConsoleBottomRight.y - line));
    // The cursor block stays at the line's start.
    const float left = mConsoleTopLeft.x + static_cast<float>(muConsoleFontSize / 2);
    // At font size 14 the integer divisions put the block 7 pixels in from the left and 3 pixels
    // high, with a fixed width of 8.
    const KXGeoBoundingBox2D cursor(left, mConsoleBottomRight.y - static_cast<float>(muConsoleFontSize / 4), left + 8,
                                    mConsoleBottomRight.y);
    Fill(mulConsoleHandle, &cursor, 0xFFFF, 0);
    return true;
}

bool KXDrawManager::PrintConsole(const char* format, ...) {
    if (!mbConsoleReady) return false;
    KX_FORMAT_ARGUMENTS(text, format);
    SDL_Surface* console = PrepareConsole();
    if (console == nullptr) return false;

    ScrollConsole(console, muConsoleFontSize);
    // Scrolling has already happened, so a text that renders to nothing, such as an empty one,
    // leaves a blank line. The new line lands two font heights above the bottom, directly over the
    // edit line.
    if (SDL_Surface* rendered = TTF_RenderText_Solid(mpConsoleFont, text.Get(), ToSDLColor(kWhite)))
        BlitText(rendered, console, KXFloatToInt<int32_t>(mConsoleTopLeft.x),
                 KXFloatToInt<int32_t>(mConsoleBottomRight.y - 2.0f * muConsoleFontSize));
    // A hidden console still collects its text on its own surface; only the flip is left out.
    if (mbConsoleShown) Flip();
    return true;
}

// Works in two passes, because the scroll distance depends on the tallest run: first each run is
// rendered, then the console scrolls once and the runs are placed side by side.
bool KXDrawManager::PrintConsoleEx(const char* format, ...) {
    if (!mbConsoleReady) return false;
    KX_FORMAT_ARGUMENTS(text, format);
    SDL_Surface* console = PrepareConsole();
    if (console == nullptr) return false;

    KXLittleParser parser;
    const uint16_t runs = parser.Feed(text.Get());
    // One slot per run. Slots of empty or failed runs stay null, and the drawing pass skips them
    // without advancing x.
    std::vector<SDL_Surface*> rendered(runs, nullptr);
    int32_t tallest = 0;
    for (uint16_t i = 0; i < runs; ++i) {
        const KXLittleParser::KXParserItem& run = parser.GetItems()[i];
        if (run.mText[0] == '\0') continue;
        const int size = std::clamp(run.mlFontSize, 1, kLargestRunSize);
        TTF_Font* font = TTF_OpenFont(KXTrueTypeFiles::Resolve(parser.GetFontNameForGroup(i)).c_str(), size);
        // A run whose own font cannot be opened falls back to the console font at the same size.
        if (font == nullptr) font = TTF_OpenFont(KXTrueTypeFiles::Resolve(kConsoleFont).c_str(), size);
        if (font == nullptr) continue;
        // The parser's style bits go to SDL_ttf unchanged, so their values must match the
        // TTF_STYLE constants. The mask drops other bits.
        TTF_SetFontStyle(font, run.muStyle & (KXLittleParser::kStyleBold | KXLittleParser::kStyleItalic |
                                              KXLittleParser::kStyleUnderline));
        rendered[i] = TTF_RenderText_Solid(font, run.mText, ToSDLColor(run.mulColor));
        if (rendered[i] != nullptr) tallest = std::max(tallest, rendered[i]->h);
        // The rendered surface does not depend on the font, so the font can be closed before the
        // surface is drawn.
        TTF_CloseFont(font);
    }

    ScrollConsole(console, static_cast<uint16_t>(tallest + 1));
    uint16_t x = static_cast<uint16_t>(KXFloatToInt<int32_t>(mConsoleTopLeft.x));
    for (SDL_Surface* surface : rendered) {
        if (surface == nullptr) continue;
        // Read now because BlitText frees the surface.
        const int32_t width = surface->w;
        // Runs are aligned at their bottoms, just above the edit line. With font size 14, a run 20
        // high starts 34 rows above the box's bottom and one 10 high starts 24 above it; both end
        // 14 above.
        BlitText(surface, console, x,
                 KXFloatToInt<int32_t>(mConsoleBottomRight.y - static_cast<float>(muConsoleFontSize + surface->h)));
        x = static_cast<uint16_t>(x + width);
    }
    if (mbConsoleShown) Flip();
    return true;
}
