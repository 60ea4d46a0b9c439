// Fuzzes the portrait panel's record inside a character's save: the class tag, the ammunition
// counts, the flags (two buttons, shown, burnt, open), the life shown, the trumpet and the marker
// of each quick-action slot; then lays out, opens, closes and blinks the panel that was read. The
// panel stands on the tests' character double, with its name font made on first use in the
// working folder's "Data/Interface/Fonts/" (no resources: its widgets draw nothing).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "tests/support/ElementDoubles.h"
#include "tools/font/FontList.h"

namespace {

struct FuzzPC : zrtest::PCQueries {};

void MakeFonts() {
    static const bool made = [] {
        std::filesystem::create_directories(VLFontManager::kFolder);
        std::vector<FontListEntry> fonts(1);
        fonts[0].mstrName = "PCPortrait";
        fonts[0].mOptions.mFontName = "PCPortrait";
        std::string error;
        const bool written = FontList::Write(fonts, VLFontManager::kFolder, error);
        std::ofstream(std::string(VLFontManager::kFolder) + "manager.cfg") << "PCPortrait: PCPortrait.fnt, PCPortrait.ttt\n";
        return written;
    }();
    (void)made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeFonts();
    static FuzzPC pc;
    // A comatose character for inputs of an odd size, so that both burnt states are read.
    pc.mbInComa = size % 2 == 1;
    VLWidgetPortrait panel(0, &pc);
    panel.SetScrollResource(39, 40, 41);
    if (!fuzzinput::ReadInput(data, size, [&](KXFile& file) { panel.Serialize(file); })) return 0;
    for (uint16_t slot = 0; slot < VLWidgetPortrait::kSlots; ++slot) panel.Displace(slot);
    panel.Open();
    panel.Close();
    panel.BlinkQA(1);
    for (int frame = 0; frame < 31; ++frame) panel.UpdateBlinkingWidgets();
    panel.DoTetrisQA(0);
    return 0;
}
