// Fuzzes the level map's readers of a mission file: the input is a proto-level file (".vlp")
// followed by a mission file (".vlm"), read as the engine reads them one after the other (a map of
// 16 x 12 cells, scripts off, no AI, no scenery elements for patches), with the test levels' jump
// pairs built in between, then finished. The script zones then take the occupants of the mission's
// start and every gate is asked for its patch. A file the readers refuse ends in a fatal report,
// which the frame catches; the loader frees the level on the way out.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "zozorev/core/Toolbox.h"

namespace {

bool ScriptsOff() { return false; }

void Read(KXFile& file) {
    Toolbox::ResetChunks();
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    ProtoLevelLoader::Options options;
    options.width = 16;
    options.height = 12;
    ProtoLevelLoader loader(options);
    VLFastFindGrid& grid = loader.GetGrid();
    loader.ReadProtoLevel(file);
    grid.CreateHardcodedObjects("TestLevel");
    loader.ReadMission(file);
    loader.Finish();

    grid.InitializeScriptSectorOccupants();
    grid.EmptyAllScriptSectors();
    for (int32_t i = 0; i < grid.GetGates().GetSize(); ++i)
        grid.GetPatch(dynamic_cast<VLDoor*>(grid.GetGates()[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
