// Fuzzes the design-table cache "profile.cpf": an input is read as the cache by the six section
// readers into a fresh manager; what was read is then asked the questions the game asks of it and
// written again. Mission records read their mission files from "Data/Levels", which holds none
// here. A fatal report throws back to the input frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/FuzzInput.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "zozorev/core/Toolbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VLProfileManager manager;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) {
        if (!manager.Serialize(file)) return;
        manager.GetCharacterProfile("Orrin des villes");
        for (int32_t i = 0; i < manager.marrayMissions.GetSize(); ++i) {
            const VLMissionProfile& mission = *manager.marrayMissions[i];
            for (const VLCharacterProfile* character : mission.mvecRequiredCharacters) {
                if (character != nullptr && manager.GetProfileIndex(character) < 0) __builtin_trap();
            }
            mission.GetPhaseFlag(static_cast<int32_t>(i % 13) - 1);
        }
        FILE* stream = std::tmpfile();
        if (stream == nullptr) return;
        {
            KXFile again(stream, false);
            manager.Serialize(again);
        }
        std::fclose(stream);
    });
    Toolbox::ResetChunks();
    return 0;
}
