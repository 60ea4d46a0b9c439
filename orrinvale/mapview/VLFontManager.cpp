/*
 * Reads the font table into a map from font name to a pair of file names, and builds a new font
 * object from an entry on request. GetInstance constructs the manager on first use, which loads
 * the table and then enters the font files that exist in a static set of paths. GetFont chooses by
 * the family set at the time of the call.
 */
#include "orrinvale/mapview/VLFontManager.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

// The game's font files: registered when the table is read, and withdrawn (all but the two
// Japanese ones) when the manager goes.
constexpr const char* kRegistered[] = {"0051EU__.ttf", "1141EU__.ttf", "CloisterBlackEU.ttf", "MERLINN.TTF",
                                       "MSGOTHIC.TTF", "MSMINCHO.TTF", "KAIU.TTF",     "MINGLIU.TTF"};
constexpr const char* kWithdrawn[] = {"0051EU__.ttf", "1141EU__.ttf", "CloisterBlackEU.ttf",
                                      "MERLINN.TTF",  "KAIU.TTF",     "MINGLIU.TTF"};

bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

}  // namespace

VLFontManager* VLFontManager::GetInstance() {
    if (mInstance == nullptr) mInstance = new VLFontManager(std::string(kFolder) + kTable);
    return mInstance;
}

void VLFontManager::ResetInstance() {
    // Clearing the pointer makes the next GetInstance read the table again; pointers handed out
    // earlier are dead after this.
    delete mInstance;
    mInstance = nullptr;
}

VLFontManager::VLFontManager(const std::string& path) {
    // If the table cannot be opened the map stays empty, and the registration below still runs.
    LoadConfiguration(path);
    for (const char* name : kRegistered) {
        const std::string file = std::string(kFolder) + name;
        if (KXFile::Exists(file)) AddFontResource(file);
    }
}

VLFontManager::~VLFontManager() {
    for (const char* name : kWithdrawn) {
        const std::string file = std::string(kFolder) + name;
        if (KXFile::Exists(file)) RemoveFontResource(file);
    }
}

void VLFontManager::LoadConfiguration(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        KXError(false, kSource, __LINE__, "VLFontManager : unable to open the specified file : '%s'\n", path.c_str());
        return;
    }
    while (!std::feof(file) && !std::ferror(file)) {
        std::string name = Get(file, ':');
        TrimString(name);
        // Get puts the ':' back, so it is dropped here; otherwise the next field would begin with
        // it.
        std::fgetc(file);
        std::string native = Get(file, ',');
        TrimString(native);
        std::fgetc(file);
        // Terminator 0 switches the terminator test off, so a comma inside the description is kept
        // and only the line end or the end of the file stops it.
        std::string trueType = Get(file, 0);
        TrimString(trueType);
        auto entry = std::make_unique<Fonts>();
        entry->mstrNative = native;
        entry->mstrTrueType = trueType;
        mmapFonts[name] = std::move(entry);
    }
    std::fclose(file);
}

std::string VLFontManager::Get(std::FILE* file, char terminator) {
    std::string field;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) return field;
        // fgetc returns bytes as 0 to 255, so the terminator is widened the same way before
        // comparing.
        if (c == static_cast<unsigned char>(terminator) && terminator != 0) {
            std::ungetc(c, file);
            return field;
        }
        if (IsLineEnd(c)) {
            // Swallowing the whole run skips blank lines: for "a\r\n\r\nb" the field is "a" and
            // the next read gives 'b'.
            int next = std::fgetc(file);
            while (IsLineEnd(next)) next = std::fgetc(file);
            if (next != EOF) std::ungetc(next, file);
            return field;
        }
        field.push_back(static_cast<char>(c));
    }
}

void VLFontManager::TrimString(std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // For " ab " first is 1 and the last kept index 2, so the length is 2.
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const VLFontManager::Fonts* VLFontManager::Find(const std::string& name) const {
    const auto found = mmapFonts.find(name);
    return found != mmapFonts.end() ? found->second.get() : nullptr;
}

KXFont* VLFontManager::GetFont(const std::string& name) const {
    const Fonts* entry = Find(name);
    if (entry == nullptr || mulFamily > 2) return nullptr;
    if (mulFamily <= 1 && !entry->mstrNative.empty()) return new KXNativeFont(kFolder + entry->mstrNative);
    if (!entry->mstrTrueType.empty()) return new KXTrueTypeFont(kFolder + entry->mstrTrueType);
    return nullptr;
}

// Only the path is recorded, and the set ignores repeats, so one removal undoes several additions.
void VLFontManager::AddFontResource(const std::string& path) { fonts.insert(path); }

void VLFontManager::RemoveFontResource(const std::string& path) { fonts.erase(path); }
