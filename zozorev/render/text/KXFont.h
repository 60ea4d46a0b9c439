// A font measures and draws single characters; the text layout builds words and lines from them.
// KXFont is the common part of the bitmap and TrueType fonts and of their files: a 6-byte tag, a
// 32-bit version and the 44-byte header below, all little-endian. A font draws through the render
// context it is attached to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

class KXFile;
class KXGeoBoundingBox2D;
class KXGeoPoint2D;
class KXRenderContext;

class KXFont {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "zozorev/KXFont";

    static constexpr uint32_t kStyleBold = 0x1;
    static constexpr uint32_t kStyleItalic = 0x2;
    static constexpr size_t kTagLength = 6;

    // The common header of every font file.
    struct FONT_HEADER {
        char mName[32] = {};     // zero-terminated within the field
        uint32_t mulReserved = 0;  // carried, not interpreted
        uint32_t mulStyles = 0;    // kStyleBold, kStyleItalic
        uint32_t mulHeight = 0;    // line height in pixels (bitmap), point size (TrueType)

        // In the file's direction; false when a transfer fails. The name read is always
        // terminated within its field.
        bool Serialize(KXFile& file);
    };

    KXFont() = default;
    // A font built from its header is valid.
    explicit KXFont(const FONT_HEADER& header);
    KXFont(const KXFont&) = delete;
    KXFont& operator=(const KXFont&) = delete;

    // The version and tag the class writes and reads.
    virtual uint32_t GetImplementationVersion() const = 0;
    virtual void GetImplementationTag(char (&tag)[kTagLength]) const = 0;
    virtual ~KXFont() = default;

    // Detaches from a previous context first. The flags are the bitmap font's.
    virtual void AttachToRenderContext(KXRenderContext* context, uint32_t flags);
    virtual void DetachFromRenderContext();

    virtual uint32_t GetBaseLine() const = 0;
    // The character's body width; `before` and `after` get the spaces around it.
    virtual uint32_t GetCharacterWidth(wchar_t c, int32_t& before, int32_t& after) const = 0;
    // Pixels added after every character.
    virtual uint32_t GetExtraSpacing() const = 0;
    // Draws the character with its line box's top-left at the pen, clipped to the clip box, and
    // moves the pen on; whether the character was placed. A silent call draws nothing and moves
    // the pen the same way.
    virtual bool Render(wchar_t c, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip, bool silent) const = 0;

    // The common part; the subclasses call these first and go on with their own part.
    virtual bool LoadFromStream(KXFile& file);
    virtual bool SaveToStream(KXFile& file);

    // Reads the file; the result becomes the valid flag.
    bool Load(const std::string& name);
    bool Save(const std::string& name);

    void GetFileTag(char (&tag)[kTagLength]) const;
    uint32_t GetFileVersion() const { return mulFileVersion; }
    std::string GetName() const;
    uint32_t GetStyles() const { return mHeader.mulStyles; }
    uint32_t GetHeight() const { return mHeader.mulHeight; }
    const FONT_HEADER& GetHeader() const { return mHeader; }
    bool IsValid() const { return mbValid; }
    // Whether the class is the bitmap font ("KXFONT").
    bool IsNativeFont() const;
    KXRenderContext* GetRenderContext() const { return mpRenderContext; }

    // Before + body + after, without the extra spacing.
    uint32_t GetCharacterWidth(wchar_t c) const;
    // The sum over the characters of before + body + after + extra spacing.
    uint32_t GetWidth(const std::wstring& text) const { return GetWidth(text.data(), text.size()); }
    uint32_t GetWidth(const wchar_t* text, size_t length) const;
    // The same less the first character's space before, given in `lead`, and the last
    // character's space after, given in `trail`.
    uint32_t GetWidth(const std::wstring& text, int32_t& lead, int32_t& trail) const;
    uint32_t GetWidth(const wchar_t* text, size_t length, int32_t& lead, int32_t& trail) const;
    // Renders every character in turn; the number of characters, whatever each one's result.
    uint32_t Render(const std::wstring& text, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip, bool silent) const {
        return Render(text.data(), text.size(), pen, clip, silent);
    }
    uint32_t Render(const wchar_t* text, size_t length, KXGeoPoint2D& pen, const KXGeoBoundingBox2D& clip,
                    bool silent) const;

    // Reports the character as missing in this font, once per font name for the life of the
    // process; whether this call reported it.
    bool ReportMissingChar(wchar_t c) const;
    // Test seam: forgets every character reported.
    static void ResetMissingChars() { mMissingCharsMap.clear(); }
    static const std::map<std::string, std::set<wchar_t>, std::less<>>& GetMissingChars() { return mMissingCharsMap; }

protected:
    KXRenderContext* mpRenderContext = nullptr;  // not owned
    bool mbValid = false;
    char mFileTag[kTagLength] = {};
    uint32_t mulFileVersion = 0;
    FONT_HEADER mHeader;

private:
    // Looked up by the name in place, so that a character missing at every frame costs no copy.
    static std::map<std::string, std::set<wchar_t>, std::less<>> mMissingCharsMap;
};
