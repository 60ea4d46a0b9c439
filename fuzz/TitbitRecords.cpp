// Fuzzes the save parts of the map overlay's records as the world's stream holds them: the short
// briefings (tag, the primary and the secondary list) and the map markers (tag, the next id, the
// count, the records). Each input is read as both; a part that reads is written back and read
// again, and must come back the same. The markers stand without a world, so every element they
// name reads as none; their fonts are made on first use in the working folder's
// "Data/Interface/Fonts/".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/game/VLTitbits.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "tools/font/FontList.h"

namespace {

void MakeFonts() {
    static const bool made = [] {
        std::filesystem::create_directories(VLFontManager::kFolder);
        std::vector<FontListEntry> fonts(1);
        fonts[0].mstrName = "Titbits";
        fonts[0].mOptions.mFontName = "Titbits";
        std::string error;
        const bool written = FontList::Write(fonts, VLFontManager::kFolder, error);
        std::ofstream(std::string(VLFontManager::kFolder) + "manager.cfg") << "Titbits: Titbits.fnt, Titbits.ttt\n";
        return written;
    }();
    (void)made;
}

std::vector<char> Written(VLTitbits& titbits) {
    {
        KXFile out("TitbitRecords.sav", KXFile::ModeWrite);
        if (!titbits.Serialize(out)) std::abort();
    }
    std::ifstream in("TitbitRecords.sav", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ShortBriefings(const uint8_t* data, size_t size) {
    VLShortBriefings briefings(false);
    bool read = false;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) { read = briefings.Serialize(file); });
    if (!read) return;
    {
        KXFile out("TitbitRecords.sav", KXFile::ModeWrite);
        if (!briefings.Serialize(out)) std::abort();
    }
    VLShortBriefings again(false);
    {
        KXFile in("TitbitRecords.sav", KXFile::ModeRead);
        if (!again.Serialize(in)) std::abort();
    }
    if (!(again.GetList(true) == briefings.GetList(true)) || !(again.GetList(false) == briefings.GetList(false)))
        std::abort();
}

void Markers(const uint8_t* data, size_t size) {
    MakeFonts();
    VLTitbits titbits(nullptr);
    bool read = false;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) { read = titbits.Serialize(file); });
    if (!read) return;
    const std::vector<char> first = Written(titbits);
    VLTitbits again(nullptr);
    {
        KXFile in("TitbitRecords.sav", KXFile::ModeRead);
        if (!again.Serialize(in)) std::abort();
    }
    if (Written(again) != first || again.GetTitbits().size() != titbits.GetTitbits().size()) std::abort();
    // What was read lives and draws its chains' lookups without a world.
    again.Update();
    again.PrepareRefresh();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ShortBriefings(data, size);
    Markers(data, size);
    return 0;
}
