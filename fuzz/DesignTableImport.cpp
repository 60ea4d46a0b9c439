// Fuzzes the import of the design tables: an input becomes one comma-separated file, which each
// of the six importers reads in turn into a manager that already holds two characters (mission
// rows name characters). Mission rows read their mission files
// from "Data/Levels", which holds none here. A fatal report throws back to the input frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzInput.h"
#include "orrinvale/campaign/CSVFileError.h"
#include "orrinvale/campaign/VLProfileManager.h"

namespace {

constexpr const char* kTable = "fuzz-table.csv";

bool WriteFile(const char* path, const uint8_t* data, size_t size) {
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteFile(kTable, data, size)) return 0;
    KXErrorTesting::Reset();
    SetTerminationCallback(fuzzinput::ThrowFatalReport);
    VLProfileManager manager;
    for (const char* name : {"Orrin des champs", "Paysan A"}) {
        auto* character = new VLCharacterProfile();
        character->mstrName = name;
        manager.marrayCharacters.InsertLast(character);
    }
    using Importer = void (VLProfileManager::*)(const std::string&);
    for (const Importer import : {&VLProfileManager::ImportHandToHandWeapon, &VLProfileManager::ImportShootWeapon,
                                  &VLProfileManager::ImportCharacters, &VLProfileManager::ImportSoldiers,
                                  &VLProfileManager::ImportMissions, &VLProfileManager::ImportCivilians}) {
        try {
            (manager.*import)(kTable);
        } catch (const CSVFileError&) {
        } catch (const fuzzinput::FatalReport&) {
        }
    }
    std::remove(kTable);
    return 0;
}
