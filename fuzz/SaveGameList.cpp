// Fuzzes a player's save list as the profiles file holds it: the class tag, the name counter, the
// count and each save's entry (tag, file and thumbnail names, text), each save then synchronised
// with its file of the list's folder; then asks the list what the load and save window asks.
#include "fuzz/FuzzInput.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveGameManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class FuzzSaves : public VLSaveGameManager {
public:
    std::string GetSaveGameDirectory() const override { return "FuzzSaves"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSaves saves;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) { saves.Serialize(file); });
    saves.SortSaveGames();
    for (uint32_t i = 0; i < saves.GetSaveGameCount(); ++i) {
        const VLSaveGame* save = saves.GetSaveGame(i);
        save->IsSpecial();
        saves.GetSaveGame(save->GetLeafName());
        saves.GetSaveGame(save->GetText(), false);
    }
    saves.GetNextSaveGameFileName();
    return 0;
}
