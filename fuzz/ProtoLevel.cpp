// Fuzzes the proto-level loader: the input is a level file (".vlp") read as the engine reads one,
// through the level map's chunk readers and the path graph's reader, then finished (a map of
// 16 x 12 cells, at night, with default material 3). The finished grid is then asked for the
// sectors under a few points on every plane and the path graph for the area of every area sector.
// A level the readers refuse ends in a fatal report, which the frame catches; the loader's grid and
// path finder are freed on the way out.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "zozorev/core/Toolbox.h"

namespace {

void Read(KXFile& file) {
    Toolbox::ResetChunks();
    ProtoLevelLoader::Options options;
    options.width = 16;
    options.height = 12;
    options.ambiance = 4;
    options.defaultMaterial = 3;
    ProtoLevelLoader loader(options);
    loader.Load(file);

    VLFastFindGrid& grid = loader.GetGrid();
    for (const KXGeoPoint2D point : {KXGeoPoint2D(100, 100), KXGeoPoint2D(450, 300), KXGeoPoint2D(800, 600)}) {
        VLSector* sector = nullptr;
        uint16_t layer = 0;
        for (uint16_t plane = 0; plane <= grid.GetLayerCount(); ++plane) grid.GetSector(point, point, plane, sector);
        grid.GetSectorScreen(point, point, sector, layer);
        grid.GetSectorScreenAccessible(point, sector, layer);
    }
    for (int32_t id = 0; id < grid.GetSectorTable().GetSize(); ++id)
        if (dynamic_cast<VLSectorMotionArea*>(grid.GetSectorTable()[id]) != nullptr)
            VLPathFinder::ConvertSector(static_cast<uint16_t>(id));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
