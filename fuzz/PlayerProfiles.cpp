// Fuzzes the profiles file "Profiles": the magic, the version, the counts and each profile's
// record (numbers, key, sound and graphic options, the minimap's place, the name, the save list),
// then the active index, and the checksum record after them; a damaged file is kept beside and
// the profiles rebuilt from their folders or the default profile made; then asks the manager what
// the profile menus ask. Each input starts on an empty save folder.
#include "fuzz/FuzzGameOptions.h"
#include "fuzz/FuzzInput.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzinput::GameOptions options;
    VLGlobalOptionsInterface::mpInstance = &options;
    mkdir("Data", 0777);
    mkdir("Data/Savegame", 0777);
    if (FILE* out = std::fopen("Data/Savegame/Profiles", "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    VLPlayerProfileManager& manager = VLPlayerProfileManager::mInstance;
    manager.Reset();
    // The manager opens the file by its name; the frame gives the reset error state and the
    // caught fatal reports.
    fuzzinput::ReadInput(data, size, [&](KXFile&) { manager.Load(); });
    for (uint32_t i = 0; i < manager.GetProfileCount(); ++i) {
        const VLPlayerProfile* profile = manager.GetProfile(i);
        manager.HasProfile(profile->GetName());
        profile->GetSaveGameCount();
    }
    manager.Reset();
    VLGlobalOptionsInterface::ResetInstance();
    // The kept file and the folders with their players' files: nothing for the next input.
    std::error_code ignored;
    std::filesystem::remove_all("Data/Savegame", ignored);
    return 0;
}
