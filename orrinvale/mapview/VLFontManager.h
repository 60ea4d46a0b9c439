// The game's fonts by name. The font table "manager.cfg" in "Data/Interface/Fonts/" maps each of
// the game's font names to a bitmap font file and a TrueType font description ("KXTTFT") of that
// folder; GetFont builds a new font object from them on every call. The one instance is made on
// first use. The game's font files are registered in a process-wide registry of font resources.
//
// The table, one font per line: the name, ':', the bitmap font file, ',', the TrueType
// description, each field trimmed of spaces and tabs; either font field may be empty; lines end
// in any run of CR and LF; a name given twice takes the later line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

class KXFont;

class VLFontManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLFontManager";

    // One entry of the table.
    struct Fonts {
        std::string mstrNative;
        std::string mstrTrueType;
    };

    static constexpr const char* kFolder = "Data/Interface/Fonts/";
    static constexpr const char* kTable = "manager.cfg";

    // The instance; the first call reads kFolder + kTable.
    static VLFontManager* GetInstance();
    // Test seam: deletes the instance (its destructor withdraws the registrations).
    static void ResetInstance();

    // An empty table and family 0, nothing read or registered.
    VLFontManager() = default;
    // Reads the table at the path, then registers the game's font files that exist.
    explicit VLFontManager(const std::string& path);
    // Withdraws the registrations of the game's font files that exist.
    virtual ~VLFontManager();
    VLFontManager(const VLFontManager&) = delete;
    VLFontManager& operator=(const VLFontManager&) = delete;

    // Reads the table; a file that cannot be opened is reported (not fatal) and leaves the table
    // as it is.
    void LoadConfiguration(const std::string& path);
    // One field: the characters up to the terminator (put back), the end of the stream, or a line
    // end (the whole run of CR and LF read, the next character put back).
    static std::string Get(std::FILE* file, char terminator);
    // Without leading and trailing spaces and tabs.
    static void TrimString(std::string& text);

    // A new font of the name, owned by the caller: with family 0 or 1 the bitmap font when the
    // entry has a file, else (families 0 to 2) the TrueType font when it has one; null for a name
    // without entry, an entry without a font for the family, or another family.
    KXFont* GetFont(const std::string& name) const;
    // The entry of a name; null for none.
    const Fonts* Find(const std::string& name) const;

    void SetFamily(uint32_t family) { mulFamily = family; }
    uint32_t GetFamily() const { return mulFamily; }

    // The process-wide registry of font resources: each path once.
    static void AddFontResource(const std::string& path);
    static void RemoveFontResource(const std::string& path);
    inline static std::set<std::string> fonts;

private:
    std::map<std::string, std::unique_ptr<Fonts>> mmapFonts;
    uint32_t mulFamily = 0;

    inline static VLFontManager* mInstance = nullptr;
};
