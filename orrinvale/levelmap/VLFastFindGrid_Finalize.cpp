// Finishing the level map: the build-time lists become the compact records that queries read.
#include <algorithm>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "zozorev/core/KXError.h"

namespace {

// An array of exactly the list's length, none for an empty list.
template <typename T>
void Compact(VLgridList<T>& into, const std::vector<T*>& from, const char* where) {
    if (from.size() > 0xFFFF)
        KXError(true, VLFastFindGrid::kSource, __LINE__, "More than 65535 objects of one kind (%zu) in %s of the level map",
                from.size(), where);
    into.musCount = static_cast<uint16_t>(from.size());
    if (from.empty()) return;
    into.mpObjects = std::make_unique<T*[]>(from.size());
    std::copy(from.begin(), from.end(), into.mpObjects.get());
}

void CompactBlock(VLgridBlock& into, const VLgridBlockTemp& from, const char* where) {
    Compact(into.mPoints, from.mPoints, where);
    Compact(into.mLines, from.mLines, where);
    Compact(into.mSectors, from.mSectors, where);
    Compact(into.mObstacles, from.mObstacles, where);
    Compact(into.mMasks, from.mMasks, where);
}

}  // namespace

void VLFastFindGrid::Finalize() {
    if (IsFinalized()) return;
    const uint32_t cells = GetCellCount();
    const uint32_t planes = static_cast<uint32_t>(musLayerCount) + 1;
    // A level whose layer count was never read finishes empty.
    mvectorBlocksTemp.resize(cells);
    mvectorLayersTemp.resize(planes);

    std::unique_ptr<VLgridBlock[]> blocks = std::make_unique<VLgridBlock[]>(cells);
    for (uint32_t cell = 0; cell < cells; ++cell) CompactBlock(blocks[cell], mvectorBlocksTemp[cell], "a cell");
    std::unique_ptr<VLgridLayer[]> layers = std::make_unique<VLgridLayer[]>(planes);
    for (uint32_t plane = 0; plane < planes; ++plane) {
        CompactBlock(layers[plane], mvectorLayersTemp[plane], "a layer");
        Compact(layers[plane].mPatches, mvectorLayersTemp[plane].mPatches, "a layer");
    }
    mpBlocks = std::move(blocks);
    mpLayers = std::move(layers);
    std::vector<VLgridBlockTemp>().swap(mvectorBlocksTemp);
    std::vector<VLgridLayerTemp>().swap(mvectorLayersTemp);

    LinkGates();

    const uint32_t ambiance = mpEngine != nullptr ? mpEngine->GetAmbiance() : 0;
    if (ambiance == 4 || ambiance == 2) {
        for (int32_t id = 0; id < marraySectors.GetSize(); ++id) {
            VLSector* sector = marraySectors[id];
            if (sector != nullptr && (sector->meType & VLsectorTypeShadow) != 0) {
                if (auto* shadow = dynamic_cast<VLSectorShadow*>(sector)) shadow->Initialize();
            }
        }
    }

    // The material sectors live on in the sector table and in the obstacles; those that never
    // entered the sector table stay the grid's.
    for (int32_t index = 0; index < marrayMaterials.GetSize(); ++index) {
        VLSectorMaterial* material = marrayMaterials[index];
        if (material != nullptr && GetSectorById(material->GetId()) != material &&
            std::find(mvectorSpareSectors.begin(), mvectorSpareSectors.end(), material) == mvectorSpareSectors.end())
            mvectorSpareSectors.push_back(material);
    }
    marrayMaterials.Destroy();
}
