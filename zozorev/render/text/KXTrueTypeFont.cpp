/*
 * Turns a font description into an open SDL_ttf handle and uses it to measure and draw single
 * characters. Both constructors fill the description first and then call CreateSystemObjects,
 * which needs the name, height and styles. mpFont is the state the rest depends on: the measuring
 * methods give 0 and Render gives false while it is null. Text passes to SDL_ttf one character at
 * a time, so widths and pen moves add up per character, without kerning.
 */
#include "zozorev/render/text/KXTrueTypeFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/text/KXNativeRenderContext.h"
#include "zozorev/render/text/KXTrueTypeFiles.h"

namespace {

// SDL_ttf takes 16-bit text: the one-character text of a code, taken as 16 bits.
struct OneCharacter {
    // The second element is the zero that ends the text. Callers pass mText of a temporary
    // straight into the SDL_ttf call, since the temporary lives only until that full expression
    // ends.
    explicit OneCharacter(uint32_t c) : mText{static_cast<Uint16>(c), 0} {}
    Uint16 mText[2];
};

}  // namespace

bool KXTrueTypeFont::TT_FONT_HEADER::Serialize(KXFile& file) {
    const bool done = file.Serialize(static_cast<const void*>(mName), sizeof mName) == 0 && file.Serialize(&mulColor, 4) == 0;
    // A field with all 32 bytes in use would have no end; this keeps 31 characters of it.
    mName[sizeof mName - 1] = '\0';
    return done;
}

KXTrueTypeFont::KXTrueTypeFont(const std::string& fileName) {
    Load(fileName);
    CreateSystemObjects();
}

KXTrueTypeFont::KXTrueTypeFont(const FONT_HEADER& header, const TT_FONT_HEADER& trueTypeHeader)
    : KXFont(header), mTrueTypeHeader(trueTypeHeader) {
    // The caller's header may have come from anywhere, so the name is ended here too, before
    // CreateSystemObjects reads it.
    mTrueTypeHeader.mName[sizeof mTrueTypeHeader.mName - 1] = '\0';
    CreateSystemObjects();
}

KXTrueTypeFont::~KXTrueTypeFont() { DestroySystemObjects(); }

// The literal holds six characters and its zero, so kTagLength may be at most 7 or the copy reads
// past it.
void KXTrueTypeFont::GetImplementationTag(char (&tag)[kTagLength]) const { std::memcpy(tag, "KXTTFT", kTagLength); }

std::string KXTrueTypeFont::GetTrueTypeName() const {
    return std::string(mTrueTypeHeader.mName, strnlen(mTrueTypeHeader.mName, sizeof mTrueTypeHeader.mName));
}

void KXTrueTypeFont::CreateSystemObjects() {
    // Closes the handle of an earlier call, so the method can be called again after the
    // description changes.
    DestroySystemObjects();
    std::string name = GetTrueTypeName();
    if (name.find(".ttf") == std::string::npos) name += ".ttf";
    // The draw manager starts SDL_ttf; a font made before it starts it itself.
    if (TTF_WasInit() == 0 && TTF_Init() < 0) {
        KXError(false, kSource, __LINE__, "Unable to initialize SDL_ttf");
        return;
    }
    FILE* file = KXFile::open_caseinsensitive(KXTrueTypeFiles::Resolve(name).c_str(), "rb");
    // Ownership passes along: the 1 makes the SDL source close the FILE, and the 1 given to
    // TTF_OpenFontRW makes it close the source, even when opening fails. Only when no source could
    // be made is the FILE still ours to close.
    SDL_RWops* source = file != nullptr ? SDL_RWFromFP(file, 1) : nullptr;
    if (source == nullptr && file != nullptr) std::fclose(file);
    // The cap keeps a huge height from turning negative in the cast to int.
    if (source != nullptr) mpFont = TTF_OpenFontRW(source, 1, static_cast<int>(std::min<uint32_t>(GetHeight(), 0x7FFF)));
    if (mpFont == nullptr) {
        KXError(false, kSource, __LINE__, "Unable to open the TrueType font '%s'", name.c_str());
        return;
    }
    int style = TTF_STYLE_NORMAL;
    if ((GetStyles() & kStyleBold) != 0) style |= TTF_STYLE_BOLD;
    if ((GetStyles() & kStyleItalic) != 0) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(mpFont, style);
}

void KXTrueTypeFont::DestroySystemObjects() {
    if (mpFont != nullptr) TTF_CloseFont(mpFont);
    // Cleared so that a second call, such as the destructor's after an explicit one, does not
    // close the handle twice.
    mpFont = nullptr;
}

int KXTrueTypeFont::GetSystemStyle() const { return mpFont != nullptr ? TTF_GetFontStyle(mpFont) : 0; }

uint32_t KXTrueTypeFont::GetBaseLine() const { return mpFont != nullptr ? static_cast<uint32_t>(TTF_FontAscent(mpFont)) : 0; }

uint32_t KXTrueTypeFont::GetCharWidth(uint32_t c) const {
    int width = 0;
    if (mpFont == nullptr || TTF_SizeUNICODE(mpFont, OneCharacter(c).mText, &width, nullptr) != 0) return 0;
    return static_cast<uint32_t>(std::max(width, 0));
}

uint32_t KXTrueTypeFont::GetCharacterWidth(wchar_t c, int32_t& before, int32_t& after) const {
    before = 0;
    after = 0;
    return GetCharWidth(static_cast<uint32_t>(c));
}

// False means the character could not be rendered at all. A glyph wholly outside the clip gives
// true but leaves the pen where it was, so a caller sees the end of the room by the pen not
// moving.
bool KXTrueTypeFont::Render(wchar_t c, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip, bool silent) const {
    const auto* context = dynamic_cast<const KXNativeRenderContext*>(mpRenderContext);
    if (context == nullptr) {
        KXError(false, kSource, __LINE__, "True type font without rendercontext!");
        return false;
    }
    if (mpFont == nullptr || KXDrawManager::mpDrawManager == nullptr) return false;
    SDL_Surface* destination = KXDrawManager::mpDrawManager->GetSurface(context->GetSurface());
    if (destination == nullptr) return false;
    const uint32_t color = GetColor();
    // The lowest byte is red: 0x00112233 gives red 0x33, green 0x22 and blue 0x11.
    const SDL_Color sdlColor{static_cast<Uint8>(color & 0xFF), static_cast<Uint8>((color >> 8) & 0xFF),
                             static_cast<Uint8>((color >> 16) & 0xFF), 0};
    SDL_Surface* glyph = TTF_RenderUNICODE_Solid(mpFont, OneCharacter(static_cast<uint32_t>(c)).mText, sdlColor);
    if (glyph == nullptr) return false;

    // The glyph's rectangle at the pen, clipped on all four sides; the source trimmed alike.
    const int x = KXFloatToInt(pen.x);
    const int y = KXFloatToInt(pen.y);
    const int left = std::max(x, KXFloatToInt(clip.GetTopLeft().x));
    const int top = std::max(y, KXFloatToInt(clip.GetTopLeft().y));
    const int right = std::min(x + glyph->w, KXFloatToInt(clip.GetBottomRight().x));
    const int bottom = std::min(y + glyph->h, KXFloatToInt(clip.GetBottomRight().y));
    if (clip.IsSomewhere() && left < right && top < bottom) {
        // Solid rendering gives a palette surface whose index 0 is the background; keying it out
        // leaves what lies behind the character visible.
        SDL_SetColorKey(glyph, SDL_SRCCOLORKEY, 0);
        if (!silent) {
            // With the pen at x 10, a glyph 8 wide and a clip from 12 to 15, left is 12 and right
            // 15, so the source starts at column 2 and is 3 wide.
            SDL_Rect from{static_cast<Sint16>(left - x), static_cast<Sint16>(top - y), static_cast<Uint16>(right - left),
                          static_cast<Uint16>(bottom - top)};
            SDL_Rect to{static_cast<Sint16>(left), static_cast<Sint16>(top), 0, 0};
            SDL_UpperBlit(glyph, &from, destination, &to);
        }
        // The pen moves by the whole glyph and one pixel, even when part of it was clipped, and
        // also when silent, so a silent pass ends where a drawn one would.
        pen.x += static_cast<float>(glyph->w + 1);
    }
    SDL_FreeSurface(glyph);
    return true;
}

// The common part comes first in the file, and a failure there stops before the description is
// touched. SaveToStream must keep the same order.
bool KXTrueTypeFont::LoadFromStream(KXFile& file) { return KXFont::LoadFromStream(file) && mTrueTypeHeader.Serialize(file); }

bool KXTrueTypeFont::SaveToStream(KXFile& file) { return KXFont::SaveToStream(file) && mTrueTypeHeader.Serialize(file); }
