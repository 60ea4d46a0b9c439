/*
 * Reads and writes the start of a font file, adds up text widths and keeps a record of missing
 * characters. Load and Save open the file and call the virtual stream methods, so a subclass's own
 * part is handled with the common one. Measuring and drawing a text go character by character
 * through the subclass's virtual methods. The missing-character record is shared by all fonts and
 * keyed by font name.
 */
#include "zozorev/render/text/KXFont.h"

#include <algorithm>
#include <cstring>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

std::map<std::string, std::set<wchar_t>, std::less<>> KXFont::mMissingCharsMap;

bool KXFont::FONT_HEADER::Serialize(KXFile& file) {
    const bool done = file.Serialize(static_cast<const void*>(mName), sizeof mName) == 0 &&
                      file.Serialize(&mulReserved, 4) == 0 && file.Serialize(&mulStyles, 4) == 0 &&
                      file.Serialize(&mulHeight, 4) == 0;
    // Done even after a failed transfer: a name that fills all 32 bytes without a zero loses its
    // last byte instead of running on into the next field.
    mName[sizeof mName - 1] = '\0';
    return done;
}

KXFont::KXFont(const FONT_HEADER& header) : mbValid(true), mHeader(header) {
    mHeader.mName[sizeof mHeader.mName - 1] = '\0';
}

void KXFont::AttachToRenderContext(KXRenderContext* context, uint32_t) {
    // The call is virtual, so a subclass can release what it holds in the old context while
    // mpRenderContext still points to it.
    if (mpRenderContext != nullptr) DetachFromRenderContext();
    mpRenderContext = context;
}

void KXFont::DetachFromRenderContext() { mpRenderContext = nullptr; }

bool KXFont::LoadFromStream(KXFile& file) {
    if (file.Serialize(static_cast<const void*>(mFileTag), kTagLength) != 0) return false;
    if (file.Serialize(&mulFileVersion, 4) != 0) return false;
    char tag[kTagLength];
    GetImplementationTag(tag);
    // The tag is compared before the header is read, so a file of another font class stops here.
    // The version is only stored, for the subclass to act on.
    if (std::memcmp(tag, mFileTag, kTagLength) != 0) {
        KXError(false, kSource, __LINE__, "Error in font tag!");
        return false;
    }
    return mHeader.Serialize(file);
}

bool KXFont::SaveToStream(KXFile& file) {
    // A font read with another version is written under the class's current one, so the subclass
    // has to write its part in the current layout.
    GetImplementationTag(mFileTag);
    mulFileVersion = GetImplementationVersion();
    return file.Serialize(static_cast<const void*>(mFileTag), kTagLength) == 0 &&
           file.Serialize(&mulFileVersion, 4) == 0 && mHeader.Serialize(file);
}

bool KXFont::Load(const std::string& name) {
    KXFile file;
    mbValid = file.Open(name, KXFile::ModeRead) == 0 && LoadFromStream(file);
    return mbValid;
}

bool KXFont::Save(const std::string& name) {
    KXFile file;
    return file.Open(name, KXFile::ModeCreate) == 0 && SaveToStream(file);
}

void KXFont::GetFileTag(char (&tag)[kTagLength]) const { std::memcpy(tag, mFileTag, kTagLength); }

std::string KXFont::GetName() const { return std::string(mHeader.mName, strnlen(mHeader.mName, sizeof mHeader.mName)); }

bool KXFont::IsNativeFont() const {
    char tag[kTagLength];
    GetImplementationTag(tag);
    return std::memcmp(tag, "KXFONT", kTagLength) == 0;
}

uint32_t KXFont::GetCharacterWidth(wchar_t c) const {
    int32_t before = 0;
    int32_t after = 0;
    const uint32_t body = GetCharacterWidth(c, before, after);
    return static_cast<uint32_t>(std::max<int64_t>(0, int64_t{before} + body + after));
}

uint32_t KXFont::GetWidth(const wchar_t* text, size_t length) const {
    int32_t lead = 0;
    int32_t trail = 0;
    const int64_t inner = GetWidth(text, length, lead, trail);
    return static_cast<uint32_t>(std::max<int64_t>(0, lead + inner + trail));
}

uint32_t KXFont::GetWidth(const std::wstring& text, int32_t& lead, int32_t& trail) const {
    return GetWidth(text.data(), text.size(), lead, trail);
}

uint32_t KXFont::GetWidth(const wchar_t* text, size_t length, int32_t& lead, int32_t& trail) const {
    lead = 0;
    trail = 0;
    const int64_t extra = GetExtraSpacing();
    int64_t width = 0;
    for (size_t i = 0; i < length; ++i) {
        int32_t before = 0;
        int32_t after = 0;
        width += GetCharacterWidth(text[i], before, after) + extra;
        // Two characters with before 1, body 5, after 2 and extra spacing 1 give lead 1, trail 2
        // and a width of 6 + 2 + 6 + 1 = 15. The extra spacing after the last character stays in
        // the width. A single character sets both lead and trail.
        if (i == 0)
            lead = before;
        else
            width += before;
        if (i + 1 == length)
            trail = after;
        else
            width += after;
    }
    return static_cast<uint32_t>(std::max<int64_t>(0, width));
}

uint32_t KXFont::Render(const wchar_t* text, size_t length, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip,
                        bool silent) const {
    for (size_t i = 0; i < length; ++i) Render(text[i], pen, clip, silent);
    return static_cast<uint32_t>(length);
}

bool KXFont::ReportMissingChar(wchar_t c) const {
    const std::string_view name(mHeader.mName, strnlen(mHeader.mName, sizeof mHeader.mName));
    auto found = mMissingCharsMap.find(name);
    if (found == mMissingCharsMap.end()) found = mMissingCharsMap.emplace(std::string(name), std::set<wchar_t>()).first;
    // A character already in the set is not inserted again, which is what limits the report to
    // one.
    if (!found->second.insert(c).second) return false;
    KXError(false, kSource, __LINE__, "Warning ! Character 0x%02x is missing in the font '%s'", static_cast<unsigned>(c),
            found->first.c_str());
    return true;
}
