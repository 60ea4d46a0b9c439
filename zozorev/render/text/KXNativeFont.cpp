/*
 * Measures and draws characters from a table of glyph positions and two picture strips, and reads
 * and writes both. Every lookup goes through Find, which uses a direct index for low codes and the
 * map for the rest; the index points into the map, so it is rebuilt whenever the map is replaced.
 * Attaching hands the strips to the render context and keeps the glyph set it returns, which
 * Render needs for drawing and detaching gives back.
 */
#include "zozorev/render/text/KXNativeFont.h"

#include <algorithm>
#include <cstring>

#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/text/KXRenderContext.h"

namespace {
// Bytes of one entry of the character table in the file.
constexpr uint32_t kEntryBytes = 18;
}

// The base part is already built here, so the virtual LoadFromStream that Load calls is this
// class's. A failed load shows only in IsValid.
KXNativeFont::KXNativeFont(const std::string& fileName) { Load(fileName); }

KXNativeFont::KXNativeFont(const FONT_HEADER& header, const NATIVE_FONT_HEADER& nativeHeader,
                           const SPACING_FONT_HEADER& spacingHeader, const CharacterMap& characters,
                           const KXPicture& glyphs, const KXPicture& alpha)
    : KXFont(header), mNativeHeader(nativeHeader), mSpacingHeader(spacingHeader), mCharacters(characters) {
    mNativeHeader.mulCharacterCount = static_cast<uint32_t>(mCharacters.size());
    mPictures[PictureGlyphs].Clone(glyphs);
    mPictures[PictureAlpha].Clone(alpha);
    // Comes after the copy, since the index must point into this font's own map and not into the
    // caller's.
    IndexCharacters();
}

void KXNativeFont::GetImplementationTag(char (&tag)[kTagLength]) const { std::memcpy(tag, "KXFONT", kTagLength); }

void KXNativeFont::AttachToRenderContext(KXRenderContext* context, uint32_t flags) {
    // The base call detaches from a previous context first, which unloads the old glyph set before
    // mulGlyphSet is overwritten below.
    KXFont::AttachToRenderContext(context, flags);
    if (mpRenderContext != nullptr)
        mulGlyphSet = mpRenderContext->LoadGlyphs(mPictures[PictureGlyphs], mPictures[PictureAlpha],
                                                  (flags & kAttachNoAlpha) != 0);
}

void KXNativeFont::DetachFromRenderContext() {
    // The set must be unloaded before the base method clears the context pointer. 0 stands for no
    // set held, so a second detach does nothing.
    if (mpRenderContext != nullptr && mulGlyphSet != 0) mpRenderContext->UnloadGlyphs(mulGlyphSet);
    mulGlyphSet = 0;
    KXFont::DetachFromRenderContext();
}

const KXNativeFont::CharacterInfo* KXNativeFont::Find(wchar_t c) const {
    // Codes below 256 are answered by the index alone, where null means that the table has no such
    // entry. The cast turns a negative wchar_t into a large number, which goes to the map.
    if (static_cast<uint32_t>(c) < mLatinIndex.size()) return mLatinIndex[static_cast<uint32_t>(c)];
    const auto found = mCharacters.find(c);
    return found == mCharacters.end() ? nullptr : &found->second;
}

const KXNativeFont::CharacterInfo* KXNativeFont::GetCharacterInfo(wchar_t c) const {
    if (const CharacterInfo* info = Find(c)) return info;
    ReportMissingChar(c);
    return Find(L' ');
}

uint32_t KXNativeFont::GetCharacterWidth(wchar_t c, int32_t& before, int32_t& after) const {
    const CharacterInfo* info = GetCharacterInfo(c);
    before = info != nullptr ? info->mlBefore : 0;
    after = info != nullptr ? info->mlAfter : 0;
    return info != nullptr ? info->mulWidth : 0;
}

bool KXNativeFont::Render(wchar_t c, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip, bool silent) const {
    const CharacterInfo* info = GetCharacterInfo(c);
    // Null only when the font has neither the character nor a space; the pen then stays where it
    // was.
    if (info == nullptr) return false;
    const float width = static_cast<float>(info->mulWidth);
    const float height = static_cast<float>(GetHeight());
    const float x = static_cast<float>(info->mulX);

    pen.x += static_cast<float>(info->mlBefore);
    const KXGeoBoundingBox2D glyph(pen.x, pen.y, pen.x + width, pen.y + height);
    if (!clip.IsIntersecting(glyph)) return false;
    // The clipped box, with the strip's box trimmed by the same amounts on each side.
    const KXGeoPoint2D& low = clip.GetTopLeft();
    const KXGeoPoint2D& high = clip.GetBottomRight();
    const KXGeoBoundingBox2D destination(std::max(glyph.GetTopLeft().x, low.x), std::max(glyph.GetTopLeft().y, low.y),
                                         std::min(glyph.GetBottomRight().x, high.x),
                                         std::min(glyph.GetBottomRight().y, high.y));
    if (!destination.IsOK()) return false;
    // Each side of the source moves in by what the clip cut off the glyph. A glyph 10 wide at x 40
    // in the strip, drawn at 102 to 112 with the clip ending at 108, takes 40 to 46 from the
    // strip.
    const KXGeoBoundingBox2D source(x + (destination.GetTopLeft().x - glyph.GetTopLeft().x),
                                    destination.GetTopLeft().y - glyph.GetTopLeft().y,
                                    x + width - (glyph.GetBottomRight().x - destination.GetBottomRight().x),
                                    height - (glyph.GetBottomRight().y - destination.GetBottomRight().y));

    // A silent call counts as placed once the glyph passes the clip tests. A drawing call without
    // a context answers false but still moves the pen.
    bool placed = silent;
    if (!silent && mpRenderContext != nullptr) placed = mpRenderContext->BlitGlyph(mulGlyphSet, source, destination);
    pen.x += width + static_cast<float>(info->mlAfter) + static_cast<float>(GetExtraSpacing());
    return placed;
}

bool KXNativeFont::LoadFromStream(KXFile& file) {
    if (!KXFont::LoadFromStream(file)) return false;
    if (file.Serialize(&mNativeHeader.mulReserved, 4) != 0 || file.Serialize(&mNativeHeader.mulBaseLine, 4) != 0 ||
        file.Serialize(&mNativeHeader.mulCharacterCount, 4) != 0)
        return false;
    if (mulFileVersion == kVersion && file.Serialize(&mSpacingHeader.mulExtraSpacing, 4) != 0) return false;

    // The table cannot hold more entries than the bytes left can.
    const uint32_t left = file.GetPosition() < file.GetSize() ? file.GetSize() - file.GetPosition() : 0;
    // With 40 bytes left at most 2 entries fit, so a larger count is refused before the loop.
    // Dividing the bytes left, instead of multiplying the count, cannot overflow.
    if (mNativeHeader.mulCharacterCount > left / kEntryBytes) return false;
    // Filled apart from mCharacters, so a table that breaks off leaves the held characters and the
    // index pointing at them as they were.
    CharacterMap table;
    for (uint32_t i = 0; i < mNativeHeader.mulCharacterCount; ++i) {
        uint16_t code = 0;
        CharacterInfo info;
        if (file.Serialize(&code, 2) != 0 || file.Serialize(&info.mulX, 4) != 0 ||
            file.Serialize(&info.mulWidth, 4) != 0 || file.Serialize(&info.mlBefore, 4) != 0 ||
            file.Serialize(&info.mlAfter, 4) != 0)
            return false;
        table[static_cast<wchar_t>(code)] = info;
    }
    // A code given twice leaves one entry; the count held is what the table holds.
    mCharacters.swap(table);
    mNativeHeader.mulCharacterCount = static_cast<uint32_t>(mCharacters.size());
    // After the swap the old entries belong to the local table and end with this method, so the
    // index has to be rebuilt before it can return.
    IndexCharacters();
    if (!mPictures[PictureGlyphs].LoadFromStream(file) || !mPictures[PictureAlpha].LoadFromStream(file)) return false;
    // Needs both the table and the strips, so it runs last. When it fails, what was read stays in
    // the font and only the result tells.
    return AreGlyphsInStrips();
}

bool KXNativeFont::SaveToStream(KXFile& file) {
    // The loader reads exactly this many entries, so the count is taken from the map just before
    // it is written.
    mNativeHeader.mulCharacterCount = static_cast<uint32_t>(mCharacters.size());
    if (!KXFont::SaveToStream(file) || file.Serialize(&mNativeHeader.mulReserved, 4) != 0 ||
        file.Serialize(&mNativeHeader.mulBaseLine, 4) != 0 || file.Serialize(&mNativeHeader.mulCharacterCount, 4) != 0 ||
        file.Serialize(&mSpacingHeader.mulExtraSpacing, 4) != 0)
        return false;
    for (auto& [character, info] : mCharacters) {
        // The file holds a 16-bit code whatever the size of wchar_t on the platform.
        uint16_t code = static_cast<uint16_t>(character);
        if (file.Serialize(&code, 2) != 0 || file.Serialize(&info.mulX, 4) != 0 ||
            file.Serialize(&info.mulWidth, 4) != 0 || file.Serialize(&info.mlBefore, 4) != 0 ||
            file.Serialize(&info.mlAfter, 4) != 0)
            return false;
    }
    return mPictures[PictureGlyphs].SaveToStream(file) && mPictures[PictureAlpha].SaveToStream(file);
}

void KXNativeFont::IndexCharacters() {
    mLatinIndex.fill(nullptr);
    // Map entries keep their address while others are added, so the pointers hold until an entry
    // is removed or the map is replaced.
    for (const auto& [character, info] : mCharacters)
        if (static_cast<uint32_t>(character) < mLatinIndex.size()) mLatinIndex[static_cast<uint32_t>(character)] = &info;
}

bool KXNativeFont::AreGlyphsInStrips() const {
    const KXPicture& glyphs = mPictures[PictureGlyphs];
    const KXPicture& alpha = mPictures[PictureAlpha];
    if (glyphs.GetWidth() != alpha.GetWidth() || glyphs.GetHeight() != alpha.GetHeight()) return false;
    return std::all_of(mCharacters.begin(), mCharacters.end(), [&](const auto& entry) {
        // Summed in 64 bits: x 0xFFFFFFF0 with width 0x20 would wrap to 0x10 in 32 bits and pass
        // as inside the strip. A glyph may end exactly at the strip's width.
        return uint64_t{entry.second.mulX} + entry.second.mulWidth <= glyphs.GetWidth();
    });
}
