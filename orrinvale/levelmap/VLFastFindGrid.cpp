// The grid's construction, sizes and cells, and its destruction.
#include "orrinvale/levelmap/VLFastFindGrid.h"

#include <algorithm>

#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// Deletes each object once, whatever the number of lists that name it.
template <typename T>
void DeleteEach(std::vector<T*>& objects) {
    // Sorting brings equal pointers together, which std::unique needs to drop repeats; without it
    // an object listed twice could be deleted twice.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (T* object : objects) delete object;
    objects.clear();
}

template <typename T>
void Gather(std::vector<T*>& into, const VLgridList<T>& objects) {
    into.insert(into.end(), objects.begin(), objects.end());
}

template <typename T>
void Gather(std::vector<T*>& into, const std::vector<T*>& objects) {
    into.insert(into.end(), objects.begin(), objects.end());
}

}  // namespace

VLFastFindGrid* VLFastFindGrid::mpFastFindGrid = nullptr;
const KXGeoVector2D VLFastFindGrid::mvGridsetDiagonal(64.0f, 64.0f);

// The newest grid becomes both the running grid and the reachability instance, replacing an
// earlier one without destroying it.
VLFastFindGrid::VLFastFindGrid(VLLevelMapEngine* engine) : mpEngine(engine) {
    mpFastFindGrid = this;
    VLReachabilityInterface::mpInstance = this;
}

VLFastFindGrid::~VLFastFindGrid() {
    // The objects go first, while the running grid pointer is still as it was. Both globals are
    // reset only if they still name this grid, so destroying an older grid leaves a newer one in
    // place.
    DeleteOwnedObjects();
    if (mpFastFindGrid == this) mpFastFindGrid = nullptr;
    if (VLReachabilityInterface::mpInstance == this) VLReachabilityInterface::ResetInstance();
}

// Each kind is gathered from its lists before an object of that kind is deleted, because one
// object can stand in several lists: an obstacle on three layers is gathered three times and
// deleted once.
void VLFastFindGrid::DeleteOwnedObjects() {
    // The objects of the layer lists, from the finished records or, for a level that never reached
    // Finalize, from the build-time ones; the default obstacle with the others.
    std::vector<VLPoint*> points;
    std::vector<VLLine*> lines;
    std::vector<VLSightObstacle*> obstacles;
    std::vector<VLMask*> masks;
    std::vector<VLPatch*> patches;
    for (int32_t i = 0; i < marrayPatches.GetSize(); ++i) patches.push_back(marrayPatches[i]);
    if (marrayProjectionAreas.GetSize() > 0 && marrayProjectionAreas[0] != nullptr)
        obstacles.push_back(marrayProjectionAreas[0]);
    // One plane lies above the top layer, so a layer count of 3 gives planes 0 to 3.
    const uint32_t planes = static_cast<uint32_t>(musLayerCount) + 1;
    if (mpLayers) {
        for (uint32_t plane = 0; plane < planes; ++plane) {
            Gather(points, mpLayers[plane].mPoints);
            Gather(lines, mpLayers[plane].mLines);
            Gather(obstacles, mpLayers[plane].mObstacles);
            Gather(masks, mpLayers[plane].mMasks);
            Gather(patches, mpLayers[plane].mPatches);
        }
    } else {
        for (VLgridLayerTemp& layer : mvectorLayersTemp) {
            Gather(points, layer.mPoints);
            Gather(lines, layer.mLines);
            Gather(obstacles, layer.mObstacles);
            Gather(masks, layer.mMasks);
            Gather(patches, layer.mPatches);
        }
    }
    Gather(lines, mvectorSpareLines);
    mvectorSpareLines.clear();
    DeleteEach(points);
    DeleteEach(lines);
    DeleteEach(obstacles);
    DeleteEach(masks);
    DeleteEach(patches);

    // The sectors of the sector table and the spare ones; before Finalize, the material sectors
    // that never entered the sector table.
    std::vector<VLSector*> sectors;
    for (int32_t id = 0; id < marraySectors.GetSize(); ++id)
        if (marraySectors[id] != nullptr) sectors.push_back(marraySectors[id]);
    for (int32_t index = 0; index < marrayMaterials.GetSize(); ++index) {
        VLSectorMaterial* material = marrayMaterials[index];
        // A material whose id leads back to itself in the sector table was gathered above. The
        // lookup must run before DeleteEach, as it asks the material for its id.
        if (material != nullptr && GetSectorById(material->GetId()) != material) sectors.push_back(material);
    }
    Gather(sectors, mvectorSpareSectors);
    mvectorSpareSectors.clear();
    DeleteEach(sectors);

    // The gates, then every link of the gate graph.
    std::vector<VLGate*> gates;
    for (int32_t i = 0; i < marrayGates.GetSize(); ++i)
        if (marrayGates[i] != nullptr) gates.push_back(marrayGates[i]);
    DeleteEach(gates);
    DeleteAllGateLinks();

    // The records and arrays go last, since the gathering above reads them.
    mpBlocks.reset();
    mpLayers.reset();
    mvectorBlocksTemp.clear();
    mvectorLayersTemp.clear();
    marrayStaticRepulsivePoints.Destroy();
    marrayStaticRepulsivePointLayers.Destroy();
    marraySectors.Destroy();
    marrayMaterials.Destroy();
    marrayProjectionAreas.Destroy();
    marraySightObstacles.Destroy();
    marrayGates.Destroy();
    marrayBuildings.Destroy();
    marrayPatches.Destroy();
    marrayReinforcementDoors.Destroy();
    marrayScriptObjects.Destroy();
    mpDefaultMotionArea = nullptr;
}

void VLFastFindGrid::SizeMap(uint16_t width, uint16_t height) {
    musWidth = width;
    musRows = static_cast<uint16_t>(height + kSpareRows);
    // The box leaves out the spare rows and stops one unit short of the next cell: 30 by 20 cells
    // give a far corner of (1919, 1279), while musRows is 20 plus the spare rows.
    mboxMap.Set(KXGeoPoint2D(0.0f, 0.0f), KXGeoPoint2D(64.0f * width - 1.0f, 64.0f * height - 1.0f));
}

void VLFastFindGrid::SetLayerCount(uint16_t layerCount) {
    // Even a layer count of 0 leaves one entry in the vector, so a second call is caught in that
    // case too.
    if (IsFinalized() || !mvectorLayersTemp.empty())
        KXError(true, kSource, __LINE__, "The layer count of the level map is set twice");
    musLayerCount = layerCount;
    mvectorLayersTemp.resize(static_cast<size_t>(layerCount) + 1);
    // The cell count covers layers, columns and rows, so it is asked after the layer count is
    // stored, and SizeMap has to run first.
    mvectorBlocksTemp.resize(GetCellCount());
}

int16_t VLFastFindGrid::GetCell(float coordinate) {
    // Only the low 16 bits are kept, as a signed value: 40000 becomes -25536 and gives a negative
    // cell. The right shift keeps the sign, so -64 gives a negative cell too, which GetBlockAt
    // refuses.
    const auto low = static_cast<int16_t>(static_cast<uint16_t>(KXFloatToInt<int32_t>(coordinate)));
    return static_cast<int16_t>(low >> kCellShift);
}

void VLFastFindGrid::GetInsideGrid(int16_t& column, int16_t& row) const {
    // Clamps where GetBlockAt refuses: with a width of 30, column -2 becomes 0 and 35 becomes 29.
    // Rows are held to musRows, so a spare row is a valid result.
    if (column < 0) {
        column = 0;
    } else if (column >= musWidth) {
        column = static_cast<int16_t>(musWidth - 1);
    }
    if (row < 0) {
        row = 0;
    } else if (row >= musRows) {
        row = static_cast<int16_t>(musRows - 1);
    }
}

const VLgridBlock* VLFastFindGrid::GetBlock(uint32_t cell) const {
    return mpBlocks && cell < GetCellCount() ? &mpBlocks[cell] : nullptr;
}

const VLgridBlock* VLFastFindGrid::GetBlockAt(const KXGeoPoint2D& point, uint16_t layer) const {
    const int16_t column = GetCell(point.x);
    const int16_t row = GetCell(point.y);
    // Column and row are tested one by one because a wrong one could still combine into an index
    // below the cell count. A layer equal to the count is accepted, being the plane above the top
    // layer.
    if (column < 0 || column >= musWidth || row < 0 || row >= musRows || layer > musLayerCount) return nullptr;
    return GetBlock(GetCellIndex(layer, column, row));
}

namespace {

// The objects of one kind of a layer's list, from the finished record or the build-time one.
template <typename T>
T* LayerEntry(const VLgridLayer* finished, const std::vector<VLgridLayerTemp>& building, uint16_t layer,
              uint32_t index, VLgridList<T> VLgridBlock::*finishedList, std::vector<T*> VLgridBlockTemp::*buildingList) {
    // A finished record takes precedence; without one the build-time lists answer, so the
    // accessors also work while the level is being built. An index past the end gives null, not a
    // report.
    if (finished != nullptr)
        return index < (finished->*finishedList).musCount ? (finished->*finishedList).mpObjects[index] : nullptr;
    if (layer >= building.size()) return nullptr;
    const std::vector<T*>& objects = building[layer].*buildingList;
    return index < objects.size() ? objects[index] : nullptr;
}

// Chooses between the two records as LayerEntry does, so the indices below this count are the ones
// LayerEntry can answer for.
template <typename T>
uint32_t LayerCount(const VLgridLayer* finished, const std::vector<VLgridLayerTemp>& building, uint16_t layer,
                    VLgridList<T> VLgridBlock::*finishedList, std::vector<T*> VLgridBlockTemp::*buildingList) {
    if (finished != nullptr) return (finished->*finishedList).musCount;
    return layer < building.size() ? static_cast<uint32_t>((building[layer].*buildingList).size()) : 0;
}

}  // namespace

uint32_t VLFastFindGrid::GetLayerObstacleCount(uint16_t layer) const {
    return LayerCount(GetLayer(layer), mvectorLayersTemp, layer, &VLgridBlock::mObstacles, &VLgridBlockTemp::mObstacles);
}

VLSightObstacle* VLFastFindGrid::GetLayerObstacle(uint16_t layer, uint32_t index) const {
    return LayerEntry(GetLayer(layer), mvectorLayersTemp, layer, index, &VLgridBlock::mObstacles,
                      &VLgridBlockTemp::mObstacles);
}

uint32_t VLFastFindGrid::GetLayerMaskCount(uint16_t layer) const {
    return LayerCount(GetLayer(layer), mvectorLayersTemp, layer, &VLgridBlock::mMasks, &VLgridBlockTemp::mMasks);
}

VLMask* VLFastFindGrid::GetLayerMask(uint16_t layer, uint32_t index) const {
    return LayerEntry(GetLayer(layer), mvectorLayersTemp, layer, index, &VLgridBlock::mMasks, &VLgridBlockTemp::mMasks);
}

// Null means no finished record for that layer, which sends LayerEntry and LayerCount to the
// build-time lists.
const VLgridLayer* VLFastFindGrid::GetLayer(uint16_t layer) const {
    return mpLayers && layer <= musLayerCount ? &mpLayers[layer] : nullptr;
}
