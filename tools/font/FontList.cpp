/*
 * Turns a four-word font line into build options and an entry of those options into two files, a
 * bitmap font and a TrueType description.
 */
#include "tools/font/FontList.h"

#include "tools/ManifestText.h"

bool FontList::Read(const std::string& path, std::vector<FontListEntry>& fonts, std::string& error) {
    std::string text, folder;
    if (!ReadManifestFile(path, text, folder, error)) return false;
    // Cleared once the file has been read, so when reading it fails the caller's vector keeps its
    // entries.
    fonts.clear();
    return ForEachManifestLine(text, [&fonts](const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 4, "a font is a name, a size in points, styles and a colour");
        FontListEntry entry;
        entry.mstrName = words[0];
        entry.mOptions.mFontName = words[0];
        entry.mOptions.mulPointSize = static_cast<uint32_t>(ParseManifestInteger(words[1], 1, 400));
        entry.mOptions.mulStyles = static_cast<uint32_t>(ParseManifestInteger(words[2], 0, 3));
        entry.mOptions.mulColor = static_cast<uint32_t>(ParseManifestInteger(words[3], 0, 0xFFFFFF));
        fonts.push_back(entry);
    }, error);
}

bool FontList::Write(const std::vector<FontListEntry>& fonts, const std::string& folder, std::string& error) {
    for (const FontListEntry& font : fonts) {
        const std::string base = folder.empty() ? font.mstrName : folder + "/" + font.mstrName;
        // The description is tried only after the bitmap font succeeded. The first failure ends
        // the loop, and nothing here removes the files of the fonts before it.
        if (!BitmapFontBuilder::Write(font.mOptions, base + ".fnt", error) ||
            !BitmapFontBuilder::WriteTrueTypeDescription(font.mOptions, base + ".ttt", error)) {
            error = font.mstrName + ": " + error;
            return false;
        }
    }
    return true;
}
