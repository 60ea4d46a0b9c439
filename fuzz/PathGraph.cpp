// Fuzzes the path finder over the graph a level file carries: the level is read as the engine
// reads one (ProtoLevelLoader, a map of 16 x 12 cells) and its default area states applied; then,
// in every area of every layer and for every size (the first four of each), routes are searched
// between a few points, the area's first switch is toggled, the routes searched again and the
// switch toggled back. A level the readers refuse ends in a fatal report, which the frame catches.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "zozorev/core/Toolbox.h"

namespace {

void Search(uint16_t layer, uint16_t sector, uint16_t size) {
    const KXGeoPoint2D points[] = {{100, 100}, {450, 300}, {800, 600}, {300, 650}};
    for (const KXGeoPoint2D& start : points)
        for (const KXGeoPoint2D& goal : points)
            if (!(start == goal)) VLPathFinder::FindPath(layer, sector, size, start, goal);
}

void Read(KXFile& file) {
    Toolbox::ResetChunks();
    ProtoLevelLoader::Options options;
    options.width = 16;
    options.height = 12;
    ProtoLevelLoader loader(options);
    loader.Load(file);
    loader.GetPathFinder().Initialize();

    const VLmotionLayers& layers = VLPathFinder::GetMoveLayers();
    const uint16_t sizes = std::min<uint16_t>(loader.GetPathFinder().GetNumberOfHalfDiagonals(), 4);
    for (int32_t l = 0; l < std::min<int32_t>(layers.GetSize(), 4); ++l) {
        const KXArray<VLmotionArea*>& areas = *layers[l];
        for (int32_t a = 0; a < std::min<int32_t>(areas.GetSize(), 4); ++a) {
            const auto layer = static_cast<uint16_t>(l);
            const uint16_t sector = areas[a]->mpArea->GetId();
            KXList<VLSector*> switched;
            for (uint16_t size = 0; size < sizes; ++size) Search(layer, sector, size);
            VLPathFinder::SetStateArea(layer, static_cast<uint16_t>(a), uint16_t{0}, switched);
            for (uint16_t size = 0; size < sizes; ++size) Search(layer, sector, size);
            VLPathFinder::SetStateArea(layer, static_cast<uint16_t>(a), uint16_t{0}, switched);
        }
    }
    VLPathFinder::ResetSearch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
