// What the fuzz targets of a mission's level map share: the input holds a proto-level file and a
// mission file one after the other (and what the target reads after them), read as the engine
// reads them into a map of 16 x 12 cells, with scripts off (no bytecode), no AI and no scenery
// elements for patches, then finished.
#pragma once

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "zozorev/core/Toolbox.h"

namespace fuzzinput {

inline bool ScriptsOff() { return false; }

// `between(grid)` runs after the level's chunks, `after(grid, file)` once the grid is finished.
template <typename Between, typename After>
void ReadLevelAndMission(KXFile& file, Between between, After after) {
    Toolbox::ResetChunks();
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    ProtoLevelLoader::Options options;
    options.width = 16;
    options.height = 12;
    ProtoLevelLoader loader(options);
    loader.ReadProtoLevel(file);
    between(loader.GetGrid());
    loader.ReadMission(file);
    loader.Finish();
    after(loader.GetGrid(), file);
}

}  // namespace fuzzinput
